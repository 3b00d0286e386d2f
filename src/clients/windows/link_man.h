#pragma once
#include "clients/windows/company_finder.h"
#include "forms/base/entry_form.h"

// The contacts of the client companies ("联系人信息管理").
class TfrmLinkMan : public TfrmCompanyRegister
{
    Q_OBJECT
public:
    explicit TfrmLinkMan(QWidget* parent = nullptr);

    QLineEdit *edtPrsName = nullptr, *edtPrsCode = nullptr;

    void bbAddClick() override;
    void bbEditClick() override;

protected:
    void FormCreate() override;
};

// One contact ("联系人信息录入"), written through the contact record writer.
class TfrmLinkManAdd : public TfrmEntryForm
{
    Q_OBJECT
public:
    explicit TfrmLinkManAdd(QWidget* parent = nullptr);

    QLineEdit* edtImagePath = nullptr;
    QPushButton* btnPicture = nullptr;

    // Takes a picture file for the contact and shows it.
    void ChoosePicture(const QString& path);

protected:
    bool SaveFields(const TRecordValues& values, const QString& key) override;
};
