#pragma once
#include "archives/logic/arch_lend.h"
#include "forms/base/company_filter_list.h"

// What the lending and return windows share: the filter "单位名称：" with its
// picker and "借阅人：", "查询(&S)", the loans of one state, the steps over
// the selected loans and the print menu over the listed loans.
class TArchLendList : public TCompanyFilterList
{
    Q_OBJECT
public:
    explicit TArchLendList(QWidget* parent = nullptr);

    QLineEdit* edtLendPrs = nullptr;

public Q_SLOTS:
    void btnSearchClick() override;
    void tbPrintClick();       // 打印: the selected loans
    // 打印: the selected loans where SetPrintSelected, else the list.
    void bbPrintClick() override;

protected:
    // Describes the list of the loans in `state` (his own loans of his
    // companies for an operator who is no administrator when `ownRows`).
    void DescribeLendList(const QString& caption, archlend::TLendState state, bool ownRows,
                          std::vector<TGridColumn> columns, std::vector<TListAction> actions, TEditWrite editWrite);
    // Asks `question`, then runs the step over the selected loans, names the
    // loans passed over and reads the list again.
    void RunStep(archlend::TLendStep step, const QString& question);
    // The loan columns; `editable` the typed ones; `returns`: the date and
    // operator of the return registration in place of the loan's.
    static std::vector<TGridColumn> LoanColumns(const QStringList& editable, bool returns);
    void SetPrintSelected(bool on) { m_printSelected = on; }
    void PrintGrid(int mode) override;

private:
    archlend::TLendState m_state = archlend::TLendState::Registered;
    bool m_ownRows = false;
    bool m_printSelected = false;
    SqlFragment m_print;   // set by 打印; the menu prints it until the list is read again
};
