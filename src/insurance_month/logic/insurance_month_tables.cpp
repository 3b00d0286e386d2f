/*
 * Hands the schema a text describing the tables of the monthly insurance cycle, then asks for a
 * notice about clients with a doubled month. Generation in month_list.cpp fills the header and
 * person tables, and its computation turns persons, confirmed back payments and confirmed changes
 * into the totals per client and sub-unit. The month windows read these tables through SQL
 * assembled at run time. Those statements build a table name from B_, the kind and a suffix, and
 * spell out column names as text, so a renamed table or column has to be changed in the query code
 * too; no compile error points to it.
 */
#include "insurance_month/logic/insurance_month_tables.h"

#include "foundation/schema.h"
#include "foundation/schema_text.h"

// The per-kind month tables: the month list headers, back payments, month
// totals per client and sub-unit, the settlement sheets and the insured
// persons per month.
void DeclareInsuranceMonthTables(schema::Schema& s)
{
    // The columns starting with Create in the totals, details and person tables are declared for
    // A04 alone, which is why computeTotals adds them to its column lists only when HasCoupledFee
    // holds. The total is unique per client and month because computeTotals updates an existing
    // row and inserts one only when there is none. The detail table has a plain index instead,
    // since one client month holds a row per sub-unit: three sub-units give three rows. A table
    // may appear in several blocks, as B_A0kMonthTotal does, once with its columns and again for
    // the index on TheMonth.
    DeclareTables(s, QStringLiteral("insurance_month"), R"(
table B_A0kMonthList   -- the month list header: one row per client and month
  ID id
  UnitID varchar(20)
  UnitName varchar(200)
  TheMonth month
  CustomType varchar(100)
  ByTime date
  ByOprName varchar(20)
  boolSubmit flag
  WageListID varchar(20)
  unique UnitID,TheMonth

table B_A0kMonthBK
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
  InsureMonth varchar(20)
  InsureSubType varchar(50)
  InsureBasic money
  InsureFixed money
  UnitRate money
  PrsRate money
  UnitFee money
  PrsFee money
  Locked char(1)
  selected flag
  boolEffect flag
  EffectDate datetime
  EffectOprName varchar(20)
  MonthCounts int
  boolSubmit flag
  Reason varchar(200)
  WageListID varchar(20)
  CreateUnitRate,CreatePrsRate,CreateUnitFee,CreatePrsFee money   -- used on A04
  index Unitid,TheMonth
  index WageListID
  index UnitInsureCode,TheMonth

table B_A0kMonthTotalDetail
  Id id
  UnitID varchar(20)
  UnitName varchar(200)
  ShortName varchar(50)
  Dept_id varchar(50)
  Dept_Name varchar(100)
  CustomType varchar(100)
  TheMonth varchar(50)
  InsureMonth varchar(50)
  UnitInsureCode varchar(8)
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
  index UnitID,TheMonth

table B_A04MonthTotalDetail   -- the coupled second contribution
  CreateUnitFee,CreatePrsFee,CreateUBKFee,CreatePBKFee money

table B_A0kMonthTotal   -- the client's totals of the month: one row per client and month
  ID id
  UnitID varchar(20)
  UnitName varchar(200)
  ShortName varchar(50)
  Dept_id varchar(50)
  CustomType varchar(100)
  TheMonth varchar(50)
  UnitInsureCode varchar(20)
  ChargeBy varchar(50)
  InsureChargeBy varchar(50)
  InsureBasic,InsureABS,UnitFee,PrsFee,InsureFixed money
  Other1Fee,Other2Fee,Other3Fee,Other4Fee,Other5Fee money
  UBKFee,PBKFee,BasicBKFee,FixedBKFee money
  FirstPrsCount,NewPrsCount,DelPrsCount,EndPrsCount int
  FeeTotal money
  PrsCount,ReNewPrsCount int
  SubUnitName varchar(50)
  Remark varchar(50)
  unique UnitID,TheMonth

table B_A04MonthTotal   -- the coupled second contribution
  CreateUnitFee,CreatePrsFee,CreateUBKFee,CreatePBKFee money

-- the fee summaries list a month of every client
table B_A0kMonthTotal
  index TheMonth

-- the month statistics: the wage side's figures beside the agency's, the
-- difference and the client's code as the grid shows it
table B_A0kMonthStat
  DiffFee money
  WageUnitFee,WagePrsFee,WageUBKFee,WagePBKFee,CaiWUPBKFee money
  WagePrsCount int
  WageFeeTotal money
  UnitCode varchar(50)

table B_A0kMonthJSD   -- amounts exact (the first sheets kept them as floating point)
  Id id
  TheMonth varchar(20)
  PayMonth varchar(10)
  UnitInsureCode varchar(20)
  FirstPrsCount int
  NewPrsCount int
  ReNewPrsCount int
  DelPrsCount int
  WageTotal money
  BaseFee money
  UnitFee money
  PrsFee money
  UBKFee money
  PBKFee money
  Other1..5 money


table B_A0kMonthPrs
  ID id
  UnitID varchar(20)
  UnitName varchar(200)
  SubUnitName varchar(50)
  TheMonth varchar(6)
  PrsID varchar(20)
  PrsName varchar(100)
  PrsState varchar(50)
  prscode varchar(50)
  sex varchar(20)
  boolInsure flag
  PrsInsureCode varchar(20)
  InsureBasic money
  PrsInsureState varchar(20)
  InsureUnitRate,InsurePrsRate rate   -- percent
  InsureSubType varchar(50)
  InsureFixed,UnitFee,PrsFee,Other1Fee money
  inAgedDate date   -- the date the person entered the kind (shown as InInsureDate)
  prsInsureRemark varchar(50)
  UnitInsureCode varchar(20)
  InsureABS money
  Other2Fee,Other3Fee,Other4Fee,Other5Fee money
  index UnitID,TheMonth
  index PrsInsureCode
  index PrsID
  index UnitInsureCode,TheMonth

table B_A04MonthPrs   -- the coupled second contribution
  CreateUnitRate,CreatePrsRate rate   -- percent
  CreateUnitFee,CreatePrsFee money

-- the send windows load a client insurance code's month
table B_A0kPrsChange
  index UnitInsureCode,TheMonth

table B_A0kMonthChangeBasic
  index UnitInsureCode,TheMonth

-- the fee calculation's rows that a month is generated from
table B_MonthWage
  Sex varchar(20)
  boolA0k flag
  A0kBasic,A0kFixed money
  A0kUnitRate,A0kPrsRate rate   -- percent
  UnitA0kFee,PrsA0kFee money
)");
    // An old database may hold two headers or totals of one client and
    // month: the unique key is then left out and the rows are named.
    for (const QString& k : InsureKinds())
        for (const char* t : {"B_%1MonthList", "B_%1MonthTotal"})
            s.duplicateNotice(QString::fromLatin1(t).arg(k), {QStringLiteral("UnitID"), QStringLiteral("TheMonth")},
                              QStringLiteral("%1有重复的单位月份记录，未建立唯一索引：%2"));
}
