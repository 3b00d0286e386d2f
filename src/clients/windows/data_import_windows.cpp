#include "clients/windows/data_import_windows.h"

#include "clients/windows/import_ldsc_excel.h"
#include "clients/windows/import_person_change_excel.h"
#include "clients/windows/import_unit.h"
#include "clients/windows/import_unit_excel.h"
#include "forms/window_registry.h"

void RegisterDataImportWindows(ModuleWindowRegistry& registry)
{
    registry.add<TfrmImportLDSCExcel>(QStringLiteral("TfrmImportLDSCExcel"));
    registry.add<TfrmImportPersonChangeExcel>(QStringLiteral("TfrmImportPersonChangeExcel"));
    registry.add<TfrmImportUnit>(QStringLiteral("TfrmImportUnit"));
    registry.add<TfrmImportUnitExcel>(QStringLiteral("TfrmImportUnitExcel"));
}
