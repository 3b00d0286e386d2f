/*
 * Turns a list of search conditions into filter widgets and, on a search, into one SQL statement
 * with bound values whose rows fill the grid. Each window's constructor hands its description to
 * Describe, which keeps it and builds the widgets; BuildQuery later walks the same list and finds
 * each widget again by name, so the names used in the two must agree. The description's SQL has to
 * stop inside an open where clause, because conditions are appended as " and ..." and the tail
 * comes last. Several conditions use fixed widget names, so a window can hold only one of each
 * such kind.
 */
#include "clients/windows/contract_queries.h"

#include "clients/logic/person_store.h"
#include "clients/windows/person_queries.h"
#include "forms/base/date_edit.h"
#include "forms/base/filter_panel.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "foundation/business_records.h"
#include "foundation/dialect.h"
#include "foundation/lookups.h"
#include "foundation/message_box.h"

#include <QAbstractItemView>
#include <QTableView>
#include <QToolBar>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace prsstore;

namespace {

using C = TQueryCondition;

// Gives the year-month-day text form, in which text order equals date order.
QString iso(const QDate& d) { return d.toString(Qt::ISODate); }

// Narrows the query to rows whose company meets a condition on E_UnitInfo. `column` and `where` go
// into the statement as they stand, so they must come from code; what the operator typed travels
// only in `value`. `where` must hold exactly one "?", since one value is bound.
void inCompanies(SqlFragment& q, const QString& column, const QString& where, const QVariant& value)
{
    q.sql += QStringLiteral(" and ") + column + QStringLiteral(" in (select UnitID from E_UnitInfo where ") + where +
             QStringLiteral(")");
    // Values are matched to "?" marks by position, so each one is appended together with the text
    // that holds its mark.
    q.params << value;
}

}  // namespace

TfrmContractQuery::TfrmContractQuery(QWidget* parent) : TfrmSearchForm(parent) {}

