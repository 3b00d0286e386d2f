/*
 * Builds and drives a two-page window that registers people in one of three archive registers,
 * chosen by TRegisterKind. Candidates found on page 0 are registered together with the ticked
 * materials, and the result is read back on page 1, where a row can be undone, edited for the
 * filing, exported or printed. Texts, columns and extra filters are settled once in the
 * constructor; the SQL and the register rules come from archreg. Each search on page 1 also
 * prepares the print query from the same conditions, so printing depends on a search having run.
 * Typed edits are settled before a search, a registration or an undo goes on.
 */
#include "archives/windows/arch_register_window.h"

#include "forms/base/date_edit.h"
#include "forms/base/filter_panel.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/arch_tree.h"
#include "forms/pickers/pickers.h"
#include "forms/report/report_print.h"
#include "forms/report/report_files.h"
#include "foundation/lookups.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "foundation/sys_para.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using archreg::TRegisterKind;

namespace archregwindow {

// These two captions are more than titles: print() loads and saves the report layout under
// Caption(), so changing a text here also changes which layout is looked up.
const QString kGraduateRoster = QStringLiteral("招工备案结业名册");
const QString kApprovalRoster = QStringLiteral("招工备案审批名册");

// page0 and page1 are the tab titles, and button is the text of the registering button on page 0.
struct TWindowTexts {
    QString caption, page0, page1, button;
};

// ArchTemp breaks out of the switch to the final return, so a value without its own case would
// also get the temporary archive texts.
TWindowTexts textsOf(TRegisterKind kind)
{
    switch (kind) {
    case TRegisterKind::WorkConfirm:
        return {kGraduateRoster, QStringLiteral("招工备案登记"), QStringLiteral("已招工备案列表"), QStringLiteral("备案确认(&A)")};
    case TRegisterKind::ArchLoad:
        return {QStringLiteral("档案调入"), QStringLiteral("档案调入登记"), QStringLiteral("已调入员工列表"),
                QStringLiteral("调入确认(&A)")};
    case TRegisterKind::ArchTemp:
        break;
    }
    return {QStringLiteral("临时档案登记"), QStringLiteral("临时档案登记"), QStringLiteral("已登记的临时档案列表"),
            QStringLiteral("登记确认(&A)")};
}

// The registers share this list except for the sixth column, which shows PrsState for the filing
// and ArchNeed for the other two. PrsID stays hidden; registration reads it from the data set, not
// from the grid.
std::vector<TGridColumn> candidateColumns(TRegisterKind kind)
{
    const bool filing = kind == TRegisterKind::WorkConfirm;
    return {{QStringLiteral("PrsID"), QStringLiteral("编号"), 70, TGridColumn::Auto, -1, false},
            {QStringLiteral("PrsName"), QStringLiteral("姓名"), 80},
            {QStringLiteral("PrsCode"), QStringLiteral("身份证号"), 140},
            {QStringLiteral("UnitName"), QStringLiteral("派遣单位"), 160},
            {QStringLiteral("ContractType"), QStringLiteral("合同类型"), 80},
            filing ? TGridColumn{QStringLiteral("PrsState"), QStringLiteral("员工状态"), 70}
                   : TGridColumn{QStringLiteral("ArchNeed"), QStringLiteral("档案状态"), 70},
            {QStringLiteral("ContractBeginDate"), QStringLiteral("合同起始"), 90, TGridColumn::Date},
            {QStringLiteral("ContractEndDate"), QStringLiteral("合同结束"), 90, TGridColumn::Date},
            {QStringLiteral("DeptName"), QStringLiteral("所属部门"), 100},
            {QStringLiteral("Duty"), QStringLiteral("职务"), 80},
            {QStringLiteral("WorkStation"), QStringLiteral("工作岗位"), 80}};
}

// Makes a text column the user can type into. Field names are plain ASCII, while captions are
// Chinese and must go through fromUtf8, or they would come out garbled.
TGridColumn typedColumn(const char* field, const char* caption, int width)
{
    TGridColumn c{QString::fromLatin1(field), QString::fromUtf8(caption), width, TGridColumn::Text};
    c.edit = TGridColumn::Typed;
    return c;
}

// A column that is part of the grid's list but not shown at first; the width of 80 applies once it
// is made visible.
TGridColumn hiddenColumn(const char* field, const char* caption)
{
    return {QString::fromLatin1(field), QString::fromUtf8(caption), 80, TGridColumn::Auto, -1, false};
}

// The filing has its own long list, with three typed columns and nine hidden ones; the other two
// registers share the short list at the end. The typed columns need the edit target that the
// constructor sets for the filing alone.
std::vector<TGridColumn> registeredColumns(TRegisterKind kind)
{
    if (kind == TRegisterKind::WorkConfirm)
        return {{QStringLiteral("ByTime"), QStringLiteral("登记时间"), 90, TGridColumn::Date},
                {QStringLiteral("UnitName"), QStringLiteral("派遣单位"), 160},
                {QStringLiteral("PrsName"), QStringLiteral("姓名"), 80},
                {QStringLiteral("Sex"), QStringLiteral("性别"), 40},
                {QStringLiteral("ContractBeginDate"), QStringLiteral("合同起始"), 90, TGridColumn::Date},
                {QStringLiteral("Birthday"), QStringLiteral("出生日期"), 90, TGridColumn::Date},
                {QStringLiteral("hkkind"), QStringLiteral("户籍性质"), 80},
                {QStringLiteral("ContractType"), QStringLiteral("合同类型"), 80},
                {QStringLiteral("ContractEndDate"), QStringLiteral("合同结束"), 90, TGridColumn::Date},
                typedColumn("DYZH", "待业证号码", 100),
                typedColumn("StudSpec", "培训专业", 100),
                typedColumn("JZD", "招工时居住地", 160),
                {QStringLiteral("ByOprName"), QStringLiteral("操作员"), 70},
                {QStringLiteral("ByTime"), QStringLiteral("登记日期"), 90, TGridColumn::Date},
                hiddenColumn("PH", "批号"),
                hiddenColumn("PXQX", "培训期限"),
                hiddenColumn("CJYZZD", "就业指导成绩"),
                hiddenColumn("CJZYDD", "职业道德成绩"),
                hiddenColumn("CJFLCS", "法律常识成绩"),
                hiddenColumn("CJQYGL", "企业管理成绩"),
                hiddenColumn("CJJNPX", "技能培训成绩"),
                hiddenColumn("CJTotal", "考核总成绩"),
                hiddenColumn("JYZH", "结业证号")};
    return {{QStringLiteral("UnitName"), QStringLiteral("派遣单位"), 160},
            {QStringLiteral("PrsName"), QStringLiteral("姓名"), 80},
            {QStringLiteral("Sex"), QStringLiteral("性别"), 40},
            {QStringLiteral("Birthday"), QStringLiteral("出生日期"), 90, TGridColumn::Date},
            {QStringLiteral("ContractType"), QStringLiteral("合同类型"), 80},
            {QStringLiteral("WorkDate"), QStringLiteral("工作日期"), 90, TGridColumn::Date},
            {QStringLiteral("ByOprName"), QStringLiteral("操作员"), 70},
            {QStringLiteral("ByTime"), QStringLiteral("操作日期"), 90, TGridColumn::Date}};
}

}  // namespace archregwindow

