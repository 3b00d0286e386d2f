#pragma once
#include "forms/base/base_form.h"

class QLabel;
class QLineEdit;
class QTabWidget;
class TDataGrid;
class TFrameSingleSearch;
class TQueryDataSet;

// The registration finders "单位收费查询" (client companies in the state
// "正常") and "个人收费查询" (personal-agency persons): the chosen payer's
// contracted services, their standard (clients) and their stop, and the
// registration dialog for the payer.
class TfrmFeeRegSearchBase : public TfrmBaseForm
{
    Q_OBJECT
public:
    TfrmFeeRegSearchBase(bool personal, QWidget* parent);

    QLineEdit* edtName = nullptr;
    TFrameSingleSearch* FrameSingleSearch1 = nullptr;
    TQueryDataSet *ADOQuery = nullptr, *ADOQueryService = nullptr;
    TDataGrid *cxGrid = nullptr, *cxGridService = nullptr;
    QTabWidget* cxPageControl1 = nullptr;
    QLabel* lblBasic = nullptr;

public Q_SLOTS:
    void bbSearchClick();
    void bbSaveClick();            // 收费登记
    void tbServiceSaveClick();     // 修改保存
    void tbStopClick();            // 终止
    void cxGridClick(int row);

protected:
    void FormShow() override;

private:
    bool settleServices();
    bool m_personal;
    QString m_serviceRefusal;   // why the services grid's last write was refused
    QString m_shownId;          // the one whose services are shown
    bool m_returning = false;   // the list going back to it
};

class TfrmUnitFeeRegSearch : public TfrmFeeRegSearchBase
{
    Q_OBJECT
public:
    explicit TfrmUnitFeeRegSearch(QWidget* parent = nullptr) : TfrmFeeRegSearchBase(false, parent) {}
};

class TfrmPrsFeeRegSearch : public TfrmFeeRegSearchBase
{
    Q_OBJECT
public:
    explicit TfrmPrsFeeRegSearch(QWidget* parent = nullptr) : TfrmFeeRegSearchBase(true, parent) {}
};
