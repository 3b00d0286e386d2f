#include "shell/schema_upgrade.h"

#include "foundation/data_module.h"
#include "foundation/schema.h"
#include "foundation/schema_work.h"
#include "foundation/row_owners.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "foundation/step_failure.h"
#include "foundation/transactions.h"
#include "foundation/sys_para.h"
#include "foundation/text_helpers.h"
#include "shell/schema/schema_areas.h"
#include "insurance/logic/insurance_tables.h"
#include "foundation/schema_text.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QHash>
#include <QSet>
#include <optional>
#include <QSqlRecord>

namespace {

const QString kCaption = QStringLiteral("自动更新系统");

// ---- what a step can do -----------------------------------------------------------

class Step
{
public:
    explicit Step(QSqlDatabase db) : m_db(db), m_engine(schema::EngineOf(db)) {}
    bool ok() const { return m_ok; }

    // What the step finds in the catalog is read once and kept up to date
    // as it creates tables and adds columns: on the server each look-up is
    // a round trip.
    bool tableExists(const QString& table) const
    {
        if (!m_tablesRead) {
            for (const QString& t : m_db.tables(QSql::Tables))
                m_tables.insert(t.toLower());
            m_tablesRead = true;
        }
        return m_tables.contains(table.toLower());
    }

    bool columnExists(const QString& table, const QString& column) const
    {
        const QString key = table.toLower();
        auto it = m_columns.find(key);
        if (it == m_columns.end()) {
            const QSqlRecord r = m_db.record(m_engine == schema::Engine::PostgreSQL ? key : table);
            QSet<QString> names;
            for (int i = 0; i < r.count(); ++i)
                names.insert(r.fieldName(i).toLower());
            it = m_columns.insert(key, names);
        }
        return it->contains(column.toLower());
    }

    // A statement of the step, with bound values.
    void sql(const QString& text, const SqlParams& params = {})
    {
        if (m_ok && !ExecSQLCmd(text, params))
            m_ok = false;
    }

    // Adds the columns of a short declaration ("table T" and column lines)
    // that the table lacks. A column the program declares takes the declared
    // type, so that an upgraded database matches a new one.
    void add(const char* declaration, bool onlyIfTableExists = false)
    {
        schema::Schema wanted;
        DeclareTables(wanted, QStringLiteral("upgrade"), declaration);
        for (const schema::Table& t : wanted.tables()) {
            if (!m_ok)
                return;
            if (onlyIfTableExists && !tableExists(t.name))
                continue;
            const schema::Table* declared = schema::Declared().find(t.name);
            for (const schema::Column& c : t.columns) {
                if (!m_ok)
                    return;
                if (tableExists(t.name) && columnExists(t.name, c.name))
                    continue;
                const schema::Column* d = declared ? declared->column(c.name) : nullptr;
                sql(schema::AddColumnSql(t, d ? *d : c, m_engine));
                if (m_ok)
                    m_columns[t.name.toLower()].insert(c.name.toLower());
            }
        }
    }

    // Adds every column the program declares for the table that an existing
    // table lacks, in its declared type.
    void addDeclared(const QString& table)
    {
        const schema::Table* t = schema::Declared().find(table);
        if (!m_ok || !t || !tableExists(table))
            return;
        for (const schema::Column& c : t->columns) {
            if (!m_ok)
                return;
            if (columnExists(table, c.name))
                continue;
            sql(schema::AddColumnSql(*t, c, m_engine));
            if (m_ok)
                m_columns[table.toLower()].insert(c.name.toLower());
        }
    }

    // Creates a table in the program's declared form unless it exists; its
    // declared indexes are made in any case.
    void create(const QString& table)
    {
        if (!m_ok)
            return;
        const schema::Table* t = schema::Declared().find(table);
        if (!t) {
            failWith(QStringLiteral("表%1没有定义").arg(table));
            return;
        }
        const QStringList statements = schema::CreateTableSql(*t, m_engine);
        for (int i = tableExists(table) ? 1 : 0; i < statements.size(); ++i)
            sql(statements.at(i));
        noteNewTable(table);
    }

    void createPerKind(const QString& pattern)
    {
        for (const QString& k : InsureKinds())
            create(QString(pattern).replace(QStringLiteral("A0k"), k));
    }

    // An empty table with the columns of another, unless it exists.
    void createEmptyCopy(const QString& target, const QString& source)
    {
        if (m_ok && !tableExists(target)) {
            sql(QStringLiteral("create table %1 as select * from %2 where 1=0").arg(target, source));
            noteNewTable(target);
        }
    }

    // Widens a text column. The local-file database does not limit text
    // lengths; the server's column is widened only when it is narrower.
    void widen(const QString& table, const QString& column, int length)
    {
        if (!m_ok || m_engine != schema::Engine::PostgreSQL)
            return;
        QSqlQuery q(m_db);
        q.prepare(QStringLiteral("select character_maximum_length from information_schema.columns "
                                 "where table_name=? and column_name=? and table_schema=current_schema()"));
        q.addBindValue(table.toLower());
        q.addBindValue(column.toLower());
        if (!q.exec()) {
            failWith(q.lastError().text());
            return;
        }
        if (!q.next())
            return;  // no such column: its addition reports it
        const QVariant current = q.value(0);
        if (current.isNull() || current.toInt() >= length)
            return;
        sql(QStringLiteral("alter table %1 alter column %2 type varchar(%3)").arg(table, column).arg(length));
    }

