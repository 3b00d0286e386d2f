/*
 * Builds and runs a window over one list of fee rows: a filter decides what is read, the grid
 * holds edits of amount and date, and a panel below shows the current row and registers its
 * collection. ADOQuery is shared by the grid, the panel, the row actions and the printing. The
 * kind lives in a hidden editor, and InitInsureType must run after it has been written. Because
 * edits are held in the grid, the paths that read the list again first call SettleEdits and stop
 * when it returns false.
 */
#include "insurance/windows/insure_prs_fee_in_out.h"

#include "forms/base/date_edit.h"
#include "forms/base/filter_panel.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "forms/report/report_files.h"
#include "forms/report/report_print.h"
#include "foundation/decimal.h"
#include "foundation/lookups.h"
#include "foundation/operator_info.h"
#include "foundation/report_layouts.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "insurance/logic/fee_register.h"
#include "insurance/logic/prs_change_query.h"
#include "platform/report/report_layout.h"

#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

using C = TGridColumn;

namespace {
// For notices that need no answer; the questions below call MsgBox directly because they depend on
// its result.
void tell(const QString& text) { MsgBox(text, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION); }
}  // namespace

// Toolbar, filter, grid and collection panel appear in the order they are added to FormLayout().
// The signals are connected last, once the editors that showCurrent writes to exist. No list is
// read here; that waits for InitInsureType.
TfrmInsurePrsFeeInOut::TfrmInsurePrsFeeInOut(QWidget* parent) : TfrmBaseForm(parent)
{
    SetCaption(QStringLiteral("费用报销与领取"));
    // This text is the form's record of its kind: InsureType() reads it for the list, the picker
    // and the report. It is hidden because the operator does not choose the kind here.
    edtInsureType = NewNamed<QLineEdit>(QStringLiteral("edtInsureType"), this);
    edtInsureType->hide();

    dxBarManager1 = NewNamed<QToolBar>(QStringLiteral("dxBarManager1"), this);
    tbSelect = AddToolItem(dxBarManager1, QStringLiteral("tbSelect"), QStringLiteral("选择人员"), true, [this] { tbSelectClick(); });
    tbSave = AddToolItem(dxBarManager1, QStringLiteral("tbSave"), QStringLiteral("修改保存"), true, [this] { tbSaveClick(); });
    tbCancel = AddToolItem(dxBarManager1, QStringLiteral("tbCancel"), QStringLiteral("撤销"), true, [this] { tbCancelClick(); });
    btnExport = AddToolItem(dxBarManager1, QStringLiteral("btnExport"), QStringLiteral("导出Excel"), true,
                            [this] { btnExportClick(); });
    tbPrint = AddToolItem(dxBarManager1, QStringLiteral("tbPrint"), QStringLiteral("打印"), true, [this] { tbPrintClick(); });
    pmPrint = AddPrintMenu(tbPrint, dxBarManager1);
    // The form is the context object of the connection, so a handler that captured it is
    // disconnected when the form is destroyed.
    const auto menuItem = [this](const char* name, const QString& caption, std::function<void()> handler) {
        QAction* a = pmPrint->addAction(caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, std::move(handler));
        return a;
    };
    pmFinancePrint = menuItem("pmFinancePrint", QStringLiteral("财务表格打印"), [this] { printLayout(false, PrintModePreview); });
    pmCollectPrint = menuItem("pmCollectPrint", QStringLiteral("领取表格打印"), [this] { printLayout(true, PrintModePreview); });
    pmFinanceDesign = menuItem("pmFinanceDesign", QStringLiteral("财务表格设计"), [this] { printLayout(false, PrintModeDesign); });
    pmCollectDesign = menuItem("pmCollectDesign", QStringLiteral("领取表格设计"), [this] { printLayout(true, PrintModeDesign); });
    tbClose = AddToolItem(dxBarManager1, QStringLiteral("tbClose"), QStringLiteral("退出(&X)"), true, [this] { Close(); });
    FormLayout()->addWidget(dxBarManager1);

    // the filter panel
    using F = TQuickFilter;
    // The names given here are the keys of the lookups that follow, so a name has to be changed in
    // both places. A radio button not found by findChild would be null, and rbNotCollected is used
    // straight away.
    auto* filters = new TFilterPanel(
        QStringLiteral("pnlFilter"),
        {{.name = QStringLiteral("edtUnitInsureCode"), .caption = QStringLiteral("单位保险号：")},
         {.name = QStringLiteral("edtUnitName"), .caption = QStringLiteral("单位："), .kind = F::Unit,
          .buttonCaption = QStringLiteral("..."), .onButton = [this] { edtUnitNamePropertiesButtonClick(); }},
         {.name = QStringLiteral("edtPrsName"), .caption = QStringLiteral("人员姓名："), .newRow = true},
         {.name = QStringLiteral("edtPrsInsureCode"), .caption = QStringLiteral("个人保险号：")},
         {.name = QStringLiteral("edtPrsCode"), .caption = QStringLiteral("身份证号："), .newRow = true},
         {.name = QStringLiteral("Scope"), .caption = QStringLiteral("范围："), .kind = F::Radios,
          .items = {QStringLiteral("已领取"), QStringLiteral("未领取"), QStringLiteral("全部")},
          .names = {QStringLiteral("rbCollected"), QStringLiteral("rbNotCollected"), QStringLiteral("rbAll")}}},
        this);
    edtUnitInsureCode = filters->Editor<QLineEdit>(QStringLiteral("edtUnitInsureCode"));
    edtUnitName = filters->Editor<QLineEdit>(QStringLiteral("edtUnitName"));
    // The unit entry has two editors under one name: the visible one shows the company's name,
    // while this one holds the id that loadList and the person picker use.
    edtUnitID = filters->IdEditor(QStringLiteral("edtUnitName"));
    edtUnitNameButton = filters->Button(QStringLiteral("edtUnitName"));
    edtPrsName = filters->Editor<QLineEdit>(QStringLiteral("edtPrsName"));
    edtPrsInsureCode = filters->Editor<QLineEdit>(QStringLiteral("edtPrsInsureCode"));
    edtPrsCode = filters->Editor<QLineEdit>(QStringLiteral("edtPrsCode"));
    rbCollected = filters->findChild<QRadioButton*>(QStringLiteral("rbCollected"));
    rbNotCollected = filters->findChild<QRadioButton*>(QStringLiteral("rbNotCollected"));
    rbAll = filters->findChild<QRadioButton*>(QStringLiteral("rbAll"));
    // Gives the first loadList a definite scope: fees not collected yet.
    rbNotCollected->setChecked(true);
    btnSearch = NewNamed<QPushButton>(QStringLiteral("btnSearch"), QStringLiteral("查询(&S)"));
    filters->AddWidget(btnSearch);
    FormLayout()->addWidget(filters);

    // the list: amount and date are edited, held until 修改保存
    ADOQuery = new TQueryDataSet(this);
    cxGrid = NewNamed<TDataGrid>(QStringLiteral("cxGrid"), this);
    cxGrid->SetDataSet(ADOQuery);
    // Only DZFee and DZDate are set up for typing. The collection columns are display only in this
    // list and are filled through cxButton1Click.
    cxGrid->SetColumns({{QStringLiteral("UnitID"), QStringLiteral("单位编号"), 70},
                        {QStringLiteral("UnitName"), QStringLiteral("单位名称"), 160},
                        {QStringLiteral("PrsName"), QStringLiteral("姓名"), 70},
                        {QStringLiteral("PrsCode"), QStringLiteral("身份证号"), 140},
                        {QStringLiteral("UnitInsureCode"), QStringLiteral("单位保险号"), 90},
                        {QStringLiteral("PrsInsureCode"), QStringLiteral("个人保险号"), 90},
                        {QStringLiteral("DZFee"), QStringLiteral("到帐费用"), 80, C::Money, -1, true, C::Typed},
                        {QStringLiteral("DZDate"), QStringLiteral("到帐日期"), 85, C::Date, -1, true, C::Typed},
                        {QStringLiteral("BoolLQ"), QStringLiteral("是否领取"), 60, C::Check},
                        {QStringLiteral("LQByDate"), QStringLiteral("领取日期"), 85, C::Date},
                        {QStringLiteral("LQPrs"), QStringLiteral("领取人"), 70},
                        {QStringLiteral("LQPrsPrsCode"), QStringLiteral("领取人身份证"), 140}});
    cxGrid->SetSummaries({{QString(), TGridSummary::Count}, {QStringLiteral("DZFee"), TGridSummary::Sum}});
    // Held edits are written back by ID. It is not a column of the grid, yet the query has to
    // return it, as deleting and collecting read it from the data set too.
    cxGrid->SetEditTarget(QStringLiteral("B_PrsInsureFeeInOut"), QStringLiteral("ID"), TEditWrite::OnSave);
    FormLayout()->addWidget(cxGrid, 1);

    // the collection panel
    auto* collect = NewNamed<QWidget>(QStringLiteral("pnlCollect"), this);
    auto* c = new QGridLayout(collect);
    // Takes the member pointer by reference, so the call itself fills the field. Each pair uses
    // two grid columns, the label at col and the editor at col + 1: a pair at 4 ends in column 5,
    // which is why the collect button sits at 6.
    const auto field = [&](const QString& caption, QLineEdit*& edit, const char* name, int r, int col, bool readOnly) {
        c->addWidget(new QLabel(caption, collect), r, col);
        edit = NewNamed<QLineEdit>(QLatin1String(name), collect);
        edit->setReadOnly(readOnly);
        c->addWidget(edit, r, col + 1);
    };
    field(QStringLiteral("当前人员："), edtCurPrsName, "edtCurPrsName", 0, 0, true);
    field(QStringLiteral("所属单位："), edtCurUnitName, "edtCurUnitName", 0, 2, true);
    field(QStringLiteral("到帐费用："), edtCurFee, "edtCurFee", 0, 4, true);
    field(QStringLiteral("领取人："), edtLQPrs, "edtLQPrs", 1, 0, false);
    c->addWidget(new QLabel(QStringLiteral("领取时间："), collect), 1, 2);
    // A TDateEdit does not fit the helper's QLineEdit reference, so this pair is placed by hand in
    // the same scheme, label in column 2 and editor in column 3.
    edtLQDate = NewDateEdit(QStringLiteral("edtLQDate"), collect);
    c->addWidget(edtLQDate, 1, 3);
    field(QStringLiteral("领取人身份证："), edtLQPrsCode, "edtLQPrsCode", 1, 4, false);
    cxButton1 = NewNamed<QPushButton>(QStringLiteral("cxButton1"), QStringLiteral("领取"), collect);
    c->addWidget(cxButton1, 1, 6);
    FormLayout()->addWidget(collect);

    connect(btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });
    connect(cxButton1, &QPushButton::clicked, this, [this] { cxButton1Click(); });
    connect(cxGrid, &TDataGrid::currentRowChanged, this, [this] { showCurrent(); });
    // A list opened again can have another person at the same row number, so opening refreshes the
    // panel as well as a change of row.
    connect(ADOQuery, &TQueryDataSet::opened, this, [this] { showCurrent(); });
}

