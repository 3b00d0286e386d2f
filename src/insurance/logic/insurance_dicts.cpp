/*
 * Describes five dictionary tables as data and saves a row of whichever one it is given through a
 * single routine. SaveInsureDictRow takes its column list, blank checks, amount handling and
 * duplicate check from the description, so a new rule for a table usually belongs there; the
 * sub-type table alone has extra code, for carrying a rename. The remaining functions split and
 * join client code lists and read kinds and default rates for the dialogs. Queries run on the
 * shared Connection().
 */
#include "insurance/logic/insurance_dicts.h"

#include "foundation/decimal.h"
#include "foundation/lookups.h"
#include "foundation/statements.h"

#include <QSqlQuery>

namespace {
// fromLatin1 maps each byte to one character, so pass ASCII here; a UTF-8 Chinese literal would
// come out garbled.
QString S(const char* text)
{
    return QString::fromLatin1(text);
}
}  // namespace

const InsureDictTable& SubTypeDict()
{
    // The braces fill table, columns, amounts, required and uniqueColumn in that order. PrsOther
    // is neither an amount nor required, so it may be stored blank. The static is built on the
    // first call, and the returned reference stays valid afterwards.
    static const InsureDictTable s{S("D_InsureSubType"),
                                  {S("InsureName"), S("InsureID"), S("InsureSubName"), S("TheBasic"), S("UnitRate"),
                                   S("PrsRate"), S("PrsOther"), S("PrsOtherPay")},
                                  {S("TheBasic"), S("UnitRate"), S("PrsRate"), S("PrsOtherPay")},
                                  {S("InsureID"), S("InsureName"), S("InsureSubName")},
                                  S("InsureSubName")};
    return s;
}

const InsureDictTable& TypeStateDict()
{
    static const InsureDictTable s{S("D_InsureTypeState"),
                                  {S("InsureName"), S("InsureID"), S("AddDelType"), S("ChangeType")},
                                  {},
                                  {S("InsureID"), S("InsureName"), S("AddDelType")},
                                  {}};
    return s;
}

const InsureDictTable& TypeCodeDict()
{
    static const InsureDictTable s{S("D_InsureTypeCode"),
                                  {S("InsureName"), S("InsureID"), S("UnitInsureCode"), S("ChargeBy")},
                                  {},
                                  {S("InsureID"), S("InsureName"), S("UnitInsureCode"), S("ChargeBy")},
                                  S("UnitInsureCode")};
    return s;
}

const InsureDictTable& RateNameDict()
{
    // InsureBILIName is required but not declared unique, so a kind can hold the same rate name
    // twice; RateNameRates then reads the row with the lowest ID.
    static const InsureDictTable s{S("D_InsureSubTypeName"),
                                  {S("InsureName"), S("InsureID"), S("InsureSubName"), S("UnitInsureCode"),
                                   S("InsureBILIName"), S("UnitRate"), S("PrsRate")},
                                  {S("UnitRate"), S("PrsRate")},
                                  {S("InsureID"), S("InsureName"), S("InsureSubName"), S("InsureBILIName")},
                                  {}};
    return s;
}

const InsureDictTable& BaseHistoryDict()
{
    static const InsureDictTable s{S("D_InsureBasic_His"),
                                  {S("InsureName"), S("InsureID"), S("Name"), S("TheBasic"), S("UnitRate"), S("PrsRate"),
                                   S("PrsOther"), S("PrsOtherPay")},
                                  {S("TheBasic"), S("UnitRate"), S("PrsRate"), S("PrsOtherPay")},
                                  {S("InsureID"), S("InsureName"), S("Name")},
                                  {}};
    return s;
}

namespace {
QString text(const TRecordValues& values, const QString& column)
{
    return TRecordWriter::Value(values, column).toString();
}

// The sub-type's rename carried to the rows that hold its name.
bool carrySubTypeRename(const QString& kind, const QString& oldName, const QString& newName, QString* error)
{
    // The kind becomes part of a column name below ("A01" gives "A01SubType"), which cannot be a
    // bound parameter, so this test also limits what reaches the SQL text.
    if (!IsInsureKind(kind))
        return true;   // a kind outside A01..A06 owns no person or client columns
    const QString column = kind + S("SubType");
    // The && chain stops at the first failing update and returns false; the caller's transaction
    // covers the updates that ran before it.
    return RunStatement(S("update D_InsureSubTypeName set InsureSubName=? where InsureID=? and InsureSubName=?"),
                        {newName, kind, oldName}, error) &&
           RunStatement(S("update e_unitperson set %1=? where %1=?").arg(column), {newName, oldName}, error) &&
           RunStatement(S("update E_UnitInfo set %1=? where %1=?").arg(column), {newName, oldName}, error);
}
}  // namespace

