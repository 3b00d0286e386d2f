#pragma once
#include "foundation/decimal.h"
#include "insurance/logic/fixed_recv_file.h"
#include "insurance/logic/pipe_recv_file.h"

#include <QString>
#include <QStringList>
#include <vector>

// The steps that take an agency's monthly data into the kind's received
// table B_<kind>Recv: insert, person update, matching, success flags at the
// agency, mismatch lists, rates and the month statistics. The receive
// windows and the receive tools share them.
namespace recv {

enum class MatchBy { InsureCode, PrsCode };

// The spreadsheet layouts.
enum class SheetLayout { SouZhou, HangZhou, HousingFund };

// One data row of an agency spreadsheet, read and checked.
struct SheetRow {
    QString prsInsureCode, prsName, prsCode;
    Decimal basePay;   // invalid when the cell is empty
    int sheetRow = 0;  // 1-based row of the sheet
};

struct SheetReadResult {
    std::vector<SheetRow> rows;
    QString error;   // names the sheet row and column; no rows then
};

// The cells of the first sheet as text (row 0 the header). Rows whose
// column A is blank after trimming are skipped.
SheetReadResult ReadSheetRows(const std::vector<QStringList>& cells, SheetLayout layout);

struct Mismatch {
    // Received rows without a person or a client.
    struct Received {
        QString prsCode, prsInsureCode, prsName, unitInsureCode;
    };
    // Insured persons absent from the data.
    struct Missing {
        QString unitID, unitName, prsID, prsName, prsCode, prsInsureCode;
    };
    std::vector<Received> received;
    std::vector<Missing> missing;
    bool empty() const { return received.empty() && missing.empty(); }
};

struct ReceiptOutcome {
    bool ok = false;
    // The month held received rows when the receipt looked inside its
    // transaction and overwriting was not confirmed: nothing was written;
    // ask "本月份该单位的保险数据已经接收，是否覆盖？" and run again with
    // overwrite.
    bool alreadyReceived = false;
    QString error;       // the database's reason; nothing was written
    Mismatch mismatch;   // not empty: the rows were kept, no rates and statistics
    int saved = 0;
};

// The question of a month that holds received rows.
inline const QString kAlreadyReceivedQuestion = QStringLiteral("本月份该单位的保险数据已经接收，是否覆盖？");

// Whether the month holds received rows (of one agency account when given).
// A receipt asks this again inside its transaction, after it has taken the
// month's receipt lock, so two clerks receiving one month never both store.
bool MonthReceived(const QString& kind, const QString& month, const QString& account = QString());

struct SheetReceipt {
    QString kind;    // "A01" .. "A06"
    QString month;   // insurance month "yyyyMM"
    MatchBy matchBy = MatchBy::InsureCode;
    bool autoUpdatePersons = false;
    bool updateOnlyOnJob = true;   // the housing fund updates whatever the state
    bool overwrite = false;        // replaces the month's rows (confirmed by the clerk)
};

// Receives spreadsheet rows, in one transaction.
ReceiptOutcome ReceiveSheet(const SheetReceipt& receipt, const std::vector<SheetRow>& rows);

// The steps of a spreadsheet receipt over the month's rows already
// inserted (person update, matching, success flags, mismatch lists, rates,
// statistics), inside the caller's transaction. The receive tools insert
// their rows their own way and run these.
bool ApplySheetSteps(const SheetReceipt& receipt, Mismatch* mismatch, QString* error);

// Receives the records of a city fixed-width file (the first and the last
// are not stored) for the batch's account and month, in one transaction.
ReceiptOutcome ReceiveFixedFile(const std::vector<TRecvData>& records, bool overwrite);
// The steps of that receipt over the rows of the month and account already
// inserted (matching, success flags, mismatch list, statistics), inside the
// caller's transaction.
bool ApplyFixedFileSteps(const QString& month, const QString& account, Mismatch* mismatch, QString* error);

// Receives the person rows of a medical agency's "|" file into B_A04Recv
// for the insurance month `month`, in one transaction. Rows without a unit
// code are not stored; the others must all carry the unit code of the first
// row that has one (the batch's account). Every row is checked before
// anything is written. The rows are linked to persons by identity number (a
// 15-digit number through its 18-digit form, any other as it is, upper
// case) against PrsCode18, persons on the job first.
ReceiptOutcome ReceivePipeFile(const std::vector<piperecv::Row>& rows, const QString& month, bool overwrite);
// The steps of that receipt over the rows of the month and account already
// inserted (linking, success flags, mismatch list, statistics), inside the
// caller's transaction.
bool ApplyPipeSteps(const QString& month, const QString& account, Mismatch* mismatch, QString* error);
// The batch's account of a "|" file: the unit code of the first row that
// has one (empty when none has).
QString PipeFileAccount(const std::vector<piperecv::Row>& rows);

// The month statistics of the natural month before `month`; with an account
// only its received rows are counted. Runs inside the caller's transaction.
bool BuildMonthStatistics(const QString& kind, const QString& month, const QString& account, QString* error);

// The statistics month of an insurance month (the month before it).
QString StatisticsMonth(const QString& month);

}  // namespace recv
