#include "clients/logic/change_import.h"

#include "clients/logic/person_identity.h"
#include "foundation/sys_para.h"
#include "foundation/bulk_write.h"
#include "foundation/column_checks.h"
#include "foundation/dialect.h"
#include "foundation/id_table.h"
#include "foundation/lookups.h"
#include "foundation/record_writer.h"
#include "foundation/schema.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"
#include "foundation/text_helpers.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <optional>
#include <utility>

using namespace prsidentity;

namespace dataimport {

namespace {
const QString kPersonTable = QStringLiteral("E_UnitPerson");
const QStringList kChangeKinds{QStringLiteral("A01"), QStringLiteral("A02"), QStringLiteral("A03"),
                               QStringLiteral("A04"), QStringLiteral("A06")};
const QStringList kAllKinds{QStringLiteral("A01"), QStringLiteral("A02"), QStringLiteral("A03"),
                            QStringLiteral("A04"), QStringLiteral("A05"), QStringLiteral("A06")};
// The dates whose placeholder a created person loses again.
const QStringList kPlaceholderDates{QStringLiteral("inA01Date"),  QStringLiteral("inA02Date"),
                                    QStringLiteral("inA03Date"),  QStringLiteral("inA04Date"),
                                    QStringLiteral("inA05Date"),  QStringLiteral("inA06Date"),
                                    QStringLiteral("GraduteDate"), QStringLiteral("WorkDate"),
                                    QStringLiteral("ContractBeginDate"), QStringLiteral("ContractEndDate"),
                                    QStringLiteral("SendDate")};

bool run(const QString& sql, const SqlParams& params, QString* error)
{
    return RunStatement(sql, params, error);
}

// The number (PrsCode18) the completion leaves a created person under, from
// his PrsCode and the number he was written with.
QString completedKey(const QString& code, const QString& key)
{
    static const QStringList kept{QStringLiteral("999"), QStringLiteral("998"), QStringLiteral("997"), QStringLiteral("996")};
    if (code.size() == 18)
        return code.toUpper();
    if (code.size() == 15 && !kept.contains(code.mid(12, 3)))
        return IDCard15To18(code);
    return key;
}

// A column's name as a key in which the case of its letters does not count.
struct ColumnName {
    QString name;
    friend bool operator==(const ColumnName& a, const ColumnName& b)
    {
        return a.name.compare(b.name, Qt::CaseInsensitive) == 0;
    }
    friend size_t qHash(const ColumnName& k, size_t seed = 0)
    {
        size_t h = seed;
        for (const QChar c : k.name)
            h = h * 31 + c.toCaseFolded().unicode();
        return h;
    }
};

// The columns a run's new persons are given values in, in the order each
// was first given one; shared by the run's persons.
class ColumnLayout
{
public:
    // the place of the column, added when it is new
    qsizetype place(const QString& column)
    {
        if (const auto it = m_at.constFind(ColumnName{column}); it != m_at.constEnd())
            return *it;
        m_at.insert(ColumnName{column}, m_names.size());
        m_names << column;
        return m_names.size() - 1;
    }
    qsizetype find(const QString& column) const { return m_at.value(ColumnName{column}, -1); }
    qsizetype size() const { return m_names.size(); }
    const QString& name(qsizetype i) const { return m_names.at(i); }

private:
    QHash<ColumnName, qsizetype> m_at;
    QStringList m_names;
};

// The values of the mapped columns for one person, by column (a column
// mapped twice takes the later row's value).
class PersonValues
{
public:
    explicit PersonValues(ColumnLayout& layout) : m_layout(layout)
    {
        // room for the columns the persons before were given
        m_values.reserve(layout.size());
        m_given.reserve(size_t(layout.size()));
    }
    void set(const QString& column, const QVariant& v) { set(m_layout.place(column), v); }
    QVariant value(qsizetype i) const { return i < 0 || i >= m_values.size() ? QVariant() : m_values.at(i); }
    bool has(qsizetype i) const { return i >= 0 && i < m_values.size() && m_given[size_t(i)]; }
    void set(qsizetype i, const QVariant& v)
    {
        if (i >= m_values.size()) {
            m_values.resize(i + 1);
            m_given.resize(size_t(i + 1), false);
        }
        m_values[i] = v;
        m_given[size_t(i)] = true;
    }
    QVariant value(const QString& column) const { return value(m_layout.find(column)); }
    bool has(const QString& column) const { return has(m_layout.find(column)); }
    // which columns hold a value: persons alike in it are written together
    const std::vector<bool>& given() const { return m_given; }
    // the columns given a value, and their values, in the order of the layout
    QStringList names() const
    {
        QStringList n;
        for (size_t i = 0; i < m_given.size(); ++i)
            if (m_given[i])
                n << m_layout.name(qsizetype(i));
        return n;
    }
    SqlParams values() const
    {
        SqlParams out;
        out.reserve(m_values.size());
        for (size_t i = 0; i < m_given.size(); ++i)
            if (m_given[i])
                out << m_values.at(qsizetype(i));
        return out;
    }
    // the value at a place of the layout that was given one
    QVariant& valueAt(qsizetype place) { return m_values[place]; }

private:
    ColumnLayout& m_layout;
    QList<QVariant> m_values;
    std::vector<bool> m_given;
};
}  // namespace

QList<ImportMapRow> LoadChangeImportMap(const QString& oprCode, ImportMapRows rows)
{
    QString sql = QStringLiteral("select d_Table,d_cfield,d_efield,field_type,ExcelCol,DefaultValue,if_Mainkey "
                                 "from A_ChangeImportPara where lower(d_Table)='e_unitperson' and Opr_Code=?");
    if (rows == ImportMapRows::Key)
        sql += QStringLiteral(" and if_Mainkey='1'");
    else if (rows == ImportMapRows::Import)
        sql += QStringLiteral(" and if_import='1'");
    sql += QStringLiteral(" order by orderid,ID");
    QList<ImportMapRow> out;
    QSqlQuery q;
    if (!OpenQuery(q, sql, {oprCode}))
        return out;
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                    q.value(4).toString(), q.value(5).toString(), q.value(6).toString() == QLatin1String("1")});
    return out;
}

