#pragma once
#include "forms/base/list_form.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class TFieldBinding;

// "保险基数设置": the base limits per insurance word.
class TfrmJFJX : public TfrmListForm
{
    Q_OBJECT
public:
    explicit TfrmJFJX(QWidget* parent = nullptr);
    void bbAddClick() override;
    void bbEditClick() override;

protected:
    void FormCreate() override;
};

// The entry dialog: add mode stays open for the next row, edit mode closes.
class TfrmFJXADD : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmFJXADD(QWidget* parent = nullptr);
    void LoadRow(TQueryDataSet* dataSet, int row);
    std::function<void()> AfterSave;

    QComboBox* edtbx = nullptr;
    QLineEdit *edtsp = nullptr, *edtxx = nullptr, *edtsx = nullptr, *edtunit = nullptr, *edtprs = nullptr, *edtid = nullptr;
    QPushButton *btnsave = nullptr, *btncancel = nullptr;

public Q_SLOTS:
    void edtspExit();
    void btnsaveClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TFieldBinding* m_fields = nullptr;
};
