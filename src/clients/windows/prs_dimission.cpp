/*
 * Keeps a worklist of pending contract terminations and completes them in batches. Persons enter
 * the list through a selection dialog or an import of ID numbers, and the ticks in the grid decide
 * whom saving, deleting and printing act on. One set of entry fields supplies the reason,
 * regulation, opinion, remark and dates for the whole batch. Saving first checks the ticked rows,
 * then prints their letters, and calls CompleteTermination only after the user confirms the
 * printout. Adding, importing, deleting and completing all end in requery, which reruns the
 * current search.
 */
#include "clients/windows/prs_dimission.h"

#include "clients/logic/life_events.h"
#include "forms/base/date_edit.h"
#include "forms/base/field_binding.h"
#include "forms/base/filter_panel.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "forms/report/report_files.h"
#include "forms/report/report_print.h"
#include "forms/sheets/sheet_forms.h"
#include "foundation/lookups.h"
#include "foundation/report_layouts.h"
#include "foundation/sys_para.h"
#include "platform/report/report_layout.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

using namespace lifeevents;
using namespace prsstore;

namespace {


// Builds one text box of the letter, in the same units as the layout's page measures. Word wrap is
// on for each box, so a long reason or remark continues on the next line within its width.
report::ReportObject text(double x, double y, double w, double h, const QString& content, double size = 12,
                          bool bold = false, int align = 0x81)
{
    report::ReportObject o;
    o.rect = QRectF(x, y, w, h);
    o.text = content;
    o.fontSize = size;
    o.bold = bold;
    o.align = align;
    o.wordWrap = true;
    return o;
}

}  // namespace

// This name is the key for finding, loading and saving the layout and also gives its file name, so
// changing it detaches layouts already stored under the old one.
const QString TfrmPrsDimission::LetterName = QStringLiteral("解除终止劳动关系");

// Makes sure a letter layout exists before printing. If one is found under the name, nothing
// happens; if only the file exists, it is saved under the name as it is; if neither exists, a
// default is built first. A layout changed in the designer is therefore not overwritten.
void TfrmPrsDimission::SeedLetterLayout()
{
    if (FindReportLayout(LetterName))
        return;
    QDir().mkpath(ReportFolder());
    const QString file = ReportFilePath(LetterName, QStringLiteral(".rls"));
    if (file.isEmpty())
        return;
    if (!QFileInfo::exists(file)) {
        // one letter per person: the data band fills the page
        report::ReportLayout layout;
        // The variables have to be declared in the layout, because printLetters sets only those
        // that the loaded report reports as present.
        for (const char* v : {"reason", "fagui", "yijian", "remark", "zmdate", "CorpName"})
            layout.variables.push_back({QString::fromLatin1(v), QStringLiteral("''")});
        report::ReportBand band;
        band.type = report::BandType::MasterData;
        band.height = layout.paperHeight() - layout.marginTop - layout.marginBottom;
        const double w = layout.contentWidth();
        // Names in brackets are filled at print time: PrsName, PrsCode and UnitName come from the
        // data row, the others from the variables declared above. Indented boxes start at 10 and
        // are w - 10 wide, and the signature boxes start at w - 90 and are 90 wide, so all of them
        // end at the right margin w.
        band.objects = {
            text(0, 10, w, 12, QStringLiteral("解除（终止）劳动关系证明书"), 18, true, 0x84),
            text(0, 35, w, 10, QStringLiteral("[PrsName]（身份证号：[PrsCode]）：")),
            text(10, 50, w - 10, 20,
                 QStringLiteral("你与[UnitName]的劳动关系，因[reason]，依据[fagui]，自[zmdate]起解除（终止）。")),
            text(10, 75, w - 10, 10, QStringLiteral("用人单位意见：[yijian]")),
            text(10, 90, w - 10, 20, QStringLiteral("备注：[remark]")),
            text(w - 90, 130, 90, 10, QStringLiteral("[CorpName]"), 12, false, 0x82 | 0x80),
            text(w - 90, 142, 90, 10, QStringLiteral("[zmdate]"), 12, false, 0x82 | 0x80),
        };
        layout.bands.push_back(band);
        // When the file can't be written, nothing is stored under the name, and the next print
        // tries again.
        if (!report::SaveLayoutFile(file, layout))
            return;
    }
    SaveReportFile(LetterName, QStringLiteral(".RLS"));
}

