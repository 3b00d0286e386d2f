/*
 * Builds and drives the window that computes a year's back charges per client, lets their amounts
 * be edited and books them. Choosing a kind stores its code in edtInsureType, and the queries and
 * computations read it back through kind(). A click in the client list runs loadUnit, which fills
 * the header, total and detail grids from that kind's tables; a successful computation reloads
 * through the same method. The handlers that switch kind or client, compute, total or book settle
 * the edits pending in grdPrs before they act, and stop when that is refused.
 */
#include "insurance/windows/insure_year_zhuijiao.h"

#include "forms/grid/grid_columns.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "forms/window_registry.h"
#include "foundation/dialect.h"
#include "foundation/lookups.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "insurance/logic/year_catch_up.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QItemSelectionModel>
#include <QProgressBar>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace catchup;

namespace {

const QString kTitle = QStringLiteral("提示");

void info(const QString& text) { MsgBox(text, kTitle, MB_OK | MB_ICONINFORMATION); }

// The dataset is created with the grid as its parent, so it lives as long as the grid and the
// pointer handed back through ds must not be deleted separately.
TDataGrid* newGrid(const QString& name, TQueryDataSet** ds, QWidget* parent)
{
    auto* grid = NewNamed<TDataGrid>(name, parent);
    *ds = new TQueryDataSet(grid);
    grid->SetDataSet(*ds);
    return grid;
}

// Field names are plain ASCII and go through Latin-1, but captions hold Chinese text and need
// fromUtf8, or they would come out garbled.
TGridColumn col(const char* field, const char* caption, TGridColumn::Kind kind = TGridColumn::Auto, int width = 80)
{
    TGridColumn c;
    c.field = QLatin1String(field);
    c.caption = QString::fromUtf8(caption);
    c.kind = kind;
    c.width = width;
    return c;
}

// Both variants have the same columns in the same order. Only the three fee columns become typed
// when editable; the base difference and the month count are never opened for typing, since they
// are results of the computation.
std::vector<TGridColumn> detailColumns(bool editable)
{
    std::vector<TGridColumn> cols{
        col("PrsID", "人员编号"),           col("PrsName", "姓名"),
        col("PrsCode", "身份证号", TGridColumn::Text, 140),
        col("Sex", "性别", TGridColumn::Auto, 40), col("InsureSubType", "保险类型"),
        col("UnitInsureCode", "单位保险号"), col("PrsInsureCode", "个人保险号"),
        col("InsureBasic", "基数差", TGridColumn::Money), col("UnitFee", "单位追缴缴费", TGridColumn::Money),
        col("PrsFee", "个人追缴缴费", TGridColumn::Money), col("Other1Fee", "个人承担部分", TGridColumn::Money),
        col("MonthCount", "月数", TGridColumn::Number, 50)};
    if (editable)
        for (TGridColumn& c : cols)
            if (c.field == QLatin1String("UnitFee") || c.field == QLatin1String("PrsFee") || c.field == QLatin1String("Other1Fee"))
                c.edit = TGridColumn::Typed;
    return cols;
}

}  // namespace

