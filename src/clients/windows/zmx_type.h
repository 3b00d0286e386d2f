#pragma once
#include "forms/base/mainten_form.h"

class QLineEdit;
class QPlainTextEdit;
class TDataGrid;

// "证明信维护": certificate letter templates. 保存 adds the typed template;
// an existing one is changed in the grid of 证明信浏览 and written by
// 修改保存; 删除 removes the current template at once.
class TfrmZMXType : public TfrmMaintenForm
{
    Q_OBJECT
public:
    explicit TfrmZMXType(QWidget* parent = nullptr);

    QLineEdit *edtTypeName = nullptr, *edtTitle = nullptr, *edtNr1 = nullptr, *edtNr3 = nullptr, *edtDW = nullptr;
    QPlainTextEdit* edtNr2 = nullptr;
    QWidget* cxTabSheet1 = nullptr;   // 证明信浏览
    TDataGrid* cxGrid = nullptr;
    QAction* bbEditSave = nullptr;    // 修改保存

    void FormShow() override;
public Q_SLOTS:
    void bbSaveClick() override;
    void bbDelClick() override;
    virtual void bbEditSaveClick();
};
