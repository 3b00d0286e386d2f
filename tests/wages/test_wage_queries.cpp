// The wage queries' logic: clients without a list in a month, average wages
// to the fen on both engines, the list query's conditions, the
// administrator's month correction (one transaction, refusals that change
// nothing, the pre-collected list), the print variables, the income-tax
// query and the person change query.
#include "foundation/operator_info.h"
#include "foundation/schema_text.h"
#include "foundation/sys_para.h"
#include "test_support.h"
#include "wage_fixture.h"
#include "wages/logic/list_month_fix.h"
#include "wages/logic/wage_queries.h"

#include <QSqlQuery>

using namespace wagefix;
using namespace wagequeries;

namespace {

// The rows of a statement as "a|b|c" lines, sorted.
QStringList rows(const SqlFragment& f, const QStringList& columns)
{
    QStringList out;
    QSqlQuery q(Connection());
    // A failed statement becomes the row "<failed>", which no expectation contains. Without it a
    // broken query would look like an empty result and pass the checks that expect no rows.
    if (!OpenQuery(q, f.sql, f.params))
        return {QStringLiteral("<failed>")};
    while (q.next()) {
        QStringList line;
        for (const QString& c : columns) {
            const QVariant v = q.value(c);
            // An amount may arrive as a number or as text, depending on the engine and the
            // expression, so the column name decides as well as the value's type. YFWage, YfWage
            // and FactWage match by "Wage", A04Basic by "Basic". A new amount column outside these
            // patterns that arrives as text would be printed unformatted.
            const bool number = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong ||
                                v.typeId() == QMetaType::Int || c.endsWith(QLatin1String("Wage")) ||
                                c.endsWith(QLatin1String("Basic")) || c == QLatin1String("SDS") || c == QLatin1String("FeeValue") ||
                                c == QLatin1String("jsgz") || c == QLatin1String("sl") || c == QLatin1String("kcs");
            // NULL is tested before the formatting, so a missing average stays apart from an
            // average of 0.00. Columns ending in "Count" skip the two decimals: a MonthCount of 2
            // prints as "2", an SDS of 12.5 as "12.50".
            if (v.isNull())
                line << QStringLiteral("NULL");
            else if (number && c != QLatin1String("MonthCount") && !c.endsWith(QLatin1String("Count")))
                line << MoneyFromVariant(v).toString(2);
            else
                line << VariantToText(v);
        }
        out << line.join(QLatin1Char('|'));
    }
    // Sorting makes the comparison independent of the statement's own order, so expected lists
    // must be written in text order and the order of the rows is not tested by this helper.
    out.sort();
    return out;
}

// Derives every text from the two codes: P1 under U1 gets the name P1某, the code 1101P1 and the
// unit name 单位U1. The expected rows of changeQuery are built on these forms. The client itself is
// not inserted here; the tests call client() for it.
void person(const QString& prsId, const QString& unitId)
{
    exec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,PrsCode,UnitID,UnitName,Sex) values (?,?,?,?,?,'男')"),
         {prsId, prsId + QStringLiteral("某"), QStringLiteral("1101") + prsId, unitId, QStringLiteral("单位") + unitId});
}

}  // namespace

