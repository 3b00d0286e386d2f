/*
 * Shows one client's changes for one month on four tabbed grids and lets the clerk add, delete,
 * type over, carry forward or import them. The client clicked in the left grid and the month box,
 * both read back from their edit fields, select the rows; LoadPage turns them and a page's
 * insurance kind into a query. What is typed goes from the grid through writeRow to the logic
 * layer, row by row as a row is left, or for all pages in one transaction from 保存. An import hands
 * the loaded sheet to RunSheetImport, shows its progress, then its lists and messages.
 * StartCrewshift and RunCrewshift open the database, take the start ticket and keep the connection
 * until the form is gone.
 */
#include "tools/crewshift/windows/cs_change.h"

#include "forms/grid/grid_columns.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/base/step_run.h"
#include "forms/grid/query_dataset.h"
#include "forms/sheets/import_book.h"
#include "forms/sheets/sheet_forms.h"
#include "platform/spreadsheet/spreadsheet.h"
#include "foundation/dialect.h"
#include "foundation/lookups.h"
#include "foundation/message_box.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "foundation/tool_ticket.h"
#include "foundation/transactions.h"
#include "tools/common/tool_frame.h"
#include "tools/crewshift/windows/select_person.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

using crewshift::ChangeTab;

namespace cs_change {

// Indexed by int(ChangeTab), so the entries must stand in the order of that enum's values. The
// suffix ends the object names of a page's widgets: with "BK", btnAdd becomes btnAddBK.
const char* const kKindSuffix[] = {"", "Prs", "BK", "ChangeBasic"};

void hint(const QString& text) { MsgBox(text, kHint, MB_OK | MB_ICONINFORMATION); }

// A column the clerk may type in; shown() below leaves the edit mode at its default.
TGridColumn typed(const char* field, const QString& caption, TGridColumn::Kind kind, int width = 80)
{
    TGridColumn c{QLatin1String(field), caption, width, kind};
    c.edit = TGridColumn::Typed;
    return c;
}

TGridColumn shown(const char* field, const QString& caption, int width = 80, TGridColumn::Kind kind = TGridColumn::Auto,
                  bool visible = true)
{
    TGridColumn c{QLatin1String(field), caption, width, kind};
    c.visible = visible;
    return c;
}

}  // namespace cs_change

