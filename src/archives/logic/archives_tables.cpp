#include "archives/logic/archives_tables.h"

#include "foundation/schema_text.h"

// The flow register: a person's move between client companies and the
// personal agency, from request through submission to confirmation; the
// archive material types and the materials registered per person.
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
  index PrsID
)");
    DeclareArchiveLendTables(s);
}

// The loans of archive materials: B_PrsArchLend from registration until the
// return is confirmed, then the same row (its ID kept) in B_PrsArchLendHis.
void DeclareArchiveLendTables(schema::Schema& s)
{
    static const char* const kLendColumns = R"(
  Sex varchar(20)
  ArchCode varchar(50)
  ArchID varchar(20)
  TypeID varchar(20)
  SuperTypeID varchar(20)
  TypeName varchar(100)
  LendPrs varchar(50)
  LendPrsInfo varchar(100)
  LendUseInfo varchar(200)
  ReturnInfo varchar(500)
  boolSubmit flag
  boolReturnEffect flag
  EffectByDate datetime
  EffectByOprName varchar(20)
  CancelByDate datetime
  CancelByOprName varchar(20)
  ReturnByDate datetime
  ReturnByOprName varchar(20)
  ReturnEffectByDate datetime
  ReturnEffectByOprName varchar(20)
)";
    const QByteArray lend = QByteArray("table B_PrsArchLend") + kLendColumns;
    DeclareTables(s, QStringLiteral("archives"), lend.constData());
    const QByteArray his = QByteArray(R"(
table B_PrsArchLendHis
  ID int not null
  PrsID varchar(20)
  PrsName varchar(50)
  UnitID varchar(20)
  UnitName varchar(200)
  ByDate datetime
  ByOprName varchar(20)
  Remark varchar(500)
  boolEffect flag
  boolReturn flag
  boolCancel flag)") + kLendColumns + R"(
  unique ID
  index PrsID
  index UnitID
)";
    DeclareTables(s, QStringLiteral("archives"), his.constData());
}