// Only builds and connects widgets; no query runs here. No kind button is checked either, so
// kind() stays empty until one is chosen, and loadUnit does nothing while the kind has no list
// table.
TfrmInsureYearZhuiJiao::TfrmInsureYearZhuiJiao(QWidget* parent) : TfrmBaseForm(parent)
{
    setWindowTitle(QStringLiteral("保险费用追缴计算"));
    dxBarManager1 = NewNamed<QToolBar>(QStringLiteral("dxBarManager1"), this);
    FormLayout()->addWidget(dxBarManager1);
    barsubmit = AddToolItem(dxBarManager1, QStringLiteral("barsubmit"), QStringLiteral("记账(U)"), true, [this] { barsubmitClick(); });
    bbComputer = AddToolItem(dxBarManager1, QStringLiteral("bbComputer"), QStringLiteral("单个计算(&E)"), true,
                             [this] { bbComputerClick(); });
    bbAllComputer = AddToolItem(dxBarManager1, QStringLiteral("bbAllComputer"), QStringLiteral("全部计算"), true,
                                [this] { bbAllComputerClick(); });
    bbReTotal = AddToolItem(dxBarManager1, QStringLiteral("bbReTotal"), QStringLiteral("重新计算汇总"), true, [this] { bbReTotalClick(); });
    // The handler is empty because the action only carries the menu set below, whose entries each
    // export one grid.
    bbExport = AddToolItem(dxBarManager1, QStringLiteral("bbExport"), QStringLiteral("导出Excel"), true, {});
    m_exportMenu = new QMenu(this);
    bbExportNormal = m_exportMenu->addAction(QStringLiteral("导出保险人员"), this, [this] { ExportGrid(grdNormal); });
    bbExportNormal->setObjectName(QStringLiteral("bbExportNormal"));
    bbExportPrs = m_exportMenu->addAction(QStringLiteral("导出追缴明细"), this, [this] { ExportGrid(grdPrs); });
    bbExportPrs->setObjectName(QStringLiteral("bbExportPrs"));
    bbExportTotal = m_exportMenu->addAction(QStringLiteral("导出汇总数据"), this, [this] { ExportGrid(grdTotal); });
    bbExportTotal->setObjectName(QStringLiteral("bbExportTotal"));
    bbExport->setMenu(m_exportMenu);
    // InstantPopup opens the menu on a click anywhere on the button, which is needed as the action
    // itself does nothing. The cast guards against the toolbar having no tool button for the
    // action.
    if (auto* button = qobject_cast<QToolButton*>(dxBarManager1->widgetForAction(bbExport)))
        button->setPopupMode(QToolButton::InstantPopup);
    bbExit = AddToolItem(dxBarManager1, QStringLiteral("bbExit"), QStringLiteral("退出(&X)"), true, [this] { Close(); });

    edtInsureType = NewNamed<QLineEdit>(QStringLiteral("edtInsureType"), this);
    edtInsureType->setVisible(false);
    pnlInsureTypeSel = NewNamed<QGroupBox>(QStringLiteral("pnlInsureTypeSel"), this);
    auto* kinds = new QHBoxLayout(pnlInsureTypeSel);
    // Button k stands for the kind code "A0" followed by k + 1, so rbType[0] is A01 and rbType[5]
    // is A06. rbType1Click relies on the same order in both directions.
    for (int k = 0; k < 6; ++k) {
        rbType[k] = NewNamed<QRadioButton>(QStringLiteral("rbType%1").arg(k + 1), pnlInsureTypeSel);
        kinds->addWidget(rbType[k]);
        // A change of kind toggles two buttons, one off and one on. Reacting only to the one
        // switched on makes rbType1Click run once per change.
        connect(rbType[k], &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                rbType1Click();
        });
    }
    FormLayout()->addWidget(pnlInsureTypeSel);

    auto* split = new QSplitter(Qt::Horizontal, this);
    FormLayout()->addWidget(split, 1);

    // the client list
    auto* left = new QWidget(split);
    auto* leftBox = new QVBoxLayout(left);
    auto* leftForm = new QFormLayout;
    auto* nameRow = new QHBoxLayout;
    edtselectunitname = NewNamed<QLineEdit>(QStringLiteral("edtselectunitname"), left);
    Image1 = NewNamed<QToolButton>(QStringLiteral("Image1"), left);
    Image1->setText(QStringLiteral("查找"));
    nameRow->addWidget(edtselectunitname);
    nameRow->addWidget(Image1);
    leftForm->addRow(QStringLiteral("单位名称："), nameRow);
    edtTheYear = NewNamed<QLineEdit>(QStringLiteral("edtTheYear"), left);
    leftForm->addRow(QStringLiteral("追缴年度："), edtTheYear);
    leftBox->addLayout(leftForm);
    auto* computedBox = new QGroupBox(left);
    auto* computedRow = new QHBoxLayout(computedBox);
    rad_Yes = NewNamed<QRadioButton>(QStringLiteral("rad_Yes"), QStringLiteral("已计算"), computedBox);
    rad_No = NewNamed<QRadioButton>(QStringLiteral("rad_No"), QStringLiteral("未计算"), computedBox);
    rad_Yes->setChecked(true);
    computedRow->addWidget(rad_Yes);
    computedRow->addWidget(rad_No);
    leftBox->addWidget(computedBox);
    // Radio buttons exclude each other within one parent, so this second group box keeps the
    // booked filter independent of the computed filter above.
    auto* bookedBox = new QGroupBox(left);
    auto* bookedRow = new QHBoxLayout(bookedBox);
    rad_All = NewNamed<QRadioButton>(QStringLiteral("rad_All"), QStringLiteral("全部"), bookedBox);
    rad_YesSubmit = NewNamed<QRadioButton>(QStringLiteral("rad_YesSubmit"), QStringLiteral("已提交"), bookedBox);
    rad_NoSubmit = NewNamed<QRadioButton>(QStringLiteral("rad_NoSubmit"), QStringLiteral("未提交"), bookedBox);
    rad_All->setChecked(true);
    for (QRadioButton* rb : {rad_All, rad_YesSubmit, rad_NoSubmit})
        bookedRow->addWidget(rb);
    leftBox->addWidget(bookedBox);
    grdUnit = newGrid(QStringLiteral("grdUnit"), &qryUnit, left);
    grdUnit->SetColumns({col("UnitName", "单位名称", TGridColumn::Text, 220)});
    leftBox->addWidget(grdUnit, 1);

    // the computation and the grids
    auto* right = new QWidget(split);
    auto* rightBox = new QVBoxLayout(right);
    auto* fields = new QHBoxLayout;
    auto* unitForm = new QFormLayout;
    edtunitname = NewNamed<QLineEdit>(QStringLiteral("edtunitname"), right);
    edtunitname->setReadOnly(true);
    unitForm->addRow(QStringLiteral("单位名称："), edtunitname);
    // Holds the ID of the client chosen for computing and booking. An empty text means none is
    // chosen, which bbComputerClick and barsubmitClick test for.
    edtUnitID = NewNamed<QLineEdit>(QStringLiteral("edtUnitID"), right);
    edtUnitID->setVisible(false);
    fields->addLayout(unitForm, 2);
    auto* monthForm = new QFormLayout;
    edtBeginMonth = NewNamed<QLineEdit>(QStringLiteral("edtBeginMonth"), right);
    edtEndMonth = NewNamed<QLineEdit>(QStringLiteral("edtEndMonth"), right);
    edtNewInsureBasic = NewNamed<QLineEdit>(QStringLiteral("edtNewInsureBasic"), right);
    edtNewInsureBasic->setAlignment(Qt::AlignRight);
    monthForm->addRow(QStringLiteral("开始月份："), edtBeginMonth);
    monthForm->addRow(QStringLiteral("结束月份："), edtEndMonth);
    monthForm->addRow(QStringLiteral("新基数："), edtNewInsureBasic);
    fields->addLayout(monthForm, 1);
    rightBox->addLayout(fields);

    PageControl1 = NewNamed<QTabWidget>(QStringLiteral("PageControl1"), right);
    grdList = newGrid(QStringLiteral("grdList"), &qryList, PageControl1);
    grdList->SetColumns({col("Unitid", "单位编号"), col("UnitName", "单位名称", TGridColumn::Text, 200),
                         col("TheYear", "追缴年度"), col("BeginMonth", "开始月份"), col("EndMonth", "结束月份"),
                         col("NewBasic", "新基数", TGridColumn::Money), col("ByTime", "调入日期", TGridColumn::Date),
                         col("ByOprName", "调入人员"), col("boolSubmit", "是否提交", TGridColumn::Check, 60)});
    PageControl1->addTab(grdList, QStringLiteral("追缴列表"));
    grdTotal = newGrid(QStringLiteral("grdTotal"), &qryTotal, PageControl1);
    grdTotal->SetColumns({col("ChargeBy", "专员"), col("UnitFee", "单位追缴缴费", TGridColumn::Money),
                          col("PrsFee", "个人追缴缴费", TGridColumn::Money), col("Other1Fee", "个人承担部分", TGridColumn::Money),
                          col("FeeTotal", "费用合计", TGridColumn::Money)});
    PageControl1->addTab(grdTotal, QStringLiteral("单位汇总"));
    rightBox->addWidget(PageControl1, 1);

    PageControl2 = NewNamed<QTabWidget>(QStringLiteral("PageControl2"), right);
    grdPrs = newGrid(QStringLiteral("grdPrs"), &qryPrs, PageControl2);
    // The grid starts read-only. Passing false also keeps setDetailEditable from asking for a
    // person table while no kind is set yet.
    setDetailEditable(false);
    // a refusal is shown by the grid once its write is over, as a hint
    grdPrs->SetRefusalBox(kTitle, MB_ICONINFORMATION);
    grdPrs->SetAnswerRowWriter([this](const QString& key, const QHash<QString, QString>& f, QString* reason) {
        return savePersonRow(key, f, reason);
    });
    PageControl2->addTab(grdPrs, QStringLiteral("追缴费用明细"));
    grdNormal = newGrid(QStringLiteral("grdNormal"), &qryNormal, PageControl2);
    grdNormal->SetColumns({col("PrsID", "人员编号"), col("PrsName", "姓名"), col("OldInsureBasic", "原保险基数", TGridColumn::Money),
                           col("newInsureBasic", "新保险基数", TGridColumn::Money),
                           gridcol::asRate(col("InsureUnitRate", "单位缴纳比例", TGridColumn::Money)),
                           gridcol::asRate(col("InsurePrsRate", "个人缴纳比例", TGridColumn::Money))});
    PageControl2->addTab(grdNormal, QStringLiteral("正常人员"));
    rightBox->addWidget(PageControl2, 2);
    cxProgressBar1 = NewNamed<QProgressBar>(QStringLiteral("cxProgressBar1"), right);
    cxProgressBar1->hide();
    rightBox->addWidget(cxProgressBar1);
    split->setStretchFactor(1, 3);

    // Enter in these fields reloads the client list. LoadUnits also clears the chosen client, so
    // after Enter in a month or base field a client has to be clicked again before a single
    // computation.
    for (QLineEdit* e : {edtselectunitname, edtTheYear, edtBeginMonth, edtEndMonth, edtNewInsureBasic})
        connect(e, &QLineEdit::returnPressed, this, &TfrmInsureYearZhuiJiao::LoadUnits);
    connect(Image1, &QToolButton::clicked, this, &TfrmInsureYearZhuiJiao::LoadUnits);
    // Listens to clicked, not toggled: one choice toggles two buttons and would load the list
    // twice. The booked filter is only enabled while the computed clients are listed.
    for (QRadioButton* rb : {rad_Yes, rad_No, rad_All, rad_YesSubmit, rad_NoSubmit})
        connect(rb, &QRadioButton::clicked, this, [this] {
            for (QRadioButton* sub : {rad_All, rad_YesSubmit, rad_NoSubmit})
                sub->setEnabled(rad_Yes->isChecked());
            LoadUnits();
        });
    connect(grdUnit->View(), &QTableView::clicked, this, [this](const QModelIndex& index) { grdUnitClick(index.row()); });
}

