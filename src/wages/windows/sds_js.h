#pragma once
#include "forms/base/entry_form.h"
#include "forms/base/list_form.h"

class QLineEdit;

// Income tax parameters: the bracket list "个人所得税参数设置" with the monthly
// threshold, stored when the window closes.
class Tfrmsdsjs : public TfrmListForm
{
    Q_OBJECT
public:
    explicit Tfrmsdsjs(QWidget* parent = nullptr);

    QLineEdit* edtSDSQZ = nullptr;

    void bbAddClick() override;
    void bbEditClick() override;

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
};

// One bracket. After adding, the dialog stays open with empty fields for the
// next bracket; after a change it closes.
class Tfrmsdssz : public TfrmEntryForm
{
    Q_OBJECT
public:
    explicit Tfrmsdssz(QWidget* parent = nullptr);
    void btnsaveClick() { bbSaveClick(); }

protected:
    bool CheckFields() override;
    bool SaveFields(const TRecordValues& values, const QString& key) override;
};
