/*
 * Declares the tables and indexes of the wage module on a schema object and registers a seed for
 * two dictionary rows. Most tables are written as text blocks handed to DeclareTables, and one
 * column text serves both the wage rows and their scratch copy, so the two layouts change
 * together. The seed is a callback that receives its database when it is run, and it works through
 * the small query helper at the top.
 */
#include "wages/logic/wages_tables.h"

#include "wages/logic/bank_templates.h"

#include "foundation/schema.h"
#include "foundation/schema_text.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// The columns of a wage row; b_tempmonthwage has the same layout (old
// databases made it as an empty copy of B_MonthWage).
const char* const kWageRowColumns = R"(
  ID id
  WageListID varchar(20)
  BoolBoon varchar(10)
  UnitID varchar(20)
  TheMonth varchar(6)
  Wagemonth varchar(6)
  PrsID varchar(20)
  Sex varchar(20)
  PrsName varchar(100)
  PrsCode varchar(50)
  UnitPrsID varchar(50)
  SubUnitName varchar(200)
  DeptName varchar(100)
  BankName,AccountName varchar(100)
  AccountCode varchar(50)
  Email varchar(100)
  BoolSend flag
  AcceptBy,SendBy varchar(20)
  SendDate datetime
  XM1..50 varchar(100)
  YFWage,FactWage,SDS,ManageFee,Tieshui money
  boolA0k flag
  A0kSubType varchar(20)
  A0kBasic,A0kABS,A0kFixed money
  A0kUnitRate,A0kPrsRate rate
  UnitA0kFee,PrsA0kFee,UBKA0kFee,PBKA0kFee,A0kFee money
  -- the insurance month's values written beside the list by the monthly statement
  chkUnitA0kFee,chkPrsA0kFee,chkA0kBasic,chkA0kFixed money
  chkA0kUnitRate,chkA0kPrsRate rate
  chkUBKA0kFee,chkPBKA0kFee,chkA0kBKFixed,chkA0kFee money
  A0kDiffReason varchar(200)
  -- document and other fees: the unit's are charged, the person's deducted
  UnitGBFee,UnitZGFee,UnitContractFee,UnitOtherFee1..10,UnitGBTotalFee money
  GBAgedFee,GBMediFee,ZGFee,ContractFee,GHFee,PrsOtherFee1..10,GBTotalFee money
  GBA0kFee,Other1Fee,Other2Fee money
  -- carried adjustments
  pbk1,pbklast,pbk2,pbk3,UBK3 money
  boolDone flag
  DoneType varchar(20)
  beforesds money
)";

// Prepares, binds by position from 0 and executes; a failed prepare skips the other two steps.
// After a success the query stands before its first row, so a caller that reads must call next().
// On failure the driver's text, a colon and the SQL go to *error, which may be null.
bool run(QSqlQuery& q, const QString& sql, const QVariantList& params, QString* error)
{
    bool ok = q.prepare(sql);
    if (ok) {
        for (int i = 0; i < params.size(); ++i)
            q.bindValue(i, params.at(i));
        ok = q.exec();
    }
    if (!ok && error)
        *error = q.lastError().text() + QLatin1Char(':') + sql;
    return ok;
}

}  // namespace