void TfrmInsureYearZhuiJiao::FormShow()
{
    TfrmBaseForm::FormShow();
    PageControl1->setCurrentIndex(0);
    PageControl2->setCurrentIndex(0);
}

// Gives the kind whose rows are shown, not the button that is checked. The two differ from the
// click on another kind until rbType1Click accepts it, and that difference is what lets a refused
// change be undone.
QString TfrmInsureYearZhuiJiao::kind() const { return edtInsureType->text(); }

void TfrmInsureYearZhuiJiao::rbType1Click()
{
    // an amount typed under the kind shown is written before another kind is
    // shown; refused, the choice goes back to the kind whose rows are shown
    if (!grdPrs->SettleEdits()) {
        // edtInsureType has not changed yet, so kind() is still the old code. With "A03" the match
        // is k = 2, and rbType[2] is checked again.
        for (int k = 0; k < 6; ++k)
            if (QStringLiteral("A0%1").arg(k + 1) == kind()) {
                // Without the blocker, checking the old button would emit toggled and enter
                // rbType1Click again, trying to settle the same refused edit.
                const QSignalBlocker block(rbType[k]);
                rbType[k]->setChecked(true);
            }
        return;
    }
    // The kind changes only here, after the edits are settled, because savePersonRow picks its
    // table by kind().
    for (int k = 0; k < 6; ++k)
        if (rbType[k]->isChecked())
            edtInsureType->setText(QStringLiteral("A0%1").arg(k + 1));
    setWindowTitle(GetInsureName(kind()) + QStringLiteral("保险费用追缴计算"));
    InitInsureType();
}

