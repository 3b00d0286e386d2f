/*
 * Shows fee and head-count totals by client, with the sub-units of a clicked client in a second
 * grid below. The constructor builds the filter panel and both grids; for windows other than A04 a
 * kind chooser sets the hidden edtInsureType, which InsureType() reads wherever the kind is
 * needed. LoadFeeSummary turns the filters into SQL for the upper grid and closes the lower one,
 * and a click on an upper row fills the lower through ADOQuery1. Export and printing take the
 * upper grid only.
 */
#include "insurance_month/windows/insure_month_fee_search.h"

#include "forms/report/report_print.h"

#include "forms/base/filter_panel.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_columns.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "foundation/business_records.h"
#include "foundation/dialect.h"
#include "foundation/lookups.h"
#include "foundation/message_box.h"
#include "foundation/operator_info.h"
#include "foundation/sys_para.h"
#include "insurance/windows/kind_chooser.h"
#include "insurance_month/logic/month_list.h"
#include "insurance_month/logic/month_query.h"
#include "insurance_month/windows/month_report.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTableView>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using gridcol::col;
using gridcol::money;
// Head-count column; the caption is decoded as UTF-8 because the callers pass Chinese literals,
// while field names are ASCII.
TGridColumn count(const char* field, const char* caption, bool visible = true)
{
    return col(QLatin1String(field), QString::fromUtf8(caption), TGridColumn::Number, 60, visible);
}

// Both grids share this list: the detail swaps the three client columns for SubUnitName. With
// A04's two extra fees the totals come to 25 columns, without them 23; the detail has 23 and 21.
std::vector<TGridColumn> totalColumns(bool detail, bool a04)
{
    std::vector<TGridColumn> c;
    if (detail)
        c.push_back(col(QStringLiteral("SubUnitName"), QStringLiteral("二级单位"), TGridColumn::Text, 140));
    else
        c.insert(c.end(), {col(QStringLiteral("cwcode"), QStringLiteral("财务编号")),
                           col(QStringLiteral("UnitID"), QStringLiteral("单位编号")),
                           col(QStringLiteral("UnitName"), QStringLiteral("单位名称"), TGridColumn::Text, 180)});
    c.insert(c.end(), {col(QStringLiteral("chargeby"), QStringLiteral("专员")),
                       col(QStringLiteral("UnitInsureCode"), QStringLiteral("保险号")),
                       money(QStringLiteral("UnitFee"), QStringLiteral("单位缴费")),
                       money(QStringLiteral("PrsFee"), QStringLiteral("个人缴费"))});
    if (a04)
        c.push_back(money(QStringLiteral("CreateUnitFee"), QStringLiteral("生育缴费")));
    // Starts hidden, as does FixedBKFee below; InitInsureType shows or hides the two and renames
    // them by kind.
    c.push_back(money(QStringLiteral("InsureFixed"), QStringLiteral("大病保险"), false));
    // Other1Fee to Other5Fee share one caption and start hidden; InitInsureType passes them on
    // unchanged.
    for (int i = 1; i <= 5; ++i)
        c.push_back(money(QStringLiteral("Other%1Fee").arg(i), QStringLiteral("其他费用"), false));
    c.insert(c.end(), {money(QStringLiteral("UBKFee"), QStringLiteral("单位补缴")),
                       money(QStringLiteral("PBKFee"), QStringLiteral("个人补缴"))});
    if (a04)
        c.push_back(money(QStringLiteral("CreateUBKFee"), QStringLiteral("生育补缴")));
    c.insert(c.end(), {money(QStringLiteral("FixedBKFee"), QStringLiteral("大病补缴"), false),
                       money(QStringLiteral("FeeTotal"), QStringLiteral("费用合计")), count("PrsCount", "人数", false),
                       count("FirstPrsCount", "期初人数"), count("NewPrsCount", "新增"), count("ReNewPrsCount", "恢复"),
                       count("DelPrsCount", "减少"), count("EndPrsCount", "期末人数")});
    return c;
}

// countField has to be a column of the grid concerned: UnitName for the totals, SubUnitName for
// the detail. The two coupled fees are summed only where totalColumns adds their columns.
std::vector<TGridSummary> totalSummaries(const QString& countField, bool a04)
{
    std::vector<TGridSummary> s{{countField, TGridSummary::Count, 0}};
    QStringList sums{QStringLiteral("PrsFee"), QStringLiteral("UnitFee"), QStringLiteral("UBKFee"), QStringLiteral("PBKFee"),
                     QStringLiteral("InsureFixed"), QStringLiteral("FeeTotal"), QStringLiteral("FixedBKFee")};
    if (a04)
        sums << QStringLiteral("CreateUnitFee") << QStringLiteral("CreateUBKFee");
    for (const QString& f : sums)
        s.push_back({f, TGridSummary::Sum, 2});
    for (const char* f : {"PrsCount", "FirstPrsCount", "NewPrsCount", "ReNewPrsCount", "DelPrsCount", "EndPrsCount"})
        s.push_back({QLatin1String(f), TGridSummary::Sum, 0});
    return s;
}

}  // namespace

