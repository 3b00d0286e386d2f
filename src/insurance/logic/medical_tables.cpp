#include "insurance/logic/insurance_tables.h"

#include "foundation/schema_text.h"

// Maternity allowances and hospital-stay reimbursements.
void DeclareMedicalTables(schema::Schema& s)
{
    DeclareTables(s, QStringLiteral("insurance"), R"(
table B_MediSYJT
  Id id
  UnitID varchar(20)
  UnitName varchar(200)
  PrsID varchar(20)
  PrsName varchar(20)
  Sex varchar(10)
  UnitMediCode varchar(50)
  PrsMediCode varchar(20)
  ShoudFact varchar(50)
  FeeShoudPay money
  FeePay money
  MediBasic money
  DayCount int
  FactFeePay money
  FeeType varchar(50)
  FeeDate datetime
  ByDate datetime
  ByOprName varchar(20)
  Remark varchar(200)
  BoolFinaAudit char(1)
  BoolFinaCheck char(1)
  BoolAdminCheck char(1)
  BoolDone char(1)
  DoneOprName varchar(20)
  DoneDate datetime
  DoneByOprName varchar(20)
  DoneByDate datetime
  BoolCancel char(1)
  CancelOprName varchar(20)
  CancelDate datetime
  ZYBXID int          -- entitlement: the filing it was made with
  ShoudID int         -- receipt: the entitlement it was received for
  index ZYBXID
  index ShoudID

table B_MediZYBX
  Id id
  UnitID varchar(20)
  PrsID varchar(20)
  PrsCode varchar(50)
  UnitName varchar(200)
  PrsName varchar(20)
  Fee money
  Sex varchar(20)
  UnitMediCode varchar(20)
  PrsMediCode varchar(20)
  TC varchar(50)
  Reason varchar(200)
  ByDate datetime
  ByOprName varchar(20)
  boolBACheck char(1)
  boolAudit char(1)
  AuditByOprName char(10)
  AuditByDate datetime
  BoolFinaAudit char(1)
  BoolFinaCheck char(1)
  BoolAdminCheck char(1)
  BoolDone char(1)
  DoneOprName varchar(20)
  DoneDate datetime
  DoneByOprName varchar(20)
  DoneByDate datetime
  HyDate datetime
  YCDate datetime
  CreateCode varchar(100)
  ZMHos varchar(50)
  LinkPhone varchar(50)
  ZZReason varchar(50)
  ZZHos varchar(50)
  ZZBegin datetime
  ZZEnd datetime
  ZLCount int
  PJTotalCount int
  PJMZCount int
  PJZYCount int
  FeeTotal numeric(10,2)
  MZFee numeric(10,2)
  ZYFee numeric(10,2)
  Selected char(1)
)");
}
