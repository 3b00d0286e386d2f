#pragma once
#include "forms/base/list_form.h"
#include "foundation/lookups.h"

#include <QWidget>

class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTabWidget;
class TFrameSingleSearch;
class TDateEdit;
class TFilterPanel;

// The company finder on the left of the company registers: the page
// "快捷定位" (a name box and the companies whose name holds it) and the page
// "目标查找" (conditions the host adds, a company box with its picker, a
// one-condition frame, "搜索" and "清空"), switched by "定位" / "查询" at its
// foot.
class TCompanyFinder : public QWidget
{
    Q_OBJECT
public:
    explicit TCompanyFinder(QWidget* parent = nullptr);

    QStackedWidget* cxPage = nullptr;
    QTabBar* tabPages = nullptr;
    QWidget* cxTabSheet8 = nullptr;   // 快捷定位
    QWidget* cxTabSheet9 = nullptr;   // 目标查找
    QLineEdit* edtselectunitname = nullptr;
    TQueryDataSet* ADOQueryUnitList = nullptr;
    TDataGrid* cxGridUnit = nullptr;
    TFilterPanel* searchFilters = nullptr;   // the host's conditions, before the company box
    QLineEdit* edtUnitName = nullptr;
    QLineEdit* edtUnitID = nullptr;
    QPushButton* btnUnitName = nullptr;
    TFrameSingleSearch* FrameSingleSearch1 = nullptr;
    QPushButton* btnSearch = nullptr;
    QPushButton* btnClear = nullptr;

    // Loads the frame's fields of the register table.
    void SetSearchTable(const QString& table);
    // Lists the companies whose name holds the box's text (for an operator
    // who is no administrator only those whose specialist he is).
    void RefreshCompanies();
    // The company of the quick list's current row (empty when none).
    QString CurrentUnitID() const;
    QString CurrentUnitName() const;
    // The search page's company and frame condition (the frame's message is
    // shown when its value is unusable: false).
    bool SearchConditions(SqlFragment& where) const;
    // Empties the company, the frame and the host's boxes.
    void ClearSearch();
    // A condition box of the host on the search page; Enter in it searches
    // when `enterSearches`. With `prefixOf` (a column from code) the search
    // finds the rows whose column begins with the box's text.
    QLineEdit* AddSearchLine(const QString& name, const QString& caption, bool enterSearches,
                             const QString& prefixOf = QString());
    TDateEdit* AddSearchDate(const QString& name, const QString& caption);
    void ShowQuickPage();

private:
    void pickCompany();
    std::vector<QLineEdit*> m_hostLines;
    std::vector<std::pair<QLineEdit*, QString>> m_prefixLines;
    std::vector<TDateEdit*> m_hostDates;

Q_SIGNALS:
    void companyChosen(const QString& unitId);
    void searchRequested();
};

// The list base of the company registers: the finder on the left, the
// register grid in the middle, the current row's fields read-only below, and
// a modal entry window for adding and editing. The list starts empty; a
// click on a company lists its rows, "搜索" the rows the conditions find.
class TfrmCompanyRegister : public TfrmListForm
{
    Q_OBJECT
public:
    explicit TfrmCompanyRegister(QWidget* parent = nullptr);

    TCompanyFinder* finder = nullptr;
    QTabWidget* cxPageDetail = nullptr;

    // Lists every row of a company.
    void ShowCompany(const QString& unitId);
    // Runs the search of the "目标查找" page.
    void RunSearch();
    // Requeries and returns to the same row number when the list still has it.
    void RefreshKeepingRow();

protected:
    // The register's description (table, columns ...); its statement is the
    // table's columns. `details` are the fields shown below, by page.
    struct TDetailField {
        QString field, caption, page;
    };
    void DescribeRegister(TListDescription description, std::vector<TDetailField> details);
    // The host's search conditions ("and ..." with bound values); false stops
    // the search.
    virtual bool HostConditions(SqlFragment& where) { Q_UNUSED(where); return true; }
    // The column a register's row is "one's own" by (empty: every operator
    // may delete every row).
    QString FOwnerColumn;

    void FormShow() override;

public:
    void bbDelClick() override;

private:
    void openWhere(const SqlFragment& where);
    void showDetail();
    QString m_select;
    std::vector<TDetailField> m_detailFields;
    std::vector<QLineEdit*> m_detailEdits;
};
