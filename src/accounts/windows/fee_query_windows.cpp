/*
 * Turns typed conditions into fee, balance and welfare queries and shows their rows in a grid. The
 * search windows share one block of conditions, read it into a plain struct, have a SQL builder
 * write the statement and fill its parameters, and then switch to the result page. The list
 * windows describe themselves in FormCreate and take their editors from the filter panel
 * afterwards, because the panel gets its filters from that description. Their searches reopen the
 * same ADOQuery in place. The one entry dialog hands its fields to unitaccount and lets the list
 * that opened it search again.
 */
#include "accounts/windows/fee_query_windows.h"

#include "accounts/logic/fee_queries.h"
#include "accounts/logic/unit_account.h"
#include "accounts/windows/account_widgets.h"
#include "forms/base/date_edit.h"
#include "forms/base/filter_panel.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_columns.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "foundation/lookups.h"
#include "foundation/message_box.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace gridcol;

namespace {

// Names and captions are paired by index, so captions needs at least as many entries as names. The
// boxes come back in the order of names, and checkedCodes later relies on that order to find the
// code of a box.
QList<QCheckBox*> feeBoxes(QWidget* parent, const QStringList& names, const QStringList& captions, QGridLayout* grid, int row)
{
    auto* group = new QGroupBox(QStringLiteral("费用类型"), parent);
    auto* h = new QHBoxLayout(group);
    QList<QCheckBox*> boxes;
    for (int i = 0; i < names.size(); ++i) {
        auto* c = NewNamed<QCheckBox>(names.at(i), captions.at(i), group);
        // A new window starts with its fee types all ticked, so the user narrows the query by
        // clearing boxes.
        c->setChecked(true);
        h->addWidget(c);
        boxes << c;
    }
    h->addStretch();
    // Takes one row but both columns, the caption column and the field column, since the group box
    // carries its own title.
    grid->addWidget(group, row, 0, 1, 2);
    return boxes;
}

// Box i stands for code i; nothing else ties the two lists together. With boxes 0 and 2 ticked the
// result is the codes at 0 and 2, in that order. Reordering the boxes of a window without
// reordering its code list would query other types than the captions say. The loop ends with the
// shorter list, and with no box ticked the result is empty.
QStringList checkedCodes(const QList<QCheckBox*>& boxes, const QStringList& codes)
{
    QStringList out;
    for (int i = 0; i < boxes.size() && i < codes.size(); ++i)
        if (boxes.at(i)->isChecked())
            out << codes.at(i);
    return out;
}

// Gives exactly one caption per code, in code order. A code without a name in the lookup is shown
// as the code itself, not skipped, because a missing entry would move the captions appended after
// these six onto the wrong boxes.
QStringList kindCaptions()
{
    QStringList c;
    for (const char* k : {"A01", "A02", "A03", "A04", "A05", "A06"}) {
        const QString n = GetInsureName(QLatin1String(k));
        c << (n.isEmpty() ? QLatin1String(k) : n);
    }
    return c;
}

// Copies what the ledger and account searches have in common. The fee types are not part of it:
// the caller adds them, since the two windows have different boxes and codes.
feequeries::Conditions conditionsOf(const TFeeQueryConditions* c)
{
    feequeries::Conditions out;
    out.unitIds = c->UnitIds();
    out.chargeBy = c->cmbChargeBy->currentText();
    out.deptId = c->edtdeptid->text();
    // The two month boxes are created together, so testing the first covers both. Their text is
    // passed on as typed; nothing is parsed here.
    if (c->edtwagemonth) {
        out.monthFrom = c->edtwagemonth->text();
        out.monthTo = c->edtwagemonth1->text();
    }
    return out;
}

// A ledger query window: its caption, the shared conditions on the condition
// page, 另存为 on the toolbar.
TFeeQueryConditions* conditionPage(TfrmSearchForm* w, const QString& caption, bool months = true)
{
    w->SetCaption(caption);
    auto* page = new QVBoxLayout(w->cxTabSheet2);
    // The months flag decides how many grid rows are taken: with months rows 0 to 3, without them
    // 0 to 2. The windows place their own rows by fixed numbers right after these.
    auto* c = new TFeeQueryConditions(w->cxTabSheet2, months);
    page->addWidget(c);
    page->addStretch();
    w->bbSaveAs->setVisible(true);
    return c;
}

// The query the conditions made, on the result page.
void openResult(TfrmSearchForm* w, const QString& sql, const SqlParams& params)
{
    // The statement and its parameters are set together before Open, so a new search replaces
    // both. The tab changes last, once Open has returned.
    w->ADOQuery->SetSQL(sql, params);
    w->ADOQuery->Open();
    w->cxPageControl1->setCurrentIndex(1);
}

// The toolbar items a list that only shows hides.
const QStringList kShowOnly{QStringLiteral("bbAdd"),     QStringLiteral("bbEdit"), QStringLiteral("bbDel"),   QStringLiteral("bbSetCol"),
                            QStringLiteral("bbRefresh"), QStringLiteral("bbSave"), QStringLiteral("bbSelect")};

// The client filter of a list: 选择 picks one client into the window's
// editors (`id`, `name`, set once the list is described) and searches.
TQuickFilter oneUnitFilter(TfrmListForm* w, QLineEdit* const& id, QLineEdit* const& name)
{
    // The id and name parameters are references to the window's member pointers, and the lambda
    // keeps those references. That matters because the filter is built before Describe, when the
    // editors have not been fetched yet; the pointers are read at the click. Pointers taken by
    // value would keep their early state, and a local variable passed here would be gone by the
    // time of the click, so callers must pass members.
    return {.name = "edtUnitName", .caption = "选择单位：", .kind = TQuickFilter::Unit, .readOnly = true,
            .onButton = [w, &id, &name] {
                // The result of the picker is not looked at: the search follows even when the pick
                // was cancelled, and then runs with whatever the id editor holds.
                PickUnit(w, id, name);
                w->bbSearchClick();
            },
            .width = 220};
}

// The clients' balances (单位帐户余额表, 单位管理费收入表).
TListDescription balanceList(const QString& caption)
{
    // Table and key name the client record, but the rows come from the statement the window sets
    // itself. That statement has to deliver the fields named in the columns, Balance among them,
    // as the sum is taken over it.
    TListDescription d;
    d.caption = caption;
    d.table = QStringLiteral("E_UnitInfo");
    d.key = QStringLiteral("UnitID");
    d.columns = {col(QStringLiteral("RowNo"), QStringLiteral("序号"), TGridColumn::Number, 50),
                 text(QStringLiteral("UnitID"), QStringLiteral("单位ID"), 80, false), text(QStringLiteral("CWCode"), QStringLiteral("财务编号"), 80),
                 text(QStringLiteral("UnitName"), QStringLiteral("单位名称"), 200), money(QStringLiteral("Balance"), QStringLiteral("余额"))};
    d.summaries = {{QStringLiteral("Balance")}};
    d.hide = kShowOnly;
    // Both windows using this description call bbSearchClick from their FormShow, so the list must
    // not open on its own as well.
    d.openOnShow = false;
    return d;
}

// The unit column is for results that span several clients. The welfare list shows one chosen
// client and leaves it out; the welfare query puts it in front. A column added below appears in
// both.
std::vector<TGridColumn> welfareColumns(bool withUnit)
{
    std::vector<TGridColumn> c;
    if (withUnit)
        c.push_back(text(QStringLiteral("UnitName"), QStringLiteral("单位"), 180));
    for (const TGridColumn& x : {col(QStringLiteral("FeeDate"), QStringLiteral("发生日期"), TGridColumn::Date, 90),
                                 text(QStringLiteral("FeeRemark"), QStringLiteral("领用说明"), 180),
                                 text(QStringLiteral("FeeMonth"), QStringLiteral("费用月份"), 70),
                                 text(QStringLiteral("FeePrs"), QStringLiteral("收取人员"), 80),
                                 money(QStringLiteral("FeeIn"), QStringLiteral("借方（收）")),
                                 money(QStringLiteral("FeeOut"), QStringLiteral("贷方（付）")),
                                 text(QStringLiteral("ByPrsName"), QStringLiteral("操作员"), 70),
                                 col(QStringLiteral("ByTime"), QStringLiteral("操作日期"), TGridColumn::Date, 90)})
        c.push_back(x);
    return c;
}
}  // namespace

