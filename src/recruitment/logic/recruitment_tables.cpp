/*
 * Declares the recruitment tables to the schema and fills the catalogue of fields that the search
 * frames offer. The tables are described in one block of text handed to DeclareTables, followed by
 * the notices for duplicate rows and a seed function. The seed walks a fixed list and adds the
 * entries D_SQL_Field lacks, leaving those present as they are. The list and the table text name
 * the same columns separately, so renaming or retyping a column means changing both.
 */
#include "recruitment/logic/recruitment_tables.h"

#include "foundation/schema.h"
#include "foundation/schema_text.h"

#include <QSqlError>
#include <QSqlQuery>

namespace recruitment_tables {

// The fields the search frames of the recruitment windows offer, per table:
// caption, column and type.
struct TRecruitSearchField {
    // The type is varchar, int, date or number in the list below; number stands beside columns
    // that the schema text declares as money, such as ShouldFeeNum.
    const char *table, *caption, *column, *type;
};

// Rows of one table must stay together and in display order, because the seed numbers them by
// position and starts again whenever the table name changes. Types follow the schema text: the
// PrsCount of b_JobInfo is varchar because that column is text there, while the PrsCount of
// B_ArchImport is int. Spelling may differ from the schema text in case, as with e_arch and
// E_Arch, since the seed's existence test ignores case. The spelling here is the one stored in
// D_SQL_Field.
const TRecruitSearchField kRecruitSearchFields[] = {
    {"e_arch", "编号", "ser_id", "varchar"},         {"e_arch", "单位名", "unit_name", "varchar"},
    {"e_arch", "营业执照", "yyzz", "varchar"},       {"e_arch", "许可证号", "xkzh", "varchar"},
    {"e_arch", "字母简称", "short_name", "varchar"}, {"e_arch", "联系人", "prs_name", "varchar"},
    {"e_arch", "性别", "sex", "varchar"},            {"e_arch", "地址", "address", "varchar"},
    {"e_arch", "邮编", "post", "varchar"},           {"e_arch", "电话", "phone", "varchar"},
    {"e_arch", "传真", "fax", "varchar"},            {"e_arch", "手机", "handphone", "varchar"},
    {"e_arch", "电子邮件", "e_mail", "varchar"},     {"e_arch", "信用度", "credit", "int"},
    {"e_arch", "开户行", "bank", "varchar"},         {"e_arch", "银行帐号", "account", "varchar"},
    {"e_arch", "税号", "tax", "varchar"},            {"e_arch", "备注", "remark", "varchar"},
    {"e_ZPUnit", "编号", "UnitID", "varchar"},       {"e_ZPUnit", "单位名", "UnitName", "varchar"},
    {"e_ZPUnit", "简称", "ShortName", "varchar"},    {"e_ZPUnit", "客户类型", "CustomType", "varchar"},
    {"e_ZPUnit", "单位网址", "Http", "varchar"},     {"e_ZPUnit", "单位电话", "Phone", "varchar"},
    {"e_ZPUnit", "单位地址", "Address", "varchar"},  {"e_ZPUnit", "单位邮编", "Post", "varchar"},
    {"e_ZPUnit", "开户行", "BankName", "varchar"},   {"e_ZPUnit", "银行账号", "AccountCode", "varchar"},
    {"e_ZPUnit", "注册资金", "RegFund", "varchar"},  {"e_ZPUnit", "企业规模", "CorpSize", "varchar"},
    {"e_ZPUnit", "企业人数", "CorpPrsCount", "int"}, {"e_ZPUnit", "上市情况", "ComeMarket", "varchar"},
    {"e_ZPUnit", "市场地位", "MarketPlace", "varchar"}, {"e_ZPUnit", "所属行业", "VocaType", "varchar"},
    {"e_ZPUnit", "联系人", "LinkPrsName", "varchar"}, {"e_ZPUnit", "联系人电话", "LinkPrsPhone", "varchar"},
    {"e_ZPUnit", "联系人手机", "LinkPrsMobile", "varchar"}, {"e_ZPUnit", "所属部门", "LinkPrsDept", "varchar"},
    {"e_ZPUnit", "联系人职务", "LinkPrsDuty", "varchar"}, {"e_ZPUnit", "添加时间", "ByTime", "date"},
    {"e_ZPUnit", "添加人员", "ByOprName", "varchar"}, {"e_ZPUnit", "备注", "Remark", "varchar"},
    {"b_JobInfo", "岗位编号", "JobID", "varchar"},     {"b_JobInfo", "招聘单位", "UnitName", "varchar"},
    {"b_JobInfo", "招聘岗位", "WorkStation", "varchar"}, {"b_JobInfo", "求职性质", "JobType", "varchar"},
    {"b_JobInfo", "工作地点", "WorkAddr", "varchar"},  {"b_JobInfo", "需求人数", "PrsCount", "varchar"},
    {"b_JobInfo", "薪酬", "Wage", "varchar"},          {"b_JobInfo", "工作性质", "WorkType", "varchar"},
    {"b_JobInfo", "工作经验", "ExperNeed", "varchar"}, {"b_JobInfo", "性别要求", "SexNeed", "varchar"},
    {"b_JobInfo", "学历要求", "EduNeed", "varchar"},   {"b_JobInfo", "专业要求", "SpecNeed", "varchar"},
    {"b_JobInfo", "发布日期", "IssueDate", "date"},    {"b_JobInfo", "有效期", "OutOfDate", "date"},
    {"b_JobInfo", "联系部门", "LinkDept", "varchar"},  {"b_JobInfo", "联系人", "LinkPrs", "varchar"},
    {"b_JobInfo", "添加时间", "ByTime", "date"},       {"b_JobInfo", "添加人员", "ByOprName", "varchar"},
    {"B_AppJob", "姓名", "PrsName", "varchar"},        {"B_AppJob", "身份证号", "PrsCode", "varchar"},
    {"B_AppJob", "性别", "Sex", "varchar"},            {"B_AppJob", "学历", "HighestEdu", "varchar"},
    {"B_AppJob", "所学专业", "SpecName", "varchar"},   {"B_AppJob", "籍贯", "Native", "varchar"},
    {"B_AppJob", "求职单位", "UnitName", "varchar"},   {"B_AppJob", "应聘岗位", "WorkStation", "varchar"},
    {"B_AppJob", "求职性质", "JobType", "varchar"},    {"B_AppJob", "推荐供应商", "ArchName", "varchar"},
    {"B_AppJob", "所属批次", "ImportCode", "varchar"}, {"B_AppJob", "输送时间", "SendDate", "date"},
    {"B_AppJob", "户口性质", "HKKind", "varchar"},     {"B_AppJob", "联系电话", "HomePhone", "varchar"},
    {"B_AppJob", "联系手机", "Mobile", "varchar"},     {"B_AppJob", "添加时间", "ByTime", "date"},
    {"B_AppJob", "添加人员", "ByOprName", "varchar"},
    {"B_PrsAppJob", "应聘岗位", "WorkStation", "varchar"}, {"B_PrsAppJob", "姓名", "PrsName", "varchar"},
    {"B_PrsAppJob", "性别", "Sex", "varchar"},       {"B_PrsAppJob", "身份证号", "PrsCode", "varchar"},
    {"B_PrsAppJob", "婚姻状况", "BoolMarry", "varchar"}, {"B_PrsAppJob", "输送批次", "ImportCode", "varchar"},
    {"B_PrsAppJob", "输送时间", "SendDate", "date"},  {"B_PrsAppJob", "推荐供应商", "ArchName", "varchar"},
    {"B_PrsAppJob", "学历", "HighestEdu", "varchar"}, {"B_PrsAppJob", "本市地址", "LiveAddress", "varchar"},
    {"B_PrsAppJob", "联系电话", "HomePhone", "varchar"}, {"B_PrsAppJob", "联系手机", "Mobile", "varchar"},
    {"B_PrsAppJob", "出生日期", "Birthday", "date"},  {"B_PrsAppJob", "民族", "Nation", "varchar"},
    {"B_PrsAppJob", "户口性质", "HKKind", "varchar"}, {"B_PrsAppJob", "籍贯", "Native", "varchar"},
    {"B_PrsAppJob", "所学专业", "SpecName", "varchar"}, {"B_PrsAppJob", "工作经验", "Exper", "varchar"},
    {"B_PrsAppJob", "求职意向", "WorkDirection", "varchar"}, {"B_PrsAppJob", "备注", "Remark", "varchar"},
    {"B_PrsAppJob", "登记时间", "ByTime", "date"},    {"B_PrsAppJob", "登记人员", "ByOprName", "varchar"},
    {"B_ArchImport", "推荐批次", "ImportCode", "varchar"}, {"B_ArchImport", "编号", "ArchID", "varchar"},
    {"B_ArchImport", "供应商名称", "ArchName", "varchar"}, {"B_ArchImport", "导入时间", "ByTime", "date"},
    {"B_ArchImport", "导入人员", "ByOprName", "varchar"}, {"B_ArchImport", "应收金额", "ShouldFeeNum", "number"},
    {"B_ArchImport", "已收金额", "FeeNum", "number"},       {"B_ArchImport", "欠费金额", "DiffFeeNum", "number"},
    {"B_ArchImport", "推荐总人数", "SendPrsCount", "int"}, {"B_ArchImport", "邀请人数", "PrsCount", "int"},
    {"B_ArchImport", "面试通过人数", "Pass1Count", "int"}, {"B_ArchImport", "体检通过人数", "Pass2Count", "int"},
    {"B_ArchImport", "培训通过人数", "Pass3Count", "int"}, {"B_ArchImport", "录用通过人数", "SucceedCount", "int"},
};

// Can be run repeatedly: a second run finds its entries present and inserts nothing. It stops at
// the first statement that fails, writes the driver's text to error, which must not be null, and
// returns false. Entries inserted before the failure are not undone here, so taking them back is
// up to the caller's transaction.
bool seedRecruitSearchFields(QSqlDatabase& db, QString* error)
{
    QSqlQuery q(db);
    // Inserts only when no entry exists for the same table and column, compared in lower case. The
    // caption is not part of the test, so an entry whose caption, type or order was changed keeps
    // those changes. The statement has seven placeholders: five for the new entry, then table and
    // column once more for the test. It is prepared once and executed again for each field.
    q.prepare(QStringLiteral("insert into D_SQL_Field (d_table,d_cfield,d_efield,field_type,orderid) select ?,?,?,?,? "
                             "where not exists (select 1 from D_SQL_Field where lower(d_table)=lower(?) "
                             "and lower(d_efield)=lower(?))"));
    int order = 0;
    QString lastTable;
    for (const TRecruitSearchField& f : kRecruitSearchFields) {
        const QString table = QLatin1String(f.table), column = QLatin1String(f.column);
        // Numbering restarts with each table. The 18 fields of e_arch get 1 to 18, and 编号 of
        // e_ZPUnit after them gets 1 again.
        if (table != lastTable) {
            order = 0;
            lastTable = table;
        }
        // The order of this list is the order of the seven placeholders. The number goes up even
        // when the entry exists and nothing is inserted, so a missing third field still gets 3.
        // Captions are read as UTF-8 because they are Chinese; the other texts are plain ASCII.
        // Executing the query starts the positions over, so the next field binds its values from
        // the first placeholder.
        for (const QVariant& v : {QVariant(table), QVariant(QString::fromUtf8(f.caption)), QVariant(column),
                                  QVariant(QLatin1String(f.type)), QVariant(++order), QVariant(table), QVariant(column)})
            q.addBindValue(v);
        if (!q.exec()) {
            *error = q.lastError().text();
            return false;
        }
    }
    return true;
}

}  // namespace recruitment_tables

