/*
 * Registers the transfer of personnel archives out of the archive room, on two tabs. The first
 * lists terminated contracts as candidates; ticked ones are registered with one shared set of
 * receiver, reason, remark and materials, or have their termination undone. The second lists the
 * registrations made, with their materials, and can withdraw one. Each tab has its own dataset,
 * grid and search, and the actions that change data reload the lists they affect. The SQL, checks
 * and writes are archout's; this form gathers input and reports outcomes.
 */
#include "archives/windows/prs_arch_out.h"

#include "archives/logic/arch_out.h"
#include "archives/windows/arch_out_tree.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/arch_tree.h"
#include "forms/pickers/pickers.h"
#include "forms/sheets/import_book.h"
#include "forms/sheets/sheet_forms.h"
#include "foundation/message_box.h"
#include "foundation/rights_log.h"
#include "foundation/statements.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace archout;

namespace {

const QString kArchOutWarn = QStringLiteral("警告");
const QString kArchOutHint = QStringLiteral("提示");

}  // namespace

TfrmPrsArchOut::TfrmPrsArchOut(QWidget* parent) : TfrmBaseForm(parent) {}

// Builds the whole form in code: toolbar, the two tabs, status bar, and the signal connections
// last. Nothing is queried here; the lists and choices are loaded by FormShow and the search
// buttons.
void TfrmPrsArchOut::FormCreate()
{
    TfrmBaseForm::FormCreate();
    SetCaption(QStringLiteral("人员档案转出"));
    dxBarManager1 = new QToolBar(this);
    dxBarManager1->setObjectName(QStringLiteral("dxBarManager1"));
    FormLayout()->addWidget(dxBarManager1);
    btnSelectAll = AddToolItem(dxBarManager1, QStringLiteral("btnSelectAll"), QStringLiteral("全选"), true,
                               [this] { btnSelectAllClick(); });
    btnImport = AddToolItem(dxBarManager1, QStringLiteral("btnImport"), QStringLiteral("导入选择"), true,
                            [this] { btnImportClick(); });
    tbOutRecord = AddToolItem(dxBarManager1, QStringLiteral("tbOutRecord"), QStringLiteral("转出登记"), true,
                              [this] { tbOutRecordClick(); });
    tbCancelContractStop = AddToolItem(dxBarManager1, QStringLiteral("tbCancelContractStop"), QStringLiteral("撤销合同终止"),
                                       true, [this] { tbCancelContractStopClick(); });
    tbCancel = AddToolItem(dxBarManager1, QStringLiteral("tbCancel"), QStringLiteral("撤销登记"), false,
                           [this] { tbCancelClick(); });
    tbClose = AddToolItem(dxBarManager1, QStringLiteral("tbClose"), QStringLiteral("退出(&X)"), true, [this] { Close(); });

    pcMain = NewNamed<QTabWidget>(QStringLiteral("pcMain"), this);
    FormLayout()->addWidget(pcMain, 1);

    // ---- registration ----
    auto* page1 = new QWidget(pcMain);
    auto* v1 = new QVBoxLayout(page1);
    auto* filter1 = new QHBoxLayout;
    edtUnitName1 = NewNamed<QLineEdit>(QStringLiteral("edtUnitName1"), page1);
    edtUnitName1->setReadOnly(true);
    edtUnitID1 = NewNamed<QLineEdit>(QStringLiteral("edtUnitID1"), page1);
    // The hidden box carries the company id that the search filters by; the read-only name beside
    // it is for display. The second tab has the same pair.
    edtUnitID1->hide();
    btnUnitName1 = NewNamed<QPushButton>(QStringLiteral("btnUnitName1"), QStringLiteral("..."), page1);
    edtPrsName1 = NewNamed<QLineEdit>(QStringLiteral("edtPrsName1"), page1);
    edtPrsCode = NewNamed<QLineEdit>(QStringLiteral("edtPrsCode"), page1);
    btnFind = NewNamed<QPushButton>(QStringLiteral("btnFind"), QStringLiteral("查询(&F)"), page1);
    filter1->addWidget(new QLabel(QStringLiteral("单位名称"), page1));
    filter1->addWidget(edtUnitName1, 1);
    filter1->addWidget(btnUnitName1);
    filter1->addWidget(new QLabel(QStringLiteral("员工姓名"), page1));
    filter1->addWidget(edtPrsName1);
    filter1->addWidget(new QLabel(QStringLiteral("身份证号"), page1));
    filter1->addWidget(edtPrsCode);
    filter1->addWidget(btnFind);
    v1->addLayout(filter1);
    dsStop = new TQueryDataSet(this);
    cxGridStop = NewNamed<TDataGrid>(QStringLiteral("cxGridStop"), page1);
    cxGridStop->SetDataSet(dsStop);
    using C = TGridColumn;
    // The tick column is kept by the grid: TickAll and SetTicked set it, and
    // archOutTickedCandidates reads it with IsTicked, not from the dataset.
    cxGridStop->SetColumns({{"selected", "选择", 40, C::Check, -1, true, C::WindowTick},
                            {"PrsID", "编号", 70, C::Auto, -1, false},
                            {"PrsName", "姓名", 70},
                            {"PrsCode", "身份证号", 150},
                            {"UnitName", "派遣单位", 150},
                            {"ContractType", "合同类型", 80},
                            {"PrsState", "员工状态", 60},
                            {"unWorkReason", "离职原因", 80},
                            {"ArchCode", "档案号", 80},
                            {"ArchType", "档案性质", 60},
                            {"ArchNeed", "档案状态", 60},
                            {"ContractBeginDate", "合同起始", 80, C::Date},
                            {"ContractEndDate", "合同结束", 80, C::Date},
                            {"Duty", "职务", 80},
                            {"stopdate", "终止时间", 80, C::Date},
                            {"stopoprname", "操作员", 70}});
    // ContractStopID is the row key here and also the first value of each TCandidate, so the query
    // has to deliver it although no column shows it.
    cxGridStop->SetEditTarget(QStringLiteral("B_ContractStop"), QStringLiteral("ContractStopID"), TEditWrite::OnSave);
    v1->addWidget(cxGridStop, 1);
    auto* lower = new QHBoxLayout;
    auto* options = new QGroupBox(QStringLiteral("转出选项"), page1);
    auto* form = new QFormLayout(options);
    auto* zcRow = new QHBoxLayout;
    // Left open for typing, unlike the company boxes of the two searches: a receiver outside the
    // client companies is typed, while an internal one is picked so that its id is filled in as
    // well.
    edtZCUnitName = NewNamed<QLineEdit>(QStringLiteral("edtZCUnitName"), options);
    edtZCUnitID = NewNamed<QLineEdit>(QStringLiteral("edtZCUnitID"), options);
    edtZCUnitID->hide();
    btnZCUnit = NewNamed<QPushButton>(QStringLiteral("btnZCUnit"), QStringLiteral("..."), options);
    zcRow->addWidget(edtZCUnitName, 1);
    zcRow->addWidget(btnZCUnit);
    zcRow->addWidget(new QLabel(QStringLiteral("(如果转入到内部单位，请选择不要直接输入)"), options));
    form->addRow(QStringLiteral("转入单位"), zcRow);
    cmbZCReason = NewNamed<QComboBox>(QStringLiteral("cmbZCReason"), options);
    cmbZCReason->setEditable(true);
    form->addRow(QStringLiteral("转出原因"), cmbZCReason);
    edtRemark = NewNamed<QLineEdit>(QStringLiteral("edtRemark"), options);
    form->addRow(QStringLiteral("备注"), edtRemark);
    edtCurPrs = NewNamed<QLineEdit>(QStringLiteral("edtCurPrs"), options);
    edtCurPrs->setReadOnly(true);
    form->addRow(QStringLiteral("当前员工"), edtCurPrs);
    edtCurUnit = NewNamed<QLineEdit>(QStringLiteral("edtCurUnit"), options);
    edtCurUnit->setReadOnly(true);
    form->addRow(QStringLiteral("当前单位"), edtCurUnit);
    lower->addWidget(options, 1);
    auto* materials = new QGroupBox(QStringLiteral("转出材料"), page1);
    auto* mv = new QVBoxLayout(materials);
    tvArch = NewNamed<QTreeWidget>(QStringLiteral("tvArch"), materials);
    // Only prepared at this point; its material types are loaded by LoadArchTypeTree in FormShow.
    PrepareArchTypeTree(tvArch, QStringLiteral("存在"));
    mv->addWidget(tvArch);
    lower->addWidget(materials, 1);
    v1->addLayout(lower);
    pcMain->addTab(page1, QStringLiteral("档案转出登记"));

    // ---- registered list ----
    auto* page2 = new QWidget(pcMain);
    auto* v2 = new QVBoxLayout(page2);
    auto* filter2 = new QHBoxLayout;
    edtUnitName = NewNamed<QLineEdit>(QStringLiteral("edtUnitName"), page2);
    edtUnitName->setReadOnly(true);
    edtUnitID = NewNamed<QLineEdit>(QStringLiteral("edtUnitID"), page2);
    edtUnitID->hide();
    btnUnitName = NewNamed<QPushButton>(QStringLiteral("btnUnitName"), QStringLiteral("..."), page2);
    edtPrsName = NewNamed<QLineEdit>(QStringLiteral("edtPrsName"), page2);
    edtPrsCode2 = NewNamed<QLineEdit>(QStringLiteral("edtPrsCode2"), page2);
    btnSearch = NewNamed<QPushButton>(QStringLiteral("btnSearch"), QStringLiteral("查询(&S)"), page2);
    filter2->addWidget(new QLabel(QStringLiteral("单位名称"), page2));
    filter2->addWidget(edtUnitName, 1);
    filter2->addWidget(btnUnitName);
    filter2->addWidget(new QLabel(QStringLiteral("员工姓名"), page2));
    filter2->addWidget(edtPrsName);
    filter2->addWidget(new QLabel(QStringLiteral("身份证号"), page2));
    filter2->addWidget(edtPrsCode2);
    filter2->addWidget(btnSearch);
    v2->addLayout(filter2);
    dsOut = new TQueryDataSet(this);
    cxGridOut = NewNamed<TDataGrid>(QStringLiteral("cxGridOut"), page2);
    cxGridOut->SetDataSet(dsOut);
    cxGridOut->SetColumns({{"ID", "序号", 40, C::Auto, -1, false},
                           {"PrsCode", "身份证号", 150},
                           {"PrsID", "人员编号", 70},
                           {"PrsName", "姓名", 70},
                           {"Sex", "性别", 40},
                           {"ArchCode", "档案号", 80},
                           {"ArchType", "档案性质", 60},
                           {"UnitID", "单位编号", 60, C::Auto, -1, false},
                           {"UnitName", "单位名称", 150},
                           {"ZCUnitID", "转入单位编号", 80},
                           {"ZCUnitName", "转入单位名称", 150},
                           {"ZCReason", "转出原因", 80},
                           {"Remark", "备注", 150, C::Text, -1, true, C::Typed},
                           {"ByDate", "登记日期", 80, C::Date},
                           {"ByOprName", "操作员", 70}});
    // Edits in this list are written when the row is left, without a save button. The handlers
    // that reload the list or withdraw a row therefore deal with a still pending edit first.
    cxGridOut->SetEditTarget(QStringLiteral("B_PrsArchOut"), QStringLiteral("ID"), TEditWrite::OnRowLeave);
    // a refusal is shown by the grid once its write is over
    cxGridOut->SetReasonedRowWriter([](const QString& key, const QHash<QString, QString>& fields, QString* refusal) {
        // Remark is the one field this writer stores. A change set without it counts as written,
        // so the grid is not told of a refusal.
        if (!fields.contains(QStringLiteral("Remark")))
            return true;
        return SaveOutRemark(key.toLongLong(), fields.value(QStringLiteral("Remark")), refusal);
    });
    auto* split = new QHBoxLayout;
    split->addWidget(cxGridOut, 2);
    auto* outMaterials = new QGroupBox(QStringLiteral("转出材料"), page2);
    auto* ov = new QVBoxLayout(outMaterials);
    tvArchOut = NewOutMaterialTree(QStringLiteral("tvArchOut"), outMaterials);
    ov->addWidget(tvArchOut);
    split->addWidget(outMaterials, 1);
    v2->addLayout(split, 1);
    pcMain->addTab(page2, QStringLiteral("已登记的列表"));
    auto* status = new QStatusBar(this);
    cxProgressBar1 = NewNamed<QProgressBar>(QStringLiteral("cxProgressBar1"), status);
    status->addWidget(cxProgressBar1, 1);
    // Shown only while btnImportClick works through a sheet.
    cxProgressBar1->hide();
    FormLayout()->addWidget(status);

    // Connected after both tabs exist, so that adding pages and filling in widgets above cannot
    // call handlers that use widgets not yet created.
    connect(btnFind, &QPushButton::clicked, this, [this] { btnFindClick(); });
    connect(btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });
    connect(btnUnitName1, &QPushButton::clicked, this, [this] { btnUnitNameClick(); });
    connect(btnUnitName, &QPushButton::clicked, this, [this] { btnUnitNameClick(); });
    connect(btnZCUnit, &QPushButton::clicked, this, [this] { btnZCUnitClick(); });
    // Emptying the name drops the hidden id too; otherwise the next search would still be limited
    // to a company that is no longer shown.
    connect(edtUnitName1, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.isEmpty())
            edtUnitID1->clear();
    });
    connect(pcMain, &QTabWidget::currentChanged, this, [this] { tabChanged(); });
    connect(cxGridStop, &TDataGrid::currentRowChanged, this, [this] { showCurrentCandidate(); });
    connect(cxGridOut, &TDataGrid::currentRowChanged, this, [this] { cxGridOutCellClick(); });
    // A click on the row that is already current changes no row, so it is connected separately;
    // this lets the operator bring back the materials after the tree was cleared.
    connect(cxGridOut, &TDataGrid::currentRowClicked, this, [this] { cxGridOutCellClick(); });
}