// Starts a kind afresh: the year field is overwritten with the server's current year, and the
// client list is loaded before the other grids. Running loadUnit and loadNormal with an empty
// client replaces the previous kind's rows and makes the detail grid read-only.
void TfrmInsureYearZhuiJiao::InitInsureType()
{
    edtTheYear->setText(GetServerQDate().toString(QStringLiteral("yyyy")));
    m_lastUnit.clear();
    LoadUnits();
    loadUnit(QString());
    loadNormal(QString());
}

void TfrmInsureYearZhuiJiao::clearChosen()
{
    edtUnitID->clear();
    edtunitname->clear();
}

// Reloads the client list from the filters. An empty year stops with a message and keeps the
// current choice. The detail, total and header grids are not reloaded here, so they keep showing
// m_shownUnit while the chosen client is cleared.
void TfrmInsureYearZhuiJiao::LoadUnits()
{
    if (edtTheYear->text().trimmed().isEmpty()) {
        info(QStringLiteral("请首先填写自然月份！"));
        return;
    }
    ClientFilter f;
    f.kind = kind();
    f.year = edtTheYear->text().trimmed();
    f.nameText = edtselectunitname->text();
    f.computed = rad_Yes->isChecked() ? Computed::Yes : Computed::No;
    // When neither of the two specific buttons is checked, the filter falls back to all clients.
    f.booked = rad_YesSubmit->isChecked() ? Booked::Yes : rad_NoSubmit->isChecked() ? Booked::No : Booked::All;
    SqlParams params;
    const QString sql = ClientListSql(f, &params);
    // Cleared before the exit below as well, so a client chosen under the former filter cannot be
    // computed once the filter has changed, even if no query results.
    clearChosen();
    if (sql.isEmpty())
        return;
    qryUnit->SetSQL(sql, params);
    qryUnit->Open();
}

