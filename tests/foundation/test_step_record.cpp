// The record of what the writing steps do on one small world (one client,
// one wage list, one month): for each step the tables it writes, the step
// keys it holds at each write and the order in which it took them, as the
// connection's observer saw them. It fails when two steps write one table
// and one of them writes it without a key the other holds there, when a
// step decides on rows another step writes without that step's key, when
// two steps take two keys in opposite orders, and when a step's record
// names none of the tables it is known to write.
#include "accounts/logic/fee_register.h"
#include "accounts/logic/service_types.h"
#include "accounts/logic/settlement.h"
#include "accounts/logic/unit_month_fee.h"
#include "accounts/logic/unit_month_dzd.h"
#include "accounts/logic/unit_month_kpi.h"
#include "accounts/logic/unit_month_kpi_summary.h"
#include "archives/logic/arch_flow.h"
#include "archives/logic/arch_kpi.h"
#include "clients/logic/change_import.h"
#include "clients/logic/client_company.h"
#include "clients/logic/client_records.h"
#include "clients/logic/import_map.h"
#include "clients/logic/person_entry.h"
#include "clients/logic/person_import.h"
#include "clients/logic/personal_clients.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "foundation/step_observer.h"
#include "foundation/text_helpers.h"
#include "insurance_month/logic/month_list.h"
#include "insurance_month/logic/month_stat.h"
#include "recruitment/logic/hiring.h"
#include "tools/crewshift/logic/change_register.h"
#include "wages/logic/fee_approval.h"
#include "wages/logic/fee_calc.h"
#include "wages/logic/list_reversal.h"
#include "wages/logic/list_rows.h"
#include "wages/logic/wage_import.h"
#include "wages/logic/wage_workbench.h"
#include "test_support.h"
#include "../wages/wage_fixture.h"

#include <QDir>
#include <QRegularExpression>
#include <map>
#include <set>