// Fills what must be current on each showing: transfer reasons, the registered list and the tree
// of material types. The candidate list is not loaded here and waits for btnFindClick.
void TfrmPrsArchOut::FormShow()
{
    TfrmBaseForm::FormShow();
    cmbZCReason->clear();
    cmbZCReason->addItems(GetDictValues(QStringLiteral("转出原因")));
    // Adding items to an empty combo box selects the first one. Index -1 undoes that, so the
    // reason stays blank until the operator gives one.
    cmbZCReason->setCurrentIndex(-1);
    btnSearchClick();
    pcMain->setCurrentIndex(0);
    // Called directly because QTabWidget sends currentChanged only when the index really changes,
    // and the first tab may already be the current one.
    tabChanged();
    LoadArchTypeTree(tvArch);
}

// Shows the toolbar items that belong to the current tab: four work on the candidates at index 0,
// 撤销登记 on the registered list. The handlers rely on this and do not check the tab themselves.
void TfrmPrsArchOut::tabChanged()
{
    const bool registering = pcMain->currentIndex() == 0;
    for (QAction* a : {btnSelectAll, btnImport, tbOutRecord, tbCancelContractStop})
        a->setVisible(registering);
    tbCancel->setVisible(!registering);
}

// Mirrors the current candidate's name and company in the options box. Without a current row both
// fields are emptied, so no earlier person stays on display. It is the current row that is shown,
// which need not be a ticked one.
void TfrmPrsArchOut::showCurrentCandidate()
{
    const int row = cxGridStop->CurrentRow();
    edtCurPrs->setText(row >= 0 ? VariantToText(dsStop->Value(row, QStringLiteral("PrsName"))) : QString());
    edtCurUnit->setText(row >= 0 ? VariantToText(dsStop->Value(row, QStringLiteral("UnitName"))) : QString());
}