// Builds the condition bar from the description. The windows here call it once, from their
// constructors; a second call would put another panel and layout on the same page.
void TfrmContractQuery::Describe(const TContractQueryDescription& d)
{
    // Kept for the window's lifetime, because FormShow and BuildQuery go through the same
    // conditions later.
    m_desc = d;
    SetCaption(d.caption);
    QWidget* page = cxTabSheet2;
    // On a single page the conditions sit above the grid in the first tab. removeTab takes the
    // second page out of the tab widget without deleting it, hence the explicit hide. The cast
    // relies on the first page having a vertical box layout.
    if (d.singlePage) {
        page = NewNamed<QWidget>(QStringLiteral("pnlConditions"), cxTabSheet1);
        static_cast<QVBoxLayout*>(cxTabSheet1->layout())->insertWidget(0, page);
        cxPageControl1->removeTab(cxPageControl1->indexOf(cxTabSheet2));
        cxTabSheet2->hide();
    }
    // each condition starts a row of the bar; a range's second date stands beside its first
    using F = TQuickFilter;
    std::vector<TQuickFilter> filters;
    for (const TQueryCondition& c : d.conditions) {
        // A hidden condition still gets its filter entry, only with `shown` false, and BuildQuery
        // still goes through it.
        TQuickFilter f{.name = c.name, .caption = c.caption, .shown = !c.hidden, .newRow = true};
        switch (c.kind) {
        case C::Units:
        case C::Dept: {
            // Company and department share one shape: a name box, a code box and a "..." button.
            // Their widget names are fixed and the condition's own name is not used, as BuildQuery
            // reads edtUnitID and edtDeptID directly.
            const bool units = c.kind == C::Units;
            f.name = units ? QStringLiteral("edtUnitName") : QStringLiteral("edtDeptName");
            f.kind = F::Unit;
            f.idName = units ? QStringLiteral("edtUnitID") : QStringLiteral("edtDeptID");
            // Dropping the three letters "edt" gives the button's name: edtUnitName becomes
            // btnUnitName.
            f.buttonName = QStringLiteral("btn") + f.name.mid(3);
            f.buttonCaption = QStringLiteral("...");
            // Copied out of `f`, which is gone or reused by the time the button is clicked; the
            // lambda must not refer to it.
            const QString nameField = f.name, codeField = f.idName;
            const bool clears = c.cancelClears;
            // Runs on each click and looks the boxes up only then, since the panel that holds them
            // is made further down.
            f.onButton = [this, units, clears, nameField, codeField] {
                auto* name = Editor<QLineEdit>(nameField);
                auto* code = Editor<QLineEdit>(codeField);
                if (units) {
                    auto* dlg = NewForm<TfrmSelectUnit>(this);
                    dlg->SetAllUnits(true);
                    dlg->bbSelect->setVisible(true);
                    // Several companies may be picked. Names and codes are each joined with "/",
                    // so codes A1 and B2 leave "A1/B2" in the code box, the text BuildQuery later
                    // passes to UnitListCondition. Cancelling leaves both boxes as they were.
                    dlg->cxGrid->View()->setSelectionMode(QAbstractItemView::ExtendedSelection);
                    if (ExecDialog(dlg) == QDialog::Accepted) {
                        name->setText(dlg->SelectedValues(QStringLiteral("UnitName")).join(QLatin1Char('/')));
                        code->setText(dlg->SelectedValues(QStringLiteral("UnitID")).join(QLatin1Char('/')));
                    }
                    // The picker is deleted here on both ways out of the lambda, so its values
                    // must have been read before this point.
                    delete dlg;
                    return;
                }
                auto* dlg = NewForm<TfrmSelectDept>(this);
                // Accepting with an empty department code counts as choosing nothing. Then, as
                // after a cancel, the boxes are emptied if the condition has cancelClears set, and
                // otherwise keep the earlier choice.
                if (ExecDialog(dlg) == QDialog::Accepted && !dlg->edtDeptID->text().isEmpty()) {
                    name->setText(dlg->edtDeptName->text());
                    code->setText(dlg->edtDeptID->text());
                } else if (clears) {
                    name->clear();
                    code->clear();
                }
                delete dlg;
            };
            break;
        }
        case C::ChargeBy:
        case C::CompanyDict:
            // The fallback name cmbChargeBy is repeated in FormShow and BuildQuery; change it in
            // all three places. Two combo conditions in one window need different names, as the
            // company windows' 所属 and 单位分组 boxes have.
            if (f.name.isEmpty())
                f.name = QStringLiteral("cmbChargeBy");
            f.kind = F::List;
            f.editable = true;
            // The empty first entry lets the operator go back to no restriction. The ChargeBy list
            // is not filled here but in FormShow.
            if (c.kind == C::CompanyDict)
                f.items = QStringList{QString()} + GetDictValues(c.extra);
            break;
        case C::Contains:
        case C::Begins:
        case C::Equals: break;
        // One condition yields two filters: the first date is pushed here, then `f` is replaced by
        // the second date, which takes its name from `extra` and is pushed after the switch.
        case C::DateRange:
            f.kind = F::Date;
            filters.push_back(f);
            f = {.name = c.extra, .caption = QStringLiteral("至"), .kind = F::Date, .shown = !c.hidden};
            break;
        case C::CustomType:
        case C::CheckState: {
            // `items` and `names` run in parallel, so a caption and its widget name must keep the
            // same position. The first choice, 全部, has no branch in BuildQuery and therefore adds
            // no condition.
            const bool type = c.kind == C::CustomType;
            f.name = type ? QStringLiteral("rbTypeAll") : QStringLiteral("rbCheckAll");
            f.kind = F::Radios;
            f.items = {QStringLiteral("全部"), type ? CustomTypeDispatch : QStringLiteral("已鉴证"),
                       type ? c.extra : QStringLiteral("未鉴证")};
            f.names = {f.name, type ? QStringLiteral("rbTypeDispatch") : QStringLiteral("rbChecked"),
                       type ? QStringLiteral("rbTypeAgency") : QStringLiteral("rbUnchecked")};
            break;
        }
        case C::ContractState:
            // 将要到期的合同 carries its day count; the last three choices are the
            // certification queries' own and stay hidden here
            f.name = QStringLiteral("rbSoon");
            f.kind = F::Radios;
            f.items = {QStringLiteral("将要到期的合同"), QStringLiteral("终止的"), QStringLiteral("所有"),
                       QStringLiteral("到期未签的"), QStringLiteral("未鉴证"), QStringLiteral("已鉴证")};
            // Must stay in the order of the captions above. rbChecked and rbUnchecked are also the
            // names of the CheckState choices, so one window cannot hold both kinds of condition.
            f.names = {QStringLiteral("rbSoon"), QStringLiteral("rbStopped"), QStringLiteral("rbAll"),
                       QStringLiteral("rbOverdue"), QStringLiteral("rbUnchecked"), QStringLiteral("rbChecked")};
            break;
        }
        filters.push_back(f);
    }
    // The panel is made only after all filters are collected; the lookups by name below depend on
    // it.
    auto* panel = new TFilterPanel(QStringLiteral("pnlFilters"), filters, page);
    auto* pageLay = new QVBoxLayout(page);
    pageLay->setContentsMargins(0, 0, 0, 0);
    pageLay->addWidget(panel);
    // Keeps the bar at the top of a page it has to itself; on a single page the grid takes the
    // remaining height.
    if (!d.singlePage)
        pageLay->addStretch(1);
    // rbSoon is there only when the description has a ContractState condition. The day box is
    // added by hand beside it, starts at 30, and is read in BuildQuery under the name edtDay.
    if (panel->Editor(QStringLiteral("rbSoon"))) {
        panel->AddBeside(QStringLiteral("rbSoon"), {NewNamed<QLineEdit>(QStringLiteral("edtDay"), QStringLiteral("30")),
                                                    new QLabel(QStringLiteral("天"))});
        for (const char* hidden : {"rbOverdue", "rbUnchecked", "rbChecked"})
            Editor<QRadioButton>(QLatin1String(hidden))->hide();
        // Starts with the choice that adds no condition, so a first search is not limited by
        // contract state.
        Editor<QRadioButton>(QStringLiteral("rbAll"))->setChecked(true);
    }
    // An empty list of columns or summaries leaves the grid's own setting untouched.
    if (!d.columns.empty())
        cxGrid->SetColumns(d.columns);
    if (!d.summaries.empty())
        cxGrid->SetSummaries(d.summaries);
    cxPageControl1->setCurrentIndex(0);
}

