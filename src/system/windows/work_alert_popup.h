#pragma once
#include "forms/base/list_form.h"
#include "system/windows/work_alert.h"

class QTableWidget;

// "工作提醒": the operator's due reminders at start; he ticks them done and
// notes how and when, and "保存" writes the rows together.
class TfrmWorkAlertPopup : public TfrmListForm
{
    Q_OBJECT
public:
    explicit TfrmWorkAlertPopup(QWidget* parent = nullptr);

    WorkAlertSearchPanel Search;
    QTableWidget* tvAlerts = nullptr;   // 是否处理, 处理方式 and 处理时间 are edited here

    void FormCreate() override;
    void FormShow() override;
    void bbSaveClick() override;
    void bbRefreshClick() override;
    virtual void btnSearchClick();
    virtual void btnClearClick();
    // Fills the rows of a statement with one bound value list.
    void LoadRows(const QString& where, const QVariantList& params);
};
