/*
 * Forms the base of the medical search windows: conditions on one page, results on the other.
 * Conditions gathers the input into a medical::Search, and ResultSql turns it into a statement,
 * once for the grid and once, with its last argument true, for printing. A search reads both sets,
 * calls ResultRead and then turns to the result page. The print buttons read their set again
 * first, so they follow the conditions as they stand at that moment, even if the grid still shows
 * an earlier search.
 */
#include "insurance/windows/medi_search.h"

#include "forms/base/date_edit.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "forms/report/report_print.h"
#include "insurance/windows/medi_list_form.h"
#include "foundation/statements.h"

#include <QAbstractItemView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTabWidget>
#include <QVBoxLayout>

TfrmMediSearch::TfrmMediSearch(QWidget* parent) : TfrmSearchForm(parent)
{
    PrintSet = new TQueryDataSet(this);
    PrintSet->setObjectName(QStringLiteral("PrintSet"));
    cxGrid->View()->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* grid = new QGridLayout(cxTabSheet2);
    grid->addWidget(new QLabel(QStringLiteral("单位名称："), cxTabSheet2), 0, 0);
    edtUnitNames = NewNamed<QLineEdit>(QStringLiteral("edtUnitNames"), cxTabSheet2);
    edtUnitNames->setReadOnly(true);
    grid->addWidget(edtUnitNames, 0, 1);
    btnSelectUnit = NewNamed<QPushButton>(QStringLiteral("btnSelectUnit"), QStringLiteral("选择"), cxTabSheet2);
    grid->addWidget(btnSelectUnit, 0, 2);
    // Holds the ids that the search uses; the visible names are read-only so that the two change
    // together, through the picker.
    edtUnitIDs = NewNamed<QLineEdit>(QStringLiteral("edtUnitIDs"), cxTabSheet2);
    edtUnitIDs->hide();
    grid->addWidget(new QLabel(QStringLiteral("备案时间："), cxTabSheet2), 1, 0);
    auto* dates = new QHBoxLayout;
    dtFrom = NewDateEdit(QStringLiteral("dtFrom"), cxTabSheet2);
    dtTo = NewDateEdit(QStringLiteral("dtTo"), cxTabSheet2);
    dates->addWidget(dtFrom);
    dates->addWidget(new QLabel(QStringLiteral("至"), cxTabSheet2));
    dates->addWidget(dtTo);
    grid->addLayout(dates, 1, 1);
    auto line = [&](QLineEdit*& edit, const char* name, const char* caption, int row) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), cxTabSheet2), row, 0);
        edit = NewNamed<QLineEdit>(QString::fromLatin1(name), cxTabSheet2);
        grid->addWidget(edit, row, 1);
    };
    line(edtPrsName, "edtPrsName", "员工姓名：", 2);
    line(edtOprName, "edtOprName", "经办人：", 3);
    line(edtMediCode, "edtMediCode", "医保卡号：", 4);
    auto* states = new QHBoxLayout;
    // The index of a button is the state number that Conditions returns. Sharing one parent makes
    // the four exclusive.
    for (int i = 0; i < 4; ++i) {
        rbState[i] = NewNamed<QRadioButton>(QStringLiteral("rbState%1").arg(i), cxTabSheet2);
        states->addWidget(rbState[i]);
    }
    // One button is on from the start, so Conditions finds a state even when the clerk chose none.
    rbState[0]->setChecked(true);
    grid->addLayout(states, 5, 1);
    grid->setRowStretch(6, 1);
    grid->setColumnStretch(3, 1);
    connect(btnSelectUnit, &QPushButton::clicked, this, [this] { btnSelectUnitClick(); });
}

// The texts must come in the order of the state numbers. Texts beyond the fourth are ignored, and
// with fewer the remaining buttons stay without a caption.
void TfrmMediSearch::DescribeSearch(const QString& caption, const QStringList& states, const std::vector<TGridColumn>& columns)
{
    SetCaption(caption);
    for (int i = 0; i < 4 && i < states.size(); ++i)
        rbState[i]->setText(states[i]);
    cxGrid->SetColumns(columns);
    cxPageControl1->setCurrentIndex(0);
}

medical::Search TfrmMediSearch::Conditions() const
{
    medical::Search s;
    // "3/7" gives two ids. Skipping empty parts makes an empty field an empty list instead of a
    // list with one blank id.
    s.unitIds = edtUnitIDs->text().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    s.from = DateOf(dtFrom);
    s.to = DateOf(dtTo);
    s.name = edtPrsName->text();
    s.oprName = edtOprName->text();
    s.mediCode = edtMediCode->text();
    for (int i = 0; i < 4; ++i)
        if (rbState[i]->isChecked())
            s.state = i;
    return s;
}

void TfrmMediSearch::btnSelectUnitClick()
{
    auto* picker = NewForm<TfrmSelectUnit>(this);
    picker->SetAllUnits(true);
    // Several companies may be picked at once; their ids are joined with the same slash that
    // Conditions splits at.
    picker->cxGridDBTableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    if (ExecDialog(picker) == QDialog::Accepted) {
        edtUnitIDs->setText(picker->SelectedValues(QStringLiteral("UnitID")).join(QLatin1Char('/')));
        edtUnitNames->setText(picker->SelectedValues(QStringLiteral("UnitName")).join(QLatin1Char('/')));
    }
    // The picker was created with this window as its owner and would otherwise stay in memory
    // until the window itself goes.
    delete picker;
}

void TfrmMediSearch::bbSearchClick()
{
    const medical::Search s = Conditions();
    SqlParams params;
    const QString sql = ResultSql(s, &params, false);
    ADOQuery->SetSQL(sql, params);
    ADOQuery->Open();
    // Comes before ResultRead, so that an override finds both the listed and the print rows
    // already read.
    readPrintSet();
    ResultRead();
    cxPageControl1->setCurrentIndex(1);
}

void TfrmMediSearch::readPrintSet()
{
    SqlParams params;
    const QString sql = ResultSql(Conditions(), &params, true);
    PrintSet->SetSQL(sql, params);
    PrintSet->Open();
}

void TfrmMediSearch::bbPrintClick() { pbbPrintViewClick(); }

void TfrmMediSearch::pbbPrintViewClick()
{
    readPrintSet();
    // With no rows the preview is not opened; the design button has no such test, so a layout can
    // be edited without results.
    if (PrintSet->IsEmpty())
        return;
    PrintMediLayout(PrintSet, PrintModePreview, Caption());
}

void TfrmMediSearch::pbbPrintCustomClick()
{
    readPrintSet();
    PrintMediLayout(PrintSet, PrintModeDesign, Caption());
}

void TfrmMediSearch::bbSaveAsClick() { ExportGrid(cxGrid); }
