#pragma once
#include "forms/base/base_form.h"

class QTabWidget;
class QToolBar;
class TQueryDataSet;

// The edit / processing window base: a page control with one page and a
// toolbar with save and exit.
class TfrmMaintenForm : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmMaintenForm(QWidget* parent = nullptr);

    QWidget* Panel1 = nullptr;
    QTabWidget* cxPageControl1 = nullptr;
    QWidget* cxTabSheet2 = nullptr;   // "默认页"
    QToolBar* dxBarManager1 = nullptr;
    QAction *bbSearch, *bbSave, *bbDel, *bbRefresh, *bbPrint, *bbFind, *bbFilter, *bbSaveAs, *bbExit;
    QMenu* PrintMenu = nullptr;
    QAction *pbbPrint, *pbbPrintView, *pbbPrintCustom, *pbbPrintInit;
    TQueryDataSet* ADOQuery = nullptr;   // holds a placeholder statement; never opened by the base
    // The open dialog's filter for descendants that read spreadsheets (see PromptOpenFileName).
    QString OpenDialog1Filter = QStringLiteral("Microsoft Excel (*.XLS)|*.XLS");

    virtual void bbSearchClick() {}
    virtual void bbSaveClick() {}
    virtual void bbDelClick() {}
    virtual void bbRefreshClick() {}
    virtual void bbPrintClick() {}
    virtual void bbFindClick() {}
    virtual void bbFilterClick() {}
    virtual void bbSaveAsClick() {}
    virtual void bbExitClick();
    virtual void pbbPrintClick() {}
    virtual void pbbPrintViewClick() {}
    virtual void pbbPrintCustomClick() {}
    virtual void pbbPrintInitClick() {}
};
