// On the embedded database a step whose transaction cannot start because
// another workstation holds the write lock for the whole wait tells the
// clerk so, in one sentence made where the start fails, after the step's own
// message where it has one; nothing is stored.
#include "accounts/logic/books.h"
#include "accounts/logic/settlement.h"
#include "accounts/logic/unit_account.h"
#include "accounts/logic/unit_month_dzd.h"
#include "accounts/logic/unit_month_fee.h"
#include "accounts/logic/unit_month_kpi.h"
#include "accounts/logic/unit_month_kpi_summary.h"
#include "archives/logic/arch_kpi.h"
#include "clients/logic/client_records.h"
#include "clients/logic/import_map.h"
#include "clients/logic/person_entry.h"
#include "clients/logic/person_import.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "foundation/step_failure.h"
#include "foundation/sys_para.h"
#include "insurance/logic/base_update.h"
#include "insurance/logic/medical_affairs.h"
#include "insurance_month/logic/month_list.h"
#include "insurance_month/logic/month_stat.h"
#include "insurance_month/logic/settlement_sheet.h"
#include "system/logic/system_setup_store.h"
#include "system/logic/work_alert_store.h"
#include "system/logic/work_plan_store.h"
#include "system/windows/system_para_set.h"
#include "test_support.h"
#include "wages/logic/bank_templates.h"
#include "wages/logic/fee_approval.h"
#include "wages/logic/list_reversal.h"
#include "wages/logic/post_desk.h"
#include "wages/logic/unit_wage_params.h"
#include "wages/logic/wage_payment.h"
#include "wages/logic/wage_posting.h"
#include "wages/logic/wage_workbench.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTreeWidget>

