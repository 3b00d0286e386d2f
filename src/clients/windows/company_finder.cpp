/*
 * Provides the company side panel and the list window built around it. The panel has a quick page,
 * where choosing a company emits companyChosen, and a search page, whose button or Enter emits
 * searchRequested. TfrmCompanyRegister answers the first with ShowCompany and the second with
 * RunSearch, and both end in openWhere, which combines the prepared select with the conditions and
 * refreshes the detail boxes. Derived registers add search boxes through the finder and must call
 * DescribeRegister before a query can run, because it prepares the select.
 */
#include "clients/windows/company_finder.h"

#include "clients/logic/client_company.h"
#include "forms/base/date_edit.h"
#include "forms/base/filter_panel.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/picker_queries.h"
#include "forms/pickers/pickers.h"
#include "forms/search/search_frames.h"
#include "foundation/operator_info.h"
#include "foundation/rights_log.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "foundation/like_pattern.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace clientco;

TCompanyFinder::TCompanyFinder(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel2"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    cxPage = NewNamed<QStackedWidget>(QStringLiteral("cxPage"), this);
    layout->addWidget(cxPage, 1);
    tabPages = NewNamed<QTabBar>(QStringLiteral("tabPages"), this);
    tabPages->setShape(QTabBar::RoundedSouth);
    tabPages->addTab(QStringLiteral("定位"));
    tabPages->addTab(QStringLiteral("查询"));
    layout->addWidget(tabPages);
    // The tab bar and the stacked pages are linked by index alone, so the pages below must be
    // added in the same order as the tabs: quick page 0, search page 1.
    connect(tabPages, &QTabBar::currentChanged, cxPage, &QStackedWidget::setCurrentIndex);

    // 快捷定位
    cxTabSheet8 = NewNamed<QWidget>(QStringLiteral("cxTabSheet8"), cxPage);
    auto* quick = new QVBoxLayout(cxTabSheet8);
    quick->addWidget(new QLabel(QStringLiteral("快捷定位"), cxTabSheet8));
    edtselectunitname = NewNamed<QLineEdit>(QStringLiteral("edtselectunitname"), cxTabSheet8);
    quick->addWidget(edtselectunitname);
    ADOQueryUnitList = NewNamed<TQueryDataSet>(QStringLiteral("ADOQueryUnitList"), this);
    cxGridUnit = NewNamed<TDataGrid>(QStringLiteral("cxGridUnit"), cxTabSheet8);
    cxGridUnit->SetDataSet(ADOQueryUnitList);
    // The ID column is invisible but stays in the grid's column set; CurrentUnitID reads the value
    // from the data set, not from the grid.
    TGridColumn code{QStringLiteral("unitid"), QStringLiteral("编号"), 60};
    code.visible = false;
    cxGridUnit->SetColumns({code, {QStringLiteral("unitname"), QStringLiteral("名称"), 200}});
    quick->addWidget(cxGridUnit, 1);
    cxPage->addWidget(cxTabSheet8);
    // The company list is queried again at each change of the text, so no button is needed.
    connect(edtselectunitname, &QLineEdit::textChanged, this, [this] { RefreshCompanies(); });
    // Clearing the list can leave no current row, and the empty ID is then not passed on, so the
    // register keeps showing what it had.
    auto choose = [this] {
        if (!CurrentUnitID().isEmpty())
            Q_EMIT companyChosen(CurrentUnitID());
    };
    connect(cxGridUnit, &TDataGrid::currentRowChanged, this, choose);
    // A click on the row that is already current changes no row. Listening to the click as well
    // lets the user bring that company's records back after a search has replaced them.
    connect(cxGridUnit, &TDataGrid::currentRowClicked, this, choose);

    // 目标查找
    cxTabSheet9 = NewNamed<QWidget>(QStringLiteral("cxTabSheet9"), cxPage);
    auto* search = new QVBoxLayout(cxTabSheet9);
    search->addWidget(new QLabel(QStringLiteral("目标查找"), cxTabSheet9));
    // Starts empty; AddSearchLine and AddSearchDate put the host's boxes here, above the company
    // filter.
    searchFilters = new TFilterPanel(QStringLiteral("pnlHostFilters"), {}, cxTabSheet9);
    search->addWidget(searchFilters);
    auto* unit = new TFilterPanel(
        QStringLiteral("pnlUnit"),
        {{.name = QStringLiteral("edtUnitName"), .caption = QStringLiteral("所属单位"), .kind = TQuickFilter::Unit,
          .buttonName = QStringLiteral("btnUnitName"), .buttonCaption = QStringLiteral("…"), .onButton = [this] { pickCompany(); }}},
        cxTabSheet9);
    search->addWidget(unit);
    // The company filter has two editors: the name the user sees and the ID that SearchConditions
    // uses.
    edtUnitName = unit->Editor<QLineEdit>(QStringLiteral("edtUnitName"));
    edtUnitID = unit->IdEditor(QStringLiteral("edtUnitName"));
    btnUnitName = unit->Button(QStringLiteral("edtUnitName"));
    FrameSingleSearch1 = NewNamed<TFrameSingleSearch>(QStringLiteral("FrameSingleSearch1"), cxTabSheet9);
    search->addWidget(FrameSingleSearch1);
    auto* buttons = new QHBoxLayout;
    btnSearch = NewNamed<QPushButton>(QStringLiteral("btnSearch"), QStringLiteral("搜索"), cxTabSheet9);
    btnClear = NewNamed<QPushButton>(QStringLiteral("btnClear"), QStringLiteral("清空"), cxTabSheet9);
    buttons->addWidget(btnSearch);
    buttons->addWidget(btnClear);
    search->addLayout(buttons);
    search->addStretch(1);
    cxPage->addWidget(cxTabSheet9);

    connect(btnSearch, &QPushButton::clicked, this, &TCompanyFinder::searchRequested);
    connect(edtUnitName, &QLineEdit::returnPressed, this, &TCompanyFinder::searchRequested);
    connect(btnClear, &QPushButton::clicked, this, [this] { ClearSearch(); });
}

