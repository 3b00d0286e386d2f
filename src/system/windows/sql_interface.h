#pragma once
#include "forms/base/base_form.h"

class QAction;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;
class QStatusBar;
class QTableView;

// "数据库接口": the administrator's SQL console. A query runs read-only and
// its rows fill the grid; any other text is a batch of statements, run
// after an explicit confirmation in one transaction and logged.
class TFrmSQLInterface : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TFrmSQLInterface(QWidget* parent = nullptr);

    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* btnExec = nullptr;   // 执行
    QPushButton* btnLoad = nullptr;   // 调入
    QPushButton* btnSave = nullptr;   // 存储
    QPushButton* BitBtn6 = nullptr;   // 关闭
    QTableView* cxGrid1 = nullptr;
    QStandardItemModel* Results = nullptr;
    QAction* N1 = nullptr;   // the grid's context menu: 导出...(&E)
    QStatusBar* StatusBar1 = nullptr;

    virtual void btnExecClick();
    virtual void btnLoadClick();
    virtual void btnSaveClick();
};