namespace {
const QString kUnit = QStringLiteral("U00001");
const QString kClerk = QStringLiteral("clerk");
// The tests compare whole texts with this sentence, so a change in its wording or punctuation has
// to be made here as well.
const QString kBusy = QStringLiteral("数据库正忙：其他操作员正在保存数据，请稍候再试！");

// Year and month without a separator: 202503 goes with the dates of 2025-03-05 used in the steps
// below.
const QString kMonth = QStringLiteral("202503");
// No wage list with this number is inserted here. The steps that take it are expected to stop at
// the start of their transaction.
const QString kList = QStringLiteral("L0001");

// A query that gives no value counts as 0, because an empty variant converts to 0.
int count(const QString& sql) { return GetValue(sql).toInt(); }

// A writing step as the clerk starts it: the message it shows and the text
// it says of itself when it writes nothing; `prepare` leaves what the step
// reads before its transaction.
struct Step {
    // A narrow UTF-8 literal, used only to name the step in a failure report; it is read back with
    // fromUtf8.
    const char* name;
    // Only the step's own sentence. The test adds a line break and the busy sentence itself, so
    // neither belongs here.
    QString ownText;
    std::function<QString()> run;
    // Empty for most steps, so it must be tested before it is called. It runs before the write
    // lock is taken, since it may write rows of its own.
    std::function<void()> prepare = {};
};

// Puts the action in front of the fixed ending: 保存 gives 保存失败，本次操作未做任何修改！
QString notDone(const QString& action) { return action + QStringLiteral("失败，本次操作未做任何修改！"); }

// The steps that write in one transaction and tell the clerk so in a text of
// their own when it cannot start.
std::vector<Step> writingSteps()
{
    // Shared by the settlement, book and client account steps, which report a failed save in the
    // same words. Its comma is the narrow one, unlike that of the 稍候重试 texts.
    const QString rolledBack = QStringLiteral("提交失败,数据已回滚,请稍候继续！");
    // The filters are captured by value below, because the returned functions run after this
    // function has ended and its locals are gone.
    unitkpi::MonthFilter month;
    month.month = kMonth;
    archkpi::MonthFilter archMonth;
    archMonth.month = kMonth;
    // Shared by the prepare and the run of the settlement sheet step, so the save works on the
    // rows the prepare appended. A shared pointer also keeps the batch alive after this function
    // returns and lets std::function copy the lambdas.
    auto sheet = std::make_shared<jsd::Batch>();
    return {
        // 每月数据生成
        {"初始化", notDone(QStringLiteral("初始化")), [] { return unitkpi::InitializeMonth(kMonth, false).message; }},
        {"全部生成", notDone(QStringLiteral("生成")), [month] { return unitkpi::GenerateMonth(month).message; }},
        {"单个生成", notDone(QStringLiteral("生成")),
         [] { return unitkpi::GenerateUnitMonthKPI(kMonth, kUnit, false, QStringLiteral("甲公司")).message; }},
        {"增减变化 增加", notDone(QStringLiteral("保存")),
         [] { return unitkpi::AddChange(kMonth, kUnit, QStringLiteral("增加")).message; }},
        {"增减变化 删除", notDone(QStringLiteral("删除")), [] { return unitkpi::DeleteChange(1).message; }},
        // the month's summaries
        {"汇总 生成", notDone(QStringLiteral("生成")), [] { return kpisummary::GenerateSummary(kMonth, false).message; }},
        {"汇总 重新生成", notDone(QStringLiteral("生成")), [] { return kpisummary::RegenerateSummary(kMonth).message; }},
        {"人数 生成", notDone(QStringLiteral("生成")), [] { return kpisummary::GenerateCounts(kMonth, false).message; }},
        {"人数 保存", notDone(QStringLiteral("保存")), [] { return kpisummary::SaveCounts(kMonth).message; }},
        // the archive figures
        {"档案 保存", notDone(QStringLiteral("保存")),
         [] {
             // One typed figure for row 1 is enough, as the step is to be refused before it stores
             // anything.
             return archkpi::SaveTypedCounts(archkpi::Kind::Arch, QStringLiteral("1"),
                                             {{QStringLiteral("FirstTempArchCount"), QStringLiteral("3")}})
                 .message;
         }},
        {"档案 初始化", notDone(QStringLiteral("初始化")),
         [] { return archkpi::InitializeMonth(archkpi::Kind::Arch, kMonth, false).message; }},
        {"档案 单个生成", notDone(QStringLiteral("生成")),
         [] { return archkpi::GenerateUnit(archkpi::Kind::Arch, kMonth, kUnit, false).message; }},
        {"档案 全部生成", notDone(QStringLiteral("生成")),
         [archMonth] { return archkpi::GenerateMonth(archkpi::Kind::Arch, archMonth).message; }},
        {"档案 计算期末", notDone(QStringLiteral("计算")),
         [] { return archkpi::ComputeClosing(archkpi::Kind::Arch, kMonth).message; }},
        {"档案 导入", notDone(QStringLiteral("导入")),
         [archMonth] {
             // A heading row and one data row for the client, so the import has something to write
             // and gets as far as its transaction.
             dataimport::SheetCells cells;
             cells.rows = {{QStringLiteral("单位编号")}, {kUnit, QStringLiteral("甲公司"), QStringLiteral("1"), QStringLiteral("2")}};
             return archkpi::ImportOpening(archMonth, cells).message;
         }},
        // the monthly settlement sheet
        {"结算单 保存", notDone(QStringLiteral("保存")), [sheet] { return sheet->Save().message; },
         [sheet] {
             // Loading and appending happen before the lock, so the run is the save alone. Append
             // gives the row that SetText then fills, which leaves the sheet with a change to
             // store.
             QVERIFY(sheet->Load(QStringLiteral("A01"), kMonth));
             QVERIFY(sheet->SetText(sheet->Append(), 1, kMonth));
         }},
        // the wage lists: approval, posting, reversal, the posting desk, the
        // workbench's settlement, the payout
        {"费用审核", QStringLiteral("审核失败，请稍候重试！"),
         [] { return feeapprove::ApproveList({kUnit, QStringLiteral("甲公司"), kList}).message; }},
        {"记账", QStringLiteral("记账失败，请稍候重试！"),
         [] {
             // The input is filled in completely, so that the refusal comes from the lock and not
             // from a check of a missing field.
             wagepost::PostInput in;
             in.unitId = kUnit;
             in.unitName = QStringLiteral("甲公司");
             in.wageListId = kList;
             return wagepost::PostWageList(in).message;
         }},
        {"反记账", QStringLiteral("反记账失败，请稍候重试！"),
         [] { return listreverse::Reverse(listreverse::Kind::Posting, kUnit, kList).message; }},
        {"撤销", QStringLiteral("撤销失败！"), [] { return postdesk::WithdrawSubmit(postdesk::Desk::Wages, kList).message; }},
        {"保险费转财务登记", QStringLiteral("提交失败,请稍候继续！"),
         [] { return wagebench::Settle(wagebench::Settlement::ToFinance, 1).message; }},
        {"工资发放", wagepay::kPayFailed, [] { return wagepay::PayOut(kUnit, kList).message; }},
        // settlement, the books, the client account
        {"结算", rolledBack,
         [] {
             // The due and the received amount are both 100, so this row has no difference. The
             // difference step further down has its own input.
             settlement::SettleInput in;
             in.id = QStringLiteral("1");
             in.unitId = kUnit;
             in.fee = in.factFee = QStringLiteral("100");
             in.feeDate = QStringLiteral("2025-03-05");
             return settlement::SettleRow(in).message;
         }},
        {"批量结算", rolledBack, [] { return settlement::SettleBatch(kUnit, {QStringLiteral("1")}).message; }},
        {"差额处理", rolledBack,
         [] {
             settlement::DifferenceInput in;
             in.id = QStringLiteral("1");
             in.unitId = kUnit;
             in.feeDate = QStringLiteral("2025-03-05");
             return settlement::HandleDifference(in).message;
         }},
        {"勾对", rolledBack, [] { return books::SaveTicks({{QStringLiteral("1"), true}}).message; }},
        {"单据", rolledBack,
         [] {
             // The side and the category must match the row its prepare inserts, 8 and 收款. If one
             // is changed, the other has to follow.
             books::BillInput in;
             in.side = QStringLiteral("8");
             in.unitId = kUnit;
             in.unitName = QStringLiteral("甲公司");
             in.category = QStringLiteral("收款");
             in.amount = QStringLiteral("100");
             in.date = QStringLiteral("2025-03-05");
             return books::SaveBill(in).message;
         },
         [] {
             // The category has to exist before the bill is saved; without it the step could be
             // refused for another reason and never reach its transaction.
             QVERIFY(ExecSQLCmd(QStringLiteral("insert into D_BillCategory (CateName,RegType,InOut) values (?,?,?)"),
                                {QStringLiteral("收款"), QStringLiteral("8"), QStringLiteral("In")}));
         }},
        {"单位账户 保存", rolledBack,
         [] {
             // A complete entry of 100 for the same client and month as the other steps.
             unitaccount::EntryInput in;
             in.unitId = kUnit;
             in.feeType = QStringLiteral("A01");
             in.summary = QStringLiteral("代收");
             in.amount = QStringLiteral("100");
             in.date = QStringLiteral("2025-03-05");
             in.month = kMonth;
             return unitaccount::SaveEntry(in).message;
         }},
        {"单位账户 删除", rolledBack, [] { return unitaccount::DeleteEntry(QStringLiteral("1")).message; }},
        // the statement, the monthly management fee
        {"对帐单 调入", notDone(QStringLiteral("调入")), [] { return dzd::Build(kUnit, kMonth).message; }},
        {"服务费 生成", QStringLiteral("生成失败，请稍候重试！"), [] { return monthfee::Generate(kUnit, kMonth).message; }},
        {"服务费 计算", QStringLiteral("计算失败，请稍候重试！"), [] { return monthfee::Compute(kUnit, kMonth).message; }},
        {"服务费 记账", QStringLiteral("记账失败，请稍候重试！"),
         [] { return monthfee::Post({kUnit, QStringLiteral("甲公司"), kMonth, {}, 1, QStringLiteral("0")}).message; }},
        {"服务费 反记账", QStringLiteral("反记账失败，请稍候重试！"),
         [] { return monthfee::Reverse({kUnit, QStringLiteral("甲公司"), kMonth, {}, 1, QStringLiteral("1")}).message; }},
    };
}
// A step that tells the clerk itself, in a box, or gives its window the
// text to show: what the clerk is told when its transaction cannot start.
// `rows` reads what the step would write.
struct ToldStep {
    // Differs from Step in two ways: the run is given the recorded boxes, and a query watches the
    // rows the step would change.
    const char* name;
    QString ownText;
    // Returns what the clerk gets to see, whether it came in a box or as a text for the window, so
    // one comparison serves both kinds.
    std::function<QString(const ScriptedMessages&)> run;
    // A query for a single value, read before and after the step. It must move when the step
    // writes, or a write would go unnoticed.
    QString rows;
};

// The one box a step showed.
QString theBox(const ScriptedMessages& msgs)
{
    // Any other number of boxes gives a text such as "2 boxes", which cannot equal the expected
    // one. The step then fails and its report says how many boxes there were.
    return msgs.count() == 1 ? msgs.last().text : QStringLiteral("%1 boxes").arg(msgs.count());
}

// What the steps below read before their transactions: a parameter, a
// reminder and a notice, an initialisation group, a maternity case with its
// entitlement (received in full, the amount paid out computed), and the
// client's insurance month with its header and total.
void seedToldSteps()
{
    SetupRows setup("the steps' rows");
    // Each insert goes through here, so a statement that fails is reported with its own SQL.
    const auto exec = [](const QString& sql, const SqlParams& params = {}) { QVERIFY2(ExecSQLCmd(sql, params), qPrintable(sql)); };
    exec(QStringLiteral("insert into A_SysPara (SettingTitle,SettingName,SettingValue) values ('测试参数','BusyPara','1')"));
    // Any existing row is removed first, so that exactly one boolInit row with the value 1
    // remains. The watching query of 系统启用 then starts at 1.
    exec(QStringLiteral("delete from A_SysPara where SettingName='boolInit'"));
    exec(QStringLiteral("insert into A_SysPara (SettingTitle,SettingName,SettingValue) values ('初始','boolInit','1')"));
    // The first row of its table in a new database, which is how the steps can address it as id 1.
    // A row inserted before it would shift that id. The same holds for the notice and the two
    // medical rows.
    exec(QStringLiteral("insert into B_WorkAlert (Title,Content,boolDeal,ByOprName) values ('旧标题','旧内容','0',?)"), {kClerk});
    exec(QStringLiteral("insert into B_Topic (Title,Content,Type) values ('旧标题','旧内容','通知')"));
    // Filed but not done, with a total of 100, so it is counted by the medical query.
    exec(QStringLiteral("insert into B_MediZYBX (UnitID,UnitName,PrsID,PrsName,boolBACheck,FeeTotal,BoolDone) "
                        "values (?,'甲公司','P000001','陈晓雯','1',100,'0')"),
         {kUnit});
    // Linked to the maternity case by ZYBXID 1. The due and the received fee are both 100 and the
    // amount to pay out is 50, so the steps on the entitlement find their figures in place.
    exec(QStringLiteral("insert into B_MediSYJT (UnitID,UnitName,PrsID,PrsName,ShoudFact,FeeShoudPay,FeePay,FactFeePay,"
                        "BoolDone,ZYBXID) values (?,'甲公司','P000001','陈晓雯','Shoud',100,100,50,'0',1)"),
         {kUnit});
    // Not yet submitted, so the month can still be worked on. Together with the total below it
    // makes the month query start at 2.
    exec(QStringLiteral("insert into B_A01MonthList (UnitID,UnitName,TheMonth,boolSubmit) values (?,'甲公司',?,'0')"), {kUnit, kMonth});
    exec(QStringLiteral("insert into B_A01MonthTotal (UnitID,UnitName,TheMonth,FeeTotal) values (?,'甲公司',?,100)"), {kUnit, kMonth});
}

// Needs the rows of seedToldSteps in the database. The lambdas copy the locals they use, because
// they run after this function has returned.
std::vector<ToldStep> toldSteps()
{
    const QString id = QStringLiteral("1");
    const QDate day(2025, 3, 5);
    // Adapts a step that hands its text back through a QString pointer. Should it also show a box,
    // the number of boxes is added to the text and the comparison fails, since the clerk would be
    // told twice.
    const auto message = [](auto step) {
        return [step](const ScriptedMessages& msgs) {
            QString m;
            step(&m);
            return msgs.count() == 0 ? m : QStringLiteral("%1 and %2 boxes").arg(m).arg(msgs.count());
        };
    };
    // Adapts a step that shows its own box: what it returns is ignored, and the text of the one
    // box is what counts.
    const auto box = [](auto step) {
        return [step](const ScriptedMessages& msgs) {
            step();
            return theBox(msgs);
        };
    };
    // Adds up the open filings and the unpaid entitlements with a received fee of 100. The seeded
    // rows give 1 + 1 = 2; marking one of them done would give 1, and another open filing 3. The
    // coalesce lets a flag that was never set count as 0.
    const QString mediRows = QStringLiteral("select (select count(*) from B_MediZYBX where coalesce(BoolDone,'0')='0' and "
                                            "coalesce(boolAudit,'0')='0' and coalesce(BoolFinaAudit,'0')='0')"
                                            "+(select count(*) from B_MediSYJT where FeePay=100 and coalesce(BoolDone,'0')='0')");
    // One unsubmitted header, no person rows and one total give 2. Submitting the month lowers the
    // sum, and taking persons in raises it.
    const QString monthRows = QStringLiteral("select (select count(*) from B_A01MonthList where boolSubmit='0')"
                                             "+(select count(*) from B_A01MonthPrs)+(select count(*) from B_A01MonthTotal)");
    return {
        // 系统参数设置, 系统初始化, 系统启用
        {"参数保存", kSysParaSaveFailed,
         message([](QString* m) {
             // Changes the stored 1 to 2, while the watching query counts only rows that still
             // hold 1. A save that got through would turn the count from 1 to 0.
             SysParaRow r;
             r.title = QStringLiteral("测试参数");
             r.name = QStringLiteral("BusyPara");
             r.value = QStringLiteral("1");
             r.newValue = QStringLiteral("2");
             SaveSysParaRows({r}, m);
         }),
         QStringLiteral("select count(*) from A_SysPara where SettingName='BusyPara' and SettingValue='1'")},
        {"系统初始化", kSystemInitFailed,
         message([](QString* m) {
             // The group's statement would delete the client that init() inserted, so the count of
             // clients shows whether it ran.
             RunSystemInit({{QStringLiteral("1"), QStringLiteral("客户"), QString(), QString(),
                             QStringLiteral("delete from E_UnitInfo")}},
                           m);
         }),
         QStringLiteral("select count(*) from E_UnitInfo")},
        {"系统启用", kStartUseFailed, message([](QString* m) { StartSystemUse(m); }),
         QStringLiteral("select count(*) from A_SysPara where SettingName='boolInit' and SettingValue='1'")},
        // work plans, reminders and notices
        {"工作计划 保存", kWorkPlanSaveFailed,
         message([](QString* m) {
             // One month is filled in, and the query adds the plans and their detail rows, so
             // storing either part would be noticed.
             WorkPlanInput in;
             in.workName = QStringLiteral("一组");
             in.year = QStringLiteral("2025");
             in.quarter = QStringLiteral("1");
             in.months[0].month = QStringLiteral("1");
             SaveWorkPlan(in, QStringLiteral("张三"), m);
         }),
         QStringLiteral("select (select count(*) from B_WorkControl)+(select count(*) from B_WorkControldetail)")},
        {"工作提醒 增加", kWorkAlertSaveFailed,
         message([](QString* m) {
             // An empty id adds a reminder. The step after it passes the id of the seeded one and
             // changes that, and its query therefore looks for the old title.
             SaveWorkAlert({QString(), QStringLiteral("标题"), QStringLiteral("内容")}, kClerk, nullptr, nullptr, m);
         }),
         QStringLiteral("select count(*) from B_WorkAlert")},
        {"工作提醒 修改", kWorkAlertSaveFailed,
         message([id](QString* m) {
             SaveWorkAlert({id, QStringLiteral("新标题"), QStringLiteral("新内容")}, kClerk, nullptr, nullptr, m);
         }),
         QStringLiteral("select count(*) from B_WorkAlert where Title='旧标题'")},
        {"工作提醒 处理", kWorkAlertSaveFailed,
         message([id](QString* m) { SaveWorkAlertDeals({{id, true, QStringLiteral("电话"), QStringLiteral("2025-03-05")}}, kClerk, m); }),
         QStringLiteral("select count(*) from B_WorkAlert where boolDeal='0'")},
        {"公告 增加", kWorkAlertSaveFailed,
         message([](QString* m) { SaveTopic({QString(), QStringLiteral("标题"), QStringLiteral("通知"), QStringLiteral("内容")}, nullptr, m); }),
         QStringLiteral("select count(*) from B_Topic")},
        {"公告 修改", kWorkAlertSaveFailed,
         message([id](QString* m) { SaveTopic({id, QStringLiteral("新标题"), QStringLiteral("通知"), QStringLiteral("新内容")}, nullptr, m); }),
         QStringLiteral("select count(*) from B_Topic where Title='旧标题'")},
        // a key drawn outside a transaction
        {"模板编号", QStringLiteral("无法取得模板编号"),
         message([](QString* m) { bankmb::AddTemplate(QString(), QStringLiteral("工行"), QStringLiteral(","), QStringLiteral("0"), m); }),
         QStringLiteral("select (select count(*) from D_ExportModel)+(select count(*) from a_autocode)")},
        // medical affairs
        {"备案登记", medical::kSaveFailedText,
         box([] {
             // The return value is checked besides the box: NotStarted tells the window that the
             // transaction never began.
             medical::Person p;
             p.prsID = QStringLiteral("P000001");
             p.unitID = kUnit;
             QCOMPARE(int(medical::RegisterFiling(QStringLiteral("A04"), p)), int(medical::Registration::NotStarted));
         }),
         mediRows},
        {"备案", notDone(QStringLiteral("备案")), box([id] { medical::ConfirmFilings({id}); }), mediRows},
        {"审批", notDone(QStringLiteral("审批")), box([id] { medical::ApproveFilings({id}); }), mediRows},
        {"撤销备案", notDone(QStringLiteral("撤销")), box([] { medical::CancelFiling(1); }), mediRows},
        {"撤销津贴", notDone(QStringLiteral("撤销")), box([] { medical::CancelEntitlement(1); }), mediRows},
        {"审核", notDone(QStringLiteral("审核")), box([id] { medical::SaveChecks(medical::CheckStep::FinanceAudit, {id}); }),
         mediRows},
        {"报销领取", notDone(QStringLiteral("领取")),
         box([day] { medical::HandOutReimbursement(1, QStringLiteral("张三"), day); }), mediRows},
        {"津贴保存", notDone(QStringLiteral("保存")),
         box([] { medical::SaveEntitlement(1, {{QStringLiteral("FeeType"), QStringLiteral("现金")}}); }), mediRows},
        {"到帐登记", medical::kSaveFailedText,
         box([day] {
             // As with the filing, the result must be NotStarted while the box carries the text
             // for the clerk.
             QCOMPARE(int(medical::RegisterReceipt(1, QStringLiteral("10"), day)), int(medical::Receipt::NotStarted));
         }),
         mediRows},
        {"计算实际应发", notDone(QStringLiteral("计算")), box([] { medical::ComputePayOuts(QStringLiteral("A04")); }),
         mediRows},
        {"津贴领取", notDone(QStringLiteral("领取")),
         box([day] { medical::PayOutEntitlement(1, QStringLiteral("张三"), day); }), mediRows},
        // the new base of a kind
        {"基数变更", kBaseUpdateFailed, box([] { UpdateKindBase(QStringLiteral("A01"), QStringLiteral("3000")); }),
         QStringLiteral("select count(*) from E_UnitPerson where A01Basic=3000")},
        // the insurance month of a client
        {"调入", notDone(QStringLiteral("调入")),
         message([](QString* m) { *m = monthlist::Generate({QStringLiteral("A01"), kUnit, QStringLiteral("甲公司"), kMonth}).message; }),
         monthRows},
        {"计算", notDone(QStringLiteral("计算")),
         message([](QString* m) { *m = monthlist::ComputeUnit(QStringLiteral("A01"), kUnit, kMonth, false).message; }), monthRows},
        {"全部计算", QStringLiteral("甲公司计算失败，该单位未做任何修改，其后的单位没有计算！"),
         message([](QString* m) {
             *m = monthlist::ComputeAll(QStringLiteral("A01"), kMonth, {{kUnit, QStringLiteral("甲公司")}}).message;
         }),
         monthRows},
        {"记账", notDone(QStringLiteral("记账")),
         message([](QString* m) {
             *m = monthlist::BookMonth(QStringLiteral("A01"), kUnit, kMonth, QStringLiteral("甲公司"), false).message;
         }),
         monthRows},
        {"反记账", notDone(QStringLiteral("反记账")),
         message([](QString* m) { *m = monthlist::ReverseBooking(QStringLiteral("A01"), kUnit, kMonth).message; }), monthRows},
    };
}
}  // namespace