// Loads the candidates matching the first tab's company, name and identity number. This is the
// only place that opens dsStop, so until it has run the candidate actions find the dataset
// inactive and return.
void TfrmPrsArchOut::btnFindClick()
{
    TCandidateFilter f;
    f.unitId = edtUnitID1->text();
    f.prsName = edtPrsName1->text();
    f.prsCode = edtPrsCode->text();
    // Set for operators without the admin flag, and worked out anew for every search.
    f.scoped = !HasAdminFlag();
    const SqlFragment q = CandidatesSql(f);
    dsStop->SetSQL(q.sql, q.params);
    dsStop->Open();
    // Called directly, so the two fields fit the new result without depending on a row change
    // signal from the grid.
    showCurrentCandidate();
}

// Loads the registered transfers for the second tab's conditions. It also serves as the reload
// after registering, withdrawing and showing the form, so those reloads keep whatever conditions
// are typed in.
void TfrmPrsArchOut::btnSearchClick()
{
    TCandidateFilter f;
    f.unitId = edtUnitID->text();
    f.prsName = edtPrsName->text();
    f.prsCode = edtPrsCode2->text();
    f.scoped = !HasAdminFlag();
    const SqlFragment q = RegisteredSql(f);
    // A typed remark has to be settled before the rows are replaced, or it would be lost. If that
    // is refused, the old list, its edits and the material tree all stay.
    if (!cxGridOut->SettleEdits())
        return;
    // The tree belongs to the row that was current in the old list; it is emptied before that list
    // goes, and filled again when a row becomes current or is clicked.
    tvArchOut->clear();
    dsOut->SetSQL(q.sql, q.params);
    dsOut->Open();
}

