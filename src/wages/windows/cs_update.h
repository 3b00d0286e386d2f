#pragma once
#include "wages/windows/gz_update.h"

// 费用后台管理: the wage posting window over the lists of the fee
// calculation, whose approval (审核通过) books the planned receivables and
// hands the month to the insurance specialists. It shows every person of
// the list but those removed as a whole, the client contributions per kind,
// the pre-collection range and total, and the list's base changes.
class TfrmCSupdate : public TfrmGZupdate
{
    Q_OBJECT
public:
    explicit TfrmCSupdate(QWidget* parent = nullptr);

    TDataGrid* grdChangeBasic = nullptr;   // 基数变更
    TQueryDataSet* ADOQueryliuChangeBasic = nullptr;
    QRadioButton* rad_ChangeBasic[6] = {};   // rad_A01ChangeBasic .. rad_A06ChangeBasic

public Q_SLOTS:
    void LoadWageListDetail() override;
    void dxBarButton1Click() override;
    void radChangeBasicClick();

private:
    QString listId() const;
    void hideCreateRate();
};
