/*
 * Lists the insurance change rows of one chosen kind, lets them be filtered, ticked and edited,
 * and runs steps over the ticked rows in a transaction. The constructor makes the parts common to
 * these windows, and FormCreate adds what WindowShape() decides. Choosing a kind writes it to
 * edtInsureType, InitInsureType fits the grid to it, and btnSearchClick reads the rows. Edits
 * still held in the grid are settled before the kind changes or the rows are read again.
 */
#include "insurance/windows/prs_change_window.h"

#include "insurance/windows/kind_chooser.h"
#include "forms/base/form_seams.h"
#include "forms/base/filter_panel.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "foundation/operator_info.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

using namespace prschange;

TfrmPrsChangeWindow::TfrmPrsChangeWindow(QWidget* parent) : TfrmBaseForm(parent)
{
    dxBarManager1 = NewNamed<QToolBar>(QStringLiteral("dxBarManager1"), this);
    FormLayout()->addWidget(dxBarManager1);

    // The hidden field, not the radio buttons, is what InsureType() reads, so setting the kind in
    // code means writing here and then calling InitInsureType.
    edtInsureType = NewNamed<QLineEdit>(QStringLiteral("edtInsureType"), this);
    edtInsureType->hide();
    pnlInsureTypeSel = NewKindChooser(this, rbType, [this] { rbType1Click(); });
    FormLayout()->addWidget(pnlInsureTypeSel);

    ADOQuery = new TQueryDataSet(this);
    ADOQuery->setObjectName(QStringLiteral("ADOQuery"));
    cxGrid = NewNamed<TDataGrid>(QStringLiteral("cxGrid"), this);
    cxGrid->View()->setObjectName(QStringLiteral("cxGridDBTableView"));
    cxGrid->SetDataSet(ADOQuery);
    cxGrid->SetSummaries({{QString(), TGridSummary::Count}});
}

QString TfrmPrsChangeWindow::InsureType() const { return edtInsureType->text().trimmed(); }

void TfrmPrsChangeWindow::FormCreate()
{
    TfrmBaseForm::FormCreate();
    // A second call must stop here, or it would build another filter panel and overwrite the
    // editor pointers with the new one's.
    if (m_built)
        return;
    m_built = true;
    const Shape shape = WindowShape();
    SetCaption(shape.title);
    buildSearchPanel(shape.fields);
    FormLayout()->addWidget(cxGrid, 1);
    // No table is named yet because it depends on the kind; InitInsureType supplies it through
    // ChangeTable(kind).
    cxGrid->SetEditTarget(QString(), QStringLiteral("ID"), shape.editWrite);
}

void TfrmPrsChangeWindow::FormShow() { TfrmBaseForm::FormShow(); }

void TfrmPrsChangeWindow::buildSearchPanel(const QStringList& fields)
{
    using F = TQuickFilter;
    // Filters not named in the shape are still created, only not shown: the lines below and
    // btnSearchClick use the editor pointers without a null check.
    const auto shown = [&](const char* name) { return fields.contains(QLatin1String(name)); };
    auto* panel = new TFilterPanel(
        QStringLiteral("pnlSearch"),
        {{.name = QStringLiteral("edtUnitName"), .caption = QStringLiteral("选择单位："), .kind = F::Unit,
          .onButton = [this] { edtUnitNamePropertiesButtonClick(); }},
         {.name = QStringLiteral("edtUnitInsureCode"), .caption = QStringLiteral("单位保险号：")},
         {.name = QStringLiteral("cmbAddDelType"), .caption = QStringLiteral("变动类型："), .kind = F::List,
          .items = {QString(), QStringLiteral("增加"), QStringLiteral("减少")}, .shown = shown("cmbAddDelType")},
         {.name = QStringLiteral("edtWageMonth"), .caption = QStringLiteral("自然月份：")},
         {.name = QStringLiteral("cmbChangeType"), .caption = QStringLiteral("业务类型："), .kind = F::List,
          .shown = shown("cmbChangeType")},
         {.name = QStringLiteral("cmbInsureSubType"), .caption = QStringLiteral("保险类型："), .kind = F::List,
          .shown = shown("cmbInsureSubType")},
         {.name = QStringLiteral("edtPrsCode"), .caption = QStringLiteral("身份证号："), .shown = shown("edtPrsCode")},
         {.name = QStringLiteral("cmbPrs"), .caption = QStringLiteral("保险专员："), .kind = F::List, .shown = shown("cmbPrs")},
         {.name = QStringLiteral("cmbChargeBy"), .caption = QStringLiteral("专员："), .kind = F::List, .editable = true,
          .labelName = QStringLiteral("lblChargeBy"), .shown = shown("cmbChargeBy")},
         {.name = QStringLiteral("chkSucceed"), .caption = QStringLiteral("只显示成功的"), .kind = F::Check,
          .shown = shown("chkSucceed")}},
        this);
    edtUnitName = panel->Editor<QLineEdit>(QStringLiteral("edtUnitName"));
    edtUnitID = panel->IdEditor(QStringLiteral("edtUnitName"));
    edtUnitNameButton = panel->Button(QStringLiteral("edtUnitName"));
    edtUnitInsureCode = panel->Editor<QLineEdit>(QStringLiteral("edtUnitInsureCode"));
    cmbAddDelType = panel->Editor<QComboBox>(QStringLiteral("cmbAddDelType"));
    // Index 0 is the blank entry, so the list starts without a direction filter.
    cmbAddDelType->setCurrentIndex(0);
    edtWageMonth = panel->Editor<QLineEdit>(QStringLiteral("edtWageMonth"));
    cmbChangeType = panel->Editor<QComboBox>(QStringLiteral("cmbChangeType"));
    cmbInsureSubType = panel->Editor<QComboBox>(QStringLiteral("cmbInsureSubType"));
    edtPrsCode = panel->Editor<QLineEdit>(QStringLiteral("edtPrsCode"));
    cmbPrs = panel->Editor<QComboBox>(QStringLiteral("cmbPrs"));
    lblChargeBy = panel->Label(QStringLiteral("cmbChargeBy"));
    cmbChargeBy = panel->Editor<QComboBox>(QStringLiteral("cmbChargeBy"));
    chkSucceed = panel->Editor<QCheckBox>(QStringLiteral("chkSucceed"));
    btnSearch = NewNamed<QPushButton>(QStringLiteral("btnSearch"), QStringLiteral("查询(&S)"));
    connect(btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });
    panel->AddWidget(btnSearch);
    FormLayout()->addWidget(panel);
}

