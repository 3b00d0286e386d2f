/*
 * Moves a report layout between its row in the table and a file in the report folder.
 * LoadReportFile writes the row's content out and then answers by whether a file exists;
 * SaveReportFile reads the file back into the row, or adds a row when the name has none. The print
 * commands load before they read the file and save after a design.
 */
#include "forms/report/report_files.h"

#include "foundation/message_box.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCursor>
#include <QGuiApplication>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Shows the hourglass while a layout moves between the table and the folder.
class WaitCursor
{
public:
    WaitCursor()
    {
        // The cursor belongs to QGuiApplication, so a process with only a QCoreApplication, or
        // with none, skips it. m_on records that an override was pushed: overrides stack, and each
        // one needs exactly one restore.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)), m_on = true;
    }
    ~WaitCursor()
    {
        if (m_on)
            QGuiApplication::restoreOverrideCursor();
    }

private:
    bool m_on = false;
};

QString normalisedExt(const QString& ext)
{
    // Only the two bare names are mapped, whatever their case: "rls" gives ".RLS", while ".rls"
    // and "txt" come back unchanged.
    if (ext.compare(QLatin1String("RLS"), Qt::CaseInsensitive) == 0)
        return QStringLiteral(".RLS");
    if (ext.compare(QLatin1String("FR3"), Qt::CaseInsensitive) == 0)
        return QStringLiteral(".FR3");
    return ext;
}

// Replaces a file's bytes; false when it cannot be written.
bool writeFile(const QString& file, const QByteArray& bytes)
{
    if (QFileInfo::exists(file) && !QFile::remove(file))
        return false;
    QFile f(file);
    // The byte count is compared so that a partial write fails too.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace

bool LoadReportFile(const QString& reportName)
{
    QString file;
    bool stop = false;
    if (const auto row = FindReportLayout(reportName)) {
        WaitCursor wait;
        QString ext = row->extName;
        if (ext.isEmpty()) {
            stop = true;   // as if nothing was found, and no file check
        } else {
            const QString fixed = normalisedExt(ext);
            if (fixed != ext) {
                SetReportLayoutExt(row->id, fixed);
                ext = fixed;
            }
            QDir().mkpath(ReportFolder());
            file = ReportFilePath(row->reportName, ext);
            if (!writeFile(file, row->content))
                file.clear();   // errors here are swallowed; the check below still runs
        }
    }
    if (stop)
        return false;
    // With no row, or after a failed write, the check falls back to the .rls name, so a file
    // already in the folder still counts.
    if (file.isEmpty())
        file = ReportFilePath(reportName, QStringLiteral(".rls"));
    if (!QFileInfo::exists(file)) {
        MsgBox(QStringLiteral("报表文件【") + QDir::toNativeSeparators(file) +
                   QStringLiteral("】不存在，请根据类似文件复制一个新文件作为模版，然后打印或设计！"),
               QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return false;
    }
    return true;
}

void SaveReportFile(const QString& reportName, const QString& extension)
{
    const QString ext = normalisedExt(extension);
    if (reportName.isEmpty() || reportName.startsWith(QLatin1Char('U')))
        return;
    bool failed = false;
    // failed tells a lookup that went wrong from a name without a row; otherwise an error would
    // look like a missing row and lead to adding one.
    const auto row = FindReportLayout(reportName, &failed);
    if (failed)
        return;
    if (!row) {
        const QString file = ReportFilePath(reportName, ext);
        QByteArray content;
        QString fileExt = ext;
        QFile f(file);
        const bool have = f.exists() && f.open(QIODevice::ReadOnly);
        if (have) {
            content = f.readAll();
            const QString suffix = QFileInfo(file).suffix();
            if (!suffix.isEmpty())
                fileExt = QLatin1Char('.') + suffix;
        }
        // a row without content is stored when the file is missing
        AddReportLayoutQuietly(reportName, have ? QVariant(fileExt) : QVariant(QString()),
                               have ? QVariant(content) : QVariant(QMetaType(QMetaType::QByteArray)));
        return;
    }
    WaitCursor wait;
    // The row's own extension names the file, as it did when LoadReportFile wrote it; ext steps in
    // only when the row has none.
    const QString file = ReportFilePath(row->reportName, row->extName.isEmpty() ? ext : row->extName);
    QFile f(file);
    if (f.exists() && f.open(QIODevice::ReadOnly))
        SetReportLayoutContent(row->id, f.readAll(), ext);
}