// Cancelling clears the company filter, which gives the user a way to search all companies again.
// Both boxes are changed together because the condition is taken from edtUnitID alone.
void TCompanyFinder::pickCompany()
{
    auto* picker = NewForm<TfrmSelectUnit>(this);
    if (picker->exec() == QDialog::Accepted && picker->HasCurrentRow()) {
        edtUnitName->setText(picker->UnitName());
        edtUnitID->setText(picker->UnitID());
    } else {
        edtUnitName->clear();
        edtUnitID->clear();
    }
    delete picker;
}

void TCompanyFinder::SetSearchTable(const QString& table)
{
    FrameSingleSearch1->FTableName = table;
    FrameSingleSearch1->LoadQueryFields();
}

// Finds the text anywhere in the company name. When the operator scope applies, the list is
// narrowed to companies whose chargeby is the operator's code. The parameters are added in the
// order of the question marks: name first, then code.
void TCompanyFinder::RefreshCompanies()
{
    QString sql = QStringLiteral("select id,unitid,unitname,shortname from E_UnitInfo where unitname like ?") +
                  LikeEscapeClause();
    SqlParams params{LikeText(edtselectunitname->text(), LikeMatch::Infix)};
    if (OperatorScopeApplies()) {
        sql += QStringLiteral(" and chargeby=?");
        params << OperatorInfo.OprCode;
    }
    ADOQueryUnitList->SetSQL(sql + QStringLiteral(" order by unitname"), params);
    ADOQueryUnitList->Open();
}

// An empty result means that no row is current; callers test for that before using the ID.
QString TCompanyFinder::CurrentUnitID() const
{
    const int row = cxGridUnit->CurrentRow();
    return row < 0 ? QString() : VariantToText(ADOQueryUnitList->Value(row, QStringLiteral("unitid")));
}

QString TCompanyFinder::CurrentUnitName() const
{
    const int row = cxGridUnit->CurrentRow();
    return row < 0 ? QString() : VariantToText(ADOQueryUnitList->Value(row, QStringLiteral("unitname")));
}

