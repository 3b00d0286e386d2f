#pragma once
#include "foundation/decimal.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <vector>

// Add and remove lists from a spreadsheet: column A the identity number, then
// four columns per kind A01..A06 (flag "1", base, client rate, person rate).
// Rows are staged first, then saved as open change rows of each marked kind.
namespace addel {

// One sheet row as read: its number in the sheet (1 = the header) and the
// trimmed texts of columns A..Y.
struct SheetRow {
    int sheetRow = 0;
    QStringList cells;
};

struct KindValues {
    bool marked = false;
    QString code;                         // the person's number in the kind
    Decimal basic, unitRate, prsRate;     // invalid = blank
};

struct StagedPerson {
    QString prsId, prsName, unitId, unitName, prsCode, sex;
    KindValues kinds[6];
};

// The column of kind k (0..5) and field f (0 flag, 1 base, 2 client rate,
// 3 person rate): 4k + f + 1.
int KindColumn(int kind, int field);
// "A".."Y".
QString ColumnLetter(int column);

// Looks each row's person up (employed first, then left; 15 and 18-digit
// numbers match each other) and takes blank values from the person. False
// with *error naming the sheet row and column when a base or rate is not a
// number; then nothing is staged. Numbers matching no person go to
// *unmatched.
bool StageRows(const QVector<SheetRow>& rows, std::vector<StagedPerson>* staged, QStringList* unmatched, QString* error);

// Inserts one open row per person and marked kind (增加 with 恢复 when the
// person holds a number in the kind, else 新增; 减少 with 中断), all in one
// transaction. False with *error when the month is not yyyyMM or a statement
// failed; then nothing is written. *rows gets the number inserted.
bool SaveStaged(const std::vector<StagedPerson>& staged, const QString& month, bool add, int* rows, QString* error);

}  // namespace addel
