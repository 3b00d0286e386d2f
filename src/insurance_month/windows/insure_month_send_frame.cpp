/*
 * Loads a month's insured persons into five tabs, one per person set, and prints, exports or hands
 * them to outside tools; it also locks and unlocks insurance codes. Picking a kind sets the hidden
 * kind field, rebuilds columns and lists and empties the tabs. A load turns the fields into a
 * filter, gives each tab a plain and a joined statement and stores the filter in the tab. Reports
 * and tools select their rows by that stored filter, so later edits in the fields do not affect
 * them until the next load.
 */
#include "insurance_month/windows/insure_month_send_frame.h"

#include "insurance/windows/kind_chooser.h"
#include "forms/base/flow_layout.h"
#include "forms/base/named_widgets.h"
#include "forms/base/pick_only.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_columns.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "foundation/dialect.h"
#include "foundation/lookups.h"
#include "foundation/message_box.h"
#include "foundation/program_start.h"
#include "foundation/statements.h"
#include "foundation/tool_handoff.h"
#include "insurance_month/logic/month_list.h"
#include "insurance_month/windows/month_report.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace monthsend;

namespace {

const QString kTitle = QStringLiteral("提示");

void info(const QString& text) { MsgBox(text, kTitle, MB_OK | MB_ICONINFORMATION); }
// Any answer other than Yes counts as no.
bool askYes(const QString& text) { return MsgBox(text, kTitle, MB_YESNO | MB_ICONQUESTION) == IDYES; }

// An editable list accepts text that is not among its entries, so its readers use currentText and
// must expect unknown values. The others are made pick-only.
QComboBox* newList(const QString& name, bool editable, QWidget* parent)
{
    auto* box = NewNamed<QComboBox>(name, parent);
    box->setEditable(editable);
    box->setMinimumWidth(120);
    if (!editable)
        MakePickOnly(box);
    return box;
}

using gridcol::col;
using gridcol::money;
using gridcol::text;
TGridColumn rate(const QString& field, const QString& caption) { return gridcol::rate(field, caption); }

}  // namespace