// ---- shared conditions ----

TFeeQueryConditions::TFeeQueryConditions(QWidget* parent, bool months) : QWidget(parent)
{
    // Rows 0 to 2 hold client, specialist and department, and row 3 the months if wanted. The
    // windows add their rows from 3 or 4 on by number, so a further row here means renumbering
    // theirs.
    grid = new QGridLayout(this);
    edtUnitName = NewNamed<QLineEdit>(QStringLiteral("edtUnitName"));
    edtUnitName->setReadOnly(true);
    edtUnitName->setMinimumWidth(300);
    edtUnitID = NewNamed<QLineEdit>(QStringLiteral("edtUnitID"));
    // The hidden box carries the ids that belong to the names shown, joined by a slash; UnitIds
    // takes them apart again. The visible box is read-only so that names and ids change together
    // through the picker.
    edtUnitID->hide();
    auto* pickUnits = NewButton(QStringLiteral("btnSelectUnit"), QStringLiteral("选择"), this);
    grid->addWidget(new QLabel(QStringLiteral("选择单位："), this), 0, 0);
    grid->addWidget(RowOf(this, {edtUnitName, pickUnits, edtUnitID}), 0, 1);
    cmbChargeBy = NewNamed<QComboBox>(QStringLiteral("cmbChargeBy"), this);
    cmbChargeBy->setEditable(true);
    // Qt makes the first item added to an empty combo box the current one. The blank entry
    // therefore lets the window start with no specialist instead of the first one in the list.
    cmbChargeBy->addItem(QString());
    cmbChargeBy->addItems(GetChargeByList());
    grid->addWidget(new QLabel(QStringLiteral("专员："), this), 1, 0);
    grid->addWidget(cmbChargeBy, 1, 1, Qt::AlignLeft);
    edtdeptname = NewNamed<QLineEdit>(QStringLiteral("edtdeptname"));
    edtdeptname->setReadOnly(true);
    edtdeptid = NewNamed<QLineEdit>(QStringLiteral("edtdeptid"));
    edtdeptid->hide();
    auto* pickDept = NewButton(QStringLiteral("btnSelectDept"), QStringLiteral("选择"), this);
    grid->addWidget(new QLabel(QStringLiteral("选择部门："), this), 2, 0);
    grid->addWidget(RowOf(this, {edtdeptname, pickDept, edtdeptid}), 2, 1);
    if (months) {
        edtwagemonth = NewNamed<QLineEdit>(QStringLiteral("edtwagemonth"));
        edtwagemonth1 = NewNamed<QLineEdit>(QStringLiteral("edtwagemonth1"));
        grid->addWidget(new QLabel(QStringLiteral("费用月份："), this), 3, 0);
        grid->addWidget(RowOf(this, {edtwagemonth, new QLabel(QStringLiteral("至")), edtwagemonth1,
                                     new QLabel(QStringLiteral("（格式：YYYYMM）"))}),
                        3, 1);
    }
    connect(pickUnits, &QPushButton::clicked, this, [this] { PickUnits(window(), edtUnitID, edtUnitName); });
    // Id and name are set or cleared as a pair, so the name shown matches the id queried. Leaving
    // the dialog without accepting empties both, which is also how the user drops the department
    // condition.
    connect(pickDept, &QPushButton::clicked, this, [this] {
        std::unique_ptr<TfrmSelectDept> dlg(NewForm<TfrmSelectDept>(window()));
        if (ExecDialog(dlg.get()) == QDialog::Accepted) {
            edtdeptid->setText(dlg->edtDeptID->text());
            edtdeptname->setText(dlg->edtDeptName->text());
        } else {
            edtdeptid->clear();
            edtdeptname->clear();
        }
    });
}

