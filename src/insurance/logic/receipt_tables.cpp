/*
 * Declares the table of received contribution rows under the insurance group of the schema, as a
 * text description of columns and indexes handed to DeclareTables.
 */
#include "insurance/logic/insurance_tables.h"

#include "foundation/schema_text.h"

// The agency's returned contribution rows of kind A01, one per person and
// insurance month as received.
void DeclareReceiptTables(schema::Schema& s)
{
    // The compiler sees only a string here, so a misspelt column or type does not stop the build.
    // The index on PrsID and PayMonth together serves lookups that give both.
    DeclareTables(s, QStringLiteral("insurance"), R"(
table B_A01Recv
  ID id
  UnitInsurecode varchar(20)
  PrsInsureCode varchar(20)
  PrsCode varchar(20)
  PrsName varchar(20)
  EmpCode varchar(50)
  PayMonth varchar(10)
  WageTotal money
  BasePay numeric(18,2)
  UnitRate,PrsRate numeric(18,2)   -- percent
  UnitPay,PrsPay numeric(18,2)
  UnitJoin money
  Flag int
  AreaCode varchar(20)
  MonthCount int
  UnitID varchar(20)
  UnitName varchar(100)
  PrsID varchar(20)
  SubUnitName varchar(50)
  DeptName varchar(50)
  index PrsID
  index UnitID
  index PayMonth
  index UnitInsurecode
  index PrsInsureCode
  -- a person's rows of a month, sought per wage row by the settled fees
  index PrsID,PayMonth
)");
}
