#pragma once
#include "forms/base/base_form.h"
#include "wages/logic/wage_workbench.h"

#include <QStringList>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolBar;
class QToolButton;
class TDataGrid;
class TQueryDataSet;

// What the wage calculation workbenches share: the client list and its
// filter, the client's unsubmitted lists, the calculation options, the row
// filters below the person grids, the settlement buttons of the negative
// wages and the toolbar (导入, 费用计算, 打印, 提交, 删除, 退出). Each bench
// lays these out its own way and adds its own grids and tabs.
class TfrmWageBench : public TfrmBaseForm
{
    Q_OBJECT
public:
    // the clients
    QLineEdit* edtselectunitname = nullptr;
    QToolButton* Image1 = nullptr;
    TDataGrid* cxGridUnit = nullptr;
    TQueryDataSet* ADOQueryUnitList = nullptr;
    // the client and its lists
    QLineEdit *edtunitname = nullptr, *edtUnitID = nullptr, *edtTieShui = nullptr, *edtType = nullptr;
    TDataGrid* cxGridGZ = nullptr;
    TQueryDataSet* ADOQueryGZ = nullptr;
    QCheckBox *chkInsure = nullptr, *chkSDS = nullptr, *chkFactWage = nullptr;
    QComboBox *cmbSubUnitName = nullptr, *cmbDeptName = nullptr;
    QLineEdit* edtPrsName = nullptr;
    QLabel* lblTip = nullptr;
    // the rows of the current list: normal, negative; its fee rows and changes
    TQueryDataSet *ADOQueryliu = nullptr, *ADOQueryliuF = nullptr, *ADOQueryunit = nullptr, *ADOQueryliuchange = nullptr;
    QPushButton *btnToCW = nullptr, *btnTOLastMonth = nullptr, *cxButton1 = nullptr;
    QProgressBar* cxProgressBar1 = nullptr;
    // the toolbar
    QToolBar* dxBarManager1 = nullptr;
    QAction *dxBarButton3 = nullptr, *dxBarButton13 = nullptr, *dxBarButton14 = nullptr, *barsubmit = nullptr,
            *dxBarButton1 = nullptr, *barClose = nullptr;
    // "打印": 分汇总打印, 总汇总打印, the two detail prints, then their three designs
    QAction *dxBarButton8 = nullptr, *dxBarButton15 = nullptr, *dxBarButton6 = nullptr, *dxBarButton12 = nullptr,
            *dxBarButton9 = nullptr, *dxBarButton10 = nullptr, *dxBarButton16 = nullptr;

    virtual void dxBarButton3Click() = 0;    // 导入
    virtual void dxBarButton13Click() = 0;   // 费用计算
    virtual void dxBarButton14Click() = 0;   // 单位汇总计算
    virtual void barsubmitClick() = 0;
    virtual void dxBarButton1Click() = 0;    // 删除

    // The current list's value of a field ("" without a current list).
    QString ListValue(const QString& field) const;
    QString ListId() const;
    // Shows the current list's rows of the sub-unit, department and name
    // chosen below the grids; the edits held in the rows are settled first,
    // and when that is refused the rows and the filters stay as they were.
    void FilterRows();

protected:
    explicit TfrmWageBench(QWidget* parent);
    void FormClose(TCloseAction& action) override;

    // The toolbar; `printItem(i)` runs the i-th of the seven print entries
    // captioned `printCaptions`; `afterImport` adds what follows 导入.
    void BuildToolbar(const QStringList& printCaptions, const std::function<void(int)>& printItem,
                      const std::function<void()>& afterImport = {});
    // "单位名称：", the filter and its button.
    QHBoxLayout* BuildUnitFilter(QWidget* parent, const QString& buttonCaption);
    // "计算项目：" and the three options, all checked, on a panel of this name.
    QWidget* BuildCalcOptions(const QString& panelName, QWidget* parent);
    // The sub-unit, department and name filters and the tip, added to `row`.
    void AddRowFilters(QHBoxLayout* row, QWidget* parent);
    // The three settlement buttons of the negative wages in a row.
    QHBoxLayout* BuildSettleButtons(QWidget* parent);
    // The grids whose banded layouts are kept under the window's caption (suffixes 1, 2, …).
    void KeepGridLayouts(std::vector<TDataGrid*> grids, bool loadNow);

    // The mode in `edtType`: empty the full view, "GZ" or "BX" the wage-only
    // one (*full false); false for any other text.
    bool TypeMode(bool* full) const;
    // Takes the client of a row of the client list; false without one.
    bool TakeUnit(int row);
    // The client's gross-up rate, two decimals.
    void LoadTieShui();
    // The client's unsubmitted lists, the first current.
    void OpenWageLists(const QString& unitId);
    // The sub-unit and department choices of a list, 全部 first.
    void FillRowFilters(const QString& listId);
    // The guards of a client and of its gross-up rate.
    bool NeedUnit();
    bool NeedTieShui();
    // Says how a settlement of a negative wage ended.
    void ShowSettled(const wagebench::Outcome& r);
    // Gives the import dialog the client and the current list.
    void PrefillImport(QLineEdit* unitName, QLineEdit* unitId, QLineEdit* listId) const;

    // The grids whose typed cells the bench writes.
    virtual std::vector<TDataGrid*> EditGrids() const = 0;
    // The held edits of the bench's grids posted as one: all or none; false
    // when refused (told once, every edit kept).
    bool PostGridEdits();
    // Before a click on a client reads its lists again: the held edits are
    // settled. Those of a list another clerk submitted or deleted meanwhile
    // can be stored nowhere: once their refusal was told they go with the
    // rows, and those of the lists still open are written. False when
    // refused otherwise, or when a list's state could not be read (the rows
    // and edits stay).
    bool SettleForClient();
    // The list whose rows the grids show (its row in the list grid), and the
    // client's row: where a refused settle puts the clicked grid back.
    QString m_shownList;
    int m_shownListRow = -1;
    int m_shownUnitRow = -1;
    // The filters the rows are listed with: sub-unit, department, name.
    QStringList m_rowFilter;

private:
    QString m_layoutName;
    std::vector<TDataGrid*> m_layoutGrids;
};
