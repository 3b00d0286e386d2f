#pragma once
// The database backup into a cabinet file and the restore from one. Qt
// Core/Sql only: the backup and import windows call these.
#include <QString>
#include <QStringList>
#include <functional>

// Called before each table with its name, its number (from 1) and the count.
using BackupProgress = std::function<void(const QString& table, int number, int count)>;

struct BackupOptions {
    bool systemTables = true;   // 导出系统表: otherwise names holding "A_" are left out
    QString singleTable;        // 指定表名: only this table when not empty
};

// The tables a backup writes: every table the database holds, declared or
// not (the declared ones first, in declaration order).
QStringList BackupTables(const BackupOptions& options);

// Writes the chosen tables with every column the database holds, read in one snapshot, as one entry
// "<table>.xml" each (the XML rowset format) plus a manifest, into a
// temporary file next to `path` that replaces `path` only on success.
// False with *error filled otherwise (no file left behind).
bool BackupDatabase(const QString& path, const BackupOptions& options, const BackupProgress& progress,
                    QString* error);

enum class RestoreMode { Replace, Append };   // 覆盖数据 / 追加数据

// Restores the cabinet's tables that this database has, with the columns it
// has, in one transaction; *leftOut names the tables and columns of the
// cabinet that this database cannot hold ("表X", "表X的列Y"). Replace empties each restored table and keeps the stored IDs (identity
// counters move past them); Append adds the rows with new IDs. A cabinet of a
// newer schema is refused before anything is written. False with *error
// filled when refused or failed; nothing is then changed.
bool RestoreDatabase(const QString& path, RestoreMode mode, const BackupProgress& progress, QString* error,
                     QStringList* leftOut = nullptr);

// The largest table entry a backup writes and a restore extracts.
inline constexpr unsigned long long kMaxRestoreEntryBytes = 1ULL << 30;

// The name of the manifest entry in a backup cabinet.
QString BackupManifestName();

// Removes what backups and restores killed on their way left behind: their
// work folders in the system's temporary folder and a backup's hidden
// partial cabinet next to its target. Runs of live programs are left alone.
// Called once at the program's start; the number of work folders removed.
int RemoveKilledBackupWork();
