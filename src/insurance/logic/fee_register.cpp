/*
 * Declares the reimbursement register and its print layouts, builds the queries that list register
 * rows and selectable persons, and adds, collects and deletes rows. AddFeePersons starts a row as
 * a copy of the person's E_UnitPerson data without setting BoolLQ; CollectFee later sets that flag
 * to '1', and FeeRegisterSQL filters on it. Both query builders and AddFeePersons pass the kind
 * through prsquery::KindAllowed before using it, while CollectFee and DeleteFee work by row ID
 * alone.
 */
#include "insurance/logic/fee_register.h"

#include "foundation/dialect.h"
#include "foundation/lookups.h"
#include "foundation/operator_info.h"
#include "foundation/record_writer.h"
#include "foundation/rights_log.h"
#include "foundation/schema.h"
#include "foundation/schema_text.h"
#include "foundation/shipped_layouts.h"
#include "foundation/like_pattern.h"
#include "foundation/statements.h"
#include "insurance/logic/prs_change_query.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>

// AddFeePersons fills the person columns, InsureType (the kind's code), FeeName (the kind's name)
// and the three DZ date and operator columns. CollectFee fills BoolLQ and the LQ columns. The
// index serves the register query, which selects by InsureType and often by UnitID.
void DeclareFeeRegisterTables(schema::Schema& s)
{
    DeclareTables(s, QStringLiteral("insurance"), R"(
table B_PrsInsureFeeInOut   -- expense reimbursements per person and their collection
  ID id
  UnitID varchar(20)
  UnitName varchar(200)
  PrsID varchar(20)
  PrsName varchar(100)
  PrsCode varchar(50)
  UnitInsureCode,PrsInsureCode varchar(50)
  InsureType varchar(10)
  FeeName varchar(50)
  DZFee money
  DZDate,DZByDate date
  DZByOPrName varchar(20)
  BoolLQ flag
  LQDate date
  LQPrs varchar(50)
  LQPrsPrsCode varchar(50)
  LQByDate date
  LQByOprName varchar(20)
  Selected flag
  index InsureType,UnitID
)");
}

void DeclareFeeRegisterLayouts(schema::Schema& s)
{
    // Each kind's register prints its finance form under the window's
    // caption (the kind's name and "费用报销与领取") and its collection form
    // under the caption and "LQ". Planted after the kinds, named by them.
    s.seed(QStringLiteral("expense register print layouts"), [](QSqlDatabase& db, QString* err) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("select InsureName from D_InsureType where InsureName is not null order by InsureID"))) {
            *err = q.lastError().text();
            return false;
        }
        QStringList names;
        while (q.next())
            names << q.value(0).toString().trimmed();
        // The names are already copied out, so the select can be closed before Plant works on the
        // same database.
        q.finish();
        for (const QString& kind : names) {
            // A blank name would give a caption without a kind, the same for each such row.
            if (kind.isEmpty())
                continue;
            const QString caption = kind + QStringLiteral("费用报销与领取");
            shippedlayouts::Table finance;
            finance.title = kind + QStringLiteral("费用报销到帐明细表");
            finance.subtitle = QStringLiteral("[CorpName]    经办人：[Opr_Name]");
            finance.variables = {QStringLiteral("CorpName"), QStringLiteral("Opr_Name")};
            finance.landscape = true;
            finance.columns = {{QStringLiteral("单位名称"), QStringLiteral("UnitName"), 50},
                               {QStringLiteral("姓名"), QStringLiteral("PrsName"), 20},
                               {QStringLiteral("身份证号"), QStringLiteral("PrsCode"), 40},
                               {QStringLiteral("单位保险号"), QStringLiteral("UnitInsureCode"), 32},
                               {QStringLiteral("个人保险号"), QStringLiteral("PrsInsureCode"), 32},
                               {QStringLiteral("到帐日期"), QStringLiteral("DZDate"), 24},
                               {QStringLiteral("经办人"), QStringLiteral("DZByOPrName"), 20},
                               {QStringLiteral("到帐费用"), QStringLiteral("DZFee"), 28, true}};
            shippedlayouts::Table collection;
            collection.title = kind + QStringLiteral("费用领取登记表");
            collection.subtitle = QStringLiteral("[CorpName]    经办人：[Opr_Name]");
            collection.variables = {QStringLiteral("CorpName"), QStringLiteral("Opr_Name")};
            collection.landscape = true;
            collection.columns = {{QStringLiteral("单位名称"), QStringLiteral("UnitName"), 50},
                                  {QStringLiteral("姓名"), QStringLiteral("PrsName"), 20},
                                  {QStringLiteral("身份证号"), QStringLiteral("PrsCode"), 40},
                                  {QStringLiteral("到帐费用"), QStringLiteral("DZFee"), 28, true},
                                  {QStringLiteral("领取日期"), QStringLiteral("LQDate"), 24},
                                  {QStringLiteral("领取人"), QStringLiteral("LQPrs"), 22},
                                  {QStringLiteral("领取人身份证"), QStringLiteral("LQPrsPrsCode"), 46}};
            // The second layout is planted only if the first succeeded; either failure ends the
            // seeding with the reason left in err.
            if (!shippedlayouts::Plant(db, caption, shippedlayouts::TableLayout(finance), err) ||
                !shippedlayouts::Plant(db, caption + QStringLiteral("LQ"), shippedlayouts::TableLayout(collection), err))
                return false;
        }
        return true;
    });
}

