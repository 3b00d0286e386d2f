/*
 * Builds the archive maintenance window and drives its person grid from two sources: a unit picked
 * on the locating tab, or the conditions of the search tab. Both go through openPersons, which
 * also takes the deposit tab into account and remembers what was shown, so a tab change can repeat
 * it or be undone. Typed archive numbers are held in the grid until saved, and every path that
 * reads the rows again must settle them first. The detail pages follow the grid's current row
 * through showDetail.
 */
#include "archives/windows/person_arch_update.h"

#include "archives/logic/arch_maintenance.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/arch_tree.h"
#include "forms/pickers/pickers.h"
#include "forms/search/search_frames.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "foundation/sys_para.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>

namespace archmaintwindow {


using TDetailField = std::pair<const char*, const char*>;

// Each pair is a column name and its caption, laid out in this order by the page builder in
// FormCreate. The column names of the three tables share one map of text boxes, so a name must not
// occur in more than one of them.
const std::vector<TDetailField> kBasic = {
    {"PrsName", "姓名"},       {"Birthday", "出生日期"},   {"Native", "籍贯"},          {"HKKind", "户籍性质"},
    {"GraduteDate", "毕业日期"}, {"Nation", "民族"},         {"PrsStatus", "个人身份"},    {"HKAddress", "户口所在地"},
    {"GraduteSchool", "毕业学校"}, {"PrsCode", "身份证号"},  {"boolMarry", "婚姻状况"},    {"Sex", "性别"},
    {"HighestEdu", "最终学历"}, {"PolityVisage", "政治面貌"}, {"SpecName", "所学专业"}};
const std::vector<TDetailField> kArchive = {
    {"ArchNeed", "档案状态"}, {"ArchType", "档案性质"}, {"ArchCode", "档案编号"}, {"JYSYZH", "就业证号"},
    {"LDSCH", "劳动手册"},    {"ZRDate", "调转时间"},   {"ZCDate", "转出时间"},   {"XJDate", "新建时间"},
    {"ArchRemark", "档案备注"}};
const std::vector<TDetailField> kWork = {
    {"UnitName", "调往单位"}, {"ContractBeginDate", "合同起始"}, {"DeptName", "所在部门"}, {"Duty", "职务"},
    {"WorkStation", "工作岗位"}, {"UnitPrsID", "唯一编号"},      {"SendDate", "派遣时间"}, {"ContractStopDate", "合同终止"},
    {"ContractEndDate", "合同结束"}, {"Laborform", "用工形式"},  {"ContractType", "合同类型"}, {"WorkDate", "工作日期"},
    {"WorkAge", "工龄"},       {"PrsState", "员工状态"}};

std::vector<TGridColumn> personColumns()
{
    using C = TGridColumn;
    // The archive number appears twice in the grid: this first column is the one marked for
    // typing, while the later ArchCode column in the list is not.
    C code{QStringLiteral("ArchCode"), QStringLiteral("档案编号"), 90, C::Text};
    code.edit = C::Typed;
    return {code,
            {QStringLiteral("ByOprName"), QStringLiteral("登记人"), 70},
            {QStringLiteral("ByTime"), QStringLiteral("登记时间"), 90, C::Date},
            {QStringLiteral("boolArch"), QStringLiteral("是否确认"), 50, C::Check},
            {QStringLiteral("ArchDate"), QStringLiteral("确认时间"), 90, C::Date},
            {QStringLiteral("PrsName"), QStringLiteral("姓名"), 80},
            {QStringLiteral("PrsID"), QStringLiteral("编号"), 70},
            {QStringLiteral("PrsState"), QStringLiteral("员工状态"), 60},
            {QStringLiteral("PrsCode"), QStringLiteral("身份证号"), 140},
            {QStringLiteral("Sex"), QStringLiteral("性别"), 40},
            {QStringLiteral("UnitName"), QStringLiteral("派往单位"), 160},
            {QStringLiteral("SubUnitName"), QStringLiteral("二级单位"), 100},
            {QStringLiteral("DeptName"), QStringLiteral("所在部门"), 90},
            {QStringLiteral("Duty"), QStringLiteral("职务"), 70},
            {QStringLiteral("ContractStopDate"), QStringLiteral("解除合同时间"), 90, C::Date},
            {QStringLiteral("SendDate"), QStringLiteral("派遣时间"), 90, C::Date},
            {QStringLiteral("ContractType"), QStringLiteral("合同类型"), 80},
            {QStringLiteral("ContractBeginDate"), QStringLiteral("合同开始"), 90, C::Date},
            {QStringLiteral("ContractEndDate"), QStringLiteral("合同结束"), 90, C::Date},
            {QStringLiteral("BankName"), QStringLiteral("开户行"), 100},
            {QStringLiteral("BankAccount"), QStringLiteral("银行账号"), 120},
            {QStringLiteral("Nation"), QStringLiteral("民族"), 50},
            {QStringLiteral("PrsStatus"), QStringLiteral("个人身份"), 70},
            {QStringLiteral("Laborform"), QStringLiteral("用工形式"), 70},
            {QStringLiteral("Birthday"), QStringLiteral("出生日期"), 90, C::Date},
            {QStringLiteral("ArchCode"), QStringLiteral("档案编号"), 90},
            {QStringLiteral("ArchNeed"), QStringLiteral("档案状态"), 70},
            {QStringLiteral("ArchType"), QStringLiteral("档案性质"), 70},
            {QStringLiteral("HKKind"), QStringLiteral("户籍性质"), 70},
            {QStringLiteral("HKAddress"), QStringLiteral("户口所在地"), 140},
            {QStringLiteral("boolMarry"), QStringLiteral("婚姻状况"), 60},
            {QStringLiteral("boolChild"), QStringLiteral("生育情况"), 60},
            {QStringLiteral("JYSYZH"), QStringLiteral("就业失业证编号"), 110},
            {QStringLiteral("LDSCH"), QStringLiteral("劳动手册编号"), 100},
            {QStringLiteral("Remark"), QStringLiteral("备注"), 120}};
}

// Enter in a drop-down of the conditions runs the search, as it does in the
// text fields.
class TEnterSearches : public QObject
{
public:
    // The search is passed in as a function, so one filter object can serve several drop-downs. It
    // is a child of the given parent and is deleted with it.
    TEnterSearches(QObject* parent, std::function<void()> search) : QObject(parent), m_search(std::move(search)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Qt reports the main Enter key as Key_Return and the keypad one as Key_Enter, so both
            // are tested. Returning true ends the event here, and the drop-down never handles that
            // key press itself.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_search();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_search;
};

}  // namespace archmaintwindow

using namespace archmaintwindow;

TfrmPersonArchUpdate::TfrmPersonArchUpdate(QWidget* parent) : TfrmListForm(parent) {}

// Describes the grid, builds the panels in code and connects the signals last. The described
// statement has the condition 1=2 and so yields no rows; together with openOnShow = false this
// leaves the grid without persons until openPersons sets a real query.
void TfrmPersonArchUpdate::FormCreate()
{
    TfrmListForm::FormCreate();
    Describe({.caption = QStringLiteral("人员档案维护"),
              .table = QStringLiteral("E_UnitPerson"),
              .key = QStringLiteral("ID"),
              .sql = QStringLiteral("select ID,PrsID,UnitID,ArchCode,boolArch from E_UnitPerson where 1=2"),
              .columns = personColumns(),
              .show = {QStringLiteral("bbSave"), QStringLiteral("bbFilter"), QStringLiteral("bbFind"), QStringLiteral("bbSetCol"),
                       QStringLiteral("bbRefresh"), QStringLiteral("bbSaveAs")},
              .hide = {QStringLiteral("bbAdd"), QStringLiteral("bbEdit"), QStringLiteral("bbDel"), QStringLiteral("bbSearch"),
                       QStringLiteral("bbSelect"), QStringLiteral("bbPrint")},
              .actions = {{QStringLiteral("bbAllUnit"), QStringLiteral("单位全体"), [this] { bbAllUnitClick(); }},
                          {QStringLiteral("bbToNoArch"), QStringLiteral("未存档"), [this] { bbToNoArchClick(); }}},
              .editWrite = TEditWrite::OnSave,
              .openOnShow = false});
    bbAllUnit = ToolItem(QStringLiteral("bbAllUnit"));
    bbToNoArch = ToolItem(QStringLiteral("bbToNoArch"));
    // a refusal is shown by the grid once its write is over
    cxGrid->SetReasonedRowWriter([](const QString& key, const QHash<QString, QString>& fields, QString* refusal) {
        // Of the changed fields only ArchCode is stored, whatever the case of its name; others are
        // passed over and the row still counts as written. The number is trimmed first, and an
        // emptied cell does reach SaveArchCode as an empty string. On failure the refusal text is
        // filled in by SaveArchCode.
        for (auto it = fields.cbegin(); it != fields.cend(); ++it)
            if (it.key().compare(QLatin1String("ArchCode"), Qt::CaseInsensitive) == 0 &&
                !archmaint::SaveArchCode(key.toLongLong(), it.value().trimmed(), refusal))
                return false;
        return true;
    });

    // The cast is unchecked, so Panel1 must have a QVBoxLayout. The search tabs are inserted at
    // its top, while the button row and the detail pages are added at its end.
    auto* panel = static_cast<QVBoxLayout*>(Panel1->layout());
    // the left panel: 定位 and 查询
    auto* left = NewNamed<QTabWidget>(QStringLiteral("pcLeft"), Panel1);
    auto* locate = new QWidget;
    auto* locateBox = new QVBoxLayout(locate);
    auto* unitRow = new QHBoxLayout;
    unitRow->addWidget(new QLabel(QStringLiteral("单位名称："), locate));
    edtselectunitname = NewNamed<QLineEdit>(QStringLiteral("edtselectunitname"), locate);
    unitRow->addWidget(edtselectunitname, 1);
    locateBox->addLayout(unitRow);
    qryUnits = new TQueryDataSet(this);
    grdUnits = NewNamed<TDataGrid>(QStringLiteral("grdUnits"), locate);
    grdUnits->SetDataSet(qryUnits);
    grdUnits->SetColumns({{QStringLiteral("UnitID"), QStringLiteral("单位编号"), 70, TGridColumn::Auto, -1, false},
                          {QStringLiteral("UnitName"), QStringLiteral("单位名称"), 220}});
    grdUnits->setMaximumHeight(140);
    locateBox->addWidget(grdUnits);
    left->addTab(locate, QStringLiteral("定位"));
    auto* search = new QWidget;
    auto* form = new QGridLayout(search);
    form->addWidget(new QLabel(QStringLiteral("请按照下列条件组合搜索："), search), 0, 0, 1, 6);
    // Builds a caption and its text box in neighbouring grid columns and makes Enter run the
    // search. For example, row 1 and column 2 put the caption in column 2 and the box in column 3,
    // so the next pair starts at column 4.
    auto line = [&](const char* name, const char* caption, int row, int col) {
        auto* e = NewNamed<QLineEdit>(QString::fromLatin1(name), search);
        form->addWidget(new QLabel(QString::fromUtf8(caption), search), row, col);
        form->addWidget(e, row, col + 1);
        connect(e, &QLineEdit::returnPressed, this, [this] { btnSearchPrsClick(); });
        return e;
    };
    edtPrsName = line("edtPrsName", "姓名：", 1, 0);
    edtPrsCode = line("edtPrsCode", "身份证号：", 1, 2);
    edtUnitName = line("edtUnitName", "派往单位：", 1, 4);
    // The unit name is for display only: the search reads the hidden edtUnitID. The two are set
    // and cleared together, and free typing here would let them disagree.
    edtUnitName->setReadOnly(true);
    edtUnitID = NewNamed<QLineEdit>(QStringLiteral("edtUnitID"), search);
    edtUnitID->hide();
    auto* pick = NewButton(QStringLiteral("btnSelectUnit"), QStringLiteral("..."), search);
    form->addWidget(pick, 1, 6);
    edtInsureCode = line("edtInsureCode", "保险编号：", 2, 0);
    edtArchCode = line("edtArchCode", "档案编号：", 2, 2);
    cmbPrsState = NewNamed<QComboBox>(QStringLiteral("cmbPrsState"), search);
    // The blank entry has to stay first in both drop-downs, because btnClearClick resets them by
    // selecting index 0.
    cmbPrsState->addItems({QString(), QStringLiteral("在职"), QStringLiteral("离职")});
    form->addWidget(new QLabel(QStringLiteral("人员状态："), search), 3, 0);
    form->addWidget(cmbPrsState, 3, 1);
    cmbArchNeed = NewNamed<QComboBox>(QStringLiteral("cmbArchNeed"), search);
    cmbArchNeed->addItems({QString(), QStringLiteral("需新建"), QStringLiteral("需调转"), QStringLiteral("已新建"),
                           QStringLiteral("已调转"), QStringLiteral("已转出")});
    form->addWidget(new QLabel(QStringLiteral("档案状态："), search), 3, 2);
    form->addWidget(cmbArchNeed, 3, 3);
    auto* enter = new TEnterSearches(this, [this] { btnSearchPrsClick(); });
    cmbPrsState->installEventFilter(enter);
    cmbArchNeed->installEventFilter(enter);
    FrameSingleSearch1 = NewNamed<TFrameSingleSearch>(QStringLiteral("FrameSingleSearch1"), search);
    FrameSingleSearch1->FTableName = QStringLiteral("e_Unitperson");
    form->addWidget(new QLabel(QStringLiteral("自定义："), search), 4, 0);
    form->addWidget(FrameSingleSearch1, 4, 1, 1, 4);
    btnSearchPrs = NewButton(QStringLiteral("btnSearchPrs"), QStringLiteral("搜索"), search);
    btnClear = NewButton(QStringLiteral("btnClear"), QStringLiteral("清空"), search);
    form->addWidget(btnSearchPrs, 5, 1);
    form->addWidget(btnClear, 5, 2);
    left->addTab(search, QStringLiteral("查询"));
    panel->insertWidget(0, left);

    // under the grid: the deposit view, 确认, the number
    auto* under = new QHBoxLayout;
    // The order of these tabs carries meaning: applyView and openPersons test for index 0 as not
    // deposited and index 1 as deposited.
    tbArchView = NewNamed<QTabBar>(QStringLiteral("tbArchView"), Panel1);
    tbArchView->addTab(QStringLiteral("未存档"));
    tbArchView->addTab(QStringLiteral("已存档"));
    under->addWidget(tbArchView);
    btnYes = NewButton(QStringLiteral("btnYes"), QStringLiteral("确认"), Panel1);
    under->addWidget(btnYes);
    under->addStretch(1);
    under->addWidget(new QLabel(QStringLiteral("档案号："), Panel1));
    edtArch = NewNamed<QLineEdit>(QStringLiteral("edtArch"), Panel1);
    under->addWidget(edtArch);
    btnCreate = NewButton(QStringLiteral("btnCreate"), QStringLiteral("生成"), Panel1);
    under->addWidget(btnCreate);
    panel->addLayout(under);

    // the read-only detail panel
    pcDetail = NewNamed<QTabWidget>(QStringLiteral("pcDetail"), Panel1);
    // Lays out three caption and box pairs per row and returns the layout so that more can be
    // added. The field with i = 4 goes to row 1, with its caption in column 2 and its box in
    // column 3. Boxes are stored under the lower-cased column name, which showDetail later uses to
    // fetch the value.
    auto page = [&](const std::vector<TDetailField>& fields, const QString& caption) {
        auto* w = new QWidget;
        auto* g = new QGridLayout(w);
        int i = 0;
        for (const auto& [column, label] : fields) {
            auto* e = new QLineEdit(w);
            e->setReadOnly(true);
            g->addWidget(new QLabel(QString::fromUtf8(label), w), i / 3, (i % 3) * 2);
            g->addWidget(e, i / 3, (i % 3) * 2 + 1);
            m_detail.insert(QString::fromLatin1(column).toLower(), e);
            ++i;
        }
        pcDetail->addTab(w, caption);
        return static_cast<QGridLayout*>(w->layout());
    };
    page(kBasic, QStringLiteral("基本信息"));
    QGridLayout* arch = page(kArchive, QStringLiteral("档案信息"));
    tvArch1 = NewNamed<QTreeWidget>(QStringLiteral("tvArch1"), pcDetail);
    PrepareMaterialPopup(tvArch1);
    // The nine archive fields take rows 0 to 2, so the tree in row 4 has room below them. Up to
    // twelve fields would still fit; a thirteenth would land in row 4 as well.
    arch->addWidget(new QLabel(QStringLiteral("档案信息："), pcDetail), 4, 0);
    arch->addWidget(tvArch1, 4, 1, 1, 5);
    page(kWork, QStringLiteral("工作信息"));
    pcDetail->setMaximumHeight(220);
    panel->addWidget(pcDetail);

    connect(edtselectunitname, &QLineEdit::textChanged, this, [this] { openUnits(); });
    // Loads the persons of the unit in the given row. If the person grid could not be left, the
    // unit grid is put back to the unit whose persons are still shown. Both signals are connected
    // so that clicking the row that is already current can load it again.
    const auto unitClicked = [this](int row) {
        if (row >= 0 && qryUnits->Active() && !openPersons(VariantToText(qryUnits->Value(row, QStringLiteral("UnitID")))))
            backToShownClient();
    };
    connect(grdUnits, &TDataGrid::currentRowChanged, this, unitClicked);
    connect(grdUnits, &TDataGrid::currentRowClicked, this, unitClicked);
    connect(pick, &QPushButton::clicked, this, [this] {
        auto* dlg = NewForm<TfrmSelectUnit>(this);
        // The picked unit is taken over only when the dialog was accepted with a row selected;
        // otherwise the earlier condition stays. The dialog is read before it is deleted.
        if (ExecDialog(dlg) == QDialog::Accepted && dlg->HasCurrentRow()) {
            edtUnitName->setText(dlg->UnitName());
            edtUnitID->setText(dlg->UnitID());
        }
        delete dlg;
    });
    connect(btnSearchPrs, &QPushButton::clicked, this, [this] { btnSearchPrsClick(); });
    connect(btnClear, &QPushButton::clicked, this, [this] { btnClearClick(); });
    connect(btnYes, &QPushButton::clicked, this, [this] { btnYesClick(); });
    connect(btnCreate, &QPushButton::clicked, this, [this] { btnCreateClick(); });
    connect(tbArchView, &QTabBar::currentChanged, this, [this](int index) { applyView(index); });
    connect(cxGrid, &TDataGrid::currentRowChanged, this, [this](int row) { showDetail(row); });
    // The material tree is loaded only while its page is in front, so turning the page has to fill
    // the details again.
    connect(pcDetail, &QTabWidget::currentChanged, this, [this] { showDetail(cxGrid->CurrentRow()); });
}

void TfrmPersonArchUpdate::FormShow()
{
    TfrmListForm::FormShow();
    FrameSingleSearch1->LoadQueryFields();
    openUnits();
    tbArchView->setCurrentIndex(0);
    // Called directly because QTabBar sends no currentChanged when index 0 is already selected,
    // and the buttons that depend on the tab would then keep their initial visibility.
    applyView(0);
    pcDetail->setCurrentIndex(0);
}

// Runs at first show and again at each change of the name box, so the unit list narrows while
// typing.
void TfrmPersonArchUpdate::openUnits()
{
    const SqlFragment q = archmaint::UnitListSql(edtselectunitname->text());
    qryUnits->SetSQL(q.sql, q.params);
    qryUnits->Open();
}

// Reads the persons of one unit, or runs the search conditions when unitId is empty. Returns false
// with the shown rows and the remembered state untouched if the custom condition is refused or the
// held edits cannot be settled; callers use that to put their own selection back.
bool TfrmPersonArchUpdate::openPersons(const QString& unitId)
{
    const archmaint::TDepositView view =
        tbArchView->currentIndex() == 1 ? archmaint::TDepositView::Deposited : archmaint::TDepositView::NotDeposited;
    SqlFragment q;
    if (!unitId.isEmpty()) {
        q = archmaint::PersonsOfUnitSql(unitId, view);
    } else {
        archmaint::TMaintSearch s;
        s.prsName = edtPrsName->text();
        s.prsCode = edtPrsCode->text();
        s.unitId = edtUnitID->text();
        s.insureCode = edtInsureCode->text();
        s.prsState = cmbPrsState->currentText();
        s.archNeed = cmbArchNeed->currentText();
        s.archCode = edtArchCode->text();
        SqlFragment frame;
        if (!FrameSingleSearch1->GetConditionClause(frame))
            return false;   // the frame has said why: nothing is read
        s.frame = frame;
        q = archmaint::SearchSql(s, view);
    }
    // Edits are settled only after the query has been built, so a faulty condition does not raise
    // the question about them. The members below change only past this point and therefore
    // describe the rows actually on screen.
    if (!cxGrid->SettleEdits())
        return false;
    // An empty m_unitId records that the rows came from a search; applyView passes it back in to
    // repeat the same kind of reading.
    m_unitId = unitId;
    m_searched = true;
    m_view = tbArchView->currentIndex();
    ADOQuery->SetSQL(q.sql, q.params);
    ADOQuery->Open();
    showDetail(cxGrid->CurrentRow());
    return true;
}

// Puts the unit grid back on the unit whose persons are listed. The row is -1 when the persons
// came from a search or the unit list is not open.
void TfrmPersonArchUpdate::backToShownClient()
{
    const int row = m_unitId.isEmpty() || !qryUnits->Active() ? -1 : qryUnits->Locate(QStringLiteral("UnitID"), m_unitId);
    grdUnits->PutBackRow(row);
}

// 未存档 lists the persons not deposited, 已存档 the deposited ones; the
// tab goes back when the rows shown could not be left.
void TfrmPersonArchUpdate::applyView(int index)
{
    // Before the first reading there is nothing to repeat, so only the buttons change. The tab bar
    // has already moved when this runs, while m_view still holds the old index: going from 0 to 1
    // with a refusal returns to 0.
    if (m_searched && !openPersons(m_unitId)) {
        // Without the blocker, setting the tab back would send currentChanged and enter this
        // method again.
        const QSignalBlocker quiet(tbArchView);
        tbArchView->setCurrentIndex(m_view);
        return;
    }
    // openPersons sets this too, but it is skipped before the first reading, and the tab must be
    // remembered then as well.
    m_view = index;
    btnYes->setVisible(index == 0);
    bbToNoArch->setVisible(index == 1);
}

// Fills the boxes from the given row, or blanks them when the data set is closed or the row lies
// outside it, as with -1 for no current row. The tree is emptied in each case, so materials of the
// previous person never remain beside the new one.
void TfrmPersonArchUpdate::showDetail(int row)
{
    const bool shown = ADOQuery->Active() && row >= 0 && row < ADOQuery->rowCount();
    for (auto it = m_detail.cbegin(); it != m_detail.cend(); ++it)
        it.value()->setText(shown ? VariantToText(ADOQuery->Value(row, it.key())) : QString());
    tvArch1->clear();
    if (shown && pcDetail->currentIndex() == 1)
        LoadPrsArchMaterials(tvArch1, VariantToText(ADOQuery->Value(row, QStringLiteral("PrsID"))));
}

void TfrmPersonArchUpdate::btnSearchPrsClick()
{
    // The empty unit ID is what selects the search conditions in openPersons.
    openPersons(QString());
}

void TfrmPersonArchUpdate::btnClearClick()
{
    for (QLineEdit* e : {edtPrsName, edtPrsCode, edtUnitName, edtUnitID, edtInsureCode, edtArchCode})
        e->clear();
    cmbPrsState->setCurrentIndex(0);
    cmbArchNeed->setCurrentIndex(0);
    FrameSingleSearch1->Clear();
}

// Shows the unit of the current person by turning it into a search: the other conditions are
// cleared, the unit is entered and the search is run. The deposit tab still applies, so the result
// covers the unit within the chosen view.
void TfrmPersonArchUpdate::bbAllUnitClick()
{
    // the conditions are replaced only once the rows shown can be left
    if (!cxGrid->SettleEdits())
        return;
    const int row = cxGrid->CurrentRow();
    const QString unitId = ADOQuery->Active() && row >= 0 ? VariantToText(ADOQuery->Value(row, QStringLiteral("UnitID"))) : QString();
    if (unitId.isEmpty()) {
        MsgBox(QStringLiteral("当前人员没有所在单位"), kHint, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The name is read while the current person's row is still loaded, as the search at the end
    // replaces the rows.
    const QString unitName = VariantToText(ADOQuery->Value(row, QStringLiteral("UnitName")));
    btnClearClick();
    edtUnitID->setText(unitId);
    edtUnitName->setText(unitName);
    btnSearchPrsClick();
}

// Returns to a position, not to a person. When the person has dropped out of the view, the one
// after moves into that row; if the last of five rows (row 4) drops out, four remain, 4 < 4 fails
// and no row is set.
void TfrmPersonArchUpdate::requeryAt(int row)
{
    ADOQuery->Requery();
    if (row >= 0 && row < ADOQuery->rowCount())
        cxGrid->SetCurrentRow(row);
}

// Marks the current person's archive as deposited. The user's consent comes first, then the held
// edits, then the write; stopping at either of the first two leaves the deposit unchanged, and a
// failed write shows its reason without reading the rows again.
void TfrmPersonArchUpdate::btnYesClick()
{
    const int row = cxGrid->CurrentRow();
    if (!ADOQuery->Active() || row < 0)
        return;
    if (MsgBox(QStringLiteral("确定要确认此档案已入档案室吗？"), kWarn, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    // the rows are read again after it: the numbers typed are asked about first
    if (!cxGrid->SettleEdits())
        return;
    QString error;
    if (!archmaint::ConfirmDeposit(ADOQuery->Value(row, QStringLiteral("ID")).toLongLong(), &error)) {
        MsgBox(QStringLiteral("错误原因：") + error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;
    }
    requeryAt(row);
}

// The counterpart of btnYesClick, offered on the deposited tab, with the same order of consent,
// held edits, write and reading again.
void TfrmPersonArchUpdate::bbToNoArchClick()
{
    const int row = cxGrid->CurrentRow();
    if (!ADOQuery->Active() || row < 0)
        return;
    if (MsgBox(QStringLiteral("确定要更新成未存档吗？"), kWarn, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    // the rows are read again after it: the numbers typed are asked about first
    if (!cxGrid->SettleEdits())
        return;
    QString error;
    if (!archmaint::ClearDeposit(ADOQuery->Value(row, QStringLiteral("ID")).toLongLong(), &error)) {
        MsgBox(QStringLiteral("错误原因：") + error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;
    }
    requeryAt(row);
}

// Proposes the next number for the current person's unit and only places it in edtArch; it is
// stored when bbSaveClick runs. An empty answer also clears whatever was in the box, and the user
// is asked to type a number.
void TfrmPersonArchUpdate::btnCreateClick()
{
    const int row = cxGrid->CurrentRow();
    if (!ADOQuery->Active() || row < 0)
        return;
    const QString next = GetNextArchCode(VariantToText(ADOQuery->Value(row, QStringLiteral("UnitID"))));
    edtArch->setText(next);
    if (next.isEmpty())
        MsgBox(QStringLiteral("当前单位还没有可续编的档案号（柜号-编号），请直接输入档案号！"), kHint, MB_OK | MB_ICONINFORMATION);
}

// Saves in two steps: first the numbers typed into the grid, then the one in edtArch for the
// current row. A refusal in the first step stops the second. Where the current row has both, the
// number from edtArch is written last and stays.
void TfrmPersonArchUpdate::bbSaveClick()
{
    if (cxGrid->HasHeldEdits() && !cxGrid->SaveEdits())
        return;
    const int row = cxGrid->CurrentRow();
    // An empty or blank edtArch means there is nothing further to save, so this path cannot erase
    // a number; the grid cells are already written by then.
    if (edtArch->text().trimmed().isEmpty() || !ADOQuery->Active() || row < 0)
        return;
    QString error;
    if (!archmaint::SaveArchCode(ADOQuery->Value(row, QStringLiteral("ID")).toLongLong(), edtArch->text().trimmed(), &error)) {
        MsgBox(QStringLiteral("错误原因：") + error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;
    }
    // Reading again brings the stored number into the grid, since this write went past the grid's
    // own editing.
    requeryAt(row);
}
