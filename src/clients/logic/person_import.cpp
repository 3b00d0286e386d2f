#include "clients/logic/person_import.h"
#include "accounts/logic/ledger_rows.h"
#include "foundation/table_statistics.h"

#include "clients/logic/import_map.h"
#include "clients/logic/person_identity.h"
#include "foundation/bulk_write.h"
#include "foundation/column_checks.h"
#include "foundation/dialect.h"
#include "foundation/id_table.h"
#include "foundation/lookups.h"
#include "foundation/record_writer.h"
#include "foundation/schema.h"
#include "foundation/app_path.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"
#include "foundation/sys_para.h"
#include "foundation/text_helpers.h"

#include <QDir>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QSqlQuery>

using namespace dataimport;
using namespace prsidentity;

namespace prsimport {

namespace {
const QString kPersons = QStringLiteral("E_UnitPerson");
const char* const kKinds[] = {"A01", "A02", "A03", "A04", "A05", "A06"};
// Keys looked up per statement (bound values).
const int kLookupChunk = 500;

QString kind(int k) { return QLatin1String(kKinds[k]); }

// A person as the questions of the first pass see him: stored, or added by
// an earlier row of the sheet.
struct Person {
    qint64 id = 0;       // the stored row; 0 for a person the run adds
    int newIndex = -1;   // the run's insert row of an added person
    QString name, unitName;
};

struct RowPlan {
    int sheetRow = 0;   // 0-based
    QStringList errors;
    QString success;
    enum Op { None, Insert, Update } op = Op::None;
    int insertIndex = -1;    // Insert: the bulk row
    qint64 personId = 0;     // Update of a stored person
    int targetNew = -1;      // Update of a person an earlier row adds (its insert row)
    QString failPrefix;      // the failure line without its error text
    SqlParams values;        // Update: the values of the update columns
};

// The columns one kind of statement writes, in order; a later assignment
// of a column replaces an earlier one.
struct Columns {
    QStringList names;
    QHash<QString, int> at;   // lower-case name -> position
    void add(const QString& name)
    {
        if (!at.contains(name.toLower())) {
            at.insert(name.toLower(), int(names.size()));
            names << name;
        }
    }
    int index(const QString& name) const { return at.value(name.toLower(), -1); }
};

const schema::Column* personColumn(const QString& name)
{
    const schema::Table* t = schema::Declared().find(kPersons);
    return t ? t->column(name.trimmed()) : nullptr;
}

bool isTextColumn(const schema::Column& c)
{
    return c.type == schema::ColType::Varchar || c.type == schema::ColType::Char || c.type == schema::ColType::Text;
}

// The value as its column takes it; false with *error when it cannot.
bool fitColumn(const schema::Column& c, const QString& caption, QVariant& v, QString* error)
{
    if (v.typeId() == QMetaType::QString && !isTextColumn(c)) {
        const QString t = v.toString().trimmed();
        if (t.isEmpty()) {
            v = QVariant();
            return true;
        }
        if (c.type == schema::ColType::Date || c.type == schema::ColType::Timestamp) {
            const QDate d = QDate::fromString(t.left(10), Qt::ISODate);
            if (!d.isValid()) {
                *error = QStringLiteral("字段“%1”不是日期：%2").arg(c.name, t);
                return false;
            }
            v = d;
        }
    }
    return CheckColumnValue(c, v, error, caption);
}

// The birthday a key carries, as a date text the date cells are read like.
QString keyBirthday(const QString& key)
{
    if (key.size() == 15)
        return QStringLiteral("19") + key.mid(6, 2) + QLatin1Char('-') + key.mid(8, 2) + QLatin1Char('-') + key.mid(10, 2);
    return key.mid(6, 4) + QLatin1Char('-') + key.mid(10, 2) + QLatin1Char('-') + key.mid(12, 2);
}

QString question(const QString& key, const Person& p)
{
    return QStringLiteral("系统中存在相同身份证号的人：\n身份证号为：") + key + QStringLiteral("\n姓    名为：") + p.name +
           QStringLiteral("\n\n所在单位为：") + p.unitName +
           QStringLiteral("\n是否用Excel中的人员信息覆盖到系统中？\n\n提示：[是(Y)]将覆盖，[否(N)]将略过不做处理。");
}

// A statement of the run; false with *error. *rows gets the rows changed.
bool run(const QString& sql, const SqlParams& params, QString* error, int* rows = nullptr)
{
    QSqlQuery q;
    if (!OpenQuery(q, sql, params, error, true))
        return false;
    if (rows)
        *rows = q.numRowsAffected();
    q.finish();
    return true;
}

// The derived columns of the client's persons and their client history.
bool fixUps(const PersonImportOptions& o, const QDate& today, QString* error)
{
    const QString& unit = o.unitId;
    if (o.checkInsure) {
        QStringList sets;
        for (int k = 0; k < 6; ++k)
            sets << QStringLiteral("bool%1=case when %1Basic>0 then '1' else '0' end").arg(kind(k));
        if (!run(QStringLiteral("update E_UnitPerson set ") + sets.join(QLatin1Char(',')) +
                     QStringLiteral(" where UnitID=?"),
                 {unit}, error))
            return false;
    }
    // each flagged kind takes the kind's first sub-type (the lowest ID)
    for (int k = 0; k < 6; ++k) {
        const QString first = QStringLiteral("(select s.%1 from D_InsureSubType s where s.ID=(select min(m.ID) from "
                                             "D_InsureSubType m where m.InsureID=?))");
        if (!run(QStringLiteral("update E_UnitPerson set %1SubType=%2,%1UnitRate=%3,%1PrsRate=%4 where UnitID=? and "
                                "bool%1='1' and exists (select 1 from D_InsureSubType m where m.InsureID=?)")
                     .arg(kind(k), first.arg(QStringLiteral("InsureSubName")), first.arg(QStringLiteral("UnitRate")),
                          first.arg(QStringLiteral("PrsRate"))),
                 {kind(k), kind(k), kind(k), unit, kind(k)}, error))
            return false;
    }
    // a rate name gives its sub-type and rates, flag or not
    for (int k = 0; k < 6; ++k) {
        const QString named = QStringLiteral("(select n.%2 from D_InsureSubTypeName n where n.InsureID=? and "
                                             "n.InsureBILIName=E_UnitPerson.%1SubTypeName order by n.ID limit 1)")
                                  .arg(kind(k));
        if (!run(QStringLiteral("update E_UnitPerson set %1SubType=%2,%1UnitRate=%3,%1PrsRate=%4 where UnitID=? and "
                                "exists (select 1 from D_InsureSubTypeName n where n.InsureID=? and "
                                "n.InsureBILIName=E_UnitPerson.%1SubTypeName)")
                     .arg(kind(k), named.arg(QStringLiteral("InsureSubName")), named.arg(QStringLiteral("UnitRate")),
                          named.arg(QStringLiteral("PrsRate"))),
                 {kind(k), kind(k), kind(k), unit, kind(k)}, error))
            return false;
    }
    for (int k = 0; k < 6; ++k)
        if (!run(QStringLiteral("update E_UnitPerson set %1Fixed=(select t.PrsOtherPay from D_InsureType t where "
                                "t.InsureID=? order by t.ID limit 1) where UnitID=? and bool%1='1' and exists "
                                "(select 1 from D_InsureType t where t.InsureID=?)")
                     .arg(kind(k)),
                 {kind(k), unit, kind(k)}, error))
            return false;
    const SqlFragment fill = FillPrsInsureFromUnitSQL(unit, QString());
    if (!run(fill.sql, fill.params, error))
        return false;
    const QDate placeholder(1950, 1, 1);
    QStringList dates;
    for (int k = 0; k < 6; ++k)
        dates << QStringLiteral("inA0%1Date").arg(k + 1);
    dates << QStringLiteral("GraduteDate") << QStringLiteral("WorkDate") << QStringLiteral("ContractBeginDate")
          << QStringLiteral("ContractEndDate") << QStringLiteral("SendDate");
    for (const QString& c : dates)
        if (!run(QStringLiteral("update E_UnitPerson set %1=null where UnitID=? and %1=?").arg(c), {unit, placeholder},
                 error))
            return false;
    // A row that holds the value already is not written again: on PostgreSQL
    // each row written is a new copy of the whole wide row.
    if (!run(QStringLiteral("update E_UnitPerson set boolMarry='未婚' where UnitID=? and boolMarry='未'"), {unit}, error) ||
        !run(QStringLiteral("update E_UnitPerson set boolMarry='已婚' where UnitID=? and boolMarry='已'"), {unit}, error) ||
        !run(QStringLiteral("update E_UnitPerson set PrsState='在职' where UnitID=? and "
                            "coalesce(PrsState,'') not in ('离职','在职')"),
             {unit}, error))
        return false;
    const QString convertible =
        QStringLiteral(" where UnitID=? and length(PrsCode)=15 and substr(PrsCode,13,3) not in ('999','998','997','996')");
    if (o.update15 &&
        !run(QStringLiteral("update E_UnitPerson set PrsCode=") + SqlIDCard15To18(QStringLiteral("PrsCode")) + convertible,
             {unit}, error))
        return false;
    if (!run(QStringLiteral("update E_UnitPerson set PrsCode18=upper(PrsCode) where UnitID=? and length(PrsCode)=18 and "
                            "coalesce(PrsCode18,'')<>upper(PrsCode)"),
             {unit}, error) ||
        !run(QStringLiteral("update E_UnitPerson set PrsCode18=") + SqlIDCard15To18(QStringLiteral("PrsCode")) +
                 convertible,
             {unit}, error))
        return false;
    if (o.overwrite && !run(QStringLiteral("delete from E_UnitPrsRela where UnitID=?"), {unit}, error))
        return false;
    // The client's persons without a client-person row yet are found first,
    // into a table of their own, and inserted from there: a test inside the
    // insert read, for every person, the pages the insert itself was adding
    // (PostgreSQL probed a bitmap of all the client's rows per person, the
    // new ones among them). The test probes the person's own rows (the
    // client's condition is written so that no index serves it: the client
    // has thousands of rows, a person a few), inside a case, which the
    // server runs per person whatever it believes of the table's size.
    const QString columns = QStringLiteral("UnitID,PrsID,PrsState,SubUnitName,DeptName,ContractType,WorkStation,Duty");
    const QString fromPersons =
        QStringLiteral(" from E_UnitPerson p where p.UnitID=? and case when exists (select 1 from E_UnitPrsRela r where "
                       "r.PrsID=p.PrsID and coalesce(r.UnitID,'')=p.UnitID) then 0 else 1 end=1");
    const QString p = QStringLiteral("p.") + QString(columns).replace(QLatin1Char(','), QStringLiteral(",p."));
    const QString ties = QStringLiteral("pi_new_ties");
    return ExecQuiet(QStringLiteral("create temporary table if not exists %1 as select %2 from E_UnitPerson p where 1=0")
                         .arg(ties, p),
                     {}, error) &&
           EmptyScratchTable(ties, error, &ExecQuiet) &&
           run(QStringLiteral("insert into %1 (%2) select %3").arg(ties, columns, p) + fromPersons, {unit}, error) &&
           run(QStringLiteral("insert into E_UnitPrsRela (%1,InDate,ByTime,ByOprName) select %1,?,?,? from %2")
                   .arg(columns, ties),
               {today, today, o.oprName}, error) &&
           EmptyScratchTable(ties, error, &ExecQuiet);
}

// 覆盖 removes the client's persons: refused while a row outside the
// client history refers to one of them. The refusal names him.
QString overwriteRefusal(const QString& unitId, bool* failed)
{
    static const QSet<QString> own{QStringLiteral("e_unitperson"), QStringLiteral("e_unitprsrela"),
                                   QStringLiteral("e_unitlinkman")};
    QStringList refs;
    for (const schema::Table& t : schema::Declared().tables())
        if (!own.contains(t.name.toLower()) && t.column(QStringLiteral("PrsID")))
            refs << QStringLiteral("exists (select 1 from %1 r where r.PrsID=p.PrsID)").arg(t.name);
    if (refs.isEmpty())
        return {};
    QSqlQuery q;
    QString error;
    if (!OpenQuery(q,
                   QStringLiteral("select p.PrsName,p.PrsCode from E_UnitPerson p where p.UnitID=? and "
                                  "coalesce(p.PrsID,'')<>'' and (") +
                       refs.join(QStringLiteral(" or ")) + QStringLiteral(") order by p.ID limit 1"),
                   {unitId}, &error, true)) {
        *failed = true;
        return error;
    }
    if (!q.next())
        return {};
    return QStringLiteral("单位人员“%1”（身份证号：%2）已在其它业务中被引用，不能覆盖导入！")
        .arg(q.value(0).toString(), q.value(1).toString());
}
}  // namespace

QString PersonImportDoneMessage(int successLines)
{
    return QStringLiteral("成功处理%1人，请在人员台帐中进行查看，并校验导入的正确性\n,存在问题的清查看系统日志ImportPerson.Log文件！")
        .arg(successLines);
}

PersonImportResult RunPersonImport(const ImportSheet& sheet, const PersonImportOptions& o)
{
    PersonImportResult res;
    auto refuse = [&res](const QString& message) {
        res.outcome = PersonImportResult::Refused;
        res.message = message;
        return res;
    };
    if (o.unitId.trimmed().isEmpty())
        return refuse(QStringLiteral("单位不能为空！"));
    const QString table = QStringLiteral("e_unitperson");
    const QList<ImportMapRow> keyRows = LoadImportMap(o.oprCode, table, ImportMapRows::Key);
    const int keyCol = keyRows.isEmpty() ? -1 : ExcelColumnIndex(keyRows.first().excelCol);
    if (keyCol < 0)
        return refuse(QStringLiteral("主键列对应的Excel列必须指定！"));
    const QString keyCaption = keyRows.first().caption;
    const bool initial = o.mode.trimmed() == QLatin1String("2");
    const QList<ImportMapRow> map = LoadImportMap(o.oprCode, table, ImportMapRows::Import, !initial);
    if (map.isEmpty())
        return refuse(QStringLiteral("没有要导入的项目！"));
    const QString wrongColumn = CheckImportMapColumns(map);
    if (!wrongColumn.isEmpty())
        return refuse(wrongColumn);
    QString startMessage;
    const int startRow = ImportStartRow(o.startRow, &startMessage);
    if (startRow < 1)
        return refuse(startMessage);
    if (o.overwrite) {
        bool failed = false;
        const QString refusal = overwriteRefusal(o.unitId, &failed);
        if (failed) {
            res.outcome = PersonImportResult::Failed;
            res.message = QStringLiteral("导入失败，没有保存任何数据：") + refusal;
            return res;
        }
        if (!refusal.isEmpty())
            return refuse(refusal);
    }

    // the name cell quoted by a failed row's line
    int nameCol = -1;
    for (const ImportMapRow& r : map)
        if (r.field.trimmed().compare(QLatin1String("PrsName"), Qt::CaseInsensitive) == 0)
            nameCol = ExcelColumnIndex(r.excelCol);
    auto cell = [&sheet](int row, int col) { return col < 0 ? QString() : sheet.text(row, col); };

    // the columns of the two statements
    Columns ins, upd;
    for (const char* c : {"UnitID", "UnitName", "Birthday", "Sex"})
        ins.add(QLatin1String(c));
    for (const char* c : {"UnitID", "UnitName", "Birthday"})
        upd.add(QLatin1String(c));
    QList<const schema::Column*> mapColumns;
    for (const ImportMapRow& r : map) {
        const schema::Column* c = personColumn(r.field);
        mapColumns << c;
        ins.add(c->name);
        upd.add(c->name);
    }
    for (const char* c : {"ByTime", "ByOprName", "PrsIntState"})
        ins.add(QLatin1String(c));
    for (const QString& c : PrsInsureFromUnit::Columns())
        ins.add(c);
    ins.add(QStringLiteral("PrsState"));
    for (const char* c : {"PrsCode", "PrsCode18", "PrsID"})
        ins.add(QLatin1String(c));
    upd.add(QStringLiteral("PrsCode"));
    upd.add(QStringLiteral("PrsCode18"));

    // the rows of the sheet from the start row, and one lookup of their keys
    std::vector<int> rows;
    for (int r : sheet.filledRows)
        if (r >= startRow - 1)
            rows.push_back(r);
    QHash<QString, std::vector<Person>> people;
    {
        QStringList keys;
        QSet<QString> seen;
        for (int r : rows) {
            const QString key = cell(r, keyCol).trimmed();
            if (key.size() == 15 || key.size() == 18) {
                const QString k18 = IDCardKey18(key);
                if (!seen.contains(k18)) {
                    seen.insert(k18);
                    keys << k18;
                }
            }
        }
        for (int from = 0; from < keys.size(); from += kLookupChunk) {
            const QStringList chunk = keys.mid(from, kLookupChunk);
            QStringList marks(chunk.size(), QStringLiteral("?"));
            SqlParams params;
            for (const QString& k : chunk)
                params << k;
            QSqlQuery q;
            QString error;
            if (!OpenQuery(q,
                           QStringLiteral("select ID,PrsName,UnitName,UnitID,PrsCode18 from E_UnitPerson where "
                                          "PrsCode18 in (") +
                               marks.join(QLatin1Char(',')) + QStringLiteral(") order by ID"),
                           params, &error, true)) {
                res.outcome = PersonImportResult::Failed;
                res.message = QStringLiteral("导入失败，没有保存任何数据：") + error;
                return res;
            }
            while (q.next()) {
                if (o.overwrite && q.value(3).toString() == o.unitId)
                    continue;   // removed by the overwrite
                people[q.value(4).toString()].push_back(
                    {q.value(0).toLongLong(), -1, q.value(1).toString(), q.value(2).toString()});
            }
        }
    }

    // the first pass: every row's values and answers; nothing is written
    const QDate today = GetServerQDate();
    const int prsIntState = initial ? 2 : 0;
    std::vector<RowPlan> plans;
    std::vector<SqlParams> inserts;
    std::vector<int> insertPlan;   // insert row -> plan
    const int total = std::max(sheet.usedRows, 1);
    for (int r : rows) {
        if (o.progress && !o.progress(r + 1, total)) {
            res.outcome = PersonImportResult::Cancelled;
            res.message = QStringLiteral("导入已取消，没有保存任何数据。");
            return res;
        }
        const QString keyCell = cell(r, keyCol);
        QString wrongKey;
        const ImportKey check =
            CheckImportKey(keyCell, &wrongKey, dataimport::IdentityCellRefusal(sheet.longNumbers, r, keyCol));
        if (check == ImportKey::Skip)
            continue;
        RowPlan plan;
        plan.sheetRow = r;
        if (check == ImportKey::Wrong) {
            plan.errors << wrongKey;
            plans.push_back(std::move(plan));
            continue;
        }
        const QString key = keyCell.trimmed().toUpper();
        const QString key18 = IDCard15To18(key);
        const QString n = QString::number(r - 1);
        std::vector<Person>& found = people[key18];
        if (found.size() > 1) {
            plan.errors << keyCaption + QStringLiteral("为：") + keyCell + QStringLiteral("\t错误原因：身份证号重复");
            plan.success = n + QLatin1Char('\t') + keyCaption + QStringLiteral("为：") + keyCell +
                           QStringLiteral("\t更新失败，多个身份证号");
            plans.push_back(std::move(plan));
            continue;
        }
        const bool isNew = found.empty();
        if (!isNew && !(o.ask && o.ask(question(key, found.front()))))
            continue;
        const Columns& cols = isNew ? ins : upd;
        SqlParams values(cols.names.size());
        auto set = [&](const QString& column, const QVariant& v) { values[cols.index(column)] = v; };
        set(QStringLiteral("UnitID"), o.unitId);
        set(QStringLiteral("UnitName"), o.unitName);
        const ImportDate birthday = NormalizeImportDate(keyBirthday(key), QStringLiteral("身份证号"));
        if (!birthday.error.isEmpty())
            plan.errors << birthday.error;
        set(QStringLiteral("Birthday"), birthday.date);
        if (isNew)
            set(QStringLiteral("Sex"), PrsSex(key, QString()));
        QString failure;
        QString name;
        bool named = false;
        for (int i = 0; i < map.size() && failure.isEmpty(); ++i) {
            QVariant v;
            if (!ApplyImportMapRow(map[i], cell(r, ExcelColumnIndex(map[i].excelCol)), &v, &plan.errors, &failure))
                break;
            if (!fitColumn(*mapColumns[i], map[i].caption, v, &failure))
                break;
            set(mapColumns[i]->name, v);
            if (mapColumns[i]->name.compare(QLatin1String("PrsName"), Qt::CaseInsensitive) == 0) {
                name = v.toString();
                named = true;
            }
        }
        if (isNew) {
            set(QStringLiteral("ByTime"), today);
            set(QStringLiteral("ByOprName"), o.oprName);
            set(QStringLiteral("PrsIntState"), prsIntState);
            // as the client's persons are set after the rows are written
            // (any state but 离职 is 在职): a new row is written so at once
            if (initial || values[cols.index(QStringLiteral("PrsState"))].toString() != QStringLiteral("离职"))
                set(QStringLiteral("PrsState"), QStringLiteral("在职"));
        }
        set(QStringLiteral("PrsCode"), key);
        set(QStringLiteral("PrsCode18"), key18);
        if (isNew)
            plan.failPrefix = QStringLiteral("身份证号：") + keyCell + QStringLiteral("\t个人姓名：") + cell(r, nameCol) +
                              QStringLiteral("\t错误原因：");
        else
            plan.failPrefix = keyCaption + QStringLiteral("为：") + keyCell + QStringLiteral("\t导入错误,原因是：");
        if (!failure.isEmpty()) {
            plan.errors << plan.failPrefix + failure;
            plans.push_back(std::move(plan));
            continue;
        }
        if (isNew) {
            plan.op = RowPlan::Insert;
            plan.insertIndex = int(inserts.size());
            plan.success = n + QLatin1Char('\t') + keyCaption + QStringLiteral("为：") + keyCell + QStringLiteral("\t添加完成");
            inserts.push_back(std::move(values));
            insertPlan.push_back(int(plans.size()));
            found.push_back({0, plan.insertIndex, name, o.unitName});
        } else {
            Person& p = found.front();
            plan.op = RowPlan::Update;
            plan.personId = p.id;
            plan.targetNew = p.newIndex;
            plan.values = std::move(values);
            plan.success = n + QLatin1Char('\t') + keyCaption + QStringLiteral("为：") + keyCell + QStringLiteral("\t修改完成");
            p.unitName = o.unitName;
            if (named)
                p.name = name;
        }
        plans.push_back(std::move(plan));
    }

    // the second pass: one transaction
    auto fail = [&res](const QString& why) {
        res.outcome = PersonImportResult::Failed;
        res.message = QStringLiteral("导入失败，没有保存任何数据：") + why;
        res.errors.clear();
        res.successes.clear();
        res.added = res.updated = 0;
        return res;
    };
    auto cancelled = [&]() {
        if (o.progress && !o.progress(total, total)) {
            res.outcome = PersonImportResult::Cancelled;
            res.message = QStringLiteral("导入已取消，没有保存任何数据。");
            return true;
        }
        return false;
    };
    TransactionGuard tx;
    if (!tx.started())
        return fail(LastTransactionError());
    QString error;
    // The company's row first (before the other keys), kept against its
    // deletion until the end: the persons stored or moved into it never land
    // under a company deleted meanwhile.
    bool unitThere = false;
    if (!ledger::ShareClient(o.unitId.trimmed(), &unitThere, &error))
        return fail(error);
    if (!unitThere)
        return fail(QStringLiteral("单位不存在：") + o.unitId.trimmed());
    // Steps that store new persons run one at a time (person_identity.h); the
    // numbers found new above are looked up again under the key: one another
    // clerk stored meanwhile is refused here, never stored twice.
    if (!LockNewPersons(&error))
        return fail(error);
    if (o.overwrite && !run(QStringLiteral("delete from E_UnitPerson where UnitID=?"), {o.unitId}, &error))
        return fail(error);
    std::vector<bool> insertFailed(inserts.size(), false);
    if (!inserts.empty()) {
        const int keyAt = ins.index(QStringLiteral("PrsCode18"));
        QHash<QString, std::vector<size_t>> byKey;
        for (size_t i = 0; i < inserts.size(); ++i)
            byKey[inserts[i][keyAt].toString()].push_back(i);
        const QStringList keys = byKey.keys();
        for (int from = 0; from < keys.size(); from += kLookupChunk) {
            const QStringList chunk = keys.mid(from, kLookupChunk);
            QStringList marks(chunk.size(), QStringLiteral("?"));
            QSqlQuery q;
            if (!OpenQuery(q,
                           QStringLiteral("select distinct PrsCode18 from E_UnitPerson where PrsCode18 in (") +
                               marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                           SqlParams(chunk.begin(), chunk.end()), &error, true))
                return fail(error);
            while (q.next())
                for (size_t i : byKey.value(q.value(0).toString())) {
                    insertFailed[i] = true;
                    RowPlan& p = plans[size_t(insertPlan[i])];
                    p.errors << p.failPrefix + kImportKeyStoredMeanwhile;
                    p.success.clear();
                    p.op = RowPlan::None;
                }
        }
    }
    NewPersonsLookedUp();
    std::vector<size_t> bulkRows;   // bulk row -> insert
    for (size_t i = 0; i < inserts.size(); ++i)
        if (!insertFailed[i])
            bulkRows.push_back(i);
    // the numbers are drawn under the key, inside the import's transaction:
    // an import cancelled or failed gives them back with everything else
    QStringList codes;   // insert -> its person number (none for a row refused above)
    if (!bulkRows.empty()) {
        const QStringList drawn =
            GetMaxCodes(kPersons, QStringLiteral("PrsID"), QStringLiteral("P"), 6, int(bulkRows.size()));
        if (drawn.size() != int(bulkRows.size()))
            return fail(QStringLiteral("无法生成人员编号"));
        codes = QStringList(qsizetype(inserts.size()));
        for (size_t b = 0; b < bulkRows.size(); ++b)
            codes[qsizetype(bulkRows[b])] = drawn.at(qsizetype(b));
    }
    if (!bulkRows.empty()) {
        // the new rows are written complete with the client's bases, codes
        // and fee, which the completion after them then finds in place
        PrsInsureFromUnit fill;
        if (!fill.Read(o.unitId, &error))
            return fail(error);
        std::vector<int> fillAt;
        for (const QString& c : PrsInsureFromUnit::Columns())
            fillAt.push_back(ins.index(c));
        BulkInsert bulk(kPersons, ins.names, BulkInsert::Tolerant);
        const int prsIdAt = ins.index(QStringLiteral("PrsID"));
        for (size_t i : bulkRows) {
            inserts[i][prsIdAt] = codes[int(i)];
            for (int c = 0; c < int(fillAt.size()); ++c)
                inserts[i][fillAt[size_t(c)]] = fill.Completed(c, inserts[i][fillAt[size_t(c)]]);
            bulk.addRow(inserts[i]);
        }
        if (!bulk.write())
            return fail(bulk.errorText());
        for (const BulkInsert::Failure& f : bulk.failures()) {
            const size_t i = bulkRows[size_t(f.row)];
            insertFailed[i] = true;
            RowPlan& p = plans[size_t(insertPlan[i])];
            p.errors << p.failPrefix + f.error;
            p.success.clear();
            p.op = RowPlan::None;
        }
    }
    if (cancelled())
        return res;
    for (RowPlan& p : plans) {
        if (p.op != RowPlan::Update)
            continue;
        SqlParams params = p.values;
        QString where;
        if (p.personId > 0) {
            where = QStringLiteral("ID=?");
            params << p.personId;
        } else {
            where = QStringLiteral("PrsID=?");
            params << (p.targetNew >= 0 && !insertFailed[size_t(p.targetNew)] ? codes[p.targetNew] : QString());
        }
        int changed = 0;
        QString rowError;
        const bool ok = run(QStringLiteral("update E_UnitPerson set ") + upd.names.join(QStringLiteral("=?,")) +
                                QStringLiteral("=? where ") + where,
                            params, &rowError, &changed);
        if (!ok || changed == 0) {
            p.errors << p.failPrefix + (ok ? QStringLiteral("没有找到该人员") : rowError);
            p.success.clear();
            p.op = RowPlan::None;
        }
    }
    if (!fixUps(o, today, &error))
        return fail(error);
    if (cancelled())
        return res;
    if (!tx.commit())
        return fail(LastTransactionError().isEmpty() ? QStringLiteral("提交事务失败") : LastTransactionError());
    // a large sheet: the persons and their ties planned by what they are now,
    // when the rows added are enough to change what the statistics say
    if (plans.size() >= size_t(kAnalyseAfterRows)) {
        int added = 0;
        for (const RowPlan& p : plans)
            added += p.op == RowPlan::Insert;
        AnalyseFilledTables({kPersons, QStringLiteral("E_UnitPrsRela")}, added);
    }

    res.outcome = PersonImportResult::Imported;
    for (const RowPlan& p : plans) {
        res.errors << p.errors;
        if (!p.success.isEmpty())
            res.successes << p.success;
        res.added += p.op == RowPlan::Insert;
        res.updated += p.op == RowPlan::Update;
    }
    if (res.errors.isEmpty()) {
        const QString folder = o.logFolder.isEmpty() ? GetAppPath() : o.logFolder;
        QSaveFile log(QDir(folder).filePath(kImportPersonLogName));
        QByteArray text;
        for (const QString& line : res.successes)
            text += line.toUtf8() + '\n';
        if (log.open(QIODevice::WriteOnly) && log.write(text) == text.size() && log.commit())
            res.logWritten = true;
        else
            res.logError = QStringLiteral("无法写入") + kImportPersonLogName + QStringLiteral("：") + log.errorString();
    }
    return res;
}

}  // namespace prsimport
