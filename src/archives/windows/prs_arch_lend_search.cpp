/*
 * Searches the archive loans by the conditions of a filter panel and shows them in an exportable
 * grid. FormCreate defines the filters and columns, FormShow sets the choices and default period,
 * and bbSearchClick turns the filter values into a TLendSearch for archlend to build the SQL from.
 * The filter names tie the three together and must agree.
 */
#include "archives/windows/prs_arch_lend_search.h"

#include "archives/logic/arch_lend.h"
#include "forms/base/date_edit.h"
#include "forms/base/filter_panel.h"
#include "forms/base/form_seams.h"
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

TfrmPrsArchLendSearch::TfrmPrsArchLendSearch(QWidget* parent) : TfrmSearchForm(parent) {}

void TfrmPrsArchLendSearch::FormCreate()
{
    TfrmSearchForm::FormCreate();
    SetCaption(QStringLiteral("人员档案借阅查询"));
    using F = TQuickFilter;
    // The department button's handler uses m_filters, which this very call assigns. That works
    // because the handler runs on a click, after the panel has been returned and stored.
    m_filters = AddConditionFilters(
        {{.name = "edtUnitName", .caption = "单位名称：", .kind = F::Unit, .readOnly = true,
          .several = true},
         {.name = "edtLendPrs", .caption = "借阅人：", .newRow = true},
         {.name = "rbAll", .caption = "借阅确认：", .kind = F::Radios, .items = {"全部", "已确认", "未确认"},
          .names = {"rbAll", "rbConfirmed", "rbUnconfirmed"}, .newRow = true},
         {.name = "edtByDate1", .caption = "借阅时间：", .kind = F::Date, .newRow = true},
         {.name = "edtByDate2", .caption = "至", .kind = F::Date},
         {.name = "edtDeptName", .caption = "选择部门：", .kind = F::Unit, .readOnly = true, .idName = "edtDeptID",
          .onButton = [this] {
              auto* dlg = NewForm<TfrmSelectDept>(this);
              const bool ok = ExecDialog(dlg) == QDialog::Accepted;
              // The id and the name are set together so that they describe the same department.
              // Leaving the picker without accepting empties both, so an earlier choice is dropped
              // and not kept.
              m_filters->IdEditor(QStringLiteral("edtDeptName"))->setText(ok ? dlg->edtDeptID->text() : QString());
              m_filters->Editor<QLineEdit>(QStringLiteral("edtDeptName"))->setText(ok ? dlg->edtDeptName->text() : QString());
              delete dlg;
          },
          .newRow = true},
         {.name = "cmbChargeBy", .caption = "专员：", .kind = F::List, .editable = true, .newRow = true}});
    using C = TGridColumn;
    cxGrid->SetColumns({{"PrsID", "个人编号", 70},
                        {"PrsName", "姓名", 70},
                        {"Sex", "性别", 40},
                        {"UnitName", "单位", 150},
                        {"ArchCode", "档案号", 80},
                        {"boolEffect", "是否确认", 60, C::Check},
                        {"TypeName", "档案名称", 120},
                        {"LendPrsInfo", "借阅人联系方式", 110},
                        {"LendUseInfo", "借阅用途", 120},
                        {"Remark", "备注", 150},
                        {"ByDate", "借阅日期", 80, C::Date},
                        {"ByOprName", "操作员", 70},
                        {"ID", "ID", 40, C::Auto, -1, false},
                        {"UnitID", "UnitID", 60, C::Auto, -1, false},
                        {"TypeID", "typeid", 60, C::Auto, -1, false},
                        {"LendPrs", "LendPrs", 60, C::Auto, -1, false}});
    cxGrid->SetSummaries({{QStringLiteral("PrsID"), TGridSummary::Count}});
}

void TfrmPrsArchLendSearch::FormShow()
{
    TfrmSearchForm::FormShow();
    m_filters->SetChoices(QStringLiteral("cmbChargeBy"), GetChargeByList());
    const QDate today = QDate::currentDate();
    // The lending period starts as the current month up to today: opened on 17 March it runs from
    // 1 March to 17 March.
    m_filters->Editor<TDateEdit>(QStringLiteral("edtByDate1"))->setDate(QDate(today.year(), today.month(), 1));
    m_filters->Editor<TDateEdit>(QStringLiteral("edtByDate2"))->setDate(today);
    // Brings the first page to the front each time the form is shown, whichever page was left
    // open.
    cxPageControl1->setCurrentIndex(0);
}

// The department is offered but narrows nothing.
void TfrmPrsArchLendSearch::bbSearchClick()
{
    auto v = [this](const char* name) { return m_filters->Value(QString::fromLatin1(name)); };
    archlend::TLendSearch s;
    // Several companies can be chosen in this filter and arrive as one text joined by slashes, so
    // 12/15 becomes the two entries 12 and 15.
    s.unitIds = SplitStr(v("edtUnitName"), QStringLiteral("/"));
    s.chargeBy = v("cmbChargeBy");
    s.lendPrs = v("edtLendPrs");
    const QString effect = v("rbAll");
    // Compared with the captions of the radio buttons, which must stay as FormCreate gives them; a
    // text that matches neither falls back to All.
    s.effect = effect == QStringLiteral("已确认")   ? archlend::TLendSearch::Confirmed
               : effect == QStringLiteral("未确认") ? archlend::TLendSearch::Unconfirmed
                                                     : archlend::TLendSearch::All;
    // An empty date box yields an invalid QDate, so either end of the period can be left without a
    // date.
    s.byFrom = QDate::fromString(v("edtByDate1"), Qt::ISODate);
    s.byTo = QDate::fromString(v("edtByDate2"), Qt::ISODate);
    const SqlFragment f = archlend::LendSearchSql(s);
    ShowSearchResult(f);
}

void TfrmPrsArchLendSearch::bbSaveAsClick() { ExportGrid(cxGrid); }
