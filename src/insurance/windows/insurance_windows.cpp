#include "insurance/windows/insurance_windows.h"

#include "forms/window_registry.h"
#include "insurance/windows/a01_recv_data.h"
#include "insurance/windows/a01_recv_data_check.h"
#include "insurance/windows/a01_recv_data_search.h"
#include "insurance/windows/a01_send_data_modify.h"
#include "insurance/windows/a01_recv_data_sjz.h"

void RegisterInsuranceWindows(ModuleWindowRegistry& registry)
{
    registry.add<TfrmA01RecvData>(QStringLiteral("TfrmA01RecvData"));
    registry.add<TfrmA02RecvData>(QStringLiteral("TfrmA02RecvData"));
    registry.add<TfrmA01RecvData_SJZ>(QStringLiteral("TfrmA01RecvData_SJZ"));
    registry.add<TfrmA01RecvDataCheck>(QStringLiteral("TfrmA01RecvDataCheck"));
    registry.add<TfrmA02RecvDataCheck>(QStringLiteral("TfrmA02RecvDataCheck"));
    registry.add<TfrmRecvDataUnitFeeCheck>(QStringLiteral("TfrmRecvDataUnitFeeCheck"));
    registry.add<TfrmA01RecvDataCheck_SJZ>(QStringLiteral("TfrmA01RecvDataCheck_SJZ"));
    registry.add<TfrmA01RecvDataSearch>(QStringLiteral("TfrmA01RecvDataSearch"));
    registry.add<TfrmA01SendDataModify>(QStringLiteral("TfrmA01SendDataModify"));
    registry.add<TfrmA01SendDataModify_SJZ>(QStringLiteral("TfrmA01SendDataModify_SJZ"));
    registry.add<TfrmA01SendDataModify_SJZPrs>(QStringLiteral("TfrmA01SendDataModify_SJZPrs"));
}
