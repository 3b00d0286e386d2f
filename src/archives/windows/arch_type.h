#pragma once
#include "forms/base/list_form.h"

// "材料名称设置": the archive material types, edited in place. 追加 writes a
// top-level type at once, which stays blank until typed into.
class TfrmArchType : public TfrmListForm
{
    Q_OBJECT
public:
    explicit TfrmArchType(QWidget* parent = nullptr);

    QAction* bbAppend = nullptr;   // 追加

public Q_SLOTS:
    virtual void bbAppendClick();

protected:
    void FormCreate() override;
};