// Only builds and connects the widgets; the month, the kind captions and the client list are
// filled in FormCreate.
TfrmCSChange::TfrmCSChange(QWidget* parent) : TfrmBaseForm(parent)
{
    SetCaption(QStringLiteral("人员保险增减变化登记"));
    SetEscapeKeepsOpen(true);   // 退出 ends the tool; Esc only cancels an edit
    setContentsMargins(5, 5, 5, 5);

    auto* bar = NewNamed<QToolBar>(QStringLiteral("dxBarManager1"), this);
    bbLoadChange = AddToolItem(bar, QStringLiteral("bbLoadChange"), QStringLiteral("调入未成功变化"), true,
                               [this] { bbLoadChangeClick(); });
    bar->addSeparator();
    barClose = AddToolItem(bar, QStringLiteral("barClose"), QStringLiteral("退出(&X)"), true, [this] { Close(); });
    FormLayout()->addWidget(bar);

    auto* splitter = NewNamed<QSplitter>(QStringLiteral("cxSplitter1"), this);
    FormLayout()->addWidget(splitter, 1);

    // left: filter, month, client list
    auto* left = new QWidget(splitter);
    auto* lv = new QVBoxLayout(left);
    lv->setContentsMargins(0, 0, 0, 0);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("单位名称："), left));
    edtselectunitname = NewNamed<QLineEdit>(QStringLiteral("edtselectunitname"), left);
    nameRow->addWidget(edtselectunitname, 1);
    lv->addLayout(nameRow);
    auto* monthRow = new QHBoxLayout;
    monthRow->addWidget(new QLabel(QStringLiteral("自然月份："), left));
    edtTheMonth = NewNamed<QLineEdit>(QStringLiteral("edtTheMonth"), left);
    monthRow->addWidget(edtTheMonth, 1);
    monthRow->addWidget(new QLabel(QStringLiteral("（YYYYMM）"), left));
    lv->addLayout(monthRow);
    qryUnit = NewNamed<TQueryDataSet>(QStringLiteral("qryUnit"), this);
    cxGridUnit = NewNamed<TDataGrid>(QStringLiteral("cxGridUnit"), left);
    cxGridUnit->SetDataSet(qryUnit);
    cxGridUnit->SetColumns({cs_change::shown("unitid", QStringLiteral("单位编号")),
                            cs_change::shown("unitname", QStringLiteral("单位名称"), 200)});
    lv->addWidget(cxGridUnit, 1);
    splitter->addWidget(left);

    // right: the top panel, the sheet area, the tabs
    auto* right = new QWidget(splitter);
    auto* rv = new QVBoxLayout(right);
    rv->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("单位名称："), right));
    edtunitname = NewNamed<QLineEdit>(QStringLiteral("edtunitname"), right);
    edtunitname->setReadOnly(true);
    top->addWidget(edtunitname, 2);
    top->addWidget(new QLabel(QStringLiteral("单位编号："), right));
    edtUnitID = NewNamed<QLineEdit>(QStringLiteral("edtUnitID"), right);
    edtUnitID->setReadOnly(true);
    top->addWidget(edtUnitID, 1);
    rv->addLayout(top);
    pnlImport = new QHBoxLayout;
    rv->addLayout(pnlImport);
    pnlImport->addWidget(new QLabel(QStringLiteral("选择Excel："), right));
    edit_path = NewNamed<QLineEdit>(QStringLiteral("edit_path"), right);
    edit_path->setReadOnly(true);
    pnlImport->addWidget(edit_path, 2);
    btnChooseFile = NewButton(QStringLiteral("btnChooseFile"), QStringLiteral("选择"), right);
    pnlImport->addWidget(btnChooseFile);
    pnlImport->addWidget(new QLabel(QStringLiteral("数据起始行："), right));
    edtFromRow = NewNamed<QSpinBox>(QStringLiteral("edtFromRow"), right);
    edtFromRow->setRange(1, 1048576);
    // The same first data row that SheetImportOptions takes by default; ImportClick passes on
    // whatever stands here.
    edtFromRow->setValue(4);
    pnlImport->addWidget(edtFromRow);
    // Qt makes radio buttons of one parent exclude each other. These three share `right`, while
    // the kind radios of a page have that page as parent, so the groups do not disturb one
    // another.
    rad_Add = NewNamed<QRadioButton>(QStringLiteral("rad_Add"), QStringLiteral("增加"), right);
    rad_Del = NewNamed<QRadioButton>(QStringLiteral("rad_Del"), QStringLiteral("减少"), right);
    rad_BasicChange = NewNamed<QRadioButton>(QStringLiteral("rad_BasicChange"), QStringLiteral("基数变更"), right);
    rad_Add->setChecked(true);
    btnImport = NewButton(QStringLiteral("btnImport"), QStringLiteral("增加导入"), right);
    btnDelImport = NewButton(QStringLiteral("btnDelImport"), QStringLiteral("减少导入"), right);
    btnBasicChange = NewButton(QStringLiteral("btnBasicChange"), QStringLiteral("基数变更导入"), right);
    for (QWidget* wdg : std::initializer_list<QWidget*>{rad_Add, rad_Del, rad_BasicChange, btnImport, btnDelImport, btnBasicChange})
        pnlImport->addWidget(wdg);
    btnLoadLastMonth = NewButton(QStringLiteral("btnLoadLastMonth"), QStringLiteral("调入上月未成功变动"), right);
    pnlImport->addStretch(1);
    pnlImport->addWidget(btnLoadLastMonth);
    pnlSheet = new QVBoxLayout;
    rv->addLayout(pnlSheet);
    ssExcel = NewNamed<TSpreadsheetView>(QStringLiteral("ssExcel"), right);
    ssExcel->setFixedHeight(180);
    Memo1 = NewNamed<QPlainTextEdit>(QStringLiteral("Memo1"), right);
    Memo1->setReadOnly(true);
    Memo1->setFixedHeight(180);
    Memo1->hide();
    Memo2 = NewNamed<QPlainTextEdit>(QStringLiteral("Memo2"), right);
    // Stays hidden and outside the layout; ImportClick puts the success lines and notes of a run
    // into it.
    Memo2->hide();
    pnlSheet->addWidget(ssExcel);
    pnlSheet->addWidget(Memo1);
    // Needs the three radios and the three import buttons, so it can run only after they are made.
    ShowImportKind(crewshift::SheetKind::Add);
    cxPageControl1 = NewNamed<QTabWidget>(QStringLiteral("cxPageControl1"), right);
    rv->addWidget(cxPageControl1, 1);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);

    // The tabs are added in the order of ChangeTab's values, because cxPageControl1Change casts
    // the tab index straight to ChangeTab. A tab put elsewhere would load the wrong page.
    buildPage(ChangeTab::Person, QStringLiteral("人员减少变化"));
    buildPage(ChangeTab::Insure, QStringLiteral("保险增减变化"));
    buildPage(ChangeTab::BackPay, QStringLiteral("保险补缴"));
    buildPage(ChangeTab::Basic, QStringLiteral("基数变更"));

    auto* status = NewNamed<QStatusBar>(QStringLiteral("dxStatusBar1"), this);
    cxProgressBar1 = NewNamed<QProgressBar>(QStringLiteral("cxProgressBar1"), status);
    status->addWidget(cxProgressBar1, 1);
    cxProgressBar1->hide();
    FormLayout()->addWidget(status);

    connect(edtselectunitname, &QLineEdit::returnPressed, this, [this] { LoadUnitList(true); });
    connect(cxGridUnit->View(), &QTableView::clicked, this, [this] { cxGridUnitCellClick(); });
    // Fires on every keystroke and also on setText; the handler sorts out unfinished months by
    // length, and FormCreate blocks the signal for its own setText.
    connect(edtTheMonth, &QLineEdit::textChanged, this, [this] { edtTheMonthChange(); });
    // Connected after the pages are built, since the first addTab already emits currentChanged.
    connect(cxPageControl1, &QTabWidget::currentChanged, this, [this] { cxPageControl1Change(); });
    connect(btnLoadLastMonth, &QPushButton::clicked, this, [this] { btnLoadLastMonthClick(); });
    connect(btnChooseFile, &QPushButton::clicked, this, [this] { edit_pathButtonClick(); });
    // clicked comes from the user and not from setChecked, so ShowImportKind can set the radios
    // itself without being called again.
    for (QRadioButton* rb : {rad_Add, rad_Del, rad_BasicChange})
        connect(rb, &QRadioButton::clicked, this, [this] { ShowImportKind(ImportKind()); });
    connect(btnImport, &QPushButton::clicked, this, [this] { ImportClick(crewshift::SheetKind::Add); });
    connect(btnDelImport, &QPushButton::clicked, this, [this] { ImportClick(crewshift::SheetKind::Remove); });
    connect(btnBasicChange, &QPushButton::clicked, this, [this] { ImportClick(crewshift::SheetKind::Basic); });
}