QAction* TfrmPrsChangeWindow::AddItem(const QString& name, const QString& caption, std::function<void()> handler)
{
    return AddToolItem(dxBarManager1, name, caption, true, std::move(handler));
}

QString TfrmPrsChangeWindow::BasicCaption(const QString& kind)
{
    // The kind is bound to the placeholder and not joined into the statement text.
    return QStringLiteral("保险") +
           GetFieldValue(QStringLiteral("select InsureBasicName from D_InsureType where InsureID=?"), {kind}, QString());
}

// Puts an empty entry before the items, so that a filter list can be left unchosen; the list
// passed in is not changed.
QStringList TfrmPrsChangeWindow::WithBlank(const QStringList& items) { return QStringList{QString()} + items; }

void TfrmPrsChangeWindow::InitInsureType()
{
    const QString kind = InsureType();
    // With no valid kind the window stays as it is: no columns are set and nothing is read.
    if (!IsInsureKind(kind))
        return;
    const Shape shape = WindowShape();
    // what was typed belongs to the kind shown: settled before the grid
    // takes the new kind's table; refused, the window stays on that kind
    if (!cxGrid->SetEditTarget(ChangeTable(kind), QStringLiteral("ID"), shape.editWrite)) {
        putBackKind();
        return;
    }
    // A window with a fixed direction shows it in the list; btnSearchClick takes the direction
    // from the shape itself, so the filter does not depend on this text.
    if (!shape.direction.isEmpty()) {
        cmbAddDelType->setCurrentText(shape.direction);
    }
    cxGrid->SetColumns(KindColumns(kind));
    // Each change of kind sets the month back to the current one, replacing what was typed; a day
    // in March 2025 gives 202503.
    edtWageMonth->setText(QDate::currentDate().toString(QStringLiteral("yyyyMM")));
    // Runs before the search below, so whatever it sets in the filters already counts for the
    // first listing.
    KindSetUp(kind);
    // Noted only once the grid has accepted the new kind, since putBackKind returns to these two
    // values when a later change is refused.
    m_shownKind = kind;
    m_shownCaption = Caption();
    btnSearchClick();
}

// After a refused settle: the kind field, its radio and the caption are
// those of the rows shown.
void TfrmPrsChangeWindow::putBackKind()
{
    edtInsureType->setText(m_shownKind);
    SetCaption(m_shownCaption);
    PutBackChosenKind(rbType, m_shownKind);
}

void TfrmPrsChangeWindow::rbType1Click()
{
    // The button's position gives the kind: k = 2 is written as A03. With no button checked,
    // nothing happens.
    for (int k = 0; k < 6; ++k)
        if (rbType[k]->isChecked()) {
            edtInsureType->setText(QStringLiteral("A0%1").arg(k + 1));
            // The caption is set before InitInsureType because that method stores it as the shown
            // caption, or puts the former one back when the change is refused.
            SetCaption(GetInsureName(InsureType()) + WindowShape().title);
            InitInsureType();
            return;
        }
}