// Every test gets a new database from init(), so ids start afresh and no test sees the rows of
// another.
class TestBusySteps : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    // The step runs to its end while the lock is held, and the lock is free again when this
    // returns. That is why the tests can read the tables right after it.
    void holdWriteLock(const std::function<void()>& step) { HoldEmbeddedWriteLock(step); }

private Q_SLOTS:
    void init()
    {
        // With PostgreSQL requested all tests but one are skipped here, before a database is made.
        // The exception is named by a text literal, so renaming that test means changing the name
        // here too. QByteArrayLiteral makes this a comparison of the characters, not of pointers.
        if (TestDatabase::postgresRequested() && QTest::currentTestFunction() != QByteArrayLiteral("failedStatementTellsNoBusyReason"))
            QSKIP("the write lock of the whole database is the embedded database's");
        db = std::make_unique<TestDatabase>();
        // The client that the steps name as kUnit. It is stored before any lock is taken.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName) values (?,?)"),
                           {kUnit, QStringLiteral("甲公司")}));
    }
    void cleanup() { db.reset(); }

    void personEntryAdd()
    {
        records::TPersonInfo p;
        p.PrsName = QStringLiteral("陈晓雯");
        p.PrsCode = QStringLiteral("320102198001011234");
        p.UnitID = kUnit;
        p.UnitName = QStringLiteral("甲公司");
        p.PrsIntState = QStringLiteral("2");
        holdWriteLock([&] {
            QString error;
            // Here the error holds the busy sentence alone, with no text of the step's own in
            // front of it.
            QCOMPARE(int(prsentry::AddPerson(p, p.PrsCode, &error)), int(records::TNewPersonSave::Failed));
            QCOMPARE(error, kBusy);
        });
        // Read after the lock is released: the refused entry must have left no person behind.
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPerson")), 0);
    }

    void personImport()
    {
        // The clerk's import template is copied before the lock, as it needs to be stored itself.
        // Inside the lock the import is the only step that can be refused.
        QVERIFY(dataimport::CopyImportTemplate(kClerk));
        // The headings stand at column indexes 9 and 10, with the name and the identity number
        // below them. The columns before them are empty.
        const QList<QStringList> rows = {{"", "", "", "", "", "", "", "", "", "姓名", "身份证号"},
                                         {"", "", "", "", "", "", "", "", "", "王五", "11010519850307771X"}};
        prsimport::ImportSheet sheet;
        sheet.usedRows = int(rows.size());
        sheet.filledRows = {0, 1};
        // Gives an empty text outside the data, so the import may ask for cells beyond the short
        // sheet: row 5 of these two rows is simply empty. The rows are captured by value.
        sheet.text = [rows](int r, int c) { return r < rows.size() && c < rows[r].size() ? rows[r][c] : QString(); };
        prsimport::PersonImportOptions o;
        o.unitId = kUnit;
        o.unitName = QStringLiteral("甲公司");
        o.mode = QStringLiteral("0");
        // The second row of the sheet, the one below the headings, which holds the single person
        // to import.
        o.startRow = QStringLiteral("2");
        o.oprCode = kClerk;
        o.oprName = QStringLiteral("张三");
        holdWriteLock([&] {
            const prsimport::PersonImportResult r = prsimport::RunPersonImport(sheet, o);
            QCOMPARE(r.outcome, prsimport::PersonImportResult::Failed);
            // The import joins the reason to its own text after a colon, not on a new line as the
            // other steps do.
            QCOMPARE(r.message, QStringLiteral("导入失败，没有保存任何数据：") + kBusy);
        });
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPerson")), 0);
    }

    void monthStatisticsLock()
    {
        holdWriteLock([&] {
            const monthstat::Outcome r = monthstat::Lock(QStringLiteral("A01"), QStringLiteral("202503"));
            QVERIFY(!r.ok);
            // The step's own sentence comes first and the reason on the next line, in one message.
            QCOMPARE(r.message, QStringLiteral("操作失败，本次操作未做任何修改！\n") + kBusy);
        });
    }

    // Each step shows its own text and then, once, why its transaction did
    // not start; it writes nothing.
    void stepsTellTheBusyReason()
    {
        // Failures are collected and not checked at once, so a single run names every step that
        // tells the wrong text.
        QStringList wrong;
        for (const Step& step : writingSteps()) {
            if (step.prepare)
                step.prepare();
            QString shown;
            // New for each step, so no box is carried over. It also keeps a step that shows a box
            // from waiting for an answer.
            ScriptedMessages msgs;
            const std::function<QString()>& run = step.run;
            holdWriteLock([&] { shown = run(); });
            // For 撤销 this gives 撤销失败！, a line break and the busy sentence. The comparison is
            // exact, so a reason told twice fails as well as one left out.
            const QString expected = step.ownText + QLatin1Char('\n') + kBusy;
            if (shown != expected)
                wrong << QStringLiteral("%1: \"%2\"").arg(QString::fromUtf8(step.name), shown);
        }
        for (const QString& w : wrong)
            qWarning("%s", qPrintable(w));   // one line each: the failure's own text is cut short
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("%1 steps do not tell the reason").arg(wrong.size())));
        // Looked at once after all the steps. Neither table was filled by a prepare, so any row
        // here was written by a step that should have been refused.
        QCOMPARE(count(QStringLiteral("select count(*) from B_UnitMonthKPI")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from B_MonthUnitChange")), 0);
    }

    // The steps that tell the clerk in a box of their own, or give their
    // window the text: each tells its own text and then why; it writes
    // nothing.
    void toldStepsTellTheBusyReason()
    {
        // Has to come before the first lock, because it writes. The steps then share these rows,
        // which works only as long as none of them changes anything.
        seedToldSteps();
        QStringList wrong;
        for (const ToldStep& step : toldSteps()) {
            // The value is taken for each step anew, so a step that did write is reported by
            // itself and not again by the steps after it.
            const QString before = GetValue(step.rows).toString();
            QString shown;
            ScriptedMessages msgs;
            const std::function<QString(const ScriptedMessages&)>& run = step.run;
            // The recorder is passed in so that the step's adapter can read the box while the
            // result is put together.
            holdWriteLock([&] { shown = run(msgs); });
            const QString expected = step.ownText + QLatin1Char('\n') + kBusy;
            if (shown != expected)
                wrong << QStringLiteral("%1: \"%2\"").arg(QString::fromUtf8(step.name), shown);
            // Checked apart from the text: a step can tell the right sentence and still have
            // stored something, and then it is listed as "wrote".
            if (GetValue(step.rows).toString() != before)
                wrong << QStringLiteral("%1: wrote").arg(QString::fromUtf8(step.name));
        }
        for (const QString& w : wrong)
            qWarning("%s", qPrintable(w));   // one line each: the failure's own text is cut short
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("%1 steps do not tell the reason").arg(wrong.size())));
    }

    // 系统参数设置 tells why nothing was stored and keeps what was typed;
    // once the database is free the same 保存设置 stores it.
    void parameterDialogKeepsTheTypedValue()
    {
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into A_SysPara (SettingTitle,SettingName,SettingValue) values ('测试参数','BusyPara','1')")));
        TfrmSystemParaSet w;
        // Called by hand to fill the tree from the stored parameters, which is why the row is
        // inserted before the window is made.
        w.FormShow();
        // The row is found by the parameter's name in column 1, as other parameters may stand
        // before it.
        QTreeWidgetItem* row = nullptr;
        for (int i = 0; i < w.tvArch->topLevelItemCount(); ++i)
            if (w.tvArch->topLevelItem(i)->text(1) == QLatin1String("BusyPara"))
                row = w.tvArch->topLevelItem(i);
        QVERIFY(row);
        // Column 3 holds the typed new value. Setting it here takes the place of the clerk's
        // typing.
        row->setText(3, QStringLiteral("2"));
        {
            // The inner block ends this recorder before the second attempt gets its own, so the
            // count covers the refused save alone.
            ScriptedMessages msgs;
            msgs.answer(IDOK);
            holdWriteLock([&] { w.btnInitClick(); });
            // The question that was answered with OK, and then the one box that tells the failure.
            QCOMPARE(msgs.count(), 2);
            QCOMPARE(msgs.last().text, kSysParaSaveFailed + QLatin1Char('\n') + kBusy);
        }
        // The window still shows 2 while the database keeps 1. Reloading the tree after a failed
        // save would lose the typed value and break the second attempt.
        QCOMPARE(row->text(3), QStringLiteral("2"));
        QCOMPARE(GetSysPara(QStringLiteral("BusyPara"), QString()), QStringLiteral("1"));
        ScriptedMessages msgs;
        msgs.answer(IDOK);
        // The same click without typing again: the value kept in the row is what gets stored this
        // time.
        w.btnInitClick();
        QCOMPARE(msgs.last().text, QStringLiteral("参数保存完成！"));
        QCOMPARE(GetSysPara(QStringLiteral("BusyPara"), QString()), QStringLiteral("2"));
    }

    // A step whose transaction started and whose statement then failed says
    // its own text alone, even right after a step that found the database busy.
    void failedStatementTellsNoBusyReason()
    {
        // Gives the delete a real row to work on, so that it fails in its statement.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_MonthUnitChange (UnitID,TheMonth,ChangeType) values (?,?,?)"),
                           {kUnit, kMonth, QStringLiteral("增加")}));
        const QVariant change = GetValue(QStringLiteral("select max(ID) from B_MonthUnitChange"));
        // A plain local is enough here, because the cases run inside this function and can hold it
        // by reference.
        jsd::Batch sheet;
        QVERIFY(sheet.Load(QStringLiteral("A01"), kMonth));
        QVERIFY(sheet.SetText(sheet.Append(), 1, kMonth));
        const struct {
            const char* name;
            // Renamed away while the step runs. The transaction can then start, but the first
            // statement on this table fails.
            QString table;   // the table whose statements fail
            QString ownText;
            std::function<QString()> run;
        } cases[] = {
            {"初始化", QStringLiteral("B_UnitMonthKPI"), notDone(QStringLiteral("初始化")),
             [] { return unitkpi::InitializeMonth(kMonth, true).message; }},
            {"增减变化 删除", QStringLiteral("B_MonthUnitChange"), notDone(QStringLiteral("删除")),
             [change] { return unitkpi::DeleteChange(change).message; }},
            {"撤销", QStringLiteral("B_WageListOrgin"), QStringLiteral("撤销失败！"),
             [] { return postdesk::WithdrawSubmit(postdesk::Desk::Wages, kList).message; }},
            {"全部生成", QStringLiteral("B_UnitMonthKPI"), notDone(QStringLiteral("生成")),
             [] { return unitkpi::GenerateMonth({kMonth, {}, {}, false, {}}).message; }},
            {"结算单 保存", QStringLiteral("B_A01MonthJSD"), notDone(QStringLiteral("保存")), [&sheet] { return sheet.Save().message; }},
        };
        for (const auto& c : cases) {
            // First makes a step fail on the lock, so that a busy reason kept from it would show
            // up in the next step's text. Without the embedded database this part is left out and
            // only the failed statement is tested.
            if (!TestDatabase::postgresRequested())
                holdWriteLock([] { QVERIFY(!unitkpi::DeleteChange(1).ok); });
            // Done after the lock is released, since the rename writes to the database too.
            QVERIFY(ExecSQLCmd(QStringLiteral("alter table %1 rename to gone").arg(c.table)));
            ScriptedMessages msgs;
            const QString shown = c.run();
            // The table gets its name back before the text is checked. Two cases use
            // B_UnitMonthKPI, and the second needs it there to be renamed again.
            QVERIFY(ExecSQLCmd(QStringLiteral("alter table gone rename to %1").arg(c.table)));
            // The step's own text and nothing more: a line break or a busy sentence after it fails
            // the case.
            QVERIFY2(shown == c.ownText, qPrintable(QStringLiteral("%1: \"%2\"").arg(QString::fromUtf8(c.name), shown)));
        }
        // The inserted change must have survived both the deletes refused by the lock and the one
        // whose table was gone.
        QCOMPARE(count(QStringLiteral("select count(*) from B_MonthUnitChange")), 1);
    }

    void unitFiguresInitialise()
    {
        holdWriteLock([&] {
            QString error;
            // Failed sets the refusal apart from the other results, and the error text is the busy
            // sentence by itself.
            QCOMPARE(int(wageparams::InitWageItems(kUnit, &error)), int(wageparams::InitResult::Failed));
            QCOMPARE(error, kBusy);
        });
        // No wage item may remain from an initialisation that could not start.
        QCOMPARE(count(QStringLiteral("select count(*) from D_WageItem")), 0);
    }
};

// As the test class is declared in this .cpp, the moc code for its slots is included below.
CORVANE_TEST_MAIN(TestBusySteps)
#include "test_busy_steps.moc"
