/*
 * Declares the client tables on a schema object, together with the rows a database starts with,
 * and fills the column maps of the spreadsheet imports. DeclareClientTables passes one text
 * description of the tables to the schema, then registers seed functions that receive a connection
 * and report failure through an error text. SeedImportMaps is a separate entry: it writes at once
 * through the connection it is given, so A_SysImportPara and A_ChangeImportPara must exist by
 * then. The constant arrays hold the seed data, and the position of an entry in its array becomes
 * its stored order number, so reordering an array changes what new rows receive.
 */
#include "clients/logic/client_tables.h"

#include "foundation/shipped_layouts.h"
#include "clients/logic/demands.h"
#include "clients/logic/letters.h"

#include "foundation/schema.h"
#include "foundation/schema_text.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace demands;
using namespace letters;

namespace {

// The fields the search frames of the client windows offer, per table:
// caption, column and type.
struct TSearchField {
    // `table` and `column` go into the database as written here and together identify a row.
    // `type` takes one of the three words varchar, number and date. The pointers refer to string
    // literals, so nothing has to be freed.
    const char *table, *caption, *column, *type;
};

// Keep the entries of one table together and in the order wanted, because the order number runs
// through the whole array and does not restart per table. The twelve e_unitinfo entries get 1 to
// 12, the first e_unitlinkman entry gets 13 and the first B_UserIdea entry gets 18.
const TSearchField kSearchFields[] = {
    {"e_unitinfo", "单位编号", "UnitID", "varchar"},      {"e_unitinfo", "单位名称", "UnitName", "varchar"},
    {"e_unitinfo", "单位简称", "ShortName", "varchar"},   {"e_unitinfo", "客户类型", "CustomType", "varchar"},
    {"e_unitinfo", "人力专员", "ChargeBy", "varchar"},    {"e_unitinfo", "行业类别", "VocaType", "varchar"},
    {"e_unitinfo", "单位地址", "Address", "varchar"},     {"e_unitinfo", "联系人", "LinkPrsName", "varchar"},
    {"e_unitinfo", "法人代表", "LegalPrsName", "varchar"}, {"e_unitinfo", "服务费", "ManageFee", "number"},
    {"e_unitinfo", "协议结束", "ContractEndDate", "date"}, {"e_unitinfo", "录入时间", "ByTime", "date"},
    {"e_unitlinkman", "姓名", "PrsName", "varchar"},      {"e_unitlinkman", "单位名称", "UnitName", "varchar"},
    {"e_unitlinkman", "职务", "Duty", "varchar"},         {"e_unitlinkman", "移动电话", "Mobile", "varchar"},
    {"e_unitlinkman", "出生日期", "Birthday", "date"},    {"B_UserIdea", "单位名称", "UnitName", "varchar"},
    {"B_UserIdea", "分类", "SortName", "varchar"},        {"B_UserIdea", "提出时间", "IdeaDate", "date"},
    {"B_UserIdea", "客户评价", "UserOpinion", "varchar"}, {"B_UserIdea", "负责人", "DoPrs", "varchar"},
    {"B_UserCareFee", "单位名称", "UnitName", "varchar"}, {"B_UserCareFee", "关怀内容", "SortName", "varchar"},
    {"B_UserCareFee", "费用", "Fee", "number"},           {"B_UserCompoFee", "单位名称", "UnitName", "varchar"},
    {"B_UserCompoFee", "姓名", "PrsName", "varchar"},     {"B_UserCompoFee", "处理进度", "DealProgress", "varchar"},
    {"B_UserCompoFee", "治疗费", "CureFee", "number"},    {"B_UserCompoFee", "是否参保", "BoolCompo", "varchar"},
    {"B_UserBotherFee", "单位名称", "UnitName", "varchar"}, {"B_UserBotherFee", "处理方式", "DealType", "varchar"},
    {"B_UserBotherFee", "是否仲裁", "BoolArbit", "varchar"}, {"B_UserBotherFee", "共支付费用", "PayFee", "number"},
};

// Adds the search fields that D_SQL_Field does not hold yet, so it can run again on a filled
// table. It begins no transaction of its own: when a row fails, the rows before it stay unless the
// caller rolls them back. D_SQL_Field is not among the tables declared below and has to exist when
// this runs.
bool seedSearchFields(QSqlDatabase& db, QString* error)
{
    QSqlQuery q(db);
    // The select has no source table, so it yields one row of the five bound values, or none when
    // the pair of d_table and d_efield is already stored. A caption, type or order number changed
    // in the database is therefore kept, and changing one in the array does not reach rows stored
    // earlier.
    q.prepare(QStringLiteral("insert into D_SQL_Field (d_table,d_cfield,d_efield,field_type,orderid) select ?,?,?,?,? "
                             "where not exists (select 1 from D_SQL_Field where d_table=? and d_efield=?)"));
    // Counts entries, not inserted rows: it advances for an entry the statement skips as well. An
    // entry added at position 14 is stored with 14 even when all the others exist, and may then
    // share that number with an older row.
    int order = 0;
    for (const TSearchField& f : kSearchFields) {
        // Table and column names are plain ASCII, so Latin-1 is enough for them. The captions are
        // Chinese and must go through fromUtf8 in the list below, or they would be stored garbled.
        const QString table = QLatin1String(f.table), column = QLatin1String(f.column);
        // The seven values follow the seven placeholders: five for the new row, then table and
        // column again for the existence test. A braced list is evaluated from left to right, so
        // ++order runs once per entry. Executing the query resets the position at which
        // addBindValue starts, which lets the next entry bind from the first placeholder again.
        for (const QVariant& v : {QVariant(table), QVariant(QString::fromUtf8(f.caption)), QVariant(column),
                                  QVariant(QLatin1String(f.type)), QVariant(++order), QVariant(table), QVariant(column)})
            q.addBindValue(v);
        // The first failing row ends the seeding, and its message is the one handed back.
        if (!q.exec()) {
            *error = q.lastError().text();
            return false;
        }
    }
    return true;
}

}  // namespace

