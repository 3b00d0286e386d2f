/*
 * Declares the tables of the archives module as schema text and supplies the starting archive
 * states. DeclareArchivesTables is the entry: it declares the registers, hands the same Schema to
 * the loan, transfer-out and KPI declarations, then adds the seed. B_PrsArchLend and E_UnitPerson
 * are each declared in two pieces, so a change to either means looking at both places. The seed is
 * a callback that works on the database it is given and reports failure through its error text.
 */
#include "archives/logic/archives_tables.h"

#include "archives/logic/arch_kpi.h"
#include "archives/logic/arch_letters.h"

#include "foundation/schema.h"
#include "foundation/schema_text.h"

#include <QSqlError>
#include <QSqlQuery>

// The flow register: a person's move between client companies and the
// personal agency, from request through submission to confirmation; the
// archive material types and the materials registered per person (each
// tagged with the register row that wrote it); the registers of recruitment
// filing, transfer-in and temporary archives.
void DeclareArchivesTables(schema::Schema& s)
{
    // B_PrsArch needs both RegTable and RegID to point at a register row, because each register
    // numbers its own rows and an ID alone could match several of them. B_PrsArchFlow keeps
    // boolEffect, boolCancel and boolArchEffect as char(1), while the other tables here use flag,
    // so check the column type before carrying a condition from one register to another. The
    // indexes on UnitID,theMonth serve a search by unit, with or without the month, but not one by
    // month alone.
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
    // These calls add to the same Schema. The loan part continues B_PrsArchLend, whose ID, person,
    // unit and first flag columns are declared above.
    DeclareArchiveLendTables(s);
    DeclareArchiveOutTables(s);
    archkpi::DeclareArchKpiTables(s);

    // The archive states a person's archive passes through, offered by the
    // person entry and the searches: a database starts with them, an older
    // one gains those it lacks once.
    s.seed(QStringLiteral("archive states"), [](QSqlDatabase& db, QString* error) {
        // The position in this list decides the code a state is given, so a new state belongs at
        // the end; put in the middle, it would shift the codes of those after it.
        const char* const states[] = {"需新建", "需调转", "已新建", "已调转", "已转出"};
        int code = 0;
        for (const char* state : states) {
            // The narrow literals are read as UTF-8, so the file must keep that encoding for the
            // states to match the stored values.
            const QString value = QString::fromUtf8(state);
            QSqlQuery find(db);
            // The search goes by value and ignores the code, so a state already present under some
            // other code is left as it is and not added twice.
            if (!find.prepare(QStringLiteral("select 1 from D_BaseDict where DictType=? and DictValue=?"))) {
                *error = find.lastError().text();
                return false;
            }
            find.addBindValue(QStringLiteral("档案状态"));
            find.addBindValue(value);
            if (!find.exec()) {
                *error = find.lastError().text();
                return false;
            }
            // Counted before the skip, so a state keeps the code of its position whether or not
            // the earlier ones had to be added. With only 需新建 present, the first pass counts 1 and
            // skips, and 需调转 is added with code 02.
            ++code;
            if (find.next())
                continue;
            QSqlQuery add(db);
            if (!add.prepare(QStringLiteral("insert into D_BaseDict (DictType,DictCode,DictValue) values (?,?,?)"))) {
                *error = add.lastError().text();
                return false;
            }
            add.addBindValue(QStringLiteral("档案状态"));
            // Padded with zeros to two digits: 1 becomes 01, so the codes sort as text in list
            // order.
            add.addBindValue(QStringLiteral("%1").arg(code, 2, 10, QLatin1Char('0')));
            add.addBindValue(value);
            // The first failed insert ends the seed with the database's message; the states after
            // it are not tried.
            if (!add.exec()) {
                *error = add.lastError().text();
                return false;
            }
        }
        return true;
    });
}

// The loans of archive materials: B_PrsArchLend from registration until the
// return is confirmed, then the same row (its ID kept) in B_PrsArchLendHis.
void DeclareArchiveLendTables(schema::Schema& s)
{
    // Shared by the current loans and their history, so a column added here reaches both tables
    // and a finished loan can be moved over whole. The text begins with a line break, which keeps
    // its first column off the line it is appended to.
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
    // Names B_PrsArchLend a second time with only the further columns; its key and indexes stand
    // in the first declaration.
    const QByteArray lend = QByteArray("table B_PrsArchLend") + kLendColumns;
    DeclareTables(s, QStringLiteral("archives"), lend.constData());
    // ID is a plain int here and not the id type of the other tables, because the row brings its
    // number along from B_PrsArchLend; unique ID keeps one loan from entering the history twice.
    // The columns up to boolCancel repeat those of the first B_PrsArchLend declaration by hand, so
    // a change there has to be made here too.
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

// The transfer-out register with the materials sent per registration, and
// the two letters of a person whose archive has left.
void DeclareArchiveOutTables(schema::Schema& s)
{
    // B_PrsOutArch ties each material to its registration through ArchOutID, which is indexed for
    // that lookup. In B_JSX and B_GZMove the code is unique by itself and not together with
    // yearid, so the same code cannot be used again in another year. The last entry adds
    // ZCUnitName to E_UnitPerson, beside the ZCDate declared with the registers.
    DeclareTables(s, QStringLiteral("archives"), R"(
table B_PrsArchOut
  ID id
  UnitID varchar(20)
  UnitName varchar(200)
  PrsID varchar(20)
  PrsCode varchar(20)
  PrsName varchar(50)
  Sex varchar(20)
  ArchCode varchar(50)
  ArchNeed varchar(50)
  ArchType varchar(20)
  ZCUnitID varchar(20)
  ZCUnitName varchar(200)
  ZCReason varchar(50)
  Remark varchar(500)
  boolSubmit flag
  TheMonth varchar(10)
  ByDate datetime
  ByOprName varchar(20)
  boolCancel flag
  CancelByDate datetime
  CancelByOprName varchar(20)
  boolEffect flag
  EffectByDate datetime
  EffectByOprName varchar(20)
  ContractStopID int
  index PrsID
  index UnitID,TheMonth

table B_PrsOutArch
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
  ArchOutID int
  index ArchOutID
  index PrsID

table B_JSX
  ID id
  yearid varchar(10)
  code varchar(10)
  junit varchar(200)
  name varchar(50)
  prscount varchar(20)
  tounit varchar(200)
  bydate date
  ddyy varchar(100)
  dacl varchar(100)
  gzzyz varchar(100)
  bddate date
  remark varchar(500)
  name1..4 varchar(50)
  sex1..4 varchar(10)
  yuunit1..4 varchar(200)
  yuduty1..4 varchar(100)
  grade1..4 varchar(50)
  type varchar(20)
  title varchar(100)
  byoprname varchar(20)
  byoprcode varchar(20)
  prsid varchar(20)
  unique code
  index prsid

table B_GZMove
  ID id
  yearid varchar(10)
  code varchar(10)
  oldunit varchar(200)
  newunit varchar(200)
  name varchar(50)
  sex varchar(10)
  duty varchar(100)
  ctype varchar(100)
  utype varchar(100)
  grade varchar(50)
  gradegz varchar(20)
  jngz varchar(20)
  jngrade varchar(50)
  jngradegz varchar(20)
  ffdate date
  byname varchar(50)
  bydate date
  byoprname varchar(20)
  byoprcode varchar(20)
  remark varchar(500)
  prsid varchar(20)
  unique code
  index prsid

table E_UnitPerson
  ZCUnitName varchar(200)
)");
    archletters::DeclareLetterLayouts(s);
}
