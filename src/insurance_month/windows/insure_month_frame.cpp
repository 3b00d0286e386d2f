/*
 * Builds and runs the monthly insurance window in its variants: preparation, month list, reverse
 * booking and data search. One constructor lays out the variant named by m_window, and the
 * handlers below branch on that same value. Choosing a kind fills edtInsureType, sets the grid
 * columns and loads the client list; clicking a client then fills the month grids through
 * LoadUnitMonth. Generating, computing, booking and reversing are done by the month logic
 * functions, after which the grids touched are read again. The kind, the chosen client and the
 * month live in edit fields, so the handlers read them from there and rely on the caption and kind
 * being set before the columns.
 */
#include "insurance_month/windows/insure_month_frame.h"

#include "insurance/windows/kind_chooser.h"
#include "forms/base/named_widgets.h"
#include "forms/base/pick_only.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_columns.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "foundation/dialect.h"
#include "foundation/lookups.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "insurance_month/logic/month_list.h"
#include "insurance_month/logic/month_send.h"
#include "insurance_month/windows/month_report.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace monthlist;

namespace {

// The title given to the plain messages and questions of this window; the one exception is the
// warning box in bbCreateClick.
const QString kTitle = QStringLiteral("提示");

// Both helpers wait for the user. askYes is true for IDYES alone, so any other way of ending the
// box counts as a no and its callers leave without changing data.
void info(const QString& text) { MsgBox(text, kTitle, MB_OK | MB_ICONINFORMATION); }
bool askYes(const QString& text) { return MsgBox(text, kTitle, MB_YESNO | MB_ICONQUESTION) == IDYES; }

// Creates a grid together with its query set and hands the set back through ds, so one call fills
// a pair such as grdPrs and qryPrs. ds is written without a check and must point to a member.
TDataGrid* newGrid(const QString& name, TQueryDataSet** ds, QWidget* parent)
{
    auto* grid = NewNamed<TDataGrid>(name, parent);
    *ds = new TQueryDataSet(grid);
    grid->SetDataSet(*ds);
    return grid;
}

using gridcol::col;
using gridcol::money;
// Head counts and month counts are narrow number columns of width 60. There is no flag for
// visibility here, so a caller that wants a hidden count changes the returned column itself, as
// totalColumns does.
TGridColumn count(const QString& field, const QString& caption) { return col(field, caption, TGridColumn::Number, 60); }

// What the kind names its base and its fixed amount.
struct KindWords {
    // basic completes captions such as 保险 + basic or 每月 + basic, and fixed heads the InsureFixed
    // column. other is passed along with that column in the totals and back-pay grids, so it tells
    // whether the kind uses the fixed amount there.
    QString basic, fixed;
    bool other = false;
};

// Builds the columns for both total grids, so the client and sub-unit tabs cannot drift apart.
// detail puts SubUnitName in front and coupled adds two columns before the total: a plain client
// grid gets 10 + 6 + 5 + 1 = 22 columns, a coupled sub-unit grid 25.
std::vector<TGridColumn> totalColumns(const KindWords& w, bool coupled, bool detail)
{
    std::vector<TGridColumn> c;
    if (detail)
        c.push_back(col(QStringLiteral("SubUnitName"), QStringLiteral("二级单位"), TGridColumn::Text, 120));
    c.insert(c.end(), {col(QStringLiteral("UnitID"), QStringLiteral("单位编号"), TGridColumn::Text, 80, false),
                       col(QStringLiteral("UnitName"), QStringLiteral("单位名称"), TGridColumn::Text, 160, false),
                       col(QStringLiteral("chargeby"), QStringLiteral("专员")),
                       col(QStringLiteral("UnitInsureCode"), QStringLiteral("保险号")),
                       money(QStringLiteral("UnitFee"), QStringLiteral("单位缴费")),
                       money(QStringLiteral("PrsFee"), QStringLiteral("个人缴费")),
                       money(QStringLiteral("InsureFixed"), w.fixed, w.other),
                       money(QStringLiteral("UBKFee"), QStringLiteral("单位补缴")),
                       money(QStringLiteral("PBKFee"), QStringLiteral("个人补缴")),
                       money(QStringLiteral("FixedBKFee"), w.fixed + QStringLiteral("补缴"), w.other)});
    // The coupled contribution goes in before FeeTotal, so that the total still follows the
    // amounts it stands beside.
    if (coupled)
        c.insert(c.end(), {money(QStringLiteral("CreateUnitFee"), QStringLiteral("生育缴费")),
                           money(QStringLiteral("CreateUBKFee"), QStringLiteral("生育补缴"))});
    c.insert(c.end(), {money(QStringLiteral("FeeTotal"), QStringLiteral("费用合计")),
                       count(QStringLiteral("FirstPrsCount"), QStringLiteral("期初人数")),
                       count(QStringLiteral("NewPrsCount"), QStringLiteral("新增")),
                       count(QStringLiteral("ReNewPrsCount"), QStringLiteral("恢复")),
                       count(QStringLiteral("DelPrsCount"), QStringLiteral("减少")),
                       count(QStringLiteral("EndPrsCount"), QStringLiteral("期末人数"))});
    // Produces the fields Other1Fee to Other5Fee, captioned 其他费用1 to 其他费用5. They are passed with
    // false as last argument, like the UnitID and UnitName columns above.
    for (int i = 1; i <= 5; ++i)
        c.push_back(money(QStringLiteral("Other%1Fee").arg(i), QStringLiteral("其他费用%1").arg(i), false));
    TGridColumn prsCount = count(QStringLiteral("PrsCount"), QStringLiteral("人数"));
    // count() takes no visibility argument, so the flag is cleared on the finished column before
    // it is added.
    prsCount.visible = false;
    c.push_back(prsCount);
    return c;
}

// Footer of the total grids: the rows are counted under chargeby, amounts are summed with 2
// decimals and head counts with 0. That makes 1 + 7 + 5 = 13 entries, or 15 when coupled. The
// field names must match those in totalColumns.
std::vector<TGridSummary> totalSummaries(bool coupled)
{
    std::vector<TGridSummary> s{{QStringLiteral("chargeby"), TGridSummary::Count, 0}};
    QStringList sums{QStringLiteral("UnitFee"), QStringLiteral("PrsFee"), QStringLiteral("InsureFixed"), QStringLiteral("UBKFee"),
                     QStringLiteral("PBKFee"), QStringLiteral("FixedBKFee"), QStringLiteral("FeeTotal")};
    // The two coupled sums are added only when totalColumns was called with the same flag;
    // otherwise the footer would name fields that have no column.
    if (coupled)
        sums << QStringLiteral("CreateUnitFee") << QStringLiteral("CreateUBKFee");
    for (const QString& f : sums)
        s.push_back({f, TGridSummary::Sum, 2});
    for (const char* f : {"FirstPrsCount", "NewPrsCount", "ReNewPrsCount", "DelPrsCount", "EndPrsCount"})
        s.push_back({QLatin1String(f), TGridSummary::Sum, 0});
    return s;
}

// Columns of the normal persons in the preparation, month list and reverse booking windows. There
// are 14 of them, and a coupled window gets two more at the end for the amount and rate of the
// coupled contribution.
std::vector<TGridColumn> personColumns(const KindWords& w, bool coupled)
{
    std::vector<TGridColumn> c{col(QStringLiteral("PrsID"), QStringLiteral("人员编号")),
                               col(QStringLiteral("PrsName"), QStringLiteral("姓名")),
                               col(QStringLiteral("PrsCode"), QStringLiteral("身份证号"), TGridColumn::Text, 140),
                               col(QStringLiteral("Sex"), QStringLiteral("性别"), TGridColumn::Auto, 40),
                               col(QStringLiteral("SubUnitName"), QStringLiteral("二级单位"), TGridColumn::Text, 100),
                               col(QStringLiteral("InsureSubType"), QStringLiteral("保险类型")),
                               col(QStringLiteral("UnitInsureCode"), QStringLiteral("单位保险号")),
                               col(QStringLiteral("PrsInsureCode"), QStringLiteral("个人保险号")),
                               money(QStringLiteral("InsureBasic"), QStringLiteral("保险") + w.basic),
                               money(QStringLiteral("UnitFee"), QStringLiteral("单位缴费")),
                               money(QStringLiteral("PrsFee"), QStringLiteral("个人缴费")),
                               money(QStringLiteral("InsureFixed"), w.fixed),
                               gridcol::rate(QStringLiteral("InsureUnitRate"), QStringLiteral("单位缴纳比例")),
                               gridcol::rate(QStringLiteral("InsurePrsRate"), QStringLiteral("个人缴纳比例"))};
    if (coupled)
        c.insert(c.end(), {money(QStringLiteral("CreateUnitFee"), QStringLiteral("生育缴费")),
                           gridcol::rate(QStringLiteral("CreateUnitRate"), QStringLiteral("生育单位比例"))});
    return c;
}

// Shared by the combined change grid and by the separate grids for added and removed persons, so a
// column added here appears in all three. state goes to StateName, which is false only in the A04
// month list.
std::vector<TGridColumn> changeColumns(const KindWords& w, bool state)
{
    return {col(QStringLiteral("StateName"), QStringLiteral("状态"), TGridColumn::Text, 60, state),
            col(QStringLiteral("TheMonth"), QStringLiteral("自然月份")),
            col(QStringLiteral("PrsName"), QStringLiteral("姓名")),
            col(QStringLiteral("UnitInsureCode"), QStringLiteral("单位保险号")),
            col(QStringLiteral("PrsInsureCode"), QStringLiteral("个人保险号")),
            col(QStringLiteral("PrsCode"), QStringLiteral("身份证号"), TGridColumn::Text, 140),
            money(QStringLiteral("WageBasic"), QStringLiteral("保险") + w.basic),
            col(QStringLiteral("AddDelType"), QStringLiteral("变动类型")),
            col(QStringLiteral("ChangeType"), QStringLiteral("业务类型"))};
}

// One row is a stretch of months paid later: InsureMonth holds the stretch as text and MonthCounts
// its length, while the base is the amount per month, hence the 每月 in its caption. As in the
// totals, w.other goes with the fixed amount.
std::vector<TGridColumn> backPayColumns(const KindWords& w, bool state, bool coupled)
{
    std::vector<TGridColumn> c{col(QStringLiteral("StateName"), QStringLiteral("状态"), TGridColumn::Text, 60, state),
                               col(QStringLiteral("PrsID"), QStringLiteral("人员编号")),
                               col(QStringLiteral("PrsName"), QStringLiteral("人员姓名")),
                               col(QStringLiteral("PrsCode"), QStringLiteral("身份证号"), TGridColumn::Text, 140),
                               col(QStringLiteral("PrsInsureCode"), QStringLiteral("保险号")),
                               col(QStringLiteral("InsureMonth"), QStringLiteral("补缴区间"), TGridColumn::Text, 110),
                               count(QStringLiteral("MonthCounts"), QStringLiteral("月数")),
                               money(QStringLiteral("InsureBasic"), QStringLiteral("每月") + w.basic),
                               gridcol::rate(QStringLiteral("UnitRate"), QStringLiteral("单位比例")),
                               gridcol::rate(QStringLiteral("PrsRate"), QStringLiteral("个人比例")),
                               money(QStringLiteral("UnitFee"), QStringLiteral("单位缴费")),
                               money(QStringLiteral("PrsFee"), QStringLiteral("个人缴费")),
                               money(QStringLiteral("InsureFixed"), w.fixed, w.other)};
    if (coupled)
        c.insert(c.end(), {gridcol::rate(QStringLiteral("CreateUnitRate"), QStringLiteral("生育单位比例")),
                           money(QStringLiteral("CreateUnitFee"), QStringLiteral("生育缴费"))});
    return c;
}

// Shows the old base beside the new one with the resulting fees. StateName has to stay the first
// entry, because searchBaseChangeColumns removes the column by its position.
std::vector<TGridColumn> baseChangeColumns(bool state)
{
    return {col(QStringLiteral("StateName"), QStringLiteral("状态"), TGridColumn::Text, 60, state),
            col(QStringLiteral("PrsID"), QStringLiteral("人员编号")),
            col(QStringLiteral("PrsName"), QStringLiteral("人员姓名")),
            col(QStringLiteral("PrsCode"), QStringLiteral("身份证号"), TGridColumn::Text, 140),
            col(QStringLiteral("PrsInsureCode"), QStringLiteral("保险号")),
            money(QStringLiteral("FromBasic"), QStringLiteral("原基数")),
            money(QStringLiteral("InsureBasic"), QStringLiteral("调整后基数")),
            gridcol::rate(QStringLiteral("UnitRate"), QStringLiteral("单位比例")),
            gridcol::rate(QStringLiteral("PrsRate"), QStringLiteral("个人比例")),
            money(QStringLiteral("UnitFee"), QStringLiteral("单位缴费")),
            money(QStringLiteral("PrsFee"), QStringLiteral("个人缴费"))};
}

// ---- the search windows' grids ----

std::vector<TGridColumn> searchPersonColumns(const KindWords& w, bool coupled)
{
    std::vector<TGridColumn> c{col(QStringLiteral("UnitName"), QStringLiteral("单位名称"), TGridColumn::Text, 160, false),
                               col(QStringLiteral("PrsID"), QStringLiteral("人员编号")),
                               col(QStringLiteral("prsname"), QStringLiteral("姓名")),
                               col(QStringLiteral("prscode"), QStringLiteral("身份证号"), TGridColumn::Text, 140),
                               col(QStringLiteral("sex"), QStringLiteral("性别"), TGridColumn::Auto, 40),
                               col(QStringLiteral("InsureSubType"), QStringLiteral("保险类型")),
                               col(QStringLiteral("UnitInsureCode"), QStringLiteral("单位保险号")),
                               col(QStringLiteral("PrsInsureCode"), QStringLiteral("个人保险号")),
                               money(QStringLiteral("InsureBasic"), QStringLiteral("保险") + w.basic),
                               money(QStringLiteral("UnitFee"), QStringLiteral("单位缴费")),
                               money(QStringLiteral("PrsFee"), QStringLiteral("个人缴费"))};
    // Placed between the personal fee and the fixed amount, so the coupled fee stands with the
    // other fees and not at the end as in personColumns.
    if (coupled)
        c.push_back(money(QStringLiteral("CreateUnitFee"), QStringLiteral("生育缴费")));
    c.insert(c.end(), {money(QStringLiteral("InsureFixed"), QStringLiteral("大病保险")),
                       gridcol::rate(QStringLiteral("InsureUnitRate"), QStringLiteral("单位缴纳比例")),
                       gridcol::rate(QStringLiteral("InsurePrsRate"), QStringLiteral("个人缴纳比例"))});
    return c;
}

// Serves both the added and the removed persons of the search windows. add changes only the
// caption of WageBasic: with it the caption is built from the kind's own word for the base,
// without it the caption is the fixed 申报基数.
std::vector<TGridColumn> searchChangeColumns(const KindWords& w, bool add, bool coupled)
{
    std::vector<TGridColumn> c;
    // Unlike changeColumns, which keeps StateName and passes a flag, the column is left out
    // altogether for the A04 search.
    if (!coupled)
        c.push_back(col(QStringLiteral("StateName"), QStringLiteral("状态"), TGridColumn::Text, 60));
    c.insert(c.end(), {col(QStringLiteral("TheMonth"), QStringLiteral("自然月份")),
                       col(QStringLiteral("PrsName"), QStringLiteral("姓名")),
                       col(QStringLiteral("InsureSubType"), QStringLiteral("保险类型")),
                       col(QStringLiteral("UnitInsurecode"), QStringLiteral("单位保险号")),
                       col(QStringLiteral("PrsInsurecode"), QStringLiteral("个人保险号")),
                       col(QStringLiteral("prscode"), QStringLiteral("身份证号"), TGridColumn::Text, 140),
                       money(QStringLiteral("WageBasic"), add ? QStringLiteral("保险") + w.basic : QStringLiteral("申报基数")),
                       col(QStringLiteral("AddDelType"), QStringLiteral("变动类型")),
                       col(QStringLiteral("Changetype"), QStringLiteral("业务类型")),
                       col(QStringLiteral("Reason"), coupled ? QStringLiteral("未成功原因") : QStringLiteral("不成功原因"),
                           TGridColumn::Text, 120, !coupled),
                       col(QStringLiteral("BoolDo"), QStringLiteral("是否上报"), TGridColumn::Auto, 60, false),
                       col(QStringLiteral("boolSucceed"), QStringLiteral("是否成功"), TGridColumn::Auto, 60, false),
                       col(QStringLiteral("DoInsureMonth"), QStringLiteral("上报月份"), TGridColumn::Auto, 80, false),
                       col(QStringLiteral("Remark"), QStringLiteral("专员备注"), TGridColumn::Text, 100, false),
                       col(QStringLiteral("Sex"), QStringLiteral("性别"), TGridColumn::Auto, 40, false),
                       col(QStringLiteral("UnitName"), QStringLiteral("单位名称"), TGridColumn::Text, 160, false),
                       col(QStringLiteral("ByOprName"), QStringLiteral("操作员"), TGridColumn::Auto, 80, false),
                       col(QStringLiteral("ByTime"), QStringLiteral("登记日期"), TGridColumn::Date, 80, false)});
    return c;
}

// The search form of backPayColumns, with the client's name and sub-type added since its rows may
// come from many clients. The coupled rate stands with the other rates and the coupled fee comes
// last, so the two are added in separate steps.
std::vector<TGridColumn> searchBackPayColumns(const KindWords& w, bool coupled)
{
    std::vector<TGridColumn> c;
    if (!coupled)
        c.push_back(col(QStringLiteral("StateName"), QStringLiteral("状态"), TGridColumn::Text, 60));
    c.insert(c.end(), {col(QStringLiteral("UnitName"), QStringLiteral("单位名称"), TGridColumn::Text, 160, false),
                       col(QStringLiteral("PrsID"), QStringLiteral("人员编号")),
                       col(QStringLiteral("PrsName"), QStringLiteral("人员姓名")),
                       col(QStringLiteral("PrsCode"), QStringLiteral("身份证号"), TGridColumn::Text, 140),
                       col(QStringLiteral("InsureSubType"), QStringLiteral("保险类型")),
                       col(QStringLiteral("UnitInsureCode"), QStringLiteral("单位保险号")),
                       col(QStringLiteral("PrsInsureCode"), QStringLiteral("个人保险号")),
                       col(QStringLiteral("InsureMonth"), QStringLiteral("补缴区间"), TGridColumn::Text, 110),
                       count(QStringLiteral("MonthCounts"), QStringLiteral("月数")),
                       money(QStringLiteral("InsureBasic"), QStringLiteral("每月") + w.basic),
                       gridcol::rate(QStringLiteral("UnitRate"), QStringLiteral("单位比例")),
                       gridcol::rate(QStringLiteral("PrsRate"), QStringLiteral("个人比例"))});
    if (coupled)
        c.push_back(gridcol::rate(QStringLiteral("CreateUnitRate"), QStringLiteral("生育比例")));
    c.insert(c.end(), {money(QStringLiteral("UnitFee"), QStringLiteral("单位缴费")),
                       money(QStringLiteral("PrsFee"), QStringLiteral("个人缴费")),
                       money(QStringLiteral("InsureFixed"), w.fixed, w.other)});
    if (coupled)
        c.push_back(money(QStringLiteral("CreateUnitFee"), QStringLiteral("生育缴费")));
    return c;
}

std::vector<TGridColumn> searchBaseChangeColumns(bool coupled)
{
    // Starts from the 11 columns of the other windows. For the A04 search the first one,
    // StateName, is then erased, which leaves 10; this holds only while baseChangeColumns lists
    // StateName first.
    std::vector<TGridColumn> c = baseChangeColumns(!coupled);
    if (coupled)
        c.erase(c.begin());
    return c;
}

}  // namespace