    bool isPostgres() const { return m_engine == schema::Engine::PostgreSQL; }

    // The server's type of a column (information_schema's data_type);
    // empty when there is no such column or on the local-file database.
    QString columnType(const QString& table, const QString& column)
    {
        if (!m_ok || m_engine != schema::Engine::PostgreSQL)
            return QString();
        QSqlQuery q(m_db);
        q.prepare(QStringLiteral("select data_type from information_schema.columns "
                                 "where table_name=? and column_name=? and table_schema=current_schema()"));
        q.addBindValue(table.toLower());
        q.addBindValue(column.toLower());
        if (!q.exec()) {
            failWith(q.lastError().text());
            return QString();
        }
        return q.next() ? q.value(0).toString() : QString();
    }

    // A row of the module registry, unless the entry is there already.
    void module(const char* amcode, const char* amname, const char* amfile, const char* pamcode, int iconIndex,
                const char* showPosition, const char* visible, const QVariant& itemIndex)
    {
        if (!m_ok)
            return;
        const QString file = QString::fromUtf8(amfile);
        const bool present = file.isEmpty()
                                 ? RecordExists(QStringLiteral("select 1 from a_module where amcode=? and coalesce(amfile,'')=''"),
                                                {QString::fromUtf8(amcode)})
                                 : RecordExists(QStringLiteral("select 1 from a_module where lower(amfile)=lower(?)"), {file});
        if (present)
            return;
        sql(QStringLiteral("insert into a_module (sign,amcode,amname,amfile,pamcode,iconindex,showposition,if_visible,itemindex) "
                           "values (?,?,?,?,?,?,?,?,?)"),
            {QStringLiteral("1"), QString::fromUtf8(amcode), QString::fromUtf8(amname), file, QString::fromUtf8(pamcode),
             iconIndex, QString::fromUtf8(showPosition), QString::fromUtf8(visible),
             itemIndex.isValid() ? itemIndex : QVariant(QMetaType(QMetaType::QString))});
    }

    void sysPara(const QString& name, const QString& title, const QString& value)
    {
        if (m_ok && !SaveSysPara(name, title, value))
            failWith(QStringLiteral("系统参数%1保存失败").arg(name));
    }

    void dictType(const QString& type, int order)
    {
        QString err;
        if (m_ok && !SeedDictType(m_db, type, order, &err))
            failWith(err);
    }

    void failWith(const QString& error)
    {
        if (!m_ok)
            return;
        m_ok = false;
        MsgBox(error, QStringLiteral("错误！"), MB_OK | MB_ICONSTOP);
    }

    // A failure that was shown already.
    void markFailed() { m_ok = false; }

    QSqlDatabase& db() { return m_db; }

private:
    void noteNewTable(const QString& table)
    {
        if (m_ok) {
            m_tables.insert(table.toLower());
            m_columns.remove(table.toLower());   // read when asked
        }
    }

