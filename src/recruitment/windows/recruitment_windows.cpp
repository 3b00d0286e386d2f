/*
 * Hands the module's window registry sixteen recruitment window classes, each under a text name
 * equal to its class name, so that a window can be asked for by text without the asker including
 * its header.
 */
#include "recruitment/windows/recruitment_windows.h"

#include "forms/window_registry.h"
#include "recruitment/windows/app_job_fee.h"
#include "recruitment/windows/app_job.h"
#include "recruitment/windows/arch.h"
#include "recruitment/windows/arch_import_list.h"
#include "recruitment/windows/arch_search.h"
#include "recruitment/windows/job_info.h"
#include "recruitment/windows/prs_job_info.h"
#include "recruitment/windows/recruit_searches.h"
#include "recruitment/windows/zp_in_sys.h"
#include "recruitment/windows/prs_job_info_search.h"
#include "recruitment/windows/zp_unit.h"

// The compiler does not compare the text with the template argument: a misspelt name builds
// without complaint and shows up when the window is asked for. Keep the two equal when adding or
// renaming a window, and include the header that declares the class above.
void RegisterRecruitmentWindows(ModuleWindowRegistry& registry)
{
    registry.add<TfrmArch>(QStringLiteral("TfrmArch"));
    registry.add<TfrmArchSearch>(QStringLiteral("TfrmArchSearch"));
    registry.add<TfrmZPUnit>(QStringLiteral("TfrmZPUnit"));
    registry.add<TfrmZPUnitSearch>(QStringLiteral("TfrmZPUnitSearch"));
    registry.add<TfrmZPPrsJobInfo>(QStringLiteral("TfrmZPPrsJobInfo"));
    registry.add<TfrmZPInSys>(QStringLiteral("TfrmZPInSys"));
    registry.add<TfrmZPFeeInOut>(QStringLiteral("TfrmZPFeeInOut"));
    registry.add<TfrmZPAppJobSearch>(QStringLiteral("TfrmZPAppJobSearch"));
    registry.add<TfrmZPAppJobFeeSearch>(QStringLiteral("TfrmZPAppJobFeeSearch"));
    registry.add<TfrmZPArchFeeSearch>(QStringLiteral("TfrmZPArchFeeSearch"));
    registry.add<TfrmZPJobInfo>(QStringLiteral("TfrmZPJobInfo"));
    registry.add<TfrmZPJobInfoSearch>(QStringLiteral("TfrmZPJobInfoSearch"));
    registry.add<TfrmZPAppJob>(QStringLiteral("TfrmZPAppJob"));
    registry.add<TfrmZPPrsJobInfoSearch>(QStringLiteral("TfrmZPPrsJobInfoSearch"));
    registry.add<TfrmZPImportPrsInfoExcel>(QStringLiteral("TfrmZPImportPrsInfoExcel"));
    registry.add<TfrmZPArchImportList>(QStringLiteral("TfrmZPArchImportList"));
}
