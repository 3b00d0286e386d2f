/*
 * Common base of windows that list a monthly insurance register, one insurance kind at a time.
 * WindowShape tells what a particular window shows; the constructor makes the fixed parts and
 * FormCreate adds the filters the shape asks for. Choosing a kind sets edtInsureType, and
 * InitInsureType then rebuilds the columns and runs btnSearchClick, which turns the filters into a
 * query. Typed edits are settled before rows are replaced, and a refusal puts the former kind or
 * customer type back. RunStep gives windows a way to save edits and carry out an action in one
 * transaction.
 */
#include "insurance/windows/month_register_window.h"

#include "insurance/windows/kind_chooser.h"
#include "forms/grid/grid_columns.h"
#include "forms/base/form_seams.h"
#include "forms/base/filter_panel.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/choose_persons.h"
#include "forms/pickers/pickers.h"
#include "forms/sheets/sheet_forms.h"
#include "foundation/business_records.h"
#include "foundation/operator_info.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

using namespace monthreg;
using C = TGridColumn;

namespace {
// The names a long list of persons or numbers is cut to in a message.
QString namesOf(const QStringList& names)
{
    // For 42 names the text holds the first 30 and ends in 等42个, the number being the full count;
    // a list of 30 or fewer gets no ending.
    constexpr int Shown = 30;
    QString text = names.mid(0, Shown).join(QStringLiteral("、"));
    if (names.size() > Shown)
        text += QStringLiteral(" 等%1个").arg(names.size());
    return text;
}

const QString kYes = QStringLiteral("1");
}  // namespace

// InitInsureType picks captions, widths and number formats by these exact field names. A name it
// does not know would be headed by the field name itself, 80 wide.
QStringList BaseChangeColumns()
{
    return {QStringLiteral("TheMonth"),      QStringLiteral("TheInsureMonth"), QStringLiteral("Unitid"),
            QStringLiteral("UnitName"),      QStringLiteral("PrsID"),          QStringLiteral("PrsName"),
            QStringLiteral("PrsCode"),       QStringLiteral("PrsInsureCode"),  QStringLiteral("InsureSubType"),
            QStringLiteral("FromBasic"),     QStringLiteral("InsureBasic"),    QStringLiteral("UnitRate"),
            QStringLiteral("PrsRate"),       QStringLiteral("UnitFee"),        QStringLiteral("PrsFee"),
            QStringLiteral("InsureFixed")};
}

// Builds just the parts that do not need WindowShape; the shape is asked for in FormCreate, once
// the object is fully constructed.
TfrmMonthRegisterWindow::TfrmMonthRegisterWindow(QWidget* parent) : TfrmBaseForm(parent)
{
    dxBarManager1 = NewNamed<QToolBar>(QStringLiteral("dxBarManager1"), this);
    FormLayout()->addWidget(dxBarManager1);

    // Hidden, yet it holds the kind code that InsureType() returns, so it must be set before
    // anything that depends on the kind runs.
    edtInsureType = NewNamed<QLineEdit>(QStringLiteral("edtInsureType"), this);
    edtInsureType->hide();
    pnlInsureTypeSel = NewKindChooser(this, rbType, [this] { rbType1Click(); });
    FormLayout()->addWidget(pnlInsureTypeSel);

    ADOQuery = new TQueryDataSet(this);
    ADOQuery->setObjectName(QStringLiteral("ADOQuery"));
    cxGrid = NewNamed<TDataGrid>(QStringLiteral("cxGrid"), this);
    cxGrid->View()->setObjectName(QStringLiteral("cxGridDBTableView"));
    cxGrid->SetDataSet(ADOQuery);
    // Locked is a value of each row, so the right to edit is worked out again on every move.
    connect(cxGrid, &TDataGrid::currentRowChanged, this, [this] { updateLock(); });
}

QString TfrmMonthRegisterWindow::InsureType() const { return edtInsureType->text().trimmed(); }

QString TfrmMonthRegisterWindow::TheMonth() const { return edtTheMonth->text().trimmed(); }

void TfrmMonthRegisterWindow::FormCreate()
{
    TfrmBaseForm::FormCreate();
    // A repeated call must not add a second filter panel.
    if (m_built)
        return;
    m_built = true;
    const Shape shape = WindowShape();
    SetCaption(shape.caption);
    buildFilters(shape);
    // Added after the filters so that it lies below them and takes the remaining height.
    FormLayout()->addWidget(cxGrid, 1);
}

