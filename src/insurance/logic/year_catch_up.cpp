/*
 * Works out what clients still owe when a new contribution base is applied to the insured months
 * of a year, stores the result and books it in the ledger. CheckCatchUpInput checks the typed
 * values, and ComputeCatchUp writes a header, person rows and a total row per client.
 * SavePersonFees then corrects single persons, RecomputeTotal brings the total back in line, and
 * BookCatchUp closes the year. The shared state is the header's boolSubmit: once it is '1', the
 * amounts can no longer be computed, corrected or booked again. Computing and booking the same
 * kind and year also share one lock.
 */
#include "insurance/logic/year_catch_up.h"
#include "foundation/typed_amount.h"
#include "foundation/id_table.h"

#include "accounts/logic/ledger_rows.h"
#include "foundation/column_checks.h"

#include "foundation/bulk_write.h"
#include "foundation/dialect.h"
#include "foundation/lookups.h"
#include "foundation/operator_info.h"
#include "foundation/rights_log.h"
#include "foundation/schema_text.h"
#include "foundation/like_pattern.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"
#include "foundation/step_failure.h"
#include "foundation/step_lock.h"
#include "foundation/sys_para.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace catchup {

// The difference is what the new base gives over the months less the bases already paid, and the
// fees apply the average rate in percent to it. With base 5000, 3 months, bases of 12000 and unit
// rates summing to 48 (16 a month), the difference is 15000 - 12000 = 3000 and the unit fee 3000 *
// 48 / 300 = 480.00. Former bases above the new one give negative amounts, which are not cut to
// zero.
PersonCatchUp ComputePersonCatchUp(const Decimal& newBase, int months, const Decimal& basicSum,
                                   const Decimal& unitRateSum, const Decimal& prsRateSum)
{
    PersonCatchUp out;
    out.months = months;
    // No months would mean a division by zero; the result is valid zeros instead, and a negative
    // count is stored as 0.
    if (months <= 0) {
        out.months = 0;
        out.difference = out.unitFee = out.prsFee = Decimal::fromInt(0);
        return out;
    }
    out.difference = newBase * Decimal::fromInt(months) - basicSum;
    // Averaging the rates and turning percent into a fraction happen in this one division, so no
    // rounded average enters the fee. Rates of 16, 16 and 17 on a difference of 3000 give 3000 *
    // 49 / 300 = 490.00, where an average rounded to 16.33 would give 489.90.
    const qint64 divisor = static_cast<qint64>(months) * 100;
    out.unitFee = (out.difference * unitRateSum).dividedBy(divisor, 2);
    out.prsFee = (out.difference * prsRateSum).dividedBy(divisor, 2);
    return out;
}

// Adds up the single months and uses the formula above, so both ways agree. The month count is the
// number of entries: a month listed twice counts twice, and an empty list gives zeros.
PersonCatchUp ComputePersonCatchUp(const Decimal& newBase, const std::vector<PaidMonth>& months)
{
    Decimal basics = Decimal::fromInt(0);
    Decimal unitRates = Decimal::fromInt(0);
    Decimal prsRates = Decimal::fromInt(0);
    for (const PaidMonth& m : months) {
        basics = basics + m.basic;
        unitRates = unitRates + m.unitRate;
        prsRates = prsRates + m.prsRate;
    }
    return ComputePersonCatchUp(newBase, static_cast<int>(months.size()), basics, unitRates, prsRates);
}