// Client companies, persons, contacts, contracts, the person-to-company
// history, the client agreements, the customer-care registers and the
// retirement register.
void DeclareClientTables(schema::Schema& s)
{
    // Each line names one or more columns and then their type; names joined by commas share that
    // type. A name with A0k covers the six kinds, as boolA0k does for the boolA01 to boolA06 of
    // the records, and other1..12 covers a numbered run. Two dashes start a remark inside the
    // text, and an index line may end with a name for the index. The fields of the record structs
    // follow these column names, so a column renamed here has to be renamed in the structs, the
    // search fields, the import maps and the statements that use it.
    DeclareTables(s, QStringLiteral("clients"), R"(
table E_UnitInfo
  ID id
  Dept_ID varchar(20)
  UnitID varchar(20)
  UnitName varchar(200)
  UnitGroup varchar(50)
  UnitSource varchar(50)
  ShortName varchar(100)
  boolA0k flag
  UnitA0kCode varchar(50)
  inA0kDate date
  UnitA0kState varchar(20)
  CustomType varchar(100)
  RegFund varchar(100)
  CorpSize varchar(50)
  CorpPrsCount varchar(20)
  ComeMarket varchar(100)
  MarketPlace varchar(50)
  ServiceItem varchar(500)
  VocaType varchar(50)
  LegalPrsName varchar(50)
  LegalPrsPhone,LegalPrsCert,LegalPrsCode varchar(50)
  LinkPrsName varchar(50)
  LinkPrsSex varchar(20)
  LinkPrsPhone,LinkPrsFax,LinkPrsCert,LinkPrsCode varchar(50)
  LinkPrsBirth date
  LinkPrsAnimal varchar(20)
  LinkPrsDept,LinkPrsDuty varchar(100)
  LinkPrsHomePhone varchar(50)
  LinkPrsHomeAddr varchar(200)
  LinkPrsMobile varchar(50)
  LinkPrsEmail varchar(100)
  LinkPrsFond varchar(200)
  LinkPrsEdu varchar(50)
  LinkPrsboolMarry varchar(20)
  LinkPrsWork varchar(200)
  ChargeBy varchar(50)
  A0kChargeBy varchar(50)
  Http,Address varchar(200)
  Post varchar(20)
  Phone varchar(50)
  ManageFee money
  TieShui rate                   -- percent
  BankName,AccountName varchar(100)
  AccountCode varchar(50)
  DateName1,DateName2 varchar(50)
  Date1,Date2 date
  WorkRange varchar(500)
  boolChargeWage flag
  WageDate int
  WageType varchar(20)
  Remark varchar(500)
  DeveLopPrs varchar(50)
  DeveLopDate date
  DeveLopDept varchar(100)
  BillBegin money
  CWCode varchar(20)
  NSRCode varchar(50)
  A0kSubType varchar(20)
  ManageType varchar(50)
  FixedType int
  UnitIntState int
  UnitState varchar(20)
  ByTime datetime
  ByOprName varchar(20)
  -- per-kind defaults of the client
  A0kUnitRate,A0kPrsRate,A0kFixed,A0kBasic,A0kSX,A0kXX numeric(18,2)
  -- spreadsheet column map of the client's wage sheets (0-based columns)
  MainKeyName,MainKeyField varchar(50)
  MainKeyCol,DataRow,YFWageCol,PrsNameCol,FactWageCol,SDSCol int
  A0kBasicCol,A0kABSCol,UBKA0kFeeCol,PBKA0kFeeCol int
  UnitGBCol,UnitZGCol,UnitContractCol,AgedGBCol,MediGBCol,ZGGBCol,ContractGBCol,GHGBCol int
  -- the client's own print layouts
  ReportName1..3 varchar(100)
  ReportFile1..3 image
  -- agreement and termination
  ContractFirstDate,ContractBeginDate,ContractEndDate date
  ContractLength numeric(18,2)
  ContractInfo varchar(200)
  ContractOther varchar(500)
  boolStop flag
  ContractStopDate date
  StopOprName varchar(20)
  StopReason varchar(200)
  -- older word-coded insurance codes and specialists
  UnitAgedCode,UnitMediCode,UnitCompoCode,UnitUnEmployCode,UnitCreateCode,UnitFundCode varchar(50)
  AgedChargeBy,MediChargeBy,CompoChargeBy,UnEmployChargeBy,CreateChargeBy,FundChargeBy varchar(50)
  index UnitID

table E_UnitPerson
  ID id
  PrsID varchar(20)
  boolPersonal flag
  PrsName varchar(100)
  CustomType varchar(100)
  PrsType varchar(50)
  PrsCode varchar(50)
  PrsCode18 varchar(20)
  boolA0k flag
  UnitA0kCode varchar(50)
  PrsA0kCode varchar(50)
  PrsA0kRemark varchar(200)
  inA0kDate date
  PrsA0kState varchar(20)
  Sex varchar(20)
  Birthday date
  Nation varchar(50)
  PrsStatus varchar(50)
  SpecWork varchar(50)
  PrsState varchar(50)
  Remark varchar(500)
  EmpCode varchar(50)
  HKKind varchar(100)
  HKAddress varchar(200)
  boolMarry,boolChild varchar(20)
  ChildRegDate,ChildDate date
  PolityVisage varchar(50)
  Native varchar(100)
  WorkAge int
  WorkDate date
  GraduteSchool varchar(100)
  GraduteDate date
  HighestEdu varchar(50)
  SpecName varchar(100)
  Address varchar(200)
  Post varchar(20)
  HomeAddress varchar(200)
  Mobile,HomePhone,WorkPhone varchar(50)
  Email varchar(100)
  BankAccount varchar(50)
  AccountName,BankName varchar(100)
  UnitID varchar(20)
  UnitPrsID varchar(50)
  Laborform varchar(50)
  SendDate,ContractBeginDate,ContractEndDate,ContractStopDate date
  ContractType varchar(50)
  Duty varchar(100)
  UnitName varchar(200)
  SubUnitName varchar(200)
  DeptName varchar(100)
  WorkStation varchar(50)
  Dept_ID varchar(20)
  ChargeBy varchar(50)
  PrsIntState int
  ManageFee money
  A0kFixed,A0kBasic money
  A0kUnitRate,A0kPrsRate rate     -- percent
  A0kSubType varchar(20)
  A0kSubTypeName varchar(50)
  BoolA0kPause flag
  other1..12 varchar(200)
  other13..18 numeric(18,2)
  other19..20 date
  Photo image
  selected flag
  ByTime datetime
  ByOprName varchar(20)
  -- archive
  ArchCode,JYSYZH,LDSCH varchar(50)
  ArchType varchar(20)
  ArchNeed varchar(50)
  ArchPlace varchar(100)
  boolZR flag
  ZRBy varchar(20)
  ZRDate date
  ZRUnitName varchar(200)
  boolArch flag
  ArchBy varchar(20)
  ArchDate date
  boolXJ flag
  XJBy varchar(20)
  XJDate date
  boolLH flag
  LHBy varchar(20)
  LHDate date
  LHPlace varchar(200)
  FromPrsName varchar(100)
  FromUnitName varchar(200)
  ArchManage flag
  ArchOrgin varchar(200)
  archremark varchar(500)
  boolZC flag
  grgb varchar(20)
  -- leaving, contract certification, retirement
  unWorkDate date
  unWorkReason varchar(50)
  ContractBoolCheck flag
  ContractByDate date
  boolRetire flag
  RetireDate date
  -- insurance books and cards
  AgedBookCode varchar(50)
  AgedBookState,MediBookState,MediCardState varchar(50)
  AgedBookGoByPrs,MediBookGoByPrs,MediCardGoByPrs varchar(50)
  AgedBookGoByDate,MediBookGoByDate,MediCardGoByDate date
  AgedBookGoByOprName,MediBookGoByOprName,MediCardGoByOprName varchar(20)
  -- attributes kept for the insurance agencies' export files
  PRSCLASS,OFFICIALCODE,PRSAREA,SpecPOST,ADDSOURCE,ARCHIVESSAVE,PersonnalPropCode varchar(50)
  Degree,Degree1,Degree2,Zhiye,AreaCode varchar(50)
  Hos1,Hos2,HOSPITAL1,HOSPITAL2 varchar(100)
  ISFININVEST,AUTHORIZED flag
  LASTYEARTOTALSAL,WageNum money
  GetSalMonthCount int
  JOINWORKDATE date
  Phone varchar(50)
  WorkName varchar(50)
  index PrsID
  index UnitID
  index PrsCode
  index PrsCode18

table E_UnitLinkMan
  ID id
  PrsID varchar(20)
  PrsName varchar(100)
  PrsCode varchar(50)
  Sex varchar(20)
  Birthday date
  PrsState varchar(50)
  Remark varchar(500)
  boolMarry varchar(20)
  WorkDate date
  GraduteSchool varchar(100)
  GraduteDate date
  HighestEdu varchar(50)
  SpecName varchar(100)
  UnitAddress varchar(200)
  UnitPost varchar(20)
  HomeAddress varchar(200)
  HomePost varchar(20)
  PostTo varchar(20)
  Mobile,UnitPhone,UnitFax,UnitPhone1,UnitPhone2,HomePhone,HandPhone varchar(50)
  Email varchar(100)
  Duty varchar(100)
  UnitID varchar(20)
  UnitName varchar(200)
  DeptName varchar(100)
  WorkStation varchar(50)
  Tech varchar(500)
  Animal varchar(20)
  ActName varchar(50)
  boolMain flag
  fond varchar(200)
  QQ,QQName,MSN,MSNName varchar(100)
  WorkInfo,OtherInfo varchar(1000)
  Photo image
  ByDate date
  ByOprName varchar(20)
  index UnitID

table E_PrsContract
  ID id
  UnitID varchar(20)
  PrsID varchar(20)
  PrsName varchar(100)
  UnitName varchar(200)
  SubUnitName varchar(200)
  DeptName varchar(100)
  WorkStation varchar(50)
  SendDate,ContractBeginDate,ContractEndDate date
  ContractType varchar(50)
  Duty varchar(100)
  ByTime datetime
  ByOprName varchar(20)
  boolStop flag
  ContractStopDate date
  ContractBoolCheck flag
  index PrsID
  index UnitID

table E_UnitPrsRela
  Id id
  UnitID varchar(20)
  SubUnitName varchar(200)
  DeptName varchar(100)
  ContractType varchar(50)
  Duty varchar(100)
  WorkStation varchar(50)
  PrsID varchar(20)
  PrsState varchar(50)
  InDate datetime
  unWorkDate datetime
  unWorkReason varchar(50)
  unWorByTime datetime
  unWorByOprName varchar(20)
  ByTime datetime
  ByOprName varchar(20)
  Remark varchar(100)
  ArchNeed varchar(50)
  BoolZC flag
  ZCDate datetime
  ZCUnitName varchar(200)
  index UnitID ind_UnitPrsRela_UnitID
  index PrsID ind_UnitPrsRela_PrsID

table B_UserIdea
  ID id
  UnitID varchar(20)
  UnitName varchar(200)
  PrsID varchar(20)
  PrsName varchar(100)
  SortName varchar(50)
  IdeaDate date
  Idea varchar(2000)
  Resolve varchar(2000)
  ResolveDate date
  DoPrs varchar(50)
  Remark varchar(500)
  UserIdeaReturn varchar(2000)
  UserOpinion varchar(50)
  ByTime datetime
  ByOprName varchar(20)
  index UnitID

table E_UnitContract
  ID id
  UnitID varchar(20)
  UnitName varchar(200)
  SubUnitName varchar(200)
  ContractFirstDate,ContractBeginDate,ContractEndDate date
  ContractLength numeric(18,2)
  ContractInfo varchar(200)
  ContractOther varchar(500)
  ChargeBy varchar(50)
  ByTime datetime
  ByOprName varchar(20)
  boolStop flag
  ContractStopDate date
  Remark varchar(500)
  index UnitID

table B_UserCareFee
  ID id
  UnitID varchar(20)
  UnitName varchar(200)
  SortName varchar(50)
  CareDate date
  Fee money
  Remark varchar(500)
  ByTime datetime
  ByOprName varchar(20)
  index UnitID

table B_UserCompoFee
  ID id
  UnitID varchar(20)
  UnitName varchar(200)
  PrsID varchar(20)
  PrsName varchar(100)
  Sex varchar(20)
  PrsCode varchar(20)
  StoryDate datetime
  StoryTime varchar(20)
  WoundPart varchar(500)
  StoryInfo varchar(2000)
  ReportDate date
  ZYDate,ZyEndDate date
  CompoResult varchar(50)
  CompoDate date
  BoolCompo varchar(20)
  CureFee,UnitPayFee,InsurePayFee money
  Remark varchar(500)
  DealProgress varchar(150)
  WorkKind varchar(20)
  WorkDate,InCompoDate datetime
  ByHospital varchar(50)
  ChargeBy varchar(20)
  WorkUnitPayFee,LendFromUnitFee,CompoTotalFee numeric(18,2)
  SubmitArchType varchar(300)
  ArchRemark varchar(1000)
  WoundLevel varchar(50)
  ByTime datetime
  ByOprName varchar(20)
  index UnitID

table B_UserBotherFee
  ID id
  UnitID varchar(20)
  UnitName varchar(200)
  SubmitDate date
  StoryInfo varchar(2000)
  DealType varchar(200)
  DealDate date
  DealResult varchar(2000)
  BoolArbit varchar(20)
  PayFee,UnitPayFee money
  Remark varchar(500)
  ByTime datetime
  ByOprName varchar(20)
  index UnitID

table B_PrsRetire
  Id id
  PrsID varchar(20) not null
  PrsName varchar(50) not null
  UnitID varchar(20)
  UnitName varchar(200)
  Sex varchar(10)
  PrsCode varchar(20)
  Birthday datetime
  RetireDate datetime not null
  ByDate datetime not null
  ByOprName varchar(20) not null
  RetireRemark varchar(200)
  Remark varchar(50)
  BoolRetire char(2)
  FormerState varchar(50)

table B_ContractCheck
  ID id
  UnitID varchar(20)
  UnitName varchar(200)
  PrsID varchar(20)
  PrsName varchar(50)
  sex varchar(10)
  birthday,workdate datetime
  ContractType varchar(50)
  SendDate datetime
  FContractBeginDate,FContractEndDate datetime
  ContractBeginDate,ContractEndDate datetime
  ContractSignDate varchar(20)
  ContractCheckDate datetime
  CheckPrs varchar(20)
  ByTime datetime
  ByOprName varchar(20)
  Remark varchar(200)
  BoolCheck flag
  ClosedIDs varchar(1000)
  NewContractID int
  NewArchID int
  index PrsID
  index UnitID

table B_ContractStop
  ID id
  WageListID varchar(20)   -- the list code ("G" and six digits) whose posting wrote the row
  UnitID varchar(20)
  UnitName varchar(200)
  PrsID varchar(20)
  PrsCode varchar(20)
  PrsName varchar(50)
  Sex varchar(10)
  WageMonth varchar(10)
  TheMonth varchar(10)
  ContractType varchar(50)
  ByDate datetime
  ByOprName varchar(20)
  Reason varchar(100)
  fagui varchar(100)
  yijian varchar(200)
  Remark varchar(500)
  boolStop flag
  ContractStopDate datetime
  stopdate datetime
  stopoprname varchar(20)
  selected flag
  boolZC flag
  ZCByDate datetime
  ZCByOprName varchar(20)
  index PrsID
  index UnitID
  index WageListID

table A_SysImportPara
  ID id
  Opr_Code varchar(20)          -- null on the template rows
  d_table varchar(50)
  d_cfield varchar(100)
  d_efield varchar(50)
  field_type varchar(20)
  orderid int
  ExcelCol varchar(10)
  if_MainKey varchar(2)
  if_Need varchar(10)
  if_Import varchar(2)
  DefaultValue varchar(200)
  Remark varchar(200)
  ImportState int
  index Opr_Code

table A_ChangeImportPara
  ID id
  Opr_Code varchar(20)
  d_Table varchar(50)
  d_cfield varchar(100)
  d_efield varchar(50)
  field_type varchar(20)
  orderid int
  ExcelCol varchar(10)
  if_Mainkey varchar(2)
  if_need varchar(10)
  if_import varchar(2)
  DefaultValue varchar(200)
  remark varchar(200)

table B_WagePrsChangeOrgin
  ID id
  Unitid varchar(20)
  TheMonth varchar(6)
  PrsID varchar(20)
  Sex varchar(20)
  PrsName varchar(100)
  PrsCode varchar(50)
  SubUnitName varchar(200)
  InsureType varchar(10)
  ChangeType varchar(10)
  InsureSubType varchar(20)
  InsureBasic,InsureFixed money
  InsureUnitRate,InsurePrsRate,CreateUnitRate,CreatePrsRate rate
  index TheMonth

table A_PersonItem
  ID id
  orderid int
  itemtitle varchar(50)
  boolUse flag
  remark varchar(200)
)");
    // A new person's code follows the highest stored: codes longest first,
    // then highest, read in this order without sorting every person.
    s.table(QStringLiteral("E_UnitPerson"), QStringLiteral("clients"))
        .expressionIndex(QStringLiteral("ix_e_unitperson_prsid_length"), {QStringLiteral("length(PrsID)"), QStringLiteral("PrsID")});
    // This function has no connection, so the seeder is passed on as a function that takes one.
    s.seed(QStringLiteral("client search fields"), seedSearchFields);
    // The letter tables and the demand tables below are declared on the same schema object by
    // functions of their own. Both names are found through the using directives at the top, so a
    // function of the same name in the other namespace would make the call ambiguous.
    DeclareLetterTables(s);
    DeclareDemandTables(s);
    // The demand statistics print the recruitment demands or the training
    // demands with their entries from layouts of their own.
    s.seed(QStringLiteral("demand print layouts"), [](QSqlDatabase& db, QString* err) {
        // Each column is a heading, the name of the data field printed under it and a number for
        // its width. The field names have to match the columns of the data the statistics print.
        // The nine numbers add up to 190, so widening one column means narrowing another to keep
        // the total.
        shippedlayouts::Table recruit;
        recruit.title = QStringLiteral("招聘需求统计");
        // The name in brackets is the one listed in `variables` on the next line. The two have to
        // agree, so rename them together; the same holds for the training layout.
        recruit.subtitle = QStringLiteral("[CorpName]");
        recruit.variables = {QStringLiteral("CorpName")};
        recruit.columns = {{QStringLiteral("需求编号"), QStringLiteral("customerid"), 22},
                           {QStringLiteral("单位名称"), QStringLiteral("unitname"), 44},
                           {QStringLiteral("提交日期"), QStringLiteral("submitdate"), 20},
                           {QStringLiteral("截止日期"), QStringLiteral("deadline"), 20},
                           {QStringLiteral("招聘人数"), QStringLiteral("zprenshu"), 16},
                           {QStringLiteral("推荐人数"), QStringLiteral("tjrenshu"), 16},
                           {QStringLiteral("录用人数"), QStringLiteral("lyrenshu"), 16},
                           {QStringLiteral("上岗日期"), QStringLiteral("sgdate"), 20},
                           {QStringLiteral("经办人"), QStringLiteral("oprname"), 16}};
        // A table of its own, since the training statistics show content, teacher and pass rate
        // where the recruitment statistics show deadlines and numbers of people recommended and
        // hired. The number of people still comes from zprenshu, the field the recruitment layout
        // uses for the people wanted.
        shippedlayouts::Table train;
        train.title = QStringLiteral("培训需求统计");
        train.subtitle = QStringLiteral("[CorpName]");
        train.variables = {QStringLiteral("CorpName")};
        // The wider page is needed because these nine columns add up to 277, against 190 for the
        // recruitment table. Without it the long content and remark columns would not have this
        // room.
        train.landscape = true;
        train.columns = {{QStringLiteral("需求编号"), QStringLiteral("customerid"), 22},
                         {QStringLiteral("单位名称"), QStringLiteral("unitname"), 44},
                         {QStringLiteral("培训内容"), QStringLiteral("pxcontent"), 50},
                         {QStringLiteral("人数"), QStringLiteral("zprenshu"), 14},
                         {QStringLiteral("培训日期"), QStringLiteral("demdate"), 22},
                         {QStringLiteral("岗位"), QStringLiteral("gw"), 30},
                         {QStringLiteral("讲师"), QStringLiteral("teacher"), 20},
                         {QStringLiteral("合格率"), QStringLiteral("PXSuccessPre"), 18},
                         {QStringLiteral("备注"), QStringLiteral("demremark"), 57}};
        // The && stops at the first failure: when the recruitment layout cannot be stored, the
        // training layout is not tried and err keeps the message of the first call.
        return shippedlayouts::Plant(db, QStringLiteral("招聘"), shippedlayouts::TableLayout(recruit), err)
            && shippedlayouts::Plant(db, QStringLiteral("培训"), shippedlayouts::TableLayout(train), err);
    });

    // The twenty custom items of a new database, titled by their number.
    s.seed(QStringLiteral("custom person items"), QStringLiteral("A_PersonItem"), [](QSqlDatabase& db, QString* err) {
        QSqlQuery q(db);
        // Prepared once and executed twenty times with new values. A failed prepare is reported
        // here, before any row is written.
        if (!q.prepare(QStringLiteral("insert into A_PersonItem (orderid,itemtitle,boolUse,remark) values (?,?,?,?)"))) {
            *err = q.lastError().text();
            return false;
        }
        // The upper bound matches the columns other1 to other20 of E_UnitPerson: twelve texts, six
        // numbers and two dates. Changing the number of items means changing those columns and the
        // record fields of the same names too.
        for (int i = 1; i <= 20; ++i) {
            q.bindValue(0, i);
            // The title is only a starting text, numbered like its column: item 13 is titled
            // 自定义13.
            q.bindValue(1, QStringLiteral("自定义%1").arg(i));
            q.bindValue(2, QStringLiteral("1"));
            // The remark carries the name of the E_UnitPerson column that holds the item, which
            // ties the row to its data. Item 13 gets other13, a numeric column, while item 19 gets
            // other19, a date column.
            q.bindValue(3, QStringLiteral("other%1").arg(i));
            if (!q.exec()) {
                *err = q.lastError().text();
                return false;
            }
        }
        return true;
    });
}

