/*
 * Fills the send table B_A01Send for one month and reads it back for display and upload.
 * LoadSendData takes its rows either from wage rows or from person records, then completes them
 * from the client table, all in one transaction. The other functions build list queries or test
 * whether matching rows exist. They share one code and client filter, whose bound values must
 * stand in the same order as the placeholders in the finished SQL.
 */
#include "insurance/logic/send_data.h"
#include "foundation/step_failure.h"

#include "foundation/bulk_write.h"
#include "foundation/decimal.h"
#include "foundation/like_pattern.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"

#include <QSqlError>
#include <QSqlQuery>

namespace send {

namespace {

// The backslash given here as the escape character has to agree with the escape clause that
// conditionOn writes, or a "%" or "_" typed by the user would act as a wildcard.
QString likePrefix(const QString& text)
{
    return LikePattern(text.trimmed(), LikeMatch::Prefix, QLatin1Char('\\'));
}

// The condition over a code column and a client column, with its values.
QString conditionOn(const CodeConditions& c, const QString& codeColumn, const QString& unitColumn, SqlParams& params)
{
    // LIKE on a null column yields null and drops the row, so the non-strict form compares null as
    // an empty text. The strict form leaves the bare column and thereby excludes nulls.
    const QString code = c.strict ? codeColumn : QStringLiteral("coalesce(%1,'')").arg(codeColumn);
    const QString unit = c.strict ? unitColumn : QStringLiteral("coalesce(%1,'')").arg(unitColumn);
    // Appends exactly two values, code first. Callers add values for earlier placeholders before
    // calling conditionOn and those for later ones afterwards.
    params << likePrefix(c.code) << likePrefix(c.unitId);
    return QStringLiteral("%1 like ? escape '\\' and %2 like ? escape '\\'").arg(code, unit);
}

// Runs one writing statement with positional values. A failed prepare skips binding and execution,
// and the error text is set only on failure and only when the caller passed a pointer.
bool run(const QString& sql, const SqlParams& params, QString* error)
{
    QSqlQuery q(Connection());
    bool ok = q.prepare(sql);
    if (ok) {
        for (const QVariant& v : params)
            q.addBindValue(v);
        ok = q.exec();
    }
    if (!ok && error)
        *error = StatementFailed(q);
    return ok;
}

}  // namespace

// UploadRows reads this result by column position, so inserting or moving a selected column means
// changing the indexes there too. ID settles the order of rows with the same FromMonth.
SqlFragment SendListQuery(const CodeConditions& c, const QString& sendMonth)
{
    SqlFragment q;
    const QString cond = conditionOn(c, QStringLiteral("UnitA01Code"), QStringLiteral("UnitID"), q.params);
    q.params << sendMonth;
    q.sql = QStringLiteral("select ID, State, UnitName, PrsA01Code, PrsName, SendMonth, A01Basic, UnitA01Fee, PrsA01Fee, "
                           "FromMonth, UnitA01Code, CorpCode from B_A01Send where %1 and SendMonth=? "
                           "order by FromMonth desc, ID")
                .arg(cond);
    return q;
}

// Filters by code and client prefix, but the month and AddDelType must match exactly.
SqlFragment ChangeListQuery(const CodeConditions& c, const QString& theMonth, const QString& addDelType)
{
    SqlFragment q;
    const QString cond = conditionOn(c, QStringLiteral("UnitInsurecode"), QStringLiteral("UnitID"), q.params);
    q.params << theMonth << addDelType;
    q.sql = QStringLiteral("select ID, Selected, TheMonth, PrsName, UnitInsureCode, PrsInsureCode, PrsCode, WageBasic, "
                           "ChangeType, Remark, Reason, UnitName from B_A01PrsChange where %1 and TheMonth=? and "
                           "AddDelType=? order by ID").arg(cond);
    return q;
}

// Applies the filter to the client table itself; limit 1 stops at the first hit because only
// existence matters.
bool AnyClient(const CodeConditions& c)
{
    SqlParams p;
    const QString cond = conditionOn(c, QStringLiteral("UnitA01Code"), QStringLiteral("UnitID"), p);
    return RecordExists(QStringLiteral("select 1 from E_UnitInfo where %1 limit 1").arg(cond), p);
}

// Uses the same condition as the delete in LoadSendData, so true means that an overwrite with
// these conditions and this month has rows to replace.
bool SendRowsExist(const CodeConditions& c, const QString& sendMonth)
{
    SqlParams p;
    const QString cond = conditionOn(c, QStringLiteral("UnitA01Code"), QStringLiteral("UnitID"), p);
    p << sendMonth;
    return RecordExists(QStringLiteral("select 1 from B_A01Send where %1 and SendMonth=? limit 1").arg(cond), p);
}

bool LoadSendData(const Load& load, QString* error)
{
    // Each return before the commit below leaves the transaction uncommitted, so the delete, the
    // inserts and the updates take effect together or not at all.
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    if (!guard.started()) {
        if (error)
            *error = LastTransactionError();
        return false;
    }
    const CodeConditions& c = load.conditions;
    // Only rows under the given conditions and month are deleted. Without overwrite nothing here
    // looks for existing rows, so new ones are added beside them.
    if (load.overwrite) {
        SqlParams p;
        const QString cond = conditionOn(c, QStringLiteral("UnitA01Code"), QStringLiteral("UnitID"), p);
        p << load.sendMonth;
        if (!run(QStringLiteral("delete from B_A01Send where %1 and SendMonth=?").arg(cond), p, error))
            return false;
    }
    if (load.source == Source::WageRows) {
        // The six values follow the placeholders: send month in the select list, wage month for m
        // and for w, the two filter patterns, then wage month again for the change table.
        SqlParams p{load.sendMonth, load.wageMonth, load.wageMonth};
        const QString cond = conditionOn(c, QStringLiteral("p.UnitA01Code"), QStringLiteral("p.UnitID"), p);
        p << load.wageMonth;
        // A wage row qualifies with a positive PrsA01Fee, a wage list whose boolBoon is '0', empty
        // or null, and a person matching the filter. An entry in B_A01PrsChange for that month
        // whose BoolDo is '0' or null keeps the person out. Using exists instead of joins means
        // several matching person records still give one send row per wage row.
        if (!run(QStringLiteral(
                     "insert into B_A01Send (UnitID,PrsID,PrsCode,PrsName,SubUnitName,DeptName,FromMonth,FromWage,"
                     "SendMonth,A01Basic,UnitA01Fee,PrsA01Fee) select m.UnitID,m.PrsID,m.PrsCode,m.PrsName,m.SubUnitName,"
                     "m.DeptName,m.WageMonth,m.A01Basic,?,m.A01Basic,m.UnitA01Fee,m.PrsA01Fee from B_MonthWage m "
                     "where m.TheMonth=? and m.PrsA01Fee>0 and exists (select 1 from B_WageListOrgin w where "
                     "w.WageListID=m.WageListID and w.TheMonth=? and coalesce(w.boolBoon,'') in ('0','')) and exists "
                     "(select 1 from E_UnitPerson p where p.PrsID=m.PrsID and %1) and not exists (select 1 from "
                     "B_A01PrsChange c where c.PrsID=m.PrsID and c.TheMonth=? and coalesce(c.BoolDo,'0')='0') "
                     "order by m.ID")
                     .arg(cond),
                 p, error))
            return false;
        // The insert above leaves PrsA01Code unset, so it is fetched here, from the person record
        // with the lowest ID when there are several. The update covers the whole send month,
        // including rows stored earlier.
        if (!run(QStringLiteral("update B_A01Send set PrsA01Code=(select p.PrsA01Code from E_UnitPerson p where "
                                "p.PrsID=B_A01Send.PrsID order by p.ID limit 1) where SendMonth=?"),
                 {load.sendMonth}, error))
            return false;
    } else {
        // This source ignores wageMonth and does not write FromMonth or FromWage. It takes persons
        // with boolA01 '1' whose client matches the filter.
        SqlParams p;
        const QString cond = conditionOn(c, QStringLiteral("u.UnitA01Code"), QStringLiteral("u.UnitID"), p);
        QSqlQuery q(Connection());
        q.setForwardOnly(true);
        bool ok = q.prepare(QStringLiteral("select p.UnitID,p.UnitName,p.PrsID,p.PrsCode,p.PrsA01Code,p.PrsName,"
                                           "p.SubUnitName,p.DeptName,p.A01Basic,p.A01UnitRate,p.A01PrsRate from E_UnitPerson p "
                                           "where p.boolA01='1' and exists (select 1 from E_UnitInfo u where "
                                           "u.UnitID=p.UnitID and %1) order by p.ID")
                                .arg(cond));
        for (const QVariant& v : p)
            q.addBindValue(v);
        if (!ok || !q.exec()) {
            if (error)
                *error = StatementFailed(q);
            return false;
        }
        // The rows are collected in memory first, so the reading query is finished before the bulk
        // write begins.
        std::vector<QVariantList> rows;
        const Decimal hundredth = Decimal::fromString(QStringLiteral("0.01"));
        while (q.next()) {
            const Decimal base = Decimal::fromVariant(q.value(8));
            // Rates are percentages, and rounding to cents comes after the multiplication: 3210.55
            // at rate 8 gives 256.844, stored as 256.84.
            const Decimal unitFee = (base * Decimal::fromVariant(q.value(9)) * hundredth).rounded(2);
            const Decimal prsFee = (base * Decimal::fromVariant(q.value(10)) * hundredth).rounded(2);
            // These twelve values must keep the order of the column names given to BulkInsert
            // below.
            rows.push_back({q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5), q.value(6),
                            q.value(7), load.sendMonth, base.toVariant(), unitFee.toVariant(), prsFee.toVariant()});
        }
        q.finish();
        // in one bulk write; a row the database refuses fails the load
        // with its reason, and the transaction takes back the others
        BulkInsert ins(QStringLiteral("B_A01Send"),
                       {QStringLiteral("UnitID"), QStringLiteral("UnitName"), QStringLiteral("PrsID"), QStringLiteral("PrsCode"),
                        QStringLiteral("PrsA01Code"), QStringLiteral("PrsName"), QStringLiteral("SubUnitName"),
                        QStringLiteral("DeptName"), QStringLiteral("SendMonth"), QStringLiteral("A01Basic"),
                        QStringLiteral("UnitA01Fee"), QStringLiteral("PrsA01Fee")},
                       BulkInsert::Tolerant);
        for (const QVariantList& r : rows)
            ins.addRow(r);
        const bool written = ins.write();
        // A tolerant write can succeed as a whole and still list refused rows, so both results are
        // tested.
        if (!written || !ins.failures().empty()) {
            if (error)
                *error = written ? ins.failures().front().error : ins.errorText();
            return false;
        }
    }
    // Wage rows arrive without UnitName and UnitA01Code, and the list query filters on the latter.
    // Both sources get them here from the client record with the lowest ID; a row whose client is
    // not found ends up with null in both.
    if (!run(QStringLiteral("update B_A01Send set UnitName=(select u.UnitName from E_UnitInfo u where u.UnitID=B_A01Send.UnitID "
                            "order by u.ID limit 1), UnitA01Code=(select u.UnitA01Code from E_UnitInfo u where "
                            "u.UnitID=B_A01Send.UnitID order by u.ID limit 1) where SendMonth=?"),
             {load.sendMonth}, error))
        return false;
    if (!guard.commit()) {
        if (error)
            *error = LastTransactionError();
        return false;
    }
    return true;
}

// Returns the rows in the order of the send list. An empty result can mean either no matching rows
// or a query that failed to open, since no error is passed back. The person code comes from
// PrsA01Code, not from PrsCode.
std::vector<GZUploadRow> UploadRows(const CodeConditions& c, const QString& sendMonth)
{
    std::vector<GZUploadRow> rows;
    const SqlFragment list = SendListQuery(c, sendMonth);
    QSqlQuery q;
    if (!OpenQuery(q, list.sql, list.params))
        return rows;
    while (q.next()) {
        GZUploadRow r;
        r.state = q.value(1).toString();
        r.prsName = q.value(4).toString();
        r.prsCode = q.value(3).toString();
        r.sendMonth = q.value(5).toString();
        r.basic = MoneyFromVariant(q.value(6));
        r.unitCode = q.value(10).toString();
        r.corpCode = q.value(11).toString();
        rows.push_back(r);
    }
    return rows;
}

}  // namespace send