// Lays out the window only; no query is run here. Most grids have no columns until
// applyKindColumns sets them for a kind. Controls that a variant does not use are either hidden or
// not created, so code shared by the variants has to know which of the two applies before it
// touches a member.
TfrmInsureMonthFrame::TfrmInsureMonthFrame(FrameWindow window, const QString& designCaption, const QString& title,
                                           QWidget* parent)
    : TfrmBaseForm(parent), m_window(window), m_title(title)
{
    setWindowTitle(designCaption);
    // These flags steer the whole layout below. list and search each cover a plain and an A04
    // variant, so code that must tell those two apart compares m_window itself.
    const bool list = listWindow();
    const bool prepare = window == FrameWindow::Prepare;
    const bool listNo = window == FrameWindow::ListNo;
    const bool search = searchWindow();

    dxBarManager1 = NewNamed<QToolBar>(QStringLiteral("dxBarManager1"), this);
    FormLayout()->addWidget(dxBarManager1);
    if (prepare)
        bbCreate = AddToolItem(dxBarManager1, QStringLiteral("bbCreate"), QStringLiteral("调入(&I)"), true, [this] { bbCreateClick(); });
    if (list) {
        bbComputer = AddToolItem(dxBarManager1, QStringLiteral("bbComputer"), QStringLiteral("汇总计算(&E)"), true,
                                 [this] { bbComputerClick(); });
        dxBarButton3 = AddToolItem(dxBarManager1, QStringLiteral("dxBarButton3"), QStringLiteral("全部计算"), true,
                                   [this] { dxBarButton3Click(); });
        // The action has no handler of its own: its menu does the work and is filled at the end of
        // the constructor, once the grids it exports exist.
        bbExport = AddToolItem(dxBarManager1, QStringLiteral("bbExport"), QStringLiteral("导出Excel"), true, {});
        m_exportMenu = new QMenu(this);
        bbExport->setMenu(m_exportMenu);
        // With InstantPopup a click anywhere on the button opens the menu; in the default mode the
        // menu would open only after the button is held down. The cast guards against the tool bar
        // using another kind of widget for the action.
        if (auto* button = qobject_cast<QToolButton*>(dxBarManager1->widgetForAction(bbExport)))
            button->setPopupMode(QToolButton::InstantPopup);
    }
    // Booking and reverse booking share one button and one slot. Only the caption differs here,
    // and barsubmitClick picks the action from m_window.
    if (list || listNo)
        barsubmit = AddToolItem(dxBarManager1, QStringLiteral("barsubmit"), listNo ? QStringLiteral("反记账(U)") : QStringLiteral("记账(U)"),
                                true, [this] { barsubmitClick(); });
    bbExit = AddToolItem(dxBarManager1, QStringLiteral("bbExit"), QStringLiteral("退出(&X)"), true, [this] { Close(); });

    // The hidden field is where the kind is kept. rbType1Click writes a code such as A04 into it
    // and InsureType() reads it back for each query.
    edtInsureType = NewNamed<QLineEdit>(QStringLiteral("edtInsureType"), this);
    edtInsureType->setVisible(false);
    pnlInsureTypeSel = NewKindChooser(this, rbType, [this] { rbType1Click(); });
    FormLayout()->addWidget(pnlInsureTypeSel);

    auto* split = new QSplitter(Qt::Horizontal, this);
    FormLayout()->addWidget(split, 1);

    // the client list
    auto* left = new QWidget(split);
    auto* leftBox = new QVBoxLayout(left);
    auto* leftForm = new QFormLayout;
    auto* nameRow = new QHBoxLayout;
    // The name and month fields are created for each variant, because LoadUnitList reads both;
    // only their place in the layout depends on the window.
    edtselectunitname = NewNamed<QLineEdit>(QStringLiteral("edtselectunitname"), left);
    Image1 = NewNamed<QToolButton>(QStringLiteral("Image1"), left);
    Image1->setText(QStringLiteral("查找"));
    edtTheMonth = NewNamed<QLineEdit>(QStringLiteral("edtTheMonth"), left);
    if (search) {
        // 自然月份 with its search picture above the pages 按单位 / 按保险号
        nameRow->addWidget(edtTheMonth);
        nameRow->addWidget(Image1);
        leftForm->addRow(QStringLiteral("自然月份："), nameRow);
    } else {
        nameRow->addWidget(edtselectunitname);
        nameRow->addWidget(Image1);
        leftForm->addRow(QStringLiteral("单位名称："), nameRow);
        leftForm->addRow(QStringLiteral("自然月份："), edtTheMonth);
    }
    leftBox->addLayout(leftForm);
    // Generated and submitted have a group box each, since radio buttons with the same parent
    // exclude one another: in one box, choosing 已提交 would clear 已调入. Both boxes are created even
    // where they stay hidden, as LoadUnitList reads their buttons in each window.
    pnlGenerated = NewNamed<QGroupBox>(QStringLiteral("pnlGenerated"), left);
    auto* generatedRow = new QHBoxLayout(pnlGenerated);
    rad_Yes = NewNamed<QRadioButton>(QStringLiteral("rad_Yes"), QStringLiteral("已调入"), pnlGenerated);
    rad_No = NewNamed<QRadioButton>(QStringLiteral("rad_No"), QStringLiteral("未调入"), pnlGenerated);
    generatedRow->addWidget(rad_Yes);
    generatedRow->addWidget(rad_No);
    leftBox->addWidget(pnlGenerated);
    pnlSubmitted = NewNamed<QGroupBox>(QStringLiteral("pnlSubmitted"), left);
    auto* submittedRow = new QHBoxLayout(pnlSubmitted);
    rad_YesSubmit = NewNamed<QRadioButton>(QStringLiteral("rad_YesSubmit"), QStringLiteral("已提交"), pnlSubmitted);
    rad_NoSubmit = NewNamed<QRadioButton>(QStringLiteral("rad_NoSubmit"), QStringLiteral("未提交"), pnlSubmitted);
    rad_All = NewNamed<QRadioButton>(QStringLiteral("rad_All"), QStringLiteral("全部"), pnlSubmitted);
    for (QRadioButton* rb : {rad_YesSubmit, rad_NoSubmit, rad_All})
        submittedRow->addWidget(rb);
    // Checked from the start, so the client list is not narrowed by submission until the user asks
    // for it.
    rad_All->setChecked(true);
    leftBox->addWidget(pnlSubmitted);
    // the list windows show generated clients, the preparation window starts with the others
    (prepare ? rad_No : rad_Yes)->setChecked(true);
    // Hiding a box leaves its choice in force. The list windows thus keep 已调入 checked for good,
    // and the preparation window, which never shows the second box, keeps 全部.
    pnlGenerated->setVisible(prepare);
    pnlSubmitted->setVisible(list);
    cxGridUnitList = newGrid(QStringLiteral("cxGridUnitList"), &qryUnitList, left);
    cxGridUnitList->SetColumns({col(QStringLiteral("unitid"), QStringLiteral("单位编号"), TGridColumn::Text, 80, false),
                                col(QStringLiteral("unitname"), QStringLiteral("单位名称"), TGridColumn::Text, 220)});
    // The search windows move the name field and the client list to a first page and add a second
    // page that searches by insurance code. The client list still works as in the other windows,
    // through cxGridUnitListCellClick.
    if (search) {
        pnlGenerated->hide();
        pnlSubmitted->hide();
        cxPageControl4 = NewNamed<QTabWidget>(QStringLiteral("cxPageControl4"), left);
        auto* byUnit = new QWidget(cxPageControl4);
        auto* byUnitBox = new QVBoxLayout(byUnit);
        auto* nameLine = new QHBoxLayout;
        nameLine->addWidget(new QLabel(QStringLiteral("单位名称："), byUnit));
        // The field was created on the left panel, so it is moved to the page before the page's
        // layout takes it.
        edtselectunitname->setParent(byUnit);
        nameLine->addWidget(edtselectunitname);
        Image2 = NewNamed<QToolButton>(QStringLiteral("Image2"), byUnit);
        Image2->setText(QStringLiteral("查找"));
        nameLine->addWidget(Image2);
        byUnitBox->addLayout(nameLine);
        cxGridUnitList->setParent(byUnit);
        byUnitBox->addWidget(cxGridUnitList, 1);
        cxPageControl4->addTab(byUnit, QStringLiteral("按单位"));
        auto* byCode = new QWidget(cxPageControl4);
        auto* byCodeForm = new QFormLayout(byCode);
        edtUnitInsureCode = NewNamed<QLineEdit>(QStringLiteral("edtUnitInsureCode"), byCode);
        byCodeForm->addRow(QStringLiteral("单位保险号："), edtUnitInsureCode);
        cmbInsureSubType = NewNamed<QComboBox>(QStringLiteral("cmbInsureSubType"), byCode);
        // Editable, so a sub-type outside the offered list can be typed, or the field left blank;
        // btnLoadDataClick reads the text and not the index.
        cmbInsureSubType->setEditable(true);
        byCodeForm->addRow(QStringLiteral("保险类型："), cmbInsureSubType);
        btnLoadData = NewNamed<QPushButton>(QStringLiteral("btnLoadData"), QStringLiteral("查询数据"), byCode);
        byCodeForm->addRow(btnLoadData);
        cxPageControl4->addTab(byCode, QStringLiteral("按保险号"));
        // The window opens on the page for the insurance code, not on the client list.
        cxPageControl4->setCurrentIndex(1);
        leftBox->addWidget(cxPageControl4, 1);
        connect(btnLoadData, &QPushButton::clicked, this, &TfrmInsureMonthFrame::btnLoadDataClick);
        connect(Image2, &QToolButton::clicked, this, &TfrmInsureMonthFrame::LoadUnitList);
        connect(edtUnitInsureCode, &QLineEdit::returnPressed, this, &TfrmInsureMonthFrame::LoadUnitList);
    } else {
        leftBox->addWidget(cxGridUnitList, 1);
    }

    // the chosen client's month
    auto* right = new QWidget(split);
    auto* rightBox = new QVBoxLayout(right);
    auto* unitRow = new QHBoxLayout;
    auto* unitForm = new QFormLayout;
    // Read only, because the two fields show the client clicked in the list.
    // cxGridUnitListCellClick fills them and LoadUnitList empties them, so an empty edtUnitID
    // means that no client is chosen.
    edtUnitID = NewNamed<QLineEdit>(QStringLiteral("edtUnitID"), right);
    edtUnitID->setReadOnly(true);
    edtunitname = NewNamed<QLineEdit>(QStringLiteral("edtunitname"), right);
    edtunitname->setReadOnly(true);
    unitForm->addRow(QStringLiteral("单位编号："), edtUnitID);
    unitForm->addRow(QStringLiteral("单位名称："), edtunitname);
    unitRow->addLayout(unitForm, 1);
    pnlSource = NewNamed<QGroupBox>(QStringLiteral("pnlSource"), right);
    auto* sourceRow = new QHBoxLayout(pnlSource);
    rad_FromPrs = NewNamed<QRadioButton>(QStringLiteral("rad_FromPrs"), QStringLiteral("调入台帐"), pnlSource);
    rad_FromWage = NewNamed<QRadioButton>(QStringLiteral("rad_FromWage"), QStringLiteral("费用测算"), pnlSource);
    // The ledger is the default source. bbCreateClick asks only whether rad_FromWage is checked,
    // so anything else means the persons.
    rad_FromPrs->setChecked(true);
    sourceRow->addWidget(rad_FromPrs);
    sourceRow->addWidget(rad_FromWage);
    pnlSource->setVisible(prepare);
    unitRow->addWidget(pnlSource);
    rightBox->addLayout(unitRow);

    // The month's header for the chosen client. Its first row is more than display: headerLoaded
    // and headerValue read it, and computing, booking and reversing take client and month from
    // there.
    grdList = newGrid(QStringLiteral("grdList"), &qryList, right);
    grdList->SetColumns({col(QStringLiteral("UnitID"), QStringLiteral("单位编号")),
                         col(QStringLiteral("UnitName"), QStringLiteral("单位名称"), TGridColumn::Text, 200),
                         col(QStringLiteral("TheMonth"), QStringLiteral("自然月份")),
                         col(QStringLiteral("InsureMonth"), QStringLiteral("保险月份"), TGridColumn::Auto, 80,
                             window != FrameWindow::MonthList),
                         col(QStringLiteral("ByTime"), QStringLiteral("调入日期"), TGridColumn::Date),
                         col(QStringLiteral("ByOprName"), QStringLiteral("调入人员")),
                         col(QStringLiteral("boolSubmit"), QStringLiteral("是否提交"), TGridColumn::Check, 60)});
    grdList->setMaximumHeight(110);
    rightBox->addWidget(grdList);
    if (search) {
        // the chosen client and its month list header stay hidden
        for (QWidget* w : {static_cast<QWidget*>(edtUnitID), static_cast<QWidget*>(edtunitname)}) {
            // A form layout keeps the label as a widget of its own, so hiding the field alone
            // would leave its caption standing.
            if (QWidget* label = unitForm->labelForField(w))
                label->hide();
            w->hide();
        }
        grdList->hide();
    }

    PageControl1 = NewNamed<QTabWidget>(QStringLiteral("PageControl1"), right);
    grdTotal = newGrid(QStringLiteral("grdTotal"), &qryTotal, PageControl1);
    PageControl1->addTab(grdTotal, QStringLiteral("单位汇总"));
    grdDetail = newGrid(QStringLiteral("grdDetail"), &qryDetail, PageControl1);
    // A grid that gets no page is still a child of the tab widget and would be drawn over its
    // pages, so it has to be hidden. The same holds for the unused person grids below.
    if (list)
        PageControl1->addTab(grdDetail, QStringLiteral("二级单位汇总"));
    else
        grdDetail->hide();
    auto* totalsBox = NewNamed<QGroupBox>(QStringLiteral("pnlTotals"), right);
    totalsBox->setTitle(QStringLiteral("单位费用汇总"));
    (new QVBoxLayout(totalsBox))->addWidget(PageControl1);
    // Totals are shown by the list and reverse booking windows. Elsewhere the box is only hidden,
    // so grdTotal exists and can be given columns and a layout in any variant.
    totalsBox->setVisible(!prepare && !search);
    rightBox->addWidget(totalsBox, 1);

    PageControl2 = NewNamed<QTabWidget>(QStringLiteral("PageControl2"), right);
    // the preparation window prints each person tab from a panel below its grid
    const auto personTab = [this, prepare, search](TDataGrid* grid, const QString& caption, int tab) {
        // The list and reverse booking windows put the bare grid into the tab and return. They get
        // no order box and no buttons, so cmbOrder must be tested before use, as InitInsureType
        // and printTab do.
        if (!prepare && !search) {
            PageControl2->addTab(grid, caption);
            return;
        }
        // Object names per tab: order box, print, design, export. The row is the tab number, which
        // must mean the same here, in tabQuery and in monthsend::kSets: 0 normal, 1 added, 2
        // removed, 3 back-pay, 4 base change.
        static const char* const names[5][4] = {{"cmbNormalOrder", "cxButton1", "cxButton9", "cxButton2"},
                                                {"cmbAddOrder", "cxButton3", "cxButton10", "cxButton4"},
                                                {"cmbDelOrder", "cxButton5", "cxButton11", "cxButton6"},
                                                {"cmbBkOrder", "cxButton7", "cxButton12", "cxButton8"},
                                                {"cmbBasicOrder", "cxButton14", "cxButton15", "cxButton13"}};
        auto* page = new QWidget(PageControl2);
        auto* box = new QVBoxLayout(page);
        grid->setParent(page);
        box->addWidget(grid, 1);
        auto* bar = new QHBoxLayout;
        auto* orderLabel = new QLabel(QStringLiteral("打印格式："), page);
        bar->addWidget(orderLabel);
        cmbOrder[tab] = NewNamed<QComboBox>(QLatin1String(names[tab][0]), page);
        cmbOrder[tab]->setMinimumWidth(120);
        // The choice is used by its index in printTab, so free text would have no meaning here.
        MakePickOnly(cmbOrder[tab]);
        bar->addWidget(cmbOrder[tab]);
        btnPrint[tab] = NewNamed<QPushButton>(QLatin1String(names[tab][1]), QStringLiteral("打印(&P)"), page);
        btnDesign[tab] = NewNamed<QPushButton>(QLatin1String(names[tab][2]), QStringLiteral("设计"), page);
        btnDesign[tab]->setToolTip(QStringLiteral("设计"));
        btnExport[tab] = NewNamed<QPushButton>(QLatin1String(names[tab][3]), QStringLiteral("导出(&E)"), page);
        for (QPushButton* b : {btnPrint[tab], btnDesign[tab], btnExport[tab]})
            bar->addWidget(b);
        if (search) {
            // the search windows export only
            for (QWidget* w : {static_cast<QWidget*>(orderLabel), static_cast<QWidget*>(cmbOrder[tab]),
                               static_cast<QWidget*>(btnPrint[tab]), static_cast<QWidget*>(btnDesign[tab])})
                w->hide();
        }
        bar->addStretch();
        box->addLayout(bar);
        // The tab number is captured by value. The lambda that builds the page is gone once the
        // constructor ends, so a reference to its argument would dangle when the button is
        // clicked.
        connect(btnPrint[tab], &QPushButton::clicked, this, [this, tab] { PrintClick(tab); });
        connect(btnDesign[tab], &QPushButton::clicked, this, [this, tab] { DesignClick(tab); });
        connect(btnExport[tab], &QPushButton::clicked, this, [grid] { ExportGrid(grid); });
        PageControl2->addTab(page, caption);
    };
    grdPrs = newGrid(QStringLiteral("grdPrs"), &qryPrs, PageControl2);
    personTab(grdPrs, QStringLiteral("正常人员"), 0);
    // All three change grids are created in each window, because applyKindColumns and
    // LoadUnitMonth use them without asking which one is on show.
    grdChange = newGrid(QStringLiteral("grdChange"), &qryChange, PageControl2);
    grdAdd = newGrid(QStringLiteral("grdAdd"), &qryAdd, PageControl2);
    grdDel = newGrid(QStringLiteral("grdDel"), &qryDel, PageControl2);
    // Preparation and search list added and removed persons on separate tabs, the others together
    // in one. saveLayouts depends on part of this split when it chooses between grdAdd and
    // grdChange.
    if (prepare || search) {
        personTab(grdAdd, QStringLiteral("增加人员"), 1);
        personTab(grdDel, QStringLiteral("减少人员"), 2);
        grdChange->hide();
    } else {
        PageControl2->addTab(grdChange, QStringLiteral("增减人员"));
        grdAdd->hide();
        grdDel->hide();
    }
    grdBK = newGrid(QStringLiteral("grdBK"), &qryBK, PageControl2);
    personTab(grdBK, QStringLiteral("补缴人员"), 3);
    grdBasic = newGrid(QStringLiteral("grdBasic"), &qryBasic, PageControl2);
    // The reverse booking window has no tab for base changes, though qryBasic is still created and
    // queried with the rest.
    if (!listNo)
        personTab(grdBasic, QStringLiteral("基数变更"), 4);
    else
        grdBasic->hide();
    rightBox->addWidget(PageControl2, 2);
    // Stays hidden except while dxBarButton3Click computes the whole client list.
    cxProgressBar1 = NewNamed<QProgressBar>(QStringLiteral("cxProgressBar1"), right);
    cxProgressBar1->hide();
    rightBox->addWidget(cxProgressBar1);
    split->setStretchFactor(1, 3);

    // Only the list windows have the menu, which is why it names grdChange and not the separate
    // grids. Each item captures its grid pointer by value and exports that grid, whichever tab is
    // in front.
    if (m_exportMenu) {
        const auto exportItem = [this](const char* name, const QString& caption, TDataGrid* grid) {
            QAction* a = m_exportMenu->addAction(caption, this, [grid] { ExportGrid(grid); });
            a->setObjectName(QLatin1String(name));
        };
        exportItem("bbExportPrs", QStringLiteral("导出保险人员"), grdPrs);
        exportItem("bbExportChange", QStringLiteral("导出增减人员"), grdChange);
        exportItem("bbExportBK", QStringLiteral("导出补缴人员"), grdBK);
        exportItem("bbExportBasic", QStringLiteral("导出基数变更人员"), grdBasic);
        exportItem("bbExportTotal", QStringLiteral("导出汇总数据"), grdTotal);
    }

    if (listNo) {
        // the reverse-booking window follows every keystroke
        connect(edtselectunitname, &QLineEdit::textChanged, this, [this] { LoadUnitList(); });
        // Waits for a full month: typing 202405 starts the query at the sixth character and not at
        // 20240. Only the length is tested. InitInsureType blocks this signal while it sets the
        // month itself.
        connect(edtTheMonth, &QLineEdit::textChanged, this, [this](const QString& text) {
            if (text.size() == 6)
                LoadUnitList();
        });
    } else {
        // In these windows a query runs when Enter is pressed or the search button clicked, not
        // while typing.
        for (QLineEdit* e : {edtselectunitname, edtTheMonth})
            connect(e, &QLineEdit::returnPressed, this, &TfrmInsureMonthFrame::LoadUnitList);
    }
    connect(Image1, &QToolButton::clicked, this, &TfrmInsureMonthFrame::LoadUnitList);
    // clicked is used and not toggled, which would fire twice per change, once for the button left
    // and once for the one chosen. It also stays quiet when code sets a button.
    for (QRadioButton* rb : {rad_Yes, rad_No, rad_YesSubmit, rad_NoSubmit, rad_All})
        connect(rb, &QRadioButton::clicked, this, [this] {
            // Submission is a question only for months already generated, so its buttons are
            // disabled while 未调入 is chosen. The choice itself is kept and comes back into use with
            // 已调入.
            for (QRadioButton* sub : {rad_YesSubmit, rad_NoSubmit, rad_All})
                sub->setEnabled(rad_Yes->isChecked());
            LoadUnitList();
        });
    connect(cxGridUnitList->View(), &QTableView::clicked, this,
            [this](const QModelIndex& index) { cxGridUnitListCellClick(index.row()); });
}

