#pragma once
#include "forms/base/mainten_form.h"

class QComboBox;
class QLineEdit;
class QRadioButton;
class TDataGrid;

// "<kind>每月保险数据接收核对": the agency's returned data of a client
// insurance code and receive month beside the month list's insured persons
// of a natural month: the persons whose fees (or names) differ and those on
// one side only. Reads only; the result is exported.
class TfrmInsureMonthRecvDataCheck : public TfrmMaintenForm
{
    Q_OBJECT
public:
    explicit TfrmInsureMonthRecvDataCheck(QWidget* parent = nullptr);

    QLineEdit* edtInsureType = nullptr;   // hidden: the kind
    QWidget* pnlInsureTypeSel = nullptr;
    QRadioButton* rbType[6] = {};
    QComboBox* edtUnitInsureCode = nullptr;   // 单位编号
    QLineEdit* edtSendMonth = nullptr;        // 保险接收月份
    QLineEdit* edtTheMonth = nullptr;         // 自然月份
    QRadioButton* chk_Difffee = nullptr;      // 显示金额有差异的
    QRadioButton* chk_Diffname = nullptr;     // 显示姓名有差异的
    TDataGrid* cxGrid = nullptr;

    // The workstation's day the months are proposed from (tests set it).
    static void SetToday(const QDate& day);

public Q_SLOTS:
    void InitInsureType();
    void rbType1Click();
    void bbSearchClick() override;   // 核对查询
    void bbSaveAsClick() override;   // 导出

protected:
    void FormShow() override;
    void FormClose(TCloseAction& action) override;
};
