#pragma once
#include "insurance/windows/prs_change_window.h"

// The review window: the open rows of both directions; an edit is stored
// when the cursor leaves its row; 审核保存 submits the ticked rows.
class TfrmInsurePrsAppCheck : public TfrmPrsChangeWindow
{
    Q_OBJECT
public:
    explicit TfrmInsurePrsAppCheck(QWidget* parent = nullptr);

    QAction* ToolButton3 = nullptr;   // 全部选中
    QAction* tbSave = nullptr;        // 审核保存
    QAction* tbCancel = nullptr;      // 撤销申请
    QAction* btnExport = nullptr;
    QAction* tbClose = nullptr;

public Q_SLOTS:
    void tbSaveCheckClick();
    void tbCancelClick();

protected:
    Shape WindowShape() const override;
    std::vector<TGridColumn> KindColumns(const QString& kind) const override;
    void KindSetUp(const QString& kind) override;
    void FormCreate() override;
};
