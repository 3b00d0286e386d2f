/*
 * Fills the window registry for the insurance area: an add call ties a window class, given as the
 * template argument, to the text name it is registered under. Part of the list is handed on:
 * RegisterMonthRegisterWindows, RegisterCatchUpWindows and RegisterBookWindows receive the same
 * registry to add their own entries. The includes bring in the class definitions the template
 * arguments need, so a new window takes both an include and an add line here, or a place in one of
 * those three functions.
 */
#include "insurance/windows/insurance_windows.h"

#include "forms/window_registry.h"
#include "insurance/windows/a01_recv_data.h"
#include "insurance/windows/a01_recv_data_check.h"
#include "insurance/windows/a01_recv_data_search.h"
#include "insurance/windows/a01_recv_data_sjz.h"
#include "insurance/windows/a01_send_data_modify.h"
#include "insurance/windows/book_windows.h"
#include "insurance/windows/insure_add_del_import.h"
#include "insurance/windows/insure_change_basic_pl.h"
#include "insurance/windows/insure_dict_windows.h"
#include "insurance/windows/insure_new_prs_app.h"
#include "insurance/windows/insure_prs_app_brower.h"
#include "insurance/windows/insure_prs_app_check.h"
#include "insurance/windows/insure_prs_app_confirm_no.h"
#include "insurance/windows/insure_prs_change_search.h"
#include "insurance/windows/insure_set.h"
#include "insurance/windows/insure_year_zhuijiao.h"
#include "insurance/windows/jfjx.h"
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
#include "insurance/windows/prs_insure_search.h"
#include "insurance/windows/prs_insure_set.h"

