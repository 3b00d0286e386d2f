#pragma once
#include "forms/base/search_form.h"
#include "wages/logic/wage_queries.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "费用计算查询": wage lists by client, month and state; the persons, fee
// rows and changes of the list last clicked; the client's four prints; and,
// for administrators, the move of a list to another month.
class TfrmGZSearch : public TfrmSearchForm
{
    Q_OBJECT
public:
    explicit TfrmGZSearch(QWidget* parent = nullptr);

    // conditions
    QLineEdit *edtUnitName = nullptr, *edtUnitID = nullptr;
    QLineEdit *edtwagemonth = nullptr, *edtwagemonth1 = nullptr, *edtthemonth = nullptr, *edtthemonth1 = nullptr;
    QRadioButton *rbAllJZ = nullptr, *rbYesJZ = nullptr, *rbNoJZ = nullptr;
    QRadioButton *rbAllSubmit = nullptr, *rbYesSubmit = nullptr, *rbNoSubmit = nullptr;
    QRadioButton *rbAllSend = nullptr, *rbYesSend = nullptr, *rbNoSend = nullptr;
    QRadioButton *rbAllBoon = nullptr, *rad_0 = nullptr, *rad_1 = nullptr, *rad_2 = nullptr, *rad_3 = nullptr;
    QRadioButton *rbPart = nullptr, *rbAll = nullptr;
    QLineEdit *edtdeptname = nullptr, *edtdeptid = nullptr;
    QComboBox *edtUnitSource = nullptr, *cmbChargeBy = nullptr;

    // results
    TDataGrid* cxGridDBTableView3 = nullptr;   // the lists (the base's result grid)
    QWidget* pnlUpdateMonth = nullptr;
    QLineEdit *edtToWageMonth = nullptr, *edtToTheMonth = nullptr;
    QPushButton *btnToWageMonth = nullptr, *btnToTheMonth = nullptr;
    TQueryDataSet* ADOQueryPrs = nullptr;
    TDataGrid* cxTableView = nullptr;          // the persons of the list last clicked
    QTabWidget* cxPageControl2 = nullptr;
    TQueryDataSet* ADOQueryUnit = nullptr;
    TDataGrid* cxTableView1 = nullptr;         // 单位费用
    TQueryDataSet *ADOQueryPrsChange = nullptr, *ADOQueryInsure = nullptr, *ADOQueryBK = nullptr, *ADOQueryBasic = nullptr;
    TDataGrid *cxGridPrsChange = nullptr, *cxGridInsure = nullptr, *cxGridBK = nullptr, *cxGridBasic = nullptr;
    QList<QRadioButton*> rad_Prs, rad_BK, rad_ChangeBasic;   // A01..A06 of the three insurance tabs
    TQueryDataSet* ADOPerson = nullptr;
    TDataGrid* cxGridPerson = nullptr;         // 基本信息
    QAction *pbbSubSummary = nullptr, *pbbSummary = nullptr, *pbbDetail1 = nullptr, *pbbDetail2 = nullptr;

    // the list last clicked ("" none)
    QString ClickedListID() const { return m_clickedList; }

    void PrintClick(wagequeries::PrintEntry entry);
public Q_SLOTS:
    void bbSearchClick() override;
    void bbSaveAsClick() override;
    void bbPrintClick() override {}
    void cxGridDBTableView3CellClick();
    void rad_prsClick();
    void rad_A01BKClick();
    void rad_A01ChangeBasicClick();
    void btnToWageMonthClick();
    void btnToTheMonthClick();
    void cxTableViewCellClick();
protected:
    void FormCreate() override;
    void FormShow() override;

private:
    QString currentList(const QString& field) const;
    void loadKind(TQueryDataSet* ds, wagequeries::ChangeSet set, const QList<QRadioButton*>& radios);
    void moveMonth(bool theMonth);
    QString m_clickedList;
};
