/*
 * Drives two kinds of window over archive materials: one marks, prints and stamps them, the other
 * queries their stamp state. The TStamp value given to each constructor picks the columns, buttons
 * and SQL, and editors built for HandOver alone stay null under Receipt, so shared methods test
 * them before use. Stamping keeps a fixed order: the marks become a sheet, the sheet's rows yield
 * the material IDs, the user confirms, those IDs are stamped and both lists are reopened. The SQL
 * text and the database changes come from archhandover; the windows bind them to datasets, grids
 * and messages.
 */
#include "archives/windows/arch_stamp_windows.h"

#include "archives/logic/arch_register.h"
#include "forms/base/date_edit.h"
#include "forms/base/filter_panel.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "forms/report/report_files.h"
#include "forms/report/report_print.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "foundation/sys_para.h"

#include <QAbstractItemView>
#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

using archhandover::TStamp;

namespace archstampwindows {


// HandOver starts with a tick column because MarkedPersons reads ticks there; Receipt has none,
// since its marks are the selected grid rows.
std::vector<TGridColumn> personColumns(TStamp stamp)
{
    std::vector<TGridColumn> c;
    if (stamp == TStamp::HandOver) {
        // The tick is bound to RowKey, the same field the constructor passes to SetEditTarget for
        // this grid. MarkedPersons takes the person ID from the front of that key, so a different
        // field here or there would break the marks.
        TGridColumn tick{QStringLiteral("RowKey"), QStringLiteral("选择"), 40, TGridColumn::Check};
        tick.edit = TGridColumn::WindowTick;
        c.push_back(tick);
    }
    c.push_back({QStringLiteral("PrsID"), QStringLiteral("编号"), 70});
    if (stamp == TStamp::HandOver)
        c.push_back({QStringLiteral("UnitName"), QStringLiteral("单位"), 160});
    c.insert(c.end(), {{QStringLiteral("PrsName"), QStringLiteral("姓名"), 80},
                       {QStringLiteral("PrsCode"), QStringLiteral("身份证号"), 140},
                       {QStringLiteral("Sex"), QStringLiteral("性别"), 40},
                       {QStringLiteral("ArchCode"), QStringLiteral("档案号"), 90},
                       {QStringLiteral("ContractType"), QStringLiteral("合同类型"), 80},
                       {QStringLiteral("ArchNeed"), QStringLiteral("档案状态"), 70}});
    if (stamp == TStamp::HandOver) {
        c.push_back({QStringLiteral("ArchType"), QStringLiteral("档案性质"), 70});
        c.push_back({QStringLiteral("ByOprName"), QStringLiteral("提交人"), 70});
    }
    return c;
}

// Both modes show the same core fields, with the tick, the unit and ArchType placed according to
// the stamp. The order of the push_back and insert calls is the order of the columns, so a new
// column must be added at its intended position.
std::vector<TGridColumn> materialColumns(TStamp stamp)
{
    std::vector<TGridColumn> c;
    if (stamp == TStamp::HandOver) {
        // Here the tick is keyed by the plain material ID, because MarkedMaterials converts each
        // ticked key straight to a qint64.
        TGridColumn tick{QStringLiteral("ID"), QStringLiteral("选择"), 40, TGridColumn::Check};
        tick.edit = TGridColumn::WindowTick;
        c.push_back(tick);
    }
    c.push_back({QStringLiteral("ID"), QStringLiteral("ID"), 60, TGridColumn::Auto, -1, false});
    c.push_back({QStringLiteral("PrsID"), QStringLiteral("编号"), 70});
    // Receipt puts the unit right after the person number, while HandOver appends the same
    // UnitName field as its last column under another caption. The two conditions exclude each
    // other, so the field appears once in either mode.
    if (stamp == TStamp::Receipt)
        c.push_back({QStringLiteral("UnitName"), QStringLiteral("单位"), 160});
    c.push_back({QStringLiteral("PrsName"), QStringLiteral("姓名"), 80});
    if (stamp == TStamp::HandOver)
        c.push_back({QStringLiteral("ArchType"), QStringLiteral("档案性质"), 70});
    c.insert(c.end(), {{QStringLiteral("ArchCode"), QStringLiteral("档案号"), 90},
                       {QStringLiteral("TypeName"), QStringLiteral("档案材料"), 120},
                       {QStringLiteral("Remark"), QStringLiteral("材料说明"), 140},
                       {QStringLiteral("ByOprName"), QStringLiteral("提交人"), 70},
                       {QStringLiteral("ByDate"), QStringLiteral("提交时间"), 90, TGridColumn::Date}});
    if (stamp == TStamp::HandOver)
        c.push_back({QStringLiteral("UnitName"), QStringLiteral("单位名称"), 160});
    return c;
}

}  // namespace archstampwindows

