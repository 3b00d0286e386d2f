#pragma once
#include "forms/base/list_form.h"
#include "insurance/logic/insure_books.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSplitter;
class QStackedWidget;
class QTabBar;

// "<kind>保险本管理": the persons of a company or a search with their book
// number, book state and take-away date, edited in the grid as one batch
// (held until 保存), and the yearly print of their received data.
class TfrmInsureBookManage : public TfrmListForm
{
    Q_OBJECT
public:
    explicit TfrmInsureBookManage(QWidget* parent = nullptr);

    QString InsureType() const;
    // The search of the "目标查找" page.
    TBookSearch Search() const;

    // ---- designed components ----
    QLineEdit* edtInsureType = nullptr;
    QWidget* pnlInsureTypeSel = nullptr;
    QRadioButton* rbType[6] = {};
    QStackedWidget* cxPageControl1 = nullptr;
    QTabBar* TabSet1 = nullptr;                 // 快捷定位 / 目标查找, under the pages
    QLineEdit* edtselectunitname = nullptr;
    QCheckBox* chkOnly1 = nullptr;
    TQueryDataSet* ADOUnit = nullptr;
    TDataGrid* cxGridUnit = nullptr;
    QLineEdit *edtPrsName = nullptr, *edtPrsCode = nullptr, *edtUnitName = nullptr, *edtUnitID = nullptr,
              *edtUnitCode = nullptr, *edtInsureCode = nullptr, *edtBookCode = nullptr, *edtBreakMonth = nullptr,
              *edtYear = nullptr;
    QPushButton* edtUnitNameButton = nullptr;
    QCheckBox* chkOnly2 = nullptr;
    QComboBox* cmbPrsState = nullptr;           // 在职 / 离职
    QComboBox* cmbBookState = nullptr;
    QPushButton *btnSearch = nullptr, *btnClear = nullptr;

    Q_INVOKABLE void InitInsureType();

public Q_SLOTS:
    void rbType1Click();
    void TabSet1Change();
    void edtselectunitnamePropertiesChange();
    void cxGridUnitDBTableView1CellClick();
    void btnSearchClick();
    void btnClearClick();
    void edtUnitNamePropertiesButtonClick();
    void bbSaveClick() override;
    void bbPrintClick() override;
    void pbbPrintViewClick() override;

protected:
    void FormCreate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void FormClose(TCloseAction& action) override;

private:
    std::vector<TGridColumn> columns(const QString& kind) const;
    // Lists the persons after settling what was typed; false when refused.
    bool openPersons(const SqlFragment& f);
    void putBackKind();
    QString m_shownKind, m_shownCaption;   // the kind whose persons are shown
    QString m_shownUnit;                   // the client whose persons are shown (快捷定位)
    void printYear();
    QString m_layoutName;   // the caption the grid layout was restored under
    QSplitter* m_split = nullptr;   // the client list and the persons
    bool m_splitMoved = false;      // the clerk placed the divider
};
