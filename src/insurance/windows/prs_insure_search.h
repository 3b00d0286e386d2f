/*
 * Pairs a client list with a person list for one insurance kind, and offers a combined search as a
 * second way into the same person list. The slots feed one another: a new kind reloads the
 * clients, and a new client reloads the persons. The widget pointers stay null until FormCreate
 * has run.
 */
#pragma once
#include "forms/base/list_form.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class TFrameSingleSearch;

// "保险人员信息": the employed persons of a client company, or of a search,
// with their settings in one insurance kind. Read only.
class TfrmPrsInsureSearch : public TfrmListForm
{
    Q_OBJECT
public:
    explicit TfrmPrsInsureSearch(QWidget* parent = nullptr);

    QTabBar* TabSet1 = nullptr;   // 定位 / 查询
    QStackedWidget* cxPageControl1 = nullptr;
    QLineEdit* edtselectunitname = nullptr;
    TDataGrid* cxGridUnit = nullptr;
    // The clients only; the persons are in the inherited ADOQuery.
    TQueryDataSet* ADOUnit = nullptr;
    QComboBox* cmbInsureName = nullptr;
    // Hidden partner of cmbInsureName, index for index; Kind() reads it.
    QComboBox* cmbInsureCode = nullptr;
    QCheckBox* chkOnly1 = nullptr;
    QLineEdit* edtPrsName = nullptr;
    QLineEdit* edtPrsCode = nullptr;
    QLineEdit* edtUnitName = nullptr;
    // Key of the client picked for edtUnitName.
    QLineEdit* edtUnitID = nullptr;
    QPushButton* edtUnitNameButton = nullptr;
    QLineEdit* edtInsureCode = nullptr;
    QLineEdit* edtUnitCode = nullptr;
    TFrameSingleSearch* FrameSingleSearch1 = nullptr;
    QCheckBox* chkOnly2 = nullptr;
    QPushButton* btnSearch = nullptr;
    QPushButton* btnClear = nullptr;

    QString Kind() const;

public Q_SLOTS:
    void TabSet1Change();
    void cmbInsureNamePropertiesChange();
    void edtselectunitnamePropertiesChange();
    void cxGridUnitDBTableView1CellClick();
    void btnSearchClick();
    void btnClearClick();
    void edtUnitNamePropertiesButtonClick();

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    std::vector<TGridColumn> personColumns(const QString& kind) const;
};
