/*
 * Runs the application windows in which the open change rows of one insurance kind are completed,
 * ticked, and then submitted or withdrawn. One class serves the add, remove and A04 windows: the
 * direction text and the coupled flag given to the constructor decide titles, columns, toolbar and
 * export field, and the overrides hand these differences to the base window. Submitting and
 * withdrawing ask the user first and then pass a step function to RunStep. Printing goes its own
 * way: it builds a query from the ticked ids, loads the rows and gives them to a report hook.
 */
#include "insurance/windows/insure_new_prs_app.h"

#include "forms/base/empty_list_hint.h"
#include "forms/base/form_seams.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "foundation/message_box.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QToolBar>

using namespace prschange;
using C = TGridColumn;

namespace {
// These texts are more than labels. They are compared with m_direction, passed on in
// Shape::direction and used to look up the change types, so changing one also changes which
// choices are requested.
const QString kAdd = QStringLiteral("增加");
const QString kDel = QStringLiteral("减少");
}  // namespace

TfrmInsureNewPrsApp::TfrmInsureNewPrsApp(QWidget* parent) : TfrmInsureNewPrsApp(kAdd, parent) {}

// The direction picks the add or remove variant; coupled adds the second contribution's rate
// column and switches the code field of the export grid.
TfrmInsureNewPrsApp::TfrmInsureNewPrsApp(const QString& direction, QWidget* parent, bool coupled)
    : TfrmPrsChangeWindow(parent), m_direction(direction), m_coupled(coupled)
{
}

TfrmInsureA04NewPrsApp::TfrmInsureA04NewPrsApp(QWidget* parent) : TfrmInsureNewPrsApp(kAdd, parent, true) {}

TfrmInsureDelPrsApp::TfrmInsureDelPrsApp(QWidget* parent) : TfrmInsureNewPrsApp(kDel, parent) {}

TfrmPrsChangeWindow::Shape TfrmInsureNewPrsApp::WindowShape() const
{
    Shape s;
    // Every direction other than kAdd gets the remove title, and the same test is used for the
    // caption.
    s.title = m_direction == kAdd ? QStringLiteral("人员增加申请") : QStringLiteral("人员减少申请");
    s.state = ListState::Open;
    s.fields = {QStringLiteral("cmbInsureSubType")};
    s.direction = m_direction;
    s.editWrite = TEditWrite::OnSave;
    return s;
}

void TfrmInsureNewPrsApp::FormCreate()
{
    // The base form is set up before this window adds its own items; the close item is added last
    // so that it follows the optional print item.
    TfrmPrsChangeWindow::FormCreate();
    SetCaption(m_direction == kAdd ? QStringLiteral("社保增加人员申请") : QStringLiteral("社保减少人员申请"));
    btnAllDo = AddItem(QStringLiteral("btnAllDo"), QStringLiteral("全部选中"), [this] { btnAllDoClick(); });
    tbSave = AddItem(QStringLiteral("tbSave"), QStringLiteral("修改保存"), [this] { tbSaveClick(); });
    tbSubmit = AddItem(QStringLiteral("tbSubmit"), QStringLiteral("申请提交"), [this] { tbSubmitClick(); });
    tbCancel = AddItem(QStringLiteral("tbCancel"), QStringLiteral("撤销申请"), [this] { tbCancelClick(); });
    btnExport = AddItem(QStringLiteral("btnExport"), QStringLiteral("导出Excel"), [this] { btnExportClick(); });
    // The remove window alone gets printing. In the add windows tbPrint and PrintMenu stay null,
    // so code using them must check first.
    if (m_direction == kDel) {
        // Clicking the button itself acts like the N2 menu entry; the other modes are reached
        // through the menu.
        tbPrint = AddItem(QStringLiteral("tbPrint"), QStringLiteral("打印"), [this] { N2Click(); });
        PrintMenu = AddPrintMenu(tbPrint, dxBarManager1);
        // Creates one menu entry and ties it to a member function. The object name is set so that
        // the action can be looked up by name.
        const auto item = [this](const char* name, const char* caption, void (TfrmInsureNewPrsApp::*slot)()) {
            QAction* a = PrintMenu->addAction(QString::fromUtf8(caption));
            a->setObjectName(QLatin1String(name));
            connect(a, &QAction::triggered, this, slot);
        };
        item("N1", "报表打印", &TfrmInsureNewPrsApp::N1Click);
        item("N2", "打印预览", &TfrmInsureNewPrsApp::N2Click);
        item("N3", "自定义打印", &TfrmInsureNewPrsApp::N3Click);
        item("N4", "初始化报表", &TfrmInsureNewPrsApp::N4Click);
    }
    tbClose = AddItem(QStringLiteral("tbClose"), QStringLiteral("退出(&X)"), [this] { tbCloseClick(); });
}

