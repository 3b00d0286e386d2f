/*
 * Implements the windows for choosing companies, departments and persons, and the helper functions
 * that run them. In the company and person pickers each search builds a statement, gives it to
 * ADOQuery and opens it, and the grid shows the result; the values are then read from the dataset
 * by grid row. The windows outlive their dialog run, so the helpers read the choice after
 * ExecDialog returns and delete the window last. The person picker also treats the text of
 * edtLendPrs as its sign that somebody has been chosen.
 */
#include "forms/pickers/pickers.h"
#include "forms/pickers/choose_persons.h"

#include "forms/base/date_edit.h"
#include "forms/base/form_seams.h"
#include "forms/base/window_size.h"
#include "forms/grid/query_dataset.h"
#include "forms/search/search_frames.h"
#include "foundation/lookups.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
QLineEdit* lineEdit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // In a dialog, an auto-default button would be pressed by Enter in a line edit; here the edits
    // run the search through their own returnPressed connections.
    b->setAutoDefault(false);
    return b;
}

QComboBox* fixedCombo(QWidget* parent, const char* name, const QStringList& items)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->addItems(items);
    // Adding items to an empty combo box selects the first one. Back at -1 the current text is
    // empty, which the search reads as "no condition".
    c->setCurrentIndex(-1);
    return c;
}

// The row a list's result is read from: the focused row, else the first.
int resultRow(const TDataGrid* grid)
{
    // Gives 0 for an empty list as well, so a caller has to make sure that the row exists before
    // reading it.
    return grid->CurrentRow() >= 0 ? grid->CurrentRow() : 0;
}

// The rows are sorted so that values follow the list from top to bottom and not the order of
// clicking. Two calls for different fields therefore line up entry by entry, which PickUnits
// depends on for ids and names.
QStringList selectedValues(TDataGrid* grid, TQueryDataSet* ds, const QString& field)
{
    QStringList out;
    if (!ds->Active())
        return out;
    QList<int> rows = grid->SelectedRows();
    std::sort(rows.begin(), rows.end());
    for (int row : rows)
        out << VariantToText(ds->Value(row, field));
    return out;
}
}  // namespace

// ---- TfrmSelectUnit -------------------------------------------------------------------

TfrmSelectUnit::TfrmSelectUnit(QWidget* parent) : TfrmListForm(parent)
{
    auto* bar = new QWidget(Panel1);
    bar->setObjectName(QStringLiteral("pnlQuick"));
    auto* lay = new QHBoxLayout(bar);
    lay->setContentsMargins(0, 0, 0, 0);
    lblQuick = new QLabel(QStringLiteral("快速查询："), bar);
    edtUnitName = lineEdit(bar, "edtUnitName");
    btnSearch = button(bar, "btnSearch", QStringLiteral("查询(&S)"));
    btnAll = button(bar, "btnAll", QStringLiteral("全部(&A)"));
    btnAll->hide();
    edtChargeBy = lineEdit(bar, "edtChargeBy");
    edtChargeBy->hide();
    lay->addWidget(lblQuick);
    lay->addWidget(edtUnitName, 1);
    lay->addWidget(btnSearch);
    lay->addWidget(btnAll);
    // Puts the quick search bar above whatever Panel1 already holds. The cast requires Panel1 to
    // have a vertical box layout.
    static_cast<QVBoxLayout*>(Panel1->layout())->insertWidget(0, bar);

    connect(btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });
    connect(btnAll, &QPushButton::clicked, this, [this] { btnSearchClick(); });
    connect(edtUnitName, &QLineEdit::returnPressed, this, [this] { btnSearchClick(); });
    // Activating a row counts as pressing the select button, but only while that button is
    // visible.
    connect(cxGrid, &TDataGrid::rowActivated, this, [this] {
        if (bbSelect->isVisible())
            bbSelectClick();
    });
    FitWindowToScreen(this, QSize(760, 520));
}

void TfrmSelectUnit::FormCreate()
{
    TfrmListForm::FormCreate();
    TListDescription d;
    d.caption = QStringLiteral("选择单位");
    d.table = QStringLiteral("E_UnitInfo");
    d.key = QStringLiteral("ID");
    d.columns = {{QStringLiteral("UnitID"), QStringLiteral("编码"), 90},
                 {QStringLiteral("UnitName"), QStringLiteral("单位名称"), 220},
                 {QStringLiteral("ShortName"), QStringLiteral("单位简称"), 120}};
    d.show = {QStringLiteral("bbSelect")};
    d.hide = {QStringLiteral("bbAdd"), QStringLiteral("bbEdit"), QStringLiteral("bbDel"),
              QStringLiteral("bbPrint"), QStringLiteral("bbSetCol"), QStringLiteral("bbRefresh")};
    // The window decides for itself what to open: FormShow sets up an empty list and the search
    // fills it.
    d.openOnShow = false;
    // The window has to survive its closing, because PickUnit and PickUnits still read the chosen
    // row afterwards and delete it themselves.
    d.freeOnClose = false;
    Describe(d);
}

