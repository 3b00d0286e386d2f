#include "insurance/logic/person_insure.h"

#include "foundation/lookups.h"
#include "foundation/record_writer.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

const std::vector<PrsInsureAlias>& PrsInsureAliases()
{
    using A = PrsInsureAlias;
    static const std::vector<PrsInsureAlias> v{
        {QStringLiteral("BoolInsure"), QStringLiteral("bool%1"), A::Flag},
        {QStringLiteral("InsureSubType"), QStringLiteral("%1SubType"), A::Text},
        {QStringLiteral("InsureSubTypeName"), QStringLiteral("%1SubTypeName"), A::Text},
        {QStringLiteral("InsureFixed"), QStringLiteral("%1Fixed"), A::Amount},
        {QStringLiteral("UnitInsureCode"), QStringLiteral("Unit%1Code"), A::Text},
        {QStringLiteral("PrsInsureCode"), QStringLiteral("Prs%1Code"), A::Text},
        {QStringLiteral("PrsInsureState"), QStringLiteral("Prs%1State"), A::Text},
        {QStringLiteral("InsureUnitRate"), QStringLiteral("%1UnitRate"), A::Amount},
        {QStringLiteral("InsurePrsRate"), QStringLiteral("%1PrsRate"), A::Amount},
        {QStringLiteral("PrsInsureRemark"), QStringLiteral("Prs%1Remark"), A::Text},
        {QStringLiteral("InsureBasic"), QStringLiteral("%1Basic"), A::Amount},
        {QStringLiteral("InInsureDate"), QStringLiteral("in%1Date"), A::Date},
    };
    return v;
}

QString PrsInsureColumn(const QString& insureId, const QString& alias)
{
    if (!IsInsureKind(insureId))
        return QString();
    for (const PrsInsureAlias& a : PrsInsureAliases())
        if (a.alias.compare(alias, Qt::CaseInsensitive) == 0)
            return a.columnPattern.arg(insureId);
    return QString();
}

QString PrsInsureSelectList(const QString& insureId)
{
    QStringList parts{QStringLiteral("ID"),       QStringLiteral("unitid"),   QStringLiteral("prsid"),
                      QStringLiteral("prsname"),  QStringLiteral("unitname"), QStringLiteral("prscode"),
                      QStringLiteral("Sex")};
    for (const PrsInsureAlias& a : PrsInsureAliases())
        parts << a.columnPattern.arg(insureId) + QStringLiteral(" as ") + a.alias;
    return parts.join(QLatin1Char(','));
}

const std::vector<PrsInsureSheetColumn>& PrsInsureSheetLayout()
{
    static const std::vector<PrsInsureSheetColumn> v{
        {QStringLiteral("prsid"), QStringLiteral("人员编号"), false},
        {QStringLiteral("prsname"), QStringLiteral("姓名"), false},
        {QStringLiteral("prscode"), QStringLiteral("身份证号"), false},
        {QStringLiteral("Sex"), QStringLiteral("性别"), false},
        {QStringLiteral("BoolInsure"), QStringLiteral("是否参保"), true},
        {QStringLiteral("UnitInsureCode"), QStringLiteral("单位保险编号"), true},
        {QStringLiteral("PrsInsureCode"), QStringLiteral("个人保险编号"), true},
        {QStringLiteral("InsureSubType"), QStringLiteral("保险类型"), true},
        {QStringLiteral("InsureBasic"), QStringLiteral("保险基数"), true},
        {QStringLiteral("InsureUnitRate"), QStringLiteral("单位缴纳比例"), true},
        {QStringLiteral("InsurePrsRate"), QStringLiteral("个人缴纳比例"), true},
        {QStringLiteral("PrsInsureState"), QStringLiteral("保险状态"), true},
        {QStringLiteral("InInsureDate"), QStringLiteral("保险时间"), true},
        {QStringLiteral("PrsInsureRemark"), QStringLiteral("保险备注"), true},
        {QStringLiteral("InsureFixed"), QStringLiteral("大病保险"), true},
        {QStringLiteral("InsureSubTypeName"), QStringLiteral("保险子类型"), false},
    };
    return v;
}

bool WritePrsInsureImport(const QString& insureId, const std::vector<PrsInsureImportRow>& rows, const QStringList& listed,
                          int* written, QString* error)
{
    if (written)
        *written = 0;
    if (!IsInsureKind(insureId))
        return false;
    const QSet<QString> known(listed.begin(), listed.end());
    // One prepared statement per set of columns a row fills.
    QHash<QString, QSqlQuery> prepared;
    int count = 0;
    QString failure;
    const bool ok = RunInTransaction(
        [&](QString* e) {
            for (const PrsInsureImportRow& r : rows) {
                if (r.prsId.isEmpty() || !known.contains(r.prsId) || r.values.isEmpty())
                    continue;
                TRecordColumns cols;
                for (const PrsInsureAlias& a : PrsInsureAliases()) {
                    const auto it = r.values.constFind(a.alias);
                    if (it == r.values.constEnd())
                        continue;
                    const TWriteRule rule = a.type == PrsInsureAlias::Amount ? TWriteRule::GivenNumber
                                            : a.type == PrsInsureAlias::Date ? TWriteRule::GivenDate
                                            : a.type == PrsInsureAlias::Flag ? TWriteRule::Flag
                                                                             : TWriteRule::Always;
                    if (!cols.add(a.columnPattern.arg(insureId), it.value(), rule)) {
                        *e = cols.error();
                        return false;
                    }
                }
                const QString sql = cols.updateSql(QStringLiteral("e_unitperson"), QStringLiteral("prsid"));
                auto q = prepared.find(sql);
                if (q == prepared.end()) {
                    q = prepared.insert(sql, QSqlQuery(Connection()));
                    if (!q->prepare(sql)) {
                        *e = q->lastError().text();
                        return false;
                    }
                }
                for (const QVariant& v : cols.values())
                    q->addBindValue(v);
                q->addBindValue(r.prsId);
                if (!q->exec()) {
                    *e = q->lastError().text();
                    return false;
                }
                ++count;
            }
            return true;
        },
        &failure);
    if (!ok) {
        if (error)
            *error = failure;
        return false;
    }
    if (written)
        *written = count;
    return true;
}
