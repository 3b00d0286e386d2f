/*
 * Drives the back-payment windows from one class, where the role and the coupled flag decide what
 * the list shows and what may be done. WindowShape describes columns, editable fields and row
 * state to the base, and FormCreate adds the role's buttons and connections. The slots are public,
 * so they test the role again before acting. Most of them ask the operator and then pass a step
 * function with row ids to RunStep; a typed period and the fee calculation go through backpay
 * instead and patch the shown row without reading the list again.
 */
#include "insurance_month/windows/insure_month_bk.h"

#include "forms/grid/query_dataset.h"
#include "forms/window_registry.h"
#include "foundation/lookups.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "foundation/operator_info.h"
#include "foundation/step_failure.h"
#include "insurance_month/logic/back_pay.h"

#include <QComboBox>
#include <QLineEdit>

using namespace monthreg;

namespace {
QStringList fields(std::initializer_list<const char*> names)
{
    QStringList out;
    for (const char* n : names)
        out << QString::fromLatin1(n);
    return out;
}

const char* const kRefuseText = "该员工不再办理保险变动业务,如以后再做变动还需从费用计算模块重新提交，确定%1吗？";
}  // namespace

TfrmInsureMonthBKWindow::TfrmInsureMonthBKWindow(Role role, bool coupled, QWidget* parent)
    : TfrmMonthRegisterWindow(parent), m_role(role), m_coupled(coupled)
{
}

// The role picks the row state and the columns, while m_coupled adds the coupled fields. A new
// role needs a branch here and one in FormCreate.
TfrmMonthRegisterWindow::Shape TfrmInsureMonthBKWindow::WindowShape() const
{
    Shape s;
    s.reg = Register::BackPay;
    s.deptFilter = true;
    s.adminChargeBy = m_role != Role::Apply;
    s.coupled = m_coupled;
    s.captions = {{QStringLiteral("PrsInsureCode"), QStringLiteral("个人保险号")},
                  {QStringLiteral("Reason"), QStringLiteral("不成功原因")}};
    const QStringList person = fields({"TheMonth", "TheInsureMonth", "Unitid", "UnitName", "PrsID", "PrsName", "PrsCode",
                                       "UnitInsureCode", "PrsInsureCode", "InsureSubType", "InsureMonth", "MonthCounts",
                                       "InsureBasic", "UnitRate", "PrsRate"});
    const QStringList fees = fields({"UnitFee", "PrsFee"});
    // the rates and fees, with the coupled contribution's after them
    const auto money = [&] {
        // The coupled fields are slotted in beside their own group: CreateUnitRate straight after
        // PrsRate, CreateUnitFee straight after PrsFee. That gives 15 + 2 + 1 = 18 columns without
        // the coupled contribution and 20 with it.
        QStringList out = person;
        if (m_coupled)
            out << QStringLiteral("CreateUnitRate");
        out += fees;
        if (m_coupled)
            out << QStringLiteral("CreateUnitFee");
        out << QStringLiteral("InsureFixed");
        return out;
    };
    // money() lists TheInsureMonth for either setting, so without the coupled contribution it has
    // to be hidden here.
    if (!m_coupled)
        s.hidden << QStringLiteral("TheInsureMonth");
    switch (m_role) {
    case Role::Apply:
        s.caption = QStringLiteral("社保每月补缴申请");
        s.title = QStringLiteral("每月补缴申请");
        s.state = ListState::Entered;
        // The unnamed first column appears in the two roles whose buttons work on TickedIds; the
        // roles that act on the current row or only show data leave it out.
        s.columns = QStringList{QString()} + money();
        s.editable = fields({"InsureSubType", "InsureMonth", "MonthCounts", "InsureBasic", "UnitRate", "PrsRate",
                             "CreateUnitRate", "UnitFee", "PrsFee", "CreateUnitFee", "InsureFixed"});
        break;
    case Role::Confirm:
        s.caption = QStringLiteral("社保每月补缴确认");
        s.title = QStringLiteral("每月补缴确认");
        s.state = ListState::Submitted;
        s.columns = QStringList{QString()} + money() + QStringList{QStringLiteral("Reason")};
        s.editable = fields({"InsureMonth", "MonthCounts", "InsureBasic", "UnitRate", "PrsRate", "CreateUnitRate", "UnitFee",
                             "PrsFee", "CreateUnitFee", "Reason"});
        s.captions.insert(QStringLiteral("InsureSubType"), QStringLiteral("保险类型"));
        s.captions.insert(QStringLiteral("CreateUnitFee"), QStringLiteral("生育费用"));
        // Typed cells are held in the grid until bbEditClick calls SaveEdits; this is the one role
        // that sets the mode itself.
        s.editWrite = TEditWrite::OnSave;
        break;
    case Role::ConfirmNo:
        s.caption = QStringLiteral("社保每月补缴反确认");
        s.title = QStringLiteral("每月补缴反确认");
        s.state = ListState::Confirmed;
        s.columns = money();
        s.editable = fields({"InsureSubType", "MonthCounts"});
        break;
    case Role::Browse: {
        s.caption = QStringLiteral("社保每月补缴浏览");
        s.title = QStringLiteral("每月补缴浏览");
        s.state = ListState::Any;
        QStringList cols = money();
        // Each insert looks up its neighbour first, so the order becomes boolSubmit, boolEffect,
        // PrsCode: PrsCode starts at index 6, boolEffect takes 6, then boolSubmit takes 6 and
        // pushes the other two to 7 and 8.
        cols.insert(cols.indexOf(QStringLiteral("PrsCode")), QStringLiteral("boolEffect"));
        cols.insert(cols.indexOf(QStringLiteral("boolEffect")), QStringLiteral("boolSubmit"));
        // Without the coupled contribution the state is shown by StateName in front and boolSubmit
        // stays hidden; with it there is no StateName and boolSubmit is not hidden.
        if (!m_coupled) {
            cols.prepend(QStringLiteral("StateName"));
            s.hidden << QStringLiteral("boolSubmit");
        }
        s.columns = cols + QStringList{QStringLiteral("Reason")};
        s.basicCaption = QStringLiteral("每月基数");
        break;
    }
    case Role::Search:
        s.caption = QStringLiteral("保险每月补缴查询");
        s.title = QStringLiteral("每月补缴查询");
        s.state = ListState::Confirmed;
        // Written out instead of using money(): no TheMonth, UnitInsureCode or InsureSubType, and
        // no coupled columns.
        s.columns = fields({"Unitid", "UnitName", "PrsID", "PrsName", "PrsCode", "PrsInsureCode", "InsureMonth", "MonthCounts",
                            "InsureBasic", "UnitRate", "PrsRate", "UnitFee", "PrsFee", "InsureFixed", "Reason"});
        s.captions.insert(QStringLiteral("PrsInsureCode"), QStringLiteral("保险号"));
        s.captions.insert(QStringLiteral("MonthCounts"), QStringLiteral("补缴月数"));
        s.basicCaption = QStringLiteral("每月基数");
        s.query = true;
        break;
    }
    return s;
}

