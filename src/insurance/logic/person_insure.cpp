/*
 * Builds the query that lists persons with their settings in one insurance kind, and writes
 * imported settings back to e_unitperson. Both directions rest on one alias table whose column
 * patterns become real columns when the kind code replaces %1. The kind code ends up inside SQL
 * text, where a bound value cannot stand, so the entry points that take it for a whole statement
 * check it first. An import row stores its cells by alias position and marks them in a bit mask,
 * and the writer turns that mask into an update statement.
 */
#include "insurance/logic/person_insure.h"
#include "foundation/step_failure.h"
#include "foundation/id_table.h"

#include "foundation/business_records.h"
#include "foundation/lookups.h"
#include "foundation/record_writer.h"
#include "foundation/like_pattern.h"
#include "foundation/statements.h"

#include <memory>

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

const std::vector<PrsInsureAlias>& PrsInsureAliases()
{
    using A = PrsInsureAlias;
    // The order is part of the contract: an entry's position is both its index in
    // PrsInsureImportRow::values and its bit in given. InsureBasic stands at position 10, so its
    // bit is 1 << 10 = 1024. A new entry also needs kPrsInsureAliasCount raised, or the assertion
    // in WritePrsInsureImport fails.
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
    // Case is ignored, so "insurebasic" with kind A04 still gives A04Basic.
    for (const PrsInsureAlias& a : PrsInsureAliases())
        if (a.alias.compare(alias, Qt::CaseInsensitive) == 0)
            return a.columnPattern.arg(insureId);
    return QString();
}

// The kind is not checked here; a caller passes one that IsInsureKind accepts, as
// PrsInsurePersonsSql does.
QString PrsInsureSelectList(const QString& insureId, bool coupled)
{
    QStringList parts{QStringLiteral("ID"),       QStringLiteral("unitid"),   QStringLiteral("prsid"),
                      QStringLiteral("prsname"),  QStringLiteral("unitname"), QStringLiteral("prscode"),
                      QStringLiteral("Sex")};
    for (const PrsInsureAlias& a : PrsInsureAliases())
        parts << a.columnPattern.arg(insureId) + QStringLiteral(" as ") + a.alias;
    if (coupled)
        parts << QStringLiteral("A05UnitRate") << QStringLiteral("A05PrsRate") << QStringLiteral("HKKind");
    return parts.join(QLatin1Char(','));
}

SqlFragment PrsInsurePersonsSql(const QString& insureId, const PrsInsureFilter& f)
{
    if (!IsInsureKind(insureId))
        return {};
    SqlFragment q;
    q.sql = QStringLiteral("select ") + PrsInsureSelectList(insureId, f.coupled) + QStringLiteral(" from e_unitperson where prsstate=?");
    // Values are bound by position, so from here on each condition must add its text and its
    // values together and in the same order.
    q.params << PrsStateOnJob;
    const auto contains = [&](const QString& text, const char* column) {
        if (text.trimmed().isEmpty())
            return;
        // The escape character named in the SQL must be the one handed to LikePattern, or a typed
        // % or _ would act as a wildcard.
        q.sql += QStringLiteral(" and %1 like ? escape '!'").arg(QLatin1String(column));
        q.params << LikePattern(text.trimmed(), LikeMatch::Infix, QLatin1Char('!'));
    };
    const auto equals = [&](const QString& text, const QString& column) {
        if (text.trimmed().isEmpty())
            return;
        // The column goes into the text unbound, so it must come from the code and not from user
        // input.
        q.sql += QStringLiteral(" and %1=?").arg(column);
        q.params << text.trimmed();
    };
    equals(f.unitId, QStringLiteral("unitid"));
    contains(f.prsName, "prsname");
    contains(f.prsCode, "prscode");
    // Blank entries are dropped before counting; if none is left the condition is omitted, since
    // an empty "in ()" is not valid everywhere.
    QStringList units;
    for (const QString& id : f.unitIds)
        if (!id.trimmed().isEmpty())
            units << id.trimmed();
    if (!units.isEmpty()) {
        q.sql += QStringLiteral(" and unitid in (") + BoundMarks(units.size()) +
                 QLatin1Char(')');
        for (const QString& id : units)
            q.params << id;
    }
    equals(f.unitInsureCode, QStringLiteral("Unit%1Code").arg(insureId));
    equals(f.prsInsureCode, QStringLiteral("Prs%1Code").arg(insureId));
    const QString custom = f.custom.sql.trimmed();
    if (!custom.isEmpty() && custom != QLatin1String("1=1")) {
        // The brackets keep an "or" inside the custom condition from loosening the conditions
        // before it.
        q.sql += QStringLiteral(" and (") + custom + QLatin1Char(')');
        q.params += f.custom.params;
    }
    // A null flag counts as not insured.
    if (f.onlyInsured)
        q.sql += QStringLiteral(" and coalesce(bool%1,'0')='1'").arg(insureId);
    q.sql += QStringLiteral(" order by prsid");
    return q;
}

