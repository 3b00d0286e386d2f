#pragma once
#include <QString>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class TDataGrid;
class TFrameSingleSearch;
class TfrmListForm;
class TQueryDataSet;
namespace vacancies {
struct TJobQuery;
}

// The side pages of the windows over the recruiting companies' vacancies.
// A window derives from the part it shows (after its form base) and builds
// the page in its FormCreate; the widgets keep their design names.

// 快捷定位: the recruiting companies by name; a click lists the company's
// vacancies in the window's list.
class TCompanyFinder
{
public:
    QLineEdit* edtselectunitname = nullptr;
    QCheckBox *chkInPeriod = nullptr, *chkJob = nullptr;
    TQueryDataSet* qryUnit = nullptr;
    TDataGrid* cxGridUnit = nullptr;

    // The companies whose name holds the filter; with 只显示招聘单位 only
    // those with vacancies.
    void FillUnits();
    // The vacancies of the company in `row`; with 有效期内 the current ones.
    void UnitClick(int row);

protected:
    // 有效期内 and 只显示招聘单位 stand side by side in this order.
    enum class TCheckOrder { PeriodFirst, JobFirst };
    // Adds the page to `side`; the window lists the companies (FillUnits)
    // once it is built. The filter and 只显示招聘单位 refill the list at
    // once; 有效期内 counts at the next click.
    void BuildCompanyPage(TfrmListForm* form, QTabWidget* side, TCheckOrder order, bool onlyRecruiting);

private:
    TfrmListForm* m_form = nullptr;
};

// The vacancy conditions (岗位查找 / 岗位查询), under the same names in
// every window that searches vacancies. A condition a window does not show
// stays null.
class TVacancyConditions
{
public:
    QComboBox *edtWorkStation = nullptr, *cmbJobType = nullptr, *cmbExperNeed = nullptr, *cmbSexNeed = nullptr,
              *cmbEduNeed = nullptr, *cmbSpecNeed = nullptr;
    QLineEdit *edtUnitName = nullptr, *edtUnitID = nullptr, *edtWorkAddr = nullptr;
    QCheckBox* chkInPeriod2 = nullptr;   // 有效期内
    TFrameSingleSearch* FrameSingleSearch1 = nullptr;
    QPushButton *btnSearch = nullptr, *btnClear = nullptr;

    // The typed conditions; 工作经验 and 有效期内 where the window shows them.
    vacancies::TJobQuery JobQuery() const;
    // 清空: empties the conditions and the custom one (有效期内 stays).
    void btnClearClick();

protected:
    // The requirement drop-downs; each row's caption is its dictionary type.
    enum class TNeed { Exper, Sex, Edu, Spec };
    struct TVacancyPage {
        QString caption;               // the tab
        std::vector<TNeed> needs;      // the requirement rows, in their order
        bool editableJobType = true;   // 求职性质 takes typed text
        bool periodCheck = true;       // 有效期内 under 工作地点
    };
    // Adds the page to `side`: 招聘岗位, 求职性质, 招聘单位 (its picker empties
    // the company when cancelled), the requirements, 工作地点, 有效期内, 自定义
    // over b_JobInfo, then 搜索 and 清空 (connected to btnClearClick).
    void BuildVacancyPage(QWidget* owner, QTabWidget* side, const TVacancyPage& page);
};
