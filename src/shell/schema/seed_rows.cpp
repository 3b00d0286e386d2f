/*
 * Plants the rows a database needs before anyone can work in it, from its version number to the
 * dictionary types. DeclareSeedRows only hands named steps to the schema; each step gets the
 * database when it is run. The steps written out here probe with exists() or isEmpty() and write
 * with exec(), mostly through insertMissing(), which does both. SeedBillCategories and
 * SeedDictType are also called by the upgrade ladder, so their checks must hold on databases
 * already in use.
 */
#include "shell/schema/schema_areas.h"
#include "foundation/schema_text.h"

#include "foundation/operator.h"
#include "foundation/schema.h"
#include "foundation/schema_version.h"
#include "system/logic/system_setup_store.h"
#include "insurance/logic/insurance_kinds.h"
#include "clients/logic/client_tables.h"

#include <QSqlError>
#include <QSqlQuery>

// The rows a new database starts with, each planted with its table. Every
// step also inserts only what is missing, so that the upgrade ladder can run
// the same steps on an older database.
namespace {

// Binds by position: params must follow the order of the ? marks in the statement. On failure
// error receives the driver's text, a colon and the statement; it is written directly, so it must
// not be null.
bool exec(QSqlDatabase& db, const QString& sql, const QVariantList& params, QString* error)
{
    QSqlQuery q(db);
    if (!q.prepare(sql)) {
        *error = q.lastError().text() + QLatin1Char(':') + sql;
        return false;
    }
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params.at(i));
    if (!q.exec()) {
        *error = q.lastError().text() + QLatin1Char(':') + sql;
        return false;
    }
    return true;
}

// True when the query returns a row; *ok false on error.
bool exists(QSqlDatabase& db, const QString& sql, const QVariantList& params, bool* ok, QString* error)
{
    QSqlQuery q(db);
    *ok = q.prepare(sql);
    if (*ok) {
        for (int i = 0; i < params.size(); ++i)
            q.bindValue(i, params.at(i));
        *ok = q.exec();
    }
    // A failed query also returns false, so callers must look at ok before they take false to mean
    // that there is no row.
    if (!*ok) {
        *error = q.lastError().text() + QLatin1Char(':') + sql;
        return false;
    }
    return q.next();
}

// Inserts the row unless the check finds one. `table` and the column list
// come from this file only.
bool insertMissing(QSqlDatabase& db, const QString& table, const QStringList& cols, const QVariantList& values,
                   const QString& where, const QVariantList& whereParams, QString* error)
{
    bool ok = true;
    const bool found = exists(db, QStringLiteral("select 1 from %1 where %2").arg(table, where), whereParams, &ok, error);
    if (!ok)
        return false;
    // A matching row counts as success and is left as it is, even when its other columns differ
    // from values. Settings changed by the users therefore survive a second run.
    if (found)
        return true;
    // One mark per column, so values needs the length and order of cols. DictType and OrderID give
    // "insert into D_BaseDictType (DictType,OrderID) values (?,?)".
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    return exec(db, QStringLiteral("insert into %1 (%2) values (%3)").arg(table, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                values, error);
}

// A failed query makes exists() false and this true. Callers must therefore test ok as well before
// they insert.
bool isEmpty(QSqlDatabase& db, const QString& table, bool* ok, QString* error)
{
    return !exists(db, QStringLiteral("select 1 from %1").arg(table), {}, ok, error);
}

}  // namespace

// Read at each call and not cached: what counts is the value present when the administrator's row
// is inserted.
QString AdminInitialPassword()
{
    return qEnvironmentVariable("CORVANE_ADMIN_PASSWORD");
}

