#pragma once
#include "forms/base/base_form.h"
#include "system/logic/work_plan_store.h"

#include <QPointer>

class QAction;
class TDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TDataGrid;
class TMasterDetail;
class QToolBar;
class TFieldBinding;

// "工作计划进展管控": the plans' month rows; under the current month its
// details, whose goal and weekly columns are edited in place and written
// by "保存" (and when another month row is chosen).
class TfrmWorkGK : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmWorkGK(QWidget* parent = nullptr);

    QLineEdit* edtyear = nullptr;
    QLineEdit* edtzu = nullptr;
    QLineEdit* edtjidu = nullptr;
    TDateEdit* edttran = nullptr;   // 填写时间
    QPushButton* btnquery = nullptr;
    QToolBar* dxBarManager1 = nullptr;
    QAction *bbAdd = nullptr, *bbSave = nullptr, *bbPrint = nullptr, *bbDel = nullptr, *bbFind = nullptr,
            *bbSetCol = nullptr, *bbExit = nullptr, *pbbPrintView = nullptr, *pbbPrintCustom = nullptr;
    TDataGrid* tvPlans = nullptr;    // the month rows (详细, the group's count in the footer)
    TDataGrid* tvDetail = nullptr;   // the banded details of the current month row

    void FormShow() override;
    // Held detail edits: asks to save them (Yes writes, No drops them,
    // Cancel keeps the window open).
    void FormClose(TCloseAction& action) override;
    void refresh();
    virtual void btnqueryClick();
    virtual void bbAddClick();
    virtual void bbSaveClick();
    virtual void pbbPrintViewClick();
    virtual void pbbPrintCustomClick();
    // The plan code of the current row (empty when none).
    QString CurrentWorkId() const;
    // Writes the edited details; false when a statement failed.
    bool PostDetails();

private:
    void openPlans(const WorkPlanQuery& q);
    TMasterDetail* m_details = nullptr;
};

// "工作计划进展管控" entry: a new plan of up to three months.
class TfrmWorkAdd : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmWorkAdd(QWidget* parent = nullptr);

    QPointer<TfrmWorkGK> FGK;
    TFieldBinding* FFields = nullptr;
    QLineEdit* edtworkname = nullptr;
    QLineEdit* edtyear = nullptr;
    QLineEdit* edtjidu = nullptr;
    QLineEdit* edtmonth[3] = {};   // edtmonth1 .. edtmonth3
    QLineEdit* edtworkid = nullptr;   // hidden
    QPlainTextEdit* edtkeywork[3] = {};
    QPlainTextEdit* edtWorkGoal[3] = {};
    QPlainTextEdit* edtMeasure[3][4] = {};
    QPlainTextEdit* edtComplete[3][4] = {};
    QLineEdit* edtOprName[3][4] = {};
    QTabWidget* pcMonths = nullptr;
    QPushButton* barsave = nullptr;    // 保存(&S)
    QPushButton* barClose = nullptr;   // 退出(&X)

    virtual void barsaveClick();
};
