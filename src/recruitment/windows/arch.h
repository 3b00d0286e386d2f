#pragma once
#include "forms/base/entry_form.h"
#include "forms/base/list_form.h"
#include "recruitment/windows/big_picture.h"

#include <QByteArray>

class QLineEdit;
class QPushButton;
class QSpinBox;
class TPictureDetail;

// The suppliers of one kind ("供应商管理"): the list's 营业执照 and 许可证号
// take typing in place; the detail panel shows the current row's pictures.
class TfrmArch : public TfrmListForm
{
    Q_OBJECT
public:
    explicit TfrmArch(QWidget* parent = nullptr);

    QLineEdit* edit_kindid = nullptr;       // hidden: the kind listed
    QLineEdit* edit_firstletter = nullptr;  // hidden: the prefix of new codes
    TPictureDetail* pnlDetail = nullptr;

    // Lists the rows of the kind in edit_kindid.
    Q_INVOKABLE void OpenByKind();

    void bbAddClick() override;
    void bbEditClick() override;

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    bool m_byKind = false;
};

// One supplier ("供应商维护", captioned by the list).
class TfrmArchMainten : public TfrmEntryForm, public TLicencePictures
{
    Q_OBJECT
public:
    explicit TfrmArchMainten(QWidget* parent = nullptr);

    QLineEdit* edit_kindid = nullptr;
    QLineEdit* edit_firstletter = nullptr;
    QSpinBox* edit_credit = nullptr;
    void LoadRecord() override;
    void ClearEntry() override;
    // The ellipses of the picture paths (the pictures: TLicencePictures).
    void edtImage1PropertiesButtonClick();
    void edtImage2PropertiesButtonClick();

protected:
    bool SaveFields(const TRecordValues& values, const QString& key) override;
};