// Qt Test runs init and cleanup around each private slot, so the tests share no rows and can run
// in any order. The helpers stand in plain private sections on purpose: declared under the slots
// they would be run as tests themselves.
class TestWageQueries : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    // Makes every update of the table fail, as a broken statement would.
    void failUpdatesOf(const QString& table)
    {
        // PostgreSQL needs a function behind the trigger, while the other engine takes the body
        // inline. Both refuse row by row, so an update that matches no row still succeeds; the
        // table must hold rows of the list for the failure to happen.
        if (db->isPostgres()) {
            // The function has a fixed name and is created without "or replace", so on PostgreSQL
            // this helper can be called only once per test database.
            exec(QStringLiteral("create function corvane_refuse() returns trigger as $$ begin raise exception 'refused'; end $$ "
                                "language plpgsql"));
            exec(QStringLiteral("create trigger refuse_update before update on ") + table +
                 QStringLiteral(" for each row execute function corvane_refuse()"));
        } else {
            // raise(abort) undoes the failing statement alone and leaves the transaction open with
            // its earlier updates. A caller that must change nothing has to roll back itself,
            // which is what monthCorrection checks.
            exec(QStringLiteral("create trigger refuse_update before update on ") + table +
                 QStringLiteral(" begin select raise(abort, 'refused'); end"));
        }
    }

    // G000318 of U0318: posted, wage month 202603, natural month 202604,
    // with a wage row, a fee row, a person change, a change request of each
    // kind, two ledger rows, a back payment and a base change.
    void postedList(const QStringList& ledgerMonths = {QStringLiteral("202604"), QStringLiteral("202604")})
    {
        const QString L = QStringLiteral("G000318"), U = QStringLiteral("U0318");
        client(U);
        // The fixture takes the wage month third and the natural month last. The two differ here,
        // so a correction that writes the wrong column shows up in months().
        list(L, U, QStringLiteral("202603"), QStringLiteral("0"), QStringLiteral("202604"));
        exec(QStringLiteral("update B_WageListOrgin set boolJZ='1',boolSubmit='2' where WageListID=?"), {L});
        row(L, QStringLiteral("P1"), QStringLiteral("甲"), {{"YFWage", 5000}});
        exec(QStringLiteral("insert into B_MonthUnitFee (WageListID,UnitID,TheMonth,WageMonth,monthfee1) values "
                            "(?,?,'202604','202603',100)"),
             {L, U});
        exec(QStringLiteral("insert into B_WagePrsChange (WageListID,UnitID,TheMonth,WageMonth,PrsID,ChangeType) values "
                            "(?,?,'202604','202603','P1','增加')"),
             {L, U});
        exec(QStringLiteral("insert into B_WageBKChange (WageListID,UnitID,TheMonth,WageMonth,PrsID,InsureType) values "
                            "(?,?,'202604','202603','P1','A01')"),
             {L, U});
        exec(QStringLiteral("insert into B_WageChangeBasic (WageListID,UnitID,TheMonth,WageMonth,PrsID,InsureType) values "
                            "(?,?,'202604','202603','P1','A01')"),
             {L, U});
        // A table name cannot be bound as a parameter, so the insurance kind is put into the text
        // with arg() and only the values are bound. The expected strings of monthCorrection show
        // the kinds A01 to A06.
        for (const QString& k : InsureKinds())
            exec(QStringLiteral("insert into B_%1PrsChange (WageListID,UnitID,PrsID,WageMonth,TheMonth,AddDelType) values "
                                "(?,?,'P1','202603','202604','增加')")
                     .arg(k),
                 {L, U});
        // One ledger row is written per entry, with PayMonth and TheMonth both set to it. The
        // default names the same month twice and so gives two rows of one month;
        // preCollectedListIsNotMoved passes three different months instead.
        for (const QString& m : ledgerMonths)
            exec(QStringLiteral("insert into B_ShoutPay (WageListID,UnitID,InOut,FeeType,PayMonth,TheMonth,TotalPay) values "
                                "(?,?,'In','UnitFee',?,?,100)"),
                 {L, U, m, m});
    }

    // Every month of the list's tables as "table:months", the distinct
    // values sorted.
    QString months(const QString& column)
    {
        // The order of this list is the order of the expected strings, so a table added or moved
        // here changes every literal compared with months(). The list code is fixed in the
        // statement below, hence postedList has to run first.
        QStringList tables{QStringLiteral("B_WageListOrgin"), QStringLiteral("B_MonthWage"), QStringLiteral("B_MonthUnitFee"),
                           QStringLiteral("B_WagePrsChange"), QStringLiteral("B_WageBKChange"), QStringLiteral("B_WageChangeBasic")};
        for (const QString& k : InsureKinds())
            tables << QStringLiteral("B_%1PrsChange").arg(k);
        // postedList gives its ledger rows no wage month, so the ledger is read for the natural
        // month only.
        if (column == QLatin1String("TheMonth"))
            tables << QStringLiteral("B_ShoutPay");
        QStringList out;
        for (const QString& t : tables) {
            QStringList values;
            QSqlQuery q(Connection());
            // Reading the distinct values exposes a half-finished move: a table with one row moved
            // and one left would read "B_ShoutPay:202604,202605" instead of a single month.
            if (OpenQuery(q, QStringLiteral("select distinct %1 from %2 where WageListID='G000318' order by 1").arg(column, t)))
                while (q.next())
                    values << q.value(0).toString();
            out << t + QLatin1Char(':') + values.join(QLatin1Char(','));
        }
        return out.join(QLatin1Char(' '));
    }

