/*
 * Sets up the shared loan list for loans in the LentOut state. Its one button calls tbReturnClick,
 * which hands RunStep the RegisterReturn step together with the question to ask.
 */
#include "archives/windows/prs_arch_return.h"

using namespace archlend;

TfrmPrsArchReturn::TfrmPrsArchReturn(QWidget* parent) : TArchLendList(parent) {}

void TfrmPrsArchReturn::FormCreate()
{
    TArchLendList::FormCreate();
    DescribeLendList(QStringLiteral("人员档案归还"), TLendState::LentOut, true,
                     LoanColumns({QStringLiteral("Remark")}, true),
                     {{QStringLiteral("tbReturn"), QStringLiteral("归还登记"), [this] { tbReturnClick(); }}},
                     TEditWrite::OnRowLeave);
}

void TfrmPrsArchReturn::tbReturnClick() { RunStep(TLendStep::RegisterReturn, QStringLiteral("确定要进行档案还回登记吗？")); }
