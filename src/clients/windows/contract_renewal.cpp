/*
 * Drives contract renewal through two tabs, each with its own dataset. btnFindClick and
 * btnSearch2Click copy the editors into a filter struct, let a logic function turn it into SQL and
 * open that in qryCandidates or ADOQuery. btnAddClick hands the selected candidates and the new
 * period to RegisterRenewals and then reopens both lists, while bbCancelClick undoes the current
 * register row and reopens the register. Both tabs share pickUnits, so a client picked on either
 * one goes into both searches.
 */
#include "clients/windows/contract_renewal.h"

#include "clients/logic/life_events.h"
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
#include "forms/search/search_frames.h"
#include "foundation/lookups.h"
#include "foundation/dialect.h"
#include "foundation/sys_para.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"

#include <QAbstractItemView>
#include <QTableView>
#include <QToolBar>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace lifeevents;
using namespace prsstore;

namespace {


// Reverses the join made in pickUnits: "12/15" becomes the two ids 12 and 15. SkipEmptyParts
// matters for an empty field, which gives an empty list here instead of a list holding one empty
// id.
QStringList splitPick(const QString& joined) { return joined.split(QLatin1Char('/'), Qt::SkipEmptyParts); }

}  // namespace

// Builds both pages on the tabs, toolbar and register grid the base constructor has already made.
// cxTabSheet2 is the first page (index 0) and cxTabSheet1 the second; the index tests further down
// rely on that order.
TfrmPrsContractCheck::TfrmPrsContractCheck(QWidget* parent) : TfrmSearchForm(parent)
{
    SetCaption(QStringLiteral("人员合同续签"));
    // Each tab carries its own query button, btnFind and btnSearch2, so the toolbar's common
    // search has no part here.
    bbSearch->setVisible(false);
    bbCancel = AddToolItem(dxBarManager1, QStringLiteral("bbCancel"), QStringLiteral("撤销"), true, [this] { bbCancelClick(); });
    dxBarManager1->insertAction(bbPrint, bbCancel);
    cxPageControl1->setTabText(0, QStringLiteral("合同续签登记"));
    cxPageControl1->setTabText(1, QStringLiteral("已续签列表"));

    // ---- registration ----
    using F = TQuickFilter;
    auto* page = new QVBoxLayout(cxTabSheet2);
    auto* find = new TFilterPanel(
        QStringLiteral("pnlFind"),
        {{.name = QStringLiteral("edtUnitName"), .caption = QStringLiteral("单位名称"), .kind = F::Unit,
          .buttonName = QStringLiteral("btnSelectUnit"), .buttonCaption = QStringLiteral("..."), .onButton = [this] { pickUnits(); }},
         {.name = QStringLiteral("cmbContractType"), .caption = QStringLiteral("合同类型"), .kind = F::List, .editable = true,
          .newRow = true},
         {.name = QStringLiteral("edtByDate1"), .caption = QStringLiteral("合同结束"), .kind = F::Date, .newRow = true},
         {.name = QStringLiteral("edtByDate2"), .caption = QStringLiteral("至"), .kind = F::Date},
         {.name = QStringLiteral("edtPrsName"), .caption = QStringLiteral("姓名"), .newRow = true},
         {.name = QStringLiteral("rb_new"), .kind = F::Radios, .items = {QStringLiteral("新增人员"), QStringLiteral("合同到期人员")},
          .names = {QStringLiteral("rb_new"), QStringLiteral("rb_limit")}, .newRow = true}},
        cxTabSheet2);
    page->addWidget(find);
    edtUnitName = find->Editor<QLineEdit>(QStringLiteral("edtUnitName"));
    edtUnitID = find->IdEditor(QStringLiteral("edtUnitName"));
    btnSelectUnit = find->Button(QStringLiteral("edtUnitName"));
    cmbContractType = find->Editor<QComboBox>(QStringLiteral("cmbContractType"));
    edtByDate1 = find->Editor<TDateEdit>(QStringLiteral("edtByDate1"));
    edtByDate2 = find->Editor<TDateEdit>(QStringLiteral("edtByDate2"));
    edtPrsName = find->Editor<QLineEdit>(QStringLiteral("edtPrsName"));
    rb_new = find->Editor<QRadioButton>(QStringLiteral("rb_new"));
    // Both radio buttons belong to one filter entry named rb_new, so the second is looked up by
    // object name, which works because the panel already hangs below this window.
    rb_limit = findChild<QRadioButton*>(QStringLiteral("rb_limit"));
    // the days ahead stand before the two choices
    auto* days = new QWidget;
    auto* daysLay = new QHBoxLayout(days);
    daysLay->setContentsMargins(0, 0, 0, 0);
    daysLay->addWidget(new QLabel(QStringLiteral("提前天数"), days));
    edtPrsContractDayCount = NewNamed<QSpinBox>(QStringLiteral("edtPrsContractDayCount"), days);
    // A spin box runs from 0 to 99 by default. The wider range lets longer lead times and negative
    // numbers through to daysAhead; the starting value stays 0.
    edtPrsContractDayCount->setRange(-99999, 99999);
    daysLay->addWidget(edtPrsContractDayCount);
    find->AddWidget(days);
    btnFind = NewNamed<QPushButton>(QStringLiteral("btnFind"), QStringLiteral("查询(&F)"));
    find->AddWidget(btnFind);

    // A dataset apart from ADOQuery, so that candidates and register can be open at the same time
    // and be reopened one by one.
    qryCandidates = new TQueryDataSet(this);
    qryCandidates->setObjectName(QStringLiteral("qryCandidates"));
    cxGridCandidates = NewNamed<TDataGrid>(QStringLiteral("cxGridCandidates"), cxTabSheet2);
    cxGridCandidates->SetDataSet(qryCandidates);
    cxGridCandidates->View()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // PrsID has to be in the candidate statement, since btnAddClick reads it by field name from
    // the dataset to tell RegisterRenewals whom to renew.
    cxGridCandidates->SetColumns({{QStringLiteral("PrsID"), QStringLiteral("编号"), 70, TGridColumn::Auto, -1, false},
                                  {QStringLiteral("PrsName"), QStringLiteral("姓名"), 80},
                                  {QStringLiteral("PrsCode"), QStringLiteral("身份证号"), 140},
                                  {QStringLiteral("UnitName"), QStringLiteral("派遣单位"), 180},
                                  {QStringLiteral("ContractType"), QStringLiteral("合同类型"), 80},
                                  {QStringLiteral("PrsState"), QStringLiteral("员工状态"), 60},
                                  {QStringLiteral("ArchCode"), QStringLiteral("档案号"), 80},
                                  {QStringLiteral("SendDate"), QStringLiteral("派遣时间"), 90, TGridColumn::Date},
                                  {QStringLiteral("ContractBeginDate"), QStringLiteral("合同起始"), 90, TGridColumn::Date},
                                  {QStringLiteral("ContractEndDate"), QStringLiteral("合同结束"), 90, TGridColumn::Date},
                                  {QStringLiteral("DeptName"), QStringLiteral("所属部门"), 90},
                                  {QStringLiteral("Duty"), QStringLiteral("职务"), 80},
                                  {QStringLiteral("WorkStation"), QStringLiteral("工作岗位"), 80},
                                  {QStringLiteral("SignYear"), QStringLiteral("签订合同年数"), 80, TGridColumn::Number, 0},
                                  {QStringLiteral("SignCount"), QStringLiteral("签订合同次数"), 80, TGridColumn::Number, 0}});
    cxGridCandidates->SetSummaries({{QStringLiteral("PrsName"), TGridSummary::Count}});
    page->addWidget(cxGridCandidates, 1);
    auto* period = new TFilterPanel(
        QStringLiteral("pnlPeriod"),
        {{.name = QStringLiteral("edtBeginDate"), .caption = QStringLiteral("合同起始"), .kind = F::Date},
         {.name = QStringLiteral("edtEndDate"), .caption = QStringLiteral("合同终止"), .kind = F::Date},
         {.name = QStringLiteral("chkAutoSubmit"), .caption = QStringLiteral("自动提交劳动合同材料"), .kind = F::Check}},
        cxTabSheet2);
    page->addWidget(period);
    edtBeginDate = period->Editor<TDateEdit>(QStringLiteral("edtBeginDate"));
    edtEndDate = period->Editor<TDateEdit>(QStringLiteral("edtEndDate"));
    chkAutoSubmit = period->Editor<QCheckBox>(QStringLiteral("chkAutoSubmit"));
    btnAdd = NewNamed<QPushButton>(QStringLiteral("btnAdd"), QStringLiteral("续签登记(&A)"));
    period->AddWidget(btnAdd);

    // ---- register ----
    auto* regPage = static_cast<QVBoxLayout*>(cxTabSheet1->layout());
    auto* reg = new TFilterPanel(
        QStringLiteral("pnlRegister"),
        {{.name = QStringLiteral("edtUnitName1"), .caption = QStringLiteral("单位名称"), .kind = F::Unit,
          .idName = QStringLiteral("edtUnitID1"), .buttonName = QStringLiteral("btnSelectUnit1"),
          .buttonCaption = QStringLiteral("..."), .onButton = [this] { pickUnits(); }},
         {.name = QStringLiteral("edtPrsName1"), .caption = QStringLiteral("员工姓名"), .newRow = true},
         {.name = QStringLiteral("rbAll"), .kind = F::Radios,
          .items = {QStringLiteral("全部"), QStringLiteral("已续签"), QStringLiteral("未续签")},
          .names = {QStringLiteral("rbAll"), QStringLiteral("rbChecked"), QStringLiteral("rbUnchecked")}},
         {.name = QStringLiteral("edtTheMonth"), .caption = QStringLiteral("自然月份"), .kind = F::Month, .newRow = true},
         {.name = QStringLiteral("edtTime1"), .caption = QStringLiteral("登记日期"), .kind = F::Date},
         {.name = QStringLiteral("edtTime2"), .caption = QStringLiteral("至"), .kind = F::Date}},
        cxTabSheet1);
    regPage->insertWidget(0, reg);
    edtUnitName1 = reg->Editor<QLineEdit>(QStringLiteral("edtUnitName1"));
    edtUnitID1 = reg->IdEditor(QStringLiteral("edtUnitName1"));
    btnSelectUnit1 = reg->Button(QStringLiteral("edtUnitName1"));
    edtPrsName1 = reg->Editor<QLineEdit>(QStringLiteral("edtPrsName1"));
    rbAll = reg->Editor<QRadioButton>(QStringLiteral("rbAll"));
    rbChecked = reg->findChild<QRadioButton*>(QStringLiteral("rbChecked"));
    rbUnchecked = reg->findChild<QRadioButton*>(QStringLiteral("rbUnchecked"));
    edtTheMonth = reg->Editor<QLineEdit>(QStringLiteral("edtTheMonth"));
    edtTime1 = reg->Editor<TDateEdit>(QStringLiteral("edtTime1"));
    edtTime2 = reg->Editor<TDateEdit>(QStringLiteral("edtTime2"));
    FrameSingleSearch1 = NewNamed<TFrameSingleSearch>(QStringLiteral("FrameSingleSearch1"));
    reg->AddWidget(FrameSingleSearch1, true);
    btnSearch2 = NewNamed<QPushButton>(QStringLiteral("btnSearch2"), QStringLiteral("查询(&F)"));
    reg->AddWidget(btnSearch2);
    // The row's ID is not among these columns, yet bbCancelClick reads it from ADOQuery, so
    // RenewalRegisterSql must keep returning it.
    cxGrid->SetColumns({{QStringLiteral("ByTime"), QStringLiteral("登记时间"), 90, TGridColumn::Date},
                        {QStringLiteral("UnitName"), QStringLiteral("派遣单位"), 180},
                        {QStringLiteral("PrsName"), QStringLiteral("姓名"), 80},
                        {QStringLiteral("ContractType"), QStringLiteral("合同类型"), 80},
                        {QStringLiteral("SendDate"), QStringLiteral("派遣时间"), 90, TGridColumn::Date},
                        {QStringLiteral("ContractBeginDate"), QStringLiteral("合同起始"), 90, TGridColumn::Date},
                        {QStringLiteral("ContractEndDate"), QStringLiteral("合同结束"), 90, TGridColumn::Date},
                        {QStringLiteral("ContractCheckDate"), QStringLiteral("续签时间"), 90, TGridColumn::Date},
                        {QStringLiteral("CheckPrs"), QStringLiteral("经办人"), 70},
                        {QStringLiteral("Remark"), QStringLiteral("备注"), 120},
                        {QStringLiteral("ByOprName"), QStringLiteral("操作员"), 70}});

    // The choice of persons presets the material box: off for new persons, on for expiring
    // contracts. toggled also fires for the button going off, hence the test of on. The user can
    // still change the box before btnAddClick reads it.
    connect(rb_new, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            chkAutoSubmit->setChecked(false);
    });
    connect(rb_limit, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            chkAutoSubmit->setChecked(true);
    });
    connect(btnFind, &QPushButton::clicked, this, [this] { btnFindClick(); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnSearch2, &QPushButton::clicked, this, [this] { btnSearch2Click(); });
    // Undo and print work on the register, so from the first change of page their buttons show
    // while index 1 is in front.
    connect(cxPageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        m_tabChanged = true;
        bbCancel->setVisible(index == 1);
        bbPrint->setVisible(index == 1);
    });
}

