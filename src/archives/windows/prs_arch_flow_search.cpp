/*
 * Searches the registered flows by the conditions of a filter panel and shows them in a grid that
 * can be exported. FormCreate names the filters, FormShow fills in the choices and default dates,
 * and bbSearchClick reads the filters back by those same names into a TSearch, from which archflow
 * builds the SQL. A filter renamed in one place must therefore be renamed in all three.
 */
#include "archives/windows/prs_arch_flow_search.h"

#include "archives/logic/arch_flow.h"
#include "forms/base/date_edit.h"
#include "forms/base/filter_panel.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"

#include <QComboBox>
#include <QTabWidget>
#include <QVBoxLayout>

TfrmPrsArchFlowSearch::TfrmPrsArchFlowSearch(QWidget* parent) : TfrmSearchForm(parent) {}

void TfrmPrsArchFlowSearch::FormCreate()
{
    TfrmSearchForm::FormCreate();
    SetCaption(QStringLiteral("人员内部流转查询"));
    using F = TQuickFilter;
    // The name of each filter is the key used later with Value, Editor and SetChoices. The radio
    // group goes by the name of the group, rbAll, which is also the name of its first button.
    m_filters = AddConditionFilters(
        {{.name = "edtUnitName", .caption = "原单位名称：", .kind = F::Unit, .readOnly = true, .idName = "edtUnitID"},
         {.name = "edtToUnitName", .caption = "调往单位名称：", .kind = F::Unit, .readOnly = true, .idName = "edtToUnitID",
          .newRow = true},
         {.name = "rbAll", .caption = "流转确认：", .kind = F::Radios, .items = {"全部", "已确认", "未确认"},
          .names = {"rbAll", "rbConfirmed", "rbUnconfirmed"}, .newRow = true},
         {.name = "edtByDate1", .caption = "登记时间：", .kind = F::Date, .newRow = true},
         {.name = "edtByDate2", .caption = "至", .kind = F::Date},
         {.name = "edtEffectDate1", .caption = "确认时间：", .kind = F::Date, .newRow = true},
         {.name = "edtEffectDate2", .caption = "至", .kind = F::Date},
         {.name = "cmbChargeBy", .caption = "专员：", .kind = F::List, .editable = true, .newRow = true},
         {.name = "edtPrsCode", .caption = "身份证号：", .newRow = true}});
    using C = TGridColumn;
    cxGrid->SetColumns({{"PrsID", "个人编号", 70},
                        {"PrsName", "姓名", 70},
                        {"Sex", "性别", 40},
                        {"ArchCode", "档案号", 80},
                        {"ToArchCode", "目标档案编号", 90},
                        {"UnitName", "原单位名称", 150},
                        {"ToUnitName", "调往单位名称", 150},
                        {"ByDate", "登记日期", 80, C::Date},
                        {"ByOprName", "操作员", 70},
                        {"EffectByDate", "提交时间", 80, C::Date},
                        {"EffectByOprName", "提交人", 70},
                        {"ifok", "是否确认", 60},
                        {"ArchEffectByDate", "确认时间", 80, C::Date},
                        {"ArchEffectByOprName", "确认人", 70},
                        {"Remark", "备注", 150},
                        {"ID", "ID", 40, C::Auto, -1, false},
                        {"UnitID", "UnitID", 60, C::Auto, -1, false},
                        {"TOUnitID", "TOUnitID", 60, C::Auto, -1, false}});
    cxGrid->SetSummaries({{QStringLiteral("PrsID"), TGridSummary::Count}});
}

void TfrmPrsArchFlowSearch::FormShow()
{
    TfrmSearchForm::FormShow();
    // The base form is shown first, then the specialists are loaded, so the list is read on
    // showing and not when the form is built.
    m_filters->SetChoices(QStringLiteral("cmbChargeBy"), GetChargeByList());
    const QDate today = QDate::currentDate();
    // The confirmation period starts as the current month up to today: opened on 17 March it runs
    // from 1 March to 17 March. The registration dates get no default here.
    m_filters->Editor<TDateEdit>(QStringLiteral("edtEffectDate1"))->setDate(QDate(today.year(), today.month(), 1));
    m_filters->Editor<TDateEdit>(QStringLiteral("edtEffectDate2"))->setDate(today);
    cxPageControl1->setCurrentIndex(0);
}

void TfrmPrsArchFlowSearch::bbSearchClick()
{
    auto v = [this](const char* name) { return m_filters->Value(QString::fromLatin1(name)); };
    // Date filters hand over ISO text. An empty or unreadable text gives an invalid QDate, which
    // goes into the search as it is.
    auto d = [&](const char* name) { return QDate::fromString(v(name), Qt::ISODate); };
    archflow::TSearch s;
    // The company filters are asked by the name of their visible box, yet their value goes into
    // the search as the company id.
    s.unitId = v("edtUnitName");
    s.toUnitId = v("edtToUnitName");
    const QString effect = v("rbAll");
    // The value of the radio group is the caption of the chosen button, so these texts must stay
    // equal to the items given in FormCreate. Whatever matches neither, 全部 included, means All.
    s.effect = effect == QStringLiteral("已确认")   ? archflow::TSearch::Confirmed
               : effect == QStringLiteral("未确认") ? archflow::TSearch::Unconfirmed
                                                     : archflow::TSearch::All;
    s.byFrom = d("edtByDate1");
    s.byTo = d("edtByDate2");
    s.effectFrom = d("edtEffectDate1");
    s.effectTo = d("edtEffectDate2");
    s.chargeBy = v("cmbChargeBy");
    s.prsCode = v("edtPrsCode");
    const SqlFragment f = archflow::SearchSql(s);
    ShowSearchResult(f);
}

void TfrmPrsArchFlowSearch::bbSaveAsClick() { ExportGrid(cxGrid); }
