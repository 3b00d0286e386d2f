#pragma once
#include <QString>
#include <QStringList>
#include <vector>

class QSqlDatabase;

// Renaming an insurance kind: the new name is copied into the other
// dictionaries, the kind's folder of the module registry and the field labels
// of the query and import column maps. The copies form one fixed list.

// One statement of the rename spread: update <table> set <setColumn>=<value>
// where <whereColumn>=<key>, with value and key made from the kind's code and
// new name.
struct KindRenameStatement {
    QString table;
    QString setColumn;
    QString whereColumn;
    QString label;       // value = new name + label (empty: the new name alone)
    QString keyPattern;  // "%1" is the kind code ("A01"), "%2" its number ("01"); empty: the kind code
};

// The 24 statements of the spread, in order.
const std::vector<KindRenameStatement>& KindRenameSpread();
// The distinct tables the spread writes.
QStringList KindRenameTables();

// The ten per-kind fields of the person table whose query and import labels
// carry the kind's name: (field with "%1" for the kind code, label).
struct KindFieldLabel {
    QString field;
    QString label;
};
const std::vector<KindFieldLabel>& KindFieldLabels();

// True when the connected database holds the table (any letter case).
bool DatabaseHasTable(const QString& table);

// Runs the spread for one kind inside the caller's transaction. A listed
// table the database does not hold is skipped (an upgraded database may
// carry tables that this build does not declare yet). False on the first
// failing statement (ExecSQLCmd has shown and logged it).
bool SpreadKindRename(const QString& insureId, const QString& newName);

// The kind name stored for a code (empty when none).
QString StoredKindName(const QString& insureId);

// Query-field rows of the person table for the kinds' renamed fields
// (d_table "e_unitperson"), added where missing: one per kind and field.
bool SeedKindQueryFields(QSqlDatabase& db, QString* error);
