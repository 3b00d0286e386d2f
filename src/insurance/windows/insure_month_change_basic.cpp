/*
 * Shows the base-change register in three windows that differ mainly in the list state they ask
 * for: entered rows to work on, rows in any state to browse, and confirmed rows to query.
 * WindowShape describes the list, and FormCreate runs the base class first and then adds the
 * toolbar items. In the entry window a click collects row ids and passes them with a monthreg
 * function to RunStep. The browse and query windows add no steps of their own.
 */
#include "insurance/windows/insure_month_change_basic.h"

#include "forms/grid/query_dataset.h"
#include "foundation/lookups.h"
#include "foundation/operator_info.h"
#include "foundation/message_box.h"

#include <QComboBox>
#include <QLineEdit>

using namespace monthreg;

// ---- 基数变更申请 ----

TfrmInsureMonthChangeBasic::TfrmInsureMonthChangeBasic(QWidget* parent) : TfrmMonthRegisterWindow(parent) {}

TfrmMonthRegisterWindow::Shape TfrmInsureMonthChangeBasic::WindowShape() const
{
    Shape s;
    s.caption = QStringLiteral("社保基数变更申请");
    s.title = QStringLiteral("基数变更申请");
    s.reg = Register::BaseChange;
    s.state = ListState::Entered;
    // The unnamed first column belongs to windows whose steps run on ticked rows; the browse and
    // query windows below leave it out.
    s.columns = QStringList{QString()} + BaseChangeColumns();
    s.hidden = {QStringLiteral("TheInsureMonth")};
    // Rates and fees are open to typing as well, so a row's fees need not come from 计算.
    s.editable = {QStringLiteral("InsureSubType"), QStringLiteral("FromBasic"), QStringLiteral("InsureBasic"),
                  QStringLiteral("UnitRate"),      QStringLiteral("PrsRate"),   QStringLiteral("UnitFee"),
                  QStringLiteral("PrsFee"),        QStringLiteral("InsureFixed")};
    return s;
}

void TfrmInsureMonthChangeBasic::FormCreate()
{
    TfrmMonthRegisterWindow::FormCreate();
    AddItem(QStringLiteral("tbAdd"), QStringLiteral("新加人员"), [this] { tbAddClick(); });
    AddItem(QStringLiteral("tbImport"), QStringLiteral("导入"), [this] { tbImportClick(); });
    AddItem(QStringLiteral("tbCompute"), QStringLiteral("计算"), [this] { tbComputeClick(); });
    AddItem(QStringLiteral("tbSubmit"), QStringLiteral("提交"), [this] { tbSubmitClick(); });
    AddItem(QStringLiteral("tbCancel"), QStringLiteral("撤销"), [this] { tbCancelClick(); });
    AddItem(QStringLiteral("btnAllDo"), QStringLiteral("全选"), [this] { btnAllDoClick(); });
    AddCommonItems(false);
}

void TfrmInsureMonthChangeBasic::tbAddClick() { AddPersonsClick(QStringLiteral("确定添加人员基数变更吗？")); }

void TfrmInsureMonthChangeBasic::tbImportClick() { ImportClick(QStringLiteral("人员基数调整导入")); }

// Computes the current row only, whatever is ticked, and passes its id as a list of one. Without a
// current id nothing happens.
void TfrmInsureMonthChangeBasic::tbComputeClick()
{
    const QString id = CurrentId();
    if (!id.isEmpty())
        RunStep(ComputeBaseChangeFees, {id});
}

