/*
 * Posts a submitted wage list to the client's ledger inside one transaction. After taking the
 * client's locks, a posting reads the list, claims it with a conditional update of its posted
 * mark, repeats the data checks and sums the fee rows. The variant then decides which ledger rows
 * are built from those sums and whether the fee register, the contract terminations and the
 * insurance change tables are filled too. The list, the date, the operator and the statement
 * runner travel through these steps in one context struct. A failure noted in the runner keeps
 * later ledger rows from being written. The order matters: the mark precedes the bookings, and the
 * kinds' names are read before any row that uses them.
 */
#include "wages/logic/wage_posting.h"

#include "accounts/logic/ledger_rows.h"
#include "foundation/checked_lookups.h"
#include "foundation/dialect.h"
#include "foundation/lookups.h"
#include "foundation/operator_info.h"
#include "foundation/schema_text.h"
#include "foundation/statements.h"
#include "foundation/step_failure.h"
#include "insurance/logic/step_runner.h"
#include "foundation/transactions.h"
#include "wages/logic/wage_calc.h"
#include "wages/logic/wage_rows.h"
#include "wages/logic/list_steps.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <vector>

namespace wagepost {

namespace {

// The one hook shared by all postings. It is a function-local static, so it is constructed on
// first use and does not depend on the initialisation order of other globals.
StatementHook& hook()
{
    static StatementHook h;
    return h;
}

const QString kFailed = QStringLiteral("记账失败，请稍候重试！");
// Also the answer when the list has no row, belongs to another client, or is not in the submitted
// state its variant expects.
const QString kPostedAlready = QStringLiteral("该工资列表已经记账，不能重复记账！");

// Builds the answer and nothing more. Once a transaction is open, the caller rolls it back before
// returning this.
Outcome refused(const QString& message)
{
    Outcome out;
    out.ok = false;
    out.message = message;
    return out;
}

// The statements of one step, refused by the test hook when it says so.
class Runner : public StepRunner
{
public:
    Runner() : StepRunner(hook()) {}
};

// Qt binds a null QString as SQL NULL, and a comparison with NULL matches no row. This binds an
// empty string instead, so the parameter is text in either case.
QVariant text(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }

// ---- the checks ----

// *ok false when the check could not be read
bool calculated(const QString& listId, bool* ok = nullptr)
{
    // One fee row is enough to count as calculated; its amounts are not looked at.
    return RecordExists(QStringLiteral("select 1 from B_MonthUnitFee where WageListID=?"), {listId}, ok);
}

// A missing net wage counts as 0 and so is not negative; a missing boolDone counts as not dealt
// with. A row of -50 blocks the posting until its boolDone is '1'. PostWageList repeats this
// condition inside its counting query, so the two must change together.
bool negativeLeft(const QString& listId, bool* ok)
{
    return RecordExists(QStringLiteral("select 1 from B_MonthWage where WageListID=? and coalesce(FactWage,0)<0 and "
                                       "coalesce(boolDone,'0')<>'1'"),
                        {listId}, ok);
}

const QString kNotCalculated = QStringLiteral("当前没有计算，不能记账！");
const QString kNegativeLeft = QStringLiteral("存在负数工资没有处理，不能记账！");
// The back office lists the submitted lists of clients whose wages the
// agency pays too (the wage workbench submits them with "1" as well, and no
// other window takes them): it withdraws them, it does not post them.
const QString kWagesPaidHere = QStringLiteral("本单位代发工资，不能在保险后台管理记账，请撤销提交后在工资导入与计算中处理！");

bool paysWages(const QString& unitId)
{
    return RecordExists(QStringLiteral("select 1 from E_UnitInfo where UnitID=? and coalesce(boolChargeWage,'0')='1'"), {unitId});
}

// The calculation is tested first, so a list without fee rows is told to calculate and not about
// its wages. An empty Refusal means no objection. The flag is true for each refusal given here,
// and false for the two missing selections in CheckPosting.
Refusal dataCheck(const QString& listId)
{
    // a check that cannot be read refuses
    bool read = false;
    const bool done = calculated(listId, &read);
    if (!read)
        return {kFailed, true};
    if (!done)
        return {kNotCalculated, true};
    const bool negative = negativeLeft(listId, &read);
    if (!read)
        return {kFailed, true};
    if (negative)
        return {kNegativeLeft, true};
    return {};
}

// ---- the fee summary ----

QStringList kinds(Variant v)
{
    // The back office has its own fixed order of kinds, the same in which backOfficeRows books the
    // contributions. It sets the order in which the register and the change tables are worked
    // through.
    if (v == Variant::BackOffice)
        return {QStringLiteral("A01"), QStringLiteral("A04"), QStringLiteral("A03"), QStringLiteral("A05"),
                QStringLiteral("A06"), QStringLiteral("A02")};
    return InsureKinds();
}

// The sums of the list's fee rows.
class Summary : public liststeps::FeeSummary
{
public:
    // Hides the base class's read. The base learns only whether this is a back-office posting, so
    // the wage-only and full variants would read the same sums.
    bool read(const QString& listId, Variant variant, QString* error)
    {
        return FeeSummary::read(listId, variant != Variant::BackOffice, false, error);
    }
    // ManageFee of the ledger: the management fee and the injury reserve
    Decimal manageFee() const { return (*this)[QStringLiteral("ManageFee")] + (*this)[QStringLiteral("CompoYLJ")]; }
};

// The kinds' names and the names of their fixed amounts, read once.
class KindNames
{
public:
    // Must succeed before fee names are built. If an InsureID came twice, the later row would
    // replace the earlier one.
    bool read(QString* error)
    {
        QSqlQuery q(Connection());
        if (!OpenQuery(q, QStringLiteral("select InsureID,InsureName,PrsOther from D_InsureType"), {}, error, true))
            return false;
        while (q.next()) {
            m_name.insert(q.value(0).toString(), q.value(1).toString());
            m_other.insert(q.value(0).toString(), q.value(2).toString());
        }
        return true;
    }
    // An unknown kind gives an empty string and not an error, so the fee name built from it merely
    // lacks that part.
    QString name(const QString& kind) const { return m_name.value(kind); }
    QString other(const QString& kind) const { return m_other.value(kind); }

private:
    QHash<QString, QString> m_name, m_other;
};

// ---- the ledger rows ----

struct Booking {
    // True books money the client owes, false money to be paid out. The flag is copied to the
    // ledger row, and amounts are not negated to show direction.
    bool receivable = false;
    QString feeType, feeName;
    Decimal total;
    // Says whether unitPay and prsPay carry a split. When false, ledgerRows writes default
    // Decimals for both and only the total counts.
    bool parts = false;
    Decimal unitPay, prsPay;
};

// The braces fill Booking in member order, so a member added or moved there must be followed here
// and in the two helpers below.
Booking in(const QString& type, const QString& name, const Decimal& amount) { return {true, type, name, amount, false, {}, {}}; }
Booking out(const QString& type, const QString& name, const Decimal& amount) { return {false, type, name, amount, false, {}, {}}; }
// The total is derived from the parts, so the three cannot disagree: 300 from the unit and 100
// from the person give 400. A fee borne by the person alone is passed with a unit part of zero.
Booking outParts(const QString& type, const QString& name, const Decimal& unit, const Decimal& prs)
{
    return {false, type, name, unit + prs, true, unit, prs};
}

// Receivables come first, then what is to be paid out. The test for leaving a row out is zero, not
// sign, so a negative sum is still booked. A split row is left out only when both parts are zero:
// 50 and -50 still give a row, with a total of 0.
std::vector<Booking> fullRows(const Summary& s, const KindNames& kn)
{
    std::vector<Booking> rows;
    const auto add = [&rows](const Booking& b, bool when) {
        if (when)
            rows.push_back(b);
    };
    add(in(QStringLiteral("UnitFee"), QStringLiteral("应收单位费用"), s.unitFee()), !s.unitFee().isZero());
    add(in(QStringLiteral("ManageFee"), QStringLiteral("应收单位管理费用"), s.manageFee()), !s.manageFee().isZero());
    add(in(QStringLiteral("tieshui"), QStringLiteral("应收单位贴税"), s[QStringLiteral("TieShui")]), !s[QStringLiteral("TieShui")].isZero());
    // The three welfare fees share one fee type and can be told apart only by the number in the
    // name.
    for (int n = 1; n <= 3; ++n) {
        const Decimal v = s[QStringLiteral("Other%1Fee").arg(n)];
        add(in(QStringLiteral("FuLi"), QStringLiteral("应收单位福利费%1").arg(n), v), !v.isZero());
    }
    for (int n = 1; n <= 3; ++n) {
        const Decimal v = s[QStringLiteral("Other%1TieshuiFee").arg(n)];
        add(in(QStringLiteral("FuLiTieShui"), QStringLiteral("应收单位福利费%1贴税").arg(n), v), !v.isZero());
    }
    for (const QString& k : InsureKinds()) {
        const Decimal u = s[QStringLiteral("Unit%1Fee").arg(k)], p = s[QStringLiteral("Prs%1Fee").arg(k)];
        add(outParts(k, QStringLiteral("应上缴%1保险费").arg(kn.name(k)), u, p), !u.isZero() || !p.isZero());
    }
    // Back payments use the same fee type as the current contributions above. Only the name
    // separates them, so a sum by fee type takes in both.
    for (const QString& k : InsureKinds()) {
        const Decimal u = s[QStringLiteral("UBK%1Fee").arg(k)], p = s[QStringLiteral("PBK%1Fee").arg(k)];
        add(outParts(k, QStringLiteral("应上缴%1保险补缴费").arg(kn.name(k)), u, p), !u.isZero() || !p.isZero());
    }
    add(out(QStringLiteral("Wage"), QStringLiteral("应发单位工资"), s[QStringLiteral("FactWage")]), !s[QStringLiteral("FactWage")].isZero());
    add(out(QStringLiteral("Sds"), QStringLiteral("应上缴个人所得税"), s[QStringLiteral("SDS")]), !s[QStringLiteral("SDS")].isZero());
    const Decimal gbU = s[QStringLiteral("UnitGBTotalFee")], gbP = s[QStringLiteral("GBTotalFee")];
    add(outParts(QStringLiteral("GB"), QStringLiteral("应上缴工本费"), gbU, gbP), !gbU.isZero() || !gbP.isZero());
    const Decimal zero = Decimal::fromInt(0);
    // The union fee, like the other personal fee below, lies wholly in the person's part.
    add(outParts(QStringLiteral("GH"), QStringLiteral("应上缴工会费"), zero, s[QStringLiteral("GHFee")]),
        !s[QStringLiteral("GHFee")].isZero());
    add(outParts(QStringLiteral("Other1"), QStringLiteral("应上缴其他费用"), zero, s[QStringLiteral("PrsOtherFee1")]),
        !s[QStringLiteral("PrsOtherFee1")].isZero());
    // The fixed personal amounts are a third set of rows under the kind's own fee type, named
    // after the kind and its entry from PrsOther.
    for (const QString& k : InsureKinds()) {
        const Decimal v = s[QStringLiteral("%1Fixed").arg(k)];
        add(outParts(k, QStringLiteral("应上缴%1%2费").arg(kn.name(k), kn.other(k)), zero, v), !v.isZero());
    }
    return rows;
}

// Each amount is booked twice, once as receivable and once as payable, so the two sides balance. A
// wage of 5000 and a tax of 120 give four rows: 5000 and 120 in, then 5000 and 120 out. An amount
// of zero loses both of its rows.
std::vector<Booking> wageOnlyRows(const Summary& s)
{
    std::vector<Booking> rows;
    const Decimal wage = s[QStringLiteral("FactWage")], tax = s[QStringLiteral("SDS")];
    if (!wage.isZero())
        rows.push_back(in(QStringLiteral("Wage"), QStringLiteral("应收单位员工工资"), wage));
    if (!tax.isZero())
        rows.push_back(in(QStringLiteral("Sds"), QStringLiteral("应收单位个人所得税"), tax));
    if (!wage.isZero())
        rows.push_back(out(QStringLiteral("Wage"), QStringLiteral("应发单位员工工资"), wage));
    if (!tax.isZero())
        rows.push_back(out(QStringLiteral("Sds"), QStringLiteral("应上缴个人所得税"), tax));
    return rows;
}

// Shares its fee types with fullRows but has its own names and row order. It books no union fee,
// no other personal fee and no back payments, so a sum added to one builder does not appear in the
// other.
std::vector<Booking> backOfficeRows(const Summary& s, const KindNames& kn)
{
    std::vector<Booking> rows;
    const auto add = [&rows](const Booking& b, bool when) {
        if (when)
            rows.push_back(b);
    };
    add(in(QStringLiteral("UnitFee"), QStringLiteral("收单位费用"), s.unitFee()), !s.unitFee().isZero());
    add(in(QStringLiteral("ManageFee"), QStringLiteral("收单位服务费用"), s.manageFee()), !s.manageFee().isZero());
    add(in(QStringLiteral("tieshui"), QStringLiteral("收单位贴税"), s[QStringLiteral("TieShui")]), !s[QStringLiteral("TieShui")].isZero());
    add(out(QStringLiteral("Wage"), QStringLiteral("发单位工资"), s[QStringLiteral("FactWage")]), !s[QStringLiteral("FactWage")].isZero());
    for (int n = 1; n <= 3; ++n) {
        const Decimal v = s[QStringLiteral("Other%1Fee").arg(n)];
        add(in(QStringLiteral("FuLi"), QStringLiteral("收单位福利费%1").arg(n), v), !v.isZero());
    }
    // the second name is written as it always was
    const QString tieShuiNames[] = {QStringLiteral("收单位福利费1贴税"), QStringLiteral("收单位福利2费贴税"),
                                    QStringLiteral("收单位福利费3贴税")};
    for (int n = 1; n <= 3; ++n) {
        const Decimal v = s[QStringLiteral("Other%1TieshuiFee").arg(n)];
        add(in(QStringLiteral("FuLiTieShui"), tieShuiNames[n - 1], v), !v.isZero());
    }
    // Shared by the calls on both sides of the income tax row, which stands between the first kind
    // and the remaining five.
    const auto contribution = [&](const QString& k) {
        const Decimal u = s[QStringLiteral("Unit%1Fee").arg(k)], p = s[QStringLiteral("Prs%1Fee").arg(k)];
        add(outParts(k, QStringLiteral("上缴%1保险费").arg(kn.name(k)), u, p), !u.isZero() || !p.isZero());
    };
    contribution(QStringLiteral("A01"));
    add(out(QStringLiteral("Sds"), QStringLiteral("上缴个人所得税"), s[QStringLiteral("SDS")]), !s[QStringLiteral("SDS")].isZero());
    for (const char* k : {"A04", "A03", "A05", "A06", "A02"})
        contribution(QLatin1String(k));
    const Decimal gbU = s[QStringLiteral("UnitGBTotalFee")], gbP = s[QStringLiteral("GBTotalFee")];
    add(outParts(QStringLiteral("GB"), QStringLiteral("上缴工本费"), gbU, gbP), !gbU.isZero() || !gbP.isZero());
    const Decimal zero = Decimal::fromInt(0);
    // The fixed amounts go in numerical order, unlike the contributions. Their wording is set here
    // and not taken from PrsOther: A01 has its own word, the other five share one.
    for (const char* k : {"A01", "A02", "A03", "A04", "A05", "A06"}) {
        const QString kind = QLatin1String(k);
        const Decimal v = s[QStringLiteral("%1Fixed").arg(kind)];
        const QString what = kind == QLatin1String("A01") ? QStringLiteral("大病") : QStringLiteral("附加");
        add(outParts(kind, QStringLiteral("上缴%1%2保险费").arg(kn.name(kind), what), zero, v), !v.isZero());
    }
    return rows;
}

// ---- the list ----

struct ListRow {
    // The type holds boolBoon, with a missing value read as "0". Only lists of type "0" go on to
    // terminations and insurance changes.
    QString unitId, wageMonth, theMonth, type;
    // Kept as QVariant because both are passed on as read; turning them into text would lose a
    // database NULL.
    QVariant byTime, byOprName;
};

// False has two meanings, and run.failed tells them apart: it is set when the query failed and
// left alone when the list has no row. The caller picks its message by that.
bool readList(Runner& run, const QString& listId, ListRow* row)
{
    QSqlQuery q(Connection());
    QString err;
    const QString sql = QStringLiteral("select UnitID,WageMonth,TheMonth,coalesce(boolBoon,'0'),ByTime,ByOprName "
                                       "from B_WageListOrgin where WageListID=?");
    if (!OpenQuery(q, sql, {listId}, &err, true)) {
        run.fail(sql, err);
        return false;
    }
    if (!q.next())
        return false;
    row->unitId = q.value(0).toString();
    row->wageMonth = q.value(1).toString();
    row->theMonth = q.value(2).toString();
    row->type = q.value(3).toString();
    row->byTime = q.value(4);
    row->byOprName = q.value(5);
    return true;
}

// The context of one posting's statements.
struct Post {
    // A reference, so the runner must outlive the context. Every step that is handed the context
    // notes its failures in this one place.
    Runner& run;
    Variant variant;
    // This unitId comes from the caller and list.unitId from the database. PostWageList refuses
    // unless they are equal, which is why the steps below may use either.
    QString unitId, unitName, listId;
    ListRow list;
    QDate today;
    QString oprName;
    // Empty when the context is built; PostWageList fills it just before the variant's steps.
    KindNames names;
};

// Each row repeats the same head count and the list's two months; only the type, name, direction
// and amounts differ.
void ledgerRows(Post& p, const std::vector<Booking>& rows, int prsNum)
{
    for (const Booking& b : rows) {
        // Tested on every round, so a failure from an earlier step writes no row at all, and a
        // failed row is the last one tried.
        if (p.run.failed)
            return;
        ledger::LedgerRow row;
        row.receivable = b.receivable;
        row.unitId = p.unitId;
        row.unitName = p.unitName;
        row.wageListId = p.listId;
        row.feeType = b.feeType;
        row.feeName = b.feeName;
        row.payMonth = p.list.wageMonth;
        row.theMonth = p.list.theMonth;
        row.prsNum = prsNum;
        row.totalPay = b.total;
        row.unitPay = b.parts ? b.unitPay : Decimal();
        row.prsPay = b.parts ? b.prsPay : Decimal();
        row.date = p.today;
        // The writer reports by its return value alone, so the failure has to be carried into the
        // runner here or the posting would go on.
        if (!ledger::WriteLedgerRow(row, p.run.check()))
            p.run.failed = true;
    }
}

void feeRegister(Post& p)
{
    // The names are handed over as a callback into the context, so they must have been read by
    // now.
    liststeps::HandedOverFees(p.run, kinds(p.variant), [&p](const QString& k) { return p.names.name(k); }, p.list.unitId,
                              p.list.theMonth, p.listId, p.today, p.oprName);
}

void terminations(Post& p)
{
    // Runs before backOfficeChanges, whose first statement removes some of the list's
    // B_ContractStop rows. A delete sees only the rows present when it runs, so the order of the
    // two must stay.
    liststeps::ContractStops(p.run, p.list.unitId, p.list.wageMonth, p.list.byTime, p.list.byOprName, false);
}

// PostgreSQL plans a join by the statistics it holds of each table, and
// those know nothing of the rows this transaction has just written: a list's
// thousands of changes taken for an empty table are joined row by row against
// the whole person ledger. The columns the joins and filters read are
// analysed first (the rows written count, their own transaction's included).
void analyseWritten(Runner& run, const QString& table, const QString& columns)
{
    // Statistics affect speed and not results, so on other databases nothing needs to be done.
    if (run.failed || !IsPostgres())
        return;
    const QString sql = QStringLiteral("analyze %1 (%2)").arg(table, columns);
    // This statement goes through a query of its own and not through run.exec, so the runner has
    // to be asked explicitly. ANALYZE, unlike VACUUM, is allowed inside a transaction.
    if (!run.allowed(sql))
        return;
    QSqlQuery q(Connection());
    // On PostgreSQL a failed statement makes the rest of the transaction unusable, so even a
    // failed analysis counts as a failure of the posting.
    if (!q.exec(sql))
        run.fail(sql, q.lastError().text());
}

// The list's insurance changes and back payments go to the kinds' tables.
void fullChanges(Post& p)
{
    // For each kind the additions, back payments and removals are inserted first, then completed
    // from the person rows. The final step tests the insurance code, so it has to come after the
    // update that fills it.
    const QString& w = p.listId;
    const QString& u = p.list.unitId;
    for (const QString& k : InsureKinds()) {
        const QString changes = QStringLiteral("B_%1PrsChange").arg(k);
        const QString backPays = QStringLiteral("B_%1MonthBK").arg(k);
        // The source's ChangeType goes to AddDelType, while the new ChangeType holds the kind of
        // addition. Placeholders are bound in the order of the text: the date and operator stand
        // in the select list and therefore precede the list and kind of the where clause.
        p.run.exec(QStringLiteral("insert into %1 (BoolDo,WageListID,UnitID,PrsID,PrsCode,PrsName,WageMonth,TheMonth,WageBasic,"
                                  "InsureSubType,UnitRate,PrsRate,Sex,AddDelType,ChangeType,ByTime,ByOprName) "
                                  "select '0',WageListID,UnitID,PrsID,PrsCode,PrsName,WageMonth,TheMonth,InsureBasic,"
                                  "InsureSubType,InsureUnitRate,InsurePrsRate,Sex,ChangeType,"
                                  "case ChangeType when '增加' then '新增' when '减少' then '中断' end,?,? "
                                  "from B_WagePrsChange where WageListID=? and ChangeType='增加' and coalesce(InsureType,'')=?")
                       .arg(changes),
                   {p.today, p.oprName, w, k});
        // Back payments have a source table of their own and are taken without regard to a change
        // type. Their rows get no date, operator or BoolDo.
        p.run.exec(QStringLiteral("insert into %1 (WageListID,Unitid,PrsID,PrsCode,PrsName,TheMonth,InsureBasic,InsureSubType,"
                                  "UnitRate,PrsRate,InsureMonth,MonthCounts,Sex) "
                                  "select WageListID,UnitID,PrsID,PrsCode,PrsName,TheMonth,InsureBasic,InsureSubType,"
                                  "InsureUnitRate,InsurePrsRate,InsureBKArea,InsureBKMonth,Sex "
                                  "from B_WageBKChange where WageListID=? and coalesce(InsureType,'')=?")
                       .arg(backPays),
                   {w, k});
        // Removals go into the same table as the additions, with a fixed ChangeType, so the last
        // step of the loop passes them by.
        p.run.exec(QStringLiteral("insert into %1 (BoolDo,WageListID,UnitID,PrsID,PrsCode,PrsName,WageMonth,WageBasic,"
                                  "InsureSubType,UnitRate,PrsRate,TheMonth,Sex,AddDelType,ChangeType,ByTime,ByOprName) "
                                  "select '0',WageListID,UnitID,PrsID,PrsCode,PrsName,WageMonth,InsureBasic,InsureSubType,"
                                  "InsureUnitRate,InsurePrsRate,TheMonth,Sex,ChangeType,'中断',?,? "
                                  "from B_WagePrsChange where WageListID=? and ChangeType='减少' and coalesce(InsureType,'')=?")
                       .arg(changes),
                   {p.today, p.oprName, w, k});
        analyseWritten(p.run, changes, QStringLiteral("WageListID,UnitID,PrsID,ChangeType"));
        analyseWritten(p.run, backPays, QStringLiteral("WageListID,Unitid,PrsID"));
        // The kind is built into the column names: for A01 the codes come from UnitA01Code and
        // PrsA01Code. A change whose person has no E_UnitPerson row is not matched and keeps these
        // columns as inserted. The list condition keeps earlier postings' rows from being
        // overwritten.
        p.run.exec(QStringLiteral("update %1 set UnitName=b.UnitName,UnitInsureCode=b.Unit%2Code,PrsInsureCode=b.Prs%2Code,"
                                  "InsureSubName=b.%2SubType,PrsOtherPay=b.%2Fixed from E_UnitPerson b "
                                  "where b.PrsID=%1.PrsID and %1.UnitID=? and %1.WageListID=?")
                       .arg(changes, k),
                   {u, w});
        // The same completion for the back payments, except that the fixed amount goes to
        // InsureFixed and the sub-type is left as inserted.
        p.run.exec(QStringLiteral("update %1 set UnitName=b.UnitName,UnitInsureCode=b.Unit%2Code,PrsInsureCode=b.Prs%2Code,"
                                  "InsureFixed=b.%2Fixed from E_UnitPerson b "
                                  "where b.PrsID=%1.PrsID and %1.Unitid=? and %1.WageListID=?")
                       .arg(backPays, k),
                   {u, w});
        // a person who holds a code of the kind already is resumed
        p.run.exec(QStringLiteral("update %1 set ChangeType='恢复' where UnitID=? and WageListID=? and ChangeType='新增' and "
                                  "coalesce(PrsInsureCode,'')<>''")
                       .arg(changes),
                   {u, w});
    }
}

// The back office's changes: additions of persons with a fee of the kind on
// this list, removals of persons who had one on the previous list.
void backOfficeChanges(Post& p)
{
    const QString& w = p.listId;
    const QString& u = p.list.unitId;
    // Found from the client and the wage month. The removals below are tested against this list,
    // because a person who has left the insurance need not have a fee on the current one.
    const QString previous = wagecalc::GetPrevWageListID(u, p.list.wageMonth);
    // persons whose contract type needs no termination
    p.run.exec(QStringLiteral("delete from B_ContractStop where WageListID=? and (ContractType like '%实习%' or "
                              "ContractType like '%外包%' or ContractType like '%不签%')"),
               {w});
    for (const QString& k : kinds(Variant::BackOffice)) {
        // A02 uses its own words for stopping and resuming. A06 carries one more column in the
        // insert.
        const bool a02 = k == QLatin1String("A02");
        const bool a06 = k == QLatin1String("A06");
        const QString changes = QStringLiteral("B_%1PrsChange").arg(k);
        // A missing fee counts as 0 and so excludes the person. The fragment holds one placeholder
        // and stands at the end of each statement, so its list ID is bound last. Which list is
        // bound decides the meaning: the current one for additions, the previous one for removals.
        const QString feeOf = QStringLiteral("PrsID in (select PrsID from B_MonthWage where WageListID=? and coalesce(%1Fee,0)>0)").arg(k);
        // For A06 the optional column appears at the same place in both lists, so A06Basic is
        // written to WageBasic and to ThisMonthWages. For the other kinds both insertions are
        // empty and the columns still line up. The list ID is bound twice, for the change rows and
        // for the fee test.
        p.run.exec(QStringLiteral("insert into %1 (BoolDo,WageListID,UnitID,PrsID,PrsCode,PrsName,WageMonth,TheMonth,WageBasic,%2"
                                  "Sex,AddDelType,ChangeType,ByTime,ByOprName) "
                                  "select '0',WageListID,UnitID,PrsID,PrsCode,PrsName,WageMonth,TheMonth,%3Basic,%4"
                                  "Sex,ChangeType,case ChangeType when '增加' then '新增' when '减少' then '%5' end,?,? "
                                  "from B_WagePrsChange where WageListID=? and ChangeType='增加' and coalesce(InsureType,'')=? "
                                  "and %6")
                       .arg(changes, a06 ? QStringLiteral("ThisMonthWages,") : QString(), k,
                            a06 ? QStringLiteral("A06Basic,") : QString(), a02 ? QStringLiteral("封存") : QStringLiteral("中断"),
                            feeOf),
                   {p.today, p.oprName, w, k, w});
        // Sets the kind's flag on each person with a fee on this list, whether or not a change row
        // was written for them.
        p.run.exec(QStringLiteral("update E_UnitPerson set bool%1='1' where %2").arg(k, feeOf), {w});
        // No basic wage is copied for a removal. The closing fee test is bound to the previous
        // list, so a removal of someone without a fee there is not passed on.
        p.run.exec(QStringLiteral("insert into %1 (BoolDo,WageListID,UnitID,PrsID,PrsCode,PrsName,WageMonth,TheMonth,Sex,"
                                  "AddDelType,ChangeType,ByTime,ByOprName) "
                                  "select '0',WageListID,UnitID,PrsID,PrsCode,PrsName,WageMonth,TheMonth,Sex,ChangeType,'%2',?,? "
                                  "from B_WagePrsChange where WageListID=? and ChangeType='减少' and coalesce(InsureType,'')=? "
                                  "and %3")
                       .arg(changes, a02 ? QStringLiteral("封存") : QStringLiteral("中断"), feeOf),
                   {p.today, p.oprName, w, k, text(previous)});
        // The unit's name and code come from the client's row here, whereas fullChanges takes them
        // from the person's.
        p.run.exec(QStringLiteral("update %1 set UnitName=b.UnitName,Unit%2Code=b.Unit%2Code from E_UnitInfo b "
                                  "where b.UnitID=%1.UnitID and %1.UnitID=? and %1.WageListID=?")
                       .arg(changes, k),
                   {u, w});
        // The inserts above leave out the rates and the person's code; they are filled here from
        // the person's current row. The next update reads that code, so it must follow.
        p.run.exec(QStringLiteral("update %1 set Prs%2Code=b.Prs%2Code,InsureSubName=b.%2SubType,UnitRate=b.%2UnitRate,"
                                  "PrsRate=b.%2PrsRate,PrsOtherPay=b.%2Fixed from E_UnitPerson b "
                                  "where b.PrsID=%1.PrsID and %1.UnitID=? and %1.WageListID=?")
                       .arg(changes, k),
                   {u, w});
        // An addition whose person already has a code of the kind becomes a resumption. Removals
        // carry a different ChangeType and are left as they are.
        p.run.exec(QStringLiteral("update %1 set ChangeType='%2' where UnitID=? and WageListID=? and ChangeType='新增' and "
                                  "coalesce(Prs%3Code,'')<>''")
                       .arg(changes, a02 ? QStringLiteral("启封") : QStringLiteral("恢复"), k),
                   {u, w});
    }
}

}  // namespace

// Spaces and case do not matter, so " gz " gives the wage-only variant. Any other text, an empty
// one included, gives the full one; the back office cannot be reached through a mode.
Variant VariantOfMode(const QString& mode)
{
    return mode.trimmed().compare(QLatin1String("GZ"), Qt::CaseInsensitive) == 0 ? Variant::WageOnly : Variant::Full;
}

// The boolSubmit value the posted mark insists on. A list submitted as "1" can be marked only by
// the back office and one submitted as "2" only by the other two variants.
QString SubmittedState(Variant variant)
{
    return variant == Variant::BackOffice ? QStringLiteral("1") : QStringLiteral("2");
}

// The hook stays in force for later postings until another call replaces it.
void SetStatementHook(StatementHook h) { hook() = std::move(h); }

// Writes nothing and holds no lock, so its answer is good only for the moment. PostWageList
// repeats the data checks under its locks. The selections are tested first because the queries
// need both IDs.
Refusal CheckPosting(const PostInput& in)
{
    if (in.unitId.trimmed().isEmpty())
        return {QStringLiteral("请先选择单位名称！"), false};
    if (in.wageListId.trimmed().isEmpty())
        return {QStringLiteral("当前没有选择工资列表，不能继续！"), false};
    if (in.variant == Variant::BackOffice && paysWages(in.unitId))
        return {kWagesPaidHere, true};
    return dataCheck(in.wageListId);
}

// Until the closing step, each refusal after the start rolls back first, so a refused list keeps
// its old state and can be posted again.
Outcome PostWageList(const PostInput& in)
{
    // the checks of the data run inside the transaction
    if (in.unitId.trimmed().isEmpty() || in.wageListId.trimmed().isEmpty())
        return refused(CheckPosting(in).message);
    TransactionGuard tx;
    if (!tx.started())
        return refused(WithTransactionReason(kFailed));
    // the client's ledger month the posting books (the list's wage month,
    // read to name the key and again under it), then the client's lists
    // before the list is read: a workbench's step on the list waits, or is
    // waited for
    const QString month =
        GetFieldValue(QStringLiteral("select WageMonth from B_WageListOrgin where WageListID=?"), {in.wageListId}, QString());
    if (!ledger::LockClientMonth(in.unitId, month) || !ledger::LockClientLists(in.unitId)) {
        tx.rollback();
        return refused(kFailed);
    }
    Runner run;
    // The date is read from the server once, so the mark, the ledger rows and the change rows
    // agree even when the posting runs past midnight. The two empty braces are the list and the
    // names, filled further down.
    Post p{run, in.variant, in.unitId, in.unitName, in.wageListId, {}, GetServerQDate(), OperatorInfo.OprName, {}};
    if (!readList(run, in.wageListId, &p.list) || p.list.unitId != in.unitId) {
        tx.rollback();
        return refused(run.failed ? kFailed : kPostedAlready);
    }
    // The month was read before the lock was held. If the list moved from March to April in
    // between, the lock covers March while the rows would be booked in April, so the posting gives
    // up and asks for another try.
    if (p.list.wageMonth != month) {
        tx.rollback();
        return refused(kFailed);
    }
    // Asked again although CheckPosting did so, since the client's setting may have changed after
    // that call.
    if (in.variant == Variant::BackOffice && paysWages(in.unitId)) {
        tx.rollback();
        return refused(kWagesPaidHere);
    }
    // the mark first: it holds only while the list waits for its posting
    const int marked = run.exec(QStringLiteral("update B_WageListOrgin set boolJZ='1',jzdate=?,jzoprname=? where WageListID=? "
                                               "and UnitID=? and coalesce(boolSubmit,'0')=? and coalesce(boolJZ,'0')<>'1'"),
                                {p.today, p.oprName, in.wageListId, in.unitId, SubmittedState(in.variant)});
    if (marked != 1) {
        tx.rollback();
        return refused(marked < 0 ? kFailed : kPostedAlready);
    }
    // what was checked may have changed meanwhile
    bool read = false;
    if (!calculated(in.wageListId, &read)) {
        tx.rollback();
        return refused(read ? kNotCalculated : kFailed);
    }
    // the persons counted (net wage not negative) and the negative wages left, in one pass
    QSqlQuery wages(Connection());
    QString err;
    // count() skips the NULL a case without else gives. Net wages of 5000, NULL, -20 dealt with
    // and -30 open give a head count of 2, since NULL counts as 0, and 1 negative wage left. The
    // -20 is in neither count.
    const QString wageSql = QStringLiteral("select count(case when coalesce(FactWage,0)>=0 then 1 end),"
                                           "count(case when coalesce(FactWage,0)<0 and coalesce(boolDone,'0')<>'1' then 1 end) "
                                           "from B_MonthWage where WageListID=?");
    // An aggregate without grouping returns one row even for a list without wage rows, so a
    // missing row is treated as a failed read and not as zero persons.
    if (!OpenQuery(wages, wageSql, {in.wageListId}, &err, true) || !wages.next()) {
        run.fail(wageSql, err);
        tx.rollback();
        return refused(kFailed);
    }
    const int prsNum = wages.value(0).toInt();
    const bool negativeWagesLeft = wages.value(1).toInt() > 0;
    // Releases the result before the writes begin, because the query object itself lives until the
    // end of the function.
    wages.finish();
    if (negativeWagesLeft) {
        tx.rollback();
        return refused(kNegativeLeft);
    }
    Summary summary;
    // A failed read does not return here. It is noted in the runner, which makes ledgerRows write
    // nothing, and the closing step gives the answer.
    if (!summary.read(in.wageListId, in.variant == Variant::WageOnly ? Variant::Full : in.variant, &err))
        run.fail(QStringLiteral("select from B_MonthUnitFee"), err);
    if (!run.failed && !p.names.read(&err))
        run.fail(QStringLiteral("select from D_InsureType"), err);
    switch (in.variant) {
    // Wages and tax alone: no fee register, no terminations and no insurance changes follow.
    case Variant::WageOnly:
        ledgerRows(p, wageOnlyRows(summary), prsNum);
        break;
    case Variant::Full:
        ledgerRows(p, fullRows(summary, p.names), prsNum);
        feeRegister(p);
        // A list of another type still books its money and registers its fees, but leaves
        // contracts and insurance changes untouched.
        if (p.list.type == QLatin1String("0")) {
            terminations(p);
            fullChanges(p);
        }
        break;
    case Variant::BackOffice:
        ledgerRows(p, backOfficeRows(summary, p.names), prsNum);
        feeRegister(p);
        if (p.list.type == QLatin1String("0")) {
            terminations(p);
            backOfficeChanges(p);
        }
        break;
    }
    // The transaction is handed over together with the runner. Nothing after this call commits or
    // rolls back, so a new booking step has to be placed before it.
    if (!liststeps::FinishBooking(run, tx, p.today, p.oprName, in.unitId, in.wageListId))
        return refused(kFailed);
    // The ok flag keeps its default here; refused() is the place that sets it to false.
    Outcome out;
    out.message = QStringLiteral("记账成功！");
    return out;
}

}  // namespace wagepost
