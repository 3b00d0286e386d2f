/*
 * Runs the payout of wages for one client at a time. A click on a client fills edtUnitID, which
 * selects its lists, and the current list together with the two filters decides which person rows
 * are opened. Card numbers typed into those rows are held in the grid until saved. Choosing
 * another client, list or filter settles them first, and when that is refused the grids and
 * filters return to the recorded state of the rows still shown. Bank export, card loading,
 * printing and the final payout work on the selection made this way.
 */
#include "wages/windows/gz_ff.h"

#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_row_guard.h"
#include "forms/grid/grid_columns.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "forms/report/report_print.h"
#include "foundation/lookups.h"
#include "foundation/message_box.h"
#include "foundation/schema_text.h"
#include "foundation/statements.h"
#include "foundation/step_failure.h"
#include "foundation/sys_para.h"
#include "wages/logic/post_desk.h"
#include "wages/logic/list_rows.h"
#include "wages/logic/wage_layouts.h"
#include "wages/logic/wage_payment.h"
#include "wages/windows/bank_df.h"
#include "wages/windows/wage_window_parts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QSqlQuery>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// First entry of both filter boxes and the mark for no filter: the code compares the box text with
// it, so the entry and the comparison must use the same string.
const QString kAll = QStringLiteral("全部");
void info(const QString& text) { MsgBox(text, kHint, MB_OK | MB_ICONINFORMATION); }
bool askYes(const QString& text) { return MsgBox(text, kHint, MB_YESNO | MB_ICONQUESTION) == IDYES; }

using gridcol::col;
using gridcol::money;
using gridcol::text;

void personColumns(TDataGrid* grid)
{
    std::vector<TGridColumn> c{text(QStringLiteral("WageMonth"), QStringLiteral("工资月份")),
                               text(QStringLiteral("PrsName"), QStringLiteral("人员姓名")),
                               text(QStringLiteral("PrsCode"), QStringLiteral("身份证号"), 140)};
    TGridColumn card = text(QStringLiteral("AccountCode"), QStringLiteral("银行卡号"), 150);
    // Set before the column is pushed, since the vector stores its own copy and a later change to
    // card would not reach the grid.
    card.edit = TGridColumn::Typed;
    c.push_back(card);
    wagewin::Banded b;
    b.add(QStringLiteral("基本信息"), c);
    std::vector<TGridColumn> fees{money(QStringLiteral("YFWage"), QStringLiteral("应发工资")),
                                  money(QStringLiteral("SDS"), QStringLiteral("个人所得税")),
                                  money(QStringLiteral("FactWage"), QStringLiteral("实发工资")),
                                  money(QStringLiteral("ZGFee"), QStringLiteral("招工费")),
                                  money(QStringLiteral("ContractFee"), QStringLiteral("合同鉴证费")),
                                  money(QStringLiteral("UnitGBFee"), QStringLiteral("单位工本费")),
                                  money(QStringLiteral("UnitZGFee"), QStringLiteral("单位招工费")),
                                  money(QStringLiteral("UnitContractFee"), QStringLiteral("单位合同鉴证费")),
                                  money(QStringLiteral("GBAgedFee"), QStringLiteral("养老工本费")),
                                  money(QStringLiteral("GBMediFee"), QStringLiteral("医保卡工本费"))};
    // Kind A01 gives the field PrsA01Fee here and A01Basic, UBKA01Fee and PBKA01Fee in its own
    // band below; the names must match the columns the person query returns.
    for (const QString& k : InsureKinds())
        fees.push_back(money(QStringLiteral("Prs%1Fee").arg(k), GetInsureName(k)));
    fees.push_back(money(QStringLiteral("pbk1"), QStringLiteral("上月扣补"), false));
    fees.push_back(money(QStringLiteral("ManageFee"), QStringLiteral("管理费"), false));
    fees.push_back(col(QStringLiteral("BoolSend"), QStringLiteral("是否完成"), TGridColumn::Check, 60));
    b.add(QStringLiteral("工资及费用"), fees);
    for (const QString& k : InsureKinds()) {
        const std::vector<TGridColumn> kind{money(k + QStringLiteral("Basic"), QStringLiteral("基数")),
                                            text(k + QStringLiteral("SubType"), QStringLiteral("保险类型")),
                                            money(k + QStringLiteral("Fixed"), GetInsurePrsOther(k)),
                                            gridcol::rate(k + QStringLiteral("UnitRate"), QStringLiteral("单位比例(%)")),
                                            gridcol::rate(k + QStringLiteral("PrsRate"), QStringLiteral("个人比例(%)")),
                                            money(k + QStringLiteral("ABS"), QStringLiteral("绝对数")),
                                            money(QStringLiteral("UBK%1Fee").arg(k), QStringLiteral("单位补缴"), false),
                                            money(QStringLiteral("PBK%1Fee").arg(k), QStringLiteral("个人补缴"), false)};
        b.add(GetInsureName(k), kind);
    }
    grid->SetColumns(b.columns);
    grid->SetBands(b.bands);
    grid->SetSummaries({{QStringLiteral("PrsName"), TGridSummary::Count, 0},
                        {QStringLiteral("YFWage"), TGridSummary::Sum, 2},
                        {QStringLiteral("SDS"), TGridSummary::Sum, 2},
                        {QStringLiteral("FactWage"), TGridSummary::Sum, 2}});
    // Edits are held in the grid and written to B_MonthWage when saved, matched by ID, so the
    // person query has to deliver the ID even though no column shows it.
    grid->SetEditTarget(QStringLiteral("B_MonthWage"), QStringLiteral("ID"), TEditWrite::OnSave);
}

}  // namespace

