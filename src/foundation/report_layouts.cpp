/*
 * Keeps report layouts as rows of a_sysreport and as files in the Report folder, and moves them
 * between the two. StoreReportLayout reads a file into a row; WriteReportLayoutFile writes a row
 * out to the path that ReportFilePath builds from a cleaned name and a checked extension. The
 * statements run through quietExec hand back only success or failure, while storing and deleting
 * go through SaveRecord and ExecSQLCmd, which report a failure themselves.
 */
#include "foundation/report_layouts.h"

#include "foundation/record_writer.h"
#include "foundation/app_path.h"
#include "foundation/statements.h"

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
    // Values are bound by position, so params must follow the order of the question marks in sql;
    // the updates therefore pass id last.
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
    // Separators are already replaced here, so "../a" has become ".._a" and now turns into "__a".
    // A lone dot stays: "v1.2" is unchanged.
    while (s.contains(QLatin1String("..")))
        s.replace(QLatin1String(".."), QLatin1String("_"));
    return s.isEmpty() ? QStringLiteral("_") : s;
}

bool IsValidReportExt(const QString& ext)
{
    // The size counts the dot, so the limits 2 and 9 mean 1 to 8 characters after it; ".rls" has
    // size 4. Testing the size first also keeps at(0) off an empty text.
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
    // An exact match wins; the folder is scanned only when there is none, which matters on file
    // systems that tell "A.rls" from "a.rls".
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

std::optional<StoredReportLayout> FindReportLayout(const QString& reportName, bool* failed)
{
    QSqlQuery q(Connection());
    const bool ok = OpenQuery(q, QStringLiteral("select ID, ReportName, ExtName, Content from a_sysreport "
                                                "where lower(ReportName)=lower(?) order by ID"),
                              {reportName}, nullptr, true);
    // A failed read and an unknown name both return nullopt; only this flag tells them apart. It
    // is set to false on success too, so the caller need not initialise it.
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
    // Only the part after the last dot counts: "pay.v2.rls" gives ".rls". A file without one gets
    // an empty ExtName, and WriteReportLayoutFile then writes nothing for that row.
    const QString ext = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
    // Built on the first call and reused. The two fields given without rules take the default
    // Always, so an empty extension is stored as an empty text, while empty content becomes NULL
    // under Bytes.
    static const TRecordWriter writer(QStringLiteral("a_sysreport"),
                                      {{QStringLiteral("ReportName")},
                                       {QStringLiteral("Content"), TWriteRule::Bytes, TWriteRule::Bytes},
                                       {QStringLiteral("ExtName")}});
    const bool ok = SaveRecord(writer, {{QStringLiteral("ReportName"), reportName}, {QStringLiteral("Content"), content},
                                        {QStringLiteral("ExtName"), ext}},
                               id.isValid() ? id.toString() : QString());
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
    if (file.isEmpty()) {
        if (error)
            *error = QStringLiteral("报表扩展名无效：") + ext.left(20);
        return false;
    }
    QFile f(file);
    // The order of the conditions matters: an existing file is removed, then opened anew, then
    // written, and the first step that fails ends the chain with its reason in errorString.
    if ((f.exists() && !f.remove()) || !f.open(QIODevice::WriteOnly) || f.write(q.value(2).toByteArray()) < 0) {
        if (error)
            *error = f.errorString() + QStringLiteral(": ") + file;
        return false;
    }
    return true;
}

bool DeleteReportLayout(const QVariant& id)
{
    // Deletes only the row; a file already written to the Report folder stays there.
    return ExecSQLCmd(QStringLiteral("delete from a_sysreport where ID=?"), {id.toLongLong()});
}
