/*
 * Supplies the statements behind the posting windows' grids and carries out the small writes on a
 * wage list that is not posted yet. Functions returning SqlFragment hand the caller text with its
 * parameters, in the order of the placeholders, and not rows. The writing functions share one
 * course: start a transaction, hold the list through listlock, make sure it is unposted (boolJZ
 * not '1'), write, commit, and answer with an Outcome. The hold has to come before the checks and
 * the write, or a posting at another workstation could slip in between. The desk's boolSubmit
 * value decides both which lists are shown and which can be withdrawn.
 */
#include "wages/logic/post_desk.h"

#include "foundation/decimal.h"
#include "foundation/like_pattern.h"
#include "foundation/operator_info.h"
#include "foundation/schema_text.h"
#include "foundation/statements.h"
#include "foundation/step_failure.h"
#include "foundation/transactions.h"
#include "wages/logic/list_lock.h"
#include "wages/logic/wage_changes.h"

#include <QSqlError>
#include <QSqlQuery>

namespace postdesk {

namespace {

// The boolSubmit value a desk works on. WageListsSql and WithdrawSubmit both take it from here, so
// a desk withdraws just the kind of list it shows.
QString submitted(Desk desk) { return desk == Desk::BackOffice ? QStringLiteral("1") : QStringLiteral("2"); }
bool admin() { return OperatorInfo.IfAdmin == QLatin1String("1"); }

// An empty message is a valid argument: HandToFinance passes one when the failed statement has
// been reported already, and the caller still sees ok == false.
Outcome failed(const QString& message, bool warning = false)
{
    Outcome out;
    out.ok = false;
    out.message = message;
    out.warning = warning;
    return out;
}

Outcome done(const QString& message)
{
    Outcome out;
    out.message = message;
    return out;
}

bool unbooked(const listlock::ListState& s) { return s.unbooked(); }

// The refusal for a list that holdUnposted finds posted or gone; a database error takes the other
// path, with *error set.
const QString kChangesLocked = QStringLiteral("该工资列表已经记账，不能修改人员增减！");

// Inside the caller's transaction: holds the list's row against a posting
// at another workstation; false when the list is posted (or gone).
bool holdUnposted(const QString& wageListId, bool* error)
{
    *error = false;
    QString err;
    // the client's lists first, as every writer of a list takes them
    const listlock::Held held = listlock::HoldList(wageListId, {}, unbooked);
    if (held.failed()) {
        *error = true;
        return false;
    }
    // Not a failure: the list could be held but is no longer unbooked, so *error stays false and
    // the caller shows the refusal.
    if (!held.open())
        return false;
    QSqlQuery q(Connection());
    // Writes boolJZ back as it is (NULL becomes '0'). The point is the write itself: it locks the
    // row until the transaction ends, and the affected count tells whether the list was still
    // unposted at that moment. A plain select would answer the question without keeping a posting
    // out.
    if (!q.prepare(QStringLiteral("update B_WageListOrgin set boolJZ=coalesce(boolJZ,'0') where WageListID=? and "
                                  "coalesce(boolJZ,'0')<>'1'"))) {
        *error = true;
        return false;
    }
    q.addBindValue(wageListId);
    if (!q.exec()) {
        ReportFailedStatement(q.lastQuery(), q.lastError().text());
        *error = true;
        return false;
    }
    return q.numRowsAffected() > 0;
}

}  // namespace

// Two forms of one query. The opening form exists for the back office alone; for the wage desk the
// flag has no effect. Each condition added to the text must be followed at once by its parameter,
// since the placeholders are bound by position.
SqlFragment UnitListSql(Desk desk, const QString& nameFilter, bool opening)
{
    const QString like = LikeText(nameFilter, LikeMatch::Infix);
    SqlFragment f;
    if (desk == Desk::BackOffice && opening) {
        // The subquery yields a client once however many open lists it has, so no distinct is
        // needed here. The '1' is the value submitted() gives for the back office; the two must
        // stay equal.
        f.sql = QStringLiteral("select UnitID,UnitName from E_UnitInfo where UnitID in (select UnitID from B_WageListOrgin where "
                               "coalesce(boolSubmit,'0')='1' and coalesce(boolJZ,'0')='0') and UnitName like ?") +
                LikeEscapeClause();
        f.params << like;
        if (!admin()) {
            f.sql += QStringLiteral(" and ChargeBy=?");
            f.params << OperatorInfo.OprCode;
        } else {
            // Here even an administrator is narrowed, to departments whose Dept_ID begins with his
            // own: with "01", clients of "01" and "0102" are listed. A client whose Dept_ID is
            // NULL matches no pattern and is left out.
            f.sql += QStringLiteral(" and Dept_ID like ?") + LikeEscapeClause();
            f.params << LikeText(OperatorInfo.DeptInfo.DeptID, LikeMatch::Prefix);
        }
        f.sql += QStringLiteral(" order by UnitName");
        return f;
    }
    // The join gives a row per list, so a client with three open lists would appear three times
    // without distinct. Unlike the opening form, an administrator gets no department limit here.
    f.sql = QStringLiteral("select distinct a.UnitID,b.UnitName from B_WageListOrgin a,E_UnitInfo b where a.UnitID=b.UnitID and "
                           "coalesce(a.boolSubmit,'0')=? and coalesce(a.boolJZ,'0')='0' and b.UnitName like ?") +
            LikeEscapeClause();
    f.params << submitted(desk) << like;
    if (!admin()) {
        f.sql += QStringLiteral(" and b.ChargeBy=?");
        f.params << OperatorInfo.OprCode;
    }
    f.sql += QStringLiteral(" order by b.UnitName");
    return f;
}

// A NULL boolSubmit counts as '0', which is neither desk's value, so a list that was not submitted
// shows up at no desk. Lists of the same month are ordered by WageListID, the highest first.
SqlFragment WageListsSql(Desk desk, const QString& unitId)
{
    return {QStringLiteral("select * from B_WageListOrgin where UnitID=? and coalesce(boolSubmit,'0')=? and "
                           "coalesce(boolJZ,'0')='0' order by WageMonth desc,WageListID desc"),
            {unitId, submitted(desk)}};
}

// `kind` matters to KindChanges and BackPays and is ignored by the others. With an empty kind,
// KindChanges would select the same rows as PersonChanges, because both compare the blanked
// InsureType with ''.
SqlFragment DetailSql(Grid grid, const QString& wageListId, const QString& kind)
{
    switch (grid) {
    case Grid::Persons:
        // This condition and the one for NegativeWages split the list without gap or overlap: a
        // FactWage of NULL or 0 falls here, -0.01 falls there. Change them together.
        return {QStringLiteral("select * from B_MonthWage where WageListID=? and coalesce(FactWage,0)>=0 order by ID"), {wageListId}};
    case Grid::NegativeWages:
        return {QStringLiteral("select * from B_MonthWage where WageListID=? and coalesce(FactWage,0)<0 order by ID"), {wageListId}};
    case Grid::PersonChanges:
        return {QStringLiteral("select * from B_WagePrsChange where WageListID=? and coalesce(InsureType,'')='' order by ID"),
                {wageListId}};
    case Grid::KindChanges:
        return {QStringLiteral("select * from B_WagePrsChange where WageListID=? and coalesce(InsureType,'')=? order by ID"),
                {wageListId, kind}};
    case Grid::BackPays:
        return {QStringLiteral("select * from B_WageBKChange where WageListID=? and coalesce(InsureType,'')=? order by ID"),
                {wageListId, kind}};
    case Grid::FeeRows:
        return {QStringLiteral("select * from B_MonthUnitFee where WageListID=? order by ID"), {wageListId}};
    }
    // Reached only by a value outside the enum; the switch has no default, so a compiler can warn
    // when a new Grid is not handled.
    return {};
}

SqlFragment BackOfficeChangesSql(const QString& wageListId, const QString& kind)
{
    return wagechanges::ChangeViewSql(wageListId, kind);
}

// The condition 1=2 matches nothing but still delivers the table's columns, so an emptied grid has
// the same columns as the filled one of DetailSql.
SqlFragment EmptyGridSql(Grid grid)
{
    switch (grid) {
    case Grid::Persons:
    case Grid::NegativeWages:
        return {QStringLiteral("select * from B_MonthWage where 1=2"), {}};
    case Grid::PersonChanges:
    case Grid::KindChanges:
        return {QStringLiteral("select * from B_WagePrsChange where 1=2"), {}};
    case Grid::BackPays:
        return {QStringLiteral("select * from B_WageBKChange where 1=2"), {}};
    case Grid::FeeRows:
        return {QStringLiteral("select * from B_MonthUnitFee where 1=2"), {}};
    }
    return {};
}

QString InsuredCountTip(Desk desk, const QString& wageListId)
{
    QStringList counts;
    // One count column per kind, in the order of InsureKinds(); the loop below relies on that
    // order to pair q.value(i) with its name. The case has no else, so a person at 0 or NULL gives
    // NULL, which count() passes over.
    for (const QString& k : InsureKinds())
        counts << QStringLiteral("count(case when coalesce(%1%2,0)>0 then 1 end)")
                      .arg(k, desk == Desk::BackOffice ? QStringLiteral("Fee") : QStringLiteral("Basic"));
    QSqlQuery q(Connection());
    // If the query cannot be run, next() is not called and every kind is shown with 0; the tip
    // gives no sign of the error.
    const bool read = OpenQuery(q, QStringLiteral("select %1 from B_MonthWage where WageListID=?").arg(counts.join(QLatin1Char(','))),
                                {wageListId}, nullptr, true) &&
                      q.next();
    QStringList parts;
    for (int i = 0; i < InsureKinds().size(); ++i)
        parts << QStringLiteral("%1：%2人").arg(GetInsureName(InsureKinds().at(i)), read ? q.value(i).toString() : QStringLiteral("0"));
    return parts.join(QLatin1Char(' '));
}

// Reads the row to find the fitting refusal, then marks it with an update that repeats the same
// conditions. The refusals return before the commit, so they leave nothing marked.
Outcome HandToFinance(qlonglong rowId)
{
    TransactionGuard tx;
    if (!tx.started())
        return failed(LastTransactionError());
    // Only a failure ends here. A list that turns out to be posted passes on, and the update's
    // subquery on boolJZ then finds no row to mark.
    const listlock::Held held = listlock::HoldListOfWageRow(rowId, unbooked);
    if (held.failed())
        return failed(held.error);
    QSqlQuery q(Connection());
    QString err;
    if (!OpenQuery(q, QStringLiteral("select YFWage,coalesce(boolDone,'0'),pbk1 from B_MonthWage where ID=?"), {rowId}, &err))
        return failed(err);
    if (!q.next())
        return failed(QStringLiteral("此人员已经做过处理，不能重复处理！"), true);
    // A NULL gross wage becomes an invalid Decimal and is refused like a nonzero one. That agrees
    // with the update, where YFWage=0 is not true for NULL.
    const Decimal gross = q.value(0).isNull() ? Decimal() : MoneyFromVariant(q.value(0));
    if (!gross.isValid() || !gross.isZero())
        return failed(QStringLiteral("此人员应发工资不为零，不能做此处理！"), true);
    if (q.value(1).toString() == QLatin1String("1"))
        return failed(QStringLiteral("此人员已经做过处理，不能重复处理！"), true);
    // Here NULL is accepted, the other way round from the gross wage: no carried deduction is the
    // same as 0, as coalesce(pbk1,0)=0 says in the update.
    const Decimal carried = q.value(2).isNull() ? Decimal() : MoneyFromVariant(q.value(2));
    if (carried.isValid() && !carried.isZero())
        return failed(QStringLiteral("上月扣补不为空，不能进行此种方式操作，请选择下月工资扣除！"), true);
    // the row is marked only as it was read: undealt with, on an unposted list
    QSqlQuery u(Connection());
    // 'Single' is the code DoneTypeText shows as 交财务. The conditions restate the checks above, so
    // a check changed in one place has to be changed in the other.
    u.prepare(QStringLiteral("update B_MonthWage set boolDone='1',DoneType='Single' where ID=? and coalesce(boolDone,'0')<>'1' "
                             "and YFWage=0 and coalesce(pbk1,0)=0 and WageListID in (select WageListID from B_WageListOrgin "
                             "where coalesce(boolJZ,'0')<>'1')"));
    u.addBindValue(rowId);
    if (!u.exec()) {
        ReportFailedStatement(u.lastQuery(), u.lastError().text());
        return failed(QString());
    }
    // No row matched: it was dealt with or changed since it was read, or its list is posted. All
    // of these get the same refusal.
    if (u.numRowsAffected() != 1)
        return failed(QStringLiteral("此人员已经做过处理，不能重复处理！"), true);
    if (!tx.commit())
        return failed(LastTransactionError());
    return done(QStringLiteral("提交成功！"));
}

// Every way to fail ends in the same short message; only a transaction that could not start adds
// its reason.
Outcome WithdrawSubmit(Desk desk, const QString& wageListId)
{
    TransactionGuard tx;
    if (!tx.started())
        return failed(WithTransactionReason(QStringLiteral("撤销失败！")));
    if (listlock::HoldList(wageListId, {}, unbooked).failed())
        return failed(QStringLiteral("撤销失败！"));
    QSqlQuery u(Connection());
    // Comparing boolSubmit with the desk's own value stops the wage desk ("2") from withdrawing a
    // list submitted with "1", and a second withdrawal from counting as a success, since the first
    // left '0'.
    u.prepare(QStringLiteral("update B_WageListOrgin set boolSubmit='0' where WageListID=? and coalesce(boolSubmit,'0')=? and "
                             "coalesce(boolJZ,'0')<>'1'"));
    u.addBindValue(wageListId);
    u.addBindValue(submitted(desk));
    if (!u.exec()) {
        ReportFailedStatement(u.lastQuery(), u.lastError().text());
        return failed(QStringLiteral("撤销失败！"));
    }
    // The order of the two tests matters: commit() is tried only when a row was changed.
    if (u.numRowsAffected() < 1 || !tx.commit())
        return failed(QStringLiteral("撤销失败！"));
    return done(QStringLiteral("撤销成功！"));
}

// The list stays held from the check to the commit, so the additions cannot land on a list that is
// being posted. Success carries no message.
Outcome AddChangePersons(const QString& wageListId, const QString& kind, const QStringList& prsIds)
{
    TransactionGuard tx;
    if (!tx.started())
        return failed(LastTransactionError());
    bool error = false;
    if (!holdUnposted(wageListId, &error))
        return failed(error ? QString() : kChangesLocked);
    QString err;
    // Only a negative result is a failure. Zero passes, so the call still commits and answers ok.
    if (wagechanges::AddChangePersons(wageListId, kind, prsIds, &err, wagechanges::Place::PostDesk) < 0) {
        tx.rollback();
        return failed(err);
    }
    if (!tx.commit())
        return failed(LastTransactionError());
    return {};
}

Outcome DeleteChange(const QString& wageListId, qlonglong changeId)
{
    TransactionGuard tx;
    if (!tx.started())
        return failed(LastTransactionError());
    bool error = false;
    if (!holdUnposted(wageListId, &error))
        return failed(error ? QString() : kChangesLocked);
    // The WageListID condition ties the change row to the list held above. By ID alone, a row of
    // some other list, perhaps a posted one, could be deleted under this list's hold.
    if (!ExecSQLCmd(QStringLiteral("delete from B_WagePrsChange where ID=? and WageListID=?"), {changeId, wageListId})) {
        tx.rollback();
        return failed(QString());
    }
    if (!tx.commit())
        return failed(LastTransactionError());
    return {};
}

// Three outcomes: NULL or blank gives "0", text that is no number comes back as stored, and a
// number loses its trailing zeros.
QString UnitTieShui(const QString& unitId)
{
    const QVariant v = GetValue(QStringLiteral("select TieShui from E_UnitInfo where UnitID=?"), {unitId});
    const Decimal d = v.isNull() ? Decimal() : Decimal::fromVariant(v);
    if (!d.isValid())
        return v.isNull() || v.toString().trimmed().isEmpty() ? QStringLiteral("0") : v.toString();
    QString text = d.toString();
    // Zeros are cut only behind a decimal point, otherwise "100" would shrink to "1". "12.50"
    // becomes "12.5"; "10.00" first becomes "10." and then loses the point.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

QString WageTypeText(const QString& code)
{
    static const char* names[] = {"普通工资", "普通奖金", "现金工资", "年终奖"};
    bool ok = false;
    const int i = code.trimmed().toInt(&ok);
    // The length test refuses forms toInt would accept, such as "01" or "+1"; the range test keeps
    // the index inside the four names.
    if (ok && code.trimmed().size() == 1 && i >= 0 && i <= 3)
        return QString::fromUtf8(names[i]);
    return code;
}

// Codes are compared exactly, case and blanks included; an unknown or empty one is returned
// unchanged.
QString DoneTypeText(const QString& code)
{
    if (code == QLatin1String("Single"))
        return QStringLiteral("交财务");
    if (code == QLatin1String("Wage"))
        return QStringLiteral("保险从下月扣除");
    if (code == QLatin1String("Wage1"))
        return QStringLiteral("负工资从下月扣除");
    return code;
}

}  // namespace postdesk