namespace {

// Four digits of year and a month from 01 to 12: 202412 passes, 202413 and 20241 do not. The fixed
// width is what lets months be compared as text, here and in the SQL ranges.
bool isMonth(const QString& m)
{
    static const QRegularExpression re(QStringLiteral("^\\d{4}(0[1-9]|1[0-2])$"));
    return re.match(m).hasMatch();
}

// One hook for the whole program, made on first use. SetStatementHook replaces it for each Runner
// at once; while it is empty, statements are not asked about.
StatementHook& hook()
{
    static StatementHook h;
    return h;
}

// The kind becomes part of table and column names, which cannot be bound as parameters, so a kind
// must be on the list before it goes into a statement.
bool kindOk(const QString& kind) { return InsureKinds().contains(kind); }

Outcome refused(const QString& message)
{
    Outcome out;
    out.ok = false;
    out.message = message;
    return out;
}

QString bookedMessage() { return QStringLiteral("当前月份已经提交，不能继续！"); }
QString failedMessage() { return QStringLiteral("保存失败，本次操作未做任何修改！"); }

// Statements of one action; the first failure is kept and later statements
// are not run.
class Runner
{
public:
    // Gives the number of changed rows, or -1 on failure. 0 is a success that changed nothing,
    // which booking and saving read as a sign that the row is closed or gone, so the two must not
    // be mixed up.
    int exec(const QString& sql, const SqlParams& params)
    {
        if (failed)
            return -1;
        if (!allowed(sql))
            return -1;
        QSqlQuery q(Connection());
        if (!q.prepare(sql)) {
            fail(sql, q.lastError().text());
            return -1;
        }
        for (int i = 0; i < params.size(); ++i)
            q.bindValue(i, params.at(i));
        if (!q.exec()) {
            // A conflict with another transaction sets the flag but is not reported as a failed
            // statement, since ComputeCatchUp can repeat the whole step.
            if (NoteConflict(q.lastError()))
                failed = true;   // the step runs again
            else
                fail(sql, q.lastError().text());
            return -1;
        }
        return q.numRowsAffected();
    }
    // An empty set succeeds without asking the hook. Otherwise the hook sees just "insert into"
    // and the table name, so a test that refuses an insert has to match that text.
    bool bulk(BulkInsert& rows, const QString& table)
    {
        if (failed)
            return false;
        if (rows.rowCount() == 0)
            return true;
        if (!allowed(QStringLiteral("insert into ") + table))
            return false;
        if (!rows.write()) {
            failed = true;
            return false;
        }
        return true;
    }
    bool allowed(const QString& sql)
    {
        if (hook() && !hook()(sql)) {
            fail(sql, QStringLiteral("statement refused"));
            return false;
        }
        return true;
    }
    void fail(const QString& sql, const QString& error)
    {
        failed = true;
        ReportFailedStatement(sql, error);
    }
    bool failed = false;
};

// SQL gives NULL for a sum over nothing but NULL values; it counts as zero here, so that missing
// bases or rates do not make the fee invalid.
Decimal sumOf(const QVariant& v, int scale)
{
    if (v.isNull())
        return Decimal::fromInt(0);
    return Decimal::fromVariant(v).rounded(scale);
}

// Keeps "nothing to compute" apart from a computed zero: a client without insured months gets NULL
// amounts in its total row.
QVariant moneyOrNull(const Decimal& d, bool empty) { return empty ? QVariant() : d.toVariant(); }

struct Client {
    QString name, customType, chargeBy;
};

// One person row before it is written. The details stay QVariant so that a NULL from the database
// is stored as NULL again and not as empty text.
struct Line {
    QString prsId;
    PersonCatchUp fees;
    QVariant name, sex, prsCode, unitName, unitCode, prsCode2, subType;
};

constexpr int kBlock = 50;   // clients per statement

}  // namespace

// Returns the first problem as a message, or an empty string when the input is good. The result is
// written only in that case, with the texts trimmed; a null pointer asks for the checks alone.
QString CheckCatchUpInput(const QString& baseText, const QString& year, const QString& beginMonth,
                          const QString& endMonth, CatchUpInput* input)
{
    const Decimal base = Decimal::fromString(baseText.trimmed());
    if (baseText.trimmed().isEmpty() || !base.isValid())
        return QStringLiteral("追缴基数必须是数字！");
    if (!IsMoneyAmount(base))
        return QStringLiteral("追缴基数最多只能有两位小数！");
    const QString why = BaseValueProblem(base);
    if (!why.isEmpty())
        return QStringLiteral("追缴基数") + why + QStringLiteral("！");
    static const QRegularExpression yearRe(QStringLiteral("^\\d{4}$"));
    const QString y = year.trimmed();
    if (!yearRe.match(y).hasMatch())
        return QStringLiteral("年度必须是四位数字！");
    const QString b = beginMonth.trimmed();
    const QString e = endMonth.trimmed();
    if (!isMonth(b) || !isMonth(e))
        return QStringLiteral("月份格式必须是YYYYMM！");
    // The range has to lie within the one year because the stored rows are found by client and
    // year. For 2024, 202403 to 202411 passes and 202311 to 202402 is refused.
    if (b.left(4) != y || e.left(4) != y)
        return QStringLiteral("开始月份和结束月份必须在%1年度内！").arg(y);
    // A text comparison is enough, as both months have passed the six-digit check.
    if (b > e)
        return QStringLiteral("开始月份不能大于结束月份！");
    if (input)
        *input = {base, y, b, e};
    return {};
}

// The three table names differ only in their ending: header, person rows and total. An unknown
// kind gives an empty name, so the functions that build SQL from them check the kind first.
QString ListTable(const QString& kind) { return kindOk(kind) ? QStringLiteral("B_%1YearZJList").arg(kind) : QString(); }
QString PersonTable(const QString& kind) { return kindOk(kind) ? QStringLiteral("B_%1YearZJPrs").arg(kind) : QString(); }
QString TotalTable(const QString& kind) { return kindOk(kind) ? QStringLiteral("B_%1YearZJTotal").arg(kind) : QString(); }

