/*
 * Stores received agency data for one month and runs the follow-up steps on it. The three receive
 * functions check their input completely, then open a transaction, claim the month, delete old
 * rows if overwriting, insert, run the steps and end in finish, which commits or rolls back. The
 * steps match rows to persons, confirm pending applications and collect mismatches; statistics
 * follow only when there is no mismatch. A Runner carries the first error through all of this, so
 * later statements do nothing once one has failed. The Apply functions run the same steps over
 * rows already stored.
 */
#include "insurance/logic/recv_steps.h"

#include "foundation/step_failure.h"

#include "foundation/bulk_write.h"
#include "foundation/business_records.h"
#include "foundation/column_checks.h"
#include "foundation/dialect.h"
#include "foundation/schema.h"
#include "foundation/schema_text.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"
#include "foundation/step_lock.h"
#include "foundation/text_helpers.h"
#include "foundation/typed_amount.h"

#include <QSqlError>
#include <QSqlQuery>

namespace recv {

namespace {

// The two values of AddDelType that markSucceeded looks for in the change table.
const QString kAdd = QStringLiteral("增加");
const QString kRemove = QStringLiteral("减少");

// Table and column names of one kind; the kind comes from code and is
// checked against the kinds the program knows.
struct KindNames {
    explicit KindNames(const QString& k) : kind(k) {}
    // To be asked before any of the names below goes into SQL text, since table and column names
    // cannot be bound as values.
    bool valid() const { return InsureKinds().contains(kind); }
    // For the kind "A01" the names come out as B_A01Recv, PrsA01Code, boolA01, A01Basic and so on.
    QString recv() const { return QStringLiteral("B_") + kind + QStringLiteral("Recv"); }
    QString stat() const { return QStringLiteral("B_") + kind + QStringLiteral("MonthStat"); }
    QString change() const { return QStringLiteral("B_") + kind + QStringLiteral("PrsChange"); }
    QString prsCode() const { return QStringLiteral("Prs") + kind + QStringLiteral("Code"); }
    QString unitCode() const { return QStringLiteral("Unit") + kind + QStringLiteral("Code"); }
    QString flag() const { return QStringLiteral("bool") + kind; }
    QString basic() const { return kind + QStringLiteral("Basic"); }
    QString unitRate() const { return kind + QStringLiteral("UnitRate"); }
    QString prsRate() const { return kind + QStringLiteral("PrsRate"); }
    QString kind;
};

// Runs statements on the program's connection, keeping the first error.
class Runner
{
public:
    // Does nothing once an error is kept, so a chain of steps can be written without testing each
    // call and the message remains that of the first failure.
    bool exec(const QString& sql, const SqlParams& params = {})
    {
        if (!m_error.isEmpty())
            return false;
        QSqlQuery q(Connection());
        if (!q.prepare(sql)) {
            m_error = StatementFailed(q);
            return false;
        }
        for (const QVariant& v : params)
            q.addBindValue(v);
        if (!q.exec()) {
            m_error = StatementFailed(q);
            return false;
        }
        return true;
    }
    bool open(QSqlQuery& q, const QString& sql, const SqlParams& params = {})
    {
        if (!m_error.isEmpty())
            return false;
        // The caller's query object is replaced by a new one, so it can be used for one select
        // after another. Forward-only has to be set before the query is executed.
        q = QSqlQuery(Connection());
        q.setForwardOnly(true);
        if (!q.prepare(sql)) {
            m_error = StatementFailed(q);
            return false;
        }
        for (const QVariant& v : params)
            q.addBindValue(v);
        if (!q.exec()) {
            m_error = StatementFailed(q);
            return false;
        }
        return true;
    }
    // Records a failure that is not an SQL error under the same rule: an earlier message is not
    // replaced.
    void fail(const QString& e)
    {
        if (m_error.isEmpty())
            m_error = e;
    }
    const QString& error() const { return m_error; }
    bool ok() const { return m_error.isEmpty(); }

private:
    QString m_error;
};

// Turns a zero-based column into spreadsheet letters, counting without a zero digit: 0 gives A, 11
// gives L, and 26 gives AA, because 27 leaves A and carries 1, which is A again.
QString columnLetter(int col)
{
    QString s;
    for (int c = col + 1; c > 0; c = (c - 1) / 26)
        s.prepend(QChar(QLatin1Char('A').unicode() + (c - 1) % 26));
    return s;
}

// An agency's identity number with a letter other than a last X: no
// number at all. Numbers of an unusual length pass, as the agency sent them.
bool lettersInIdentityNumber(const QString& number)
{
    // "123X" passes and "12X4" does not. Any character other than the digits 0 to 9 counts as a
    // letter here, spaces included, so callers trim first; empty text passes.
    for (qsizetype i = 0; i < number.size(); ++i) {
        const QChar c = number.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            continue;
        if (i == number.size() - 1 && (c == QLatin1Char('X') || c == QLatin1Char('x')))
            continue;
        return true;
    }
    return false;
}

// Empty text is stored as null rather than as an empty string.
QVariant textOrNull(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }

// The batch's rows: the month's rows, of one agency account when given.
struct Batch {
    // Unqualified, for statements that name just the received table; whereAs gives the same
    // conditions for joins and subselects.
    QString where;   // over the received table, unqualified
    SqlParams params;
    QString whereAs(const QString& alias) const
    {
        // Keeps the order month, then account, so params fits both forms of the condition. A
        // second parameter is the sign that an account was given.
        QString w = alias + QStringLiteral(".PayMonth=?");
        if (params.size() > 1)
            w += QStringLiteral(" and ") + alias + QStringLiteral(".UnitInsurecode=?");
        return w;
    }
};

Batch batchOf(const QString& month, const QString& account)
{
    Batch b;
    b.where = QStringLiteral("PayMonth=?");
    b.params << month;
    // An empty account means the whole month, whatever account the rows belong to.
    if (!account.isEmpty()) {
        b.where += QStringLiteral(" and UnitInsurecode=?");
        b.params << account;
    }
    return b;
}

// Two passes: persons on the job, then persons who have left for the rows
// still without a client. When several persons match a row, the database's
// choice stands.
// The person's column `personKey` is compared with `rowKey`, an expression
// over the received table's columns (qualified by its name).
void matchRowsOn(Runner& run, const KindNames& k, const Batch& b, const QString& personKey, const QString& rowKey,
                 bool copyPrsCode)
{
    const QString R = k.recv();
    QString sets = QStringLiteral("UnitID=p.UnitID, UnitName=p.UnitName, PrsID=p.PrsID, SubUnitName=p.SubUnitName, "
                                  "DeptName=p.DeptName");
    // Wanted where the received rows bring no identity number of their own, as in the fixed-width
    // file.
    if (copyPrsCode)
        sets += QStringLiteral(", PrsCode=p.PrsCode");
    // The order matters: the second pass touches only rows whose UnitID is still empty, so a
    // person who has left cannot displace one on the job with the same number.
    for (const QString& state : {PrsStateOnJob, PrsStateLeave}) {
        QString where = QStringLiteral("p.PrsState=? and p.%1=%2 and %3").arg(personKey, rowKey, b.whereAs(R));
        if (state == PrsStateLeave)
            where += QStringLiteral(" and coalesce(%1.UnitID,'')=''").arg(R);
        // The state is bound before the batch values because its question mark comes first in the
        // condition.
        run.exec(QStringLiteral("update %1 set %2 from E_UnitPerson p where %3").arg(R, sets, where),
                 SqlParams() << state << b.params);
    }
}

void matchRows(Runner& run, const KindNames& k, const Batch& b, MatchBy by, bool copyPrsCode)
{
    // Both tables have a PrsCode column, so the received side is given with its table name and the
    // person side with the alias p.
    const QString personKey = by == MatchBy::InsureCode ? k.prsCode() : QStringLiteral("PrsCode");
    const QString rowKey = by == MatchBy::InsureCode ? QStringLiteral("PrsInsureCode") : QStringLiteral("PrsCode");
    matchRowsOn(run, k, b, personKey, k.recv() + QLatin1Char('.') + rowKey, copyPrsCode);
}

// The columns of a table found once, to check many rows against them.
class RowCheck
{
public:
    RowCheck(const QString& table, const QStringList& columns)
    {
        // A table or column that is not declared leaves a null entry, and check passes over that
        // position.
        const schema::Table* t = schema::Declared().find(table);
        for (const QString& c : columns)
            m_columns.push_back(t ? t->column(c) : nullptr);
    }
    // Values are matched to columns by position, so each row must be built in the order of the
    // column list given to the constructor. Stops at the first value refused.
    bool check(QList<QVariant>& values, QString* error) const
    {
        for (size_t i = 0; i < m_columns.size() && i < size_t(values.size()); ++i)
            if (m_columns[i] && !CheckColumnValue(*m_columns[i], values[qsizetype(i)], error))
                return false;
        return true;
    }

private:
    std::vector<const schema::Column*> m_columns;
};

// Pending add and remove applications succeeded at the agency. With
// `holdWhileUnmatched` no removal is confirmed while a received row of the
// batch has no person: that row may be the very person still listed.
void markSucceeded(Runner& run, const KindNames& k, const Batch& b, const QString& key, const QString& account,
                   bool holdWhileUnmatched)
{
    const QString R = k.recv();
    const QString C = k.change();
    // The first argument puts "%1" back in place of itself, which leaves one placeholder open for
    // the select list; it is filled below with the insurance number or with 1.
    const QString received = QStringLiteral("select %1 from %2 r where %3 and r.%4=%5.%4")
                                 .arg(QStringLiteral("%1"), R, b.whereAs(QStringLiteral("r")), key, C);
    // Applications already in effect or cancelled are left alone, with null read as "not". An
    // account narrows the applications in the same way as it narrows the batch.
    QString pending = QStringLiteral("coalesce(boolEffect,'0')<>'1' and coalesce(boolCancel,'0')<>'1' and AddDelType=?");
    SqlParams scope;
    if (!account.isEmpty()) {
        pending += QStringLiteral(" and UnitInsureCode=?");
        scope << account;
    }
    // An addition has succeeded when its person appears in the batch, and it takes over the
    // insurance number of the first such row. With PrsID as the key, matching must have run
    // before, since it is what fills that column in the received rows.
    run.exec(QStringLiteral("update %1 set boolSucceed='1', PrsInsurecode=(%2 order by r.ID limit 1) where %3 and exists (%4)")
                 .arg(C, received.arg(QStringLiteral("r.PrsInsureCode")), pending, received.arg(QStringLiteral("1"))),
             SqlParams() << b.params << kAdd << scope << b.params);
    // The reverse test for removals: a person no longer in the batch has been removed, one still
    // listed keeps the application pending.
    QString removed = QStringLiteral("update %1 set boolSucceed='1' where %2 and not exists (%3)")
                          .arg(C, pending, received.arg(QStringLiteral("1")));
    SqlParams params = SqlParams() << kRemove << scope << b.params;
    if (holdWhileUnmatched) {
        removed += QStringLiteral(" and not exists (select 1 from %1 u where %2 and coalesce(u.PrsID,'')='')")
                       .arg(R, b.whereAs(QStringLiteral("u")));
        params << b.params;
    }
    run.exec(removed, params);
}

void loadMismatch(Runner& run, const KindNames& k, const Batch& b, const MatchBy* byForMissing, Mismatch& m)
{
    QSqlQuery q;
    // Rows that matching left without a person or a client.
    if (run.open(q, QStringLiteral("select PrsCode, PrsInsureCode, PrsName, UnitInsurecode from %1 where %2 and "
                                   "(coalesce(PrsID,'')='' or coalesce(UnitID,'')='') order by ID")
                        .arg(k.recv(), b.where),
                 b.params))
        while (q.next())
            m.received.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                  q.value(3).toString()});
    // A null pointer means that the caller does not want the insured persons without a row listed.
    if (!byForMissing)
        return;
    const QString personKey = *byForMissing == MatchBy::InsureCode ? k.prsCode() : QStringLiteral("PrsCode");
    const QString rowKey = *byForMissing == MatchBy::InsureCode ? QStringLiteral("PrsInsureCode") : QStringLiteral("PrsCode");
    // Persons insured in the kind whose number appears in no row of the batch. A person whose own
    // number is null equals no row and is therefore listed too.
    if (run.open(q, QStringLiteral("select p.UnitID, p.UnitName, p.PrsID, p.PrsName, p.PrsCode, p.%1 from E_UnitPerson p "
                                   "where p.%2='1' and not exists (select 1 from %3 r where %4 and r.%5=p.%1) "
                                   "order by p.UnitID, p.PrsID")
                        .arg(personKey, k.flag(), k.recv(),
                             b.whereAs(QStringLiteral("r")), rowKey),
                 b.params))
        while (q.next())
            m.missing.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                 q.value(3).toString(), q.value(4).toString(), q.value(5).toString()});
}

