#pragma once
#include "foundation/report_layouts.h"

#include <QString>

// The print path of the report-layout store (foundation/report_layouts.h):
// before printing a layout is copied from the table into the folder; after
// design it is copied back.

// Copies the stored layout of that name into the Report folder (replacing
// the file); ".RLS"/".FR3" are written back for extensions stored without a
// dot. True when the layout file exists afterwards (without one the print
// looks like the list's grid; nothing is said).
bool LoadReportFile(const QString& reportName);
// Stores the layout file of that name into a_sysreport. Names beginning with
// a capital "U" are never stored. Errors are swallowed.
void SaveReportFile(const QString& reportName, const QString& ext);