void TfrmSelectUnit::FormShow()
{
    TfrmListForm::FormShow();
    // A condition that is never true opens the dataset with its columns and no rows, so the list
    // starts empty without reading any company.
    ADOQuery->SetSQL(QStringLiteral("select ") + ListColumns(QStringLiteral("E_UnitInfo"))
                     + QStringLiteral(" from e_unitinfo where 1=2"));
    ADOQuery->Open();
}

// m_allUnits lifts the limit for this one window; otherwise the operator's own scope decides.
bool TfrmSelectUnit::Scoped() const
{
    return !m_allUnits && OperatorScopeApplies();
}

// The statement is rebuilt from the present text on each call, so the scope is also asked anew. An
// empty text lists all companies within the scope.
void TfrmSelectUnit::btnSearchClick()
{
    const SqlFragment s = UnitPickerStatement(edtUnitName->text(), Scoped());
    ADOQuery->SetSQL(s.sql, s.params);
    ADOQuery->Open();
}

// True only when the dialog was accepted and a row exists; otherwise both edits keep what they
// held. Without a focused row the first row of the list is taken, through resultRow.
bool PickUnit(QWidget* parent, QLineEdit* idEdit, QLineEdit* nameEdit)
{
    auto* picker = NewForm<TfrmSelectUnit>(parent);
    const bool picked = ExecDialog(picker) == QDialog::Accepted && picker->HasCurrentRow();
    if (picked) {
        idEdit->setText(picker->UnitID());
        nameEdit->setText(picker->UnitName());
    }
    // Comes after the last read, since UnitID and UnitName are asked of the window itself.
    delete picker;
    return picked;
}

// Lets several companies be picked and joins them with a slash: rows U1 and U2 give "U1/U2" in
// idEdit, and nameEdit gets the names in the same order. Unlike PickUnit it has no fallback to the
// first row, so accepting without a selection returns false and leaves the edits alone.
bool PickUnits(QWidget* parent, QLineEdit* idEdit, QLineEdit* nameEdit)
{
    auto* picker = NewForm<TfrmSelectUnit>(parent);
    picker->cxGridDBTableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QStringList ids;
    if (ExecDialog(picker) == QDialog::Accepted)
        ids = picker->SelectedValues(QStringLiteral("UnitID"));
    if (!ids.isEmpty()) {
        idEdit->setText(ids.join(QLatin1Char('/')));
        nameEdit->setText(picker->SelectedValues(QStringLiteral("UnitName")).join(QLatin1Char('/')));
    }
    delete picker;
    return !ids.isEmpty();
}

// Checks the same row that CurrentValue reads, so a true answer covers the fallback to row 0. A
// closed dataset is answered without asking for a row.
bool TfrmSelectUnit::HasCurrentRow() const
{
    return ADOQuery->Active() && ADOQuery->EnsureRow(resultRow(cxGrid));
}

QVariant TfrmSelectUnit::CurrentValue(const QString& field) const
{
    if (!HasCurrentRow())
        return {};
    return ADOQuery->Value(resultRow(cxGrid), field);
}

QStringList TfrmSelectUnit::SelectedValues(const QString& field) const
{
    return selectedValues(cxGrid, ADOQuery, field);
}

// ---- TfrmSelectAllUnit ----------------------------------------------------------------

TfrmSelectAllUnit::TfrmSelectAllUnit(QWidget* parent) : TfrmSelectUnit(parent)
{
    // Each change of the text runs the query again, so the list narrows while typing, in addition
    // to the button and Enter connected by the base class.
    connect(edtUnitName, &QLineEdit::textChanged, this, [this] { btnSearchClick(); });
}

void TfrmSelectAllUnit::FormShow()
{
    // Goes past TfrmSelectUnit::FormShow on purpose of the call below: the empty list set up there
    // would be replaced at once by the full search.
    TfrmListForm::FormShow();
    btnSearchClick();
}

// ---- TfrmSelectDept -------------------------------------------------------------------

