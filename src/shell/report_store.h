#pragma once
#include <QString>
#include <QVariant>

// Maintenance of the stored report layouts (a_sysreport) behind the report
// store window.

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
