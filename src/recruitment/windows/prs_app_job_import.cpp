/*
 * Collects a batch of recommended people in memory, from a spreadsheet or from ID cards read one
 * after another, and writes the batch to the talent pool in one save. The rows live in m_rows; the
 * result grid works on a copy that showRows builds, and its RowNo column carries each row's index
 * in m_rows, which is how edits, details and save errors find their way back. The batch header
 * (supplier, date, batch code) has to pass batchAllowed before an import, a card read or a save
 * goes on. Code that replaces the grid's rows should first flush pending cell edits with SaveEdits
 * if they are to survive. A small dialog supplies the column, value and scope for changing one
 * column in several rows at once.
 */
#include "recruitment/windows/prs_app_job_import.h"

#include "forms/base/date_edit.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/base/picture_check.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "forms/sheets/import_book.h"
#include "forms/sheets/sheet_forms.h"
#include "foundation/dialect.h"
#include "foundation/message_box.h"
#include "foundation/sys_para.h"
#include "recruitment/windows/config_port.h"
#include "recruitment/windows/prs_job_info.h"
#include "recruitment/windows/recruit_pickers.h"
#include "recruitment/windows/recruit_widgets.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <memory>

namespace prs_app_job_import {

// Columns built with typed() can be edited in the grid; WorkStation, ByTime and ByOprName leave
// the edit setting at the default of TGridColumn.
std::vector<TGridColumn> resultColumns()
{
    using C = TGridColumn;
    auto typed = [](const char* f, const char* c, int w) { return C{f, c, w, C::Text, -1, true, C::Typed}; };
    return {typed("PrsCode", "身份证号", 140),  typed("PrsName", "姓名", 70),      typed("Sex", "性别", 40),
            typed("HighestEdu", "学历", 60),    typed("LiveAddress", "本市地址", 140), typed("HomePhone", "联系电话", 100),
            typed("HKKind", "户口性质", 70),    typed("Mobile", "联系手机", 100),   {"WorkStation", "求职岗位", 90},
            typed("Remark", "备注", 120),       {"ByTime", "添加时间", 90},       {"ByOprName", "添加人员", 70}};
}

void infoBox(const QString& text) { MsgBox(text, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION); }

}  // namespace prs_app_job_import

using namespace recommend;
using namespace prs_app_job_import;

// ---- 更新列值 -------------------------------------------------------------------

TfrmUpdateColValue::TfrmUpdateColValue(QWidget* parent) : TfrmMaintenForm(parent)
{
    setObjectName(QStringLiteral("frmUpdateColValue"));
    SetCaption(QStringLiteral("更新列值"));
    auto* form = new QFormLayout(cxTabSheet2);
    cmbType = NewNamed<QComboBox>(QStringLiteral("cmbType"), cxTabSheet2);
    // Holds the column names in the same order as the captions in cmbType. Both lists are filled
    // in one loop and share an index, so an item must be added to both or to neither.
    cmbTypeValue = NewNamed<QComboBox>(QStringLiteral("cmbTypeValue"), cxTabSheet2);
    cmbTypeValue->hide();
    for (const auto& [caption, column] : UpdateColumns()) {
        cmbType->addItem(caption);
        cmbTypeValue->addItem(column);
    }
    // Qt selects the first item when an empty combo box is filled, so both are set back to -1. The
    // signal that mirrors the index is connected afterwards, which is why cmbTypeValue needs its
    // own reset. With no choice made its text is empty and bbSaveClick refuses to go on.
    cmbType->setCurrentIndex(-1);
    cmbTypeValue->setCurrentIndex(-1);
    connect(cmbType, &QComboBox::currentIndexChanged, this, [this](int i) { cmbTypeValue->setCurrentIndex(i); });
    auto* scope = new QHBoxLayout;
    rbAll = NewNamed<QRadioButton>(QStringLiteral("rbAll"), QStringLiteral("全部"), cxTabSheet2);
    rbCurrent = NewNamed<QRadioButton>(QStringLiteral("rbCurrent"), QStringLiteral("当前行"), cxTabSheet2);
    rbSelected = NewNamed<QRadioButton>(QStringLiteral("rbSelected"), QStringLiteral("全部选中的行"), cxTabSheet2);
    rbSelected->setChecked(true);
    scope->addWidget(rbAll);
    scope->addWidget(rbCurrent);
    scope->addWidget(rbSelected);
    edtBase = NewNamed<QLineEdit>(QStringLiteral("edtBase"), cxTabSheet2);
    form->addRow(QStringLiteral("更新类型"), cmbType);
    form->addRow(QStringLiteral("更新范围"), scope);
    form->addRow(QStringLiteral("更新成为"), edtBase);
    bbSave->setText(QStringLiteral("保存"));
}

