#include "wages/logic/wages_tables.h"

#include "foundation/schema_text.h"

// The wage rows of a wage list, one per person.
void DeclareWagesTables(schema::Schema& s)
{
    DeclareTables(s, QStringLiteral("wages"), R"(
table B_MonthWage
  ID id
  WageListID varchar(20)
  TheMonth varchar(6)
  Wagemonth varchar(6)
  UnitID varchar(20)
  PrsID varchar(20)
  PrsCode varchar(50)
  PrsName varchar(100)
  SubUnitName varchar(200)
  DeptName varchar(100)
  A01Basic money
  UnitA01Fee,PrsA01Fee money
  chkUnitA01Fee,chkPrsA01Fee money
  GHFee money
  UnitOtherFee1..10,PrsOtherFee1..10 money
  index WageListID
  index PrsID
)");
}