using namespace archregwindow;

// Builds both pages for the given register. Widgets that belong to the filing stay null for the
// other registers, and later methods test those pointers instead of asking for the kind again.
TfrmArchRegister::TfrmArchRegister(TRegisterKind kind, QWidget* parent) : TfrmSearchForm(parent), m_kind(kind)
{
    const TWindowTexts texts = textsOf(kind);
    const bool filing = kind == TRegisterKind::WorkConfirm;
    SetCaption(texts.caption);
    bbRefresh->setText(QStringLiteral("撤销"));
    bbSaveAs->setText(QStringLiteral("导出"));
    // Hidden here whatever the register. pageChanged() brings back bbRefresh, bbSave and bbPrint
    // while page 1 is in front; the others are not shown again by this class.
    for (QAction* a : {bbSearch, bbDel, bbFind, bbFilter, bbRefresh, bbSave, bbPrint, pbbPrint, pbbPrintInit})
        a->setVisible(false);
    bbSaveAs->setVisible(kind == TRegisterKind::ArchTemp);
    pbbPrintView->setVisible(true);
    pbbPrintCustom->setVisible(true);
    cxPageControl1->setTabText(0, texts.page0);
    cxPageControl1->setTabText(1, texts.page1);

    // ---- page 0: candidates, materials, registration ----
    using F = TQuickFilter;
    // One handler serves the unit buttons of both pages, since pickUnit() fills both pairs of unit
    // fields.
    auto pick = [this] { pickUnit(); };
    // The sheet numbers run against the tab order: tab 0 is cxTabSheet2 and tab 1 is cxTabSheet1.
    auto* find = new TFilterPanel(QStringLiteral("pnlFind"),
                                  {{.name = "edtUnitName", .caption = "单位名称：", .kind = F::Unit, .idName = "edtUnitID",
                                    .buttonName = "btnSelectUnit", .buttonCaption = "...", .onButton = pick, .width = 220},
                                   {.name = "edtPrsName", .caption = "员工姓名："},
                                   {.name = "edtBeginDate", .caption = "合同开始：", .kind = F::Date, .newRow = true},
                                   {.name = "edtEndDate", .caption = "至", .kind = F::Date}},
                                  cxTabSheet2);
    edtUnitName = find->Editor<QLineEdit>(QStringLiteral("edtUnitName"));
    edtUnitID = find->IdEditor(QStringLiteral("edtUnitName"));
    btnSelectUnit = find->Button(QStringLiteral("edtUnitName"));
    edtPrsName = find->Editor<QLineEdit>(QStringLiteral("edtPrsName"));
    edtBeginDate = find->Editor<TDateEdit>(QStringLiteral("edtBeginDate"));
    edtEndDate = find->Editor<TDateEdit>(QStringLiteral("edtEndDate"));
    btnFind = NewNamed<QPushButton>(QStringLiteral("btnFind"), QStringLiteral("查询(&F)"), cxTabSheet2);
    find->AddWidget(btnFind);
    auto* page = new QVBoxLayout(cxTabSheet2);
    page->addWidget(find);
    auto* body = new QHBoxLayout;
    page->addLayout(body, 1);
    qryCandidates = new TQueryDataSet(this);
    qryCandidates->setObjectName(QStringLiteral("qryCandidates"));
    cxGridCandidates = NewNamed<TDataGrid>(QStringLiteral("cxGridCandidates"), cxTabSheet2);
    cxGridCandidates->SetDataSet(qryCandidates);
    // Several rows can be selected at once, and cxButton1Click() registers all of them in one call
    // with the same materials.
    cxGridCandidates->View()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cxGridCandidates->SetColumns(candidateColumns(kind));
    cxGridCandidates->SetSummaries({{QStringLiteral("PrsName"), TGridSummary::Count}});
    body->addWidget(cxGridCandidates, 3);
    auto* right = new QVBoxLayout;
    tvArch = NewNamed<QTreeWidget>(QStringLiteral("tvArch"), cxTabSheet2);
    PrepareArchTypeTree(tvArch, QStringLiteral("存在"));
    right->addWidget(tvArch, 1);
    cxButton1 = NewNamed<QPushButton>(QStringLiteral("cxButton1"), texts.button, cxTabSheet2);
    right->addWidget(cxButton1);
    body->addLayout(right, 2);

    // ---- page 1: the registered rows ----
    std::vector<TQuickFilter> listFilters = {
        {.name = "edtUnitName1", .caption = "单位名称：", .kind = F::Unit, .readOnly = false, .idName = "edtUnitID1",
         .buttonName = "btnSelectUnit1", .buttonCaption = "...", .onButton = pick, .width = 220},
        {.name = "edtPrsName1", .caption = "员工姓名："},
        {.name = "edtTheMonth", .caption = "自然月份：", .hint = "（yyyyMM）"}};
    // These conditions exist for the filing alone. The names must match the Editor() lookups
    // further down, which are made under the same test.
    if (filing) {
        listFilters.push_back({.name = "edtContractBeginDate", .caption = "合同起始：", .newRow = true});
        listFilters.push_back({.name = "edtByTime", .caption = "登记时间：", .kind = F::Date});
        listFilters.push_back({.name = "cmbHKKind", .caption = "户籍性质：", .kind = F::List, .editable = true});
    }
    auto* registered = new TFilterPanel(QStringLiteral("pnlRegistered"), listFilters, cxTabSheet1);
    // The cast is unchecked: the base form must already have given cxTabSheet1 a QVBoxLayout. The
    // filter goes in at index 0 to stand above the grid, while the pop-up bar and tree are
    // appended below it.
    auto* regPage = static_cast<QVBoxLayout*>(cxTabSheet1->layout());
    regPage->insertWidget(0, registered);
    edtUnitName1 = registered->Editor<QLineEdit>(QStringLiteral("edtUnitName1"));
    edtUnitID1 = registered->IdEditor(QStringLiteral("edtUnitName1"));
    btnSelectUnit1 = registered->Button(QStringLiteral("edtUnitName1"));
    edtPrsName1 = registered->Editor<QLineEdit>(QStringLiteral("edtPrsName1"));
    edtTheMonth = registered->Editor<QLineEdit>(QStringLiteral("edtTheMonth"));
    if (filing) {
        edtContractBeginDate = registered->Editor<QLineEdit>(QStringLiteral("edtContractBeginDate"));
        edtByTime = registered->Editor<TDateEdit>(QStringLiteral("edtByTime"));
        cmbHKKind = registered->Editor<QComboBox>(QStringLiteral("cmbHKKind"));
    }
    btnSearch2 = NewNamed<QPushButton>(QStringLiteral("btnSearch2"), QStringLiteral("查询(&F)"), cxTabSheet1);
    registered->AddWidget(btnSearch2);
    if (filing) {
        rbGraduate = NewNamed<QRadioButton>(QStringLiteral("rbGraduate"), QStringLiteral("结业报表"), cxTabSheet1);
        rbApproval = NewNamed<QRadioButton>(QStringLiteral("rbApproval"), QStringLiteral("审批名册"), cxTabSheet1);
        // Checked before the toggled handlers are connected, so no handler runs here. The caption
        // already is the graduate roster's, from textsOf().
        rbGraduate->setChecked(true);
        registered->AddWidget(rbGraduate);
        registered->AddWidget(rbApproval);
        // Switching the choice toggles both buttons, one off and one on. Reacting to the one
        // turned on sets the caption once, and the caption then picks the roster layout in
        // print().
        connect(rbGraduate, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                SetCaption(kGraduateRoster);
        });
        connect(rbApproval, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                SetCaption(kApprovalRoster);
        });
    }
    cxGrid->SetColumns(registeredColumns(kind));
    cxGrid->SetSummaries({{QStringLiteral("PrsName"), TGridSummary::Count}});
    // Typed details go to B_WorkConfirm, keyed by ID, and are held until saved. That is why
    // searching, undoing, saving and printing each deal with held edits first.
    if (filing)
        cxGrid->SetEditTarget(QStringLiteral("B_WorkConfirm"), QStringLiteral("ID"), TEditWrite::OnSave);
    auto* popupBar = new QHBoxLayout;
    popupBar->addWidget(new QLabel(QStringLiteral("档案信息："), cxTabSheet1));
    cxPopupEdit1 = NewNamed<QToolButton>(QStringLiteral("cxPopupEdit1"), cxTabSheet1);
    cxPopupEdit1->setText(QStringLiteral("▼"));
    popupBar->addWidget(cxPopupEdit1);
    popupBar->addStretch(1);
    regPage->addLayout(popupBar);
    tvArch1 = NewNamed<QTreeWidget>(QStringLiteral("tvArch1"), cxTabSheet1);
    PrepareMaterialPopup(tvArch1);
    tvArch1->setMaximumHeight(160);
    // Stays hidden until cxPopupEdit1Click() has loaded the materials of the current row.
    tvArch1->setVisible(false);
    regPage->addWidget(tvArch1);
    qryPrint = new TQueryDataSet(this);
    qryPrint->setObjectName(QStringLiteral("qryPrint"));

    connect(btnFind, &QPushButton::clicked, this, [this] { btnFindClick(); });
    connect(cxButton1, &QPushButton::clicked, this, [this] { cxButton1Click(); });
    connect(btnSearch2, &QPushButton::clicked, this, [this] { btnSearch2Click(); });
    connect(cxPopupEdit1, &QToolButton::clicked, this, [this] { cxPopupEdit1Click(); });
    // a click into the candidates brings the catalogue's ticks back
    connect(cxGridCandidates, &TDataGrid::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            LoadArchTypeTree();
    });
    // A click on the row that is already current changes no row, so the click signal is handled as
    // well. Materials should be ticked after the people are selected, because a further click
    // reloads the tree.
    connect(cxGridCandidates, &TDataGrid::currentRowClicked, this, [this](int row) {
        if (row >= 0)
            LoadArchTypeTree();
    });
    // The pop-up belongs to one person. Clearing and hiding it on a row change keeps the former
    // person's materials from standing beside the new row.
    connect(cxGrid, &TDataGrid::currentRowChanged, this, [this](int) {
        tvArch1->clear();
        tvArch1->setVisible(false);
    });
    connect(cxPageControl1, &QTabWidget::currentChanged, this, [this](int index) { pageChanged(index); });
}

