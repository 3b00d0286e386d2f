#pragma once
#include "wages/windows/gz_import.h"

class QRadioButton;

// "测算2—数据加载": a client's list of a month for the fee calculation, from
// its sheet (through the client's column map), a copy of its previous
// normal list ("来自上月") or its persons on the job ("获取台帐"). The
// calculation workbench writes the client and its current list, shows it
// modally and reloads afterwards.
class TfrmCSImport : public TfrmGZImport
{
    Q_OBJECT
public:
    explicit TfrmCSImport(QWidget* parent = nullptr);

    QRadioButton *rb_Excel = nullptr, *rb_Prs = nullptr, *rb_LastMonth = nullptr;   // 数据来源
    QAction* bbFromPrsBasic = nullptr;   // "获取台帐"

    void rb_ExcelClick();
    void rb_PrsClick();
    void rb_LastMonthClick();
    void bbFromPrsBasicClick();

protected:
    void FormShow() override;

private:
    // The sheet's widgets shown only for the sheet source.
    void showSheet(bool on);
};