bool TfrmInsureMonthFrame::listWindow() const
{
    return m_window == FrameWindow::MonthList || m_window == FrameWindow::A04MonthList;
}

bool TfrmInsureMonthFrame::searchWindow() const
{
    return m_window == FrameWindow::DataSearch || m_window == FrameWindow::A04DataSearch;
}

QString TfrmInsureMonthFrame::InsureType() const { return edtInsureType->text(); }

void TfrmInsureMonthFrame::FormShow()
{
    TfrmBaseForm::FormShow();
    // Both tab sets start at their first page each time the window is shown.
    PageControl1->setCurrentIndex(0);
    PageControl2->setCurrentIndex(0);
}

// Stores four grids under the layout name plus a digit: 1 back-pay, 2 changes, 3 persons, 4
// totals. applyKindColumns loads with the same pairs, so a change of digit or grid must be made in
// both places.
void TfrmInsureMonthFrame::saveLayouts()
{
    // The name is empty until a kind has been applied once; a window closed before that writes
    // nothing.
    if (m_layoutName.isEmpty())
        return;
    TDataGrid* changes = searchWindow() ? grdAdd : grdChange;
    const std::pair<TDataGrid*, const char*> grids[] = {{grdBK, "1"}, {changes, "2"}, {grdPrs, "3"}, {grdTotal, "4"}};
    for (const auto& g : grids)
        SaveGridLayout(g.first, m_layoutName + QLatin1String(g.second));
}

