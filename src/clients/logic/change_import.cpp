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

#include <QHash>
#include <QMap>
#include <QSet>
#include <QSqlQuery>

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

// The values of the mapped columns for one person, by column (a column
// mapped twice takes the later row's value).
struct PersonValues {
    QStringList names;
    QList<QVariant> values;
    void set(const QString& column, const QVariant& v)
    {
        for (int i = 0; i < names.size(); ++i)
            if (names[i].compare(column, Qt::CaseInsensitive) == 0) {
                values[i] = v;
                return;
            }
        names << column;
        values << v;
    }
    QVariant value(const QString& column) const
    {
        for (int i = 0; i < names.size(); ++i)
            if (names[i].compare(column, Qt::CaseInsensitive) == 0)
                return values[i];
        return {};
    }
    bool has(const QString& column) const
    {
        for (const QString& n : names)
            if (n.compare(column, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }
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
    if (add) {
        QStringList cleared, any;
        for (const QString& k : kChangeKinds) {
            cleared << QStringLiteral("bool%1=case when bool%1='1' then '0' else bool%1 end").arg(k);
            any << QStringLiteral("bool%1='1'").arg(k);
        }
        if (!run(QStringLiteral("update E_UnitPerson set %1 where PrsID %2 and (%3)")
                     .arg(cleared.join(QLatin1Char(',')), persons.condition(), any.join(QStringLiteral(" or "))),
                 person, error))
            return false;
    }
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
    const auto keyOf = [&](int r) {
        // the stored form: eighteen characters, a capital check letter
        return IDCardKey18(sheet.cell(r, keyCol).trimmed());
    };
    // The persons stored under the sheet's numbers (in the order they were
    // stored), read for many rows at once; a person the run adds joins them.
    QHash<QString, QStringList> stored;
    QStringList newCodes;   // drawn at once for the numbers not stored yet
    {
        QStringList keys;
        QSet<QString> seen;
        for (int r = startRow - 1; r < last; ++r) {
            const QString key = keyOf(r);
            if ((key.size() == 15 || key.size() == 18) && !seen.contains(key) && sheet.identityRefusal(r, keyCol).isEmpty()) {
                seen.insert(key);
                keys << key;
            }
        }
        QString error;
        if (!ReadRowsOfKeys(QStringLiteral("select PrsCode18,PrsID from E_UnitPerson where PrsCode18 in (%1) order by ID"),
                            keys, [&](const QSqlQuery& q) { stored[q.value(0).toString()] << q.value(1).toString(); },
                            &error)) {
            tx.rollback();
            out.failure = ImportFailedText(error);
            return out;
        }
        if (o.add)
            NewPersonsLookedUp();
        qsizetype unknown = 0;
        for (const QString& k : keys)
            unknown += stored.contains(k) ? 0 : 1;
        if (o.add && unknown > 0)
            newCodes = GetMaxCodes(kPersonTable, QStringLiteral("prsid"), QStringLiteral("P"), 6, int(unknown));
    }
    qsizetype codesUsed = 0;
    // the clients named, each looked up once
    QHash<QString, bool> units;
    const auto unitKnown = [&units](const QString& unitId) {
        const auto it = units.constFind(unitId);
        if (it != units.constEnd())
            return it.value();
        return units[unitId] = RecordExists(QStringLiteral("select 1 from E_UnitInfo where UnitID=?"), {unitId});
    };
    const auto failedLine = [&](int r, const QString& keyCell) {
        return QStringLiteral("身份证号：") + keyCell.trimmed() + QStringLiteral("\t个人姓名：") +
               (nameCol < 0 ? QString() : sheet.cell(r, nameCol).trimmed()) + QStringLiteral("\t错误原因：");
    };
    // The persons whose change rows the run writes, in the order of the
    // sheet, and the persons it created. An addition clears the insured
    // flags it registered, so that a person met again adds no rows: he is
    // listed once.
    QStringList registered, created;
    QSet<QString> listed;
    const auto listPerson = [&](const QString& prsId) {
        if (o.add && listed.contains(prsId))
            return;
        listed.insert(prsId);
        registered << prsId;
    };
    // The new persons' rows, held back and written together while their
    // columns stay the same; a row the write refuses becomes an error line
    // in place of its success line.
    struct HeldRow {
        SqlParams values;
        QString prsId, failed;
        qsizetype success;
        QString key;
    };
    std::vector<HeldRow> held;
    QStringList heldColumns;
    const auto writeHeld = [&](QString* error) {
        if (held.empty())
            return true;
        BulkInsert bulk(kPersonTable, heldColumns, BulkInsert::Tolerant);
        for (const HeldRow& h : held)
            bulk.addRow(h.values);
        if (!bulk.write()) {
            *error = bulk.errorText();
            return false;
        }
        for (const BulkInsert::Failure& f : bulk.failures()) {
            const HeldRow& h = held[size_t(f.row)];
            out.errors << h.failed + f.error;
            out.successes[h.success].clear();
            created.removeAll(h.prsId);
            registered.removeAll(h.prsId);
            listed.remove(h.prsId);
            stored[h.key].removeAll(h.prsId);
            if (stored[h.key].isEmpty())
                stored.remove(h.key);
        }
        held.clear();
        return true;
    };
    for (int r = startRow - 1; r < last; ++r) {
        if (progress && !progress(r + 1, last)) {
            tx.rollback();
            out.failure = kImportCancelled;
            return out;
        }
        const QString keyCell = sheet.cell(r, keyCol);
        const QString key = keyOf(r);
        if (key.isEmpty())
            continue;
        if (key.size() != 15 && key.size() != 18) {
            out.errors << QStringLiteral("身份证号：") + key + QStringLiteral("\t格式错误");
            continue;
        }
        if (const QString refusal = sheet.identityRefusal(r, keyCol); !refusal.isEmpty()) {
            out.errors << QStringLiteral("身份证号：") + keyCell.trimmed() + QLatin1Char('\t') + refusal;
            continue;
        }
        const QString n = QString::number(r - 1);
        const QString named = keyRow.caption + QStringLiteral("为：") + keyCell;
        const QStringList found = stored.value(key);
        if (found.size() > 1) {
            out.errors << named + QStringLiteral("\t错误原因：身份证号重复");
            out.successes << n + QLatin1Char('\t') + named + QStringLiteral("\t更新失败，多个身份证号");
            continue;
        }
        if (found.isEmpty() && !o.add)
            continue;
        if (found.size() == 1) {
            listPerson(found.first());
            continue;
        }
        QString error;
        bool ok = true;
        // a new person
        PersonValues v;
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
        } else if (ok && !unitKnown(unitId)) {
            ok = false;
            error = QStringLiteral("单位编号") + unitId + QStringLiteral("不存在");
        }
        QString prsId;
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
            // a code of the block, while it lasts (a failed row leaves its code to the next)
            // (past the block, the code after those written, the rows held
            // back written first)
            if (codesUsed >= newCodes.size() && !writeHeld(&error))
                ok = false;
            prsId = !ok ? QString() : codesUsed < newCodes.size() ? newCodes.at(codesUsed) : NextPrsID();
            if (prsId.isEmpty()) {
                ok = false;
                error = QStringLiteral("无法生成人员编号");
            }
            v.set(QStringLiteral("PrsID"), prsId);
        }
        if (ok) {
            TRecordColumns c;
            for (int i = 0; i < v.names.size(); ++i)
                c.set(v.names[i], v.values[i]);
            ok = c.fits(kPersonTable);
            if (!ok)
                error = c.error();
            // held back and written with the rows of the same columns
            if (ok && c.names() != heldColumns && !writeHeld(&error)) {
                tx.rollback();
                out.failure = ImportFailedText(error);
                return out;
            }
            if (ok) {
                heldColumns = c.names();
                held.push_back({c.values(), prsId, failedLine(r, keyCell), out.successes.size()});
            }
        }
        if (!ok) {
            out.errors << failedLine(r, keyCell) + error;
            continue;
        }
        if (codesUsed < newCodes.size() && prsId == newCodes.at(codesUsed))
            ++codesUsed;
        // completed and registered with the others after the rows; the
        // number he will be stored under, for the rows after
        created << prsId;
        listPerson(prsId);
        held.back().key = completedKey(v.value(QStringLiteral("PrsCode")).toString(), key);
        stored[held.back().key] << prsId;
        out.errors << dateErrors;
        out.successes << n + QLatin1Char('\t') + named + QStringLiteral("\t添加完成");
    }
    if (QString error; !writeHeld(&error)) {
        tx.rollback();
        out.failure = ImportFailedText(error);
        return out;
    }
    // a success line whose person could not be written is none
    out.successes.removeAll(QString());
    // the created persons completed, then every person's change rows, in
    // the order of the sheet
    if (QString error; !CompleteNewPersons(created, &error) || !RegisterPersonsChanges(registered, o.month, changeType, &error)) {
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