// Either tab's company: both tabs take it.
void TfrmPrsArchOut::btnUnitNameClick()
{
    auto* dlg = NewForm<TfrmSelectUnit>(this);
    if (ExecDialog(dlg) == QDialog::Accepted) {
        // Cancelling changes nothing, while accepting without a current row empties the ids and
        // names on both tabs, which lifts the company condition.
        const bool row = dlg->HasCurrentRow();
        for (QLineEdit* e : {edtUnitID1, edtUnitID})
            e->setText(row ? dlg->UnitID() : QString());
        for (QLineEdit* e : {edtUnitName1, edtUnitName})
            e->setText(row ? dlg->UnitName() : QString());
    }
    delete dlg;
}

// The receiving unit is any active client company: the picker offers all
// of them, whatever the operator's own charge.
void TfrmPrsArchOut::btnZCUnitClick()
{
    auto* dlg = NewForm<TfrmSelectUnit>(this);
    dlg->SetAllUnits(true);
    if (ExecDialog(dlg) == QDialog::Accepted) {
        const bool row = dlg->HasCurrentRow();
        // Id and name are always replaced as a pair, so a picked receiver never mixes two
        // companies. Accepting without a current row empties both.
        edtZCUnitID->setText(row ? dlg->UnitID() : QString());
        edtZCUnitName->setText(row ? dlg->UnitName() : QString());
    }
    delete dlg;
}

