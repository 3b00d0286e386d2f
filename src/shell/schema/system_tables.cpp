/*
 * Describes the system tables in one block of text, which DeclareTables reads into the schema. The
 * upgrade ladder works from the same declarations: Step::create builds a missing table from them,
 * and Step::add gives a missing column the type declared here instead of the one in its own text.
 * Step::add passes over columns that exist already, so a wider type written here needs its own
 * step, such as one with Step::widen, for the ladder to carry it to older databases.
 */
#include "shell/schema/schema_areas.h"
#include "foundation/schema_text.h"

// Operators, groups, rights, module registry, departments, logs, report
// layouts, dictionaries, stored statements, spreadsheet parameters, work
// plans, reminders and notices.
void DeclareSystemTables(schema::Schema& s)
{
    // Indented lines belong to the table line above them. Names joined by commas share the type:
    // Phone,Fax,HandPhone makes three varchar(50) columns. A range is written with two dots:
    // measure1..4 stands for measure1 to measure4. An index line with two names, as in A_UseLevel,
    // is one index over both columns. A_SysInit and D_BaseDictType have no id, so the seed steps
    // find their rows by content.
    DeclareTables(s, QStringLiteral("system"), R"(
table a_operator
  ID id
  Opr_Code varchar(20)
  Opr_Name varchar(20)
  Opr_Pass varchar(255)          -- cipher text, or the salted hash that replaces it
  Grp_Code varchar(10)
  DEPT_ID varchar(20)
  if_admin flag
  if_alldept flag
  DataLevel varchar(20)
  Sex varchar(20)
  Birthday date
  Post varchar(20)
  Address varchar(200)
  Phone,Fax,HandPhone varchar(50)
  E_mail varchar(100)
  Remark varchar(500)
  index Opr_Code

table a_group
  Grp_Code varchar(10)
  Grp_Name varchar(50)
  Remark varchar(500)
  index Grp_Code

table A_UseLevel
  Grp_Code varchar(10)
  Sign flag
  AMCODE varchar(20)
  Permission varchar(10)
  index Grp_Code,AMCODE

table A_Module
  AMCODE varchar(20)
  PAMCODE varchar(20)
  AMName varchar(100)
  AMFile varchar(100)
  sign flag
  if_visible flag
  showposition varchar(10)
  ItemIndex varchar(20)
  IconIndex int
  ICON image
  ShortCut varchar(50)
  if_toolbar flag
  index AMCODE
  index AMFile

table e_dept
  Dept_ID varchar(20)
  Dept_Name varchar(100)
  Short_Name varchar(50)
  English_Name varchar(200)
  Dept_Level int
  SUPER_ID varchar(20)
  Charge_prs varchar(50)
  Dept_Phone varchar(50)
  Dept_Link varchar(500)
  Remark varchar(500)
  index Dept_ID

table a_oprlog
  oprcode varchar(20)
  oprname varchar(20)
  fromip varchar(50)
  oprtime datetime
  oprremark varchar(100)
  oprcontent text
  index oprtime

table a_sysreport
  ID id
  ReportName varchar(200)
  ExtName varchar(20)
  Content image
  index ReportName

table D_BaseDict
  ID id
  DictType varchar(50)
  DictCode varchar(50)
  DictValue varchar(200)
  index DictType

table D_BaseDictType
  DictType varchar(50)
  OrderID int

table D_SQL_Field
  d_table varchar(50)
  d_cfield varchar(100)
  d_efield varchar(50)
  field_type varchar(20)
  orderid int
  index d_table

table A_SysInit
  orderID int
  TableTitle varchar(100)
  TableName varchar(100)
  DateField varchar(50)
  SQLStr text

table D_SQLInterface
  ID id
  SQLName varchar(100)
  SQLString text
  Remark varchar(500)

table D_ExcelPara
  ID id
  ParaTitle varchar(100)
  ParaGroup varchar(50)
  ParaType varchar(50)
  ParaName varchar(50)
  ParaValue varchar(500)

table B_WorkControl
  workid varchar(20)
  workname varchar(100)
  createname varchar(20)
  workyear varchar(10)
  workquarter varchar(10)
  workmonth varchar(10)
  code varchar(50)
  createtime datetime
  index workid

table B_WorkControldetail
  workid varchar(20)
  code varchar(50)
  keywork varchar(1000)
  workgoal varchar(1000)
  createtime datetime
  measure1..4 varchar(1000)
  oprname1..4 varchar(50)
  complete1..4 varchar(1000)
  index code

table B_WorkAlert
  ID id
  Title varchar(200)
  Content text
  BeginDate date
  EndDate date
  boolDeal flag
  DealType varchar(200)
  DealDate date
  ByDate date
  ByOprName varchar(20)
  ByTime datetime

table B_Topic
  ID id
  Type varchar(50)
  Title varchar(200)
  Content text
  FileContent image
  ExtName varchar(20)
  ByDate date
)");
}