QStringList TFeeQueryConditions::UnitIds() const
{
    // Empty parts are skipped, so "12/15/" gives 12 and 15, and an empty box gives an empty list,
    // not a list with one empty id.
    return edtUnitID->text().split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// ---- 应收应付查询 ----

TfrmNShutPaySearch::TfrmNShutPaySearch(QWidget* parent) : TfrmSearchForm(parent)
{
    // Has to come first: it creates the conditions object and the grid that the rows below are
    // added to. The months are included, so the rows of this window begin at 4.
    conditions = conditionPage(this, QStringLiteral("应收应付查询"));
    edtys = NewNamed<QCheckBox>(QStringLiteral("edtys"), QStringLiteral("应收"));
    edtyf = NewNamed<QCheckBox>(QStringLiteral("edtyf"), QStringLiteral("应付"));
    conditions->grid->addWidget(new QLabel(QStringLiteral("收付类型："), conditions), 4, 0);
    conditions->grid->addWidget(RowOf(conditions, {edtys, edtyf}), 4, 1);
    // The leading :: is needed because the member feeBoxes hides the function of the same name.
    // The eleven boxes must stand in the order of LedgerQueryFeeTypes: the six insurance kinds at
    // 0 to 5, the other five at 6 to 10.
    feeBoxes = ::feeBoxes(conditions,
                          {QStringLiteral("edtA01"), QStringLiteral("edtA02"), QStringLiteral("edtA03"), QStringLiteral("edtA04"),
                           QStringLiteral("edtA05"), QStringLiteral("edtA06"), QStringLiteral("edtsds"), QStringLiteral("edtmanage"),
                           QStringLiteral("edttieshui"), QStringLiteral("edtwage"), QStringLiteral("edtunitfee")},
                          kindCaptions() + QStringList{QStringLiteral("所得税"), QStringLiteral("管理费"), QStringLiteral("贴税"),
                                                       QStringLiteral("工资"), QStringLiteral("单位费用")},
                          conditions->grid, 5);
    rbPayAll = NewNamed<QRadioButton>(QStringLiteral("rbPayAll"), QStringLiteral("全部"));
    rbPayNo = NewNamed<QRadioButton>(QStringLiteral("rbPayNo"), QStringLiteral("未结算"));
    rbPayYes1 = NewNamed<QRadioButton>(QStringLiteral("rbPayYes1"), QStringLiteral("已结算不存在差额"));
    rbPayYes2 = NewNamed<QRadioButton>(QStringLiteral("rbPayYes2"), QStringLiteral("已结算但存在差额"));
    rbPayAll->setChecked(true);
    conditions->grid->addWidget(new QLabel(QStringLiteral("是否结算："), conditions), 6, 0);
    conditions->grid->addWidget(RowOf(conditions, {rbPayAll, rbPayNo, rbPayYes1, rbPayYes2}), 6, 1);
    // The client's name goes in front of the shared settled-row columns, because a result here can
    // mix several clients. The sums are extended the same way, with a row count before the shared
    // ones.
    std::vector<TGridColumn> columns{text(QStringLiteral("UnitName"), QStringLiteral("单位"), 180)};
    std::vector<TGridSummary> sums{{QString(), TGridSummary::Count}};
    for (const TGridColumn& c : SettledRowColumns())
        columns.push_back(c);
    for (const TGridSummary& s : SettledRowSums())
        sums.push_back(s);
    cxGrid->SetColumns(columns);
    cxGrid->SetSummaries(sums);
}

void TfrmNShutPaySearch::bbSearchClick()
{
    feequeries::Conditions c = conditionsOf(conditions);
    c.feeTypes = checkedCodes(feeBoxes, feequeries::LedgerQueryFeeTypes());
    // Both boxes ticked and both empty mean the same, no restriction by side, and give 0. Only 应收
    // ticked gives 1, only 应付 gives 2.
    const int side = edtys->isChecked() == edtyf->isChecked() ? 0 : edtys->isChecked() ? 1 : 2;
    // Codes the radio choice for the SQL builder: 1 未结算, 2 已结算不存在差额, 3 已结算但存在差额. 全部 has no test of
    // its own and falls through to 0.
    const int settled = rbPayNo->isChecked() ? 1 : rbPayYes1->isChecked() ? 2 : rbPayYes2->isChecked() ? 3 : 0;
    SqlParams params;
    // The builder returns the text and fills params to go with it, so the two must be handed on
    // together.
    const QString sql = feequeries::LedgerQuerySql(c, side, settled, &params);
    openResult(this, sql, params);
}

// Exports the result grid and reads no conditions, so edits on the condition page count only after
// another search.
void TfrmNShutPaySearch::bbSaveAsClick() { ExportGrid(cxGrid); }

// ---- 已收已付查询 ----

TfrmYShutPaySearch::TfrmYShutPaySearch(QWidget* parent) : TfrmSearchForm(parent)
{
    conditions = conditionPage(this, QStringLiteral("已收已付查询"));
    // Thirteen boxes in the order of AccountQueryFeeTypes. The first eleven carry the same names
    // as in the 应收应付 window, and the two welfare types follow at 11 and 12. The captions are fixed
    // texts here, not looked up, and row 4 is the first one free below the months.
    feeBoxes = ::feeBoxes(conditions,
                          {QStringLiteral("edtA01"), QStringLiteral("edtA02"), QStringLiteral("edtA03"), QStringLiteral("edtA04"),
                           QStringLiteral("edtA05"), QStringLiteral("edtA06"), QStringLiteral("edtsds"), QStringLiteral("edtmanage"),
                           QStringLiteral("edttieshui"), QStringLiteral("edtwage"), QStringLiteral("edtunitfee"),
                           QStringLiteral("chfuli"), QStringLiteral("chfulitie")},
                          {QStringLiteral("养老"), QStringLiteral("医疗"), QStringLiteral("工伤"), QStringLiteral("失业"),
                           QStringLiteral("生育"), QStringLiteral("公积金"), QStringLiteral("所得税"), QStringLiteral("管理费"),
                           QStringLiteral("贴税"), QStringLiteral("工资"), QStringLiteral("单位费用"), QStringLiteral("福利"),
                           QStringLiteral("福利费贴税")},
                          conditions->grid, 4);
    cxGrid->SetColumns({text(QStringLiteral("UnitName"), QStringLiteral("单位"), 180),
                        col(QStringLiteral("FeeDate"), QStringLiteral("发生日期"), TGridColumn::Date, 90),
                        text(QStringLiteral("FeeRemark"), QStringLiteral("说明"), 180),
                        text(QStringLiteral("FeeMonth"), QStringLiteral("费用月份"), 70),
                        text(QStringLiteral("FeeType"), QStringLiteral("费用类型"), 80),
                        text(QStringLiteral("FeePrs"), QStringLiteral("缴费人员"), 80),
                        money(QStringLiteral("FeeIn"), QStringLiteral("借方（收）")),
                        money(QStringLiteral("FeeOut"), QStringLiteral("贷方（付）")),
                        text(QStringLiteral("ByPrsName"), QStringLiteral("操作员"), 70),
                        col(QStringLiteral("ByTime"), QStringLiteral("操作日期"), TGridColumn::Date, 90),
                        text(QStringLiteral("Remark"), QStringLiteral("备注"), 120)});
    cxGrid->SetSummaries({{QString(), TGridSummary::Count}, {QStringLiteral("FeeIn")}, {QStringLiteral("FeeOut")}});
    // The rows carry the fee type as a code. It is translated for display only, so the query and
    // its data keep working with the code.
    cxGrid->SetColumnText(QStringLiteral("FeeType"), [](const QVariant& v) { return feequeries::AccountFeeTypeName(v.toString()); });
}

void TfrmYShutPaySearch::bbSearchClick()
{
    // Same path as the 应收应付 search, but this query has no side and no settlement state; the fee
    // types are the only addition to the shared conditions.
    feequeries::Conditions c = conditionsOf(conditions);
    c.feeTypes = checkedCodes(feeBoxes, feequeries::AccountQueryFeeTypes());
    SqlParams params;
    const QString sql = feequeries::AccountQuerySql(c, &params);
    openResult(this, sql, params);
}

void TfrmYShutPaySearch::bbSaveAsClick() { ExportGrid(cxGrid); }

// ---- 单位费用计算列表 ----

TfrmUnitShoutPayNoPayList::TfrmUnitShoutPayNoPayList(QWidget* parent) : TfrmListForm(parent) {}

// The order matters: the base creates the form, Describe builds the filter panel from the filters,
// and only then can the editors be fetched by name. The members must be set before a search, since
// bbSearchClick reads them.
void TfrmUnitShoutPayNoPayList::FormCreate()
{
    TfrmListForm::FormCreate();
    TListDescription d;
    d.caption = QStringLiteral("单位费用计算列表");
    d.table = QStringLiteral("B_ShoutPay");
    d.columns = {text(QStringLiteral("UnitName"), QStringLiteral("单位名称"), 180), text(QStringLiteral("ID"), QStringLiteral("编号"), 60, false),
                 text(QStringLiteral("PayMonth"), QStringLiteral("费用月份"), 70), text(QStringLiteral("FeeName"), QStringLiteral("费用说明"), 200),
                 money(QStringLiteral("TotalPay"), QStringLiteral("费用合计"))};
    d.summaries = {{QStringLiteral("TotalPay")}};
    d.hide = kShowOnly;
    d.filters = {oneUnitFilter(this, edtUnitID, edtUnitName)};
    d.openOnShow = false;
    Describe(d);
    edtUnitName = FilterPanel()->Editor<QLineEdit>(QStringLiteral("edtUnitName"));
    // The id editor is found under the name of the visible one, because both belong to the same
    // unit filter.
    edtUnitID = FilterPanel()->IdEditor(QStringLiteral("edtUnitName"));
}

void TfrmUnitShoutPayNoPayList::FormShow()
{
    TfrmListForm::FormShow();
    // Runs after the base has shown the form, so the list opens filled. It needs the editors that
    // FormCreate fetched.
    bbSearchClick();
}

void TfrmUnitShoutPayNoPayList::bbSearchClick()
{
    SqlParams params;
    // An empty client id is passed to the builder instead of being refused here, unlike in the
    // welfare list, which insists on a client.
    const QString sql = feequeries::NoPayListSql(edtUnitID->text().trimmed(), &params);
    ADOQuery->SetSQL(sql, params);
    ADOQuery->Open();
}

// ---- 单位帐户余额表 ----

TfrmUnitInOutBalance::TfrmUnitInOutBalance(QWidget* parent) : TfrmListForm(parent) {}

void TfrmUnitInOutBalance::FormCreate()
{
    TfrmListForm::FormCreate();
    TListDescription d = balanceList(QStringLiteral("单位帐户余额表"));
    // kShowOnly hides bbRefresh and this list has no filters, so the search button is the way to
    // fetch the balances again.
    d.show = {QStringLiteral("bbSearch")};
    Describe(d);
}

void TfrmUnitInOutBalance::FormShow()
{
    TfrmListForm::FormShow();
    bbSearchClick();
}

void TfrmUnitInOutBalance::bbSearchClick()
{
    // The statement takes no conditions, so there are no parameters to hand over.
    ADOQuery->SetSQL(feequeries::BalanceSql());
    ADOQuery->Open();
}

// ---- 单位管理费收入表 ----

TfrmUnitInOutInCome::TfrmUnitInOutInCome(QWidget* parent) : TfrmListForm(parent) {}

void TfrmUnitInOutInCome::FormCreate()
{
    TfrmListForm::FormCreate();
    TListDescription d = balanceList(QStringLiteral("单位管理费收入表"));
    // Adds the client and a date range to the shared balance description. The range consists of
    // two separate filters, the second captioned 至 so that they read as one, and each is fetched
    // by its own name below.
    d.filters = {oneUnitFilter(this, edtUnitID, edtUnitName),
                 {.name = "edtJZDate", .caption = "日期范围：", .kind = TQuickFilter::Date},
                 {.name = "edtJZDate1", .caption = "至", .kind = TQuickFilter::Date}};
    Describe(d);
    edtUnitName = FilterPanel()->Editor<QLineEdit>(QStringLiteral("edtUnitName"));
    edtUnitID = FilterPanel()->IdEditor(QStringLiteral("edtUnitName"));
    edtJZDate = FilterPanel()->Editor<TDateEdit>(QStringLiteral("edtJZDate"));
    edtJZDate1 = FilterPanel()->Editor<TDateEdit>(QStringLiteral("edtJZDate1"));
}

void TfrmUnitInOutInCome::FormShow()
{
    TfrmListForm::FormShow();
    bbSearchClick();
}

void TfrmUnitInOutInCome::bbSearchClick()
{
    SqlParams params;
    // The search at show takes this path too, so the builder has to cope with a client id that is
    // still empty.
    const QString sql = feequeries::IncomeSql(edtUnitID->text().trimmed(), DateOf(edtJZDate), DateOf(edtJZDate1), &params);
    ADOQuery->SetSQL(sql, params);
    ADOQuery->Open();
}

// ---- 单位福利费领用 ----

TfrmUnitFuliFeeOut::TfrmUnitFuliFeeOut(QWidget* parent) : TfrmListForm(parent) {}

void TfrmUnitFuliFeeOut::FormCreate()
{
    TfrmListForm::FormCreate();
    TListDescription d;
    d.caption = QStringLiteral("单位福利费领用");
    d.table = QStringLiteral("B_UnitFeeInOut");
    d.columns = welfareColumns(false);
    d.summaries = {{QStringLiteral("FeeOut")}, {QStringLiteral("FeeIn")}};
    // Editing and deleting are hidden and adding is shown: from this list a welfare use can be
    // registered, but not changed or removed.
    d.hide = {QStringLiteral("bbEdit"), QStringLiteral("bbDel"), QStringLiteral("bbFind"), QStringLiteral("bbSetCol")};
    d.show = {QStringLiteral("bbAdd"), QStringLiteral("bbSearch")};
    d.filters = {oneUnitFilter(this, edtUnitID, edtUnitName),
                 {.name = "edtBeginDate", .caption = "费用日期：", .kind = TQuickFilter::Date},
                 {.name = "edtEndDate", .caption = "至", .kind = TQuickFilter::Date}};
    // bbSearchClick demands a client, so the list waits for a pick instead of opening at show.
    d.openOnShow = false;
    Describe(d);
    bbAdd->setText(QStringLiteral("领用登记"));
    edtUnitName = FilterPanel()->Editor<QLineEdit>(QStringLiteral("edtUnitName"));
    edtUnitID = FilterPanel()->IdEditor(QStringLiteral("edtUnitName"));
    edtBeginDate = FilterPanel()->Editor<TDateEdit>(QStringLiteral("edtBeginDate"));
    edtEndDate = FilterPanel()->Editor<TDateEdit>(QStringLiteral("edtEndDate"));
}

void TfrmUnitFuliFeeOut::bbSearchClick()
{
    // Without a client the method returns before touching ADOQuery, so rows of an earlier search
    // stay in place. The client filter also ends up here, so closing its picker with no client set
    // brings this message.
    if (edtUnitID->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("请先选择单位名称！"), kHint, MB_OK | MB_ICONINFORMATION);
        return;
    }
    SqlParams params;
    const QString sql = unitaccount::WelfareSql(edtUnitID->text().trimmed(), DateOf(edtBeginDate), DateOf(edtEndDate), &params);
    ADOQuery->SetSQL(sql, params);
    ADOQuery->Open();
}