DictSaveOutcome SaveInsureDictRow(const InsureDictTable& dict, const TRecordValues& values, const QString& id,
                                  QString* error)
{
    // Blank means empty after trimming, so a value of spaces is refused as Missing before any
    // statement runs.
    for (const QString& c : dict.required)
        if (text(values, c).trimmed().isEmpty())
            return DictSaveOutcome::Missing;

    std::vector<TRecordField> fields;
    TRecordValues stored;
    for (const QString& c : dict.columns) {
        const bool amount = dict.amounts.contains(c);
        fields.push_back({c, amount ? TWriteRule::GivenNumber : TWriteRule::Always,
                          amount ? TWriteRule::GivenNumber : TWriteRule::Always});
        QString v = text(values, c);
        // A blank amount is stored as "0", and other text is trimmed so that " X " and "X" count
        // as the same name in the duplicate check. A filled amount passes through as typed, for
        // the writer to judge.
        if (amount && v.trimmed().isEmpty())
            v = S("0");
        else if (!amount)
            v = v.trimmed();
        stored.insert(c, v);
    }
    const TRecordWriter writer(dict.table, fields);
    // The columns are built once as a trial, so a value that cannot be stored ends in BadValue
    // before the duplicate query and the transaction. The reason comes from the writer if it gave
    // one, otherwise from the probe.
    TRecordColumns probe;
    QString why;
    if (!(id.isEmpty() ? writer.InsertColumns(stored, &probe, &why) : writer.UpdateColumns(stored, &probe, &why)) ||
        !probe.fits(dict.table)) {
        if (error)
            *error = why.isEmpty() ? probe.error() : why;
        return DictSaveOutcome::BadValue;
    }

    const QString kind = text(stored, S("InsureID"));
    if (!dict.uniqueColumn.isEmpty()) {
        const QString value = text(stored, dict.uniqueColumn);
        // When row 7 is edited, ID<>7 keeps it from clashing with its own unchanged name. A new
        // row has no ID yet, so "-1" stands in to leave the existing rows in the comparison.
        const bool taken = RecordExists(S("select ID from %1 where InsureID=? and %2=? and ID<>?").arg(dict.table, dict.uniqueColumn),
                                        {kind, value, id.isEmpty() ? S("-1") : id});
        if (taken)
            return DictSaveOutcome::Duplicate;
    }

    // The old name has to be read before the update overwrites it. Both strings stay empty for a
    // new row or another dictionary, and an empty oldSub switches the carry off.
    QString oldKind, oldSub;
    const bool subType = dict.table == SubTypeDict().table;
    if (subType && !id.isEmpty()) {
        QSqlQuery q(Connection());
        if (OpenQuery(q, S("select InsureID,InsureSubName from D_InsureSubType where ID=?"), {id}) && q.next()) {
            oldKind = q.value(0).toString();
            oldSub = q.value(1).toString();
        }
    }
    const QString newSub = text(stored, S("InsureSubName"));
    QString failure;
    const bool ok = RunInTransaction(
        [&](QString* e) {
            // The row and its carried name share one transaction, so persons and clients do not
            // end up with a name the dictionary lacks.
            if (id.isEmpty() ? !writer.Insert(stored, e) : !writer.Update(stored, id, e))
                return false;
            // The carry needs an unchanged kind. With kind A01 kept, renaming "X" to "Y" also
            // rewrites A01SubType; if the edit moves the row to A02, the other tables are left
            // alone.
            if (subType && !oldSub.isEmpty() && oldKind == kind && oldSub != newSub)
                return carrySubTypeRename(kind, oldSub, newSub, e);
            return true;
        },
        &failure);
    if (!ok) {
        ReportFailedStatement(dict.table, failure);
        if (error)
            *error = failure;
        return DictSaveOutcome::Failed;
    }
    return DictSaveOutcome::Saved;
}

QStringList SplitUnitCodes(const QString& joined)
{
    QStringList codes;
    // "12/ 34//12/ " gives "12" and "34": empty parts are skipped by split, blank ones after
    // trimming, and a repeat keeps its first place.
    for (const QString& part : joined.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const QString c = part.trimmed();
        if (!c.isEmpty() && !codes.contains(c))
            codes << c;
    }
    return codes;
}

QString JoinUnitCodes(const QStringList& codes)
{
    return codes.join(QLatin1Char('/'));
}

bool RateNameHasCode(const QString& joined, const QString& code)
{
    // Whole codes are compared, so "12/345" holds "12" but not "34", which a substring search
    // would find. A blank code matches nothing, since the split drops blanks.
    return SplitUnitCodes(joined).contains(code.trimmed());
}

QList<KindEntry> InsureKindEntries()
{
    QList<KindEntry> out;
    QSqlQuery q(Connection());
    if (OpenQuery(q, S("select InsureID,InsureName from D_InsureType order by InsureID")))
        while (q.next())
            out.push_back({q.value(0).toString(), q.value(1).toString()});
    return out;
}

namespace {
RatePair ratesOf(const QString& sql, const SqlParams& params)
{
    QSqlQuery q(Connection());
    // Takes the first row of the result, which is why both callers sort by ID: of several matches
    // the lowest ID wins. A stored 8 comes back as "8.00"; a value without a valid amount, a
    // missing row or a failed query gives a plain "0".
    if (OpenQuery(q, sql, params) && q.next())
        return {MoneyFromVariant(q.value(0)).isValid() ? MoneyFromVariant(q.value(0)).toString(2) : S("0"),
                MoneyFromVariant(q.value(1)).isValid() ? MoneyFromVariant(q.value(1)).toString(2) : S("0")};
    return {S("0"), S("0")};
}
}  // namespace

RatePair SubTypeRates(const QString& insureId, const QString& subName)
{
    return ratesOf(S("select UnitRate,PrsRate from D_InsureSubType where InsureID=? and InsureSubName=? order by ID"),
                   {insureId, subName});
}

RatePair RateNameRates(const QString& insureId, const QString& rateName)
{
    return ratesOf(S("select UnitRate,PrsRate from D_InsureSubTypeName where InsureID=? and InsureBILIName=? order by ID"),
                   {insureId, rateName});
}