void TfrmInsureMonthBKWindow::FormCreate()
{
    TfrmMonthRegisterWindow::FormCreate();
    switch (m_role) {
    case Role::Apply:
        AddItem(QStringLiteral("dxBarLargeButton1"), QStringLiteral("新加人员"), [this] { dxBarLargeButton1Click(); });
        AddItem(QStringLiteral("bbAdd"), QStringLiteral("导入"), [this] { bbAddClick(); });
        AddItem(QStringLiteral("bbDel"), QStringLiteral("撤销"), [this] { bbDelClick(); });
        AddItem(QStringLiteral("bbAllSelect"), QStringLiteral("全选"), [this] { btnAllDoClick(); });
        AddItem(QStringLiteral("bbSubmit"), QStringLiteral("提交"), [this] { bbSubmitClick(); });
        // Only the application window stores a period as soon as it is typed; in the confirm
        // window InsureMonth is editable too, but waits for 保存.
        connect(cxGrid, &TDataGrid::cellEdited, this, &TfrmInsureMonthBKWindow::periodEdited);
        AddCommonItems(false);
        break;
    case Role::Confirm:
        AddItem(QStringLiteral("bbEdit"), QStringLiteral("保存"), [this] { bbEditClick(); });
        AddItem(QStringLiteral("bbSave"), QStringLiteral("确认"), [this] { bbSaveClick(); });
        AddItem(QStringLiteral("bbNoApp"), m_coupled ? QStringLiteral("撤销申请") : QStringLiteral("不成功"), [this] { bbNoAppClick(); });
        // bbDetaledClick makes the same test, so the two conditions must change together.
        if (!m_coupled)
            AddItem(QStringLiteral("bbDetaled"), QStringLiteral("计算"), [this] { bbDetaledClick(); });
        AddItem(QStringLiteral("bbAllSelect"), QStringLiteral("全选"), [this] { btnAllDoClick(); });
        AddCommonItems(false);
        break;
    case Role::ConfirmNo:
        AddItem(QStringLiteral("bbSave"), QStringLiteral("反确认"), [this] { bbSaveClick(); });
        AddCommonItems(true);
        break;
    case Role::Browse: AddCommonItems(false); break;
    case Role::Search: {
        AddCommonItems(true);
        // only the kinds the operator may work on
        const QString level = OperatorInfo.DataLevel;
        m_kinds.clear();
        // Position k - 1 of DataLevel stands for kind A0k, and '1' grants it: "101000" gives A01
        // and A03. The size test comes first because a shorter string simply grants nothing beyond
        // its end.
        for (int k = 1; k <= 6; ++k)
            if (level.size() >= k && level.at(k - 1) == QLatin1Char('1'))
                m_kinds << QStringLiteral("A0%1").arg(k);
        // Names go into the combo in the order of m_kinds, since cmbInsureTypeChange uses the
        // combo's index to find the kind.
        for (const QString& kind : m_kinds)
            cmbInsureType->addItem(GetInsureName(kind));
        cmbInsureType->setCurrentIndex(m_kinds.isEmpty() ? -1 : 0);
        edtInsureType->setText(m_kinds.value(0));
        // activated comes only from the operator's choice, so a setCurrentIndex in code does not
        // start a reload.
        connect(cmbInsureType, &QComboBox::activated, this, [this] { cmbInsureTypeChange(); });
        break;
    }
    }
}