// Appends the prefix lines, the picked company and the free search frame to what the caller has
// already collected. A false result means the frame gave no usable condition, and the caller must
// drop the whole fragment, since parts may have been added by then.
bool TCompanyFinder::SearchConditions(SqlFragment& where) const
{
    for (const auto& [edit, column] : m_prefixLines)
        if (!edit->text().isEmpty()) {
            where.sql += QStringLiteral(" and %1 like ?").arg(column) + LikeEscapeClause();
            where.params << LikePrefixPattern(edit->text());
        }
    if (!edtUnitID->text().isEmpty()) {
        where.sql += QStringLiteral(" and unitid=?");
        where.params << edtUnitID->text();
    }
    // The frame starts from a neutral 1=1. If that is still all it holds, or it is blank, nothing
    // is added; otherwise its text and its parameters are appended together so that their order
    // stays matched.
    SqlFragment frame;
    frame.sql = QStringLiteral("1=1");
    if (!FrameSingleSearch1->GetConditionClause(frame))
        return false;
    if (!frame.sql.trimmed().isEmpty() && frame.sql.trimmed() != QLatin1String("1=1")) {
        where.sql += QStringLiteral(" and ") + frame.sql;
        where.params += frame.params;
    }
    return true;
}

QLineEdit* TCompanyFinder::AddSearchLine(const QString& name, const QString& caption, bool enterSearches,
                                         const QString& prefixOf)
{
    searchFilters->AddFilter({.name = name, .caption = caption, .newRow = true});
    auto* edit = searchFilters->Editor<QLineEdit>(name);
    // With a column given, SearchConditions builds the condition itself. Without one, the host
    // must read the returned editor in its own HostConditions. The column name goes into the SQL
    // as text, so it must be a constant from the code.
    if (!prefixOf.isEmpty())
        m_prefixLines.emplace_back(edit, prefixOf);
    if (enterSearches)
        connect(edit, &QLineEdit::returnPressed, this, &TCompanyFinder::searchRequested);
    m_hostLines.push_back(edit);
    return edit;
}

// Adds the box without any condition; the host has to turn the date into SQL, as TfrmCareRegister
// does with its range.
TDateEdit* TCompanyFinder::AddSearchDate(const QString& name, const QString& caption)
{
    searchFilters->AddFilter({.name = name, .caption = caption, .kind = TQuickFilter::Date, .newRow = true});
    auto* edit = searchFilters->Editor<TDateEdit>(name);
    m_hostDates.push_back(edit);
    return edit;
}

void TCompanyFinder::ClearSearch()
{
    for (QLineEdit* e : m_hostLines)
        e->clear();
    // Name and ID are cleared as a pair, otherwise a hidden ID would go on limiting the search
    // while the box looks empty.
    edtUnitName->clear();
    edtUnitID->clear();
    FrameSingleSearch1->Clear();
}

void TCompanyFinder::ShowQuickPage()
{
    // Setting the tab emits a change signal only if the index differs, so the page is also set
    // directly.
    tabPages->setCurrentIndex(0);
    cxPage->setCurrentIndex(0);
}

// ---- the register list ------------------------------------------------------------

TfrmCompanyRegister::TfrmCompanyRegister(QWidget* parent) : TfrmListForm(parent)
{
    auto* splitter = NewNamed<QSplitter>(QStringLiteral("cxSplitter1"), this);
    finder = new TCompanyFinder(splitter);
    // The splitter must take Panel1's place in the layout before Panel1 moves into the right-hand
    // splitter; once it has a new parent, the layout would no longer find it.
    FormLayout()->replaceWidget(Panel1, splitter);
    splitter->addWidget(finder);
    auto* right = NewNamed<QSplitter>(QStringLiteral("cxSplitter2"), Qt::Vertical, splitter);
    right->addWidget(Panel1);
    cxPageDetail = NewNamed<QTabWidget>(QStringLiteral("cxPageDetail"), right);
    right->addWidget(cxPageDetail);
    right->setStretchFactor(0, 3);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    connect(finder, &TCompanyFinder::companyChosen, this, [this](const QString& unitId) { ShowCompany(unitId); });
    connect(finder, &TCompanyFinder::searchRequested, this, [this] { RunSearch(); });
}

