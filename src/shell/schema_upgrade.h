#pragma once
#include "foundation/schema_version.h"

#include <QString>
#include <QStringList>

// The version check before each login attempt: reads A_Version.Version
// (trimmed) into DBVersion; true when it sorts before the current version
// (kCurrentSchemaVersion) as text, and
// also when it cannot be read (DBVersion then keeps its previous value).
bool IsOldDataBaseVersion();

// The start versions of the ladder's steps, in order ("1.54" .. "2.00").
QStringList UpgradeStartVersions();

struct UpgradeOutcome {
    bool reached = false;     // the database is at the current version
    QString version;          // the version the database is left at
    QString message;          // why the ladder stopped early (also shown)
};

// Walks the database from DBVersion up the ladder to the current version. Every step runs
// in one transaction and records its end version only when all its
// statements succeeded; a failing step is rolled back and ends the ladder
// with a message, and so does a version that no step starts from. What a
// step finds already in place (tables and columns that the program's
// declared schema created at connection) is left as it is.
UpgradeOutcome RunSchemaUpgrade();
