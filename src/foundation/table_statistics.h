#pragma once
#include <QStringList>

// PostgreSQL plans each statement by the statistics it holds of the tables,
// which autovacuum gathers some time after rows arrive: right after a step
// that filled tables in bulk (a person import, a restore, a month
// generation) it takes them for nearly empty and plans row-by-row loops
// over thousands of rows. Such a step analyses the tables it filled once its
// work is committed (inside a transaction the analysis would hold each table
// against other workstations' analyses until the end).
//
// Analyses the tables on PostgreSQL (names from code); nothing on SQLite,
// which plans by its indexes. Quiet: a failure is not the step's, it only
// returns false.
bool AnalyseFilledTables(const QStringList& tables);
// The same for a step that added `rowsWritten` rows to tables that may hold
// many more: only a table the server never analysed, or one whose counted
// rows the step's grew by a tenth or more (the share at which autovacuum
// would analyse it), is analysed; the others' statistics still hold.
bool AnalyseFilledTables(const QStringList& tables, int rowsWritten);

// Rows a step must have written before it analyses: fewer leave the
// statistics about right.
inline constexpr int kAnalyseAfterRows = 1000;

// Analyses, on PostgreSQL, those of the tables whose statistics say nothing
// of what they hold: never analysed (the server holds no row count of them:
// created and filled since, and autovacuum not yet come by), or grown to
// more than kOutgrownFactor times the pages their last analysis saw (a
// month's rows added to a table analysed before them). A read or a step
// whose plans depend on the tables' sizes calls it first, before its
// transaction: on such tables the server takes a table for nearly empty, or
// its values for those of a few rows, and may join tens of thousands of rows
// by nested loops for minutes. Cheap once the tables have statistics: it
// compares the size of each table's file with the pages of its last
// analysis, and counts no rows. Nothing on SQLite. Quiet, like
// AnalyseFilledTables.
bool AnalyseOutdated(const QStringList& tables);
inline constexpr int kOutgrownFactor = 4;
