#pragma once
#include "forms/base/base_form.h"
#include "forms/base/mainten_form.h"

class QAction;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QWidget;
class TDataGrid;
class TDateEdit;
class TFieldBinding;
class TQueryDataSet;

// "客户需求管控": the demands of one programme (招聘 or 培训, the hidden field
// edtType set by the opening key) with the dated entries of the current
// demand; both lists are edited in place in their open columns.
class TfrmKHGK : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmKHGK(QWidget* parent = nullptr);

    QLineEdit* edtType = nullptr;   // hidden: "招聘" or "培训"
    QToolBar* dxBarManager1 = nullptr;
    QAction *bbAdd = nullptr, *bbEdit = nullptr, *bbDel = nullptr, *bbPrint = nullptr, *bbFind = nullptr,
            *bbExit = nullptr, *pbbPrint = nullptr, *pbbPrintView = nullptr, *pbbPrintCustom = nullptr;
    QLineEdit *edtCustomerID = nullptr, *edtUnitName = nullptr, *edtUnitID = nullptr;
    QPushButton* btnUnit = nullptr;   // 选择
    TDateEdit *edtSubmitDate = nullptr, *edtTranDate = nullptr;
    QPushButton* btnquery = nullptr;
    TQueryDataSet* ADOQuery1 = nullptr;   // the demands
    TQueryDataSet* ADOQuery2 = nullptr;   // the entries of the current demand
    TDataGrid* cxGrid = nullptr;
    TDataGrid* cxGridDetail = nullptr;
    QPushButton *btnAddDetail = nullptr, *btnEditDetail = nullptr, *btnDelDetail = nullptr;

    QString FFindText;
    int FFindColumn = 0;

    // Caption and columns of the mode in edtType, then the list.
    Q_INVOKABLE void ApplyTypeMode();
    // Lists the demands of the mode (narrowed by the search row when asked).
    void refresh(bool narrowed = false);
    // The id and number of the current demand (empty when none).
    QString CurrentDemandId() const;
    QString CurrentCustomerId() const;

public Q_SLOTS:
    virtual void btnqueryClick();
    virtual void bbAddClick();
    virtual void bbEditClick();
    virtual void bbDelClick();
    virtual void bbFindClick();
    virtual void pbbPrintViewClick();
    virtual void pbbPrintCustomClick();
    virtual void btnAddDetailClick();
    virtual void btnEditDetailClick();
    virtual void btnDelDetailClick();
    // lists the entries of the current demand
    virtual void ADOQuery1AfterScroll();

private:
    void openDemandEditor(bool edit);
    void openEntryEditor(bool edit);
    void reread();
    bool loadPrint();
    bool m_narrowed = false;
    bool m_returning = false;   // the list put back on the demand shown
    QString m_shownNumber;      // the demand whose entries are shown
};

// "客户需求管控" editor: a demand (page 基本信息) or one of its entries (page
// 管控记录); the mode in edtType shows its own box and fields.
class TfrmGKAdd : public TfrmMaintenForm
{
    Q_OBJECT
public:
    explicit TfrmGKAdd(QWidget* parent = nullptr);

    QLineEdit* edtType = nullptr;    // the mode
    QWidget* tsBasic = nullptr;      // 基本信息
    QWidget* tsRecord = nullptr;     // 管控记录
    QCheckBox *chkZP = nullptr, *chkPX = nullptr, *chkQT = nullptr;
    QPushButton* btnUnit = nullptr;
    QPushButton* barsave = nullptr;  // 保存(&S)
    QPushButton* barClose = nullptr; // 退出(&X)
    QPushButton* btnOK = nullptr;    // 确定
    QPushButton* btnCancel = nullptr;
    QLineEdit* edtDemCustomerID = nullptr;   // hidden: the demand of a new entry

    TFieldBinding* DemandFields() const { return Fields(); }
    TFieldBinding* EntryFields() const { return m_entry; }

    // Prepares the dialog as demand editor: a new demand (empty id, the next
    // number proposed) or the demand of that id.
    void EditDemand(const QString& mode, const QString& id);
    // ... as entry editor of the demand: a new entry or the entry of that id.
    void EditEntry(const QString& mode, const QString& customerId, const QString& entryId);

public Q_SLOTS:
    virtual void barsaveClick();
    virtual void btnOKClick();

private:
    void applyMode(const QString& mode);
    TFieldBinding* m_entry = nullptr;
};