const QStringList& DictionaryTypesOfTheWindows()
{
    // Built once, on the first call, so the kinds are those InsureKinds() gives at that moment.
    // The position matters: the dictionary seed numbers most types by index + 1, so a name put in
    // the middle shifts the numbers of those after it in a new database.
    static const QStringList types = [] {
        QStringList t{QStringLiteral("保险备注"), QStringLiteral("工作岗位"), QStringLiteral("单位所属"),
                      QStringLiteral("保险本状态"), QStringLiteral("性别要求"), QStringLiteral("学历要求"),
                      QStringLiteral("专业要求"), QStringLiteral("工作经验"), QStringLiteral("职务"),
                      QStringLiteral("户口性质"), QStringLiteral("学历"), QStringLiteral("婚姻状况"),
                      QStringLiteral("派遣合同类型"), QStringLiteral("档案性质"), QStringLiteral("医保住院原因"),
                      QStringLiteral("医保住院费用"), QStringLiteral("用工形式"), QStringLiteral("政治面貌"),
                      QStringLiteral("工资主键"), QStringLiteral("行业类别"), QStringLiteral("民族"),
                      QStringLiteral("生育情况"), QStringLiteral("个人身份"), QStringLiteral("档案状态"),
                      QStringLiteral("户口所在地"), QStringLiteral("工种"), QStringLiteral("人员类型"),
                      QStringLiteral("企业规模"), QStringLiteral("市场地位"), QStringLiteral("客户开发部门"),
                      QStringLiteral("生肖"), QStringLiteral("个人缴费类型"), QStringLiteral("客户类型"),
                      QStringLiteral("转出原因"), QStringLiteral("临时转正规原因"), QStringLiteral("往来帐费用类别"),
                      QStringLiteral("解除合同原因"), QStringLiteral("适用法规"), QStringLiteral("单位分组"),
                      QStringLiteral("客户评价"), QStringLiteral("问题分类"), QStringLiteral("客户关怀内容"),
                      QStringLiteral("工作地点"), QStringLiteral("薪酬"), QStringLiteral("招聘需要人数"),
                      QStringLiteral("社会保险人员变动状态"), QStringLiteral("会计科目"), QStringLiteral("工伤事件处理进度")};
        // Each kind adds five report types, the kind's code in front: a kind A04 would give
        // A04正常人员报表类型 first.
        for (const QString& k : InsureKinds())
            for (const char* r : {"正常人员报表类型", "增加人员报表类型", "减少人员报表类型", "补缴人员报表类型",
                                  "基数变更人员报表类型"})
                t << k + QString::fromUtf8(r);
        return t;
    }();
    return types;
}