// Fills the conditions first and searches afterwards, because btnSearch2Click() reads them. The
// window thus opens with page 1 already listing the current month, though page 0 is in front.
void TfrmArchRegister::FormShow()
{
    TfrmSearchForm::FormShow();
    if (cmbHKKind) {
        cmbHKKind->clear();
        // The empty first entry means no condition on the household kind; without it the first
        // dictionary value would be preselected and would narrow the opening search.
        cmbHKKind->addItem(QString());
        cmbHKKind->addItems(GetDictValues(QStringLiteral("户口性质")));
    }
    // The month is six digits without a separator: a day in May 2024 gives 202405.
    edtTheMonth->setText(QDate::currentDate().toString(QStringLiteral("yyyyMM")));
    btnSearch2Click();
    cxPageControl1->setCurrentIndex(0);
    // Called directly because QTabWidget sends no currentChanged when index 0 is already current,
    // and the actions would then keep their former state.
    pageChanged(0);
}

// Undo, save and print work on the registered list, so their actions are shown while page 1 is in
// front and hidden on page 0.
void TfrmArchRegister::pageChanged(int index)
{
    for (QAction* a : {bbRefresh, bbSave, bbPrint})
        a->setVisible(index == 1);
}

// Reloads the material picker of page 0, which drops the ticks made so far. The leading :: calls
// the global function of the same name; without it the name would resolve to this method.
void TfrmArchRegister::LoadArchTypeTree()
{
    ::LoadArchTypeTree(tvArch, m_kind == TRegisterKind::ArchTemp ? TArchTreeOrder::ChildrenByTypeID
                                                                 : TArchTreeOrder::ByOrder);
}