TfrmSelectDept::TfrmSelectDept(QWidget* parent) : TfrmBaseForm(parent)
{
    SetCaption(QStringLiteral("选择部门"));
    dxBarManager1 = new QToolBar(this);
    dxBarManager1->setObjectName(QStringLiteral("dxBarManager1"));
    dxBarManager1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    FormLayout()->addWidget(dxBarManager1);
    bbSelect = AddToolItem(dxBarManager1, QStringLiteral("bbSelect"), QStringLiteral("选择"), true,
                           [this] { bbSelectClick(); });
    // shown, but without an action
    bbFind = AddToolItem(dxBarManager1, QStringLiteral("bbFind"), QStringLiteral("查找"), true, [] {});
    bbSaveAs = AddToolItem(dxBarManager1, QStringLiteral("bbSaveAs"), QStringLiteral("导出"), true, [] {});
    bbPrint = AddToolItem(dxBarManager1, QStringLiteral("bbPrint"), QStringLiteral("打印"), true, [] {});
    bbExit = AddToolItem(dxBarManager1, QStringLiteral("bbExit"), QStringLiteral("退出"), true,
                         [this] { bbExitClick(); });

    tvModule = new QTreeWidget(this);
    tvModule->setObjectName(QStringLiteral("tvModule"));
    tvModule->setColumnCount(2);
    tvModule->setHeaderLabels({QStringLiteral("部门代码"), QStringLiteral("部门名称")});
    // The code stays in the item although its column is hidden; bbSelectClick reads it from there.
    tvModule->setColumnHidden(0, true);
    tvModule->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FormLayout()->addWidget(tvModule, 1);
    edtDeptID = lineEdit(this, "edtDeptID");
    edtDeptName = lineEdit(this, "edtDeptName");
    // These two edits are never shown; they hold the chosen code and name, and stay readable after
    // the dialog has closed.
    edtDeptID->hide();
    edtDeptName->hide();
    connect(tvModule, &QTreeWidget::itemDoubleClicked, this, [this] { bbSelectClick(); });
    FitWindowToScreen(this, QSize(360, 480));
}

void TfrmSelectDept::FormShow()
{
    TfrmBaseForm::FormShow();
    ShowDept();
}

// Copies the nested nodes into tree items, each parent before its children. A null parent marks
// the top level, where items are added to the tree itself. The tree is read again on each showing
// of the window.
void TfrmSelectDept::ShowDept()
{
    tvModule->clear();
    std::function<void(QTreeWidgetItem*, const std::vector<TDeptNode>&)> add =
        [&](QTreeWidgetItem* parent, const std::vector<TDeptNode>& nodes) {
            for (const TDeptNode& n : nodes) {
                auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvModule);
                item->setText(0, n.id);
                item->setText(1, n.name);
                add(item, n.children);
            }
        };
    add(nullptr, ReadDeptTree());
    tvModule->expandAll();
    // Leaves no department preselected, so nothing is taken over unless the user has made a row
    // current.
    tvModule->setCurrentItem(nullptr);
}

// Accepts with or without a current department. Without one the two edits keep their previous
// text, so the result has to be judged by edtDeptID and not by the dialog's answer alone.
void TfrmSelectDept::bbSelectClick()
{
    if (QTreeWidgetItem* item = tvModule->currentItem()) {
        edtDeptID->setText(item->text(0));
        edtDeptName->setText(item->text(1));
    }
    accept();
}

void TfrmSelectDept::bbExitClick()
{
    reject();
}

// ---- TfrmSelectPerson -----------------------------------------------------------------