using namespace archstampwindows;

TfrmArchStamp::TfrmArchStamp(TStamp stamp, QWidget* parent) : TfrmMaintenForm(parent), m_stamp(stamp)
{
    const bool handOver = stamp == TStamp::HandOver;
    SetCaption(handOver ? QStringLiteral("档案交接") : QStringLiteral("员工档案接收"));
    // The inherited save and refresh buttons are given new roles: bbSaveClick stamps and
    // bbRefreshClick withdraws. Withdrawal belongs to HandOver, so the button is hidden for
    // Receipt and the handler tests the stamp again.
    bbSave->setText(QStringLiteral("交接"));
    bbRefresh->setText(QStringLiteral("撤销"));
    bbRefresh->setVisible(handOver);
    bbFind->setVisible(handOver);
    bbPrint->setVisible(true);
    for (QAction* a : {pbbPrint, pbbPrintView, pbbPrintCustom, pbbPrintInit})
        a->setVisible(true);
    pbbPrint->setText(QStringLiteral("报表打印"));
    bbReload = AddToolItem(dxBarManager1, QStringLiteral("bbReload"), QStringLiteral("刷新"), handOver, [this] { bbReloadClick(); });
    bbAllSelect =
        AddToolItem(dxBarManager1, QStringLiteral("bbAllSelect"), QStringLiteral("全选"), handOver, [this] { bbAllSelectClick(); });
    // Each button is taken out and put back directly before bbExit. Inserting both before the same
    // action keeps their order: first bbReload, then bbAllSelect, then bbExit.
    for (QAction* a : {bbReload, bbAllSelect}) {
        dxBarManager1->removeAction(a);
        dxBarManager1->insertAction(bbExit, a);
    }

    // Built for HandOver alone. Under Receipt edtOprName, btnSearch and edtName keep their null
    // defaults, which is why openLists checks the two editors before reading them.
    if (handOver) {
        auto* bar = new QHBoxLayout;
        bar->addWidget(new QLabel(QStringLiteral("提交人："), this));
        edtOprName = NewNamed<QLineEdit>(QStringLiteral("edtOprName"), this);
        bar->addWidget(edtOprName);
        btnSearch = NewNamed<QPushButton>(QStringLiteral("btnSearch"), QStringLiteral("查询(&F)"), this);
        bar->addWidget(btnSearch);
        bar->addWidget(new QLabel(QStringLiteral("姓名过滤："), this));
        edtName = NewNamed<QLineEdit>(QStringLiteral("edtName"), this);
        bar->addWidget(edtName);
        bar->addStretch(1);
        auto* strip = new QWidget(this);
        strip->setLayout(bar);
        // Inserting at count minus one puts the strip before the layout's last item; with 3 items,
        // for instance, it goes in at index 2 and the former last item moves to 3.
        FormLayout()->insertWidget(FormLayout()->count() - 1, strip);
        connect(btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });
        // The two editors work differently: the name filter acts on the opened datasets at each
        // text change, whereas the submitter goes into the SQL and takes effect when openLists
        // runs.
        connect(edtName, &QLineEdit::textChanged, this, [this](const QString& t) { nameFilter(t); });
    }
    // Page 0 already exists as cxTabSheet2 and the materials page is added behind it as page 1.
    // byPerson and FormShow rely on these positions, so a page inserted earlier would make them
    // act on the wrong grid.
    cxPageControl1->setTabText(0, QStringLiteral("按人员"));
    cxTabSheet1 = NewNamed<QWidget>(QStringLiteral("cxTabSheet1"));
    cxPageControl1->addTab(cxTabSheet1, QStringLiteral("按材料"));
    qryPersons = new TQueryDataSet(this);
    qryMaterials = new TQueryDataSet(this);
    // The third dataset has no grid. printSheet fills it with the rows of the sheet, which leaves
    // the two visible lists and their marks untouched while printing.
    qrySheet = new TQueryDataSet(this);
    qryPersons->setObjectName(QStringLiteral("qryPersons"));
    qryMaterials->setObjectName(QStringLiteral("qryMaterials"));
    qrySheet->setObjectName(QStringLiteral("qrySheet"));
    grdPersons = NewNamed<TDataGrid>(QStringLiteral("grdPersons"), cxTabSheet2);
    grdPersons->SetDataSet(qryPersons);
    grdPersons->SetColumns(personColumns(stamp));
    grdPersons->SetSummaries({{QStringLiteral("PrsName"), TGridSummary::Count}});
    (new QVBoxLayout(cxTabSheet2))->addWidget(grdPersons);
    grdMaterials = NewNamed<TDataGrid>(QStringLiteral("grdMaterials"), cxTabSheet1);
    grdMaterials->SetDataSet(qryMaterials);
    grdMaterials->SetColumns(materialColumns(stamp));
    grdMaterials->SetSummaries({{QStringLiteral("PrsName"), TGridSummary::Count}});
    (new QVBoxLayout(cxTabSheet1))->addWidget(grdMaterials);
    // The stamp decides how rows are marked: HandOver registers the key behind the ticks, Receipt
    // allows several rows to be selected. MarkedPersons and MarkedMaterials branch the same way
    // and must be changed together with this.
    if (handOver) {
        grdPersons->SetEditTarget(QStringLiteral("B_PrsArch"), QStringLiteral("RowKey"));
        grdMaterials->SetEditTarget(QStringLiteral("B_PrsArch"), QStringLiteral("ID"));
    } else {
        grdPersons->View()->setSelectionMode(QAbstractItemView::ExtendedSelection);
        grdMaterials->View()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
}