TfrmPrsDimission::TfrmPrsDimission(QWidget* parent) : TfrmMaintenForm(parent)
{
    SetCaption(QStringLiteral("员工合同终止"));
    cxPageControl1->setTabText(0, QStringLiteral("合同终止登记"));
    // The base form's buttons get new roles here: bbSearch opens the person selection and bbSave
    // carries out the termination. The list is searched with the separate btnSearch.
    bbSearch->setText(QStringLiteral("选择"));
    bbSearch->setVisible(true);
    bbSave->setText(QStringLiteral("合同终止"));
    bbPrint->setVisible(true);
    bbImport = AddToolItem(dxBarManager1, QStringLiteral("bbImport"), QStringLiteral("导入"), true, [this] { bbImportClick(); });
    bbSelectAll =
        AddToolItem(dxBarManager1, QStringLiteral("bbSelectAll"), QStringLiteral("全选"), true, [this] { bbSelectAllClick(); });
    // Both actions are inserted before bbSave, so the toolbar follows the order of work: import,
    // select all, terminate.
    dxBarManager1->insertAction(bbSave, bbImport);
    dxBarManager1->insertAction(bbSave, bbSelectAll);

    using K = TEditorKind;
    auto* entry = new QWidget(cxTabSheet2);
    // These editors hold one set of values for the whole batch, not those of the current grid row.
    // bbSaveClick and printLetters read them directly.
    auto* fields = new TFieldBinding(
        QString(),
        {{.column = "Reason", .control = "cmbReason", .kind = K::EditCombo, .caption = "解除原因："},
         {.column = "fagui", .control = "cmbFG", .kind = K::EditCombo, .caption = "适用法规："},
         {.column = "yijian", .control = "cmbYJ", .kind = K::EditCombo, .caption = "用人单位意见："},
         {.column = "Remark", .control = "edtRemark", .kind = K::Memo, .caption = "备注："},
         {.column = "StopDate", .control = "edtStopDate", .kind = K::Date, .caption = "退回证明时间："},
         {.column = "ByDate", .control = "edtByDate", .kind = K::Date, .caption = "登记时间：", .beside = true}},
        this);
    fields->Build(nullptr, entry, {{.columns = 1}});
    cmbReason = fields->Editor<QComboBox>(QStringLiteral("cmbReason"));
    cmbFG = fields->Editor<QComboBox>(QStringLiteral("cmbFG"));
    cmbYJ = fields->Editor<QComboBox>(QStringLiteral("cmbYJ"));
    edtRemark = fields->Editor<QPlainTextEdit>(QStringLiteral("edtRemark"));
    edtRemark->setMaximumHeight(60);
    edtStopDate = fields->Editor<TDateEdit>(QStringLiteral("edtStopDate"));
    edtByDate = fields->Editor<TDateEdit>(QStringLiteral("edtByDate"));

    auto* search = new TFilterPanel(QStringLiteral("pnlSearch"),
                                    {{.name = "edtUnitName", .caption = "单位：", .kind = TQuickFilter::Unit,
                                      .buttonName = "btnSelectUnit", .width = 220},
                                     {.name = "edtPrsName", .caption = "姓名："},
                                     {.name = "edtPrsCode", .caption = "身份证号："}},
                                    cxTabSheet2);
    edtUnitName = search->Editor<QLineEdit>(QStringLiteral("edtUnitName"));
    // The unit filter has two editors: the visible one shows the name, while the search uses the
    // ID kept in this one.
    edtUnitID = search->IdEditor(QStringLiteral("edtUnitName"));
    btnSelectUnit = search->Button(QStringLiteral("edtUnitName"));
    edtPrsName = search->Editor<QLineEdit>(QStringLiteral("edtPrsName"));
    edtPrsCode = search->Editor<QLineEdit>(QStringLiteral("edtPrsCode"));
    btnSearch = NewNamed<QPushButton>(QStringLiteral("btnSearch"), QStringLiteral("查询(&S)"), cxTabSheet2);
    search->AddWidget(btnSearch);
    auto* page = new QVBoxLayout(cxTabSheet2);
    page->addWidget(entry);
    page->addWidget(search);

    using C = TGridColumn;
    cxGrid = NewNamed<TDataGrid>(QStringLiteral("cxGrid"), cxTabSheet2);
    cxGrid->SetDataSet(ADOQuery);
    // The check column carries the ticks that tickedIds and bbSaveClick read by row number.
    cxGrid->SetColumns({{QStringLiteral("selected"), QStringLiteral("选择"), 40, C::Check, -1, true, C::WindowTick},
                        {QStringLiteral("TheMonth"), QStringLiteral("操作月份"), 70},
                        {QStringLiteral("UnitID"), QStringLiteral("单位编号"), 70},
                        {QStringLiteral("UnitName"), QStringLiteral("单位名称"), 180},
                        {QStringLiteral("PrsID"), QStringLiteral("人员编号"), 70},
                        {QStringLiteral("PrsCode"), QStringLiteral("身份证号"), 140},
                        {QStringLiteral("PrsName"), QStringLiteral("姓名"), 80},
                        {QStringLiteral("Sex"), QStringLiteral("性别"), 40},
                        {QStringLiteral("ByOprName"), QStringLiteral("操作员"), 70},
                        {QStringLiteral("ByDate"), QStringLiteral("登记日期"), 90, C::Date},
                        {QStringLiteral("WageMonth"), QStringLiteral("无工资月份"), 70, C::Auto, -1, false},
                        {QStringLiteral("boolStop"), QStringLiteral("是否终止"), 60, C::Check, -1, false},
                        {QStringLiteral("Reason"), QStringLiteral("解除原因"), 90, C::Auto, -1, false},
                        {QStringLiteral("fagui"), QStringLiteral("适用法规"), 90, C::Auto, -1, false},
                        {QStringLiteral("yijian"), QStringLiteral("用人单位意见"), 90, C::Auto, -1, false}});
    cxGrid->SetSummaries({{QStringLiteral("PrsName"), TGridSummary::Count}});
    // The stretch factor gives the grid all the height that the entry fields and filters leave
    // over.
    page->addWidget(cxGrid, 1);

    // A new reason replaces the regulation text, including one typed by hand, so the regulation
    // should be adjusted after the reason. The signal also fires while the user types. An empty
    // reason leaves the regulation alone.
    connect(cmbReason, &QComboBox::currentTextChanged, this, [this](const QString& reason) {
        if (!reason.isEmpty())
            cmbFG->setEditText(RegulationForReason(reason));
    });
    connect(btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });
}