TfrmSelectPerson::TfrmSelectPerson(QWidget* parent) : TfrmListForm(parent)
{
    // left: the page control; right: the person grid (Panel1) with the archive panel below it
    cxSplitter1 = new QSplitter(this);
    cxSplitter1->setObjectName(QStringLiteral("cxSplitter1"));
    Panel2 = new QWidget(cxSplitter1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    // The splitter must take over Panel1's place in the layout before Panel1 moves into the
    // splitter; once moved, Panel1 would no longer be in the layout to be replaced.
    FormLayout()->replaceWidget(Panel1, cxSplitter1);
    cxSplitter1->addWidget(Panel2);
    cxSplitter1->addWidget(Panel1);
    // Index 1 is Panel1 with the person grid, which therefore takes the extra width when the
    // window grows.
    cxSplitter1->setStretchFactor(1, 1);
    auto* leftLayout = new QVBoxLayout(Panel2);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    cxPage = new QTabWidget(Panel2);
    cxPage->setObjectName(QStringLiteral("cxPage"));
    leftLayout->addWidget(cxPage);

    // 快捷定位
    cxTabSheet8 = new QWidget(cxPage);
    cxTabSheet8->setObjectName(QStringLiteral("cxTabSheet8"));
    auto* quick = new QVBoxLayout(cxTabSheet8);
    auto* quickRow = new QHBoxLayout;
    quickRow->addWidget(new QLabel(QStringLiteral("单位名称："), cxTabSheet8));
    edtselectunitname = lineEdit(cxTabSheet8, "edtselectunitname");
    quickRow->addWidget(edtselectunitname, 1);
    quick->addLayout(quickRow);
    ADOQueryUnitList = new TQueryDataSet(this);
    ADOQueryUnitList->setObjectName(QStringLiteral("ADOQueryUnitList"));
    cxGridUnit = new TDataGrid(cxTabSheet8);
    cxGridUnit->setObjectName(QStringLiteral("cxGridUnit"));
    cxGridUnit->SetDataSet(ADOQueryUnitList);
    TGridColumn unitCode{QStringLiteral("unitid"), QStringLiteral("单位编号"), 80};
    // The code column is hidden, but cxGridUnitCellClick reads the unit id from the dataset and
    // does not need it on screen.
    unitCode.visible = false;
    cxGridUnit->SetColumns({unitCode, {QStringLiteral("unitname"), QStringLiteral("单位名称"), 200}});
    quick->addWidget(cxGridUnit, 1);
    cxPage->addTab(cxTabSheet8, QStringLiteral("快捷定位"));

    // 目标查找
    cxTabSheet9 = new QWidget(cxPage);
    cxTabSheet9->setObjectName(QStringLiteral("cxTabSheet9"));
    auto* search = new QVBoxLayout(cxTabSheet9);
    search->addWidget(new QLabel(QStringLiteral("请按照下列条件组合搜索："), cxTabSheet9));
    auto* form = new QFormLayout;
    edtPrsName = lineEdit(cxTabSheet9, "edtPrsName");
    edtPrsCode = lineEdit(cxTabSheet9, "edtPrsCode");
    auto* unitRow = new QHBoxLayout;
    edtUnitName = lineEdit(cxTabSheet9, "edtUnitName");
    btnUnitName = button(cxTabSheet9, "btnUnitName", QStringLiteral("选择"));
    unitRow->addWidget(edtUnitName, 1);
    unitRow->addWidget(btnUnitName);
    edtUnitID = lineEdit(cxTabSheet9, "edtUnitID");
    // Holds the id that belongs to the name shown in edtUnitName; the search compares this id.
    // edtUnitNameButtonClick sets both together.
    edtUnitID->hide();
    edtInsureCode = lineEdit(cxTabSheet9, "edtInsureCode");
    cmbArchNeed = fixedCombo(cxTabSheet9, "cmbArchNeed",
                             {QStringLiteral("需新建"), QStringLiteral("需调转"), QStringLiteral("已新建"),
                              QStringLiteral("已调转"), QStringLiteral("已转出")});
    cmbPrsState = fixedCombo(cxTabSheet9, "cmbPrsState", {QStringLiteral("在职"), QStringLiteral("离职")});
    cmbPrsState->hide();
    r1 = new QRadioButton(QStringLiteral("在职"), cxTabSheet9);
    r1->setObjectName(QStringLiteral("r1"));
    // The two radio buttons share a parent and so exclude each other; one is checked from the
    // start, which gives each search a definite state.
    r1->setChecked(true);
    r2 = new QRadioButton(QStringLiteral("离职"), cxTabSheet9);
    r2->setObjectName(QStringLiteral("r2"));
    auto* stateRow = new QHBoxLayout;
    stateRow->addWidget(r1);
    stateRow->addWidget(r2);
    chkPersonal = new QCheckBox(QStringLiteral("显示个人用户"), cxTabSheet9);
    chkPersonal->setObjectName(QStringLiteral("chkPersonal"));
    stateRow->addWidget(chkPersonal);
    auto dateEdit = [this](const char* name) {
        auto* d = new TDateEdit(cxTabSheet9);
        d->setObjectName(QLatin1String(name));
        return d;
    };
    edtBeginDate = dateEdit("edtBeginDate");
    edtEndDate = dateEdit("edtEndDate");
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(edtBeginDate);
    dateRow->addWidget(new QLabel(QStringLiteral("至："), cxTabSheet9));
    dateRow->addWidget(edtEndDate);
    // Two combo boxes run in parallel: this one shows the insurance names, the hidden one holds
    // the flag column at the same index. FormCreate fills both, and they must keep the same length
    // and order.
    cmbInsureType = fixedCombo(cxTabSheet9, "cmbInsureType", {});
    cmbInsureTypeID = fixedCombo(cxTabSheet9, "cmbInsureTypeID", {});
    cmbInsureTypeID->hide();
    form->addRow(QStringLiteral("姓名："), edtPrsName);
    form->addRow(QStringLiteral("身份证号："), edtPrsCode);
    form->addRow(QStringLiteral("派往单位："), unitRow);
    form->addRow(QStringLiteral("保险编号："), edtInsureCode);
    form->addRow(QStringLiteral("档案状态："), cmbArchNeed);
    form->addRow(QString(), stateRow);
    form->addRow(QStringLiteral("录入时间："), dateRow);
    form->addRow(QStringLiteral("参加保险："), cmbInsureType);
    search->addLayout(form);
    search->addWidget(new QLabel(QStringLiteral("自定义："), cxTabSheet9));
    FrameSingleSearch1 = new TFrameSingleSearch(cxTabSheet9);
    FrameSingleSearch1->setObjectName(QStringLiteral("FrameSingleSearch1"));
    search->addWidget(FrameSingleSearch1);
    auto* buttons = new QHBoxLayout;
    btnSearch = button(cxTabSheet9, "btnSearch", QStringLiteral("搜索"));
    btnClear = button(cxTabSheet9, "btnClear", QStringLiteral("清空"));
    buttons->addWidget(btnSearch);
    buttons->addWidget(btnClear);
    search->addLayout(buttons);
    search->addStretch(1);
    cxPage->addTab(cxTabSheet9, QStringLiteral("目标查找"));
    cxPage->setCurrentWidget(cxTabSheet9);

    // the archive panel below the person grid
    pnlArch = new QWidget(Panel1);
    pnlArch->setObjectName(QStringLiteral("pnlArch"));
    auto* arch = new QGridLayout(pnlArch);
    tvArch = new QTreeWidget(pnlArch);
    tvArch->setObjectName(QStringLiteral("tvArch"));
    tvArch->setColumnCount(6);
    tvArch->setHeaderLabels({QStringLiteral("档案代码"), QStringLiteral("档案分类/名称"), QStringLiteral("备注"),
                             QStringLiteral("借阅"), QStringLiteral("上级"), QStringLiteral("唯一编号")});
    // Code, parent code and ID are hidden but still filled in, since TickedArch returns them with
    // the visible columns.
    for (int c : {0, 4, 5})
        tvArch->setColumnHidden(c, true);
    arch->addWidget(tvArch, 0, 0, 1, 4);
    btnSelectAll = button(pnlArch, "btnSelectAll", QStringLiteral("全选"));
    arch->addWidget(btnSelectAll, 1, 0);
    edtLendPrs = lineEdit(pnlArch, "edtLendPrs");
    edtLink = lineEdit(pnlArch, "edtLink");
    edtUse = lineEdit(pnlArch, "edtUse");
    edtArchName = lineEdit(pnlArch, "edtArchName");
    arch->addWidget(new QLabel(QStringLiteral("借阅人："), pnlArch), 2, 0);
    arch->addWidget(edtLendPrs, 2, 1);
    arch->addWidget(new QLabel(QStringLiteral("联系方法："), pnlArch), 2, 2);
    arch->addWidget(edtLink, 2, 3);
    arch->addWidget(new QLabel(QStringLiteral("借阅用途："), pnlArch), 3, 0);
    arch->addWidget(edtUse, 3, 1);
    arch->addWidget(new QLabel(QStringLiteral("材料名称："), pnlArch), 3, 2);
    arch->addWidget(edtArchName, 3, 3);
    static_cast<QVBoxLayout*>(Panel1->layout())->addWidget(pnlArch);
    // Hidden by default. While it stays hidden, a click on a person skips reading the archive
    // materials.
    pnlArch->hide();

    connect(btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });
    connect(btnClear, &QPushButton::clicked, this, [this] { btnClearClick(); });
    for (QLineEdit* e : {edtPrsName, edtPrsCode, edtInsureCode, edtUnitName})
        connect(e, &QLineEdit::returnPressed, this, [this] { btnSearchClick(); });
    connect(btnUnitName, &QPushButton::clicked, this, [this] { edtUnitNameButtonClick(); });
    connect(edtselectunitname, &QLineEdit::textChanged, this, [this] { edtselectunitnameChange(); });
    connect(cxGridUnit->View(), &QTableView::clicked, this, [this] { cxGridUnitCellClick(); });
    // Keeps the hidden combo box on the same entry, so its text is the flag column of the name
    // chosen; an index of -1 clears it as well.
    connect(cmbInsureType, &QComboBox::currentIndexChanged, this,
            [this](int i) { cmbInsureTypeID->setCurrentIndex(i); });
    connect(cxGridDBTableView, &QTableView::clicked, this, [this] { cxGridDBTableViewCellClick(); });
    connect(cxGrid, &TDataGrid::rowActivated, this, [this] {
        // The button exists only after FormCreate has looked it up, whereas this connection is
        // made in the constructor; hence the null test before asking whether it is visible.
        if (dxBarLargeButton1 && dxBarLargeButton1->isVisible())
            dxBarLargeButton1Click();
    });
    connect(btnSelectAll, &QPushButton::clicked, this, [this] { btnSelectAllClick(); });
    FitWindowToScreen(this, QSize(900, 600));
}