// designCaption shows until a kind is picked; from then on the caption is the kind's name followed
// by title, set in rbType1Click.
TfrmInsureMonthSendFrame::TfrmInsureMonthSendFrame(SendWindow window, const QString& designCaption, const QString& title,
                                                   QWidget* parent)
    : TfrmBaseForm(parent), m_window(window), m_title(title)
{
    setWindowTitle(designCaption);
    const bool check = IsCheckWindow(window);

    dxBarManager1 = NewNamed<QToolBar>(QStringLiteral("dxBarManager1"), this);
    FormLayout()->addWidget(dxBarManager1);
    barClose = AddToolItem(dxBarManager1, QStringLiteral("barClose"), QStringLiteral("退出(&X)"), true, [this] { Close(); });

    edtInsureType = NewNamed<QLineEdit>(QStringLiteral("edtInsureType"), this);
    edtInsureType->setVisible(false);
    // A window for A04 alone gets no chooser, so its rbType entries stay null and rbType1Click has
    // to test them.
    if (!IsA04Window(window)) {
        pnlInsureTypeSel = NewKindChooser(this, rbType, [this] { rbType1Click(); });
        FormLayout()->addWidget(pnlInsureTypeSel);
    }

    auto* split = new QSplitter(Qt::Horizontal, this);
    FormLayout()->addWidget(split, 1);

    auto* left = new QWidget(split);
    auto* leftBox = new QVBoxLayout(left);
    auto* form = new QFormLayout;
    auto* monthRow = new QHBoxLayout;
    edtTheMonth = NewNamed<QLineEdit>(QStringLiteral("edtTheMonth"), left);
    Image1 = NewNamed<QToolButton>(QStringLiteral("Image1"), left);
    Image1->setText(QStringLiteral("查找"));
    monthRow->addWidget(edtTheMonth);
    monthRow->addWidget(Image1);
    form->addRow(QStringLiteral("自然月份："), monthRow);
    edtUnitInsureCode = newList(QStringLiteral("edtUnitInsureCode"), false, left);
    form->addRow(QStringLiteral("单位保险号："), edtUnitInsureCode);
    cmbInsureSubType = newList(QStringLiteral("cmbInsureSubType"), true, left);
    form->addRow(QStringLiteral("保险类型："), cmbInsureSubType);
    leftBox->addLayout(form);
    btnLoadData = NewNamed<QPushButton>(QStringLiteral("btnLoadData"), QStringLiteral("调入数据"), left);
    btnLock = NewNamed<QPushButton>(QStringLiteral("btnLock"), QStringLiteral("锁定该保险号"), left);
    btnUnLock = NewNamed<QPushButton>(QStringLiteral("btnUnLock"), QStringLiteral("该保险号核对正确并解锁"), left);
    for (QPushButton* b : {btnLoadData, btnLock, btnUnLock})
        leftBox->addWidget(b);
    // Exactly one of the two buttons shows: the check windows unlock, the others lock.
    btnLock->setVisible(!check);
    btnUnLock->setVisible(check);
    leftBox->addStretch();

    auto* right = new QWidget(split);
    auto* rightBox = new QVBoxLayout(right);
    cxPageControl2 = NewNamed<QTabWidget>(QStringLiteral("cxPageControl2"), right);
    rightBox->addWidget(cxPageControl2);
    split->setStretchFactor(1, 4);

    // names: grid, plain, joined, report list, print, design, export, tools, change types
    const char* normal[] = {"cxGridPrs", "ADOQueryPrs", "ADOQueryPrsAndPrs", "cmbNormalOrder", "cxButton1", "cxButton9", "cxButton2",
                            "cmbNormalInteface", nullptr};
    // The entries are read by position, so their order must match in all five arrays. Only the add
    // and remove sets have a ninth name; the others hold nullptr there and get no change type
    // list.
    const char* add[] = {"cxGridChange", "ADOQuerychange", "ADOQuerychangeAndPrs", "cmbAddOrder", "cxButton3", "cxButton10", "cxButton4",
                         "cmbAddInteface", "cmbAddChangeType"};
    const char* del[] = {"cxGridChangeDel", "ADOQuerychangeDel", "ADOQuerychangeDelAndPrs", "cmbDelOrder", "cxButton5", "cxButton11",
                         "cxButton6", "cmbDelInteface", "cmbDelChangeType"};
    const char* bk[] = {"cxGridBK", "ADOQueryBK", "ADOQueryBKAndPrs", "cmbBkOrder", "cxButton7", "cxButton12", "cxButton8",
                        "cmbBkInteface", nullptr};
    const char* basic[] = {"cxGridBasic", "ADOQueryBasic", "ADOQueryBasicAndPrs", "cmbBasicOrder", "cxButton14", "cxButton15",
                           "cxButton13", "cmbBasicInteface", nullptr};
    // Builds one page and wires its controls. Capturing by reference works because the lambda is
    // called only inside this constructor; the click handlers live longer and therefore capture
    // set by value.
    const auto tab = [&](PersonSet set, const QString& caption, const char** names) {
        // The enum value is the array index. applyKindColumns relies on the same numbers: 0 for
        // Normal, 3 for BackPay and 4 for BaseChange.
        TSendTab& t = m_tabs[int(set)];
        t.set = set;
        auto* page = new QWidget(cxPageControl2);
        auto* box = new QVBoxLayout(page);
        t.grid = NewNamed<TDataGrid>(QLatin1String(names[0]), page);
        // Both datasets get the grid as their parent, so they live as long as it does. One feeds
        // the grid; the other holds its statement unopened.
        t.plain = new TQueryDataSet(t.grid);
        t.plain->setObjectName(QLatin1String(names[1]));
        t.joined = new TQueryDataSet(t.grid);
        t.joined->setObjectName(QLatin1String(names[2]));
        // the send window shows the persons joined with their data where it prints them
        t.gridShowsJoined = m_window == SendWindow::Send ? set != PersonSet::BaseChange
                          : m_window == SendWindow::A04Send ? (set == PersonSet::Add || set == PersonSet::Remove)
                                                            : false;
        // The grid is bound here once. Opening, clearing and the print checks pick their dataset
        // by the same flag, so changing the flag later without binding again would leave the grid
        // on the wrong one.
        t.grid->SetDataSet(t.gridShowsJoined ? t.joined : t.plain);
        box->addWidget(t.grid, 1);
        // the bar under the grid wraps in a narrow window instead of widening
        // it; a list stays beside its label
        auto* barBox = new QWidget(page);
        auto* bar = new TFlowLayout(barBox);
        bar->setContentsMargins(0, 0, 0, 0);
        const auto labelled = [&](const QString& label, QComboBox* list) {
            auto* pair = new QWidget(barBox);
            auto* row = new QHBoxLayout(pair);
            row->setContentsMargins(0, 0, 0, 0);
            row->addWidget(new QLabel(label, pair));
            row->addWidget(list);
            bar->addWidget(pair);
        };
        t.cmbOrder = newList(QLatin1String(names[3]), true, page);
        labelled(QStringLiteral("打印格式："), t.cmbOrder);
        t.btnPrint = NewNamed<QPushButton>(QLatin1String(names[4]), QStringLiteral("打印(&P)"), page);
        t.btnDesign = NewNamed<QPushButton>(QLatin1String(names[5]), QStringLiteral("设计"), page);
        t.btnDesign->setToolTip(QStringLiteral("设计"));
        t.btnExport = NewNamed<QPushButton>(QLatin1String(names[6]), QStringLiteral("导出(&E)"), page);
        for (QPushButton* b : {t.btnPrint, t.btnDesign, t.btnExport})
            bar->addWidget(b);
        t.cmbInteface = newList(QLatin1String(names[7]), false, page);
        labelled(QStringLiteral("接口："), t.cmbInteface);
        // In a check window no change type list is built even where a name is given. cmbChangeType
        // then stays null, which is why its later uses test it.
        if (names[8] && !check) {
            t.cmbChangeType = newList(QLatin1String(names[8]), true, page);
            labelled(QStringLiteral("变动类型："), t.cmbChangeType);
            // Picking a change type reloads this tab alone, not the other four.
            connect(t.cmbChangeType, qOverload<int>(&QComboBox::activated), this, [this, set] { ChangeTypeCloseUp(int(set)); });
        }
        box->addWidget(barBox);
        cxPageControl2->addTab(page, caption);
        connect(t.btnPrint, &QPushButton::clicked, this, [this, set] { PrintClick(int(set)); });
        connect(t.btnDesign, &QPushButton::clicked, this, [this, set] { DesignClick(int(set)); });
        // Only the grid pointer is copied into the handler; capturing t by value would copy the
        // whole tab record.
        connect(t.btnExport, &QPushButton::clicked, this, [g = t.grid] { ExportGrid(g); });
        connect(t.cmbInteface, qOverload<int>(&QComboBox::activated), this,
                [this, set] { cmbAddIntefacePropertiesCloseUp(int(set)); });
    };
    // The order of these calls is the order of the pages, so the normal persons are page 0, the
    // one InitInsureType returns to.
    tab(PersonSet::Normal, QStringLiteral("正常人员"), normal);
    tab(PersonSet::Add, QStringLiteral("增加人员"), add);
    tab(PersonSet::Remove, QStringLiteral("减少人员"), del);
    tab(PersonSet::BackPay, QStringLiteral("补缴人员"), bk);
    tab(PersonSet::BaseChange, QStringLiteral("基数变更"), basic);

    connect(Image1, &QToolButton::clicked, this, &TfrmInsureMonthSendFrame::Image1Click);
    connect(btnLoadData, &QPushButton::clicked, this, &TfrmInsureMonthSendFrame::btnLoadDataClick);
    connect(btnLock, &QPushButton::clicked, this, &TfrmInsureMonthSendFrame::btnLockClick);
    connect(btnUnLock, &QPushButton::clicked, this, &TfrmInsureMonthSendFrame::btnUnLockClick);
    // Picking a code loads at once, as the button does. Setting the index in code does not emit
    // activated, so refilling the list triggers no load.
    connect(edtUnitInsureCode, qOverload<int>(&QComboBox::activated), this, &TfrmInsureMonthSendFrame::btnLoadDataClick);
}