void TfrmMonthRegisterWindow::buildFilters(const Shape& shape)
{
    using F = TQuickFilter;
    // The charge list is offered to administrators, and only in windows whose shape asks for it.
    const bool admin = shape.adminChargeBy && OperatorInfo.IfAdmin == kYes;
    const QString monthHint = QStringLiteral("（YYYYMM）");
    // A filter that is not shown must still have its editor: InitInsureType fills cmbChargeBy, and
    // the signals below use the customer type buttons, without a null test.
    auto* panel = new TFilterPanel(
        QStringLiteral("pnlSearch"),
        {{.name = QStringLiteral("edtTheMonth"), .caption = QStringLiteral("自然月份："), .kind = F::Month,
          .hint = shape.query ? QString() : monthHint},
         {.name = QStringLiteral("edtTheMonth1"), .caption = QStringLiteral("至"), .kind = F::Month, .hint = monthHint,
          .shown = shape.query},
         {.name = QStringLiteral("cmbInsureChargeBy"), .caption = QStringLiteral("保险专员："), .kind = F::List},
         {.name = QStringLiteral("edtUnitName"), .caption = QStringLiteral("单位："), .kind = F::Unit, .readOnly = true,
          .onButton = [this] { edtUnitNamePropertiesButtonClick(); }, .shown = !shape.deptFilter},
         {.name = QStringLiteral("edtDeptName"), .caption = QStringLiteral("选择部门："), .kind = F::Unit, .readOnly = true,
          .idName = QStringLiteral("edtDeptID"), .onButton = [this] { edtDeptNamePropertiesButtonClick(); },
          .shown = shape.deptFilter},
         {.name = QStringLiteral("CustomType"), .kind = F::Radios, .items = {QStringLiteral("全部"), CustomTypeDispatch, CustomTypeAgency},
          .names = {QStringLiteral("rbCustomAll"), QStringLiteral("rbCustomDispatch"), QStringLiteral("rbCustomAgency")},
          .newRow = true},
         {.name = QStringLiteral("cmbChargeBy"), .caption = QStringLiteral("专员："), .kind = F::List, .editable = true,
          .labelName = QStringLiteral("lblChargeBy"), .shown = admin},
         {.name = QStringLiteral("edtPrsCode"), .caption = QStringLiteral("身份证号："), .shown = shape.query},
         {.name = QStringLiteral("edtPrsName"), .caption = QStringLiteral("姓名："), .shown = shape.query},
         {.name = QStringLiteral("edtPrsInsureCode"), .caption = QStringLiteral("保险号："), .shown = shape.query},
         {.name = QStringLiteral("cmbInsureType"), .caption = QStringLiteral("保险类型："), .kind = F::List, .shown = shape.query}},
        this);
    edtTheMonth = panel->Editor<QLineEdit>(QStringLiteral("edtTheMonth"));
    // Fetched for query windows alone; btnSearchClick reads it under the same condition.
    if (shape.query)
        edtTheMonth1 = panel->Editor<QLineEdit>(QStringLiteral("edtTheMonth1"));
    cmbInsureChargeBy = panel->Editor<QComboBox>(QStringLiteral("cmbInsureChargeBy"));
    edtUnitName = panel->Editor<QLineEdit>(QStringLiteral("edtUnitName"));
    edtUnitID = panel->IdEditor(QStringLiteral("edtUnitName"));
    edtUnitNameButton = panel->Button(QStringLiteral("edtUnitName"));
    edtDeptName = panel->Editor<QLineEdit>(QStringLiteral("edtDeptName"));
    edtDeptID = panel->IdEditor(QStringLiteral("edtDeptName"));
    edtDeptNameButton = panel->Button(QStringLiteral("edtDeptName"));
    rbCustomAll = panel->findChild<QRadioButton*>(QStringLiteral("rbCustomAll"));
    rbCustomDispatch = panel->findChild<QRadioButton*>(QStringLiteral("rbCustomDispatch"));
    rbCustomAgency = panel->findChild<QRadioButton*>(QStringLiteral("rbCustomAgency"));
    lblChargeBy = panel->Label(QStringLiteral("cmbChargeBy"));
    cmbChargeBy = panel->Editor<QComboBox>(QStringLiteral("cmbChargeBy"));
    edtPrsCode = panel->Editor<QLineEdit>(QStringLiteral("edtPrsCode"));
    edtPrsName = panel->Editor<QLineEdit>(QStringLiteral("edtPrsName"));
    edtPrsInsureCode = panel->Editor<QLineEdit>(QStringLiteral("edtPrsInsureCode"));
    cmbInsureType = panel->Editor<QComboBox>(QStringLiteral("cmbInsureType"));

    // Searches as soon as the month has six characters: 20240 waits, 202405 runs. While m_loading
    // is set, the change comes from InitInsureType, which searches by itself at the end.
    connect(edtTheMonth, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.size() == 6 && !m_loading)
            btnSearchClick();
    });
    // In a query window these filters wait for the search button or the next month change, as
    // several conditions are usually entered together.
    if (!shape.query) {
        connect(cmbInsureChargeBy, &QComboBox::currentTextChanged, this, [this] {
            if (!m_loading)
                btnSearchClick();
        });
        for (QRadioButton* rb : {rbCustomAll, rbCustomDispatch, rbCustomAgency})
            connect(rb, &QRadioButton::toggled, this, [this](bool on) {
                // Changing the choice toggles two buttons, one off and one on; reacting to the one
                // switched on gives a single search.
                if (on && !m_loading)
                    btnSearchClick();
            });
    }
    FormLayout()->addWidget(panel);
}