// Class and text are two separate spellings, and the compiler checks only the class: a mistyped
// string still builds and registers the window under the wrong name. The text in these entries
// matches the class name letter for letter, so renaming a class means changing both.
void RegisterInsuranceWindows(ModuleWindowRegistry& registry)
{
    registry.add<TfrmInsureSet>(QStringLiteral("TfrmInsureSet"));
    registry.add<TfrmInsureSubTypeSet>(QStringLiteral("TfrmInsureSubTypeSet"));
    registry.add<TfrmInsureTypeState>(QStringLiteral("TfrmInsureTypeState"));
    registry.add<TfrmInsureTypeCode>(QStringLiteral("TfrmInsureTypeCode"));
    registry.add<TfrmInsureSubTypeBiLi>(QStringLiteral("TfrmInsureSubTypeBiLi"));
    registry.add<TfrmInsureHisSet>(QStringLiteral("TfrmInsureHisSet"));
    registry.add<TfrmPrsInsureSet>(QStringLiteral("TfrmPrsInsureSet"));
    registry.add<TfrmPrsInsureA04Set>(QStringLiteral("TfrmPrsInsureA04Set"));
    registry.add<TfrmInsureChangeBasicPL>(QStringLiteral("TfrmInsureChangeBasicPL"));
    registry.add<TfrmJFJX>(QStringLiteral("TfrmJFJX"));
    registry.add<TfrmInsureNewPrsApp>(QStringLiteral("TfrmInsureNewPrsApp"));
    // The A04 forms are separate classes with separate names, as are the A04 confirm windows
    // below; registering the plain window does not cover them.
    registry.add<TfrmInsureA04NewPrsApp>(QStringLiteral("TfrmInsureA04NewPrsApp"));
    registry.add<TfrmInsureDelPrsApp>(QStringLiteral("TfrmInsureDelPrsApp"));
    registry.add<TfrmInsurePrsAppCheck>(QStringLiteral("TfrmInsurePrsAppCheck"));
    registry.add<TfrmInsurePrsAppConfirm>(QStringLiteral("TfrmInsurePrsAppConfirm"));
    registry.add<TfrmInsurePrsAppConfirmNo>(QStringLiteral("TfrmInsurePrsAppConfirmNo"));
    registry.add<TfrmInsureA04PrsAppConfirm>(QStringLiteral("TfrmInsureA04PrsAppConfirm"));
    registry.add<TfrmInsureA04PrsAppConfirmNo>(QStringLiteral("TfrmInsureA04PrsAppConfirmNo"));
    registry.add<TfrmInsurePrsAppBrower>(QStringLiteral("TfrmInsurePrsAppBrower"));
    registry.add<TfrmInsureAddDelImport>(QStringLiteral("TfrmInsureAddDelImport"));
    registry.add<TfrmInsurePrsChangeSearch>(QStringLiteral("TfrmInsurePrsChangeSearch"));
    registry.add<TfrmPrsInsureSearch>(QStringLiteral("TfrmPrsInsureSearch"));
    // Windows added by this call need no line of their own here; a second line would offer the
    // registry the same name twice.
    RegisterMonthRegisterWindows(registry);
    // medical affairs
    registry.add<TfrmMediBA>(QStringLiteral("TfrmMediBA"));
    registry.add<TfrmMediBAAudit>(QStringLiteral("TfrmMediBAAudit"));
    registry.add<TfrmMediZYBX>(QStringLiteral("TfrmMediZYBX"));
    // The digit belongs to the class name and is not a parameter, so the three checks are three
    // classes with an entry apiece.
    registry.add<TfrmMediZYBXCheck1>(QStringLiteral("TfrmMediZYBXCheck1"));
    registry.add<TfrmMediZYBXCheck2>(QStringLiteral("TfrmMediZYBXCheck2"));
    registry.add<TfrmMediZYBXCheck3>(QStringLiteral("TfrmMediZYBXCheck3"));
    registry.add<TfrmMediZYBXDone>(QStringLiteral("TfrmMediZYBXDone"));
    registry.add<TfrmMediSYJT>(QStringLiteral("TfrmMediSYJT"));
    registry.add<TfrmMediSYJTDone>(QStringLiteral("TfrmMediSYJTDone"));
    registry.add<TfrmMediSYJTLY>(QStringLiteral("TfrmMediSYJTLY"));
    registry.add<TfrmMediSYBASearch>(QStringLiteral("TfrmMediSYBASearch"));
    registry.add<TfrmMediSYJTSearch>(QStringLiteral("TfrmMediSYJTSearch"));
    registry.add<TfrmA01RecvData>(QStringLiteral("TfrmA01RecvData"));
    registry.add<TfrmA02RecvData>(QStringLiteral("TfrmA02RecvData"));
    registry.add<TfrmA01RecvData_SJZ>(QStringLiteral("TfrmA01RecvData_SJZ"));
    registry.add<TfrmA01RecvDataCheck>(QStringLiteral("TfrmA01RecvDataCheck"));
    registry.add<TfrmA02RecvDataCheck>(QStringLiteral("TfrmA02RecvDataCheck"));
    registry.add<TfrmRecvDataUnitFeeCheck>(QStringLiteral("TfrmRecvDataUnitFeeCheck"));
    registry.add<TfrmA01RecvDataCheck_SJZ>(QStringLiteral("TfrmA01RecvDataCheck_SJZ"));
    registry.add<TfrmA01RecvDataSearch>(QStringLiteral("TfrmA01RecvDataSearch"));
    // The two SJZ classes below derive from TfrmA01SendDataModify and inherit its slots, yet they
    // have their own entries, since an entry names one class and not its descendants.
    registry.add<TfrmA01SendDataModify>(QStringLiteral("TfrmA01SendDataModify"));
    registry.add<TfrmA01SendDataModify_SJZ>(QStringLiteral("TfrmA01SendDataModify_SJZ"));
    registry.add<TfrmA01SendDataModify_SJZPrs>(QStringLiteral("TfrmA01SendDataModify_SJZPrs"));
    RegisterCatchUpWindows(registry);
    // Brings in TfrmInsureBookGet, TfrmInsureBookGet1, TfrmInsureBookManage and
    // TfrmInsurePrsFeeInOut, which is why those names do not appear in the list above.
    RegisterBookWindows(registry);
}