QString TfrmInsureMonthSendFrame::InsureType() const { return edtInsureType->text(); }

// Saves the five grids under the layout name plus 1 to 5. An empty name means no kind has been set
// up yet, so there is nothing to save.
void TfrmInsureMonthSendFrame::saveLayouts()
{
    if (m_layoutName.isEmpty())
        return;
    for (int i = 0; i < 5; ++i)
        SaveGridLayout(m_tabs[i].grid, m_layoutName + QString::number(i + 1));
}

// Layouts are saved here for the kind last shown; a change of kind saves them in applyKindColumns.
void TfrmInsureMonthSendFrame::FormClose(TCloseAction& action)
{
    TfrmBaseForm::FormClose(action);
    saveLayouts();
}

// Rebuilds the columns of all five grids for the current kind and window, then loads the stored
// layouts. The column sets must be in place before LoadGridLayout is called on them.
void TfrmInsureMonthSendFrame::applyKindColumns()
{
    const QString k = InsureType();
    // The kind's own word for the base, appended to captions such as 保险 and 每月. If it is empty,
    // only the prefix remains as the heading.
    const QString basic =
        GetFieldValue(QStringLiteral("select InsureBasicName from D_InsureType where InsureID=?"), {k}, QString());
    // The kind's name for the fixed amount; if there is none, the column is headed 大病保险.
    const QString fixed = GetInsurePrsOther(k);
    const bool other = IsInsureOther(k);
    const bool check = IsCheckWindow(m_window);
    const bool send = !check;
    const bool a04 = IsA04Window(m_window);
    // Narrower than check: true for SendWindow::Check alone, while check follows IsCheckWindow. In
    // the same way hk is true for SendWindow::Send alone and not for the A04 send window.
    const bool state = m_window == SendWindow::Check;
    const bool hk = m_window == SendWindow::Send;

    std::vector<TGridColumn> prs{text(QStringLiteral("PrsID"), QStringLiteral("人员编号")),
                                 text(QStringLiteral("PrsName"), QStringLiteral("姓名")),
                                 text(QStringLiteral("PrsCode"), QStringLiteral("身份证号"), 140),
                                 col(QStringLiteral("Sex"), QStringLiteral("性别"), TGridColumn::Auto, 40),
                                 text(QStringLiteral("UnitName"), QStringLiteral("所属单位"), 160, send),
                                 text(QStringLiteral("InsureSubType"), QStringLiteral("保险类型")),
                                 text(QStringLiteral("UnitInsureCode"), QStringLiteral("单位保险号")),
                                 text(QStringLiteral("PrsInsureCode"), QStringLiteral("个人保险号")),
                                 text(QStringLiteral("HKKind"), QStringLiteral("户口性质"), 80, hk),
                                 money(QStringLiteral("InsureBasic"), QStringLiteral("保险") + basic),
                                 money(QStringLiteral("UnitFee"), QStringLiteral("单位缴费")),
                                 money(QStringLiteral("PrsFee"), QStringLiteral("个人缴费")),
                                 money(QStringLiteral("InsureFixed"), fixed.isEmpty() ? QStringLiteral("大病保险") : fixed),
                                 rate(QStringLiteral("InsureUnitRate"), QStringLiteral("单位缴纳比例")),
                                 rate(QStringLiteral("InsurePrsRate"), QStringLiteral("个人缴纳比例"))};
    // The two 生育 columns exist only in the A04 windows. They go at the end, so the columns before
    // them are the same for every kind.
    if (a04)
        prs.insert(prs.end(), {money(QStringLiteral("CreateUnitFee"), send ? QStringLiteral("单位生育费用") : QStringLiteral("生育单位缴费")),
                               rate(QStringLiteral("CreateUnitRate"), QStringLiteral("生育单位比例"))});
    m_tabs[0].grid->SetColumns(prs);

    // Both sets share one list with small differences. The base column is headed 保险 plus the
    // kind's word for additions but 申报基数 for removals, and the household column depends on addSet
    // too.
    for (PersonSet set : {PersonSet::Add, PersonSet::Remove}) {
        const bool addSet = set == PersonSet::Add;
        std::vector<TGridColumn> c{text(QStringLiteral("StateName"), QStringLiteral("状态"), 60, state),
                                   text(QStringLiteral("TheMonth"), QStringLiteral("自然月份")),
                                   text(QStringLiteral("PrsName"), QStringLiteral("姓名")),
                                   text(QStringLiteral("UnitName"), QStringLiteral("单位名称"), 160, send),
                                   text(QStringLiteral("InsureSubType"), QStringLiteral("保险类型")),
                                   text(QStringLiteral("UnitInsureCode"), QStringLiteral("单位保险号")),
                                   text(QStringLiteral("PrsInsureCode"), QStringLiteral("个人保险号")),
                                   text(QStringLiteral("PrsCode"), QStringLiteral("身份证号"), 140),
                                   text(QStringLiteral("HKKind"), QStringLiteral("户口性质"), 80, hk && addSet),
                                   money(QStringLiteral("WageBasic"), addSet ? QStringLiteral("保险") + basic : QStringLiteral("申报基数")),
                                   text(QStringLiteral("AddDelType"), QStringLiteral("变动类型")),
                                   text(QStringLiteral("ChangeType"), QStringLiteral("业务类型"))};
        // Rates and the back payment span belong to additions in the send windows; removals and
        // the check windows do without them.
        if (send && addSet)
            c.insert(c.end(), {rate(QStringLiteral("UnitRate"), QStringLiteral("单位比例")),
                               rate(QStringLiteral("PrsRate"), QStringLiteral("个人比例")),
                               text(QStringLiteral("InsureMonth"), QStringLiteral("补缴区间"), 110)});
        if (a04 && send)
            c.push_back(text(QStringLiteral("InsureMonth1"), QStringLiteral("保险月份")));
        m_tabs[int(set)].grid->SetColumns(c);
    }

    std::vector<TGridColumn> bk{text(QStringLiteral("StateName"), QStringLiteral("状态"), 60, state),
                                text(QStringLiteral("PrsID"), QStringLiteral("人员编号")),
                                text(QStringLiteral("PrsName"), QStringLiteral("人员姓名")),
                                text(QStringLiteral("PrsCode"), QStringLiteral("身份证号"), 140),
                                text(QStringLiteral("UnitName"), QStringLiteral("单位名称"), 160, send),
                                text(QStringLiteral("InsureSubType"), QStringLiteral("保险类型")),
                                text(QStringLiteral("UnitInsureCode"), QStringLiteral("单位保险号")),
                                text(QStringLiteral("PrsInsureCode"), QStringLiteral("个人保险号")),
                                text(QStringLiteral("HKKind"), QStringLiteral("户口性质"), 80, hk),
                                text(QStringLiteral("InsureMonth"), QStringLiteral("补缴区间"), 110),
                                col(QStringLiteral("MonthCounts"), QStringLiteral("月数"), TGridColumn::Number, 50),
                                money(QStringLiteral("InsureBasic"), QStringLiteral("每月") + basic),
                                rate(QStringLiteral("UnitRate"), QStringLiteral("单位比例")),
                                rate(QStringLiteral("PrsRate"), QStringLiteral("个人比例")),
                                money(QStringLiteral("UnitFee"), QStringLiteral("单位缴费")),
                                money(QStringLiteral("PrsFee"), QStringLiteral("个人缴费")),
                                money(QStringLiteral("InsureFixed"), fixed.isEmpty() ? QStringLiteral("大病保险") : fixed, other)};
    // Here the rate comes before the fee, the reverse of the normal persons' grid.
    if (a04)
        bk.insert(bk.end(), {rate(QStringLiteral("CreateUnitRate"), QStringLiteral("生育单位比例")),
                             money(QStringLiteral("CreateUnitFee"), send ? QStringLiteral("生育单位缴费") : QStringLiteral("生育单位费用"))});
    if (a04 && send)
        bk.push_back(text(QStringLiteral("InsureMonth1"), QStringLiteral("保险月份")));
    m_tabs[3].grid->SetColumns(bk);

    m_tabs[4].grid->SetColumns({text(QStringLiteral("StateName"), QStringLiteral("状态"), 60, state),
                                text(QStringLiteral("PrsID"), QStringLiteral("人员编号")),
                                text(QStringLiteral("PrsName"), QStringLiteral("人员姓名")),
                                text(QStringLiteral("PrsCode"), QStringLiteral("身份证号"), 140),
                                text(QStringLiteral("UnitName"), QStringLiteral("单位名称"), 160, send),
                                text(QStringLiteral("UnitInsureCode"), QStringLiteral("单位保险号"), 80, send),
                                text(QStringLiteral("PrsInsureCode"), send ? QStringLiteral("个人保险号") : QStringLiteral("保险号")),
                                money(QStringLiteral("FromBasic"), QStringLiteral("原基数")),
                                money(QStringLiteral("InsureBasic"), QStringLiteral("调整后基数")),
                                rate(QStringLiteral("UnitRate"), QStringLiteral("单位比例")),
                                rate(QStringLiteral("PrsRate"), QStringLiteral("个人比例")),
                                money(QStringLiteral("UnitFee"), QStringLiteral("单位缴费")),
                                money(QStringLiteral("PrsFee"), QStringLiteral("个人缴费"))});
    // the layouts of one window and kind are kept under its caption
    saveLayouts();
    // Caption() must already name the new kind: rbType1Click sets the window title before it calls
    // InitInsureType. The five grids then use this name with 1 to 5 appended.
    m_layoutName = Caption();
    for (int i = 0; i < 5; ++i)
        LoadGridLayout(m_tabs[i].grid, m_layoutName + QString::number(i + 1));
}