void TfrmInsureMonthFrame::FormClose(TCloseAction& action)
{
    TfrmBaseForm::FormClose(action);
    saveLayouts();
}

// Sets columns and footers for the current kind and then loads the layouts kept for it. The
// caption is the layout name, so rbType1Click must have set the title for the new kind before this
// runs.
void TfrmInsureMonthFrame::applyKindColumns()
{
    const QString k = InsureType();
    KindWords w;
    // The kind is passed as a parameter, and the word stays empty if the lookup finds nothing;
    // captions then show only their fixed part, such as 保险.
    w.basic = GetFieldValue(QStringLiteral("select InsureBasicName from D_InsureType where InsureID=?"), {k}, QString());
    w.fixed = GetInsurePrsOther(k);
    w.other = IsInsureOther(k);
    // Both flags speak of the A04 month list alone: it gains the coupled columns and loses the
    // state. The A04 search has its own flag further down.
    const bool coupled = m_window == FrameWindow::A04MonthList;
    const bool state = m_window != FrameWindow::A04MonthList;
    grdTotal->SetColumns(totalColumns(w, coupled, false));
    grdTotal->SetSummaries(totalSummaries(coupled));
    grdDetail->SetColumns(totalColumns(w, coupled, true));
    grdDetail->SetSummaries(totalSummaries(coupled));
    grdPrs->SetColumns(personColumns(w, coupled));
    grdPrs->SetSummaries({{QStringLiteral("PrsID"), TGridSummary::Count, 0}, {QStringLiteral("UnitFee"), TGridSummary::Sum, 2},
                          {QStringLiteral("PrsFee"), TGridSummary::Sum, 2}});
    for (TDataGrid* g : {grdChange, grdAdd, grdDel})
        g->SetColumns(changeColumns(w, state));
    grdBK->SetColumns(backPayColumns(w, state, coupled));
    grdBasic->SetColumns(baseChangeColumns(state));
    // The search windows replace the columns set above for persons, added, removed, back-pay and
    // base change. The block has to come after the general settings, or those would overwrite it.
    if (searchWindow()) {
        const bool a04 = m_window == FrameWindow::A04DataSearch;
        grdPrs->SetColumns(searchPersonColumns(w, a04));
        // the generic window's persons have no footer (a whole month of every
        // client is summed only where the A04 window asks for its coupled fee)
        if (a04)
            grdPrs->SetSummaries({{QStringLiteral("CreateUnitFee"), TGridSummary::Sum, 2}});
        else
            grdPrs->SetSummaries({});
        grdAdd->SetColumns(searchChangeColumns(w, true, a04));
        grdDel->SetColumns(searchChangeColumns(w, false, a04));
        grdBK->SetColumns(searchBackPayColumns(w, a04));
        if (a04)
            grdBK->SetSummaries({{QStringLiteral("PrsID"), TGridSummary::Count, 0},
                                 {QStringLiteral("CreateUnitFee"), TGridSummary::Sum, 2}});
        grdBasic->SetColumns(searchBaseChangeColumns(a04));
    }
    // the layouts of one window and kind are kept under its caption
    saveLayouts();
    m_layoutName = Caption();
    TDataGrid* changes = searchWindow() ? grdAdd : grdChange;
    const std::pair<TDataGrid*, const char*> grids[] = {{grdBK, "1"}, {changes, "2"}, {grdPrs, "3"}, {grdTotal, "4"}};
    for (const auto& g : grids)
        LoadGridLayout(g.first, m_layoutName + QLatin1String(g.second));
}

