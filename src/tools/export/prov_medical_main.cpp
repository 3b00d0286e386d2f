/*
 * Runs the export program with ProvMedical as its fixed tool.
 */
#include "tools/export/export_window.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return RunExportTool(exporttools::Tool::ProvMedical);
}