void SetStatementHook(StatementHook h) { hook() = std::move(h); }

// Returns the query and fills params in the order of its marks: name pattern, then the operator
// code if it applies, then the year. A new condition has to add its value at the matching place.
// For an unknown kind the text is empty and params is left untouched.
QString ClientListSql(const ClientFilter& f, QVariantList* params)
{
    if (!kindOk(f.kind))
        return {};
    QString sql = QStringLiteral("select u.UnitID,u.UnitName from E_UnitInfo u where u.UnitState='正常' "
                                 "and u.UnitName like ? escape '\\' and u.bool%1='1'")
                      .arg(f.kind);
    *params = {LikePattern(f.nameText.trimmed(), LikeMatch::Infix, QLatin1Char('\\'))};
    // Without the admin flag an operator sees just the clients whose ChargeBy is the operator's
    // own code.
    if (!HasAdminFlag()) {
        sql += QStringLiteral(" and u.ChargeBy=?");
        *params << OperatorInfo.OprCode;
    }
    QString header = QStringLiteral("select 1 from %1 l where l.Unitid=u.UnitID and l.TheYear=?").arg(ListTable(f.kind));
    // A client counts as computed when it has a header for the year. The booked choice matters
    // only then, since the flag is in the header; NULL, empty and '0' all mean not booked.
    if (f.computed == Computed::Yes) {
        if (f.booked == Booked::Yes)
            header += QStringLiteral(" and l.boolSubmit='1'");
        else if (f.booked == Booked::No)
            header += QStringLiteral(" and coalesce(l.boolSubmit,'') in ('0','')");
        sql += QStringLiteral(" and exists (%1)").arg(header);
    } else {
        // Clients without insured months in the range get no header from the computation, so they
        // still appear here afterwards.
        sql += QStringLiteral(" and not exists (%1)").arg(header);
    }
    *params << f.year;
    return sql + QStringLiteral(" order by u.UnitName collate pinyin");
}

// Lists a client's insured persons with the old bases beside the new ones, before anything is
// stored. The new base is the first parameter because its mark is in the select list, ahead of the
// where conditions.
QString InsuredPersonsSql(const QString& kind, const QString& unitId, const CatchUpInput& input, QVariantList* params)
{
    if (!kindOk(kind))
        return {};
    *params = {input.newBase.toVariant(), unitId, input.beginMonth, input.endMonth};
    // With base 5000 and 3 months the new column shows 15000. The average rates are rounded to two
    // decimals for this list; the computation works from the rate sums, so a fee worked out by
    // hand from these columns can differ slightly.
    return QStringLiteral("select PrsID,PrsName,count(*) as MonthCount,%2 as OldInsureBasic,"
                          "cast(? as numeric(18,2))*count(*) as newInsureBasic,"
                          "round(avg(InsureUnitRate),2) as InsureUnitRate,round(avg(InsurePrsRate),2) as InsurePrsRate "
                          "from B_%1MonthPrs where UnitID=? and TheMonth>=? and TheMonth<=? and boolInsure='1' "
                          "group by PrsID,PrsName order by PrsID,PrsName")
        .arg(kind, SqlMoneySum(QStringLiteral("InsureBasic")));
}

// The header's flag is the one mark of a booked year. False also comes back for a missing header
// or an unknown kind, so it does not prove that the year was computed.
bool IsBooked(const QString& kind, const QString& unitId, const QString& year)
{
    if (!kindOk(kind))
        return false;
    return RecordExists(QStringLiteral("select 1 from %1 where Unitid=? and TheYear=? and boolSubmit='1'").arg(ListTable(kind)),
                        {unitId, year});
}

namespace {
Outcome computeOnce(const QString& kind, const CatchUpInput& input, const QStringList& unitIds, bool skipBooked,
                    const Progress& progress);

// The key that serialises the computations and bookings of a kind's year.
QString catchUpLock(const QString& kind, const QString& year)
{
    // Another kind or year makes another key, so such runs do not hold each other up.
    return QStringLiteral("catchup:") + kind + QLatin1Char(':') + year;
}
}  // namespace

// Runs the whole computation again when it ends in a conflict. Each attempt replaces the outcome,
// so client counts do not add up over attempts, but progress may start again from the first block.
// An ordinary refusal keeps its own message; the conflict message appears only when the retries
// end in a conflict.
Outcome ComputeCatchUp(const QString& kind, const CatchUpInput& input, const QStringList& unitIds, bool skipBooked,
                       const Progress& progress)
{
    Outcome out;
    if (RunRetryingConflicts([&] {
            out = computeOnce(kind, input, unitIds, skipBooked, progress);
            return out.ok;
        }) == StepRun::Conflict)
        out = refused(kStepConflictMessage);
    return out;
}