void TfrmSelectPerson::FormCreate()
{
    TfrmListForm::FormCreate();
    TListDescription d;
    d.caption = QStringLiteral("人员选择");
    d.table = QStringLiteral("e_unitperson");
    d.key = QStringLiteral("ID");
    // Shortens the column entries; a column without a width of its own gets 80.
    auto col = [](const char* field, const QString& caption, int width = 80) {
        return TGridColumn{QLatin1String(field), caption, width};
    };
    d.columns = {col("PrsState", QStringLiteral("员工状态")), col("prsID", QStringLiteral("编号")),
                 col("prsname", QStringLiteral("姓名")), col("prscode", QStringLiteral("身份证号"), 150),
                 col("sex", QStringLiteral("性别"), 50), col("PrsType", QStringLiteral("人员类型"))};
    const QStringList kinds = {QStringLiteral("A01"), QStringLiteral("A02"), QStringLiteral("A03"),
                               QStringLiteral("A04"), QStringLiteral("A05"), QStringLiteral("A06")};
    QStringList names;
    for (const QString& k : kinds)
        names << GetInsureName(k);
    // Three separate loops keep the columns grouped: first all flags, then all codes, then all
    // bases. For A01 they produce the fields boolA01, PrsA01Code and A01Basic, each captioned with
    // the name found for that kind.
    for (int i = 0; i < 6; ++i)
        d.columns.push_back({QStringLiteral("bool") + kinds[i], names[i], 60});
    for (int i = 0; i < 6; ++i)
        d.columns.push_back({QStringLiteral("Prs") + kinds[i] + QStringLiteral("Code"), names[i] + QStringLiteral("编号"), 100});
    for (int i = 0; i < 6; ++i)
        d.columns.push_back({kinds[i] + QStringLiteral("Basic"), names[i] + QStringLiteral("基数"), 80, TGridColumn::Money});
    const std::pair<const char*, const char*> rest[] = {
        {"ContractBoolCheck", "是否鉴证"}, {"MediBookState", "医疗保险本状态"}, {"AgedBookState", "养老保险本状态"},
        {"UnitName", "派往单位"}, {"SubUnitName", "二级单位"}, {"deptname", "所在部门"}, {"duty", "职务"},
        {"ContractStopDate", "解除合同时间"}, {"SendDate", "派遣时间"}, {"ContractType", "合同类型"},
        {"ContractBeginDate", "合同开始"}, {"ContractEndDate", "合同结束"}, {"BankName", "开户行"},
        {"BankAccount", "银行账号"}, {"Nation", "民族"}, {"PrsStatus", "个人身份"}, {"Laborform", "用工形式"},
        {"Birthday", "出生日期"}, {"ArchCode", "档案编号"}, {"ArchNeed", "档案状态"}, {"ArchType", "档案性质"},
        {"HKKind", "户籍性质"}, {"HKAddress", "户口所在地"}, {"boolMarry", "婚姻状况"}, {"boolChild", "生育情况"},
        {"JYSYZH", "就业失业证编号"}, {"LDSCH", "劳动手册编号"}, {"WorkStation", "工作岗位"},
        {"WorkDate", "参加工作时间"}, {"PolityVisage", "政治面貌"}, {"HighestEdu", "学历"},
        {"GraduteDate", "毕业时间"}, {"GraduteSchool", "毕业院校"}, {"SpecName", "所学专业"},
        {"HomeAddress", "家庭住址"}, {"HomePhone", "家庭联系电话"}, {"UnitPrsID", "单位为一编码"},
        {"Native", "籍贯"}, {"HomeAddress", "家庭住址"}, {"Mobile", "移动电话"}, {"Remark", "备注"},
        {"ChildRegDate", "生育备案时间"}, {"ChildDate", "生育时间"}, {"ByTime", "录入时间"},
        {"ByOprName", "录入人"}};
    // The captions in the table are plain char literals, so they are decoded as UTF-8 here; the
    // field names are ASCII and go through QLatin1String in col.
    for (const auto& [field, caption] : rest)
        d.columns.push_back(col(field, QString::fromUtf8(caption)));
    d.hide = {QStringLiteral("bbAdd"), QStringLiteral("bbEdit"), QStringLiteral("bbDel"),
              QStringLiteral("bbPrint"), QStringLiteral("bbSetCol"), QStringLiteral("bbRefresh")};
    d.actions = {{QStringLiteral("dxBarLargeButton1"), QStringLiteral("选择"), [this] { dxBarLargeButton1Click(); }}};
    d.openOnShow = false;
    // ChoosePersons reads the selection after the dialog has closed and deletes the window itself,
    // so closing must not free it.
    d.freeOnClose = false;
    Describe(d);
    // Looked up after Describe, which has received the action of that name. The constructor's row
    // activation handler relies on this pointer.
    dxBarLargeButton1 = ToolItem(QStringLiteral("dxBarLargeButton1"));
    cxGridDBTableView->setSelectionMode(QAbstractItemView::ExtendedSelection);

    cmbInsureType->clear();
    cmbInsureTypeID->clear();
    // Index 0 is a blank entry in both boxes: choosing it gives an empty flag column and so
    // removes the insurance condition. The kinds follow at 1 to 6, for example boolA01 at 1.
    cmbInsureType->addItem(QString());
    cmbInsureTypeID->addItem(QString());
    for (int i = 0; i < 6; ++i) {
        cmbInsureType->addItem(names[i]);
        cmbInsureTypeID->addItem(QStringLiteral("bool") + kinds[i]);
    }
    // Adding the first entry selected it by itself, so both boxes are set back to no choice.
    cmbInsureType->setCurrentIndex(-1);
    cmbInsureTypeID->setCurrentIndex(-1);
}

