#pragma once
#include "forms/base/base_form.h"
#include "forms/base/field_binding.h"

#include <functional>

class QTabWidget;
class QToolBar;
class TQueryDataSet;

// An edit window's fields and what its save says when the statement fails.
struct TEditDescription {
    QString table{};
    std::vector<TFieldDesc> fields{};
    std::vector<TPageDesc> pages{};   // layout hints of the pages (columns)
    TKeyDraw draw{};           // a business key drawn for a new row
    QString insertFailed{};    // shown under "提示" after a failed insert ("增加失败！")
    QString updateFailed{};    // ... after a failed update ("更新失败！")
};

// The edit / processing window base: a page control with one page and a
// toolbar with save and exit.
//
// An edit window describes its fields (DescribeFields); 保存 then checks
// them (the first bad field's message, focus on it), runs the window's own
// checks (CheckFields), stores the row through the record writer (insert
// without a key, else update), runs AfterSave and closes with OK. A window
// overrides only the step its design changes.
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

    // ---- field description ----
    void DescribeFields(const TEditDescription& description);
    TFieldBinding* Fields() const { return m_fields; }
    template <class W>
    W* Editor(const QString& name) const
    {
        return m_fields ? m_fields->Editor<W>(name) : nullptr;
    }
    std::function<void()> AfterSave;   // e.g. the list's refresh

public Q_SLOTS:
    virtual void bbSearchClick() {}
    virtual void bbSaveClick();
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

protected:
    // The design's checks beyond the described ones; false stops the save.
    virtual bool CheckFields() { return true; }
    // Stores the gathered values (key empty: a new row).
    virtual bool SaveFields(const TRecordValues& values, const QString& key);

private:
    TFieldBinding* m_fields = nullptr;
    TEditDescription m_edit;
};