// Selected is the fallback when neither of the other two buttons is checked, which matches the
// default set in the constructor.
TUpdateScope TfrmUpdateColValue::Scope() const
{
    return rbAll->isChecked() ? TUpdateScope::All : rbCurrent->isChecked() ? TUpdateScope::Current : TUpdateScope::Selected;
}

// Checks the input and closes the dialog with accept(); the rows themselves are changed by
// bbUpdateColClick of the import window. A refused input returns early and leaves the dialog open.
// An empty new value is refused, so a column can't be blanked with an empty text here.
void TfrmUpdateColValue::bbSaveClick()
{
    if (cmbTypeValue->currentText().isEmpty()) {
        MsgBox(QStringLiteral("请先基数类型！"), QStringLiteral("提示"), MB_OK);
        return;
    }
    if (edtBase->text().isEmpty()) {
        MsgBox(QStringLiteral("请填写更新后的基数！"), QStringLiteral("提示"), MB_OK);
        return;
    }
    accept();
}

// ---- 供应商推荐导入 -------------------------------------------------------------

TfrmZPPrsAppJobImport::TfrmZPPrsAppJobImport(QWidget* parent) : TfrmBaseForm(parent)
{
    setObjectName(QStringLiteral("frmZPPrsAppJobImport"));
    SetCaption(QStringLiteral("供应商推荐导入"));
    resize(1000, 680);
    dxBarManager1 = NewNamed<QToolBar>(QStringLiteral("dxBarManager1"), this);
    FormLayout()->addWidget(dxBarManager1);
    bbImport = AddToolItem(dxBarManager1, QStringLiteral("bbImport"), QStringLiteral("导入"), true, [this] { bbImportClick(); });
    bbSave = AddToolItem(dxBarManager1, QStringLiteral("bbSave"), QStringLiteral("保存"), false, [this] { bbSaveClick(); });
    bbRead = AddToolItem(dxBarManager1, QStringLiteral("bbRead"), QStringLiteral("读卡"), false, [this] { bbReadClick(); });
    // The lambda looks up reader at the moment of the click, so it can be set here although reader
    // is created near the end of this constructor.
    bbSet = AddToolItem(dxBarManager1, QStringLiteral("bbSet"), QStringLiteral("设置"), false, [this] { reader->SetClick(); });
    bbExport = AddToolItem(dxBarManager1, QStringLiteral("bbExport"), QStringLiteral("导出"), true, [this] { bbExportClick(); });
    bbUpdateCol = AddToolItem(dxBarManager1, QStringLiteral("bbUpdateCol"), QStringLiteral("更新列"), true,
                              [this] { bbUpdateColClick(); });
    bbExit = AddToolItem(dxBarManager1, QStringLiteral("bbExit"), QStringLiteral("退出"), true, [this] { Close(); });

    // the batch header
    auto* head = new QGridLayout;
    edtArchName = NewNamed<QLineEdit>(QStringLiteral("edtArchName"), this);
    // The name is read-only because it belongs to the hidden edtArchID: PickSupplier receives both
    // fields, and typing a name would leave the ID of another supplier behind it.
    edtArchName->setReadOnly(true);
    edtArchID = NewNamed<QLineEdit>(QStringLiteral("edtArchID"), this);
    edtArchID->hide();
    btnArchName = NewButton(QStringLiteral("btnArchName"), QStringLiteral("..."), this);
    edtSendDate = NewDateEdit(QStringLiteral("edtSendDate"), this);
    edtImportCode = NewNamed<QLineEdit>(QStringLiteral("edtImportCode"), this);
    btnImportCode = NewButton(QStringLiteral("btnImportCode"), QStringLiteral("生成"), this);
    edit_path = NewNamed<QLineEdit>(QStringLiteral("edit_path"), this);
    btnPath = NewButton(QStringLiteral("btnPath"), QStringLiteral("选择"), this);
    // Hidden store for the last card number between two card passes; CardPassDone hands it to
    // AddCardRow and writes the updated value back.
    edtLastReadPrsCode = NewNamed<QLineEdit>(QStringLiteral("edtLastReadPrsCode"), this);
    edtLastReadPrsCode->hide();
    head->addWidget(new QLabel(QStringLiteral("推荐供应商"), this), 0, 0);
    head->addWidget(edtArchName, 0, 1);
    head->addWidget(btnArchName, 0, 2);
    head->addWidget(new QLabel(QStringLiteral("输送日期"), this), 0, 3);
    head->addWidget(edtSendDate, 0, 4);
    head->addWidget(new QLabel(QStringLiteral("推荐批次"), this), 0, 5);
    head->addWidget(edtImportCode, 0, 6);
    head->addWidget(btnImportCode, 0, 7);
    head->addWidget(new QLabel(QStringLiteral("选择Excel"), this), 1, 0);
    head->addWidget(edit_path, 1, 1, 1, 4);
    head->addWidget(btnPath, 1, 5);
    auto* note = new QLabel(QStringLiteral("注意：第一条人员数据在Excel第二行"), this);
    note->setStyleSheet(QStringLiteral("color: red"));
    head->addWidget(note, 1, 6, 1, 2);
    FormLayout()->addLayout(head);

    cxPageControl1 = NewNamed<QTabWidget>(QStringLiteral("cxPageControl1"), this);
    ssExcel = NewNamed<TSpreadsheetView>(QStringLiteral("ssExcel"), this);
    cxPageControl1->addTab(ssExcel, QStringLiteral("加载的原始Excel"));
    auto* resultPage = new QWidget;
    auto* resultLayout = new QVBoxLayout(resultPage);
    qryResult = new TQueryDataSet(this);
    qryResult->setObjectName(QStringLiteral("qryResult"));
    cxGrid = NewNamed<TDataGrid>(QStringLiteral("cxGrid"), resultPage);
    cxGrid->SetDataSet(qryResult);
    cxGrid->SetColumns(resultColumns());
    cxGrid->SetSummaries({{QStringLiteral("PrsName"), TGridSummary::Count}});
    cxGrid->SetEditTarget(QStringLiteral("B_PrsAppJob"), QStringLiteral("RowNo"), TEditWrite::OnSave);
    // Saved cell edits end up in m_rows, not in the database. The key is the RowNo, so an edit of
    // Mobile in the row with key "2" replaces m_rows[2].values["Mobile"]. An index outside m_rows
    // is rejected with false.
    cxGrid->SetRowWriter([this](const QString& key, const QHash<QString, QString>& fields) {
        const int i = key.toInt();
        if (i < 0 || i >= int(m_rows.size()))
            return false;
        for (auto it = fields.cbegin(); it != fields.cend(); ++it)
            m_rows[size_t(i)].values.insert(it.key(), it.value());
        return true;
    });
    resultLayout->addWidget(cxGrid, 1);
    auto* detail = NewNamed<QGroupBox>(QStringLiteral("pnlDetail"), resultPage);
    imgPhoto = BuildPhotoDetail(detail, SeekerDetailFields(), 3);
    resultLayout->addWidget(detail);
    cxPageControl1->addTab(resultPage, QStringLiteral("导入或读卡结果"));
    FormLayout()->addWidget(cxPageControl1, 1);
    pbImport = NewNamed<QProgressBar>(QStringLiteral("pbImport"), this);
    pbImport->hide();
    FormLayout()->addWidget(pbImport);
    stbMain = NewNamed<QStatusBar>(QStringLiteral("stbMain"), this);
    FormLayout()->addWidget(stbMain);

    // The driver takes both buttons and the status bar as arguments, so these have to exist before
    // it is created.
    reader = new TCardContinuousDriver(this, bbRead, bbSet, stbMain);
    connect(reader, &TCardReadDriver::passDone, this, [this](const TCardPass& pass) { CardPassDone(pass); });
    reader->TestLibraries();
    connect(btnArchName, &QPushButton::clicked, this, [this] { edtArchNameButtonClick(); });
    connect(btnImportCode, &QPushButton::clicked, this, [this] { edtImportCodeButtonClick(); });
    connect(btnPath, &QPushButton::clicked, this, [this] { edit_pathButtonClick(); });
    connect(cxPageControl1, &QTabWidget::currentChanged, this, [this](int page) { showPage(page); });
    connect(cxGrid, &TDataGrid::currentRowChanged, this, [this] { showDetail(); });
    // Flushes an edit as soon as the cell is finished, so that m_rows keeps up with what the grid
    // shows.
    connect(cxGrid, &TDataGrid::cellEdited, this, [this] { cxGrid->SaveEdits(); });
    // Activating a row opens the history only from the PrsCode column; in other columns nothing
    // happens.
    connect(cxGrid, &TDataGrid::rowActivated, this, [this] {
        if (cxGrid->View()->currentIndex().column() == cxGrid->ColumnByField(QStringLiteral("PrsCode")))
            PrsCodeButtonClick();
    });
    // With m_rows still empty this gives the data set its field list, so the grid has a structure
    // before the first import or card.
    showRows();
}