// Placeholders are positional, so each clause must append its values to params in the same step
// that appends its text. Moving one without the other would bind values to the wrong columns.
SqlFragment FeeRegisterSQL(const QString& kind, const TFeeFilter& filter)
{
    SqlFragment f;
    if (!prsquery::KindAllowed(kind))
        return f;
    f.sql = QStringLiteral("select * from B_PrsInsureFeeInOut where InsureType=?");
    f.params << kind;
    if (!HasAdminFlag()) {
        const SqlFragment units = GetChargeUnitsSQL();
        f.sql += QStringLiteral(" and UnitID in (") + units.sql + QStringLiteral(")");
        f.params << units.params;
    }
    // A blank filter adds no condition at all, so it widens the list rather than matching empty
    // columns.
    const auto equal = [&f](const char* column, const QString& value) {
        if (value.trimmed().isEmpty())
            return;
        f.sql += QStringLiteral(" and ") + QLatin1String(column) + QStringLiteral("=?");
        f.params << value.trimmed();
    };
    equal("UnitID", filter.unitId);
    equal("UnitInsureCode", filter.unitInsureCode);
    equal("PrsInsureCode", filter.prsInsureCode);
    if (!filter.prsName.trimmed().isEmpty()) {
        // The character named in the escape clause must stay the same one that is passed to
        // LikePattern.
        f.sql += QStringLiteral(" and PrsName like ? escape '\\'");
        f.params << LikePattern(filter.prsName.trimmed(), LikeMatch::Infix, QLatin1Char('\\'));
    }
    if (!filter.prsCode.trimmed().isEmpty()) {
        f.sql += QStringLiteral(" and PrsCode like ? escape '\\'");
        f.params << LikePattern(filter.prsCode.trimmed(), LikeMatch::Prefix, QLatin1Char('\\'));
    }
    // A row fresh from AddFeePersons may hold null in BoolLQ, and null<>'1' is not true in SQL, so
    // the uncollected case tests for null as well. Scope All adds no condition.
    if (filter.scope == TFeeFilter::Collected)
        f.sql += QStringLiteral(" and BoolLQ='1'");
    else if (filter.scope == TFeeFilter::NotCollected)
        f.sql += QStringLiteral(" and (BoolLQ is null or BoolLQ<>'1')");
    f.sql += QStringLiteral(" order by UnitID,UnitName,ID");
    return f;
}

SqlFragment FeePickerSQL(const QString& kind, const QString& unitId, const QString& unitInsureCode)
{
    SqlFragment f;
    if (!prsquery::KindAllowed(kind))
        return f;
    // the kind's column names come from the fixed list checked above
    const QString head = QStringLiteral("select * from E_UnitPerson where Prs%1State=?").arg(kind);
    // The company ID wins when both are given. Kind A01 with company 17 yields "where
    // PrsA01State=? and UnitID=? order by PrsID", bound to the state text and then 17. With both
    // blank, sql stays empty.
    if (!unitId.trimmed().isEmpty()) {
        f.sql = head + QStringLiteral(" and UnitID=? order by PrsID");
        f.params << QStringLiteral("正常") << unitId.trimmed();
    } else if (!unitInsureCode.trimmed().isEmpty()) {
        f.sql = head + QStringLiteral(" and UnitID in (select UnitID from E_UnitInfo where Unit%1Code=?) order by UnitID,PrsID")
                           .arg(kind);
        f.params << QStringLiteral("正常") << unitInsureCode.trimmed();
    }
    return f;
}