// Builds the toolbar, the client grid on the left and the lists, filters and person rows on the
// right. The signals are connected last, so putting the first entry into the filter boxes does not
// start FilterChange.
TfrmGZFF::TfrmGZFF(QWidget* parent) : TfrmBaseForm(parent)
{
    SetCaption(QStringLiteral("工资发放"));
    dxBarManager1 = NewNamed<QToolBar>(QStringLiteral("dxBarManager1"), this);
    FormLayout()->addWidget(dxBarManager1);
    bbExportBankText = AddToolItem(dxBarManager1, QStringLiteral("bbExportBankText"), QStringLiteral("银行代发(&S)"), true,
                                   [this] { bbExportBankTextClick(); });
    bbPrintReport1 = AddToolItem(dxBarManager1, QStringLiteral("bbPrintReport1"), QStringLiteral("打印工资条"), true,
                                 [this] { bbPrintReport1Click(); });
    bbDesignReport1 = AddToolItem(dxBarManager1, QStringLiteral("bbDesignReport1"), QStringLiteral("设计工资条"), true,
                                  [this] { bbDesignReport1Click(); });
    dxBarButton2 = AddToolItem(dxBarManager1, QStringLiteral("dxBarButton2"), QStringLiteral("打印工资表"), true,
                               [this] { dxBarButton2Click(); });
    dxBarButton4 = AddToolItem(dxBarManager1, QStringLiteral("dxBarButton4"), QStringLiteral("设计工资表"), true,
                               [this] { dxBarButton4Click(); });
    bbSendFinished = AddToolItem(dxBarManager1, QStringLiteral("bbSendFinished"), QStringLiteral("工资发放完成"), true,
                                 [this] { bbSendFinishedClick(); });
    btnLoadBankCode = AddToolItem(dxBarManager1, QStringLiteral("btnLoadBankCode"), QStringLiteral("调入银行卡号"), true,
                                  [this] { btnLoadBankCodeClick(); });
    btnSave = AddToolItem(dxBarManager1, QStringLiteral("btnSave"), QStringLiteral("保存"), true, [this] { btnSaveClick(); });
    dxBarButton1 = AddToolItem(dxBarManager1, QStringLiteral("dxBarButton1"), QStringLiteral("导出(&E)"), true,
                               [this] { dxBarButton1Click(); });
    barClose = AddToolItem(dxBarManager1, QStringLiteral("barClose"), QStringLiteral("退出(&X)"), true, [this] { Close(); });

    auto* split = new QSplitter(Qt::Horizontal, this);
    FormLayout()->addWidget(split, 1);

    auto* left = new QWidget(split);
    auto* leftBox = new QVBoxLayout(left);
    leftBox->addLayout(wagewin::unitFilterRow(left, &edtselectunitname, &Image1, QStringLiteral("查找")));
    cxGridUnit = NewNamed<TDataGrid>(QStringLiteral("cxGridUnit"), left);
    ADOQueryUnitList = new TQueryDataSet(cxGridUnit);
    cxGridUnit->SetDataSet(ADOQueryUnitList);
    cxGridUnit->SetColumns({text(QStringLiteral("UnitID"), QStringLiteral("单位编号"), 80, false),
                            text(QStringLiteral("UnitName"), QStringLiteral("单位名称"), 200)});
    leftBox->addWidget(cxGridUnit, 1);

    auto* right = new QWidget(split);
    auto* rightBox = new QVBoxLayout(right);
    edtUnitID = NewNamed<QLineEdit>(QStringLiteral("edtUnitID"), right);
    // Hidden, yet it is the window's record of the chosen client: the list query, export, print
    // and payout read the id from here.
    edtUnitID->setVisible(false);
    edtunitname = NewNamed<QLineEdit>(QStringLiteral("edtunitname"), right);
    edtunitname->setReadOnly(true);
    auto* unitRow = new QHBoxLayout;
    unitRow->addWidget(new QLabel(QStringLiteral("单位名称："), right));
    unitRow->addWidget(edtunitname, 1);
    rightBox->addLayout(unitRow);

    cxGridDBTableView3 = NewNamed<TDataGrid>(QStringLiteral("cxGridDBTableView3"), right);
    ADOQueryGZ = new TQueryDataSet(cxGridDBTableView3);
    cxGridDBTableView3->SetDataSet(ADOQueryGZ);
    cxGridDBTableView3->SetColumns({text(QStringLiteral("WageMonth"), QStringLiteral("工资月份")),
                                    col(QStringLiteral("ByTime"), QStringLiteral("导入日期"), TGridColumn::Date),
                                    text(QStringLiteral("boolBoon"), QStringLiteral("工资类型")),
                                    wagewin::submittedColumn(),
                                    col(QStringLiteral("boolSendWage"), QStringLiteral("是否发放"), TGridColumn::Check, 60),
                                    col(QStringLiteral("boolJZ"), QStringLiteral("是否记帐"), TGridColumn::Check, 60),
                                    col(QStringLiteral("SendDate"), QStringLiteral("发放时间"), TGridColumn::Date, 80, false),
                                    col(QStringLiteral("SendOprName"), QStringLiteral("发放操作员"), TGridColumn::Text, 80, false)});
    cxGridDBTableView3->SetColumnText(QStringLiteral("boolBoon"), [](const QVariant& v) { return postdesk::WageTypeText(v.toString()); });
    cxGridDBTableView3->setMaximumHeight(130);
    rightBox->addWidget(cxGridDBTableView3);

    auto* filterRow = new QHBoxLayout;
    cmbSubUnitName = NewNamed<QComboBox>(QStringLiteral("cmbSubUnitName"), right);
    cmbDeptName = NewNamed<QComboBox>(QStringLiteral("cmbDeptName"), right);
    for (QComboBox* c : {cmbSubUnitName, cmbDeptName}) {
        c->setEditable(false);   // chosen, never typed
        c->addItem(kAll);
        c->setMinimumWidth(140);
    }
    filterRow->addWidget(new QLabel(QStringLiteral("选择二级单位："), right));
    filterRow->addWidget(cmbSubUnitName);
    filterRow->addWidget(new QLabel(QStringLiteral("选择部门："), right));
    filterRow->addWidget(cmbDeptName);
    filterRow->addStretch();
    rightBox->addLayout(filterRow);

    cxGridDBBandedTableView1 = NewNamed<TDataGrid>(QStringLiteral("cxGridDBBandedTableView1"), right);
    ADOQueryliu = new TQueryDataSet(cxGridDBBandedTableView1);
    cxGridDBBandedTableView1->SetDataSet(ADOQueryliu);
    personColumns(cxGridDBBandedTableView1);
    // a card number is typed into a list that is still there, as 调入银行卡号 loads them
    m_rowGuard = new TGridRowGuard(cxGridDBBandedTableView1, [](const QString& key, const QHash<QString, QString>& fields) {
        // The key arrives as text and is the row's ID, as named in SetEditTarget; Exists is the
        // condition the list has to meet for the write.
        return listrows::SaveWageRow(key.toLongLong(), fields, listlock::Exists);
    });
    rightBox->addWidget(cxGridDBBandedTableView1, 1);
    split->setStretchFactor(1, 3);

    connect(edtselectunitname, &QLineEdit::textChanged, this, &TfrmGZFF::LoadUnitList);
    connect(Image1, &QToolButton::clicked, this, &TfrmGZFF::LoadUnitList);
    connect(cxGridUnit->View(), &QTableView::clicked, this, [this](const QModelIndex& i) { cxGridUnitCellClick(i.row()); });
    connect(cxGridDBTableView3->View(), &QTableView::clicked, this,
            [this](const QModelIndex& i) { cxGridListCellClick(i.row()); });
    // Filling the boxes from code emits this signal too, which is why LoadWagePersons raises
    // m_filtering while it rebuilds them.
    connect(cmbSubUnitName, &QComboBox::currentTextChanged, this, &TfrmGZFF::FilterChange);
    connect(cmbDeptName, &QComboBox::currentTextChanged, this, &TfrmGZFF::FilterChange);
}

