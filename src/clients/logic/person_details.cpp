/*
 * Reads a person's photo and registered archive materials, and deletes single materials. Materials
 * form a tree within one person: a row's SuperTypeID names the TypeID of its parent, and '0' marks
 * the top level. Deletion relies on that link to keep parents that still have children.
 */
#include "clients/logic/person_details.h"

#include "foundation/record_writer.h"
#include "foundation/statements.h"

#include <QSqlQuery>
#include <QSet>

namespace prsdetails {

QByteArray ReadPersonPhoto(const QVariant& id)
{
    if (!id.isValid() || id.isNull())
        return {};
    return GetValue(QStringLiteral("select Photo from E_UnitPerson where ID=?"), {id}).toByteArray();
}

namespace {
// Flags are compared as trimmed text, so only "1" counts as set; null, empty and "0" all read as
// false.
QString flagText(const QVariant& v) { return v.toString().trimmed(); }
}  // namespace

std::vector<TPersonMaterial> PersonMaterials(const QString& prsId, bool topLevelOnly)
{
    std::vector<TPersonMaterial> rows;
    QSqlQuery q(Connection());
    q.setForwardOnly(true);
    QString sql = QStringLiteral("select ID,TypeID,TypeName,SuperTypeID,boolSelect,ArchState,Remark,ByOprName,ByDate,"
                                 "boolRecv,RecvByOprName,RecvByDate from B_PrsArch where PrsID=?");
    if (topLevelOnly)
        sql += QStringLiteral(" and SuperTypeID='0'");
    // A failed query also gives an empty list, so the caller cannot tell it from a person without
    // materials.
    if (!OpenQuery(q, sql + QStringLiteral(" order by TypeID,ID"), {prsId}))
        return rows;
    while (q.next()) {
        TPersonMaterial m;
        m.id = q.value(0).toLongLong();
        m.typeId = q.value(1).toString().trimmed();
        m.typeName = q.value(2).toString();
        m.superTypeId = q.value(3).toString().trimmed();
        m.present = flagText(q.value(4)) == QLatin1String("1");
        m.state = q.value(5).toString();
        m.remark = q.value(6).toString();
        m.byOprName = q.value(7).toString();
        m.byDate = VariantToText(q.value(8));
        m.received = flagText(q.value(9)) == QLatin1String("1");
        m.recvByOprName = q.value(10).toString();
        m.recvByDate = VariantToText(q.value(11));
        rows.push_back(std::move(m));
    }
    return rows;
}

bool DeletePersonMaterial(qint64 id, QString* error)
{
    // The check and the deletion share one transaction, and a false return from the lambda ends it
    // without deleting.
    return RunInTransaction(
        [&](QString* e) {
            // a material with others registered below it stays, so that none
            // is left without its parent
            QSqlQuery below(Connection());
            // Here p is the row to delete and c the same person's rows below it: a material of
            // TypeID 5 is kept while another row has SuperTypeID 5. Excluding '0' keeps top-level
            // rows from counting as children. An unknown ID counts 0, and the delete then matches
            // no row.
            if (!OpenQuery(below,
                           QStringLiteral("select count(*) from B_PrsArch c, B_PrsArch p where p.ID=? and c.PrsID=p.PrsID "
                                          "and c.ID<>p.ID and c.SuperTypeID=p.TypeID and c.SuperTypeID<>'0'"),
                           {id}, e)
                || !below.next())
                return false;
            if (below.value(0).toInt() > 0) {
                *e = QStringLiteral("该材料下还登记有其它材料，请先删除下级材料！");
                return false;
            }
            return RunStatement(QStringLiteral("delete from B_PrsArch where ID=?"), {id}, e);
        },
        error);
}

}  // namespace prsdetails