// The rates of the matched persons, else the kind's first sub-type, and the
// contributions from the base, each rounded to two decimals.
void applyRates(Runner& run, const KindNames& k, const Batch& b)
{
    const QString R = k.recv();
    // Works through the PrsID set by matching, so it has to come after matchRows.
    run.exec(QStringLiteral("update %1 set UnitRate=p.%2, PrsRate=p.%3 from E_UnitPerson p where p.PrsID=%1.PrsID and %4")
                 .arg(R, k.unitRate(), k.prsRate(), b.whereAs(R)),
             b.params);
    const QString first = QStringLiteral("from D_InsureSubType s where s.InsureID=? order by s.OrderID, s.ID limit 1");
    // Rows still without a client rate take both rates from the sub-type that comes first by
    // OrderID, then ID. The kind is bound once for each of the two subselects.
    run.exec(QStringLiteral("update %1 set UnitRate=(select s.UnitRate %2), PrsRate=(select s.PrsRate %2) where %3 and UnitRate is null")
                 .arg(R, first, b.where),
             SqlParams() << k.kind << k.kind << b.params);
    // base x rate / 100 rounded half away from zero to cents, in whole
    // numbers so that both engines give the same exact amount.
    const auto pay = [](const QString& rate) {
        // Base in cents times rate in hundredths of a percent gives ten-thousandths of a cent.
        // Base 101.00 at 0.5 percent: 10100*50 is 505000, plus 5000 is 510000, divided by 10000 is
        // 51, so 0.51. Whole-number division cuts towards zero, which is why a negative product
        // gets -5000. Without a base or rate the amount stays null.
        return QStringLiteral("(case when BasePay is null or %1 is null then null else "
                              "(cast(round(BasePay*100) as bigint)*cast(round(%1*100) as bigint)"
                              "+(case when BasePay*%1<0 then -5000 else 5000 end))/10000/100.0 end)")
            .arg(rate);
    };
    run.exec(QStringLiteral("update %1 set UnitPay=%2, PrsPay=%3 where %4")
                 .arg(R, pay(QStringLiteral("UnitRate")), pay(QStringLiteral("PrsRate")), b.where),
             b.params);
}