void TfrmGZFF::FormCreate()
{
    TfrmBaseForm::FormCreate();
    // on opening every client with a list to pay, whoever is in charge of it
    wagewin::openSql(ADOQueryUnitList, wagepay::UnitListSql(QString(), false));
    // Opened before a client is chosen, so ADOQueryliu has a query and m_shownSubUnit and
    // m_shownDept already hold 全部 for FilterChange to go back to.
    openPersons();
}

// Only the client grid is refilled. edtUnitID and the person rows stay, so the shown client can be
// absent from the new result; backToShown allows for that.
void TfrmGZFF::LoadUnitList()
{
    wagewin::openSql(ADOQueryUnitList, wagepay::UnitListSql(edtselectunitname->text(), true));
}

void TfrmGZFF::LoadWageLists()
{
    wagewin::openSql(ADOQueryGZ, wagepay::WageListsSql(edtUnitID->text()));
}

// Follows the current row of the list grid, which may already be the row just clicked while the
// person rows still belong to m_shownList.
QString TfrmGZFF::ListId() const
{
    return wagewin::currentValue(ADOQueryGZ, cxGridDBTableView3, QStringLiteral("WageListID"));
}

// The person rows of the chosen list by the filters. What was typed in them
// is settled first (是 stores it, 否 drops it); false when its write was
// refused: the rows and the edits stay.
bool TfrmGZFF::openPersons()
{
    // Has to come before SetSQL: the held edits belong to the rows on screen, which the new query
    // replaces.
    if (!cxGridDBBandedTableView1->SettleEdits())
        return false;
    wagepay::PersonFilter filter;
    filter.bySubUnit = cmbSubUnitName->currentText() != kAll;
    filter.subUnit = cmbSubUnitName->currentText();
    filter.byDept = cmbDeptName->currentText() != kAll;
    filter.dept = cmbDeptName->currentText();
    const QString w = ListId();
    // Without a list the placeholder id is bound, so the query still opens and the rows of an
    // earlier list do not stay on screen.
    const SqlFragment f = wagepay::PersonsSql(w.isEmpty() ? wagepay::kNoList : w, filter);
    ADOQueryliu->SetSQL(f.sql, f.params);
    ADOQueryliu->Open();
    // Recorded after the query was opened, so these three describe the rows on screen. The list id
    // is kept as read, empty when there is no list, rather than as the placeholder.
    m_shownList = w;
    m_shownSubUnit = filter.subUnit;
    m_shownDept = filter.dept;
    return true;
}

