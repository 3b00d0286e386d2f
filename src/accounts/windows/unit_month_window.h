#pragma once
#include "forms/base/base_form.h"

#include <functional>

class QLineEdit;
class QRadioButton;
class QSplitter;
class QToolBar;
class QToolButton;
class QVBoxLayout;
class TDataGrid;
class TQueryDataSet;

// The window base of the monthly client windows (单位月管理费, 每月单位对帐):
// the toolbar on top; under it a splitter, on its left the clients of a
// month (单位名称, 自然月份 with 查找, the list). A click on a client takes its
// code and name into edtUnitID and edtunitname, which the window places on
// its right, and opens what the window shows of it.
class TfrmUnitMonthWindow : public TfrmBaseForm
{
    Q_OBJECT
public:
    QToolBar* dxBarManager1 = nullptr;
    QAction* bbClose = nullptr;
    QLineEdit *edtselectunitname = nullptr, *edtTheMonth = nullptr;
    QToolButton* Image1 = nullptr;
    QRadioButton *rad_Yes = nullptr, *rad_No = nullptr;
    TDataGrid* cxGridUnitList = nullptr;
    TQueryDataSet* ADOQueryUnitList = nullptr;
    QLineEdit *edtUnitID = nullptr, *edtunitname = nullptr;

public Q_SLOTS:
    virtual void LoadUnitList() {}
    void cxGridUnitListCellClick(int row);

protected:
    explicit TfrmUnitMonthWindow(QWidget* parent);
    // 退出 after the window's own toolbar items, then the splitter with the
    // clients of the month; `rows` adds the window's own rows under the month.
    QSplitter* AddClientList(const std::function<void(QWidget* left, QVBoxLayout* box)>& rows);
    // The client picked: what the window shows of it.
    virtual void OpenClient() {}
    // Before other rows replace the ones shown (another client, the list
    // read again): what was typed in them is settled. False when its write
    // was refused: the grids keep their rows and edits.
    virtual bool SettleShown() { return true; }
    // The client list back on the client whose rows are shown.
    void BackToShownClient();
};
