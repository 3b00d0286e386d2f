#pragma once
#include "forms/base/entry_form.h"
#include "forms/base/list_form.h"
#include "recruitment/windows/big_picture.h"

#include <QByteArray>

class QLineEdit;
class TPictureDetail;

// The recruiting companies ("招聘单位管理"), every one, with 台帐转入 of the
// client companies.
class TfrmZPUnit : public TfrmListForm
{
    Q_OBJECT
public:
    explicit TfrmZPUnit(QWidget* parent = nullptr);

    TPictureDetail* pnlDetail = nullptr;

    void bbAddClick() override;
    void bbEditClick() override;
    void bbCopyClick() override;   // 台帐转入

protected:
    void FormCreate() override;
};

// One recruiting company ("招聘单位维护").
class TfrmZPUnitMainten : public TfrmEntryForm, public TLicencePictures
{
    Q_OBJECT
public:
    explicit TfrmZPUnitMainten(QWidget* parent = nullptr);

    void ClearEntry() override;   // the pictures: TLicencePictures

protected:
    bool SaveFields(const TRecordValues& values, const QString& key) override;
};

// The columns of the company list and query, and their detail panel.
std::vector<TGridColumn> ZPUnitGridColumns();
TPictureDetail* NewZPUnitDetail(TDataGrid* grid, QWidget* parent);
