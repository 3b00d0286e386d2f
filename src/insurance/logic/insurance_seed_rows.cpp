#include "insurance/logic/insurance_tables.h"
#include "foundation/id_table.h"
#include "insurance/logic/insurance_kinds.h"

#include "foundation/schema.h"
#include "foundation/schema_text.h"

#include <QSqlError>
#include <QSqlQuery>

// The insurance rows a new database starts with. Every step inserts only
// what is missing, so that the upgrade ladder can run the same steps on an
// older database.
namespace {

bool run(QSqlQuery& q, const QString& sql, const QVariantList& params, QString* error)
{
    bool ok = q.prepare(sql);
    if (ok) {
        for (int i = 0; i < params.size(); ++i)
            q.bindValue(i, params.at(i));
        ok = q.exec();
    }
    if (!ok)
        *error = q.lastError().text() + QLatin1Char(':') + sql;
    return ok;
}

// Inserts the row unless the check finds one. `table` and the column list
// come from this file only.
bool insertMissing(QSqlDatabase& db, const QString& table, const QStringList& cols, const QVariantList& values,
                   const QString& where, const QVariantList& whereParams, QString* error)
{
    QSqlQuery q(db);
    if (!run(q, QStringLiteral("select 1 from %1 where %2").arg(table, where), whereParams, error))
        return false;
    if (q.next())
        return true;
    QSqlQuery ins(db);
    return run(ins, QStringLiteral("insert into %1 (%2) values (%3)").arg(table, cols.join(QLatin1Char(',')), BoundMarks(cols.size())),
               values, error);
}

const QString kDefaultInsureNames[] = {
    QStringLiteral("养老保险"), QStringLiteral("公积金"),   QStringLiteral("失业保险"),
    QStringLiteral("医疗保险"), QStringLiteral("工伤保险"), QStringLiteral("生育保险"),
};

}  // namespace

void DeclareInsuranceSeedRows(schema::Schema& s)
{
    s.seed(QStringLiteral("insurance kinds"), QStringLiteral("D_InsureType"), [](QSqlDatabase& db, QString* err) {
        const QStringList& kinds = InsureKinds();
        for (int i = 0; i < kinds.size(); ++i) {
            // contributions of pension, housing fund, unemployment and medical
            // insurance are deducted before income tax
            const QString beforeTax = i < 4 ? QStringLiteral("1") : QStringLiteral("0");
            if (!insertMissing(db, QStringLiteral("D_InsureType"),
                               {QStringLiteral("InsureID"), QStringLiteral("InsureName"), QStringLiteral("BoolBeforeSDS"),
                                QStringLiteral("boolOther"), QStringLiteral("InsureBasicName"), QStringLiteral("MoreToOne")},
                               {kinds.at(i), kDefaultInsureNames[i], beforeTax, QStringLiteral("0"), QStringLiteral("基数"),
                                QStringLiteral("0")},
                               QStringLiteral("InsureID=?"), {kinds.at(i)}, err))
                return false;
        }
        return true;
    });

    s.seed(QStringLiteral("insurance change types"), QStringLiteral("D_InsureTypeState"), [](QSqlDatabase& db, QString* err) {
        return SeedInsureTypeStates(db, err);
    });

    // The person fields whose search labels carry a kind's name (after the kinds).
    s.seed(QStringLiteral("insurance kind query fields"), [](QSqlDatabase& db, QString* err) {
        return SeedKindQueryFields(db, err);
    });
}

bool SeedInsureTypeStates(QSqlDatabase& db, QString* err)
{
    static const char* pairs[][2] = {{"增加", "新增"}, {"增加", "恢复"}, {"减少", "中断"}, {"减少", "终止"}};
    for (const QString& k : InsureKinds()) {
        for (const auto& p : pairs) {
            const QString add = QString::fromUtf8(p[0]);
            const QString change = QString::fromUtf8(p[1]);
            if (!insertMissing(db, QStringLiteral("D_InsureTypeState"),
                               {QStringLiteral("InsureID"), QStringLiteral("AddDelType"), QStringLiteral("ChangeType")},
                               {k, add, change}, QStringLiteral("InsureID=? and AddDelType=? and ChangeType=?"),
                               {k, add, change}, err))
                return false;
        }
    }
    // the kind names are copies of the kinds' own
    QSqlQuery q(db);
    return run(q,
               QStringLiteral("update D_InsureTypeState set InsureName=(select b.InsureName from D_InsureType b "
                              "where b.InsureID=D_InsureTypeState.InsureID) "
                              "where InsureName is null and exists (select 1 from D_InsureType b where b.InsureID=D_InsureTypeState.InsureID)"),
               {}, err);
}
