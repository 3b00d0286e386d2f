#pragma once
#include "forms/base/search_form.h"

class QComboBox;
class QLineEdit;
class TFrameSingleSearch;
class TPictureDetail;

// The supplier query ("供应商查询"): correspondents of every kind.
class TfrmArchSearch : public TfrmSearchForm
{
    Q_OBJECT
public:
    explicit TfrmArchSearch(QWidget* parent = nullptr);

    QLineEdit *edtUnitName = nullptr, *edtPrsName = nullptr, *edtYYZZ = nullptr, *edtXKZH = nullptr;
    TFrameSingleSearch* FrameSingleSearch1 = nullptr;
    TPictureDetail* pnlDetail = nullptr;

public Q_SLOTS:
    void bbSearchClick() override;
    void bbPrintClick() override;
    void pbbPrintViewClick() override;
    void bbSaveAsClick() override;

protected:
    void FormShow() override;
};

// The recruiting-company query ("招聘单位查询").
class TfrmZPUnitSearch : public TfrmSearchForm
{
    Q_OBJECT
public:
    explicit TfrmZPUnitSearch(QWidget* parent = nullptr);

    QLineEdit *edtUnitName = nullptr, *edtPrsName = nullptr;
    QComboBox* cmbCustomType = nullptr;
    TFrameSingleSearch* FrameSingleSearch1 = nullptr;
    TPictureDetail* pnlDetail = nullptr;

public Q_SLOTS:
    void bbSearchClick() override;
    void bbPrintClick() override;
    void pbbPrintViewClick() override;
    void bbSaveAsClick() override;

protected:
    void FormShow() override;
};