void TfrmSelectPerson::FormShow()
{
    // a list the caller opened before the run stays as it is
    const bool preset = ADOQuery->Active();
    // The statement and its values are saved before the base class runs its own FormShow, so that
    // the caller's list can be put back whatever happens to the dataset there.
    const QString sql = ADOQuery->SQL();
    const SqlParams params = ADOQuery->Params();
    TfrmListForm::FormShow();
    if (preset) {
        ADOQuery->SetSQL(sql, params);
        ADOQuery->Open();
    } else {
        // Only sets the statement and does not open it; the search and the click on a company each
        // put their own statement in its place and open that.
        ADOQuery->SetSQL(QStringLiteral("select ") + ListColumns(QStringLiteral("E_UnitPerson"))
                         + QStringLiteral(" from e_unitperson"));
    }
    // The search frame is told its table before it is asked to load the fields to choose from.
    FrameSingleSearch1->FTableName = QStringLiteral("e_Unitperson");
    FrameSingleSearch1->LoadQueryFields();
    // Fills the company list once at the start; later calls come from typing in the edit.
    edtselectunitnameChange();
}

bool TfrmSelectPerson::DateEmpty(const TDateEdit* edit)
{
    return edit->isEmpty();
}

// Runs on each change of the text, so the company list follows the typing. It touches only the
// company list; the persons shown stay until a company is clicked or a search is run.
void TfrmSelectPerson::edtselectunitnameChange()
{
    const SqlFragment s = QuickUnitListStatement(edtselectunitname->text(), OperatorScopeApplies());
    ADOQueryUnitList->SetSQL(s.sql, s.params);
    ADOQueryUnitList->Open();
}

