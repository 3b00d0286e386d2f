#pragma once
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <optional>

// The store of report layouts: every statement on a_sysreport. Layouts live
// in the table and are mirrored as files in the folder Report beside the
// program (the print path copies a layout out before printing and back after
// design; the report store window maintains the rows).

// The layout folder: the program folder + "Report".
QString ReportFolder();
// A report name as a file name: path separators, "..", and characters no
// file name may hold become "_". The table keeps the name as given.
QString SanitizeReportName(const QString& reportName);
// A layout file extension: a dot and 1 to 8 letters or digits (".rls").
bool IsValidReportExt(const QString& ext);
// The file of a layout in the folder: an existing file whose name matches
// <name><ext> in any letter case, else <folder>/<name><ext>. Empty when the
// extension is not valid or the path would leave the folder.
QString ReportFilePath(const QString& reportName, const QString& ext = QStringLiteral(".rls"));

struct StoredReportLayout {
    QVariant id;
    QString reportName;
    QString extName;
    QByteArray content;
};

// The first row (by ID) of that report name in any letter case. A failed
// read gives no row, silently, and sets *failed.
std::optional<StoredReportLayout> FindReportLayout(const QString& reportName, bool* failed = nullptr);
// Statements of the print path; their failures are swallowed.
bool SetReportLayoutExt(const QVariant& id, const QString& ext);
bool AddReportLayoutQuietly(const QString& reportName, const QVariant& ext, const QVariant& content);
bool SetReportLayoutContent(const QVariant& id, const QByteArray& content, const QString& ext);

// Maintenance by the report store window.
enum class StoreLayoutResult { Stored, NoName, NoContent, NoFile, Failed };

// Stores a layout file under a report name: replaces the row with `id` when
// one is given, else appends a row. ExtName is the file's extension with its
// dot, as the file has it. The inputs are checked in that order.
StoreLayoutResult StoreReportLayout(const QString& reportName, const QString& file, const QVariant& id);
// Writes a stored layout back to the Report folder as ReportName + ExtName,
// replacing the file. A row with an empty ExtName writes nothing (true).
// False with the file system's error when the file cannot be written.
bool WriteReportLayoutFile(const QVariant& id, QString* error = nullptr);
bool DeleteReportLayout(const QVariant& id);