// Refills both filters from the current list, sets them back to 全部 and opens the rows once at the
// end. Settling comes first, so a refusal leaves the filter boxes as they were and returns false.
bool TfrmGZFF::LoadWagePersons()
{
    if (!cxGridDBBandedTableView1->SettleEdits())
        return false;
    const QString w = ListId().isEmpty() ? wagepay::kNoList : ListId();
    // Clearing and refilling a box changes its text and would call FilterChange midway. After
    // clear() the text is empty, which differs from 全部, so openPersons would filter by a sub-unit
    // with no name.
    m_filtering = true;
    for (QComboBox* c : {cmbSubUnitName, cmbDeptName}) {
        c->clear();
        c->addItem(kAll);
    }
    cmbSubUnitName->addItems(wagepay::SubUnits(w));
    cmbDeptName->addItems(wagepay::Departments(w));
    cmbSubUnitName->setCurrentIndex(0);
    cmbDeptName->setCurrentIndex(0);
    m_filtering = false;
    return openPersons();
}

// A filter whose rows could not replace the ones shown goes back to them.
void TfrmGZFF::FilterChange()
{
    // While the boxes are being rebuilt nothing is opened here. Otherwise openPersons does the
    // work, and the lines below run only when it was refused.
    if (m_filtering || openPersons())
        return;
    // setCurrentText would emit currentTextChanged again and settle the same edits a second time;
    // the blockers prevent that and release the signals when they go out of scope.
    const QSignalBlocker sub(cmbSubUnitName), dept(cmbDeptName);
    cmbSubUnitName->setCurrentText(m_shownSubUnit);
    cmbDeptName->setCurrentText(m_shownDept);
}