// Turns the checked button into the kind: the fourth button has k = 3 and gives A04. With no
// button checked the kind stays as it was. The title follows from the kind and must be set before
// InitInsureType, which keeps the layouts under it.
void TfrmInsureMonthFrame::rbType1Click()
{
    for (int k = 0; k < 6; ++k)
        if (rbType[k]->isChecked())
            edtInsureType->setText(QStringLiteral("A0%1").arg(k + 1));
    setWindowTitle(GetInsureName(InsureType()) + m_title);
    InitInsureType();
}

void TfrmInsureMonthFrame::InitInsureType()
{
    // A kind without a list table has nothing to load, so the window keeps its columns and data as
    // they are.
    if (ListTable(InsureType()).isEmpty())
        return;
    // In the reverse booking window a new month text would start LoadUnitList at once, before the
    // columns fit the kind. The block lasts to the end of the method, which makes that call
    // itself.
    const QSignalBlocker block(edtTheMonth);
    edtTheMonth->setText(GetServerMonth());
    applyKindColumns();
    // Refills the print formats for the kind, tab by tab, where an order box exists. Index -1
    // leaves nothing chosen, so a format picked for the former kind does not carry over.
    for (int tab = 0; tab < 5; ++tab)
        if (cmbOrder[tab]) {
            cmbOrder[tab]->clear();
            cmbOrder[tab]->addItems(GetDictValues(monthsend::ReportTypeDict(InsureType(), monthsend::kSets[tab])));
            cmbOrder[tab]->setCurrentIndex(-1);
        }
    if (cmbInsureSubType) {
        cmbInsureSubType->clear();
        cmbInsureSubType->addItems(GetInsureSubNames(InsureType()));
        cmbInsureSubType->setCurrentIndex(-1);
        // Clearing the index is not enough for an editable box, whose typed text would otherwise
        // be sent with the next search by code.
        cmbInsureSubType->setEditText(QString());
    }
    PageControl2->setCurrentIndex(0);
    LoadUnitList();
    // LoadUnitList clears the month too, but not when it leaves early, for instance for lack of a
    // statement. This call covers those cases, so rows of the former kind are not left to stand.
    ClearMonthData();
}

