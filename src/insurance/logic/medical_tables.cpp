/*
 * Describes two database tables as text for the schema and registers a seed that gives a database
 * its two maternity print layouts. The tables are declared as soon as the function is called,
 * while the layouts are built inside a lambda that is handed the database and an error text when
 * the seed runs. The layouts depend on the tables by name: each column entry carries a caption, a
 * field name and a width, and a renamed database column has to be renamed in the layout too.
 */
#include "insurance/logic/insurance_tables.h"

#include "foundation/schema.h"
#include "foundation/schema_text.h"
#include "foundation/shipped_layouts.h"

// Maternity allowances and hospital-stay reimbursements.
void DeclareMedicalTables(schema::Schema& s)
{
    // The two link columns of B_MediSYJT point to different tables: ZYBXID to B_MediZYBX.Id,
    // ShoudID to another row of B_MediSYJT itself. No flag column is given a default here, so a
    // condition on one has to allow for null. The numeric(10,2) fee columns hold at most
    // 99999999.99.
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

    // The filing form and the expense declaration print from layouts of their
    // own: a database without them gets them.
    s.seed(QStringLiteral("maternity filing print layouts"), [](QSqlDatabase& db, QString* err) {
        using shippedlayouts::Column;
        // The field names here have to match the columns of the filing print query. The lower-case
        // prscode is the one the query takes from the joined person, whereas the other nine exist
        // in B_MediZYBX itself. The ten widths add up to 275, on a landscape page.
        shippedlayouts::Table filing;
        filing.title = QStringLiteral("生育备案表");
        filing.subtitle = QStringLiteral("[CorpName]");
        filing.variables = {QStringLiteral("CorpName")};
        filing.landscape = true;
        filing.columns = {{QStringLiteral("姓名"), QStringLiteral("PrsName"), 18},
                          {QStringLiteral("性别"), QStringLiteral("Sex"), 10},
                          {QStringLiteral("身份证号"), QStringLiteral("prscode"), 38},
                          {QStringLiteral("单位名称"), QStringLiteral("UnitName"), 46},
                          {QStringLiteral("医保卡号"), QStringLiteral("PrsMediCode"), 26},
                          {QStringLiteral("怀孕日期"), QStringLiteral("HyDate"), 22},
                          {QStringLiteral("预产期"), QStringLiteral("YCDate"), 22},
                          {QStringLiteral("生育证件号"), QStringLiteral("CreateCode"), 30},
                          {QStringLiteral("证明医院"), QStringLiteral("ZMHos"), 35},
                          {QStringLiteral("联系电话"), QStringLiteral("LinkPhone"), 28}};
        // All eleven fields of this layout are columns of B_MediZYBX. Only the three fee columns
        // set the fourth value of a column entry, and the widths add up to 272.
        shippedlayouts::Table declaration;
        declaration.title = QStringLiteral("医疗费申报明细表");
        declaration.subtitle = QStringLiteral("[CorpName]");
        declaration.variables = {QStringLiteral("CorpName")};
        declaration.landscape = true;
        declaration.columns = {{QStringLiteral("姓名"), QStringLiteral("PrsName"), 18},
                               {QStringLiteral("个人编号"), QStringLiteral("PrsMediCode"), 26},
                               {QStringLiteral("性别"), QStringLiteral("Sex"), 10},
                               {QStringLiteral("单位名称"), QStringLiteral("UnitName"), 44},
                               {QStringLiteral("病种"), QStringLiteral("Reason"), 24},
                               {QStringLiteral("诊治医疗机构"), QStringLiteral("ZZHos"), 36},
                               {QStringLiteral("诊治起始"), QStringLiteral("ZZBegin"), 22},
                               {QStringLiteral("诊治终止"), QStringLiteral("ZZEnd"), 22},
                               {QStringLiteral("门诊费"), QStringLiteral("MZFee"), 22, true},
                               {QStringLiteral("住院费"), QStringLiteral("ZYFee"), 22, true},
                               {QStringLiteral("合计费用"), QStringLiteral("FeeTotal"), 26, true}};
        // The second layout is planted only when the first call returned true, so err tells of the
        // first failure and the seed as a whole reports false. The name given to Plant is separate
        // from the printed title: 生育备案 here, 生育备案表 on the page.
        return shippedlayouts::Plant(db, QStringLiteral("生育备案"), shippedlayouts::TableLayout(filing), err)
            && shippedlayouts::Plant(db, QStringLiteral("医疗费申报明细表"), shippedlayouts::TableLayout(declaration), err);
    });
}