QString CheckChangeMapColumns(const QList<ImportMapRow>& rows)
{
    static const QStringList refused{QStringLiteral("ID"), QStringLiteral("PrsID"), QStringLiteral("Photo")};
    const schema::Table* t = schema::Declared().find(kPersonTable);
    for (const ImportMapRow& r : rows) {
        const QString field = r.field.trimmed();
        if (!t || refused.contains(field, Qt::CaseInsensitive) || !t->column(field))
            return QStringLiteral("导入参数中“") + r.caption + QStringLiteral("”对应的字段不能导入，请检查导入参数！");
    }
    return {};
}

namespace {
// Persons per set statement: the marks of their codes stay well within
// what either engine binds to one statement.
constexpr qsizetype kPersonsPerStatement = 500;

// The persons of a set statement over many: their numbers with their places
// in the list, in a temporary table written in bulk, so that each statement
// runs once over the whole list and is planned once (PostgreSQL spent more
// on planning a statement of hundreds of bound numbers than on running it).
const QString kListedPersons = QStringLiteral("t_change_persons");

bool writeListedPersons(const QStringList& prsIds, QString* error)
{
    if (!OpenScratchTable(kListedPersons, QStringLiteral("PrsID varchar(50), Ord integer"), error, &RunStatement) ||
        !run(QStringLiteral("create index if not exists t_change_persons_prs on t_change_persons (PrsID)"), {}, error))
        return false;
    BulkInsert rows(kListedPersons, {QStringLiteral("PrsID"), QStringLiteral("Ord")});
    for (qsizetype i = 0; i < prsIds.size(); ++i)
        rows.addRow({prsIds.at(i), int(i)});
    if (!rows.write()) {
        if (error)
            *error = rows.errorText();
        return false;
    }
    // PostgreSQL plans the joins by the table's statistics
    return !IsPostgres() || run(QStringLiteral("analyze t_change_persons"), {}, error);
}

// Emptied before the transaction ends, so that the kept table does not grow.
bool forgetListedPersons(QString* error)
{
    return EmptyScratchTable(kListedPersons, error, &RunStatement);
}

// PostgreSQL compiles a statement to machine code when its estimated cost is
// high, as that of a statement with a subquery per person over thousands of
// persons is: over a sheet of 30,000 persons the compilation took longer
// than the statement. The statements over the listed persons run without it;
// the transaction's setting is given back after them.
class NoCompilation
{
public:
    explicit NoCompilation(QString* error)
    {
        if (!IsPostgres())
            return;
        QSqlQuery q;
        q.setForwardOnly(true);
        // (a server without the setting compiles nothing)
        m_ok = OpenQuery(q, QStringLiteral("select current_setting('jit',true)"), {}, error, true);
        if (!m_ok || !q.next())
            return;
        m_was = q.value(0).toString();
        q.finish();
        m_ok = m_was.isEmpty() || run(QStringLiteral("select set_config('jit','off',true)"), {}, error);
    }
    bool ok() const { return m_ok; }
    // gives the setting back; false when that failed
    bool end(QString* error)
    {
        return m_was.isEmpty() || run(QStringLiteral("select set_config('jit',?,true)"), {std::exchange(m_was, QString())}, error);
    }

private:
    bool m_ok = true;
    QString m_was;
};

// The persons a set statement runs over: one person by the person index
// (`where PrsID=?`, bound), many through the table of the listed persons,
// without the server's compilation until end().
class PersonsOfStatement
{
public:
    PersonsOfStatement(const QStringList& prsIds, QString* error) : m_one(prsIds.size() == 1)
    {
        if (m_one) {
            m_param = prsIds.first();
            return;
        }
        m_ok = writeListedPersons(prsIds, error) && m_plain.emplace(error).ok();
    }
    bool ok() const { return m_ok; }
    bool one() const { return m_one; }
    // what follows "where PrsID"
    QString condition() const
    {
        return m_one ? QStringLiteral("=?") : QStringLiteral("in (select PrsID from t_change_persons)");
    }
    // the value the condition binds (none for many)
    SqlParams params() const { return m_one ? SqlParams{m_param} : SqlParams{}; }
    // gives the setting back and empties the table; false when that failed
    bool end(QString* error) { return m_one || (m_plain->end(error) && forgetListedPersons(error)); }

private:
    bool m_one;
    bool m_ok = true;
    QString m_param;
    std::optional<NoCompilation> m_plain;
};
}  // namespace

namespace {
// The insured flags of the change kinds cleared where they are set, each
// person written once.
bool clearRegisteredFlags(const PersonsOfStatement& persons, QString* error)
{
    QStringList cleared, any;
    for (const QString& k : kChangeKinds) {
        cleared << QStringLiteral("bool%1=case when bool%1='1' then '0' else bool%1 end").arg(k);
        any << QStringLiteral("bool%1='1'").arg(k);
    }
    return run(QStringLiteral("update E_UnitPerson set %1 where PrsID %2 and (%3)")
                   .arg(cleared.join(QLatin1Char(',')), persons.condition(), any.join(QStringLiteral(" or "))),
               persons.params(), error);
}
}  // namespace

bool RegisterPersonChanges(const QString& prsId, const QString& month, const QString& changeType, QString* error)
{
    return RegisterPersonsChanges({prsId}, month, changeType, error);
}