// Builds the statistics rows of the month before the insurance month: first the missing client
// rows, then the opening counts, then the totals of the batch. The later updates only reach rows
// that exist, so the insert has to come first.
bool statistics(Runner& run, const KindNames& k, const QString& month, const QString& account)
{
    const QString S = StatisticsMonth(month);
    if (S.isEmpty()) {
        run.fail(QStringLiteral("保险月份“%1”不正确").arg(month));
        return false;
    }
    const QString T = k.stat();
    // Covers all clients insured in the kind, not just those of the account. Rows already there
    // are not inserted again, so the function can be run repeatedly for a month.
    run.exec(QStringLiteral("insert into %1 (UnitID,UnitName,ShortName,Dept_id,CustomType,TheMonth,UnitInsureCode,ChargeBy) "
                            "select u.UnitID,u.UnitName,u.ShortName,u.Dept_ID,u.CustomType,?,u.%2,u.ChargeBy from E_UnitInfo u "
                            "where u.%3='1' and not exists (select 1 from %1 s where s.UnitID=u.UnitID and s.TheMonth=?)")
                 .arg(T, k.unitCode(), k.flag()),
             {S, S});
    QSqlQuery q;
    QString previous;
    // The latest earlier month with statistics, which need not be the month directly before: with
    // 202312 being built and 202310 the newest one stored, 202310 is used. On an empty table max
    // gives null, previous stays empty and the opening counts are not touched.
    if (run.open(q, QStringLiteral("select max(TheMonth) from %1 where TheMonth<?").arg(T), {S}) && q.next())
        previous = q.value(0).toString();
    // Ends the read before the same table is updated.
    q.finish();
    if (!previous.isEmpty())
        run.exec(QStringLiteral("update %1 set FirstPrsCount=(select p.EndPrsCount from %1 p where p.UnitID=%1.UnitID and "
                                "p.TheMonth=? order by p.ID limit 1) where TheMonth=? and exists (select 1 from %1 p where "
                                "p.UnitID=%1.UnitID and p.TheMonth=?)")
                     .arg(T),
                 {previous, S, previous});
    const Batch b = batchOf(month, account);
    const QString rows = QStringLiteral("from %1 r where %2 and r.UnitID=%3.UnitID").arg(k.recv(), b.whereAs(QStringLiteral("r")), T);
    // The batch condition occurs four times, three times for the totals and once after the month
    // in "exists", and the values are bound in that order. Clients with no row in the batch keep
    // their figures instead of dropping to 0. Rows are assigned by UnitID, so matching has to be
    // done before.
    run.exec(QStringLiteral("update %1 set UnitPay=(select coalesce(%2,0) %4), PrsPay=(select coalesce(%3,0) %4), "
                            "PrsCount=(select count(*) %4) where TheMonth=? and exists (select 1 %4)")
                 .arg(T, SqlMoneySum(QStringLiteral("r.UnitPay")), SqlMoneySum(QStringLiteral("r.PrsPay")), rows),
             SqlParams() << b.params << b.params << b.params << S << b.params);
    return run.ok();
}

