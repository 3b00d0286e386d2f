#pragma once
#include "forms/base/search_form.h"
#include "forms/grid/data_grid.h"
#include "foundation/lookups.h"

#include <vector>

class QWidget;

// One condition of a contract query: its editor(s) on the condition page and
// the bound clause it adds when filled.
struct TQueryCondition {
    enum Kind {
        Units,         // the multi-select company picker: column in (codes)
        ChargeBy,      // 专员: column in the companies whose specialist begins with the text
        CompanyDict,   // a dictionary combo: column in the companies whose `companyColumn` equals it
        Contains,      // a text the column contains
        Begins,        // a text the column begins with
        Equals,        // a text the column equals
        DateRange,     // two dates, both ends included, only when both are given
        CustomType,    // 全部 / 劳务派遣 / the agency type (third caption given)
        Dept,          // the department picker: column in the companies of the department
        CheckState,    // 全部 / 已鉴证 / 未鉴证 on the certification date
        ContractState  // the person contract choices (将要到期的合同 ... 所有)
    };
    Kind kind;
    QString caption;
    QString column;
    QString name{};            // the editor's objectName (a range: the first date)
    QString extra{};           // CompanyDict: the dictionary; CustomType: third caption; DateRange: second date's name
    QString companyColumn{};   // CompanyDict: the company column compared
    bool hidden = false;
    bool cancelClears = false; // Dept: Cancel empties the department
};

// The short description of a contract query window.
struct TContractQueryDescription {
    QString caption;
    QString sql;                              // the base statement, ending in its where clause
    std::vector<TQueryCondition> conditions;  // in the order their clauses are added
    QString tail{};                           // after the conditions (grouping, order)
    std::vector<TGridColumn> columns{};
    std::vector<TGridSummary> summaries{};
    bool singlePage = false;                  // conditions above the result, no tab switch
};

// The contract query base: builds its condition page from a description;
// 查询 opens the statement with the filled conditions, 导出 exports the grid,
// printing is the grid report's.
class TfrmContractQuery : public TfrmSearchForm
{
    Q_OBJECT
public:
    explicit TfrmContractQuery(QWidget* parent = nullptr);
    void Describe(const TContractQueryDescription& description);
    const TContractQueryDescription& Description() const { return m_desc; }
    // The statement of the conditions as they stand; false after a message.
    bool BuildQuery(SqlFragment& q) const;
    // The editor of a condition by objectName.
    template <class W>
    W* Editor(const QString& name) const
    {
        return findChild<W*>(name);
    }

public Q_SLOTS:
    void bbSearchClick() override;
    void bbSaveAsClick() override;

protected:
    void FormShow() override;

private:
    TContractQueryDescription m_desc;
};

class TfrmPrsContractSearch : public TfrmContractQuery
{
    Q_OBJECT
public:
    explicit TfrmPrsContractSearch(QWidget* parent = nullptr);
};

class TfrmContractStopSearch : public TfrmContractQuery
{
    Q_OBJECT
public:
    explicit TfrmContractStopSearch(QWidget* parent = nullptr);
};

class TfrmPrsContractCheckSearch : public TfrmContractQuery
{
    Q_OBJECT
public:
    explicit TfrmPrsContractCheckSearch(QWidget* parent = nullptr);
};

class TfrmPrsContractCheckStat : public TfrmContractQuery
{
    Q_OBJECT
public:
    explicit TfrmPrsContractCheckStat(QWidget* parent = nullptr);
};

class TfrmPrsContractStopStat : public TfrmContractQuery
{
    Q_OBJECT
public:
    explicit TfrmPrsContractStopStat(QWidget* parent = nullptr);
};