// Call it once per window: the detail editors are appended, and showDetail relies on their order
// matching m_detailFields.
void TfrmCompanyRegister::DescribeRegister(TListDescription d, std::vector<TDetailField> details)
{
    m_select = QStringLiteral("select ") + ListColumns(d.table) + QStringLiteral(" from ") + d.table;
    // The condition 1=2 matches no row, so the window opens with its columns in place but without
    // loading the table. m_select is kept without a condition for openWhere to extend.
    d.sql = m_select + QStringLiteral(" where 1=2");
    d.keepLayout = false;
    Describe(d);
    finder->SetSearchTable(d.table);
    finder->RefreshCompanies();
    m_detailFields = std::move(details);
    QHash<QString, QFormLayout*> pages;
    for (const TDetailField& f : m_detailFields) {
        // The reference lets the first field of a page create the form and later ones find it.
        // With three fields on pages A, B, A, two tabs are made and the third field joins the
        // first.
        QFormLayout*& form = pages[f.page];
        if (!form) {
            auto* page = new QWidget(cxPageDetail);
            form = new QFormLayout(page);
            cxPageDetail->addTab(page, f.page);
        }
        auto* edit = NewNamed<QLineEdit>(QStringLiteral("dtl") + f.field, cxPageDetail);
        edit->setReadOnly(true);
        form->addRow(f.caption, edit);
        m_detailEdits.push_back(edit);
    }
    connect(cxGrid, &TDataGrid::currentRowChanged, this, [this] { showDetail(); });
}

// Returns to the first detail page and the quick page each time the window is shown, after the
// base class has done its part.
void TfrmCompanyRegister::FormShow()
{
    TfrmListForm::FormShow();
    cxPageDetail->setCurrentIndex(0);
    finder->ShowQuickPage();
}

// The neutral 1=1 lets a fragment begin with " and " whether it holds one condition or several.
// For one company the statement ends in "where 1=1 and unitid=?". The detail boxes are refreshed
// here because opening may not report a row change.
void TfrmCompanyRegister::openWhere(const SqlFragment& where)
{
    ADOQuery->SetSQL(m_select + QStringLiteral(" where 1=1") + where.sql, where.params);
    ADOQuery->Open();
    showDetail();
}

void TfrmCompanyRegister::ShowCompany(const QString& unitId)
{
    openWhere({QStringLiteral(" and unitid=?"), {unitId}});
}

// Order matters throughout: the scope, the host's conditions and the finder's conditions each add
// text and parameters in step. If either source returns false, the current list stays as it is.
void TfrmCompanyRegister::RunSearch()
{
    SqlFragment where;
    if (OperatorScopeApplies()) {
        const SqlFragment scope = GetChargeUnitsSQL();
        where.sql += QStringLiteral(" and unitid in (") + scope.sql + QLatin1Char(')');
        where.params += scope.params;
    }
    if (!HostConditions(where) || !finder->SearchConditions(where))
        return;
    openWhere(where);
}

// Keeps the row position, not the record: after an insert or a changed sort value, the same
// position may hold another row. EnsureRow is asked first because the list may now be shorter.
void TfrmCompanyRegister::RefreshKeepingRow()
{
    const int row = cxGrid->CurrentRow();
    ADOQuery->Requery();
    if (row >= 0 && ADOQuery->EnsureRow(row))
        cxGrid->SetCurrentRow(row);
    showDetail();
}

// Editor i shows field i of m_detailFields; with no current row all boxes are emptied so that no
// old record stays visible.
void TfrmCompanyRegister::showDetail()
{
    const int row = cxGrid->CurrentRow();
    for (size_t i = 0; i < m_detailFields.size(); ++i)
        m_detailEdits[i]->setText(row < 0 ? QString() : VariantToText(ADOQuery->Value(row, m_detailFields[i].field)));
}

// Compares the row's owner with the operator's name, not the code, since that is what the entry
// windows store. An empty FOwnerColumn or the admin flag skips the check. The deletion itself is
// left to the base class, and the detail boxes are refreshed afterwards.
void TfrmCompanyRegister::bbDelClick()
{
    if (!ADOQuery->Active() || ADOQuery->IsEmpty())
        return;
    if (!FOwnerColumn.isEmpty() && !HasAdminFlag()) {
        // The current row can be negative, so the index is adjusted before the owner is read from
        // the data set.
        const int row = CurrentOrFirst(cxGrid->CurrentRow(), ADOQuery->RecordCount());
        if (VariantToText(ADOQuery->Value(row, FOwnerColumn)) != OperatorInfo.OprName) {
            MsgBox(QStringLiteral("只能删除自己录入的记录！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
            return;
        }
    }
    TfrmListForm::bbDelClick();
    showDetail();
}