QAction* TfrmMonthRegisterWindow::AddItem(const QString& name, const QString& caption, std::function<void()> handler)
{
    return AddToolItem(dxBarManager1, name, caption, true, std::move(handler));
}

// Derived windows call this for the shared toolbar items, which appear in the order of the calls.
// Refresh runs the same search as the query item.
void TfrmMonthRegisterWindow::AddCommonItems(bool printAndFind)
{
    AddItem(QStringLiteral("tbSearch"), QStringLiteral("查询"), [this] { btnSearchClick(); });
    if (printAndFind) {
        // A click on the button itself uses mode 1, the same as the preview entry in its menu.
        QAction* printItem = AddItem(QStringLiteral("tbPrint"), QStringLiteral("打印"), [this] { print(1); });
        QMenu* menu = AddPrintMenu(printItem, dxBarManager1);
        const std::pair<const char*, int> items[] = {{"报表打印", 0}, {"打印预览", 1}, {"自定义打印", 3}};
        for (const auto& [caption, mode] : items) {
            // A plain copy for the lambda, because structured bindings could not be captured
            // before C++20.
            const int m = mode;
            connect(menu->addAction(QString::fromUtf8(caption)), &QAction::triggered, this, [this, m] { print(m); });
        }
        AddItem(QStringLiteral("tbFind"), QStringLiteral("查找"), [this] { tbFindClick(); });
    }
    AddItem(QStringLiteral("btnExport"), QStringLiteral("导出Excel"), [this] { btnExportClick(); });
    AddItem(QStringLiteral("tbRefresh"), QStringLiteral("刷新"), [this] { btnSearchClick(); });
    AddItem(QStringLiteral("tbClose"), QStringLiteral("退出(&X)"), [this] { tbCloseClick(); });
}