// Refills the ChargeBy boxes on every show, so the list is as current as the window's last
// opening.
void TfrmContractQuery::FormShow()
{
    TfrmSearchForm::FormShow();
    for (const TQueryCondition& c : m_desc.conditions)
        if (c.kind == C::ChargeBy)
            if (auto* box = Editor<QComboBox>(c.name.isEmpty() ? QStringLiteral("cmbChargeBy") : c.name)) {
                // Clearing first avoids doubled entries on a second show. Adding items to an empty
                // combo box makes the first one current, so the text is emptied afterwards;
                // otherwise every search would be limited to that first entry.
                box->clear();
                box->addItems(GetChargeByList());
                box->setEditText(QString());
            }
}

// Starts from the description's SQL and appends one fragment per filled condition, then the tail.
// An empty box adds nothing. False is returned only for an unusable day count; `q` is then half
// built, without its tail, and must not be run.
bool TfrmContractQuery::BuildQuery(SqlFragment& q) const
{
    q = {m_desc.sql, {}};
    // A box that does not exist reads as empty and a radio button that does not exist as unticked,
    // so a missing widget means no condition, not an error. A misspelt name therefore shows up
    // only as a filter without effect.
    auto text = [this](const QString& name) {
        auto* e = Editor<QLineEdit>(name);
        return e ? e->text().trimmed() : QString();
    };
    auto ticked = [this](const QString& name) {
        auto* r = Editor<QRadioButton>(name);
        return r && r->isChecked();
    };
    // Read once, so all date limits of one search are worked out from the same day.
    const QDate today = GetServerQDate();
    for (const TQueryCondition& c : m_desc.conditions) {
        switch (c.kind) {
        case C::Units: {
            const SqlFragment units = UnitListCondition(text(QStringLiteral("edtUnitID")), c.column);
            q.sql += units.sql;
            q.params += units.params;
            break;
        }
        case C::ChargeBy:
        case C::CompanyDict: {
            auto* box = Editor<QComboBox>(c.name.isEmpty() ? QStringLiteral("cmbChargeBy") : c.name);
            // The text counts, not the selected index, because the box is editable and the
            // operator may type a value outside the list.
            const QString value = box ? box->currentText().trimmed() : QString();
            if (value.isEmpty())
                break;
            // The specialist is matched by the beginning of the name, a dictionary value exactly.
            // For 单位分组 this gives " and a.UnitID in (select UnitID from E_UnitInfo where
            // UnitGroup=?)".
            if (c.kind == C::ChargeBy)
                inCompanies(q, c.column, QStringLiteral("ChargeBy like ? escape '!'"), LikePrefix(value));
            else
                inCompanies(q, c.column, c.companyColumn + QStringLiteral("=?"), value);
            break;
        }
        case C::Contains:
        case C::Begins:
        case C::Equals: {
            const QString value = text(c.name);
            if (value.isEmpty())
                break;
            if (c.kind == C::Equals) {
                q.sql += QStringLiteral(" and ") + c.column + QStringLiteral("=?");
                q.params << value;
            } else {
                // The escape character named here has to be the one LikeInfix and LikePrefix use
                // in their patterns; change them together.
                q.sql += QStringLiteral(" and ") + c.column + QStringLiteral(" like ? escape '!'");
                q.params << (c.kind == C::Contains ? LikeInfix(value) : LikePrefix(value));
            }
            break;
        }
        case C::DateRange: {
            const QDate from = DateOf(Editor<TDateEdit>(c.name)), to = DateOf(Editor<TDateEdit>(c.extra));
            // Both dates are needed; a range with only one filled in is ignored. The upper limit
            // is the day after `to`, exclusive: 1 to 31 March becomes >= 1 March and < 1 April, so
            // a value with a time of day on the 31st is still found. A range entered backwards
            // finds nothing.
            if (from.isValid() && to.isValid()) {
                q.sql += QStringLiteral(" and %1>=? and %1<?").arg(c.column);
                q.params << iso(from) << iso(to.addDays(1));
            }
            break;
        }
        // The company's type is looked up in E_UnitInfo, so the searched table needs only the
        // company's ID.
        case C::CustomType:
            if (ticked(QStringLiteral("rbTypeDispatch")))
                inCompanies(q, c.column, QStringLiteral("CustomType=?"), CustomTypeDispatch);
            else if (ticked(QStringLiteral("rbTypeAgency")))
                inCompanies(q, c.column, QStringLiteral("CustomType=?"), CustomTypeAgency);
            break;
        case C::Dept: {
            const QString dept = text(QStringLiteral("edtDeptID"));
            // Matches by prefix, so companies of departments whose code starts with the chosen one
            // are included too.
            if (!dept.isEmpty())
                inCompanies(q, c.column, QStringLiteral("Dept_ID like ? escape '!'"), LikePrefix(dept));
            break;
        }
        // Whether a row counts as certified is decided by its date column being filled, not by a
        // flag.
        case C::CheckState:
            if (ticked(QStringLiteral("rbChecked")))
                q.sql += QStringLiteral(" and ") + c.column + QStringLiteral(" is not null");
            else if (ticked(QStringLiteral("rbUnchecked")))
                q.sql += QStringLiteral(" and ") + c.column + QStringLiteral(" is null");
            break;
        case C::ContractState:
            // The contract state branches name their columns directly and ignore c.column, so the
            // searched table must have ContractEndDate, PrsState and ContractBoolCheck under those
            // plain names.
            if (ticked(QStringLiteral("rbSoon"))) {
                bool ok = false;
                const int days = text(QStringLiteral("edtDay")).toInt(&ok);
                // Empty text, anything that is not a whole number, and negative numbers stop the
                // search with a message. The box is checked only while this choice is ticked, so a
                // bad entry does not block the others.
                if (!ok || days < 0) {
                    MsgBox(QStringLiteral("天数必须是整数！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
                    return false;
                }
                // Both ends count: with 30 days the limits are >= today and < today + 31, so a
                // contract ending exactly 30 days from now is listed. With 0 only those ending
                // today are.
                q.sql += QStringLiteral(" and ContractEndDate>=? and ContractEndDate<?");
                q.params << iso(today) << iso(today.addDays(days + 1));
            } else if (ticked(QStringLiteral("rbStopped"))) {
                q.sql += QStringLiteral(" and PrsState=?");
                q.params << PrsStateLeave;
            } else if (ticked(QStringLiteral("rbOverdue"))) {
                // The limit is tomorrow, exclusive, so a contract ending today already counts
                // here, provided the person is still on the job.
                q.sql += QStringLiteral(" and PrsState=? and ContractEndDate<?");
                q.params << PrsStateOnJob << iso(today.addDays(1));
            } else if (ticked(QStringLiteral("rbUnchecked")) || ticked(QStringLiteral("rbChecked"))) {
                // A flag that was never set (null) counts as not certified.
                q.sql += QStringLiteral(" and coalesce(ContractBoolCheck,'0')=?");
                q.params << (ticked(QStringLiteral("rbChecked")) ? QStringLiteral("1") : QStringLiteral("0"));
            }
            break;
        }
    }
    // Has to follow all conditions: it carries the ordering and, for the statistics, also the
    // grouping and the bracket that closes the inner select.
    q.sql += m_desc.tail;
    return true;
}

// When BuildQuery refuses, the grid keeps its earlier rows and the page does not change. With two
// pages a successful search moves on to the first one, where the results are.
void TfrmContractQuery::bbSearchClick()
{
    SqlFragment q;
    if (!BuildQuery(q))
        return;
    ADOQuery->SetSQL(q.sql, q.params);
    ADOQuery->Open();
    if (!m_desc.singlePage)
        cxPageControl1->setCurrentWidget(cxTabSheet1);
}

void TfrmContractQuery::bbSaveAsClick() { ExportGrid(cxGrid); }

// ---- the five members ------------------------------------------------------------------

namespace {

// The field names must match the columns statSql selects; only the caption of the count differs
// between the statistics. The last column is bound to no field.
std::vector<TGridColumn> statColumns(const QString& countCaption)
{
    return {{QStringLiteral("RowNo"), QStringLiteral("序号"), 50, TGridColumn::Number, 0},
            {QStringLiteral("UnitName"), QStringLiteral("派遣单位"), 220},
            {QStringLiteral("PrsCount"), countCaption, 80, TGridColumn::Number, 0},
            {QString(), QStringLiteral("备注"), 120}};
}

// The footer shows the number of company rows under the name and the total of their counts.
const std::vector<TGridSummary> kStatSummaries = {{QStringLiteral("UnitName"), TGridSummary::Count},
                                                  {QStringLiteral("PrsCount"), TGridSummary::Sum, 0}};

// A per-company count, numbered in the order shown.
QString statSql(const QString& table, const QString& where)
{
    // Leaves the inner select open after `where`, so the conditions land inside it and limit the
    // records before they are counted; kStatTail closes it. count(*) counts records, so a person
    // with two records in the table counts twice. The numbering order must equal the order by in
    // kStatTail, or the numbers would appear out of sequence.
    return QStringLiteral("select row_number() over (order by UnitName,UnitID) as RowNo,UnitID,UnitName,PrsCount from "
                          "(select UnitID,UnitName,count(*) as PrsCount from %1 where %2")
        .arg(table, where);
}

// Only usable after statSql, whose bracket it closes. Grouping by the name as well means a company
// whose records carry two different names appears as two rows.
const QString kStatTail = QStringLiteral(" group by UnitID,UnitName) s order by UnitName,UnitID");

}  // namespace

// Searches the persons themselves, with conditions and grid on one page. "where 1=1" is there so
// that every condition can start with " and"; with nothing filled in, all persons are listed.
TfrmPrsContractSearch::TfrmPrsContractSearch(QWidget* parent) : TfrmContractQuery(parent)
{
    Describe({.caption = QStringLiteral("人员合同查询"),
              .sql = QStringLiteral("select * from E_UnitPerson where 1=1"),
              .conditions = {{C::Units, QStringLiteral("单位名称"), QStringLiteral("UnitID")},
                             {C::ChargeBy, QStringLiteral("专员"), QStringLiteral("UnitID")},
                             {C::ContractState, QStringLiteral("合同"), QString()}},
              .tail = QStringLiteral(" order by ID"),
              .columns = {{QStringLiteral("PrsName"), QStringLiteral("姓名"), 80},
                          {QStringLiteral("PrsCode"), QStringLiteral("身份证号"), 140},
                          {QStringLiteral("UnitName"), QStringLiteral("派遣单位"), 180},
                          {QStringLiteral("ContractType"), QStringLiteral("合同类型"), 80},
                          {QStringLiteral("ContractBoolCheck"), QStringLiteral("是否鉴证"), 60, TGridColumn::Check},
                          {QStringLiteral("PrsState"), QStringLiteral("员工状态"), 60},
                          {QStringLiteral("SendDate"), QStringLiteral("派遣时间"), 90, TGridColumn::Date},
                          {QStringLiteral("ContractBeginDate"), QStringLiteral("合同起始"), 90, TGridColumn::Date},
                          {QStringLiteral("ContractEndDate"), QStringLiteral("合同结束"), 90, TGridColumn::Date},
                          {QStringLiteral("DeptName"), QStringLiteral("所属部门"), 90},
                          {QStringLiteral("Duty"), QStringLiteral("职务"), 80},
                          {QStringLiteral("WorkStation"), QStringLiteral("工作岗位"), 80}},
              .singlePage = true});
}

// Lists ended contracts together with the person's archive data. Both tables have columns such as
// PrsID and UnitID, so each condition column carries its a. or b. prefix. The join leaves out
// records whose person is not in E_UnitPerson. The month condition is hidden and limits nothing
// while its box is empty. Cancelling the department picker here clears the earlier choice.
TfrmContractStopSearch::TfrmContractStopSearch(QWidget* parent) : TfrmContractQuery(parent)
{
    Describe({.caption = QStringLiteral("合同终止查询"),
              .sql = QStringLiteral("select a.*,b.ArchCode,b.ArchType from B_ContractStop a,E_UnitPerson b "
                                    "where a.PrsID=b.PrsID and a.boolStop='1'"),
              .conditions = {{C::Equals, QStringLiteral("操作月份"), QStringLiteral("a.TheMonth"), QStringLiteral("edtTheMonth"),
                              {}, {}, true},
                             {C::Units, QStringLiteral("单位名称"), QStringLiteral("a.UnitID")},
                             {C::ChargeBy, QStringLiteral("专员"), QStringLiteral("a.UnitID")},
                             {C::CompanyDict, QStringLiteral("所属"), QStringLiteral("a.UnitID"), QStringLiteral("cmbUnitSource"),
                              QStringLiteral("单位所属"), QStringLiteral("UnitSource")},
                             {C::CompanyDict, QStringLiteral("单位分组"), QStringLiteral("a.UnitID"), QStringLiteral("cmbUnitGroup"),
                              QStringLiteral("单位分组"), QStringLiteral("UnitGroup")},
                             {C::Contains, QStringLiteral("档案性质"), QStringLiteral("b.ArchType"), QStringLiteral("edtArchType")},
                             {C::Begins, QStringLiteral("员工姓名"), QStringLiteral("a.PrsName"), QStringLiteral("edtPrsName")},
                             {C::DateRange, QStringLiteral("退回时间"), QStringLiteral("a.ContractStopDate"),
                              QStringLiteral("edtStopDate1"), QStringLiteral("edtStopDate2")},
                             {C::DateRange, QStringLiteral("登记时间"), QStringLiteral("a.stopdate"), QStringLiteral("edtByDate1"),
                              QStringLiteral("edtByDate2")},
                             {C::CustomType, QStringLiteral("客户类型"), QStringLiteral("a.UnitID"), {}, CustomTypeAgency},
                             {C::Dept, QStringLiteral("选择部门"), QStringLiteral("a.UnitID"), {}, {}, {}, false, true}},
              .tail = QStringLiteral(" order by a.ID"),
              .columns = {{QStringLiteral("ID"), QStringLiteral("序号或选择"), 50, TGridColumn::Auto, -1, false},
                          {QStringLiteral("TheMonth"), QStringLiteral("操作月份"), 70, TGridColumn::Auto, -1, false},
                          {QStringLiteral("WageMonth"), QStringLiteral("无工资月份"), 70},
                          {QStringLiteral("UnitName"), QStringLiteral("单位名称"), 180},
                          {QStringLiteral("PrsName"), QStringLiteral("姓名"), 80},
                          {QStringLiteral("Sex"), QStringLiteral("性别"), 40},
                          {QStringLiteral("ArchCode"), QStringLiteral("档案号"), 80},
                          {QStringLiteral("ArchType"), QStringLiteral("档案性质"), 80},
                          {QStringLiteral("boolStop"), QStringLiteral("是否终止"), 60, TGridColumn::Check},
                          {QStringLiteral("ContractStopDate"), QStringLiteral("终止时间"), 90, TGridColumn::Date},
                          {QStringLiteral("Reason"), QStringLiteral("解除原因"), 100},
                          {QStringLiteral("fagui"), QStringLiteral("适用法规"), 120},
                          {QStringLiteral("yijian"), QStringLiteral("用人单位意见"), 120},
                          {QStringLiteral("ByOprName"), QStringLiteral("操作员"), 70},
                          {QStringLiteral("ByDate"), QStringLiteral("登记日期"), 90, TGridColumn::Date}}});
}

// The ischeck column is worked out from BoolCheck, with null shown as 否, whereas the hidden
// CheckState condition looks at ContractCheckDate; the two rest on different columns.
TfrmPrsContractCheckSearch::TfrmPrsContractCheckSearch(QWidget* parent) : TfrmContractQuery(parent)
{
    Describe({.caption = QStringLiteral("人员合同鉴证"),
              .sql = QStringLiteral("select (case when coalesce(BoolCheck,'0')='1' then '是' else '否' end) as ischeck,* "
                                    "from B_ContractCheck where 1=1"),
              .conditions = {{C::Units, QStringLiteral("单位名称"), QStringLiteral("UnitID")},
                             {C::ChargeBy, QStringLiteral("专员"), QStringLiteral("UnitID")},
                             {C::DateRange, QStringLiteral("合同开始"), QStringLiteral("ContractBeginDate"),
                              QStringLiteral("edtBeginDate1"), QStringLiteral("edtBeginDate2")},
                             {C::Begins, QStringLiteral("员工姓名"), QStringLiteral("PrsName"), QStringLiteral("edtPrsName")},
                             {C::CheckState, QStringLiteral("鉴证"), QStringLiteral("ContractCheckDate"), {}, {}, {}, true},
                             {C::Begins, QStringLiteral("经办人"), QStringLiteral("CheckPrs"), QStringLiteral("edtCheckPrs")},
                             {C::DateRange, QStringLiteral("鉴证时间"), QStringLiteral("ContractCheckDate"),
                              QStringLiteral("edtCheckDate1"), QStringLiteral("edtCheckDate2")}},
              .tail = QStringLiteral(" order by ID"),
              .columns = {{QStringLiteral("UnitName"), QStringLiteral("派遣单位"), 180},
                          {QStringLiteral("PrsName"), QStringLiteral("姓名"), 80},
                          {QStringLiteral("SendDate"), QStringLiteral("派遣时间"), 90, TGridColumn::Date},
                          {QStringLiteral("ContractBeginDate"), QStringLiteral("合同起始"), 90, TGridColumn::Date},
                          {QStringLiteral("ContractEndDate"), QStringLiteral("合同结束"), 90, TGridColumn::Date},
                          {QStringLiteral("ContractSignDate"), QStringLiteral("合同签订时间"), 90},
                          {QStringLiteral("ischeck"), QStringLiteral("是否鉴证"), 60, TGridColumn::Auto, -1, false},
                          {QStringLiteral("ContractCheckDate"), QStringLiteral("鉴证时间"), 90, TGridColumn::Date},
                          {QStringLiteral("CheckPrs"), QStringLiteral("经办人"), 70},
                          {QStringLiteral("Remark"), QStringLiteral("备注"), 120}}});
}

// Counts certification records per company. The hidden name, handler and state conditions remain
// part of the description, so a value placed in their widgets would still narrow the counts.
TfrmPrsContractCheckStat::TfrmPrsContractCheckStat(QWidget* parent) : TfrmContractQuery(parent)
{
    Describe({.caption = QStringLiteral("人员合同鉴证统计"),
              .sql = statSql(QStringLiteral("B_ContractCheck"), QStringLiteral("1=1")),
              .conditions = {{C::Units, QStringLiteral("单位名称"), QStringLiteral("UnitID")},
                             {C::ChargeBy, QStringLiteral("专员"), QStringLiteral("UnitID")},
                             {C::DateRange, QStringLiteral("合同开始"), QStringLiteral("ContractBeginDate"),
                              QStringLiteral("edtBeginDate1"), QStringLiteral("edtBeginDate2")},
                             {C::Begins, QStringLiteral("员工姓名"), QStringLiteral("PrsName"), QStringLiteral("edtPrsName"), {}, {},
                              true},
                             {C::CheckState, QStringLiteral("鉴证"), QStringLiteral("ContractCheckDate"), {}, {}, {}, true},
                             {C::Begins, QStringLiteral("经办人"), QStringLiteral("CheckPrs"), QStringLiteral("edtCheckPrs"), {}, {},
                              true},
                             {C::DateRange, QStringLiteral("鉴证时间"), QStringLiteral("ContractCheckDate"),
                              QStringLiteral("edtCheckDate1"), QStringLiteral("edtCheckDate2")},
                             {C::CustomType, QStringLiteral("客户类型"), QStringLiteral("UnitID"), {}, QStringLiteral("人力资源外包")},
                             {C::Dept, QStringLiteral("选择部门"), QStringLiteral("UnitID")}},
              .tail = kStatTail,
              .columns = statColumns(QStringLiteral("签证人数")),
              .summaries = kStatSummaries});
}

// Counts ended contracts per company; a null boolStop does not count as ended. Unlike the list of
// ended contracts it does not join E_UnitPerson, so its totals can include records that list
// leaves out.
TfrmPrsContractStopStat::TfrmPrsContractStopStat(QWidget* parent) : TfrmContractQuery(parent)
{
    Describe({.caption = QStringLiteral("人员合同终止统计"),
              .sql = statSql(QStringLiteral("B_ContractStop"), QStringLiteral("coalesce(boolStop,'0')='1'")),
              .conditions = {{C::Units, QStringLiteral("单位名称"), QStringLiteral("UnitID")},
                             {C::ChargeBy, QStringLiteral("专员"), QStringLiteral("UnitID")},
                             {C::Begins, QStringLiteral("员工姓名"), QStringLiteral("PrsName"), QStringLiteral("edtPrsName")},
                             {C::DateRange, QStringLiteral("登记时间"), QStringLiteral("stopdate"), QStringLiteral("edtByDate1"),
                              QStringLiteral("edtByDate2")},
                             {C::DateRange, QStringLiteral("退回时间"), QStringLiteral("ContractStopDate"),
                              QStringLiteral("edtStopDate1"), QStringLiteral("edtStopDate2")},
                             {C::CustomType, QStringLiteral("客户类型"), QStringLiteral("UnitID"), {}, CustomTypeAgency},
                             {C::Dept, QStringLiteral("选择部门"), QStringLiteral("UnitID")}},
              .tail = kStatTail,
              .columns = statColumns(QStringLiteral("解除人数")),
              .summaries = kStatSummaries});
}
