#pragma once
#include "accounts/windows/unit_month_window.h"

#include <QList>

class QCheckBox;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTabWidget;
class TDataGrid;
class TGridRowGuard;
class TQueryDataSet;

// 每月单位保险费用对帐: the clerk picks a client and month, builds its monthly
// statement (汇总对帐), sees where the wage list's insurance (预算) and the
// insurance month lists (结算) differ and notes why, and prints or exports
// the statement. With `query` (每月单位对帐单查询) the window shows the
// statements already built, with the month's management fee, and builds
// nothing.
class TfrmUnitMonthDZD : public TfrmUnitMonthWindow
{
    Q_OBJECT
public:
    explicit TfrmUnitMonthDZD(QWidget* parent = nullptr);

    // right: the client, the kind's views and the statement
    QLineEdit* edtInsureType = nullptr;
    QTabWidget* cxPageControl2 = nullptr;
    QList<QRadioButton*> kindRadios;   // rad_A01 .. rad_A06
    TDataGrid *cxGridCompare = nullptr, *cxGridPrs = nullptr, *cxGridChange = nullptr, *cxGridBK = nullptr,
              *cxGridBasic = nullptr, *cxGridManage = nullptr;
    TQueryDataSet *ADOQueryCompare = nullptr, *ADOQueryPrs = nullptr, *ADOQueryChange = nullptr, *ADOQueryBK = nullptr,
                  *ADOQueryBasic = nullptr, *ADOQueryManage = nullptr;
    QTabWidget* cxPageControl1 = nullptr;
    QList<QCheckBox*> kindBoxes;   // chkA01 .. chkA06
    TDataGrid *cxGridUnit = nullptr, *cxGridDetail = nullptr, *cxGridSubUnit = nullptr;
    TQueryDataSet *ADOQueryUnit = nullptr, *ADOQueryDetail = nullptr, *ADOQuerySubUnit = nullptr;
    QAction *bbCreate = nullptr, *bbComputer = nullptr, *bbPrintMenu = nullptr, *bbExportMenu = nullptr;
    QAction *dxBarButton8 = nullptr, *dxBarButton15 = nullptr, *dxBarButton9 = nullptr, *dxBarButton10 = nullptr;
    QList<QAction*> exportItems;

    QString InsureType() const;

public Q_SLOTS:
    void LoadUnitList() override;
    void rad_A01Click();
    void chkA01Click();
    void bbCreateClick();
    void bbComputerClick();
    void dxBarButton8Click();    // 对帐单打印
    void dxBarButton15Click();   // 二级单位对帐单打印
    void dxBarButton9Click();    // 对帐单设计
    void dxBarButton10Click();   // 二级单位对帐单设计

protected:
    TfrmUnitMonthDZD(bool query, QWidget* parent);
    void FormCreate() override;
    void FormShow() override;
    void OpenClient() override;
    bool SettleShown() override;

private:
    bool openViews();
    void openStatement();
    void setKindColumns();
    void printStatement(bool subUnit, bool design);

    bool m_query = false;
    QString m_reportName;
    // the comparison grid's reasons: written for the kind the grid shows
    TGridRowGuard* m_compareGuard = nullptr;
    QString m_compareKind;
};

// 每月单位对帐单查询
class TfrmUnitMonthDZDSearch : public TfrmUnitMonthDZD
{
    Q_OBJECT
public:
    explicit TfrmUnitMonthDZDSearch(QWidget* parent = nullptr);
};
