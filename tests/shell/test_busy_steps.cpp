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
#include "foundation/statements.h"
#include "foundation/step_failure.h"
#include "insurance_month/logic/month_stat.h"
#include "insurance_month/logic/settlement_sheet.h"
#include "test_support.h"
#include "wages/logic/fee_approval.h"
#include "wages/logic/list_reversal.h"
#include "wages/logic/post_desk.h"
#include "wages/logic/unit_wage_params.h"
#include "wages/logic/wage_payment.h"
#include "wages/logic/wage_posting.h"
#include "wages/logic/wage_workbench.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {
const QString kUnit = QStringLiteral("U00001");
const QString kClerk = QStringLiteral("clerk");
const QString kBusy = QStringLiteral("数据库正忙：其他操作员正在保存数据，请稍候再试！");

const QString kMonth = QStringLiteral("202503");
const QString kList = QStringLiteral("L0001");

int count(const QString& sql) { return GetValue(sql).toInt(); }

// A writing step as the clerk starts it: the message it shows and the text
// it says of itself when it writes nothing; `prepare` leaves what the step
// reads before its transaction.
struct Step {
    const char* name;
    QString ownText;
    std::function<QString()> run;
    std::function<void()> prepare = {};
};

QString notDone(const QString& action) { return action + QStringLiteral("失败，本次操作未做任何修改！"); }