void TfrmUnitFuliFeeOut::bbAddClick()
{
    // The dialog shows the client read-only and takes it from this list, so one must be chosen
    // before it opens.
    if (edtUnitID->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("请选择单位!"), kHint, MB_OK | MB_ICONINFORMATION);
        return;
    }
    std::unique_ptr<TfrmUnitFuliFeeOutMainten> dlg(NewForm<TfrmUnitFuliFeeOutMainten>(this));
    dlg->edtUnitID->setText(edtUnitID->text());
    dlg->edtUnitName->setText(edtUnitName->text());
    // Must be set before ExecDialog, as the save happens while that call runs. Searching again
    // brings the new row into the list; capturing this is fine because the dialog is destroyed at
    // the end of this method.
    dlg->AfterSave = [this] { bbSearchClick(); };
    ExecDialog(dlg.get());
}

TfrmUnitFuliFeeOutMainten::TfrmUnitFuliFeeOutMainten(QWidget* parent) : TfrmMaintenForm(parent)
{
    SetCaption(QStringLiteral("单位福利费领用登记"));
    cxPageControl1->setTabText(0, QStringLiteral("领用登记"));
    TEntryLayout f(cxTabSheet2);
    // Hidden because the opener fills it: the id goes into the saved record, while the user sees
    // only the name.
    edtUnitID = f.hidden(QStringLiteral("edtUnitID"));
    edtID = f.hidden(QStringLiteral("edtID"));
    edtUnitName = f.line(QStringLiteral("edtUnitName"), QStringLiteral("单位名称："), true);
    edtFeeDate = f.line(QStringLiteral("edtFeeDate"), QStringLiteral("发生日期："));
    edtFeeMonth = f.line(QStringLiteral("edtFeeMonth"), QStringLiteral("费用月份："));
    edtFee = f.line(QStringLiteral("edtFee"), QStringLiteral("实际金额："));
    edtFeePrs = f.line(QStringLiteral("edtFeePrs"), QStringLiteral("领用人员："));
    cmbRemark = f.combo(QStringLiteral("cmbRemark"), QStringLiteral("领用说明："), true, {});
    edtMemo = f.line(QStringLiteral("edtMemo"), QStringLiteral("备注："));
    // Date and month both start from today, so 5 March 2024 gives 2024-03-05 and 202403. They are
    // separate fields: changing the date later leaves the month as it is, so a use can be booked
    // to another month.
    edtFeeDate->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    edtFeeMonth->setText(QDate::currentDate().toString(QStringLiteral("yyyyMM")));
}