void TfrmInsureYearZhuiJiao::grdUnitClick(int row)
{
    // A negative row comes from an invalid index, and a row the dataset cannot provide has no
    // client to read.
    if (row < 0 || !qryUnit->EnsureRow(row))
        return;
    // the amounts typed for the client shown are written as leaving the row
    // does before another client is shown; refused, the list goes back to it
    if (!grdPrs->SettleEdits()) {
        // The shown client may no longer be in the list, since LoadUnits can have filtered it out.
        // Then Locate finds nothing and the selection is cleared, so that the list does not point
        // at a client whose rows are not shown.
        const int shown = m_shownUnit.isEmpty() ? -1 : qryUnit->Locate(QStringLiteral("UnitID"), m_shownUnit);
        if (shown >= 0) {
            grdUnit->SetCurrentRow(shown);
        } else {
            grdUnit->View()->clearSelection();
            grdUnit->View()->selectionModel()->clearCurrentIndex();
        }
        return;
    }
    edtUnitID->setText(qryUnit->Value(row, QStringLiteral("UnitID")).toString());
    edtunitname->setText(qryUnit->Value(row, QStringLiteral("UnitName")).toString());
    loadUnit(edtUnitID->text());
}

// Shows one client's header, total and detail rows for the year now in the field. The order
// matters: headerBooked reads the first row of qryList, so that query must be open before the
// editability is decided. Table names cannot be bound as parameters and are put into the text by
// kind, while the client and year are bound.
void TfrmInsureYearZhuiJiao::loadUnit(const QString& unitId)
{
    const QString k = kind();
    if (ListTable(k).isEmpty())
        return;
    const SqlParams p{unitId, edtTheYear->text().trimmed()};
    // the detail rows shown belong to this kind, client and year: an amount
    // typed in them is written there or nowhere
    grdPrs->SetEditContext(k + QLatin1Char('|') + unitId + QLatin1Char('|') + edtTheYear->text().trimmed());
    // Kept apart from edtUnitID, which LoadUnits clears while these rows stay on screen;
    // grdUnitClick uses it to find the way back.
    m_shownUnit = unitId;
    qryList->SetSQL(QStringLiteral("select * from %1 where Unitid=? and TheYear=? order by ID").arg(ListTable(k)), p);
    qryList->Open();
    qryTotal->SetSQL(QStringLiteral("select * from %1 where UnitID=? and TheYear=? order by ID").arg(TotalTable(k)), p);
    qryTotal->Open();
    // Amounts can be typed only for a real client whose list is not booked. A client without a
    // header row counts as not booked.
    setDetailEditable(!unitId.isEmpty() && !headerBooked());
    qryPrs->SetSQL(QStringLiteral("select * from %1 where UnitID=? and TheYear=? order by PrsID,ID").arg(PersonTable(k)), p);
    qryPrs->Open();
}

