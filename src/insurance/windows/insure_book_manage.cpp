/*
 * Shows the persons of one insurance kind, by unit or by search, and lets their book fields be
 * edited as held changes. A chosen kind goes into a hidden code field, from which InitInsureType
 * empties the person list, swaps the grid's columns and layout and refills the unit list. A unit
 * click and a search both end in openPersons, which settles held edits before it replaces the
 * rows. The m_shown members record which kind, caption and unit the visible rows belong to, so
 * that a refused settle can put the choice back. The yearly print takes its rows from the search
 * fields, not from the grid.
 */
#include "insurance/windows/insure_book_manage.h"

#include "insurance/windows/kind_chooser.h"
#include "forms/grid/grid_columns.h"
#include "forms/base/filter_panel.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "forms/report/report_print.h"
#include "foundation/lookups.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "insurance/logic/prs_change_query.h"
#include "insurance/windows/a01_recv_data_search.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

using C = TGridColumn;

namespace {
// The name printYear loads its report layout by; another text here loads another layout.
const QString kPrintLayout = QStringLiteral("社保接收数据查询");
}  // namespace

TfrmInsureBookManage::TfrmInsureBookManage(QWidget* parent) : TfrmListForm(parent) {}

// The hidden field, not the radios, gives the kind to the queries of this window, so code that
// moves a radio has to keep this text in step.
QString TfrmInsureBookManage::InsureType() const { return edtInsureType->text().trimmed(); }

std::vector<TGridColumn> TfrmInsureBookManage::columns(const QString& kind) const
{
    // The heading of the base column depends on the kind: its name is read from D_InsureType by
    // the kind code and set after 保险.
    const QString basic =
        QStringLiteral("保险") +
        GetFieldValue(QStringLiteral("select InsureBasicName from D_InsureType where InsureID=?"), {kind}, QString());
    // Only 保险本号, 保险本状态 and 取走时间 carry C::Typed, the same three fields the save writes. The choices
    // for the state are read from the dictionary when the columns are built, so every allowed
    // change of kind reads them again.
    return {{QStringLiteral("prsid"), QStringLiteral("人员编号"), 70},
            {QStringLiteral("prsname"), QStringLiteral("姓名"), 70},
            {QStringLiteral("prscode"), QStringLiteral("身份证号"), 140},
            {QStringLiteral("Sex"), QStringLiteral("性别"), 40},
            {QStringLiteral("BoolInsure"), QStringLiteral("是否参保"), 60, C::Check},
            {QStringLiteral("UnitInsureCode"), QStringLiteral("单位保险编号"), 90},
            {QStringLiteral("PrsInsureCode"), QStringLiteral("个人保险编号"), 90},
            {QStringLiteral("AgedBookCode"), QStringLiteral("保险本号"), 90, C::Text, -1, true, C::Typed},
            {QStringLiteral("AgedBookState"), QStringLiteral("保险本状态"), 80, C::List, -1, true, C::Typed,
             GetDictValues(QStringLiteral("保险本状态"))},
            {QStringLiteral("AgedBookGoByDate"), QStringLiteral("取走时间"), 85, C::Date, -1, true, C::Typed},
            {QStringLiteral("InsureSubType"), QStringLiteral("保险类型"), 80},
            {QStringLiteral("InsureBasic"), basic, 80, C::Money},
            {QStringLiteral("InsureUnitRate"), QStringLiteral("单位缴纳比例"), 80, C::Number, kRateDecimals},
            {QStringLiteral("InsurePrsRate"), QStringLiteral("个人缴纳比例"), 80, C::Number, kRateDecimals},
            {QStringLiteral("PrsInsureState"), QStringLiteral("保险状态"), 70},
            {QStringLiteral("unitname"), QStringLiteral("派往单位"), 160}};
}