    QSqlDatabase m_db;
    schema::Engine m_engine;
    bool m_ok = true;
    // lower-case names
    mutable bool m_tablesRead = false;
    mutable QSet<QString> m_tables;
    mutable QHash<QString, QSet<QString>> m_columns;
};

// Module rows whose key is spelled differently across versions are matched
// without regard to case.
void renameModule(Step& s, const char* name, const char* newFile, const char* oldFile)
{
    s.sql(QStringLiteral("update a_module set amname=?,amfile=? where lower(amfile)=lower(?)"),
          {QString::fromUtf8(name), QString::fromUtf8(newFile), QString::fromUtf8(oldFile)});
}

const QVariant kNoItemIndex;  // the statement names no itemindex

// ---- the steps ----------------------------------------------------------------------

void step154(Step& s)
{
    s.add("table B_A0kMonthStat\n fixed money");
    s.createEmptyCopy(QStringLiteral("b_tempmonthwage"), QStringLiteral("b_monthwage"));
    s.add("table b_monthUnitFee\n A0kFixed money");
    s.add("table B_UnitMonthKPI\n A0kFixed money\n FactA0kFixed money");
    s.add("table e_arch\n yyzz varchar(50)\n xkzh varchar(50)");
    s.add("table B_A01Recv\n UnitRate money\n PrsRate money");
    s.createPerKind(QStringLiteral("B_A0kMonthBK"));
}

void step155(Step& s)
{
    s.add("table B_A0kMonthBK\n selected flag\n boolEffect flag\n EffectDate datetime\n EffectOprName varchar(20)");
    // The agency's housing-fund rows received before are kept: the table
    // gains the columns of its new form instead of being made anew.
    if (s.tableExists(QStringLiteral("B_A02Recv")))
        s.add("table B_A02Recv\n UnitID,PrsID varchar(20)\n UnitName varchar(100)\n PrsName,PrsCode,UnitInsurecode,PrsInsureCode varchar(20)\n"
              " Sex,Nation,Laborform,PayMonth varchar(10)\n Birthday,WorkDate datetime\n HKKind varchar(100)\n"
              " SubUnitName,DeptName varchar(50)\n BasePay numeric(18,0)\n PrsPay,UnitPay,UnitRate,PrsRate money\n"
              " PrsState varchar(20)");
    else
        s.create(QStringLiteral("B_A02Recv"));
}

void step164(Step& s)
{
    for (const char* t : {"B_Balance", "D_Service", "B_InvoiceNum", "B_MonthServiceFee", "B_UpFeeList", "E_PrsService",
                          "E_UnitService", "B_PrsServiceFee", "B_UnitServiceFee"})
        s.create(QString::fromLatin1(t));
    s.add("table e_unitperson\n boolPersonal flag");
}

void step165(Step& s)
{
    s.module("1300091", "保险子类型设置", "frmInsureSubTypeSet", "1300", 10, "1", "1", kNoItemIndex);
    s.add("table D_InsureType\n PrsOther varchar(50)\n PrsOtherPay money");
}

void step166(Step& s) { s.add("table B_A0kMonthPrs\n SubUnitName varchar(50)"); }

void step167(Step& s)
{
    const char* kinds[][3] = {{"020113", "frmA01InsureMonthFeeSearch", "0201"}, {"020213", "frmA02InsureMonthFeeSearch", "0202"},
                              {"020313", "frmA03InsureMonthFeeSearch", "0203"}, {"020414", "frmA04InsureMonthFeeSearch", "0204"},
                              {"020513", "frmA05InsureMonthFeeSearch", "0205"}, {"020613", "frmA06InsureMonthFeeSearch", "0206"}};
    for (const auto& k : kinds)
        s.module(k[0], "保险月汇总查询", k[1], k[2], 10, "2", "1", QStringLiteral("A12"));
    s.add("table B_PrsAppJob\n Photo image\n Port varchar(50)\n Effect varchar(50)");
}

void step168(Step& s) { s.add("table E_Arch\n Photo1,Photo2 image\ntable E_ZPUnit\n Photo1,Photo2 image"); }

void step169(Step& s)
{
    s.create(QStringLiteral("D_InsureTypeState"));
    QString err;
    if (s.ok() && !SeedInsureTypeStates(s.db(), &err))
        s.failWith(err);
    s.sql(QStringLiteral("update D_InsureTypeState set InsureName=(select b.InsureName from D_InsureType b "
                         "where b.InsureID=D_InsureTypeState.InsureID) "
                         "where exists (select 1 from D_InsureType b where b.InsureID=D_InsureTypeState.InsureID)"));
    s.module("1300090", "保险类型状态设置", "frmInsureTypeState", "1300", 10, "1", "1", kNoItemIndex);
    s.add("table D_InsureType\n boolOther flag");
    s.sql(QStringLiteral("update D_InsureType set boolOther='1' where coalesce(trim(PrsOther),'')<>''"));
}

void step170(Step& s) { s.add("table D_InsureType\n AvgWage,HighestBasic,LowestBasic money"); }

void step171(Step& s)
{
    s.add("table B_ContractStop\n selected flag");
    s.add("table B_UserCompoFee\n storytime varchar(20)\n prscode varchar(20)");
    s.widen(QStringLiteral("B_UserCompoFee"), QStringLiteral("WoundPart"), 500);
    s.add("table B_UserCompoFee\n DealProgress varchar(150)\n WorkKind varchar(20)\n WorkDate datetime\n InCompoDate datetime\n"
          " ByHospital varchar(50)\n ZyEndDate datetime\n ChargeBy varchar(20)\n LendFromUnitFee money\n"
          " SubmitArchType varchar(300)\n CompoTotalFee money\n WorkUnitPayFee money\n ArchRemark varchar(1000)");
    s.add("table D_InsureType\n InsureBasicName varchar(30)");
    s.sql(QStringLiteral("update D_InsureType set InsureBasicName=?"), {QStringLiteral("基数")});
}

void step172(Step& s) { s.add("table B_MonthWage\n GHFee money"); }

void step173(Step& s)
{
    s.add("table E_Unitinfo\n GHGBCol int");
    s.add("table B_MonthUnitFee\n GHFee,UnitOtherFee1..10,PrsOtherFee1..10 money\n"
          "table B_UnitMonthKPI\n GHFee,UnitOtherFee1..10,PrsOtherFee1..10 money\n"
          "table B_UnitMonthInsureKPI\n GHFee,UnitOtherFee1..10,PrsOtherFee1..10 money");
    s.add("table B_MonthWage\n UnitOtherFee1..10,PrsOtherFee1..10 money");
}

void step174(Step& s)
{
    s.create(QStringLiteral("D_BillCategory"));
    QString err;
    if (s.ok() && !SeedBillCategories(s.db(), &err))
        s.failWith(err);
    s.add("table B_ShoutPay\n BillCode varchar(20)\n BillDate datetime\n RegType flag\n CateName varchar(30)\n IsAlter flag\n"
          " LastDate datetime\n DJZT flag\n boolCheck flag\n Ysje,ssje,Yfje,sfje,balance money\n UnitName varchar(200)\n"
          " OrderID int\n FeePrs varchar(20)\n SubUnitName varchar(50)\n MonthCounts,BeginMonth,EndMonth varchar(10)");
    s.add("table E_unitinfo\n BillBegin money");
    // the old ledger in the new form
    const QString unitNames = QStringLiteral(
        "update b_shoutpay set unitname=(select max(b.unitname) from e_unitinfo b where b.unitid=b_shoutpay.unitid) "
        "where exists (select 1 from e_unitinfo b where b.unitid=b_shoutpay.unitid)");
    s.sql(unitNames);
    s.sql(QStringLiteral("update b_shoutpay set billdate=bytime where billdate is null"));
    s.sql(QStringLiteral("update b_shoutpay set RegType='8',CateName=?,ysje=totalpay where lower(InOut)='in'"),
          {QStringLiteral("应收帐款")});
    s.sql(QStringLiteral("update b_shoutpay set RegType='9',CateName=?,yfje=totalpay where lower(InOut)='out'"),
          {QStringLiteral("应付帐款")});
    s.sql(QStringLiteral("update b_shoutpay set InOut='OUT'"));
    s.sql(QStringLiteral("insert into b_shoutpay (RegType,CateName,ssje,InOut,WageListID,UnitID,BillDate,PayMonth,FeePrs,FeeType,"
                         "FeeName,ByTime,ByOprName) select '8',?,FeeIn,'In',WageListID,UnitID,FeeDate,FeeMonth,FeePrs,FeeType,"
                         "FeeRemark,ByTime,ByPrsName from b_unitfeeinout where FeeIn>0"),
          {QStringLiteral("应收结算")});
    s.sql(QStringLiteral("insert into b_shoutpay (RegType,CateName,sfje,InOut,WageListID,UnitID,BillDate,PayMonth,FeePrs,FeeType,"
                         "FeeName,ByTime,ByOprName) select '9',?,FeeOut,'In',WageListID,UnitID,FeeDate,FeeMonth,FeePrs,FeeType,"
                         "FeeRemark,ByTime,ByPrsName from b_unitfeeinout where FeeOut>0"),
          {QStringLiteral("应付结算")});
    s.sql(unitNames);
    renameModule(s, "单位应收帐款", "frmUnitZWWL8", "FrmShoutPay");
    renameModule(s, "单位应付帐款", "frmUnitZWWL9", "frmUnitFeeInOut");
    s.sql(QStringLiteral("update a_module set if_visible='0' where lower(amfile)=lower('FrmShoutPayDiff')"));
}

void step175(Step& s)
{
    s.sysPara(QStringLiteral("YearSDSType"), QStringLiteral("年终奖方式(1:乘12 2:不乘12)"), QStringLiteral("1"));
    s.add("table D_InsureType\n MoreToOne flag");
    for (const char* t : {"B_PrsRetire", "D_ExcelPara", "B_MediSYJT", "B_MediZYBX"})
        s.create(QString::fromLatin1(t));
    s.widen(QStringLiteral("a_syspara"), QStringLiteral("SettingTitle"), 100);
    s.sysPara(QStringLiteral("MediCreate"), QStringLiteral("医疗保险代码"), QStringLiteral("A04"));
    s.sysPara(QStringLiteral("InsureComputer"), QStringLiteral("工资保险计算(1参保内;0根据基数)"), QStringLiteral("1"));
    s.module("0200", "保险增减人员导入", "frmInsureAddDelImport", "02", 10, "2", "1", QStringLiteral("0"));
    s.module("0209", "生育费用", "", "02", 9, "2", "1", QStringLiteral("9"));
    const char* medical[][4] = {
        {"020901", "生育备案", "frmMediBA", "1"},           {"020902", "生育备案审批", "frmMediBAAudit", "1"},
        {"020903", "医保住院报销单", "frmMediZYBX", "1"},     {"020904", "医保住院报销财务核实", "frmMediZYBXCheck1", "0"},
        {"020905", "医保住院报销财务经理审批", "frmMediZYBXCheck2", "0"}, {"020906", "医保住院报销领导审批", "frmMediZYBXCheck3", "0"},
        {"020907", "医保住院报销领取", "frmMediZYBXDone", "1"}, {"020908", "生育津贴", "frmMediSYJT", "1"},
        {"020909", "生育津贴到帐", "frmMediSYJTDone", "1"},   {"020910", "生育津贴领用", "frmMediSYJTLY", "1"},
    };
    for (const auto& m : medical)
        s.module(m[0], m[1], m[2], "0209", 10, "2", m[3], QVariant(QMetaType(QMetaType::QString)));
    s.module("1050", "个人工资费用统计", "frmGZStat", "10", 10, "1", "1", QStringLiteral("23"));
    s.module("1051", "生育备案查询", "frmMediSYJTSearch", "10", 10, "1", "1", QStringLiteral("30"));
    s.dictType(QStringLiteral("医保住院原因"), 0);
    s.dictType(QStringLiteral("医保住院费用"), 0);
}

void step176(Step& s)
{
    s.add("table b_shoutpay\n FeeKind varchar(50)");
    s.widen(QStringLiteral("b_shoutpay"), QStringLiteral("FeeName"), 100);
    s.dictType(QStringLiteral("往来帐费用类别"), 0);
    s.create(QStringLiteral("b_UnitYSFee"));
}

void step177(Step& s)
{
    const QVariant none(QMetaType(QMetaType::QString));
    s.module("0613", "Excel参数设置", "frmExcelParaSet", "06", 10, "2", "1", none);
    s.module("0614", "Excel替换", "frmExcelReplace", "06", 10, "2", "1", none);
    s.module("0906", "帐务往来总帐", "frmUnitZWWLTotal", "09", 10, "1", "1", none);
}

void step178(Step& s)
{
    renameModule(s, "单位应收帐款查询", "frmUnitZWWL8Search", "frmNShutPaySearch");
    renameModule(s, "单位应付帐款查询", "frmUnitZWWL9Search", "frmYShutPaySearch");
    // its own code: 1051 already belongs to the maternity search
    s.module("1054", "人员保险信息查询", "frmPrsInsureSearch", "10", 10, "1", "1", QStringLiteral("021"));
}

void step179(Step& s)
{
    s.create(QStringLiteral("B_PrsRetire"));
    s.module("1052", "退休人员查询", "frmPrsRetireSearch", "10", 10, "1", "1", QStringLiteral("51"));
    s.module("0408", "人员退休登记", "frmPrsRetire", "04", 10, "2", "1", kNoItemIndex);
}

void step180(Step& s)
{
    s.module("1053", "保险台帐查询", "frmUnitMonthDZDSearch", "10", 10, "1", "1", QStringLiteral("021"));
}

// The 18-character identity number of every person that has none yet, in
// one statement: the 18-character form of a 15-digit number, an
// 18-character number in capitals; other numbers give none.
void fillPrsCode18(Step& s)
{
    const QString code = QStringLiteral("trim(PrsCode)");
    s.sql(QStringLiteral("update e_unitperson set PrsCode18=case when length(%1)=18 then upper(%1) else %2 end "
                         "where PrsCode is not null and coalesce(PrsCode18,'')='' and (length(%1)=18 or "
                         "(length(%1)=15 and trim(%1,'0123456789')=''))")
              .arg(code, SqlIDCard15To18(code)));
}

void step181(Step& s)
{
    s.add("table e_unitinfo\n CWCode varchar(20)");
    s.add("table e_unitperson\n PrsCode18 varchar(20)");
    fillPrsCode18(s);
    s.add("table e_unitperson\n UnitA02Code,UnitA03Code,UnitA04Code,UnitA05Code,UnitA06Code varchar(30)");
    s.create(QStringLiteral("E_UnitPrsRela"));
    s.sql(QStringLiteral("insert into E_UnitPrsRela (UnitID,PrsID,PrsState,SubUnitName,DeptName,ContractType,WorkStation,Duty,"
                         "InDate,ByTime,ByOprName) select UnitID,PrsID,PrsState,SubUnitName,DeptName,ContractType,WorkStation,"
                         "Duty,ContractBeginDate,ByTime,ByOprName from E_UnitPerson p where not exists "
                         "(select 1 from E_UnitPrsRela r where r.PrsID=p.PrsID)"));
    s.add("table e_unitinfo\n A0kSubType varchar(20)\n A0kUnitRate,A0kPrsRate,A0kFixed,A0kBasic,A0kSX,A0kXX money");
    s.add("table b_A0kprschange\n InsureSubType varchar(20)");
    s.create(QStringLiteral("B_UnitMonthKPI_Detail"));
    s.add("table B_UnitMonthKPI_Detail\n CWCode varchar(30)\n UnitA0kCode varchar(30)");
    s.add("table B_UnitMonthKPI\n CWCode varchar(30)");
    s.add("table b_A0kPrsChange\n SubUnitName varchar(50)\ntable b_UnitMonthFee\n SubUnitName varchar(50)\n"
          "table b_A0kMonthTotal\n SubUnitName varchar(50)");
    s.createPerKind(QStringLiteral("B_A0kMonthTotalDetail"));
    s.create(QStringLiteral("B_UnitMonthKPI_SubUnit"));
    s.add("table B_A0kMonthTotal\n Remark varchar(50)\ntable B_A0kMonthTotalDetail\n Remark varchar(50)");
    s.add("table E_UnitContract\n SubUnitName varchar(50)");
    s.createPerKind(QStringLiteral("B_A0kMonthChangeBasic"));
    // A person without a management fee takes the company's. The fees go
    // into a keyed scratch table first: the companies' UnitID may have no
    // index, and looking it up for each person would read them all each time.
    s.sql(QStringLiteral("create temporary table upgrade_unitfee as select unitid as UnitID, max(managefee) as ManageFee "
                         "from e_unitinfo where unitid is not null group by unitid"));
    s.sql(QStringLiteral("create unique index upgrade_unitfee_unit on upgrade_unitfee (UnitID)"));
    s.sql(QStringLiteral("update e_unitperson set managefee=(select t.ManageFee from upgrade_unitfee t where "
                         "t.UnitID=e_unitperson.unitid) where coalesce(managefee,0)=0 and unitid in "
                         "(select UnitID from upgrade_unitfee)"));
    s.sql(QStringLiteral("drop table upgrade_unitfee"));
}

void step185(Step& s)
{
    s.add("table B_UnitFeeInOut\n boolSubmit flag\n boolEffect flag\n EffectByTime datetime\n EffectByOprName varchar(30)\n"
          " boolExport flag\n AccountCode varchar(50)\n AccountName varchar(80)");
    s.add("table e_unitperson\n A0kSubTypeName varchar(50)");
    s.add("table D_InsureSubTypeName\n ColorName varchar(50)", true);
    s.dictType(QStringLiteral("会计科目"), 3);
    s.module("09021", "财务收费确认", "frmUnitFeeInOutEffect", "09", 10, "1", "1", kNoItemIndex);
    s.sql(QStringLiteral("update a_module set amname=? where amcode='130009'"), {QStringLiteral("保险名称参数设置")});
    s.sql(QStringLiteral("update a_module set amname=? where amcode='1300091'"), {QStringLiteral("保险类型设置")});
    s.module("1300093", "保险子类型设置", "frmInsureSubTypeBili", "1300", 10, "1", "1", kNoItemIndex);
    s.create(QStringLiteral("D_InsureSubTypeName"));
    // the import map offers the new sub-type name columns beside the sub-types
    s.sql(QStringLiteral("insert into A_SysImportPara (opr_code,d_table,d_cfield,d_efield,field_type,orderid,Remark) "
                         "select a.opr_code,a.d_table,a.d_cfield,a.d_efield || 'Name',a.field_type,a.orderid,a.Remark "
                         "from A_SysImportPara a where lower(a.d_table)='e_unitperson' and lower(a.d_efield) like 'a0%subtype' "
                         "and not exists (select 1 from A_SysImportPara c where lower(c.d_table)='e_unitperson' and "
                         "lower(c.d_efield)=lower(a.d_efield || 'Name') and coalesce(c.opr_code,'')=coalesce(a.opr_code,''))"));
    s.sql(QStringLiteral("update A_SysImportPara set d_cfield=replace(d_cfield,?,'') where lower(d_table)='e_unitperson' and "
                         "lower(d_efield) like 'a0%subtype'"),
          {QStringLiteral("子")});
}

void step186(Step& s) { s.add("table e_unitinfo\n NSRCode varchar(50)"); }

void step187(Step& s)
{
    s.add("table e_unitinfo\n ManageType varchar(50)");
    s.add("table e_unitperson\n BoolA0kPause flag");
    for (const QString& k : InsureKinds())
        for (const char* t : {"B_%1YearZJList", "B_%1YearZJPrs", "B_%1YearZJTotal"})
            s.create(QString::fromLatin1(t).arg(k));
    s.create(QStringLiteral("D_InsureBasic_His"));
    s.createPerKind(QStringLiteral("B_A0kMonthPause"));
    s.add("table a_operator\n DataLevel varchar(20)");
}

void step188(Step& s)
{
    s.add("table B_A0kYearZJPrs\n MonthCount int");
    s.add("table E_Unitinfo\n UnitIntState int");
    s.sql(QStringLiteral("update E_Unitinfo set UnitIntState=2 where Unitstate=?"), {QStringLiteral("正常")});
    s.sql(QStringLiteral("update E_Unitinfo set UnitIntState=3 where Unitstate=?"), {QStringLiteral("终止")});
    s.add("table E_UnitPerson\n PrsIntState int");
    s.sql(QStringLiteral("update e_unitperson set PrsIntState=case when prsstate=? then 2 else 3 end where prsstate in (?,?)"),
          {QStringLiteral("在职"), QStringLiteral("在职"), QStringLiteral("离职")});
    s.add("table E_UnitPerson\n selected flag");
    s.createPerKind(QStringLiteral("B_A0kMonthJSD"));
}

// Identity numbers are kept with a capital check letter: a number typed
// with a small x is the same person as one with a capital X.
void step200(Step& s)
{
    for (const char* c : {"PrsCode", "PrsCode18"})
        s.sql(QStringLiteral("update e_unitperson set %1=upper(%1) where length(%1)=18 and %1<>upper(%1)")
                  .arg(QLatin1String(c)));
}

// The contract-termination register keeps the code of the wage list whose
// posting wrote a row ("G" and six digits); older servers declared the
// column as a number. The local-file database holds the text as it is.
void step201(Step& s)
{
    if (!s.ok() || !s.isPostgres())
        return;
    const QString type = s.columnType(QStringLiteral("B_ContractStop"), QStringLiteral("WageListID"));
    if (type.isEmpty() || type.startsWith(QLatin1String("character")))
        return;
    // the width a new database gives the column
    const schema::Table* t = schema::Declared().find(QStringLiteral("B_ContractStop"));
    const schema::Column* c = t ? t->column(QStringLiteral("WageListID")) : nullptr;
    const int width = c && c->length > 0 ? c->length : 20;
    s.sql(QStringLiteral("alter table B_ContractStop alter column WageListID type varchar(%1) using WageListID::text").arg(width));
}

// The service charge tables take the widths of the rows they copy: the
// client's and the person's names and identity numbers, the catalogue's
// unit of measure (the server refuses a longer value).
void step202(Step& s)
{
    for (const char* t : {"B_UnitServiceFee", "B_PrsServiceFee", "E_UnitService", "E_PrsService"}) {
        const QString table = QString::fromLatin1(t);
        s.widen(table, QStringLiteral("UnitName"), 200);
        if (table != QLatin1String("E_UnitService")) {
            s.widen(table, QStringLiteral("PrsName"), 100);
            s.widen(table, QStringLiteral("PrsCode"), 50);
        }
        if (table.startsWith(QLatin1String("B_")))
            s.widen(table, QStringLiteral("Unit"), 10);
    }
}

// The monthly figures take the client's short name as wide as the client
// register holds it: the month's rows are copied from it in one statement.
void step203(Step& s) { s.widen(QStringLiteral("B_UnitMonthKPI"), QStringLiteral("ShortName"), 100); }

// The monthly statement's sub-unit and person rows take the widths of the
// rows they copy (the client's codes, names and short name, the persons'
// sub-types and codes), and are found by client and month through an index.
void step204(Step& s)
{
    s.widen(QStringLiteral("B_UnitMonthKPI_SubUnit"), QStringLiteral("UnitA01Code"), 50);
    s.widen(QStringLiteral("B_UnitMonthKPI_SubUnit"), QStringLiteral("SubUnitName"), 200);
    s.widen(QStringLiteral("B_UnitMonthKPI_SubUnit"), QStringLiteral("ShortName"), 100);
    for (const QString& k : InsureKinds()) {
        s.widen(QStringLiteral("B_UnitMonthKPI_Detail"), QStringLiteral("Unit%1Code").arg(k), 50);
        s.widen(QStringLiteral("B_UnitMonthKPI_Detail"), QStringLiteral("%1SubType").arg(k), 50);
    }
    s.create(QStringLiteral("B_UnitMonthKPI_SubUnit"));
    s.create(QStringLiteral("B_UnitMonthKPI_Detail"));
}

// Recruitment's tables in their full form (an old database's narrow tables
// gain the columns the windows write and missing tables are made.
void step205(Step& s)
{
    // the indexes of tables that exist come with the declared schema at
    // connection, which leaves out a unique index over duplicate batch codes
    for (const char* t : {"E_Arch", "E_ZPUnit", "B_PrsAppJob", "B_ArchImport"}) {
        const QString table = QString::fromLatin1(t);
        if (s.tableExists(table))
            s.addDeclared(table);
        else
            s.create(table);
    }

    // The registers of recruitment filing, transfer-in, temporary archives and
    // their regularisation, the receipt stamp of the materials;
    // each material names the register row that wrote it, so that an undo takes
    // back exactly its own materials.
    s.add("table B_PrsArch\n PrsID varchar(20)\n boolRecv flag\n RegTable varchar(30)\n RegID int\n boolPrsRecv flag\n"
          " PrsRecvByDate datetime\n PrsRecvByOprName varchar(20)",
          true);
    s.add("table E_UnitPerson\n ZCDate date");
    s.create(QStringLiteral("B_PrsArch"));
    for (const char* t : {"B_WorkConfirm", "B_ArchZR", "B_ArchTemp", "B_PrsArchTempToNormal"})
        s.create(QString::fromLatin1(t));
}

// The last piece's registers: vacancies and applications, supplier batches
// and their fees, applicant fees, archive letters, the archive KPIs and the
// agencies' tools. Each block makes its own tables and columns.
void step206(Step& s)
{
    // vacancies and applications
    s.create(QStringLiteral("b_jobinfo"));
    if (s.tableExists(QStringLiteral("B_AppJob")))
        s.addDeclared(QStringLiteral("B_AppJob"));
    else
        s.create(QStringLiteral("B_AppJob"));

    // supplier batches and their fees
    s.create(QStringLiteral("B_ArchFee"));

    // hiring and applicant fees
    s.create(QStringLiteral("B_AppJobFee"));

    // archive transfer-out letters
    s.create(QStringLiteral("B_JSX"));
    s.create(QStringLiteral("B_GZMove"));
    s.add("table E_UnitPerson\n ZCUnitName varchar(200)", true);

    // archive KPIs
    for (const char* t : {"B_UnitMonthArchKPI", "B_UnitMonthArchedKPI", "B_PrsArchFlow", "B_PrsArch"})
        s.create(QString::fromLatin1(t));
    // the wage rows' month index, where the rows carry their month
    if (s.columnExists(QStringLiteral("B_MonthWage"), QStringLiteral("TheMonth")))
        s.create(QStringLiteral("B_MonthWage"));

    // the agencies' tools and the change register
    s.create(QStringLiteral("D_InsureDictCode"));

    (void)s;
}

// A list's wage rows found by list and person: the list's changes look up a
// person's row on this and the previous list.
void step207(Step& s)
{
    // a table from before the rows named their list gets it with its columns
    if (s.columnExists(QStringLiteral("B_MonthWage"), QStringLiteral("WageListID")) &&
        s.columnExists(QStringLiteral("B_MonthWage"), QStringLiteral("PrsID")))
        s.sql(QStringLiteral("create index if not exists ix_b_monthwage_wagelistid_prsid on B_MonthWage (WageListID,PrsID)"));
}

// Identity numbers are compared in one form: a person's 18-character number
// with a capital check letter (the number as typed stays), the talent pool's
// and the applications' numbers in their 18-character form with a capital
// check letter.
void step208(Step& s)
{
    s.sql(QStringLiteral("update e_unitperson set PrsCode18=upper(PrsCode18) where PrsCode18<>upper(PrsCode18)"));
    fillPrsCode18(s);
    const QString code = QStringLiteral("trim(PrsCode)");
    const QString stored = QStringLiteral("upper(%1)").arg(SqlIDCard15To18(code));
    for (const char* t : {"B_PrsAppJob", "B_AppJob"})
        if (s.tableExists(QLatin1String(t)))
            s.sql(QStringLiteral("update %1 set PrsCode=%2 where PrsCode<>%2").arg(QLatin1String(t), stored));
}

void versionOnly(Step&) {}

struct LadderStep {
    const char* from;
    const char* to;
    void (*run)(Step&);
};

const LadderStep kLadder[] = {
    {"1.54", "1.55", step154}, {"1.55", "1.56", step155}, {"1.56", "1.57", versionOnly}, {"1.57", "1.58", versionOnly},
    {"1.58", "1.59", versionOnly}, {"1.59", "1.60", versionOnly}, {"1.60", "1.61", versionOnly}, {"1.61", "1.62", versionOnly},
    {"1.62", "1.63", versionOnly}, {"1.63", "1.64", versionOnly}, {"1.64", "1.65", step164}, {"1.65", "1.66", step165},
    {"1.66", "1.67", step166}, {"1.67", "1.68", step167}, {"1.68", "1.69", step168}, {"1.69", "1.70", step169},
    {"1.70", "1.71", step170}, {"1.71", "1.72", step171}, {"1.72", "1.73", step172}, {"1.73", "1.74", step173},
    {"1.74", "1.75", step174}, {"1.75", "1.76", step175}, {"1.76", "1.77", step176}, {"1.77", "1.78", step177},
    {"1.78", "1.79", step178}, {"1.79", "1.80", step179}, {"1.80", "1.81", step180}, {"1.81", "1.85", step181},
    {"1.85", "1.86", step185}, {"1.86", "1.87", step186}, {"1.87", "1.88", step187}, {"1.88", "2.00", step188},
    {"2.00", "2.01", step200}, {"2.01", "2.02", step201},
    {"2.02", "2.03", step202}, {"2.03", "2.04", step203}, {"2.04", "2.05", step204},
    {"2.05", "2.06", step205}, {"2.06", "2.07", step206},
    {"2.07", "2.08", step207}, {"2.08", "2.09", step208},
};

bool isOld(const QString& version) { return version < QLatin1String(kCurrentSchemaVersion); }

}  // namespace

