#pragma once
#include "insurance/windows/prs_change_window.h"

// The change browser: every row of a kind, with its state name; read only.
class TfrmInsurePrsAppBrower : public TfrmPrsChangeWindow
{
    Q_OBJECT
public:
    explicit TfrmInsurePrsAppBrower(QWidget* parent = nullptr);

    QAction* ToolButton5 = nullptr;   // 查询(&S)
    QAction* btnExport = nullptr;
    QAction* tbClose = nullptr;

protected:
    Shape WindowShape() const override;
    std::vector<TGridColumn> KindColumns(const QString& kind) const override;
    void KindSetUp(const QString& kind) override;
    void FormCreate() override;
};
