#include "foundation/import_outcome.h"

#include "foundation/app_path.h"

#include <QFile>
#include <QSaveFile>

namespace dataimport {

QString SheetCells::cell(int row, int col) const
{
    if (row < 0 || row >= rows.size() || col < 0)
        return {};
    return rows[row].value(col);
}

QString ImportFailedText(const QString& reason)
{
    return QStringLiteral("导入失败，本次导入的数据已全部撤销。\n原因：") + reason;
}

QString WriteImportLog(const QString& name, const QStringList& lines, QString* error, const QByteArray& lineEnd)
{
    const QString file = GetAppPath() + name;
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
