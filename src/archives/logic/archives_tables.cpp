#include "archives/logic/archives_tables.h"

#include "foundation/schema_text.h"

// The flow register: a person's move between client companies and the
// personal agency, from request through submission to confirmation; the
// archive material types and the materials registered per person (each
// tagged with the register row that wrote it); the registers of recruitment
// filing, transfer-in and temporary archives.
void DeclareArchivesTables(schema::Schema& s)
{
    DeclareTables(s, QStringLiteral("archives"), R"(
table B_PrsArchFlow
  ID id
  UnitID varchar(20)
  UnitName varchar(200)
  PrsID varchar(20)
  PrsName varchar(20)
  Sex varchar(20)
  ArchCode varchar(50)
  archneed varchar(50)
  archtype varchar(20)
  ByDate datetime
  ByOprName varchar(20)
  ToUnitID varchar(20)
  ToUnitName varchar(200)
  Remark varchar(500)
  boolEffect char(1)
  EffectByDate datetime
  EffectByOprName varchar(20)
  boolCancel char(1)
  CancelByDate datetime
  CancelByOprName varchar(20)
  ToArchCode varchar(50)
  TheMonth varchar(10)
  boolArchEffect char(1)
  ArchEffectByDate datetime
  ArchEffectByOprName varchar(20)
  index UnitID
  index ToUnitID

table B_PrsArchLend
  ID id
  PrsID varchar(20)
  PrsName varchar(50)
  UnitID varchar(20)
  UnitName varchar(200)
  ByDate datetime
  ByOprName varchar(20)
  Remark varchar(500)
  boolEffect flag
  boolReturn flag
  boolCancel flag
  index PrsID
  index UnitID

table D_Arch_Type
  ID id
  TypeID varchar(20)
  TypeName varchar(100)
  SuperTypeID varchar(20)
  orderID int
  boolSelect flag
  index TypeID

table B_PrsArch
  ID id
  PrsID varchar(20)
  TypeID varchar(20)
  TypeName varchar(100)
  SuperTypeID varchar(20)
  boolSelect flag
  boolSubmit flag
  ByDate datetime
  ByOprName varchar(20)
  Remark varchar(500)
  ArchState varchar(20)
  boolRecv flag
  RecvByOprName varchar(20)
  RecvByDate datetime
  RegTable varchar(30)
  RegID int
  boolPrsRecv flag
  PrsRecvByDate datetime
  PrsRecvByOprName varchar(20)
  index PrsID
  index PrsID,boolRecv

table B_WorkConfirm
  ID id
  UnitID varchar(20)
  UnitName varchar(200)
  PrsID varchar(20)
  PrsName varchar(100)
  Sex varchar(20)
  birthday,workdate date
  ContractType varchar(50)
  ContractBeginDate,ContractEndDate date
  jzd varchar(200)
  ArchNeed varchar(50)
  ArchType varchar(20)
  theMonth varchar(10)
  hkkind varchar(100)
  ByTime datetime
  ByOprName varchar(20)
  DYZH varchar(50)
  StudSpec varchar(100)
  PH,PXQX,JYZH varchar(50)
  CJYZZD,CJZYDD,CJFLCS,CJQYGL,CJJNPX,CJTotal varchar(20)
  index PrsID
  index UnitID,theMonth

table B_ArchZR
  ID id
  UnitID varchar(20)
  UnitName varchar(200)
  PrsID varchar(20)
  PrsName varchar(100)
  Sex varchar(20)
  birthday,workdate date
  ContractType varchar(50)
  ArchNeed varchar(50)
  ArchType varchar(20)
  theMonth varchar(10)
  ByTime datetime
  ByOprName varchar(20)
  ByDate datetime
  AcceptByTime datetime
  acceptbyoprname varchar(20)
  BoolAccept flag
  index PrsID
  index UnitID,theMonth

table B_ArchTemp
  ID id
  UnitID varchar(20)
  UnitName varchar(200)
  PrsID varchar(20)
  PrsName varchar(100)
  Sex varchar(20)
  birthday,workdate date
  ContractType varchar(50)
  ArchNeed varchar(50)
  ArchType varchar(20)
  theMonth varchar(10)
  ByTime datetime
  ByOprName varchar(20)
  ByDate datetime
  acceptbytime datetime
  acceptbyoprname varchar(20)
  index PrsID
  index UnitID,theMonth

table B_PrsArchTempToNormal
  ID id
  UnitID varchar(20)
  UnitName varchar(200)
  PrsID varchar(20)
  PrsName varchar(100)
  Sex varchar(20)
  ArchCode varchar(50)
  ArchNeed varchar(50)
  ArchType varchar(20)
  ChangeReason varchar(200)
  Remark varchar(500)
  boolSubmit flag
  theMonth varchar(10)
  ByDate datetime
  ByOprName varchar(20)
  boolEffect flag
  EffectByDate datetime
  EffectByOprName varchar(20)
  boolCancel flag
  CancelByDate datetime
  CancelByOprName varchar(20)
  index PrsID
  index UnitID,theMonth

-- the transfer-out date the archive maintenance shows
table E_UnitPerson
  ZCDate date
)");
}
