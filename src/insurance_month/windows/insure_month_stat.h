#pragma once
#include "forms/base/list_form.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "<kind>月费用录入": the month statistics of a kind, one row per insured
// client: generated (初始化), typed or imported (导入), totalled (计算合计)
// and locked (锁定); only an administrator of the administrators' group
// unlocks a month.
class TfrmInsureMonthStat : public TfrmListForm
{
    Q_OBJECT
public:
    explicit TfrmInsureMonthStat(QWidget* parent = nullptr);

    QLineEdit* edtInsureType = nullptr;   // hidden: the kind
    QLineEdit* edtTheMonth = nullptr;
    QComboBox* cmbPrs = nullptr;          // 保险专员
    QLineEdit* edtdeptname = nullptr;
    QLineEdit* edtdeptid = nullptr;       // hidden
    QPushButton* edtdeptnameButton = nullptr;
    QRadioButton *rad_All = nullptr, *rad_1 = nullptr, *rad_2 = nullptr;
    QLabel* lblChargeBy = nullptr;
    QComboBox* cmbChargeBy = nullptr;     // 专员 (administrators)
    QAction* dxBarLargeButton1 = nullptr; // 初始化

    QString InsureType() const;

public Q_SLOTS:
    void InitInsureType();
    void LoadMonthStat();
    void dxBarLargeButton1Click();   // 初始化
    void bbDetaledClick() override;  // 计算合计
    void bbAllClick() override;      // 锁定 (a toggle)
    void bbAddClick() override;      // 导入
    void bbSearchClick() override;   // 查询
    void edtdeptnamePropertiesButtonClick();
    void ADOQueryAfterScroll();

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    QString month() const;
    bool currentLocked() const;
    void requeryKeepingRow();
    void info(const QString& text);
    bool m_loading = false;
    QString m_shownTitle;   // the title of the kind shown
};