void TfrmPrsDimission::FormShow()
{
    TfrmMaintenForm::FormShow();
    // Set after the base FormShow, so it overrides whatever visibility the base gives the button.
    bbDel->setVisible(true);
    // The reason list must be filled before the regulation list. Adding items to an empty combo
    // box selects the first one, which fires the handler from the constructor and writes into
    // cmbFG. Resetting cmbFG afterwards lets both start blank.
    cmbReason->clear();
    cmbReason->addItems(GetDictValues(QStringLiteral("解除合同原因")));
    cmbReason->setEditText(QString());
    cmbFG->clear();
    cmbFG->addItems(GetDictValues(QStringLiteral("适用法规")));
    cmbFG->setEditText(QString());
    SetDate(edtStopDate, QDate::currentDate());
    SetDate(edtByDate, QDate::currentDate());
    btnSearchClick();
}

void TfrmPrsDimission::btnSearchClick()
{
    // The three filter values are positional: unit ID, ID number, then name. They are trimmed, and
    // the parameters travel separately from the SQL text.
    const SqlFragment q = PendingStopsSql({edtUnitID->text().trimmed(), edtPrsCode->text().trimmed(), edtPrsName->text().trimmed()});
    ADOQuery->SetSQL(q.sql, q.params);
    ADOQuery->Open();
}

// Reloads the list and returns to the same row number, not to the same person. If row 3 was
// current and has been removed, the row that moved up into position 3 becomes current.
void TfrmPrsDimission::requery()
{
    const int row = cxGrid->CurrentRow();
    btnSearchClick();
    if (row >= 0)
        cxGrid->SetCurrentRow(row);
}

// Returns the register IDs, not the person IDs, of the ticked rows. The result is empty when the
// query is not open or nothing is ticked.
QStringList TfrmPrsDimission::tickedIds() const
{
    QStringList ids;
    if (!ADOQuery->Active())
        return ids;
    // LoadedCount covers only the rows fetched so far, so everything is fetched first; otherwise
    // ticked rows further down could be missed.
    ADOQuery->FetchAll();
    for (int r = 0; r < ADOQuery->LoadedCount(); ++r)   // list order
        if (cxGrid->IsTicked(r))
            ids << VariantToText(ADOQuery->Value(r, QStringLiteral("ID")));
    return ids;
}

