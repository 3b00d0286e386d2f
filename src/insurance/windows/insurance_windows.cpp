#include "insurance/windows/insurance_windows.h"

#include "forms/window_registry.h"
#include "insurance/windows/insure_add_del_import.h"
#include "insurance/windows/insure_change_basic_pl.h"
#include "insurance/windows/insure_dict_windows.h"
#include "insurance/windows/insure_new_prs_app.h"
#include "insurance/windows/insure_prs_app_brower.h"
#include "insurance/windows/insure_prs_app_check.h"
#include "insurance/windows/insure_prs_app_confirm_no.h"
#include "insurance/windows/insure_prs_change_search.h"
#include "insurance/windows/insure_set.h"
#include "insurance/windows/jfjx.h"
#include "insurance/windows/prs_insure_search.h"
#include "insurance/windows/prs_insure_set.h"

void RegisterInsuranceWindows(ModuleWindowRegistry& registry)
{
    registry.add<TfrmInsureSet>(QStringLiteral("TfrmInsureSet"));
    registry.add<TfrmInsureSubTypeSet>(QStringLiteral("TfrmInsureSubTypeSet"));
    registry.add<TfrmInsureTypeState>(QStringLiteral("TfrmInsureTypeState"));
    registry.add<TfrmInsureTypeCode>(QStringLiteral("TfrmInsureTypeCode"));
    registry.add<TfrmInsureSubTypeBiLi>(QStringLiteral("TfrmInsureSubTypeBiLi"));
    registry.add<TfrmInsureHisSet>(QStringLiteral("TfrmInsureHisSet"));
    registry.add<TfrmPrsInsureSet>(QStringLiteral("TfrmPrsInsureSet"));
    registry.add<TfrmInsureChangeBasicPL>(QStringLiteral("TfrmInsureChangeBasicPL"));
    registry.add<TfrmJFJX>(QStringLiteral("TfrmJFJX"));
    registry.add<TfrmInsureNewPrsApp>(QStringLiteral("TfrmInsureNewPrsApp"));
    registry.add<TfrmInsureDelPrsApp>(QStringLiteral("TfrmInsureDelPrsApp"));
    registry.add<TfrmInsurePrsAppCheck>(QStringLiteral("TfrmInsurePrsAppCheck"));
    registry.add<TfrmInsurePrsAppConfirm>(QStringLiteral("TfrmInsurePrsAppConfirm"));
    registry.add<TfrmInsurePrsAppConfirmNo>(QStringLiteral("TfrmInsurePrsAppConfirmNo"));
    registry.add<TfrmInsurePrsAppBrower>(QStringLiteral("TfrmInsurePrsAppBrower"));
    registry.add<TfrmInsureAddDelImport>(QStringLiteral("TfrmInsureAddDelImport"));
    registry.add<TfrmInsurePrsChangeSearch>(QStringLiteral("TfrmInsurePrsChangeSearch"));
    registry.add<TfrmPrsInsureSearch>(QStringLiteral("TfrmPrsInsureSearch"));
}
