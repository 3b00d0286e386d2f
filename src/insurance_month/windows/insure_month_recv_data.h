#pragma once
#include "forms/base/base_form.h"

#include <QHash>

class QComboBox;
class QLineEdit;
class QRadioButton;
class QToolBar;

// "<kind>每月保险数据接收": starts the kind's receive tools, each with the
// token RecvDataState.Txt written anew before it starts.
class TfrmInsureMonthRecvData : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmInsureMonthRecvData(QWidget* parent = nullptr);

    QLineEdit* edtInsureType = nullptr;
    QWidget* pnlInsureTypeSel = nullptr;
    QRadioButton* rbType[6] = {};
    QComboBox* cmbNormalInteface = nullptr;
    QToolBar* dxBarManager1 = nullptr;
    QAction* tbClose = nullptr;

public Q_SLOTS:
    void rbType1Click();
    void LoadTools();
    void cmbNormalIntefacePropertiesCloseUp();

protected:
    void FormShow() override;

private:
    QHash<QString, QString> m_programs;   // offered name -> executable
};