void TfrmPrsChangeWindow::btnSearchClick()
{
    const QString kind = InsureType();
    if (!IsInsureKind(kind))
        return;
    const Shape shape = WindowShape();
    // the rows are read again: what was typed is settled first (asked
    // about at 保存 grids); refused, the rows and edits stay
    if (!cxGrid->SettleEdits())
        return;
    ChangeFilter f;
    f.unitId = edtUnitID->text();
    f.unitInsureCode = edtUnitInsureCode->text();
    f.unitCodeOfKind = shape.unitCodeOfKind;
    f.month = edtWageMonth->text();
    // A direction fixed by the window wins over the list's text.
    f.addDelType = shape.direction.isEmpty() ? cmbAddDelType->currentText() : shape.direction;
    // isVisibleTo(this) asks whether the editor would show if the window did, so the test also
    // holds while the window is not yet on screen. A hidden filter leaves its field at the default
    // and cannot narrow the list unseen.
    if (cmbChangeType->isVisibleTo(this))
        f.changeType = cmbChangeType->currentText();
    if (cmbInsureSubType->isVisibleTo(this))
        f.subType = cmbInsureSubType->currentText();
    if (edtPrsCode->isVisibleTo(this))
        f.prsCodePrefix = edtPrsCode->text();
    if (cmbPrs->isVisibleTo(this))
        f.kindChargeBy = cmbPrs->currentText();
    if (cmbChargeBy->isVisibleTo(this))
        f.chargeByPrefix = cmbChargeBy->currentText();
    f.onlySucceeded = chkSucceed->isVisibleTo(this) && chkSucceed->isChecked();
    // An administrator's specialist filter stands for the scope.
    const SqlFragment q = ChangeListSql(kind, shape.state, f, shape.stateName);
    ADOQuery->SetSQL(q.sql, q.params);
    ADOQuery->Open();
}

void TfrmPrsChangeWindow::edtUnitNamePropertiesButtonClick()
{
    // The search filters by the ID field, not by the name on view. Picking a unit does not list
    // again by itself.
    PickUnit(this, edtUnitID, edtUnitName);
}

void TfrmPrsChangeWindow::btnAllDoClick()
{
    if (ADOQuery->Active() && !ADOQuery->IsEmpty())
        cxGrid->TickAll(true);
}

void TfrmPrsChangeWindow::btnExportClick() { ExportGrid(cxGrid); }

void TfrmPrsChangeWindow::tbSaveClick()
{
    if (cxGrid->HasHeldEdits())
        cxGrid->SaveEdits();
}

void TfrmPrsChangeWindow::tbCloseClick() { Close(); }

QStringList TfrmPrsChangeWindow::TickedIds() const { return cxGrid->TickedKeys(); }

// Runs a step over the ticked rows, with the save of held edits in the same transaction when
// saveFirst is set, so both are stored or neither is. The step also gets called with an empty list
// when nothing is ticked. Returns true only after a commit.
bool TfrmPrsChangeWindow::RunStep(const std::function<ChangeOutcome(const QString&, const QStringList&)>& step,
                                  bool saveFirst)
{
    const int row = cxGrid->CurrentRow();
    // Copied before anything is saved, because a rollback undoes the database but not the grid's
    // own record of what was typed.
    const TDataGrid::HeldEdits held = cxGrid->TakeHeldCopy();
    {
        // The inner block ends the guard's life before the rows are read again below.
        TransactionGuard tx;
        if (saveFirst && !cxGrid->SaveEdits()) {
            tx.rollback();
            cxGrid->RestoreHeldEdits(held);
            return false;
        }
        const ChangeOutcome o = step(InsureType(), TickedIds());
        // The commit is tried only if the step succeeded; a failure of either rolls back and
        // returns the typed values to the grid.
        if (!o.ok || !tx.commit()) {
            tx.rollback();
            cxGrid->RestoreHeldEdits(held);
            // The step's own message comes first; the transaction's error stands in when that is
            // empty.
            MsgBox(o.message.isEmpty() ? LastTransactionError() : o.message, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
            return false;
        }
    }
    btnSearchClick();
    // This is a position and not an ID: if the step moved rows out of the list, another record may
    // now stand there. A negative value means there was no current row.
    if (row >= 0)
        cxGrid->SetCurrentRow(row);
    return true;
}

void TfrmPrsChangeWindow::FormClose(TCloseAction& action)
{
    TfrmBaseForm::FormClose(action);
    // Set after the base call so that this choice stands; the window is freed on closing, and
    // pointers to it must not be used afterwards.
    action = TCloseAction::caFree;
}