void TfrmZPPrsAppJobImport::FormShow()
{
    TfrmBaseForm::FormShow();
    reader->TestPort();
    // Writes the expected headings into the first sheet row, which also leaves the data to begin
    // in the second row, as the red note says.
    const QStringList header = SheetHeader();
    for (int c = 0; c < header.size(); ++c)
        ssExcel->SetCellText(0, c, header.at(c));
    SetDate(edtSendDate, GetServerQDate());
    cxPageControl1->setCurrentIndex(0);
    // setCurrentIndex emits no signal when page 0 is already current, so the buttons are set by a
    // direct call.
    showPage(0);
}

// The base class may change action to caNone, which means that the window stays open. The reader
// is therefore stopped after that call and only for a real close.
void TfrmZPPrsAppJobImport::FormClose(TCloseAction& action)
{
    TfrmBaseForm::FormClose(action);
    if (action != TCloseAction::caNone)
        reader->StopAndFinish();
}

// Reads the widgets anew on each call, so callers get what is entered at that moment. An invalid
// date becomes an empty string, a valid one is ISO text such as "2024-05-01".
TBatchHeader TfrmZPPrsAppJobImport::Header() const
{
    TBatchHeader h;
    h.archId = edtArchID->text();
    h.archName = edtArchName->text();
    h.importCode = edtImportCode->text();
    const QDate d = DateOf(edtSendDate);
    h.sendDate = d.isValid() ? d.toString(Qt::ISODate) : QString();
    return h;
}

