/*
 * Runs the monthly cycle of a client and kind: generate the header and persons, compute fees and
 * totals, book the month to the ledger, and reverse that booking. Each step takes a transaction,
 * then a lock on the client's month, and reads the booked flag of the header only after that, so
 * the decision rests on the current state. The header's boolSubmit governs the order: generation
 * and computation refuse a booked month, booking sets the flag and reversal clears it.
 * computeTotals does the arithmetic for one client as well as for a batch, and ComputeAll falls
 * back from batches to single clients to name the failing one.
 */
#include "insurance_month/logic/month_list.h"

#include "accounts/logic/ledger_rows.h"
#include "insurance/logic/fee_rule_sql.h"
#include "insurance/logic/month_register.h"

#include "foundation/checked_lookups.h"
#include "foundation/dialect.h"
#include "foundation/lookups.h"
#include "foundation/operator_info.h"
#include "foundation/schema_text.h"
#include "foundation/statements.h"
#include "insurance/logic/step_runner.h"
#include "foundation/step_failure.h"
#include "foundation/step_lock.h"
#include "foundation/table_statistics.h"
#include "foundation/transactions.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <map>
#include <memory>

namespace monthlist {

namespace {

// Table and column names cannot be bound as parameters, so the kind is written into the SQL text.
// This check against the fixed list has to come before any such use.
bool kindOk(const QString& kind) { return InsureKinds().contains(kind); }

// An unknown kind gives an empty text instead of a table name. The statement builders of
// month_frame.cpp use that as their test for a wrong kind.
QString table(const QString& kind, const char* family)
{
    return kindOk(kind) ? QStringLiteral("B_%1%2").arg(kind, QLatin1String(family)) : QString();
}

// The function-local static is created on first use, so the hook can be set or read at any time
// without depending on the initialisation order of other files. An unset hook intercepts nothing.
StatementHook& hook()
{
    static StatementHook h;
    return h;
}

Outcome refused(const QString& message)
{
    Outcome out;
    out.ok = false;
    out.message = message;
    return out;
}

// The finished text says that nothing was changed, for example 计算失败，本次操作未做任何修改！ for the action 计算.
// It therefore fits only where the step's transaction is not kept.
QString failed(const char* action) { return QStringLiteral("%1失败，本次操作未做任何修改！").arg(QString::fromUtf8(action)); }

QString noClientMessage() { return QStringLiteral("请先选择单位名称！"); }
QString noHeaderMessage() { return QStringLiteral("当前没有选择列表，不能继续！"); }

// The statements of one step, refused by the test hook when it says so.
class Runner : public StepRunner
{
public:
    Runner() : StepRunner(hook()) {}
};

// Holds the client's month against the same step of another workstation.
bool lockMonth(const QString& kind, const QString& unitId, const QString& month, QString* error)
{
    // The error pointer may be null: lockMonths passes none, because its caller reports only that
    // the batch failed.
    return monthreg::LockInsuranceMonth(kind, unitId, month, error);
}

// The header's booked flag: "" without a header, else "1" or "0".
QString headerState(Runner& run, const QString& kind, const QString& unitId, const QString& month)
{
    // The coalesce separates two cases: a header with a null flag yields '0', while an invalid
    // value means that no row came back. A failed read also ends in the empty text, so a caller
    // has to look at run.failed before it tells the user that there is no header.
    const QVariant v = run.value(QStringLiteral("select coalesce(boolSubmit,'0') from %1 where UnitID=? and TheMonth=?")
                                     .arg(ListTable(kind)),
                                 {unitId, month});
    if (!v.isValid())
        return QString();
    return v.toString() == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
}

Decimal zero() { return Decimal::fromInt(0); }
// An invalid amount means "no rows" and is not the same as zero. Nothing plus 12.50 gives 12.50,
// and nothing plus nothing stays invalid, so a sub-unit without figures can still be stored as
// null.
Decimal plus(const Decimal& a, const Decimal& b)
{
    if (!a.isValid())
        return b;
    if (!b.isValid())
        return a;
    return a + b;
}
Decimal orZero(const Decimal& d) { return d.isValid() ? d : zero(); }

// The money columns of the totals, in the order they are summed.
const QStringList& personColumns()
{
    // computeTotals selects the sums in this order and reads them back by position, and the names
    // serve as columns of both the person table and the totals. A name added here must exist in
    // all of them.
    static const QStringList c{QStringLiteral("InsureBasic"), QStringLiteral("InsureABS"),   QStringLiteral("UnitFee"),
                               QStringLiteral("PrsFee"),      QStringLiteral("InsureFixed"), QStringLiteral("Other1Fee"),
                               QStringLiteral("Other2Fee"),   QStringLiteral("Other3Fee"),   QStringLiteral("Other4Fee"),
                               QStringLiteral("Other5Fee")};
    return c;
}
const QStringList& coupledPersonColumns()
{
    static const QStringList c{QStringLiteral("CreateUnitFee"), QStringLiteral("CreatePrsFee")};
    return c;
}
// Back-payment column -> total column.
const QList<QPair<QString, QString>>& backPayColumns()
{
    // The names differ because a total holds the current fees and the back payments side by side:
    // UnitFee of a back payment must land in UBKFee and not be mixed with the persons' UnitFee.
    static const QList<QPair<QString, QString>> c{{QStringLiteral("InsureBasic"), QStringLiteral("BasicBKFee")},
                                                 {QStringLiteral("InsureFixed"), QStringLiteral("FixedBKFee")},
                                                 {QStringLiteral("UnitFee"), QStringLiteral("UBKFee")},
                                                 {QStringLiteral("PrsFee"), QStringLiteral("PBKFee")}};
    return c;
}
const QList<QPair<QString, QString>>& coupledBackPayColumns()
{
    static const QList<QPair<QString, QString>> c{{QStringLiteral("CreateUnitFee"), QStringLiteral("CreateUBKFee")},
                                                 {QStringLiteral("CreatePrsFee"), QStringLiteral("CreatePBKFee")}};
    return c;
}
// The amounts FeeTotal adds up (the base sums are not among them).
QStringList feeTotalColumns(bool coupled)
{
    // An amount summed into the totals reaches FeeTotal, and with it the booked payable, only if
    // it is listed here too. The base sums InsureBasic, InsureABS and BasicBKFee are amounts that
    // fees are reckoned from, so adding them would inflate the payable.
    QStringList c{QStringLiteral("UnitFee"),   QStringLiteral("PrsFee"),    QStringLiteral("InsureFixed"),
                  QStringLiteral("Other1Fee"), QStringLiteral("Other2Fee"), QStringLiteral("Other3Fee"),
                  QStringLiteral("Other4Fee"), QStringLiteral("Other5Fee"), QStringLiteral("UBKFee"),
                  QStringLiteral("PBKFee"),    QStringLiteral("FixedBKFee")};
    if (coupled)
        c << QStringLiteral("CreateUnitFee") << QStringLiteral("CreatePrsFee") << QStringLiteral("CreateUBKFee")
          << QStringLiteral("CreatePBKFee");
    return c;
}

// The totals of the client or of one sub-unit; a part without rows stays
// empty (invalid / -1).
struct Totals {
    QHash<QString, Decimal> money;   // by total column
    // A count of -1 stands for "no rows found", which countValue later stores as 0 in the client's
    // total and as null in a sub-unit's row.
    int endCount = -1, firstCount = -1, newCount = -1, delCount = -1;

