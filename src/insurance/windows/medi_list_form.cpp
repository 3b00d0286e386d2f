/*
 * Carries the work common to the medical list windows: it settles the insurance kind, builds the
 * filter panel, reads the list and prints through a named layout. FormCreate has to run before
 * DescribeMedi, which stores the description that ListSql and the print methods later read.
 * FormShow then either reads the list or, for an unusable kind, reports it and closes the window.
 * ReadList is the common way back after an action; it settles typed edits before it replaces the
 * rows. ADOQuery holds the listed rows and PrintSet the rows to print, so printing leaves the list
 * alone.
 */
#include "insurance/windows/medi_list_form.h"

#include "forms/base/date_edit.h"
#include "forms/base/filter_panel.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "forms/report/report_files.h"
#include "forms/report/report_print.h"
#include "foundation/lookups.h"
#include "foundation/rights_log.h"
#include "foundation/sys_para.h"
#include "insurance/logic/medical_affairs.h"
#include "platform/report/report_layout.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

TfrmMediListForm::TfrmMediListForm(QWidget* parent) : TfrmListForm(parent)
{
    PrintSet = new TQueryDataSet(this);
    PrintSet->setObjectName(QStringLiteral("PrintSet"));
}

void TfrmMediListForm::FormCreate()
{
    TfrmListForm::FormCreate();
    // m_kind is kept even when the test fails, because FormShow passes it to the message; Kind()
    // gives other callers an empty text in that case.
    m_kindOk = medical::MediKind(&m_kind);
    edtInsureType = NewNamed<QLineEdit>(QStringLiteral("edtInsureType"), this);
    edtInsureType->setText(m_kind);
    edtInsureType->hide();
}

QString TfrmMediListForm::Kind() const { return m_kindOk ? m_kind : QString(); }

void TfrmMediListForm::DescribeMedi(const TMediListDescription& d)
{
    m_medi = d;
    TListDescription list;
    list.caption = d.caption;
    list.table = d.table;
    list.key = QStringLiteral("Id");
    list.columns = d.columns;
    list.hide = {QStringLiteral("bbAdd"), QStringLiteral("bbEdit"), QStringLiteral("bbDel"), QStringLiteral("bbRefresh"),
                 QStringLiteral("bbFind"), QStringLiteral("bbSetCol"), QStringLiteral("bbSaveAs")};
    if (d.printCaption.isEmpty())
        list.hide << QStringLiteral("bbPrint");
    list.actions = d.actions;
    list.editWrite = d.editWrite;
    // The first reading is left to FormShow, which calls ReadList once the kind has proved usable
    // and so gets the filter and the scope into the statement.
    list.openOnShow = false;
    Describe(list);
    bbPrint->setText(d.printCaption);
    bbPrint->setToolTip(d.printCaption);
    bbExit->setText(QStringLiteral("退出(&X)"));

    // the filter panel
    auto* panel = new TFilterPanel(QStringLiteral("pnlFilter"),
                                   {{.name = QStringLiteral("edtUnitName"), .caption = QStringLiteral("单位："),
                                     .kind = TQuickFilter::Unit, .buttonName = QStringLiteral("btnSelectUnit"),
                                     .onButton = [this] { btnSelectUnitClick(); }},
                                    {.name = QStringLiteral("edtPrsMediCode"), .caption = d.numberCaption}},
                                   Panel1);
    // ListSql filters by this hidden id; the name beside it is not part of the condition.
    edtUnitID = panel->IdEditor(QStringLiteral("edtUnitName"));
    edtUnitName = panel->Editor<QLineEdit>(QStringLiteral("edtUnitName"));
    btnSelectUnit = panel->Button(QStringLiteral("edtUnitName"));
    edtPrsMediCode = panel->Editor<QLineEdit>(QStringLiteral("edtPrsMediCode"));
    btnQuery = NewNamed<QPushButton>(QStringLiteral("btnQuery"), QStringLiteral("查询(&S)"));
    panel->AddWidget(btnQuery);
    // Position 0 puts the filter above the list. The cast needs Panel1 to have a vertical box
    // layout.
    static_cast<QVBoxLayout*>(Panel1->layout())->insertWidget(0, panel);
    connect(btnQuery, &QPushButton::clicked, this, [this] { btnQueryClick(); });
    connect(edtPrsMediCode, &QLineEdit::returnPressed, this, [this] { btnQueryClick(); });
}