// Page 0 is the sheet and offers the import; the result page offers saving and card reading
// instead.
void TfrmZPPrsAppJobImport::showPage(int page)
{
    const bool sheet = page == 0;
    bbImport->setVisible(sheet);
    bbSave->setVisible(!sheet);
    bbRead->setVisible(!sheet);
    bbSet->setVisible(!sheet);
}

// Rebuilds the grid from m_rows. `current` is an index into m_rows, not a grid row; a negative
// value selects no particular row.
void TfrmZPPrsAppJobImport::showRows(int current)
{
    QStringList fields{QStringLiteral("RowNo")};
    fields << RowColumns();
    QStringList types{QStringLiteral("Int")};
    // Starts at 1 because field 0 is RowNo, whose type is already in the list and whose value is
    // the index r.
    for (int k = 1; k < fields.size(); ++k)
        types << QStringLiteral("Str");
    std::vector<QList<QVariant>> records;
    records.reserve(m_rows.size());
    for (int r = 0; r < int(m_rows.size()); ++r) {
        QList<QVariant> rec{r};
        for (int k = 1; k < fields.size(); ++k)
            rec << m_rows[size_t(r)].value(fields.at(k));
        records.push_back(std::move(rec));
    }
    // Pending edits refer to the old rows by RowNo and could land on a different person once the
    // rows are replaced, so they are dropped first.
    cxGrid->DiscardEdits(TDropReason::RowsRemade);
    qryResult->SetLocalRows(fields, types, std::move(records));
    // Locate turns the RowNo into the grid's row number, as the two need not be equal.
    if (current >= 0)
        cxGrid->SetCurrentRow(qryResult->Locate(QStringLiteral("RowNo"), current));
    // Called directly because the current row number can stay the same while the person in that
    // row has changed.
    showDetail();
}