QString TfrmInsurePrsFeeInOut::InsureType() const { return edtInsureType->text().trimmed(); }

// The dispatcher has written the kind and the caption; the list follows.
// Pending edits of the former kind are asked about first ("当前更改是否保存？");
// a write refused keeps them, the rows and the kind shown.
void TfrmInsurePrsFeeInOut::InitInsureType()
{
    // The hidden editor and the caption already name the new kind here, while the grid still shows
    // rows of the former one. If settling fails, both are put back; otherwise InsureType() would
    // name a kind that does not match the rows on screen.
    if (!cxGrid->SettleEdits()) {
        edtInsureType->setText(m_shownKind);
        SetCaption(m_shownCaption);
        return;
    }
    // Recorded only after settling has succeeded, so that a later refusal has the right kind and
    // caption to go back to.
    m_shownKind = InsureType();
    m_shownCaption = Caption();
    loadList();
}

// 查询: pending edits are asked about before the list is read again.
void TfrmInsurePrsFeeInOut::btnSearchClick()
{
    if (cxGrid->SettleEdits())
        loadList();
}

// Reads the filter editors as they stand now and turns them, with the kind, into a statement and
// its parameters. It does not settle edits itself; each caller has to do that first.
void TfrmInsurePrsFeeInOut::loadList()
{
    TFeeFilter filter;
    filter.unitId = edtUnitID->text();
    filter.unitInsureCode = edtUnitInsureCode->text();
    filter.prsInsureCode = edtPrsInsureCode->text();
    filter.prsName = edtPrsName->text();
    filter.prsCode = edtPrsCode->text();
    // NotCollected is the fallback: it applies whenever neither of the other two buttons is
    // checked.
    filter.scope = rbCollected->isChecked() ? TFeeFilter::Collected
                   : rbAll->isChecked()     ? TFeeFilter::All
                                            : TFeeFilter::NotCollected;
    const SqlFragment f = FeeRegisterSQL(InsureType(), filter);
    if (f.sql.isEmpty()) {
        ADOQuery->Close();   // no kind of the operator's: nothing is listed
        // The panel is connected to opening and to row changes, not to closing. The direct call
        // makes sure that it does not go on showing the last person over an empty list.
        showCurrent();
        return;
    }
    ADOQuery->SetSQL(f.sql, f.params);
    ADOQuery->Open();
}

