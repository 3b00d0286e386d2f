/*
 * Two search windows over registrations: one lists persons and changes its filters and columns
 * with the register kind, the other counts filings per company. Each constructor builds a filter
 * panel on one tab and looks its editors up by name; bbSearchClick turns their contents into a
 * statement, opens it in ADOQuery and switches to the result tab. The listing window also prepares
 * a second statement from the same filter, which is run only when printing. Companies travel
 * between picker and search as IDs joined by "/".
 */
#include "archives/windows/arch_register_search.h"

#include "forms/base/date_edit.h"
#include "forms/base/filter_panel.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/arch_tree.h"
#include "forms/pickers/pickers.h"
#include "forms/report/report_files.h"
#include "forms/report/report_print.h"
#include "foundation/lookups.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "foundation/sys_para.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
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

namespace archregsearch {

// Several companies through the picker: their IDs and names joined by "/".
void pickSomeUnits(QWidget* owner, QLineEdit* names, QLineEdit* ids)
{
    // Both edits are written together from the same selection, so names and IDs match up; after
    // Cancel both keep their old text. bbSearchClick splits the IDs again, so "12/15" becomes the
    // two IDs 12 and 15.
    auto* dlg = NewForm<TfrmSelectUnit>(owner);
    dlg->SetAllUnits(true);
    dlg->bbSelect->setVisible(true);
    dlg->cxGrid->View()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    if (ExecDialog(dlg) == QDialog::Accepted) {
        ids->setText(dlg->SelectedValues(QStringLiteral("UnitID")).join(QLatin1Char('/')));
        names->setText(dlg->SelectedValues(QStringLiteral("UnitName")).join(QLatin1Char('/')));
    }
    delete dlg;
}

// The text serves twice: the constructor keeps it in m_layout, which is the window caption and is
// also handed to PrintListReport. Changing a text here therefore changes what the report call
// receives.
QString captionOf(TRegisterKind kind)
{
    switch (kind) {
    case TRegisterKind::WorkConfirm:
        return QStringLiteral("招工备案结业名册");
    case TRegisterKind::ArchLoad:
        return QStringLiteral("档案转入");
    case TRegisterKind::ArchTemp:
        // Leaves the switch for the return below it, which also gives a value for a kind outside
        // the enumerators.
        break;
    }
    return QStringLiteral("临时档案登记查询");
}

std::vector<TGridColumn> resultColumns(TRegisterKind kind)
{
    // The final false makes the column a hidden one; the field and its caption are still known to
    // the grid.
    auto hidden = [](const char* field, const char* caption) {
        return TGridColumn{QString::fromLatin1(field), QString::fromUtf8(caption), 80, TGridColumn::Auto, -1, false};
    };
    if (kind == TRegisterKind::WorkConfirm)
        return {{QStringLiteral("ByTime"), QStringLiteral("登记时间"), 90, TGridColumn::Date},
                {QStringLiteral("UnitName"), QStringLiteral("派遣单位"), 160},
                {QStringLiteral("PrsName"), QStringLiteral("姓名"), 80},
                {QStringLiteral("Sex"), QStringLiteral("性别"), 40},
                {QStringLiteral("ContractBeginDate"), QStringLiteral("合同起始"), 90, TGridColumn::Date},
                {QStringLiteral("Birthday"), QStringLiteral("出生日期"), 90, TGridColumn::Date},
                {QStringLiteral("ContractType"), QStringLiteral("合同类型"), 80},
                {QStringLiteral("ContractEndDate"), QStringLiteral("合同结束"), 90, TGridColumn::Date},
                {QStringLiteral("DYZH"), QStringLiteral("待业证号码"), 100},
                {QStringLiteral("StudSpec"), QStringLiteral("培训专业"), 100},
                {QStringLiteral("JZD"), QStringLiteral("招工时居住地"), 160},
                {QStringLiteral("ByOprName"), QStringLiteral("操作员"), 70},
                hidden("PH", "批号"),
                hidden("PXQX", "培训期限"),
                hidden("CJYZZD", "就业指导成绩"),
                hidden("CJZYDD", "职业道德成绩"),
                hidden("CJFLCS", "法律常识成绩"),
                hidden("CJQYGL", "企业管理成绩"),
                hidden("CJJNPX", "技能培训成绩"),
                hidden("CJTotal", "考核总成绩"),
                hidden("JYZH", "结业证号")};
    // Shared by ArchLoad and ArchTemp; only WorkConfirm has the longer set above.
    return {{QStringLiteral("UnitName"), QStringLiteral("派遣单位"), 160},
            {QStringLiteral("PrsName"), QStringLiteral("姓名"), 80},
            {QStringLiteral("ByOprName"), QStringLiteral("操作员"), 70},
            {QStringLiteral("ByTime"), QStringLiteral("操作日期"), 90, TGridColumn::Date},
            {QStringLiteral("acceptbytime"), QStringLiteral("接收时间"), 90, TGridColumn::Date},
            {QStringLiteral("acceptbyoprname"), QStringLiteral("接收操作员"), 80}};
}

}  // namespace archregsearch