// Puts the client and list grids back on the client and list whose rows are shown.
void TfrmGZFF::backToShown()
{
    // edtUnitID still holds the shown client, because cxGridUnitCellClick changes it only after
    // the edits are settled. An empty id or a client no longer in the grid gives a negative row,
    // and the current row is left alone.
    const int unitRow = edtUnitID->text().isEmpty() ? -1 : ADOQueryUnitList->Locate(QStringLiteral("UnitID"), edtUnitID->text());
    if (unitRow >= 0)
        cxGridUnit->SetCurrentRow(unitRow);
    const int listRow = m_shownList.isEmpty() ? -1 : ADOQueryGZ->Locate(QStringLiteral("WageListID"), m_shownList);
    if (listRow >= 0)
        cxGridDBTableView3->SetCurrentRow(listRow);
}

void TfrmGZFF::cxGridUnitCellClick(int row)
{
    if (row < 0 || !ADOQueryUnitList->Active() || !ADOQueryUnitList->EnsureRow(row))
        return;
    if (!cxGridDBBandedTableView1->SettleEdits()) {
        backToShown();
        return;
    }
    // The order matters from here: takeUnitRow sets edtUnitID, LoadWageLists queries by it, row 0
    // becomes current, and LoadWagePersons reads the list id from that row.
    if (!wagewin::takeUnitRow(ADOQueryUnitList, row, edtUnitID, edtunitname))
        return;
    cxGridUnit->SetCurrentRow(row);
    LoadWageLists();
    cxGridDBTableView3->SetCurrentRow(0);
    LoadWagePersons();
}

void TfrmGZFF::cxGridListCellClick(int row)
{
    // Settled before SetCurrentRow, since a refusal must bring the grid back to the list whose
    // rows and edits are still shown.
    if (!cxGridDBBandedTableView1->SettleEdits()) {
        backToShown();
        return;
    }
    cxGridDBTableView3->SetCurrentRow(row);
    LoadWagePersons();
}

void TfrmGZFF::bbExportBankTextClick()
{
    if (edtUnitID->text().isEmpty()) {
        info(QStringLiteral("请先选择单位！"));
        return;
    }
    const QString w = ListId();
    if (w.isEmpty()) {
        info(QStringLiteral("当前没有选择工资列表，不能继续！"));
        return;
    }
    // the file is built from the stored card numbers: typed ones are settled first
    if (!cxGridDBBandedTableView1->SettleEdits())
        return;
    std::unique_ptr<TfrmBankDF> dlg(NewForm<TfrmBankDF>(this));
    dlg->edtbankname->setText(
        GetFieldValue(QStringLiteral("select bankname from E_UnitInfo where UnitID=?"), {edtUnitID->text()}, QString()));
    dlg->edtunitname->setText(edtunitname->text());
    dlg->edtunitcode->setText(edtUnitID->text());
    dlg->edtwagelistid->setText(w);
    // The same tests as in openPersons, so the dialog receives the selection made above the person
    // grid. With 全部 the flag is false and the name beside it is no real sub-unit or department.
    dlg->Condition.bySubUnit = cmbSubUnitName->currentText() != kAll;
    dlg->Condition.subUnit = cmbSubUnitName->currentText();
    dlg->Condition.byDept = cmbDeptName->currentText() != kAll;
    dlg->Condition.dept = cmbDeptName->currentText();
    ExecDialog(dlg.get());
    // The dialog is destroyed before the rows are read again, and the reload does not depend on
    // how it was closed.
    dlg.reset();
    ADOQueryliu->Requery();
}