bool IsOldDataBaseVersion()
{
    QSqlQuery q(Connection());
    if (!Connection().isOpen() || !q.exec(QStringLiteral("select Version from A_Version")))
        return true;
    DBVersion = q.next() ? q.value(0).toString().trimmed() : QString();
    return isOld(DBVersion);
}

QStringList UpgradeStartVersions()
{
    QStringList out;
    for (const LadderStep& st : kLadder)
        out << QString::fromLatin1(st.from);
    return out;
}

UpgradeOutcome RunSchemaUpgrade()
{
    // the ladder's steps set rows up, as the schema work does
    const rowowners::WriterScope setup(rowowners::WriterScope::Kind::Setup, "schema upgrade");
    UpgradeOutcome out;
    QString version = DBVersion;
    for (const LadderStep& st : kLadder) {
        if (version != QLatin1String(st.from))
            continue;
        const QString to = QString::fromLatin1(st.to);
        // SQLite: a step begun while another workstation writes (its own
        // step, its schema work) waits for it, however long
        std::optional<TransactionGuard> began;
        QElapsedTimer waited;
        for (;;) {
            began.emplace(TransactionGuard::AllOrNothing);
            if (began->started() || !LastTransactionBusy())
                break;
            began.reset();
            if (!waited.isValid())
                waited.start();
            schema::NoteSchemaWait(int(waited.elapsed() / 1000));
        }
        if (waited.isValid())
            schema::NoteSchemaWait(-1);
        TransactionGuard& guard = *began;
        Step s(Connection());
        QString err;
        QSqlDatabase db = Connection();
        if (!guard.started())
            s.failWith(LastTransactionError());
        else if (!schema::LockSchemaWork(db, &err))
            s.failWith(err);
        if (s.ok()) {
            // Another workstation may have climbed while this one waited
            // for the lock: go on from where the database is now.
            bool read = false;
            const QString now = GetValue(QStringLiteral("select Version from A_Version"), {}, &read).toString().trimmed();
            if (!read) {
                s.failWith(QStringLiteral("无法读取数据库版本"));
            } else if (now != version) {
                guard.rollback();
                version = now;
                DBVersion = now;
                continue;
            }
        }
        if (s.ok())
            st.run(s);
        s.sql(QStringLiteral("update A_Version set Version=? where trim(Version)=?"), {to, version});
        if (!s.ok() || !guard.commit()) {
            guard.rollback();
            out.version = version;
            out.message = QStringLiteral("数据库从版本%1升级到版本%2失败，本步骤的修改已全部撤销，数据库仍为版本%1。请与系统管理员联系！")
                              .arg(version, to);
            MsgBox(out.message, kCaption, MB_OK | MB_ICONSTOP);
            return out;
        }
        version = to;
        DBVersion = to;
    }
    out.version = version;
    out.reached = !isOld(version);
    if (!out.reached) {
        out.message = QStringLiteral("数据库版本“%1”无法自动升级到%2，数据库未作修改。请与系统管理员联系！")
                          .arg(version, QLatin1String(kCurrentSchemaVersion));
        MsgBox(out.message, kCaption, MB_OK | MB_ICONSTOP);
    }
    return out;
}