// The checked rows of a receipt in one bulk write inside the receipt's
// transaction; a row the database refuses fails the run with the person's
// insurance number (insuranceCode of the row's index). The rows written.
template <typename Code>
int insertRows(Runner& run, const QString& table, const QStringList& columns, const std::vector<QList<QVariant>>& values,
               Code insuranceCode)
{
    // After an earlier error nothing is written, and an empty batch counts as zero rows without
    // being a failure.
    if (!run.ok() || values.empty())
        return 0;
    BulkInsert bulk(table, columns, BulkInsert::Tolerant);
    for (const QList<QVariant>& v : values)
        bulk.addRow(v);
    if (!bulk.write()) {
        run.fail(bulk.errorText());
        return 0;
    }
    // Refused rows are collected by the bulk write, but one is enough to fail the run, and finish
    // then rolls back the others as well. Only the first is reported.
    if (!bulk.failures().empty()) {
        const BulkInsert::Failure& f = bulk.failures().front();
        run.fail(QStringLiteral("%1\n个人编号：%2").arg(f.error, insuranceCode(f.row)));
        return 0;
    }
    return int(values.size());
}

// Inside the receipt's transaction: takes the lock of the kind's month, so
// that receipts of one month and kind run one after the other, then looks
// again whether the month holds rows. False (and nothing written) when it
// does and overwriting was not confirmed, or when the lock failed.
bool claimMonth(Runner& run, const KindNames& k, const Batch& b, const QString& month, bool overwrite,
                ReceiptOutcome& out)
{
    QString why;
    // The key, such as "recv:A01:202401", holds no account, so receipts of two accounts for the
    // same month and kind also wait for each other.
    if (!LockStep(QStringLiteral("recv:") + k.kind + QLatin1Char(':') + month, &why)) {
        run.fail(why);
        return false;
    }
    // When overwriting is confirmed, existing rows are no obstacle; the caller deletes them next.
    if (overwrite)
        return true;
    QSqlQuery q;
    // The look has to be repeated under the lock, because another receipt may have stored the
    // month after the caller's own check with MonthReceived.
    if (!run.open(q, QStringLiteral("select 1 from %1 where %2 limit 1").arg(k.recv(), b.where), b.params))
        return false;
    if (!q.next())
        return true;
    // No error text is set, so the caller can tell an occupied month from a failure and ask
    // whether to overwrite.
    out.alreadyReceived = true;
    return false;
}