// The lists are opened after the base class has done its own showing work, and the window then
// starts on page 1, the materials, where withdrawal is possible.
void TfrmArchStamp::FormShow()
{
    TfrmMaintenForm::FormShow();
    openLists();
    cxPageControl1->setCurrentIndex(1);
}

bool TfrmArchStamp::byPerson() const { return cxPageControl1->currentIndex() == 0; }

// The caption doubles as the name under which the report layout is loaded and saved. The two
// stamps have different captions and so separate layouts; changing a caption also changes which
// stored layout is found.
QString TfrmArchStamp::layout() const { return Caption(); }

// Reloads both pages from the same submitter text, so that persons and materials describe the same
// selection. Without the editor, under Receipt, the submitter is a null string. The search,
// reload, stamp and withdraw handlers all end up here.
void TfrmArchStamp::openLists()
{
    const QString submitter = edtOprName ? edtOprName->text() : QString();
    const SqlFragment p = archhandover::OpenPersonsSql(m_stamp, submitter);
    const SqlFragment m = archhandover::OpenMaterialsSql(m_stamp, submitter);
    qryPersons->SetSQL(p.sql, p.params);
    qryPersons->Open();
    qryMaterials->SetSQL(m.sql, m.params);
    qryMaterials->Open();
    // The name filter is set again on the newly opened data, so a reload keeps the lists narrowed
    // to the text still standing in edtName.
    if (edtName && !edtName->text().isEmpty())
        nameFilter(edtName->text());
}

// Applies one text to both datasets, so switching pages keeps the same narrowing. It changes the
// filter of opened data and runs no new query.
void TfrmArchStamp::nameFilter(const QString& text)
{
    for (TQueryDataSet* ds : {qryPersons, qryMaterials}) {
        if (!ds->Active())
            continue;
        // Empty text switches the filter off instead of comparing names with an empty string, so
        // clearing the editor brings all loaded rows back.
        if (text.isEmpty()) {
            ds->SetFiltered(false);
            continue;
        }
        ds->SetFilter(QStringLiteral("PrsName Like '") + text + QStringLiteral("'"),
                      {{QString(), QStringLiteral("PrsName"), QStringLiteral(" Like "), text, true}});
        ds->SetFiltered(true);
    }
}

