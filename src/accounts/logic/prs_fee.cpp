/*
 * Moves rows of the person fee register from entered to submitted and on to confirmed or
 * cancelled, and builds the statements that list and search them. EnterFee inserts a row; Submit,
 * CancelEntered, Confirm and CancelSubmitted go through step, which runs one update guarded by the
 * state the row must start from. The conditions kEntered and kSubmitted define these states for
 * the updates, the two lists and the arrears tests alike, so a change to either one shifts them
 * together.
 */
#include "accounts/logic/prs_fee.h"
#include "foundation/id_table.h"

#include "foundation/dialect.h"
#include "foundation/like_pattern.h"
#include "foundation/record_writer.h"

#include <QSqlQuery>

namespace prsfee {

namespace {

// EnterFee leaves both flags out of its insert, so a NULL flag has to read as '0' here, or such a
// row would be missing from the registration list and could not be submitted.
const QString kEntered = QStringLiteral("coalesce(boolSubmit,'0')='0' and coalesce(boolCancel,'0')='0'");
// Confirm and CancelSubmitted each set one of the flags tested here, so a single update takes the
// row off the confirmation list and out of the arrears tests.
const QString kSubmitted =
    QStringLiteral("coalesce(boolSubmit,'0')='1' and coalesce(boolEffect,'0')='0' and coalesce(boolCancel,'0')='0'");

struct RowState {
    bool found = false;
    QString prsName, wageListId;
};

// A missing row and a failed read look the same to the caller: found stays false and both texts
// stay empty.
RowState readRow(const QVariant& id)
{
    RowState r;
    QSqlQuery q(Connection());
    if (OpenQuery(q, QStringLiteral("select coalesce(PrsName,''),coalesce(WageListID,'') from B_PrsFeeInOut where ID=?"), {id},
                  nullptr, true)
        && q.next()) {
        r.found = true;
        r.prsName = q.value(0).toString();
        r.wageListId = q.value(1).toString();
    }
    return r;
}

// One guarded update of the row from its starting state.
Outcome step(const QVariant& id, const QString& set, const QString& from, bool refuseWageRows)
{
    // This read only supplies the wage list check and the name for the refusal text. The state is
    // tested inside the update itself, because another workstation may act between the two
    // statements.
    const RowState row = readRow(id);
    if (refuseWageRows && !row.wageListId.trimmed().isEmpty())
        return Outcome::Refused(QStringLiteral("此记录来自工资导入，不能手工提交，工资记账时会自动提交此项！"));
    QString error;
    // The set text must name three columns, flag, date and operator, in the order of the values
    // bound below. kSubmit becomes "set boolSubmit=?,SubmitByDate=?,SubmitByOprName=?".
    const QStringList cols = set.split(QLatin1Char(','));
    QString sql = QStringLiteral("update B_PrsFeeInOut set %1=?,%2=?,%3=? where ID=? and ").arg(cols[0], cols[1], cols[2]) + from;
    if (refuseWageRows)
        sql += QStringLiteral(" and coalesce(WageListID,'')=''");
    const int n = charges::ChangeRows(sql, {QStringLiteral("1"), GetServerDate(), charges::OperatorName(), id}, &error);
    if (n < 0)
        return Outcome::Refused(error);
    // No row changed means the starting state no longer holds. When two operators confirm the same
    // row, the first sets boolEffect to '1', the second finds kSubmitted false, changes nothing
    // and is told so.
    if (n == 0)
        return Outcome::Refused(charges::HandledMeanwhile(row.prsName));
    return Outcome::Done();
}

const QString kSubmit = QStringLiteral("boolSubmit,SubmitByDate,SubmitByOprName");
const QString kCancel = QStringLiteral("boolCancel,CancelByDate,CancelByOprName");
const QString kEffect = QStringLiteral("boolEffect,EffectByDate,EffectByOprName");

}  // namespace

SqlFragment RegisterListSql(bool administrator)
{
    SqlFragment f{QStringLiteral("select * from B_PrsFeeInOut where ") + kEntered, {}};
    if (!administrator) {
        const SqlFragment scope = GetChargeUnitsSQL();
        // The scope's values are appended along with its text, so that marks and values stay in
        // the same order.
        f.sql += QStringLiteral(" and UnitID in (") + scope.sql + QStringLiteral(")");
        f.params << scope.params;
    }
    f.sql += QStringLiteral(" order by FeeDate,ID");
    return f;
}

QString EffectListSql() { return QStringLiteral("select * from B_PrsFeeInOut where ") + kSubmitted + QStringLiteral(" order by FeeDate,ID"); }

Outcome EnterFee(const FeeEntry& e, const charges::StatementCheck& check)
{
    if (e.feeType.trimmed().isEmpty())
        return Outcome::Refused(QStringLiteral("费用类型不可为空！"));
    if (e.fee.trimmed().isEmpty())
        return Outcome::Refused(QStringLiteral("费用金额不可为空！"));
    bool ok = false;
    QString message;
    const Decimal fee = charges::ParseNumber(e.fee, QStringLiteral("应收金额"), &ok, &message);
    // A number that parses but is no money amount leaves the message empty, hence the general text
    // as a fallback.
    if (!ok || !IsMoneyAmount(fee))
        return Outcome::Refused(message.isEmpty() ? QStringLiteral("应收金额必须是数字！") : message);
    if (!charges::CheckMonth(e.feeMonth, QStringLiteral("费用月份"), &message))
        return Outcome::Refused(message);
    const QString date = TRecordColumns::IsoDate(e.feeDate);
    // A blank date is allowed and stored as NULL; only a typed date that IsoDate cannot turn into
    // a date is refused.
    if (!e.feeDate.trimmed().isEmpty() && date.isEmpty())
        return Outcome::Refused(QStringLiteral("发生日期格式不正确！"));
    auto text = [](const QString& s) { return s.trimmed().isEmpty() ? QVariant() : QVariant(s.trimmed()); };
    QString error;
    // FeeOut is the literal 0 between the marks: eight values stand before it and five after it.
    // WageListID is not written, which is what lets Submit and CancelEntered accept the row later.
    const int n = charges::ChangeRows(
        QStringLiteral("insert into B_PrsFeeInOut (UnitID,UnitName,PrsID,PrsName,FeeDate,FeeMonth,FeePrs,FeeIn,FeeOut,FeeType,"
                       "FeeRemark,ByTime,ByPrsName,Remark) values (?,?,?,?,?,?,?,?,0,?,?,?,?,?)"),
        {text(e.unitId), text(e.unitName), text(e.prsId), text(e.prsName), date.isEmpty() ? QVariant() : QVariant(date),
         text(e.feeMonth), text(e.feePrs), fee.toVariant(), e.feeType.trimmed(), text(e.feeRemark), GetServerDate(),
         charges::OperatorName(), text(e.memo)},
        &error, check);
    if (n < 0)
        return Outcome::Refused(QStringLiteral("提交失败,请稍候继续！"));
    return Outcome::Done();
}

Outcome Submit(const QVariant& id) { return step(id, kSubmit, kEntered, true); }
Outcome CancelEntered(const QVariant& id) { return step(id, kCancel, kEntered, true); }
// Rows from a wage list are accepted from here on; only the two steps on entered rows refuse them.
Outcome Confirm(const QVariant& id) { return step(id, kEffect, kSubmitted, false); }
Outcome CancelSubmitted(const QVariant& id) { return step(id, kCancel, kSubmitted, false); }

bool HasArrears(const QString& prsId, QString* error)
{
    bool read = false;
    const QVariant hit = GetValue(QStringLiteral("select 1 from B_PrsFeeInOut where PrsID=? and ") + kSubmitted
                                      + QStringLiteral(" limit 1"),
                                  {prsId}, &read);
    // An invalid value alone would also mean "no such row", so the read flag is tested first to
    // keep a failed query from passing as no arrears.
    if (!read) {
        if (error)
            *error = QStringLiteral("无法查询欠费记录，请稍候重试！");
        return true;
    }
    return hit.isValid();
}

QString ArrearsExistSql(const QString& prsIdColumn)
{
    // The column goes into the text unbound and should carry its table's name or alias: a bare
    // PrsID would resolve to B_PrsFeeInOut inside the subquery and compare the column with itself.
    return QStringLiteral("exists (select 1 from B_PrsFeeInOut where PrsID=") + prsIdColumn + QStringLiteral(" and ") + kSubmitted
           + QStringLiteral(")");
}

SqlFragment SearchSql(const SearchInput& in, QString* message)
{
    SqlFragment f{QStringLiteral("select * from B_PrsFeeInOut where 1=1"), {}};
    QStringList ids;
    for (const QString& id : in.unitIds)
        if (!id.trimmed().isEmpty())
            ids << id.trimmed();
    if (!ids.isEmpty()) {
        f.sql += QStringLiteral(" and UnitID in (") + BoundMarks(ids.size())
                 + QStringLiteral(")");
        for (const QString& id : ids)
            f.params << id;
    }
    if (!in.chargeBy.trimmed().isEmpty()) {
        f.sql += QStringLiteral(" and UnitID in (select UnitID from E_UnitInfo where ChargeBy like ?") + LikeEscapeClause()
                 + QStringLiteral(")");
        f.params << LikeText(in.chargeBy.trimmed(), LikeMatch::Prefix);
    }
    if (!in.feeType.trimmed().isEmpty()) {
        f.sql += QStringLiteral(" and FeeType=?");
        f.params << in.feeType.trimmed();
    }
    if (!in.feeRemark.trimmed().isEmpty()) {
        f.sql += QStringLiteral(" and FeeRemark like ?") + LikeEscapeClause();
        f.params << LikeText(in.feeRemark.trimmed(), LikeMatch::Infix);
    }
    if (!in.feePrs.trimmed().isEmpty()) {
        f.sql += QStringLiteral(" and ByPrsName=?");
        f.params << in.feePrs.trimmed();
    }
    if (!in.fee1.trimmed().isEmpty() && !in.fee2.trimmed().isEmpty()) {
        bool ok1 = false, ok2 = false;
        const Decimal a = charges::ParseNumber(in.fee1, QStringLiteral("应收金额"), &ok1, message);
        const Decimal b = charges::ParseNumber(in.fee2, QStringLiteral("应收金额"), &ok2, message);
        // The conditions gathered so far are dropped, so the caller has to test for the empty
        // statement before running it.
        if (!ok1 || !ok2)
            return {};
        // Both ends are included; a range typed the wrong way round, such as 500 to 100, matches
        // nothing.
        f.sql += QStringLiteral(" and FeeIn between ? and ?");
        f.params << a.toVariant() << b.toVariant();
    }
    if (!in.month1.trimmed().isEmpty() && !in.month2.trimmed().isEmpty()) {
        f.sql += QStringLiteral(" and FeeMonth>=? and FeeMonth<=?");
        f.params << in.month1.trimmed() << in.month2.trimmed();
    }
    if (!in.date1.trimmed().isEmpty() && !in.date2.trimmed().isEmpty()) {
        // the end day counts whole: confirmation times carry the hour
        f.sql += QStringLiteral(" and (EffectByDate>=? and EffectByDate<?)");
        // For an end day of 2024-03-31 the bound is 2024-04-01, exclusive, so a confirmation at
        // 17:20 on the 31st is still found. Rows without an EffectByDate drop out, as a comparison
        // with NULL is not true.
        const QDate to = QDate::fromString(TRecordColumns::IsoDate(in.date2.trimmed()).left(10), Qt::ISODate);
        f.params << TRecordColumns::IsoDate(in.date1.trimmed()).left(10)
                 << (to.isValid() ? to.addDays(1).toString(Qt::ISODate) : in.date2.trimmed());
    }
    if (in.fromWages)
        f.sql += QStringLiteral(" and WageListID is not null");
    // Only boolEffect is looked at, so "否" also brings rows that were cancelled or not yet
    // submitted.
    if (in.confirmed == QStringLiteral("是"))
        f.sql += QStringLiteral(" and coalesce(boolEffect,'0')='1'");
    else if (in.confirmed == QStringLiteral("否"))
        f.sql += QStringLiteral(" and coalesce(boolEffect,'0')='0'");
    return f;
}

}  // namespace prsfee
