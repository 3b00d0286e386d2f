#pragma once
#include <QHash>
#include <QString>
#include <functional>

// What a row writer answers for one held row of a grid (the area's logic
// answers it, the grid acts on it).
enum class TRowAnswer {
    Stored,     // written
    Refused,    // the value is refused (out of range, not a number, a rule of the window):
                // nothing of the step is written, every edit stays held for the clerk to mend,
                // *reason is shown once after the rollback
    RowGone,    // another clerk deleted the row or made it anew since the value was typed
    RowClosed,  // another clerk locked, booked, submitted or handled the row since the value was
                // typed: nothing the clerk can type will store it; *reason in the writer's words
};

// Writes one held row: its key and its held edits by field name, inside the
// step's one transaction.
using TRowAnswerWriter =
    std::function<TRowAnswer(const QString& key, const QHash<QString, QString>& fields, QString* reason)>;