// Takes over the checked kind and sets up the window for it. The order matters: the kind field
// first, then the caption built from it, then InitInsureType, which uses both.
void TfrmInsureMonthSendFrame::rbType1Click()
{
    // The null test covers the windows without a chooser. Button k gives kind A0(k+1), so k = 3
    // gives A04.
    for (int k = 0; k < 6; ++k)
        if (rbType[k] && rbType[k]->isChecked())
            edtInsureType->setText(QStringLiteral("A0%1").arg(k + 1));
    setWindowTitle(GetInsureName(InsureType()) + m_title);
    InitInsureType();
    // A check window stops here with no code selected; its data is loaded when the user picks a
    // code or presses the button.
    if (IsCheckWindow(m_window))
        return;
    // the send window takes the first sub-type, code and report types and loads at once
    for (QComboBox* box : {cmbInsureSubType, edtUnitInsureCode})
        box->setCurrentIndex(box->count() > 0 ? 0 : -1);
    // InitInsureType left the report lists at -1. An empty list stays there, and in the Send
    // window printChecks then asks for a report type.
    for (TSendTab& t : m_tabs)
        t.cmbOrder->setCurrentIndex(t.cmbOrder->count() > 0 ? 0 : -1);
    // Without a code btnLoadDataClick would answer with a message box, so a kind lacking a code or
    // a sub-type is left unloaded and no message appears.
    if (!cmbInsureSubType->currentText().isEmpty() && !edtUnitInsureCode->currentText().isEmpty())
        btnLoadDataClick();
}