void TfrmSelectPerson::cxGridUnitCellClick()
{
    // With an empty list resultRow would still name row 0, so the emptiness is tested before the
    // value is read.
    if (!ADOQueryUnitList->Active() || ADOQueryUnitList->IsEmpty())
        return;
    const QString unitId = VariantToText(ADOQueryUnitList->Value(resultRow(cxGridUnit), QStringLiteral("unitid")));
    // Replaces the person list by the people on the job in this company; the conditions on the
    // search page play no part. The company itself comes from a list already limited to the
    // operator's scope.
    const SqlFragment s = PersonsOfUnitStatement(unitId);
    ADOQuery->SetSQL(s.sql, s.params);
    ADOQuery->Open();
}

// When the company window is cancelled or has no row, the id and name chosen earlier both remain,
// so the pair never gets out of step here.
void TfrmSelectPerson::edtUnitNameButtonClick()
{
    auto* picker = NewForm<TfrmSelectUnit>(this);
    if (ExecDialog(picker) == QDialog::Accepted && picker->HasCurrentRow()) {
        edtUnitID->setText(picker->UnitID());
        edtUnitName->setText(picker->UnitName());
    }
    delete picker;
}

// Collects the inputs into a TPersonSearch and leaves it to PersonSearchStatement which of them
// become conditions. Combo boxes without a choice deliver an empty text, which adds nothing.
void TfrmSelectPerson::btnSearchClick()
{
    TPersonSearch p;
    p.onJob = r1->isChecked();
    // Dates are taken over only as a pair. Otherwise both stay invalid, as a default QDate is, and
    // the time range is left out of the statement.
    if (!DateEmpty(edtBeginDate) && !DateEmpty(edtEndDate)) {
        p.beginDate = edtBeginDate->date();
        p.endDate = edtEndDate->date();
    }
    p.insureFlagColumn = cmbInsureTypeID->currentText();
    p.prsName = edtPrsName->text();
    p.prsCode = edtPrsCode->text();
    p.unitId = edtUnitID->text();
    p.insureCode = edtInsureCode->text();
    p.prsState = cmbPrsState->currentText();
    p.archNeed = cmbArchNeed->currentText();
    p.personal = chkPersonal->isChecked();
    FrameSingleSearch1->GetConditionClause(p.frame);
    const SqlFragment s = PersonSearchStatement(p, OperatorScopeApplies());
    ADOQuery->SetSQL(s.sql, s.params);
    ADOQuery->Open();
}

// No search is run, so the grid keeps showing the last result. Id and name of the company are
// emptied together, because a leftover id would go on limiting the next search unseen.
void TfrmSelectPerson::btnClearClick()
{
    for (QLineEdit* e : {edtPrsName, edtPrsCode, edtUnitID, edtUnitName, edtInsureCode})
        e->clear();
    cmbPrsState->setCurrentIndex(-1);
    cmbArchNeed->setCurrentIndex(-1);
    FrameSingleSearch1->Clear();
}