// The common end of the three receipts. On any failure the row count and the mismatch list are
// emptied, because they describe rows that the rollback has taken away. A mismatch alone is no
// failure: the rows are committed and the list is handed back.
ReceiptOutcome finish(Runner& run, TransactionGuard& guard, ReceiptOutcome out)
{
    if (!run.ok() || out.alreadyReceived) {
        guard.rollback();
        out.ok = false;
        out.error = run.error();
        out.mismatch = Mismatch();
        out.saved = 0;
        return out;
    }
    if (!guard.commit()) {
        out.ok = false;
        out.error = LastTransactionError();
        out.mismatch = Mismatch();
        out.saved = 0;
        return out;
    }
    out.ok = true;
    return out;
}

// The steps of a spreadsheet receipt after its rows were inserted.
void sheetSteps(Runner& run, const KindNames& k, const SheetReceipt& receipt, Mismatch& mismatch)
{
    const Batch b = batchOf(receipt.month, QString());
    const QString R = k.recv();
    // Has to happen before matching: it writes the insurance number into the person record, and
    // matching by insurance number reads it there. Persons are found by identity number, and the
    // row with the lowest ID supplies base and number.
    if (receipt.autoUpdatePersons) {
        const QString row = QStringLiteral("from %1 r where r.PayMonth=? and r.PrsCode=E_UnitPerson.PrsCode").arg(R);
        QString where = QStringLiteral("exists (select 1 %1)").arg(row);
        // The month is bound three times, for base, number and "exists"; the optional state comes
        // last because its condition is appended at the end.
        SqlParams params{receipt.month, receipt.month, receipt.month};
        if (receipt.updateOnlyOnJob) {
            where += QStringLiteral(" and PrsState=?");
            params << PrsStateOnJob;
        }
        run.exec(QStringLiteral("update E_UnitPerson set %1='1', %2=(select r.BasePay %4 order by r.ID limit 1), "
                                "%3=(select r.PrsInsureCode %4 order by r.ID limit 1) where %5")
                     .arg(k.flag(), k.basic(), k.prsCode(), row, where),
                 params);
    }
    matchRows(run, k, b, receipt.matchBy, false);
    // Compares by identity number, which the sheet brings itself, so this does not depend on a
    // match and no removal is held back.
    markSucceeded(run, k, b, QStringLiteral("PrsCode"), QString(), false);
    loadMismatch(run, k, b, &receipt.matchBy, mismatch);
    // Rates, contributions and statistics wait until every row has its person and client and no
    // insured person is missing. Until then the stored rows stay as they are, and ApplySheetSteps
    // can run the steps again.
    if (run.ok() && mismatch.empty()) {
        applyRates(run, k, b);
        statistics(run, k, receipt.month, QString());
    }
}

// The steps of a city fixed-width file's receipt after its rows were
// inserted.
void fixedFileSteps(Runner& run, const QString& month, const QString& account, Mismatch& mismatch)
{
    const KindNames k(QStringLiteral("A01"));
    const Batch b = batchOf(month, account);
    // The file has no identity number, so persons are found by insurance number and their identity
    // number is copied into the rows.
    matchRows(run, k, b, MatchBy::InsureCode, true);
    // Applications are compared by PrsID, which the line above has just filled. An unmatched row
    // has none, hence the hold on removals.
    markSucceeded(run, k, b, QStringLiteral("PrsID"), account, true);
    loadMismatch(run, k, b, nullptr, mismatch);
    // No rates are applied here, because the file brings both contributions as amounts.
    if (run.ok() && mismatch.empty())
        statistics(run, k, month, account);
}

// The steps of a "|" file's receipt after its rows were inserted.
void pipeSteps(Runner& run, const QString& month, const QString& account, Mismatch& mismatch)
{
    // This receipt is tied to the kind A04 and, like the fixed-width one, to a single agency
    // account.
    const KindNames k(QStringLiteral("A04"));
    const Batch b = batchOf(month, account);
    // A 15-digit number is compared in its 18-digit form, any other as it
    // is (a small x made capital).
    matchRowsOn(run, k, b, QStringLiteral("PrsCode18"),
                QStringLiteral("upper(%1)").arg(SqlIDCard15To18(k.recv() + QStringLiteral(".PrsCode"))), false);
    markSucceeded(run, k, b, QStringLiteral("PrsID"), account, true);
    loadMismatch(run, k, b, nullptr, mismatch);
    if (run.ok() && mismatch.empty())
        statistics(run, k, month, account);
}

}  // namespace

// January goes back to the year before: 202401 gives 202312. Text that is not a yyyyMM month gives
// an empty string, which callers take as the sign of a bad month.
QString StatisticsMonth(const QString& month)
{
    if (!IsMonthStr(month))
        return QString();
    return IncMonthStr(month, -1);
}