void TfrmPrsArchOut::btnSelectAllClick()
{
    // Before the first search the dataset is inactive, and there is nothing to tick.
    if (dsStop->Active() && !dsStop->IsEmpty())
        cxGridStop->TickAll(true);
}

// Ticks the candidates whose identity numbers stand in the first column of a sheet. It works on
// the list already found, so a search must come first, and it only adds ticks: those set before
// remain. Numbers that match no candidate are passed over.
void TfrmPrsArchOut::btnImportClick()
{
    if (!dsStop->Active())
        return;
    auto* dlg = NewForm<TfrmNormalImport>(this);
    dlg->SetCaption(QStringLiteral("离职人员导入"));
    // Row 0 holds the heading, which is why the loop over the sheet below starts at row 1.
    dlg->ssExcel->SetCellText(0, 0, QStringLiteral("身份证号"));
    if (ExecDialog(dlg) == QDialog::Accepted) {
        // Fetches the rest of the result first; otherwise rowCount might cover only the rows
        // loaded so far, and persons further down could not be matched.
        dsStop->FetchAll();
        QStringList codes;
        // One entry is added per row, blank numbers included, so a position in codes is also the
        // row number in the grid. Skipping a row here would tick the wrong persons.
        for (int r = 0; r < dsStop->rowCount(); ++r)
            codes << VariantToText(dsStop->Value(r, QStringLiteral("PrsCode")));
        const TCodeIndex index(codes);
        const dataimport::SheetCells cells = dataimport::SheetCellsOf(dlg->ssExcel->ActiveSheet());
        // The bar counts sheet rows from 1. With a heading and three numbers rowCount is 4, the
        // range is 1 to 4, and the loop sets 2, 3 and 4. The qMax keeps the range valid for an
        // empty sheet.
        cxProgressBar1->setRange(1, qMax(1, cells.rowCount()));
        cxProgressBar1->show();
        for (int r = 1; r < cells.rowCount(); ++r) {
            cxProgressBar1->setValue(r + 1);
            // Lets the bar repaint during the loop. User input is held back, so the operator
            // cannot start a search or close the form while row numbers from the index are in use.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            // Two conditions must hold: the number is found among the candidates, and the sheet
            // cell is not refused as an identity number. A negative find result means no match.
            if (const int row = index.find(cells.cell(r, 0)); row >= 0 && cells.identityRefusal(r, 0).isEmpty())
                cxGridStop->SetTicked(row, true);
        }
        cxProgressBar1->hide();
        // a number the sheet holds as a long number ticks nothing: named
        const QStringList refused = cells.identityRefusals(0, 1);
        if (refused.isEmpty())
            MsgBox(QStringLiteral("导入完成！"), kArchOutHint, MB_OK | MB_ICONINFORMATION);
        else
            MsgBox(QStringLiteral("导入完成！\n") + refused.join(QLatin1Char('\n')), kArchOutHint, MB_OK | MB_ICONEXCLAMATION);
    }
    delete dlg;
}