// Lists the insured persons against the base and months of the last successful computation, not
// those now in the fields, so typing a new base does not alter what this grid compares. Callers
// must therefore set m_lastBase, m_lastBegin and m_lastEnd before passing a client. Without a
// client the new base is zero and the months stay unset.
void TfrmInsureYearZhuiJiao::loadNormal(const QString& unitId)
{
    CatchUpInput in;
    if (!unitId.isEmpty()) {
        in.newBase = Decimal::fromString(m_lastBase);
        in.beginMonth = m_lastBegin;
        in.endMonth = m_lastEnd;
    } else {
        in.newBase = Decimal::fromInt(0);
    }
    SqlParams params;
    const QString sql = InsuredPersonsSql(kind(), unitId, in, &params);
    if (sql.isEmpty())
        return;
    qryNormal->SetSQL(sql, params);
    qryNormal->Open();
}

// Looks only at the first header row, the one with the lowest ID, and only at the data already
// loaded. A booking made elsewhere shows up after a reload, so this is a quick check for the
// window; barsubmitClick asks CheckBooking again before it books.
bool TfrmInsureYearZhuiJiao::headerBooked() const
{
    return qryList->Active() && !qryList->IsEmpty() && qryList->Value(0, QStringLiteral("boolSubmit")).toString() == QLatin1String("1");
}

void TfrmInsureYearZhuiJiao::setDetailEditable(bool editable)
{
    grdPrs->SetColumns(detailColumns(editable));
    // The target is set only for an editable grid, because only then is kind() sure to name a
    // table. ID is the key by which savePersonRow receives the row.
    if (editable)
        grdPrs->SetEditTarget(PersonTable(kind()), QStringLiteral("ID"));
}

// Only the amounts typed are written; the others stay as the table holds
// them. A list booked meanwhile is a row closed: told once and let go.
TRowAnswer TfrmInsureYearZhuiJiao::savePersonRow(const QString& key, const QHash<QString, QString>& fields, QString* reason)
{
    // kind() still names the table the row came from, because rbType1Click settles edits before it
    // changes edtInsureType.
    return SavePersonFees(kind(), key, fields, reason);
}

