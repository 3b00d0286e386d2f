/*
 * Ties the window classes of the wage area to the text keys under which the registry holds them.
 * RegisterWagesWindows makes one add call per window, with the class as template argument and its
 * name as string. The headers above the function supply the classes, so a new window takes an
 * include as well as an add line. No state is kept here; what is registered lives in the registry
 * passed in.
 */
#include "wages/windows/wages_windows.h"

#include "forms/window_registry.h"
#include "wages/windows/bank_mb.h"
#include "wages/windows/cs_js.h"
#include "wages/windows/cs_update.h"
#include "wages/windows/gz_ff.h"
#include "wages/windows/gz_js.h"
#include "wages/windows/gz_no.h"
#include "wages/windows/gz_prs_avg_search.h"
#include "wages/windows/gz_prs_sds_search.h"
#include "wages/windows/gz_prs_search.h"
#include "wages/windows/gz_search.h"
#include "wages/windows/gz_update.h"
#include "wages/windows/gz_xmsz.h"
#include "wages/windows/no_wage_unit_search.h"
#include "wages/windows/prs_change_search.h"
#include "wages/windows/sds_js.h"

void RegisterWagesWindows(ModuleWindowRegistry& registry)
{
    // The key is plain text that the compiler does not compare with the class, so renaming a class
    // leaves its key unchanged until it is edited too.
    registry.add<TfrmCSupdate>(QStringLiteral("TfrmCSupdate"));
    registry.add<TfrmGZNO>(QStringLiteral("TfrmGZNO"));
    registry.add<TfrmGZNO_BX>(QStringLiteral("TfrmGZNO_BX"));
    registry.add<TfrmGZCWNO>(QStringLiteral("TfrmGZCWNO"));
    registry.add<TfrmGZJS>(QStringLiteral("TfrmGZJS"));
    registry.add<TfrmGZJS_BX>(QStringLiteral("TfrmGZJS_BX"));
    registry.add<TfrmGZXMSZ>(QStringLiteral("TfrmGZXMSZ"));
    registry.add<Tfrmsdsjs>(QStringLiteral("Tfrmsdsjs"));
    registry.add<TfrmGZupdate>(QStringLiteral("TfrmGZupdate"));
    registry.add<TfrmGZupdate_BX>(QStringLiteral("TfrmGZupdate_BX"));
    registry.add<TfrmGZXMSZ_BX>(QStringLiteral("TfrmGZXMSZ_BX"));
    registry.add<TfrmCSJS>(QStringLiteral("TfrmCSJS"));
    registry.add<TfrmBankMb>(QStringLiteral("TfrmBankMb"));
    registry.add<TfrmGZFF>(QStringLiteral("TfrmGZFF"));
    registry.add<TfrmNoWageUnitSearch>(QStringLiteral("TfrmNoWageUnitSearch"));
    registry.add<TfrmGZPrsAVGSearch>(QStringLiteral("TfrmGZPrsAVGSearch"));
    registry.add<TfrmGZSearch>(QStringLiteral("TfrmGZSearch"));
    registry.add<TfrmGZPrsSearch>(QStringLiteral("TfrmGZPrsSearch"));
    registry.add<TfrmGZPrsSDSSearch>(QStringLiteral("TfrmGZPrsSDSSearch"));
    registry.add<TfrmPrsChangeSearch>(QStringLiteral("TfrmPrsChangeSearch"));
}
