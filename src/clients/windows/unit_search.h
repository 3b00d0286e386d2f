#pragma once
#include "forms/base/search_form.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TFrameMoreSearch;

// The client company query ("单位信息查询"): fixed conditions and three free
// ones, every value bound; the clicked company's agreements below.
class TfrmUnitSearch : public TfrmSearchForm
{
    Q_OBJECT
public:
    explicit TfrmUnitSearch(QWidget* parent = nullptr);

    QLineEdit *edtUnitName = nullptr, *edtlinkname = nullptr, *edtLegalName = nullptr, *edtdeptname = nullptr,
              *edtdeptid = nullptr, *edtcwcode = nullptr, *edtnsrcode = nullptr;
    QComboBox *edtCustomType = nullptr, *edtvocatype = nullptr, *edtUnitSource = nullptr, *cmbChargeBy = nullptr;
    QPushButton* btnDept = nullptr;
    QRadioButton *rbNormal = nullptr, *rbStopped = nullptr, *rbAll = nullptr;
    TFrameMoreSearch* FrameMoreSearch1 = nullptr;
    TQueryDataSet* ADOQueryContract = nullptr;
    TDataGrid* cxGridContract = nullptr;

    void bbSearchClick() override;

protected:
    void FormShow() override;
};