void TfrmInsurePrsFeeInOut::showCurrent()
{
    // A closed data set counts as 0 rows. A negative row means there is none, and the three
    // editors are then cleared instead of keeping old values.
    const int row = CurrentOrFirst(cxGrid->CurrentRow(), ADOQuery->Active() ? ADOQuery->rowCount() : 0);
    const auto value = [&](const char* field) {
        return row < 0 ? QString() : VariantToText(ADOQuery->Value(row, QLatin1String(field)));
    };
    edtCurPrsName->setText(value("PrsName"));
    edtCurUnitName->setText(value("UnitName"));
    // A null amount leaves the editor empty, so it can be told from a real zero, which is
    // formatted with two decimals.
    const QVariant fee = row < 0 ? QVariant() : ADOQuery->Value(row, QStringLiteral("DZFee"));
    edtCurFee->setText(fee.isNull() ? QString() : MoneyFromVariant(fee).toString(2));
}

// Goes back to a position, not to a record, and reads no filter editor. With rows 0 to 4, deleting
// row 2 leaves the former row 3 current; after deleting row 4 that number no longer exists and
// SetCurrentRow is not called.
void TfrmInsurePrsFeeInOut::requeryAt(int row)
{
    ADOQuery->Requery();
    if (row >= 0 && ADOQuery->EnsureRow(row))
        cxGrid->SetCurrentRow(row);
}

