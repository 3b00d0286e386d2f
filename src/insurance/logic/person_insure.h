#pragma once
#include "foundation/sql_helpers.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

// A person's settings in one insurance kind: the per-kind columns of
// e_unitperson under fixed aliases. The aliases are the contract between the
// settings window, its grid and the import dialog that other windows open too.

struct PrsInsureAlias {
    QString alias;
    QString columnPattern;   // "%1" is the kind code
    enum Type { Text, Flag, Amount, Date } type = Text;
};
// Every alias of the settings list, kind columns only.
const std::vector<PrsInsureAlias>& PrsInsureAliases();
// The kind's column of an alias (empty for an unknown alias).
QString PrsInsureColumn(const QString& insureId, const QString& alias);

// The select list of the settings list for a kind: the person columns and
// the kind's columns under their aliases.
QString PrsInsureSelectList(const QString& insureId);

// The import layout: column letters A..O and the alias read from each
// (empty: not read). The export writes A..O the same way and the rate name
// (保险子类型) after them, so that an exported sheet imports back.
struct PrsInsureSheetColumn {
    QString alias;     // a field of the list (prsid, prsname ... or an alias)
    QString caption;
    bool imported;     // read by the import (E..O)
};
const std::vector<PrsInsureSheetColumn>& PrsInsureSheetLayout();

// One person's row of an import: the non-blank cells by alias, already
// checked and in stored form (flags '1'/'0', amounts as exact text, dates
// yyyy-MM-dd).
struct PrsInsureImportRow {
    QString prsId;
    QHash<QString, QString> values;
};

// Writes the rows in one transaction: one update per row of the cells it
// holds; rows whose person is not in `listed` are skipped (a later row of
// the same person wins). False when a statement failed: nothing is written.
bool WritePrsInsureImport(const QString& insureId, const std::vector<PrsInsureImportRow>& rows,
                          const QStringList& listed, int* written = nullptr, QString* error = nullptr);
