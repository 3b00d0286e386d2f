#pragma once
#include "forms/base/base_form.h"
#include "wages/logic/list_reversal.h"

class QLineEdit;
class QTabWidget;
class QToolBar;
class QToolButton;
class TDataGrid;
class TQueryDataSet;

// 费用反审核: the clerk picks a client with booked lists that are not paid
// out, looks a list over and takes its posting or approval back. The hidden
// edtType holds the mode ("GZ": the client back payments are not shown).
class TfrmGZNO : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmGZNO(QWidget* parent = nullptr);

    QLineEdit* edtselectunitname = nullptr;
    QToolButton* Image1 = nullptr;
    TDataGrid* cxGridUnit = nullptr;
    TQueryDataSet* ADOQueryUnitList = nullptr;
    QLineEdit *edtUnitID = nullptr, *edtunitname = nullptr;
    QLineEdit* edtType = nullptr;   // hidden: the mode
    TDataGrid* cxGridDBTableView3 = nullptr;
    TQueryDataSet* ADOQueryGZ = nullptr;
    QTabWidget* cxPageControl1 = nullptr;
    TDataGrid* cxTableView = nullptr;      // the persons
    TQueryDataSet* ADOQueryliu = nullptr;
    TDataGrid* grdUnit = nullptr;          // the fee rows
    TQueryDataSet* ADOQueryunit = nullptr;
    QToolBar* dxBarManager1 = nullptr;
    QAction *barjizh = nullptr, *barClose = nullptr;

    listreverse::Kind ReversalKind() const { return m_kind; }

public Q_SLOTS:
    void ApplyTypeMode();
    void LoadUnitList();
    void LoadWageLists(const QString& unitId);
    void LoadWageListDetail();
    void cxGridUnitCellClick(int row);
    void cxGridListCellClick(int row);
    void barfanjizhClick();

protected:
    TfrmGZNO(listreverse::Kind kind, QWidget* parent);
    void FormCreate() override;

private:
    QString currentListId() const;
    void emptyDetails();

    listreverse::Kind m_kind;
};

// 保险反记账: the back office's postings of insurance-only clients.
class TfrmGZNO_BX : public TfrmGZNO
{
    Q_OBJECT
public:
    explicit TfrmGZNO_BX(QWidget* parent = nullptr);
};

// 财务结算反记账: the settlements of a booked list, shown by their account
// entries.
class TfrmGZCWNO : public TfrmGZNO
{
    Q_OBJECT
public:
    explicit TfrmGZCWNO(QWidget* parent = nullptr);
};