// Suppliers (correspondents of kind 1), recruiting companies, the talent
// pool, the supplier batches and their fees, the applications to vacancies
// (a hired applicant's row has succeed '1') and the applicants' fees.
void DeclareRecruitmentTables(schema::Schema& s)
{
    // Names separated by commas share the type that follows. ArchID, ArchName and ImportCode have
    // the same widths wherever they occur in B_PrsAppJob, B_ArchImport, B_ArchFee and B_AppJob;
    // widening one means widening the others, as values are joined and compared across them. The
    // unique ImportCode gives a batch code one row and so one supplier, the rule the
    // recommendation save checks before writing. The unique JobID,PrsID of B_AppJob makes the fee
    // query's join find one application for a fee. B_PrsAppJob must keep the columns the save
    // writes.
    DeclareTables(s, QStringLiteral("recruitment"), R"(
table E_Arch
  ID id
  kind_id int
  ser_id varchar(20)
  unit_name varchar(200)
  yyzz,xkzh varchar(50)
  shortname1,shortname2,shortname3 varchar(50)
  short_name varchar(50)
  prs_name varchar(50)
  sex varchar(20)
  post varchar(20)
  address varchar(200)
  phone,fax,handphone varchar(50)
  e_mail varchar(100)
  http varchar(200)
  credit int
  bank varchar(100)
  account,tax varchar(50)
  remark varchar(500)
  Photo1,Photo2 image
  index kind_id,unit_name
  index ser_id

table E_ZPUnit
  ID id
  UnitID varchar(20)
  UnitName varchar(200)
  ShortName varchar(100)
  CustomType varchar(100)
  RegFund varchar(100)
  CorpSize varchar(50)
  CorpPrsCount int
  ComeMarket varchar(100)
  MarketPlace varchar(50)
  ServiceItem varchar(500)
  VocaType varchar(50)
  LinkPrsName varchar(50)
  LinkPrsSex varchar(20)
  LinkPrsPhone,LinkPrsMobile,LinkPrsFax varchar(50)
  LinkPrsDept,LinkPrsDuty varchar(100)
  LinkPrsEMail varchar(100)
  Http,Address varchar(200)
  Post varchar(20)
  Phone varchar(50)
  BankName,AccountName varchar(100)
  AccountCode varchar(50)
  ByTime date
  ByOprName varchar(20)
  Remark varchar(500)
  Photo1,Photo2 image
  index UnitID
  index UnitName

table B_PrsAppJob
  ID id
  PrsID varchar(20)
  PrsCode varchar(50)
  PrsName varchar(100)
  Sex varchar(20)
  Birthday date
  Nation varchar(50)
  BoolMarry varchar(20)
  HKKind varchar(100)
  Native varchar(100)
  LiveAddress varchar(200)
  HomePhone,Mobile varchar(50)
  Email varchar(100)
  HighestEdu varchar(50)
  SpecName varchar(100)
  Exper varchar(50)
  WorkStation varchar(100)
  WorkHis text
  WorkDirection varchar(200)
  Features text
  Remark varchar(500)
  ArchID varchar(20)
  ArchName varchar(200)
  ImportCode varchar(50)
  SendDate date
  Port varchar(50)
  Effect varchar(50)
  Photo image
  ByTime date
  ByOprName varchar(20)
  -- read and never written by the pool's windows
  PrsStatus varchar(50)
  HKAddress varchar(200)
  PolityVisage varchar(50)
  InsureCode varchar(50)
  WorkDate date
  GraduteSchool varchar(100)
  GraduteDate date
  StudHis text
  Laborform varchar(50)
  WorkAge int
  Address varchar(200)
  Post varchar(20)
  HomeAddress varchar(200)
  JobType varchar(20)
  Selected flag
  index PrsCode,ImportCode
  index PrsID

table B_ArchImport
  ID id
  ImportCode varchar(50)
  ArchID varchar(20)
  ArchName varchar(200)
  JobID varchar(20)
  UnitID varchar(20)
  UnitName varchar(200)
  JobType varchar(20)
  WorkStation varchar(100)
  ByTime date
  ByOprName varchar(20)
  ShouldFeeNum,FeeNum,DiffFeeNum money
  SendPrsCount,ZJSendPrsCount,PQSendPrsCount int
  PrsCount,ZJPrsCount,PQPrsCount int
  Pass1Count,ZJPass1Count,PQPass1Count int
  Pass2Count,ZJPass2Count,PQPass2Count int
  Pass3Count,ZJPass3Count,PQPass3Count int
  SucceedCount,ZJSucceedCount,PQSucceedCount int
  unique ImportCode

table B_ArchFee
  ID id
  ArchID varchar(20)
  ArchName varchar(200)
  ImportCode varchar(50)
  FeeType varchar(20)
  FeeNum money
  ByTime date
  ByOprName varchar(20)
  RecvDate date
  BoolBack flag
  index ImportCode

table b_jobinfo
  ID id
  JobID varchar(20)
  UnitID varchar(20)
  UnitName varchar(200)
  VocaType varchar(50)
  WorkStation varchar(100)
  JobType varchar(20)
  WorkAddr varchar(100)
  PrsCount varchar(50)
  Wage varchar(50)
  WorkType varchar(20)
  ExperNeed,SexNeed,EduNeed,SpecNeed varchar(50)
  DetailNeed,ViewNeed text
  IssueDate date
  Period varchar(50)
  OutOfDate date
  LinkDept varchar(100)
  LinkPrs varchar(50)
  LinkPhone,LinkMobile varchar(50)
  ByTime date
  ByOprName varchar(20)
  Remark varchar(500)
  index UnitID
  index OutOfDate
  index JobID

table B_AppJob
  ID id
  PrsID varchar(20)
  prscode varchar(50)
  prsname varchar(100)
  Sex varchar(20)
  Native varchar(100)
  HighestEdu varchar(50)
  LiveAddress varchar(200)
  SpecName varchar(100)
  Mobile,HomePhone varchar(50)
  Email varchar(100)
  WorkHis text
  WorkDirection varchar(200)
  Features text
  Remark varchar(500)
  Birthday date
  Nation varchar(50)
  PrsStatus varchar(50)
  Laborform varchar(50)
  HKKind varchar(100)
  HKAddress varchar(200)
  boolMarry varchar(20)
  PolityVisage varchar(50)
  InsureCode varchar(50)
  WorkAge int
  WorkDate date
  GraduteSchool varchar(100)
  GraduteDate date
  Address varchar(200)
  Post varchar(20)
  HomeAddress varchar(200)
  Exper varchar(50)
  StudHis text
  JobID varchar(20)
  UnitID varchar(20)
  UnitName varchar(200)
  WorkStation varchar(100)
  JobType varchar(20)
  ArchID varchar(20)
  ArchName varchar(200)
  ImportCode varchar(50)
  SendDate date
  ByTime date
  ByOprName varchar(20)
  Pass1,Pass2,Pass3,Pass4 flag
  succeed flag
  InSys flag
  insysbydate date
  insysbyOprName varchar(20)
  index prscode
  index JobID
  index ImportCode
  index UnitID
  unique JobID,PrsID

table B_AppJobFee
  ID id
  JobID varchar(20)
  PrsID varchar(20)
  PrsName varchar(100)
  PrsCode varchar(50)
  FeeType varchar(20)
  FeeNum money
  ByTime date
  ByOprName varchar(20)
  BoolFactRecv flag
  FactRecvDate date
  FactRecvByOprName varchar(20)
  BoolBack flag
  BackByTime date
  BackByOprName varchar(20)
  BoolFactBack flag
  FactBackDate date
  FactBackByOprName varchar(20)
  BoolToCW flag
  RecvDate date
  index JobID,PrsID
  unique JobID,PrsID,FeeType
)");
    // The columns repeat the unique line of B_AppJobFee in the text above, and the two must stay
    // the same. The notice says that duplicate fee records were found and the unique index was not
    // created. The rule is one fee of a type for a person and vacancy; fees of different types may
    // stand side by side.
    s.duplicateNotice(QStringLiteral("B_AppJobFee"), {QStringLiteral("JobID"), QStringLiteral("PrsID"), QStringLiteral("FeeType")},
                      QStringLiteral("%1有重复的应聘费用记录，未建立唯一索引：%2"));
    // Covers the unique line of B_AppJob, one application for a person and vacancy. While
    // duplicates remain, a fee joined on these two columns appears once for each of them.
    s.duplicateNotice(QStringLiteral("B_AppJob"), {QStringLiteral("JobID"), QStringLiteral("PrsID")},
                      QStringLiteral("%1有重复的职位邀请记录，未建立唯一索引：%2"));
    // Covers the unique ImportCode of B_ArchImport. With the index in place, a second row for a
    // batch code fails on insert, and the recommendation save then writes nothing at all.
    s.duplicateNotice(QStringLiteral("B_ArchImport"), {QStringLiteral("ImportCode")},
                      QStringLiteral("%1有重复的推荐批次记录，未建立唯一索引：%2"));
    // Only the function is handed over here; it runs when the schema calls it with a database and
    // a text for the error. It writes to D_SQL_Field, which is not among the tables declared
    // above, so that table has to exist by then.
    s.seed(QStringLiteral("recruitment search fields"), recruitment_tables::seedRecruitSearchFields);
}
