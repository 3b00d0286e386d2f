#include "insurance/windows/insurance_windows.h"

#include "forms/window_registry.h"
#include "insurance/windows/medi_ba.h"
#include "insurance/windows/medi_ba_audit.h"
#include "insurance/windows/medi_syba_search.h"
#include "insurance/windows/medi_syjt.h"
#include "insurance/windows/medi_syjt_done.h"
#include "insurance/windows/medi_syjt_ly.h"
#include "insurance/windows/medi_syjt_search.h"
#include "insurance/windows/medi_zybx.h"
#include "insurance/windows/medi_zybx_check.h"
#include "insurance/windows/medi_zybx_done.h"

void RegisterInsuranceWindows(ModuleWindowRegistry& registry)
{
    // medical affairs
    registry.add<TfrmMediBA>(QStringLiteral("TfrmMediBA"));
    registry.add<TfrmMediBAAudit>(QStringLiteral("TfrmMediBAAudit"));
    registry.add<TfrmMediZYBX>(QStringLiteral("TfrmMediZYBX"));
    registry.add<TfrmMediZYBXCheck1>(QStringLiteral("TfrmMediZYBXCheck1"));
    registry.add<TfrmMediZYBXCheck2>(QStringLiteral("TfrmMediZYBXCheck2"));
    registry.add<TfrmMediZYBXCheck3>(QStringLiteral("TfrmMediZYBXCheck3"));
    registry.add<TfrmMediZYBXDone>(QStringLiteral("TfrmMediZYBXDone"));
    registry.add<TfrmMediSYJT>(QStringLiteral("TfrmMediSYJT"));
    registry.add<TfrmMediSYJTDone>(QStringLiteral("TfrmMediSYJTDone"));
    registry.add<TfrmMediSYJTLY>(QStringLiteral("TfrmMediSYJTLY"));
    registry.add<TfrmMediSYBASearch>(QStringLiteral("TfrmMediSYBASearch"));
    registry.add<TfrmMediSYJTSearch>(QStringLiteral("TfrmMediSYJTSearch"));
}
