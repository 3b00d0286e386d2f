#pragma once
#include "forms/base/base_form.h"

class QLineEdit;
class QTabWidget;
class QToolBar;
class TDataGrid;
class TFieldBinding;
class TQueryDataSet;

// "单位初始参数设置": a client's wage items, the column map of its wage sheet
// and its insurance defaults per kind, which 更新 pushes onto its persons.
// Every load reads the database afresh; 初始化, 保存 and 更新 are one
// transaction each.
class TfrmGZXMSZ : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmGZXMSZ(QWidget* parent = nullptr);

    QToolBar* dxBarManager1 = nullptr;
    QAction *BarAdd = nullptr, *BarSave = nullptr, *BarReturn = nullptr;
    QLineEdit* edtselectunitname = nullptr;
    TQueryDataSet* ADOQueryUnit = nullptr;
    TDataGrid* cxGridUnit = nullptr;
    TQueryDataSet* ADOQueryItem = nullptr;
    TDataGrid* cxGridItem = nullptr;
    QTabWidget* cxPageControl1 = nullptr;
    TFieldBinding* Params = nullptr;

    // The client whose parameters are shown (empty when none is listed).
    QString CurrentUnit() const;

public Q_SLOTS:
    void RefreshData();
    void LoadUnitParams();
    void BarAddClick();
    void BarSaveClick();
    void BarReturnClick();
    void UpdateKindClick(const QString& kind);

protected:
    TfrmGZXMSZ(bool insuranceOnly, QWidget* parent);
    QString m_shownUnit;        // the client whose items are shown
    bool m_returning = false;   // the client list going back to it
    void FormShow() override;

    bool m_insuranceOnly = false;
};

// "单位初始参数设置" of the clients whose wages the agency does not pay: the
// sheet map only (key name, gross, net and tax columns kept as they are
// stored), the back-payment columns, no union fee and no defaults.
class TfrmGZXMSZ_BX : public TfrmGZXMSZ
{
    Q_OBJECT
public:
    explicit TfrmGZXMSZ_BX(QWidget* parent = nullptr) : TfrmGZXMSZ(true, parent) {}
};