using namespace archregsearch;

// Builds the window for one register kind. The kind decides which editors exist, so members that
// belong to another kind keep no editor, and the slots below must test the kind or the pointer
// before using them.
TfrmArchRegisterSearch::TfrmArchRegisterSearch(TRegisterKind kind, QWidget* parent)
    : TfrmSearchForm(parent), m_kind(kind), m_layout(captionOf(kind))
{
    SetCaption(m_layout);
    bbSaveAs->setText(QStringLiteral("导出"));
    bbSaveAs->setVisible(true);
    for (QAction* a : {bbSave, bbDel, bbRefresh, bbFind, bbFilter, pbbPrint, pbbPrintInit})
        a->setVisible(false);
    using F = TQuickFilter;
    // The lambda captures this and reads the two edits only when the button is pressed, so it can
    // be made before they are assigned further down.
    auto pick = [this] { pickSomeUnits(this, edtUnitName1, edtUnitID1); };
    std::vector<TQuickFilter> filters = {{.name = "edtUnitName1", .caption = "单位名称：", .kind = F::Unit,
                                          .idName = "edtUnitID1", .buttonName = "btnSelectUnit", .buttonCaption = "...",
                                          .onButton = pick, .width = 260}};
    if (kind == TRegisterKind::WorkConfirm) {
        // newRow starts a new line in the panel, so a from date opens the line and its "至" partner
        // follows on the same one.
        filters.push_back({.name = "edtBeginDate1", .caption = "合同开始：", .kind = F::Date, .newRow = true});
        filters.push_back({.name = "edtEndDate1", .caption = "至", .kind = F::Date});
        filters.push_back({.name = "edtPrsName1", .caption = "员工姓名：", .newRow = true});
        filters.push_back({.name = "edtjsdate1", .caption = "合同结束：", .kind = F::Date, .newRow = true});
        filters.push_back({.name = "edtjsdate2", .caption = "至", .kind = F::Date});
        filters.push_back({.name = "edtbydate1", .caption = "登记时间：", .kind = F::Date, .newRow = true});
        filters.push_back({.name = "edtbydate2", .caption = "至", .kind = F::Date});
    } else {
        // Both kinds use the same pair of editors and differ only in the caption of the range.
        const char* range = kind == TRegisterKind::ArchLoad ? "调转时间：" : "登记时间：";
        filters.push_back({.name = "edtByDate1", .caption = QString::fromUtf8(range), .kind = F::Date, .newRow = true});
        filters.push_back({.name = "edtByDate2", .caption = "至", .kind = F::Date});
        filters.push_back({.name = "edtPrsName1", .caption = "员工姓名：", .newRow = true});
    }
    // ArchTemp gets no cmbChargeBy, which is why the pointer is tested below and again in
    // bbSearchClick.
    if (kind != TRegisterKind::ArchTemp)
        filters.push_back({.name = "cmbChargeBy", .caption = "专员：", .kind = F::List, .editable = true, .newRow = true});
    auto* bar = new TFilterPanel(QStringLiteral("pnlSearch"), filters, cxTabSheet2);
    (new QVBoxLayout(cxTabSheet2))->addWidget(bar);
    // The stretch takes up the spare height, so the filter panel stays at the top of the tab.
    static_cast<QVBoxLayout*>(cxTabSheet2->layout())->addStretch(1);
    edtUnitName1 = bar->Editor<QLineEdit>(QStringLiteral("edtUnitName1"));
    // The ID editor is looked up by the name of the visible editor it belongs to, not by its own
    // idName.
    edtUnitID1 = bar->IdEditor(QStringLiteral("edtUnitName1"));
    btnSelectUnit = bar->Button(QStringLiteral("edtUnitName1"));
    edtPrsName1 = bar->Editor<QLineEdit>(QStringLiteral("edtPrsName1"));
    cmbChargeBy = bar->Editor<QComboBox>(QStringLiteral("cmbChargeBy"));
    if (cmbChargeBy) {
        // The blank first entry lets the operator go back to no choice after picking a name.
        cmbChargeBy->addItem(QString());
        cmbChargeBy->addItems(GetChargeByList());
    }
    // The names must match those pushed above, including case. The registration range is called
    // edtbydate1 and edtbydate2 here but edtByDate1 and edtByDate2 in the other branch; both land
    // in the same members, so bbSearchClick reads them without asking for the kind.
    if (kind == TRegisterKind::WorkConfirm) {
        edtBeginDate1 = bar->Editor<TDateEdit>(QStringLiteral("edtBeginDate1"));
        edtEndDate1 = bar->Editor<TDateEdit>(QStringLiteral("edtEndDate1"));
        edtjsdate1 = bar->Editor<TDateEdit>(QStringLiteral("edtjsdate1"));
        edtjsdate2 = bar->Editor<TDateEdit>(QStringLiteral("edtjsdate2"));
        edtByDate1 = bar->Editor<TDateEdit>(QStringLiteral("edtbydate1"));
        edtByDate2 = bar->Editor<TDateEdit>(QStringLiteral("edtbydate2"));
    } else {
        edtByDate1 = bar->Editor<TDateEdit>(QStringLiteral("edtByDate1"));
        edtByDate2 = bar->Editor<TDateEdit>(QStringLiteral("edtByDate2"));
    }
    cxGrid->SetColumns(resultColumns(kind));
    cxGrid->SetSummaries({{QStringLiteral("PrsName"), TGridSummary::Count}});
    // The material popup exists only for the two archive kinds. For WorkConfirm tvArch1 is not
    // created, and cxPopupEdit1Click tests for that.
    if (kind != TRegisterKind::WorkConfirm) {
        auto* popupBar = new QHBoxLayout;
        popupBar->addWidget(new QLabel(QStringLiteral("档案信息："), cxTabSheet1));
        cxPopupEdit1 = NewNamed<QToolButton>(QStringLiteral("cxPopupEdit1"), cxTabSheet1);
        cxPopupEdit1->setText(QStringLiteral("▼"));
        popupBar->addWidget(cxPopupEdit1);
        popupBar->addStretch(1);
        // The cast relies on the tab already having a vertical box layout, which this constructor
        // does not create for cxTabSheet1.
        static_cast<QVBoxLayout*>(cxTabSheet1->layout())->addLayout(popupBar);
        tvArch1 = NewNamed<QTreeWidget>(QStringLiteral("tvArch1"), cxTabSheet1);
        PrepareMaterialPopup(tvArch1);
        tvArch1->setMaximumHeight(160);
        tvArch1->setVisible(false);
        cxTabSheet1->layout()->addWidget(tvArch1);
        connect(cxPopupEdit1, &QToolButton::clicked, this, [this] { cxPopupEdit1Click(); });
        // The materials shown belong to the person of the row that was current when the button was
        // pressed. Moving to another row empties and hides the tree, so it does not show one
        // person's materials beside another's row.
        connect(cxGrid, &TDataGrid::currentRowChanged, this, [this](int) {
            tvArch1->clear();
            tvArch1->setVisible(false);
        });
    }
    // Kept apart from ADOQuery because the print statement differs from the listed one; the window
    // owns it as its parent.
    qryPrint = new TQueryDataSet(this);
    qryPrint->setObjectName(QStringLiteral("qryPrint"));
}

