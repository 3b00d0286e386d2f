#pragma once
#include "foundation/statements.h"

#include <QString>
#include <QStringList>

namespace handoff { struct ExportHandOff; }

// Handing a client insurance code's month to the agencies: the five sets of
// persons of the send and check windows, the code lists, the code lock, the
// tool lists and the hand-off of a set to a tool, and the names of the
// printed layouts. The code is matched exactly; the sub-type text is a
// prefix that matches itself ("%" and "_" included); every value is bound.
namespace monthsend {

enum class SendWindow {
    Send,       // 每月保险数据上报
    A04Send,    // its A04 twin
    Check,      // 每月保险费用核对确认
    A04Check,   // its A04 twin
};

enum class PersonSet { Normal, Add, Remove, BackPay, BaseChange };
constexpr PersonSet kSets[] = {PersonSet::Normal, PersonSet::Add, PersonSet::Remove, PersonSet::BackPay,
                               PersonSet::BaseChange};

// 正常 / 增加 / 减少 / 补缴 / 基数变更: the set's word in tool names and hand-offs.
QString SetWord(PersonSet set);
// send / a04send / check / a04check
QString WindowKey(SendWindow window);
bool IsCheckWindow(SendWindow window);
bool IsA04Window(SendWindow window);

struct SendFilter {
    SendWindow window = SendWindow::Send;
    QString kind, month, code, subType;
    QString changeType;   // the add or remove set's change type (send windows); empty: every type
};

// The set's rows over its own table (the grid) and joined with the person
// ledger (printing); the statements of the check windows show every row of
// the month with StateName (the A04 check window: submitted and confirmed
// rows, no state). Empty for a wrong kind.
QString PlainSql(const SendFilter& f, PersonSet set, SqlParams* params);
QString JoinedSql(const SendFilter& f, PersonSet set, SqlParams* params);
// The joined rows as a grid lists them: the persons and changes by person,
// the others as registered (a grid pages through them without the database
// sorting every row first).
QString JoinedGridSql(const SendFilter& f, PersonSet set, SqlParams* params);
// Before the window reads a kind's sets: analyses those of the kind's month
// tables and the person ledger whose statistics are outdated (never
// analysed, loaded moments before, or grown several times over since), so that the joined selections are planned by their size.
void PrepareSendStatistics(const QString& kind);
// The IDs of the joined statement's rows, in its order.
QString IdsSql(const SendFilter& f, PersonSet set, SqlParams* params);
// The set's columns without rows (a window that has not loaded): a text that binds nothing.
QString EmptySql(SendWindow window, const QString& kind, PersonSet set);

// A grid's statement joined with the person ledger for printing: the
// grid's columns and the person's data (the entry date of the kind as
// InInsureDate unless the grid has it). The grid's values stay bound as they
// were.
QString JoinPersonLedger(const QString& kind, PersonSet set, const QString& gridSql, bool entryDate);

// The tool side of a hand-off: the load it names as a filter and set, so
// that the tool runs JoinedSql itself and keeps the rows whose IDs it was
// given. False for a hand-off whose window or set is unknown.
bool FilterOfHandOff(const handoff::ExportHandOff& h, SendFilter* filter, PersonSet* set);

// The window's codes: an administrator's all of the kind, another operator's
// those in his charge; the check windows only the locked ones.
QStringList CodesFor(SendWindow window, const QString& kind);
// 锁定 / 解锁 of the kind's code (exact match). A failure is reported by the
// statement runner and gives false; a code without a row changes nothing and
// still succeeds.
bool SetCodeLock(const QString& kind, const QString& code, bool locked);

// The offered tool names of a set's list: those holding the kind's name and
// the set's word, in the given order; none for an empty kind name.
QStringList ExportTools(const QStringList& offered, const QString& kindName, PersonSet set);
// The receive list: the names holding the kind's name and 接收.
QStringList ReceiveTools(const QStringList& offered, const QString& kindName);

// The printed layouts: kind + 人员/增加/减少/补缴/基数变更 + the chosen
// report type's position from 0 (-1 when none), and the dictionary of the
// set's report types ("<kind>正常人员报表类型" …).
QString ReportName(const QString& kind, PersonSet set, int typeIndex);
QString ReportTypeDict(const QString& kind, PersonSet set);

}  // namespace monthsend