bool RegisterPersonsChanges(const QStringList& prsIds, const QString& month, const QString& changeType, QString* error)
{
    if (prsIds.isEmpty())
        return true;
    const bool add = changeType == QStringLiteral("增加");
    // one person by the person index; many through the table of the listed
    // persons, each kind's rows in the order of the list
    PersonsOfStatement persons(prsIds, error);
    if (!persons.ok())
        return false;
    const bool one = persons.one();
    const SqlParams person = persons.params();
    for (const QString& k : kChangeKinds) {
        const bool a04 = k == QLatin1String("A04");
        const QString sql =
            QStringLiteral("insert into B_WagePrsChangeOrgin (Unitid,TheMonth,PrsID,Sex,PrsName,PrsCode,SubUnitName,"
                           "InsureType,ChangeType,InsureSubType,InsureBasic,InsureUnitRate,InsurePrsRate,InsureFixed%2) "
                           "select p.UnitID,?,p.PrsID,p.Sex,p.PrsName,p.PrsCode,p.SubUnitName,?,?,p.%1SubType,p.%1Basic,"
                           "p.%1UnitRate,p.%1PrsRate,p.%1Fixed%3 from %4 where %5p.bool%1='1' order by %6")
                .arg(k, a04 ? QStringLiteral(",CreateUnitRate,CreatePrsRate") : QString(),
                     a04 ? QStringLiteral(",p.A05UnitRate,p.A05PrsRate") : QString(),
                     one ? QStringLiteral("E_UnitPerson p") : QStringLiteral("t_change_persons v join E_UnitPerson p on p.PrsID=v.PrsID"),
                     one ? QStringLiteral("p.PrsID=? and ") : QString(), one ? QStringLiteral("p.ID") : QStringLiteral("v.Ord,p.ID"));
        if (!run(sql, SqlParams{month, k, changeType} + person, error))
            return false;
    }
    // an addition clears the flags it registered (each kind's rows read
    // only that kind's flag), each person written once
    if (add && !clearRegisteredFlags(persons, error))
        return false;
    return persons.end(error);
}

bool CompleteNewPerson(const QString& prsId, QString* error, RateSource rates)
{
    return CompleteNewPersons({prsId}, error, rates);
}

bool CompleteNewPersons(const QStringList& prsIds, QString* error, RateSource rates)
{
    if (prsIds.isEmpty())
        return true;
    PersonsOfStatement listed(prsIds, error);
    if (!listed.ok())
        return false;
    const QString persons = listed.condition();
    // One statement writes each person once: none of its values reads a
    // column another of them sets.
    QStringList sets;
    SqlParams params;
    sets << QStringLiteral("UnitName=(select u.UnitName from E_UnitInfo u where u.UnitID=E_UnitPerson.UnitID order by u.ID "
                           "limit 1)");
    // the placeholder dates cleared
    for (const QString& c : kPlaceholderDates) {
        sets << QStringLiteral("%1=case when %1=? then null else %1 end").arg(c);
        params << QDate(1950, 1, 1);
    }
    sets << QStringLiteral("boolMarry=case when boolMarry='未' then '未婚' when boolMarry='已' then '已婚' else boolMarry end");
    for (const QString& k : kAllKinds) {
        sets << QStringLiteral("%1Fixed=(select t.PrsOtherPay from D_InsureType t where t.InsureID=? order by t.ID limit 1)").arg(k);
        params << k;
    }
    // missing rates from the sub-type or the rate class
    for (const QString& k : kAllKinds) {
        const QString pick = rates == RateSource::SubType
                                 ? QStringLiteral("(select s.%2 from D_InsureSubType s where s.InsureID=? and "
                                                  "s.InsureSubName=E_UnitPerson.%1SubType order by s.ID limit 1)")
                                 : QStringLiteral("(select s.%2 from D_InsureSubTypeName s where s.InsureID=? and "
                                                  "s.InsureBILIName=E_UnitPerson.%1SubTypeName order by s.ID limit 1)");
        for (const QString& rate : {QStringLiteral("UnitRate"), QStringLiteral("PrsRate")}) {
            sets << QStringLiteral("%1%2=case when %1%2 is null then %3 else %1%2 end").arg(k, rate, pick.arg(k, rate));
            params << k;
        }
    }
    sets << QStringLiteral("PrsState=case when coalesce(PrsState,'')<>'离职' then '在职' else PrsState end");
    sets << QStringLiteral("PrsCode18=case when length(PrsCode)=18 then upper(PrsCode) when length(PrsCode)=15 and "
                           "substr(PrsCode,13,3) not in ('999','998','997','996') then %1 else PrsCode18 end")
                .arg(SqlIDCard15To18(QStringLiteral("PrsCode")));
    params << listed.params();
    if (!run(QStringLiteral("update E_UnitPerson set ") + sets.join(QLatin1Char(',')) + QStringLiteral(" where PrsID ") + persons,
             params, error))
        return false;
    // each client's bases, codes and fee, over its persons among them
    // (a person's client is that of his first row)
    QMap<QString, QStringList> ofUnit;
    QSet<QString> seen;
    QSqlQuery q;
    q.setForwardOnly(true);
    if (!OpenQuery(q, QStringLiteral("select PrsID,UnitID from E_UnitPerson where PrsID ") + persons + QStringLiteral(" order by ID"),
                   listed.params(), error, true))
        return false;
    while (q.next()) {
        const QString prsId = q.value(0).toString();
        if (!seen.contains(prsId)) {
            seen.insert(prsId);
            ofUnit[q.value(1).toString()] << prsId;
        }
    }
    q.finish();
    for (auto it = ofUnit.cbegin(); it != ofUnit.cend(); ++it)
        for (qsizetype from = 0; from < it.value().size(); from += kPersonsPerStatement) {
            const SqlFragment fill = FillPrsInsureFromUnitSQL(it.key(), it.value().mid(from, kPersonsPerStatement));
            if (!run(fill.sql, fill.params, error))
                return false;
        }
    return listed.end(error);
}

QString ChangeGridSql()
{
    return QStringLiteral(
        "select c.ID,c.Unitid as unitid,(select u.UnitName from E_UnitInfo u where u.UnitID=c.Unitid order by u.ID "
        "limit 1) as UnitName,(select t.InsureName from D_InsureType t where t.InsureID=c.InsureType order by t.ID "
        "limit 1) as InsureName,c.ChangeType as changetype,c.PrsName as prsname,c.Sex as sex,c.PrsCode as prscode,"
        "c.InsureSubType,c.InsureBasic,c.InsureUnitRate,c.InsurePrsRate,c.CreateUnitRate,c.PrsID as prsid "
        "from B_WagePrsChangeOrgin c where c.TheMonth=? and coalesce(c.InsureType,'')=? order by c.ID");
}