// Takes over the focused person: reloads the materials when their panel is in use, and puts the
// name into edtLendPrs. That text is what dxBarLargeButton1Click later tests, so this step has to
// come before the dialog can be accepted.
void TfrmSelectPerson::cxGridDBTableViewCellClick()
{
    if (!ADOQuery->Active() || !ADOQuery->EnsureRow(resultRow(cxGrid)))
        return;
    const int row = resultRow(cxGrid);
    // isVisibleTo asks whether the panel would show along with the window, so the answer does not
    // depend on the window itself being on screen.
    if (pnlArch->isVisibleTo(this)) {
        // ShowArch appends to the tree; without clearing, the previous person's materials would
        // stay above the new ones.
        tvArch->clear();
        ShowArch(VariantToText(ADOQuery->Value(row, QStringLiteral("PrsID"))));
    }
    edtLendPrs->setText(VariantToText(ADOQuery->Value(row, QStringLiteral("prsname"))));
}

void TfrmSelectPerson::dxBarLargeButton1Click()
{
    // the highlighted row counts as chosen, clicked or not
    if (edtLendPrs->text().isEmpty() && ADOQuery->Active() && cxGrid->CurrentRow() >= 0)
        cxGridDBTableViewCellClick();
    // The name in the edit decides: with a text the dialog is accepted, without one the message
    // appears and the window stays open.
    if (!edtLendPrs->text().isEmpty()) {
        accept();
        return;
    }
    MsgBox(QStringLiteral("请选择人员！"), QStringLiteral("提示"), MB_OK);
}

// Adds one top-level item per received material and puts its ID into hidden column 5, which
// btnSelectAllClick and TickedArch both look at.
void TfrmSelectPerson::ShowArch(const QString& prsId)
{
    for (const TArchRow& r : ReadPersonArch(prsId)) {
        auto* item = new QTreeWidgetItem(tvArch);
        item->setText(0, r.TypeID);
        item->setText(1, r.TypeName);
        item->setText(2, r.Remark);
        // Setting a check state, even Unchecked, is what makes the tree draw a box in this column.
        item->setCheckState(3, Qt::Unchecked);
        item->setText(4, r.SuperTypeID);
        item->setText(5, r.ID);
        item->setFlags(item->flags() | Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
    }
}

// Looks at top-level items only, which is where ShowArch puts its rows. Items without an ID are
// left unticked, matching TickedArch, which would not return them.
void TfrmSelectPerson::btnSelectAllClick()
{
    for (int i = 0; i < tvArch->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tvArch->topLevelItem(i);
        if (!item->text(5).isEmpty())
            item->setCheckState(3, Qt::Checked);
    }
}

std::vector<TArchRow> TfrmSelectPerson::TickedArch() const
{
    std::vector<TArchRow> out;
    for (int i = 0; i < tvArch->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = tvArch->topLevelItem(i);
        // The numbers jump from 2 to 4 because column 3 is the tick. The texts come from the tree
        // and not from the database, so whatever the item holds at this moment is returned.
        if (item->checkState(3) == Qt::Checked && !item->text(5).isEmpty())
            out.push_back({item->text(0), item->text(1), item->text(2), item->text(4), item->text(5)});
    }
    return out;
}

bool TfrmSelectPerson::HasCurrentRow() const
{
    return ADOQuery->Active() && ADOQuery->EnsureRow(resultRow(cxGrid));
}

// An invalid QVariant stands for "no row"; a field that is null in an existing row comes from the
// dataset instead.
QVariant TfrmSelectPerson::CurrentValue(const QString& field) const
{
    if (!HasCurrentRow())
        return {};
    return ADOQuery->Value(resultRow(cxGrid), field);
}

// Returns the selected rows only and does not fall back to the current one; ChoosePersons adds
// that fallback itself.
QStringList TfrmSelectPerson::SelectedValues(const QString& field) const
{
    return selectedValues(cxGrid, ADOQuery, field);
}

QStringList ChoosePersons(QWidget* owner, const QString& sql, const SqlParams& params)
{
    auto* picker = NewForm<TfrmSelectPerson>(owner);
    if (!sql.isEmpty()) {
        // Opened before the dialog runs, because FormShow recognises a caller's list by the
        // dataset already being active and then keeps it.
        picker->ADOQuery->SetSQL(sql, params);
        picker->ADOQuery->Open();
    }
    QStringList ids;
    if (ExecDialog(picker) == QDialog::Accepted) {
        ids = picker->SelectedValues(QStringLiteral("PrsID"));
        // With nothing selected, the focused row counts, or the first row when none has the focus.
        // Only an empty or closed list then leaves the result empty after accepting.
        if (ids.isEmpty() && picker->HasCurrentRow())
            ids << VariantToText(picker->CurrentValue(QStringLiteral("PrsID")));
    }
    delete picker;
    return ids;
}