private Q_SLOTS:
    // Runs before each test. The operator has to be an administrator, group 000 with the flag "1",
    // because MoveList refuses all others; tests that need another operator change these fields
    // themselves.
    void init()
    {
        db = std::make_unique<TestDatabase>();
        OperatorInfo.OprName = QStringLiteral("张三");
        OperatorInfo.GroupInfo.GrpCode = QStringLiteral("000");
        OperatorInfo.IfAdmin = QStringLiteral("1");
    }
    void cleanup()
    {
        // The operator's data is global and outlives the database, so the group and the flag are
        // emptied here. This also runs after a failed check, so a test that stopped while posing
        // as another operator does not hand its group on.
        OperatorInfo.GroupInfo.GrpCode.clear();
        OperatorInfo.IfAdmin.clear();
        db.reset();
    }

    // U1 a normal list, U2 a bonus list only, U3 none (department 0107),
    // U4 terminated, U5 none with a department code nobody has; a list
    // without a client code hides nobody.
    void gapQuery()
    {
        exec(QStringLiteral("insert into e_dept (Dept_ID,Dept_Name) values ('01','一部'),('0107','一部七组')"));
        // U5 alone is an agency client and the others are dispatch clients, which lets the two
        // kinds of the conditions split the result.
        for (const char* u : {"U1", "U2", "U3", "U4", "U5"})
            client(QLatin1String(u), QLatin1String(u) == QLatin1String("U5") ? QStringLiteral("人事代理") : QStringLiteral("劳务派遣"));
        exec(QStringLiteral("update E_UnitInfo set Dept_ID='0107' where UnitID='U3'"));
        // No department has the code 0999. The expected line "U5|", not "U5|NULL", asks the query
        // to keep such a client and to return an empty text for the name it cannot find.
        exec(QStringLiteral("update E_UnitInfo set Dept_ID='0999' where UnitID='U5'"));
        // U4 has no list in any month, so it would appear in both months' results if the stop flag
        // were not respected.
        exec(QStringLiteral("update E_UnitInfo set boolStop='1' where UnitID='U4'"));
        // The wage months are set to mislead. U1 has wage month 202602 but natural month 202603
        // and counts as done for 202603; U3 below has them the other way round, 202603 and 202604,
        // and is still missing in 202603. Only the natural month decides.
        list(QStringLiteral("G000001"), QStringLiteral("U1"), QStringLiteral("202602"), QStringLiteral("0"), QStringLiteral("202603"));
        list(QStringLiteral("G000002"), QStringLiteral("U2"), QStringLiteral("202603"), QStringLiteral("1"), QStringLiteral("202603"));
        list(QStringLiteral("G000003"), QStringLiteral("U3"), QStringLiteral("202603"), QStringLiteral("0"), QStringLiteral("202604"));
        // In SQL a NULL among the values of "not in" makes the test unknown for every client that
        // is not found, and the result comes back empty. This row guards against writing the query
        // that way.
        exec(QStringLiteral("insert into B_WageListOrgin (WageListID,TheMonth,WageMonth) values ('G000009','202603','202603')"));
        const QStringList cols{QStringLiteral("UnitID"), QStringLiteral("DeptName")};
        GapConditions c;
        c.month = QStringLiteral("202603");
        QCOMPARE(GapRefusal(c), QString());
        // U1 and U2 have lists of natural month 202603, U2's being a bonus list, which counts as
        // well. U4 is terminated, so U3 and U5 remain.
        QCOMPARE(rows(GapSql(c), cols), (QStringList{QStringLiteral("U3|一部七组"), QStringLiteral("U5|")}));
        c.kind = CustomKind::Agency;
        QCOMPARE(rows(GapSql(c), cols), QStringList{QStringLiteral("U5|")});
        c.kind = CustomKind::Dispatch;
        c.deptId = QStringLiteral("01");
        // U3 belongs to 0107 and is found through 01, so the department condition reaches the
        // codes below the one given.
        QCOMPARE(rows(GapSql(c), cols), QStringList{QStringLiteral("U3|一部七组")});
        c = {};
        c.month = QStringLiteral("202604");   // U3 has one; U1, U2 and U5 have none
        QCOMPARE(rows(GapSql(c), {QStringLiteral("UnitID")}),
                 (QStringList{QStringLiteral("U1"), QStringLiteral("U2"), QStringLiteral("U5")}));
        // the month is required, as yyyyMM
        const std::pair<const char*, QString> refusals[] = {
            {"", kNoMonth}, {"2026-3", kBadTheMonth}, {"202613", kBadTheMonth}, {"20263", kBadTheMonth}, {" 202603 ", QString()}};
        // An empty message means the month is accepted. Blanks around 202603 are tolerated; 202613
        // has six digits but no such month; 20263 is one digit short; 2026-3 has six characters
        // but not six digits.
        for (const auto& [month, message] : refusals) {
            c.month = QString::fromUtf8(month);
            QCOMPARE(GapRefusal(c), message);
        }
    }

    // Averages over the non-empty values, to the fen half away from zero.
    void averageWages()
    {
        const QString U = QStringLiteral("U0744");
        client(U);
        client(QStringLiteral("U0900"));
        for (const char* p : {"P1", "P2", "P3"})
            person(QLatin1String(p), U);
        person(QStringLiteral("P4"), QStringLiteral("U0900"));   // paid by U0744, now under another client
        list(QStringLiteral("G000101"), U, QStringLiteral("202601"));
        // The bonus list falls into the range and counts as a month of its own: P2 is in G000101
        // and G000102 and gets a MonthCount of 2.
        list(QStringLiteral("G000102"), U, QStringLiteral("202602"), QStringLiteral("1"));
        list(QStringLiteral("G000103"), U, QStringLiteral("202603"));
        list(QStringLiteral("G000104"), U, QStringLiteral("202604"));
        // P1's YFWage averages (6200.00 + 6450.00) / 2 = 6325.00 and SDS (10 + 15) / 2 = 12.50.
        // A04Basic is filled in one list only and stays 3800.00; dividing by the two lists would
        // give 1900.00.
        row(QStringLiteral("G000101"), QStringLiteral("P1"), QStringLiteral("P1某"),
            {{"YFWage", QStringLiteral("6200.00")}, {"A04Basic", QStringLiteral("3800.00")}, {"SDS", 10}});
        row(QStringLiteral("G000103"), QStringLiteral("P1"), QStringLiteral("P1某"), {{"YFWage", QStringLiteral("6450.00")}, {"SDS", 15}});
        // P2's values land exactly on half a fen: (4800.07 + 4800.08) / 2 = 4800.075 becomes
        // 4800.08, and (-1.00 - 1.01) / 2 = -1.005 becomes -1.01. Rounding half up would give
        // -1.00 for the second, and binary fractions could miss either.
        row(QStringLiteral("G000101"), QStringLiteral("P2"), QStringLiteral("P2某"),
            {{"YFWage", QStringLiteral("4800.07")}, {"FactWage", QStringLiteral("-1.00")}});
        row(QStringLiteral("G000102"), QStringLiteral("P2"), QStringLiteral("P2某"),
            {{"YFWage", QStringLiteral("4800.08")}, {"FactWage", QStringLiteral("-1.01")}});
        row(QStringLiteral("G000104"), QStringLiteral("P3"), QStringLiteral("P3某"), {{"YFWage", 100}});
        row(QStringLiteral("G000101"), QStringLiteral("P4"), QStringLiteral("P4某"), {{"YFWage", 100}});
        const QStringList cols{QStringLiteral("PrsID"),    QStringLiteral("MonthCount"), QStringLiteral("YFWage"),
                               QStringLiteral("A04Basic"), QStringLiteral("A01Basic"),   QStringLiteral("SDS"),
                               QStringLiteral("FactWage")};
        AverageConditions c;
        c.unitId = U;
        c.wageFrom = QStringLiteral("202601");
        c.wageTo = QStringLiteral("202603");
        // P3 is absent because its only list has wage month 202604, outside the range. P4 is
        // absent although U0744 paid it, since the person now belongs to U0900.
        QCOMPARE(rows(AverageSql(c), cols), (QStringList{QStringLiteral("P1|2|6325.00|3800.00|NULL|12.50|NULL"),
                                                         QStringLiteral("P2|2|4800.08|NULL|NULL|NULL|-1.01")}));
        // one end filled: no range
        c.wageTo.clear();
        // wageFrom still holds 202601, but without its partner it is ignored, so P3's list of
        // 202604 comes in with a single month.
        QCOMPARE(rows(AverageSql(c), {QStringLiteral("PrsID"), QStringLiteral("MonthCount")}),
                 (QStringList{QStringLiteral("P1|2"), QStringLiteral("P2|2"), QStringLiteral("P3|1")}));
        c.theFrom = QStringLiteral("202604");
        c.theTo = QStringLiteral("202612");
        c.prsName = QStringLiteral("P3");
        QCOMPARE(rows(AverageSql(c), {QStringLiteral("PrsID")}), QStringList{QStringLiteral("P3")});
        c.prsName = QStringLiteral("%");   // a typed wildcard is a character
        // As a pattern "%" would match all the names; as a character it matches none of them, so
        // the result is empty.
        QCOMPARE(rows(AverageSql(c), {QStringLiteral("PrsID")}), QStringList{});
        // Without a client code the builder returns an empty statement, so callers have to check
        // for one before they open the query.
        QVERIFY(AverageSql(AverageConditions{}).sql.isEmpty());
    }

    // 三 picked clients, the state groups only under 分项查看, the
    // specialist's prefix taken literally, the department and those below.
    void listConditions()
    {
        for (const char* u : {"U1", "U2", "U3", "U4"})
            client(QLatin1String(u));
        exec(QStringLiteral("update E_UnitInfo set ChargeBy='wang%' where UnitID='U4'"));
        exec(QStringLiteral("update E_UnitInfo set Dept_ID='0107' where UnitID in ('U1','U2')"));
        list(QStringLiteral("G000001"), QStringLiteral("U1"), QStringLiteral("202601"));
        list(QStringLiteral("G000002"), QStringLiteral("U2"), QStringLiteral("202601"), QStringLiteral("1"));
        list(QStringLiteral("G000003"), QStringLiteral("U3"), QStringLiteral("202602"));
        list(QStringLiteral("G000004"), QStringLiteral("U4"), QStringLiteral("202602"));
        exec(QStringLiteral("update B_WageListOrgin set boolJZ='1' where WageListID in ('G000001','G000003')"));
        const QStringList id{QStringLiteral("WageListID")};
        ListConditions c;
        // The blank entry is dropped: it neither matches a client nor cancels the condition, and
        // U4, which was not picked, stays out.
        c.unitIds = {QStringLiteral("U1"), QStringLiteral(" "), QStringLiteral("U2"), QStringLiteral("U3")};
        QCOMPARE(rows(ListSql(c), id),
                 (QStringList{QStringLiteral("G000001"), QStringLiteral("G000002"), QStringLiteral("G000003")}));
        c.posted = Tri::Yes;
        c.boon = 1;
        QCOMPARE(rows(ListSql(c), id).size(), 3);   // 全部: the radios add nothing
        // With part set the two groups take effect. A boon of -1 leaves the kind of list open, so
        // only the posting state filters and the posted lists of U1 and U3 remain.
        c.part = true;
        c.boon = -1;
        QCOMPARE(rows(ListSql(c), id), (QStringList{QStringLiteral("G000001"), QStringLiteral("G000003")}));
        c.posted = Tri::No;
        c.boon = 1;
        // Not posted and kind 1 together leave the bonus list of U2; the picked clients from above
        // still apply.
        QCOMPARE(rows(ListSql(c), id), QStringList{QStringLiteral("G000002")});
        // Starting from empty conditions drops the picked clients, which would otherwise hide U4's
        // list.
        c = {};
        c.chargeBy = QStringLiteral("wang%");
        QCOMPARE(rows(ListSql(c), id), QStringList{QStringLiteral("G000004")});
        c.chargeBy = QStringLiteral("clerk");
        c.deptId = QStringLiteral("01");
        c.wageFrom = QStringLiteral("202601");
        c.wageTo = QStringLiteral("202601");
        // The three conditions are combined. U1 and U2 sit in 0107 below 01 and have lists of wage
        // month 202601; U3 fails on the month and U4 on the specialist.
        QCOMPARE(rows(ListSql(c), id), (QStringList{QStringLiteral("G000001"), QStringLiteral("G000002")}));
        QCOMPARE(rows(ListSql(c), {QStringLiteral("UnitName")}).first(), QStringLiteral("单位U1"));
    }

    void monthCorrection()
    {
        postedList();
        const QString L = QStringLiteral("G000318");
        const QString before = months(QStringLiteral("TheMonth"));
        // bad month forms: the message, nothing changed
        const std::pair<const char*, QString> bad[] = {{"20265", kBadTheMonth}, {"2026-05", kBadTheMonth}, {"202600", kBadTheMonth}};
        // Each entry breaks the form in its own way: one digit short, a separator, month 00. The
        // form is checked before anything is written, which the comparison with "before" further
        // down confirms.
        for (const auto& [m, message] : bad) {
            const listmonthfix::Outcome r = listmonthfix::MoveList(L, QString::fromUtf8(m), listmonthfix::Field::TheMonth);
            QVERIFY(!r.ok);
            QCOMPARE(r.message, message);
        }
        // The message follows the field being corrected, so the same kind of mistake in the wage
        // month is reported as a wage month.
        QCOMPARE(listmonthfix::MoveList(L, QStringLiteral("2026"), listmonthfix::Field::WageMonth).message, kBadWageMonth);
        // An empty month ends without a message, so a caller has to look at the outcome itself and
        // not take a missing message for success.
        QCOMPARE(listmonthfix::MoveList(L, QString(), listmonthfix::Field::TheMonth).message, QString());
        QCOMPARE(months(QStringLiteral("TheMonth")), before);

        // the natural month: the list and everything made from it, its ledger rows too
        listmonthfix::Outcome r = listmonthfix::MoveList(L, QStringLiteral("202605"), listmonthfix::Field::TheMonth);
        QVERIFY2(r.ok, qPrintable(r.message + r.detail));
        QCOMPARE(r.message, QStringLiteral("更新完成！请重新查询刷新显示数据！"));
        // The back payment and the base change keep 202604: they refer to the list but do not move
        // with it. All other tables read 202605 alone, so both ledger rows were moved.
        QCOMPARE(months(QStringLiteral("TheMonth")),
                 QStringLiteral("B_WageListOrgin:202605 B_MonthWage:202605 B_MonthUnitFee:202605 B_WagePrsChange:202605 "
                                "B_WageBKChange:202604 B_WageChangeBasic:202604 B_A01PrsChange:202605 B_A02PrsChange:202605 "
                                "B_A03PrsChange:202605 B_A04PrsChange:202605 B_A05PrsChange:202605 B_A06PrsChange:202605 "
                                "B_ShoutPay:202605"));
        // the wage month leaves the ledger and the registers alone
        r = listmonthfix::MoveList(L, QStringLiteral("202605"), listmonthfix::Field::WageMonth);
        QVERIFY(r.ok);
        // The same two tables keep their wage month 202603. The target 202605 equals the natural
        // month set just before, which shows that the two months need not differ.
        QCOMPARE(months(QStringLiteral("WageMonth")),
                 QStringLiteral("B_WageListOrgin:202605 B_MonthWage:202605 B_MonthUnitFee:202605 B_WagePrsChange:202605 "
                                "B_WageBKChange:202603 B_WageChangeBasic:202603 B_A01PrsChange:202605 B_A02PrsChange:202605 "
                                "B_A03PrsChange:202605 B_A04PrsChange:202605 B_A05PrsChange:202605 B_A06PrsChange:202605"));
        // Moving the natural month rewrites TheMonth of the ledger and leaves PayMonth at 202604,
        // in both rows that postedList wrote.
        QCOMPARE(text(QStringLiteral("select count(*) from B_ShoutPay where TheMonth='202605' and PayMonth='202604'")),
                 QStringLiteral("2"));

        // a failing ledger update: nothing moved
        failUpdatesOf(QStringLiteral("B_ShoutPay"));
        const QString moved = months(QStringLiteral("TheMonth"));
        r = listmonthfix::MoveList(L, QStringLiteral("202607"), listmonthfix::Field::TheMonth);
        QVERIFY(!r.ok);
        QCOMPARE(r.message, QStringLiteral("更新失败，本次操作未做任何修改！"));
        // All tables must still read as they did before the call. If the updates were not in one
        // transaction, those run before the ledger's would already show 202607.
        QCOMPARE(months(QStringLiteral("TheMonth")), moved);

        // only an administrator (group 000 with the flag), checked by the handler itself
        const std::pair<const char*, const char*> operators[] = {{"001", "1"}, {"000", "0"}};
        for (const auto& [group, admin] : operators) {
            OperatorInfo.GroupInfo.GrpCode = QLatin1String(group);
            OperatorInfo.IfAdmin = QLatin1String(admin);
            r = listmonthfix::MoveList(L, QStringLiteral("202608"), listmonthfix::Field::WageMonth);
            QCOMPARE(r.message, QStringLiteral("只有管理员有权限更改月份！"));
        }
        QCOMPARE(text(QStringLiteral("select WageMonth from B_WageListOrgin where WageListID=?"), {L}), QStringLiteral("202605"));
        // The administrator has to be restored first, or the last call would stop at the
        // permission message and never reach the check for a missing list.
        OperatorInfo.GroupInfo.GrpCode = QStringLiteral("000");
        OperatorInfo.IfAdmin = QStringLiteral("1");
        QCOMPARE(listmonthfix::MoveList(QStringLiteral("G999999"), QStringLiteral("202608"), listmonthfix::Field::WageMonth).message,
                 listmonthfix::kListGone);
    }

    // A list approved with receivables of three months keeps its months.
    void preCollectedListIsNotMoved()
    {
        // Both traces of collecting in advance are laid out: ledger rows of three different months
        // here and the month range in the list's remark below.
        postedList({QStringLiteral("202604"), QStringLiteral("202605"), QStringLiteral("202606")});
        exec(QStringLiteral("update B_WageListOrgin set Remark='202604-202606' where WageListID='G000318'"));
        const QString before = months(QStringLiteral("TheMonth"));
        // 202605 is well formed and the operator is an administrator, so the refusal can only come
        // from the state of the list.
        const listmonthfix::Outcome r =
            listmonthfix::MoveList(QStringLiteral("G000318"), QStringLiteral("202605"), listmonthfix::Field::TheMonth);
        QVERIFY(!r.ok);
        QCOMPARE(r.message, QStringLiteral("该工资列表已经按预收月份形成应收帐款，请先反审核再更改月份！"));
        QCOMPARE(months(QStringLiteral("TheMonth")), before);
        // its wage month may still be corrected
        QVERIFY(listmonthfix::MoveList(QStringLiteral("G000318"), QStringLiteral("202604"), listmonthfix::Field::WageMonth).ok);
    }

    void printVariables()
    {
        client(QStringLiteral("U0744"));
        // The doubled quote is SQL's way to write one, so the stored name is 恒'信. The variable
        // must carry it unchanged, without doubling.
        exec(QStringLiteral("update E_UnitInfo set UnitName='恒''信',CWCode='C07',ManageFee=40.5 where UnitID='U0744'"));
        setSysParaForTest();
        // An item in use yields a variable named after its FieldName with its ItemName as the
        // value, here XM1 = 岗位工资. The item with IfUse 0 must yield no variable at all, not an
        // empty one.
        exec(QStringLiteral("insert into D_WageItem (UnitID,OrderID,ItemName,IfUse,FieldName) values ('U0744',1,'岗位工资','1','XM1'),"
                            "('U0744',2,'停用','0','XM2')"));
        person(QStringLiteral("P1"), QStringLiteral("U0744"));
        // The client's one person is insured for A01 and A04, which the summary counts as heads
        // per kind: A01N is 1, A05N is 0.
        exec(QStringLiteral("update E_UnitPerson set boolA01='1',boolA04='1' where PrsID='P1'"));
        list(QStringLiteral("G000001"), QStringLiteral("U0744"), QStringLiteral("202603"));
        row(QStringLiteral("G000001"), QStringLiteral("P1"), QStringLiteral("P1某"), {{"YFWage", 100}});
        // Turned into a map so that a missing name can be told from an empty value by contains().
        // If a name came twice, the later value would win.
        const auto asMap = [](const std::vector<std::pair<QString, QString>>& v) {
            QMap<QString, QString> m;
            for (const auto& [k, x] : v)
                m.insert(k, x);
            return m;
        };
        PrintContext c;
        c.unitId = QStringLiteral("U0744");
        c.theMonth = QStringLiteral("202604");
        c.wageMonth = QStringLiteral("202603");
        c.remark = QStringLiteral("202604-202606");
        c.feeWageMonth = QStringLiteral("202603");
        c.operatorName = QStringLiteral("张三");
        QMap<QString, QString> v = asMap(PrintVariables(PrintEntry::Detail2, c));
        // The remark 202604-202606 covers both ends, so it counts 3 months and ends in 202606; the
        // two following months are 202607 and 202608. TheMonthAdd2 counts from the natural month
        // instead: 202604 plus 2 is 202606.
        QCOMPARE(v.value(QStringLiteral("MonthCount")), QStringLiteral("3"));
        QCOMPARE(v.value(QStringLiteral("EndMonth")), QStringLiteral("202606"));
        QCOMPARE(v.value(QStringLiteral("EndMonthAdd1")), QStringLiteral("202607"));
        QCOMPARE(v.value(QStringLiteral("EndMonthAdd2")), QStringLiteral("202608"));
        QCOMPARE(v.value(QStringLiteral("MonthSplit")), QStringLiteral("-"));
        QCOMPARE(v.value(QStringLiteral("TheMonthAdd2")), QStringLiteral("202606"));
        QCOMPARE(v.value(QStringLiteral("UnitName")), QStringLiteral("恒'信"));
        QCOMPARE(v.value(QStringLiteral("XM1")), QStringLiteral("岗位工资"));
        QVERIFY(!v.contains(QStringLiteral("XM2")));
        QCOMPARE(v.value(QStringLiteral("CorpName")), QStringLiteral("某某人力"));
        c.remark.clear();
        v = asMap(PrintVariables(PrintEntry::Detail1, c));
        // Without a range the print covers one month. MonthSplit is then present but empty, or at
        // least reads so, while EndMonth must be absent altogether.
        QCOMPARE(v.value(QStringLiteral("MonthCount")), QStringLiteral("1"));
        QCOMPARE(v.value(QStringLiteral("MonthSplit")), QString());
        QVERIFY(!v.contains(QStringLiteral("EndMonth")));
        v = asMap(PrintVariables(PrintEntry::Summary, c));
        QCOMPARE(v.value(QStringLiteral("UManageFee")), QStringLiteral("40.50"));
        QCOMPARE(v.value(QStringLiteral("A01N")), QStringLiteral("1"));
        QCOMPARE(v.value(QStringLiteral("A05N")), QStringLiteral("0"));
        // In the summary PrsName is the operator who prints, not the paid person P1某.
        QCOMPARE(v.value(QStringLiteral("PrsName")), QStringLiteral("张三"));
        // The slot numbers do not follow the names: Detail2 has slot 1 and Detail1 slot 2. The
        // number selects the client's stored layout, so swapping them would print with the other
        // layout.
        QCOMPARE(PrintSlot(PrintEntry::Detail2), 1);
        QCOMPARE(PrintSlot(PrintEntry::Detail1), 2);
        QCOMPARE(PrintSlot(PrintEntry::Summary), 3);
    }

    // SDSQZ 5000; brackets 0/3000/3/0, 3000/12000/10/210, 12000/25000/20/1410;
    // A01 deducted before tax.
    void taxQuery()
    {
        exec(QStringLiteral("update A_SysPara set SettingValue='5000' where SettingName='SDSQZ'"));
        exec(QStringLiteral("insert into D_GYSDS (xx,sx,sl,kcs) values (0,3000,3,0),(3000,12000,10,210),(12000,25000,20,1410)"));
        // A01 alone is deducted before tax, so the PrsA03Fee of 200.00 in the first row must not
        // lower the taxable wage.
        exec(QStringLiteral("update D_InsureType set BoolBeforeSDS=case when InsureID='A01' then '1' else '0' end"));
        client(QStringLiteral("U1"));
        client(QStringLiteral("U2"));
        person(QStringLiteral("P1"), QStringLiteral("U1"));
        list(QStringLiteral("G000001"), QStringLiteral("U1"), QStringLiteral("202603"));
        list(QStringLiteral("G000002"), QStringLiteral("U1"), QStringLiteral("202603"), QStringLiteral("1"));
        list(QStringLiteral("G000003"), QStringLiteral("U2"), QStringLiteral("202603"));
        // This list is of kind 2, not posted and carries a tax of 0. It must add nothing to U1:
        // with its 5000 the YfWage below would read 17206.00.
        list(QStringLiteral("G000004"), QStringLiteral("U1"), QStringLiteral("202603"), QStringLiteral("2"));
        exec(QStringLiteral("update B_WageListOrgin set boolJZ='1' where WageListID in ('G000001','G000002')"));
        row(QStringLiteral("G000001"), QStringLiteral("P1"), QStringLiteral("P1某"),
            {{"YFWage", QStringLiteral("9800.00")}, {"PrsA01Fee", QStringLiteral("784.00")}, {"A01Fixed", QStringLiteral("10.00")},
             {"PrsA03Fee", QStringLiteral("200.00")}, {"SDS", QStringLiteral("160.00")}, {"FactWage", 8000}});
        row(QStringLiteral("G000002"), QStringLiteral("P1"), QStringLiteral("P1某"),
            {{"YFWage", QStringLiteral("3200.00")}, {"SDS", QStringLiteral("90.00")}, {"FactWage", 3110}});
        row(QStringLiteral("G000004"), QStringLiteral("P1"), QStringLiteral("P1某"), {{"YFWage", 5000}, {"SDS", 0}});
        row(QStringLiteral("G000003"), QStringLiteral("P1"), QStringLiteral("P1某"), {{"YFWage", QStringLiteral("5000.00")}, {"SDS", 3}});
        const QStringList cols{QStringLiteral("UnitID"), QStringLiteral("FeeValue"), QStringLiteral("YfWage"),
                               QStringLiteral("jsgz"),   QStringLiteral("sl"),       QStringLiteral("kcs"),
                               QStringLiteral("FactWage")};
        TaxConditions c;
        QString error;
        // U1: 9800 - 784 - 10 + 3200 = 12206.00, less 5000 gives jsgz 7206.00, in the bracket 3000
        // to 12000 with 0.10 and 210.00. FeeValue is the stored tax, 160 + 90, not a new
        // calculation, which would give 510.60. U2 ends at exactly 0.00, which belongs to no
        // bracket, hence NULL; its missing FactWage reads 0.00.
        QCOMPARE(rows(TaxSql(c, &error), cols), (QStringList{QStringLiteral("U1|250.00|12206.00|7206.00|0.10|210.00|11110.00"),
                                                             QStringLiteral("U2|3.00|5000.00|0.00|NULL|NULL|0.00")}));
        c.unitIds = {QStringLiteral("U1")};
        c.posted = Tri::No;
        // U1's normal and bonus lists are posted and G000004 stays out here too, so nothing is
        // left for the unposted state.
        QCOMPARE(rows(TaxSql(c, &error), cols), QStringList{});
        c.posted = Tri::Yes;
        QCOMPARE(rows(TaxSql(c, &error), cols).size(), 1);
        // the threshold 1600 when none is set
        exec(QStringLiteral("update A_SysPara set SettingValue='' where SettingName='SDSQZ'"));
        // With the setting empty the wage is the same and only the threshold changes: 12206 - 1600
        // = 10606.00.
        QCOMPARE(rows(TaxSql(c, &error), {QStringLiteral("jsgz")}), QStringList{QStringLiteral("10606.00")});
        exec(QStringLiteral("update A_SysPara set SettingValue='abc' where SettingName='SDSQZ'"));
        // A text that is no number is not replaced by the default. The statement stays empty and
        // the reason goes into error, so a caller must test the statement before opening it.
        QVERIFY(TaxSql(c, &error).sql.isEmpty());
        QCOMPARE(error, QStringLiteral("个人所得税参数不是有效数字，请检查！"));
    }

    void personWageQuery()
    {
        client(QStringLiteral("U1"));
        list(QStringLiteral("G000001"), QStringLiteral("U1"), QStringLiteral("202601"));
        list(QStringLiteral("G000002"), QStringLiteral("U1"), QStringLiteral("202601"), QStringLiteral("3"));
        row(QStringLiteral("G000001"), QStringLiteral("P1"), QStringLiteral("李_四"), {{"YFWage", 1}});
        row(QStringLiteral("G000002"), QStringLiteral("P1"), QStringLiteral("李_四"), {{"YFWage", 2}});
        row(QStringLiteral("G000002"), QStringLiteral("P2"), QStringLiteral("李二四"), {{"YFWage", 3}});
        PersonConditions c;
        c.prsName = QStringLiteral("_");
        // As a pattern the underscore would match any one character and bring in 李二四 of G000002 as
        // a third row. It is found in the middle of 李_四, so the name condition matches a part of
        // the name.
        QCOMPARE(rows(PersonWageSql(c), {QStringLiteral("WageListID"), QStringLiteral("PrsID")}),
                 (QStringList{QStringLiteral("G000001|P1"), QStringLiteral("G000002|P1")}));
        c.part = true;
        c.boon = 3;
        // The name condition still applies beside the kind, so P2 of the same list stays out and
        // one row is left.
        QCOMPARE(rows(PersonWageSql(c), {QStringLiteral("WageListID")}), QStringList{QStringLiteral("G000002")});
    }

    void changeQuery()
    {
        client(QStringLiteral("U1"));
        client(QStringLiteral("U2"), QStringLiteral("人事代理"));
        for (const char* p : {"P1", "P2", "P3"})
            person(QLatin1String(p), QStringLiteral("U1"));
        person(QStringLiteral("P4"), QStringLiteral("U2"));
        person(QStringLiteral("P5"), QStringLiteral("U2"));   // filed under U1, moved to U2 since
        list(QStringLiteral("G000001"), QStringLiteral("U1"), QStringLiteral("202601"));
        list(QStringLiteral("G000002"), QStringLiteral("U2"), QStringLiteral("202601"));
        // Files one change; an empty kind marks a change of the wage list itself and "A01" one of
        // an insurance. The type goes through fromUtf8 because it is Chinese text, which
        // QLatin1String would garble; the codes are plain ASCII.
        const auto change = [](const char* listId, const char* unit, const char* prs, const char* type, const char* kind) {
            exec(QStringLiteral("insert into B_WagePrsChange (WageListID,UnitID,PrsID,PrsName,ChangeType,InsureType,WageMonth,"
                                "TheMonth) values (?,?,?,?,?,?,'202601','202601')"),
                 {QLatin1String(listId), QLatin1String(unit), QLatin1String(prs), QLatin1String(prs) + QStringLiteral("某"),
                  QString::fromUtf8(type), QLatin1String(kind)});
        };
        change("G000001", "U1", "P1", "增加", "");
        change("G000001", "U1", "P2", "增加", "");
        change("G000001", "U1", "P3", "减少", "");
        change("G000001", "U1", "P1", "增加", "A01");   // an insurance change
        change("G000001", "U1", "P5", "增加", "");
        change("G000002", "U2", "P4", "减少", "");
        ChangeConditions c;
        QCOMPARE(rows(ChangeDetailSql(c), {QStringLiteral("PrsID")}), QStringList{});   // nothing posted yet
        exec(QStringLiteral("update B_WageListOrgin set boolJZ='1'"));
        // P1 appears once although it has two changes, since the insurance change is left out. P5
        // is missing because the person's present client, U2, is not the one the change was filed
        // under.
        QCOMPARE(rows(ChangeDetailSql(c), {QStringLiteral("PrsID"), QStringLiteral("UnitName"), QStringLiteral("PrsCode")}),
                 (QStringList{QStringLiteral("P1|单位U1|1101P1"), QStringLiteral("P2|单位U1|1101P2"),
                              QStringLiteral("P3|单位U1|1101P3"), QStringLiteral("P4|单位U2|1101P4")}));
        // U1 counts P1 and P2 as added and P3 as removed, by the same rules as the details. A
        // client with no additions must show 0, not NULL, as U2 does.
        QCOMPARE(rows(ChangeCountSql(c), {QStringLiteral("UnitID"), QStringLiteral("AddPrsCount"), QStringLiteral("DelPrsCount")}),
                 (QStringList{QStringLiteral("U1|2|1"), QStringLiteral("U2|0|1")}));
        c.kind = CustomKind::Agency;   // 人力资源外包
        QCOMPARE(rows(ChangeDetailSql(c), {QStringLiteral("PrsID")}), QStringList{QStringLiteral("P4")});
        c = {};
        c.changeType = 1;
        c.unitIds = {QStringLiteral("U1")};
        // changeType 1 selects the additions, so P3's removal drops out.
        QCOMPARE(rows(ChangeDetailSql(c), {QStringLiteral("PrsID")}), (QStringList{QStringLiteral("P1"), QStringLiteral("P2")}));
    }

private:
    // Counts first and then inserts or updates, so it works whether or not the new database
    // already has a CorpName row.
    void setSysParaForTest()
    {
        if (GetValue(QStringLiteral("select count(*) from A_SysPara where SettingName='CorpName'")).toInt() == 0)
            exec(QStringLiteral("insert into A_SysPara (SettingName,SettingValue) values ('CorpName','某某人力')"));
        else
            exec(QStringLiteral("update A_SysPara set SettingValue='某某人力' where SettingName='CorpName'"));
    }
};

CORVANE_TEST_MAIN(TestWageQueries)
#include "test_wage_queries.moc"