void TfrmUnitFuliFeeOutMainten::bbSaveClick()
{
    unitaccount::WelfareInput in;
    in.unitId = edtUnitID->text().trimmed();
    // Date, month and amount are handed over as text, exactly as typed; SaveWelfareUse reports
    // through its outcome whether the entry was accepted.
    in.date = edtFeeDate->text();
    in.month = edtFeeMonth->text();
    in.amount = edtFee->text();
    in.feePrs = edtFeePrs->text().trimmed();
    in.remark = cmbRemark->currentText().trimmed();
    in.memo = edtMemo->text().trimmed();
    const settlement::Outcome out = unitaccount::SaveWelfareUse(in);
    // On failure the message is shown and the dialog stays open with its input, so the user can
    // correct it and save again.
    if (!out.ok) {
        ShowOutcome(this, out);
        return;
    }
    // The callback is optional, hence the test. It runs before accept, so the list behind has
    // searched again by the time the dialog closes.
    if (AfterSave)
        AfterSave();
    accept();
}

// ---- 福利费领用查询 ----

TfrmFuliSearch::TfrmFuliSearch(QWidget* parent) : TfrmSearchForm(parent)
{
    // False leaves out the month range, since this query works with dates. Row 3 is therefore free
    // and takes the receiver, row 4 the date range.
    conditions = conditionPage(this, QStringLiteral("福利费领用查询"), false);
    edtfeeprs = NewNamed<QLineEdit>(QStringLiteral("edtfeeprs"));
    conditions->grid->addWidget(new QLabel(QStringLiteral("领取人："), conditions), 3, 0);
    conditions->grid->addWidget(RowOf(conditions, {edtfeeprs}), 3, 1);
    edtBeginDate = NewDateEdit(QStringLiteral("edtBeginDate"));
    edtEndDate = NewDateEdit(QStringLiteral("edtEndDate"));
    conditions->grid->addWidget(new QLabel(QStringLiteral("费用日期："), conditions), 4, 0);
    conditions->grid->addWidget(RowOf(conditions, {edtBeginDate, new QLabel(QStringLiteral("至")), edtEndDate}), 4, 1);
    cxGrid->SetColumns(welfareColumns(true));
    cxGrid->SetSummaries({{QString(), TGridSummary::Count}, {QStringLiteral("FeeOut")}, {QStringLiteral("FeeIn")}});
}

void TfrmFuliSearch::bbSearchClick()
{
    // Filled field by field instead of through conditionsOf, because the welfare query has its own
    // struct with a receiver and two dates in place of months and fee types.
    feequeries::WelfareConditions c;
    c.unitIds = conditions->UnitIds();
    c.chargeBy = conditions->cmbChargeBy->currentText();
    c.deptId = conditions->edtdeptid->text();
    c.receiver = edtfeeprs->text();
    c.from = DateOf(edtBeginDate);
    c.to = DateOf(edtEndDate);
    SqlParams params;
    const QString sql = feequeries::WelfareQuerySql(c, &params);
    openResult(this, sql, params);
}

void TfrmFuliSearch::bbSaveAsClick() { ExportGrid(cxGrid); }