void TfrmInsureBookManage::FormCreate()
{
    TfrmListForm::FormCreate();
    TListDescription d;
    d.caption = QStringLiteral("保险本管理");
    d.table = QStringLiteral("E_UnitPerson");
    // The condition is never true, so the window starts with an open but empty query. The same
    // statement empties the list again on a change of kind.
    d.sql = QStringLiteral("select ID from E_UnitPerson where 1=0");
    d.show = {QStringLiteral("bbSave")};
    d.hide = {QStringLiteral("bbAdd"), QStringLiteral("bbEdit"), QStringLiteral("bbDel"), QStringLiteral("bbRefresh"),
              QStringLiteral("bbSetCol"), QStringLiteral("pbbPrint"), QStringLiteral("pbbPrintCustom"),
              QStringLiteral("pbbPrintInit")};
    // Typed values stay in the grid until they are saved, which is why a change of kind, a new
    // person list and the closing of the window each have to deal with held edits first.
    d.editWrite = TEditWrite::OnSave;
    d.openOnShow = false;
    d.keepLayout = false;   // kept under the kind's caption
    Describe(d);

    edtInsureType = NewNamed<QLineEdit>(QStringLiteral("edtInsureType"), this);
    edtInsureType->hide();
    // rbType1Click and putBackKind read all six entries of rbType without a null test, so they
    // rely on this call having filled them.
    pnlInsureTypeSel = NewKindChooser(this, rbType, [this] { rbType1Click(); });

    // the left panel: two pages and the tab set under them
    auto* left = NewNamed<QWidget>(QStringLiteral("pnlLeft"), this);
    auto* leftLay = new QVBoxLayout(left);
    cxPageControl1 = NewNamed<QStackedWidget>(QStringLiteral("cxPageControl1"), left);
    TabSet1 = NewNamed<QTabBar>(QStringLiteral("TabSet1"), left);
    TabSet1->addTab(QStringLiteral("快捷定位"));
    TabSet1->addTab(QStringLiteral("目标查找"));
    TabSet1->setShape(QTabBar::RoundedSouth);
    leftLay->addWidget(cxPageControl1, 1);
    leftLay->addWidget(TabSet1);

    auto* locate = new QWidget(cxPageControl1);
    auto* locLay = new QVBoxLayout(locate);
    locLay->addWidget(new QLabel(QStringLiteral("单位名称："), locate));
    edtselectunitname = NewNamed<QLineEdit>(QStringLiteral("edtselectunitname"), locate);
    locLay->addWidget(edtselectunitname);
    chkOnly1 = NewNamed<QCheckBox>(QStringLiteral("chkOnly1"), QStringLiteral("是显示参保人员"), locate);
    chkOnly1->setChecked(true);
    locLay->addWidget(chkOnly1);
    ADOUnit = new TQueryDataSet(this);
    cxGridUnit = NewNamed<TDataGrid>(QStringLiteral("cxGridUnit"), locate);
    cxGridUnit->SetDataSet(ADOUnit);
    // Only the name is shown, but a click reads UnitID from the same dataset row, so the unit
    // query has to return both fields.
    cxGridUnit->SetColumns({{QStringLiteral("UnitName"), QStringLiteral("单位名称"), 220}});
    locLay->addWidget(cxGridUnit, 1);
    // Pages enter the stack in the order of the tabs, 0 for 快捷定位 and 1 for 目标查找. TabSet1Change
    // uses the tab's index as the page's index, so the two orders must stay equal.
    cxPageControl1->addWidget(locate);

    using F = TQuickFilter;
    // The names given here are the keys by which the lines below fetch the editors; a renamed
    // entry needs its lookup renamed too. cmbBookState gets no items here because InitInsureType
    // fills it from the dictionary.
    auto* search = new TFilterPanel(
        QStringLiteral("pnlSearch"),
        {{.name = QStringLiteral("edtPrsName"), .caption = QStringLiteral("姓名：")},
         {.name = QStringLiteral("edtPrsCode"), .caption = QStringLiteral("身份证号："), .newRow = true},
         {.name = QStringLiteral("edtUnitName"), .caption = QStringLiteral("派往单位："), .kind = F::Unit,
          .buttonCaption = QStringLiteral("..."), .onButton = [this] { edtUnitNamePropertiesButtonClick(); }, .newRow = true},
         {.name = QStringLiteral("edtUnitCode"), .caption = QStringLiteral("单位编号："), .newRow = true},
         {.name = QStringLiteral("edtInsureCode"), .caption = QStringLiteral("个人编号："), .newRow = true},
         {.name = QStringLiteral("chkOnly2"), .caption = QStringLiteral("是显示参保人员"), .kind = F::Check, .newRow = true},
         {.name = QStringLiteral("cmbPrsState"), .caption = QStringLiteral("在职/离职："), .kind = F::List,
          .items = {QString(), QStringLiteral("在职"), QStringLiteral("离职")}, .newRow = true},
         {.name = QStringLiteral("edtBookCode"), .caption = QStringLiteral("保险本号："), .newRow = true},
         {.name = QStringLiteral("cmbBookState"), .caption = QStringLiteral("保险本状态："), .kind = F::List, .newRow = true},
         {.name = QStringLiteral("edtBreakMonth"), .caption = QStringLiteral("中断月份："), .newRow = true},
         {.name = QStringLiteral("edtYear"), .caption = QStringLiteral("打印年份："), .newRow = true}},
        cxPageControl1);
    edtPrsName = search->Editor<QLineEdit>(QStringLiteral("edtPrsName"));
    edtPrsCode = search->Editor<QLineEdit>(QStringLiteral("edtPrsCode"));
    edtUnitName = search->Editor<QLineEdit>(QStringLiteral("edtUnitName"));
    edtUnitNameButton = search->Button(QStringLiteral("edtUnitName"));
    // One unit entry yields a name editor, a button and an id editor. Search() passes on the id
    // and not the name, so the id is what narrows the persons.
    edtUnitID = search->IdEditor(QStringLiteral("edtUnitName"));
    edtUnitCode = search->Editor<QLineEdit>(QStringLiteral("edtUnitCode"));
    edtInsureCode = search->Editor<QLineEdit>(QStringLiteral("edtInsureCode"));
    chkOnly2 = search->Editor<QCheckBox>(QStringLiteral("chkOnly2"));
    chkOnly2->setChecked(true);
    cmbPrsState = search->Editor<QComboBox>(QStringLiteral("cmbPrsState"));
    edtBookCode = search->Editor<QLineEdit>(QStringLiteral("edtBookCode"));
    cmbBookState = search->Editor<QComboBox>(QStringLiteral("cmbBookState"));
    edtBreakMonth = search->Editor<QLineEdit>(QStringLiteral("edtBreakMonth"));
    edtYear = search->Editor<QLineEdit>(QStringLiteral("edtYear"));
    btnSearch = NewNamed<QPushButton>(QStringLiteral("btnSearch"), QStringLiteral("搜索"));
    btnClear = NewNamed<QPushButton>(QStringLiteral("btnClear"), QStringLiteral("清空"));
    search->AddWidget(btnSearch, true);
    search->AddWidget(btnClear);
    auto* searchPage = new QWidget(cxPageControl1);
    auto* searchLay = new QVBoxLayout(searchPage);
    searchLay->addWidget(search);
    searchLay->addStretch(1);
    cxPageControl1->addWidget(searchPage);

    // Panel1 leaves the form's layout before the splitter takes it as its child. It has to be
    // added second, since eventFilter treats widget 0 as the side panel and stretch factor 1 below
    // is given to index 1.
    FormLayout()->removeWidget(Panel1);
    m_split = new QSplitter(this);
    m_split->addWidget(left);
    m_split->addWidget(Panel1);
    m_split->setStretchFactor(1, 1);
    FormLayout()->addWidget(pnlInsureTypeSel);
    FormLayout()->addWidget(m_split, 1);
    // the client list is a side panel: until the clerk moves the divider,
    // the persons take the rest of the width, more than half of it
    m_split->installEventFilter(this);
    // The signal comes from a dragged handle and not from setSizes, so the automatic sizing in
    // eventFilter does not set this flag itself.
    connect(m_split, &QSplitter::splitterMoved, this, [this] { m_splitMoved = true; });

    // Connected only now that both pages exist: adding the first tab already emits currentChanged,
    // which would otherwise have run the handler on a half-built window.
    connect(TabSet1, &QTabBar::currentChanged, this, [this] { TabSet1Change(); });
    connect(edtselectunitname, &QLineEdit::textChanged, this, [this] { edtselectunitnamePropertiesChange(); });
    connect(cxGridUnit->View(), &QAbstractItemView::clicked, this, [this] { cxGridUnitDBTableView1CellClick(); });
    connect(btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });
    connect(btnClear, &QPushButton::clicked, this, [this] { btnClearClick(); });
}

