#pragma once
#include "forms/base/base_form.h"
#include "forms/base/list_form.h"
#include "forms/pickers/picker_queries.h"

#include <QVariant>

class QCheckBox;
class QComboBox;
class TDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSplitter;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TFrameSingleSearch;

// Modal pickers. The caller creates one, may adjust it, runs it
// (ExecDialog), reads the result when it returns Accepted, and frees it.

// Active client companies, within the operator's scope ("选择单位"). The list
// starts empty; "查询(&S)" or Enter lists the companies whose name holds the
// text.
class TfrmSelectUnit : public TfrmListForm
{
    Q_OBJECT
public:
    explicit TfrmSelectUnit(QWidget* parent = nullptr);

    // A caller that must offer every active company, whatever the logged-in
    // operator's scope, asks for it here (before the modal run).
    void SetAllUnits(bool all) { m_allUnits = all; }
    bool AllUnits() const { return m_allUnits; }

    // ---- result ----
    bool HasCurrentRow() const;
    QVariant CurrentValue(const QString& field) const;   // UnitID, UnitName, ShortName, ...
    QString UnitID() const { return CurrentValue(QStringLiteral("UnitID")).toString(); }
    QString UnitName() const { return CurrentValue(QStringLiteral("UnitName")).toString(); }
    // Multi-selection callers: the field of every selected row, in row order.
    QStringList SelectedValues(const QString& field) const;

    QLabel* lblQuick = nullptr;
    QLineEdit* edtUnitName = nullptr;
    QPushButton* btnSearch = nullptr;
    QPushButton* btnAll = nullptr;
    QLineEdit* edtChargeBy = nullptr;

    virtual void btnSearchClick();

protected:
    void FormCreate() override;
    void FormShow() override;
    // True when the list is limited to the operator's companies.
    virtual bool Scoped() const;

    bool m_allUnits = false;
};

// The company picker run for a window's key and name fields. One company:
// both fields take it; several (the picker in multi-selection): keys and
// names "/"-joined. Nothing picked leaves both fields as they are. True when
// the fields changed.
bool PickUnit(QWidget* parent, QLineEdit* idEdit, QLineEdit* nameEdit);
bool PickUnits(QWidget* parent, QLineEdit* idEdit, QLineEdit* nameEdit);

// All active client companies, searched on every keystroke.
class TfrmSelectAllUnit : public TfrmSelectUnit
{
    Q_OBJECT
public:
    explicit TfrmSelectAllUnit(QWidget* parent = nullptr);

protected:
    void FormShow() override;
    bool Scoped() const override { return false; }
};

// The department tree ("选择部门").
class TfrmSelectDept : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmSelectDept(QWidget* parent = nullptr);

    QToolBar* dxBarManager1 = nullptr;
    QAction *bbSelect = nullptr, *bbFind = nullptr, *bbSaveAs = nullptr, *bbPrint = nullptr, *bbExit = nullptr;
    QTreeWidget* tvModule = nullptr;
    QLineEdit* edtDeptID = nullptr;
    QLineEdit* edtDeptName = nullptr;

    void ShowDept();
    virtual void bbSelectClick();
    virtual void bbExitClick();

protected:
    void FormShow() override;
};

// Persons ("人员选择"), by quick company locate or by search conditions, with
// the archive panel for the lending windows.
class TfrmSelectPerson : public TfrmListForm
{
    Q_OBJECT
public:
    explicit TfrmSelectPerson(QWidget* parent = nullptr);

    // ---- result ----
    bool HasCurrentRow() const;
    QVariant CurrentValue(const QString& field) const;   // PrsID, PrsName, UnitID, ...
    QStringList SelectedValues(const QString& field) const;
    // Ticked archive materials (with an ID), in tree order.
    std::vector<TArchRow> TickedArch() const;

    // ---- components ----
    QWidget* Panel2 = nullptr;
    QSplitter* cxSplitter1 = nullptr;
    QTabWidget* cxPage = nullptr;
    QWidget* cxTabSheet8 = nullptr;   // 快捷定位
    QWidget* cxTabSheet9 = nullptr;   // 目标查找
    QLineEdit* edtselectunitname = nullptr;
    TQueryDataSet* ADOQueryUnitList = nullptr;
    TDataGrid* cxGridUnit = nullptr;
    QLineEdit *edtPrsName = nullptr, *edtPrsCode = nullptr, *edtUnitName = nullptr, *edtUnitID = nullptr,
              *edtInsureCode = nullptr;
    QPushButton* btnUnitName = nullptr;   // the button of edtUnitName
    QComboBox *cmbArchNeed = nullptr, *cmbPrsState = nullptr, *cmbInsureType = nullptr, *cmbInsureTypeID = nullptr;
    QRadioButton *r1 = nullptr, *r2 = nullptr;
    QCheckBox* chkPersonal = nullptr;
    TDateEdit *edtBeginDate = nullptr, *edtEndDate = nullptr;
    TFrameSingleSearch* FrameSingleSearch1 = nullptr;
    QPushButton *btnSearch = nullptr, *btnClear = nullptr;
    QAction* dxBarLargeButton1 = nullptr;   // 选择
    QWidget* pnlArch = nullptr;
    QTreeWidget* tvArch = nullptr;
    QPushButton* btnSelectAll = nullptr;
    QLineEdit *edtLendPrs = nullptr, *edtLink = nullptr, *edtUse = nullptr, *edtArchName = nullptr;

    // ---- handlers ----
    virtual void btnSearchClick();
    virtual void btnClearClick();
    virtual void edtselectunitnameChange();
    virtual void cxGridUnitCellClick();
    virtual void edtUnitNameButtonClick();
    virtual void cxGridDBTableViewCellClick();
    virtual void dxBarLargeButton1Click();
    virtual void btnSelectAllClick();
    void ShowArch(const QString& prsId);

    // An empty date edit (no date chosen).
    static bool DateEmpty(const TDateEdit* edit);

protected:
    void FormCreate() override;
    void FormShow() override;
};