// Makes one page and fills its Page record. The lambdas capture the tab by value and look the page
// up again when they run.
void TfrmCSChange::buildPage(ChangeTab tab, const QString& caption)
{
    Page& p = page(tab);
    p.tab = tab;
    const QString suffix = QLatin1String(cs_change::kKindSuffix[int(tab)]);
    p.sheet = NewNamed<QWidget>(QStringLiteral("tab") + (suffix.isEmpty() ? QStringLiteral("PrsChange") : suffix),
                                cxPageControl1);
    auto* h = new QHBoxLayout(p.sheet);
    auto* buttons = new QVBoxLayout;
    p.btnAdd = NewButton(QStringLiteral("btnAdd") + suffix, QStringLiteral("添加"), p.sheet);
    p.btnDel = NewButton(QStringLiteral("btnDel") + suffix, QStringLiteral("删除"), p.sheet);
    p.btnSave = NewButton(QStringLiteral("btnSave") + suffix, QStringLiteral("保存"), p.sheet);
    for (QPushButton* b : {p.btnAdd, p.btnDel, p.btnSave})
        buttons->addWidget(b);
    buttons->addStretch(1);
    h->addLayout(buttons);
    auto* body = new QVBoxLayout;
    // The person page gets no kind radios, which is why KindOf and LoadPage test each entry before
    // they use it.
    if (tab != ChangeTab::Person) {
        auto* kinds = new QHBoxLayout;
        for (int i = 0; i < 6; ++i) {
            const QString k = crewshift::Kinds()[i];
            // The caption is the bare kind code for now; FormCreate replaces it by the insurance's
            // name.
            p.kinds[size_t(i)] = NewNamed<QRadioButton>(QStringLiteral("rad_") + k + suffix, k, p.sheet);
            kinds->addWidget(p.kinds[size_t(i)]);
            connect(p.kinds[size_t(i)], &QRadioButton::clicked, this, [this, tab] { LoadPage(tab); });
        }
        p.kinds[0]->setChecked(true);
        kinds->addStretch(1);
        body->addLayout(kinds);
    }
    p.ds = NewNamed<TQueryDataSet>(QStringLiteral("qry") + (suffix.isEmpty() ? QStringLiteral("PrsChange") : suffix), this);
    p.grid = NewNamed<TDataGrid>(QStringLiteral("cxGrid") + (suffix.isEmpty() ? QStringLiteral("PrsChange") : suffix), p.sheet);
    p.grid->SetDataSet(p.ds);
    // A first set of columns so that the grid is not bare before a client is chosen; LoadPage sets
    // them again for the kind picked.
    p.grid->SetColumns(columnsOf(tab, QStringLiteral("A01")));
    // the row count and the persons' count ("人数：n")
    p.grid->SetSummaries({{QStringLiteral("prsname"), TGridSummary::Count},
                          {QStringLiteral("changetype"), TGridSummary::Count, 2, QStringLiteral("人数：")}});
    p.grid->SetEditTarget(crewshift::TableOf(tab), QStringLiteral("ID"), TEditWrite::OnRowLeave);
    // a row left is refused by the grid once its write is over, as a hint
    p.grid->SetRefusalBox(kHint, MB_ICONINFORMATION);
    // Serves both ways of writing: a row being left, where the grid shows the refusal, and 保存,
    // where writeRow keeps the text back in m_refusal.
    p.grid->SetReasonedRowWriter([this, tab](const QString& key, const QHash<QString, QString>& fields, QString* refusal) {
        return writeRow(tab, key, fields, refusal);
    });
    body->addWidget(p.grid, 1);
    h->addLayout(body, 1);
    cxPageControl1->addTab(p.sheet, caption);

    connect(p.btnAdd, &QPushButton::clicked, this, [this, tab] { btnAddClick(tab); });
    connect(p.btnDel, &QPushButton::clicked, this, [this, tab] { btnDelClick(tab); });
    connect(p.btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    // The lock is worked out on both signals: moving to another row changes the record, and so can
    // opening the query again while the row number stays the same.
    if (tab == ChangeTab::Insure) {
        connect(p.grid, &TDataGrid::currentRowChanged, this, [this](int row) { setRemovalRowLock(row); });
        connect(p.ds, &TQueryDataSet::opened, this, [this] { setRemovalRowLock(page(ChangeTab::Insure).grid->CurrentRow()); });
    }
}

// The tab decides which columns there are; the kind only fills the pick list of insurance types.
// The names must match the fields that ChangeRowsStatement returns, and typed ones reach writeRow
// as keys of its field map.
std::vector<TGridColumn> TfrmCSChange::columnsOf(ChangeTab tab, const QString& kind) const
{
    using cs_change::shown;
    using cs_change::typed;
    std::vector<TGridColumn> c = {shown("changetype", QStringLiteral("变化类型")), shown("prsname", QStringLiteral("姓名")),
                                  shown("sex", QStringLiteral("性别"), 50), shown("prscode", QStringLiteral("身份证号"), 150)};
    TGridColumn subType = typed("InsureSubType", QStringLiteral("保险类型"), TGridColumn::List, 100);
    // The list is looked up only for the two tabs that let the type be picked; the base changes
    // show it read-only and the person page has no such column.
    if (tab != ChangeTab::Basic && tab != ChangeTab::Person)
        subType.items = GetInsureSubNames(kind);
    switch (tab) {
    case ChangeTab::Person: break;
    case ChangeTab::Insure:
        c.push_back(subType);
        c.push_back(typed("InsureBasic", QStringLiteral("基数"), TGridColumn::Money));
        c.push_back(gridcol::asRate(typed("InsureUnitRate", QStringLiteral("单位比例"), TGridColumn::Number)));
        c.push_back(gridcol::asRate(typed("InsurePrsRate", QStringLiteral("个人比例"), TGridColumn::Number)));
        c.push_back(gridcol::asRate(shown("CreateUnitRate", QStringLiteral("单位生育比例"), 80, TGridColumn::Number, false)));
        break;
    case ChangeTab::BackPay:
        c.push_back(subType);
        c.push_back(typed("InsureBasic", QStringLiteral("基数"), TGridColumn::Money));
        c.push_back(gridcol::asRate(typed("InsureUnitRate", QStringLiteral("单位比例"), TGridColumn::Number)));
        c.push_back(gridcol::asRate(typed("InsurePrsRate", QStringLiteral("个人比例"), TGridColumn::Number)));
        c.push_back(gridcol::asRate(shown("CreateUnitRate", QStringLiteral("生育单位比例"), 80, TGridColumn::Number, false)));
        c.push_back(typed("InsureBKArea", QStringLiteral("补缴区间"), TGridColumn::Text, 120));
        c.push_back(typed("InsureBKMonth", QStringLiteral("补交月数"), TGridColumn::Number));
        // Applies to the column pushed just before, so nothing may be pushed in between. Months
        // are shown without decimals.
        c.back().decimals = 0;
        break;
    case ChangeTab::Basic:
        c.push_back(shown("InsureSubType", QStringLiteral("保险类型"), 100));
        c.push_back(shown("fromBasic", QStringLiteral("原基数"), 80, TGridColumn::Money));
        c.push_back(typed("InsureBasic", QStringLiteral("调整后基数"), TGridColumn::Money));
        c.push_back(gridcol::asRate(typed("InsureUnitRate", QStringLiteral("单位比例"), TGridColumn::Number)));
        c.push_back(gridcol::asRate(typed("InsurePrsRate", QStringLiteral("个人比例"), TGridColumn::Number)));
        c.push_back(gridcol::asRate(shown("CreateUnitRate", QStringLiteral("单位生育比例"), 80, TGridColumn::Number, false)));
        break;
    }
    // Hidden columns that all four tabs carry.
    c.push_back(shown("unitid", QStringLiteral("单位编号"), 80, TGridColumn::Auto, false));
    c.push_back(shown("wagemonth", QStringLiteral("工资月份"), 80, TGridColumn::Auto, false));
    c.push_back(shown("prsid", QStringLiteral("人员编号"), 80, TGridColumn::Auto, false));
    return c;
}

void TfrmCSChange::FormCreate()
{
    TfrmBaseForm::FormCreate();
    OperatorCode = OperatorInfo.OprCode;
    OperatorIsAdmin = OperatorInfo.IfAdmin == QLatin1String("1");
    {
        // A month such as "202403" has the six characters that make edtTheMonthChange load all
        // pages; the blocker stops that while no client is chosen yet.
        const QSignalBlocker block(edtTheMonth);
        edtTheMonth->setText(tools::ToolToday().toString(QStringLiteral("yyyyMM")));
    }
    cxPageControl1->setCurrentIndex(0);
    for (ChangeTab tab : {ChangeTab::Insure, ChangeTab::BackPay, ChangeTab::Basic})
        for (int i = 0; i < 6; ++i)
            page(tab).kinds[size_t(i)]->setText(GetInsureName(crewshift::Kinds()[i]));
    // Not a search: the flag tells UnitListStatement that this is the opening list, where Enter in
    // the name box passes true.
    LoadUnitList(false);
}

void TfrmCSChange::FormClose(TCloseAction& action)
{
    TfrmBaseForm::FormClose(action);
    const QString file = toolticket::OprCodeFilePath();
    if (QFile::exists(file))
        QFile::remove(file);
}

// The read-only edit field is itself the store of the chosen client; it is empty until a row of
// the client grid is clicked.
QString TfrmCSChange::UnitID() const { return edtUnitID->text(); }
QString TfrmCSChange::TheMonth() const { return edtTheMonth->text(); }

// The checked radio gives the kind; a page without radios, or with none checked, gets the first
// kind.
QString TfrmCSChange::KindOf(ChangeTab tab) const
{
    const Page& p = pages[size_t(tab)];
    for (int i = 0; i < 6; ++i)
        if (p.kinds[size_t(i)] && p.kinds[size_t(i)]->isChecked())
            return crewshift::Kinds()[i];
    return crewshift::Kinds()[0];
}

// The operator's code and admin flag go into the statement with the filter text, so both must be
// set before the first call, as FormCreate does.
void TfrmCSChange::LoadUnitList(bool searched)
{
    const SqlFragment s = crewshift::UnitListStatement(edtselectunitname->text(), searched, OperatorCode, OperatorIsAdmin);
    qryUnit->SetSQL(s.sql, s.params);
    qryUnit->Open();
}

void TfrmCSChange::cxGridUnitCellClick()
{
    const int row = cxGridUnit->CurrentRow();
    if (!qryUnit->Active() || qryUnit->IsEmpty() || row < 0)
        return;
    // Both fields are filled before LoadUnitChanges, because the pages take the client from
    // edtUnitID and not from its argument.
    edtUnitID->setText(VariantToText(qryUnit->Value(row, QStringLiteral("unitid"))));
    edtunitname->setText(VariantToText(qryUnit->Value(row, QStringLiteral("unitname"))));
    LoadUnitChanges(UnitID());
}

void TfrmCSChange::edtTheMonthChange()
{
    // Typing "202403" loads once, at the last digit; "20240" loads nothing. Six characters that
    // are no month do pass here, and LoadPage then closes the queries.
    if (TheMonth().size() == 6)
        LoadUnitChanges(UnitID());
}

void TfrmCSChange::cxPageControl1Change()
{
    const auto tab = ChangeTab(cxPageControl1->currentIndex());
    // The person page is left out: it has no kind to follow, and LoadUnitChanges loads it when the
    // client or month changes. An index of -1 means that no tab is current.
    if (tab != ChangeTab::Person && cxPageControl1->currentIndex() >= 0)
        LoadPage(tab);
}

// Reads one page's rows for the current client, month and kind. The order matters: typed edits are
// settled first, while the grid still has the rows and columns they belong to, and only then is
// anything replaced.
void TfrmCSChange::LoadPage(ChangeTab tab)
{
    Page& p = page(tab);
    const QString kind = KindOf(tab);
    // what was typed is written as leaving its row does; refused, the rows,
    // the edits and the kind they belong to stay
    if (!p.grid->SettleEdits()) {
        // The clicked radio is already checked at this point, so the one of shownKind, the kind
        // whose rows are still in the grid, is checked again. setChecked emits no clicked, so this
        // does not start another load.
        for (int i = 0; i < 6; ++i)
            if (p.kinds[size_t(i)] && crewshift::Kinds()[i] == p.shownKind)
                p.kinds[size_t(i)]->setChecked(true);
        return;
    }
    // Remembered only once the edits are settled, and before the month is tested, so that an
    // emptied page also knows its kind.
    p.shownKind = kind;
    // a month that is no month shows nothing
    if (!IsMonthStr(TheMonth())) {
        p.ds->Close();
        p.grid->SetColumns(columnsOf(tab, kind));
        return;
    }
    p.grid->SetColumns(columnsOf(tab, kind));
    // setRemovalRowLock uses this same call to allow editing again, so a lock from the earlier
    // rows does not last into the new ones. On the insurance page the opened signal then decides
    // afresh for the current row.
    p.grid->SetEditTarget(crewshift::TableOf(tab), QStringLiteral("ID"), TEditWrite::OnRowLeave);
    const SqlFragment s = crewshift::ChangeRowsStatement(tab, UnitID(), TheMonth(), kind);
    p.ds->SetSQL(s.sql, s.params);
    p.ds->Open();
}

// Loads all four pages after the client or month has changed, or after an import.
void TfrmCSChange::LoadUnitChanges(const QString& unitId)
{
    Q_UNUSED(unitId);   // the unit shown in edtUnitID
    LoadPage(ChangeTab::Person);
    for (ChangeTab tab : {ChangeTab::Insure, ChangeTab::BackPay, ChangeTab::Basic}) {
        // Each page goes back to its first kind. The load is called by hand, since checking a
        // radio in code emits no clicked; if typed edits are refused, LoadPage checks the former
        // kind again.
        page(tab).kinds[0]->setChecked(true);
        LoadPage(tab);
    }
}

// A removal row on the insurance page cannot be typed in; any other row, or no row, can.
void TfrmCSChange::setRemovalRowLock(int row)
{
    Page& p = page(ChangeTab::Insure);
    // The tests run from left to right: a negative row or a closed query ends them before
    // EnsureRow and Value are asked about a row that does not exist.
    const bool removal = row >= 0 && p.ds->Active() && p.ds->EnsureRow(row) &&
                         VariantToText(p.ds->Value(row, QStringLiteral("ChangeType"))) == crewshift::kChangeRemove;
    if (removal)
        p.grid->View()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    else
        p.grid->SetEditTarget(crewshift::TableOf(ChangeTab::Insure), QStringLiteral("ID"), TEditWrite::OnRowLeave);
}

// Tells the clerk what is lacking itself, so callers just return on false. The client is tested
// first; with both lacking, only that hint appears.
bool TfrmCSChange::unitAndMonthGiven()
{
    if (UnitID().isEmpty()) {
        cs_change::hint(crewshift::kSelectUnit);
        return false;
    }
    if (!IsMonthStr(TheMonth())) {
        cs_change::hint(crewshift::kBadMonth);
        return false;
    }
    return true;
}

// Writes one row's changed fields, `fields` holding them by column name and `key` being the row's
// ID. True when stored; on false the reason is in *refusal, or in m_refusal during 保存.
bool TfrmCSChange::writeRow(ChangeTab tab, const QString& key, const QHash<QString, QString>& fields, QString* refusal)
{
    QString why;
    // With a bad month nothing is sent to the logic layer; the result is set to Failed, so that
    // the row's edits count as refused.
    const crewshift::WriteResult r = IsMonthStr(TheMonth()) ? crewshift::WriteChangeRow(tab, key, fields, &why)
                                                            : crewshift::WriteResult::Failed;
    if (r == crewshift::WriteResult::Done) {
        // a period sets its months: the grid shows them
        Page& p = page(tab);
        std::optional<int> months;
        const auto area = fields.constFind(QStringLiteral("InsureBKArea"));
        // Only when the period was typed and the months were not: if both are among the fields,
        // the typed months stand. A period that ParsePeriod cannot read, or that gives no months,
        // leaves the cell alone.
        if (tab == ChangeTab::BackPay && area != fields.cend() && !fields.contains(QStringLiteral("InsureBKMonth")) &&
            crewshift::ParsePeriod(area->trimmed(), &months) && months) {
            // The row is looked up by its ID, as the row being written need not be the current
            // one. If it is not found, the write still counts as done.
            const int row = p.ds->Locate(QStringLiteral("ID"), key);
            const int field = p.ds->FieldIndex(QStringLiteral("InsureBKMonth"));
            if (row >= 0 && field >= 0)
                p.ds->SetValue(row, field, *months);
        }
        return true;
    }
    // The month is asked again because a bad one was turned into Failed above with `why` left
    // empty; without this the clerk would read a failed write instead of the hint about the month.
    const QString text = IsMonthStr(TheMonth()) ? crewshift::WriteRefusalText(r, why) : crewshift::kBadMonth;
    // 保存 tells it once its transaction is over; a row left, the grid
    if (m_saving)
        m_refusal = text;
    else
        *refusal = text;
    return false;
}

// Lets the clerk tick persons and adds change rows for them under the page's current kind.
void TfrmCSChange::btnAddClick(ChangeTab tab)
{
    if (!unitAndMonthGiven())
        return;
    // The kind is read before the dialog opens, so the persons are added under the kind that was
    // checked when 添加 was pressed.
    const QString kind = KindOf(tab);
    auto* picker = NewForm<TFrmSelectPerson>(this, OperatorCode);
    const SqlFragment first = crewshift::PickerFirstList(UnitID());
    picker->SetFirstList(first.sql, first.params);
    QStringList picked;
    // The ticks are copied out before the picker is deleted below. A cancelled dialog leaves the
    // list empty, and nothing is added.
    if (ExecDialog(picker) == QDialog::Accepted)
        picked = picker->TickedPersons();
    delete picker;
    if (!picked.isEmpty()) {
        const crewshift::AddOutcome out = crewshift::AddPicked(tab, UnitID(), TheMonth(), kind, picked);
        if (!out.ok)
            MsgBox(out.error, kHint, MB_OK | MB_ICONSTOP);
        // Persons lacking the insurance are named one hint at a time, whether or not the addition
        // succeeded.
        for (const QString& name : out.lacking)
            cs_change::hint(crewshift::LacksInsuranceText(name));
    }
    LoadPage(tab);
}

// Deletes the current row, unless a budget has stamped it or the clerk says No.
void TfrmCSChange::btnDelClick(ChangeTab tab)
{
    if (UnitID().isEmpty()) {
        cs_change::hint(crewshift::kSelectUnit);
        return;
    }
    Page& p = page(tab);
    const int row = p.grid->CurrentRow();
    if (!p.ds->Active() || p.ds->IsEmpty() || row < 0)
        return;
    const QString id = VariantToText(p.ds->Value(row, QStringLiteral("ID")));
    // Asked before the confirming question, so that the clerk is not asked about a row that cannot
    // go.
    if (!crewshift::StampOf(tab, UnitID(), TheMonth(), id).isEmpty()) {
        cs_change::hint(crewshift::kStampedDelete);
        return;
    }
    const QString name = VariantToText(p.ds->Value(row, QStringLiteral("prsname")));
    if (MsgBox(QStringLiteral("确定删除") + name + QStringLiteral("吗？"), kHint, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    QString why;
    switch (crewshift::DeleteChange(tab, id, &why)) {
    case crewshift::WriteResult::Done:
        p.grid->DiscardEdits(TDropReason::RowsRemade, {id});   // what was typed in the row deleted goes with it
        break;
    // DeleteChange reports a stamp as well: a budget can set one between the test above and the
    // answer to the question.
    case crewshift::WriteResult::Stamped: cs_change::hint(crewshift::kStampedDelete); break;
    default: MsgBox(crewshift::FailedText(QStringLiteral("删除"), why), kHint, MB_OK | MB_ICONSTOP); break;
    }
    // what is typed in the other rows is written before they are read again
    if (!p.grid->SettleEdits())
        return;
    p.ds->Requery();
}

// Writes the held edits of all four pages together, whichever page's 保存 was pressed: either all
// are stored, or none is and the typed values come back.
void TfrmCSChange::btnSaveClick()
{
    // add/remove, back payments, person-level, base changes
    const ChangeTab order[] = {ChangeTab::Insure, ChangeTab::BackPay, ChangeTab::Person, ChangeTab::Basic};
    // The copies are taken before anything is written. If the insurance rows are written and a
    // back payment is then refused, the rollback undoes both, and the copies give back the edits
    // of the first grid too.
    std::vector<std::pair<TDataGrid*, TDataGrid::HeldEdits>> held;
    for (ChangeTab tab : order)
        if (page(tab).grid->HasHeldEdits())
            held.emplace_back(page(tab).grid, page(tab).grid->TakeHeldCopy());
    if (held.empty())
        return;
    if (!IsMonthStr(TheMonth())) {
        cs_change::hint(crewshift::kBadMonth);
        return;
    }
    // While this is set, writeRow puts its refusal into m_refusal, so no message box waits for the
    // clerk while the transaction is open. It must be cleared again before any return.
    m_saving = true;
    m_refusal.clear();
    TransactionGuard tx(TransactionGuard::AllOrNothing);
    bool ok = tx.started();
    QString why = ok ? QString() : LastTransactionError();
    // After the first refusal `ok` stays false and the remaining grids are not asked to save, so
    // m_refusal keeps the reason that stopped the run.
    for (auto& [grid, edits] : held)
        ok = ok && grid->SaveEdits();
    // A commit can fail after every grid has saved; it is then handled like a refused row, with
    // the rollback and the edits restored.
    if (ok && !tx.commit()) {
        ok = false;
        why = LastTransactionError();
    }
    m_saving = false;
    if (ok)
        return;
    // Rolled back before the edits are restored and before the message box, which would otherwise
    // hold the transaction open until it is answered.
    tx.rollback();
    for (auto& [grid, edits] : held)
        grid->RestoreHeldEdits(edits);
    // A row's own refusal is the closer reason; without one the failure lies in starting or
    // committing the transaction, or in a save that gave no text.
    MsgBox(m_refusal.isEmpty() ? crewshift::FailedText(QStringLiteral("保存"), why) : m_refusal, kHint, MB_OK | MB_ICONSTOP);
}

// Both carry-over commands run through here; `from` picks the question and the rows that CarryOver
// looks for.
void TfrmCSChange::carryOver(crewshift::CarryFrom from)
{
    if (!unitAndMonthGiven())
        return;
    const QString ask = from == crewshift::CarryFrom::Unprocessed ? crewshift::kAskCarryUnprocessed
                                                                  : crewshift::kAskCarryUnconfirmed;
    if (MsgBox(ask, kHint, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const crewshift::CarryOutcome out = crewshift::CarryOver(from, UnitID(), TheMonth());
    if (!out.ok) {
        MsgBox(out.error, kHint, MB_OK | MB_ICONSTOP);
        return;
    }
    // A run that went well but had no rows to carry gets a hint, not an error, and the pages are
    // not read again.
    if (!out.found) {
        cs_change::hint(crewshift::kNothingCarried);
        return;
    }
    cs_change::hint(crewshift::kCarriedOver);
    if (from == crewshift::CarryFrom::Unprocessed)
        for (ChangeTab tab : {ChangeTab::Insure, ChangeTab::BackPay, ChangeTab::Basic})
            LoadPage(tab);
}

void TfrmCSChange::bbLoadChangeClick() { carryOver(crewshift::CarryFrom::Unprocessed); }

void TfrmCSChange::btnLoadLastMonthClick() { carryOver(crewshift::CarryFrom::Unconfirmed); }

// ---- the sheet import ----

crewshift::SheetKind TfrmCSChange::ImportKind() const
{
    // Additions are the fallback when neither of the other two radios is checked.
    return rad_Del->isChecked()           ? crewshift::SheetKind::Remove
           : rad_BasicChange->isChecked() ? crewshift::SheetKind::Basic
                                          : crewshift::SheetKind::Add;
}

// Keeps the radio and the visible import button in step, whether the kind came from a click or
// from a file's path. One of the three buttons shows at a time.
void TfrmCSChange::ShowImportKind(crewshift::SheetKind kind)
{
    (kind == crewshift::SheetKind::Add ? rad_Add : kind == crewshift::SheetKind::Remove ? rad_Del : rad_BasicChange)
        ->setChecked(true);
    btnImport->setVisible(kind == crewshift::SheetKind::Add);
    btnDelImport->setVisible(kind == crewshift::SheetKind::Remove);
    btnBasicChange->setVisible(kind == crewshift::SheetKind::Basic);
}

void TfrmCSChange::edit_pathButtonClick()
{
    const QString file =
        PromptOpenFileName(this, QStringLiteral("Microsoft Excel (*.xls;*.xlsx)|*.xls;*.xlsx"));
    if (!file.isEmpty())
        LoadSheetFile(file);
}

// Loads a sheet into the view; true only when it is loaded. A failure is told here, while any
// other outcome short of Loaded ends without a message.
bool TfrmCSChange::LoadSheetFile(const QString& fileName)
{
    QString error;
    const TSpreadsheetView::LoadOutcome loaded = ssExcel->LoadImportFile(fileName, &error);
    if (loaded == TSpreadsheetView::LoadOutcome::Failed)
        MsgBox(error, kHint, MB_OK | MB_ICONSTOP);
    if (loaded != TSpreadsheetView::LoadOutcome::Loaded)
        return false;
    // Set only after the load, so a file that could not be read does not replace the path shown.
    edit_path->setText(fileName);
    Memo1->hide();
    ssExcel->show();
    // The radio's kind is passed as the fallback: with removals chosen, a path naming no kind
    // keeps removals, while one containing "基数变更" switches to base changes.
    ShowImportKind(crewshift::SheetKindFromPath(fileName, ImportKind()));
    cs_change::hint(crewshift::kSheetLoaded);
    return true;
}

// Runs one import and shows its outcome. The kind comes from the button pressed. The tests after
// the run go from outcomes that wrote nothing to those that did, and each shows its own message or
// list.
void TfrmCSChange::ImportClick(crewshift::SheetKind kind)
{
    // The progress step lets events run, so a click on an import button can arrive in the middle
    // of a run; it is dropped here.
    if (TStepRun::Running())   // one run at a time
        return;
    crewshift::SheetImportOptions o;
    o.kind = kind;
    o.unitId = UnitID();
    o.unitName = edtunitname->text();
    o.month = TheMonth();
    o.oprCode = OperatorCode;
    o.startRow = edtFromRow->value();
    o.ask = [](const QString& q) { return MsgBox(q, kHint, MB_YESNO | MB_ICONQUESTION) == IDYES; };
    o.tell = [](const QString& t) { cs_change::hint(t); };
    Memo1->clear();
    Memo2->clear();
    Memo1->hide();
    ssExcel->show();
    cxProgressBar1->show();
    crewshift::SheetImportResult r;
    {
        // Marks the run for its whole scope. The block ends before the outcome is shown, so the
        // mark is gone by the time a message box waits for the clerk.
        const TStepRun step;
        // Holds `step` by reference, so it may be called only inside this block, although `o`
        // itself lives longer.
        o.progress = [this, &step](int row, int last) {
            // The upper end is kept at 1 or more: with last = 0 the range is 1 to 1 and not the
            // reversed 1 to 0.
            cxProgressBar1->setRange(1, std::max(last, 1));
            cxProgressBar1->setValue(row);
            step.LetEventsRun();
            // The run goes on after every row; this form offers no cancel.
            return true;
        };
        r = crewshift::RunSheetImport(dataimport::SheetCellsOf(ssExcel->ActiveSheet()), o);
    }
    cxProgressBar1->hide();
    const dataimport::Outcome& out = r.outcome;
    if (r.declined)
        return;
    if (!out.refusal.isEmpty()) {
        cs_change::hint(out.refusal);
        return;
    }
    // The list takes the sheet's place in the panel; the next run or the next file loaded brings
    // the sheet back.
    const auto showList = [this](const QStringList& lines) {
        Memo1->setPlainText(lines.join(QLatin1Char('\n')));
        ssExcel->hide();
        Memo1->show();
    };
    // The list already says that nothing was written, so no message box follows and the pages stay
    // as they are.
    if (r.checksFailed) {
        showList(out.errors);
        return;
    }
    if (!out.failure.isEmpty()) {
        MsgBox(out.failure, kHint, MB_OK | MB_ICONSTOP);
        return;
    }
    // Filled before the errors are looked at, so the rows that succeeded are kept even when others
    // were listed.
    Memo2->setPlainText((out.successes + r.notes).join(QLatin1Char('\n')));
    if (!out.errors.isEmpty()) {
        showList(out.errors + r.notes);
        MsgBox(out.message, kHint, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Notes alone do not make the run a failure: they are listed, and the reload and closing
    // message still follow.
    if (!r.notes.isEmpty())
        showList(r.notes);
    // Read again before the closing hint, so the new rows already stand behind it.
    LoadUnitChanges(UnitID());
    cs_change::hint(out.message);
}

// ---- the program ----

std::unique_ptr<TfrmCSChange> StartCrewshift()
{
    // Returns null when the program should not start. On success the database stays connected, and
    // closing it is left to the caller.
    if (!tools::OpenToolDatabase())
        return nullptr;
    if (!toolticket::TakeStartTicket()) {
        // The connection was opened just above, so a start without a ticket has to close it
        // itself; RunCrewshift returns at once on null.
        tools::DisconnectMainDatabase();
        return nullptr;
    }
    auto w = std::make_unique<TfrmCSChange>();
    w->Create();
    return w;
}

int RunCrewshift()
{
    tools::InitToolProgram();
    QApplication::setApplicationName(QStringLiteral("人员保险增减变化登记"));
    std::unique_ptr<TfrmCSChange> w = StartCrewshift();
    // StartCrewshift has cleaned up by now, and a start that was turned away still ends with exit
    // code 0.
    if (!w)
        return 0;
    // The form is a dialog, so its finished signal is what ends the event loop below.
    QObject::connect(w.get(), &QDialog::finished, qApp, &QCoreApplication::quit);
    w->showMaximized();
    const int rc = QApplication::exec();
    // The form owns the datasets, so it is destroyed before the connection they read from is
    // closed.
    w.reset();
    tools::DisconnectMainDatabase();
    return rc;
}
