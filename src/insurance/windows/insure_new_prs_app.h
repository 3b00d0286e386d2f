#pragma once
#include "insurance/windows/prs_change_window.h"

class QMenu;

// The add application window: the open 增加 rows of a kind, completed,
// ticked and submitted (申请提交) or withdrawn (撤销申请). The remove window
// is the same class set to 减少.
class TfrmInsureNewPrsApp : public TfrmPrsChangeWindow
{
    Q_OBJECT
public:
    explicit TfrmInsureNewPrsApp(QWidget* parent = nullptr);

    QAction* btnAllDo = nullptr;
    QAction* tbSave = nullptr;
    QAction* tbSubmit = nullptr;
    QAction* tbCancel = nullptr;
    QAction* btnExport = nullptr;
    QAction* tbPrint = nullptr;
    QAction* tbClose = nullptr;
    QMenu* PrintMenu = nullptr;
    TDataGrid* cxGridExport = nullptr;   // the hidden grid 导出Excel writes

    // The print layout's name: the kind code + "人员减少".
    QString ReportName() const;
    // The ticked rows with their persons, for printing.
    SqlFragment PrintSql() const;

public Q_SLOTS:
    void btnExportClick() override;
    void tbSubmitClick();
    void tbCancelClick();
    void N1Click();   // 报表打印
    void N2Click();   // 打印预览
    void N3Click();   // 自定义打印
    void N4Click();   // 初始化报表

protected:
    // coupled: the A04 window, with the second contribution's rate.
    TfrmInsureNewPrsApp(const QString& direction, QWidget* parent, bool coupled = false);
    Shape WindowShape() const override;
    std::vector<TGridColumn> KindColumns(const QString& kind) const override;
    void KindSetUp(const QString& kind) override;
    void FormCreate() override;

private:
    void print(int mode, bool grid);
    QString m_direction;
    bool m_coupled = false;
};

class TfrmInsureDelPrsApp : public TfrmInsureNewPrsApp
{
    Q_OBJECT
public:
    explicit TfrmInsureDelPrsApp(QWidget* parent = nullptr);
};

// The A04 add window: the coupled contribution's unit rate beside the
// kind's; the export shows the row's personal insurance code.
class TfrmInsureA04NewPrsApp : public TfrmInsureNewPrsApp
{
    Q_OBJECT
public:
    explicit TfrmInsureA04NewPrsApp(QWidget* parent = nullptr);
};