TfrmInsureMonthFeeSearch::TfrmInsureMonthFeeSearch(bool a04, QWidget* parent) : TfrmMaintenForm(parent), m_a04(a04)
{
    setWindowTitle(QStringLiteral("每月单位数据汇总"));
    bbSave->setVisible(false);
    for (QAction* a : {bbPrint, pbbPrintView, pbbPrintCustom, bbSaveAs, bbSearch})
        a->setVisible(true);
    for (QAction* a : {pbbPrint, pbbPrintInit})
        a->setVisible(false);

    // The kind lives in a field the operator does not see: fixed to A04 here, or written by
    // rbType1Click from the chooser.
    edtInsureType = NewNamed<QLineEdit>(QStringLiteral("edtInsureType"), this);
    edtInsureType->setVisible(false);
    if (a04) {
        edtInsureType->setText(QStringLiteral("A04"));
    } else {
        pnlInsureTypeSel = NewKindChooser(this, rbType, [this] { rbType1Click(); });
        static_cast<QVBoxLayout*>(Panel1->layout())->insertWidget(0, pnlInsureTypeSel);
    }

    using F = TQuickFilter;
    // The names given here are the keys by which the editors, id fields and radio buttons are
    // fetched below, so a name changed in one place must be changed in both.
    m_panel = new TFilterPanel(
        QStringLiteral("pnlCondition"),
        {{.name = QStringLiteral("edtUnitName"), .caption = QStringLiteral("选择单位："), .kind = F::Unit,
          .onButton = [this] { edtUnitNamePropertiesButtonClick(); }},
         {.name = QStringLiteral("edtTheMonth"), .caption = QStringLiteral("自然月份："), .kind = F::Month},
         {.name = QStringLiteral("CustomType"), .caption = QStringLiteral("客户类型："), .kind = F::Radios,
          .items = {QStringLiteral("全部"), CustomTypeDispatch, CustomTypeAgency},
          .names = {QStringLiteral("rad_All"), QStringLiteral("rad_1"), QStringLiteral("rad_2")}},
         {.name = QStringLiteral("edtdeptname"), .caption = QStringLiteral("选择部门："), .kind = F::Unit, .readOnly = true,
          .idName = QStringLiteral("edtdeptid"), .buttonName = QStringLiteral("edtdeptnameButton"),
          .onButton = [this] { edtdeptnamePropertiesButtonClick(); }},
         {.name = QStringLiteral("edtUnitSource"), .caption = QStringLiteral("所属："), .kind = F::List, .editable = true},
         {.name = QStringLiteral("cmbChargeBy"), .caption = QStringLiteral("专员："), .kind = F::List, .editable = true,
          .labelName = QStringLiteral("lblChargeBy")}},
        Panel1);
    // Index 1 puts the filters under the kind chooser, which took index 0; A04 has no chooser and
    // uses 0.
    static_cast<QVBoxLayout*>(Panel1->layout())->insertWidget(a04 ? 0 : 1, m_panel);
    edtUnitName = m_panel->Editor<QLineEdit>(QStringLiteral("edtUnitName"));
    edtUnitID = m_panel->IdEditor(QStringLiteral("edtUnitName"));
    edtUnitNameButton = m_panel->Button(QStringLiteral("edtUnitName"));
    edtTheMonth = m_panel->Editor<QLineEdit>(QStringLiteral("edtTheMonth"));
    rad_All = findChild<QRadioButton*>(QStringLiteral("rad_All"));
    rad_1 = findChild<QRadioButton*>(QStringLiteral("rad_1"));
    rad_2 = findChild<QRadioButton*>(QStringLiteral("rad_2"));
    edtdeptname = m_panel->Editor<QLineEdit>(QStringLiteral("edtdeptname"));
    edtdeptid = m_panel->IdEditor(QStringLiteral("edtdeptname"));
    edtUnitSource = m_panel->Editor<QComboBox>(QStringLiteral("edtUnitSource"));
    lblChargeBy = m_panel->Label(QStringLiteral("cmbChargeBy"));
    cmbChargeBy = m_panel->Editor<QComboBox>(QStringLiteral("cmbChargeBy"));
    // clearing the picked names drops the picked clients too
    connect(edtUnitName, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The query takes its clients from edtUnitID, not from the visible names, so ids left
        // behind would narrow the list with nothing on screen to show it.
        if (text.isEmpty())
            edtUnitID->clear();
    });

    cxPageControl1->setTabText(0, QStringLiteral("生成数据浏览"));
    auto* box = new QVBoxLayout(cxTabSheet2);
    auto* split = new QSplitter(Qt::Vertical, cxTabSheet2);
    cxGrid = NewNamed<TDataGrid>(QStringLiteral("cxGrid"), split);
    cxGrid->SetDataSet(ADOQuery);
    cxGrid->SetColumns(totalColumns(false, a04));
    cxGrid->SetSummaries(totalSummaries(QStringLiteral("UnitName"), a04));
    cxGrid1 = NewNamed<TDataGrid>(QStringLiteral("cxGrid1"), split);
    ADOQuery1 = new TQueryDataSet(this);
    cxGrid1->SetDataSet(ADOQuery1);
    cxGrid1->SetColumns(totalColumns(true, a04));
    cxGrid1->SetSummaries(totalSummaries(QStringLiteral("SubUnitName"), a04));
    box->addWidget(split, 1);
    // clicked comes from the mouse only, so moving through the upper grid by keyboard leaves the
    // detail as it is.
    connect(cxGrid->View(), &QTableView::clicked, this, [this](const QModelIndex& index) { cxGridDBTableViewCellClick(index.row()); });
}

