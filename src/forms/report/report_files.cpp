#include "forms/report/report_files.h"

#include "foundation/sql_helpers.h"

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
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Statements whose failure the store swallows (nothing is reported).
bool quietExec(const QString& sql, const SqlParams& params)
{
    QSqlQuery q(Connection());
    if (!q.prepare(sql))
        return false;
    for (const QVariant& v : params)
        q.addBindValue(v);
    return q.exec();
}

const char* const SelectRow =
    "select ID, ReportName, ExtName, Content from a_sysreport where lower(ReportName)=lower(?) order by ID";

}  // namespace

QString ReportFolder() { return GetAppPath().trimmed() + QStringLiteral("Report"); }

QString SanitizeReportName(const QString& reportName)
{
    QString s;
    for (const QChar c : reportName) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c == QLatin1Char('*') ||
            c == QLatin1Char('?') || c == QLatin1Char('"') || c == QLatin1Char('<') || c == QLatin1Char('>') ||
            c == QLatin1Char('|') || c.unicode() < 32)
            s += QLatin1Char('_');
        else
            s += c;
    }
    while (s.contains(QLatin1String("..")))
        s.replace(QLatin1String(".."), QLatin1String("_"));
    return s.isEmpty() ? QStringLiteral("_") : s;
}

bool IsValidReportExt(const QString& ext)
{
    if (ext.size() < 2 || ext.size() > 9 || ext.at(0) != QLatin1Char('.'))
        return false;
    for (int i = 1; i < ext.size(); ++i) {
        const char16_t c = ext.at(i).unicode();
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return false;
    }
    return true;
}

QString ReportFilePath(const QString& reportName, const QString& ext)
{
    if (!IsValidReportExt(ext))
        return QString();
    const QString name = SanitizeReportName(reportName) + ext;
    const QDir dir(ReportFolder());
    QString path = dir.filePath(name);
    if (dir.exists() && !QFileInfo::exists(path)) {
        for (const QString& entry : dir.entryList(QDir::Files))
            if (entry.compare(name, Qt::CaseInsensitive) == 0) {
                path = dir.filePath(entry);
                break;
            }
    }
    // whatever the name, the file stays directly in the folder
    const QString folder = QDir::cleanPath(QFileInfo(ReportFolder()).absoluteFilePath());
    const QString cleaned = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (QFileInfo(cleaned).absolutePath() != folder || QFileInfo(cleaned).fileName().isEmpty())
        return QString();
    return cleaned;
}

bool LoadReportFile(const QString& reportName)
{
    QString file;
    bool stop = false;
    {
        QSqlQuery q(Connection());
        if (OpenQuery(q, QString::fromLatin1(SelectRow), {reportName}, nullptr, true) && q.next()) {
            WaitCursor wait;
            const QVariant id = q.value(0);
            QString ext = q.value(2).toString();
            if (ext.isEmpty()) {
                stop = true;   // as if nothing was found, and no file check
            } else {
                const QString fixed = normalisedExt(ext);
                if (fixed != ext) {
                    quietExec(QStringLiteral("update a_sysreport set ExtName=? where ID=?"), {fixed, id});
                    ext = fixed;
                }
                QDir().mkpath(ReportFolder());
                file = ReportFilePath(q.value(1).toString(), ext);
                if (!writeFile(file, q.value(3).toByteArray()))
                    file.clear();   // errors here are swallowed; the check below still runs
            }
        }
    }
    if (stop)
        return false;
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
    QSqlQuery q(Connection());
    if (!OpenQuery(q, QString::fromLatin1(SelectRow), {reportName}, nullptr, true))
        return;
    if (!q.next()) {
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
        quietExec(QStringLiteral("insert into a_sysreport (ReportName, ExtName, Content) values (?,?,?)"),
                   {reportName, have ? QVariant(fileExt) : QVariant(QString()),
                    have ? QVariant(content) : QVariant(QMetaType(QMetaType::QByteArray))});
        return;
    }
    WaitCursor wait;
    const QVariant id = q.value(0);
    const QString rowExt = q.value(2).toString();
    const QString file = ReportFilePath(q.value(1).toString(), rowExt.isEmpty() ? ext : rowExt);
    QFile f(file);
    if (f.exists() && f.open(QIODevice::ReadOnly))
        quietExec(QStringLiteral("update a_sysreport set Content=?, ExtName=? where ID=?"), {f.readAll(), ext, id});
}