// Runs on the ticked rows, unlike 计算. This is a yes/no box, so the answer is compared with IDYES;
// the OK/cancel boxes elsewhere compare with IDOK, and the two must not be mixed.
void TfrmInsureMonthChangeBasic::tbSubmitClick()
{
    if (MsgBox(QStringLiteral("确定要提交申请？"), QStringLiteral("提示"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    RunStep(SubmitBaseChanges, TickedIds());
}

// An empty list returns before the question is asked. Any answer but OK leaves the rows as they
// are.
void TfrmInsureMonthChangeBasic::tbCancelClick()
{
    if (!HasRows())
        return;
    if (MsgBox(QStringLiteral("确定撤销选中的人员吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    RunStep(DeleteBaseChanges, TickedIds());
}

// ---- 基数变更浏览 ----

TfrmInsureMonthChangeBasicBrower::TfrmInsureMonthChangeBasicBrower(QWidget* parent) : TfrmMonthRegisterWindow(parent) {}

TfrmMonthRegisterWindow::Shape TfrmInsureMonthChangeBasicBrower::WindowShape() const
{
    Shape s;
    s.caption = QStringLiteral("社保基数变更浏览");
    s.title = QStringLiteral("基数变更浏览");
    s.reg = Register::BaseChange;
    s.state = ListState::Any;
    s.columns = BaseChangeColumns() + QStringList{QStringLiteral("StateName"), QStringLiteral("boolSubmit"),
                                              QStringLiteral("boolEffect"), QStringLiteral("Reason")};
    // boolSubmit is listed among the columns and then hidden; StateName, boolEffect and Reason
    // stay visible.
    s.hidden = {QStringLiteral("TheInsureMonth"), QStringLiteral("boolSubmit")};
    s.adminChargeBy = true;
    s.deptFilter = true;
    return s;
}

void TfrmInsureMonthChangeBasicBrower::FormCreate()
{
    TfrmMonthRegisterWindow::FormCreate();
    AddCommonItems(false);
}

// ---- 保险基数变更查询 ----

TfrmInsureMonthChangeBasicSearch::TfrmInsureMonthChangeBasicSearch(QWidget* parent) : TfrmMonthRegisterWindow(parent) {}

TfrmMonthRegisterWindow::Shape TfrmInsureMonthChangeBasicSearch::WindowShape() const
{
    Shape s;
    s.caption = QStringLiteral("保险基数变更查询");
    s.title = QStringLiteral("基数变更查询");
    s.reg = Register::BaseChange;
    s.state = ListState::Confirmed;
    s.columns = BaseChangeColumns();
    s.hidden = {QStringLiteral("TheInsureMonth")};
    s.adminChargeBy = true;
    s.query = true;
    return s;
}

void TfrmInsureMonthChangeBasicSearch::FormCreate()
{
    TfrmMonthRegisterWindow::FormCreate();
    AddCommonItems(true);
    // only the kinds the operator may work on
    const QString level = OperatorInfo.DataLevel;
    // DataLevel holds one character per kind: position k - 1 stands for kind A0k, and only '1'
    // grants it. For example "101" gives A01 and A03. The size test comes first because at() must
    // not be called past the end, so a short string simply grants fewer kinds.
    m_kinds.clear();
    for (int k = 1; k <= 6; ++k)
        if (level.size() >= k && level.at(k - 1) == QLatin1Char('1'))
            m_kinds << QStringLiteral("A0%1").arg(k);
    // Names are added in the order of m_kinds, since the combo index is later used to look up the
    // kind.
    for (const QString& kind : m_kinds)
        cmbInsureType->addItem(GetInsureName(kind));
    // With no kinds the combo has no selection and value(0) yields an empty code. The activated
    // signal fires only on a user's choice, so setting the index in code does not start
    // cmbInsureTypeChange.
    cmbInsureType->setCurrentIndex(m_kinds.isEmpty() ? -1 : 0);
    edtInsureType->setText(m_kinds.value(0));
    connect(cmbInsureType, &QComboBox::activated, this, [this] { cmbInsureTypeChange(); });
}

void TfrmInsureMonthChangeBasicSearch::cmbInsureTypeChange()
{
    // value() returns an empty string for index -1, which the next test turns into a plain return.
    const QString kind = m_kinds.value(cmbInsureType->currentIndex());
    if (kind.isEmpty())
        return;
    edtInsureType->setText(kind);
    InitInsureType();
}
