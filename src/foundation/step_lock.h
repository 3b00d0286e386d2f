#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QSqlError;

// Steps that two workstations must not run over the same data at once (a
// delete-then-insert, a check followed by the write it decided on).

// The order in which a step takes its keys, so that two steps never wait on
// each other crosswise (a step takes only those it needs, in this order;
// test_step_record fails on two steps that take two keys the other way):
//   1. the client's row: ledger::LockClient (E_UnitInfo ... for update,
//      recorded as "client-row:<client>"), or ledger::ShareClient (read
//      for share by a step that brings persons into the client, recorded
//      the same);
//   2. the client's ledger of a month: "ledger-month:<client>:<month>";
//   3. the client's wage lists: "wagelist:<client>" (head, wage rows, fee
//      rows and change rows of every list of the client);
//   4. the key of new persons ("person-import": every step that stores a
//      person not yet in the ledger; the change register's additions
//      import takes it after the client's lists);
//   5. a client's month: "insurance-month/<kind>/<client>/<month>" (several
//      clients at once through LockSteps), "unit-month-statement:<client>:<month>";
//   6. a month's rows of all clients: "unit-kpi-rows:<month>",
//      "unit-kpi-summary:<month>", "archive-kpi-rows:<table>:<month>",
//      "month-stat:<table>:<month>", "recv:<kind>:<month>",
//      "crewshift-changes:<month>", "wage-changes:<wage month>" (the wage
//      lists' change rows of a wage month: the archive refresh writes every
//      client's rows of the month);
//   7. keys of one kind of record, taken alone: "service:<service>",
//      "wage-items:<client>", "invoice-numbers:<type>", "tax-brackets" and
//      the other registers' keys.

// Inside the caller's transaction: waits until no other workstation's
// transaction holds the same key, and holds it until this transaction ends.
// Take it before the step reads what it decides on. PostgreSQL: a
// transaction-scoped advisory lock on a number drawn from the key; SQLite:
// nothing more, the transaction began immediate and holds the one write
// lock already. False with the reason in *error.
bool LockStep(const QString& key, QString* error = nullptr);

// As LockStep, but never waits: Busy when another workstation's
// transaction holds the key (SQLite: Held, the immediate transaction holds
// the one write lock already).
enum class StepKeyTry { Held, Busy, Failed };
StepKeyTry TryLockStep(const QString& key, QString* error = nullptr);

// Several keys of one kind at once (the clients of a batch), taken in the
// order of their numbers so that two runs over the same keys never wait on
// each other crosswise.
bool LockSteps(const QStringList& keys, QString* error = nullptr);

// The number the key locks on PostgreSQL (the same on every workstation).
qint64 StepLockNumber(const QString& key);

// The message shown when the database gave up a step because another
// workstation worked on the same rows (a deadlock or a serialisation
// failure), in place of the engine's own text.
inline const QString kStepConflictMessage =
    QStringLiteral("其他用户正在处理相同的数据，本次操作没有保存，请稍后再试！");

// Runs a step that writes in one transaction of its own. When the database
// gave it up over a conflict with another workstation, it runs once more.
// Conflicts inside the step are not shown as statement errors: Conflict
// means the second run was given up too, and the step's outcome should say
// kStepConflictMessage.
enum class StepRun { Done, Failed, Conflict };
StepRun RunRetryingConflicts(const std::function<bool()>& step);

// For writers that run their own statements: notes a failure that was such
// a conflict, so that RunRetryingConflicts runs the step again. True when it
// was one and the step runs inside RunRetryingConflicts: the failure is
// then not shown.
bool NoteConflict(const QSqlError& error);
