/*
 * Spreads a new kind name over the tables that hold copies of it, and adds the person table's
 * query-field rows. KindFieldLabels feeds both jobs: KindRenameSpread expands it into update
 * statements that SpreadKindRename runs, and SeedKindQueryFields turns it into inserts. A field
 * added to that list therefore takes part in renames and in seeding alike. SpreadKindRename opens
 * no transaction itself, so the caller must hold one to undo a partial spread.
 */
#include "insurance/logic/insurance_kinds.h"

#include "foundation/lookups.h"
#include "foundation/schema_text.h"
#include "foundation/statements.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

const std::vector<KindFieldLabel>& KindFieldLabels()
{
    // Seeding derives orderid from the position in this list, so inserting an entry in the middle
    // shifts the numbers given to rows added later.
    static const std::vector<KindFieldLabel> v{
        {QStringLiteral("unit%1Code"), QStringLiteral("单位编号")},
        {QStringLiteral("bool%1"), QStringLiteral("参保标志")},
        {QStringLiteral("prs%1Code"), QStringLiteral("个人编号")},
        {QStringLiteral("%1Basic"), QStringLiteral("基数")},
        {QStringLiteral("%1SubType"), QStringLiteral("子类型")},
        {QStringLiteral("%1UnitRate"), QStringLiteral("单位比例")},
        {QStringLiteral("%1PrsRate"), QStringLiteral("个人比例")},
        {QStringLiteral("In%1Date"), QStringLiteral("缴纳时间")},
        {QStringLiteral("Prs%1State"), QStringLiteral("状态")},
        {QStringLiteral("%1Fixed"), QStringLiteral("大病保险")},
    };
    return v;
}

const std::vector<KindRenameStatement>& KindRenameSpread()
{
    static const std::vector<KindRenameStatement> v = [] {
        std::vector<KindRenameStatement> s{
            {QStringLiteral("D_InsureTypeState"), QStringLiteral("InsureName"), QStringLiteral("InsureID"), {}, {}},
            {QStringLiteral("D_InsureSubType"), QStringLiteral("InsureName"), QStringLiteral("InsureID"), {}, {}},
            {QStringLiteral("D_InsureSubTypeName"), QStringLiteral("InsureName"), QStringLiteral("InsureID"), {}, {}},
            {QStringLiteral("A_Module"), QStringLiteral("AMName"), QStringLiteral("AMCODE"), {}, QStringLiteral("02%2")},
        };
        // Four fixed statements plus two tables times ten fields make the 24. For A01 one of them
        // sets d_cfield to the new name followed by "基数" where d_efield is "A01Basic".
        for (const QString& table : {QStringLiteral("D_SQL_Field"), QStringLiteral("A_SysImportPara")})
            for (const KindFieldLabel& f : KindFieldLabels())
                s.push_back({table, QStringLiteral("d_cfield"), QStringLiteral("d_efield"), f.label, f.field});
        return s;
    }();
    return v;
}

QStringList KindRenameTables()
{
    QStringList tables;
    for (const KindRenameStatement& s : KindRenameSpread())
        if (!tables.contains(s.table))
            tables << s.table;
    return tables;
}

bool DatabaseHasTable(const QString& table)
{
    // Compared by hand because QStringList::contains is case-sensitive by default, while databases
    // differ in the letter case they report.
    const QStringList tables = Connection().tables();
    for (const QString& t : tables)
        if (t.compare(table, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool SpreadKindRename(const QString& insureId, const QString& newName)
{
    // An unknown kind returns false before any statement has run, so in this case no SQL error has
    // been shown.
    if (!IsInsureKind(insureId))
        return false;
    const QString number = insureId.mid(1);
    // Remembers the answer per table: D_SQL_Field alone has ten statements, and each lookup would
    // list the database's tables again.
    QHash<QString, bool> present;
    for (const KindRenameStatement& s : KindRenameSpread()) {
        auto it = present.find(s.table);
        if (it == present.end())
            it = present.insert(s.table, DatabaseHasTable(s.table));
        if (!it.value())
            continue;
        // For A01, "02%2" becomes "0201" and "%1Basic" becomes "A01Basic". QString::arg would not
        // do here: it fills the lowest marker present, so "02%2" would take the kind code and give
        // "02A01". The copy is needed because replace changes its string and the list is shared.
        const QString key = s.keyPattern.isEmpty() ? insureId : QString(s.keyPattern).replace(QLatin1String("%1"), insureId).replace(QLatin1String("%2"), number);
        // The maps compare their field names without regard to case.
        const bool byField = s.whereColumn == QLatin1String("d_efield");
        const QString sql = QStringLiteral("update %1 set %2=? where %3")
                                .arg(s.table, s.setColumn,
                                     byField ? QStringLiteral("lower(%1)=lower(?)").arg(s.whereColumn)
                                             : s.whereColumn + QStringLiteral("=?"));
        if (!ExecSQLCmd(sql, {newName + s.label, key}))
            return false;
    }
    return true;
}

QString StoredKindName(const QString& insureId)
{
    return GetFieldValue(QStringLiteral("select InsureName from D_InsureType where InsureID=?"), {insureId}, QString());
}

namespace {
QString fieldType(const QString& pattern)
{
    // The tests look for case-sensitive parts of the pattern: "%1UnitRate" is a number and
    // "In%1Date" a datetime. What matches neither, "bool%1" included, is varchar.
    if (pattern.contains(QLatin1String("Basic")) || pattern.contains(QLatin1String("Rate")) ||
        pattern.contains(QLatin1String("Fixed")))
        return QStringLiteral("number");
    if (pattern.contains(QLatin1String("Date")))
        return QStringLiteral("datetime");
    return QStringLiteral("varchar");
}
}  // namespace

bool SeedKindQueryFields(QSqlDatabase& db, QString* error)
{
    QSqlQuery names(db);
    QHash<QString, QString> kindNames;
    // The names become the front of the labels, so D_InsureType should be filled before this runs;
    // a kind missing from the map gets the bare label.
    if (names.exec(QStringLiteral("select InsureID,InsureName from D_InsureType")))
        while (names.next())
            kindNames.insert(names.value(0).toString(), names.value(1).toString());
    QSqlQuery has(db), ins(db);
    has.prepare(QStringLiteral("select 1 from D_SQL_Field where lower(d_table)='e_unitperson' and lower(d_efield)=lower(?)"));
    ins.prepare(QStringLiteral("insert into D_SQL_Field (d_table,d_cfield,d_efield,field_type,orderid) values (?,?,?,?,?)"));
    int order = 500;
    for (const QString& kind : InsureKinds()) {
        for (const KindFieldLabel& f : KindFieldLabels()) {
            // Counts up for rows that exist as well, so a field's number does not depend on what
            // was already there: the first kind starts at 501, the second at 511.
            ++order;
            const QString field = QString(f.field).arg(kind);
            has.addBindValue(field);
            if (!has.exec()) {
                if (error)
                    *error = has.lastError().text();
                return false;
            }
            const bool exists = has.next();
            // Releases the select's result before the insert runs and before the statement is
            // executed again; the answer from next() must be taken first.
            has.finish();
            if (exists)
                continue;
            // Values bind by position, so these five calls must follow the column order in the
            // insert text.
            ins.addBindValue(QStringLiteral("e_unitperson"));
            ins.addBindValue(kindNames.value(kind) + f.label);
            ins.addBindValue(field);
            ins.addBindValue(fieldType(f.field));
            ins.addBindValue(order);
            if (!ins.exec()) {
                if (error)
                    *error = ins.lastError().text();
                return false;
            }
        }
    }
    return true;
}
