#pragma once
#include "forms/base/search_form.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class TDateEdit;
class TFrameSingleSearch;

// The three recruitment queries. Each builds its statements from the filled
// conditions at 查询 and shows the detail; the statistics tabs group by the
// entry of 统计方式. 打印 prints the detail, 导出 exports the tab in front.

// "职位应聘查询": applications with their stage counts.
class TfrmZPAppJobSearch : public TfrmSearchForm
{
    Q_OBJECT
public:
    explicit TfrmZPAppJobSearch(QWidget* parent = nullptr);

    TDateEdit *edtByFrom = nullptr, *edtByTo = nullptr;
    QComboBox *edtWorkStation = nullptr, *cmbJobType = nullptr, *cmbEdu = nullptr, *cmbSex = nullptr, *cmbHKKind = nullptr,
              *cmbSpec = nullptr, *cmbExper = nullptr, *cmbPass1 = nullptr, *cmbPass2 = nullptr, *cmbPass3 = nullptr,
              *cmbSucceed = nullptr;
    QLineEdit *edtUnitName = nullptr, *edtUnitID = nullptr, *edtArchName = nullptr, *edtArchID = nullptr,
              *edtImportCode = nullptr, *edtPrsName = nullptr, *edtPrsCode = nullptr;
    QComboBox *cmbStatFieldName = nullptr, *cmbStatField = nullptr;
    TFrameSingleSearch* FrameSingleSearch1 = nullptr;
    QWidget *cxTabSheet3 = nullptr, *cxTabSheet4 = nullptr;   // 分类统计, 汇总统计
    TDataGrid *cxGridStat = nullptr, *cxGridTotal = nullptr;

public Q_SLOTS:
    void bbSearchClick() override;
    void bbPrintClick() override;
    void pbbPrintViewClick() override;
    void bbSaveAsClick() override;

protected:
    void FormShow() override;
};

// "人员收费查询": collected applicant fees.
class TfrmZPAppJobFeeSearch : public TfrmSearchForm
{
    Q_OBJECT
public:
    explicit TfrmZPAppJobFeeSearch(QWidget* parent = nullptr);

    TDateEdit *edtRecvFrom = nullptr, *edtRecvTo = nullptr;
    QComboBox *edtWorkStation = nullptr, *cmbJobType = nullptr, *cmbEduNeed = nullptr, *cmbSpecNeed = nullptr,
              *cmbSexNeed = nullptr, *cmbExperNeed = nullptr;
    QLineEdit *edtUnitName = nullptr, *edtUnitID = nullptr, *edtWorkAddr = nullptr;
    QComboBox *cmbStatFieldName = nullptr, *cmbStatField = nullptr;
    QWidget* cxTabSheet3 = nullptr;   // 分类统计
    TDataGrid* cxGridStat = nullptr;

public Q_SLOTS:
    void bbSearchClick() override;
    void bbPrintClick() override;
    void pbbPrintViewClick() override;
    void bbSaveAsClick() override;
};

// "供应商收费查询": supplier batches with their fees.
class TfrmZPArchFeeSearch : public TfrmSearchForm
{
    Q_OBJECT
public:
    explicit TfrmZPArchFeeSearch(QWidget* parent = nullptr);

    QLineEdit *edtImportCode = nullptr, *edtArchName = nullptr, *edtArchID = nullptr;
    QCheckBox* chkFee100 = nullptr;
    TDateEdit *edtByFrom = nullptr, *edtByTo = nullptr;
    QComboBox* cmbJobType = nullptr;   // hidden; no condition uses it
    QWidget* cxTabSheet3 = nullptr;    // 统计结果
    TDataGrid* cxGridStat = nullptr;

public Q_SLOTS:
    void bbSearchClick() override;
    void bbPrintClick() override;
    void pbbPrintViewClick() override;
    void bbSaveAsClick() override;
};
