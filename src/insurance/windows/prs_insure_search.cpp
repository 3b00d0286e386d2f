/*
 * Lists the persons of one insurance kind in a grid, by two routes that end in the same query
 * builder. On the locating tab the chosen kind fills the client grid and the current client fills
 * the person grid; on the search tab the typed conditions go straight to the person grid. Both
 * routes take the kind from a hidden code combo that moves with the visible name combo. FormCreate
 * builds the widgets, and FormShow reads the kinds and starts the first run from kind to columns,
 * clients and persons.
 */
#include "insurance/windows/prs_insure_search.h"

#include "forms/grid/grid_columns.h"
#include "forms/base/form_seams.h"
#include "forms/base/filter_panel.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "forms/search/search_frames.h"
#include "foundation/statements.h"
#include "insurance/logic/prs_change_query.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTableView>
#include <QTabBar>
#include <QVBoxLayout>

using C = TGridColumn;

TfrmPrsInsureSearch::TfrmPrsInsureSearch(QWidget* parent) : TfrmListForm(parent) {}

// The search tab has no kind chooser of its own, so its search uses this value too. The text is
// empty while no kind is selected, and the handlers below stop on that.
QString TfrmPrsInsureSearch::Kind() const { return cmbInsureCode->currentText(); }

std::vector<TGridColumn> TfrmPrsInsureSearch::personColumns(const QString& kind) const
{
    // The base column is the one whose caption depends on the kind: a kind whose InsureBasicName
    // is 基数 gets the caption 保险基数. That is why the columns are built anew at each change of kind.
    const QString basic = QStringLiteral("保险") +
                          GetFieldValue(QStringLiteral("select InsureBasicName from D_InsureType where InsureID=?"), {kind}, QString());
    return {{QStringLiteral("PrsID"), QStringLiteral("人员编号"), 70},
            {QStringLiteral("PrsName"), QStringLiteral("姓名"), 70},
            {QStringLiteral("PrsCode"), QStringLiteral("身份证号"), 140},
            {QStringLiteral("Sex"), QStringLiteral("性别"), 40},
            {QStringLiteral("BoolInsure"), QStringLiteral("是否参保"), 50},
            {QStringLiteral("PrsInsureCode"), QStringLiteral("保险编号"), 90},
            {QStringLiteral("InsureSubType"), QStringLiteral("保险类型"), 80},
            {QStringLiteral("InsureBasic"), basic, 80, C::Money},
            {QStringLiteral("InsureUnitRate"), QStringLiteral("单位缴纳比例"), 70, C::Number, kRateDecimals},
            {QStringLiteral("InsurePrsRate"), QStringLiteral("个人缴纳比例"), 70, C::Number, kRateDecimals},
            {QStringLiteral("PrsInsureState"), QStringLiteral("保险状态"), 60},
            {QStringLiteral("InInsureDate"), QStringLiteral("保险时间"), 80, C::Date},
            {QStringLiteral("PrsInsureRemark"), QStringLiteral("保险备注"), 100},
            {QStringLiteral("InsureFixed"), QStringLiteral("大病保险"), 70, C::Money},
            {QStringLiteral("UnitName"), QStringLiteral("派往单位"), 150}};
}