const std::vector<PrsInsureSheetColumn>& PrsInsureSheetLayout()
{
    // Position is the sheet column: prsid is A, BoolInsure E, InsureFixed O and InsureSubTypeName
    // P. Moving an entry shifts the letters of those after it, so sheets exported earlier would no
    // longer import correctly.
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

int PrsInsureAliasIndex(const QString& alias)
{
    const auto& all = PrsInsureAliases();
    for (int i = 0; i < int(all.size()); ++i)
        if (all[size_t(i)].alias.compare(alias, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void PrsInsureImportRow::set(int aliasIndex, QString value)
{
    if (aliasIndex < 0 || aliasIndex >= kPrsInsureAliasCount)
        return;
    values[size_t(aliasIndex)] = std::move(value);
    // The bit is set whatever the text is, so passing a null value here still puts the column into
    // the update; leave the call out for a blank cell.
    given |= 1u << aliasIndex;
}

QString PrsInsureImportRow::value(const QString& alias) const
{
    const int i = PrsInsureAliasIndex(alias);
    // The test for -1 must come first, because shifting by a negative count is undefined.
    return i >= 0 && (given & (1u << i)) ? values[size_t(i)] : QString();
}

bool WritePrsInsureImport(const QString& insureId, const std::vector<PrsInsureImportRow>& rows, const QStringList& listed,
                          int* written, QString* error, const PrsInsureProgress& progress)
{
    // Cleared before any check, so each early return leaves the caller with 0.
    if (written)
        *written = 0;
    // An unknown kind gives false without touching *error.
    if (!IsInsureKind(insureId))
        return false;
    const auto& aliases = PrsInsureAliases();
    static_assert(kPrsInsureAliasCount <= 32, "one bit per alias");
    Q_ASSERT(int(aliases.size()) == kPrsInsureAliasCount);
    std::array<QString, kPrsInsureAliasCount> columns;
    for (int i = 0; i < kPrsInsureAliasCount; ++i)
        columns[size_t(i)] = aliases[size_t(i)].columnPattern.arg(insureId);
    const QSet<QString> known(listed.begin(), listed.end());
    // One prepared statement per set of columns a row fills; a sheet mostly
    // fills the same columns in every row.
    std::vector<std::pair<quint32, std::unique_ptr<QSqlQuery>>> prepared;
    // Finds or prepares the update for one mask. For kind A04 and a row holding the flag and the
    // base (bits 0 and 10, mask 1025) it yields "set boolA04=?,A04Basic=? where prsid=?".
    const auto statement = [&](quint32 given, QString* e) -> QSqlQuery* {
        for (auto& p : prepared)
            if (p.first == given)
                return p.second.get();
        QStringList sets;
        for (int i = 0; i < kPrsInsureAliasCount; ++i)
            if (given & (1u << i))
                sets << columns[size_t(i)] + QStringLiteral("=?");
        auto q = std::make_unique<QSqlQuery>(Connection());
        if (!q->prepare(QStringLiteral("update e_unitperson set ") + sets.join(QLatin1Char(',')) +
                        QStringLiteral(" where prsid=?"))) {
            *e = StatementFailed(*q);
            return nullptr;
        }
        // The query lives behind a unique_ptr, so the returned pointer stays valid when the vector
        // grows.
        prepared.emplace_back(given, std::move(q));
        return prepared.back().second.get();
    };
    const int total = int(rows.size());
    int count = 0;
    QString failure;
    const bool ok = RunInTransaction(
        [&](QString* e) {
            for (int n = 0; n < total; ++n) {
                const PrsInsureImportRow& r = rows[size_t(n)];
                if (progress && (n % 256) == 0)
                    progress(n, total);
                // A row without cells would give an update with an empty set list, so it is
                // skipped along with unlisted persons.
                if (r.given == 0 || r.prsId.isEmpty() || !known.contains(r.prsId))
                    continue;
                QSqlQuery* q = statement(r.given, e);
                if (!q)
                    return false;
                // Values are bound in ascending bit order, the same order in which the statement
                // was put together, with the person number last. The two loops must change
                // together.
                int bound = 0;
                for (int i = 0; i < kPrsInsureAliasCount; ++i)
                    if (r.given & (1u << i))
                        q->bindValue(bound++, r.values[size_t(i)]);
                q->bindValue(bound, r.prsId);
                if (!q->exec()) {
                    *e = StatementFailed(*q);
                    return false;
                }
                // Counts executed rows, so a person who appears twice in the sheet counts twice.
                ++count;
            }
            if (progress)
                progress(total, total);
            return true;
        },
        &failure);
    if (!ok) {
        if (error)
            *error = failure;
        return false;
    }
    // Set only once the transaction has succeeded; after a failure it stays 0.
    if (written)
        *written = count;
    return true;
}
