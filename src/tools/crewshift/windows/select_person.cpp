/*
 * Adapts the base person picker so that an operator can list persons, tick some and hand their
 * PrsID values to the caller. Three routes fill the one person list, ADOQuery: a statement passed
 * in by the caller, a click on a client, and the search page. Each sets new SQL and reopens the
 * dataset, so the latest route decides what the grid shows. The client list and the search both
 * pass the operator code to the statement builders. TickedPersons then matches the grid's ticks
 * against the rows of the open list.
 */
#include "tools/crewshift/windows/select_person.h"

#include "forms/base/date_edit.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "forms/search/search_frames.h"
#include "tools/crewshift/logic/change_register.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>

TFrmSelectPerson::TFrmSelectPerson(QWidget* parent, const QString& oprCode) : TfrmSelectPerson(parent), m_oprCode(oprCode)
{
    edtSelectUnitID = NewNamed<QLineEdit>(QStringLiteral("edtSelectUnitID"), this);
    edtSelectUnitID->hide();
    // the register searches by the client's name typed in 派往单位, by no
    // employment state, insured kind, personal flag or free condition
    if (auto* form = cxTabSheet9->findChild<QFormLayout*>()) {
        // r1 sits in a layout nested in its row, so the row is found through that layout. Hiding
        // keeps the row in the form, so the indexes stay valid during the loop.
        for (int row = 0; row < form->rowCount(); ++row) {
            QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole);
            if (field && field->layout() && field->layout()->indexOf(r1) >= 0)
                form->setRowVisible(row, false);
        }
        form->setRowVisible(cmbInsureType, false);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{r1, r2, chkPersonal, btnUnitName, FrameSingleSearch1})
        w->hide();
    for (QLabel* l : cxTabSheet9->findChildren<QLabel*>())
        if (l->text() == QStringLiteral("自定义："))
            l->hide();
}

void TFrmSelectPerson::FormCreate()
{
    // The base set-up has to run first, because the loop below copies the columns it gave cxGrid.
    TfrmSelectPerson::FormCreate();
    // 选择 first, then the program picker's columns
    TGridColumn tick{QStringLiteral("Selected"), QStringLiteral("选择"), 50, TGridColumn::Check};
    tick.edit = TGridColumn::WindowTick;
    std::vector<TGridColumn> columns{tick};
    for (int c = 0; c < cxGrid->ColumnCount(); ++c) {
        // The length test lets through "bool" plus exactly three characters: a seven-character
        // name becomes a tick box, an eight-character one keeps its kind.
        TGridColumn col = cxGrid->Column(c);
        // the insured flags read as tick boxes
        if (col.field.startsWith(QLatin1String("bool"), Qt::CaseInsensitive) && col.field.size() == 7)
            col.kind = TGridColumn::Check;
        columns.push_back(col);
    }
    cxGrid->SetColumns(columns);
    cxGrid->SetEditTarget(QStringLiteral("e_unitperson"), QStringLiteral("PrsID"));
}

void TFrmSelectPerson::FormShow()
{
    TfrmSelectPerson::FormShow();
    // Set after the base FormShow, so this page is the one in front whatever the base chose.
    cxPage->setCurrentWidget(cxTabSheet8);
}

void TFrmSelectPerson::SetFirstList(const QString& sql, const QVariantList& params)
{
    // The statement must return a PrsID column, since TickedPersons reads it from each row.
    ADOQuery->SetSQL(sql, params);
    ADOQuery->Open();
}

QStringList TFrmSelectPerson::TickedPersons() const
{
    const QStringList keys = cxGrid->TickedKeys(0);
    QStringList out;
    if (!ADOQuery->Active())
        return out;
    // in list order
    const int rows = ADOQuery->RecordCount();
    // A person listed on several rows is returned once: with rows 7, 3, 7 and 7 ticked, the result
    // is just 7. Ticked keys that are not in the current list drop out.
    for (int r = 0; r < rows; ++r) {
        const QString id = VariantToText(ADOQuery->Value(r, QStringLiteral("PrsID")));
        if (keys.contains(id) && !out.contains(id))
            out << id;
    }
    return out;
}

void TFrmSelectPerson::edtselectunitnameChange()
{
    const SqlFragment s = crewshift::PickerUnitList(edtselectunitname->text(), m_oprCode);
    ADOQueryUnitList->SetSQL(s.sql, s.params);
    ADOQueryUnitList->Open();
}

void TFrmSelectPerson::cxGridUnitCellClick()
{
    if (!ADOQueryUnitList->Active() || ADOQueryUnitList->IsEmpty() || cxGridUnit->CurrentRow() < 0)
        return;
    const QString unitId = VariantToText(ADOQueryUnitList->Value(cxGridUnit->CurrentRow(), QStringLiteral("unitid")));
    edtSelectUnitID->setText(unitId);
    const SqlFragment s = crewshift::PickerUnitPersons(unitId);
    ADOQuery->SetSQL(s.sql, s.params);
    ADOQuery->Open();
}

void TFrmSelectPerson::btnSearchClick()
{
    crewshift::PickerSearch p;
    // The period counts only when both dates are filled; with just one, neither is passed on.
    if (!DateEmpty(edtBeginDate) && !DateEmpty(edtEndDate)) {
        p.beginDate = edtBeginDate->date().toString(QStringLiteral("yyyy-MM-dd"));
        p.endDate = edtEndDate->date().toString(QStringLiteral("yyyy-MM-dd"));
    }
    p.prsName = edtPrsName->text();
    p.prsCode = edtPrsCode->text();
    p.unitName = edtUnitName->text();
    p.insureCode = edtInsureCode->text();
    p.archNeed = cmbArchNeed->currentText();
    const SqlFragment s = crewshift::PickerSearchStatement(p, m_oprCode);
    ADOQuery->SetSQL(s.sql, s.params);
    ADOQuery->Open();
}

void TFrmSelectPerson::btnClearClick()
{
    for (QLineEdit* e : {edtPrsName, edtPrsCode, edtUnitName, edtInsureCode})
        e->clear();
    // Index -1 selects no entry, so the next search gets an empty archNeed.
    cmbArchNeed->setCurrentIndex(-1);
}

void TFrmSelectPerson::dxBarLargeButton1Click()
{
    // a tick still in its editor counts
    if (QWidget* editor = cxGridDBTableView->indexWidget(cxGridDBTableView->currentIndex()))
        editor->clearFocus();
    // Focus must leave the cell editor before accept(), so that the last tick is in the grid when
    // the caller asks for the ticked persons.
    cxGridDBTableView->setFocus();
    accept();
}
