#pragma once
#include "foundation/lookups.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

// A client's wage set-up: its fifty wage items (D_WageItem), the column map
// by which its wage sheet is read and its insurance defaults per kind
// (columns of E_UnitInfo). Each step is one transaction.
namespace wageparams {

// The column letters a map entry offers: A .. Z, AA .. AZ (index 0 .. 51).
QStringList ColumnLetters();
// The letter of a 0-based column (A, .., Z, AA, AB, ..); empty below 0.
QString ColumnLetter(int index);

// The map columns in the order they are stored.
const QStringList& MapColumns();
// The default columns of a kind: Basic, SX, XX, UnitRate, PrsRate, SubType, Fixed.
QStringList DefaultColumns(const QString& kind);
// The labels of the number fields among them ("基数", "上限", ...), by column suffix.
QString DefaultLabel(const QString& column);

// The clients whose wages the agency pays (or, insuranceOnly, those whose
// wages it does not pay), in the operator's scope (his own when he is no
// administrator), whose name contains `nameFilter`.
SqlFragment UnitListSql(const QString& nameFilter, bool insuranceOnly = false);

// The client's values of the map and the defaults, by column (NULL stays invalid).
QHash<QString, QVariant> LoadUnitParams(const QString& unitId);

enum class InitResult { Done, HasItems, Failed };
// Creates the fifty items ("项目A" .. "项目AX", XM1 .. XM50) and resets the
// map (-1, first data row 1). Refused when the client has items already.
InitResult InitWageItems(const QString& unitId, QString* error = nullptr);

struct WageItem
{
    qlonglong id = 0;
    QString itemName;
    QString ifUse;   // "1" used, "0" not
};

struct SaveInput
{
    QString mainKeyName;                 // a value of the dictionary "工资主键"
    QHash<QString, int> columns;         // map column -> index (-1: none)
    QString dataRow;                     // as typed; empty is 1
    QHash<QString, QString> defaults;    // default column -> text as typed
    std::vector<WageItem> items;         // the item grid's rows
    bool mapOnly = false;                // insurance-only clients: no union fee column, no defaults
};
// Checks the typed numbers: "<label>必须是数字！"; empty when fine.
QString CheckSaveInput(const SaveInput& in);
// Stores the items, the map and the defaults in one transaction.
bool SaveUnitParams(const QString& unitId, const SaveInput& in, QString* error = nullptr);

// Pushes a kind's defaults (as typed) onto every person of the client:
// base, rates, sub-type and extra; an empty field stores NULL.
bool UpdatePersonsFromUnit(const QString& unitId, const QString& kind, const QHash<QString, QString>& defaults,
                           QString* error = nullptr);

}  // namespace wageparams
