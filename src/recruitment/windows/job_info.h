#pragma once
#include "forms/base/entry_form.h"
#include "forms/base/list_form.h"
#include "forms/base/search_form.h"
#include "recruitment/windows/vacancy_finder.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TDateEdit;
class TFrameSingleSearch;

// The columns of a vacancy list (management, applications and the query).
std::vector<TGridColumn> VacancyGridColumns();
// The recruiting-company picker for a window's two fields: OK with a row
// fills them; cancel empties them when `cancelEmpties`, else keeps them.
bool PickRecruitingCompany(QWidget* parent, QLineEdit* idEdit, QLineEdit* nameEdit, bool cancelEmpties);

// The vacancies of the recruiting companies ("单位招聘岗位管理") and the
// invitations of job seekers of the talent pool to them.
class TfrmZPJobInfo : public TfrmListForm, public TCompanyFinder, public TVacancyConditions
{
    Q_OBJECT
public:
    explicit TfrmZPJobInfo(QWidget* parent = nullptr);

    // 快捷定位 and 岗位查询: the bases
    // 求职查询
    QComboBox *edtWorkStation2 = nullptr, *cmbExper = nullptr, *cmbSpec = nullptr, *cmbSex = nullptr, *cmbEdu = nullptr;
    QLineEdit *edtArchName = nullptr, *edtArchID = nullptr, *edtImportCode = nullptr, *edtPrsName = nullptr,
              *edtPrsCode = nullptr;
    TDateEdit *edtBeginDate1 = nullptr, *edtEndDate1 = nullptr;
    TFrameSingleSearch* FrameSingleSearch2 = nullptr;
    QPushButton *btnSearch2 = nullptr, *edtClear2 = nullptr;
    // the persons and the invitations
    QTabWidget* cxPageControl2 = nullptr;
    TQueryDataSet *qryPrs = nullptr, *qryApp = nullptr;
    TDataGrid *cxGridPrs = nullptr, *cxGridApp = nullptr;
    QPushButton *btnAddToApp = nullptr, *cxButton1 = nullptr, *btnCancelFromApp = nullptr;
    QAction *bbExportJob = nullptr, *bbExportPrs = nullptr, *bbExportApp = nullptr;

    void VacancyClick(int row);   // a vacancy
    void btnSearchClick();
    void btnSearch2Click();
    void edtClear2Click();
    void cxButton1Click();        // 全选
    void btnAddToAppClick();      // 发出职位邀请
    void btnCancelFromAppClick(); // 撤销职位邀请
    void bbAddClick() override;
    void bbEditClick() override;
    void bbSaveAsClick() override;

protected:
    void FormCreate() override;
    void FormShow() override;
};

// One vacancy ("招聘岗位添加" / "招聘岗位修改").
class TfrmZPJobInfoMainten : public TfrmEntryForm
{
    Q_OBJECT
public:
    explicit TfrmZPJobInfoMainten(QWidget* parent = nullptr);
    void edtUnitNameButtonClick();

protected:
    bool SaveFields(const TRecordValues& values, const QString& key) override;
    void showEvent(QShowEvent* event) override;
};

// The vacancy query ("单位招聘职位查询") with its statistics.
class TfrmZPJobInfoSearch : public TfrmSearchForm, public TVacancyConditions
{
    Q_OBJECT
public:
    explicit TfrmZPJobInfoSearch(QWidget* parent = nullptr);

    // the vacancy conditions: the base (no 搜索 and 清空 buttons here)
    TDateEdit *edtBeginDate1 = nullptr, *edtEndDate1 = nullptr;
    QComboBox* cmbStatFieldName = nullptr;
    QWidget* cxTabSheet3 = nullptr;   // 统计结果
    TQueryDataSet* qryStat = nullptr;
    TDataGrid* cxGridStat = nullptr;

public Q_SLOTS:
    void bbSearchClick() override;
    void bbPrintClick() override;
    void pbbPrintViewClick() override;
    void bbSaveAsClick() override;

protected:
    void FormShow() override;
};