// Refills everything that depends on the kind: month, columns, tools, report types, change types,
// sub-types and codes. An unknown kind returns at once and leaves the window as it was.
void TfrmInsureMonthSendFrame::InitInsureType()
{
    const QString k = InsureType();
    if (!IsInsureKind(k))
        return;
    // Replaces a month typed earlier, so each change of kind starts again from the server's month.
    edtTheMonth->setText(GetServerMonth());
    applyKindColumns();
    // the tools of the kind, by the names the administrator offered them under
    const QString kindName = GetInsureName(k);
    QStringList offered;
    m_toolPrograms.clear();
    // On a repeated name the first program is kept. cmbAddIntefacePropertiesCloseUp later finds
    // the program by this name alone.
    for (const handoff::ToolEntry& e : handoff::ReadToolList())
        if (!m_toolPrograms.contains(e.name)) {
            m_toolPrograms.insert(e.name, e.program);
            offered << e.name;
        }
    for (TSendTab& t : m_tabs) {
        t.cmbInteface->clear();
        t.cmbInteface->addItems(ExportTools(offered, kindName, t.set));
        // Filling the list selected its first entry; -1 undoes that. Neither step emits activated,
        // so no tool is started here.
        t.cmbInteface->setCurrentIndex(-1);
        t.cmbOrder->clear();
        t.cmbOrder->addItems(GetDictValues(ReportTypeDict(k, t.set)));
        t.cmbOrder->setCurrentIndex(-1);
        if (t.cmbChangeType) {
            t.cmbChangeType->clear();
            // Only the add and remove tabs own this list, so anything that is not Add must be
            // Remove.
            t.cmbChangeType->addItems(GetChangeTypes(k, t.set == PersonSet::Add ? QStringLiteral("增加") : QStringLiteral("减少")));
            t.cmbChangeType->setCurrentIndex(-1);
        }
    }
    cmbInsureSubType->clear();
    cmbInsureSubType->addItems(GetInsureSubNames(k));
    cmbInsureSubType->setCurrentIndex(-1);
    edtUnitInsureCode->clear();
    edtUnitInsureCode->addItems(CodesFor(m_window, k));
    edtUnitInsureCode->setCurrentIndex(-1);
    cxPageControl2->setCurrentIndex(0);
    // Called after the kind and columns are set: it empties the tabs, so rows and filters of the
    // previous kind cannot be printed or handed over.
    ClearMonthData();
}

