/*
 * Shows one month's insurance fees and head counts per client for one kind of insurance, in a grid
 * that can be exported or printed. The kind has to be in the hidden edtInsureType before
 * InitInsureType runs, which adapts the grid, refills the lists, sets a month and loads. Later
 * loads come from the month edit, the radio buttons and the search action, and they go through
 * LoadInsureKPI, which gathers the controls into a filter and reopens ADOQuery. Export and print
 * then work on what the grid and ADOQuery hold.
 */
#include "insurance_month/windows/unit_month_insure_kpi.h"

#include "forms/report/report_print.h"

#include "forms/base/filter_panel.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_columns.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "foundation/business_records.h"
#include "foundation/lookups.h"
#include "foundation/message_box.h"
#include "foundation/sys_para.h"
#include "foundation/dialect.h"
#include "insurance_month/logic/month_list.h"
#include "insurance_month/logic/month_query.h"
#include "insurance_month/windows/month_report.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
using gridcol::col;
using gridcol::money;
// Gives the head counts one common shape, a Number column 60 wide. The caption is decoded as UTF-8
// because it comes in as a plain char literal.
TGridColumn count(const char* field, const char* caption, bool visible = true)
{
    return col(QLatin1String(field), QString::fromUtf8(caption), TGridColumn::Number, 60, visible);
}
}  // namespace