// Sets the divider again on each resize until the clerk has moved it. The event is passed on to
// the base class in either case.
bool TfrmInsureBookManage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_split && event->type() == QEvent::Resize && !m_splitMoved) {
        const int total = static_cast<QResizeEvent*>(event)->size().width() - m_split->handleWidth();
        // A splitter not yet wider than its handle leaves nothing to share out, so its sizes are
        // left alone.
        if (total > 0) {
            // The side panel gets its preferred width, but at most two fifths. With a hint of 260,
            // a total of 1000 gives 260 and 740, while a total of 500 gives 200 and 300.
            const int side = qMin(m_split->widget(0)->sizeHint().width(), total * 2 / 5);
            m_split->setSizes({side, total - side});
        }
    }
    return TfrmListForm::eventFilter(watched, event);
}

// The radio at index k stands for the code A0 followed by k + 1, so index 2 gives A03. The code is
// written first because both the caption and InitInsureType read it back from the field. With no
// radio checked nothing changes.
void TfrmInsureBookManage::rbType1Click()
{
    for (int k = 0; k < 6; ++k)
        if (rbType[k]->isChecked()) {
            edtInsureType->setText(QStringLiteral("A0%1").arg(k + 1));
            SetCaption(GetInsureName(InsureType()) + QStringLiteral("保险本管理"));
            InitInsureType();
            return;
        }
}

