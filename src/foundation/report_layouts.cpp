#include "foundation/report_layouts.h"

#include "foundation/sql_helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace {
// Statements whose failure the print path swallows (nothing is reported).
bool quietExec(const QString& sql, const SqlParams& params)
{
    QSqlQuery q(Connection());
    if (!q.prepare(sql))
        return false;
    for (const QVariant& v : params)
        q.addBindValue(v);
    return q.exec();
}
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

QString ReportFilePath(const QString& reportName, const QString& ext)
{
    const QString name = SanitizeReportName(reportName) + ext;
    const QDir dir(ReportFolder());
    if (dir.exists()) {
        if (QFileInfo::exists(dir.filePath(name)))
            return dir.filePath(name);
        for (const QString& entry : dir.entryList(QDir::Files))
            if (entry.compare(name, Qt::CaseInsensitive) == 0)
                return dir.filePath(entry);
    }
    return dir.filePath(name);
}

std::optional<StoredReportLayout> FindReportLayout(const QString& reportName, bool* failed)
{
    QSqlQuery q(Connection());
    const bool ok = OpenQuery(q, QStringLiteral("select ID, ReportName, ExtName, Content from a_sysreport "
                                                "where lower(ReportName)=lower(?) order by ID"),
                              {reportName}, nullptr, true);
    if (failed)
        *failed = !ok;
    if (!ok || !q.next())
        return std::nullopt;
    return StoredReportLayout{q.value(0), q.value(1).toString(), q.value(2).toString(), q.value(3).toByteArray()};
}

bool SetReportLayoutExt(const QVariant& id, const QString& ext)
{
    return quietExec(QStringLiteral("update a_sysreport set ExtName=? where ID=?"), {ext, id});
}

bool AddReportLayoutQuietly(const QString& reportName, const QVariant& ext, const QVariant& content)
{
    return quietExec(QStringLiteral("insert into a_sysreport (ReportName, ExtName, Content) values (?,?,?)"),
                     {reportName, ext, content});
}

bool SetReportLayoutContent(const QVariant& id, const QByteArray& content, const QString& ext)
{
    return quietExec(QStringLiteral("update a_sysreport set Content=?, ExtName=? where ID=?"), {content, ext, id});
}

StoreLayoutResult StoreReportLayout(const QString& reportName, const QString& file, const QVariant& id)
{
    if (reportName.isEmpty())
        return StoreLayoutResult::NoName;
    if (file.isEmpty())
        return StoreLayoutResult::NoContent;
    QFile f(file);
    if (!f.exists())
        return StoreLayoutResult::NoFile;
    if (!f.open(QIODevice::ReadOnly))
        return StoreLayoutResult::NoFile;
    const QByteArray content = f.readAll();
    const QString suffix = QFileInfo(file).suffix();
    const QString ext = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
    const bool replace = id.isValid() && !id.toString().isEmpty();
    const bool ok = replace ? ExecSQLCmd(QStringLiteral("update a_sysreport set ReportName=?, Content=?, ExtName=? where ID=?"),
                                         {reportName, content, ext, id.toLongLong()})
                            : ExecSQLCmd(QStringLiteral("insert into a_sysreport (ReportName, Content, ExtName) values (?,?,?)"),
                                         {reportName, content, ext});
    return ok ? StoreLayoutResult::Stored : StoreLayoutResult::Failed;
}

bool WriteReportLayoutFile(const QVariant& id, QString* error)
{
    QSqlQuery q(Connection());
    if (!OpenQuery(q, QStringLiteral("select ReportName, ExtName, Content from a_sysreport where ID=?"), {id.toLongLong()},
                   error) ||
        !q.next())
        return false;
    const QString ext = q.value(1).toString();
    if (ext.isEmpty())
        return true;
    const QString file = ReportFilePath(q.value(0).toString(), ext);
    QFile f(file);
    if ((f.exists() && !f.remove()) || !f.open(QIODevice::WriteOnly) || f.write(q.value(2).toByteArray()) < 0) {
        if (error)
            *error = f.errorString() + QStringLiteral(": ") + file;
        return false;
    }
    return true;
}

bool DeleteReportLayout(const QVariant& id)
{
    return ExecSQLCmd(QStringLiteral("delete from a_sysreport where ID=?"), {id.toLongLong()});
}
