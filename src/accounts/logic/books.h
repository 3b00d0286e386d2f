#pragma once
#include "accounts/logic/ledger_rows.h"
#include "accounts/logic/settlement.h"
#include "foundation/decimal.h"
#include "foundation/statements.h"

#include <QDate>
#include <QHash>
#include <QString>

// The receivable (side "8") and payable (side "9") books of a client over
// the ledger: a running account between two dates with its opening amount
// and total, bills and settlements entered by hand, and the tick-off of
// bills against settlements. Whether a row is a bill or a settlement comes
// from its category (D_BillCategory.InOut of CateName within the side): a
// posted receivable or payable (应收帐款 / 应付帐款) is a bill. The opening,
// running balance and total are computed for the window; nothing of them is
// stored.
namespace books {

struct BookRange {
    QString unitId;
    QString side;   // "8" receivables, "9" payables
    QDate begin, end;
};

// The side's bill and settlement amount columns: ysje/ssje or yfje/sfje.
QString BillColumn(const QString& side);
QString SettleColumn(const QString& side);

struct BookTotals {
    Decimal opening;       // 期初金额
    Decimal bills;         // the range's bills
    Decimal settlements;   // the range's settlements
    Decimal closing;       // opening + bills - settlements
};
// Opening: the client's BillBegin when it belongs to the side (positive for
// receivables, the negative value itself for payables), plus bills less
// settlements of the side before the first day.
BookTotals Totals(const BookRange& range);

// The book: the 期初金额 row, the rows of the range with their running
// balance (in coalesce(OrderID,ID) order), and the 合计 row with the sums
// and the closing balance. The computed rows have no ID and no BillDate.
QString BookSql(const BookRange& range, const BookTotals& totals, SqlParams* params);

// The tick-off lists: the range's unticked bills (bills true) or
// settlements of the side.
QString TickListSql(const BookRange& range, bool bills, SqlParams* params);
// Sum of the side's amount of the unticked bills or settlements.
Decimal TickListTotal(const BookRange& range, bool bills);

// 勾对保存: the ticks changed in the lists (row ID -> ticked), in one
// transaction; a row whose tick another clerk changed meanwhile refuses
// the whole save.
settlement::Outcome SaveTicks(const QHash<QString, bool>& ticks, const ledger::StatementCheck& check = {});

// Whether the category of the side is a bill ("Out"), a settlement ("In");
// empty when the category is not one of the side.
QString CategoryKind(const QString& category, const QString& side);

// What the bill dialog holds.
struct BillInput {
    QString id;          // empty: a new bill
    QString side, unitId, unitName;
    QString category;    // 单据类型
    QString feeKind, summary, feePrs;
    QString amount;      // typed
    QString date;        // yyyy-MM-dd
    QString month;       // yyyyMM
    bool alert = false;
    QString lastDate;    // yyyy-MM-dd or empty
    bool ticked = false;      // 勾对 (changes only)
    bool payShown = false;    // 单位费已收 / 工资已发 offered
    bool paid = false;
};
// Saves a bill or settlement. A change of a row with a fee type (a posted
// row) keeps its stored InOut; with the pay box offered, the wage list's
// summary rows are marked received (or their wages paid out), or the mark is
// taken back, in the same transaction.
settlement::Outcome SaveBill(const BillInput& in, const ledger::StatementCheck& check = {});

// The pay box of a change: "单位费已收" for a receivable bill of fee type
// UnitFee, "工资已发" for a payable bill of fee type Wage, else empty.
QString PayBoxCaption(const QString& side, bool bill, const QString& feeType);

// 删除: deletes the row (any row of the book).
bool DeleteRow(const QString& id);

// 帐务往来总帐: every client with its receivable and payable balance; a
// client without ledger rows counts its sums as 0.
QString TotalSql();

// 往来帐务查询: the side's rows of the range matching the category, 摘要
// and fee class (empty: every row), of the client, or, without one, of the
// operator's clients unless an administrator. LIKE texts escaped.
struct SearchInput {
    QString unitId, side, category, feeName, feeKind;
    QDate begin, end;
    bool admin = true;
};
QString SearchSql(const SearchInput& in, SqlParams* params);

}  // namespace books