bool TfrmInsureYearZhuiJiao::fieldsFilled()
{
    // Texts of blanks alone count as empty. The year is not tested here; parsed passes it on to
    // CheckCatchUpInput.
    if (edtBeginMonth->text().trimmed().isEmpty() || edtEndMonth->text().trimmed().isEmpty() ||
        edtNewInsureBasic->text().trimmed().isEmpty()) {
        info(QStringLiteral("请首先开始月份和终止月份，以及新基数！"));
        return false;
    }
    return true;
}

namespace {
// The typed base, year and months read as numbers and months; false after the message.
bool parsed(TfrmInsureYearZhuiJiao* w, CatchUpInput* input)
{
    // An empty message means the texts were accepted and input can be used. Callers must not use
    // it after false.
    const QString message = CheckCatchUpInput(w->edtNewInsureBasic->text(), w->edtTheYear->text(), w->edtBeginMonth->text(),
                                              w->edtEndMonth->text(), input);
    if (message.isEmpty())
        return true;
    info(message);
    return false;
}

bool askToCompute()
{
    // Any answer other than OK, including closing the box, counts as a refusal.
    return MsgBox(QStringLiteral("计算会覆盖当前已经手动调整的数据！确定要计算吗？"), QStringLiteral("警告"),
                  MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK;
}
}  // namespace

// Computes the one chosen client. The checks that need no database write come first, so pending
// edits are settled only when the computation can really start.
void TfrmInsureYearZhuiJiao::bbComputerClick()
{
    if (!askToCompute())
        return;
    if (!fieldsFilled())
        return;
    if (edtUnitID->text().isEmpty()) {
        info(QStringLiteral("请先选择单位名称！"));
        return;
    }
    if (headerBooked()) {
        info(QStringLiteral("当前月份已经提交，不能继续！"));
        return;
    }
    CatchUpInput in;
    if (!parsed(this, &in))
        return;
    // what was typed is written first, then computed over (as asked)
    if (!grdPrs->SettleEdits())
        return;
    const QString unitId = edtUnitID->text();
    // The kind, the client and the parsed input are fixed at this point; the texts in the fields
    // are not read again for the computation.
    const Outcome out = ComputeCatchUp(kind(), in, {unitId}, false);
    if (!out.ok) {
        info(out.message);
        // Reloaded after a failure too, so the grids show what the tables hold and not what was
        // there before the attempt.
        loadUnit(unitId);
        return;
    }
    // Remembered only after success and before loadNormal, which reads these values to list the
    // insured persons.
    m_lastUnit = unitId;
    m_lastBase = in.newBase.toString();
    m_lastBegin = in.beginMonth;
    m_lastEnd = in.endMonth;
    loadUnit(unitId);
    loadNormal(unitId);
    info(QStringLiteral("计算完成，请查看正确性，代缴保险后请记账！"));
}

// Computes the clients in the current list, so the name, year and state filters of the last
// LoadUnits decide who is included. No client has to be chosen first.
void TfrmInsureYearZhuiJiao::bbAllComputerClick()
{
    if (!askToCompute())
        return;
    if (!qryUnit->Active() || qryUnit->IsEmpty())
        return;
    CatchUpInput in;
    if (!fieldsFilled() || !parsed(this, &in))
        return;
    if (!grdPrs->SettleEdits())
        return;
    // IDs and names are copied out before the run. The outcome names the last client by ID only,
    // and the name for edtunitname is then looked up here.
    QStringList units;
    QHash<QString, QString> names;
    const int n = qryUnit->RecordCount();
    for (int r = 0; r < n; ++r) {
        const QString id = qryUnit->Value(r, QStringLiteral("UnitID")).toString();
        units << id;
        names.insert(id, qryUnit->Value(r, QStringLiteral("UnitName")).toString());
    }
    cxProgressBar1->setRange(0, int(units.size()));
    cxProgressBar1->setValue(0);
    cxProgressBar1->show();
    const Outcome out = ComputeCatchUp(kind(), in, units, true, [this](int done, int) {
        cxProgressBar1->setValue(done);
        // Lets the progress bar repaint during the long call. User input is excluded, otherwise a
        // click could start a second computation or switch the client in the middle of this one.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    cxProgressBar1->hide();
    if (!out.ok) {
        info(out.message);
        return;
    }
    // With no last client reported, the current choice and the grids are left alone.
    if (!out.lastUnit.isEmpty()) {
        // the last client computed stays chosen, so what is shown is what 记账 books
        m_lastUnit = out.lastUnit;
        m_lastBase = in.newBase.toString();
        m_lastBegin = in.beginMonth;
        m_lastEnd = in.endMonth;
        edtUnitID->setText(out.lastUnit);
        edtunitname->setText(names.value(out.lastUnit));
        loadUnit(out.lastUnit);
        loadNormal(out.lastUnit);
    }
    info(QStringLiteral("计算完成，请查看正确性，代缴保险后请记账！"));
}

// Sums the details again after amounts were changed by hand. Works on the list shown, so no client
// needs to be chosen in the client list.
void TfrmInsureYearZhuiJiao::bbReTotalClick()
{
    if (!qryList->Active() || qryList->IsEmpty())
        return;
    if (headerBooked()) {
        info(QStringLiteral("当前月份已经提交，不能继续！"));
        return;
    }
    // the pending amount is written first, then summed from the table
    if (!grdPrs->SettleEdits())
        return;
    // Client and year are taken from the header row and not from the fields, because the year may
    // have been retyped or the choice cleared since these rows were loaded.
    const QString unitId = qryList->Value(0, QStringLiteral("Unitid")).toString();
    const QString year = qryList->Value(0, QStringLiteral("TheYear")).toString();
    const Outcome out = RecomputeTotal(kind(), unitId, year);
    if (!out.ok)
        info(out.message);
    // Runs after a failure as well, so the grid shows the stored total in either case.
    qryTotal->Requery();
}

// Books the list shown after four gates: a header row, a chosen client, settled edits and
// CheckBooking. The user is asked only once these have passed.
void TfrmInsureYearZhuiJiao::barsubmitClick()
{
    if (!qryList->Active() || qryList->IsEmpty())
        return;
    if (edtUnitID->text().isEmpty()) {
        info(QStringLiteral("请先选择单位名称！"));
        return;
    }
    // a pending amount is written as leaving the row does; the total then no
    // longer being its details' sum, the booking is refused below
    if (!grdPrs->SettleEdits())
        return;
    // Taken from the header row, as the year field may hold something newer than the rows on
    // screen.
    const QString unitId = qryList->Value(0, QStringLiteral("Unitid")).toString();
    const QString year = qryList->Value(0, QStringLiteral("TheYear")).toString();
    // Returns the reason for a refusal as text; empty means the booking may go on.
    const QString check = CheckBooking(kind(), unitId, year);
    if (!check.isEmpty()) {
        info(check);
        return;
    }
    if (MsgBox(QStringLiteral("记账后不能再修改，确定记账当前选中的列表数据？"), kTitle, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const Outcome out = BookCatchUp(kind(), unitId, year);
    if (!out.ok) {
        info(out.message);
        return;
    }
    // With the year field unchanged, this reads the header back as booked, and loadUnit then makes
    // the detail grid read-only.
    loadUnit(unitId);
    info(QStringLiteral("记账成功！"));
}

// The window is registered under its class name as text, so renaming the class means deciding
// about this key as well.
void RegisterCatchUpWindows(ModuleWindowRegistry& registry)
{
    registry.add<TfrmInsureYearZhuiJiao>(QStringLiteral("TfrmInsureYearZhuiJiao"));
}