void TfrmPrsInsureSearch::FormCreate()
{
    // The base comes first: the panel, the grid and the toolbar items used below belong to it.
    TfrmListForm::FormCreate();
    TListDescription d;
    d.caption = QStringLiteral("保险人员信息");
    d.table = QStringLiteral("e_unitperson");
    // The condition 1=0 matches no row, so the list starts empty. The real statement is put on
    // ADOQuery later by a client or a search.
    d.sql = QStringLiteral("select ID,PrsID from E_UnitPerson where 1=0");
    d.openOnShow = false;
    d.keepLayout = false;
    for (QAction* a : {bbSelect, bbSearch, bbAll, bbAdd, bbSub, bbEdit, bbSave, bbDel, bbRefresh, bbCopy, bbPrint, bbDetaled,
                       bbFilter, bbSetCol, bbAllSelect, bbAlldel})
        if (a)
            d.hide << a->objectName();
    d.show = {QStringLiteral("bbFind"), QStringLiteral("bbSaveAs"), QStringLiteral("bbExit")};
    Describe(d);
    cxGridDBTableView->setSelectionMode(QAbstractItemView::ExtendedSelection);

    // This block is put at place 0 of the Panel1 layout at the end of the set-up, so that it
    // stands above what the panel already holds.
    auto* top = NewNamed<QWidget>(QStringLiteral("pnlTop"), Panel1);
    auto* topLay = new QVBoxLayout(top);
    // The order of the tabs must match the order in which the pages are added to cxPageControl1,
    // because TabSet1Change uses the tab's index as the page's index: 定位 is 0, 查询 is 1.
    TabSet1 = NewNamed<QTabBar>(QStringLiteral("TabSet1"), top);
    TabSet1->addTab(QStringLiteral("定位"));
    TabSet1->addTab(QStringLiteral("查询"));
    topLay->addWidget(TabSet1);
    cxPageControl1 = NewNamed<QStackedWidget>(QStringLiteral("cxPageControl1"), top);
    topLay->addWidget(cxPageControl1);

    auto* locate = new QWidget(cxPageControl1);
    auto* locLay = new QGridLayout(locate);
    locLay->addWidget(new QLabel(QStringLiteral("单位名称："), locate), 0, 0);
    edtselectunitname = NewNamed<QLineEdit>(QStringLiteral("edtselectunitname"), locate);
    locLay->addWidget(edtselectunitname, 0, 1);
    locLay->addWidget(new QLabel(QStringLiteral("保险类型："), locate), 0, 2);
    cmbInsureName = NewNamed<QComboBox>(QStringLiteral("cmbInsureName"), locate);
    // Holds the InsureID at the same index where cmbInsureName holds the name. It stays hidden,
    // and entries must be added to both or to neither.
    cmbInsureCode = NewNamed<QComboBox>(QStringLiteral("cmbInsureCode"), locate);
    cmbInsureCode->hide();
    locLay->addWidget(cmbInsureName, 0, 3);
    chkOnly1 = NewNamed<QCheckBox>(QStringLiteral("chkOnly1"), QStringLiteral("是显示参保人员"), locate);
    chkOnly1->setChecked(true);
    locLay->addWidget(chkOnly1, 0, 4);
    ADOUnit = new TQueryDataSet(this);
    cxGridUnit = NewNamed<TDataGrid>(QStringLiteral("cxGridUnit"), locate);
    // The grid shows the name alone; the client's key is read from ADOUnit by row number when the
    // persons are listed.
    cxGridUnit->SetDataSet(ADOUnit);
    cxGridUnit->SetColumns({{QStringLiteral("UnitName"), QStringLiteral("单位名称"), 250}});
    locLay->addWidget(cxGridUnit, 1, 0, 1, 5);
    cxPageControl1->addWidget(locate);

    using F = TQuickFilter;
    auto* search = new TFilterPanel(
        QStringLiteral("pnlSearch"),
        {{.name = QStringLiteral("edtPrsName"), .caption = QStringLiteral("姓名：")},
         {.name = QStringLiteral("edtPrsCode"), .caption = QStringLiteral("身份证号：")},
         {.name = QStringLiteral("edtUnitName"), .caption = QStringLiteral("派往单位："), .kind = F::Unit,
          .onButton = [this] { edtUnitNamePropertiesButtonClick(); }, .newRow = true},
         {.name = QStringLiteral("edtInsureCode"), .caption = QStringLiteral("个人编号："), .newRow = true},
         {.name = QStringLiteral("edtUnitCode"), .caption = QStringLiteral("单位编号：")},
         {.name = QStringLiteral("chkOnly2"), .caption = QStringLiteral("是显示参保人员"), .kind = F::Check, .newRow = true}},
        cxPageControl1);
    edtPrsName = search->Editor<QLineEdit>(QStringLiteral("edtPrsName"));
    edtPrsCode = search->Editor<QLineEdit>(QStringLiteral("edtPrsCode"));
    edtUnitName = search->Editor<QLineEdit>(QStringLiteral("edtUnitName"));
    edtUnitNameButton = search->Button(QStringLiteral("edtUnitName"));
    // The search passes this key, not the text of the name beside it.
    edtUnitID = search->IdEditor(QStringLiteral("edtUnitName"));
    edtInsureCode = search->Editor<QLineEdit>(QStringLiteral("edtInsureCode"));
    edtUnitCode = search->Editor<QLineEdit>(QStringLiteral("edtUnitCode"));
    chkOnly2 = search->Editor<QCheckBox>(QStringLiteral("chkOnly2"));
    chkOnly2->setChecked(true);
    auto* custom = new QWidget;
    auto* customLay = new QHBoxLayout(custom);
    customLay->setContentsMargins(0, 0, 0, 0);
    customLay->addWidget(new QLabel(QStringLiteral("自定义查询："), custom));
    FrameSingleSearch1 = NewNamed<TFrameSingleSearch>(QStringLiteral("FrameSingleSearch1"), custom);
    customLay->addWidget(FrameSingleSearch1);
    search->AddWidget(custom, true);
    btnSearch = NewNamed<QPushButton>(QStringLiteral("btnSearch"), QStringLiteral("搜索"));
    btnClear = NewNamed<QPushButton>(QStringLiteral("btnClear"), QStringLiteral("清空"));
    search->AddWidget(btnSearch);
    search->AddWidget(btnClear);
    auto* searchPage = new QWidget(cxPageControl1);
    auto* searchLay = new QVBoxLayout(searchPage);
    searchLay->addWidget(new QLabel(QStringLiteral("请按照下列条件组合搜索："), searchPage));
    searchLay->addWidget(search);
    searchLay->addStretch(1);
    cxPageControl1->addWidget(searchPage);
    // The cast is not checked at run time, so Panel1 must keep a QVBoxLayout.
    static_cast<QVBoxLayout*>(Panel1->layout())->insertWidget(0, top);

    // The signals are connected last, so the set-up above runs no handler. Adding the first tab,
    // for example, already changes the current index, at a time when cxPageControl1 does not exist
    // yet.
    connect(TabSet1, &QTabBar::currentChanged, this, [this] { TabSet1Change(); });
    connect(cmbInsureName, &QComboBox::currentIndexChanged, this, [this] { cmbInsureNamePropertiesChange(); });
    connect(edtselectunitname, &QLineEdit::textChanged, this, [this] { edtselectunitnamePropertiesChange(); });
    connect(cxGridUnit, &TDataGrid::currentRowChanged, this, [this] { cxGridUnitDBTableView1CellClick(); });
    // A click on the row that is already current changes no row, so the click is connected as
    // well. It brings a client's persons back after a search has replaced them.
    connect(cxGridUnit, &TDataGrid::currentRowClicked, this, [this] { cxGridUnitDBTableView1CellClick(); });
    connect(chkOnly1, &QCheckBox::toggled, this, [this] { cxGridUnitDBTableView1CellClick(); });
    connect(btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });
    connect(btnClear, &QPushButton::clicked, this, [this] { btnClearClick(); });
}