namespace steprecord {

using namespace wagefix;

// The steps and the fixture share this client, list and month, and all steps run in one database,
// so rows that one step stores are there for the next. A change to one of these values also has to
// fit the rows world() lays down.
const QString U = QStringLiteral("U001");
const QString L = QStringLiteral("G000001");
const QString M = QStringLiteral("202602");   // the list's natural month

// Tables a step may write without a step key, guarded otherwise. Temporary
// tables of the connection are left out of the record: no other
// workstation sees them.
const std::map<QString, QString>& Exempt()
{
    // The names here must be in lower case. The test looks a table up by the form name() gives, so
    // an entry written as A_OprLog would match nothing and the table would be checked like any
    // other.
    static const std::map<QString, QString> list{
        {QStringLiteral("a_sqlerr"), QStringLiteral("log of failed statements, written after the step")},
        {QStringLiteral("a_oprlog"), QStringLiteral("the system log, rows only added")},
        {QStringLiteral("a_autocode"), QStringLiteral("numbering: one row's increment in one statement, the row lock orders takers")},
    };
    return list;
}

// One write: the table and the keys held at it.
struct Write {
    // Kept in the spelling of the SQL statement. Comparisons go through name(), since statements
    // may spell one table in different cases.
    QString table;
    // A copy of g_held at the moment of the write, in the order the keys were taken. A transaction
    // that takes K1, writes T, takes K2 and writes T again gives two entries, [K1] and [K1, K2].
    // An empty list means the write was made with no key held.
    QStringList keys;
};
// Filled from two sides: the test copies the first three fields from the Step and sets the
// outcome, while observe() and endTransaction() add the writes, reads and orders through g_record
// as the step runs.
struct Record {
    QString step;
    // One hit is enough: the test asks that at least one of these tables is written, not that all
    // are. An empty list turns the check off for the step.
    QStringList expected;          // tables the step is known to write
    // These names also choose which reads observe() keeps. A read of a table not listed here
    // leaves no trace in the record.
    QStringList decidesOn;         // tables it reads to decide what it writes
    std::vector<Write> writes;
    std::vector<Write> reads;      // reads of the decidesOn tables
    // A transaction that took no key adds nothing here. One that took a single key adds a list of
    // one, which yields no pair when the orders are compared.
    std::vector<QStringList> orders;   // keys in the order taken, per transaction
    // Empty when the step succeeded. A refusal is printed, and repeated in the fault text if the
    // step wrote none of its expected tables, but it is not counted as a fault by itself.
    QString outcome;
};

// Null between steps. observe() then still follows keys, transactions and temporary tables but
// stores no writes or reads, which keeps the preparations of a step out of its record. It points
// at a local of the test's loop, so it must be null again before that local goes.
Record* g_record = nullptr;
// Filled even while g_record is null, because observe() handles key events before it looks at the
// record. The test therefore empties it through endTransaction() before it opens a new record.
QStringList g_held;               // keys of the open transaction
// Held in lower case and not emptied between steps: a temporary table lives as long as the
// connection, so one made in an early step must still be recognised in a later one.
std::set<QString> g_temporary;    // temporary tables made on the connection

// The one form in which table names are compared and used as map keys. A lookup that skips it
// would treat B_MonthWage and b_monthwage as two tables.
QString name(const QString& t) { return t.toLower(); }

// Called by observe() when a statement ends the transaction, and by the test around each step, so
// that keys still listed at a step's end are stored with that step and not carried into the next.
void endTransaction()
{
    // The list is stored only when a record is open and at least one key was taken. Keys taken
    // while the world is being prepared are dropped by the clear below.
    if (g_record && !g_held.isEmpty())
        g_record->orders.push_back(g_held);
    g_held.clear();
}

// Finds the tables by pattern, not by parsing. One statement may give several names, and they come
// out by kind of write, not by place: "with d as (delete from A returning *) insert into B select
// * from d" gives B and then A, because the insert pattern is searched first.
QStringList tablesWritten(const QString& sql)
{
    // The optional middle part accepts forms such as "insert or replace into T", where T is still
    // the name captured.
    static const QRegularExpression insert(QStringLiteral("\\binsert\\s+(?:or\\s+\\w+\\s+)?into\\s+([A-Za-z_]\\w*)"),
                                           QRegularExpression::CaseInsensitiveOption);
    // The name must be followed by set, with room for an alias in between: "update T as x set"
    // gives T. A locking "for update" that closes a select has no set after it and so is not taken
    // for a write.
    static const QRegularExpression update(QStringLiteral("(?:^|[\\s;(])update\\s+([A-Za-z_]\\w*)(?:\\s+(?:as\\s+)?\\w+)?\\s+set\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression remove(QStringLiteral("\\bdelete\\s+from\\s+([A-Za-z_]\\w*)"),
                                           QRegularExpression::CaseInsensitiveOption);
    // Anchored to the start of the text, unlike the patterns above, so the word copy inside
    // another statement, for example as a column name, does not count as a write.
    static const QRegularExpression copy(QStringLiteral("^\\s*copy\\s+([A-Za-z_]\\w*)"), QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    for (const QRegularExpression* re : {&insert, &update, &remove, &copy}) {
        // All matches in the text are collected, because a batch or a statement with nested writes
        // may change more than one table. The same table can come out twice, which does no harm:
        // the checks intersect the key lists.
        auto it = re->globalMatch(sql);
        while (it.hasNext()) {
            const QString t = it.next().captured(1);
            // The "do update set" of an upsert names no table, so a match that took the word set
            // for a table name is dropped.
            if (t.compare(QLatin1String("set"), Qt::CaseInsensitive) != 0)
                out << t;
        }
    }
    return out;
}

// The callback given to SetStepObserver(). Events must arrive in the order they happened: a write
// is stored with the keys reported before it in the same transaction, and a key reported
// afterwards does not count for it.
void observe(StepEvent event, const QString& text)
{
    if (event == StepEvent::Key) {
        // A key taken again keeps its first place. K1, K2, K1 is stored as [K1, K2], so the repeat
        // does not look like K2 being taken before K1.
        if (!g_held.contains(text))
            g_held << text;
        // The text of a key event is the key itself, not SQL, so it must not reach the patterns
        // below.
        return;
    }
    static const QRegularExpression temp(QStringLiteral("^\\s*create\\s+temp(?:orary)?\\s+table\\s+(?:if\\s+not\\s+exists\\s+)?(\\w+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    // The look-ahead leaves out "rollback to" a savepoint: that statement does not end the
    // transaction, so the keys listed so far stay on the list for the writes that follow.
    static const QRegularExpression end(QStringLiteral("^\\s*(commit|end|rollback)\\b(?!\\s+to\\b)"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch tm = temp.match(text);
    // Noted before the test for an open record, so a temporary table created while a step is being
    // prepared is also left out when the step itself writes to it.
    if (tm.hasMatch())
        g_temporary.insert(name(tm.captured(1)));
    // Also handled before the test for an open record. Otherwise the keys of a preparation's
    // transaction would still be listed when the step starts.
    if (end.match(text).hasMatch()) {
        endTransaction();
        return;
    }
    // From here on only writes and reads are stored, and these belong to a running step.
    // Everything above is bookkeeping that has to go on between steps as well.
    if (!g_record)
        return;
    // The entry takes g_held by value, so keys taken later in the transaction do not change what
    // was held at this write.
    for (const QString& t : tablesWritten(text))
        if (!g_temporary.count(name(t)))
            g_record->writes.push_back({t, g_held});
    // A table counts as read where it follows from or join. A "delete from" it therefore counts as
    // a read too, while "insert into" or "update" alone does not. Each watched table gives at most
    // one entry per statement, however often the text names it.
    for (const QString& t : g_record->decidesOn)
        if (text.contains(QRegularExpression(QStringLiteral("\\b(from|join)\\s+%1\\b").arg(t), QRegularExpression::CaseInsensitiveOption)))
            g_record->reads.push_back({t, g_held});
}

// A step of the record: what it is known to write, what it decides on,
// how to bring the world to where a clerk runs it, and the step itself
// (empty when it succeeded, else what it said).
struct Step {
    // Must be different for each step: the printed record is keyed by it, and two steps of one
    // name would be merged there into one line. It is also what a fault message names.
    QString name;
    QStringList expected;
    QStringList decidesOn;
    // May be left empty, which the test checks before calling it. It runs while no record is open,
    // so its own writes are not charged to the step.
    std::function<void()> before;
    // Only what happens inside this call is recorded. Queries a lambda makes here to find a row id
    // are observed too, and count as reads if they touch a table listed in decidesOn.
    std::function<QString()> run;
};

// Turns a failure without a text into "failed", so that an empty outcome can be relied on to mean
// success.
QString said(bool ok, const QString& message) { return ok ? QString() : (message.isEmpty() ? QStringLiteral("failed") : message); }

// A grid's row writer runs inside the grid's one transaction.
QString asGrid(const std::function<QString()>& write)
{
    // Opened before the writer runs, so that the keys it takes and the rows it stores fall into
    // one transaction, as the row writers expect of the grid that calls them.
    TransactionGuard tx(TransactionGuard::AllOrNothing);
    const QString refused = write();
    // Commits only when the writer had nothing to refuse. A refusal goes back to the caller with
    // no commit, and the guard closes the transaction when it leaves scope.
    if (refused.isEmpty() && !tx.commit())
        return QStringLiteral("commit failed");
    return refused;
}

// The query must have exactly one placeholder, since the list number is bound here. A min or max
// over no rows gives null, which becomes id 0, so a step that needs an existing row depends on an
// earlier step or its own preparation to have made it.
qlonglong idOf(const QString& sql) { return GetValue(sql, {L}).toLongLong(); }

// A failing statement only prints a warning and the run goes on. When a step's outcome is
// unexpected, look for a "fixture:" line before it first.
void exec2(const QString& sql, const SqlParams& p = {})
{
    const SetupRows setup;   // the world's own rows and state flips between steps
    if (!ExecSQLCmd(sql, p))
        qWarning("fixture: %s", qPrintable(sql));
}

// The world: the wage list of the wage tests, its client with five
// persons, the service catalogue, an archive of the client.
void world()
{
    // OperatorInfo is a global, so it is reset before the needed fields are set and nothing set
    // elsewhere shows through. The code s1 is used again as the owner of the column map in the
    // person import step.
    OperatorInfo = TOperatorInfo();
    OperatorInfo.OprCode = QStringLiteral("s1");
    OperatorInfo.OprName = QStringLiteral("记账员");
    OperatorInfo.IfAdmin = QStringLiteral("1");
    taxTable();
    kinds();
    // H is the person the change, add and remove steps work on by name, so the list has to contain
    // him before the steps start.
    engineList(L, U, {QStringLiteral("H")});
    // These updates change rows and add none, so they must come after the calls that lay down the
    // client and its persons. Run earlier, they would match nothing and give no error.
    exec2(QStringLiteral("update E_UnitInfo set UnitState='正常',CustomType='劳务派遣' where UnitID=?"), {U});
    exec2(QStringLiteral("update E_UnitPerson set UnitName=?,PrsState='在职' where UnitID=?"), {QStringLiteral("单位") + U, U});
    struct T {
        const char *name, *standard, *cycle;
    };
    // The three columns are name, standard and cycle, and a cycle of "1" becomes true, so only the
    // first service has it set. Later steps refer to 档案 as S002 with the standard 45 given here,
    // so a change to this list has to be matched there.
    for (const T& t : {T{"档案", "45", "1"}, T{"培训", "80", "0"}, T{"体检", "60", "0"}}) {
        servicetype::ServiceTypeInput in;
        in.name = QString::fromUtf8(t.name);
        in.standard = QString::fromUtf8(t.standard);
        in.cycle = QByteArray(t.cycle) == "1";
        in.invoiceType = QStringLiteral("其他");
        in.serviceMode = QStringLiteral("共享使用");
        if (!servicetype::SaveServiceType(in).ok)
            qWarning("fixture: service type");
    }
}

// Looks through both lists because a service may be offered under either: an earlier step gives
// the client a contract row for S002. The first hit wins. An unknown id returns an empty offer,
// which the caller notices only through the result of AddService().
feereg::ServiceOffer offer(const feereg::Payer& payer, const QString& serviceId)
{
    for (const feereg::ServiceOffer& o : feereg::OtherServices(payer))
        if (o.serviceId == serviceId)
            return o;
    for (const feereg::ServiceOffer& o : feereg::ContractedServices(payer))
        if (o.serviceId == serviceId)
            return o;
    return {};
}

// The steps that store persons each use a different PrsCode. They share one database, so a number
// used twice would meet the person stored by the step before instead of adding a new one.
records::TPersonInfo newPerson(const QString& code, const QString& personName)
{
    records::TPersonInfo p;
    p.PrsName = personName;
    p.PrsCode = code;
    p.UnitID = U;
    p.UnitName = QStringLiteral("单位") + U;
    p.PrsIntState = QStringLiteral("2");
    p.PrsState = PrsStateOnJob;
    return p;
}

// The order of the list is part of the test. Calculation makes the fee rows that are edited later,
// approval comes before the month's figures and its reversal after them, and the list is deleted
// only when no step needs it any more. A new step belongs where the rows it works on exist and
// where it does not spoil those of its successors.
std::vector<Step> Steps()
{
    using namespace wagebench;
    // Puts the list back to neither submitted nor posted. Steps that change the list use it as
    // their preparation, so they do not depend on the flags an earlier submission left behind.
    const auto open = [] { exec2(QStringLiteral("update B_WageListOrgin set boolSubmit='0',boolJZ='0' where WageListID=?"), {L}); };
    const QStringList wageRows{QStringLiteral("B_MonthWage")};
    const QStringList feeRows{QStringLiteral("B_MonthUnitFee")};
    const QStringList head{QStringLiteral("B_WageListOrgin")};
    const QStringList kpi{QStringLiteral("B_UnitMonthKPI")};
    std::vector<Step> s;
    // the grids' typed cells, written by their wing's logic under the rows' keys
    const QStringList changeRows{QStringLiteral("B_WagePrsChange")};
    s.push_back({QStringLiteral("变动 表格保存"), changeRows, {}, [open] {
                     open();
                     // Lays down a change row for the step to edit. As the newest row of the list
                     // it is the one that max(ID) finds in the step.
                     exec2(QStringLiteral("insert into B_WagePrsChange (UnitID,TheMonth,WageMonth,WageListID,PrsID) values (?,?,?,?,'H')"),
                           {U, M, M, L});
                 },
                 [] {
                     return asGrid([] {
                         return listrows::SaveChangeRow(idOf(QStringLiteral("select max(ID) from B_WagePrsChange where WageListID=?")),
                                                        {{QStringLiteral("YFWage"), QStringLiteral("100")}});
                     });
                 }});
    s.push_back({QStringLiteral("工资 表格保存"), wageRows, {}, open, [] {
                     return asGrid([] {
                         return listrows::SaveWageRow(idOf(QStringLiteral("select min(ID) from B_MonthWage where WageListID=?")),
                                                      {{QStringLiteral("YFWage"), QStringLiteral("5000")}});
                     });
                 }});
    s.push_back({QStringLiteral("对账单 差异原因"), wageRows, {}, {}, [] {
                     return asGrid([] {
                         return dzd::SaveDiffReason(idOf(QStringLiteral("select min(ID) from B_MonthWage where WageListID=?")),
                                                    QStringLiteral("A01"), QStringLiteral("基数不同"));
                     });
                 }});
    // wages
    s.push_back({QStringLiteral("工资 费用计算"), wageRows + feeRows, {}, open, [] {
                     CalcOptions o;
                     o.rate = QStringLiteral("5");
                     const Outcome r = CalculateList(U, L, o);
                     return said(r.ok, r.message);
                 }});
    // The same calculation as the step before, started from the other bench. It is a step of its
    // own so that the keys taken on this way through the code are compared separately.
    s.push_back({QStringLiteral("保险工作台 费用计算"), wageRows + feeRows, {}, open, [] {
                     CalcOptions o;
                     o.bench = Bench::Insurance;
                     o.rate = QStringLiteral("5");
                     const Outcome r = CalculateList(U, L, o);
                     return said(r.ok, r.message);
                 }});
    s.push_back({QStringLiteral("工资 单位汇总计算"), feeRows, {}, open, [] {
                     const Outcome r = CalculateUnitTotal(U, L, QStringLiteral("5"));
                     return said(r.ok, r.message);
                 }});
    s.push_back({QStringLiteral("费用 表格保存"), feeRows, {}, open, [] {
                     // The row comes from the calculation steps above. Without them min(ID) would
                     // be null and the writer would be given id 0.
                     return asGrid([] {
                         return listrows::SaveFeeRow(idOf(QStringLiteral("select min(ID) from B_MonthUnitFee where WageListID=?")),
                                                     {{QStringLiteral("ManageFee"), QStringLiteral("80")}});
                     });
                 }});
    s.push_back({QStringLiteral("工资 添加"), wageRows, {}, [open] {
                     open();
                     // H is already on the list, so he is taken off first. Otherwise AddPersons()
                     // would have nobody new to add and the step might write nothing.
                     exec2(QStringLiteral("delete from B_MonthWage where WageListID=? and PrsID='H'"), {L});
                 },
                 [] {
                     const Outcome r = AddPersons(L, {QStringLiteral("H")});
                     return said(r.ok, r.message);
                 }});
    // Removes H, whom the previous step has just put back, so these two cannot change places. The
    // steps after this one find the list without him.
    s.push_back({QStringLiteral("工资 删除人员"), wageRows, {}, open, [] {
                     const Outcome r = RemovePerson(GetValue(QStringLiteral("select ID from B_MonthWage where WageListID=? and PrsID='H'"), {L})
                                                        .toLongLong());
                     return said(r.ok, r.message);
                 }});
    s.push_back({QStringLiteral("工资 调入保险费"), wageRows, {}, open, [] {
                     const Outcome r = FetchInsureFees(L);
                     return said(r.ok, r.message);
                 }});
    s.push_back({QStringLiteral("工资 调入补缴"), wageRows, {}, open, [] {
                     const Outcome r = FetchBackPayments(L);
                     return said(r.ok, r.message);
                 }});
    s.push_back({QStringLiteral("工资 批量更改"), wageRows, {}, open, [] {
                     const Outcome r = UpdateColumn(L, QStringLiteral("管理费"), Decimal::fromInt(7), true, {});
                     return said(r.ok, r.message);
                 }});
    s.push_back({QStringLiteral("工资 提交"), head, {}, [open] {
                     open();
                     // The steps before this one changed wage rows and removed a person, so the
                     // list and the unit total are calculated afresh before it is submitted. This
                     // happens while no record is open, so the step's own entry shows the
                     // submission alone.
                     CalcOptions o;
                     o.rate = QStringLiteral("5");
                     CalculateList(U, L, o);
                     CalculateUnitTotal(U, L, QStringLiteral("5"));
                 },
                 [] {
                     const Outcome r = SubmitList(Bench::Wage, L);
                     return said(r.ok, r.message);
                 }});
    s.push_back({QStringLiteral("费用 费用计算"), feeRows, {}, open, [] {
                     feecalc::CalcOptions o;
                     o.rate = QStringLiteral("0");
                     const feecalc::Outcome r = feecalc::CalculateList(U, L, o);
                     return said(r.ok, r.message);
                 }});
    s.push_back({QStringLiteral("费用 提交"), head, {}, open, [] {
                     const feecalc::Outcome r = feecalc::SubmitList(L);
                     return said(r.ok, r.message);
                 }});
    s.push_back({QStringLiteral("费用审核"), QStringList{QStringLiteral("B_ShoutPay")} + head, {}, [] {
                     // The flags are set by hand, boolSubmit to 2 and boolJZ to 0, so the approval
                     // starts from a known state and does not depend on what the submission steps
                     // left.
                     exec2(QStringLiteral("update B_WageListOrgin set boolSubmit='2',boolJZ='0' where WageListID=?"), {L});
                 },
                 [] {
                     feeapprove::ApproveInput in;
                     in.unitId = U;
                     in.unitName = QStringLiteral("单位") + U;
                     in.wageListId = L;
                     const feeapprove::Outcome r = feeapprove::ApproveList(in);
                     return said(r.ok, r.message);
                 }});
    // the month's figures (after the list is posted)
    s.push_back({QStringLiteral("单位指标 初始化"), kpi, {}, {}, [] {
                     const unitkpi::Outcome r = unitkpi::InitializeMonth(M, true);
                     return said(r.ok, r.message);
                 }});
    s.push_back({QStringLiteral("单位指标 全部生成"), kpi, {}, {}, [] {
                     unitkpi::MonthFilter f;
                     f.month = M;
                     const unitkpi::Outcome r = unitkpi::GenerateMonth(f);
                     return said(r.ok, r.message);
                 }});
    s.push_back({QStringLiteral("单位指标 单个生成"), kpi, {}, {}, [] {
                     const unitkpi::Outcome r = unitkpi::GenerateUnitMonthKPI(M, U, true, QStringLiteral("单位") + U);
                     return said(r.ok, r.message);
                 }});
    s.push_back({QStringLiteral("单位指标 表格保存"), kpi, {}, {}, [] {
                     return asGrid([] {
                         // The row to edit is one that the initialise or generate steps above
                         // stored for this month, so this step cannot come before them.
                         return unitkpi::SaveMonthRow(
                             GetValue(QStringLiteral("select min(ID) from B_UnitMonthKPI where TheMonth=?"), {M}).toString(),
                             {{QStringLiteral("A01Fee"), QStringLiteral("1")}});
                     });
                 }});
    s.push_back({QStringLiteral("对账单 调入"), kpi, {}, {}, [] {
                     const dzd::Outcome r = dzd::Build(U, M);
                     return said(r.ok, r.message);
                 }});
    s.push_back({QStringLiteral("部门汇总 生成"), {QStringLiteral("B_UnitMonthInsureKPI")}, {}, {}, [] {
                     const kpisummary::Outcome r = kpisummary::GenerateSummary(M, true);
                     return said(r.ok, r.message);
                 }});
    s.push_back({QStringLiteral("部门汇总 重新生成"), {QStringLiteral("B_UnitMonthInsureKPI")}, {}, {}, [] {
                     const kpisummary::Outcome r = kpisummary::RegenerateSummary(M);
                     return said(r.ok, r.message);
                 }});
    // Both kinds go through the same three steps. The table name starts each step's name, which
    // keeps the six names apart, and k is captured by value because the lambdas run long after
    // this loop has ended.
    for (archkpi::Kind k : {archkpi::Kind::Arch, archkpi::Kind::Arched}) {
        const QString t = archkpi::TableOf(k);
        s.push_back({t + QStringLiteral(" 初始化"), {t}, {}, {}, [k] {
                         const archkpi::Outcome r = archkpi::InitializeMonth(k, M, true);
                         return said(r.ok, r.message);
                     }});
        s.push_back({t + QStringLiteral(" 全部生成"), {t}, {}, {}, [k] {
                         archkpi::MonthFilter f;
                         f.month = M;
                         const archkpi::Outcome r = archkpi::GenerateMonth(k, f);
                         return said(r.ok, r.message);
                     }});
        s.push_back({t + QStringLiteral(" 单个生成"), {t}, {}, {}, [k] {
                         const archkpi::Outcome r = archkpi::GenerateUnit(k, M, U, true);
                         return said(r.ok, r.message);
                     }});
    }
    // Undoes the posting made by 费用审核, so it has to follow that step, and it follows the steps for
    // the month's figures because those are meant to run on a posted list.
    s.push_back({QStringLiteral("费用反审核"), QStringList{QStringLiteral("B_ShoutPay")} + head, {}, {}, [] {
                     const listreverse::Outcome r = listreverse::Reverse(listreverse::Kind::Posting, U, L);
                     return said(r.ok, r.message);
                 }});
    // the month's management fee
    const auto feeRow = [] {
        // boolSubmit is read when the lambda is called, not when the list of steps is built.
        // Post() thus gets the state Generate() left, and Reverse() the state Post() left.
        // Building the row once in advance would hand both an outdated state.
        monthfee::FeeRow row;
        row.unitId = U;
        row.unitName = QStringLiteral("单位") + U;
        row.month = M;
        row.boolSubmit = GetValue(QStringLiteral("select max(boolSubmit) from B_UnitMonthFee where UnitID=? and TheMonth=?"), {U, M})
                             .toString();
        return row;
    };
    const QStringList monthFee{QStringLiteral("B_UnitMonthFee")};
    s.push_back({QStringLiteral("管理费 生成"), monthFee, {}, {}, [] {
                     const monthfee::Outcome r = monthfee::Generate(U, M);
                     return said(r.ok, r.message);
                 }});
    s.push_back({QStringLiteral("管理费 记账"), QStringList{QStringLiteral("B_ShoutPay")} + monthFee, {}, {}, [feeRow] {
                     const monthfee::Outcome r = monthfee::Post(feeRow());
                     return said(r.ok, r.message);
                 }});
    s.push_back({QStringLiteral("管理费 反记账"), QStringList{QStringLiteral("B_ShoutPay")} + monthFee, {}, {}, [feeRow] {
                     const monthfee::Outcome r = monthfee::Reverse(feeRow());
                     return said(r.ok, r.message);
                 }});
    // service types and their charges
    // the charge is the dialog's batch, made before 保存; the type deleted
    // is the one charged, once its charges are gone
    const auto batch = std::make_shared<feereg::Batch>();
    s.push_back({QStringLiteral("服务 表格保存"), {QStringLiteral("E_UnitService")}, {},
                 [] {
                     // Gives the client a contract row whose Standard is 45, so that saving 50 is
                     // a real change of the cell.
                     exec2(QStringLiteral("insert into E_UnitService (UnitID,UnitName,ServiceID,ServiceName,state,Standard) "
                                          "values (?,?,'S002','档案','正常',45)"),
                           {U, QStringLiteral("单位") + U});
                 },
                 [] {
                     return asGrid([] {
                         // SaveContractCells() reports through the pointer, so its text is
                         // returned as the outcome. asGrid() commits only if it stayed empty.
                         QString refused;
                         servicetype::SaveContractCells(
                             servicetype::Holder::Unit,
                             GetValue(QStringLiteral("select min(ID) from E_UnitService where ServiceID='S002'")),
                             {{QStringLiteral("Standard"), QStringLiteral("50")}}, &refused);
                         return refused;
                     });
                 }});
    // Deletes a client made only for this step, since the others still need U. It lists
    // E_UnitPerson as a table it decides on, so its reads there are compared with the keys of each
    // step that stores persons.
    s.push_back({QStringLiteral("单位 删除"), {QStringLiteral("E_UnitInfo")}, {QStringLiteral("E_UnitPerson")},
                 [] { exec2(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName) values ('U099','单位U099')")); },
                 [] {
                     QString error;
                     const clientco::TClientDelete r = clientco::DeleteClientCompany(
                         GetValue(QStringLiteral("select ID from E_UnitInfo where UnitID='U099'")).toLongLong(), &error);
                     return said(r == clientco::TClientDelete::Deleted, error);
                 }});
    // This step and 服务类型 删除 check each other. Saving a charge decides on D_Service, which the
    // deletion writes, and the deletion decides on B_UnitServiceFee, which this step writes. Each
    // must read under a key the other holds at its write. The batch is held by a shared pointer
    // because both lambdas use it after Steps() has returned.
    s.push_back({QStringLiteral("服务收费 保存"), {QStringLiteral("B_UnitServiceFee")}, {QStringLiteral("D_Service")},
                 [batch] {
                     batch->payer.id = U;
                     batch->payer.name = QStringLiteral("单位") + U;
                     if (!feereg::AddService(*batch, offer(batch->payer, QStringLiteral("S002"))).ok)
                         qWarning("fixture: charge");
                     Decimal total;
                     feereg::Recalculate(*batch, &total);
                 },
                 [batch] {
                     const feereg::Outcome r = feereg::Save(*batch);
                     return said(r.ok, r.message);
                 }});
    s.push_back({QStringLiteral("服务类型 删除"), {QStringLiteral("D_Service")},
                 {QStringLiteral("B_UnitServiceFee"), QStringLiteral("B_PrsServiceFee"), QStringLiteral("E_UnitService")},
                 [] {
                     // These deletes belong in the preparation. Inside the step, "delete from"
                     // would count as a read of the watched tables and be compared as if the
                     // deletion had decided on them.
                     for (const char* t : {"B_UnitServiceFee", "B_PrsServiceFee", "E_UnitService", "E_PrsService"})
                         exec2(QStringLiteral("delete from %1 where ServiceID='S002'").arg(QLatin1String(t)));
                 },
                 [] {
                     const servicetype::Outcome r =
                         servicetype::DeleteServiceType(GetValue(QStringLiteral("select ID from D_Service where ServiceID='S002'")));
                     return said(r.ok, r.message);
                 }});
    // the insurance months
    s.push_back({QStringLiteral("保险月报 调入"), {monthlist::ListTable(QStringLiteral("A01"))}, {},
                 [] {
                     // Fills in the A01 figures of the client's persons. The A01 steps that
                     // follow, from computing to reversing the booking, mostly have no preparation
                     // of their own and work on what this step stores.
                     exec2(QStringLiteral("update E_UnitPerson set boolA01='1',A01SubType='市区',A01Basic=3000,A01UnitRate=16,"
                                          "A01PrsRate=8 where UnitID=?"),
                           {U});
                 },
                 [] {
                     monthlist::GenerateInput in;
                     in.kind = QStringLiteral("A01");
                     in.unitId = U;
                     in.unitName = QStringLiteral("单位") + U;
                     in.month = M;
                     const monthlist::Outcome r = monthlist::Generate(in);
                     return said(r.ok, r.message);
                 }});
    // Names the person table, while taking in and booking name the list table. Both names are
    // asked of monthlist for the kind, so the record follows the names the logic uses.
    s.push_back({QStringLiteral("保险月报 计算"), {monthlist::PersonTable(QStringLiteral("A01"))}, {}, {}, [] {
                     const monthlist::Outcome r = monthlist::ComputeUnit(QStringLiteral("A01"), U, M, false);
                     return said(r.ok, r.message);
                 }});
    s.push_back({QStringLiteral("保险统计 初始化"), {QStringLiteral("B_A01MonthStat")}, {}, {}, [] {
                     const monthstat::Outcome r = monthstat::Initialize(QStringLiteral("A01"), M, true);
                     return said(r.ok, r.message);
                 }});
    s.push_back({QStringLiteral("保险月报 全部计算"), {monthlist::PersonTable(QStringLiteral("A01"))}, {}, {}, [] {
                     monthlist::Client c;
                     c.unitId = U;
                     c.unitName = QStringLiteral("单位") + U;
                     const monthlist::AllOutcome r = monthlist::ComputeAll(QStringLiteral("A01"), M, {c});
                     // A run that computes no client can still report ok, so the count is checked
                     // too. Otherwise a step that did nothing would pass as done.
                     return said(r.ok && r.computed > 0, r.message);
                 }});
    s.push_back({QStringLiteral("保险月报 记账"), {monthlist::ListTable(QStringLiteral("A01"))}, {}, {}, [] {
                     const monthlist::Outcome r = monthlist::BookMonth(QStringLiteral("A01"), U, M, QStringLiteral("单位") + U, false);
                     return said(r.ok, r.message);
                 }});
    // Needs the booking made by the step before. The settlement step then books the month again in
    // its preparation, because this one has taken the booking back.
    s.push_back({QStringLiteral("保险月报 反记账"), {monthlist::ListTable(QStringLiteral("A01"))}, {}, {}, [] {
                     const monthlist::Outcome r = monthlist::ReverseBooking(QStringLiteral("A01"), U, M);
                     return said(r.ok, r.message);
                 }});
    // the settlement of the month's payable
    s.push_back({QStringLiteral("财务结算"), {QStringLiteral("B_ShoutPay")}, {}, [] { monthlist::BookMonth(QStringLiteral("A01"), U, M, QStringLiteral("单位") + U, false); },
                 [] {
                     settlement::SettleInput in;
                     in.unitId = U;
                     // Takes the client's newest payable that has a total. Its direction, amount
                     // and month are then read from the same row, so the input agrees with what is
                     // stored whichever step created it.
                     in.id = GetValue(QStringLiteral("select max(ID) from B_ShoutPay where UnitID=? and TotalPay is not null"), {U})
                                 .toString();
                     in.receivable = GetValue(QStringLiteral("select lower(InOut) from B_ShoutPay where ID=?"), {in.id.toLongLong()})
                                         .toString() == QLatin1String("in");
                     // Both amounts are set to the row's own total, so the payable is settled in
                     // full with no difference between the fee and what was paid.
                     in.fee = in.factFee =
                         MoneyFromVariant(GetValue(QStringLiteral("select TotalPay from B_ShoutPay where ID=?"), {in.id.toLongLong()})).toString(2);
                     in.feeDate = QStringLiteral("2026-02-10");
                     in.feeMonth = GetValue(QStringLiteral("select PayMonth from B_ShoutPay where ID=?"), {in.id.toLongLong()}).toString();
                     in.summary = QStringLiteral("结算");
                     const settlement::Outcome r = settlement::SettleRow(in);
                     return said(r.ok, r.message);
                 }});
    // the change register
    s.push_back({QStringLiteral("变动登记 添加人员"), {crewshift::TableOf(crewshift::ChangeTab::Person)}, {}, {}, [] {
                     // Uses person E, because H was taken off the wage list by an earlier step.
                     const crewshift::AddOutcome r =
                         crewshift::AddPicked(crewshift::ChangeTab::Person, U, M, QString(), {QStringLiteral("E")});
                     return said(r.ok, r.error);
                 }});
    s.push_back({QStringLiteral("变动登记 添加保险"), {crewshift::TableOf(crewshift::ChangeTab::Insure)}, {}, {}, [] {
                     const crewshift::AddOutcome r =
                         crewshift::AddPicked(crewshift::ChangeTab::Insure, U, M, QStringLiteral("A01"), {QStringLiteral("E")});
                     return said(r.ok, r.error);
                 }});
    // Needs the figures from 保险统计 初始化 and stands after the other A01 steps, so none of them has to
    // work on a locked month.
    s.push_back({QStringLiteral("保险统计 锁定"), {QStringLiteral("B_A01MonthStat")}, {}, {}, [] {
                     const monthstat::Outcome r = monthstat::Lock(QStringLiteral("A01"), M);
                     return said(r.ok, r.message);
                 }});
    // the steps that store persons
    const QStringList persons{QStringLiteral("E_UnitPerson")};
    s.push_back({QStringLiteral("人员 增加"), persons, {}, {}, [] {
                     records::TPersonInfo p = newPerson(QStringLiteral("110105198001010011"), QStringLiteral("甲新"));
                     QString error;
                     const records::TNewPersonSave r = prsentry::AddPerson(p, p.PrsCode, &error);
                     return said(r == records::TNewPersonSave::Stored, error);
                 }});
    s.push_back({QStringLiteral("人员导入"), persons, {},
                 [] {
                     // the clerk's column map: the number in A (the key), the name in B
                     dataimport::CopyImportTemplate(QStringLiteral("s1"));
                     // Clears the whole map first, so that only the two columns set below are read
                     // and the template's own columns play no part.
                     exec2(QStringLiteral("update A_SysImportPara set ExcelCol='',if_Import='0' where Opr_Code='s1'"));
                     // Marks PrsCode as the key column. d_efield is compared in lower case, so the
                     // spelling used in the template does not matter.
                     exec2(QStringLiteral("update A_SysImportPara set ExcelCol='A',if_Import='1',if_MainKey='1' "
                                          "where Opr_Code='s1' and lower(d_efield)='prscode'"));
                     exec2(QStringLiteral("update A_SysImportPara set ExcelCol='B',if_Import='1' "
                                          "where Opr_Code='s1' and lower(d_efield)='prsname'"));
                 },
                 [] {
                     const QList<QStringList> rows{{QStringLiteral("身份证号"), QStringLiteral("姓名")},
                                                   {QStringLiteral("110105198001010038"), QStringLiteral("乙新")}};
                     prsimport::ImportSheet sheet;
                     sheet.usedRows = int(rows.size());
                     for (int r = 0; r < rows.size(); ++r)
                         sheet.filledRows.push_back(r);
                     // Cells outside the data read as empty text, so the import may ask for any
                     // row or column without running past the lists.
                     sheet.text = [rows](int r, int c) { return r < rows.size() && c < rows[r].size() ? rows[r][c] : QString(); };
                     prsimport::PersonImportOptions o;
                     o.unitId = U;
                     o.unitName = QStringLiteral("单位") + U;
                     o.mode = QStringLiteral("0");
                     // The first row holds the headings, so the data starts in row 2. That is
                     // index 1 of rows.
                     o.startRow = QStringLiteral("2");
                     o.oprCode = QStringLiteral("s1");
                     o.oprName = QStringLiteral("记账员");
                     o.logFolder = QDir::tempPath();
                     // Nobody is there to answer, so each question of the import is answered with
                     // yes.
                     o.ask = [](const QString&) { return true; };
                     const prsimport::PersonImportResult r = prsimport::RunPersonImport(sheet, o);
                     // An import can finish without storing anybody. Requiring at least one added
                     // person makes that show up as a failed step.
                     return said(r.outcome == prsimport::PersonImportResult::Imported && r.added > 0, r.message);
                 }});
    s.push_back({QStringLiteral("个人客户 增加"), persons, {}, {}, [] {
                     personal::TPersonalEntry e;
                     e.values.insert(QStringLiteral("PrsName"), QStringLiteral("丙新"));
                     e.values.insert(QStringLiteral("PrsCode"), QStringLiteral("110105198001010054"));
                     e.values.insert(QStringLiteral("Sex"), QStringLiteral("女"));
                     QString prsId, error;
                     const personal::TPersonalSave r = personal::SavePersonalClient(QString(), e, &prsId, &error);
                     return said(r == personal::TPersonalSave::Saved, error);
                 }});
    s.push_back({QStringLiteral("招聘 录用"), persons, {},
                 [] {
                     // The application carries the same number and name as the person handed to
                     // HireNewPerson() below. The step looks up the row's ID through PrsID A1, so
                     // the two places have to be changed together.
                     exec2(QStringLiteral("insert into B_AppJob (PrsID,prscode,prsname,JobID,UnitID,UnitName,succeed) "
                                          "values ('A1','110105198001010070','丁新','J1',?,?,'1')"),
                           {U, QStringLiteral("单位") + U});
                 },
                 [] {
                     const qint64 appId = GetValue(QStringLiteral("select ID from B_AppJob where PrsID='A1'")).toLongLong();
                     const hiring::THireOutcome r =
                         hiring::HireNewPerson(newPerson(QStringLiteral("110105198001010070"), QStringLiteral("丁新")), {}, appId);
                     return said(r.status == hiring::THireStatus::Done, r.message);
                 }});
    s.push_back({QStringLiteral("人员变化导入"), persons, {},
                 [] {
                     // the clerk's change map: the number in A (the key), the name in B, the client in C
                     exec2(QStringLiteral("update A_ChangeImportPara set ExcelCol='',if_Import='0' where Opr_Code='admin'"));
                     for (const auto& [column, field] : {std::pair{"A", "prscode"}, std::pair{"B", "prsname"}, std::pair{"C", "unitid"}})
                         exec2(QStringLiteral("update A_ChangeImportPara set ExcelCol=?,if_Import='1',if_MainKey=? "
                                              "where Opr_Code='admin' and lower(d_efield)=?"),
                               {QLatin1String(column), QLatin1String(column) == QLatin1String("A") ? QStringLiteral("1") : QStringLiteral("0"),
                                QLatin1String(field)});
                 },
                 [] {
                     dataimport::SheetCells sheet;
                     sheet.rows << QStringList{QStringLiteral("身份证号"), QStringLiteral("姓名"), QStringLiteral("单位")}
                                << QStringList{QStringLiteral("110105198001010097"), QStringLiteral("戊新"), U};
                     // Filled by position. A member added to ChangeImportOptions or moved within
                     // it would silently shift these values, so check this line when that type
                     // changes.
                     const dataimport::ChangeImportOptions o{M, true, QStringLiteral("2"), QStringLiteral("admin"), QStringLiteral("管理员")};
                     const dataimport::Outcome r = dataimport::RunChangeImport(sheet, o);
                     // Rows can be stored while others are refused, so the step counts as done
                     // only if something was stored and no row reported an error.
                     return said(r.stored() && r.errors.isEmpty(), r.message + r.errors.join(QLatin1Char(' ')));
                 }});
    s.push_back({QStringLiteral("档案流转 登记"), {QStringLiteral("B_PrsArchFlow")}, {}, {}, [] {
                     QString error;
                     // The result is a count: registering nobody is treated as a failure, even
                     // when no error text comes back.
                     return said(archflow::RegisterFlows({QStringLiteral("E")}, &error) > 0, error);
                 }});
    // last: the list goes
    s.push_back({QStringLiteral("工资 删除"), head + wageRows + feeRows, {}, open, [] {
                     // Stands behind the other steps that use this list, as their rows go with it.
                     // open runs first, so the list is neither submitted nor posted when it is
                     // deleted.
                     const Outcome r = DeleteList(L);
                     return said(r.ok, r.message);
                 }});
    s.push_back({QStringLiteral("工资导入 复制上月"), wageRows + head, {},
                 [] {
                     // last month's list, as the month before the clerk's
                     list(QStringLiteral("G000009"), U, QStringLiteral("202602"));
                     // One person with one amount is enough: the copy needs a row to carry over
                     // from 202602 to the target month 202603. The step before has deleted the
                     // shared list of that month, so this new list takes its place.
                     row(QStringLiteral("G000009"), QStringLiteral("E"), QStringLiteral("E某"), {{"YFWage", 4000}});
                 },
                 [] {
                     wageimport::Target t;
                     t.unitId = U;
                     t.unitName = QStringLiteral("单位") + U;
                     t.wageMonth = t.theMonth = QStringLiteral("202603");
                     t.operatorName = QStringLiteral("记账员");
                     t.overwrite = true;
                     const wageimport::Result r = wageimport::CopyLastMonth(t);
                     // The three texts are joined because a copy can end in different ways. If it
                     // is not done and all of them are empty, said() still returns "failed".
                     return said(r.done(), r.refusal + r.failure + r.problems.join(QLatin1Char(' ')));
                 }});
    return s;
}

}  // namespace steprecord

using namespace steprecord;

// Holds a single test on purpose: the faults lie between steps, so the steps must be run together
// and their records compared afterwards.
class TestStepRecord : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<ScriptedMessages> msgs;

private Q_SLOTS:
    void init()
    {
        // The database must exist before world() writes to it. It is made anew in init(), so no
        // run sees the rows of another.
        db = std::make_unique<TestDatabase>();
        msgs = std::make_unique<ScriptedMessages>();
        world();
    }
    void cleanup()
    {
        // The observer goes first, so that nothing done while the database is closed reaches
        // observe(). The test also removes it itself. This call covers a run that leaves the test
        // early.
        SetStepObserver(nullptr);
        msgs.reset();
        db.reset();
    }

    // Works in three stages: it runs the steps one after another, each with its own record; it
    // groups and prints the writes by table; then it compares the records with one another. Faults
    // are collected throughout and judged once at the end.
    void everyWriterOfATableTakesItsKey()
    {
        std::vector<Record> records;
        // Set before the first preparation runs, because temporary tables and the ends of
        // transactions have to be followed there too, even though no writes are stored yet.
        SetStepObserver(&observe);
        for (const Step& step : Steps()) {
            if (step.before)
                step.before();
            // Flushed while g_record is still null. Events left over from the preparation are
            // delivered now and dropped. Without this they could arrive later and be charged to
            // the step.
            FlushStepObserver();
            // Clears keys still listed from the preparation. If they stayed, the step's first
            // writes would seem to be guarded by keys it never took.
            endTransaction();
            Record r;
            r.step = step.name;
            r.expected = step.expected;
            r.decidesOn = step.decidesOn;
            g_record = &r;
            r.outcome = step.run();
            // Flushed before the record is closed, for the opposite reason: what the step did must
            // still arrive while g_record points at its record.
            FlushStepObserver();
            endTransaction();
            g_record = nullptr;
            // The record is complete only after endTransaction() has added the last key order, so
            // the copy is taken here and not earlier.
            records.push_back(r);
        }
        SetStepObserver(nullptr);

        QStringList faults;
        // the record: table -> steps -> keys
        std::map<QString, std::map<QString, std::vector<QStringList>>> byTable;
        std::map<QString, QString> shown;   // lower-case name -> as written
        for (const Record& r : records) {
            if (!r.outcome.isEmpty())
                qInfo("step %s said: %s", qPrintable(r.step), qPrintable(r.outcome));
            for (const Write& w : r.writes) {
                // Prefers a spelling with capitals for the printout. If b_monthwage comes first
                // and B_MonthWage later, the second replaces the first, and after that the entry
                // stays as it is.
                if (!shown.count(name(w.table)) || shown[name(w.table)] == name(w.table))
                    shown[name(w.table)] = w.table;
                auto& at = byTable[name(w.table)][r.step];
                // Each different list of keys is kept once per step and table, in order of
                // appearance, so a step that writes a hundred rows under one key still prints as
                // one entry.
                if (std::find(at.begin(), at.end(), w.keys) == at.end())
                    at.push_back(w.keys);
            }
            // A step that names no expected table passes from the start. Otherwise one match
            // between any expected table and any write is enough.
            bool named = r.expected.isEmpty();
            for (const QString& t : r.expected)
                for (const Write& w : r.writes)
                    named = named || name(w.table) == name(t);
            if (!named)
                faults << QStringLiteral("%1: writes none of %2 (%3)")
                              .arg(r.step, r.expected.join(QLatin1Char(',')), r.outcome.isEmpty() ? QStringLiteral("done") : r.outcome);
        }
        qInfo("record (table -> step [keys held at its writes]):");
        for (const auto& [t, steps] : byTable) {
            qInfo("%s%s", qPrintable(shown[t]), Exempt().count(t) ? qPrintable(QStringLiteral("  (exempt: ") + Exempt().at(t) + QLatin1Char(')')) : "");
            for (const auto& [step, keySets] : steps) {
                QStringList sets;
                for (const QStringList& k : keySets)
                    sets << QLatin1Char('[') + k.join(QStringLiteral(", ")) + QLatin1Char(']');
                qInfo("    %s %s", qPrintable(step), qPrintable(sets.join(QLatin1Char(' '))));
            }
        }
        // the keys held at every write of a table by a step
        const auto guard = [](const QString& t, const std::vector<Write>& of) {
            // Two results must be kept apart. No value means the step never touches the table, and
            // an empty list means it does, but with no key held throughout. Writes under [K1, K2]
            // and [K2, K3] give [K2]; writes under [K1] and [] give [].
            std::optional<QStringList> common;
            for (const Write& w : of) {
                // t must already be in lower case, as the keys of byTable are. Only the entry's
                // own name is converted here.
                if (name(w.table) != t)
                    continue;
                if (!common) {
                    common = w.keys;
                    continue;
                }
                QStringList both;
                for (const QString& k : *common)
                    if (w.keys.contains(k))
                        both << k;
                common = both;
            }
            return common;
        };
        // two writers of one table share a key at every write
        for (const auto& [t, steps] : byTable) {
            // A table with a single writing step has nobody to disagree with, and the exempt ones
            // are ordered by other means.
            if (Exempt().count(t) || steps.size() < 2)
                continue;
            for (const Record& a : records)
                for (const Record& b : records) {
                    if (&a == &b)
                        continue;
                    const auto ga = guard(t, a.writes);
                    const auto gb = guard(t, b.writes);
                    // One of the two does not write this table, so there is nothing to compare.
                    if (!ga || !gb)
                        continue;
                    bool shared = false;
                    for (const QString& k : *ga)
                        shared = shared || gb->contains(k);
                    // Both loops run over all records, so each pair comes up twice. The records
                    // lie in one vector, so the address order is the step order, and the pair is
                    // reported once, earlier step first.
                    if (!shared && &a < &b)
                        faults << QStringLiteral("%1: %2 writes it holding [%3], %4 holding [%5]: no key in common")
                                      .arg(shown[t], a.step, ga->join(QStringLiteral(", ")), b.step, gb->join(QStringLiteral(", ")));
                }
        }
        // a step that decides on rows another step writes reads them under that step's key
        for (const Record& a : records)
            for (const QString& d : a.decidesOn) {
                const QString t = name(d);
                // Built from the reads, not the writes. If the step read none of this table, there
                // is no value, and value_or() below treats that as holding no key, so each other
                // step that writes the table gives a fault. A wrong name in decidesOn thus does
                // not pass unnoticed.
                const auto ga = guard(t, a.reads);
                for (const Record& b : records) {
                    const auto gb = guard(t, b.writes);
                    // Skips the step itself and the steps that do not write the table. Unlike the
                    // check above, the pair is not symmetrical, a reads and b writes, so no
                    // address test is needed.
                    if (&a == &b || !gb)
                        continue;
                    bool shared = false;
                    for (const QString& k : ga.value_or(QStringList()))
                        shared = shared || gb->contains(k);
                    if (!shared)
                        faults << QStringLiteral("%1: %2 decides on it holding [%3], %4 writes it holding [%5]: no key in common")
                                      .arg(d, a.step, ga.value_or(QStringList()).join(QStringLiteral(", ")), b.step,
                                           gb->join(QStringLiteral(", ")));
                }
            }
        // keys in one order
        std::map<std::pair<QString, QString>, QString> before;   // (a, b) -> a step that took a before b
        // Each order gives all its pairs, not only neighbours: [K1, K2, K3] gives (K1, K2), (K1,
        // K3) and (K2, K3). emplace() keeps the first entry, so the step named for a pair is the
        // first one that took the keys that way.
        for (const Record& r : records)
            for (const QStringList& order : r.orders)
                for (int i = 0; i < order.size(); ++i)
                    for (int j = i + 1; j < order.size(); ++j)
                        before.emplace(std::make_pair(order[i], order[j]), r.step);
        for (const auto& [pair, step] : before) {
            // Looks for the same two keys the other way round. Both directions are in the map when
            // they clash, and the comparison of the names lets only one of them report it.
            const auto other = before.find({pair.second, pair.first});
            if (other != before.end() && pair.first < pair.second)
                faults << QStringLiteral("keys in opposite orders: %1 takes %2 before %3, %4 the other way")
                              .arg(step, pair.first, pair.second, other->second);
        }
        qInfo("key orders:");
        // Orders of one key are left out of the printout, as they say nothing about sequence.
        for (const Record& r : records)
            for (const QStringList& order : r.orders)
                if (order.size() > 1)
                    qInfo("    %s: %s", qPrintable(r.step), qPrintable(order.join(QStringLiteral(" -> "))));
        qInfo("exempt tables:");
        for (const auto& [t, why] : Exempt())
            qInfo("    %s: %s", qPrintable(t), qPrintable(why));
        // Printed one by one ahead of the verdict, so the log shows them beneath the record they
        // come from. The verdict then repeats them all in its message, and one run reveals every
        // fault found.
        for (const QString& f : faults)
            qInfo("FAULT %s", qPrintable(f));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

// The class with Q_OBJECT is declared in a source file and not in a header, so the output of moc
// has to be included after it, or the test will not link.
CORVANE_TEST_MAIN(TestStepRecord)
#include "test_step_record.moc"
