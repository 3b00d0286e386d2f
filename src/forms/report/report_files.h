#pragma once
#include <QString>

// The report-layout store: layouts live in a_sysreport and are mirrored as
// files in the folder Report beside the program. Before printing a layout is
// copied from the table into the folder; after design it is copied back.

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

// Copies the stored layout of that name into the Report folder (replacing
// the file); ".RLS"/".FR3" are written back for extensions stored without a
// dot. Tells the user when no layout file exists afterwards. True when the
// layout file exists.
bool LoadReportFile(const QString& reportName);
// Stores the layout file of that name into a_sysreport. Names beginning with
// a capital "U" are never stored. Errors are swallowed.
void SaveReportFile(const QString& reportName, const QString& ext);
