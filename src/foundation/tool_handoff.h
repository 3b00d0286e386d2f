#pragma once
#include <QString>
#include <QStringList>
#include <vector>

// The two small files through which the month windows hand work to the
// agencies' tools, both in the program folder, and the list of the tools an
// administrator installed there.
//
// IntSQL.Txt (export tools): UTF-8 "key=value" lines, never a statement:
//   window=send | a04send | check | a04check   the window the choice came from
//   kind=A01 .. A06                            the window's insurance kind
//   set=正常 | 增加 | 减少 | 补缴 | 基数变更       the set of persons handed over
//   month=yyyyMM                               the natural month of the load
//   code=<client insurance code>               matched exactly
//   subtype=<sub-type prefix>                  as typed, may be empty
//   changetype=<change type>                   add/remove sets, may be empty
//   ids=<ID>,<ID>,...                          the set's rows in the load's order
// The file is empty (0 bytes) when the window had loaded nothing. A tool
// takes the file only when every value is one it knows and the kind is its
// own; it selects the rows itself, by their IDs, with bound values.
//
// RecvDataState.Txt (receive tools): exactly "Yes", no line break.
//
// InterfaceTools.txt (written by the administrator): one tool a line,
// "<offered name>=<executable file name in the program folder>"; blank lines
// and lines starting with "#" or ";" are skipped. The offered name decides in
// which lists the tool appears (the kind's name and the set's word, or 接收).
namespace handoff {

QString ExportFilePath();    // <program folder>IntSQL.Txt
QString ReceiveFilePath();   // <program folder>RecvDataState.Txt
QString ToolListPath();      // <program folder>InterfaceTools.txt

// The windows and sets a hand-off may name.
const QStringList& Windows();   // send, a04send, check, a04check
const QStringList& Sets();      // 正常, 增加, 减少, 补缴, 基数变更

struct ExportHandOff {
    QString window, kind, set, month, code, subType, changeType;
    QStringList ids;
};

QByteArray FormatExportHandOff(const ExportHandOff& h);
// False (and why, in `error`, in the clerk's words) for an empty or unknown content: a window,
// kind or set outside the lists, a month that is no yyyyMM, an ID that is no
// number, no code; also when `ownKind` is given and differs from the kind.
bool ParseExportHandOff(const QByteArray& content, const QString& ownKind, ExportHandOff* out, QString* error = nullptr);

// Replaces the file as a whole (written aside, then renamed), readable and
// writable by the owner only. False with the reason when it cannot.
bool WriteHandOffFile(const QString& path, const QByteArray& content, QString* error);
// The window side: IntSQL.Txt with the hand-off, or empty (nullptr).
bool WriteExportHandOff(const ExportHandOff* h, QString* error);
// The window side: RecvDataState.Txt with "Yes".
bool WriteReceiveToken(QString* error);

// The tool side: reads and checks IntSQL.Txt (it stays in place).
bool ReadExportHandOff(const QString& ownKind, ExportHandOff* out, QString* error = nullptr);
// The tool side of a receive tool: true when RecvDataState.Txt holds exactly
// "Yes"; the file is then removed. Any other content leaves it in place.
bool TakeReceiveToken();

struct ToolEntry {
    QString name;      // the offered name
    QString program;   // the executable's full path
};
// The tools of the list file whose executables exist in the program folder,
// in the file's order. A program given with a folder is skipped.
std::vector<ToolEntry> ReadToolList();

}  // namespace handoff