bool AddFeePersons(const QString& kind, const QList<qlonglong>& personIds, QString* error)
{
    if (!prsquery::KindAllowed(kind)) {
        *error = QStringLiteral("没有此险种的权限！");
        return false;
    }
    // the kind's column names come from the fixed list checked above
    const QString sql = QStringLiteral("insert into B_PrsInsureFeeInOut (UnitID,UnitName,PrsID,PrsName,PrsCode,"
                                       "UnitInsureCode,PrsInsureCode,InsureType,FeeName,DZDate,DZByDate,DZByOPrName) "
                                       "select UnitID,UnitName,PrsID,PrsName,PrsCode,Unit%1Code,Prs%1Code,?,?,?,?,? "
                                       "from E_UnitPerson where ID=?")
                            .arg(kind);
    // Name and date are read once before the transaction, so all rows of one call carry the same
    // values.
    const QString name = GetInsureName(kind);
    const QDate today = GetServerQDate();
    return RunInTransaction(
        [&](QString* err) {
            // The values follow the question marks: InsureType, FeeName, DZDate, DZByDate,
            // DZByOPrName, then the person's ID. The first failed insert returns false and ends
            // the batch; an empty list runs no statement and counts as success.
            for (const qlonglong id : personIds)
                if (!RunStatement(sql, {kind, name, today, today, OperatorInfo.OprName, id}, err))
                    return false;
            return true;
        },
        error);
}

bool CollectFee(qlonglong id, const QString& receiver, const QString& date, const QString& receiverCode,
                QString* message)
{
    // receiver, date and identity number are written as given, also when
    // empty (an empty date is no date)
    const QDate day = QDate::fromString(date.trimmed(), Qt::ISODate);
    // Only text that is present but unreadable is refused: "2024-02-30" stops here, while a blank
    // date goes on and is stored as null.
    if (!date.trimmed().isEmpty() && !day.isValid()) {
        *message = QStringLiteral("领取日期不是有效的日期！");
        return false;
    }
    // The test for an uncollected row sits inside the update itself, so checking and marking are
    // one step. If two clerks collect the same row, the second update matches nothing and changes
    // nothing.
    const QString sql = QStringLiteral("update B_PrsInsureFeeInOut set BoolLQ='1',LQDate=?,LQPrs=?,LQByDate=?,"
                                       "LQByOprName=?,LQPrsPrsCode=? where ID=? and (BoolLQ is null or BoolLQ<>'1')");
    QSqlQuery q(Connection());
    q.prepare(sql);
    // Qt binds a null QString as SQL NULL; turning it into "" stores an empty text instead.
    const auto typed = [](const QString& text) { return text.isNull() ? QStringLiteral("") : text.trimmed(); };
    // The order must match the question marks above: LQDate, LQPrs, LQByDate, LQByOprName,
    // LQPrsPrsCode, ID. A missing date is bound as a null that still has the date type.
    for (const QVariant& v : SqlParams{day.isValid() ? QVariant(day) : QVariant(QMetaType::fromType<QDate>()),
                                       typed(receiver), GetServerQDate(), OperatorInfo.OprName, typed(receiverCode), id})
        q.addBindValue(v);
    if (!q.exec()) {
        ReportFailedStatement(sql, q.lastError().text());
        *message = q.lastError().text();
        return false;
    }
    // a list read before another collection cannot collect twice
    if (q.numRowsAffected() == 0) {
        *message = QStringLiteral("当前人员已经做了领取！");
        return false;
    }
    return true;
}

bool DeleteFee(qlonglong id)
{
    return ExecSQLCmd(QStringLiteral("delete from B_PrsInsureFeeInOut where ID=?"), {id});
}