void TfrmArchRegisterSearch::bbSearchClick()
{
    archreg::TRegisterQuery q;
    // Skipping empty parts matters for an empty edit: a plain split would give one empty ID, while
    // this gives an empty list.
    q.unitIds = edtUnitID1->text().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    q.chargeBy = cmbChargeBy ? cmbChargeBy->currentText() : QString();
    q.prsName = edtPrsName1->text().trimmed();
    q.byFrom = DateOf(edtByDate1);
    q.byTo = DateOf(edtByDate2);
    // These four date editors are created only for WorkConfirm; for the other kinds the fields of
    // q keep their initial values.
    if (m_kind == TRegisterKind::WorkConfirm) {
        q.beginFrom = DateOf(edtBeginDate1);
        q.beginTo = DateOf(edtEndDate1);
        q.endFrom = DateOf(edtjsdate1);
        q.endTo = DateOf(edtjsdate2);
    }
    const SqlFragment list = archreg::RegisterQuerySql(m_kind, q);
    ADOQuery->SetSQL(list.sql, list.params);
    ADOQuery->Open();
    // Built from the same q as the list, so a later printout follows the filter of the last search
    // and not what has been typed since. The statement is only set here; print() runs it.
    const SqlFragment print = archreg::RegisterQueryPrintSql(m_kind, q);
    qryPrint->SetSQL(print.sql, print.params);
    cxPageControl1->setCurrentWidget(cxTabSheet1);
}