void TfrmPrsInsureSearch::FormShow()
{
    TfrmListForm::FormShow();
    // Clearing and filling the name combo would run the change handler while the two combos are
    // out of step: the first name added becomes current before its code is there. The signals are
    // therefore held back until both are complete.
    const QSignalBlocker block(cmbInsureName);
    cmbInsureName->clear();
    cmbInsureCode->clear();
    QSqlQuery q(Connection());
    if (OpenQuery(q, QStringLiteral("select InsureName,InsureID from D_InsureType order by InsureID")))
        while (q.next())
            if (prsquery::KindAllowed(q.value(1).toString())) {   // only the operator's kinds
                // Name and code are added in the same pass, so a kind the operator may not use is
                // left out of both and the indexes still agree.
                cmbInsureName->addItem(q.value(0).toString());
                cmbInsureCode->addItem(q.value(1).toString());
            }
    FrameSingleSearch1->FTableName = QStringLiteral("e_Unitperson");
    FrameSingleSearch1->LoadQueryFields();
    // With no kind allowed the index is -1, Kind() is empty and the handler called next stops
    // early.
    cmbInsureName->setCurrentIndex(cmbInsureName->count() > 0 ? 0 : -1);
    // Called directly, since the blocked signal will not do it.
    cmbInsureNamePropertiesChange();
}