// Turns the cells of a sheet into receipt rows, or into an error with no rows at all. The layout
// only decides which column is read for which value; the checks are the same for all layouts.
SheetReadResult ReadSheetRows(const std::vector<QStringList>& cells, SheetLayout layout)
{
    SheetReadResult out;
    // Columns of the insurance number, name, identity number and base.
    int ci = 0, cn = 1, cp = 2, cb = 11;
    if (layout == SheetLayout::HangZhou) {
        ci = 2;
        cn = 3;
        cp = 1;
        cb = 7;
    } else if (layout == SheetLayout::HousingFund) {
        cp = 0;
        cn = 1;
        ci = 2;
        cb = 3;
    }
    // A row shorter than the layout expects reads as empty cells instead of running past its end.
    const auto cell = [](const QStringList& row, int c) { return c < row.size() ? row.at(c) : QString(); };
    // Row 0 is the heading and is not read.
    for (size_t r = 1; r < cells.size(); ++r) {
        const QStringList& row = cells[r];
        // The test is on the first column whatever it holds in the layout, so a row with that cell
        // blank is skipped even if others are filled.
        if (cell(row, 0).trimmed().isEmpty())
            continue;
        SheetRow s;
        // Counted from 1 as in the spreadsheet: index 1 is row 2.
        s.sheetRow = int(r) + 1;
        s.prsInsureCode = cell(row, ci);
        s.prsName = cell(row, cn);
        const QString number = cell(row, cp).trimmed();
        if (lettersInIdentityNumber(number)) {
            // Rows already read are dropped, so a caller never gets part of a sheet together with
            // an error.
            out.rows.clear();
            // The cell's text goes in with the last arg call, so a percent sign in it cannot be
            // taken for a placeholder.
            out.error = QStringLiteral("第%1行%2列的身份证号“%3”格式错误，没有接收任何数据！")
                            .arg(r + 1)
                            .arg(columnLetter(cp), number);
            return out;
        }
        s.prsCode = IDCard15To18(number.isEmpty() ? cell(row, cp) : number);
        const QString base = cell(row, cb).trimmed();
        // A blank base is accepted; only text that is present has to be a number within the
        // permitted values.
        if (!base.isEmpty()) {
            s.basePay = Decimal::fromString(base);
            if (!s.basePay.isValid()) {
                out.rows.clear();
                out.error = QStringLiteral("第%1行%2列的基数“%3”不是数字，没有接收任何数据！")
                                .arg(r + 1)
                                .arg(columnLetter(cb), base);
                return out;
            }
            const QString why = BaseValueProblem(s.basePay);
            if (!why.isEmpty()) {
                out.rows.clear();
                out.error = QStringLiteral("第%1行%2列的基数“%3”%4，没有接收任何数据！")
                                .arg(r + 1)
                                .arg(columnLetter(cb), base, why);
                return out;
            }
            // Housing fund bases are kept in whole units. The rounding follows the check, so the
            // check and its message concern the value as it stands in the sheet.
            if (layout == SheetLayout::HousingFund)
                s.basePay = s.basePay.rounded(0);
        }
        out.rows.push_back(s);
    }
    return out;
}

// A look without a lock, for asking the user beforehand; claimMonth repeats it inside the
// transaction. An unknown kind counts as not received.
bool MonthReceived(const QString& kind, const QString& month, const QString& account)
{
    const KindNames k(kind);
    if (!k.valid())
        return false;
    const Batch b = batchOf(month, account);
    return RecordExists(QStringLiteral("select 1 from %1 where %2 limit 1").arg(k.recv(), b.where), b.params);
}

// Stores a sheet for a whole month of one kind, whatever the account. A bad row ends the call
// before the transaction opens, so refused input leaves the stored month untouched, even when
// overwriting.
ReceiptOutcome ReceiveSheet(const SheetReceipt& receipt, const std::vector<SheetRow>& rows)
{
    ReceiptOutcome out;
    const KindNames k(receipt.kind);
    if (!k.valid()) {
        out.error = QStringLiteral("保险类别不正确");
        return out;
    }
    if (receipt.month.isEmpty()) {
        out.error = QStringLiteral("接收月份不能为空");
        return out;
    }
    if (!IsMonthStr(receipt.month)) {
        out.error = QStringLiteral("接收月份“%1”不是正确的年月（yyyyMM），没有接收任何数据！").arg(receipt.month);
        return out;
    }
    const QString R = k.recv();
    // Every row is checked against the table before anything is written.
    const QStringList columns{QStringLiteral("PayMonth"), QStringLiteral("PrsInsureCode"), QStringLiteral("PrsName"),
                              QStringLiteral("PrsCode"), QStringLiteral("BasePay")};
    const RowCheck rowCheck(R, columns);
    std::vector<QList<QVariant>> values;
    values.reserve(rows.size());
    for (const SheetRow& r : rows) {
        // The rows come in as a parameter and need not come from ReadSheetRows, so number and base
        // are checked here again.
        if (lettersInIdentityNumber(r.prsCode.trimmed())) {
            out.error = QStringLiteral("第%1行的身份证号“%2”格式错误，没有接收任何数据！").arg(r.sheetRow).arg(r.prsCode);
            return out;
        }
        QString why = BaseValueProblem(r.basePay);
        if (!why.isEmpty()) {
            out.error = QStringLiteral("第%1行的基数“%2”%3，没有接收任何数据！").arg(r.sheetRow).arg(r.basePay.toString(), why);
            return out;
        }
        // Same order as columns above; both the check and the bulk insert go by position.
        QList<QVariant> v{receipt.month, textOrNull(r.prsInsureCode), textOrNull(r.prsName), textOrNull(r.prsCode),
                          r.basePay.toVariant()};
        if (!rowCheck.check(v, &why)) {
            out.error = QStringLiteral("第%1行：%2\n个人编号：%3").arg(r.sheetRow).arg(why, r.prsInsureCode);
            return out;
        }
        values.push_back(v);
    }
    Runner run;
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    if (!guard.started()) {
        out.error = LastTransactionError();
        return out;
    }
    const Batch b = batchOf(receipt.month, QString());
    if (!claimMonth(run, k, b, receipt.month, receipt.overwrite, out))
        return finish(run, guard, out);
    // Deleting and inserting share one transaction, so if a later step fails the rollback brings
    // the old rows back.
    if (receipt.overwrite)
        run.exec(QStringLiteral("delete from %1 where %2").arg(R, b.where), b.params);
    // There is one entry in values for each sheet row, so the index of a refused row fits both
    // lists.
    out.saved = insertRows(run, R, columns, values, [&](int i) { return rows[size_t(i)].prsInsureCode; });
    sheetSteps(run, k, receipt, out.mismatch);
    return finish(run, guard, out);
}