std::vector<TGridColumn> TfrmInsureNewPrsApp::KindColumns(const QString& kind) const
{
    const bool add = m_direction == kAdd;
    // The tick column has no field name because the tick belongs to the window and not to the
    // query. TickedIds later supplies the ticked rows to PrintSql.
    std::vector<TGridColumn> cols{
        {QString(), QStringLiteral("选择"), 40, C::Check, -1, true, C::WindowTick},
        {QStringLiteral("TheMonth"), QStringLiteral("自然月份"), 70},
        {QStringLiteral("PrsName"), QStringLiteral("姓名"), 70},
        {QStringLiteral("UnitInsureCode"), QStringLiteral("单位保险号"), 90, C::Text, -1, true, C::Typed},
        {QStringLiteral("PrsInsureCode"), QStringLiteral("个人保险号"), 90, C::Text, -1, true, C::Typed},
        {QStringLiteral("PrsCode"), QStringLiteral("身份证号"), 140},
    };
    // Wage base and rates are listed and typed for additions; the remove list leaves them out,
    // although the export grid still carries WageBasic.
    if (add) {
        cols.push_back({QStringLiteral("WageBasic"), BasicCaption(kind), 80, C::Money, 2, true, C::Typed});
        cols.push_back({QStringLiteral("UnitRate"), QStringLiteral("单位比例"), 60, C::Number, 1, true, C::Typed});
        cols.push_back({QStringLiteral("PrsRate"), QStringLiteral("个人比例"), 60, C::Number, 1, true, C::Typed});
        if (m_coupled)
            cols.push_back({QStringLiteral("CreateUnitRate"), QStringLiteral("生育单位比例"), 80, C::Number, 1, true, C::Typed});
    }
    // The choices are narrowed to this kind and direction, so an add window is not filled from the
    // remove list.
    cols.push_back({QStringLiteral("ChangeType"), QStringLiteral("业务类型"), 70, C::List, -1, true, C::Typed,
                    GetChangeTypes(kind, m_direction)});
    cols.push_back({QStringLiteral("InsureSubType"), add ? QStringLiteral("保险子类型") : QStringLiteral("保险类型"), 90, C::List,
                    -1, true, C::Typed, GetInsureSubNames(kind)});
    cols.push_back({QStringLiteral("Remark"), QStringLiteral("专员备注"), 100, C::Text, -1, true, C::Typed});
    cols.push_back({QStringLiteral("Reason"), QStringLiteral("未成功原因"), 100});
    cols.push_back({QStringLiteral("UnitName"), QStringLiteral("单位名称"), 150});
    cols.push_back({QStringLiteral("SubUnitName"), QStringLiteral("二级单位"), 100});
    // These columns share width and type, so just field and caption are listed. The Chinese
    // captions are narrow literals and need fromUtf8; the ASCII field names can go through
    // QLatin1String.
    for (const auto& [field, caption] : std::initializer_list<std::pair<const char*, const char*>>{
             {"WageMonth", "工资月份"}, {"BoolDo", "是否上报"}, {"InsureMonth", "保险月份"}, {"DoInsureMonth", "上报月份"},
             {"ID", "序号"}, {"boolSucceed", "是否成功"}, {"AddDelType", "变动类型"}, {"Sex", "性别"},
             {"ByOprName", "操作员"}, {"ByTime", "登记日期"}})
        cols.push_back({QLatin1String(field), QString::fromUtf8(caption), 70, C::Auto, -1, false});
    return cols;
}

void TfrmInsureNewPrsApp::KindSetUp(const QString& kind)
{
    // The grid is made on the first call and reused when the kind changes. The window is its
    // parent and deletes it. It reads ADOQuery, the same rows as the visible list.
    if (!cxGridExport) {
        cxGridExport = new TDataGrid(this);
        cxGridExport->setObjectName(QStringLiteral("cxGridExport"));
        cxGridExport->hide();
        cxGridExport->SetDataSet(ADOQuery);
    }
    // The code field follows the kind: A01 gives PrsA01Code. The coupled window takes the row's
    // own PrsInsureCode instead. The columns are therefore set again on each call.
    cxGridExport->SetColumns({{m_coupled ? QStringLiteral("PrsInsureCode") : QStringLiteral("Prs%1Code").arg(kind),
                               QStringLiteral("个人保险号"), 90},
                              {QStringLiteral("PrsName"), QStringLiteral("姓名"), 70},
                              {QStringLiteral("PrsCode"), QStringLiteral("身份证号"), 140},
                              {QStringLiteral("WageBasic"), QStringLiteral("申报基数"), 80, C::Money},
                              {QStringLiteral("TheMonth"), QStringLiteral("月份"), 70},
                              {QStringLiteral("UnitName"), QStringLiteral("单位名称"), 150}});
    // Cleared first, or the subtypes of the previous kind would stay in the list beside the new
    // ones.
    cmbInsureSubType->clear();
    cmbInsureSubType->addItems(WithBlank(GetInsureSubNames(kind)));
    ShowEmptyListHint(cmbInsureSubType, InsureSubTypeFillHint());
}

