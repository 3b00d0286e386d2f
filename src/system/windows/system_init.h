#pragma once
#include "forms/base/base_form.h"

class QPushButton;
class QTreeWidget;

// "系统初始化": empties the ticked groups of business data before the system
// is taken into use. Every statement of the ticked groups is checked before
// any runs; the groups are emptied together or not at all.
class TfrmSystemInit : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmSystemInit(QWidget* parent = nullptr);

    QTreeWidget* tvArch = nullptr;
    QPushButton* btnInit = nullptr;         // 初始化(&I)
    QPushButton* btnSelectAll = nullptr;    // 全选(&A)
    QPushButton* btnSelectNone = nullptr;   // 全否(&N)
    QPushButton* btnClose = nullptr;        // 关闭(&C)

    void FormShow() override;
    virtual void btnInitClick();
    virtual void btnSelectAllClick();
    virtual void btnSelectNoneClick();
};
