#pragma once
#include "insurance/windows/prs_change_window.h"

// The confirmation window: the submitted rows of a kind; 变动确认 makes the
// ticked changes effective, 不成功 returns them to the clerk with a reason,
// 导入选择 ticks rows (and fills insurance numbers) from a spreadsheet. The
// reversal window is the same class with one action.
class TfrmInsurePrsAppConfirm : public TfrmPrsChangeWindow
{
    Q_OBJECT
public:
    explicit TfrmInsurePrsAppConfirm(QWidget* parent = nullptr);

    QAction* ToolButton5 = nullptr;   // 导入选择
    QAction* ToolButton3 = nullptr;   // 全部选中
    QAction* tbSave = nullptr;
    QAction* tbOK = nullptr;
    QAction* tbCancel = nullptr;
    QAction* btnExport = nullptr;
    QAction* tbClose = nullptr;

    // Ticks the rows whose identity number (15 or 18 digits) is in column A
    // of the sheet rows from the second on, and puts column B, when given,
    // into their insurance number. The edits are held until saved.
    void SelectFromSheetRows(const QList<QPair<QString, QString>>& rows);

public Q_SLOTS:
    void ToolButton5Click();
    virtual void tbOKClick();
    void tbCancelClick();

protected:
    // coupled: the A04 windows, where the second contribution (A05) follows
    // the kind and rows go back to the clerk under 撤销申请.
    TfrmInsurePrsAppConfirm(bool reversal, QWidget* parent, bool coupled = false);
    Shape WindowShape() const override;
    std::vector<TGridColumn> KindColumns(const QString& kind) const override;
    void KindSetUp(const QString& kind) override;
    void FormCreate() override;
    bool Reversal() const { return m_reversal; }

private:
    bool m_reversal = false;
    bool m_coupled = false;
};

// The A04 confirmation: the coupled contribution's rate is shown and
// confirmed with the kind's.
class TfrmInsureA04PrsAppConfirm : public TfrmInsurePrsAppConfirm
{
    Q_OBJECT
public:
    explicit TfrmInsureA04PrsAppConfirm(QWidget* parent = nullptr) : TfrmInsurePrsAppConfirm(false, parent, true) {}
};