// Builds the client list from month, name and the radio buttons. It drops the chosen client, since
// that client may not be in the new list; callers that still need the client or the header must
// read them first.
void TfrmInsureMonthFrame::LoadUnitList()
{
    const QString month = edtTheMonth->text().trimmed();
    if (month.isEmpty()) {
        info(QStringLiteral("请首先填写自然月份！"));
        return;
    }
    // Only the search windows check the form of the month here. The others accept any text that is
    // not empty and pass it on.
    if (searchWindow() && !IsMonthStr(month)) {
        info(BadMonthMessage());
        return;
    }
    UnitListFilter f;
    f.window = m_window;
    f.kind = InsureType();
    f.month = month;
    f.nameText = edtselectunitname->text();
    f.generated = rad_Yes->isChecked() ? Generated::Yes : Generated::No;
    // Anything but the two explicit choices means all, so a window that hides the buttons filters
    // nothing here, as rad_All is checked from the start.
    f.submitted = rad_YesSubmit->isChecked() ? Submitted::Yes : rad_NoSubmit->isChecked() ? Submitted::No : Submitted::All;
    SqlParams params;
    const QString sql = UnitListSql(f, &params);
    if (sql.isEmpty())
        return;
    qryUnitList->SetSQL(sql, params);
    qryUnitList->Open();
    // Without this the fields would go on naming a client of the old list, and the actions that
    // test edtUnitID would take it as chosen.
    edtUnitID->clear();
    edtunitname->clear();
    ClearMonthData();
}