// Sets the window up for the kind now in edtInsureType, from edit target and columns to filter
// lists and month, then searches. A code that is not an insurance kind changes nothing.
void TfrmMonthRegisterWindow::InitInsureType()
{
    const QString kind = InsureType();
    if (!IsInsureKind(kind))
        return;
    const Shape shape = WindowShape();
    // what was typed belongs to the kind shown: written (or, at 保存, asked
    // about) before the grid takes the new kind's table; refused, the
    // window stays on the kind whose rows it shows
    if (!cxGrid->SetEditTarget(RegisterTable(shape.reg, kind), QStringLiteral("Id"), shape.editWrite)) {
        putBackKind();
        return;
    }
    // Clearing the charge list and setting the month below would each set off a search; the flag
    // holds them back until the single one at the end.
    m_loading = true;
    const QString basicWord =
        GetFieldValue(QStringLiteral("select InsureBasicName from D_InsureType where InsureID=?"), {kind}, QString());
    const bool other = IsInsureOther(kind);
    // The empty first entry lets a row be left without a sub type.
    const QStringList subTypes = QStringList{QString()} + GetInsureSubNames(kind);
    std::vector<TGridColumn> cols;
    std::vector<TGridSummary> sums;
    for (const QString& field : shape.columns) {
        // An empty field name in the shape stands for the tick column, which has no data field
        // behind it.
        if (field.isEmpty()) {
            cols.push_back({QString(), QStringLiteral("选择"), 40, C::Check, -1, true, C::WindowTick});
            continue;
        }
        TGridColumn c{field, QString(), 80};
        static const QHash<QString, QString> captions{
            {QStringLiteral("TheMonth"), QStringLiteral("自然月份")},   {QStringLiteral("TheInsureMonth"), QStringLiteral("保险月份")},
            {QStringLiteral("Unitid"), QStringLiteral("单位编号")},     {QStringLiteral("UnitName"), QStringLiteral("单位名称")},
            {QStringLiteral("PrsID"), QStringLiteral("人员编号")},      {QStringLiteral("PrsName"), QStringLiteral("人员姓名")},
            {QStringLiteral("PrsCode"), QStringLiteral("身份证号")},    {QStringLiteral("PrsInsureCode"), QStringLiteral("保险号")},
            {QStringLiteral("InsureSubType"), QStringLiteral("保险子类型")}, {QStringLiteral("FromBasic"), QStringLiteral("原基数")},
            {QStringLiteral("UnitRate"), QStringLiteral("单位比例")},   {QStringLiteral("PrsRate"), QStringLiteral("个人比例")},
            {QStringLiteral("UnitFee"), QStringLiteral("单位缴费")},    {QStringLiteral("PrsFee"), QStringLiteral("个人缴费")},
            {QStringLiteral("StateName"), QStringLiteral("状态")},      {QStringLiteral("boolSubmit"), QStringLiteral("是否提交")},
            {QStringLiteral("boolEffect"), QStringLiteral("是否确认")}, {QStringLiteral("Reason"), QStringLiteral("未成功原因")},
            {QStringLiteral("UnitInsureCode"), QStringLiteral("单位保险号")}, {QStringLiteral("InsureMonth"), QStringLiteral("补缴区间")},
            {QStringLiteral("MonthCounts"), QStringLiteral("月数")},    {QStringLiteral("CreateUnitRate"), QStringLiteral("生育单位比例")},
            {QStringLiteral("CreateUnitFee"), QStringLiteral("生育缴费")}};
        // The shape's own caption wins, then the common table, then the bare field name. PrsName
        // without a caption in the shape becomes 人员姓名. InsureBasic and InsureFixed are decided
        // after this and override it.
        c.caption = shape.captions.value(field, captions.value(field, field));
        if (field == QLatin1String("InsureBasic"))
            c.caption = shape.basicCaption.isEmpty() ? QStringLiteral("每月") + basicWord : shape.basicCaption;
        if (field == QLatin1String("InsureFixed"))
            c.caption = GetInsurePrsOther(kind);
        if (field == QLatin1String("UnitName"))
            c.width = 150;
        if (field == QLatin1String("PrsCode"))
            c.width = 140;
        if (field == QLatin1String("Reason"))
            c.width = 120;
        if (QStringList{QStringLiteral("FromBasic"), QStringLiteral("InsureBasic"), QStringLiteral("UnitFee"),
                        QStringLiteral("PrsFee"), QStringLiteral("InsureFixed"), QStringLiteral("CreateUnitFee")}
                .contains(field))
            c.kind = C::Money;
        if (field == QLatin1String("UnitRate") || field == QLatin1String("PrsRate") || field == QLatin1String("CreateUnitRate")) {
            c.kind = C::Number;
            c.decimals = kRateDecimals;
        }
        if (field == QLatin1String("MonthCounts")) {
            c.kind = C::Number;
            c.decimals = 0;
            c.width = 50;
        }
        if (field == QLatin1String("InsureSubType")) {
            c.kind = C::List;
            c.items = subTypes;
            c.width = 90;
        }
        // InsureFixed appears just for kinds that have such an extra item, even if the shape does
        // not hide it.
        c.visible = !shape.hidden.contains(field) && (field != QLatin1String("InsureFixed") || other);
        if (shape.editable.contains(field))
            c.edit = C::Typed;
        cols.push_back(c);
        // The unit name column carries the row count.
        if (field == QLatin1String("UnitName"))
            sums.push_back({field, TGridSummary::Count});
        // Fees are added up; the two base columns are money as well, but they are what the rates
        // apply to, so a total of them is not shown.
        if (c.kind == C::Money && field != QLatin1String("FromBasic") && field != QLatin1String("InsureBasic"))
            sums.push_back({field, TGridSummary::Sum});
    }
    cxGrid->SetColumns(cols);
    cxGrid->SetSummaries(sums);

    // This list depends on the kind and is rebuilt each time, while the one below does not and is
    // filled once. The empty first entry means no choice.
    cmbInsureChargeBy->clear();
    cmbInsureChargeBy->addItems(QStringList{QString()} + GetInsureChargeByList(kind));
    if (cmbChargeBy->count() == 0)
        cmbChargeBy->addItems(QStringList{QString()} + GetChargeByList());
    // Every change of kind returns to the current month.
    edtTheMonth->setText(QDate::currentDate().toString(QStringLiteral("yyyyMM")));
    FReportName = Caption();
    // Stored only once the kind has been accepted; putBackKind returns to these two values after a
    // later refusal.
    m_shownKind = kind;
    m_shownCaption = Caption();
    m_loading = false;
    // Called directly, so it runs whatever the filter signals did; it does not look at m_loading.
    btnSearchClick();
}