void TfrmArchRegisterSearch::bbSaveAsClick() { ExportGrid(cxGrid); }

void TfrmArchRegisterSearch::cxPopupEdit1Click()
{
    const int row = cxGrid->CurrentRow();
    // A missing tree covers the WorkConfirm kind, and a negative row covers a grid with no current
    // row; in these cases there is no person to look up.
    if (!tvArch1 || !ADOQuery->Active() || ADOQuery->IsEmpty() || row < 0)
        return;
    LoadPrsArchMaterials(tvArch1, VariantToText(ADOQuery->Value(row, QStringLiteral("PrsID"))));
    tvArch1->setVisible(true);
}

void TfrmArchRegisterSearch::print(bool design)
{
    // Without a search there is neither an open list nor a print statement, so nothing is printed.
    if (!ADOQuery->Active() || qryPrint->SQL().isEmpty())
        return;
    // The first printout after a search may open the data set, while a repeated one runs the
    // statement again, so it reads current rows. If either fails, no report is made.
    if (!(qryPrint->Active() ? qryPrint->Requery() : qryPrint->Open()))
        return;
    PrintListReport(cxGrid, qryPrint, m_layout, {{QStringLiteral("CorpName"), GetSysPara(QStringLiteral("CorpName"), QString())}}, design,
                    this);
}

// Print and preview take the same path; only the custom entry passes design as true.
void TfrmArchRegisterSearch::bbPrintClick() { print(false); }
void TfrmArchRegisterSearch::pbbPrintViewClick() { print(false); }
void TfrmArchRegisterSearch::pbbPrintCustomClick() { print(true); }

// ---- TfrmPrsWorkConfirmStat ----------------------------------------------------------------

TfrmPrsWorkConfirmStat::TfrmPrsWorkConfirmStat(QWidget* parent) : TfrmSearchForm(parent)
{
    SetCaption(QStringLiteral("人员招工备案统计"));
    bbSaveAs->setText(QStringLiteral("导出"));
    bbSaveAs->setVisible(true);
    for (QAction* a : {bbSave, bbDel, bbRefresh, bbFind, bbFilter})
        a->setVisible(false);
    using F = TQuickFilter;
    // As in the listing window, these lambdas use the edits only on a button press, after the
    // constructor has filled the members.
    auto pick = [this] { pickSomeUnits(this, edtUnitName1, edtUnitID1); };
    auto pickDept = [this] {
        auto* dlg = NewForm<TfrmSelectDept>(this);
        if (ExecDialog(dlg) == QDialog::Accepted) {
            // The ID and the name are taken together, and only on acceptance; Cancel leaves the
            // department chosen before.
            edtdeptid->setText(dlg->edtDeptID->text());
            edtdeptname->setText(dlg->edtDeptName->text());
        }
        delete dlg;
    };
    auto* bar = new TFilterPanel(
        QStringLiteral("pnlSearch"),
        {{.name = "edtUnitName1", .caption = "单位名称：", .kind = F::Unit, .idName = "edtUnitID1",
          .buttonName = "btnSelectUnit", .buttonCaption = "...", .onButton = pick, .width = 260},
         {.name = "edtjzdate1", .caption = "登记时间：", .kind = F::Date, .newRow = true},
         {.name = "edtjzdate2", .caption = "至", .kind = F::Date},
         {.name = "rgCustomType", .caption = "客户类型：", .kind = F::Radios, .items = {"全部", "劳务派遣", "人力资源外包"},
          .names = {"rbAll", "rbDispatch", "rbOutsource"}, .newRow = true},
         {.name = "edtdeptname", .caption = "选择部门：", .kind = F::Unit, .readOnly = false, .idName = "edtdeptid",
          .buttonName = "btnSelectDept", .buttonCaption = "选择", .onButton = pickDept, .newRow = true},
         {.name = "edtUnitSource", .caption = "所属：", .kind = F::List, .editable = true, .newRow = true},
         {.name = "cmbChargeBy", .caption = "专员：", .kind = F::List, .editable = true}},
        cxTabSheet2);
    (new QVBoxLayout(cxTabSheet2))->addWidget(bar);
    static_cast<QVBoxLayout*>(cxTabSheet2->layout())->addStretch(1);
    edtUnitName1 = bar->Editor<QLineEdit>(QStringLiteral("edtUnitName1"));
    edtUnitID1 = bar->IdEditor(QStringLiteral("edtUnitName1"));
    btnSelectUnit = bar->Button(QStringLiteral("edtUnitName1"));
    edtjzdate1 = bar->Editor<TDateEdit>(QStringLiteral("edtjzdate1"));
    edtjzdate2 = bar->Editor<TDateEdit>(QStringLiteral("edtjzdate2"));
    // The radio buttons are found by the names listed under .names, so this has to come after the
    // panel is built. Those names stand in the same order as the captions: rbDispatch carries
    // "劳务派遣" and rbOutsource "人力资源外包".
    rbAll = findChild<QRadioButton*>(QStringLiteral("rbAll"));
    rbDispatch = findChild<QRadioButton*>(QStringLiteral("rbDispatch"));
    rbOutsource = findChild<QRadioButton*>(QStringLiteral("rbOutsource"));
    edtdeptname = bar->Editor<QLineEdit>(QStringLiteral("edtdeptname"));
    edtdeptid = bar->IdEditor(QStringLiteral("edtdeptname"));
    btnSelectDept = bar->Button(QStringLiteral("edtdeptname"));
    edtUnitSource = bar->Editor<QComboBox>(QStringLiteral("edtUnitSource"));
    cmbChargeBy = bar->Editor<QComboBox>(QStringLiteral("cmbChargeBy"));
    cxGrid->SetColumns({{QStringLiteral("RowNo"), QStringLiteral("序号"), 50, TGridColumn::Number, 0},
                        {QStringLiteral("UnitName"), QStringLiteral("派遣单位"), 220},
                        {QStringLiteral("PrsCount"), QStringLiteral("备案人数"), 80, TGridColumn::Number, 0},
                        {QStringLiteral("Remark"), QStringLiteral("备注"), 160}});
    // Counting RowNo gives the number of companies listed, and the sum of PrsCount the persons
    // filed over all of them.
    cxGrid->SetSummaries({{QStringLiteral("RowNo"), TGridSummary::Count}, {QStringLiteral("PrsCount"), TGridSummary::Sum, 0}});
}