    // Adds a sub-unit into the client's sum. firstCount is left out on purpose of the calculation:
    // computeTotals sets the client's own from last month's total, not from the sub-units.
    void add(const Totals& o)
    {
        for (auto it = o.money.begin(); it != o.money.end(); ++it)
            money[it.key()] = plus(money.value(it.key()), it.value());
        // Treats a negative count as absent: -1 and 3 give 3, 2 and 3 give 5, and -1 with -1 stays
        // -1. Plain addition would turn the first case into 2.
        const auto sum = [](int a, int b) { return b < 0 ? a : (a < 0 ? b : a + b); };
        endCount = sum(endCount, o.endCount);
        newCount = sum(newCount, o.newCount);
        delCount = sum(delCount, o.delCount);
    }
    // Absent columns count as zero, so the result is a valid amount even for a group without any
    // rows, and FeeTotal is never stored as null.
    Decimal feeTotal(bool coupled) const
    {
        Decimal t = zero();
        for (const QString& c : feeTotalColumns(coupled))
            t = t + orZero(money.value(c));
        return t;
    }
};

// The inner coalesce makes a null amount count as 0 in the sum. The sums come out in the order of
// the given columns, which the readers rely on.
QString moneySums(const QStringList& columns)
{
    QStringList out;
    for (const QString& c : columns)
        out << SqlMoneySum(QStringLiteral("coalesce(%1,0)").arg(c));
    return out.join(QLatin1Char(','));
}

QVariant countValue(int n, bool emptyAsZero) { return n >= 0 ? QVariant(n) : (emptyAsZero ? QVariant(0) : QVariant()); }

// "<column>=?" for one value, "<column> in (?,?,...)" for several.
QString unitFilter(const QString& column, int n)
{
    // The caller has to bind exactly n values, and n must be at least 1, since an empty "in ()" is
    // not valid SQL. For UnitID and 3 the result is "UnitID in (?,?,?)".
    if (n == 1)
        return column + QStringLiteral("=?");
    QStringList marks(n, QStringLiteral("?"));
    return QStringLiteral("%1 in (%2)").arg(column, marks.join(QLatin1Char(',')));
}

// The fee columns of the month's persons of the clients by the fee rule, for
// the persons with a base above 0 whose sub-type the kind knows. Binds the
// kind, the clients and the month.
QString feeUpdateSql(const QString& kind, int clients)
{
    const QString p = PersonTable(kind);
    // Base and rate are qualified with the person table's own name, because the update statement
    // also has the sub-type table b in scope.
    const auto fee = [&](const QString& rate, bool ceiling) {
        return SqlInsuranceFee(p + QStringLiteral(".InsureBasic"), QStringLiteral("b.LowBasic"),
                               ceiling ? QStringLiteral("b.TopBasic") : QString(), p + QLatin1Char('.') + rate);
    };
    QStringList sets{QStringLiteral("UnitFee=") + fee(QStringLiteral("InsureUnitRate"), true),
                     QStringLiteral("PrsFee=") + fee(QStringLiteral("InsurePrsRate"), true)};
    // Only the A04 person table has the column CreateUnitFee; naming it for another kind would
    // make the whole update fail.
    if (HasCoupledFee(kind))
        sets << QStringLiteral("CreateUnitFee=") + fee(QStringLiteral("CreateUnitRate"), true);
    // A person whose base is null or not above 0, or whose sub-type is not found for the kind, is
    // not touched and keeps the fees the row already holds. The marks come in the order kind,
    // clients, month, and computeTotals binds them that way.
    return QStringLiteral("update %1 set %2 from D_InsureSubType b where b.InsureID=? and b.InsureSubName=%1.InsureSubType "
                          "and %3 and %1.TheMonth=? and %1.InsureBasic>0")
        .arg(p, sets.join(QLatin1Char(',')), unitFilter(p + QStringLiteral(".UnitID"), clients));
}

// A fee of a person read from the person ledger at generation (alias p,
// with the kind's sub-type row as b): the fee rule for a base above 0 and a
// known sub-type, else NULL, as the computation's rule gives it.
QString generationFee(const QString& kind, const QString& rate, bool ceiling)
{
    // For A01 this names the column p.A01Basic. The sub-type is joined with a left join, so a null
    // b.ID marks an unknown one; the person then still gets a row, but with a null fee.
    const QString base = QStringLiteral("p.%1Basic").arg(kind);
    return QStringLiteral("case when %1>0 and b.ID is not null then %2 end")
        .arg(base, SqlInsuranceFee(base, QStringLiteral("b.LowBasic"), ceiling ? QStringLiteral("b.TopBasic") : QString(),
                                   QStringLiteral("p.%1%2").arg(kind, rate)));
}

// The statements of a computation, each prepared once. A failure ends the
// step; it is reported unless the step is quiet (a batch that is run again
// client by client when it fails). The test hook may refuse a statement that
// writes.
class ComputeRunner
{
public:
    // A quiet runner suppresses the report only; failed is set either way, and the caller must
    // still give up the transaction.
    explicit ComputeRunner(bool quiet) : m_quiet(quiet) {}

