/*
 * Searches returned loans. FormCreate builds the condition filters and the grid's columns,
 * FormShow fills the specialist choices, and bbSearchClick gathers the filter values into a
 * TReturnSearch, which ReturnSearchSql turns into the query for ShowSearchResult. The filter names
 * tie these steps together as plain strings, so renaming one here means renaming it in each place
 * that reads it.
 */
#include "archives/windows/prs_arch_return_search.h"

#include "archives/logic/arch_lend.h"
#include "forms/base/filter_panel.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "foundation/lookups.h"
#include "foundation/text_helpers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

TfrmPrsArchReturnSearch::TfrmPrsArchReturnSearch(QWidget* parent) : TfrmSearchForm(parent) {}

void TfrmPrsArchReturnSearch::FormCreate()
{
    TfrmSearchForm::FormCreate();
    SetCaption(QStringLiteral("人员档案归还查询"));
    using F = TQuickFilter;
    // m_filters is null until this assignment, so FormShow and bbSearchClick depend on FormCreate
    // having run.
    m_filters = AddConditionFilters(
        {{.name = "edtUnitName", .caption = "单位名称：", .kind = F::Unit, .readOnly = true,
          .several = true},
         {.name = "edtLendDate1", .caption = "借阅时间：", .kind = F::Date, .newRow = true},
         {.name = "edtLendDate2", .caption = "至", .kind = F::Date},
         {.name = "edtReturnDate1", .caption = "归还时间：", .kind = F::Date, .newRow = true},
         {.name = "edtReturnDate2", .caption = "至", .kind = F::Date},
         {.name = "edtLendPrs", .caption = "借阅人：", .newRow = true},
         {.name = "cmbChargeBy", .caption = "专员：", .kind = F::List, .editable = true, .newRow = true}});
    using C = TGridColumn;
    cxGrid->SetColumns({{"PrsID", "个人编号", 70},
                        {"PrsName", "姓名", 70},
                        {"Sex", "性别", 40},
                        {"UnitName", "单位", 150},
                        {"ArchCode", "档案号", 80},
                        {"TypeName", "档案名称", 120},
                        {"LendUseInfo", "借阅用途", 120},
                        {"LendPrsInfo", "借阅人联系方式", 110},
                        {"ByDate", "借阅时间", 80, C::Date},
                        {"boolEffect", "是否归还", 60, C::Check},
                        {"ReturnEffectByDate", "归还时间", 80, C::Date},
                        {"ReturnInfo", "归还描述", 150},
                        {"ID", "ID", 40, C::Auto, -1, false},
                        {"UnitID", "UnitID", 60, C::Auto, -1, false},
                        {"TypeID", "typeid", 60, C::Auto, -1, false},
                        {"LendPrs", "LendPrs", 60, C::Auto, -1, false}});
    cxGrid->SetSummaries({{QStringLiteral("PrsName"), TGridSummary::Count}});
}

void TfrmPrsArchReturnSearch::FormShow()
{
    TfrmSearchForm::FormShow();
    // The choices are fetched at each show, not once in FormCreate.
    m_filters->SetChoices(QStringLiteral("cmbChargeBy"), GetChargeByList());
    cxPageControl1->setCurrentIndex(0);
}

void TfrmPrsArchReturnSearch::bbSearchClick()
{
    auto v = [this](const char* name) { return m_filters->Value(QString::fromLatin1(name)); };
    // The text must be an ISO date, such as 2024-03-05. Empty or unreadable text gives an invalid
    // QDate, not an error, so ReturnSearchSql receives invalid dates for limits left blank.
    auto d = [&](const char* name) { return QDate::fromString(v(name), Qt::ISODate); };
    archlend::TReturnSearch s;
    // The unit filter takes several units in one text, separated by a slash: "A/B" becomes the two
    // entries A and B.
    s.unitIds = SplitStr(v("edtUnitName"), QStringLiteral("/"));
    s.chargeBy = v("cmbChargeBy");
    s.prsName = v("edtLendPrs");
    s.lendFrom = d("edtLendDate1");
    s.lendTo = d("edtLendDate2");
    s.returnFrom = d("edtReturnDate1");
    s.returnTo = d("edtReturnDate2");
    // The fragment keeps the SQL text and its bound values together, so both reach
    // ShowSearchResult as one.
    const SqlFragment f = archlend::ReturnSearchSql(s);
    ShowSearchResult(f);
}

void TfrmPrsArchReturnSearch::bbSaveAsClick() { ExportGrid(cxGrid); }
