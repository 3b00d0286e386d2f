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

}  // namespace rowowners
