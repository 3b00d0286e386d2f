/*
 * Registers table definitions with the schema object it is handed and adds one seed step. The
 * definitions are a single text block passed to DeclareTables under the module name "insurance".
 * The seed is a callback that fills d_month through the connection it receives, reporting failure
 * by its return value and an error text. No statement is run directly by the declaring function.
 */
#include "insurance/logic/insurance_tables.h"

#include "foundation/schema.h"
#include "foundation/schema_text.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

// The agencies' received data, the monthly per-client statistics built from
// it, the send data of the pension upload file and the calendar-month grid.
void DeclareRecvTables(schema::Schema& s)
{
    // Indented lines belong to the table named above them. Names joined by commas share the type
    // that follows, so "UnitPay,PrsPay money" gives two money columns, while commas after "index"
    // make one index over several columns. The E_UnitPerson entry lists indexes only.
    DeclareTables(s, QStringLiteral("insurance"), R"(
table B_A02Recv
  EmpCode varchar(50)
  WageTotal money
  UnitJoin money
  Flag int
  AreaCode varchar(20)
  MonthCount int
  index PayMonth
  index UnitInsurecode
  index PrsInsureCode

table B_A04Recv
  ID id
  UnitInsurecode varchar(20)
  PrsInsureCode varchar(20)
  PrsCode varchar(20)
  PrsName varchar(20)
  EmpCode varchar(50)
  PayMonth varchar(10)
  WageTotal money
  BasePay money
  UnitRate,PrsRate money
  UnitPay,PrsPay money
  UnitJoin money
  Flag int
  AreaCode varchar(20)
  MonthCount int
  UnitID varchar(20)
  UnitName varchar(100)
  PrsID varchar(20)
  SubUnitName varchar(50)
  DeptName varchar(50)
  index PayMonth
  index UnitInsurecode
  index PrsInsureCode

table B_A0kMonthStat
  ID id
  UnitID varchar(20)
  UnitName varchar(200)
  ShortName varchar(100)
  Dept_id varchar(20)
  CustomType varchar(100)
  TheMonth varchar(6)
  UnitInsureCode varchar(50)
  ChargeBy varchar(50)
  FirstPrsCount,PrsCount int
  UnitPay,PrsPay money
  NewPrsCount,ReNewPrsCount,DelPrsCount,EndPrsCount int
  UBKFee,PBKFee money
  Fixed money
  FeeTotal money
  locked flag
  index UnitID,TheMonth
  index TheMonth

table B_A01Send
  ID id
  UnitID varchar(20)
  UnitName varchar(200)
  UnitA01Code varchar(50)
  PrsID varchar(20)
  PrsCode varchar(50)
  PrsA01Code varchar(50)
  PrsName varchar(100)
  SubUnitName varchar(200)
  DeptName varchar(100)
  FromMonth varchar(6)
  FromWage money
  SendMonth varchar(6)
  A01Basic money
  UnitA01Fee,PrsA01Fee money
  State varchar(20)
  CorpCode varchar(50)
  index SendMonth,UnitA01Code
  index UnitID

table B_A02Send
  ID id
  UnitID varchar(20)
  UnitName varchar(200)
  UnitA02Code varchar(50)
  PrsID varchar(20)
  PrsCode varchar(50)
  PrsA02Code varchar(50)
  PrsName varchar(100)
  SubUnitName varchar(200)
  DeptName varchar(100)
  FromMonth varchar(6)
  FromWage money
  SendMonth varchar(6)
  A02Basic money
  UnitA02Fee,PrsA02Fee money
  State varchar(20)
  CorpCode varchar(50)
  index SendMonth,UnitA02Code
  index UnitID

table d_month
  TheMonth varchar(2)
  PrsInsureCode varchar(20)

table E_UnitPerson
  index PrsA01Code
  index PrsA02Code
)");
    // The calendar months, one template row each.
    s.seed(QStringLiteral("calendar months"), QStringLiteral("d_month"), [](QSqlDatabase& db, QString* err) {
        QSqlQuery q(db);
        if (!q.prepare(QStringLiteral("insert into d_month (TheMonth) values (?)"))) {
            *err = q.lastError().text();
            return false;
        }
        // The statement is prepared once and run twelve times; after each exec, addBindValue
        // starts again at the first placeholder.
        for (int m = 1; m <= 12; ++m) {
            // Padding to two digits keeps the text sortable and fits varchar(2): 3 becomes "03"
            // and 12 stays "12".
            q.addBindValue(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
            if (!q.exec()) {
                *err = q.lastError().text();
                // The first refused month ends the seed; undoing the months already inserted is
                // left to the caller.
                return false;
            }
        }
        return true;
    });
}