// Expects the new code and caption to be set already. They are recorded as the shown ones only
// after the held edits are settled, because until then putBackKind still needs the former pair.
void TfrmInsureBookManage::InitInsureType()
{
    // pending edits of the former kind are asked about first; refused, the
    // window stays on the kind whose persons it shows
    if (!cxGrid->SettleEdits()) {
        putBackKind();
        return;
    }
    const QString kind = InsureType();
    m_shownKind = kind;
    m_shownCaption = Caption();
    // Both lists are emptied before the kind is tested, so a kind that is not allowed shows
    // neither persons nor units of the former one.
    ADOQuery->SetSQL(QStringLiteral("select ID from E_UnitPerson where 1=0"));
    ADOQuery->Open();
    ADOUnit->Close();
    if (!prsquery::KindAllowed(kind))
        return;
    // Each change to an allowed kind puts the current year back, also over a year typed earlier.
    edtYear->setText(QDate::currentDate().toString(QStringLiteral("yyyy")));
    // The former kind's layout must be saved while its columns are still in the grid, that is
    // before SetColumns. At the first kind the name is empty and there is nothing to save.
    if (!m_layoutName.isEmpty() && m_layoutName != Caption())
        SaveGridLayout(cxGrid, m_layoutName);
    cxGrid->SetColumns(columns(kind));
    m_layoutName = Caption();
    LoadGridLayout(cxGrid, m_layoutName);
    // Cleared first, since this runs again at each change of kind. The blank entry lets a search
    // leave the book state open.
    cmbBookState->clear();
    cmbBookState->addItem(QString());
    cmbBookState->addItems(GetDictValues(QStringLiteral("保险本状态")));
    edtselectunitnamePropertiesChange();
}

void TfrmInsureBookManage::TabSet1Change() { cxPageControl1->setCurrentIndex(TabSet1->currentIndex()); }

// Runs on each change of the text and after a change of kind, so the typed text goes on filtering
// the new kind's units. An empty statement leaves the listed units as they are.
void TfrmInsureBookManage::edtselectunitnamePropertiesChange()
{
    const SqlFragment f = BookUnitListSQL(InsureType(), edtselectunitname->text());
    if (f.sql.isEmpty())
        return;
    ADOUnit->SetSQL(f.sql, f.params);
    ADOUnit->Open();
}

// False stands for an empty statement as well as for a refused settle. The listed query is not
// replaced in either case, so callers may change m_shownUnit only on true.
bool TfrmInsureBookManage::openPersons(const SqlFragment& f)
{
    if (f.sql.isEmpty())
        return false;
    // pending edits are asked about first; refused, the persons and the
    // edits stay
    if (!cxGrid->SettleEdits())
        return false;
    ADOQuery->SetSQL(f.sql, f.params);
    ADOQuery->Open();
    return true;
}

// After a refused settle: the kind field, its radio and the caption are
// those of the persons shown.
void TfrmInsureBookManage::putBackKind()
{
    edtInsureType->setText(m_shownKind);
    SetCaption(m_shownCaption);
    // Finds the checked radio that is not the shown kind's and checks the right one instead. With
    // A02 shown and A04 refused, k = 3 differs and j = 1 matches. While no kind has been shown
    // yet, no j matches and the radios stay as they are.
    for (int k = 0; k < 6; ++k)
        if (rbType[k]->isChecked() && m_shownKind != QStringLiteral("A0%1").arg(k + 1))
            for (int j = 0; j < 6; ++j)
                if (m_shownKind == QStringLiteral("A0%1").arg(j + 1)) {
                    // Checking a radio from code emits its signals too; unblocked, they could be
                    // taken for a new choice and start the change of kind again.
                    const QSignalBlocker quiet(rbType[j]);
                    rbType[j]->setChecked(true);
                }
}