// Runs the follow-up steps over the month's stored rows, for instance once the persons behind a
// mismatch have been corrected. Nothing is received or deleted, and no transaction is opened here.
bool ApplySheetSteps(const SheetReceipt& receipt, Mismatch* mismatch, QString* error)
{
    const KindNames k(receipt.kind);
    Runner run;
    Mismatch m;
    if (!k.valid())
        run.fail(QStringLiteral("保险类别不正确"));
    else
        sheetSteps(run, k, receipt, m);
    if (mismatch)
        *mismatch = m;
    if (error)
        *error = run.error();
    return run.ok();
}

ReceiptOutcome ReceiveFixedFile(const std::vector<TRecvData>& records, bool overwrite)
{
    ReceiptOutcome out;
    // An empty file is a success with nothing saved.
    if (records.empty()) {
        out.ok = true;
        return out;
    }
    const KindNames k(QStringLiteral("A01"));
    // The first record supplies account and month for the whole batch, although it is not stored
    // itself.
    const QString account = records.front().unitInsureCode;
    const QString month = records.front().payMonth;
    const QString R = k.recv();
    const QStringList columns{QStringLiteral("UnitInsurecode"), QStringLiteral("PrsInsureCode"), QStringLiteral("EmpCode"),
                              QStringLiteral("PrsName"),        QStringLiteral("PayMonth"),      QStringLiteral("WageTotal"),
                              QStringLiteral("BasePay"),        QStringLiteral("PrsPay"),        QStringLiteral("UnitJoin"),
                              QStringLiteral("UnitPay"),        QStringLiteral("Flag"),          QStringLiteral("AreaCode"),
                              QStringLiteral("MonthCount")};
    // The first and the last record are not stored; the others are checked
    // against the table before anything is written.
    const RowCheck rowCheck(R, columns);
    std::vector<QList<QVariant>> values;
    values.reserve(records.size());
    if (!IsMonthStr(month)) {
        out.error = QStringLiteral("第1条记录的缴费年月“%1”不是正确的年月（yyyyMM），没有接收任何数据！").arg(month);
        return out;
    }
    // Of five records, indexes 1 to 3 are stored; a file of one or two records has none to store.
    // Writing i + 1 on the left avoids subtracting from an unsigned size.
    for (size_t i = 1; i + 1 < records.size(); ++i) {
        const TRecvData& d = records[i];
        // The batch is found again by a single month, so a row with another month would be stored
        // but missed by the steps and by a later overwrite.
        if (d.payMonth != month) {
            out.error = QStringLiteral("第%1条记录的缴费年月“%2”与第1条记录不同，没有接收任何数据！").arg(i + 1).arg(d.payMonth);
            return out;
        }
        QString why = BaseValueProblem(d.basePay);
        if (!why.isEmpty()) {
            out.error = QStringLiteral("第%1条记录的缴费基数“%2”%3，没有接收任何数据！")
                            .arg(i + 1)
                            .arg(d.basePay.toString(), why);
            return out;
        }
        QList<QVariant> v{d.unitInsureCode, d.prsInsureCode, d.empCode, d.prsName, d.payMonth,
                          d.wageTotal.rounded(2).toVariant(), d.basePay.rounded(2).toVariant(),
                          d.prsPay.rounded(2).toVariant(), d.unitJoin.rounded(2).toVariant(),
                          d.unitPay.rounded(2).toVariant(), d.flag, d.areaCode, d.monthCount};
        if (!rowCheck.check(v, &why)) {
            out.error = QStringLiteral("第%1条记录：%2\n个人编号：%3").arg(i + 1).arg(why, d.prsInsureCode);
            return out;
        }
        values.push_back(v);
    }
    Runner run;
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    if (!guard.started()) {
        out.error = LastTransactionError();
        return out;
    }
    const Batch b = batchOf(month, account);
    if (!claimMonth(run, k, b, month, overwrite, out))
        return finish(run, guard, out);
    if (overwrite)
        run.exec(QStringLiteral("delete from %1 where %2").arg(R, b.where), b.params);
    // The first record was left out, so entry 0 of values is record 1.
    out.saved = insertRows(run, R, columns, values, [&](int i) { return records[size_t(i) + 1].prsInsureCode; });
    fixedFileSteps(run, month, account, out.mismatch);
    return finish(run, guard, out);
}

bool ApplyFixedFileSteps(const QString& month, const QString& account, Mismatch* mismatch, QString* error)
{
    Runner run;
    Mismatch m;
    fixedFileSteps(run, month, account, m);
    if (mismatch)
        *mismatch = m;
    if (error)
        *error = run.error();
    return run.ok();
}