// the picker of either tab fills both tabs' client fields
void TfrmPrsContractCheck::pickUnits()
{
    auto* dlg = NewForm<TfrmSelectUnit>(this);
    dlg->bbSelect->setVisible(true);
    dlg->cxGrid->View()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Cancel leaves all four fields as they were. On accept the choices are joined with "/", so
    // clients with ids 12 and 15 put "12/15" into edtUnitID and edtUnitID1 alike, ready for
    // splitPick.
    if (ExecDialog(dlg) == QDialog::Accepted) {
        const QString ids = dlg->SelectedValues(QStringLiteral("UnitID")).join(QLatin1Char('/'));
        const QString names = dlg->SelectedValues(QStringLiteral("UnitName")).join(QLatin1Char('/'));
        for (QLineEdit* e : {edtUnitName, edtUnitName1})
            e->setText(names);
        for (QLineEdit* e : {edtUnitID, edtUnitID1})
            e->setText(ids);
    }
    delete dlg;
}

// Refills the contract types, opens the register for the current month and brings the registration
// tab to the front. The candidates are not queried here; they wait for btnFind or a finished
// registration.
void TfrmPrsContractCheck::FormShow()
{
    TfrmSearchForm::FormShow();
    cmbContractType->clear();
    cmbContractType->addItem(QString());
    cmbContractType->addItems(GetDictValues(QStringLiteral("派遣合同类型")));
    // Must come before btnSearch2Click, which reads this field: in March 2024, for example, it
    // holds 202403, and the first register is asked for that month.
    edtTheMonth->setText(QDate::currentDate().toString(QStringLiteral("yyyyMM")));
    btnSearch2Click();
    cxPageControl1->setCurrentIndex(0);
    // The button states have to follow setCurrentIndex: if it really changes the page, the
    // currentChanged handler runs at once and hides both buttons.
    bbPrint->setVisible(false);
    bbCancel->setVisible(true);   // until the first change of tab
    m_tabChanged = false;
    FrameSingleSearch1->FTableName = QStringLiteral("e_Unitperson");
    FrameSingleSearch1->LoadQueryFields();
}