// Goes from the grid row over RowNo to the entry in m_rows, which also holds the photo. Without a
// valid row the fields and the photo are cleared.
void TfrmZPPrsAppJobImport::showDetail()
{
    const int row = cxGrid->CurrentRow();
    const int index = row >= 0 ? qryResult->Value(row, QStringLiteral("RowNo")).toInt() : -1;
    const TRecommendRow* r = index >= 0 && index < int(m_rows.size()) ? &m_rows[size_t(index)] : nullptr;
    // The search covers the whole window, so the "dbe" prefix keeps header fields such as
    // edtArchName from being overwritten. The rest of the name is the column: "dbeMobile" shows
    // Mobile.
    for (QLineEdit* e : findChildren<QLineEdit*>()) {
        if (e->objectName().startsWith(QLatin1String("dbe")))
            e->setText(r ? r->value(e->objectName().mid(3)) : QString());
    }
    ShowPhoto(imgPhoto, r ? r->photo : QByteArray());
}

bool TfrmZPPrsAppJobImport::batchAllowed()
{
    // An empty text from BatchProblem means that the header is complete; otherwise the text is
    // shown as the reason for the refusal.
    const QString problem = BatchProblem(Header());
    if (problem.isEmpty())
        return true;
    infoBox(problem);
    return false;
}

void TfrmZPPrsAppJobImport::edtArchNameButtonClick()
{
    if (!PickSupplier(this, edtArchID, edtArchName)) {
        // Without a pick both fields are emptied together, so no ID is left behind without its
        // name.
        edtArchID->clear();
        edtArchName->clear();
    }
}

void TfrmZPPrsAppJobImport::edtImportCodeButtonClick()
{
    edtImportCode->setText(GetBillCode(QStringLiteral("ArchImportCode")));
}

void TfrmZPPrsAppJobImport::edit_pathButtonClick()
{
    const QString file = PromptOpenFileName(this, SpreadsheetOpenFilter);
    if (!file.isEmpty())
        LoadFile(file);
}

