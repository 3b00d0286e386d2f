#pragma once
#include "forms/base/base_form.h"

class TDateEdit;
class QPlainTextEdit;
class QPushButton;

// "历史数据清理": asks for a cut-off date and a confirmation. The system keeps
// none of the kinds of history the text names, so nothing is deleted.
class TfrmHisDataClear : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmHisDataClear(QWidget* parent = nullptr);

    TDateEdit* edDate = nullptr;
    QPlainTextEdit* Memo = nullptr;
    QPushButton* btnClear = nullptr;   // 数据清理
    QPushButton* btn_modi = nullptr;   // 关闭

    virtual void btnClearClick();
};