// Puts the chosen unit into both pages at once, so their unit conditions agree after a pick.
// Cancelling, or accepting without a current row, empties all four fields, which is also how a
// unit condition is taken off.
void TfrmArchRegister::pickUnit()
{
    auto* dlg = NewForm<TfrmSelectUnit>(this);
    const bool ok = ExecDialog(dlg) == QDialog::Accepted && dlg->HasCurrentRow();
    for (auto [name, code] : {std::pair{edtUnitName, edtUnitID}, std::pair{edtUnitName1, edtUnitID1}}) {
        name->setText(ok ? dlg->UnitName() : QString());
        code->setText(ok ? dlg->UnitID() : QString());
    }
    // Deleted only after its values have been read. Left to its parent, a dialog would stay in
    // memory for each pick until this window is destroyed.
    delete dlg;
}

// Reads the candidates anew from the conditions as they stand now. It also runs after a
// registration, and after an undo if the candidates have been opened before.
void TfrmArchRegister::btnFindClick()
{
    const SqlFragment q = archreg::CandidatesSql(
        m_kind, {edtUnitID->text().trimmed(), edtPrsName->text().trimmed(), DateOf(edtBeginDate), DateOf(edtEndDate)});
    qryCandidates->SetSQL(q.sql, q.params);
    qryCandidates->Open();
}

