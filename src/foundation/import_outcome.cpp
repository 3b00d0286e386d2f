/*
 * Reads cells of an imported sheet, refuses identity numbers that were held as long numbers, and
 * writes the log of a run.
 */
#include "foundation/import_outcome.h"

#include "foundation/app_path.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <QSaveFile>

namespace dataimport {

QString SheetCells::cell(int row, int col) const
{
    if (row < 0 || row >= rows.size() || col < 0)
        return {};
    // Rows may differ in length; a column past the end of a short row gives an empty text.
    return rows[row].value(col);
}

bool LongNumberCells::IsLong(double value)
{
    // 1e15 is the smallest number of 16 digits: 999999999999999 passes, 1000000000000000 is long.
    // The sign does not matter.
    return std::fabs(value) >= 1e15;
}

QString IdentityCellRefusal(const LongNumberCells& longNumbers, int row, int col)
{
    return longNumbers.contains(row, col) ? kIdentityAsNumber : QString();
}

QStringList SheetCells::identityRefusals(int col, int fromRow) const
{
    QStringList lines;
    for (int r = std::max(fromRow, 0); r < rowCount(); ++r)
        if (const QString why = identityRefusal(r, col); !why.isEmpty())
            lines << QStringLiteral("第%1行：%2\t%3").arg(r + 1).arg(cell(r, col).trimmed(), why);
    return lines;
}

QString ImportFailedText(const QString& reason)
{
    return QStringLiteral("导入失败，本次导入的数据已全部撤销。\n原因：") + reason;
}

QString WriteImportLog(const QString& name, const QStringList& lines, QString* error, const QByteArray& lineEnd)
{
    const QString file = GetAppPath() + name;
    // The lines go to a temporary file that replaces the log on commit, so a failed write leaves
    // the earlier log as it was.
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = f.errorString();
        return {};
    }
    QByteArray data;
    for (const QString& line : lines)
        data += line.toUtf8() + lineEnd;
    f.write(data);
    if (!f.commit()) {
        *error = f.errorString();
        return {};
    }
    return file;
}

}  // namespace dataimport