namespace {
bool g_completeAfterWriting = false;

// The persons stored under the numbers (PrsCode18 -> PrsID, in the order
// they were stored), read by one join over the numbers in a temporary
// table: a statement of a few hundred bound numbers each cost PostgreSQL
// more than the numbers' share of one join.
bool readStoredPersons(const QStringList& numbers, QHash<QString, QStringList>* stored, QString* error)
{
    if (numbers.isEmpty())
        return true;
    const QString table = QStringLiteral("t_change_numbers");
    if (!idtable::Write(table, numbers, error))
        return false;
    QSqlQuery q;
    q.setForwardOnly(true);
    if (!OpenQuery(q,
                   QStringLiteral("select p.PrsCode18,p.PrsID from t_change_numbers n join E_UnitPerson p on "
                                  "p.PrsCode18=n.ID order by p.ID"),
                   {}, error, true))
        return false;
    while (q.next())
        (*stored)[q.value(0).toString()] << q.value(1).toString();
    q.finish();
    return idtable::Drop(table, error);
}

// New persons held back before they are written together.
constexpr size_t kHeldPersons = 2000;
size_t g_heldPersons = kHeldPersons;

// A value the bulk write stores as NULL.
bool isNull(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

// The date a sheet leaves in a date cell it could not read, as the run
// holds it before writing.
bool isPlaceholderDate(const QVariant& v)
{
    const QDate placeholder(1950, 1, 1);
    switch (v.typeId()) {
    case QMetaType::QDate: return v.toDate() == placeholder;
    case QMetaType::QDateTime: return v.toDateTime() == QDateTime(placeholder, QTime(0, 0));
    case QMetaType::QString: return v.toString() == QLatin1String("1950-01-01");
    default: return false;
    }
}

// The completion of the persons a run creates, on their rows before they
// are written: what CompleteNewPersons and the client's fill leave in a
// person's columns, from the clients, the kinds' fixed amounts and the
// sub-types' rates, each read once for the run.
class NewPersonCompletion
{
public:
    // the kinds' fixed amounts and the sub-types' rates
    bool read(QString* error)
    {
        QSqlQuery q;
        q.setForwardOnly(true);
        if (!OpenQuery(q, QStringLiteral("select InsureID,PrsOtherPay from D_InsureType order by ID"), {}, error, true))
            return false;
        while (q.next())
            if (!m_fixed.contains(q.value(0).toString()))
                m_fixed.insert(q.value(0).toString(), q.value(1));
        q.finish();
        if (!OpenQuery(q, QStringLiteral("select InsureID,InsureSubName,UnitRate,PrsRate from D_InsureSubType order by ID"), {},
                       error, true))
            return false;
        while (q.next()) {
            const QString key = subTypeKey(q.value(0), q.value(1));
            if (!key.isNull() && !m_rates.contains(key))
                m_rates.insert(key, {q.value(2), q.value(3)});
        }
        return true;
    }
    // Whether the client is stored; his name and values read on first use.
    bool unitKnown(const QString& unitId, QString* error)
    {
        if (const auto it = m_units.constFind(unitId); it != m_units.constEnd())
            return it->known;
        Unit u;
        QSqlQuery q;
        q.setForwardOnly(true);
        if (!OpenQuery(q, QStringLiteral("select UnitName from E_UnitInfo where UnitID=? order by ID limit 1"), {unitId}, error,
                       true))
            return false;
        u.known = q.next();
        if (u.known) {
            u.name = q.value(0);
            q.finish();
            if (!u.fill.Read(unitId, error))
                return false;
        }
        m_units.insert(unitId, u);
        return u.known;
    }
    // The places of the columns the completion reads and sets.
    void layOut(ColumnLayout& layout)
    {
        m_at.unitId = layout.place(QStringLiteral("UnitID"));
        m_at.unitName = layout.place(QStringLiteral("UnitName"));
        for (const QString& c : kPlaceholderDates)
            m_at.dates << layout.place(c);
        m_at.marry = layout.place(QStringLiteral("boolMarry"));
        for (const QString& k : kAllKinds)
            m_at.kinds.push_back({layout.place(k + QStringLiteral("Fixed")), layout.place(k + QStringLiteral("SubType")),
                                  layout.place(k + QStringLiteral("UnitRate")), layout.place(k + QStringLiteral("PrsRate"))});
        m_at.state = layout.place(QStringLiteral("PrsState"));
        m_at.code = layout.place(QStringLiteral("PrsCode"));
        m_at.code18 = layout.place(QStringLiteral("PrsCode18"));
        for (const QString& c : PrsInsureFromUnit::Columns())
            m_at.fill << layout.place(c);
    }
    // The values the statements over created persons leave in the row of a
    // person of a known client (after layOut): each reads the columns as
    // written (each column is read here before it is set).
    void complete(PersonValues& v, const QString& key) const
    {
        const QVariant none;
        const Unit& unit = m_units[v.value(m_at.unitId).toString()];
        const PersonValues& written = v;
        v.set(m_at.unitName, unit.name);
        for (const qsizetype c : m_at.dates)
            if (written.has(c) && isPlaceholderDate(written.value(c)))
                v.set(c, none);
        if (written.has(m_at.marry)) {
            const QVariant marry = written.value(m_at.marry);
            if (!isNull(marry) && marry.toString() == QStringLiteral("未"))
                v.set(m_at.marry, QStringLiteral("未婚"));
            else if (!isNull(marry) && marry.toString() == QStringLiteral("已"))
                v.set(m_at.marry, QStringLiteral("已婚"));
        }
        for (qsizetype i = 0; i < kAllKinds.size(); ++i) {
            const KindPlaces& at = m_at.kinds[size_t(i)];
            v.set(at.fixed, m_fixed.value(kAllKinds.at(i)));
            const QVariant subType = written.value(at.subType);
            const auto rates = isNull(subType) ? m_rates.constEnd() : m_rates.constFind(subTypeKey(kAllKinds.at(i), subType));
            if (isNull(written.value(at.unitRate)))
                v.set(at.unitRate, rates == m_rates.constEnd() ? none : rates->first);
            if (isNull(written.value(at.prsRate)))
                v.set(at.prsRate, rates == m_rates.constEnd() ? none : rates->second);
        }
        const QVariant state = written.value(m_at.state);
        v.set(m_at.state, !isNull(state) && state.toString() == QStringLiteral("离职") ? state : QVariant(QStringLiteral("在职")));
        v.set(m_at.code18, completedKey(written.value(m_at.code).toString(), key));
        // the client's bases, codes and fee
        if (unit.fill.Found())
            for (int i = 0; i < m_at.fill.size(); ++i)
                v.set(m_at.fill.at(i), unit.fill.Completed(i, written.value(m_at.fill.at(i))));
    }

private:
    static QString subTypeKey(const QVariant& kind, const QVariant& name)
    {
        return isNull(kind) || isNull(name) ? QString() : kind.toString() + QChar(0x1f) + name.toString();
    }
    struct KindPlaces {
        qsizetype fixed, subType, unitRate, prsRate;
    };
    struct Places {
        qsizetype unitId = -1, unitName = -1, marry = -1, state = -1, code = -1, code18 = -1;
        QList<qsizetype> dates, fill;
        std::vector<KindPlaces> kinds;
    };
    Places m_at;
    struct Unit {
        bool known = false;
        QVariant name;
        PrsInsureFromUnit fill;
    };
    QHash<QString, QVariant> m_fixed;
    QHash<QString, std::pair<QVariant, QVariant>> m_rates;
    QHash<QString, Unit> m_units;
};

// The person columns a person's change rows are made of, in this order.
const QStringList& changeSourceColumns()
{
    static const QStringList columns = [] {
        QStringList c{QStringLiteral("PrsID"), QStringLiteral("UnitID"), QStringLiteral("Sex"), QStringLiteral("PrsName"),
                      QStringLiteral("PrsCode"), QStringLiteral("SubUnitName"), QStringLiteral("A05UnitRate"),
                      QStringLiteral("A05PrsRate")};
        for (const QString& k : kChangeKinds)
            for (const char* column : {"bool%1", "%1SubType", "%1Basic", "%1UnitRate", "%1PrsRate", "%1Fixed"})
                c << QString::fromLatin1(column).arg(k);
        return c;
    }();
    return columns;
}

// A person's values in the order of changeSourceColumns().
using ChangeSource = SqlParams;

// The places of changeSourceColumns() in a layout.
QList<qsizetype> changeSourcePlaces(ColumnLayout& layout)
{
    QList<qsizetype> at;
    for (const QString& c : changeSourceColumns())
        at << layout.place(c);
    return at;
}

ChangeSource changeSourceOf(const PersonValues& v, const QList<qsizetype>& places)
{
    ChangeSource s;
    s.reserve(places.size());
    for (const qsizetype i : places)
        s << v.value(i);
    return s;
}

// The change rows of the listed persons for the month, each kind's rows in
// the order of the list, as RegisterPersonsChanges stores them: the created
// persons' from their rows as written, the stored persons' read (a person's
// rows in the order they were stored). An addition then clears the flags
// the stored persons were registered by (the created were written cleared).
bool writeChangeRows(const QStringList& registered, const QHash<QString, ChangeSource>& created, const QString& month,
                     const QString& changeType, QString* error)
{
    QHash<QString, std::vector<ChangeSource>> stored;
    QStringList storedIds;
    {
        QSet<QString> seen;
        for (const QString& p : registered)
            if (!created.contains(p) && !seen.contains(p)) {
                seen.insert(p);
                storedIds << p;
            }
    }
    const qsizetype width = changeSourceColumns().size();
    if (!ReadRowsOfKeys(QStringLiteral("select %1 from E_UnitPerson where PrsID in (%2) order by ID")
                            .arg(changeSourceColumns().join(QLatin1Char(',')), QStringLiteral("%1")),
                        storedIds,
                        [&](const QSqlQuery& q) {
                            ChangeSource s;
                            for (int i = 0; i < width; ++i)
                                s << q.value(i);
                            stored[q.value(0).toString()].push_back(std::move(s));
                        },
                        error))
        return false;
    const auto at = [](const QString& column) { return changeSourceColumns().indexOf(column); };
    const int unitAt = at(QStringLiteral("UnitID")), sexAt = at(QStringLiteral("Sex")), nameAt = at(QStringLiteral("PrsName")),
              codeAt = at(QStringLiteral("PrsCode")), subUnitAt = at(QStringLiteral("SubUnitName")),
              a05UnitAt = at(QStringLiteral("A05UnitRate")), a05PrsAt = at(QStringLiteral("A05PrsRate"));
    for (const QString& k : kChangeKinds) {
        const bool a04 = k == QLatin1String("A04");
        const int flagAt = at(QStringLiteral("bool") + k);
        QStringList columns{QStringLiteral("Unitid"),      QStringLiteral("TheMonth"),      QStringLiteral("PrsID"),
                            QStringLiteral("Sex"),         QStringLiteral("PrsName"),       QStringLiteral("PrsCode"),
                            QStringLiteral("SubUnitName"), QStringLiteral("InsureType"),    QStringLiteral("ChangeType"),
                            QStringLiteral("InsureSubType"), QStringLiteral("InsureBasic"), QStringLiteral("InsureUnitRate"),
                            QStringLiteral("InsurePrsRate"), QStringLiteral("InsureFixed")};
        if (a04)
            columns << QStringLiteral("CreateUnitRate") << QStringLiteral("CreatePrsRate");
        BulkInsert rows(QStringLiteral("B_WagePrsChangeOrgin"), columns);
        const auto add = [&](const QString& prsId, const ChangeSource& s) {
            if (isNull(s.at(flagAt)) || s.at(flagAt).toString() != QLatin1String("1"))
                return;
            SqlParams r{s.at(unitAt), month, prsId, s.at(sexAt), s.at(nameAt), s.at(codeAt), s.at(subUnitAt), k, changeType};
            for (int i = 1; i <= 5; ++i)
                r << s.at(flagAt + i);
            if (a04)
                r << s.at(a05UnitAt) << s.at(a05PrsAt);
            rows.addRow(r);
        };
        for (const QString& p : registered) {
            if (const auto c = created.constFind(p); c != created.constEnd())
                add(p, *c);
            else
                for (const ChangeSource& s : stored.value(p))
                    add(p, s);
        }
        if (rows.rowCount() > 0 && !rows.write()) {
            if (error)
                *error = rows.errorText();
            return false;
        }
    }
    if (changeType != QStringLiteral("增加") || storedIds.isEmpty())
        return true;
    PersonsOfStatement persons(storedIds, error);
    return persons.ok() && clearRegisteredFlags(persons, error) && persons.end(error);
}
}  // namespace

namespace testing {
void CompleteCreatedAfterWriting(bool on)
{
    g_completeAfterWriting = on;
}
void HoldPersons(size_t persons)
{
    g_heldPersons = persons > 0 ? persons : kHeldPersons;
}
}  // namespace testing

Outcome RunChangeImport(const SheetCells& sheet, const ChangeImportOptions& o, const Progress& progress)
{
    Outcome out;
    const QList<ImportMapRow> keyRows = LoadChangeImportMap(o.oprCode, ImportMapRows::Key);
    const ImportMapRow keyRow = keyRows.value(0);
    const int keyCol = keyRows.isEmpty() ? -1 : ExcelColumnIndexBZ(keyRow.excelCol);
    if (keyCol < 0) {
        out.refusal = QStringLiteral("主键列对应的Excel列必须指定！");
        return out;
    }
    const QList<ImportMapRow> rows = LoadChangeImportMap(o.oprCode, ImportMapRows::Import);
    if (rows.isEmpty()) {
        out.refusal = QStringLiteral("没有要导入的项目！");
        return out;
    }
    out.refusal = CheckChangeMapColumns(rows);
    if (!out.refusal.isEmpty())
        return out;
    const int startRow = ImportStartRow(o.startRow, &out.refusal);
    if (startRow < 1)
        return out;
    if (!IsMonthStr(o.month) || o.month.size() != 6) {
        out.refusal = QStringLiteral("自然月份必须是六位的年月（yyyyMM）！");
        return out;
    }
    const QString changeType = o.add ? QStringLiteral("增加") : QStringLiteral("减少");
    int nameCol = -1;
    for (const ImportMapRow& m : rows)
        if (m.field.trimmed().compare(QLatin1String("PrsName"), Qt::CaseInsensitive) == 0)
            nameCol = ExcelColumnIndexBZ(m.excelCol);

    // the date new persons carry, read before the key of new persons
    QDate byTime;
    if (QString error; o.add && !(byTime = ReadServerQDate(&error)).isValid()) {
        out.failure = ImportFailedText(error);
        return out;
    }
    TransactionGuard tx;
    if (!tx.started()) {
        out.failure = ImportFailedText(LastTransactionError());
        return out;
    }
    // an addition may store new persons: the key of every step that does,
    // before the persons are looked up (person_identity.h)
    if (QString error; o.add && !LockNewPersons(&error)) {
        tx.rollback();
        out.failure = ImportFailedText(error);
        return out;
    }
    const int last = sheet.rowCount();
    const int first = startRow - 1;
    const auto keyOf = [&](int r) {
        // the stored form: eighteen characters, a capital check letter
        return IDCardKey18(sheet.cell(r, keyCol).trimmed());
    };
    // The persons stored before the run under the sheet's numbers (in the
    // order they were stored), read for many rows at once.
    QHash<QString, QStringList> stored;
    {
        QStringList keys;
        QSet<QString> seen;
        for (int r = first; r < last; ++r) {
            const QString key = keyOf(r);
            if ((key.size() == 15 || key.size() == 18) && !seen.contains(key) && sheet.identityRefusal(r, keyCol).isEmpty()) {
                seen.insert(key);
                keys << key;
            }
        }
        QString error;
        if (!readStoredPersons(keys, &stored, &error)) {
            tx.rollback();
            out.failure = ImportFailedText(error);
            return out;
        }
        if (o.add)
            NewPersonsLookedUp();
    }
    // what completes the created persons before they are written (the
    // clients named, each looked up once)
    NewPersonCompletion completion;
    if (QString error; o.add && !completion.read(&error)) {
        tx.rollback();
        out.failure = ImportFailedText(error);
        return out;
    }
    // The lines of each sheet row, put together in the order of the sheet
    // at the end, whenever a row's person was written.
    struct RowLines {
        QStringList errors;
        QString success;
    };
    std::vector<RowLines> lines(size_t(std::max(0, last - first)));
    const auto linesOf = [&](int r) -> RowLines& { return lines[size_t(r - first)]; };
    const auto failedLine = [&](int r) {
        return QStringLiteral("身份证号：") + sheet.cell(r, keyCol).trimmed() + QStringLiteral("\t个人姓名：") +
               (nameCol < 0 ? QString() : sheet.cell(r, nameCol).trimmed()) + QStringLiteral("\t错误原因：");
    };
    const auto namedKey = [&](int r) { return keyRow.caption + QStringLiteral("为：") + sheet.cell(r, keyCol); };
    // The persons whose change rows the run writes, by the sheet row that
    // lists them, and the persons it created with what their change rows are
    // made of. An addition clears the insured flags it registered, so that
    // a person met again adds no rows: he is listed once.
    std::vector<std::pair<int, QString>> registered, created;
    QHash<QString, ChangeSource> createdSources;
    QSet<QString> listed;
    const auto listPerson = [&](int r, const QString& prsId) {
        if (o.add && listed.contains(prsId))
            return;
        listed.insert(prsId);
        registered.emplace_back(r, prsId);
    };
    // A number not stored before the run names the person of its first row
    // that is written: until then the later rows with it wait on that row,
    // and when its write is refused they are taken again in the order of the
    // sheet, the first of them as a new person. So what a row comes to does
    // not depend on which rows are written together.
    enum class NewKey { Held, Written, Refused };
    QHash<QString, NewKey> newKeys;
    QHash<QString, std::vector<int>> waiting;
    std::vector<int> again;
    // The declared columns of the person table and the map's captions that
    // name them in a message, by their places in the layout, each looked up
    // once.
    ColumnLayout layout;
    completion.layOut(layout);
    const QList<qsizetype> sourcePlaces = changeSourcePlaces(layout);
    QList<qsizetype> flagPlaces;
    for (const QString& k : kChangeKinds)
        flagPlaces << layout.place(QStringLiteral("bool") + k);
    const qsizetype prsIdPlace = layout.place(QStringLiteral("PrsID"));
    QHash<ColumnName, QString> captions;
    for (const ImportMapRow& m : rows)
        captions.insert(ColumnName{m.field.trimmed()}, m.caption);
    struct PlaceColumn {
        const schema::Column* column = nullptr;
        QString caption;
    };
    std::vector<std::optional<PlaceColumn>> placeColumns;
    const schema::Table* personTable = schema::Declared().find(kPersonTable);
    const auto columnAt = [&](qsizetype place) -> const PlaceColumn& {
        if (size_t(place) >= placeColumns.size())
            placeColumns.resize(size_t(place) + 1);
        std::optional<PlaceColumn>& c = placeColumns[size_t(place)];
        if (!c) {
            const QString name = layout.name(place);
            c = PlaceColumn{personTable ? personTable->column(name) : nullptr, captions.value(ColumnName{name})};
        }
        return *c;
    };
    // The new persons' rows, held back and written together while their
    // columns stay the same.
    struct HeldRow {
        SqlParams values;
        int row;   // of the sheet
        QString key;   // the number he is stored under
        ChangeSource source;
    };
    std::vector<HeldRow> held;
    std::vector<bool> heldGiven;
    QStringList heldColumns;
    qsizetype heldPrsId = -1;   // the place of PrsID among heldColumns
    // Writes the held rows, each with a person number drawn for it: when the
    // write refuses rows, their error lines are written, the others written
    // again with the numbers drawn anew, so that a number goes only to a row
    // that is stored (when no numbers can be drawn, every row is refused).
    // False (with *error) when the write could not run.
    const auto writeHeld = [&](QString* error) {
        std::vector<size_t> todo(held.size());
        for (size_t i = 0; i < todo.size(); ++i)
            todo[i] = i;
        QHash<size_t, QString> refused;
        QStringList codes;
        while (!todo.empty()) {
            TransactionGuard part;
            if (!part.started()) {
                *error = LastTransactionError();
                return false;
            }
            codes = GetMaxCodes(kPersonTable, QStringLiteral("prsid"), QStringLiteral("P"), 6, int(todo.size()));
            if (codes.size() != qsizetype(todo.size())) {
                // no numbers: none of these rows is stored
                for (const size_t i : todo)
                    refused.insert(i, QStringLiteral("无法生成人员编号"));
                todo.clear();
                break;
            }
            BulkInsert bulk(kPersonTable, heldColumns, BulkInsert::Tolerant);
            for (size_t i = 0; i < todo.size(); ++i) {
                SqlParams& values = held[todo[i]].values;
                values[heldPrsId] = codes.at(qsizetype(i));
                bulk.addRow(values);
            }
            if (!bulk.write()) {
                *error = bulk.errorText();
                return false;
            }
            if (bulk.failures().empty()) {
                if (!part.commit()) {
                    *error = LastTransactionError();
                    return false;
                }
                break;
            }
            part.rollback();
            std::vector<bool> failed(todo.size(), false);
            for (const BulkInsert::Failure& f : bulk.failures()) {
                failed[size_t(f.row)] = true;
                refused.insert(todo[size_t(f.row)], f.error);
            }
            std::vector<size_t> rest;
            for (size_t i = 0; i < todo.size(); ++i)
                if (!failed[i])
                    rest.push_back(todo[i]);
            todo.swap(rest);
        }
        for (size_t i = 0; i < todo.size(); ++i) {
            HeldRow& h = held[todo[i]];
            const QString prsId = codes.at(qsizetype(i));
            if (!h.source.isEmpty())
                h.source[0] = prsId;   // (PrsID leads the change source's columns)
            newKeys.insert(h.key, NewKey::Written);
            waiting.remove(h.key);
            created.emplace_back(h.row, prsId);
            createdSources.insert(prsId, std::move(h.source));
            listPerson(h.row, prsId);
            linesOf(h.row).success = QString::number(h.row - 1) + QLatin1Char('\t') + namedKey(h.row) + QStringLiteral("\t添加完成");
        }
        for (auto it = refused.cbegin(); it != refused.cend(); ++it) {
            const HeldRow& h = held[it.key()];
            linesOf(h.row).errors << failedLine(h.row) + it.value();
            newKeys.insert(h.key, NewKey::Refused);
            const std::vector<int> next = waiting.take(h.key);
            again.insert(again.end(), next.begin(), next.end());
        }
        held.clear();
        return true;
    };
    // One sheet row; false (with *error) when the run cannot go on.
    const auto takeRow = [&](int r, QString* fatal) {
        RowLines& rowLines = linesOf(r);
        const QString keyCell = sheet.cell(r, keyCol);
        const QString key = keyOf(r);
        if (key.isEmpty())
            return true;
        if (key.size() != 15 && key.size() != 18) {
            rowLines.errors << QStringLiteral("身份证号：") + key + QStringLiteral("\t格式错误");
            return true;
        }
        if (const QString refusal = sheet.identityRefusal(r, keyCol); !refusal.isEmpty()) {
            rowLines.errors << QStringLiteral("身份证号：") + keyCell.trimmed() + QLatin1Char('\t') + refusal;
            return true;
        }
        const QStringList found = stored.value(key);
        if (found.size() > 1) {
            rowLines.errors << namedKey(r) + QStringLiteral("\t错误原因：身份证号重复");
            rowLines.success = QString::number(r - 1) + QLatin1Char('\t') + namedKey(r) + QStringLiteral("\t更新失败，多个身份证号");
            return true;
        }
        if (found.isEmpty() && !o.add)
            return true;
        if (found.size() == 1) {
            listPerson(r, found.first());
            return true;
        }
        // a number the run adds: the person of an earlier row, once written
        if (const auto it = newKeys.constFind(key); it != newKeys.constEnd()) {
            if (*it == NewKey::Held)
                waiting[key].push_back(r);
            else if (*it == NewKey::Refused)
                again.push_back(r);
            return true;
        }
        QString error;
        bool ok = true;
        // a new person
        PersonValues v(layout);
        QStringList dateErrors;
        const QString born = key.mid(6, 4) + QLatin1Char('-') + key.mid(10, 2) + QLatin1Char('-') + key.mid(12, 2);
        const ImportDate birthday = NormalizeImportDate(born, QStringLiteral("身份证号"));
        if (!birthday.error.isEmpty())
            dateErrors << birthday.error;
        v.set(QStringLiteral("Birthday"), birthday.date);
        const QString sex = PrsSex(key, QString());
        if (key.size() == 18 && !sex.isEmpty())
            v.set(QStringLiteral("Sex"), sex);
        for (const ImportMapRow& m : rows) {
            if (!ok)
                break;
            const int col = ExcelColumnIndexBZ(m.excelCol);
            QVariant value;
            ok = ApplyImportMapRow(m, col < 0 ? QString() : sheet.cell(r, col), &value, &dateErrors, &error);
            if (ok)
                v.set(m.field.trimmed(), value);
        }
        const QString unitId = v.value(QStringLiteral("UnitID")).toString().trimmed();
        if (ok && unitId.isEmpty()) {
            ok = false;
            error = QStringLiteral("没有指定人员所在的单位");
        } else if (ok) {
            QString readError;
            const bool known = completion.unitKnown(unitId, &readError);
            if (!readError.isEmpty()) {
                *fatal = readError;
                return false;
            }
            if (!known) {
                ok = false;
                error = QStringLiteral("单位编号") + unitId + QStringLiteral("不存在");
            }
        }
        if (ok) {
            v.set(QStringLiteral("UnitID"), unitId);
            v.set(QStringLiteral("ByTime"), byTime);
            v.set(QStringLiteral("ByOprName"), o.oprName);
            v.set(QStringLiteral("PrsCode"), IDCard15To18(keyCell.trimmed()));
            v.set(QStringLiteral("PrsCode18"), key);
            if (v.has(QStringLiteral("A04SubType")))
                v.set(QStringLiteral("A05SubType"), v.value(QStringLiteral("A04SubType")));
            if (v.has(QStringLiteral("A04Basic")))
                v.set(QStringLiteral("A05Basic"), v.value(QStringLiteral("A04Basic")));
            // his number is drawn when his row is written
            v.set(prsIdPlace, QVariant());
        }
        // each value of the sheet as the person table takes it, named as
        // the map names it
        for (size_t i = 0; ok && i < v.given().size(); ++i)
            if (v.given()[i])
                if (const PlaceColumn& c = columnAt(qsizetype(i)); c.column)
                    ok = CheckColumnValue(*c.column, v.valueAt(qsizetype(i)), &error, c.caption);
        if (!ok) {
            rowLines.errors << failedLine(r) + error;
            return true;
        }
        ChangeSource source;
        if (!g_completeAfterWriting) {
            // written complete (from stored values, as the statements that
            // completed him after writing), his change rows made of it, his
            // insured flags cleared as the registration clears them
            completion.complete(v, key);
            source = changeSourceOf(v, sourcePlaces);
            for (const qsizetype flag : flagPlaces)
                if (v.value(flag).toString() == QLatin1String("1"))
                    v.set(flag, QStringLiteral("0"));
        }
        // held back and written with the rows of the same columns
        if (v.given() != heldGiven) {
            if (!writeHeld(fatal))
                return false;
            heldGiven = v.given();
            heldColumns = v.names();
            heldPrsId = heldColumns.indexOf(layout.name(prsIdPlace));
        }
        const QString fileKey = completedKey(v.value(QStringLiteral("PrsCode")).toString(), key);
        held.push_back({v.values(), r, fileKey, std::move(source)});
        newKeys.insert(fileKey, NewKey::Held);
        rowLines.errors << dateErrors;
        // a long sheet's persons written a few thousand at a time, not held whole
        return held.size() < g_heldPersons || writeHeld(fatal);
    };
    for (int r = first; r < last; ++r) {
        if (progress && !progress(r + 1, last)) {
            tx.rollback();
            out.failure = kImportCancelled;
            return out;
        }
        if (QString error; !takeRow(r, &error)) {
            tx.rollback();
            out.failure = ImportFailedText(error);
            return out;
        }
    }
    // then the rows whose person's write was refused, until none is left
    for (;;) {
        if (QString error; !writeHeld(&error)) {
            tx.rollback();
            out.failure = ImportFailedText(error);
            return out;
        }
        if (again.empty())
            break;
        std::vector<int> next;
        next.swap(again);
        std::sort(next.begin(), next.end());
        for (const int r : next)
            newKeys.remove(keyOf(r));
        for (const int r : next)
            if (QString error; !takeRow(r, &error)) {
                tx.rollback();
                out.failure = ImportFailedText(error);
                return out;
            }
    }
    for (const RowLines& l : lines) {
        out.errors << l.errors;
        if (!l.success.isEmpty())
            out.successes << l.success;
    }
    const auto inSheetOrder = [](std::vector<std::pair<int, QString>>& persons) {
        std::stable_sort(persons.begin(), persons.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        QStringList ids;
        ids.reserve(qsizetype(persons.size()));
        for (const auto& p : persons)
            ids << p.second;
        return ids;
    };
    const QStringList registeredIds = inSheetOrder(registered), createdIds = inSheetOrder(created);
    // every person's change rows, in the order of the sheet (the created
    // persons completed after writing, for the comparison of the tests)
    if (QString error; g_completeAfterWriting ? !CompleteNewPersons(createdIds, &error) ||
                                                    !RegisterPersonsChanges(registeredIds, o.month, changeType, &error)
                                              : !writeChangeRows(registeredIds, createdSources, o.month, changeType, &error)) {
        tx.rollback();
        out.failure = ImportFailedText(error);
        return out;
    }
    if (!tx.commit()) {
        out.failure = ImportFailedText(LastTransactionError());
        return out;
    }
    out.counted = int(out.successes.size());
    if (!out.errors.isEmpty()) {
        out.errors << kErrorListClosing;
        out.message = kDoneWithErrors;
        return out;
    }
    QString logError;
    out.logFile = WriteImportLog(QStringLiteral("ImportPerson.Log"), out.successes, &logError);
    out.message = QStringLiteral("成功处理") + QString::number(out.counted) +
                  QStringLiteral("人，请查看变动记录，并可做相应的调整！");
    if (out.logFile.isEmpty())
        out.message += QStringLiteral("\n日志文件ImportPerson.Log无法写入：") + logError;
    return out;
}

}  // namespace dataimport