// Runs the same statements with an empty client and month, so the clearing follows the same path
// as loading and the grids keep their query sets open.
void TfrmInsureMonthFrame::ClearMonthData() { LoadUnitMonth(QString(), QString()); }

// Fills the grids for one client and month. Each statement is made, set and opened in turn; the
// first empty one ends the loop, and the sets after it keep what they held.
void TfrmInsureMonthFrame::LoadUnitMonth(const QString& unitId, const QString& month)
{
    const QString k = InsureType();
    // The search windows have their own statements and no header or totals, so only five sets are
    // filled.
    if (searchWindow()) {
        const std::pair<TQueryDataSet*, Grid> grids[] = {
            {qryPrs, Grid::Persons}, {qryBK, Grid::BackPays}, {qryAdd, Grid::Adds}, {qryDel, Grid::Removes}, {qryBasic, Grid::BaseChanges}};
        for (const auto& g : grids) {
            SqlParams params;
            const QString sql = SearchUnitSql(m_window, g.second, k, unitId, month, &params);
            if (sql.isEmpty())
                return;
            g.first->SetSQL(sql, params);
            g.first->Open();
        }
        return;
    }
    // The reverse booking window asks for AllPersons in its person grid where the others ask for
    // Persons. The remaining sets are the same, including those whose grids are hidden in the
    // window at hand.
    const bool listNo = m_window == FrameWindow::ListNo;
    const std::pair<TQueryDataSet*, Grid> grids[] = {
        {qryList, Grid::Header},
        {qryTotal, Grid::Total},
        {qryDetail, Grid::Details},
        {qryPrs, listNo ? Grid::AllPersons : Grid::Persons},
        {qryChange, Grid::Changes},
        {qryAdd, Grid::Adds},
        {qryDel, Grid::Removes},
        {qryBK, Grid::BackPays},
        {qryBasic, Grid::BaseChanges}};
    for (const auto& g : grids) {
        SqlParams params;
        const QString sql = GridSql(m_window, g.second, k, unitId, month, &params);
        if (sql.isEmpty())
            return;
        g.first->SetSQL(sql, params);
        g.first->Open();
    }
}

void TfrmInsureMonthFrame::cxGridUnitListCellClick(int row)
{
    // The click may arrive without a valid row or before the list is open. EnsureRow must succeed
    // before the values are read, so a row that cannot be provided leaves the present client in
    // place.
    if (row < 0 || !qryUnitList->Active() || !qryUnitList->EnsureRow(row))
        return;
    edtUnitID->setText(qryUnitList->Value(row, QStringLiteral("unitid")).toString());
    edtunitname->setText(qryUnitList->Value(row, QStringLiteral("unitname")).toString());
    // The month is read from its field at the moment of the click, trimmed in the same way as in
    // LoadUnitList.
    LoadUnitMonth(edtUnitID->text(), edtTheMonth->text().trimmed());
}

// 查询数据: the month's rows of a client insurance code and sub-type, both
// as typed (an empty code lists the whole month of every client).
void TfrmInsureMonthFrame::btnLoadDataClick()
{
    if (!searchWindow())
        return;
    const QString month = edtTheMonth->text().trimmed();
    if (!IsMonthStr(month)) {
        // An empty month and a malformed one get different messages, so the user knows whether to
        // fill in or to correct the field.
        info(month.isEmpty() ? QStringLiteral("请首先填写自然月份！") : BadMonthMessage());
        return;
    }
    const QString code = edtUnitInsureCode->text().trimmed();
    const QString subType = cmbInsureSubType->currentText().trimmed();
    const std::pair<TQueryDataSet*, Grid> grids[] = {
        {qryPrs, Grid::Persons}, {qryBK, Grid::BackPays}, {qryBasic, Grid::BaseChanges}, {qryAdd, Grid::Adds}, {qryDel, Grid::Removes}};
    for (const auto& g : grids) {
        SqlParams params;
        const QString sql = SearchCodeSql(m_window, g.second, InsureType(), code, subType, month, &params);
        if (sql.isEmpty())
            return;
        g.first->SetSQL(sql, params);
        g.first->Open();
    }
}

// True once the chosen client has a header row for the month. Computing, booking and reversing
// stop without it, while bbCreateClick takes it as the sign that the data were generated before.
bool TfrmInsureMonthFrame::headerLoaded() { return qryList->Active() && !qryList->IsEmpty(); }

// Reads the first header row, or gives an empty text when there is none. Callers can therefore ask
// without testing headerLoaded, as reverse does.
QString TfrmInsureMonthFrame::headerValue(const char* field)
{
    return headerLoaded() ? qryList->Value(0, QLatin1String(field)).toString() : QString();
}

