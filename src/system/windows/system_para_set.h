#pragma once
#include "forms/base/base_form.h"
#include "system/logic/system_setup_store.h"

class QPushButton;
class QTreeWidget;

// "系统参数设置": the values of the named system parameters, checked by type
// before anything is written; all changed rows are written together.
class TfrmSystemParaSet : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmSystemParaSet(QWidget* parent = nullptr);

    QTreeWidget* tvArch = nullptr;
    QPushButton* btnInit = nullptr;    // 保存设置(&I)
    QPushButton* btnClose = nullptr;   // 关闭(&C)

    void FormShow() override;
    virtual void btnInitClick();
    // The rows with the values as edited in column 3.
    std::vector<SysParaRow> Rows() const;
};