// After a refused settle: the kind field, its radio and the caption are
// those of the rows shown.
void TfrmMonthRegisterWindow::putBackKind()
{
    edtInsureType->setText(m_shownKind);
    SetCaption(m_shownCaption);
    PutBackChosenKind(rbType, m_shownKind);
}

// Serves the six kind buttons alike by looking for the one that is checked.
void TfrmMonthRegisterWindow::rbType1Click()
{
    for (int k = 0; k < 6; ++k)
        if (rbType[k]->isChecked()) {
            // The button's place gives the code: the third has k = 2 and yields A03. It is stored
            // first, because the caption and InitInsureType both read the kind from this field.
            edtInsureType->setText(QStringLiteral("A0%1").arg(k + 1));
            SetCaption(GetInsureName(InsureType()) + WindowShape().title);
            InitInsureType();
            return;
        }
}

// Reads the list for the current kind and filters, and does nothing while no valid kind is chosen.
void TfrmMonthRegisterWindow::btnSearchClick()
{
    const QString kind = InsureType();
    if (!IsInsureKind(kind))
        return;
    const Shape shape = WindowShape();
    // the rows are read again: what was typed is settled first; refused,
    // the rows and edits stay, and so does the customer type listed
    if (!cxGrid->SettleEdits()) {
        putBackCustomType();
        return;
    }
    RegisterFilter f;
    f.month = TheMonth();
    // Other windows list a single month and leave these conditions at their defaults; a query can
    // run from 202401 to 202403, for example.
    if (shape.query) {
        f.monthRange = true;
        f.monthTo = edtTheMonth1->text();
        f.prsCode = edtPrsCode->text();
        f.prsName = edtPrsName->text();
        f.prsInsureCode = edtPrsInsureCode->text();
    }
    f.kindChargeBy = cmbInsureChargeBy->currentText();
    if (shape.deptFilter)
        f.deptId = edtDeptID->text();
    else
        f.unitId = edtUnitID->text();
    if (rbCustomDispatch->isChecked())
        f.customType = CustomTypeDispatch;
    else if (rbCustomAgency->isChecked())
        f.customType = CustomTypeAgency;
    // isVisibleTo ignores whether the window itself is on screen yet, so a search made before it
    // is shown still takes this filter into account.
    if (cmbChargeBy->isVisibleTo(this))
        f.chargeBy = cmbChargeBy->currentText();
    const SqlFragment q = RegisterListSql(shape.reg, kind, shape.state, f);
    ADOQuery->SetSQL(q.sql, q.params);
    ADOQuery->Open();
    // Remembered after the rows have been read, so it names the customer type actually listed,
    // which is what putBackCustomType restores.
    m_shownCustomType = rbCustomDispatch->isChecked() ? rbCustomDispatch
                        : rbCustomAgency->isChecked() ? rbCustomAgency
                                                      : rbCustomAll;
    // The new current row may be locked where the former one was not.
    updateLock();
}

