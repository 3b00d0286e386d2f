#pragma once
// What the change register's three sheet imports share: the sheet's common
// columns, the persons its identity numbers name (read for the whole sheet
// at once), and the frame of a run (the options checked, the locks, the
// month's replaced rows, the closing). Each import adds its own rows in a
// file of its own.
#include "clients/logic/person_identity.h"
#include "foundation/decimal.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"
#include "tools/crewshift/logic/sheet_import.h"

#include <QDate>
#include <QHash>
#include <functional>
#include <optional>
#include <vector>

namespace crewshift::sheet_import {

// Columns every sheet starts with (0-based): A name, B number.
constexpr int kName = 0, kNumber = 1;
// The removals' and base changes' kind columns E..J.
inline int kindCol(int kind) { return 4 + kind; }

inline const QString kYes = QStringLiteral("是");

// The key of every step that stores new persons (person_identity.h).
inline const QString kPersonImportLock = prsidentity::kNewPersonLock;

// "身份证号为：<b>\t错误原因：", the start of a row's error line.
QString named(const QString& b);

// A base as typed amounts are: a plain decimal of at most two decimals, no
// sign and no exponent.
bool baseValue(const QString& cell, Decimal* value);
// Why a base cell cannot be taken ("不是有效的数字", or the program's limit
// it breaks, "不能大于或等于100000000"), for a message naming the cell;
// empty when it can, and *value gets the base.
QString baseProblem(const QString& cell, Decimal* value);

// The 18-character form of a 15- or 18-character number whose birth date
// is a real date; empty when it is none.
QString number18(const QString& n);
// The birth date of an 18-character number (characters 7-14, yyyyMMdd);
// invalid when they are not a real date.
QDate birthDate(const QString& n18);

struct Person {
    QString prsId, unitId, unitName;
    QString flags[6];
};

bool readPerson(const QString& prsId, Person* p);

// The persons each identity number names, as FindPersonsByIDCard finds them,
// in the order stored; read for the whole sheet at once.
using PersonsByNumber = QHash<QString, std::vector<Person>>;

// A person is found by his number in either form: PrsCode holding the
// 15- or the 18-character form, or PrsCode18 holding the 18-character one.
bool lookupPersons(const QStringList& numbers, PersonsByNumber* found, QString* error);

// The identity numbers the rows from `first` name, as each import looks
// them up (the additions by their 18-character form); empty for a cell the
// sheet holds as a number of more than 15 digits, which names no one.
QStringList rowNumbers(const dataimport::SheetCells& sheet, int first, SheetKind kind);

QString otherUnitLine(const QString& b, const Person& p);

bool exec(const QString& sql, const SqlParams& params, QString* error);

// The rows an import replaces (table, extra condition from code).
struct Replaced {
    QString table, cond;
};

// One run of an import, in one transaction: the options checked, the rows'
// numbers and the persons they name read under the run's locks, the
// month's rows of the import replaced, and the closing. A step that stops
// the run leaves its refusal or failure in the result and returns false.
class SheetRun
{
public:
    SheetRun(const dataimport::SheetCells& sheet, const SheetImportOptions& options, SheetImportResult& result);

    // The client, the month, the clerk's Yes and a sheet with rows; then
    // the server's day and the numbers of the rows.
    bool checkOptions();
    // Opens the transaction, takes the locks in turn, then reads the persons.
    // With `heldClient` (a run that brings persons into the client) the
    // client's row is read for share before the locks: a client gone is
    // refused ("单位不存在：<client>"), nothing written.
    bool lockAndRead(const QStringList& locks, const QString& heldClient = QString());
    // Refused when a budget has stamped a row of `guarded` for the client's
    // month; else the month's unstamped rows of `replaced` are deleted.
    bool clearMonth(const QStringList& guarded, const std::vector<Replaced>& replaced);
    // Each row from the first that holds a number, in sheet order, with the
    // progress told; false when the clerk cancelled (the run undone).
    struct Row {
        int r = 0;
        QString a, b;   // the name and number cells
        QString rowNo;  // the row as the result lines count it
        const std::vector<Person>& found;
    };
    bool eachRow(const std::function<void(const Row& row)>& step);
    // Undoes the run with the failure named.
    void fail(const QString& failure);
    // Commits and closes: the counted rows, the error list's closing, or the
    // log and the closing message. After many rows the tables the run
    // filled (those it replaced rows of, and `alsoFilled`) are analysed.
    void finish(const QStringList& alsoFilled = {});

    // The persons a row's number names (none for an empty number).
    const std::vector<Person>& foundOf(int r) const;

    const dataimport::SheetCells& sheet;
    const SheetImportOptions& o;
    SheetImportResult& res;
    dataimport::Outcome& out;
    QDate today;
    int first = 0, last = 0;
    QStringList numbers;
    PersonsByNumber persons;
    std::optional<TransactionGuard> tx;

private:
    const std::vector<Person> m_none;
    QStringList m_replaced;   // the tables of the rows the run replaced
};

// The removals and the base changes: row by row, each row's person found
// and its change rows written under a savepoint of its own; a number the
// sheet holds as a number of more than 15 digits is refused on the error
// list, as the additions refuse it. `ready` may
// pass a row over before anything is written (its errors listed); `write`
// writes the row's change rows for its person; `done` ends the row's
// success line, `twice` the line of a number stored more than once.
struct PerRowSteps {
    std::function<bool(int r)> ready;
    std::function<bool(int r, const Person& known, QString* why)> write;
    QString done, twice;
};
// False when the clerk cancelled (the run undone).
bool RunPerRow(SheetRun& run, const PerRowSteps& steps);

SheetImportResult RunAdditions(const dataimport::SheetCells& sheet, const SheetImportOptions& options);
SheetImportResult RunRemovals(const dataimport::SheetCells& sheet, const SheetImportOptions& options);
SheetImportResult RunBaseChanges(const dataimport::SheetCells& sheet, const SheetImportOptions& options);

// The additions' checks with the persons read once.
QStringList CheckAdditions(const dataimport::SheetCells& sheet, int startRow, const QString& unitId, const QDate& today,
                           const PersonsByNumber& persons);

}  // namespace crewshift::sheet_import