    bool exec(const QString& sql, const SqlParams& params)
    {
        // After the first failure nothing more is sent. The steps behind it cannot write on top of
        // a half-done computation, and the caller needs to look at the result only once.
        if (failed)
            return false;
        // The hook is asked before the statement is prepared, and only here: the reads in open
        // pass it by.
        if (hook() && !hook()(sql))
            return fail(sql, QStringLiteral("statement refused"));
        // Keyed by the SQL text, so the total update that differs between clients only in its
        // values is prepared once and executed again with new bindings. Texts with another number
        // of clients or rows get an entry of their own.
        std::unique_ptr<QSqlQuery>& q = m_prepared[sql];
        if (!q) {
            q = std::make_unique<QSqlQuery>(Connection());
            if (!q->prepare(sql)) {
                const QString error = q->lastError().text();
                // The error text is copied before the query is dropped. Resetting leaves an empty
                // entry, so an unprepared query can never be found in the map and executed.
                q.reset();
                return fail(sql, error);
            }
        }
        for (int i = 0; i < params.size(); ++i)
            q->bindValue(i, params.at(i));
        if (!q->exec())
            return fail(sql, q->lastError().text());
        // Releases what the execution still holds, so the same prepared query can be bound and run
        // again.
        q->finish();
        return true;
    }
    bool open(QSqlQuery& q, const QString& sql, const SqlParams& params)
    {
        if (failed)
            return false;
        QString error;
        if (!OpenQuery(q, sql, params, &error, true))
            return fail(sql, error);
        return true;
    }
    bool failed = false;

private:
    // Returns false in every case, which lets callers record the failure and leave in a single
    // return statement.
    bool fail(const QString& sql, const QString& error)
    {
        failed = true;
        if (!m_quiet)
            ReportFailedStatement(sql, error);
        return false;
    }
    bool m_quiet;
    std::map<QString, std::unique_ptr<QSqlQuery>> m_prepared;
};

// Rows into a table, many to a statement; the values of each row in the
// order of the columns.
bool insertRows(ComputeRunner& run, const QString& table, const QString& columns, int columnCount,
                const std::vector<SqlParams>& rows)
{
    // bound values per statement, below every engine's limit
    const size_t perStatement = std::max<size_t>(1, size_t(900 / std::max(1, columnCount)));
    // Three columns give "(?,?,?)": the repeated "?," ends in a comma that chopped removes. One
    // such group per row is then joined into a single values list.
    const QString row = QLatin1Char('(') + QStringLiteral("?,").repeated(columnCount).chopped(1) + QLatin1Char(')');
    // With 28 columns 900 / 28 gives 32 rows a statement, so 70 rows go out as 32, 32 and 6. An
    // empty list skips the loop and counts as success.
    for (size_t from = 0; from < rows.size(); from += perStatement) {
        const size_t to = std::min(rows.size(), from + perStatement);
        QStringList marks(qsizetype(to - from), row);
        SqlParams values;
        for (size_t i = from; i < to; ++i)
            values << rows[i];
        if (!run.exec(QStringLiteral("insert into %1 (%2) values %3").arg(table, columns, marks.join(QLatin1Char(','))), values))
            return false;
    }
    return true;
}

// The computation of the clients' months (distinct clients, each generated
// and not booked), inside the caller's transaction: the persons' fees, each
// client's total and its rows per sub-unit. The figures of a client do not
// depend on the other clients computed with it.
bool computeTotals(ComputeRunner& run, const QString& kind, const QStringList& units, const QString& month)
{
    // Verifies only its arguments. That the clients are distinct, have a header and are not booked
    // must be settled by the caller; a client named twice would have his rows inserted twice.
    if (!kindOk(kind) || !IsMonthStr(month) || units.isEmpty())
        return false;
    const bool coupled = HasCoupledFee(kind);
    const int n = int(units.size());
    SqlParams ids;
    for (const QString& u : units)
        ids << u;
    const SqlParams idsMonth = SqlParams(ids) << month;
    const QString byUnit = unitFilter(QStringLiteral("UnitID"), n);
    // The fees have to be written first, because the person sums read below are taken from these
    // very columns.
    if (!run.exec(feeUpdateSql(kind, n), SqlParams{kind} + idsMonth))
        return false;

    // per client, per sub-unit ("" for persons without one); std::map keeps
    // the sub-units in order
    QHash<QString, std::map<QString, Totals>> groups;
    // Gives each client an entry even if no row is found for him, so he still receives a total of
    // zeros. It also fixes the set that groupOf looks in.
    for (const QString& u : units)
        groups[u];
    // Looks up without creating: a row whose UnitID is not written exactly like one of the
    // requested clients yields null and is skipped, so it cannot open a group of its own.
    const auto groupOf = [&](const QSqlQuery& q) -> std::map<QString, Totals>* {
        auto it = groups.find(q.value(0).toString());
        return it == groups.end() ? nullptr : &it.value();
    };
    QSqlQuery q(Connection());
    QStringList cols = personColumns();
    if (coupled)
        cols << coupledPersonColumns();
    // Only insured persons are counted and summed. Columns 0 to 2 are client, sub-unit and head
    // count, so the money sums begin at column 3, in the order of cols.
    if (!run.open(q, QStringLiteral("select UnitID,coalesce(SubUnitName,''),count(ID),%1 from %2 where %3 and TheMonth=? "
                                    "and boolInsure='1' group by UnitID,coalesce(SubUnitName,'')")
                         .arg(moneySums(cols), PersonTable(kind), byUnit),
                  idsMonth))
        return false;
    while (q.next()) {
        auto* g = groupOf(q);
        if (!g)
            continue;
        Totals& t = (*g)[q.value(1).toString()];
        // The number of insured persons in the month is its closing count; next month's
        // computation picks it up as the opening count.
        t.endCount = q.value(2).toInt();
        for (int i = 0; i < cols.size(); ++i)
            t.money[cols.at(i)] = orZero(MoneyFromVariant(q.value(3 + i)));
    }
    QList<QPair<QString, QString>> bk = backPayColumns();
    if (coupled)
        bk << coupledBackPayColumns();
    QStringList bkCols;
    for (const auto& c : bk)
        bkCols << c.first;
    // Only confirmed back payments enter the totals; reported ones without a confirmation are left
    // out. The sums start at column 2 here, since no head count is selected.
    if (!run.open(q, QStringLiteral("select Unitid,coalesce(SubUnitName,''),%1 from %2 where %3 and TheMonth=? and "
                                    "coalesce(boolEffect,'0')='1' group by Unitid,coalesce(SubUnitName,'')")
                         .arg(moneySums(bkCols), BackPayTable(kind), unitFilter(QStringLiteral("Unitid"), n)),
                  idsMonth))
        return false;
    while (q.next()) {
        auto* g = groupOf(q);
        if (!g)
            continue;
        // The sub-unit may have no insured person this month. The index operator then creates its
        // group, which keeps the end count of -1 while carrying the back payments.
        Totals& t = (*g)[q.value(1).toString()];
        for (int i = 0; i < bk.size(); ++i)
            t.money[bk.at(i).second] = orZero(MoneyFromVariant(q.value(2 + i)));
    }
    const QString added = QStringLiteral("增加"), removed = QStringLiteral("减少");
    // The two change types are bound after the clients and the month. Restricting the rows to
    // these two is what allows the loop to take anything that is not an addition as a removal.
    if (!run.open(q, QStringLiteral("select UnitID,coalesce(SubUnitName,''),AddDelType,count(ID) from %1 where %2 and TheMonth=? "
                                    "and coalesce(boolEffect,'0')='1' and AddDelType in (?,?) "
                                    "group by UnitID,coalesce(SubUnitName,''),AddDelType")
                         .arg(ChangeTable(kind), byUnit),
                  SqlParams(idsMonth) << added << removed))
        return false;
    while (q.next()) {
        auto* g = groupOf(q);
        if (!g)
            continue;
        Totals& t = (*g)[q.value(1).toString()];
        if (q.value(2).toString() == added)
            t.newCount = q.value(3).toInt();
        else
            t.delCount = q.value(3).toInt();
    }
    // every sub-unit of the client's persons gets its row
    if (!run.open(q, QStringLiteral("select distinct UnitID,coalesce(SubUnitName,'') from E_UnitPerson where %1").arg(byUnit), ids))
        return false;
    // Merely naming the key creates an empty group, which later becomes a detail row with null
    // figures and a FeeTotal of 0. Existing groups are not altered.
    while (q.next())
        if (auto* g = groupOf(q))
            (*g)[q.value(1).toString()];

    // the counts at the start: the month before
    const SqlParams idsBefore = SqlParams(ids) << IncMonthStr(month, -1);
    QHash<QString, int> firstCounts;   // of the client's total; 0 without one
    if (!run.open(q, QStringLiteral("select UnitID,EndPrsCount from %1 where %2 and TheMonth=? order by ID").arg(TotalTable(kind), byUnit),
                  idsBefore))
        return false;
    // Rows come ordered by ID and the first one per client is kept, so the outcome is fixed even
    // where an old database holds two totals of one month.
    while (q.next())
        if (!firstCounts.contains(q.value(0).toString()))
            firstCounts.insert(q.value(0).toString(), q.value(1).toInt());
    if (!run.open(q, QStringLiteral("select UnitID,coalesce(SubUnitName,''),max(EndPrsCount) from %1 where %2 and TheMonth=? "
                                    "group by UnitID,coalesce(SubUnitName,'')")
                         .arg(DetailTable(kind), byUnit),
                  idsBefore))
        return false;
    while (q.next()) {
        auto* g = groupOf(q);
        if (!g)
            continue;
        // Uses find instead of the index operator, so a sub-unit that existed only last month does
        // not gain a row in this one. A null count leaves firstCount at -1, meaning none.
        auto it = g->find(q.value(1).toString());
        if (it != g->end() && !q.value(2).isNull())
            it->second.firstCount = q.value(2).toInt();
    }

    // what the rows copy from the client
    QHash<QString, SqlParams> unitInfo;
    // The kind is part of three column names here, for example UnitA01Code and A01ChargeBy. ORDER
    // BY ID together with the contains test below lets the first record of a client win.
    if (!run.open(q, QStringLiteral("select UnitID,UnitName,ShortName,Dept_ID,CustomType,Unit%1Code,ChargeBy,%1ChargeBy from E_UnitInfo "
                                    "where %2 order by ID")
                         .arg(kind, byUnit),
                  ids))
        return false;
    while (q.next()) {
        const QString u = q.value(0).toString();
        if (unitInfo.contains(u))
            continue;
        // The slots follow infoCols further down: position 5 is the month, which does not come
        // from the query. The loops therefore copy query columns 1 to 4 to the same positions and
        // columns 5 to 7 to positions 6 to 8.
        SqlParams info{u, QVariant(), QVariant(), QVariant(), QVariant(), month, QVariant(), QVariant(), QVariant()};
        for (int i = 0; i < 4; ++i)
            info[1 + i] = q.value(1 + i);
        for (int i = 0; i < 3; ++i)
            info[6 + i] = q.value(5 + i);
        unitInfo.insert(u, info);
    }
    // the clients whose total exists: it is kept with what it copied when it was made
    QSet<QString> haveTotal;
    if (!run.open(q, QStringLiteral("select distinct UnitID from %1 where %2 and TheMonth=?").arg(TotalTable(kind), byUnit), idsMonth))
        return false;
    while (q.next())
        haveTotal.insert(q.value(0).toString());
    // Closes the last read before the writing statements start on the same connection.
    q.finish();
    if (run.failed)
        return false;
    // These names and the info lists built for each client have to stay in the same order and
    // number, nine at present; infoCount is derived from the commas to follow a change.
    const QString infoCols = QStringLiteral("UnitID,UnitName,ShortName,Dept_id,CustomType,TheMonth,UnitInsureCode,ChargeBy,InsureChargeBy");
    const int infoCount = int(infoCols.count(QLatin1Char(','))) + 1;

    // the computed columns and their values
    QStringList moneyCols = personColumns();
    for (const auto& c : backPayColumns())
        moneyCols << c.second;
    if (coupled) {
        moneyCols << coupledPersonColumns();
        for (const auto& c : coupledBackPayColumns())
            moneyCols << c.second;
    }
    // Order matters: the lambda below emits its values in exactly this sequence, amounts first,
    // then the four counts, then FeeTotal. A column added on one side only would shift values into
    // wrong columns.
    QStringList computedCols = moneyCols;
    computedCols << QStringLiteral("FirstPrsCount") << QStringLiteral("NewPrsCount") << QStringLiteral("DelPrsCount")
                 << QStringLiteral("EndPrsCount") << QStringLiteral("FeeTotal");
    // The flag separates the two uses: the client's total stores 0 for a part without rows, a
    // sub-unit's row stores null. FeeTotal is a number in both.
    const auto values = [&](const Totals& t, bool emptyAsZero) {
        SqlParams v;
        for (const QString& c : moneyCols) {
            const Decimal d = t.money.value(c);
            v << (d.isValid() ? d.toVariant() : (emptyAsZero ? zero().toVariant() : QVariant()));
        }
        v << countValue(t.firstCount, emptyAsZero) << countValue(t.newCount, emptyAsZero)
          << countValue(t.delCount, emptyAsZero) << countValue(t.endCount, emptyAsZero) << t.feeTotal(coupled).toVariant();
        return v;
    };

    const QString totals = TotalTable(kind);
    const QString details = DetailTable(kind);
    // The separator supplies "=?" between the names and the template adds the last one, so two
    // columns a and b become "a=?,b=?".
    const QString totalUpdate =
        QStringLiteral("update %1 set %2=? where UnitID=? and TheMonth=?").arg(totals, computedCols.join(QStringLiteral("=?,")));
    std::vector<SqlParams> newTotals, detailRows;
    for (const QString& u : units) {
        const std::map<QString, Totals>& g = groups[u];
        Totals unit;
        for (const auto& s : g)
            unit.add(s.second);
        // Taken from last month's total of the client, 0 if there was none. add does not carry
        // first counts over, so nothing has been summed that this line would overwrite.
        unit.firstCount = firstCounts.value(u, 0);
        // A client without a record in E_UnitInfo still gets his rows, with just the id and the
        // month filled and the copied fields null.
        const SqlParams info = unitInfo.value(
            u, SqlParams{u, QVariant(), QVariant(), QVariant(), QVariant(), month, QVariant(), QVariant(), QVariant()});
        // An existing total gets new figures only; the name, department and codes copied when the
        // row was made stay as they were. The client and month are bound last, for the where
        // clause.
        if (haveTotal.contains(u)) {
            if (!run.exec(totalUpdate, values(unit, true) << u << month))
                return false;
        } else {
            newTotals.push_back(info + values(unit, true));
        }
        for (const auto& s : g)
            detailRows.push_back(info + values(s.second, false) << s.first);
    }
    const QString columns = infoCols + QLatin1Char(',') + computedCols.join(QLatin1Char(','));
    // The final chain stops at the first failure. The old detail rows are deleted before the new
    // ones go in, otherwise a second computation would double them. SubUnitName is the extra last
    // column, matching the value appended to each detail row.
    const int columnCount = infoCount + int(computedCols.size());
    // the rows per sub-unit, made anew
    return insertRows(run, totals, columns, columnCount, newTotals) &&
           run.exec(QStringLiteral("delete from %1 where %2 and TheMonth=?").arg(details, byUnit), idsMonth) &&
           insertRows(run, details, columns + QStringLiteral(",SubUnitName"), columnCount + 1, detailRows);
}

}  // namespace

QString ListTable(const QString& kind) { return table(kind, "MonthList"); }
QString PersonTable(const QString& kind) { return table(kind, "MonthPrs"); }
QString TotalTable(const QString& kind) { return table(kind, "MonthTotal"); }
QString DetailTable(const QString& kind) { return table(kind, "MonthTotalDetail"); }
QString BackPayTable(const QString& kind) { return table(kind, "MonthBK"); }
QString ChangeTable(const QString& kind) { return table(kind, "PrsChange"); }
QString BaseChangeTable(const QString& kind) { return table(kind, "MonthChangeBasic"); }

bool HasCoupledFee(const QString& kind) { return kind == QLatin1String("A04"); }

// For A04 and A05 the natural month 202411 belongs to the insurance month 202501, for the other
// kinds to 202412.
int InsureMonthShift(const QString& kind)
{
    return kind == QLatin1String("A04") || kind == QLatin1String("A05") ? 2 : 1;
}

// Checks the month first, so a malformed one gives a null text and not a wrongly shifted month.
QString InsureMonthOf(const QString& kind, const QString& month)
{
    if (!IsMonthStr(month))
        return QString();
    return IncMonthStr(month, InsureMonthShift(kind));
}

// The same shift as InsureMonthOf, expressed in SQL. Both take it from InsureMonthShift, so the
// month shown in a grid agrees with the one written into a booking remark.
QString SqlInsureMonthExpr(const QString& kind, const QString& monthExpr)
{
    return SqlMonthAddExpr(monthExpr, InsureMonthShift(kind));
}

QString BadMonthMessage() { return QStringLiteral("自然月份格式不正确，应为yyyyMM！"); }

// Replaces the hook for the whole process, and passing an empty function removes it. A Runner
// takes the hook when it is constructed, while ComputeRunner asks for it at each writing
// statement.
void SetStatementHook(StatementHook h) { hook() = std::move(h); }

// ---- generation -------------------------------------------------------------------------

QString CheckGenerate(const GenerateInput& in)
{
    // An empty return value means the step may go on. The cheap tests on the input come first and
    // the database is asked last, and only when the fees are to be taken from the fee calculation.
    if (in.unitId.trimmed().isEmpty())
        return noClientMessage();
    if (!IsMonthStr(in.month))
        return BadMonthMessage();
    if (!kindOk(in.kind))
        return failed("调入");
    if (in.source == Source::FeeCalculation &&
        !RecordExists(QStringLiteral("select 1 from B_WageListOrgin where UnitID=? and TheMonth=? and boolJZ='1'"),
                      {in.unitId, in.month}))
        return QStringLiteral("单位名为：%1 的单位当前月份没有测算费用或没有记帐，不能从费用测算中调入！").arg(in.unitName);
    return {};
}

Outcome Generate(const GenerateInput& in)
{
    // The input is checked before a transaction is opened. The booked flag is not part of that
    // check; it is read below under the lock, where it can no longer be outdated.
    const QString check = CheckGenerate(in);
    if (!check.isEmpty())
        return refused(check);
    const QString k = in.kind;
    const QString list = ListTable(k), persons = PersonTable(k);
    TransactionGuard tx;
    if (!tx.started())
        return refused(WithTransactionReason(failed("调入")));
    QString lockError;
    if (!lockMonth(k, in.unitId, in.month, &lockError))
        return refused(lockError);
    Runner run;
    // what is booked stays, whatever this window saw when it loaded
    if (headerState(run, k, in.unitId, in.month) == QLatin1String("1"))
        return refused(QStringLiteral("该月份数据已经提交，不能重新调入！"));
    const SqlParams unitMonth{in.unitId, in.month};
    // The month is replaced as a whole: persons and header are deleted and written anew, so edits
    // made to these rows since the last generation are lost. Totals, back payments and changes are
    // not touched here.
    run.exec(QStringLiteral("delete from %1 where UnitID=? and TheMonth=?").arg(persons), unitMonth);
    run.exec(QStringLiteral("delete from %1 where UnitID=? and TheMonth=?").arg(list), unitMonth);
    // boolSubmit is not among the inserted columns; headerState reads a missing flag as not
    // booked. The name and client type are copied from the client's record at this moment.
    run.exec(QStringLiteral("insert into %1 (UnitID,UnitName,TheMonth,CustomType,ByTime,ByOprName) "
                            "select UnitID,UnitName,?,CustomType,?,? from E_UnitInfo where UnitID=?")
                 .arg(list),
             {in.month, GetServerQDate(), OperatorInfo.OprName, in.unitId});
    int written = 0;
    // Joining on the smallest ID per sub-type name keeps a sub-type listed twice from producing
    // each person twice. The values are bound as month, kind, client and state, following the
    // marks from the select list through the join to the where clause.
    if (in.source == Source::Persons) {
        // the persons with their fees, written once: by the fee rule for a
        // base above 0 and a sub-type the kind knows (its first row), else
        // none
        written = run.exec(QStringLiteral("insert into %1 (TheMonth,UnitID,PrsID,PrsName,PrsCode,UnitName,SubUnitName,Sex,InsureSubType,"
                                "InsureFixed,UnitInsureCode,PrsInsureCode,PrsInsureState,InsureUnitRate,InsurePrsRate,"
                                "PrsInsureRemark,boolInsure,InsureBasic,inAgedDate,UnitFee,PrsFee) "
                                "select ?,p.UnitID,p.PrsID,p.PrsName,p.PrsCode,p.UnitName,coalesce(p.SubUnitName,''),p.Sex,"
                                "p.%2SubType,p.%2Fixed,p.Unit%2Code,p.Prs%2Code,p.Prs%2State,p.%2UnitRate,p.%2PrsRate,"
                                "p.Prs%2Remark,p.bool%2,p.%2Basic,p.in%2Date,%3,%4 "
                                "from E_UnitPerson p left join (select InsureSubName,min(ID) as ID from D_InsureSubType "
                                "where InsureID=? group by InsureSubName) t on t.InsureSubName=p.%2SubType "
                                "left join D_InsureSubType b on b.ID=t.ID "
                                "where p.UnitID=? and p.bool%2='1' and p.PrsState=?")
                     .arg(persons, k, generationFee(k, QStringLiteral("UnitRate"), k != QLatin1String("A01")),
                          generationFee(k, QStringLiteral("PrsRate"), true)),
                 {in.month, k, in.unitId, QStringLiteral("在职")});
    } else {
        // A null QString would be bound as SQL NULL; replacing it by an empty one stores an empty
        // text.
        const QString unitName = in.unitName.isNull() ? QStringLiteral("") : in.unitName;
        // Here the fees are copied as the fee calculation left them, not worked out by the fee
        // rule. A later computation does recompute those whose base is above 0 and whose sub-type
        // is known.
        written = run.exec(QStringLiteral("insert into %1 (TheMonth,UnitID,PrsID,PrsName,PrsCode,UnitName,SubUnitName,Sex,InsureFixed,"
                                "InsureUnitRate,InsurePrsRate,boolInsure,InsureBasic,UnitFee,PrsFee) "
                                "select ?,UnitID,PrsID,PrsName,PrsCode,?,coalesce(SubUnitName,''),Sex,%2Fixed,%2UnitRate,"
                                "%2PrsRate,bool%2,%2Basic,Unit%2Fee,Prs%2Fee from B_MonthWage where UnitID=? and TheMonth=?")
                     .arg(persons, k),
                 {in.month, unitName, in.unitId, in.month});
        // The source rows of the insert supply no sub-type and no insurance codes, so these are
        // taken from the person ledger in a second pass. It matches on PrsID, and a person missing
        // there keeps these columns unfilled.
        run.exec(QStringLiteral("update %1 set PrsInsureCode=b.Prs%2Code,UnitInsureCode=b.Unit%2Code,InsureSubType=b.%2SubType,"
                                "PrsInsureState=b.Prs%2State,PrsInsureRemark=b.Prs%2Remark from E_UnitPerson b "
                                "where b.PrsID=%1.PrsID and %1.UnitID=? and %1.TheMonth=?")
                     .arg(persons, k),
                 unitMonth);
    }
    // The single statements are not tested one by one. This check covers them all, and the
    // rollback brings back the deleted header and persons as well.
    if (run.failed) {
        tx.rollback();
        return refused(failed("调入"));
    }
    if (!tx.commit())
        return refused(failed("调入"));
    // a large client's month planned by what the table now holds
    if (written >= kAnalyseAfterRows)
        AnalyseFilledTables({persons});
    return {};
}

// ---- computation ------------------------------------------------------------------------

QString PendingMessage(const QString& kind, const QString& unitId, const QString& month, PendingFor forWhat)
{
    // An unknown kind returns the empty text, which also means "nothing pending", so callers have
    // to reject a wrong kind themselves beforehand.
    if (!kindOk(kind))
        return {};
    const QString tail = forWhat == PendingFor::Computing ? QStringLiteral("请确认处理或不成功处理后重新计算！")
                                                          : QStringLiteral("请确认处理或不成功处理后重新计算，然后后再登帐！");
    const SqlParams p{unitId, month};
    // Pending means reported but not yet decided: the submit flag is '1' and boolEffect is '0' or
    // null. A boolEffect of any other value counts as dealt with.
    const QString submitted = QStringLiteral("select 1 from %1 where Unitid=? and TheMonth=? and coalesce(boolSubmit,'0')='1' and "
                                             "coalesce(boolEffect,'0')='0'");
    // The changes need a statement of their own because their submit flag is named BoolDo; the
    // other two share one text. The second member completes the message.
    const struct {
        QString sql;
        const char* who;
    } checks[] = {{QStringLiteral("select 1 from %1 where UnitID=? and TheMonth=? and coalesce(BoolDo,'0')='1' and "
                                  "coalesce(boolEffect,'0')='0'")
                       .arg(ChangeTable(kind)),
                   "保险增减人员"},
                  {submitted.arg(BackPayTable(kind)), "补缴人员"},
                  {submitted.arg(BaseChangeTable(kind)), "基数变更人员"}};
    // The first kind of pending row ends the search, so the user is told of one at a time, changes
    // before back payments before base changes.
    for (const auto& c : checks) {
        bool read = false;
        const bool pending = RecordExists(c.sql, p, &read);
        // a check that cannot be read stops the step
        if (!read)
            return failed(forWhat == PendingFor::Computing ? "计算" : "记账");
        if (pending)
            return QStringLiteral("本单位当月存在没有处理的") + QString::fromUtf8(c.who) + QStringLiteral("，") + tail;
    }
    return {};
}

// Opens no transaction, takes no lock and does not look at the header. The caller must have done
// all three, as ComputeUnit does, or a failure could leave fees updated beside old totals.
bool ComputeMonthTotals(const QString& kind, const QString& unitId, const QString& month)
{
    ComputeRunner run(false);
    return computeTotals(run, kind, {unitId}, month);
}

Outcome ComputeUnit(const QString& kind, const QString& unitId, const QString& month, bool checkPending)
{
    if (unitId.trimmed().isEmpty())
        return refused(noClientMessage());
    if (!IsMonthStr(month))
        return refused(BadMonthMessage());
    if (!kindOk(kind))
        return refused(failed("计算"));
    TransactionGuard tx;
    if (!tx.started())
        return refused(WithTransactionReason(failed("计算")));
    QString lockError;
    if (!lockMonth(kind, unitId, month, &lockError))
        return refused(lockError);
    Runner run;
    // Read under the lock, so a booking finished just before is noticed. A failed read is sorted
    // out first, because it too gives an empty state and would be reported as a missing header.
    const QString state = headerState(run, kind, unitId, month);
    if (run.failed)
        return refused(failed("计算"));
    if (state.isEmpty())
        return refused(noHeaderMessage());
    if (state == QLatin1String("1"))
        return refused(QStringLiteral("当前月份已经提交，不能继续！"));
    if (checkPending) {
        // Also asked inside the transaction and under the lock, immediately before the figures are
        // computed.
        const QString pending = PendingMessage(kind, unitId, month, PendingFor::Computing);
        if (!pending.isEmpty())
            return refused(pending);
    }
    // The fees of the persons may already be updated when a later statement fails; the rollback
    // takes them back so that the message stays true.
    if (!ComputeMonthTotals(kind, unitId, month)) {
        tx.rollback();
        return refused(failed("计算"));
    }
    if (!tx.commit())
        return refused(failed("计算"));
    return {};
}

namespace {

// Clients computed in one transaction by 全部计算.
constexpr int kClientsPerBatch = 100;

// Holds the months of the clients against the same step of another
// workstation (PostgreSQL: the locks in one order, so two runs over the
// same clients never wait on each other crosswise).
bool lockMonths(const QString& kind, const QStringList& units, const QString& month)
{
    // Refuses to work outside a transaction, so the locks cannot be requested for a batch that has
    // none.
    if (!InTransaction())
        return false;
    if (units.size() == 1)
        return lockMonth(kind, units.first(), month, nullptr);
    // The keys are collected and handed over in one call, leaving their order to LockSteps;
    // locking the clients one after another in list order could let two runs block each other.
    QStringList keys;
    for (const QString& u : units)
        keys << monthreg::InsuranceMonthLockKey(kind, u, month);
    return LockSteps(keys);
}

// One transaction over the clients [from, to) of the list: their headers
// are read under their locks and those generated and not booked computed
// together. *computed: how many entries of the list were. A quiet batch
// reports no failed statement (it is run again client by client).
// beforeCommit(from, to) may ask to keep only the clients before `to`
// (returns it, or a smaller end): the batch is then given up and the
// clients before that end computed again in a transaction of their own.
enum class BatchRun { Done, Failed };
BatchRun computeBatch(const QString& kind, const QString& month, const std::vector<Client>& clients, int from, int to,
                      bool quiet, int* computed, const std::function<int(int, int)>& beforeCommit = {})
{
    *computed = 0;
    // A client listed twice is computed once, as computeTotals requires distinct clients. The list
    // is still counted by entries at the end.
    QStringList units;
    for (int i = from; i < to; ++i)
        if (!units.contains(clients[size_t(i)].unitId))
            units << clients[size_t(i)].unitId;
    TransactionGuard tx(quiet ? TransactionGuard::AllOrNothing : TransactionGuard::Tolerant);
    if (!tx.started() || !lockMonths(kind, units, month))
        return BatchRun::Failed;
    ComputeRunner run(quiet);
    // the header's booked flag; without a header, or booked: passed over
    QHash<QString, QString> state;
    {
        QSqlQuery q(Connection());
        SqlParams params;
        for (const QString& u : units)
            params << u;
        params << month;
        // Headers are read in one statement for the whole batch and after the locks were taken.
        // Ordered by ID, the first header of a client decides where an old database has two.
        if (!run.open(q, QStringLiteral("select UnitID,coalesce(boolSubmit,'0') from %1 where %2 and TheMonth=? order by ID")
                             .arg(ListTable(kind), unitFilter(QStringLiteral("UnitID"), int(units.size()))),
                      params))
            return BatchRun::Failed;
        while (q.next())
            if (!state.contains(q.value(0).toString()))
                state.insert(q.value(0).toString(), q.value(1).toString());
    }
    // A client without a header or with a booked one is passed over silently and is not a failure;
    // he just does not add to the computed count.
    QStringList open;
    for (const QString& u : units)
        if (state.contains(u) && state.value(u) != QLatin1String("1"))
            open << u;
    if (!open.isEmpty() && !computeTotals(run, kind, open, month)) {
        tx.rollback();
        return BatchRun::Failed;
    }
    // Asked after the computation but before the commit, since only then can the clients behind a
    // stop still be dropped. The transaction is open meanwhile, so a slow callback prolongs it.
    const int end = beforeCommit ? beforeCommit(from, to) : to;
    // If the clerk stops after index 41 of a batch from 0 to 100, end is 42: the whole batch is
    // rolled back and the entries 0 to 41 are computed again. The second call passes no callback,
    // so he is not asked twice. An end equal to from leaves nothing to do.
    if (end < to) {
        tx.rollback();
        return end > from ? computeBatch(kind, month, clients, from, end, quiet, computed) : BatchRun::Done;
    }
    if (!tx.commit())
        return BatchRun::Failed;
    // Counts entries of the list, not distinct clients: A, B, A with both open gives 3.
    for (int i = from; i < to; ++i)
        *computed += open.contains(clients[size_t(i)].unitId) ? 1 : 0;
    return BatchRun::Done;
}

}  // namespace

AllOutcome ComputeAll(const QString& kind, const QString& month, const std::vector<Client>& clients, const Progress& progress)
{
    AllOutcome out;
    if (!IsMonthStr(month)) {
        out.ok = false;
        out.message = BadMonthMessage();
        return out;
    }
    const int of = int(clients.size());
    // Changes out itself through the reference and also returns it, so it serves both as a return
    // expression and, further down, as a plain statement. The client is named from the list, hence
    // the index must be valid.
    const auto failedAt = [&](int i) {
        out.ok = false;
        out.message = QStringLiteral("%1计算失败，该单位未做任何修改，其后的单位没有计算！").arg(clients.at(size_t(i)).unitName);
        return out;
    };
    if (of > 0 && !kindOk(kind))
        return failedAt(0);
    // Survives from a failed batch into the single runs, so a client announced during the batch is
    // not announced again when he is repeated alone.
    int reported = 0;   // the clients progress was told of
    // A list of 250 clients is taken as 0 to 100, 100 to 200 and 200 to 250. Each batch commits by
    // itself, so a later failure or stop does not undo earlier ones.
    for (int from = 0; from < of;) {
        const int to = std::min(of, from + kClientsPerBatch);
        int computed = 0;
        int stopAfter = -1;
        // A batch of one goes straight to the single run below, which reports its failed
        // statement; a quiet attempt first would only repeat the work.
        if (to - from > 1) {
            // the clerk hears of each client before the batch is kept; a
            // stop keeps the clients up to the one he stopped after
            const auto ask = [&](int a, int b) {
                for (int i = a; i < b; ++i) {
                    if (i < reported)
                        continue;
                    reported = i + 1;
                    // A stop after the very last client is not taken as a cancellation, because
                    // nothing is left to skip. An empty progress function never stops the run.
                    if (progress && !progress(i + 1, of) && i + 1 < of) {
                        stopAfter = i;
                        return i + 1;
                    }
                }
                return b;
            };
            // If Done comes back with stopAfter set, the clients up to the stop are already
            // committed, so the run ends as cancelled with their count included.
            if (computeBatch(kind, month, clients, from, to, true, &computed, ask) == BatchRun::Done) {
                out.computed += computed;
                if (stopAfter >= 0) {
                    out.cancelled = true;
                    return out;
                }
                from = to;
                continue;
            }
            // a failed batch: nothing of it was kept; its clients one by one
            // name the one that fails
        }
        // A stop asked for in a batch that then failed still holds: only the clients up to and
        // including that one are repeated, one by one.
        const int last = stopAfter >= 0 ? stopAfter + 1 : to;
        for (int i = from; i < last; ++i) {
            // Each client has his own transaction here and failures are reported. Those before the
            // failing one stay committed, which is what the message about the later clients not
            // being computed relies on.
            if (computeBatch(kind, month, clients, i, i + 1, false, &computed) != BatchRun::Done) {
                failedAt(i);
                // the client's transaction may not have started at all
                out.message = WithTransactionReason(out.message);
                return out;
            }
            out.computed += computed;
            if (i < reported)
                continue;
            reported = i + 1;
            if (progress && !progress(i + 1, of) && i + 1 < of) {
                out.cancelled = true;
                return out;
            }
        }
        // Reached when the stop came during the failed batch and the single runs have since
        // finished the clients before it.
        if (stopAfter >= 0) {
            out.cancelled = true;
            return out;
        }
        from = to;
    }
    return out;
}

// ---- booking ----------------------------------------------------------------------------

QString CheckBooking(const QString& kind, const QString& unitId, const QString& month, bool checkPending)
{
    // An empty result allows the booking. BookMonth calls this twice, so it must only read and
    // never write.
    if (unitId.trimmed().isEmpty())
        return noClientMessage();
    if (!IsMonthStr(month))
        return BadMonthMessage();
    if (!kindOk(kind))
        return failed("记账");
    Runner run;
    const QString state = headerState(run, kind, unitId, month);
    if (state.isEmpty())
        return run.failed ? failed("记账") : noHeaderMessage();
    if (state == QLatin1String("1"))
        return QStringLiteral("当前月份已经记账，不能继续！");
    // A null FeeTotal is turned into 0 and refused below as a wrong amount; an invalid value means
    // there is no total row, that is, the month was not computed.
    const QVariant total =
        run.value(QStringLiteral("select coalesce(FeeTotal,0) from %1 where UnitID=? and TheMonth=?").arg(TotalTable(kind)),
                  {unitId, month});
    if (!total.isValid())
        return run.failed ? failed("记账") : QStringLiteral("没有计算完成，不能记账！");
    if (checkPending) {
        const QString pending = PendingMessage(kind, unitId, month, PendingFor::Booking);
        if (!pending.isEmpty())
            return pending;
    }
    // A total of zero or less is refused, so no payable without an amount is written to the
    // ledger.
    const Decimal amount = MoneyFromVariant(total);
    if (!amount.isValid() || amount <= zero())
        return QStringLiteral("当前费用合计有误，请重新计算！");
    return {};
}

Outcome BookMonth(const QString& kind, const QString& unitId, const QString& month, const QString& unitName,
                  bool checkPending)
{
    // This first check refuses the common cases without opening a transaction; it is repeated
    // under the locks, and only the second one decides.
    QString check = CheckBooking(kind, unitId, month, checkPending);
    if (!check.isEmpty())
        return refused(check);
    TransactionGuard tx;
    if (!tx.started())
        return refused(WithTransactionReason(failed("记账")));
    // the client's ledger month first (its payable is written beside the
    // reversals and settlements of the month), then the insurance month
    QString lockError;
    // ReverseBooking takes the two locks in the same order. Taking them the other way round in one
    // of the steps could leave two workstations waiting for each other.
    if (!ledger::LockClientMonth(unitId, month, &lockError) || !lockMonth(kind, unitId, month, &lockError))
        return refused(lockError);
    // what was checked may have changed meanwhile
    check = CheckBooking(kind, unitId, month, checkPending);
    if (!check.isEmpty())
        return refused(check);
    Runner run;
    const SqlParams unitMonth{unitId, month};
    // The condition on the flag makes this update the actual claim of the month: of two bookings
    // only one finds the flag unset. The result is 0 when there was nothing to claim and is
    // treated as a failure when negative.
    const int taken = run.exec(QStringLiteral("update %1 set boolSubmit='1' where UnitID=? and TheMonth=? and "
                                              "coalesce(boolSubmit,'0')<>'1'")
                                   .arg(ListTable(kind)),
                               unitMonth);
    if (taken == 0) {
        tx.rollback();
        return refused(QStringLiteral("当前月份已经记账，不能继续！"));
    }
    // The amount is read again inside the transaction, so the payable carries the total as it
    // stands now and not the one seen by the first check.
    const Decimal total = MoneyFromVariant(
        run.value(QStringLiteral("select FeeTotal from %1 where UnitID=? and TheMonth=?").arg(TotalTable(kind)), unitMonth));
    const int prsNum =
        run.value(QStringLiteral("select count(*) from %1 where UnitID=? and TheMonth=? and boolInsure='1'").arg(PersonTable(kind)),
                  unitMonth)
            .toInt();
    const QString kindName = GetInsureName(kind);
    // The ledger row is built only from reads that succeeded; after a failure the defaults of
    // empty values could otherwise be written as a payable.
    if (!run.failed) {
        ledger::LedgerRow row;
        row.unitId = unitId;
        row.unitName = unitName;
        // Without a name from the caller, the one stored in the month's header is used.
        if (row.unitName.isEmpty())
            row.unitName = run.value(QStringLiteral("select UnitName from %1 where UnitID=? and TheMonth=?").arg(ListTable(kind)),
                                     unitMonth)
                               .toString();
        row.feeType = kind;
        row.feeName = QStringLiteral("应上缴%1月份%2保险费").arg(month, kindName);
        row.payMonth = row.theMonth = month;
        row.prsNum = prsNum;
        row.totalPay = total;
        if (!ledger::WriteLedgerRow(row, run.check()))
            run.failed = true;
    }
    // A04 also gets an outgoing fee entry. Its remark names the insurance month while the payable
    // names the natural one: booking 202411 gives 202411 in the ledger row and 202501 in this
    // remark.
    if (!run.failed && HasCoupledFee(kind)) {
        ledger::FeeOutEntry entry;
        entry.wageListId =
            run.value(QStringLiteral("select coalesce(WageListID,'') from %1 where UnitID=? and TheMonth=?").arg(ListTable(kind)),
                      unitMonth)
                .toString();
        entry.unitId = unitId;
        entry.feeMonth = month;
        entry.feeType = kind;
        entry.feeRemark = QStringLiteral("上缴%1月份%2保险费").arg(InsureMonthOf(kind, month), kindName);
        entry.feeOut = total;
        if (!ledger::WriteFeeOutEntry(entry, run.check()))
            run.failed = true;
    }
    // Flag, payable and fee entry stand or fall together; without the rollback a month could be
    // marked as booked with no payable behind it.
    if (run.failed || taken < 0) {
        tx.rollback();
        return refused(failed("记账"));
    }
    if (!tx.commit())
        return refused(failed("记账"));
    return {};
}

// Tests only that a header exists. Whether the month is booked at all is decided later by the
// update in ReverseBooking, under the lock.
QString CheckReverse(const QString& kind, const QString& unitId, const QString& month)
{
    if (unitId.trimmed().isEmpty())
        return noClientMessage();
    if (!IsMonthStr(month))
        return BadMonthMessage();
    if (!kindOk(kind))
        return failed("反记账");
    Runner run;
    if (headerState(run, kind, unitId, month).isEmpty())
        return run.failed ? failed("反记账") : noHeaderMessage();
    return {};
}

Outcome ReverseBooking(const QString& kind, const QString& unitId, const QString& month)
{
    const QString check = CheckReverse(kind, unitId, month);
    if (!check.isEmpty())
        return refused(check);
    TransactionGuard tx;
    if (!tx.started())
        return refused(WithTransactionReason(failed("反记账")));
    // the client's ledger month first (against a settlement of the payable),
    // then the insurance month
    QString lockError;
    if (!ledger::LockClientMonth(unitId, month, &lockError) || !lockMonth(kind, unitId, month, &lockError))
        return refused(lockError);
    Runner run;
    const SqlParams payable = ledger::MonthPayableParams(unitId, kind, month);
    const QString paidMessage = QStringLiteral("当前月份的应付帐款已经付费，不能反记账！");
    // A payable already settled stops the step before anything is written, as deleting it would
    // take away the record of a payment.
    if (run.value(QStringLiteral("select 1 from B_ShoutPay where %1 and coalesce(boolPay,'0')='1'").arg(ledger::MonthPayableWhere()),
                  payable)
            .isValid())
        return refused(paidMessage);
    // Counted before the delete so that the two numbers can be compared: none was paid at the
    // check above, so all of them should go.
    const int open =
        run.value(QStringLiteral("select count(*) from B_ShoutPay where %1").arg(ledger::MonthPayableWhere()), payable).toInt();
    // The mirror image of the claim in BookMonth: only a flag of '1' is cleared, and 0 changed
    // rows mean that the month was not booked.
    const int taken = run.exec(QStringLiteral("update %1 set boolSubmit='0' where UnitID=? and TheMonth=? and "
                                              "coalesce(boolSubmit,'0')='1'")
                                   .arg(ListTable(kind)),
                               {unitId, month});
    if (taken == 0) {
        tx.rollback();
        return refused(QStringLiteral("当前月份没有记账，不能反记账！"));
    }
    // only open payables go; one settled meanwhile refuses the reversal
    const int removed =
        run.exec(QStringLiteral("delete from B_ShoutPay where %1 and coalesce(boolPay,'0')<>'1'").arg(ledger::MonthPayableWhere()),
                 payable);
    // With two payables counted and one removed, the other was settled in between. The rollback
    // then restores the removed one and the booked flag.
    if (!run.failed && removed < open) {
        tx.rollback();
        return refused(paidMessage);
    }
    // Matches the client, month and kind that BookMonth put into the fee entry. It runs for each
    // kind although only A04 writes such an entry, and finding no row is not a failure.
    run.exec(QStringLiteral("delete from B_UnitFeeInOut where UnitID=? and FeeMonth=? and FeeType=?"), {unitId, month, kind});
    if (run.failed) {
        tx.rollback();
        return refused(failed("反记账"));
    }
    if (!tx.commit())
        return refused(failed("反记账"));
    return {};
}

// ---- back payments ----------------------------------------------------------------------

int PeriodMonthCount(const QString& period, int currentCount)
{
    // A text without a hyphen has no second part, and value(1) then gives an empty text instead of
    // reading past the end. Such input, like "2024-01" with parts of 4 and 2 characters, keeps the
    // current count.
    const QStringList parts = period.split(QLatin1Char('-'));
    const QString from = parts.value(0);
    const QString to = parts.value(1);
    if (from.size() != 6 || to.size() != 6)
        return currentCount;
    bool ok = false;
    // Only the length of the parts was tested above. When MonthCount gives no number for them, the
    // period counts as 1 month.
    const int n = MonthCount(from, to).toInt(&ok);
    return ok ? n : 1;
}

}  // namespace monthlist