void TfrmPrsWorkConfirmStat::FormShow()
{
    TfrmSearchForm::FormShow();
    // The lists are filled when the window is shown, not in the constructor. Clearing first keeps
    // entries from doubling on a second showing, but it also drops the choice made before.
    edtUnitSource->clear();
    edtUnitSource->addItem(QString());
    edtUnitSource->addItems(GetDictValues(QStringLiteral("单位所属")));
    cmbChargeBy->clear();
    cmbChargeBy->addItem(QString());
    cmbChargeBy->addItems(GetChargeByList());
}

void TfrmPrsWorkConfirmStat::bbSearchClick()
{
    archreg::TFilingStatFilter f;
    f.unitIds = edtUnitID1->text().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    f.chargeBy = cmbChargeBy->currentText();
    f.unitSource = edtUnitSource->currentText();
    // The caption of the button is itself the filter value, so changing a caption in the
    // constructor changes the search. With "全部" checked neither test holds and the value stays
    // empty.
    f.customType = rbDispatch->isChecked() ? rbDispatch->text() : rbOutsource->isChecked() ? rbOutsource->text() : QString();
    // The department name can be edited by hand while the ID sits in a separate editor. Blanking
    // the name therefore has to drop the ID here, or the department picked earlier would still
    // limit the result.
    f.deptId = edtdeptname->text().trimmed().isEmpty() ? QString() : edtdeptid->text();
    f.byFrom = DateOf(edtjzdate1);
    f.byTo = DateOf(edtjzdate2);
    // This statement becomes the inner select s and must supply UnitID, UnitName and PrsCount. The
    // wrapper adds no parameters of its own, so q.params is passed on unchanged. Numbering and
    // final order use the same keys, so RowNo runs 1, 2, 3 down the list, with UnitID separating
    // companies of equal name.
    const SqlFragment q = archreg::FilingStatSql(f);
    // the row's position and an empty column for notes written by hand
    ADOQuery->SetSQL(QStringLiteral("select row_number() over (order by s.UnitName,s.UnitID) as RowNo,s.UnitID,s.UnitName,"
                                    "s.PrsCount,'' as Remark from (") +
                         q.sql + QStringLiteral(") s order by s.UnitName,s.UnitID"),
                     q.params);
    ADOQuery->Open();
    // The filters sit on the other tab, so the result has to be brought to the front.
    cxPageControl1->setCurrentWidget(cxTabSheet1);
}

void TfrmPrsWorkConfirmStat::bbSaveAsClick() { ExportGrid(cxGrid); }
