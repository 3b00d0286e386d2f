#pragma once
#include "forms/base/entry_form.h"
#include "forms/base/list_form.h"
#include "recruitment/windows/vacancy_finder.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class TFrameSingleSearch;
class TPhotoPicker;

// "人员进口登记": the hired labour-dispatch applications not yet taken into
// the person ledger, by recruiting company, vacancy or search; 登记 takes
// the current one over (a new person through the hiring dialog, a person
// the ledger holds by moving him to the application's company).
class TfrmZPInSys : public TfrmListForm, public TVacancyConditions
{
    Q_OBJECT
public:
    explicit TfrmZPInSys(QWidget* parent = nullptr);

    // 快捷定位
    QLineEdit* edtselectunitname = nullptr;
    QCheckBox* chkJob = nullptr;
    QTableWidget* lstUnits = nullptr;   // 单位名称; the code in the item's data
    // 岗位查找: the base
    // 求职查询
    QComboBox *edtWorkStation2 = nullptr, *cmbJobType2 = nullptr, *cmbEdu2 = nullptr, *cmbSex2 = nullptr;
    QLineEdit *edtUnitName2 = nullptr, *edtUnitID2 = nullptr, *edtPrsName2 = nullptr, *edtArchName2 = nullptr,
              *edtArchID2 = nullptr, *edtPrsCode2 = nullptr;
    TFrameSingleSearch* FrameSingleSearch2 = nullptr;
    // the applications below the vacancies
    TDataGrid* cxGridApp = nullptr;

    void FillUnits();
    void UnitClick(int row);
    void VacancyClick();
    void btnSearchClick();
    void btnSearch2Click();
    void btnClear2Click();
    void bbAddClick() override;        // 登记
    void bbRefreshClick() override;
    void bbSaveAsClick() override;

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose(TCloseAction& action) override;

private:
    void openApplications(const QString& sql, const SqlParams& params);
    void requeryApplications();
};

// "招工人员登记": the person a hired application becomes, completed by the
// clerk; 保 存 enters him with his contract, relation and the ticked
// archive materials and marks the application taken over, all at once.
class TfrmPersonAddNew : public TfrmEntryForm
{
    Q_OBJECT
public:
    explicit TfrmPersonAddNew(QWidget* parent = nullptr);

    QAction *tbSave = nullptr, *tbArchSave = nullptr, *tbClose = nullptr;
    QLineEdit* edtAppID = nullptr;   // the application's ID (hidden)
    QTreeWidget* tvArch = nullptr;   // the archive materials to tick
    QLabel* cxImage1 = nullptr;

    QLineEdit* Line(const QString& name) const;
    QComboBox* Combo(const QString& name) const;

    // The application taken over and its company when that is a client ("U…").
    void PrepareForApplication(qint64 appId, const QString& unitId, const QString& unitName);
    // Fills the applicant's data when the application still waits.
    void LoadApplication();
    // Leaving 身份证号: the birth date from the number.
    void edtPrsCodeExit();
    void btnSelectUnitClick();

protected:
    bool SaveFields(const TRecordValues& values, const QString& key) override;
    void showEvent(QShowEvent* event) override;

private:
    void fieldButton(const QString& button);
    TPhotoPicker* m_photo = nullptr;
    bool m_treeFilled = false;
};