namespace {
// One line of an import map. `type` is the Chinese type word stored as it stands, and `col` is the
// spreadsheet column letter, empty when none is preset. `importState` is 1 for a column that only
// the initial import writes. It reaches the database only for maps whose table has an ImportState
// column, so in kChangeMap its value has no effect.
struct MapTemplate {
    const char *caption, *field, *type, *col;
    int importState;
};

// Person columns, in map order; the key first.
const MapTemplate kPersonMap[] = {
    {"身份证号", "PrsCode", "字符型", "K", 0},       {"姓名", "PrsName", "字符型", "J", 0},
    {"性别", "Sex", "字符型", "", 0},                {"出生日期", "Birthday", "日期型", "", 0},
    {"民族", "Nation", "字符型", "", 0},             {"婚姻状况", "boolMarry", "字符型", "", 0},
    {"政治面貌", "PolityVisage", "字符型", "", 0},   {"籍贯", "Native", "字符型", "", 0},
    {"户口性质", "HKKind", "字符型", "", 0},         {"户口所在地", "HKAddress", "字符型", "", 0},
    {"参加工作时间", "WorkDate", "日期型", "", 0},   {"毕业学校", "GraduteSchool", "字符型", "", 0},
    {"毕业时间", "GraduteDate", "日期型", "", 0},    {"最高学历", "HighestEdu", "字符型", "", 0},
    {"专业", "SpecName", "字符型", "", 0},           {"家庭住址", "HomeAddress", "字符型", "", 0},
    {"通讯地址", "Address", "字符型", "", 0},        {"邮编", "Post", "字符型", "", 0},
    {"手机", "Mobile", "字符型", "", 0},             {"家庭电话", "HomePhone", "字符型", "", 0},
    {"银行账号", "BankAccount", "字符型", "", 0},    {"开户银行", "BankName", "字符型", "", 0},
    {"分支机构", "SubUnitName", "字符型", "", 0},    {"部门", "DeptName", "字符型", "", 0},
    {"岗位", "WorkStation", "字符型", "", 0},        {"职务", "Duty", "字符型", "", 0},
    {"合同类型", "ContractType", "字符型", "", 0},   {"合同开始日期", "ContractBeginDate", "日期型", "", 0},
    {"合同结束日期", "ContractEndDate", "日期型", "", 0}, {"派遣日期", "SendDate", "日期型", "", 0},
    {"备注", "Remark", "字符型", "", 0},             {"人员状态", "PrsState", "字符型", "", 1},
};

// Per-kind person columns: the pattern, its type and whether only the
// initial import writes it.
const MapTemplate kPersonKindMap[] = {
    {"", "bool%1", "是否型", "", 1},   {"", "prs%1Code", "字符型", "", 1}, {"", "%1Basic", "数值型", "", 1},
    {"", "In%1Date", "日期型", "", 1}, {"子类型", "%1SubTypeName", "字符型", "", 1},
};

// Client columns; the key (the company's name) first.
const MapTemplate kUnitMap[] = {
    {"单位名称", "UnitName", "字符型", "B", 0},     {"单位简称", "ShortName", "字符型", "", 0},
    {"客户类型", "CustomType", "字符型", "", 0},    {"行业类别", "VocaType", "字符型", "", 0},
    {"单位地址", "Address", "字符型", "", 0},       {"邮编", "Post", "字符型", "", 0},
    {"电话", "Phone", "字符型", "", 0},             {"法人代表", "LegalPrsName", "字符型", "", 0},
    {"联系人", "LinkPrsName", "字符型", "", 0},     {"联系人电话", "LinkPrsPhone", "字符型", "", 0},
    {"联系人手机", "LinkPrsMobile", "字符型", "", 0}, {"开户银行", "BankName", "字符型", "", 0},
    {"账号", "AccountCode", "字符型", "", 0},       {"服务费", "ManageFee", "数值型", "", 0},
    {"人力专员", "ChargeBy", "字符型", "", 0},      {"备注", "Remark", "字符型", "", 0},
};

// The change import's columns (the administrator's rows).
const MapTemplate kChangeMap[] = {
    {"身份证号", "PrsCode", "字符型", "C", 0}, {"姓名", "PrsName", "字符型", "B", 0},
    {"性别", "Sex", "字符型", "D", 0},         {"出生日期", "Birthday", "日期型", "", 0},
    {"手机", "Mobile", "字符型", "", 0},         {"单位编号", "UnitID", "字符型", "A", 0},
};

// Writes one map, one row per entry, through a statement the caller has prepared. `rows`,
// `captions` and `fields` run in parallel and must have the same length. The texts come from the
// last two lists and not from the template, because the per-kind templates hold only patterns and
// sometimes no caption. Entry 0 is treated as the key, so each map has to begin with its key
// column. The function stops at the first failing row and leaves the earlier ones to the caller's
// transaction, if there is one.
bool insertMapRows(QSqlQuery& q, const QVariant& opr, const QString& table, const QList<MapTemplate>& rows,
                   const QStringList& captions, const QStringList& fields, bool withState, QString* error)
{
    for (int i = 0; i < rows.size(); ++i) {
        const MapTemplate& r = rows[i];
        const QString col = QString::fromUtf8(r.col);
        // The values stand in the order of the statement's placeholders. The last condition reads
        // as (first entry or a column letter given), so a column without a letter starts switched
        // off. In the person map, PrsCode with K gets order 1, key 1, 必须 and import 1; PrsName
        // with J gets order 2, key 0, no need mark and import 1; Sex without a letter gets order
        // 3, key 0 and import 0.
        QVariantList values{opr, table, captions[i], fields[i], QString::fromUtf8(r.type), i + 1, col,
                            QString(i == 0 ? QStringLiteral("1") : QStringLiteral("0")),
                            QString(i == 0 ? QStringLiteral("必须") : QString()),
                            QString(i == 0 || !col.isEmpty() ? QStringLiteral("1") : QStringLiteral("0"))};
        // ImportState has to come last, as the eleventh placeholder. The change map's statement
        // has only ten, so its caller passes false and no value is left over.
        if (withState)
            values << r.importState;
        // Binding by position overwrites every value of the previous row, so the same query can
        // serve several rows and also a second map.
        for (int k = 0; k < values.size(); ++k)
            q.bindValue(k, values[k]);
        if (!q.exec()) {
            *error = q.lastError().text();
            return false;
        }
    }
    return true;
}
}  // namespace