void TfrmPrsDimission::bbSearchClick()
{
    auto* dlg = NewForm<TfrmSelectPerson>(this);
    if (ExecDialog(dlg) == QDialog::Accepted) {
        // Persons are handed over by PrsID. The dialog must stay alive until its selection has
        // been read, so it is deleted only at the end.
        QString error;
        if (!AddPendingStops(dlg->SelectedValues(QStringLiteral("PrsID")), &error))
            MsgBox(QStringLiteral("错误原因：") + error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        requery();
    }
    delete dlg;
}

void TfrmPrsDimission::bbImportClick()
{
    auto* dlg = NewForm<TfrmNormalImport>(this);
    dlg->SetCaption(QStringLiteral("离职人员导入"));
    // The first cell is preset with the heading to show which column the ID numbers belong in.
    dlg->ssExcel->SetCellText(0, 0, QStringLiteral("身份证号"));
    if (ExecDialog(dlg) == QDialog::Accepted) {
        const sheets::Worksheet& ws = dlg->ssExcel->ActiveSheet();
        QStringList codes;
        // Row 0 holds the heading, so reading starts at row 1: with 4 used rows, rows 1 to 3 give
        // three codes. Only the first column is read, and blank cells are passed on as empty
        // strings.
        for (int r = 1; r < ws.usedRowCount(); ++r)
            codes << ws.cell(r, 0).text.trimmed();
        QString error;
        // A negative result signals failure, with the cause in error.
        if (ImportPendingStops(codes, &error) < 0)
            MsgBox(QStringLiteral("错误原因：") + error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        requery();
        MsgBox(QStringLiteral("导入完成！"), kHint, MB_OK | MB_ICONINFORMATION);
    }
    delete dlg;
}

void TfrmPrsDimission::bbSelectAllClick()
{
    if (ADOQuery->Active() && !ADOQuery->IsEmpty())
        cxGrid->TickAll(true);
}

// Completes the termination of the ticked persons. Nothing is written by this method before
// CompleteTermination, so leaving at an earlier check or question keeps the pending entries as
// they were.
void TfrmPrsDimission::bbSaveClick()
{
    if (!ADOQuery->Active() || ADOQuery->IsEmpty())
        return;
    if (cmbReason->currentText().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("解除原因不能为空！"), kWarn, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Besides the reason, only the stop date is required here; regulation, opinion and remark may
    // stay empty.
    if (!DateOf(edtStopDate).isValid()) {
        MsgBox(QStringLiteral("终止时间不能为空！"), kWarn, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // This call must come before the loop below: it also fetches all rows, and the loop relies on
    // that when it uses LoadedCount. Both read the same ticks, so the printed letters and the
    // completed rows cover the same persons.
    const QStringList ids = tickedIds();
    QList<TStopRow> rows;
    // Each entry carries the register ID as well as the person ID, since the two identify
    // different records.
    for (int r = 0; r < ADOQuery->LoadedCount(); ++r)
        if (cxGrid->IsTicked(r))
            rows.append({ADOQuery->Value(r, QStringLiteral("ID")).toLongLong(),
                         VariantToText(ADOQuery->Value(r, QStringLiteral("PrsID"))),
                         VariantToText(ADOQuery->Value(r, QStringLiteral("PrsName"))),
                         VariantToText(ADOQuery->Value(r, QStringLiteral("UnitID")))});
    QString blocked;
    const TAsk ask = [](const QString& q) { return MsgBox(q, kWarn, MB_YESNO | MB_ICONEXCLAMATION) == IDYES; };
    // CheckTermination can put yes/no questions to the user through ask. When it returns false,
    // blocked holds the message to show; if that is empty, the method ends without one. It also
    // receives an empty list, because the check for missing ticks comes after it.
    if (!CheckTermination(rows, ask, &blocked)) {
        if (!blocked.isEmpty())
            MsgBox(blocked, kWarn, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (rows.isEmpty()) {
        MsgBox(QStringLiteral("没有选择人员，请选择！"), kWarn, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (MsgBox(QStringLiteral("确定要进行解除劳动关系吗？"), kWarn, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    // The letters are printed while the entries are still pending, and the next question asks
    // whether that worked. If the user cancels there, the paper exists but the contracts remain in
    // force in the data.
    printLetters(ids, false);
    if (MsgBox(QStringLiteral("打印成功之后，系统将作正式合同终止处理，确定打印成功了吗？"), kWarn,
               MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    const TStopInput input{cmbReason->currentText().trimmed(), cmbFG->currentText(), cmbYJ->currentText(),
                           edtRemark->toPlainText(), DateOf(edtStopDate), DateOf(edtByDate)};
    QString error;
    // On failure the list and the entry fields stay unchanged, so the user can try again without
    // typing everything anew.
    if (!CompleteTermination(rows, input, &error)) {
        MsgBox(QStringLiteral("错误原因：") + error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;
    }
    MsgBox(QStringLiteral("操作完成！"), kHint, MB_OK | MB_ICONINFORMATION);
    requery();
}

void TfrmPrsDimission::bbDelClick()
{
    if (!ADOQuery->Active() || ADOQuery->IsEmpty())
        return;
    if (MsgBox(QStringLiteral("确定要删除选中的所有人员吗？"), kWarn, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    QString error;
    // Deletion follows the ticks, not the current row, and removes entries by register ID.
    if (!DeletePendingStops(tickedIds(), &error)) {
        MsgBox(QStringLiteral("错误原因：") + error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;
    }
    requery();
    MsgBox(QStringLiteral("删除成功！"), kHint, MB_OK | MB_ICONINFORMATION);
}

// Prints one letter for each given register ID, or opens the layout in the designer when design is
// true. The person data is read afresh from the database, while the reason and the other texts
// come from the entry fields.
void TfrmPrsDimission::printLetters(const QStringList& ids, bool design)
{
    SqlParams params;
    QStringList marks;
    // One placeholder is added per ID, so the IDs 12 and 15 give "in (?,?)" with two parameters.
    for (const QString& id : ids) {
        params << id.toLongLong();
        marks << QStringLiteral("?");
    }
    // An empty list would produce "in ()", which is not valid SQL, so printing without ticks
    // simply does nothing.
    if (marks.isEmpty())
        return;
    TQueryDataSet letters;
    // the letter's own texts (reason, fagui, yijian, remark) are report
    // variables: the register's columns of those names stay out
    letters.SetSQL(QStringLiteral("select a.ID,a.UnitID,a.UnitName,a.PrsID,a.PrsCode,a.PrsName,a.Sex,a.TheMonth,"
                                  "a.ContractType,a.ByDate,b.Birthday,b.SendDate,b.ContractBeginDate,"
                                  "b.ContractEndDate from B_ContractStop a left join E_UnitPerson b on a.PrsID=b.PrsID "
                                  "where a.ID in (") +
                       marks.join(QLatin1Char(',')) + QStringLiteral(") order by a.ByDate desc,a.ID desc"),
                   params);
    if (!letters.Open())
        return;
    letters.FetchAll();
    // Must precede Load, so that a default layout is in place on first use.
    SeedLetterLayout();
    TGridReport& g = GridReport();
    g.Load(LetterName);
    g.SetDataSet(&letters);
    // The designer gets the real data set but no variable values. After it returns, the layout
    // file is stored again under its name, which keeps the user's changes.
    if (design) {
        g.DesignReport(this);
        SaveReportFile(LetterName, QStringLiteral(".RLS"));
        return;
    }
    // The stop date prints in ISO form, such as 2024-05-31. It may be blank, because the print
    // buttons, unlike bbSaveClick, don't check it.
    const std::pair<const char*, QString> vars[] = {
        {"reason", cmbReason->currentText()},
        {"fagui", cmbFG->currentText()},
        {"yijian", cmbYJ->currentText()},
        {"remark", edtRemark->toPlainText()},
        {"zmdate", DateOf(edtStopDate).isValid() ? DateOf(edtStopDate).toString(Qt::ISODate) : QString()},
        {"CorpName", GetSysPara(QStringLiteral("CorpName"), QString())}};
    // A variable may have been removed in the designer, so those the layout lacks are skipped.
    for (const auto& [name, value] : vars)
        if (g.HasVariable(QLatin1String(name)))
            g.SetTextVariable(QLatin1String(name), value);
    g.ShowReport(this);
}

// Printing from here leaves the pending entries untouched, so letters can be printed as often as
// needed before the termination.
void TfrmPrsDimission::bbPrintClick() { printLetters(tickedIds(), false); }
void TfrmPrsDimission::pbbPrintViewClick() { printLetters(tickedIds(), false); }
// Designing uses the current row alone, whatever is ticked, as sample data for the layout. Without
// a current row, the designer does not open.
void TfrmPrsDimission::pbbPrintCustomClick()
{
    const int r = cxGrid->CurrentRow();
    if (ADOQuery->Active() && r >= 0)
        printLetters({VariantToText(ADOQuery->Value(r, QStringLiteral("ID")))}, true);
}

void TfrmPrsDimission::FormClose(TCloseAction& action)
{
    TfrmMaintenForm::FormClose(action);
    // Set after the base call, so the form is freed on closing whatever action the base chose.
    action = TCloseAction::caFree;
}
