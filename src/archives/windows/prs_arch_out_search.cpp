/*
 * Searches transfer-out registrations by a set of conditions and shows the materials of the
 * current result row. FormCreate builds the filters, grid and tree, and FormShow fills the choice
 * lists. bbSearchClick reads the filters by name into a TOutSearch, has OutSearchSql turn it into
 * a query and passes that to ShowSearchResult. From then on the grid's row signals drive the tree
 * through the ID column.
 */
#include "archives/windows/prs_arch_out_search.h"

#include "archives/logic/arch_out.h"
#include "archives/windows/arch_out_tree.h"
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
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmPrsArchOutSearch::TfrmPrsArchOutSearch(QWidget* parent) : TfrmSearchForm(parent) {}

void TfrmPrsArchOutSearch::FormCreate()
{
    TfrmSearchForm::FormCreate();
    SetCaption(QStringLiteral("人员档案转出查询"));
    using F = TQuickFilter;
    // The names are lookup keys: FormShow and bbSearchClick ask for the same strings, including
    // the spelling edtPrsCOde, so a rename has to be made in each place. The radio captions matter
    // too, because the search compares the chosen text with them.
    m_filters = AddConditionFilters(
        {{.name = "edtUnitName", .caption = "原单位名称", .kind = F::Unit, .readOnly = true, .buttonCaption = "...",
          .several = true},
         {.name = "cmbChargeBy", .caption = "专员", .kind = F::List, .editable = true, .newRow = true},
         {.name = "edtPrsCOde", .caption = "身份证号", .newRow = true},
         {.name = "edtPrsName", .caption = "人员姓名"},
         {.name = "edtdjdate", .caption = "登记时间", .kind = F::Date, .newRow = true},
         {.name = "edtdjdate1", .caption = "至", .kind = F::Date},
         {.name = "edtdate", .caption = "确认时间", .kind = F::Date, .newRow = true},
         {.name = "edtdate1", .caption = "至", .kind = F::Date},
         {.name = "Rall", .caption = "", .kind = F::Radios, .items = {"全部", "已转出", "未转出"}, .names = {"Rall", "Ryes", "Rno"},
          .newRow = true},
         {.name = "cmbArchType", .caption = "档案性质", .kind = F::List, .editable = true, .newRow = true}});
    using C = TGridColumn;
    // The tree needs ID from the same query, so the search has to keep selecting it whatever the
    // grid shows.
    cxGrid->SetColumns({{"PrsID", "个人编号", 70},
                        {"PrsCode", "身份证号", 150},
                        {"PrsName", "姓名", 70},
                        {"Sex", "性别", 40},
                        {"ArchCode", "档案号", 80},
                        {"UnitID", "单位编号", 60, C::Auto, -1, false},
                        {"ArchType", "档案性质", 60},
                        {"UnitName", "单位名称", 150},
                        {"ZCUnitName", "转入单位名称", 150},
                        {"ZCReason", "转出原因", 80},
                        {"Remark", "备注", 150},
                        {"ByDate", "登记日期", 80, C::Date},
                        {"ByOprName", "操作员", 70},
                        {"boolEffect", "是否转出", 60, C::Check},
                        {"EffectByDate", "确认时间", 80, C::Date},
                        {"ID", "ID", 40, C::Auto, -1, false}});
    tvArchOut = NewOutMaterialTree(QStringLiteral("tvArchOut"), cxTabSheet1);
    tvArchOut->setMaximumHeight(160);
    // If the page has another kind of layout the cast gives null and the tree simply stays a child
    // of the page, outside the layout.
    if (auto* resultLayout = qobject_cast<QVBoxLayout*>(cxTabSheet1->layout()))
        resultLayout->addWidget(tvArchOut);
    // the materials of the row clicked, also when it already was the current one
    const auto showMaterials = [this](int row) {
        // One click may arrive through both signals. Clearing first lets a repeated call start
        // from an empty tree, and leaves it empty when there is no current row.
        tvArchOut->clear();
        if (row >= 0 && ADOQuery->Active())
            ShowOutMaterials(tvArchOut, ADOQuery->Value(row, QStringLiteral("ID")).toLongLong());
    };
    connect(cxGrid, &TDataGrid::currentRowChanged, this, showMaterials);
    connect(cxGrid, &TDataGrid::currentRowClicked, this, showMaterials);
}

void TfrmPrsArchOutSearch::FormShow()
{
    TfrmSearchForm::FormShow();
    // The choices are loaded here and not in FormCreate, so they are read again whenever the
    // form's show step runs.
    m_filters->SetChoices(QStringLiteral("cmbChargeBy"), GetChargeByList());
    m_filters->SetChoices(QStringLiteral("cmbArchType"), GetDictValues(QStringLiteral("档案性质")));
    cxPageControl1->setCurrentIndex(0);
}

void TfrmPrsArchOutSearch::bbSearchClick()
{
    auto v = [this](const char* name) { return m_filters->Value(QString::fromLatin1(name)); };
    // Text that is empty or not in ISO form (yyyy-MM-dd) gives an invalid QDate, so a date left
    // blank reaches OutSearchSql as an invalid date, not as today.
    auto d = [&](const char* name) { return QDate::fromString(v(name), Qt::ISODate); };
    archout::TOutSearch s;
    // The company filter can hold several entries joined by a slash: "12/15" becomes the two
    // entries "12" and "15".
    s.unitIds = SplitStr(v("edtUnitName"), QStringLiteral("/"));
    s.chargeBy = v("cmbChargeBy");
    s.prsCode = v("edtPrsCOde");
    s.prsName = v("edtPrsName");
    s.byFrom = d("edtdjdate");
    s.byTo = d("edtdjdate1");
    s.effectFrom = d("edtdate");
    s.effectTo = d("edtdate1");
    const QString effect = v("Rall");
    // Anything but the two exact captions, an empty value included, falls through to All and so
    // does not narrow the search.
    s.effect = effect == QStringLiteral("已转出")   ? archout::TOutSearch::Out
               : effect == QStringLiteral("未转出") ? archout::TOutSearch::NotOut
                                                     : archout::TOutSearch::All;
    s.archType = v("cmbArchType");
    const SqlFragment f = archout::OutSearchSql(s);
    // Cleared before the result is shown, not after: loading rows can move the current row and
    // fill the tree through showMaterials, and a later clear would wipe that.
    tvArchOut->clear();
    ShowSearchResult(f);
}

void TfrmPrsArchOutSearch::bbSaveAsClick() { ExportGrid(cxGrid); }
