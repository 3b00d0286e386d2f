#pragma once
#include "forms/base/list_form.h"
#include "insurance/logic/insure_books.h"

class QLineEdit;
class QRadioButton;
class TDateEdit;

// The hand-out windows of the insurance books: the persons whose book is
// written, and under the list the current person and the receiver's name
// and date; "保存" records the hand-out.
class TfrmBookHandOut : public TfrmListForm
{
    Q_OBJECT
public:
    explicit TfrmBookHandOut(QWidget* parent = nullptr);

    QLineEdit* edtPrsInsureCode = nullptr;   // of the current row
    QLineEdit* edtPrsName = nullptr;
    QLineEdit* edtGetPrs = nullptr;          // 领取人
    TDateEdit* edtGetDate = nullptr;         // 领取时间

public Q_SLOTS:
    void bbSaveClick() override;

protected:
    struct Shape {
        QString caption;
        QString codeCaption;                 // the current row's number
        std::vector<TGridColumn> columns;
    };
    virtual Shape WindowShape() const = 0;
    // The item handed out now.
    virtual TBookItem Item() const = 0;
    // Extra fields of the panel (the medical window's choice).
    virtual void AddPanelFields(QWidget* panel) { Q_UNUSED(panel); }

    void FormCreate() override;

private:
    void showCurrent();
};

// "养老保险本领取".
class TfrmInsureBookGet : public TfrmBookHandOut
{
    Q_OBJECT
public:
    explicit TfrmInsureBookGet(QWidget* parent = nullptr);

protected:
    Shape WindowShape() const override;
    TBookItem Item() const override { return TBookItem::PensionBook; }
};

// "医疗保险本/保险卡领取".
class TfrmInsureBookGet1 : public TfrmBookHandOut
{
    Q_OBJECT
public:
    explicit TfrmInsureBookGet1(QWidget* parent = nullptr);

    QRadioButton* rbBook = nullptr;   // 医疗保险本 (default)
    QRadioButton* rbCard = nullptr;   // 医疗保险卡

protected:
    Shape WindowShape() const override;
    TBookItem Item() const override;
    void AddPanelFields(QWidget* panel) override;
};