// Stores the template maps of the person and client imports and the administrator's map of the
// change import. `kindNames` gives the display name of a kind by its code, such as A01.
// `kindLabels` gives a caption by the field pattern, such as bool%1, spelled exactly as in
// kPersonKindMap, because the lookup is case-sensitive. The inserts do not look for existing rows:
// a second call would store every map again, so call this only while the maps are empty. No
// transaction is begun here, so a failure can leave some of the maps written.
bool SeedImportMaps(QSqlDatabase& db, const QHash<QString, QString>& kindNames,
                    const QHash<QString, QString>& kindLabels, QString* error)
{
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("insert into A_SysImportPara (Opr_Code,d_table,d_cfield,d_efield,field_type,orderid,"
                                  "ExcelCol,if_MainKey,if_Need,if_Import,ImportState) values (?,?,?,?,?,?,?,?,?,?,?)"))) {
        *error = q.lastError().text();
        return false;
    }
    // These three lists are refilled for each of the three maps and must grow together, one
    // element each per entry.
    QList<MapTemplate> rows;
    QStringList captions, fields;
    for (const MapTemplate& r : kPersonMap) {
        rows << r;
        captions << QString::fromUtf8(r.caption);
        fields << QString::fromUtf8(r.field);
    }
    // The kinds follow the 32 plain person columns, five entries per kind, and the order numbers
    // run on: A01 takes 33 to 37, A02 takes 38 to 42 and A06 ends at 62. Adding a plain column
    // shifts all of them by one.
    for (const QString& kind : {QStringLiteral("A01"), QStringLiteral("A02"), QStringLiteral("A03"),
                                QStringLiteral("A04"), QStringLiteral("A05"), QStringLiteral("A06")})
        for (const MapTemplate& r : kPersonKindMap) {
            // The pattern is kept unfilled because it is also the key into `kindLabels`; the kind
            // is put in only for the field name. For A03, In%1Date is looked up as it stands and
            // then stored as InA03Date.
            const QString pattern = QString::fromUtf8(r.field);
            // An empty caption in the template means that the caller supplies the label. A pattern
            // missing from `kindLabels` gives an empty text, and the caption is then just the
            // kind's name.
            const QString label = *r.caption ? QString::fromUtf8(r.caption) : kindLabels.value(pattern);
            rows << r;
            // A kind without a name falls back to its code, so the caption is never left without
            // its kind. With no name given for A02, its subtype column is captioned A02子类型.
            captions << kindNames.value(kind, kind) + label;
            fields << pattern.arg(kind);
        }
    // The variant is a null of text type, so Opr_Code is stored as NULL, which is how the table
    // marks template rows. An empty text would be a different value and would not match a test for
    // NULL.
    if (!insertMapRows(q, QVariant(QMetaType(QMetaType::QString)), QStringLiteral("e_unitperson"), rows, captions,
                       fields, true, error))
        return false;
    // The lists must be emptied before the next map. Otherwise the person columns would be stored
    // again under e_unitinfo, and PrsCode instead of the company's name would be taken as the key.
    rows.clear();
    captions.clear();
    fields.clear();
    // Order numbers start again at 1, since they come from the position in the list. UnitName is
    // entry 0 and so becomes the key, and it is also the only client column with a preset letter.
    for (const MapTemplate& r : kUnitMap) {
        rows << r;
        captions << QString::fromUtf8(r.caption);
        fields << QString::fromUtf8(r.field);
    }
    // The statement prepared for the person map is used again; only the table name and the lists
    // differ.
    if (!insertMapRows(q, QVariant(QMetaType(QMetaType::QString)), QStringLiteral("e_unitinfo"), rows, captions,
                       fields, true, error))
        return false;

    // The change map needs a statement of its own because A_ChangeImportPara has no ImportState
    // column, which leaves ten placeholders.
    QSqlQuery c(db);
    if (!c.prepare(QStringLiteral("insert into A_ChangeImportPara (Opr_Code,d_Table,d_cfield,d_efield,field_type,"
                                  "orderid,ExcelCol,if_Mainkey,if_need,if_import) values (?,?,?,?,?,?,?,?,?,?)"))) {
        *error = c.lastError().text();
        return false;
    }
    rows.clear();
    captions.clear();
    fields.clear();
    // The order here is that of the map, not of the sheet. UnitID comes sixth but reads column A,
    // and PrsCode comes first, as the key, though it reads column C. Birthday and Mobile have no
    // letter and start with import 0.
    for (const MapTemplate& r : kChangeMap) {
        rows << r;
        captions << QString::fromUtf8(r.caption);
        fields << QString::fromUtf8(r.field);
    }
    // These rows belong to the operator code admin instead of being NULL templates. They describe
    // person columns, hence e_unitperson, and `false` leaves out the import state.
    return insertMapRows(c, QStringLiteral("admin"), QStringLiteral("e_unitperson"), rows, captions, fields, false,
                         error);
}
