// Two clerks at two workstations run money steps on one list or one client
// at the same instant (corvane_step_worker, one process each), round after
// round on fresh lists: a reversal against a settlement of the list's rows,
// a settlement reversal against a settlement of a further row, two
// approvals of one client and month, an approval against 调入 of the same
// month, and one invoice range saved twice; an entry of a client's account
// collecting a row against the reversal of its list or of its month's
// management fee. After each round the ledger,
// the entries and the balance are those of one step, or of the two steps
// one after the other; a refused clerk is told in the step's words and no
// message box shows the engine's text.
#include "accounts/logic/settlement.h"
#include "accounts/logic/unit_account.h"
#include "accounts/logic/unit_month_fee.h"
#include "foundation/dialect.h"
#include "posting_fixture.h"
#include "clerk_race.h"
#include "test_support.h"

#include <QDateTime>
#include <QProcess>

using namespace postfix;

namespace moneyclerks {

ClerkRun runClerks(const QString& cs, const std::vector<QStringList>& argLists)
{
    return RunClerks(QStringLiteral("corvane_step_worker"), cs, argLists);
}

// The first clerk is held inside his step while the second runs.
ClerkRun runFirstHeld(const QString& cs, const std::vector<QStringList>& argLists)
{
    return RunClerksHeld(QStringLiteral("corvane_step_worker"), cs, argLists, {0});
}

// The clerks ran every round and saw no message box.
bool ranClean(const std::vector<Clerk>& clerks, int rounds, QString* why)
{
    for (const Clerk& c : clerks) {
        if (c.exitCode != 0 || c.lines.size() != rounds || !c.errors.trimmed().isEmpty()) {
            *why = QStringLiteral("exit %1, %2 rounds: %3 %4")
                       .arg(c.exitCode)
                       .arg(c.lines.size())
                       .arg(c.lines.join(QLatin1Char('|')).left(1000), c.errors.left(2000));
            return false;
        }
    }
    return true;
}

bool stored(const Clerk& c, int i) { return c.lines.value(i).startsWith(QStringLiteral("%1 stored").arg(i)); }
QString said(const Clerk& c, int i) { return c.lines.value(i).section(QLatin1Char(' '), 2); }

// The number of rounds: the races need many on PostgreSQL, where the two
// steps really run side by side; SQLite runs one writer at a time.
int rounds(bool pg) { return pg ? 25 : 5; }

QString round2(int i) { return QString::number(i).rightJustified(2, QLatin1Char('0')); }

void clerk()
{
    OperatorInfo.OprCode = QStringLiteral("s1");
    OperatorInfo.OprName = QStringLiteral("记账员");
    OperatorInfo.IfAdmin = QStringLiteral("1");
}

// A posted list of its own client with a receivable of 2800.00 (the row the
// settlement takes) and a payable of 2000.00; the ID of the receivable.
qint64 postedList(const QString& unitId, const QString& listId)
{
    unit(unitId, QStringLiteral("单位") + unitId);
    listRow(listId, unitId);
    exec(QStringLiteral("update B_WageListOrgin set boolJZ='1' where WageListID=?"), {listId});
    feeRow(listId, QString(""), {{"YFWage", "2000.00"}, {"FactWage", "2000.00"}});
    exec(QStringLiteral("update B_MonthUnitFee set boolJZ='1' where WageListID=?"), {listId});
    exec(QStringLiteral("insert into B_ShoutPay (UnitID,WageListID,InOut,FeeType,FeeName,PayMonth,TheMonth,PrsNum,TotalPay) "
                        "values (?,?,'Out','Wage','计划应发单位工资','202504','202505',1,2000)"),
         {unitId, listId});
    exec(QStringLiteral("insert into B_ShoutPay (UnitID,WageListID,InOut,FeeType,FeeName,PayMonth,TheMonth,PrsNum,TotalPay) "
                        "values (?,?,'In','UnitFee','计划应收单位202505费用','202505','202505',1,2800)"),
         {unitId, listId});
    return GetValue(QStringLiteral("select max(ID) from B_ShoutPay where WageListID=?"), {listId}).toLongLong();
}

QString balanceOf(const QString& unitId)
{
    const QVariant v = GetValue(QStringLiteral("select FeeBalance from B_UnitFeeBalance where UnitID=?"), {unitId});
    return v.isValid() && !v.isNull() ? MoneyFromVariant(v).toString(2) : QStringLiteral("0.00");
}

// The client's settled rows, entries and balance agree: one entry per
// settled row, the balance the sum of the settled receivables.
QString ledgerState(const QString& unitId)
{
    const int settled = count(QStringLiteral("select count(*) from B_ShoutPay where UnitID=? and boolPay='1'"), {unitId});
    const int entries = count(QStringLiteral("select count(*) from B_UnitFeeInOut where UnitID=?"), {unitId});
    const QString paid =
        money(QStringLiteral("select coalesce(sum(PayFee),0) from B_ShoutPay where UnitID=? and boolPay='1'"), {unitId});
    const QString entered = money(QStringLiteral("select coalesce(sum(FeeIn),0) from B_UnitFeeInOut where UnitID=?"), {unitId});
    return QStringLiteral("settled %1 entries %2 paid %3 entered %4 balance %5")
        .arg(settled)
        .arg(entries)
        .arg(paid, entered, balanceOf(unitId));
}

// A client's booked insurance month of A01 with its payable of 2500.00 (no
// wage list); the ID of the payable.
qint64 bookedInsuranceMonth(const QString& unitId, const QString& month)
{
    unit(unitId, QStringLiteral("单位") + unitId);
    exec(QStringLiteral("insert into B_A01MonthList (UnitID,UnitName,TheMonth,boolSubmit) values (?,?,?,'1')"),
         {unitId, QStringLiteral("单位") + unitId, month});
    exec(QStringLiteral("insert into B_ShoutPay (UnitID,WageListID,InOut,FeeType,FeeName,PayMonth,TheMonth,PrsNum,TotalPay,RegType,"
                        "CateName) values (?,'','Out','A01',?,?,?,3,2500,'9','应付帐款')"),
         {unitId, QStringLiteral("应上缴%1月份养老保险费").arg(month), month, month});
    return GetValue(QStringLiteral("select max(ID) from B_ShoutPay where UnitID=?"), {unitId}).toLongLong();
}

// A client's posted management fee of the month: 150.00 billed (one
// receivable, one charge of the account); the ID of the receivable.
qint64 postedManagementFee(const QString& unitId, const QString& month)
{
    unit(unitId, QStringLiteral("单位") + unitId);
    exec(QStringLiteral("insert into B_UnitMonthFee (UnitID,UnitName,SubUnitName,TheMonth,ManageFee,PrsCount,TotalFee) "
                        "values (?,?,'',?,50,3,150)"),
         {unitId, QStringLiteral("单位") + unitId, month});
    monthfee::FeeRow row;
    row.unitId = unitId;
    row.unitName = QStringLiteral("单位") + unitId;
    row.month = month;
    row.prsCount = 3;
    row.boolSubmit = QStringLiteral("0");
    const monthfee::Outcome posted = monthfee::Post(row);
    if (!posted.ok)
        qWarning("posting failed: %s", qPrintable(posted.message));
    return GetValue(QStringLiteral("select max(ID) from B_ShoutPay where UnitID=?"), {unitId}).toLongLong();
}

// The client's ledger rows, settled rows, account entries and balance.
QString monthState(const QString& unitId)
{
    return QStringLiteral("rows %1 settled %2 entries %3 balance %4")
        .arg(count(QStringLiteral("select count(*) from B_ShoutPay where UnitID=?"), {unitId}))
        .arg(count(QStringLiteral("select count(*) from B_ShoutPay where UnitID=? and boolPay='1'"), {unitId}))
        .arg(count(QStringLiteral("select count(*) from B_UnitFeeInOut where UnitID=?"), {unitId}))
        .arg(balanceOf(unitId));
}

// A posted list whose wage payable is settled (so that 财务结算反记账 takes
// it); the ID of its open receivable of 2800.00, -1 when the settlement
// failed.
qint64 settledList(const QString& unitId, const QString& listId)
{
    const qint64 receivable = postedList(unitId, listId);
    settlement::SettleInput in;
    in.unitId = unitId;
    in.id = text(QStringLiteral("select min(ID) from B_ShoutPay where WageListID=?"), {listId});
    in.receivable = false;
    in.fee = in.factFee = QStringLiteral("2000.00");
    in.feeDate = QStringLiteral("2025-06-01");
    const settlement::Outcome settled = settlement::SettleRow(in);
    if (!settled.ok) {
        qWarning("the payable of %s: %s", qPrintable(listId), qPrintable(settled.message));
        return -1;
    }
    exec(QStringLiteral("update B_WageListOrgin set boolSendWage='0' where WageListID=?"), {listId});
    return receivable;
}

// The receivable's state against the entries that name it.
QString collectionState(const QString& unitId, qint64 receivable)
{
    return QStringLiteral("receivable %1 collected %2 settled %3 entries %4")
        .arg(text(QStringLiteral("select coalesce(boolPay,'0') from B_ShoutPay where ID=?"), {receivable}))
        .arg(count(QStringLiteral("select count(*) from B_UnitFeeInOut where WageListID=?"), {QString::number(receivable)}))
        .arg(count(QStringLiteral("select count(*) from B_ShoutPay where UnitID=? and boolPay='1'"), {unitId}))
        .arg(count(QStringLiteral("select count(*) from B_UnitFeeInOut where UnitID=?"), {unitId}));
}

}  // namespace moneyclerks