// Rebuilds the statistics on their own, from rows already received and matched. The month given is
// that of the received rows; the one written is the month before it.
bool BuildMonthStatistics(const QString& kind, const QString& month, const QString& account, QString* error)
{
    const KindNames k(kind);
    Runner run;
    if (!k.valid())
        run.fail(QStringLiteral("保险类别不正确"));
    else
        statistics(run, k, month, account);
    if (error)
        *error = run.error();
    return run.ok();
}

// The first row that names a unit decides; an empty result means that no row does, and
// ReceivePipeFile then refuses the data.
QString PipeFileAccount(const std::vector<piperecv::Row>& rows)
{
    for (const piperecv::Row& r : rows) {
        const QString code = r.field(piperecv::UnitInsureCode);
        if (!code.isEmpty())
            return code;
    }
    return QString();
}

ReceiptOutcome ReceivePipeFile(const std::vector<piperecv::Row>& rows, const QString& month, bool overwrite)
{
    ReceiptOutcome out;
    if (month.isEmpty()) {
        out.error = QStringLiteral("请输入保险月份！");
        return out;
    }
    if (!IsMonthStr(month)) {
        out.error = QStringLiteral("保险月份格式不正确，应为yyyyMM！");
        return out;
    }
    const KindNames k(QStringLiteral("A04"));
    const QString R = k.recv();
    const QString account = PipeFileAccount(rows);
    if (account.isEmpty()) {
        out.error = QStringLiteral("接收数据中没有单位编码，没有接收任何数据！");
        return out;
    }
    const QStringList columns{QStringLiteral("UnitInsurecode"), QStringLiteral("PrsInsureCode"), QStringLiteral("PrsCode"),
                              QStringLiteral("EmpCode"),        QStringLiteral("PrsName"),       QStringLiteral("PayMonth"),
                              QStringLiteral("BasePay")};
    const RowCheck rowCheck(R, columns);
    std::vector<QList<QVariant>> values;
    // Rows without a unit code are skipped, so the two indexes drift apart: with list row 1
    // skipped, stored row 1 is list row 2.
    std::vector<size_t> source;   // the list row of each stored row
    values.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        using namespace piperecv;
        const Row& r = rows[i];
        const QString unit = r.field(UnitInsureCode);
        if (unit.isEmpty())
            continue;
        const int n = int(i) + 1;
        // One receipt covers one account, because deleting, matching and statistics all go by that
        // account.
        if (unit != account) {
            out.error = QStringLiteral("第%1条记录的单位编码“%2”与第一条记录不同，没有接收任何数据！").arg(n).arg(unit);
            return out;
        }
        const QString baseText = r.field(BasePay).trimmed();
        Decimal base;
        if (!baseText.isEmpty()) {
            // an amount as typed: plain decimal, at most two decimals
            base = ParseTypedAmount(baseText);
            // Validity comes first, since the later tests need a number: 4500.125 is a number but
            // fails on its three decimals.
            const QString why = !base.isValid()           ? QStringLiteral("不是数字")
                                : !IsMoneyAmount(base)    ? QStringLiteral("最多只能有两位小数")
                                                          : BaseValueProblem(base);
            if (!why.isEmpty()) {
                out.error = QStringLiteral("第%1条记录的缴费基数“%2”%3，没有接收任何数据！").arg(n).arg(baseText, why);
                return out;
            }
        }
        // The month is the one passed in, not one read from the rows, and a blank base is stored
        // as null.
        QList<QVariant> v{unit, r.field(PrsInsureCode), r.field(PrsCode), r.field(EmpCode), r.field(PrsName), month,
                          base.isValid() ? base.rounded(2).toVariant() : QVariant()};
        QString why;
        if (!rowCheck.check(v, &why)) {
            out.error = QStringLiteral("第%1条记录：%2\n个人编号：%3").arg(n).arg(why, r.field(PrsInsureCode));
            return out;
        }
        values.push_back(v);
        source.push_back(i);
    }
    Runner run;
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    if (!guard.started()) {
        out.error = LastTransactionError();
        return out;
    }
    const Batch b = batchOf(month, account);
    if (!claimMonth(run, k, b, month, overwrite, out))
        return finish(run, guard, out);
    // Takes away only this account's rows of the month; those of other accounts stay.
    if (overwrite)
        run.exec(QStringLiteral("delete from %1 where %2").arg(R, b.where), b.params);
    // A refused row is traced back through source to the list row whose insurance number is
    // reported.
    out.saved = insertRows(run, R, columns, values,
                           [&](int i) { return rows[source[size_t(i)]].field(piperecv::PrsInsureCode); });
    pipeSteps(run, month, account, out.mismatch);
    return finish(run, guard, out);
}

// Month and account have to be those of the receipt, as they alone select the stored rows. The
// mismatch is handed over even when a step failed, so the return value must be looked at first.
bool ApplyPipeSteps(const QString& month, const QString& account, Mismatch* mismatch, QString* error)
{
    Runner run;
    Mismatch m;
    pipeSteps(run, month, account, m);
    if (mismatch)
        *mismatch = m;
    if (error)
        *error = run.error();
    return run.ok();
}

}  // namespace recv