void TfrmInsureMonthSendFrame::ClearMonthData()
{
    // a new set-up hands nothing over until the next load
    for (TSendTab& t : m_tabs) {
        // With loaded false a tool pick ends in a request to load first, and runReport falls back
        // to the empty statement.
        t.loaded = false;
        t.filter = SendFilter();
        t.joined->Close();
        t.plain->Close();
        const QString sql = EmptySql(m_window, InsureType(), t.set);
        // Where no empty statement exists the tab's dataset stays closed, and printChecks then
        // returns without a message.
        if (sql.isEmpty())
            continue;
        TQueryDataSet* shown = t.gridShowsJoined ? t.joined : t.plain;
        shown->SetSQL(sql);
        // Opened although nothing is loaded, because printChecks rejects a closed dataset. This
        // lets the send windows design a report before the first load.
        shown->Open();
    }
}

void TfrmInsureMonthSendFrame::Image1Click()
{
    if (edtTheMonth->text().trimmed().isEmpty())
        info(QStringLiteral("请首先填写自然月份！"));
}

// Reads the shared fields as they stand now. changeType is left empty because it belongs to a
// single tab; the callers fill it in before loadSet.
SendFilter TfrmInsureMonthSendFrame::currentFilter() const
{
    SendFilter f;
    f.window = m_window;
    f.kind = InsureType();
    f.month = edtTheMonth->text().trimmed();
    f.code = edtUnitInsureCode->currentText();
    f.subType = cmbInsureSubType->currentText();
    return f;
}

void TfrmInsureMonthSendFrame::loadSet(TSendTab& t, const SendFilter& f)
{
    SqlParams plainParams, joinedParams;
    // Both statements are built before anything is closed, each with its own parameters. If the
    // plain one is empty the tab is left untouched, including its filter and loaded flag.
    const QString plainSql = PlainSql(f, t.set, &plainParams);
    const QString joinedSql = JoinedGridSql(f, t.set, &joinedParams);
    if (plainSql.isEmpty())
        return;
    t.plain->Close();
    t.joined->Close();
    t.plain->SetSQL(plainSql, plainParams);
    t.joined->SetSQL(joinedSql, joinedParams);
    // Stored for runReport and the tool hand-over, which build their own statements from it and do
    // not read the fields again.
    t.filter = f;
    t.loaded = true;
    // only the grid's statement runs now; printing and the tools run theirs when asked
    (t.gridShowsJoined ? t.joined : t.plain)->Open();
}

