#pragma once
#include <QString>
#include <vector>

// The tables whose rows a step key guards, and the key that owns a row.
// Every writer of such a row takes the owner's key before it reads what it
// decides on (step_lock.h gives the order of keys); the shared grid writes
// them only through a row writer of the area's logic.
namespace rowowners {

// Which writes of the table the key guards.
enum class Events { All, UpdateDelete, Insert };

struct Owner {
    QString table;       // as the schema declares it
    QString keyPrefix;   // the key is keyPrefix + the row's `column`
    QString column;
    Events events = Events::All;
};

// Every guarded table, once.
const std::vector<Owner>& Owners();

// Whether writes of `table` (any case) are guarded by a step key.
bool IsGuarded(const QString& table);

// Rows that move between owners: an update that changes `column` is made
// holding the key of the new value (keyPrefix + the new value). A person
// moved to another client holds the new client's row (ledger::LockClient or
// ledger::ShareClient, "client-row:<client>"), so that he never lands under
// a client deleted meanwhile. Writes that leave the column as it was, or
// empty it (a person moved out of every client), are not concerned.
const std::vector<Owner>& Moves();

// The change rows' archive columns, which the archive refresh writes for
// every client of a wage month: owned by the month's change key
// (kChangeMonthKeyPrefix + the row's WageMonth) as well as by the client's
// list key.
inline constexpr const char* kChangeRowsTable = "B_WagePrsChange";
inline constexpr const char* kChangeMonthKeyPrefix = "wage-changes:";
inline constexpr const char* kChangeMonthColumn = "WageMonth";
const std::vector<QString>& ChangeRowArchiveColumns();

// The writers that may write guarded rows without the rows' key, each with
// its reason. Each opens a WriterScope of its name around its writes.
struct ExemptWriter {
    const char* name;
    const char* reason;
};
const std::vector<ExemptWriter>& ExemptWriters();

// Marks the writes made while it lives as made by an exempt writer (one of
// ExemptWriters()) or as rows being set up (the schema work), so that the
// tests' check of row keys lets them pass. In the program it costs a
// pointer test.
class WriterScope
{
public:
    enum class Kind { Exempt, Setup };
    WriterScope(Kind kind, const char* name);
    ~WriterScope();
    WriterScope(const WriterScope&) = delete;
    WriterScope& operator=(const WriterScope&) = delete;

private:
    Kind m_kind;
    const char* m_name;
};

// The tests' check: told of every scope opened and closed, and of every
// time the program's connection was opened and its schema made ready. None
// is set in the program.
// The check is also told when a statement helper opened a lost
// connection again, and of every transaction level begun and ended on the
// program's connection (depth: the level's own, 1 the transaction itself),
// so that what a level undone took is forgotten with it.
enum class LevelEvent { Begun, Released, Undone };
using ScopeHook = void (*)(bool open, WriterScope::Kind kind, const char* name);
using ConnectedHook = void (*)();
using LevelHook = void (*)(LevelEvent event, int depth);
extern ScopeHook scopeHook;
extern ConnectedHook connectedHook;
extern LevelHook levelHook;

}  // namespace rowowners