QString TfrmInsureMonthFeeSearch::InsureType() const { return edtInsureType->text(); }

void TfrmInsureMonthFeeSearch::FormShow()
{
    TfrmMaintenForm::FormShow();
    cmbChargeBy->clear();
    // The blank first entry becomes the current one, so the 专员 text starts empty; this also covers
    // operators from whom the field is hidden below.
    cmbChargeBy->addItem(QString());
    cmbChargeBy->addItems(GetChargeByList());
    m_panel->SetShown(QStringLiteral("cmbChargeBy"), OperatorInfo.IfAdmin == QLatin1String("1"));
    // The local clock's month is a first value; InitInsureType puts the server's month over it.
    edtTheMonth->setText(QDate::currentDate().toString(QStringLiteral("yyyyMM")));
    cxPageControl1->setCurrentIndex(0);
    edtUnitSource->clear();
    edtUnitSource->addItem(QString());
    edtUnitSource->addItems(GetDictValues(QStringLiteral("单位所属")));
}

void TfrmInsureMonthFeeSearch::FormClose(TCloseAction& action)
{
    TfrmMaintenForm::FormClose(action);
    // The window is freed on closing, whatever action the base has chosen.
    action = TCloseAction::caFree;
}

// Runs after the kind is set: resets the month to the server's, replacing a typed one, fits the
// InsureFixed and FixedBKFee columns of both grids to the kind, and loads the totals. An unknown
// kind changes nothing.
void TfrmInsureMonthFeeSearch::InitInsureType()
{
    const QString k = InsureType();
    if (!IsInsureKind(k))
        return;
    edtTheMonth->setText(GetServerMonth());
    const QString other = GetInsurePrsOther(k);
    const bool shown = IsInsureOther(k);
    for (TDataGrid* g : {cxGrid, cxGrid1}) {
        // SetColumns is given the whole list, so every column is copied and only these two are
        // altered on the way.
        std::vector<TGridColumn> columns;
        for (int c = 0; c < g->ColumnCount(); ++c) {
            TGridColumn column = g->Column(c);
            if (column.field == QLatin1String("InsureFixed") || column.field == QLatin1String("FixedBKFee")) {
                // Example: for the name 大病 the two captions become 大病 and 大病补缴; an empty name
                // leaves the captions as they were.
                if (!other.isEmpty())
                    column.caption = column.field == QLatin1String("InsureFixed") ? other : other + QStringLiteral("补缴");
                column.visible = shown;
            }
            columns.push_back(column);
        }
        g->SetColumns(columns);
    }
    LoadFeeSummary();
}

void TfrmInsureMonthFeeSearch::rbType1Click()
{
    // Button k stands for kind A0(k + 1), so index 2 gives A03; the null test lets a kind have no
    // button.
    for (int k = 0; k < 6; ++k)
        if (rbType[k] && rbType[k]->isChecked())
            edtInsureType->setText(QStringLiteral("A0%1").arg(k + 1));
    setWindowTitle(GetInsureName(InsureType()) + QStringLiteral("每月保险费用汇总查询"));
    InitInsureType();
}

