#pragma once
#include "forms/base/base_form.h"
#include "forms/grid/data_grid.h"
#include "insurance/logic/month_register.h"

#include <QHash>
#include <QStringList>
#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolBar;
class TQueryDataSet;

// The columns of the base-change windows after the tick.
QStringList BaseChangeColumns();

// The one base of the month-register windows (base changes and pauses of a
// kind and natural month). A window says which register and rows it lists,
// its title, its grid columns and which of them take edits, and which
// filters it offers; the base holds the kind (`edtInsureType`), the kind
// chooser (`pnlInsureTypeSel`, `rbType1`..`rbType6`), the month, specialist,
// client or department, customer-type and scope filters, the ticks (kept in
// the window, never stored), the lock of a row, 新加人员 and 导入, and the
// run of a step in one transaction.
class TfrmMonthRegisterWindow : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmMonthRegisterWindow(QWidget* parent = nullptr);

    QString InsureType() const;
    // The month field as the list reads it.
    QString TheMonth() const;

    // ---- designed components ----
    QLineEdit* edtInsureType = nullptr;
    QWidget* pnlInsureTypeSel = nullptr;
    QRadioButton* rbType[6] = {};
    QLineEdit* edtTheMonth = nullptr;      // 自然月份
    QLineEdit* edtTheMonth1 = nullptr;     // 至 (query window)
    QComboBox* cmbInsureChargeBy = nullptr;   // 保险专员
    QLineEdit* edtUnitName = nullptr;
    QLineEdit* edtUnitID = nullptr;
    QPushButton* edtUnitNameButton = nullptr;
    QLineEdit* edtDeptName = nullptr;
    QLineEdit* edtDeptID = nullptr;
    QPushButton* edtDeptNameButton = nullptr;
    QRadioButton* rbCustomAll = nullptr;      // 全部
    QRadioButton* rbCustomDispatch = nullptr; // 劳务派遣
    QRadioButton* rbCustomAgency = nullptr;   // 人事代理
    QLabel* lblChargeBy = nullptr;
    QComboBox* cmbChargeBy = nullptr;         // 专员 (administrators)
    QLineEdit* edtPrsCode = nullptr;
    QLineEdit* edtPrsName = nullptr;
    QLineEdit* edtPrsInsureCode = nullptr;
    QComboBox* cmbInsureType = nullptr;       // 保险类型 (query window)
    QToolBar* dxBarManager1 = nullptr;
    TQueryDataSet* ADOQuery = nullptr;
    TDataGrid* cxGrid = nullptr;

    Q_INVOKABLE void InitInsureType();

    // The ticked rows' IDs; the current row's ID and lock.
    QStringList TickedIds() const;
    QString CurrentId() const;
    bool CurrentLocked() const;

public Q_SLOTS:
    void rbType1Click();
    virtual void btnSearchClick();
    void edtUnitNamePropertiesButtonClick();
    void edtDeptNamePropertiesButtonClick();
    void btnAllDoClick();
    void btnExportClick();
    void tbFindClick();
    void tbCloseClick();

protected:
    // What differs between the month-register windows.
    struct Shape {
        QString caption;            // before a kind is chosen
        QString title;              // after the kind's name
        monthreg::Register reg = monthreg::Register::BaseChange;
        monthreg::ListState state = monthreg::ListState::Any;
        QStringList columns;        // grid fields in order ("" = the 选择 tick)
        QStringList hidden;         // of those, the hidden ones
        QStringList editable;       // of those, the ones edited on unlocked rows
        QString basicCaption;       // the InsureBasic caption; empty: "每月" + base word
        bool adminChargeBy = false; // the administrators' 专员 combo
        bool deptFilter = false;    // the department in place of the client
        bool query = false;         // month range, person fields, kind combo
        TEditWrite editWrite = TEditWrite::OnRowLeave;   // edits written on leaving the row or on 保存
        QHash<QString, QString> captions;                 // this window's own column captions
        bool coupled = false;       // rows added carry the coupled contribution's rates
    };
    virtual Shape WindowShape() const = 0;

    // A toolbar item of this window.
    QAction* AddItem(const QString& name, const QString& caption, std::function<void()> handler);
    // The toolbar's 查询, export, 刷新 and 退出 (with print and find when asked).
    void AddCommonItems(bool printAndFind);
    // Runs a step over the given rows in one transaction, after writing the
    // row still being edited in the same transaction; on success lists again
    // and returns to the former row. The held edits survive a failure.
    bool RunStep(const std::function<monthreg::StepOutcome(const QString&, const QStringList&)>& step, const QStringList& ids);
    // 新加人员 and 导入 of the register and application windows.
    void AddPersonsClick(const QString& question);
    void ImportClick(const QString& caption);
    // The list is there and holds rows.
    bool HasRows();

    void FormCreate() override;
    // Closing frees the window, and its ticks with it.
    void FormClose(TCloseAction& action) override;

private:
    void buildFilters(const Shape& shape);
    void updateLock();
    void print(int mode);
    void showAddOutcome(const monthreg::AddOutcome& out, bool import);
    void putBackKind();
    void putBackCustomType();
    bool m_built = false;
    QString m_shownKind, m_shownCaption;          // the kind whose rows are shown
    QRadioButton* m_shownCustomType = nullptr;     // the customer type listed
    bool m_loading = false;
    QString m_findText;
    int m_findColumn = -1;
};