TfrmUnitMonthInsureKPI::TfrmUnitMonthInsureKPI(QWidget* parent) : TfrmMaintenForm(parent)
{
    setWindowTitle(QStringLiteral("每月保险费用汇总"));
    bbSave->setVisible(false);
    for (QAction* a : {bbPrint, pbbPrintView, pbbPrintCustom, bbSaveAs, bbSearch})
        a->setVisible(true);
    for (QAction* a : {pbbPrint, pbbPrintInit})
        a->setVisible(false);
    edtInsureType = NewNamed<QLineEdit>(QStringLiteral("edtInsureType"), this);
    edtInsureType->setVisible(false);

    using F = TQuickFilter;
    // The radio names given here are the ones findChild looks up below. If one is changed in one
    // place only, its pointer stays null and LoadInsureKPI fails when it asks for the checked
    // button.
    auto* panel = new TFilterPanel(
        QStringLiteral("pnlCondition"),
        {{.name = QStringLiteral("edtMonth"), .caption = QStringLiteral("自然月份："), .kind = F::Month},
         {.name = QStringLiteral("CustomType"), .caption = QStringLiteral("客户类型："), .kind = F::Radios,
          .items = {QStringLiteral("全部"), CustomTypeDispatch, CustomTypeAgency},
          .names = {QStringLiteral("rad_All"), QStringLiteral("rad_1"), QStringLiteral("rad_2")}},
         {.name = QStringLiteral("cmbChargeBy"), .caption = QStringLiteral("专员："), .kind = F::List, .editable = true},
         {.name = QStringLiteral("cmbPrs"), .kind = F::List, .shown = false}},
        Panel1);
    // The cast is unchecked, so Panel1 must keep a vertical box layout; index 0 puts the filters
    // above whatever the layout already holds.
    static_cast<QVBoxLayout*>(Panel1->layout())->insertWidget(0, panel);
    edtMonth = panel->Editor<QLineEdit>(QStringLiteral("edtMonth"));
    rad_All = findChild<QRadioButton*>(QStringLiteral("rad_All"));
    rad_1 = findChild<QRadioButton*>(QStringLiteral("rad_1"));
    rad_2 = findChild<QRadioButton*>(QStringLiteral("rad_2"));
    cmbChargeBy = panel->Editor<QComboBox>(QStringLiteral("cmbChargeBy"));
    cmbPrs = panel->Editor<QComboBox>(QStringLiteral("cmbPrs"));

    cxPageControl1->tabBar()->hide();
    auto* box = new QVBoxLayout(cxTabSheet2);
    cxGrid = NewNamed<TDataGrid>(QStringLiteral("cxGrid"), cxTabSheet2);
    cxGrid->SetDataSet(ADOQuery);
    cxGrid->SetColumns({col(QStringLiteral("UnitID"), QStringLiteral("编号")),
                        col(QStringLiteral("UnitName"), QStringLiteral("单位名称"), TGridColumn::Text, 180),
                        col(QStringLiteral("CustomType"), QStringLiteral("客户类型")),
                        col(QStringLiteral("TheMonth"), QStringLiteral("自然月份")),
                        money(QStringLiteral("UnitFee"), QStringLiteral("单位费用")),
                        money(QStringLiteral("PrsFee"), QStringLiteral("个人费用")),
                        count("FirstPrsCount", "期初"),
                        count("NewPrsCount", "增加"),
                        count("ReNewPrsCount", "恢复", false),
                        count("DelPrsCount", "减少"),
                        count("EndPrsCount", "期末"),
                        money(QStringLiteral("CWFee"), QStringLiteral("缴财务")),
                        money(QStringLiteral("UBKFee"), QStringLiteral("单位补缴")),
                        money(QStringLiteral("PBKFee"), QStringLiteral("个人补缴")),
                        money(QStringLiteral("FactUnitFee"), QStringLiteral("结算单位保险"), false),
                        money(QStringLiteral("FactPrsFee"), QStringLiteral("结算个人保险"), false),
                        money(QStringLiteral("FactUBKFee"), QStringLiteral("结算单位补缴"), false),
                        money(QStringLiteral("FactPBKFee"), QStringLiteral("结算个人补缴"), false),
                        money(QStringLiteral("Fee"), QStringLiteral("保险合计")),
                        money(QStringLiteral("FactFee"), QStringLiteral("结算合计"), false),
                        money(QStringLiteral("DiffFee"), QStringLiteral("差额"), false),
                        money(QStringLiteral("TotalDiffFee"), QStringLiteral("累计差额"), false),
                        money(QStringLiteral("Fixed"), QStringLiteral("大病保险"), false),
                        money(QStringLiteral("FactFixed"), QStringLiteral("结算大病保险"))});
    // Summaries refer to columns by field name, so a renamed field must change here as well.
    // Hidden columns such as FactUnitFee and ReNewPrsCount have their sums declared too.
    std::vector<TGridSummary> sums{{QStringLiteral("UnitName"), TGridSummary::Count, 0}};
    for (const char* f : {"UnitFee", "PrsFee", "CWFee", "UBKFee", "PBKFee", "FactUnitFee", "FactPrsFee", "FactUBKFee",
                          "FactPBKFee", "Fee", "FactFee", "DiffFee", "TotalDiffFee", "Fixed", "FactFixed"})
        sums.push_back({QLatin1String(f), TGridSummary::Sum, 2});
    for (const char* f : {"FirstPrsCount", "NewPrsCount", "ReNewPrsCount", "DelPrsCount", "EndPrsCount"})
        sums.push_back({QLatin1String(f), TGridSummary::Sum, 0});
    cxGrid->SetSummaries(sums);
    box->addWidget(cxGrid, 1);

    connect(edtMonth, &QLineEdit::returnPressed, this, &TfrmUnitMonthInsureKPI::LoadInsureKPI);
    // textEdited comes from typing and not from setText, so InitInsureType can set the month
    // without starting a load here. Typing 20240 does nothing yet; the sixth character, as in
    // 202404, loads at once.
    connect(edtMonth, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text.size() == 6)
            LoadInsureKPI();
    });
    // Only the radio buttons reload on a click. A new choice in cmbChargeBy takes effect at the
    // next load.
    for (QRadioButton* rb : {rad_All, rad_1, rad_2})
        connect(rb, &QRadioButton::clicked, this, [this] { LoadInsureKPI(); });
}

// cmbPrs depends on the kind, so this has to run again once the kind is known. The blank first
// entry of cmbChargeBy becomes current after a refill, which drops an earlier choice and leaves
// the filter without a 专员.
void TfrmUnitMonthInsureKPI::fillLists()
{
    cmbPrs->clear();
    cmbPrs->addItems(GetInsureChargeByList(edtInsureType->text()));
    cmbChargeBy->clear();
    cmbChargeBy->addItem(QString());
    cmbChargeBy->addItems(GetChargeByList());
}

void TfrmUnitMonthInsureKPI::FormShow()
{
    TfrmMaintenForm::FormShow();
    fillLists();
}