void TfrmMediListForm::FormShow()
{
    TfrmListForm::FormShow();
    if (!m_kindOk) {
        if (!m_refused) {
            // Set before the message box opens, so that showing the window again neither repeats
            // the message nor queues a second close.
            m_refused = true;
            MsgBox(medical::BadKindMessage(m_kind), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
            // Queued so that the window closes from the event loop after FormShow has returned,
            // not in the middle of being shown.
            QMetaObject::invokeMethod(this, [this] { Close(); }, Qt::QueuedConnection);
        }
        return;
    }
    ReadList();
}

// Conditions and parameters are added in step, since each ? is matched by position. With the
// default table and order, no fixed condition and both filters filled, it gives "select * from
// B_MediZYBX where 1=1 and UnitID=? and PrsMediCode=? order by Id" with the unit first; the 1=1
// lets each further condition start with "and".
QString TfrmMediListForm::ListSql(SqlParams* params) const
{
    params->clear();
    QString sql = QStringLiteral("select * from %1 where %2").arg(m_medi.table, m_medi.where.isEmpty() ? QStringLiteral("1=1") : m_medi.where);
    if (!edtUnitID->text().trimmed().isEmpty()) {
        sql += QStringLiteral(" and UnitID=?");
        *params << edtUnitID->text().trimmed();
    }
    if (!edtPrsMediCode->text().trimmed().isEmpty()) {
        sql += QStringLiteral(" and PrsMediCode=?");
        *params << edtPrsMediCode->text().trimmed();
    }
    // Operators without the admin flag see only rows of the companies the scope statement returns.
    // Its parameters go last because its marks come last.
    if (m_medi.scoped && !HasAdminFlag()) {
        const SqlFragment scope = GetChargeUnitsSQL();
        sql += QStringLiteral(" and UnitID in (") + scope.sql + QStringLiteral(")");
        *params += scope.params;
    }
    return sql + QStringLiteral(" order by ") + m_medi.order;
}

void TfrmMediListForm::ReadList()
{
    if (!m_kindOk)
        return;
    // the rows are read again: what was typed is settled first; refused,
    // the rows and edits stay
    if (!cxGrid->SettleEdits())
        return;
    // The position is noted before the query is opened again. It is a row number, not a key, so
    // after an insertion or removal above it another filing may become current.
    const int row = cxGrid->CurrentRow();
    SqlParams params;
    const QString sql = ListSql(&params);
    ADOQuery->SetSQL(sql, params);
    ADOQuery->Open();
    if (row >= 0 && ADOQuery->EnsureRow(row))
        cxGrid->SetCurrentRow(row);
}

// Gives -1 while the query is not open, so callers can ask before the first reading.
int TfrmMediListForm::WorkRow() const
{
    if (!ADOQuery->Active())
        return -1;
    return CurrentOrFirst(cxGrid->CurrentRow(), ADOQuery->rowCount());
}

QVariant TfrmMediListForm::WorkValue(const QString& field) const
{
    const int row = WorkRow();
    return row < 0 ? QVariant() : ADOQuery->Value(row, field);
}

void TfrmMediListForm::btnSelectUnitClick()
{
    PickUnit(this, edtUnitID, edtUnitName);
}

void TfrmMediListForm::btnQueryClick() { ReadList(); }

// A caller that goes on to confirm, approve or read again must stop when this returns false.
bool TfrmMediListForm::WriteEdits() { return cxGrid->SaveEdits(); }

QStringList TfrmMediListForm::TickedIds() const { return cxGrid->TickedKeys(); }

void TfrmMediListForm::FillPrintData()
{
    SqlParams params;
    const QString sql = ListSql(&params);
    PrintSet->SetSQL(sql, params);
    PrintSet->Open();
}

// Builds one mark and one parameter per id: ids 5 and 9 give "z.Id in (?,?)". The prefix z must
// remain the alias that FilingPrintSql uses for the filings.
void TfrmMediListForm::FillFilingPrintData(const QStringList& ids)
{
    SqlParams params;
    QStringList marks;
    for (const QString& id : ids) {
        params << id;
        marks << QStringLiteral("?");
    }
    // Without a mark the condition would read "z.Id in ()", which standard SQL does not accept.
    if (marks.isEmpty()) {   // nothing ticked: an empty print
        params << 0;
        marks << QStringLiteral("?");
    }
    PrintSet->SetSQL(medical::FilingPrintSql(Kind(), QStringLiteral("z.Id in (%1)").arg(marks.join(QLatin1Char(',')))),
                     params);
    PrintSet->Open();
}

void TfrmMediListForm::tbPrintClick()
{
    if (!m_kindOk)
        return;
    FillPrintData();
    PrintMediLayout(PrintSet, PrintModePreview, m_medi.printLayout.isEmpty() ? Caption() : m_medi.printLayout);
}

void TfrmMediListForm::PrintGrid(int mode)
{
    if (!m_kindOk)
        return;
    // Windows that print the listed rows read them anew for each mode. The others go on with the
    // set that is already open and fill it only the first time.
    if (m_medi.printsListed || !PrintSet->Active())
        FillPrintData();
    PrintMediLayout(PrintSet, mode, m_medi.printLayout.isEmpty() ? Caption() : m_medi.printLayout);
}

// Loads the layout into the shared report object before handing it the data. Designing ends after
// the layout is stored, without a preview; modes other than design and print show the preview.
void PrintMediLayout(const QAbstractItemModel* data, int mode, const QString& layoutName)
{
    TGridReport& g = GridReport();
    if (mode == PrintModeNewDesign) {
        // an empty layout file first when there is none
        QDir().mkpath(ReportFolder());
        const QString file = ReportFilePath(layoutName, QStringLiteral(".rls"));
        // The empty layout is written only when there is a path, no file at it and no layout found
        // under the name, so an existing one is not overwritten.
        if (!file.isEmpty() && !QFileInfo::exists(file) && !FindReportLayout(layoutName))
            report::SaveLayoutFile(file, report::ReportLayout());
        mode = PrintModeDesign;
    }
    g.Load(layoutName);
    g.SetDataSet(data);
    if (mode == PrintModeDesign) {
        g.DesignReport();
        SaveReportFile(layoutName, QStringLiteral(".RLS"));
        return;
    }
    if (g.HasVariable(QStringLiteral("CorpName")))
        g.SetTextVariable(QStringLiteral("CorpName"), GetSysPara(QStringLiteral("CorpName"), QString()));
    if (mode == PrintModePrint)
        g.PrintReport();
    else
        g.ShowReport();
}

// Creates the fields and hands them back through the given pointers, so those must point to
// members that outlive the call. The panel is added at the end of Panel1's layout, below the list.
void TfrmMediListForm::AddHandOutPanel(const QString& name, std::initializer_list<TShownField> shown, QLineEdit** who,
                                       TDateEdit** when, std::function<void()> onCurrent)
{
    auto* panel = NewNamed<QWidget>(name, Panel1);
    auto* form = new QFormLayout(panel);
    for (const TShownField& f : shown) {
        *f.edit = NewNamed<QLineEdit>(QString::fromLatin1(f.name), panel);
        (*f.edit)->setReadOnly(true);
        form->addRow(QString::fromUtf8(f.caption), *f.edit);
    }
    *who = NewNamed<QLineEdit>(QStringLiteral("edtDoneOprName"), panel);
    form->addRow(QStringLiteral("领取人"), *who);
    *when = NewDateEdit(QStringLiteral("dtDoneDate"), panel);
    form->addRow(QStringLiteral("领取时间"), *when);
    static_cast<QVBoxLayout*>(Panel1->layout())->addWidget(panel);
    connect(cxGrid, &TDataGrid::currentRowChanged, this, onCurrent);
    // Reading the list again can change the data under an unchanged row number, so the opening of
    // the query refreshes the panel too.
    connect(ADOQuery, &TQueryDataSet::opened, this, onCurrent);
}