// The tick of chkOnly1 is read at the click, so changing it takes effect with the next click on a
// unit.
void TfrmInsureBookManage::cxGridUnitDBTableView1CellClick()
{
    const int row = cxGridUnit->CurrentRow();
    if (!ADOUnit->Active() || row < 0)
        return;
    const QString unitId = VariantToText(ADOUnit->Value(row, QStringLiteral("UnitID")));
    if (openPersons(BookUnitPersonsSQL(InsureType(), unitId, chkOnly1->isChecked()))) {
        m_shownUnit = unitId;
        return;
    }
    // refused: the client whose persons are shown stays highlighted
    const int shown = m_shownUnit.isEmpty() ? -1 : ADOUnit->Locate(QStringLiteral("UnitID"), m_shownUnit);
    // The unit can be missing because the rows came from a search or because the typed name has
    // since filtered it out; then no row is highlighted.
    if (shown >= 0)
        cxGridUnit->SetCurrentRow(shown);
    else
        cxGridUnit->View()->setCurrentIndex(QModelIndex());
}

// Used by the search and by the yearly print, so a condition added here reaches both. The texts
// are handed over as typed; only the kind is trimmed.
TBookSearch TfrmInsureBookManage::Search() const
{
    TBookSearch s;
    s.kind = InsureType();
    s.prsName = edtPrsName->text();
    s.prsCode = edtPrsCode->text();
    s.unitId = edtUnitID->text();
    s.unitInsureCode = edtUnitCode->text();
    s.prsInsureCode = edtInsureCode->text();
    s.onlyInsured = chkOnly2->isChecked();
    s.prsState = cmbPrsState->currentText();
    s.bookCode = edtBookCode->text();
    s.bookState = cmbBookState->currentText();
    s.breakMonth = edtBreakMonth->text();
    s.year = edtYear->text();
    return s;
}

void TfrmInsureBookManage::btnSearchClick()
{
    // Rows found by a search belong to no clicked unit, so the recorded one is dropped, but only
    // once the new list has replaced the old.
    if (openPersons(BookSearchSQL(Search())))
        m_shownUnit.clear();
}

// The unit's id is cleared together with its name, as an id left behind would go on narrowing the
// search. Book number, both states, break month and year keep their values.
void TfrmInsureBookManage::btnClearClick()
{
    for (QLineEdit* e : {edtPrsName, edtPrsCode, edtUnitName, edtUnitID, edtUnitCode, edtInsureCode})
        e->clear();
}

void TfrmInsureBookManage::edtUnitNamePropertiesButtonClick()
{
    PickUnit(this, edtUnitID, edtUnitName);
}

// The held edits of 保险本号, 保险本状态 and 取走时间, written by ID in one
// transaction after the question, or dropped.
void TfrmInsureBookManage::bbSaveClick()
{
    cxGrid->SettleEdits();   // asked; on failure the edits stay held
}

// Yes saves and closes, No drops the edits and closes. Cancel or a failed save sets caNone and
// returns before the base class is reached, so the window stays open with the edits still held.
void TfrmInsureBookManage::FormClose(TCloseAction& action)
{
    if (cxGrid && cxGrid->HasHeldEdits()) {
        switch (MsgBox(QStringLiteral("更改未保存，是否保存？"), QStringLiteral("警告"), MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
        case IDYES:
            if (!cxGrid->SaveEdits()) {
                action = TCloseAction::caNone;
                return;
            }
            break;
        case IDNO: cxGrid->DiscardEdits(TDropReason::ClerkSaidNo); break;
        default: action = TCloseAction::caNone; return;
        }
    }
    TfrmListForm::FormClose(action);
    // Saved under the name the layout was loaded with. The name is empty if no allowed kind was
    // ever shown, and then nothing is saved.
    if (!m_layoutName.isEmpty())
        SaveGridLayout(cxGrid, m_layoutName);
}

void TfrmInsureBookManage::bbPrintClick() { printYear(); }

void TfrmInsureBookManage::pbbPrintViewClick() { printYear(); }

// The received data of the selected persons, month by month, built in
// memory: workstations printing at once never share rows.
void TfrmInsureBookManage::printYear()
{
    // The print follows the search fields even when the grid shows a unit clicked on the other
    // page.
    const TBookSearch s = Search();
    QString error;
    TRecvSearchModel lines;
    lines.SetLines(BookYearPrintLines(s, &error));
    if (!error.isEmpty()) {
        MsgBox(error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;
    }
    TGridReport report;
    report.Load(kPrintLayout);
    // The report is given a pointer to lines, which is declared before it and so outlives it.
    report.SetDataSet(&lines);
    // A layout may lack this variable, so it is set only where it exists.
    if (report.HasVariable(QStringLiteral("TheYear")))
        report.SetTextVariable(QStringLiteral("TheYear"), s.year.trimmed());
    report.ShowReport(this);
}