void TfrmInsurePrsFeeInOut::edtUnitNamePropertiesButtonClick()
{
    PickUnit(this, edtUnitID, edtUnitName);
}

// The kind's "正常" persons of the chosen company (else of the typed client
// code) are offered; each one picked gets a register row.
void TfrmInsurePrsFeeInOut::tbSelectClick()
{
    // A kind that is not allowed ends the action silently, before any question about pending
    // edits.
    const QString kind = InsureType();
    if (!prsquery::KindAllowed(kind))
        return;
    // the list is read again afterwards: pending edits are asked about first
    if (!cxGrid->SettleEdits())
        return;
    // Deleted by hand at the end, whether the dialog was accepted or cancelled. A return added in
    // between would have to delete it as well.
    auto* picker = NewForm<TfrmSelectPerson>(this);
    // Several persons can be marked and added in one go.
    picker->cxGridDBTableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    const SqlFragment offered = FeePickerSQL(kind, edtUnitID->text(), edtUnitInsureCode->text());
    if (!offered.sql.isEmpty()) {
        picker->ADOQuery->SetSQL(offered.sql, offered.params);
        picker->ADOQuery->Open();
    }
    if (ExecDialog(picker) == QDialog::Accepted) {
        QStringList keys = picker->SelectedValues(QStringLiteral("ID"));
        // With no row marked, the current row counts as the choice, so accepting the dialog on a
        // single person is enough.
        if (keys.isEmpty() && picker->HasCurrentRow())
            keys << VariantToText(picker->CurrentValue(QStringLiteral("ID")));
        // Keys that are not whole numbers are dropped: "17", "" and "x" leave only 17. If nothing
        // remains, AddFeePersons is not called and no error is shown.
        QList<qlonglong> ids;
        for (const QString& k : keys) {
            bool ok = false;
            const qlonglong id = k.toLongLong(&ok);
            if (ok)
                ids << id;
        }
        QString error;
        if (!ids.isEmpty() && !AddFeePersons(kind, ids, &error))
            MsgBox(error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
    }
    delete picker;
    // Runs after a cancelled dialog or a failed add too. Unlike requeryAt it takes the filter
    // editors as they are now, so conditions typed since the last search take effect.
    loadList();
}

// 修改保存: every held amount and date in one transaction.
void TfrmInsurePrsFeeInOut::tbSaveClick()
{
    if (cxGrid->HasHeldEdits())
        cxGrid->SaveEdits();   // on failure nothing is written and the edits stay held
}

// 撤销: deletes the current row, in any state.
void TfrmInsurePrsFeeInOut::tbCancelClick()
{
    if (!ADOQuery->Active() || ADOQuery->IsEmpty())
        return;
    // Without a current row the choice falls to CurrentOrFirst, the same rule showCurrent uses, so
    // the row acted on is the one the panel shows.
    const int row = CurrentOrFirst(cxGrid->CurrentRow(), ADOQuery->rowCount());
    if (row < 0)
        return;
    if (MsgBox(QStringLiteral("确定要删除吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    // Asked only after the deletion is confirmed, so declining the deletion leaves the held edits
    // untouched.
    if (!cxGrid->SettleEdits())
        return;
    // The ID has to be read before the list is, because afterwards the same row number may belong
    // to another record.
    DeleteFee(ADOQuery->Value(row, QStringLiteral("ID")).toLongLong());
    requeryAt(row);
}

void TfrmInsurePrsFeeInOut::btnExportClick() { ExportGrid(cxGrid); }

// 领取: after the confirmation, a row not collected yet gets the receiver,
// the date, his identity number, the server date and the operator's name.
void TfrmInsurePrsFeeInOut::cxButton1Click()
{
    if (!ADOQuery->Active() || ADOQuery->IsEmpty())
        return;
    const int row = CurrentOrFirst(cxGrid->CurrentRow(), ADOQuery->rowCount());
    if (row < 0)
        return;
    if (MsgBox(QStringLiteral("确定要做实际的领取登记吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    // Tests the row as it was last read, which may be out of date; CollectFee can still answer
    // that the fee has been collected, and that case is handled below.
    if (VariantToText(ADOQuery->Value(row, QStringLiteral("BoolLQ"))) == QLatin1String("1")) {
        tell(QStringLiteral("当前人员已经做了领取！"));
        return;
    }
    // the list is read again afterwards: pending edits are asked about first
    if (!cxGrid->SettleEdits())
        return;
    QString message;
    // A date that is not valid is passed on as an empty text, any other as year-month-day in ISO
    // form. What to do with an empty one is left to CollectFee.
    const QDate day = DateOf(edtLQDate);
    if (!CollectFee(ADOQuery->Value(row, QStringLiteral("ID")).toLongLong(), edtLQPrs->text(),
                    day.isValid() ? day.toString(Qt::ISODate) : QString(), edtLQPrsCode->text(), &message)) {
        tell(message);
        // This one refusal means the row on screen is out of date, so the list is read again;
        // after any other the panel and list stay as they are for another try. The case is
        // recognised by its exact wording, so the text here and the one CollectFee returns must
        // change together.
        if (message != QStringLiteral("当前人员已经做了领取！"))
            return;
    }
    requeryAt(row);
}

// The button itself does the same as the first entry of its menu: a preview of the finance form.
void TfrmInsurePrsFeeInOut::tbPrintClick() { printLayout(false, PrintModePreview); }

// The layout's name is the window caption, with "LQ" added for the collection form. As the caption
// changes with the kind, each caption has its own pair of layouts, and a changed caption leads to
// different ones.
void TfrmInsurePrsFeeInOut::printLayout(bool collection, int mode)
{
    if (!ADOQuery->Active())
        return;
    const QString name = Caption() + (collection ? QStringLiteral("LQ") : QString());
    // A reference to a report object this form does not own, so the layout and the data set are
    // assigned on every run.
    TGridReport& g = GridReport();
    if (mode == PrintModeDesign) {
        // a layout not stored yet starts from an empty file
        QDir().mkpath(ReportFolder());
        // The empty layout is written only if there is a path, no such file and no stored layout
        // of that name, so existing work is not replaced by a blank one.
        const QString file = ReportFilePath(name, QStringLiteral(".rls"));
        if (!file.isEmpty() && !QFileInfo::exists(file) && !FindReportLayout(name))
            report::SaveLayoutFile(file, report::ReportLayout());
        g.Load(name);
        g.SetDataSet(ADOQuery);
        g.DesignReport(this);
        SaveReportFile(name, QStringLiteral(".RLS"));
        return;
    }
    // Checked for the preview only: a layout can be designed while the list is open but empty.
    if (ADOQuery->IsEmpty()) {
        tell(QStringLiteral("没有查询结果，不能打印！"));
        return;
    }
    g.Load(name);
    g.SetDataSet(ADOQuery);
    // A layout need not contain these variables; each is set only where the layout just loaded has
    // it. Load therefore has to come before these tests.
    if (g.HasVariable(QStringLiteral("Opr_Name")))
        g.SetTextVariable(QStringLiteral("Opr_Name"), OperatorInfo.OprName);
    if (g.HasVariable(QStringLiteral("InsureType")))
        g.SetTextVariable(QStringLiteral("InsureType"), GetInsureName(InsureType()));
    g.SetStandardVariables();
    g.ShowReport(this);
}