// Returns the marked persons as text IDs, from ticks under HandOver and from selected rows under
// Receipt. An unopened dataset under Receipt gives an empty list.
QStringList TfrmArchStamp::MarkedPersons() const
{
    QStringList ids;
    if (m_stamp == TStamp::HandOver) {
        for (const QString& key : grdPersons->TickedKeys()) {
            // The person ID is the part of the key before the first bar: "17|A" and "17|B" both
            // give "17". Several ticked rows can therefore belong to one person, and the contains
            // test keeps that ID from entering the list twice.
            const QString prsId = key.section(QLatin1Char('|'), 0, 0);
            if (!ids.contains(prsId))
                ids << prsId;
        }
    } else if (qryPersons->Active()) {
        for (int r : grdPersons->SelectedRows())
            ids << VariantToText(qryPersons->Value(r, QStringLiteral("PrsID")));
    }
    return ids;
}

// The counterpart of MarkedPersons for page 1. A ticked key is itself the ID here, so it needs no
// splitting; under Receipt the ID is read from the dataset by row index.
QList<qint64> TfrmArchStamp::MarkedMaterials() const
{
    QList<qint64> ids;
    if (m_stamp == TStamp::HandOver) {
        for (const QString& key : grdMaterials->TickedKeys())
            ids << key.toLongLong();
    } else if (qryMaterials->Active()) {
        for (int r : grdMaterials->SelectedRows())
            ids << qryMaterials->Value(r, QStringLiteral("ID")).toLongLong();
    }
    return ids;
}

void TfrmArchStamp::btnSearchClick() { openLists(); }
void TfrmArchStamp::bbReloadClick() { openLists(); }

void TfrmArchStamp::bbAllSelectClick()
{
    // Only the grid of the page in view is ticked, matching printSheet, which also takes its marks
    // from the current page alone. An unopened dataset is left alone.
    TDataGrid* grid = byPerson() ? grdPersons : grdMaterials;
    if (grid->DataSet()->Active())
        grid->TickAll(true);
}

void TfrmArchStamp::bbFindClick() { FindInGrid(byPerson() ? grdPersons : grdMaterials, m_findText, m_findColumn); }

// Takes the marks of the current page and passes the other list empty, so SheetSql receives
// persons or materials but not both. The page is read once, at the start. When a list is passed
// in, the IDs are appended to it, so the caller should hand over an empty one.
bool TfrmArchStamp::printSheet(QList<qint64>* listed)
{
    const bool persons = byPerson();
    const QStringList prsIds = persons ? MarkedPersons() : QStringList();
    const QList<qint64> ids = persons ? QList<qint64>() : MarkedMaterials();
    SqlFragment s = archhandover::SheetSql(m_stamp, prsIds, ids);
    if (persons && prsIds.isEmpty())
        s = archhandover::SheetSql(m_stamp, {}, {});
    qrySheet->SetSQL(s.sql, s.params);
    if (!qrySheet->Open())
        return false;
    // The loop below runs to rowCount, so all rows are fetched first; otherwise the ID list could
    // cover just the rows loaded so far and fewer materials would be stamped than the sheet shows.
    qrySheet->FetchAll();
    if (listed)
        for (int r = 0; r < qrySheet->rowCount(); ++r)
            *listed << qrySheet->Value(r, QStringLiteral("ID")).toLongLong();
    // without a stored layout the sheet is the plain table of its rows
    PrintListReport(grdMaterials, qrySheet,
                    layout(),
                    {{QStringLiteral("clname"), QStringLiteral("材料")},
                     {QStringLiteral("CorpName"), GetSysPara(QStringLiteral("CorpName"), QString())}},
                    false, this);
    return true;
}