// Registers the selected candidates with the ticked materials. The checks run from selection to
// confirmation, held edits and materials, and a stop at any of them leaves the register untouched.
void TfrmArchRegister::cxButton1Click()
{
    QStringList prsIds;
    // Without an open candidate query the list simply stays empty, so both a missing search and a
    // missing selection end in the same hint.
    if (qryCandidates->Active())
        for (int r : cxGridCandidates->SelectedRows())
            prsIds << VariantToText(qryCandidates->Value(r, QStringLiteral("PrsID")));
    if (prsIds.isEmpty()) {
        MsgBox(QStringLiteral("请从查询的结果列表中选择要备案的员工！"), kHint, MB_OK | MB_ICONINFORMATION);
        return;
    }
    const archreg::TRegisterConfig& config = archreg::Config(m_kind);
    if (MsgBox(config.confirmText, kWarn, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    // the registered list is read again afterwards: what is typed in it is settled first
    if (!cxGrid->SettleEdits())
        return;
    // Read before LoadArchTypeTree() further down resets the ticks.
    const std::vector<TArchMaterial> materials = TickedMaterials(tvArch);
    if (materials.empty()) {
        MsgBox(QStringLiteral("请选择人员的档案材料！"), kHint, MB_OK | MB_ICONINFORMATION);
        return;
    }
    const archreg::TRegisterResult result = archreg::RegisterPersons(m_kind, prsIds, materials);
    // On failure the selection, the ticks and both lists are left as they are, so the user can try
    // again without entering them anew.
    if (!result.ok) {
        MsgBox(archreg::FailureMessage(config.action), kWarn, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    LoadArchTypeTree();
    btnFindClick();
    // the transfer-in's list keeps its last search until searched again
    if (m_kind != TRegisterKind::ArchLoad)
        btnSearch2Click();
    // Both messages can appear for one run: with five people selected, three registered and two
    // passed over, the user sees the done text and then the names or reasons for the two.
    if (result.registered > 0)
        MsgBox(config.doneText, kHint, MB_OK | MB_ICONINFORMATION);
    if (!result.passedOver.isEmpty())
        MsgBox(archreg::PassedOverMessage(result.passedOver), kHint, MB_OK | MB_ICONINFORMATION);
    // The page change fires pageChanged(1), which shows the undo, save and print actions for the
    // new rows.
    cxPageControl1->setCurrentIndex(1);
}

// Reads the registered list by the conditions of page 1 and prepares the print query to match. It
// also runs on opening, after an undo, and after a registration except for the transfer-in.
void TfrmArchRegister::btnSearch2Click()
{
    // typed filing details are asked about before the list is read again
    if (!cxGrid->SettleEdits())
        return;
    archreg::TRegisteredFilter f;
    QDate begin;
    // An empty answer means the input is acceptable; otherwise the text is shown and the list
    // keeps its former rows. Registers without the contract start field pass an empty string for
    // it.
    const QString wrong = archreg::CheckRegisteredInput(edtTheMonth->text(),
                                                        edtContractBeginDate ? edtContractBeginDate->text() : QString(), &begin);
    if (!wrong.isEmpty()) {
        MsgBox(wrong, kHint, MB_OK | MB_ICONINFORMATION);
        return;
    }
    f.unitId = edtUnitID1->text().trimmed();
    f.prsName = edtPrsName1->text().trimmed();
    f.month = edtTheMonth->text().trimmed();
    // begin is filled by the check above. If the check leaves it untouched it is a null QDate.
    f.contractBegin = begin;
    if (edtByTime)
        f.byTime = DateOf(edtByTime);
    if (cmbHKKind)
        f.hkKind = cmbHKKind->currentText().trimmed();
    const SqlFragment list = archreg::RegisteredSql(m_kind, f);
    ADOQuery->SetSQL(list.sql, list.params);
    ADOQuery->Open();
    // The print query gets the same filter as the list but is not opened here; print() does that
    // on demand. Conditions changed later do not affect the printout until the next search.
    const SqlFragment print = archreg::RegisteredPrintSql(m_kind, f);
    qryPrint->SetSQL(print.sql, print.params);
    // The materials shown belong to a row of the former list.
    tvArch1->clear();
}

// Shows the materials of the current registered row. A second click loads them again and does not
// close the tree; changing the row hides it.
void TfrmArchRegister::cxPopupEdit1Click()
{
    const int row = cxGrid->CurrentRow();
    if (!ADOQuery->Active() || ADOQuery->IsEmpty() || row < 0)
        return;
    LoadPrsArchMaterials(tvArch1, VariantToText(ADOQuery->Value(row, QStringLiteral("PrsID"))));
    tvArch1->setVisible(true);
}

// Undoes the registration of the current row after confirmation. Without an open list, rows or a
// current row it does nothing, and it says nothing either.
void TfrmArchRegister::bbRefreshClick()
{
    const int row = cxGrid->CurrentRow();
    if (!ADOQuery->Active() || ADOQuery->IsEmpty() || row < 0)
        return;
    if (MsgBox(QStringLiteral("确定要撤销吗？"), kWarn, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    if (!cxGrid->SettleEdits())
        return;
    // Taken before the undo, since the message for a row that is already gone still has to name
    // the person.
    const QString name = VariantToText(ADOQuery->Value(row, QStringLiteral("PrsName")));
    const archreg::TUndoResult r = archreg::UndoRegistration(m_kind, ADOQuery->Value(row, QStringLiteral("ID")).toLongLong());
    // Undone and Gone leave the switch by break, because in both cases the list no longer matches
    // the register and must be read again. The refusals and the failure return, keeping the lists
    // as they are.
    switch (r.status) {
    case archreg::TUndoStatus::Undone:
        MsgBox(QStringLiteral("撤销完成！"), kHint, MB_OK | MB_ICONINFORMATION);
        break;
    case archreg::TUndoStatus::Gone:
        MsgBox(archreg::GoneMessage(name), kHint, MB_OK | MB_ICONINFORMATION);
        break;
    case archreg::TUndoStatus::HandedOver:
        MsgBox(archreg::kHandedOverRefusal, kHint, MB_OK | MB_ICONEXCLAMATION);
        return;
    case archreg::TUndoStatus::Established:
        MsgBox(archreg::kEstablishedRefusal, kHint, MB_OK | MB_ICONEXCLAMATION);
        return;
    case archreg::TUndoStatus::StateChanged:
        MsgBox(archreg::StateChangedRefusal(m_kind), kHint, MB_OK | MB_ICONEXCLAMATION);
        return;
    case archreg::TUndoStatus::Failed:
        MsgBox(archreg::FailureMessage(QStringLiteral("撤销")), kWarn, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    btnSearch2Click();
    // The candidates are refreshed just when a search has opened them; otherwise the undo would
    // start a search the user never asked for.
    if (qryCandidates->Active())
        btnFindClick();
}

// Saves the held filing details and then reads the list again. A failed save returns before
// Requery(), which keeps the typed text from being replaced by stored values. The other registers
// have nothing to save here and simply reread.
void TfrmArchRegister::bbSaveClick()
{
    if (m_kind == TRegisterKind::WorkConfirm && cxGrid->HasHeldEdits() && !cxGrid->SaveEdits())
        return;
    if (ADOQuery->Active())
        ADOQuery->Requery();
}

void TfrmArchRegister::bbSaveAsClick() { ExportGrid(cxGrid); }

// Shows the report of the registered rows or, with design set, opens its layout for editing. Held
// filing details are saved first, because the print query reads the database and would miss them.
void TfrmArchRegister::print(bool design)
{
    if (m_kind == TRegisterKind::WorkConfirm && cxGrid->HasHeldEdits() && !cxGrid->SaveEdits())
        return;
    // The SQL is empty until btnSearch2Click() has got past its checks once, so there is nothing
    // to print yet.
    if (qryPrint->SQL().isEmpty())
        return;
    // Requery() fetches the rows anew when an earlier print left the query open, so details saved
    // since then are printed too.
    if (!(qryPrint->Active() ? qryPrint->Requery() : qryPrint->Open()))
        return;
    TGridReport& g = GridReport();
    // The caption is the layout's name. For the filing it follows the radio buttons, so the two
    // rosters have separate layouts.
    g.LoadOrSayMissing(Caption());
    g.SetDataSet(GridPrintData(cxGrid, qryPrint));
    // the temporary archives' 自定义打印 previews as well
    if (design && m_kind != TRegisterKind::ArchTemp) {
        g.DesignReport(this);
        // The edited layout is stored under the same caption that it was loaded by, so the next
        // print finds it.
        SaveReportFile(Caption(), QStringLiteral(".RLS"));
        return;
    }
    // A layout need not contain these variables, so each is tested before it is set. prscount is
    // the number of printed rows: 12 rows give the text 12.
    if (m_kind == TRegisterKind::WorkConfirm && g.HasVariable(QStringLiteral("prscount")))
        g.SetTextVariable(QStringLiteral("prscount"), QString::number(qryPrint->RecordCount()));
    if (g.HasVariable(QStringLiteral("CorpName")))
        g.SetTextVariable(QStringLiteral("CorpName"), GetSysPara(QStringLiteral("CorpName"), QString()));
    g.ShowReport(this);
}

// Print and preview take the same path through ShowReport(); custom print differs by opening the
// designer, except for the temporary archives.
void TfrmArchRegister::bbPrintClick() { print(false); }
void TfrmArchRegister::pbbPrintViewClick() { print(false); }
void TfrmArchRegister::pbbPrintCustomClick() { print(true); }