// Loads all five tabs from the current fields. A code and a valid month are required and checked
// before any tab is touched; an empty sub-type is let through.
void TfrmInsureMonthSendFrame::btnLoadDataClick()
{
    SendFilter f = currentFilter();
    if (f.code.isEmpty()) {
        info(QStringLiteral("请选择单位保险编号！"));
        return;
    }
    if (!IsMonthStr(f.month)) {
        info(monthlist::BadMonthMessage());
        return;
    }
    // Runs once per load, ahead of the five statements and only after the input has passed the
    // checks.
    PrepareSendStatistics(f.kind);
    for (PersonSet set : {PersonSet::Normal, PersonSet::BackPay, PersonSet::Add, PersonSet::Remove, PersonSet::BaseChange}) {
        TSendTab& t = Tab(set);
        // One filter serves all five passes, so changeType must be set in each. Without the reset
        // to an empty string, the type picked for removals would still be in the filter when the
        // base changes are loaded.
        f.changeType = t.cmbChangeType ? t.cmbChangeType->currentText() : QString();
        loadSet(t, f);
    }
}

// Reloads a single tab after a change type is picked, with the same checks as the full load. The
// month, code and sub-type come from the fields as they are now, while the other tabs keep the
// filter of their own last load.
void TfrmInsureMonthSendFrame::ChangeTypeCloseUp(int set)
{
    SendFilter f = currentFilter();
    if (f.code.isEmpty()) {
        info(QStringLiteral("请选择单位保险编号！"));
        return;
    }
    if (!IsMonthStr(f.month)) {
        info(monthlist::BadMonthMessage());
        return;
    }
    TSendTab& t = m_tabs[set];
    f.changeType = t.cmbChangeType ? t.cmbChangeType->currentText() : QString();
    loadSet(t, f);
}

// Locks the selected code for the current kind. The month plays no part, so the lock is not
// limited to the month on screen.
void TfrmInsureMonthSendFrame::btnLockClick()
{
    const QString code = edtUnitInsureCode->currentText();
    if (code.isEmpty()) {
        info(QStringLiteral("请选择单位保险编号！"));
        return;
    }
    if (!askYes(QStringLiteral("确定要锁定当前保险号吗？")))
        return;
    // The message appears only when SetCodeLock returns true; otherwise this method says nothing
    // itself.
    if (SetCodeLock(InsureType(), code, true))
        info(QStringLiteral("锁定成功！"));
}

// The counterpart of btnLockClick: the same checks and the same call with false. The code list and
// the loaded tabs are not refreshed afterwards.
void TfrmInsureMonthSendFrame::btnUnLockClick()
{
    const QString code = edtUnitInsureCode->currentText();
    if (code.isEmpty()) {
        info(QStringLiteral("请选择单位保险编号！"));
        return;
    }
    if (!askYes(QStringLiteral("确定要解锁当前保险号吗？")))
        return;
    if (SetCodeLock(InsureType(), code, false))
        info(QStringLiteral("解锁成功！"));
}