void TfrmMonthRegisterWindow::putBackCustomType()
{
    // Null until the first search, when there is nothing to go back to.
    if (!m_shownCustomType || m_shownCustomType->isChecked())
        return;
    // Keeps the button checked here from starting a search. The one it replaces still signals, but
    // its handler ignores being switched off.
    const QSignalBlocker quiet(m_shownCustomType);
    m_shownCustomType->setChecked(true);
}

void TfrmMonthRegisterWindow::edtUnitNamePropertiesButtonClick()
{
    PickUnit(this, edtUnitID, edtUnitName);
}

void TfrmMonthRegisterWindow::edtDeptNamePropertiesButtonClick()
{
    auto* picker = NewForm<TfrmSelectDept>(this);
    // Accepting fills the filter and leaves the search to the user. Cancelling serves as the way
    // to remove the department, so the list is read again at once.
    if (ExecDialog(picker) == QDialog::Accepted) {
        edtDeptID->setText(picker->edtDeptID->text());
        edtDeptName->setText(picker->edtDeptName->text());
    } else {
        edtDeptID->clear();
        edtDeptName->clear();
        btnSearchClick();
    }
    delete picker;
}

void TfrmMonthRegisterWindow::btnAllDoClick()
{
    // Ticking needs rows; an unopened or empty list is left alone.
    if (HasRows())
        cxGrid->TickAll(true);
}

void TfrmMonthRegisterWindow::btnExportClick() { ExportGrid(cxGrid); }

void TfrmMonthRegisterWindow::tbFindClick() { FindInGrid(cxGrid, m_findText, m_findColumn); }

void TfrmMonthRegisterWindow::tbCloseClick() { Close(); }

void TfrmMonthRegisterWindow::print(int mode)
{
    if (!ADOQuery->Active())
        return;
    // The report hook gets the data set and not the grid, so the columns on show are published
    // beforehand.
    cxGrid->PublishShownColumns();
    // Nothing is printed while no hook is installed.
    if (GridReportHook hook = GetGridReportHook())
        hook(ADOQuery, mode, Caption());
}

bool TfrmMonthRegisterWindow::HasRows() { return ADOQuery->Active() && !ADOQuery->IsEmpty(); }

QStringList TfrmMonthRegisterWindow::TickedIds() const { return cxGrid->TickedKeys(); }

// Empty when there is no current row or the list is not open, so callers must test it before using
// it as a key.
QString TfrmMonthRegisterWindow::CurrentId() const
{
    const int row = cxGrid->CurrentRow();
    if (row < 0 || !ADOQuery->Active())
        return QString();
    return VariantToText(ADOQuery->Value(row, QStringLiteral("Id")));
}

bool TfrmMonthRegisterWindow::CurrentLocked() const
{
    const int row = cxGrid->CurrentRow();
    // Just the value 1, spaces aside, means locked; null or another value leaves the row open.
    return row >= 0 && ADOQuery->Active() && VariantToText(ADOQuery->Value(row, QStringLiteral("Locked"))).trimmed() == kYes;
}

// A locked current row makes the grid read-only; other rows take edits in
// the columns the window lets edit.
void TfrmMonthRegisterWindow::updateLock()
{
    // A window without editable columns stays read-only whatever the row's lock says.
    const bool editable = !WindowShape().editable.isEmpty() && !CurrentLocked();
    cxGrid->View()->setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                                   QAbstractItemView::AnyKeyPressed
                                             : QAbstractItemView::NoEditTriggers);
}