// Fills the sheet view and leaves m_rows alone; the rows are made later by bbImportClick. On false
// the path field and the current page stay as they were.
bool TfrmZPPrsAppJobImport::LoadFile(const QString& fileName)
{
    QString error;
    const TSpreadsheetView::LoadOutcome loaded = ssExcel->LoadImportFile(fileName, &error);
    if (loaded == TSpreadsheetView::LoadOutcome::Failed)
        MsgBox(error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
    // An outcome that is neither Loaded nor Failed ends here without a message.
    if (loaded != TSpreadsheetView::LoadOutcome::Loaded)
        return false;
    edit_path->setText(fileName);
    cxPageControl1->setCurrentIndex(0);
    MsgBox(QStringLiteral("加载成功！"), QString(), MB_OK);
    return true;
}

void TfrmZPPrsAppJobImport::bbImportClick()
{
    if (!batchAllowed())
        return;
    if (MsgBox(QStringLiteral("确认要导入数据吗？"), QStringLiteral("提示"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const dataimport::SheetCells cells = dataimport::SheetCellsOf(ssExcel->ActiveSheet());
    pbImport->setRange(0, cells.rowCount());
    pbImport->show();
    // Replaces the whole list, including rows added by card or edited by hand. The callback moves
    // the progress bar and lets the window repaint. m_rows is assigned after RowsFromSheet
    // returns, so code run by processEvents still sees the former rows.
    m_rows = RowsFromSheet(cells, Header(), [this](int row, int) {
        pbImport->setValue(row);
        QCoreApplication::processEvents();
        return true;
    });
    pbImport->hide();
    showRows();
    cxPageControl1->setCurrentIndex(1);
    infoBox(QStringLiteral("处理完成，请在此基础上修改后，保存！"));
}

void TfrmZPPrsAppJobImport::bbReadClick()
{
    // Passes the header check to the driver as a callback, so it is evaluated against the header
    // as it is at the time of the call.
    reader->LoopClick([this] { return batchAllowed(); });
}

void TfrmZPPrsAppJobImport::CardPassDone(const TCardPass& pass)
{
    if (!pass.fieldsRead) {
        // the card was taken off (or not read): laid on again, it is read again
        edtLastReadPrsCode->clear();
        return;
    }
    QString last = edtLastReadPrsCode->text();
    // `last` goes in as the previous number and may come back changed. The row is built with the
    // current header, and out.added is its index in m_rows, or negative when no row was added.
    // Warnings are shown in both cases.
    const TCardRowOutcome out = AddCardRow(m_rows, last, pass.card, Header());
    edtLastReadPrsCode->setText(last);
    if (!out.ageWarning.isEmpty())
        MsgBox(out.ageWarning, QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
    if (!out.birthdayWarning.isEmpty())
        MsgBox(out.birthdayWarning, QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
    if (out.added < 0) {
        stbMain->showMessage(QStringLiteral("读卡信息成功"));
        return;
    }
    // Photo code 1 stands for a decoded picture; for other codes the row stays and the status bar
    // adds the result text. PictureFileProblem returns an empty text when the file is usable and
    // then its bytes go into the new row.
    if (pass.photoDecoded && pass.photoCode == 1) {
        QByteArray bytes;
        if (PictureFileProblem(pass.bitmapFile, &bytes).isEmpty())
            m_rows[size_t(out.added)].photo = bytes;
        stbMain->showMessage(QStringLiteral("读卡信息成功"));
    } else if (pass.photoDecoded) {
        stbMain->showMessage(QStringLiteral("读卡信息成功，") + CardDll::PhotoResultText(pass.photoCode));
    }
    // Comes after the photo is stored, since showRows also refreshes the detail panel with it.
    showRows(out.added);
}

void TfrmZPPrsAppJobImport::bbUpdateColClick()
{
    // Brings pending edits into m_rows before UpdateColumn works on it; otherwise showRows below
    // would discard them.
    cxGrid->SaveEdits();
    if (m_rows.empty()) {
        MsgBox(QStringLiteral("当前没有人员列表，不能继续！"), QStringLiteral("提示"), MB_OK);
        return;
    }
    std::unique_ptr<TfrmUpdateColValue> dlg(NewForm<TfrmUpdateColValue>(this));
    if (ExecDialog(dlg.get()) != QDialog::Accepted)
        return;
    // UpdateColumn works on indices of m_rows, so the current and the selected grid rows are
    // translated through RowNo: if grid row 0 shows RowNo 4, index 4 is passed.
    const int currentRow = cxGrid->CurrentRow();
    const int current = currentRow >= 0 ? qryResult->Value(currentRow, QStringLiteral("RowNo")).toInt() : -1;
    QList<int> selected;
    for (int row : cxGrid->SelectedRows())
        selected << qryResult->Value(row, QStringLiteral("RowNo")).toInt();
    UpdateColumn(m_rows, dlg->cmbTypeValue->currentText(), dlg->edtBase->text(), dlg->Scope(), current, selected);
    showRows(current);
}

void TfrmZPPrsAppJobImport::bbExportClick()
{
    // Flushed first so that a cell still being edited is part of the export.
    cxGrid->SaveEdits();
    ExportGrid(cxGrid);
}

void TfrmZPPrsAppJobImport::PrsCodeButtonClick()
{
    const int row = cxGrid->CurrentRow();
    if (row >= 0)
        ShowPrsCodeHistory(this, qryResult->Value(row, QStringLiteral("PrsCode")).toString().trimmed());
}

// Flushes the edits, checks the header and asks before saving. On failure m_rows is kept, so the
// user can correct the data and save again.
void TfrmZPPrsAppJobImport::bbSaveClick()
{
    cxGrid->SaveEdits();
    if (!batchAllowed())
        return;
    if (MsgBox(QStringLiteral("确定要保存处理后的结果吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    const TRecommendSaveOutcome out = SaveRecommendation(Header(), m_rows);
    if (!out.ok) {
        // out.row is an index into m_rows, negative when the problem belongs to no single row. The
        // row is selected before the message appears, so the user can see which person is meant.
        if (out.row >= 0)
            cxGrid->SetCurrentRow(qryResult->Locate(QStringLiteral("RowNo"), out.row));
        MsgBox(out.message, out.caption,
               MB_OK | (out.caption == QStringLiteral("警告") ? MB_ICONEXCLAMATION : MB_ICONINFORMATION));
        return;
    }
    infoBox(out.message);
    // The saved rows are dropped and the grid rebuilt to match, so the same batch isn't left in
    // the window for a second save.
    m_rows.clear();
    showRows();
    // The callback is optional, and calling an empty std::function would throw.
    if (AfterSave)
        AfterSave();
    Close();
}