void TfrmArchStamp::bbSaveClick()
{
    // the question follows a sheet that was shown
    QList<qint64> listed;
    // The IDs come from the sheet's own rows rather than from a second reading of the marks.
    // Marking two persons on page 0 can thus stamp five materials if the sheet listed five.
    if (!printSheet(&listed))
        return;
    // Anything but OK ends here with nothing stamped, so the user can cancel after a bad print and
    // start again with the marks still in place.
    if (MsgBox(QStringLiteral("请问交接单打印完成了吗？"), kWarn, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    QString error;
    // A negative result is the failure signal; zero or more goes on to the reload and the
    // completion message.
    if (archhandover::StampMaterials(m_stamp, listed, &error) < 0) {
        MsgBox(QStringLiteral("交接失败，本次操作未做任何修改！"), kWarn, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    openLists();
    MsgBox(QStringLiteral("交接完成！"), kHint, MB_OK | MB_ICONINFORMATION);
}

// Withdraws the ticked materials under HandOver. The stamp is tested although the button is hidden
// for Receipt, because the slot is public and can be called without the button.
void TfrmArchStamp::bbRefreshClick()
{
    if (m_stamp != TStamp::HandOver)
        return;
    if (MsgBox(QStringLiteral("确定要撤销选中的档案材料吗？"), kWarn, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    // Withdrawal works by material ID, and page 0 holds ticks on persons, so the user is sent to
    // the other page and nothing is changed.
    if (byPerson()) {
        MsgBox(QStringLiteral("请按人员材料撤销！"), kWarn, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const archhandover::TWithdrawResult r = archhandover::WithdrawMaterials(MarkedMaterials());
    if (!r.ok) {
        MsgBox(archreg::FailureMessage(QStringLiteral("撤销")), kWarn, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The lists are reloaded before the messages appear, so the user reads them over the current
    // state. Names in keptNames get a second message after the success one, since a withdrawal can
    // succeed and still leave some entries as they were.
    openLists();
    MsgBox(QStringLiteral("撤销完成！"), kHint, MB_OK | MB_ICONINFORMATION);
    if (!r.keptNames.isEmpty())
        MsgBox(archreg::PassedOverMessage(r.keptNames), kHint, MB_OK | MB_ICONINFORMATION);
}

void TfrmArchStamp::bbPrintClick()
{
    // Receipt previews its selection through printSheet without passing a list, since no IDs are
    // needed when nothing is stamped. HandOver shows the whole material list instead.
    if (m_stamp == TStamp::Receipt) {
        printSheet();   // the sheet of the selection, nothing stamped
        return;
    }
    printList(1);
}

// The material list under the window's layout: 1 preview, 2 print, 3 design
// and store, 4 design a new layout.
void TfrmArchStamp::printList(int mode)
{
    // Printing works on the opened material list and ignores marks and the current page.
    if (!qryMaterials->Active())
        return;
    TGridReport& g = GridReport();
    // a new layout starts from the plain table; else a missing one is said
    // and the plain table prints
    if (mode == 4)
        g.Load(layout());
    else
        g.LoadOrSayMissing(layout());
    g.SetDataSet(GridPrintData(grdMaterials, qryMaterials));
    // Modes 3 and 4 open the designer, store the result under the window's caption and stop, so
    // neither goes on to preview or print.
    if (mode >= 3) {
        g.DesignReport(this);
        SaveReportFile(layout(), QStringLiteral(".RLS"));
        return;
    }
    // The company name is looked up and set only if the loaded layout has a variable for it, as a
    // stored layout may do without one.
    if (g.HasVariable(QStringLiteral("CorpName")))
        g.SetTextVariable(QStringLiteral("CorpName"), GetSysPara(QStringLiteral("CorpName"), QString()));
    if (mode == 2)
        g.PrintReport(this);
    else
        g.ShowReport(this);
}

void TfrmArchStamp::pbbPrintClick() { printList(2); }
void TfrmArchStamp::pbbPrintViewClick() { printList(1); }
void TfrmArchStamp::pbbPrintCustomClick() { printList(3); }
void TfrmArchStamp::pbbPrintInitClick() { printList(4); }

// ---- the queries -----------------------------------------------------------------------------

TfrmArchStampSearch::TfrmArchStampSearch(TStamp stamp, QWidget* parent) : TfrmSearchForm(parent), m_stamp(stamp)
{
    const bool handOver = stamp == TStamp::HandOver;
    SetCaption(handOver ? QStringLiteral("人员档案交接查询") : QStringLiteral("员工档案交接查询"));
    bbSaveAs->setText(QStringLiteral("导出"));
    bbSaveAs->setVisible(true);
    // The inherited actions that have no role in a query window are hidden; bbSaveAs stays and
    // serves as export.
    for (QAction* a : {bbSave, bbDel, bbRefresh, bbFind, bbFilter, pbbPrint, pbbPrintInit})
        a->setVisible(false);
    using F = TQuickFilter;
    std::vector<TQuickFilter> filters;
    if (handOver) {
        // The lambda captures the window, not the editors, because edtUnitID and edtUnitName are
        // assigned further down, after the panel exists. They are looked up when the button is
        // pressed, by which time they are set.
        auto pick = [this] {
            auto* dlg = NewForm<TfrmSelectUnit>(this);
            dlg->SetAllUnits(true);
            dlg->bbSelect->setVisible(true);
            dlg->cxGrid->View()->setSelectionMode(QAbstractItemView::ExtendedSelection);
            if (ExecDialog(dlg) == QDialog::Accepted) {
                // All selected units are joined with a slash, IDs and names alike: units 12 and 15
                // give "12/15". bbSearchClick splits the ID text at the same character, so both
                // places must agree on it.
                edtUnitID->setText(dlg->SelectedValues(QStringLiteral("UnitID")).join(QLatin1Char('/')));
                edtUnitName->setText(dlg->SelectedValues(QStringLiteral("UnitName")).join(QLatin1Char('/')));
            }
            delete dlg;
        };
        filters.push_back({.name = "edtUnitName", .caption = "单位名称：", .kind = F::Unit, .readOnly = true,
                           .buttonName = "btnSelectUnit", .onButton = pick, .width = 260});
        filters.push_back({.name = "edtname", .caption = "提交人：", .newRow = true});
    } else {
        filters.push_back({.name = "edtname", .caption = "员工姓名："});
    }
    filters.push_back({.name = "edtjsr", .caption = "接收人："});
    filters.push_back({.name = "edjsdate1", .caption = "接收时间：", .kind = F::Date, .newRow = true});
    filters.push_back({.name = "edtjsdate2", .caption = "至", .kind = F::Date});
    filters.push_back({.name = "rgState", .caption = "", .kind = F::Radios, .items = {"全部", "已交接", "未交接"},
                       .names = {"rbAll", "rbDone", "rbOpen"}, .newRow = true});
    auto* bar = new TFilterPanel(QStringLiteral("pnlSearch"), filters, cxTabSheet2);
    (new QVBoxLayout(cxTabSheet2))->addWidget(bar);
    static_cast<QVBoxLayout*>(cxTabSheet2->layout())->addStretch(1);
    // The unit filter exists for HandOver alone, so both pointers stay null under Receipt and
    // bbSearchClick tests edtUnitID.
    if (handOver) {
        edtUnitName = bar->Editor<QLineEdit>(QStringLiteral("edtUnitName"));
        edtUnitID = bar->IdEditor(QStringLiteral("edtUnitName"));
    }
    edtname = bar->Editor<QLineEdit>(QStringLiteral("edtname"));
    edtjsr = bar->Editor<QLineEdit>(QStringLiteral("edtjsr"));
    edjsdate1 = bar->Editor<TDateEdit>(QStringLiteral("edjsdate1"));
    edtjsdate2 = bar->Editor<TDateEdit>(QStringLiteral("edtjsdate2"));
    rbAll = findChild<QRadioButton*>(QStringLiteral("rbAll"));
    rbDone = findChild<QRadioButton*>(QStringLiteral("rbDone"));
    rbOpen = findChild<QRadioButton*>(QStringLiteral("rbOpen"));
    // The pages are filters at 0, persons at 1 and materials at 2, the last one added below. Only
    // the persons page changes its title with the stamp.
    cxPageControl1->setTabText(1, handOver ? QStringLiteral("按档案") : QStringLiteral("按人员"));
    std::vector<TGridColumn> persons = {{QStringLiteral("PrsID"), QStringLiteral("编号"), 70},
                                        {QStringLiteral("UnitName"), QStringLiteral("单位"), 160},
                                        {QStringLiteral("PrsName"), QStringLiteral("姓名"), 80},
                                        {QStringLiteral("PrsCode"), QStringLiteral("身份证号"), 140},
                                        {QStringLiteral("Sex"), QStringLiteral("性别"), 40},
                                        {QStringLiteral("ArchCode"), QStringLiteral("档案号"), 90},
                                        {QStringLiteral("ContractType"), QStringLiteral("合同类型"), 80},
                                        {QStringLiteral("ArchNeed"), QStringLiteral("档案状态"), 70}};
    cxGrid->SetColumns(persons);
    cxGrid->SetSummaries({{QStringLiteral("PrsName"), TGridSummary::Count}});
    cxTabSheet3 = NewNamed<QWidget>(QStringLiteral("cxTabSheet3"));
    cxPageControl1->addTab(cxTabSheet3, QStringLiteral("按材料"));
    qryMaterials = new TQueryDataSet(this);
    qryMaterials->setObjectName(QStringLiteral("qryMaterials"));
    grdMaterials = NewNamed<TDataGrid>(QStringLiteral("grdMaterials"), cxTabSheet3);
    grdMaterials->SetDataSet(qryMaterials);
    // The prefix chooses whose receipt the two columns show: HandOver reads RecvByOprName and
    // RecvByDate, Receipt reads PrsRecvByOprName and PrsRecvByDate. Both field names must exist in
    // what QueryMaterialsSql returns for that stamp.
    const QString by = handOver ? QStringLiteral("Recv") : QStringLiteral("PrsRecv");
    std::vector<TGridColumn> materials = {{QStringLiteral("ID"), QStringLiteral("ID"), 60, TGridColumn::Auto, -1, false},
                                          {QStringLiteral("PrsID"), QStringLiteral("编号"), 70}};
    if (handOver)
        materials.push_back({QStringLiteral("UnitName"), QStringLiteral("单位名称"), 160});
    materials.insert(materials.end(), {{QStringLiteral("PrsName"), QStringLiteral("姓名"), 80},
                                       {QStringLiteral("ArchCode"), QStringLiteral("档案号"), 90},
                                       {QStringLiteral("TypeName"), QStringLiteral("档案材料"), 120},
                                       {QStringLiteral("Remark"), QStringLiteral("材料说明"), 140},
                                       {QStringLiteral("Recv"), QStringLiteral("是否交接"), 60},
                                       {by + QStringLiteral("ByOprName"), QStringLiteral("接收人"), 70},
                                       {by + QStringLiteral("ByDate"), QStringLiteral("接收时间"), 90, TGridColumn::Date},
                                       {QStringLiteral("ByOprName"), QStringLiteral("提交人"), 70},
                                       {QStringLiteral("ByDate"), QStringLiteral("提交时间"), 90, TGridColumn::Date}});
    grdMaterials->SetColumns(materials);
    grdMaterials->SetSummaries({{QStringLiteral("PrsName"), TGridSummary::Count}});
    (new QVBoxLayout(cxTabSheet3))->addWidget(grdMaterials);
}

// Collects the filters once and builds both queries from that one object, so the persons and
// materials pages answer the same question.
void TfrmArchStampSearch::bbSearchClick()
{
    archhandover::TStampQuery q;
    // SkipEmptyParts turns an empty editor into an empty list; without it the split would give one
    // empty ID.
    if (edtUnitID)
        q.unitIds = edtUnitID->text().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // The same editor carries a different meaning per stamp: the submitter under HandOver, the
    // person's name under Receipt. The other field of the query keeps its default.
    if (m_stamp == TStamp::HandOver)
        q.enteredBy = edtname->text();
    else
        q.prsName = edtname->text();
    q.receiver = edtjsr->text();
    q.from = DateOf(edjsdate1);
    q.to = DateOf(edtjsdate2);
    // Done maps to 1, open to 2, and everything else, including no button checked, to 0.
    q.state = rbDone->isChecked() ? 1 : rbOpen->isChecked() ? 2 : 0;
    const SqlFragment p = archhandover::QueryPersonsSql(m_stamp, q);
    const SqlFragment m = archhandover::QueryMaterialsSql(m_stamp, q);
    ADOQuery->SetSQL(p.sql, p.params);
    ADOQuery->Open();
    qryMaterials->SetSQL(m.sql, m.params);
    qryMaterials->Open();
    cxPageControl1->setCurrentWidget(cxTabSheet1);
}

// The grid to export depends on the stamp, not on the page in view: persons for HandOver,
// materials for Receipt.
void TfrmArchStampSearch::bbSaveAsClick() { ExportGrid(m_stamp == TStamp::HandOver ? cxGrid : grdMaterials); }

void TfrmArchStampSearch::print(bool design)
{
    // The material query is first opened by a search, so before that there is nothing to print or
    // design and the call does nothing.
    if (!qryMaterials->Active())
        return;
    PrintListReport(grdMaterials, qryMaterials, Caption(), {{QStringLiteral("CorpName"), GetSysPara(QStringLiteral("CorpName"), QString())}},
                    design, this);
}

void TfrmArchStampSearch::bbPrintClick() { print(false); }
void TfrmArchStampSearch::pbbPrintViewClick() { print(false); }
void TfrmArchStampSearch::pbbPrintCustomClick() { print(true); }