void DeclareSeedRows(schema::Schema& s)
{
    s.seed(QStringLiteral("version"), QStringLiteral("A_Version"), [](QSqlDatabase& db, QString* err) {
        bool ok = true;
        const bool empty = isEmpty(db, QStringLiteral("A_Version"), &ok, err);
        // A failed check gives false, a filled table gives true without a write, and an empty one
        // gets the insert. An older database must keep its own version, because the upgrade ladder
        // picks its steps by it; the current number there would skip the steps still due.
        return ok && (!empty || exec(db, QStringLiteral("insert into A_Version (Version) values (?)"),
                                     {QString::fromLatin1(kCurrentSchemaVersion)}, err));
    });

    // The administrator, its group and department: only in a database that
    // has no operator at all.
    s.seed(QStringLiteral("administrator"), QStringLiteral("a_operator"), [](QSqlDatabase& db, QString* err) {
        bool ok = true;
        // a_group and e_dept are each tested on their own and get their row when empty, whatever
        // a_operator holds. The "&& ok" is needed because isEmpty() is also true after an error;
        // the test of ok below then ends the step.
        if (isEmpty(db, QStringLiteral("a_group"), &ok, err) && ok &&
            !exec(db, QStringLiteral("insert into a_group (Grp_Code,Grp_Name,Remark) values (?,?,?)"),
                  {QStringLiteral("000"), QStringLiteral("系统管理员组"), QStringLiteral("系统管理员")}, err))
            return false;
        if (!ok)
            return false;
        if (isEmpty(db, QStringLiteral("e_dept"), &ok, err) && ok &&
            !exec(db, QStringLiteral("insert into e_dept (Dept_ID,Dept_Name,Short_Name,Dept_Level,SUPER_ID) values (?,?,?,?,?)"),
                  {QStringLiteral("01"), QStringLiteral("本部"), QStringLiteral("本部"), 0, QStringLiteral("0")}, err))
            return false;
        if (!ok)
            return false;
        const bool noOperator = isEmpty(db, QStringLiteral("a_operator"), &ok, err);
        if (!ok)
            return false;
        // One operator of any code is enough to stop here, so an administrator who was renamed is
        // not added again.
        if (!noOperator)
            return true;
        const QString plain = AdminInitialPassword();
        // stored as a salted hash, never in the reversible cipher
        const QString pass = plain.isEmpty() ? QString() : HashOperatorPassword(plain);
        // The group 000 and the department 01 are the codes of the rows inserted above; change
        // them together.
        return exec(db,
                    QStringLiteral("insert into a_operator (Opr_Code,Opr_Name,Opr_Pass,Grp_Code,DEPT_ID,if_admin,if_alldept,DataLevel) "
                                   "values (?,?,?,?,?,?,?,?)"),
                    {QStringLiteral("admin"), QStringLiteral("系统管理员"), pass, QStringLiteral("000"), QStringLiteral("01"),
                     QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("111111")},
                    err);
    });

    // The column maps of the spreadsheet imports (captions of per-kind
    // columns carry the kinds' names, as a kind rename rewrites them).
    s.seed(QStringLiteral("import column maps"), QStringLiteral("A_SysImportPara"), [](QSqlDatabase& db, QString* err) {
        QHash<QString, QString> names, labels;
        QSqlQuery q(db);
        // A failed select does not end the step: names stays empty and SeedImportMaps is still
        // called.
        if (q.exec(QStringLiteral("select InsureID,InsureName from D_InsureType")))
            while (q.next())
                names.insert(q.value(0).toString(), q.value(1).toString());
        for (const KindFieldLabel& f : KindFieldLabels())
            labels.insert(f.field, f.label);
        return SeedImportMaps(db, names, labels, err);
    });

    s.seed(QStringLiteral("bill categories"), QStringLiteral("D_BillCategory"), [](QSqlDatabase& db, QString* err) {
        return SeedBillCategories(db, err);
    });

    s.seed(QStringLiteral("system parameters"), QStringLiteral("A_SysPara"), [](QSqlDatabase& db, QString* err) {
        // The rows below fill these fields by position, so a new parameter needs its strings in
        // this order, with "" where it has no remark or type. Numbers are kept as text too.
        struct Para {
            const char *name, *title, *value, *remark, *type;
        };
        static const Para paras[] = {
            {"CorpName", "单位名称", "", "打印报表时显示的本单位名称", ""},
            {"AlertAutoPopup", "预警自动弹出", "1", "1：出现预警时自动弹出预警窗口；0：不弹出", "int"},
            {"AlertLinkManDayCount", "联系人生日提前预警天数", "7", "", "int"},
            {"AlertUnitDayCount", "单位纪念日提前预警天数", "7", "", "int"},
            {"AlertPrsContractDayCount", "劳动合同到期提前预警天数", "30", "", "int"},
            {"AlertUnitContractDayCount", "单位协议到期提前预警天数", "30", "", "int"},
            {"AlertSendWageDayCount", "发薪日提前预警天数", "5", "", "int"},
            {"SDSQZ", "个人所得税起征点", "", "为空时按1600计算", "number"},
            {"ShengMediFee", "省医疗费用", "75", "", "number"},
            {"YearSDSType", "年终奖方式(1:乘12 2:不乘12)", "1", "", "int"},
            {"MediCreate", "医疗保险代码", "A04", "", ""},
            {"InsureComputer", "工资保险计算(1参保内;0根据基数)", "1", "", "int"},
            {"boolInit", "系统初始化状态", "1", "1：初始录入期间；启用后删除", ""},
        };
        for (const Para& p : paras) {
            const QString name = QString::fromUtf8(p.name);
            // The name is compared without regard to case: an existing corpname keeps CorpName
            // from being added, and its value stays.
            if (!insertMissing(db, QStringLiteral("A_SysPara"),
                               {QStringLiteral("SettingName"), QStringLiteral("SettingTitle"), QStringLiteral("SettingValue"),
                                QStringLiteral("SettingRemark"), QStringLiteral("SettingType")},
                               {name, QString::fromUtf8(p.title), QString::fromUtf8(p.value), QString::fromUtf8(p.remark),
                                QString::fromUtf8(p.type)},
                               QStringLiteral("lower(SettingName)=lower(?)"), {name}, err))
                return false;
        }
        return true;
    });

    s.seed(QStringLiteral("initialisation groups"), [](QSqlDatabase& db, QString* err) {
        for (const InitGroupSeed& g : InitGroupSeeds()) {
            QStringList pieces;
            // The statements go into one SQLStr, joined with a slash: tables X and Y give "delete
            // from X/delete from Y". TableName takes the first table, so a group must list at
            // least one.
            for (const QString& t : g.tables)
                pieces << QStringLiteral("delete from ") + t;
            if (!insertMissing(db, QStringLiteral("A_SysInit"),
                               {QStringLiteral("orderID"), QStringLiteral("TableTitle"), QStringLiteral("TableName"),
                                QStringLiteral("DateField"), QStringLiteral("SQLStr")},
                               {g.order, g.title, g.tables.first(), QString(), pieces.join(QLatin1Char('/'))},
                               QStringLiteral("TableTitle=?"), {g.title}, err))
                return false;
        }
        return true;
    });

    // A database seeded before the groups named each kind's tables holds
    // pieces that empty "B_A0k..." (no such table): each becomes the pieces
    // of every kind's table; the agency's own pieces stay as they are.
    s.seed(QStringLiteral("initialisation groups: each kind's tables"), [](QSqlDatabase& db, QString* err) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("select TableTitle,TableName,SQLStr from A_SysInit"))) {
            *err = q.lastError().text();
            return false;
        }
        // title, name and sql hold the values as read. A_SysInit is declared without an id column,
        // so the update has to find its row by them.
        struct Mended {
            QVariant title, name, sql;
            QString newName, newSql;
        };
        std::vector<Mended> rows;
        while (q.next()) {
            const QString sql = q.value(2).toString();
            const QString mended = InitKindPieces(sql);
            const QString name = q.value(1).toString();
            const QStringList names = InitKindTables(name.trimmed());
            // The name changes only when InitKindTables gives a first table other than the trimmed
            // name. Otherwise the stored text is kept with its blanks, so that spaces alone do not
            // cause an update.
            const QString newName = names.isEmpty() || names.first() == name.trimmed() ? name : names.first();
            if (mended != sql || newName != name)
                rows.push_back({q.value(0), q.value(1), q.value(2), newName, mended});
        }
        // The rows were collected first so that the select is closed before the same table is
        // updated.
        q.finish();
        // Of several identical rows the first update changes all; the later ones then match
        // nothing, which exec() does not treat as an error.
        for (const Mended& r : rows)
            if (!exec(db,
                      QStringLiteral("update A_SysInit set TableName=?,SQLStr=? where coalesce(TableTitle,'')=? and "
                                     "coalesce(TableName,'')=? and coalesce(SQLStr,'')=?"),
                      {r.newName, r.newSql, r.title.toString(), r.name.toString(), r.sql.toString()}, err))
                return false;
        return true;
    });

    s.seed(QStringLiteral("dictionary types"), QStringLiteral("D_BaseDictType"), [](QSqlDatabase& db, QString* err) {
        const QStringList& types = DictionaryTypesOfTheWindows();
        for (int i = 0; i < types.size(); ++i) {
            // the upgrade's own rows keep their order numbers
            int order = i + 1;
            // 医保住院原因 stands at index 14 and would get 15. The upgrade steps insert it with 0, and
            // 会计科目 with 3, so the exceptions keep new and upgraded databases alike.
            if (types.at(i) == QStringLiteral("医保住院原因") || types.at(i) == QStringLiteral("医保住院费用") ||
                types.at(i) == QStringLiteral("往来帐费用类别"))
                order = 0;
            else if (types.at(i) == QStringLiteral("会计科目"))
                order = 3;
            if (!SeedDictType(db, types.at(i), order, err))
                return false;
        }
        return true;
    });
}

