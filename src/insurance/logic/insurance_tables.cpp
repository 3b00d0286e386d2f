/*
 * Declares the insurance part of the database schema: most of the kind-related tables as one block
 * of text, then further groups through other functions, all on the same schema::Schema object. The
 * column names in the text are a contract with SQL written as plain strings elsewhere, such as the
 * dictionary descriptions and the rename statements, so the compiler will not notice when a
 * renamed column breaks them. DeclareInsuranceTables is the entry point and fixes the order in
 * which the groups are added.
 */
#include "insurance/logic/insurance_tables.h"
#include "insurance/logic/fee_register.h"
#include "insurance/logic/insure_books.h"

#include "foundation/schema_text.h"

// Insurance kinds, sub-types, client codes and change types, the received
// agency data, and the per-kind base-change, catch-up and pause tables.
static void DeclareInsuranceKindTables(schema::Schema& s)
{
    // The raw string is data, so notes inside it use "--" as the present ones do; a C++ comment
    // would become part of the text. UnitInsureCode has 50 characters in D_InsureTypeCode for one
    // code, but 500 in D_InsureSubTypeName, where codes are joined with "/": fifty codes of nine
    // characters take 499, and a fifty-first no longer fits. InsureSubName is 50 wide in both
    // D_InsureSubType and D_InsureSubTypeName, so a carried rename fits; change the two together.
    // The index lines state no uniqueness: SaveInsureDictRow checks that itself.
    DeclareTables(s, QStringLiteral("insurance"), R"(
table D_InsureType
  ID id
  InsureID varchar(10)
  InsureName varchar(50)
  BoolBeforeSDS flag
  PrsOther varchar(50)
  PrsOtherPay money
  boolOther flag
  AvgWage,HighestBasic,LowestBasic money
  InsureBasicName varchar(30)
  MoreToOne flag
  index InsureID

table D_InsureSubType
  ID id
  InsureName varchar(50)
  InsureID varchar(10)
  InsureSubName varchar(50)
  TheBasic,TopBasic,LowBasic money
  OrderID int
  UnitRate,PrsRate rate          -- percent
  PrsOther varchar(50)
  PrsOtherPay money
  index InsureID

table D_InsureTypeCode
  ID id
  InsureName varchar(50)
  InsureID varchar(10)
  UnitInsureCode varchar(50)
  ChargeBy varchar(50)
  boolLock flag
  index InsureID

table B_A02Recv
  Id id
  UnitID varchar(20)
  UnitName varchar(100)
  PrsID varchar(20)
  PrsName varchar(20)
  PrsCode varchar(20)
  UnitInsurecode varchar(20)
  PrsInsureCode varchar(20)
  Sex varchar(10)
  Birthday datetime
  Nation varchar(10)
  HKKind varchar(100)
  Laborform varchar(10)
  WorkDate datetime
  SubUnitName varchar(50)
  DeptName varchar(50)
  PayMonth varchar(10)
  BasePay numeric(18,0)
  PrsPay money
  UnitPay money
  PrsState varchar(20)
  UnitRate money
  PrsRate money
  index UnitID

table B_A0kMonthChangeBasic
  Id id
  Unitid varchar(20)
  UnitName varchar(100)
  TheMonth varchar(10)
  PrsID varchar(20)
  Sex varchar(20)
  PrsName varchar(20)
  PrsCode varchar(20)
  SubUnitName varchar(200)
  DeptName varchar(50)
  BankName varchar(50)
  AccountName varchar(50)
  AccountCode varchar(50)
  Email varchar(100)
  UnitPrsID varchar(50)
  UnitInsureCode varchar(20)
  PrsInsureCode varchar(20)
  InsureSubType varchar(50)
  InsureMonth varchar(20)
  InsureBasic money
  InsureFixed money
  UnitRate money
  PrsRate money
  UnitFee money
  PrsFee money
  Locked char(1)
  selected char(1)
  boolEffect char(1)
  EffectDate datetime
  EffectOprName varchar(20)
  MonthCounts int
  boolSubmit char(1)
  FromBasic money
  Reason varchar(200)
  WageListID varchar(20)
  CreateUnitRate,CreatePrsRate,CreateUnitFee,CreatePrsFee,CreateUBKFee,CreatePBKFee money   -- used on A04
  index Unitid,TheMonth
  index WageListID

table B_A0kYearZJList
  Id id
  WageListID varchar(20)
  Unitid varchar(20)
  UnitName varchar(100)
  CustomType varchar(30)
  TheYear varchar(10)
  BeginMonth varchar(6)
  EndMonth varchar(6)
  OldBasic money
  NewBasic money
  ByTime datetime
  ByOprName varchar(20)
  boolSubmit char(1)
  boolPrsSubmit char(1)
  boolBKSubmit char(1)
  boolChangeSubmit char(1)
  boolComputer char(1)
  boolJZ char(1)
  JzDate datetime
  JzOprName varchar(20)
  Remark varchar(50)
  index Unitid,TheYear

table B_A0kYearZJPrs
  Id id
  Selected char(1)
  TheYear varchar(20)
  InsureMonth varchar(20)
  UnitID varchar(20)
  UnitName varchar(100)
  PrsID varchar(20)
  PrsCode varchar(20)
  InsureSubType varchar(50)
  PrsInsureState varchar(50)
  PrsInsureRemark varchar(50)
  inInsureDate datetime
  InsureUnitRate money
  InsurePrsRate money
  UnitInsureCode varchar(50)
  PrsInsureCode varchar(20)
  PrsName varchar(20)
  Sex varchar(8)
  InsureBasic money
  InsureABS money
  UnitFee money
  PrsFee money
  InsureFixed money
  Other1Fee money
  Other2Fee money
  Other3Fee money
  Other4Fee money
  Other5Fee money
  AddDelType varchar(20)
  ChangeType varchar(20)
  Remark varchar(100)
  InsureBook1State varchar(20)
  InsureBook2State varchar(20)
  SubUnitName varchar(50)
  boolInsure char(1)
  MonthCount int
  index UnitID,TheYear

table B_A0kYearZJTotal
  Id id
  UnitID varchar(20)
  UnitName varchar(200)
  ShortName varchar(50)
  Dept_id varchar(50)
  Dept_Name varchar(100)
  CustomType varchar(100)
  TheYear varchar(50)
  InsureMonth varchar(50)
  UnitInsureCode varchar(50)
  ChargeBy varchar(50)
  InsureChargeBy varchar(50)
  InsureBasic money
  InsureABS money
  UnitFee money
  PrsFee money
  InsureFixed money
  Other1Fee money
  Other2Fee money
  Other3Fee money
  Other4Fee money
  Other5Fee money
  BasicBKFee money
  UBKFee money
  PBKFee money
  FixedBKFee money
  PrsCount int
  FeeTotal money
  FirstPrsCount int
  NewPrsCount int
  ReNewPrsCount int
  DelPrsCount int
  EndPrsCount int
  StopPrsCount int
  SubUnitName varchar(50)
  Remark varchar(50)
  index UnitID,TheYear

table B_A0kMonthPause
  Id id
  Unitid varchar(20)
  UnitName varchar(100)
  TheMonth varchar(10)
  PrsID varchar(20)
  Sex varchar(20)
  PrsName varchar(20)
  PrsCode varchar(20)
  SubUnitName varchar(200)
  DeptName varchar(50)
  BankName varchar(50)
  AccountName varchar(50)
  AccountCode varchar(50)
  Email varchar(100)
  UnitPrsID varchar(50)
  UnitInsureCode varchar(20)
  PrsInsureCode varchar(20)
  InsureSubType varchar(50)
  InsureMonth varchar(20)
  InsureBasic money
  InsureFixed money
  UnitRate money
  PrsRate money
  UnitFee money
  PrsFee money
  Locked char(1)
  selected char(1)
  boolEffect char(1)
  EffectDate datetime
  EffectOprName varchar(20)
  MonthCounts int
  boolSubmit char(1)
  WageListID varchar(50)
  Reason varchar(50)
  index Unitid,TheMonth

table B_A0kPrsChange   -- person insurance changes: open, withdrawn, submitted, confirmed
  ID id
  UnitID varchar(20)
  UnitName varchar(200)
  SubUnitName varchar(50)
  PrsID varchar(20)
  PrsCode varchar(50)
  PrsName varchar(100)
  Sex varchar(10)
  UnitInsureCode varchar(50)
  UnitA0kCode varchar(50)
  PrsInsureCode varchar(50)
  PrsA0kCode varchar(50)
  WageListID varchar(20)
  WageMonth month
  TheMonth month
  WageBasic money
  UnitRate,PrsRate rate          -- percent
  CreateUnitRate,CreatePrsRate rate   -- used on A04
  InsureSubType varchar(20)
  InsureSubName varchar(50)
  PrsOtherPay money
  ThisMonthWages money
  AddDelType varchar(10)
  ChangeType varchar(20)
  BoolDo flag
  DoDate date
  DoOprName varchar(20)
  DoInsureMonth month
  boolEffect flag
  EffectDate date
  EffectOprName varchar(20)
  boolSucceed flag
  boolCancel flag
  CancelDate date
  CancelOprName varchar(20)
  Selected flag
  Reason varchar(200)
  Remark varchar(200)
  AgedBookState varchar(50)
  ByTime date
  ByOprName varchar(20)
  index PrsID
  index UnitID,TheMonth
  index WageListID

table D_InsureTypeState
  ID id
  InsureID varchar(10)
  InsureName varchar(50)
  AddDelType varchar(20)
  ChangeType varchar(20)

table D_InsureSubTypeName
  ID id
  InsureID varchar(10)
  InsureName varchar(50)
  UnitInsureCode varchar(500)
  InsureSubName varchar(50)
  InsureBILIName varchar(50)
  UnitRate money
  PrsRate money
  boolDefault char(1)
  ColorName varchar(50)

table D_InsureDictCode   -- person attribute values with each agency's code (the export tools)
  ID id
  ParaTypeCode varchar(3)
  ParaName varchar(100)
  Insure1Code,Insure2Code,Insure3Code,Insure4Code varchar(50)
  index ParaTypeCode,ParaName

table D_InsureBasic_His
  ID id
  InsureID varchar(10)
  InsureName varchar(50)
  Name varchar(50)
  TheBasic numeric(10,2)
  OrderID int
  LowBasic money
  TopBasic money
  UnitRate money
  PrsRate money
  PrsOther varchar(50)
  PrsOtherPay money
  Remark varchar(100)

table D_insurerate
  ID id
  InsureWord varchar(20)         -- Aged, Medi, Compo, UnEmploy, Create, Fund
  insurename varchar(50)
  avgwage,xx,sx money
  unitrate,prsrate rate          -- percent
)");
}

// Works purely through s and has no database handle, so the seed steps added here are lambdas that
// receive their connection later. A new table that keeps its own copy of InsureName needs more
// than a declaration: it follows a renamed kind only if KindRenameSpread also lists it.
void DeclareInsuranceTables(schema::Schema& s)
{
    // Declares D_InsureType and D_InsureTypeState, the two tables that the seed steps below name
    // as their targets. Removing or renaming one here means changing those steps, the dictionary
    // descriptions and the rename list as well.
    DeclareInsuranceKindTables(s);
    DeclareMedicalTables(s);
    DeclareReceiptTables(s);
    DeclareRecvTables(s);
    DeclareFeeRegisterTables(s);
    DeclareBookPrintLayout(s);
    // Adds three steps whose order matters. The kinds come first, because the change types then
    // copy InsureName from D_InsureType and the query fields build their labels from it: with A01
    // stored as "养老保险", the field A01Basic is labelled "养老保险基数". Run earlier, the query fields
    // would get labels without a kind name, and a later run would not mend them, since existing
    // rows are skipped. The change-type step adds four rows per kind and fills InsureName just
    // where it is null, so a name already present stays.
    DeclareInsuranceSeedRows(s);
    DeclareFeeRegisterLayouts(s);
}
