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
    return RunInTransaction(
        [&](QString* e) {
            // the person's materials, to find those registered below this one
            QSqlQuery q(Connection());
            if (!OpenQuery(q,
                           QStringLiteral("select ID,TypeID,SuperTypeID from B_PrsArch where PrsID=(select PrsID from "
                                          "B_PrsArch where ID=?)"),
                           {id}, e))
                return false;
            struct Row {
                qint64 id;
                QString type, super;
            };
            std::vector<Row> rows;
            QSet<QString> types;
            while (q.next()) {
                rows.push_back({q.value(0).toLongLong(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed()});
                if (rows.back().id == id)
                    types.insert(rows.back().type);
            }
            SqlParams doomed{id};
            for (bool grew = true; grew;) {
                grew = false;
                for (const Row& r : rows)
                    if (!doomed.contains(QVariant(r.id)) && types.contains(r.super) && r.super != QLatin1String("0")) {
                        doomed << r.id;
                        types.insert(r.type);
                        grew = true;
                    }
            }
            QStringList marks;
            for (int i = 0; i < doomed.size(); ++i)
                marks << QStringLiteral("?");
            return RunStatement(QStringLiteral("delete from B_PrsArch where ID in (%1)").arg(marks.join(QLatin1Char(','))),
                                doomed, e);
        },
        error);
}

}  // namespace prsdetails