// The steps that write in one transaction and tell the clerk so in a text of
// their own when it cannot start.
std::vector<Step> writingSteps()
{
    const QString rolledBack = QStringLiteral("提交失败,数据已回滚,请稍候继续！");
    unitkpi::MonthFilter month;
    month.month = kMonth;
    archkpi::MonthFilter archMonth;
    archMonth.month = kMonth;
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
             dataimport::SheetCells cells;
             cells.rows = {{QStringLiteral("单位编号")}, {kUnit, QStringLiteral("甲公司"), QStringLiteral("1"), QStringLiteral("2")}};
             return archkpi::ImportOpening(archMonth, cells).message;
         }},
        // the monthly settlement sheet
        {"结算单 保存", notDone(QStringLiteral("保存")), [sheet] { return sheet->Save().message; },
         [sheet] {
             QVERIFY(sheet->Load(QStringLiteral("A01"), kMonth));
             QVERIFY(sheet->SetText(sheet->Append(), 1, kMonth));
         }},
        // the wage lists: approval, posting, reversal, the posting desk, the
        // workbench's settlement, the payout
        {"费用审核", QStringLiteral("审核失败，请稍候重试！"),
         [] { return feeapprove::ApproveList({kUnit, QStringLiteral("甲公司"), kList}).message; }},
        {"记账", QStringLiteral("记账失败，请稍候重试！"),
         [] {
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
             QVERIFY(ExecSQLCmd(QStringLiteral("insert into D_BillCategory (CateName,RegType,InOut) values (?,?,?)"),
                                {QStringLiteral("收款"), QStringLiteral("8"), QStringLiteral("In")}));
         }},
        {"单位账户 保存", rolledBack,
         [] {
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
}  // namespace

class TestBusySteps : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    void holdWriteLock(const std::function<void()>& step) { HoldEmbeddedWriteLock(step); }

private Q_SLOTS:
    void init()
    {
        if (TestDatabase::postgresRequested() && QTest::currentTestFunction() != QByteArrayLiteral("failedStatementTellsNoBusyReason"))
            QSKIP("the write lock of the whole database is the embedded database's");
        db = std::make_unique<TestDatabase>();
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
            QCOMPARE(int(prsentry::AddPerson(p, p.PrsCode, &error)), int(records::TNewPersonSave::Failed));
            QCOMPARE(error, kBusy);
        });
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPerson")), 0);
    }

    void personImport()
    {
        QVERIFY(dataimport::CopyImportTemplate(kClerk));
        const QList<QStringList> rows = {{"", "", "", "", "", "", "", "", "", "姓名", "身份证号"},
                                         {"", "", "", "", "", "", "", "", "", "王五", "11010519850307771X"}};
        prsimport::ImportSheet sheet;
        sheet.usedRows = int(rows.size());
        sheet.filledRows = {0, 1};
        sheet.text = [rows](int r, int c) { return r < rows.size() && c < rows[r].size() ? rows[r][c] : QString(); };
        prsimport::PersonImportOptions o;
        o.unitId = kUnit;
        o.unitName = QStringLiteral("甲公司");
        o.mode = QStringLiteral("0");
        o.startRow = QStringLiteral("2");
        o.oprCode = kClerk;
        o.oprName = QStringLiteral("张三");
        holdWriteLock([&] {
            const prsimport::PersonImportResult r = prsimport::RunPersonImport(sheet, o);
            QCOMPARE(r.outcome, prsimport::PersonImportResult::Failed);
            QCOMPARE(r.message, QStringLiteral("导入失败，没有保存任何数据：") + kBusy);
        });
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPerson")), 0);
    }

    void monthStatisticsLock()
    {
        holdWriteLock([&] {
            const monthstat::Outcome r = monthstat::Lock(QStringLiteral("A01"), QStringLiteral("202503"));
            QVERIFY(!r.ok);
            QCOMPARE(r.message, QStringLiteral("操作失败，本次操作未做任何修改！\n") + kBusy);
        });
    }

    // Each step shows its own text and then, once, why its transaction did
    // not start; it writes nothing.
    void stepsTellTheBusyReason()
    {
        QStringList wrong;
        for (const Step& step : writingSteps()) {
            if (step.prepare)
                step.prepare();
            QString shown;
            ScriptedMessages msgs;
            const std::function<QString()>& run = step.run;
            holdWriteLock([&] { shown = run(); });
            const QString expected = step.ownText + QLatin1Char('\n') + kBusy;
            if (shown != expected)
                wrong << QStringLiteral("%1: \"%2\"").arg(QString::fromUtf8(step.name), shown);
        }
        for (const QString& w : wrong)
            qWarning("%s", qPrintable(w));   // one line each: the failure's own text is cut short
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("%1 steps do not tell the reason").arg(wrong.size())));
        QCOMPARE(count(QStringLiteral("select count(*) from B_UnitMonthKPI")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from B_MonthUnitChange")), 0);
    }

    // A step whose transaction started and whose statement then failed says
    // its own text alone, even right after a step that found the database busy.
    void failedStatementTellsNoBusyReason()
    {
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_MonthUnitChange (UnitID,TheMonth,ChangeType) values (?,?,?)"),
                           {kUnit, kMonth, QStringLiteral("增加")}));
        const QVariant change = GetValue(QStringLiteral("select max(ID) from B_MonthUnitChange"));
        jsd::Batch sheet;
        QVERIFY(sheet.Load(QStringLiteral("A01"), kMonth));
        QVERIFY(sheet.SetText(sheet.Append(), 1, kMonth));
        const struct {
            const char* name;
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
            if (!TestDatabase::postgresRequested())
                holdWriteLock([] { QVERIFY(!unitkpi::DeleteChange(1).ok); });
            QVERIFY(ExecSQLCmd(QStringLiteral("alter table %1 rename to gone").arg(c.table)));
            ScriptedMessages msgs;
            const QString shown = c.run();
            QVERIFY(ExecSQLCmd(QStringLiteral("alter table gone rename to %1").arg(c.table)));
            QVERIFY2(shown == c.ownText, qPrintable(QStringLiteral("%1: \"%2\"").arg(QString::fromUtf8(c.name), shown)));
        }
        QCOMPARE(count(QStringLiteral("select count(*) from B_MonthUnitChange")), 1);
    }

    void unitFiguresInitialise()
    {
        holdWriteLock([&] {
            QString error;
            QCOMPARE(int(wageparams::InitWageItems(kUnit, &error)), int(wageparams::InitResult::Failed));
            QCOMPARE(error, kBusy);
        });
        QCOMPARE(count(QStringLiteral("select count(*) from D_WageItem")), 0);
    }
};

CORVANE_TEST_MAIN(TestBusySteps)
#include "test_busy_steps.moc"
