/*
 * Builds the list, sheet and query statements over registered materials, and writes the two stamps
 * on them. The stamp picks a flag column, and openCondition turns that flag into the where clause
 * shared by the open lists and the sheet. SheetMaterialIds turns a sheet's selection into fixed
 * material IDs of the kind StampMaterials takes, so materials registered after that reading are
 * not stamped with it. StampMaterials and WithdrawMaterials test the flag again inside their own
 * statements, because another keeper may have stamped between the reading and the writing. The SQL
 * builders run nothing; they return text with its values in the order of the marks.
 */
#include "archives/logic/arch_handover.h"
#include "foundation/step_failure.h"

#include "foundation/dialect.h"
#include "foundation/id_table.h"
#include "foundation/like_pattern.h"
#include "foundation/operator_info.h"
#include "foundation/record_writer.h"
#include "foundation/statements.h"
#include "foundation/step_lock.h"

#include <QSqlError>
#include <QSqlQuery>

namespace archhandover {

namespace {

// Working table of IDs: StampMaterials fills it, selects from it in the update and drops it again,
// all in one transaction.
const QString kHandoverIds = QStringLiteral("arch_stamp_ids");

QString flagOf(TStamp stamp) { return stamp == TStamp::HandOver ? QStringLiteral("boolRecv") : QStringLiteral("boolPrsRecv"); }

// Opens the where clause, so callers may append only conditions that begin with " and". A null
// flag is read as '0', which keeps a material that was never stamped in the open lists.
QString openCondition(TStamp stamp)
{
    QString c = QStringLiteral(" where coalesce(a.") + flagOf(stamp) + QStringLiteral(",'0')='0'");
    if (stamp == TStamp::Receipt)
        c += QStringLiteral(" and b.ArchNeed='已调转'");
    return c;
}

const QString kPersonColumns =
    QStringLiteral("b.PrsName,b.PrsCode,b.Sex,b.ArchCode,b.ContractType,b.ArchNeed,b.ArchType,b.UnitName");

// Blank text adds neither SQL nor a value; otherwise both are appended together, which keeps marks
// and values in step. The column name is spliced into the text, so it must be a constant of the
// code.
void addHandoverPrefix(SqlFragment& f, const QString& column, const QString& text)
{
    if (text.trimmed().isEmpty())
        return;
    f.sql += QStringLiteral(" and ") + column + QStringLiteral(" like ?") + LikeEscapeClause();
    f.params << LikeText(text.trimmed(), LikeMatch::Prefix);
}

QVariant handoverDate(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

}  // namespace

SqlFragment OpenPersonsSql(TStamp stamp, const QString& submitter)
{
    SqlFragment f;
    // The coalesce keeps RowKey from becoming null when a material has no submitter: person P7
    // without one gets the key "P7|".
    if (stamp == TStamp::HandOver)
        f.sql = QStringLiteral("select distinct a.PrsID || '|' || coalesce(a.ByOprName,'') as RowKey,a.PrsID,") + kPersonColumns +
                QStringLiteral(",a.ByOprName from B_PrsArch a join E_UnitPerson b on b.PrsID=a.PrsID");
    else
        f.sql = QStringLiteral("select distinct a.PrsID,") + kPersonColumns +
                QStringLiteral(" from B_PrsArch a join E_UnitPerson b on b.PrsID=a.PrsID");
    f.sql += openCondition(stamp);
    addHandoverPrefix(f, QStringLiteral("a.ByOprName"), submitter);
    // Both sort columns are also in the select list, which a distinct select needs in the stricter
    // SQL dialects.
    f.sql += QStringLiteral(" order by b.PrsName,a.PrsID");
    return f;
}

SqlFragment OpenMaterialsSql(TStamp stamp, const QString& submitter)
{
    SqlFragment f;
    f.sql = QStringLiteral("select a.ID,a.PrsID,a.TypeID,a.TypeName,a.Remark,a.ByOprName,a.ByDate,") + kPersonColumns +
            QStringLiteral(" from B_PrsArch a join E_UnitPerson b on b.PrsID=a.PrsID") + openCondition(stamp);
    addHandoverPrefix(f, QStringLiteral("a.ByOprName"), submitter);
    f.sql += QStringLiteral(" order by b.PrsName,a.PrsID,a.ID");
    return f;
}

SqlFragment SheetSql(TStamp stamp, const QStringList& prsIds, const QList<qint64>& materialIds)
{
    SqlFragment f;
    f.sql = QStringLiteral("select a.*,") + kPersonColumns +
            QStringLiteral(",c.ShortName from B_PrsArch a join E_UnitPerson b on b.PrsID=a.PrsID "
                           "left join E_UnitInfo c on c.UnitID=b.UnitID") +
            openCondition(stamp);
    // Persons take precedence: when both lists are filled, the material IDs are ignored.
    const bool byPerson = !prsIds.isEmpty();
    const qsizetype n = byPerson ? prsIds.size() : materialIds.size();
    if (n == 0) {
        f.sql += QStringLiteral(" and 1=0");   // nothing marked: an empty sheet
    } else {
        // One mark per entry, with the values added below in the same order: three persons give
        // three marks and three values.
        f.sql += (byPerson ? QStringLiteral(" and a.PrsID in (") : QStringLiteral(" and a.ID in (")) + BoundMarks(n) +
                 QStringLiteral(")");
        if (byPerson)
            for (const QString& p : prsIds)
                f.params << p;
        else
            for (qint64 id : materialIds)
                f.params << id;
    }
    f.sql += QStringLiteral(" order by a.PrsID,a.ID");
    return f;
}

QList<qint64> SheetMaterialIds(TStamp stamp, const QStringList& prsIds, const QList<qint64>& materialIds)
{
    QList<qint64> ids;
    const SqlFragment s = SheetSql(stamp, prsIds, materialIds);
    QSqlQuery q(Connection());
    // A query that fails gives the same empty list as an empty sheet; StampMaterials answers an
    // empty list with 0 before it opens a transaction.
    if (!OpenQuery(q, QStringLiteral("select x.ID from (") + s.sql + QStringLiteral(") x"), s.params))
        return ids;
    while (q.next())
        ids << q.value(0).toLongLong();
    return ids;
}

int StampMaterials(TStamp stamp, const QList<qint64>& materialIds, QString* error)
{
    if (materialIds.isEmpty())
        return 0;
    // Read once, ahead of the update, so that every row of this stamping carries the same date.
    const QString date = GetServerDate();
    const QString flag = flagOf(stamp);
    // Beginning of the two column names set with the flag: Recv leads to RecvByDate and
    // RecvByOprName, PrsRecv to PrsRecvByDate and PrsRecvByOprName.
    const QString prefix = stamp == TStamp::HandOver ? QStringLiteral("Recv") : QStringLiteral("PrsRecv");
    int stamped = 0;
    std::vector<qlonglong> ids(materialIds.cbegin(), materialIds.cend());
    const bool ok = RunInTransaction(
        [&](QString* err) {
            // The IDs go into a table instead of one mark each, so the update's text and its
            // number of bound values do not grow with the list.
            if (!idtable::Write(kHandoverIds, ids, err))
                return false;
            QSqlQuery q(Connection());
            // only what is still unstamped: a keeper who stamped meanwhile keeps his stamp
            const QString sql = QStringLiteral("update B_PrsArch set ") + flag + QStringLiteral("='1',") + prefix +
                                QStringLiteral("ByDate=?,") + prefix + QStringLiteral("ByOprName=? where coalesce(") + flag +
                                QStringLiteral(",'0')='0' and ID in (select ID from ") + kHandoverIds + QStringLiteral(")");
            q.prepare(sql);
            q.addBindValue(date);
            q.addBindValue(OperatorInfo.OprName);
            if (!q.exec()) {
                NoteConflict(q.lastError());
                *err = StatementFailed(q);
                return false;
            }
            // Can be less than the length of the list: of 5 IDs, 2 of them stamped by someone else
            // meanwhile, 3 rows change and 3 is returned.
            stamped = q.numRowsAffected();
            return idtable::Drop(kHandoverIds, err);
        },
        error, TransactionGuard::AllOrNothing);
    // Here 0 means that nothing was left to stamp, while -1 means that the transaction failed and
    // no stamp was kept.
    return ok ? stamped : -1;
}

TWithdrawResult WithdrawMaterials(const QList<qint64>& materialIds)
{
    TWithdrawResult r;
    int deleted = 0;
    QStringList kept;
    r.ok = RunInTransaction(
        [&](QString* err) {
            // Reset inside the body, so that if the body is run again, nothing counted in an
            // earlier attempt remains.
            deleted = 0;
            kept.clear();
            for (qint64 id : materialIds) {
                QSqlQuery q(Connection());
                // The flag is tested in the delete itself; a separate check beforehand would leave
                // a gap in which a material could be handed over and then deleted.
                q.prepare(QStringLiteral("delete from B_PrsArch where ID=? and coalesce(boolRecv,'0')='0'"));
                q.addBindValue(id);
                if (!q.exec()) {
                    NoteConflict(q.lastError());
                    *err = StatementFailed(q);
                    return false;
                }
                if (q.numRowsAffected() > 0) {
                    ++deleted;
                    continue;
                }
                // No row deleted means the material is handed over or already gone. If it is gone,
                // as for an ID given twice, this lookup finds nothing, the name stays empty and
                // nobody is reported.
                const QString name = GetFieldValue(QStringLiteral("select b.PrsName from B_PrsArch a join E_UnitPerson b "
                                                                  "on b.PrsID=a.PrsID where a.ID=?"),
                                                   {id}, QString());
                if (!name.isEmpty() && !kept.contains(name))
                    kept << name;
            }
            return true;
        },
        &r.error, TransactionGuard::AllOrNothing);
    // After a failure the count and the names keep their initial values, since the deletions were
    // rolled back.
    if (r.ok) {
        r.deleted = deleted;
        r.keptNames = kept;
    }
    return r;
}

namespace {

// Where clause of both queries. `persons` matters only for the hand-over, where it adds the tests
// on the person's deposit; prsName is not used for the hand-over, nor enteredBy for the receipt.
SqlFragment queryConditions(TStamp stamp, const TStampQuery& query, bool persons)
{
    SqlFragment f;
    const QString flag = QStringLiteral("a.") + flagOf(stamp);
    if (stamp == TStamp::HandOver) {
        f.sql = QStringLiteral(" where 1=1");
        // the person's entering operator, as the register has always searched it
        addHandoverPrefix(f, QStringLiteral("b.ByOprName"), query.enteredBy);
        addHandoverPrefix(f, QStringLiteral("a.RecvByOprName"), query.receiver);
        if (persons)
            f.sql += QStringLiteral(" and b.boolArch='1'");
        // Both ends are needed, otherwise no date is tested. The upper bound is the day after
        // `to`, exclusive: 1 to 31 March becomes >= '2024-03-01' and < '2024-04-01', which keeps
        // values of the 31st that carry a time of day.
        if (query.from.isValid() && query.to.isValid()) {
            if (persons) {
                f.sql += QStringLiteral(" and b.ArchDate>=? and b.ArchDate<?");
                f.params << handoverDate(query.from) << handoverDate(query.to.addDays(1));
            }
            f.sql += QStringLiteral(" and a.RecvByDate>=? and a.RecvByDate<?");
            f.params << handoverDate(query.from) << handoverDate(query.to.addDays(1));
        }
    } else {
        f.sql = QStringLiteral(" where b.ArchNeed='已调转'");
        addHandoverPrefix(f, QStringLiteral("b.PrsName"), query.prsName);
        addHandoverPrefix(f, QStringLiteral("a.PrsRecvByOprName"), query.receiver);
        if (query.from.isValid() && query.to.isValid()) {
            f.sql += QStringLiteral(" and a.PrsRecvByDate>=? and a.PrsRecvByDate<?");
            f.params << handoverDate(query.from) << handoverDate(query.to.addDays(1));
        }
    }
    if (query.state == 1)
        f.sql += QStringLiteral(" and coalesce(") + flag + QStringLiteral(",'0')='1'");
    else if (query.state == 2)
        f.sql += QStringLiteral(" and coalesce(") + flag + QStringLiteral(",'0')='0'");
    // Blank IDs are dropped before the marks are counted; if none remains the company condition is
    // left out, because standard SQL does not allow an empty in ().
    SqlParams units;
    for (const QString& u : query.unitIds)
        if (!u.trimmed().isEmpty())
            units << u.trimmed();
    if (!units.isEmpty()) {
        f.sql += QStringLiteral(" and b.UnitID in (") + BoundMarks(units.size()) + QStringLiteral(")");
        f.params += units;
    }
    return f;
}

}  // namespace

SqlFragment QueryPersonsSql(TStamp stamp, const TStampQuery& query)
{
    const SqlFragment c = queryConditions(stamp, query, true);
    return {QStringLiteral("select distinct a.PrsID,") + kPersonColumns +
                QStringLiteral(" from B_PrsArch a join E_UnitPerson b on b.PrsID=a.PrsID") + c.sql +
                QStringLiteral(" order by b.PrsName,a.PrsID"),
            c.params};
}

SqlFragment QueryMaterialsSql(TStamp stamp, const TStampQuery& query)
{
    const SqlFragment c = queryConditions(stamp, query, false);
    return {QStringLiteral("select a.*,") + kPersonColumns + QStringLiteral(",case when coalesce(a.") + flagOf(stamp) +
                QStringLiteral(",'0')='1' then '是' else '否' end as Recv from B_PrsArch a join E_UnitPerson b on b.PrsID=a.PrsID") +
                c.sql + QStringLiteral(" order by b.PrsName,a.PrsID,a.ID"),
            c.params};
}

}  // namespace archhandover
