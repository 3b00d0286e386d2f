#pragma once
#include "forms/base/list_form.h"

// "保险名称参数设置": the six insurance kinds, edited in the grid and written
// on 保存 together with the copies of a renamed kind's name.
class TfrmInsureSet : public TfrmListForm
{
    Q_OBJECT
public:
    explicit TfrmInsureSet(QWidget* parent = nullptr);

    void bbSaveClick() override;
    // Writes the pending rows and spreads every changed name, all in one
    // transaction. On failure nothing is written and the edits stay pending.
    bool SavePending();

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
};