// Before KindSetUp has run there is no export grid, and the visible grid is written instead.
void TfrmInsureNewPrsApp::btnExportClick() { ExportGrid(cxGridExport ? cxGridExport : cxGrid); }

void TfrmInsureNewPrsApp::tbSubmitClick()
{
    if (MsgBox(QStringLiteral("确定要提交申请？"), QStringLiteral("提示"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    RunStep(SubmitChanges, true);
}

void TfrmInsureNewPrsApp::tbCancelClick()
{
    // With a closed or empty list there is nothing to withdraw, so the question is not asked.
    if (!ADOQuery->Active() || ADOQuery->IsEmpty())
        return;
    if (MsgBox(QStringLiteral("确定要撤销申请吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    RunStep(WithdrawChanges, true);
}

// The suffix is fixed because the print menu exists in the remove window alone.
QString TfrmInsureNewPrsApp::ReportName() const { return InsureType() + QStringLiteral("人员减少"); }

SqlFragment TfrmInsureNewPrsApp::PrintSql() const
{
    SqlFragment f;
    const QString kind = InsureType();
    const QString table = ChangeTable(kind);
    // A kind without a change table yields an empty fragment, which print() takes as a sign to
    // stop.
    if (table.isEmpty())
        return f;
    QStringList marks;
    // One placeholder is written per ticked id and the id is bound as a number: ticks on 7 and 9
    // give "?,?" with the parameters 7 and 9, in the same order.
    for (const QString& id : TickedIds()) {
        marks << QStringLiteral("?");
        f.params << id.toLongLong();
    }
    // "in ()" is not valid SQL. "in (null)" is valid and matches no row, so printing without ticks
    // ends in the no-result message.
    if (marks.isEmpty())
        marks << QStringLiteral("null");
    // Column and table names cannot be bound, so kind and table go into the text: A01 turns
    // in%2Date into inA01Date. All four values are replaced by one arg call, so a percent sign
    // inside one of them is not read as a marker. The coalesce tests count a null flag as '0'; a
    // ticked row whose BoolDo, boolEffect or boolCancel is set drops out.
    f.sql = QStringLiteral("select a.*,%1 as InsureMonth,b.nation,b.birthday,b.workdate,b.hkkind,b.PrsStatus,b.Laborform,"
                           "b.HighestEdu,b.SpecWork,b.boolMarry,b.SpecName,b.Duty,b.Address,b.Post,b.Mobile,b.HKAddress,"
                           "b.in%2Date as InInsureDate from %3 a join E_UnitPerson b on a.PrsID=b.PrsID "
                           "where a.ID in (%4) and coalesce(a.BoolDo,'0')='0' and coalesce(a.boolEffect,'0')='0' "
                           "and coalesce(a.boolCancel,'0')='0' order by a.TheMonth,a.ID")
                .arg(InsureMonthExpr(kind, QStringLiteral("a.TheMonth")), kind, table, marks.join(QLatin1Char(',')));
    return f;
}

void TfrmInsureNewPrsApp::print(int mode, bool grid)
{
    const SqlFragment f = PrintSql();
    if (f.sql.isEmpty())
        return;
    // The dataset lives on the stack, so a hook must finish with the pointer before it returns.
    TQueryDataSet rows;
    rows.SetSQL(f.sql, f.params);
    if (!rows.Open())
        return;
    if (rows.IsEmpty()) {
        MsgBox(QStringLiteral("没有查询结果，不能打印！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    // All rows are loaded before the report gets them, so it does not depend on further fetching.
    rows.FetchAll();
    if (grid) {
        // When no hook is registered the call ends without a message; the same holds for the
        // branch below.
        if (GridReportHook hook = GetGridReportHook())
            hook(&rows, mode, ReportName());
    } else if (PrintReportHook hook = GetPrintReportHook())
        hook(&rows, mode, ReportName());
}

void TfrmInsureNewPrsApp::N1Click() { print(0, true); }
void TfrmInsureNewPrsApp::N2Click() { print(1, true); }
void TfrmInsureNewPrsApp::N3Click() { print(3, true); }
// This entry uses the print report hook, the other three the grid report hook. It still needs at
// least one printable ticked row, since print() stops on an empty result.
void TfrmInsureNewPrsApp::N4Click() { print(4, false); }