// Hands the loaded selection of one tab to an outside program. The hand-off is written before the
// program starts, and a failed query or write ends the method before that point.
void TfrmInsureMonthSendFrame::cmbAddIntefacePropertiesCloseUp(int set)
{
    TSendTab& t = m_tabs[set];
    const QString name = t.cmbInteface->currentText();
    if (name.isEmpty())
        return;
    // The name is already copied; emptying the box marks the pick as dealt with, whatever happens
    // next.
    t.cmbInteface->setCurrentIndex(-1);
    QString error;
    // Nothing has been loaded for this tab, so the hand-off is written without a selection, the
    // user is asked to load first and no program starts.
    if (!t.loaded) {
        if (!handoff::WriteExportHandOff(nullptr, &error)) {
            MsgBox(QStringLiteral("接口文件【%1】写入失败：%2").arg(handoff::ExportFilePath(), error), QStringLiteral("错误！"),
                   MB_OK | MB_ICONSTOP);
            return;
        }
        info(QStringLiteral("请首先查询出要处理的数据范围！"));
        return;
    }
    // the rows the last load selected, in its order
    handoff::ExportHandOff h;
    h.window = WindowKey(m_window);
    // Kind, month, code, sub-type and change type come from the stored filter. If the month field
    // was edited after loading, the hand-off still names the loaded month.
    h.kind = t.filter.kind;
    h.set = SetWord(t.set);
    h.month = t.filter.month;
    h.code = t.filter.code;
    h.subType = t.filter.subType;
    h.changeType = t.filter.changeType;
    SqlParams params;
    // The ids are queried now and not read from the grid, so data changed since the load can give
    // other ids than the rows on screen.
    const QString sql = IdsSql(t.filter, t.set, &params);
    QSqlQuery q(Connection());
    if (!OpenQuery(q, sql, params))
        return;
    while (q.next())
        h.ids << q.value(0).toString();
    // Written only once all ids are collected, so the hand-off carries the complete selection
    // before the program starts.
    if (!handoff::WriteExportHandOff(&h, &error)) {
        MsgBox(QStringLiteral("接口文件【%1】写入失败：%2").arg(handoff::ExportFilePath(), error), QStringLiteral("错误！"),
               MB_OK | MB_ICONSTOP);
        return;
    }
    // The program runs on its own and is not waited for; only a failure to start is reported here.
    // Its path comes from the map filled in InitInsureType.
    if (!StartDetachedProgram(m_toolPrograms.value(name)))
        info(QStringLiteral("接口程序【%1】启动失败，请检查程序文件！").arg(name));
}

// Gives the position of the current text in the report list filled by InitInsureType, or -1 when
// it matches no entry.
int TfrmInsureMonthSendFrame::reportIndex(const TSendTab& t) const
{
    // a typed text that is no entry is no report type
    return t.cmbOrder->findText(t.cmbOrder->currentText(), Qt::MatchExactly);
}

// Decides whether a tab may be printed or designed and tells the user why not. The rules differ by
// window, so a new SendWindow value would fall under the strict default branch.
bool TfrmInsureMonthSendFrame::printChecks(TSendTab& t, bool design)
{
    TQueryDataSet* shown = t.gridShowsJoined ? t.joined : t.plain;
    // A closed dataset is refused without a message, unlike an open one that has no rows.
    if (!shown->Active())
        return false;
    // An empty text counts as no type even if the list itself contains an empty entry.
    const bool noType = reportIndex(t) < 0 || t.cmbOrder->currentText().isEmpty();
    switch (m_window) {
    case SendWindow::Send:
        // Designing is allowed without rows, printing is not. Both need a report type in this
        // window.
        if (!design && shown->IsEmpty()) {
            info(QStringLiteral("没有查询结果，不能打印！"));
            return false;
        }
        if (noType) {
            info(QStringLiteral("请选择报表后继续！"));
            return false;
        }
        return true;
    case SendWindow::A04Send:
        // The same rule for rows as above, but a missing report type is accepted, and runReport
        // then passes -1 as the index.
        if (!design && shown->IsEmpty()) {
            info(QStringLiteral("没有查询结果，不能打印！"));
            return false;
        }
        return true;
    default:
        // The remaining windows demand rows even for designing, and they do not ask for a report
        // type either.
        if (shown->IsEmpty()) {
            info(QStringLiteral("没有查询结果，不能打印！"));
            return false;
        }
        return true;
    }
}

// Starts the report of one tab, for printing or for design. The callers run printChecks first,
// since this method makes no checks of its own.
void TfrmInsureMonthSendFrame::runReport(TSendTab& t, bool design)
{
    const QString k = InsureType();
    // The same test as in printChecks: an empty text gives -1 even if an empty entry could be
    // found.
    const int index = t.cmbOrder->currentText().isEmpty() ? -1 : reportIndex(t);
    // the persons joined with their data, as the last load selected them
    if (t.loaded) {
        SqlParams params;
        // Reports use the joined statement even where the grid shows the plain rows, as in the
        // Check window. It is built from the stored filter and handed over as SQL, so the tab's
        // datasets are not used.
        const QString sql = JoinedSql(t.filter, t.set, &params);
        RunMonthReport(k, t.set, index, sql, params, design, this);
    }
    else
        RunMonthReport(k, t.set, index, EmptySql(m_window, k, t.set), {}, design, this);
}

// set is the tab's index in m_tabs, captured when the page was built, so the button acts on its
// own tab.
void TfrmInsureMonthSendFrame::PrintClick(int set)
{
    TSendTab& t = m_tabs[set];
    if (printChecks(t, false))
        runReport(t, false);
}

void TfrmInsureMonthSendFrame::DesignClick(int set)
{
    TSendTab& t = m_tabs[set];
    // Passing true relaxes the demand for rows in the two send windows and makes runReport open
    // the report for design.
    if (printChecks(t, true))
        runReport(t, true);
}
