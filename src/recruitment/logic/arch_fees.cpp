/*
 * Supplies the lists of suppliers, batches and fees, and keeps the stored sums and head counts on
 * the batch rows of B_ArchImport. A fee raises FeeNum, a receivable sets ShouldFeeNum, and both
 * paths then run diffUpdate, because DiffFeeNum is a stored column that the search for owing
 * batches reads. Code that changes either sum must do the same. RecountBatches is separate from
 * the money: it derives the counts anew from B_PrsAppJob and B_AppJob. The saves run in one
 * transaction.
 */
#include "recruitment/logic/arch_fees.h"
#include "recruitment/logic/like_conditions.h"

#include "foundation/dialect.h"
#include "foundation/operator_info.h"
#include "foundation/record_writer.h"
#include "foundation/rights_log.h"
#include "foundation/statements.h"
#include "foundation/typed_amount.h"
#include "foundation/typed_row.h"

namespace archfees {

namespace arch_fees_sql {

// Has no where clause: the caller appends one, or runs it over the whole table. NULL sums count as
// 0, so a receivable of 1000 with 300 paid gives 700, and no receivable with 300 paid gives -300,
// which isn't listed as owing.
const QString& diffUpdate()
{
    static const QString s =
        QStringLiteral("update B_ArchImport set DiffFeeNum=coalesce(ShouldFeeNum,0)-coalesce(FeeNum,0)");
    return s;
}

}  // namespace arch_fees_sql

// With withBatches set, the list keeps suppliers whose ser_id occurs as ArchID in a batch; ser_id,
// not id, is the link to the batches.
SqlFragment SupplierListSQL(const QString& filter, bool withBatches)
{
    SqlFragment f{QStringLiteral("select id,ser_id,unit_name from e_arch where kind_id=1"), {}};
    AddLikeConditions(f, {{filter, "unit_name", LikeMatch::Infix}});
    if (withBatches)
        f.sql += QStringLiteral(" and ser_id in (select distinct ArchID from B_ArchImport)");
    // The order clause goes on last, after the optional conditions, or the statement would be
    // invalid.
    f.sql += QStringLiteral(" order by unit_name");
    return f;
}

SqlFragment BatchesOfSupplierSQL(const QString& serId)
{
    return {QStringLiteral("select * from B_ArchImport where ArchID=? order by ID"), {serId}};
}

SqlFragment AllBatchesSQL() { return {QStringLiteral("select * from B_ArchImport order by ID"), {}}; }

// The owing filter trusts the stored DiffFeeNum, and a NULL there doesn't meet the condition.
SqlFragment BatchSearchSQL(const QString& importCode, const QString& archName, bool owing, const SqlFragment& frameCondition)
{
    SqlFragment f{QStringLiteral("select * from B_ArchImport where 1=1"), {}};
    AddLikeConditions(f, {{importCode, "ImportCode", LikeMatch::Prefix}, {archName, "ArchName", LikeMatch::Infix}});
    if (owing)
        f.sql += QStringLiteral(" and DiffFeeNum>0");
    AddCustomCondition(f, frameCondition);
    f.sql += QStringLiteral(" order by ID");
    return f;
}

SqlFragment FeesOfBatchSQL(const QString& importCode)
{
    return {QStringLiteral("select * from B_ArchFee where ImportCode=? order by ID"), {importCode}};
}

// An empty result means the input is good, and just then is *amount written. The tests stop at the
// first problem, so a missing supplier is named before a bad amount.
QString FeeProblem(const TFeeInput& in, Decimal* amount)
{
    if (in.archId.trimmed().isEmpty())
        return QStringLiteral("请选择要收费的供应商及批次！");
    if (in.feeType.trimmed().isEmpty())
        return QStringLiteral("请选择收费类型！");
    const QString t = in.amountText.trimmed();
    if (t.isEmpty())
        return QStringLiteral("请输入收费金额！");
    const Decimal d = ParseTypedAmount(t);
    if (!d.isValid() || !IsMoneyAmount(d))
        return QStringLiteral("收费金额必须是数字！");
    // Tested after the number check, so a typed "0" gets the message for a missing amount rather
    // than the one for a bad number.
    if (d.isZero())
        return QStringLiteral("请输入收费金额！");
    *amount = d;
    return QString();
}

// Writes the fee row and carries its amount into the batch's sums. The checks come before the
// transaction, so a refused input touches no table.
TFeeOutcome RegisterFee(const TFeeInput& in)
{
    TFeeOutcome out;
    Decimal amount;
    out.message = FeeProblem(in, &amount);
    if (!out.message.isEmpty())
        return out;
    const QString code = in.importCode.trimmed();
    QString error;
    const bool done = RunInTransaction(
        [&](QString* err) {
            // The && stops at the first failed statement, and the false undoes the ones before it.
            // DiffFeeNum must come last since it reads the raised FeeNum: with 500 receivable,
            // FeeNum NULL and a fee of 200, FeeNum becomes 200 and DiffFeeNum 300.
            return RunStatement(QStringLiteral("insert into B_ArchFee (ArchID,ArchName,ImportCode,FeeType,FeeNum,ByTime,ByOprName) "
                                               "values (?,?,?,?,?,?,?)"),
                                {in.archId.trimmed(), in.archName.trimmed(), code, in.feeType.trimmed(),
                                 amount.toVariant(), GetServerDate(), OperatorInfo.OprName},
                                err)
                   && RunStatement(QStringLiteral("update B_ArchImport set FeeNum=coalesce(FeeNum,0)+? where ImportCode=?"),
                                   {amount.toVariant(), code}, err)
                   && RunStatement(arch_fees_sql::diffUpdate() + QStringLiteral(" where ImportCode=?"), {code}, err);
        },
        &error, TransactionGuard::AllOrNothing);
    if (!done) {
        out.message = QStringLiteral("收费登记失败，本次操作未做任何修改！");
        out.caption = QStringLiteral("错误");
        return out;
    }
    out.ok = true;
    out.message = QStringLiteral("收费登记完成！");
    out.caption = QStringLiteral("提示");
    return out;
}

namespace {
// The typed receivable checked: an empty text is no amount (NULL); digits of
// yuan and fen below the program's limit of an amount; the refusal quotes
// what was typed.
QString receivableProblem(const QString& typed, QString* amount)
{
    const QString t = typed.trimmed();
    // Emptied first, so an empty text and a refusal both leave no amount from an earlier call.
    amount->clear();
    if (t.isEmpty())
        return {};
    const Decimal d = ParseTypedAmount(t);
    if (!d.isValid() || !IsMoneyAmount(d))
        return QStringLiteral("应收金额“%1”必须是数字！").arg(t);
    // The limit itself is refused: 99999999.99 passes this test, 100000000 doesn't.
    if (d >= Decimal::fromInt(100000000))
        return QStringLiteral("应收金额“%1”不能大于或等于100000000").arg(t);
    *amount = d.toString();
    return {};
}
}  // namespace

// Writes one batch's receivable and then its difference. It opens no transaction of its own, so
// the two updates stand or fall together only inside the caller's, as in SaveReceivables. Rights
// and text are checked again here, for callers that come directly.
TReceivableAnswer WriteReceivable(const QVariant& id, const QString& amountText, QString* reason)
{
    if (!HasAdminFlag()) {
        *reason = NoRightText();
        return TReceivableAnswer::Refused;
    }
    QString amount;
    if (const QString problem = receivableProblem(amountText, &amount); !problem.isEmpty()) {
        *reason = problem;
        return TReceivableAnswer::Refused;
    }
    // an empty amount is stored empty
    const QString written = typedrow::UpdateRow(QStringLiteral("B_ArchImport"), {{QStringLiteral("ShouldFeeNum"), amount}},
                                                {QStringLiteral("ID")}, QStringLiteral("ID=?"), {id});
    // Must come before the general test, which would take the marker for an error text. *reason
    // stays untouched for this answer.
    if (written == typedrow::kRowGone)
        return TReceivableAnswer::RowGone;
    if (!written.isEmpty()) {
        *reason = written;
        return TReceivableAnswer::Failed;
    }
    QString error;
    // Follows the write of ShouldFeeNum because it reads the new value, and is limited to this one
    // batch.
    if (!RunStatement(arch_fees_sql::diffUpdate() + QStringLiteral(" where ID=?"), {id}, &error)) {
        *reason = error;
        return TReceivableAnswer::Failed;
    }
    return TReceivableAnswer::Stored;
}

// Saves a set of receivables completely or not at all. A refusal for missing rights or a bad
// amount carries its own message; a failure inside the transaction gives the general one.
TFeeOutcome SaveReceivables(const std::vector<TReceivable>& changes)
{
    TFeeOutcome out;
    if (!HasAdminFlag()) {
        out.message = NoRightText();
        return out;
    }
    // The texts are checked before the first write, so the user gets the exact reason and no
    // transaction is begun in vain.
    for (const TReceivable& c : changes) {
        QString amount;
        if (const QString problem = receivableProblem(c.amountText, &amount); !problem.isEmpty()) {
            out.message = problem;
            return out;
        }
    }
    QString error;
    const bool done = RunInTransaction(
        [&](QString* err) {
            // An answer of RowGone counts as a failure too, so one deleted batch undoes the whole
            // save.
            for (const TReceivable& c : changes)
                if (WriteReceivable(c.id, c.amountText, err) != TReceivableAnswer::Stored)
                    return false;
            // Without a where clause this also brings the differences of batches outside the
            // changes up to date, and it runs even when changes is empty.
            return RunStatement(arch_fees_sql::diffUpdate(), {}, err);
        },
        &error, TransactionGuard::AllOrNothing);
    if (!done) {
        out.message = QStringLiteral("保存失败，本次操作未做任何修改！");
        out.caption = QStringLiteral("错误");
        return out;
    }
    out.ok = true;
    out.message = QStringLiteral("保存完成！");
    out.caption = QStringLiteral("提示");
    return out;
}

// Recounts the batches that listSql returns. That statement is set in as a subquery, so it must
// yield an ImportCode column; it occurs once in each of the three updates, which is why its params
// are bound once to each.
bool RecountBatches(const SqlFragment& listSql, QString* error)
{
    // the batches of the list, by code
    const QString listed = QStringLiteral(" where ImportCode in (select l.ImportCode from (%1) l)").arg(listSql.sql);
    // one grouped count per source: all, "中介" and "劳务派遣" of the rows meeting `cond`
    auto triple = [](const QString& cond, const char* all, const char* zj, const char* pq) {
        // With cond empty the first sum counts each row by 1=1 and the other two test JobType
        // alone; otherwise cond is put before the JobType test with " and ".
        const QString when = cond.isEmpty() ? QString() : cond + QStringLiteral(" and ");
        return QStringLiteral("sum(case when %1 then 1 else 0 end) as %3,sum(case when %2JobType='中介' then 1 else 0 end) as %4,"
                              "sum(case when %2JobType='劳务派遣' then 1 else 0 end) as %5")
            .arg(cond.isEmpty() ? QStringLiteral("1=1") : cond, when, QLatin1String(all), QLatin1String(zj), QLatin1String(pq));
    };
    // The two updates below reach only batches that still have rows in the grouped tables. Without
    // the zeros, a batch that lost its last application would keep its old counts.
    const QString zero = QStringLiteral(
        "update B_ArchImport set SendPrsCount=0,ZJSendPrsCount=0,PQSendPrsCount=0,PrsCount=0,ZJPrsCount=0,PQPrsCount=0,"
        "Pass1Count=0,ZJPass1Count=0,PQPass1Count=0,Pass2Count=0,ZJPass2Count=0,PQPass2Count=0,"
        "Pass3Count=0,ZJPass3Count=0,PQPass3Count=0,SucceedCount=0,ZJSucceedCount=0,PQSucceedCount=0");
    // Both texts go in by one arg call, so a percent sign in the list's SQL isn't taken for a
    // place marker.
    const QString pool = QStringLiteral(
        "update B_ArchImport set SendPrsCount=g.a,ZJSendPrsCount=g.b,PQSendPrsCount=g.c from "
        "(select ImportCode as code,%1 from B_PrsAppJob where ImportCode is not null group by ImportCode) g "
        "where g.code=B_ArchImport.ImportCode and B_ArchImport.ImportCode in (select l.ImportCode from (%2) l)")
                             .arg(triple(QString(), "a", "b", "c"), listSql.sql);
    // The set list must match the letters given to the triples; g and l are skipped, being the
    // names of the subqueries. A batch with two 中介 and one 劳务派遣 applications, one 中介 among them
    // with Pass1 '1', gets PrsCount 3, ZJPrsCount 2, PQPrsCount 1, Pass1Count 1, ZJPass1Count 1
    // and PQPass1Count 0.
    const QString apps = QStringLiteral(
        "update B_ArchImport set PrsCount=g.a,ZJPrsCount=g.b,PQPrsCount=g.c,Pass1Count=g.d,ZJPass1Count=g.e,PQPass1Count=g.f,"
        "Pass2Count=g.h,ZJPass2Count=g.i,PQPass2Count=g.j,Pass3Count=g.k,ZJPass3Count=g.m,PQPass3Count=g.n,"
        "SucceedCount=g.p,ZJSucceedCount=g.q,PQSucceedCount=g.r from "
        "(select ImportCode as code,%1,%2,%3,%4,%5 from B_AppJob where ImportCode is not null group by ImportCode) "
        "g "
        "where g.code=B_ArchImport.ImportCode and B_ArchImport.ImportCode in (select l.ImportCode from (%6) l)")
                             .arg(triple(QString(), "a", "b", "c"), triple(QStringLiteral("coalesce(Pass1,'0')='1'"), "d", "e", "f"),
                                  triple(QStringLiteral("coalesce(Pass2,'0')='1'"), "h", "i", "j"),
                                  triple(QStringLiteral("coalesce(Pass3,'0')='1'"), "k", "m", "n"),
                                  triple(QStringLiteral("coalesce(succeed,'0')='1'"), "p", "q", "r"), listSql.sql);
    // The zeros must be written first, or they would wipe the new counts. In one transaction, a
    // failed count also brings back the old numbers.
    return RunInTransaction(
        [&](QString* err) {
            return RunStatement(zero + listed, listSql.params, err) && RunStatement(pool, listSql.params, err)
                   && RunStatement(apps, listSql.params, err);
        },
        error, TransactionGuard::AllOrNothing);
}

}  // namespace archfees