namespace {

// Collects the ticked rows in list order, each with its termination id, person id and name. The
// result is a copy, so it stays usable after the list is reloaded, and it is empty when nothing is
// ticked.
QList<TCandidate> archOutTickedCandidates(TDataGrid* grid, TQueryDataSet* ds)
{
    QList<TCandidate> out;
    for (int r = 0; r < ds->rowCount(); ++r)
        if (grid->IsTicked(r))
            out.append({ds->Value(r, QStringLiteral("ContractStopID")).toLongLong(),
                        VariantToText(ds->Value(r, QStringLiteral("PrsID"))),
                        VariantToText(ds->Value(r, QStringLiteral("PrsName")))});
    return out;
}

}  // namespace

// Registers all ticked candidates with the same receiver, reason, remark and materials. The order
// is check, question, write, reload: CheckOut comes before the question, so the operator is not
// asked to confirm input that would be turned down.
void TfrmPrsArchOut::tbOutRecordClick()
{
    if (!dsStop->Active() || dsStop->IsEmpty())
        return;
    // Taken once, so the check and the registration work on the same persons.
    const QList<TCandidate> ticked = archOutTickedCandidates(cxGridStop, dsStop);
    TOutInput input;
    input.zcUnitId = edtZCUnitID->text();
    input.zcUnitName = edtZCUnitName->text();
    input.reason = cmbZCReason->currentText();
    input.remark = edtRemark->text();
    // An empty text means the input passed; any other text is the message to show.
    if (const QString m = CheckOut(ticked, input); !m.isEmpty()) {
        MsgBox(m, kArchOutWarn, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (MsgBox(QStringLiteral("确定要将选中的所有人员进行档案转出吗？"), kArchOutWarn, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    // Read after the confirmation, and added once to the input that is shared by all ticked
    // persons.
    for (const TArchMaterial& m : TickedMaterials(tvArch))
        input.materials.append({m.typeId, m.typeName, m.superTypeId, m.remark});
    QString message;
    // On a refusal nothing is reloaded or cleared, so ticks and options stay for another try.
    if (!RegisterOut(ticked, input, &message)) {
        MsgBox(message, kArchOutWarn, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    MsgBox(QStringLiteral("转出登记完成！"), kArchOutHint, MB_OK | MB_ICONINFORMATION);
    // Both lists are read again, since the registration concerns the candidates as well as the
    // registered transfers.
    btnFindClick();
    btnSearchClick();
    // Only the receiver is emptied. Reason, remark and ticked materials stay and will apply to the
    // next registration unless changed.
    edtZCUnitName->clear();
    edtZCUnitID->clear();
}

// Takes back the contract terminations of the ticked candidates. The receiver, reason and
// materials in the options box play no part in it.
void TfrmPrsArchOut::tbCancelContractStopClick()
{
    if (!dsStop->Active() || dsStop->IsEmpty())
        return;
    if (MsgBox(QStringLiteral("确定要将选中的人员全部撤销合同终止吗？"), kArchOutWarn, MB_OKCANCEL | MB_ICONEXCLAMATION) !=
        IDOK)
        return;
    QStringList stale;
    QString error;
    // A false result is an error: its reason is shown and the list stays as it is. Persons
    // returned in stale do not stop the run; they are named in one message, so A and B appear as
    // A、B.
    if (!UndoTerminations(archOutTickedCandidates(cxGridStop, dsStop), &stale, &error)) {
        MsgBox(QStringLiteral("错误原因：") + error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;
    }
    if (!stale.isEmpty())
        MsgBox(OutStaleMessage(stale.join(QStringLiteral("、"))), kArchOutWarn, MB_OK | MB_ICONEXCLAMATION);
    btnFindClick();
    MsgBox(QStringLiteral("当前人员撤销成功！"), kArchOutHint, MB_OK);
}

// Withdraws one registration after a question. It works on a single row, not on ticks, and the
// material tree follows through the reload in btnSearchClick.
void TfrmPrsArchOut::tbCancelClick()
{
    if (!dsOut->Active() || dsOut->IsEmpty())
        return;
    // The row is fixed before the question is asked; a negative number means there is none to
    // withdraw.
    const int row = CurrentOrFirst(cxGridOut->CurrentRow(), dsOut->rowCount());
    if (row < 0)
        return;
    if (MsgBox(QStringLiteral("确定要撤销登记吗？"), kArchOutWarn, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    // A remark still held by the grid is saved first. If the save fails, the registration is not
    // withdrawn and the edit stays in the list.
    if (cxGridOut->HasHeldEdits() && !cxGridOut->SaveEdits())
        return;
    QString message;
    if (!WithdrawOut(dsOut->Value(row, QStringLiteral("ID")).toLongLong(), &message)) {
        MsgBox(message, kArchOutWarn, MB_OK | MB_ICONEXCLAMATION);
        // Reloaded after a refusal too, so the operator sees the registrations as they now stand.
        btnSearchClick();
        return;
    }
    btnSearchClick();
    MsgBox(QStringLiteral("撤销完成！"), kArchOutWarn, MB_OK);
}

// Shows the materials of the current registration, looked up by its ID. It is called for row
// changes as well as clicks, and with no current row or an inactive dataset it empties the tree,
// so no materials of another person remain.
void TfrmPrsArchOut::cxGridOutCellClick()
{
    const int row = cxGridOut->CurrentRow();
    if (row < 0 || !dsOut->Active()) {
        tvArchOut->clear();
        return;
    }
    ShowOutMaterials(tvArchOut, dsOut->Value(row, QStringLiteral("ID")).toLongLong());
}
