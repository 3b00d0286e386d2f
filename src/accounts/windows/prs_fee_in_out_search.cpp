/*
 * Searches the person fee register by a panel of conditions and shows the rows found in the grid.
 * FormCreate builds the panel and the columns, FormShow fills two of its lists, and bbSearchClick
 * copies the conditions into a prsfee::SearchInput and opens the SQL made from it. The editor
 * names tie these steps together: a name changed in FormCreate has to change in the other two
 * methods as well.
 */
#include "accounts/windows/prs_fee_in_out_search.h"

#include "accounts/logic/prs_fee.h"
#include "forms/base/filter_panel.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "foundation/message_box.h"
#include "foundation/text_helpers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

TfrmPrsFeeInOutSearch::TfrmPrsFeeInOutSearch(QWidget* parent) : TfrmSearchForm(parent) {}

void TfrmPrsFeeInOutSearch::FormCreate()
{
    TfrmSearchForm::FormCreate();
    SetCaption(QStringLiteral("个人缴费查询"));
    using F = TQuickFilter;
    // The button's callback uses m_filters when it is pressed, not while the panel is being built,
    // so it may name the member that this statement is still assigning.
    m_filters = new TFilterPanel(
        QStringLiteral("pnlFilter"),
        {{.name = "edtUnitName", .caption = "单位名称：", .kind = F::Unit, .readOnly = true, .buttonCaption = "...",
          .onButton = [this] { PickUnits(this, m_filters->IdEditor("edtUnitName"), m_filters->Editor<QLineEdit>("edtUnitName")); }},
         {.name = "cmbType", .caption = "费用类型：", .kind = F::List, .newRow = true},
         {.name = "cmbChargeBy", .caption = "专员：", .kind = F::List, .editable = true},
         {.name = "edtFeeRemark", .caption = "补缴区间：", .newRow = true},
         {.name = "edtFee1", .caption = "应收金额：", .newRow = true},
         {.name = "edtFee2", .caption = "至"},
         {.name = "edtFeePrs", .caption = "缴费人员：", .newRow = true},
         {.name = "edtFeeMonth1", .caption = "费用月份：", .kind = F::Month, .newRow = true},
         {.name = "edtFeeMonth2", .caption = "至", .kind = F::Month},
         {.name = "edtjzdate1", .caption = "缴费时间：", .kind = F::Date, .newRow = true},
         {.name = "edtjzdate2", .caption = "至", .kind = F::Date},
         {.name = "cmbAlready", .caption = "是否确认：", .kind = F::List, .items = {"", "是", "否"}, .newRow = true},
         {.name = "chkFromGZ", .caption = "来自负数工资", .kind = F::Check}},
        cxTabSheet2);
    auto* lay = new QVBoxLayout(cxTabSheet2);
    lay->addWidget(m_filters);
    lay->addStretch(1);
    using C = TGridColumn;
    cxGrid->SetColumns({{"UnitName", "单位名称", 160},     {"PrsName", "姓名", 80},         {"FeeDate", "发生日期", 85, C::Date},
                        {"FeeType", "费用类型", 90},       {"FeeRemark", "补缴区间", 120},   {"FeeMonth", "费用月份", 70},
                        {"FeeIn", "应收金额", 85, C::Money}, {"ByPrsName", "操作员", 70},
                        {"EffectByDate", "缴费日期", 85, C::Date}});
    cxGrid->SetSummaries({{QStringLiteral("UnitName"), TGridSummary::Count}, {QStringLiteral("FeeIn")}});
}

void TfrmPrsFeeInOutSearch::FormShow()
{
    TfrmSearchForm::FormShow();
    auto* type = m_filters->Editor<QComboBox>(QStringLiteral("cmbType"));
    // Refilled at each show and cleared first, or the entries would pile up. The blank first entry
    // lets the user leave the condition unset.
    type->clear();
    type->addItem(QString());
    type->addItems(GetDictValues(QStringLiteral("个人缴费类型")));
    auto* chargeBy = m_filters->Editor<QComboBox>(QStringLiteral("cmbChargeBy"));
    chargeBy->clear();
    chargeBy->addItem(QString());
    chargeBy->addItems(GetChargeByList());
}

void TfrmPrsFeeInOutSearch::bbSearchClick()
{
    auto v = [this](const char* name) { return m_filters->Value(QString::fromLatin1(name)); };
    prsfee::SearchInput in;
    // The units arrive as one text joined by "/": "12/15" becomes the two entries 12 and 15.
    in.unitIds = SplitStr(v("edtUnitName"), QStringLiteral("/"));
    in.chargeBy = v("cmbChargeBy");
    in.feeType = v("cmbType");
    in.feeRemark = v("edtFeeRemark");
    in.feePrs = v("edtFeePrs");
    in.fee1 = v("edtFee1");
    in.fee2 = v("edtFee2");
    in.month1 = v("edtFeeMonth1");
    in.month2 = v("edtFeeMonth2");
    in.date1 = v("edtjzdate1");
    in.date2 = v("edtjzdate2");
    // A ticked box reads as "1". The confirmed state below is passed on as the text of its list:
    // blank, 是 or 否.
    in.fromWages = v("chkFromGZ") == QStringLiteral("1");
    in.confirmed = v("cmbAlready");
    QString message;
    const SqlFragment f = prsfee::SearchSql(in, &message);
    // Empty SQL means the conditions were refused, with the reason in message. Returning here
    // keeps the rows of the last search and the page the user is on.
    if (f.sql.isEmpty()) {
        MsgBox(message, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    ADOQuery->SetSQL(f.sql, f.params);
    ADOQuery->Open();
    // The page changes only after the query has been opened, so a refused search leaves the user
    // at the conditions.
    cxPageControl1->setCurrentIndex(1);
}

void TfrmPrsFeeInOutSearch::bbSaveAsClick() { ExportGrid(cxGrid); }