// Reads again only the sets that are open; one that was never opened has no statement to repeat.
void TfrmInsureMonthFrame::requery(std::initializer_list<TQueryDataSet*> sets)
{
    for (TQueryDataSet* ds : sets)
        if (ds->Active())
            ds->Requery();
}

// Generates the month's data for the chosen client. The order is: confirm the source, check the
// input, ask again if a header row is loaded, then generate. Each step may end the method before
// anything is written.
void TfrmInsureMonthFrame::bbCreateClick()
{
    GenerateInput in;
    in.kind = InsureType();
    in.unitId = edtUnitID->text();
    in.unitName = edtunitname->text();
    in.month = edtTheMonth->text().trimmed();
    in.source = rad_FromWage->isChecked() ? Source::FeeCalculation : Source::Persons;
    if (!askYes(QStringLiteral("确定要从%1中调入本月保险数据吗？")
                    .arg(in.source == Source::Persons ? QStringLiteral("人员台帐") : QStringLiteral("费用测算"))))
        return;
    const QString check = CheckGenerate(in);
    if (!check.isEmpty()) {
        // A refusal that comes although client and month are in order, with the fee calculation as
        // source, is shown as a warning. Missing or malformed input gets the ordinary message.
        if (in.source == Source::FeeCalculation && !in.unitId.isEmpty() && IsMonthStr(in.month))
            MsgBox(check, QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        else
            info(check);
        return;
    }
    if (headerLoaded() && !askYes(QStringLiteral("本单位当前月保险人员数据已经调入，是否重新调入？")))
        return;
    const Outcome out = Generate(in);
    // The grids are loaded before the outcome is looked at, so they show what is stored after a
    // failure as well.
    LoadUnitMonth(in.unitId, in.month);
    if (!out.ok) {
        info(out.message);
        return;
    }
    info(QStringLiteral("生成完毕！"));
}

void TfrmInsureMonthFrame::bbComputerClick()
{
    if (!headerLoaded())
        return;
    if (edtUnitID->text().isEmpty()) {
        info(QStringLiteral("请先选择单位名称！"));
        return;
    }
    // Client and month come from the loaded header and not from the edit fields, so a month typed
    // since then does not redirect the calculation. The last argument is true for the general
    // month list and false for the A04 one.
    const Outcome out = ComputeUnit(InsureType(), headerValue("UnitID"), headerValue("TheMonth"),
                                    m_window == FrameWindow::MonthList);
    if (!out.ok) {
        info(out.message);
        return;
    }
    // Only the general month list reads the persons again; the totals and the sub-units are read
    // again in both list windows.
    if (m_window == FrameWindow::MonthList)
        requery({qryPrs});
    requery({qryTotal, qryDetail});
    info(QStringLiteral("计算完成，请查看正确性，代缴保险后请记账！"));
}

// Computes each client in the list, whichever one is selected. The clients are copied into a
// vector first, so the run does not depend on the grid while it lasts.
void TfrmInsureMonthFrame::dxBarButton3Click()
{
    if (!qryUnitList->Active() || qryUnitList->IsEmpty())
        return;
    std::vector<Client> clients;
    const int n = qryUnitList->RecordCount();
    for (int r = 0; r < n; ++r)
        clients.push_back({qryUnitList->Value(r, QStringLiteral("unitid")).toString(),
                           qryUnitList->Value(r, QStringLiteral("unitname")).toString()});
    cxProgressBar1->setRange(0, n);
    cxProgressBar1->setValue(0);
    cxProgressBar1->show();
    const AllOutcome out = ComputeAll(InsureType(), edtTheMonth->text().trimmed(), clients, [this](int done, int) {
        cxProgressBar1->setValue(done);
        // Lets the progress bar repaint during the long run. User input is held back, since a
        // click handled here could start a second calculation or change the list in the middle of
        // this one.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return true;
    });
    cxProgressBar1->hide();
    // The open grids are read again whatever the outcome; only the message depends on out.ok.
    requery({qryPrs, qryTotal, qryDetail});
    info(out.ok ? QStringLiteral("计算完成，请查看正确性，代缴保险后请记账！") : out.message);
}

void TfrmInsureMonthFrame::barsubmitClick()
{
    if (m_window == FrameWindow::ListNo)
        reverse();
    else
        book();
}

void TfrmInsureMonthFrame::book()
{
    if (!headerLoaded())
        return;
    // With no client chosen an empty code goes to CheckBooking, even though a header row is
    // loaded. Otherwise client and month are those of the row shown.
    const QString unitId = edtUnitID->text().isEmpty() ? QString() : headerValue("UnitID");
    const QString month = headerValue("TheMonth");
    // The same flag goes to the check and to the booking, so both apply the same rule about
    // pending data; it is set for the general month list only.
    const bool checkPending = m_window == FrameWindow::MonthList;
    const QString check = CheckBooking(InsureType(), unitId, month, checkPending);
    if (!check.isEmpty()) {
        info(check);
        return;
    }
    if (!askYes(QStringLiteral("记账后不能再修改，确定记账当前选中的列表数据？")))
        return;
    const Outcome out = BookMonth(InsureType(), unitId, month, edtunitname->text(), checkPending);
    // The header is read again after success and failure alike, so its 是否提交 column shows the
    // stored state.
    requery({qryList});
    info(out.ok ? QStringLiteral("记账成功！") : out.message);
}

void TfrmInsureMonthFrame::reverse()
{
    const QString unitId = edtUnitID->text();
    const QString month = headerValue("TheMonth");
    QString check = CheckReverse(InsureType(), unitId, month);
    // The more basic reason replaces the answer of CheckReverse: first no client, then no header
    // row, and only then the check's own text. headerValue gives an empty month when no header is
    // loaded, so the earlier call can be made in any case.
    if (unitId.isEmpty())
        check = QStringLiteral("请先选择单位名称！");
    else if (!headerLoaded())
        check = QStringLiteral("当前没有选择列表，不能继续！");
    if (!check.isEmpty()) {
        info(check);
        return;
    }
    if (!askYes(QStringLiteral("确定要反记账吗？")))
        return;
    const Outcome out = ReverseBooking(InsureType(), headerValue("UnitID"), month);
    if (!out.ok) {
        info(out.message);
        return;
    }
    // Reloads the client list, which also clears the chosen client and the grids. The reversed
    // month therefore has to be chosen anew before anything else can be done with it.
    LoadUnitList();
    info(QStringLiteral("反记账成功！"));
}

TQueryDataSet* TfrmInsureMonthFrame::tabQuery(int tab) const
{
    // The order must match the tab numbers given to personTab and the entries of monthsend::kSets.
    // Any other number gives a null pointer, which printTab tests for.
    TQueryDataSet* const sets[] = {qryPrs, qryAdd, qryDel, qryBK, qryBasic};
    return tab >= 0 && tab < 5 ? sets[tab] : nullptr;
}

// Prints or designs the report of one tab. It takes the statement the grid was opened with, not
// the edit fields, so the paper matches the client and month on screen even if the fields were
// changed since.
void TfrmInsureMonthFrame::printTab(int tab, bool design)
{
    TQueryDataSet* q = tabQuery(tab);
    if (!q || !cmbOrder[tab] || !q->Active())
        return;
    if (q->IsEmpty()) {
        info(QStringLiteral("没有查询结果，不能打印！"));
        return;
    }
    // the tab's rows joined with the persons' data; the persons tab has its entry date
    const monthsend::PersonSet set = monthsend::kSets[tab];
    const QString sql = monthsend::JoinPersonLedger(InsureType(), set, q->SQL(), set != monthsend::PersonSet::Normal);
    // The statement is wrapped but its parameters are passed as they were, so the joined text has
    // to keep the placeholders of the grid's query in the same order. The format index is -1 while
    // none is chosen and is handed on as it is.
    RunMonthReport(InsureType(), set, cmbOrder[tab]->currentIndex(), sql, q->Params(), design, this);
}

void TfrmInsureMonthFrame::PrintClick(int tab) { printTab(tab, false); }
void TfrmInsureMonthFrame::DesignClick(int tab) { printTab(tab, true); }