void TfrmInsureMonthBKWindow::dxBarLargeButton1Click()
{
    if (m_role == Role::Apply)
        AddPersonsClick(QStringLiteral("确定添加人员补缴吗？"));
}

void TfrmInsureMonthBKWindow::bbAddClick()
{
    if (m_role == Role::Apply)
        ImportClick(QStringLiteral("人员补缴导入"));
}

void TfrmInsureMonthBKWindow::bbDelClick()
{
    if (m_role != Role::Apply || !HasRows())
        return;
    if (MsgBox(QStringLiteral("确定撤销选中的人员吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    RunStep(DeleteBackPays, TickedIds());
}

void TfrmInsureMonthBKWindow::bbSubmitClick()
{
    if (m_role != Role::Apply)
        return;
    if (MsgBox(QStringLiteral("确定要提交申请？"), QStringLiteral("提示"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    RunStep(SubmitBackPays, TickedIds());
}

// 补缴区间 typed in the application window: the period is checked and
// stored with its month count at once (the row's other edits stay held); a
// refused period is not kept.
void TfrmInsureMonthBKWindow::periodEdited(int row, int column)
{
    if (m_role != Role::Apply || column != cxGrid->ColumnByField(QStringLiteral("InsureMonth")) || !HasRows())
        return;
    const QString id = VariantToText(ADOQuery->Value(row, QStringLiteral("Id")));
    // A copy, so its values can still be read after DiscardCell has dropped the cells from the
    // grid.
    const TDataGrid::HeldEdits held = cxGrid->TakeHeldCopy();
    if (id.isEmpty() || !held.contains(id) || !held[id].contains(column))
        return;
    const QString period = held[id].value(column).trimmed();
    // SetPeriod's outcome says whether the period was stored; CheckPeriod is called on the same
    // text for the month count, which decides below whether MonthCounts is overwritten.
    const StepOutcome out = backpay::SetPeriod(InsureType(), id, period);
    const backpay::Period p = backpay::CheckPeriod(period);
    const int months = cxGrid->ColumnByField(QStringLiteral("MonthCounts"));
    if (out.ok) {
        ADOQuery->SetValue(row, ADOQuery->FieldIndex(QStringLiteral("InsureMonth")), period);
        if (p.counted)
            ADOQuery->SetValue(row, ADOQuery->FieldIndex(QStringLiteral("MonthCounts")), p.months);
    }
    // the period leaves the row's held edits: stored by the window, or
    // refused and not kept; a month count typed in the row goes with it when
    // the window stored the period's count over it. The row's other edits
    // (its month count beside a period not counted) stay held.
    cxGrid->DiscardCell(id, column, out.ok ? TDropReason::StoredByWindow : TDropReason::AsDesigned);
    // Example: 3 is typed in MonthCounts, then a period that counts 5 months. The row's value
    // becomes 5, and without this the typed 3 would stay held as a pending edit against it.
    if (out.ok && p.counted && held[id].contains(months))
        cxGrid->DiscardCell(id, months, TDropReason::StoredByWindow);
    if (!out.ok)
        MsgBox(out.message, QStringLiteral("提示"), MB_OK | MB_ICONEXCLAMATION);
}

void TfrmInsureMonthBKWindow::bbEditClick()
{
    if (m_role != Role::Confirm || !cxGrid->HasHeldEdits())
        return;
    cxGrid->SaveEdits();   // on failure the grid has told why and keeps the edits
}

// 计算 of the current row from its stored base and rates and the month
// count it shows; edits not yet saved stay held.
void TfrmInsureMonthBKWindow::bbDetaledClick()
{
    if (m_role != Role::Confirm || m_coupled || !HasRows())
        return;
    const int row = cxGrid->CurrentRow();
    const QString id = CurrentId();
    if (row < 0 || id.isEmpty())
        return;
    const QString months = cxGrid->DisplayText(row, cxGrid->ColumnByField(QStringLiteral("MonthCounts")));
    const StepOutcome out = backpay::ComputeFees(InsureType(), id, TheMonth(), months);
    if (!out.ok) {
        MsgBox(out.message, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    // the row shows the fees stored; edits not yet saved stay held, the
    // list is not read again
    QVariant unitFee, prsFee;
    // The fees are read back instead of being worked out here, so the row shows what was stored;
    // if that read fails, the row keeps its earlier figures.
    if (!backpay::StoredFees(InsureType(), id, &unitFee, &prsFee))
        return;
    ADOQuery->SetValue(row, ADOQuery->FieldIndex(QStringLiteral("UnitFee")), unitFee);
    ADOQuery->SetValue(row, ADOQuery->FieldIndex(QStringLiteral("PrsFee")), prsFee);
}

// One slot for two buttons: 确认 takes the ticked rows, 反确认 only the current one. In the other roles
// it does nothing.
void TfrmInsureMonthBKWindow::bbSaveClick()
{
    if (!HasRows())
        return;
    if (m_role == Role::Confirm) {
        if (MsgBox(QStringLiteral("确定要确认选中的申请吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
            return;
        RunStep(ConfirmBackPays, TickedIds());
    } else if (m_role == Role::ConfirmNo) {
        const QString id = CurrentId();
        if (id.isEmpty())
            return;
        if (MsgBox(QStringLiteral("确定要反确认当前补缴人员吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
            return;
        // RunStep passes a list of ids while ReverseBackPay takes a single one, so the lambda
        // unwraps the one-element list.
        RunStep([](const QString& kind, const QStringList& ids) { return ReverseBackPay(kind, ids.value(0)); }, {id});
    }
}

void TfrmInsureMonthBKWindow::bbNoAppClick()
{
    if (m_role != Role::Confirm || !HasRows())
        return;
    const QString text = QString::fromUtf8(kRefuseText).arg(m_coupled ? QStringLiteral("撤销") : QStringLiteral("不成功"));
    if (MsgBox(text, QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    // Refusing needs two confirmations in a row; cancelling either ends here with no step run.
    if (MsgBox(QStringLiteral("重复提示：") + text, QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    RunStep(RefuseBackPays, TickedIds());
}

void TfrmInsureMonthBKWindow::cmbInsureTypeChange()
{
    // value() gives an empty string for index -1, so a combo with nothing chosen ends at the test
    // below.
    const QString kind = m_kinds.value(cmbInsureType->currentIndex());
    if (m_role != Role::Search || kind.isEmpty())
        return;
    edtInsureType->setText(kind);
    InitInsureType();
}

// Apply, confirm and browse have a plain and an A04 class each; 反确认 and 查询 have one class, built
// without the coupled contribution, which makes eight names in all.
void RegisterBackPayWindows(ModuleWindowRegistry& registry)
{
    registry.add<TfrmInsureMonthBK>(QStringLiteral("TfrmInsureMonthBK"));
    registry.add<TfrmInsureA04MonthBK>(QStringLiteral("TfrmInsureA04MonthBK"));
    registry.add<TfrmInsureMonthBKConfirm>(QStringLiteral("TfrmInsureMonthBKConfirm"));
    registry.add<TfrmInsureA04MonthBKConfirm>(QStringLiteral("TfrmInsureA04MonthBKConfirm"));
    registry.add<TfrmInsureMonthBKConfirmNo>(QStringLiteral("TfrmInsureMonthBKConfirmNo"));
    registry.add<TfrmInsureMonthBKBrower>(QStringLiteral("TfrmInsureMonthBKBrower"));
    registry.add<TfrmInsureA04MonthBKBrower>(QStringLiteral("TfrmInsureA04MonthBKBrower"));
    registry.add<TfrmInsureMonthBKSearch>(QStringLiteral("TfrmInsureMonthBKSearch"));
}