void TfrmInsureMonthFeeSearch::LoadFeeSummary()
{
    monthquery::FeeSummaryFilter f;
    f.kind = InsureType();
    f.month = edtTheMonth->text().trimmed();
    // An empty month passes this test and goes into the filter empty; any other text must satisfy
    // IsMonthStr, or the grids keep what they show.
    if (!f.month.isEmpty() && !IsMonthStr(f.month)) {
        MsgBox(monthlist::BadMonthMessage(), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    // With rad_All checked neither branch runs and customType keeps its initial value.
    if (rad_1->isChecked())
        f.customType = CustomTypeDispatch;
    else if (rad_2->isChecked())
        f.customType = CustomTypeAgency;
    f.deptId = edtdeptid->text().trimmed();
    f.unitSource = edtUnitSource->currentText().trimmed();
    f.unitIds = edtUnitID->text();
    f.chargeBy = cmbChargeBy->currentText();
    SqlParams params;
    const QString sql = monthquery::FeeSummarySql(f, &params);
    if (sql.isEmpty())
        return;
    ADOQuery->SetSQL(sql, params);
    ADOQuery->Open();
    // The detail belonged to a row of the previous result, so it is closed until a row is clicked
    // again.
    ADOQuery1->Close();
}

void TfrmInsureMonthFeeSearch::bbSearchClick() { LoadFeeSummary(); }

void TfrmInsureMonthFeeSearch::edtUnitNamePropertiesButtonClick() { PickUnits(this, edtUnitID, edtUnitName); }

void TfrmInsureMonthFeeSearch::edtdeptnamePropertiesButtonClick()
{
    auto* picker = NewForm<TfrmSelectDept>(this);
    if (ExecDialog(picker) == QDialog::Accepted && !picker->edtDeptID->text().isEmpty() &&
        !picker->edtDeptName->text().isEmpty()) {
        edtdeptid->setText(picker->edtDeptID->text());
        edtdeptname->setText(picker->edtDeptName->text());
    } else {
        // Cancelling, or accepting without both id and name, clears the department; the name field
        // is read-only, so this is how the filter is removed.
        edtdeptid->clear();
        edtdeptname->clear();
    }
    // The texts have been copied by now; without the delete, each pick could leave another dialog
    // alive under this window.
    delete picker;
}

void TfrmInsureMonthFeeSearch::cxGridDBTableViewCellClick(int row)
{
    if (!ADOQuery->Active() || ADOQuery->IsEmpty() || row < 0 || !ADOQuery->EnsureRow(row))
        return;
    SqlParams params;
    // Client and month come from the clicked row, not from the filter, whose month may be empty or
    // changed since the search.
    const QString sql = monthquery::FeeSummaryDetailSql(InsureType(), ADOQuery->Value(row, QStringLiteral("UnitID")).toString(),
                                                        ADOQuery->Value(row, QStringLiteral("TheMonth")).toString(), &params);
    if (sql.isEmpty())
        return;
    ADOQuery1->SetSQL(sql, params);
    ADOQuery1->Open();
}

void TfrmInsureMonthFeeSearch::bbSaveAsClick() { ExportGrid(cxGrid); }

void TfrmInsureMonthFeeSearch::print(bool design)
{
    const QString month = edtTheMonth->text().trimmed();
    // Designing the report skips these checks, so it can be started without a month or a result.
    // Printing and preview need a valid month and a non-empty result; with no query open they end
    // silently.
    if (!design) {
        if (month.isEmpty()) {
            MsgBox(QStringLiteral("请填写月份！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
            edtTheMonth->setFocus();
            return;
        }
        if (!IsMonthStr(month)) {
            MsgBox(monthlist::BadMonthMessage(), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
            return;
        }
        if (!ADOQuery->Active())
            return;
        if (ADOQuery->IsEmpty()) {
            MsgBox(QStringLiteral("没有查询结果，不能打印！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
            return;
        }
    }
    QHash<QString, QString> variables;
    variables.insert(QStringLiteral("InsureMonth"), monthquery::FeeSummaryInsureMonth(InsureType(), month, m_a04));
    variables.insert(QStringLiteral("CorpName"), GetSysPara(QStringLiteral("CorpName"), QString()));
    PrintListReport(cxGrid, ADOQuery, Caption(), variables, design, this);
}

// Printing and preview both pass false and so share the same checks and report call.
void TfrmInsureMonthFeeSearch::bbPrintClick() { print(false); }
void TfrmInsureMonthFeeSearch::pbbPrintViewClick() { print(false); }
void TfrmInsureMonthFeeSearch::pbbPrintCustomClick() { print(true); }