// Some tables are named here only to add to them: E_UnitPerson gets an index and B_A0kPrsChange a
// flag column. In the column texts a name with A0k stands for one column per insurance kind, and
// 1..10 for a numbered series. The workbench builds the same names from its own patterns, A01Basic
// from "%1Basic" for example, so a column renamed here has to be renamed there too.
void DeclareWagesTables(schema::Schema& s)
{
    // A list's row of a person is sought by list and person together (the
    // list's changes match this list's persons with the previous list's and
    // the client's): by the list alone a lookup would read the whole list.
    const QByteArray wageRows = QByteArray("table B_MonthWage") + kWageRowColumns +
                                "  index WageListID\n  index UnitID,Wagemonth\n  index PrsID\n  index WageListID,PrsID\n";
    // The indexes are appended to the shared column text and not kept in it, so that they apply to
    // B_MonthWage alone. The shared text begins and ends with a line break, which puts the table
    // name, the columns and the index lines on lines of their own; without those breaks the pieces
    // would run together.
    DeclareTables(s, QStringLiteral("wages"), wageRows.constData());
    // the calculation reads which of a list's persons pause a kind: from
    // the index, without each person's whole row
    DeclareTables(s, QStringLiteral("wages"), R"(
table E_UnitPerson
  index PrsID,BoolA01Pause,BoolA02Pause,BoolA03Pause,BoolA04Pause,BoolA05Pause,BoolA06Pause
)");
    // a list's persons are shown by sub-unit and person: read in this order,
    // the first screen needs no sort of the whole list
    s.table(QStringLiteral("B_MonthWage"), QStringLiteral("wages"))
        .expressionIndex(QStringLiteral("ix_b_monthwage_list_subunit_prs"),
                         {QStringLiteral("WageListID"), QStringLiteral("coalesce(SubUnitName,'')"), QStringLiteral("PrsID")});
    // The same columns under the scratch table's name, with no index. A column added to the shared
    // text reaches both tables.
    const QByteArray scratch = QByteArray("table b_tempmonthwage") + kWageRowColumns;
    DeclareTables(s, QStringLiteral("wages"), scratch.constData());

    // The change tables carry the person's and the unit's details beside the keys, so their rows
    // can be read without a join. They are indexed by list, by month and by person, the ways their
    // rows are sought.
    DeclareTables(s, QStringLiteral("wages"), R"(
-- the list header (the accounts wing declared its first columns)
table B_WageListOrgin
  ID id
  WageListID varchar(20)
  UnitID varchar(20)
  UnitName varchar(200)
  TheMonth,WageMonth varchar(10)
  ByTime datetime
  ByOprName varchar(20)
  boolBoon varchar(10)
  boolSubmit,boolJZ,boolSendWage flag
  JZDate datetime
  jzoprname varchar(20)
  SendDate datetime
  SendOprName varchar(20)
  Remark varchar(500)
  TotalFee money
  index WageListID
  index UnitID,WageMonth
  index UnitID,TheMonth

-- what the client is charged, one row per list and sub-unit
table B_MonthUnitFee
  ID id
  UnitID varchar(20)
  WageListID varchar(20)
  boolBoon varchar(10)
  TheMonth,WageMonth varchar(10)
  SubUnitName varchar(200)
  YFWage,FactWage,SDS money
  UnitA0kFee,PrsA0kFee,UBKA0kFee,PBKA0kFee,A0kFixed money
  PBK1,UBK1,PBK2,UBK2,PBK3,UBK3,uk3 money
  UnitGbFee,UnitZGFee,UnitContractFee,UnitOtherFee1..10,UnitGBTotalFee money
  GbAgedFee,GbMediFee,ZGFee,ContractFee,GHFee,PrsOtherFee1..10,GBTotalFee money
  PrsCount int
  ManageFee,TieShui,MonthFee1,CompoYLJ money
  Other1Fee,Other2Fee,Other3Fee money
  Other1TieshuiRate,Other2TieshuiRate,Other3TieshuiRate rate
  Other1TieshuiFee,Other2TieshuiFee,Other3TieshuiFee money
  PayWage money
  boolinvoice,boolDZ,boolJZ,boolCheck,boolSubmit,boolSendWage flag
  DZFee money
  DZDate,JZDate,CheckDate datetime
  DZOprName,jzoprname,CheckOprName varchar(20)
  index WageListID
  index UnitID,WageMonth

-- the wage items of a client (XM1 .. XM50 of its wage rows)
table D_WageItem
  ID id
  unitid varchar(20)
  orderid int
  itemname varchar(50)
  ifuse flag
  fieldname varchar(20)
  ifyfwage flag
  index unitid

-- income tax brackets: the amount above the threshold in (xx, sx]
table D_GYSDS
  ID id
  xx,sx money
  sl rate
  kcs money

-- a list's insurance changes: persons, back payments, base changes
table B_WagePrsChange
  ID id
  UnitID varchar(20)
  TheMonth,WageMonth varchar(6)
  WageListID varchar(20)
  PrsID varchar(20)
  PrsName varchar(100)
  Sex varchar(20)
  PrsCode varchar(50)
  SubUnitName varchar(200)
  DeptName varchar(100)
  BankName,AccountName varchar(100)
  AccountCode varchar(50)
  Email varchar(100)
  UnitPrsID varchar(50)
  YFWage money
  A0kBasic money
  ChangeType varchar(20)
  InsureType varchar(10)
  InsureSubType varchar(20)
  InsureBasic,InsureFixed money
  InsureUnitRate,InsurePrsRate,CreateUnitRate,CreatePrsRate rate
  ManageFee,TieShui money
  ArchType varchar(20)
  boolArch flag
  index WageListID
  index UnitID,TheMonth
  index WageMonth
  index PrsID,TheMonth

table B_WageBKChange
  ID id
  WageListID varchar(20)
  UnitID varchar(20)
  TheMonth,WageMonth varchar(6)
  PrsID varchar(20)
  PrsCode varchar(50)
  PrsName varchar(100)
  Sex varchar(20)
  SubUnitName varchar(200)
  InsureType varchar(10)
  ChangeType varchar(20)
  InsureSubType varchar(20)
  InsureBasic money
  InsureUnitRate,InsurePrsRate,CreateUnitRate,CreatePrsRate rate
  InsureBKArea varchar(50)
  InsureBKMonth int
  index WageListID
  index UnitID,TheMonth
  index WageMonth
  index PrsID,TheMonth

table B_WageChangeBasic
  ID id
  WageListID varchar(20)
  UnitID varchar(20)
  TheMonth,WageMonth varchar(6)
  PrsID varchar(20)
  PrsCode varchar(50)
  PrsName varchar(100)
  Sex varchar(20)
  SubUnitName varchar(200)
  InsureType varchar(10)
  ChangeType varchar(20)
  InsureSubType varchar(20)
  FromBasic,InsureBasic,InsureFixed money
  InsureUnitRate,InsurePrsRate,CreateUnitRate,CreatePrsRate rate
  index WageListID
  index UnitID,TheMonth
  index WageMonth
  index PrsID,TheMonth

-- the fee calculation clears last month's changes that were not carried out
table B_A0kPrsChange
  boolDo flag
)");

    // Adds the bank template module's tables to the same schema. The namespace is needed, as the
    // plain DeclareTables used above is another function with other arguments.
    bankmb::DeclareTables(s);

    // The person fields a wage sheet row can be matched by: the value shown,
    // the E_UnitPerson column as its code.
    s.seed(QStringLiteral("wage sheet keys"), [](QSqlDatabase& db, QString* error) {
        // value is the shown text, kept as UTF-8 and stored in DictValue; code is a column name in
        // plain Latin letters, stored in DictCode.
        const struct {
            const char* value;
            const char* code;
        } keys[] = {{"身份证号", "PrsCode"}, {"职员编号", "UnitPrsID"}};
        // Each key is looked for and added on its own, so the seed can run again without making
        // duplicates. If 身份证号 is there and 职员编号 is not, only the second is inserted. The first
        // statement that fails ends the seed with its error.
        for (const auto& k : keys) {
            QSqlQuery q(db);
            const QVariantList find{QStringLiteral("工资主键"), QString::fromUtf8(k.value)};
            // The search goes by type and shown text only, so a row already there keeps whatever
            // code it has.
            if (!run(q, QStringLiteral("select 1 from D_BaseDict where DictType=? and DictValue=?"), find, error))
                return false;
            if (q.next())
                continue;
            QSqlQuery ins(db);
            // The values follow the insert's column list, type, code, value; the code stands in
            // the middle, unlike in the search above.
            if (!run(ins, QStringLiteral("insert into D_BaseDict (DictType,DictCode,DictValue) values (?,?,?)"),
                     {QStringLiteral("工资主键"), QString::fromLatin1(k.code), QString::fromUtf8(k.value)}, error))
                return false;
        }
        // Also reached when both rows were there already, so having nothing to add counts as
        // success.
        return true;
    });
}
