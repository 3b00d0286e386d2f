#pragma once
#include "foundation/lookups.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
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
// the kind's columns under their aliases; with coupled also the coupled
// contribution's rates (A05UnitRate, A05PrsRate) and the household kind.
QString PrsInsureSelectList(const QString& insureId, bool coupled = false);

// The conditions of the settings list, always over the persons on the job:
// one client's persons (the quick page) or the search page's conditions,
// each joined with and when filled.
struct PrsInsureFilter {
    QString unitId;                          // one client
    QString prsName, prsCode;                // contained in 姓名 / 身份证号
    QStringList unitIds;                     // the clients picked as 派往单位
    QString unitInsureCode, prsInsureCode;   // equal to 单位编号 / 个人编号
    SqlFragment custom;                      // the one-condition frame (empty or "1=1": none)
    bool onlyInsured = true;                 // only bool<kind> '1'
    bool coupled = false;                    // the select list's coupled columns (the A04 window)
};
// The settings list of a kind's persons (select list of PrsInsureSelectList,
// ordered by person number), every value bound; empty for an unknown kind.
SqlFragment PrsInsurePersonsSql(const QString& insureId, const PrsInsureFilter& filter);

// The import layout: column letters A..O and the alias read from each
// (empty: not read). The export writes A..O the same way and the rate name
// (保险子类型) after them, so that an exported sheet imports back.
struct PrsInsureSheetColumn {
    QString alias;     // a field of the list (prsid, prsname ... or an alias)
    QString caption;
    bool imported;     // read by the import (E..O)
};
const std::vector<PrsInsureSheetColumn>& PrsInsureSheetLayout();

// The number of aliases (PrsInsureAliases().size()).
constexpr int kPrsInsureAliasCount = 12;
// The position of an alias in PrsInsureAliases() (-1 for an unknown alias).
int PrsInsureAliasIndex(const QString& alias);

// One person's row of an import: the non-blank cells, already checked and in
// stored form (flags '1'/'0', amounts as exact text, dates yyyy-MM-dd), by
// the alias's position in PrsInsureAliases(); a null text is a blank cell.
struct PrsInsureImportRow {
    QString prsId;
    std::array<QString, kPrsInsureAliasCount> values;
    quint32 given = 0;   // bit i: values[i] holds a cell

    void set(int aliasIndex, QString value);
    // The cell of an alias (null when blank).
    QString value(const QString& alias) const;
};

// Reports how far a long run has come (rows done of all).
using PrsInsureProgress = std::function<void(int done, int total)>;

// Writes the rows in one transaction: one update per row of the cells it
// holds (one prepared statement per set of columns); rows whose person is
// not in `listed` are skipped (a later row of the same person wins). False
// when a statement failed: nothing is written.
bool WritePrsInsureImport(const QString& insureId, const std::vector<PrsInsureImportRow>& rows,
                          const QStringList& listed, int* written = nullptr, QString* error = nullptr,
                          const PrsInsureProgress& progress = {});