bool SeedBillCategories(QSqlDatabase& db, QString* err)
{
    // The strings stand in the order of the column list below. The last one, RegType, uses the
    // same 8 and 9 that step174 writes into b_shoutpay for receivables and payables.
    static const char* rows[][5] = {
        {"应收帐款", "系统类型", "Out", "6", "8"}, {"应收结算", "系统类型", "In", "7", "8"},
        {"预收费", "系统类型", "In", "7", "8"},   {"应付帐款", "系统类型", "Out", "6", "9"},
        {"应付结算", "系统类型", "In", "7", "9"}, {"预付费", "系统类型", "In", "7", "9"},
    };
    for (const auto& r : rows) {
        QVariantList v;
        for (const char* c : r)
            v << QString::fromUtf8(c);
        // Name and RegType together identify a category, v.at(0) and v.at(4); the same name under
        // the other RegType would be a separate row.
        if (!insertMissing(db, QStringLiteral("D_BillCategory"),
                           {QStringLiteral("CateName"), QStringLiteral("CateDesc"), QStringLiteral("InOut"),
                            QStringLiteral("CateType"), QStringLiteral("RegType")},
                           v, QStringLiteral("CateName=? and RegType=?"), {v.at(0), v.at(4)}, err))
            return false;
    }
    return true;
}

// Only the type's name is compared, so an existing type keeps its OrderID whatever order says. The
// table is declared without a unique index, which leaves this check to prevent duplicates.
bool SeedDictType(QSqlDatabase& db, const QString& type, int order, QString* err)
{
    return insertMissing(db, QStringLiteral("D_BaseDictType"), {QStringLiteral("DictType"), QStringLiteral("OrderID")},
                         {type, order}, QStringLiteral("DictType=?"), {type}, err);
}