// Reads the editors afresh on each call, so the reload after a registration uses what they hold
// then, not what the last search used.
void TfrmPrsContractCheck::btnFindClick()
{
    TRenewalFilter f;
    f.contractType = cmbContractType->currentText().trimmed();
    f.unitIds = splitPick(edtUnitID->text());
    f.endFrom = DateOf(edtByDate1);
    f.endTo = DateOf(edtByDate2);
    f.prsName = edtPrsName->text().trimmed();
    f.daysAhead = edtPrsContractDayCount->value();
    f.kind = rb_limit->isChecked() ? TRenewalCandidates::Expiring : TRenewalCandidates::NewPersons;
    const SqlFragment q = RenewalCandidatesSql(f, GetServerQDate());
    // The order is appended here, so RenewalCandidatesSql must not end in one of its own and has
    // to keep p as the alias of a table with an ID column.
    qryCandidates->SetSQL(q.sql + QStringLiteral(" order by p.ID"), q.params);
    qryCandidates->Open();
}

void TfrmPrsContractCheck::btnAddClick()
{
    // Of the two dates this one is required here; the start date is handed on to RegisterRenewals
    // without a check.
    if (!DateOf(edtEndDate).isValid()) {
        MsgBox(QStringLiteral("合同终止时间不能为空！"), kHint, MB_OK | MB_ICONINFORMATION);
        return;
    }
    QStringList prsIds;
    // Before the first search the dataset is closed; the list then stays empty and the user gets
    // the message asking for a selection.
    if (qryCandidates->Active())
        for (int r : cxGridCandidates->SelectedRows())
            prsIds << VariantToText(qryCandidates->Value(r, QStringLiteral("PrsID")));
    if (prsIds.isEmpty()) {
        MsgBox(QStringLiteral("请从查询的结果列表中选择要进行合同鉴证的员工！"), kHint, MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (MsgBox(QStringLiteral("确定要鉴证登记吗？"), kWarn, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    QString error;
    if (!RegisterRenewals(prsIds, {DateOf(edtBeginDate), DateOf(edtEndDate), chkAutoSubmit->isChecked()}, &error)) {
        MsgBox(QStringLiteral("错误原因：") + error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;
    }
    btnFindClick();
    btnSearch2Click();
    MsgBox(QStringLiteral("登记成功！"), kHint, MB_OK | MB_ICONINFORMATION);
}

// Runs from its button, from FormShow and after a registration or an undo. A bad month or a false
// result from the frame returns early and leaves the former rows in the grid.
void TfrmPrsContractCheck::btnSearch2Click()
{
    TRenewalRegisterFilter f;
    f.unitIds = splitPick(edtUnitID1->text());
    f.prsName = edtPrsName1->text().trimmed();
    // All is what remains when neither of the other two buttons is checked, so rbAll itself need
    // not be asked.
    f.checked = rbChecked->isChecked()     ? TRenewalChecked::Checked
                : rbUnchecked->isChecked() ? TRenewalChecked::Unchecked
                                           : TRenewalChecked::All;
    const QString month = edtTheMonth->text().trimmed();
    // An empty month passes and goes into the filter as empty; a filled one has to satisfy
    // IsMonthStr, the form being 202403 for March 2024.
    if (!month.isEmpty() && !IsMonthStr(month)) {
        MsgBox(QStringLiteral("自然月份格式不正确，应为yyyyMM！"), kHint, MB_OK | MB_ICONINFORMATION);
        return;
    }
    f.month = month;
    f.byFrom = DateOf(edtTime1);
    f.byTo = DateOf(edtTime2);
    SqlFragment frame;
    if (!FrameSingleSearch1->GetConditionClause(frame))
        return;
    // 1=1 is the frame's way of saying that no extra condition was set. personCondition then keeps
    // its default instead of receiving a clause that restricts nothing.
    if (frame.sql.trimmed() != QLatin1String("1=1"))
        f.personCondition = frame;
    const SqlFragment q = RenewalRegisterSql(f);
    ADOQuery->SetSQL(q.sql, q.params);
    ADOQuery->Open();
}

// Undoes one registration, the register's current row, not a multiple selection. The target is
// ADOQuery whichever tab is in front.
void TfrmPrsContractCheck::bbCancelClick()
{
    const int r = cxGrid->CurrentRow();
    if (!ADOQuery->Active() || r < 0)
        return;
    if (MsgBox(QStringLiteral("确定要撤销吗？"), kWarn, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    QString error;
    const TRenewalUndo result = UndoRenewal(ADOQuery->Value(r, QStringLiteral("ID")).toLongLong(), &error);
    // These three results are refusals worded by RenewalUndoMessage; Failed brings its reason in
    // error. Any other result falls through to the reload as done, so a new kind of refusal must
    // be added here too.
    if (result == TRenewalUndo::NoFormerDates || result == TRenewalUndo::NotRecorded ||
        result == TRenewalUndo::LaterRegistration) {
        MsgBox(RenewalUndoMessage(result), kHint, MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (result == TRenewalUndo::Failed) {
        MsgBox(QStringLiteral("错误原因：") + error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;
    }
    btnSearch2Click();
}

// Printing and design share the loading steps, so the designer works on the same layout name and
// rows as the printout. A closed register is ignored.
void TfrmPrsContractCheck::printRegister(bool design)
{
    if (!ADOQuery->Active())
        return;
    TGridReport& g = GridReport();
    g.Load(Caption());
    g.SetDataSet(ADOQuery);
    // Design ends here, before the variables are filled: they are set for a printout alone.
    if (design) {
        g.DesignReport(this);
        SaveReportFile(Caption(), QStringLiteral(".RLS"));
        return;
    }
    // A layout need not contain the variable, hence the test. The text is the first tab's client
    // field, which pickUnits fills together with the second's.
    if (g.HasVariable(QStringLiteral("unitname")))
        g.SetTextVariable(QStringLiteral("unitname"), edtUnitName->text());
    if (g.HasVariable(QStringLiteral("CorpName")))
        g.SetTextVariable(QStringLiteral("CorpName"), GetSysPara(QStringLiteral("CorpName"), QString()));
    g.ShowReport(this);
}

void TfrmPrsContractCheck::bbPrintClick() { printRegister(false); }
void TfrmPrsContractCheck::pbbPrintViewClick() { printRegister(false); }
void TfrmPrsContractCheck::pbbPrintCustomClick() { printRegister(true); }
void TfrmPrsContractCheck::bbSaveAsClick()
{
    ExportGrid(cxPageControl1->currentIndex() == 0 ? cxGridCandidates : cxGrid);
}