void TfrmPrsInsureSearch::TabSet1Change() { cxPageControl1->setCurrentIndex(TabSet1->currentIndex()); }

void TfrmPrsInsureSearch::cmbInsureNamePropertiesChange()
{
    // The code combo must move first, because Kind() reads it in each step that follows.
    cmbInsureCode->setCurrentIndex(cmbInsureName->currentIndex());
    if (Kind().isEmpty())
        return;
    // The client list is then read again for the new kind, with the name filter left as typed.
    cxGrid->SetColumns(personColumns(Kind()));
    edtselectunitnamePropertiesChange();
}

// Runs at each change of the filter text as well as after a change of kind. An empty statement
// from the builder means there is nothing to ask, and the clients shown stay.
void TfrmPrsInsureSearch::edtselectunitnamePropertiesChange()
{
    const SqlFragment f = prsquery::InsuredUnitSql(Kind(), edtselectunitname->text());
    if (f.sql.isEmpty())
        return;
    ADOUnit->SetSQL(f.sql, f.params);
    ADOUnit->Open();
    // The persons are listed from here too, so they follow the new clients even when the grid
    // reports no change of row.
    cxGridUnitDBTableView1CellClick();
}

void TfrmPrsInsureSearch::cxGridUnitDBTableView1CellClick()
{
    if (!ADOUnit->Active() || ADOUnit->IsEmpty())
        return;
    // A grid without a current row gives a negative number, which is taken as the first client: -1
    // becomes 0. Row 0 exists, because an empty client list has returned above.
    const int row = qMax(0, cxGridUnit->CurrentRow());
    prsquery::PersonSearch s;
    s.kind = Kind();
    s.unitId = ADOUnit->Value(row, QStringLiteral("UnitID")).toString();
    s.onlyInsured = chkOnly1->isChecked();
    const SqlFragment f = prsquery::InsuredPersonSql(s);
    if (f.sql.isEmpty())
        return;
    ADOQuery->SetSQL(f.sql, f.params);
    ADOQuery->Open();
}

void TfrmPrsInsureSearch::btnSearchClick()
{
    prsquery::PersonSearch s;
    s.kind = Kind();
    s.prsName = edtPrsName->text();
    s.prsCode = edtPrsCode->text();
    s.unitId = edtUnitID->text();
    s.unitInsureCode = edtUnitCode->text();
    s.prsInsureCode = edtInsureCode->text();
    s.onlyInsured = chkOnly2->isChecked();
    SqlFragment frame;
    // The condition 1=1 holds for each row, so the clause stays valid when the custom search adds
    // nothing.
    frame.sql = QStringLiteral("1=1");
    // A false result ends the search before anything is read, and the rows shown stay.
    if (!FrameSingleSearch1->GetConditionClause(frame))
        return;
    s.extraWhere = frame.sql;
    // The values must travel with the text they belong to, since the clause holds placeholders for
    // them.
    s.extraParams = frame.params;
    const SqlFragment f = prsquery::InsuredPersonSql(s);
    if (f.sql.isEmpty())
        return;
    ADOQuery->SetSQL(f.sql, f.params);
    ADOQuery->Open();
}

void TfrmPrsInsureSearch::btnClearClick()
{
    // The hidden edtUnitID is cleared along with the name; otherwise the next search would still
    // be held to a client that is no longer shown. The tick and the listed rows stay.
    for (QLineEdit* e : {edtPrsName, edtPrsCode, edtUnitID, edtUnitName, edtUnitCode, edtInsureCode})
        e->clear();
    FrameSingleSearch1->Clear();
}

void TfrmPrsInsureSearch::edtUnitNamePropertiesButtonClick()
{
    PickUnit(this, edtUnitID, edtUnitName);
}