void TfrmGZFF::btnLoadBankCodeClick()
{
    const QString w = ListId();
    if (w.isEmpty())
        return;
    QString error;
    QHash<QString, QString> loaded;
    // loaded receives the new card numbers by row ID, the same key the grid uses for its held
    // edits. On failure the method leaves before touching the grid, so typed cards stay held.
    if (!wagepay::LoadBankAccounts(w, &loaded, &error)) {
        MsgBox(QStringLiteral("保存失败，本次操作未做任何修改！\n") + error, kHint, MB_OK | MB_ICONSTOP);
        return;
    }
    // A card loaded replaces the one typed into its row (the clerk is told
    // which); a card typed into a row whose person has no card to load stays
    // held.
    TDataGrid* g = cxGridDBBandedTableView1;
    const int card = g->ColumnByField(QStringLiteral("AccountCode"));
    const TDataGrid::HeldEdits held = g->TakeHeldCopy();
    QStringList replacedKeys, replaced;
    for (auto it = held.cbegin(); it != held.cend(); ++it) {
        if (!loaded.contains(it.key()))
            continue;
        replacedKeys << it.key();
        const QString typed = it.value().value(card);
        // The row's held edits are dropped either way; the clerk is told only when a different
        // typed number is lost. Typed 123 with 456 loaded is listed as 123 → 456, while typed 456
        // is passed over.
        if (!it.value().contains(card) || typed == loaded.value(it.key()))
            continue;
        const int row = ADOQueryliu->Locate(QStringLiteral("ID"), it.key());
        const QString name = row >= 0 ? ADOQueryliu->Value(row, QStringLiteral("PrsName")).toString() : it.key();
        replaced << name + QStringLiteral("：") + typed + QStringLiteral(" → ") + loaded.value(it.key());
    }
    if (!replacedKeys.isEmpty())
        g->DiscardEdits(TDropReason::RowsRemade, replacedKeys);
    if (!g->HasHeldEdits()) {
        ADOQueryliu->Requery();
    } else {
        // the rows keep the cards still typed: only the loaded rows read so far show their new card
        const int field = ADOQueryliu->FieldIndex(QStringLiteral("AccountCode"));
        for (int row = 0; row < ADOQueryliu->LoadedCount(); ++row) {
            const QString id = ADOQueryliu->Value(row, QStringLiteral("ID")).toString();
            if (loaded.contains(id))
                ADOQueryliu->SetValue(row, field, loaded.value(id));
        }
    }
    if (replaced.isEmpty())
        info(QStringLiteral("调入完成！"));
    else
        info(QStringLiteral("调入完成！\n以下输入的银行卡号已由调入的卡号替换：\n") + replaced.join(QLatin1Char('\n')));
}

void TfrmGZFF::btnSaveClick()
{
    // on failure the grid has told why and keeps the edits
    if (!m_rowGuard->Save())
        return;
    info(QStringLiteral("保存完成！"));
}

void TfrmGZFF::dxBarButton1Click() { ExportGrid(cxGridDBBandedTableView1); }

// One path for printing and designing: slot picks the client's layout, and design opens the
// designer instead of the report. The rows come from the current SQL and parameters of
// ADOQueryliu, so the list and filters last opened on screen apply.
void TfrmGZFF::PrintSlot(int slot, bool design)
{
    const QString U = edtUnitID->text();
    if (U.isEmpty()) {
        info(QStringLiteral("请先选择单位名称！"));
        return;
    }
    const auto work =
        wagewin::openSlotPrint(U, slot, [this]() -> SqlFragment { return {ADOQueryliu->SQL(), ADOQueryliu->Params()}; });
    if (!work)
        return;
    if (design) {
        wagewin::designSlot(this, U, slot, *work);
        return;
    }
    TGridReport& g = GridReport();
    wagewin::wageItemTexts(g, U);
    // A layout need not contain this variable, so it is tested before being set.
    if (g.HasVariable(QStringLiteral("CorpName")))
        g.SetTextVariable(QStringLiteral("CorpName"), GetSysPara(QStringLiteral("CorpName"), QString()));
    g.ShowReport(this);
}

void TfrmGZFF::bbSendFinishedClick()
{
    if (edtUnitID->text().isEmpty()) {
        info(QStringLiteral("请先选择单位名称！"));
        return;
    }
    const QString w = ListId();
    if (w.isEmpty()) {
        info(QStringLiteral("当前没有选择工资列表，不能继续！"));
        return;
    }
    // This question appears only when the list has rows not marked as sent; the next one is asked
    // with or without such rows. A No to either ends the method before PayOut.
    if (wagepay::HasUnsentRows(w) && !askYes(QStringLiteral("明细记录中存在发放标志没有完成的人员，是否确认工资发放完成？")))
        return;
    if (!askYes(QStringLiteral("工资确定已经发放完成了吗？")))
        return;
    const wagepay::Outcome out = wagepay::PayOut(edtUnitID->text(), w);
    // The rows are reloaded only after a successful payout, which also sets the filters back to
    // 全部; the message is shown for success and failure alike.
    if (out.ok)
        LoadWagePersons();
    info(out.message);
}