namespace {
// Goes through the clients in blocks: drop the booked ones, read names and month sums, delete the
// former rows, insert the new ones. The blocks share one transaction, so a failure in the last one
// also undoes the first, and callers never get a partly computed list.
Outcome computeOnce(const QString& kind, const CatchUpInput& input, const QStringList& unitIds, bool skipBooked,
                    const Progress& progress)
{
    if (!kindOk(kind))
        return refused(QStringLiteral("险种不正确！"));
    if (!input.newBase.isValid())
        return refused(QStringLiteral("追缴基数必须是数字！"));
    // the same checks as the typed input, for callers that built it themselves
    const QString why = CheckCatchUpInput(input.newBase.toString(), input.year, input.beginMonth, input.endMonth, nullptr);
    if (!why.isEmpty())
        return refused(why);
    const QString list = ListTable(kind), prs = PersonTable(kind), total = TotalTable(kind);
    const QString year = input.year;

    TransactionGuard tx(TransactionGuard::AllOrNothing);
    if (!tx.started())
        return refused(LastTransactionError());
    // one computation of the kind's year at a time: the clients' former
    // rows are deleted and written again
    QString lockError;
    if (!LockStep(catchUpLock(kind, year), &lockError))
        return refused(lockError);
    Runner run;
    Outcome out;
    // Read once before the loop, so the headers of one run carry the same time and operator.
    const QVariant byTime = GetServerQDate();
    const QString oprCode = OperatorInfo.OprCode;

    // 120 clients are handled as blocks of 50, 50 and 20, which bounds the number of marks in each
    // in list.
    for (int from = 0; from < int(unitIds.size()); from += kBlock) {
        QStringList block = unitIds.mid(from, kBlock);
        // booked clients: passed over, or the run is refused
        {
            QSqlQuery q(Connection());
            SqlParams p{year};
            p.append(QVariantList(block.begin(), block.end()));
            QString err;
            if (!OpenQuery(q, QStringLiteral("select Unitid from %1 where TheYear=? and boolSubmit='1' and Unitid in (%2)")
                                  .arg(list, BoundMarks(block.size())),
                           p, &err)) {
                tx.rollback();
                return refused(err);
            }
            while (q.next()) {
                // Without skipBooked a single booked client ends the whole run, including blocks
                // already written. With it the client just leaves the block, and its rows are
                // neither deleted nor counted.
                if (!skipBooked) {
                    tx.rollback();
                    return refused(bookedMessage());
                }
                block.removeAll(q.value(0).toString());
            }
        }
        // When the whole block was booked, going on would build an empty in list. Progress is not
        // called for such a block.
        if (block.isEmpty())
            continue;
        const QVariantList ids(block.begin(), block.end());
        const QString in = BoundMarks(block.size());

        // the clients' names
        QHash<QString, Client> clients;
        {
            QSqlQuery q(Connection());
            QString err;
            if (!OpenQuery(q, QStringLiteral("select UnitID,UnitName,CustomType,ChargeBy from E_UnitInfo where UnitID in (%1)").arg(in),
                           ids, &err)) {
                tx.rollback();
                return refused(err);
            }
            while (q.next())
                clients.insert(q.value(0).toString(), {q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
        }

        // the insured months per person, summed by the database
        QHash<QString, std::vector<Line>> lines;
        {
            // Here the client ids come first and the months after them, following the marks in the
            // inner query; the statements on the year tables bind the year first.
            SqlParams p = ids;
            p << input.beginMonth << input.endMonth;
            // The inner query makes one row per client, person and name, so a person whose monthly
            // rows carry two names gets two lines, each with its own months. The left join keeps
            // persons who are not in E_UnitPerson; their details are then NULL.
            const QString sql =
                QStringLiteral("select g.UnitID,g.PrsID,g.PrsName,g.Months,g.Basics,g.UnitRates,g.PrsRates,"
                               "p.PrsName,p.Sex,p.PrsCode,p.UnitName,p.Unit%1Code,p.Prs%1Code,p.%1SubType from "
                               "(select m.UnitID,m.PrsID,m.PrsName,count(*) as Months,%2 as Basics,%3 as UnitRates,%4 as PrsRates "
                               "from B_%1MonthPrs m where m.UnitID in (%5) and m.TheMonth>=? and m.TheMonth<=? "
                               "and m.boolInsure='1' group by m.UnitID,m.PrsID,m.PrsName) g "
                               "left join E_UnitPerson p on p.PrsID=g.PrsID order by g.UnitID,g.PrsID,g.PrsName")
                    .arg(kind, SqlMoneySum(QStringLiteral("m.InsureBasic")), SqlMoneySum(QStringLiteral("m.InsureUnitRate"), 4),
                         SqlMoneySum(QStringLiteral("m.InsurePrsRate"), 4), in);
            QSqlQuery q(Connection());
            q.setForwardOnly(true);
            QString err;
            if (!OpenQuery(q, sql, p, &err)) {
                tx.rollback();
                return refused(err);
            }
            while (q.next()) {
                Line l;
                const int months = q.value(3).toInt();
                const Decimal basics = sumOf(q.value(4), 2);
                const Decimal unitRates = sumOf(q.value(5), 4);
                const Decimal prsRates = sumOf(q.value(6), 4);
                l.fees = ComputePersonCatchUp(input.newBase, months, basics, unitRates, prsRates);
                // An amount that cannot be represented would otherwise reach the insert as an
                // invalid value. The run stops with the person's name instead, so the clerk knows
                // whose figures to look at.
                if (!l.fees.unitFee.isValid() || !l.fees.prsFee.isValid()) {
                    tx.rollback();
                    return refused(QStringLiteral("%1的追缴金额超出范围！").arg(q.value(2).toString()));
                }
                l.prsId = q.value(1).toString();
                // The name in the person register wins; the one from the monthly rows fills in
                // when the register has none.
                l.name = q.value(7).isNull() ? q.value(2) : q.value(7);
                l.sex = q.value(8);
                l.prsCode = q.value(9);
                l.unitName = q.value(10);
                l.unitCode = q.value(11);
                l.prsCode2 = q.value(12);
                l.subType = q.value(13);
                lines[q.value(0).toString()].push_back(std::move(l));
            }
        }

        // the former rows go; a header booked meanwhile stays and stops the run
        SqlParams p{year};
        p.append(ids);
        // A NULL flag counts as not booked here. The same parameters serve this delete, the test
        // and the two deletes after it, since each has the year first and then the ids.
        run.exec(QStringLiteral("delete from %1 where TheYear=? and Unitid in (%2) and coalesce(boolSubmit,'0')<>'1'").arg(list, in), p);
        if (!run.failed && RecordExists(QStringLiteral("select 1 from %1 where TheYear=? and boolSubmit='1' and Unitid in (%2)").arg(list, in), p)) {
            tx.rollback();
            return refused(bookedMessage());
        }
        // Amounts typed through SavePersonFees go with these rows, and the new ones have other
        // IDs. A screen still showing the old rows gets RowGone when it saves.
        run.exec(QStringLiteral("delete from %1 where TheYear=? and UnitID in (%2)").arg(prs, in), p);
        run.exec(QStringLiteral("delete from %1 where TheYear=? and UnitID in (%2)").arg(total, in), p);

        // boolSubmit is not among the columns; a new header is unbooked as long as the flag is
        // anything but '1'.
        BulkInsert headers(list, {QStringLiteral("Unitid"), QStringLiteral("UnitName"), QStringLiteral("CustomType"),
                                  QStringLiteral("TheYear"), QStringLiteral("BeginMonth"), QStringLiteral("EndMonth"),
                                  QStringLiteral("NewBasic"), QStringLiteral("ByTime"), QStringLiteral("ByOprName")});
        // InsureBasic receives the difference between new and old bases, not a base itself. The
        // values added below have to keep this column order.
        BulkInsert persons(prs, {QStringLiteral("UnitID"), QStringLiteral("TheYear"), QStringLiteral("PrsID"),
                                 QStringLiteral("PrsName"), QStringLiteral("Sex"), QStringLiteral("PrsCode"),
                                 QStringLiteral("UnitName"), QStringLiteral("UnitInsureCode"), QStringLiteral("PrsInsureCode"),
                                 QStringLiteral("InsureSubType"), QStringLiteral("InsureBasic"), QStringLiteral("UnitFee"),
                                 QStringLiteral("PrsFee"), QStringLiteral("MonthCount")});
        BulkInsert totals(total, {QStringLiteral("UnitID"), QStringLiteral("TheYear"), QStringLiteral("UnitName"),
                                  QStringLiteral("ChargeBy"), QStringLiteral("CustomType"), QStringLiteral("UnitFee"),
                                  QStringLiteral("PrsFee"), QStringLiteral("Other1Fee"), QStringLiteral("FeeTotal")});
        // Each client left in the block gets a total row, but a header and person rows only when
        // insured months were found. The total row with NULL amounts shows that the client was
        // looked at.
        for (const QString& unitId : block) {
            const Client c = clients.value(unitId);
            const auto found = lines.constFind(unitId);
            const bool none = found == lines.constEnd() || found->empty();
            Decimal unitSum = Decimal::fromInt(0), prsSum = Decimal::fromInt(0);
            if (!none) {
                headers.addRow({unitId, c.name, c.customType, year, input.beginMonth, input.endMonth,
                                input.newBase.toVariant(), byTime, oprCode});
                for (const Line& l : *found) {
                    persons.addRow({unitId, year, l.prsId, l.name, l.sex, l.prsCode, l.unitName, l.unitCode, l.prsCode2,
                                    l.subType, l.fees.difference.toVariant(), l.fees.unitFee.toVariant(),
                                    l.fees.prsFee.toVariant(), l.fees.months});
                    // The total adds up the rounded person fees, because booking compares it with
                    // the sum of the stored rows. Two fees of 10.004 are stored as 10.00 each and
                    // make 20.00; rounding their sum of 20.008 would give 20.01 and the comparison
                    // would fail.
                    unitSum = unitSum + l.fees.unitFee;
                    prsSum = prsSum + l.fees.prsFee;
                }
            }
            const Decimal zero = Decimal::fromInt(0);
            totals.addRow({unitId, year, c.name, c.chargeBy, c.customType, moneyOrNull(unitSum, none),
                           moneyOrNull(prsSum, none), moneyOrNull(zero, none), moneyOrNull(unitSum + prsSum, none)});
            out.lastUnit = unitId;
            ++out.clients;
        }
        run.bulk(headers, list);
        run.bulk(persons, prs);
        run.bulk(totals, total);
        // One test is enough for the deletes and inserts of the block: after a failure the Runner
        // skips the rest and keeps its flag.
        if (run.failed) {
            tx.rollback();
            return refused(failedMessage());
        }
        // Counts positions in the given list, booked clients included: 50, 100 and 120 of 120. The
        // rows are not yet committed at this point and can still be undone.
        if (progress)
            progress(std::min(from + kBlock, int(unitIds.size())), int(unitIds.size()));
    }
    if (!tx.commit())
        return refused(failedMessage());
    return out;
}
}  // namespace

// Makes the client's total row the sum of its person rows again, which is needed after
// SavePersonFees before the year can be booked.
Outcome RecomputeTotal(const QString& kind, const QString& unitId, const QString& year)
{
    if (!kindOk(kind))
        return refused(QStringLiteral("险种不正确！"));
    if (IsBooked(kind, unitId, year))
        return refused(bookedMessage());
    // An aggregate without group by gives one row even when nothing matches, and coalesce turns
    // its NULL into 0. A total that was NULL therefore becomes 0 here.
    const QString sum = QStringLiteral("(select coalesce(%1,0) from %2 where UnitID=? and TheYear=?)");
    const QString prs = PersonTable(kind);
    const QString sql =
        QStringLiteral("update %1 set UnitFee=%2,PrsFee=%3,Other1Fee=%4,FeeTotal=%5 where UnitID=? and TheYear=? "
                       "and not exists (select 1 from %6 where Unitid=? and TheYear=? and boolSubmit='1')")
            .arg(TotalTable(kind), sum.arg(SqlMoneySum(QStringLiteral("UnitFee")), prs),
                 sum.arg(SqlMoneySum(QStringLiteral("PrsFee")), prs), sum.arg(SqlMoneySum(QStringLiteral("Other1Fee")), prs),
                 sum.arg(SqlMoneySum(QStringLiteral("coalesce(UnitFee,0)+coalesce(PrsFee,0)+coalesce(Other1Fee,0)")), prs),
                 ListTable(kind));
    TransactionGuard tx;
    if (!tx.started())
        return refused(LastTransactionError());
    Runner run;
    // Six pairs of client and year: one for each of the four sums, one for the row to update and
    // one for the booked test.
    run.exec(sql, {unitId, year, unitId, year, unitId, year, unitId, year, unitId, year, unitId, year});
    if (run.failed) {
        tx.rollback();
        return refused(failedMessage());
    }
    // If the header was booked after the first test, the update changes no row and reports no
    // error. Asking again turns that silence into a refusal.
    if (IsBooked(kind, unitId, year)) {
        tx.rollback();
        return refused(bookedMessage());
    }
    if (!tx.commit())
        return refused(LastTransactionError());
    return {};
}

// Stores the typed amounts of one person row. The reason is filled for Refused and RowClosed, but
// not for RowGone. The client's total is not touched, so CheckBooking refuses a changed sum until
// RecomputeTotal has run.
TRowAnswer SavePersonFees(const QString& kind, const QString& id, const QHash<QString, QString>& typed, QString* reason)
{
    const auto refuse = [reason](const QString& why) {
        *reason = why;
        return TRowAnswer::Refused;
    };
    if (!kindOk(kind))
        return refuse(QStringLiteral("险种不正确！"));
    QStringList sets;
    SqlParams values;
    // Column names in the statement come from this fixed list; the typed names are only compared
    // with it, ignoring case, and others are passed over.
    for (const QString& column : {QStringLiteral("UnitFee"), QStringLiteral("PrsFee"), QStringLiteral("Other1Fee")}) {
        auto it = typed.constBegin();
        while (it != typed.constEnd() && it.key().compare(column, Qt::CaseInsensitive) != 0)
            ++it;
        if (it == typed.constEnd())
            continue;   // not typed: the stored amount stays
        const QString& text = it.value();
        sets << column + QStringLiteral("=?");
        // Clearing a field stores NULL, which the totals count as 0. That differs from a column
        // that was not typed at all, which keeps its amount.
        if (text.trimmed().isEmpty()) {
            values << QVariant();
            continue;
        }
        const Decimal d = Decimal::fromString(text);
        // a number too long to read is refused by its range below
        if (!d.isValid() && PlainNumberText(text).isEmpty())
            return refuse(QStringLiteral("金额必须是数字！"));
        // an amount too large for its column is refused by name, never bound as NULL
        QVariant bound;
        QString why;
        if (!BindTypedNumber(PersonTable(kind), column, QString(), text, d, &bound, &why))
            return refuse(why);
        values << bound;
    }
    if (sets.isEmpty())
        return TRowAnswer::Stored;
    // The ID is bound last, as its mark follows those of the set list. Typing UnitFee and
    // Other1Fee gives "UnitFee=?,Other1Fee=?" and three values.
    values << id.toLongLong();
    Runner run;
    // The booked test is part of the update, so a closed row shows up as 0 changed rows and needs
    // no query beforehand.
    const int n = run.exec(QStringLiteral("update %1 set %3 where ID=? and not exists "
                                          "(select 1 from %2 l where l.Unitid=%1.UnitID and l.TheYear=%1.TheYear "
                                          "and l.boolSubmit='1')")
                               .arg(PersonTable(kind), ListTable(kind), sets.join(QLatin1Char(','))),
                           values);
    if (n < 0)
        return refuse(failedMessage());
    if (n == 0) {
        // booked meanwhile, or the row made anew by another clerk's computation
        bool ok = false;
        const QVariant there =
            GetValue(QStringLiteral("select count(*) from %1 where ID=?").arg(PersonTable(kind)), {id.toLongLong()}, &ok);
        // A count that failed must not be read as 0, or the clerk would be told that the row is
        // gone.
        if (!ok)
            return refuse(failedMessage());
        if (there.toInt() == 0)
            return TRowAnswer::RowGone;
        *reason = bookedMessage();
        return TRowAnswer::RowClosed;
    }
    return TRowAnswer::Stored;
}

namespace {
// Whether the client's total row holds the sums of its person rows (each
// empty value as 0), as 重新计算汇总 last made it.
bool totalMatchesDetails(const QString& kind, const QString& unitId, const QString& year)
{
    bool ok = false;
    const QVariant total =
        GetValue(QStringLiteral("select coalesce(FeeTotal,0) from %1 where UnitID=? and TheYear=?").arg(TotalTable(kind)),
                 {unitId, year}, &ok);
    if (!ok)
        return false;
    bool sumOk = false;
    // The three fees are added within each row, with NULL as 0. For 480, 240 and NULL the row
    // gives 720; without the inner coalesce it would be NULL and drop out of the sum.
    const QVariant sum = GetValue(
        QStringLiteral("select coalesce(%1,0) from %2 where UnitID=? and TheYear=?")
            .arg(SqlMoneySum(QStringLiteral("coalesce(UnitFee,0)+coalesce(PrsFee,0)+coalesce(Other1Fee,0)")), PersonTable(kind)),
        {unitId, year}, &sumOk);
    if (!sumOk)
        return false;
    const Decimal a = MoneyFromVariant(total);
    const Decimal b = MoneyFromVariant(sum.isValid() ? sum : QVariant(0));
    // An amount that cannot be read counts as a mismatch, so booking is refused rather than done
    // on an unknown figure.
    return a.isValid() && b.isValid() && a == b;
}
}  // namespace

// Returns an empty string when the year may be booked, otherwise the reason. It changes nothing
// and takes no lock, so BookCatchUp tests the decisive points again inside its transaction.
QString CheckBooking(const QString& kind, const QString& unitId, const QString& year)
{
    if (!kindOk(kind))
        return QStringLiteral("险种不正确！");
    if (IsBooked(kind, unitId, year))
        return QStringLiteral("当前月份已经记账，不能继续！");
    bool ok = false;
    const QVariant fee =
        GetValue(QStringLiteral("select coalesce(FeeTotal,0) from %1 where UnitID=? and TheYear=?").arg(TotalTable(kind)),
                 {unitId, year}, &ok);
    // A missing total row means that the client was not computed. A row with NULL amounts reads as
    // 0 and is refused by the next test instead.
    if (!ok || !fee.isValid())
        return QStringLiteral("没有计算完成，不能记账！");
    const Decimal total = MoneyFromVariant(fee);
    // Only a positive total that equals the person rows can be booked. If a fee was raised from
    // 480 to 500 and the total not recomputed, the sums differ by 20 and the clerk is sent back.
    if (!total.isValid() || total <= Decimal::fromInt(0) || !totalMatchesDetails(kind, unitId, year))
        return QStringLiteral("当前费用合计有误，请重新计算！");
    return {};
}

// Marks the header as booked, then writes the two ledger rows, in one transaction. A refusal after
// the header is taken rolls the mark back too, so a year is not closed without its ledger rows.
Outcome BookCatchUp(const QString& kind, const QString& unitId, const QString& year)
{
    const QString check = CheckBooking(kind, unitId, year);
    if (!check.isEmpty())
        return refused(check);
    TransactionGuard tx;
    if (!tx.started())
        return refused(LastTransactionError());
    QString lockError;
    if (!LockStep(catchUpLock(kind, year), &lockError))
        return refused(lockError);
    Runner run;
    // the header is taken only while it is not booked: two clerks cannot book twice
    const int taken = run.exec(QStringLiteral("update %1 set boolSubmit='1' where Unitid=? and TheYear=? "
                                              "and coalesce(boolSubmit,'0')<>'1'")
                                   .arg(ListTable(kind)),
                               {unitId, year});
    // 0 means that no unbooked header was there to take; -1 means that the statement failed. The
    // two need different messages.
    if (taken <= 0) {
        tx.rollback();
        return refused(taken == 0 ? QStringLiteral("当前月份已经记账，不能继续！") : failedMessage());
    }
    // the amount booked is the one stored now
    const Decimal total = MoneyFromVariant(
        GetValue(QStringLiteral("select coalesce(FeeTotal,0) from %1 where UnitID=? and TheYear=?").arg(TotalTable(kind)),
                 {unitId, year}));
    // The first check ran before the lock, and a clerk may have changed a person's fee since then.
    // The test is repeated on the figures that are about to go into the ledger.
    if (!total.isValid() || total <= Decimal::fromInt(0) || !totalMatchesDetails(kind, unitId, year)) {
        tx.rollback();
        return refused(QStringLiteral("当前费用合计有误，请重新计算！"));
    }
    const int prsNum = GetValue(QStringLiteral("select count(*) from %1 where UnitID=? and TheYear=?").arg(PersonTable(kind)),
                                {unitId, year})
                           .toInt();
    const QString unitName = GetFieldValue(QStringLiteral("select UnitName from E_UnitInfo where UnitID=?"), {unitId}, QString());
    const QString kindName = GetInsureName(kind);
    // The ledger code runs its own statements outside the Runner; this hands it the same hook, so
    // a test can make the booking fail there as well.
    const ledger::StatementCheck allowed = [&run](const QString& sql) { return run.allowed(sql); };
    // The same total is entered twice: as a receivable from the client under UnitFee, and as an
    // amount to be paid over under the kind. A total of 720.00 gives two rows of 720.00.
    for (const bool receivable : {true, false}) {
        ledger::LedgerRow row;
        row.receivable = receivable;
        row.unitId = unitId;
        row.unitName = unitName;
        row.feeType = receivable ? QStringLiteral("UnitFee") : kind;
        row.feeName = receivable ? QStringLiteral("应收单位%1年度%2保险追缴费").arg(year, kindName)
                                 : QStringLiteral("应上缴%1年度%2保险追缴费").arg(year, kindName);
        // Both month fields hold the four-digit year, as the booking covers the year and not a
        // single month.
        row.payMonth = row.theMonth = year;
        row.prsNum = prsNum;
        row.totalPay = total;
        if (!ledger::WriteLedgerRow(row, allowed)) {
            tx.rollback();
            return refused(failedMessage());
        }
    }
    if (!tx.commit())
        return refused(LastTransactionError());
    return {};
}

}  // namespace catchup