// Saves the typed edits and runs one step on the given rows as a unit: both take effect or neither
// does. Returns true after a commit, with the list read again; on false the rows are unchanged in
// the database and the typed values are back in the grid.
bool TfrmMonthRegisterWindow::RunStep(const std::function<StepOutcome(const QString&, const QStringList&)>& step,
                                      const QStringList& ids)
{
    const int row = cxGrid->CurrentRow();
    // Copied before SaveEdits, since a save that works and is then rolled back would otherwise
    // lose what was typed.
    const TDataGrid::HeldEdits held = cxGrid->TakeHeldCopy();
    {
        // The inner block ends the guard before the list is read again, so that reading is outside
        // the transaction.
        TransactionGuard tx;
        if (!cxGrid->SaveEdits()) {
            tx.rollback();
            cxGrid->RestoreHeldEdits(held);
            return false;
        }
        const StepOutcome o = step(InsureType(), ids);
        // A refusal by the step and a failed commit share this path. The step's own message is
        // preferred, and an empty one is replaced by the transaction's error.
        if (!o.ok || !tx.commit()) {
            tx.rollback();
            cxGrid->RestoreHeldEdits(held);
            // A booked month is an ordinary refusal and gets the milder box; the rest is shown as
            // an error.
            if (o.message == MonthBookedMessage())
                MsgBox(o.message, QStringLiteral("提示"), MB_OK | MB_ICONEXCLAMATION);
            else
                MsgBox(o.message.isEmpty() ? LastTransactionError() : o.message, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
            return false;
        }
    }
    btnSearchClick();
    // Returns to the same position, not the same record. If the last of eight rows, number 7, has
    // gone, row 6 is taken; row 0 has no predecessor to fall back to.
    if (row >= 0 && !cxGrid->SetCurrentRow(row) && row > 0)
        cxGrid->SetCurrentRow(row - 1);
    return true;
}

// Reports the result of adding persons. A failure ends with its message; booked persons are named
// for both ways of adding, while the closing message with the unmatched identity numbers belongs
// to the import.
void TfrmMonthRegisterWindow::showAddOutcome(const AddOutcome& out, bool import)
{
    if (!out.ok) {
        MsgBox(out.message, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;
    }
    if (!out.booked.isEmpty())
        MsgBox(AddBookedMessage() + QLatin1Char('\n') + namesOf(out.booked), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
    if (!import)
        return;
    QString done = QStringLiteral("导入完成！");
    if (!out.unmatched.isEmpty())
        done += QStringLiteral("\n以下身份证号没有对应的人员：") + namesOf(out.unmatched);
    MsgBox(done, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
}

void TfrmMonthRegisterWindow::AddPersonsClick(const QString& question)
{
    // The lock is read from the current row, so an empty list is not locked.
    if (CurrentLocked()) {
        MsgBox(QStringLiteral("当前已经锁定，不能导入！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (MsgBox(question, QStringLiteral("提示"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Held edits are written before the picker opens, since the list is read again at the end; if
    // they cannot be saved, nothing is added.
    if (cxGrid->HasHeldEdits() && !cxGrid->SaveEdits())
        return;
    const QStringList ids = ChoosePersons(this);
    // Choosing nobody adds nothing, but the list is still read again.
    if (!ids.isEmpty())
        showAddOutcome(AddPersons(WindowShape().reg, InsureType(), TheMonth(), ids, WindowShape().coupled), false);
    btnSearchClick();
}

void TfrmMonthRegisterWindow::ImportClick(const QString& caption)
{
    if (CurrentLocked()) {
        MsgBox(QStringLiteral("当前已经锁定，不能导入！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (cxGrid->HasHeldEdits() && !cxGrid->SaveEdits())
        return;
    auto* dlg = NewForm<TfrmNormalImport>(this);
    dlg->SetCaption(caption);
    // Row 0 is the heading, showing the user which column to fill.
    dlg->ssExcel->SetCellText(0, 0, QStringLiteral("身份证号"));
    QStringList codes;
    const bool ok = ExecDialog(dlg) == QDialog::Accepted;
    if (ok) {
        const sheets::Worksheet& ws = dlg->ssExcel->ActiveSheet();
        // Starts below the heading: with four used rows the codes come from rows 1 to 3, first
        // column.
        for (int r = 1; r < ws.usedRowCount(); ++r)
            codes << ws.text(r, 0).trimmed();
    }
    // The codes have been copied out by now, so the dialog can go before the import starts.
    delete dlg;
    if (!ok)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const AddOutcome out = ImportPersons(WindowShape().reg, InsureType(), TheMonth(), codes, WindowShape().coupled);
    // Restored before the messages, so they do not appear under the wait cursor; each override
    // needs exactly one restore.
    QApplication::restoreOverrideCursor();
    btnSearchClick();
    showAddOutcome(out, true);
}

void TfrmMonthRegisterWindow::FormClose(TCloseAction& action)
{
    TfrmBaseForm::FormClose(action);
    // Set after the base call so that it has the last word: closing frees the window object, and
    // pointers to it must not be used afterwards.
    action = TCloseAction::caFree;
}
