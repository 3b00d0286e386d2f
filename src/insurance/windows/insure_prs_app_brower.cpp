/*
 * Lists the change rows of one insurance kind in any state, for looking up and exporting. The
 * overrides give the base window its filters, columns and choices; no column is marked as editable
 * and no step function is run here, so the window changes no change rows itself. Searching,
 * exporting and closing are passed to the base window's handlers.
 */
#include "insurance/windows/insure_prs_app_brower.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>

using namespace prschange;
using C = TGridColumn;

TfrmInsurePrsAppBrower::TfrmInsurePrsAppBrower(QWidget* parent) : TfrmPrsChangeWindow(parent) {}

TfrmPrsChangeWindow::Shape TfrmInsurePrsAppBrower::WindowShape() const
{
    Shape s;
    s.title = QStringLiteral("人员变动浏览");
    s.state = ListState::Any;
    // Goes with the StateName column, the first one in KindColumns; keep the two together.
    s.stateName = true;
    s.fields = {QStringLiteral("cmbAddDelType"), QStringLiteral("cmbChangeType")};
    return s;
}

void TfrmInsurePrsAppBrower::FormCreate()
{
    TfrmPrsChangeWindow::FormCreate();
    SetCaption(QStringLiteral("社保人员变动申请浏览"));
    // The base search button is hidden because the toolbar item added next calls the same handler,
    // and two search buttons would otherwise show.
    btnSearch->hide();
    ToolButton5 = AddItem(QStringLiteral("ToolButton5"), QStringLiteral("查询(&S)"), [this] { btnSearchClick(); });
    btnExport = AddItem(QStringLiteral("btnExport"), QStringLiteral("导出Excel"), [this] { btnExportClick(); });
    tbClose = AddItem(QStringLiteral("tbClose"), QStringLiteral("退出(&X)"), [this] { tbCloseClick(); });
}

std::vector<TGridColumn> TfrmInsurePrsAppBrower::KindColumns(const QString& kind) const
{
    // Each entry stops at width or type and leaves the edit mode at its default, unlike the other
    // change windows, which mark cells as C::Typed.
    std::vector<TGridColumn> cols{
        {QStringLiteral("StateName"), QStringLiteral("状态"), 60},
        {QStringLiteral("TheMonth"), QStringLiteral("自然月份"), 70},
        {QStringLiteral("PrsName"), QStringLiteral("姓名"), 70},
        {QStringLiteral("PrsInsureCode"), QStringLiteral("个人保险号"), 90},
        {QStringLiteral("boolEffect"), QStringLiteral("是否确认"), 50},
        {QStringLiteral("PrsCode"), QStringLiteral("身份证号"), 140},
        {QStringLiteral("WageBasic"), BasicCaption(kind), 80, C::Money},
        {QStringLiteral("AgedBookState"), QStringLiteral("保险本状态"), 80},
        {QStringLiteral("AddDelType"), QStringLiteral("变动类型"), 60},
        {QStringLiteral("ChangeType"), QStringLiteral("业务类型"), 60},
        {QStringLiteral("Remark"), QStringLiteral("专员备注"), 100},
        {QStringLiteral("Reason"), QStringLiteral("未成功原因"), 100},
        {QStringLiteral("UnitName"), QStringLiteral("单位名称"), 150},
    };
    // Field names are ASCII, captions are UTF-8, hence the two different conversions below.
    for (const auto& [field, caption] : std::initializer_list<std::pair<const char*, const char*>>{
             {"WageMonth", "工资月份"}, {"InsureMonth", "保险月份"}, {"UnitInsureCode", "单位保险号"}, {"BoolDo", "是否上报"},
             {"boolSucceed", "是否成功"}, {"boolCancel", "是否撤消"}, {"DoInsureMonth", "上报月份"}, {"Sex", "性别"},
             {"ByOprName", "操作员"}, {"ByTime", "登记日期"}, {"ID", "序号"}})
        cols.push_back({QLatin1String(field), QString::fromUtf8(caption), 70, C::Auto, -1, false});
    return cols;
}

void TfrmInsurePrsAppBrower::KindSetUp(const QString& kind)
{
    cmbChangeType->clear();
    // The empty direction asks for the kind's types without narrowing them to additions or
    // removals, as this list holds both. The list is cleared first so that a change of kind does
    // not pile up entries.
    cmbChangeType->addItems(WithBlank(GetChangeTypes(kind, QString())));
}