void TfrmUnitMonthInsureKPI::FormClose(TCloseAction& action)
{
    // The base class runs first because it may set the action itself; the assignment after it
    // makes sure the window is freed on closing.
    TfrmMaintenForm::FormClose(action);
    action = TCloseAction::caFree;
}

// With an unknown kind it returns early, and the columns, the month and the rows stay as they
// were.
void TfrmUnitMonthInsureKPI::InitInsureType()
{
    const QString k = edtInsureType->text();
    if (!IsInsureKind(k))
        return;
    const QString other = GetInsurePrsOther(k);
    std::vector<TGridColumn> columns;
    // The columns are copied, adjusted and set back as a whole; fields other than Fixed pass
    // through unchanged.
    for (int c = 0; c < cxGrid->ColumnCount(); ++c) {
        TGridColumn column = cxGrid->Column(c);
        if (column.field == QLatin1String("Fixed")) {
            // Without a name for the other insurance the column keeps its current caption. Whether
            // it is shown is decided separately, by IsInsureOther.
            if (!other.isEmpty())
                column.caption = other;
            column.visible = IsInsureOther(k);
        }
        columns.push_back(column);
    }
    cxGrid->SetColumns(columns);
    fillLists();
    // Takes the month of the day 30 days ago: on 15 May 2024 that is 15 April, so 202404. It is
    // set before the load below, which reads the edit.
    edtMonth->setText(QDate::currentDate().addDays(-30).toString(QStringLiteral("yyyyMM")));
    LoadInsureKPI();
}

void TfrmUnitMonthInsureKPI::LoadInsureKPI()
{
    monthquery::KpiFilter f;
    f.kind = edtInsureType->text();
    f.month = edtMonth->text().trimmed();
    // A bad month is reported before the query is touched, so the rows of the last load stay in
    // the grid.
    if (!IsMonthStr(f.month)) {
        MsgBox(monthlist::BadMonthMessage(), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    // With 全部 checked neither branch runs and customType keeps its default.
    if (rad_1->isChecked())
        f.customType = CustomTypeDispatch;
    else if (rad_2->isChecked())
        f.customType = CustomTypeAgency;
    // The box is editable, so this may be typed text that is not in the list.
    f.chargeBy = cmbChargeBy->currentText();
    SqlParams params;
    const QString sql = monthquery::KpiSql(f, &params);
    // Empty SQL means there is nothing to run; the dataset keeps its former statement and rows.
    if (sql.isEmpty())
        return;
    ADOQuery->SetSQL(sql, params);
    ADOQuery->Open();
}

void TfrmUnitMonthInsureKPI::bbSearchClick() { LoadInsureKPI(); }
void TfrmUnitMonthInsureKPI::bbSaveAsClick() { ExportGrid(cxGrid); }

void TfrmUnitMonthInsureKPI::print(bool design, bool allVariables)
{
    // The designer opens even without rows. For output, a dataset that was never opened ends
    // quietly, while one opened without rows gives a message.
    if (!design) {
        if (!ADOQuery->Active())
            return;
        if (ADOQuery->IsEmpty()) {
            MsgBox(QStringLiteral("没有查询结果，不能打印！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
            return;
        }
    }
    QHash<QString, QString> variables;
    variables.insert(QStringLiteral("TheMonth"), edtMonth->text());
    if (allVariables) {
        // CustomName is passed only when one client type is chosen; with 全部 the report gets no
        // such variable.
        if (rad_1->isChecked() || rad_2->isChecked())
            variables.insert(QStringLiteral("CustomName"), rad_1->isChecked() ? CustomTypeDispatch : CustomTypeAgency);
        variables.insert(QStringLiteral("CorpName"), GetSysPara(QStringLiteral("CorpName"), QString()));
    }
    PrintListReport(cxGrid, ADOQuery, Caption(), variables, design, this);
}

// Both output commands call print with design off and differ only in the variables: this one adds
// CorpName and, where it applies, CustomName, while the view passes TheMonth alone.
void TfrmUnitMonthInsureKPI::bbPrintClick() { print(false, true); }
void TfrmUnitMonthInsureKPI::pbbPrintViewClick() { print(false, false); }
void TfrmUnitMonthInsureKPI::pbbPrintCustomClick() { print(true, false); }