using namespace moneyclerks;

class TestMoneyClerks : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        clerk();
    }
    void cleanup() { db.reset(); }

    // 费用反审核 against 财务结算 of the list's receivable: either the list
    // goes back with all its rows and nothing was settled, or the row is
    // settled and the reversal is refused.
    void aReversalAndASettlementOfTheListNeverBothHold()
    {
        const int n = rounds(db->isPostgres());
        QStringList lists, rows;
        for (int i = 0; i < n; ++i) {
            const QString u = QStringLiteral("R%1").arg(round2(i)), l = QStringLiteral("GR%1").arg(round2(i));
            const qint64 id = postedList(u, l);
            lists << u + QLatin1Char('/') + l;
            rows << u + QLatin1Char('/') + QString::number(id);
        }
        const std::vector<Clerk> clerks =
            runClerks(db->connectionString(),
                      {QStringList{QStringLiteral("reverse"), QStringLiteral("posting")} + lists,
                       QStringList{QStringLiteral("settle")} + rows});
        QString why;
        QVERIFY2(ranClean(clerks, n, &why), qPrintable(why));
        for (int i = 0; i < n; ++i) {
            const QString u = QStringLiteral("R%1").arg(round2(i)), l = QStringLiteral("GR%1").arg(round2(i));
            const bool reversed = stored(clerks[0], i), settled = stored(clerks[1], i);
            const QString round = QStringLiteral("round %1: %2 / %3").arg(i).arg(clerks[0].lines.value(i), clerks[1].lines.value(i));
            QVERIFY2(reversed != settled, qPrintable(round));
            if (reversed) {
                QCOMPARE(said(clerks[1], i), QStringLiteral("当前选择的记录无效！"));
                QCOMPARE(count(QStringLiteral("select count(*) from B_ShoutPay where WageListID=?"), {l}), 0);
                QCOMPARE(ledgerState(u), QStringLiteral("settled 0 entries 0 paid 0.00 entered 0.00 balance 0.00"));
                QCOMPARE(text(QStringLiteral("select boolJZ from B_WageListOrgin where WageListID=?"), {l}), QStringLiteral("0"));
            } else {
                QCOMPARE(said(clerks[0], i), QStringLiteral("已经形成收付帐款，不能反审核！"));
                QCOMPARE(count(QStringLiteral("select count(*) from B_ShoutPay where WageListID=?"), {l}), 2);
                QCOMPARE(ledgerState(u), QStringLiteral("settled 1 entries 1 paid 2800.00 entered 2800.00 balance 2800.00"));
                QCOMPARE(text(QStringLiteral("select boolJZ from B_WageListOrgin where WageListID=?"), {l}), QStringLiteral("1"));
            }
        }
    }

    // 财务结算反记账 against 财务结算 of a further row of the list: the
    // reversal opens every row it read and takes back every movement; a row
    // settled after it stays settled with its own entry.
    void aSettlementReversalAndAFurtherSettlementKeepTheBalance()
    {
        const int n = rounds(db->isPostgres());
        QStringList lists, rows;
        for (int i = 0; i < n; ++i) {
            const QString u = QStringLiteral("S%1").arg(round2(i)), l = QStringLiteral("GS%1").arg(round2(i));
            // the wage payable settled already
            const qint64 further = settledList(u, l);
            QVERIFY(further > 0);
            lists << u + QLatin1Char('/') + l;
            rows << u + QLatin1Char('/') + QString::number(further);
        }
        const std::vector<Clerk> clerks = runClerks(
            db->connectionString(),
            {QStringList{QStringLiteral("reverse"), QStringLiteral("settlement")} + lists,
             QStringList{QStringLiteral("settle")} + rows});
        QString why;
        QVERIFY2(ranClean(clerks, n, &why), qPrintable(why));
        for (int i = 0; i < n; ++i) {
            const QString u = QStringLiteral("S%1").arg(round2(i));
            const QString round = QStringLiteral("round %1: %2 / %3").arg(i).arg(clerks[0].lines.value(i), clerks[1].lines.value(i));
            QVERIFY2(stored(clerks[0], i), qPrintable(round));
            QVERIFY2(stored(clerks[1], i), qPrintable(round));
            const int entries = count(QStringLiteral("select count(*) from B_UnitFeeInOut where UnitID=?"), {u});
            // the settlement came first (the reversal took both back) or after it
            if (entries == 0)
                QCOMPARE(ledgerState(u), QStringLiteral("settled 0 entries 0 paid 0.00 entered 0.00 balance 0.00"));
            else
                QCOMPARE(ledgerState(u), QStringLiteral("settled 1 entries 1 paid 2800.00 entered 2800.00 balance 2800.00"));
        }
    }

    // 反记账 of an insurance month against 费用登记 of its payable, the
    // settlement arriving while the reversal is inside its transaction:
    // the reversal goes through and the settlement is told the row is gone,
    // or the payable is paid and the reversal refused; never a balance moved
    // for a payable that no longer exists.
    void aMonthReversalAndASettlementOfItsPayableNeverBothHold()
    {
        const int n = StepPairRounds(db->isPostgres());
        QStringList months, rows;
        for (int i = 0; i < n; ++i) {
            const QString u = QStringLiteral("B%1").arg(round2(i));
            const qint64 id = bookedInsuranceMonth(u, QStringLiteral("202505"));
            months << u + QStringLiteral("/202505");
            rows << u + QLatin1Char('/') + QString::number(id);
        }
        const std::vector<Clerk> clerks =
            runFirstHeld(db->connectionString(), {QStringList{QStringLiteral("month-unbook"), QStringLiteral("A01")} + months,
                                                  QStringList{QStringLiteral("settle")} + rows});
        QString why;
        QVERIFY2(ranClean(clerks, n, &why), qPrintable(why));
        for (int i = 0; i < n; ++i) {
            const QString u = QStringLiteral("B%1").arg(round2(i));
            const QString round = QStringLiteral("round %1: %2 / %3").arg(i).arg(clerks[0].lines.value(i), clerks[1].lines.value(i));
            const bool reversed = stored(clerks[0], i), settled = stored(clerks[1], i);
            QVERIFY2(reversed != settled, qPrintable(round));
            const QString booked = text(QStringLiteral("select boolSubmit from B_A01MonthList where UnitID=?"), {u});
            if (reversed) {
                QCOMPARE(said(clerks[1], i), QStringLiteral("当前选择的记录无效！"));
                QCOMPARE(monthState(u), QStringLiteral("rows 0 settled 0 entries 0 balance 0.00"));
                QCOMPARE(booked, QStringLiteral("0"));
            } else {
                QCOMPARE(said(clerks[0], i), QStringLiteral("当前月份的应付帐款已经付费，不能反记账！"));
                QCOMPARE(monthState(u), QStringLiteral("rows 1 settled 1 entries 1 balance -2500.00"));
                QCOMPARE(booked, QStringLiteral("1"));
            }
        }
    }

    // 反记账 of a month's management fee against 费用登记 (collection) of its
    // receivable, the collection arriving while the reversal is inside its
    // transaction: never a collection entry left without its receivable.
    void aFeeReversalAndACollectionOfItsReceivableNeverBothHold()
    {
        const int n = StepPairRounds(db->isPostgres());
        QStringList months, rows;
        for (int i = 0; i < n; ++i) {
            const QString u = QStringLiteral("F%1").arg(round2(i));
            const qint64 id = postedManagementFee(u, QStringLiteral("202505"));
            QCOMPARE(monthState(u), QStringLiteral("rows 1 settled 0 entries 1 balance 0.00"));
            months << u + QStringLiteral("/202505");
            rows << u + QLatin1Char('/') + QString::number(id);
        }
        const std::vector<Clerk> clerks = runFirstHeld(
            db->connectionString(), {QStringList{QStringLiteral("fee-unbook")} + months, QStringList{QStringLiteral("settle")} + rows});
        QString why;
        QVERIFY2(ranClean(clerks, n, &why), qPrintable(why));
        for (int i = 0; i < n; ++i) {
            const QString u = QStringLiteral("F%1").arg(round2(i));
            const QString round = QStringLiteral("round %1: %2 / %3").arg(i).arg(clerks[0].lines.value(i), clerks[1].lines.value(i));
            const bool reversed = stored(clerks[0], i), collected = stored(clerks[1], i);
            QVERIFY2(reversed != collected, qPrintable(round));
            const int posted = count(QStringLiteral("select count(*) from B_UnitMonthFee where UnitID=? and boolSubmit='1'"), {u});
            if (reversed) {
                QCOMPARE(said(clerks[1], i), QStringLiteral("当前选择的记录无效！"));
                QCOMPARE(monthState(u), QStringLiteral("rows 0 settled 0 entries 0 balance 0.00"));
                QCOMPARE(posted, 0);
            } else {
                QCOMPARE(said(clerks[0], i), QStringLiteral("当前月份已经费用已经收取，不能继续！"));
                QCOMPARE(monthState(u), QStringLiteral("rows 1 settled 1 entries 2 balance 0.00"));
                QCOMPARE(posted, 1);
            }
        }
    }

    // An entry of the client's account collecting the list's receivable
    // against 财务结算反记账 of the list, either held inside its transaction
    // while the other comes, or both released together: the collection
    // comes after the reversal (the receivable settled by its one entry) or
    // before it (the reversal took both back); never an entry kept on a
    // receivable the reversal opened.
    void aCollectionAgainstAListBeingReversedNeverStaysOnAnOpenRow()
    {
        const int n = StepPairRounds(db->isPostgres());
        int run = 0;
        for (ClerkOrder order : kClerkOrders) {
            QStringList lists, rows;
            std::vector<std::pair<QString, qint64>> receivables;
            for (int i = 0; i < n; ++i) {
                const QString u = QStringLiteral("C%1%2").arg(run).arg(i), l = QStringLiteral("GC%1%2").arg(run).arg(i);
                receivables.emplace_back(u, settledList(u, l));
                QVERIFY(receivables.back().second > 0);
                lists << u + QLatin1Char('/') + l;
                rows << u + QLatin1Char('/') + QString::number(receivables.back().second);
            }
            const ClerkRun clerks = RunStepClerkPair(db->connectionString(), QStringList{QStringLiteral("reverse"), QStringLiteral("settlement")} + lists,
                                            QStringList{QStringLiteral("collect")} + rows, order);
            QString why;
            QVERIFY2(ranClean(clerks, n, &why), qPrintable(why));
            for (int i = 0; i < n; ++i) {
                const auto& [u, receivable] = receivables[size_t(i)];
                const QString state = collectionState(u, receivable);
                const QString round = QStringLiteral("order %1 round %2: %3 / %4: %5")
                                          .arg(run)
                                          .arg(i)
                                          .arg(clerks[0].lines.value(i), clerks[1].lines.value(i), state);
                QVERIFY2(stored(clerks[0], i) && stored(clerks[1], i), qPrintable(round));
                QVERIFY2(state == QStringLiteral("receivable 1 collected 1 settled 1 entries 1") ||
                             state == QStringLiteral("receivable 0 collected 0 settled 0 entries 0"),
                         qPrintable(round));
            }
            ++run;
        }
    }

    // 删除 of an account entry that collected the list's receivable against
    // 财务结算反记账 of the list: the deletion comes first (the reversal
    // finds the row open) or after the reversal took the entry, and is then
    // told the entry is gone; the receivable ends open without an entry.
    void anEntryDeletedWhileItsListIsReversedIsToldItIsGone()
    {
        const int n = StepPairRounds(db->isPostgres());
        int run = 0;
        for (ClerkOrder order : kClerkOrders) {
            QStringList lists, entries;
            std::vector<std::pair<QString, qint64>> receivables;
            for (int i = 0; i < n; ++i) {
                const QString u = QStringLiteral("D%1%2").arg(run).arg(i), l = QStringLiteral("GD%1%2").arg(run).arg(i);
                receivables.emplace_back(u, settledList(u, l));
                QVERIFY(receivables.back().second > 0);
                unitaccount::EntryInput in;
                in.unitId = u;
                in.linkedId = QString::number(receivables.back().second);
                in.feeType = QStringLiteral("UnitFee");
                in.amount = QStringLiteral("2800.00");
                in.summary = QStringLiteral("收费");
                in.date = QStringLiteral("2025-06-10");
                in.month = QStringLiteral("202506");
                const settlement::Outcome collected = unitaccount::SaveEntry(in);
                QVERIFY2(collected.ok, qPrintable(collected.message));
                lists << u + QLatin1Char('/') + l;
                entries << text(QStringLiteral("select max(ID) from B_UnitFeeInOut where UnitID=?"), {u});
            }
            const ClerkRun clerks = RunStepClerkPair(db->connectionString(), QStringList{QStringLiteral("reverse"), QStringLiteral("settlement")} + lists,
                                            QStringList{QStringLiteral("entry-delete")} + entries, order);
            QString why;
            QVERIFY2(ranClean(clerks, n, &why), qPrintable(why));
            for (int i = 0; i < n; ++i) {
                const auto& [u, receivable] = receivables[size_t(i)];
                const QString round = QStringLiteral("order %1 round %2: %3 / %4")
                                          .arg(run)
                                          .arg(i)
                                          .arg(clerks[0].lines.value(i), clerks[1].lines.value(i));
                QVERIFY2(stored(clerks[0], i), qPrintable(round));
                if (!stored(clerks[1], i))
                    QCOMPARE(said(clerks[1], i), QStringLiteral("当前选择的记录无效！"));
                QCOMPARE(collectionState(u, receivable), QStringLiteral("receivable 0 collected 0 settled 0 entries 0"));
            }
            ++run;
        }
    }

    // An entry of the client's account collecting the month's management
    // fee against the fee's 反记账: the one that loses is told in its own
    // words; the entry's clerk that the row he chose is gone.
    void anAccountEntryLosingToTheFeeReversalIsToldTheRowIsGone()
    {
        const int n = StepPairRounds(db->isPostgres());
        int run = 0;
        for (ClerkOrder order : kClerkOrders) {
            QStringList months, rows;
            for (int i = 0; i < n; ++i) {
                const QString u = QStringLiteral("E%1%2").arg(run).arg(i);
                const qint64 id = postedManagementFee(u, QStringLiteral("202505"));
                months << u + QStringLiteral("/202505");
                rows << u + QLatin1Char('/') + QString::number(id);
            }
            const ClerkRun clerks = RunStepClerkPair(db->connectionString(), QStringList{QStringLiteral("fee-unbook")} + months,
                                            QStringList{QStringLiteral("collect")} + rows, order);
            QString why;
            QVERIFY2(ranClean(clerks, n, &why), qPrintable(why));
            for (int i = 0; i < n; ++i) {
                const QString u = QStringLiteral("E%1%2").arg(run).arg(i);
                const QString round =
                    QStringLiteral("order %1 round %2: %3 / %4").arg(run).arg(i).arg(clerks[0].lines.value(i), clerks[1].lines.value(i));
                const bool reversed = stored(clerks[0], i), collected = stored(clerks[1], i);
                QVERIFY2(reversed != collected, qPrintable(round));
                if (reversed) {
                    QCOMPARE(said(clerks[1], i), QStringLiteral("当前选择的记录无效！"));
                    QCOMPARE(monthState(u), QStringLiteral("rows 0 settled 0 entries 0 balance 0.00"));
                } else {
                    QCOMPARE(said(clerks[0], i), QStringLiteral("当前月份已经费用已经收取，不能继续！"));
                    QCOMPARE(monthState(u), QStringLiteral("rows 1 settled 1 entries 2 balance 0.00"));
                }
            }
            ++run;
        }
    }

    // Two normal lists of one client and month approved at once: both are
    // booked, the month's client fee and service fee are billed once, the
    // month's management fee written once and the insurance month built once.
    void twoApprovalsOfOneClientMonthBillItOnce()
    {
        const int n = rounds(db->isPostgres());
        QStringList first, second;
        for (int i = 0; i < n; ++i) {
            const QString u = QStringLiteral("A%1").arg(round2(i));
            unit(u, QStringLiteral("单位") + u);
            exec(QStringLiteral("update E_UnitInfo set ManageFee=50 where UnitID=?"), {u});
            for (const QString& l : {QStringLiteral("GA%1").arg(round2(i)), QStringLiteral("GB%1").arg(round2(i))}) {
                listRow(l, u);
                feeRow(l, QString(""), {{"YFWage", "3000.00"}, {"FactWage", "3000.00"}, {"ManageFee", "50.00"}, {"PrsCount", 1}});
            }
            first << u + QStringLiteral("/GA") + round2(i);
            second << u + QStringLiteral("/GB") + round2(i);
        }
        const std::vector<Clerk> clerks = runClerks(
            db->connectionString(), {QStringList{QStringLiteral("approve")} + first, QStringList{QStringLiteral("approve")} + second});
        QString why;
        QVERIFY2(ranClean(clerks, n, &why), qPrintable(why));
        for (int i = 0; i < n; ++i) {
            const QString u = QStringLiteral("A%1").arg(round2(i));
            const QString round = QStringLiteral("round %1: %2 / %3").arg(i).arg(clerks[0].lines.value(i), clerks[1].lines.value(i));
            QVERIFY2(stored(clerks[0], i) && stored(clerks[1], i), qPrintable(round));
            QCOMPARE(count(QStringLiteral("select count(*) from B_WageListOrgin where UnitID=? and boolJZ='1'"), {u}), 2);
            QCOMPARE(count(QStringLiteral("select count(*) from B_ShoutPay where UnitID=? and FeeType='UnitFee' and TheMonth='202505'"),
                           {u}),
                     1);
            QCOMPARE(count(QStringLiteral("select count(*) from B_ShoutPay where UnitID=? and FeeType='ManageFee' and TheMonth='202505'"),
                           {u}),
                     1);
            QCOMPARE(count(QStringLiteral("select count(*) from B_ShoutPay where UnitID=? and FeeType='Wage'"), {u}), 2);
            QCOMPARE(count(QStringLiteral("select count(*) from B_UnitMonthFee where UnitID=? and TheMonth='202505'"), {u}), 1);
            QCOMPARE(count(QStringLiteral("select count(*) from B_A01MonthList where UnitID=? and TheMonth='202505'"), {u}), 1);
        }
    }

    // An approval that rebuilds the insurance month against 调入 of the same
    // month: both run, one after the other; the month has one header.
    void anApprovalAndAMonthGenerationTakeTurns()
    {
        const int n = rounds(db->isPostgres());
        QStringList lists, units;
        for (int i = 0; i < n; ++i) {
            const QString u = QStringLiteral("M%1").arg(round2(i)), l = QStringLiteral("GM%1").arg(round2(i));
            unit(u, QStringLiteral("单位") + u);
            listRow(l, u);
            feeRow(l, QString(""), {{"YFWage", "3000.00"}, {"FactWage", "3000.00"}});
            lists << u + QLatin1Char('/') + l;
            units << u;
        }
        const std::vector<Clerk> clerks = runClerks(
            db->connectionString(),
            {QStringList{QStringLiteral("approve")} + lists,
             QStringList{QStringLiteral("month-generate"), QStringLiteral("A01"), QStringLiteral("202505")} + units});
        QString why;
        QVERIFY2(ranClean(clerks, n, &why), qPrintable(why));
        for (int i = 0; i < n; ++i) {
            const QString u = units[i];
            const QString round = QStringLiteral("round %1: %2 / %3").arg(i).arg(clerks[0].lines.value(i), clerks[1].lines.value(i));
            QVERIFY2(stored(clerks[0], i) && stored(clerks[1], i), qPrintable(round));
            QCOMPARE(count(QStringLiteral("select count(*) from B_A01MonthList where UnitID=? and TheMonth='202505'"), {u}), 1);
        }
    }

    // One invoice range saved by two clerks at once: stored once, the other
    // clerk told that the numbers are in the system already.
    void anInvoiceRangeSavedTwiceIsStoredOnce()
    {
        const QStringList args{QStringLiteral("invoice-save"), QStringLiteral("普通发票"), QStringLiteral("00010001"),
                               QStringLiteral("00010500")};
        const std::vector<Clerk> clerks = runClerks(db->connectionString(), {args, args});
        QString why;
        QVERIFY2(ranClean(clerks, 1, &why), qPrintable(why));
        QStringList said{clerks[0].lines.value(0), clerks[1].lines.value(0)};
        said.sort();
        QCOMPARE(said, QStringList({QStringLiteral("refused 本次发票号与系统重复，不能继续！"), QStringLiteral("stored")}));
        QCOMPARE(count(QStringLiteral("select count(*) from B_InvoiceNum")), 500);
    }
};

CORVANE_TEST_MAIN(TestMoneyClerks)
#include "test_money_clerks.moc"
