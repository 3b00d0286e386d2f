#pragma once
#include "forms/base/entry_form.h"
#include "forms/base/list_form.h"
#include "recruitment/windows/vacancy_finder.h"

#include <QFrame>
#include <QVariant>

class TAppJobFeePanel;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class TFrameSingleSearch;

// The bar above a panel that the main window opens or collapses: its
// property "collapsed" hides or shows the panel.
class TPanelSplitter : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(bool collapsed READ Collapsed WRITE SetCollapsed)
public:
    TPanelSplitter(QWidget* panel, QWidget* parent = nullptr);
    bool Collapsed() const { return m_collapsed; }
    void SetCollapsed(bool collapsed);

private:
    QWidget* m_panel;
    bool m_collapsed = false;
};

// The applications ("求职登记") and their stages (招聘面试, 招聘体检,
// 招聘培训, 招聘其他, 招聘录用): one window, re-targeted by the module keys
// through edtStep and InitRegisterMode / ApplyStageMode.
class TfrmZPAppJob : public TfrmListForm, public TCompanyFinder, public TVacancyConditions
{
    Q_OBJECT
public:
    explicit TfrmZPAppJob(QWidget* parent = nullptr);

    QLineEdit* edtStep = nullptr;   // hidden: the stage code, empty for registration
    // 快捷定位 and 岗位查找: the bases
    // 求职查询
    QComboBox *edtWorkStation2 = nullptr, *cmbJobType2 = nullptr, *cmbEdu = nullptr, *cmbSex = nullptr, *cmbPass1 = nullptr,
              *cmbPass2 = nullptr, *cmbPass3 = nullptr, *cmbSucceed = nullptr;
    QLineEdit *edtUnitName2 = nullptr, *edtUnitID2 = nullptr, *edtPrsName = nullptr, *edtArchName = nullptr,
              *edtArchID = nullptr, *edtPrsCode = nullptr;
    TFrameSingleSearch* FrameSingleSearch2 = nullptr;
    QPushButton *btnSearch2 = nullptr, *cxButton2 = nullptr;
    // the applications and the fee panel
    TQueryDataSet* qryApp = nullptr;
    TDataGrid* cxGridApp = nullptr;
    TPanelSplitter* splFeePnl = nullptr;
    QWidget* pnlFee = nullptr;
    QProgressBar* pbImport = nullptr;   // the sheet import's progress
    TAppJobFeePanel* feePanel = nullptr;   // the current application's fees

    // The container the applicant fee panel is placed in.
    QWidget* FeePanel() const { return pnlFee; }
    // The application current in the list (its ID; invalid when none).
    QVariant CurrentApplication() const;
    QString Stage() const;

    void VacancyClick(int row);
    void btnSearchClick();
    void btnSearch2Click();
    void cxButton2Click();
    void PrsCodeButtonClick();   // the talent-pool history of the current applicant
    // The stage column of a row was changed in the grid: reverted at once
    // when the next stage is passed.
    void StageCellEdited(int row, int column);
    // Another module key drops the pending changes without asking.
    bool SettleForReload() override;

public Q_SLOTS:
    void InitRegisterMode();
    void ApplyStageMode();
    void bbAddClick() override;
    void bbEditClick() override;
    void bbDelClick() override;
    void bbCopyClick() override;   // 导入
    void bbSaveClick() override;
    void bbRefreshClick() override;
    void bbFindClick() override;
    void bbSetColClick() override;
    void bbSaveAsClick() override;

Q_SIGNALS:
    // The current application changed (its ID; invalid when none): the fee
    // panel follows it.
    void applicationChanged(const QVariant& id);

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose(TCloseAction& action) override;

private:
    void applyMode();
    void openApplications(const QString& sql, const QVariantList& params);
    // Sends the pending stage changes; false when refused (they stay).
    // `own`: the clerk's 保存, all of them or none; else (the close's 是) a
    // change another clerk's work closed is told and let go.
    bool saveStageChanges(bool own);
    QString m_findText;
    int m_findColumn = 0;
    bool m_shown = false;
    bool m_saving = false;   // 保存 writes the pending changes
};

// One application ("求职登记添加" / "求职登记修改").
class TfrmZPAppJobMainten : public TfrmEntryForm
{
    Q_OBJECT
public:
    explicit TfrmZPAppJobMainten(QWidget* parent = nullptr);
    void edtUnitNameButtonClick();
    void edtArchNameButtonClick();
    void edtImportCodeButtonClick();   // 生成

protected:
    bool SaveFields(const TRecordValues& values, const QString& key) override;
    void showEvent(QShowEvent* event) override;
};
