/*
 * Looks up what the entry of a person needs, namely insurance sub-types and rates, the company,
 * stored persons and recruited applicants, and adds the new person. Most look-ups go through one
 * helper that returns the first row or nothing, and the callers turn its values into their own
 * types by position. Adding a person checks the number before it inserts.
 */
#include "clients/logic/person_entry.h"

#include "clients/logic/person_identity.h"
#include "clients/logic/person_store.h"
#include "foundation/statements.h"

#include <QSqlQuery>

namespace prsentry {

namespace {

// No row and a failed query both give nullopt. The width must equal the number of selected
// columns, since callers index the list by position.
std::optional<QVariantList> firstRow(const QString& sql, const SqlParams& params, int width)
{
    QSqlQuery q(Connection());
    if (!OpenQuery(q, sql, params) || !q.next())
        return std::nullopt;
    QVariantList row;
    for (int i = 0; i < width; ++i)
        row << q.value(i);
    return row;
}

}  // namespace

std::optional<TSubTypeRates> SubTypeOfUnitCode(const QString& kind, const QString& code)
{
    // UnitInsureCode may hold several codes joined by slashes, so both sides are wrapped in
    // slashes to match whole codes: "12/34" becomes "/12/34/", which contains "/12/" but not
    // "/1/". Among several matches the default row comes first.
    const auto row = firstRow(QStringLiteral("select InsureSubName,InsureBILIName,UnitRate,PrsRate from D_InsureSubTypeName "
                                             "where InsureID=? and '/'||UnitInsureCode||'/' like ? escape '!' "
                                             "order by booldefault desc"),
                              {kind, prsstore::LikeInfix(QLatin1Char('/') + code + QLatin1Char('/'))}, 4);
    if (!row)
        return std::nullopt;
    return TSubTypeRates{row->at(0).toString(), row->at(1).toString(), row->at(2), row->at(3)};
}

QStringList RateNamesOfSubType(const QString& kind, const QString& subName)
{
    QStringList names;
    QSqlQuery q(Connection());
    // The default rate name comes first in the list; a failed query leaves the list empty.
    if (OpenQuery(q,
                  QStringLiteral("select InsureBILIName from D_InsureSubTypeName where InsureID=? and "
                                 "InsureSubName=? order by booldefault desc"),
                  {kind, subName}))
        while (q.next())
            names << q.value(0).toString();
    return names;
}

std::optional<TSubTypeRates> RatesOfName(const QString& kind, const QString& biliName)
{
    const auto row = firstRow(
        QStringLiteral("select UnitRate,PrsRate from D_InsureSubTypeName where InsureID=? and InsureBILIName=?"),
        {kind, biliName}, 2);
    if (!row)
        return std::nullopt;
    // The caller already has the rate name, so the two name members stay empty and only the rates
    // are filled.
    return TSubTypeRates{QString(), QString(), row->at(0), row->at(1)};
}

std::optional<TEntryUnit> ReadEntryUnit(const QString& unitId)
{
    const auto row = firstRow(QStringLiteral("select UnitID,UnitName,UnitA01Code,CustomType from E_UnitInfo where UnitID=?"),
                              {unitId}, 4);
    if (!row)
        return std::nullopt;
    return TEntryUnit{row->at(0).toString(), row->at(1).toString(), row->at(2).toString(), row->at(3).toString()};
}

std::optional<QVariantList> ReadPersonColumns(const QStringList& columns, TPersonKey by, const QVariant& key)
{
    // a number is compared in its stored 18-character form
    const QString where = by == TPersonKey::ID ? QStringLiteral("ID") : QStringLiteral("PrsCode18");
    // The column names go into the SQL text, so they must be fixed names and not typed input; only
    // the key is bound. The values come back in the order of the columns asked for.
    return firstRow(QStringLiteral("select %1 from E_UnitPerson where %2=?").arg(columns.join(QLatin1Char(',')), where), {key},
                    int(columns.size()));
}

bool PersonCodeStored(const QString& code18)
{
    return RecordExists(QStringLiteral("select 1 from E_UnitPerson where PrsCode18=?"), {code18});
}

std::optional<QVariantList> ReadRecruitedApplicant(const QString& code18)
{
    // The selected columns must stay in step with kRecruitmentColumns, whose size decides how many
    // values are read. A null succeed counts as '0', so such applicants are not found.
    return firstRow(QStringLiteral("select prscode,prsname,Sex,Native,HighestEdu,LiveAddress,SpecName,Mobile,HomePhone,Email "
                                   "from B_AppJob where coalesce(succeed,'0')='1' and prscode=?"),
                    {code18}, int(kRecruitmentColumns.size()));
}

records::TNewPersonSave AddPerson(records::TPersonInfo& p, const QString& typedCode, QString* error)
{
    bool ok = false;
    // When the look-up fails its answer means nothing, so ok is tested before Taken is reported.
    // Only the failed case sets an error text here; for Taken the result itself tells the caller.
    if (prsidentity::PrsCodeTaken(typedCode.trimmed(), &ok) || !ok) {
        if (!ok) {
            *error = QStringLiteral("无法读取人员信息");
            return records::TNewPersonSave::Failed;
        }
        return records::TNewPersonSave::Taken;
    }
    return records::InsertNewPerson(p, QString(), error);
}

}  // namespace prsentry
