/*
 * Moves report layouts between files on disk and the table a_sysreport. Storing reads a whole file
 * into Content and keeps its extension in ExtName; writing back joins ReportName and ExtName into
 * a path and puts the bytes there again. The two directions share nothing but the row, so they
 * must agree that ExtName carries its dot.
 */
#include "shell/report_store.h"

#include "forms/report/report_files.h"
#include "foundation/record_writer.h"
#include "foundation/sql_helpers.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

StoreLayoutResult StoreReportLayout(const QString& reportName, const QString& file, const QVariant& id)
{
    if (reportName.isEmpty())
        return StoreLayoutResult::NoName;
    if (file.isEmpty())
        return StoreLayoutResult::NoContent;
    QFile f(file);
    if (!f.exists())
        return StoreLayoutResult::NoFile;
    // A file that exists but cannot be opened is reported as NoFile too.
    if (!f.open(QIODevice::ReadOnly))
        return StoreLayoutResult::NoFile;
    const QByteArray content = f.readAll();
    // suffix() takes what follows the last dot: wage.v2.xls gives xls, stored as .xls. A name
    // without a dot stores an empty ExtName, and WriteReportLayoutFile then skips the row.
    const QString suffix = QFileInfo(file).suffix();
    const QString ext = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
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
    // The checks stop at the first failure, so errorString() tells about that step. write() gives
    // -1 on error, so empty content, 0 bytes, still succeeds.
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
