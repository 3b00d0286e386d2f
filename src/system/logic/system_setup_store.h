#pragma once
// The rules and statements of the system parameters, the initialisation,
// the start of use and the history clearing. Qt Core/Sql only: the dialogs
// call these and show the outcome in the system's words.
#include <QString>
#include <QStringList>
#include <vector>

// ---- system parameters ------------------------------------------------------------------

// One row of A_SysPara as the parameter dialog shows it; newValue is what
// the user typed (it starts as the stored value).
struct SysParaRow {
    QString title, name, value, newValue, remark, type, allowEmpty;
    bool changed() const { return newValue != value; }
};
std::vector<SysParaRow> LoadSysParaRows();

// The message of the first changed row whose new value fails its checks
// (title + "参数值不能为空" / "参数值必须是有效数值" / "...有效日期" /
// "...有效整数"), or empty when every changed row passes. Dates are yyyy-MM-dd.
QString CheckSysParaRows(const std::vector<SysParaRow>& rows);

enum class SysParaSaveResult { Saved, Invalid, Failed };
inline const QString kSysParaSaveFailed = QStringLiteral("参数保存失败，本次操作未做任何修改！");
// Checks every changed row, then writes them all in one transaction (values
// bound). Invalid: *message holds the check's text, nothing written. Failed:
// nothing written; *message holds what the clerk is to be told (the text
// above and why the transaction could not start), or is empty when a
// statement's error has been shown.
SysParaSaveResult SaveSysParaRows(const std::vector<SysParaRow>& rows, QString* message = nullptr);

// ---- initialisation -----------------------------------------------------------------------

struct InitGroup {
    QString orderId, title, table, dateField, sql;
};
// The groups of A_SysInit with statements, in their order.
std::vector<InitGroup> LoadInitGroups();
// The non-blank pieces of a group's statements (cut at "/").
QStringList InitGroupPieces(const QString& sqlStr);
// The table a piece empties: the piece must read "delete from <table>" for a
// table the database holds: a declared table of a business area (never one
// of the administration: operators, rights, modules, parameters, logs ...)
// or an undeclared one whose name does not begin with "A_". Empty when the
// piece is anything else.
QString InitPieceTable(const QString& piece);

enum class InitResult { Done, Refused, Failed };
inline const QString kSystemInitFailed = QStringLiteral("初始化失败，本次操作未做任何修改！");
// Checks the pieces of every ticked group before running any; then empties
// the tables in one transaction and resets the key counters of the tables
// it emptied (the next key starts at 1 again). Refused: *message names the
// group and the piece, nothing emptied. Failed: nothing emptied; *message
// holds what the clerk is to be told (the text above and why the transaction
// could not start, or a step lock's refusal), or is empty when a statement's
// error has been shown.
InitResult RunSystemInit(const std::vector<InitGroup>& ticked, QString* message = nullptr);

// The seed of A_SysInit: one group per business area with declared tables.
struct InitGroupSeed {
    int order;
    QString title;
    QStringList tables;
};
const std::vector<InitGroupSeed>& InitGroupSeeds();
// The tables a group's name of a table stands for: "A0k" in it names the
// table of each insurance kind that has one (B_A0kMonthBK: B_A01MonthBK ..
// B_A06MonthBK); any other name stands for itself.
QStringList InitKindTables(const QString& table);
// A group's statements with each piece that empties a "B_A0k..." table
// replaced by the pieces of every kind's table (the rows an older database
// was seeded with); the other pieces as they stand.
QString InitKindPieces(const QString& sqlStr);

// ---- start of use -------------------------------------------------------------------------

// True when the system has been started (boolInit reads "0", the default).
bool SystemStarted();
enum class StartUseResult { AlreadyStarted, Started, Failed };
inline const QString kStartUseFailed = QStringLiteral("系统启用失败，本次操作未做任何修改！");
// Switches boolInit off, removes its row and hides the initialisation and
// start-of-use entries, in one transaction. Failed: nothing changed;
// *message as with the parameters above.
StartUseResult StartSystemUse(QString* message = nullptr);

