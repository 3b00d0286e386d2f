/*
 * Searches the pool of job seekers and updates it in bulk from an Excel sheet. In the search
 * window, the controls on the conditions page become one query object, from which a detail and a
 * statistics statement are built; each fills its own dataset and grid, and the detail panel and
 * photo follow the current row of the detail grid. Printing works on the detail dataset and so
 * needs a search first. In the import window, the user picks which attribute to update, confirms,
 * and the sheet's cells are handed to the update under a progress dialog, whose outcome decides
 * the closing message.
 */
#include "recruitment/windows/prs_job_info_search.h"

#include "forms/base/date_edit.h"
#include "forms/base/named_widgets.h"
#include "forms/base/step_run.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "forms/report/report_files.h"
#include "forms/report/report_print.h"
#include "forms/search/search_frames.h"
#include "forms/sheets/import_book.h"
#include "forms/sheets/sheet_forms.h"
#include "foundation/lookups.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "foundation/sys_para.h"
#include "recruitment/logic/pool_query.h"
#include "recruitment/windows/pool_conditions.h"
#include "recruitment/windows/recruit_pickers.h"
#include "recruitment/windows/recruit_widgets.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace poolquery;

namespace prs_job_info_search {

// Fills an editable list with the fixed entries first, then the dictionary's. addItems does not
// drop duplicates, so a dictionary value equal to a fixed one is listed twice.
QComboBox* listCombo(const QString& name, const QStringList& fixed, const QString& dict, QWidget* parent)
{
    auto* c = NewNamed<QComboBox>(name, parent);
    c->setEditable(true);
    c->addItems(fixed);
    c->addItems(GetDictValues(dict));
    // Adding the first item to an empty combo box makes it current; index -1 undoes that, so the
    // box opens blank and does not act as a condition nobody chose.
    c->setCurrentIndex(-1);
    return c;
}

// Columns of the result grid. showDetail reads its values from the dataset and not from this list,
// so a detail field needs no column here, but the search statement has to return it.
std::vector<TGridColumn> detailColumns()
{
    using C = TGridColumn;
    // Shorthand for the columns that pass false as the last value; they share width 80 and the
    // Auto kind.
    auto hidden = [](const char* f, const char* c) { return C{f, c, 80, C::Auto, -1, false}; };
    return {{"WorkStation", "应聘岗位", 90},     {"PrsName", "姓名", 70},          {"Sex", "性别", 40},
            {"PrsCode", "身份证号", 140},        {"ImportCode", "输送批次", 90},    {"SendDate", "输送时间", 90, C::Date},
            {"ArchName", "推荐供应商", 120},     {"HighestEdu", "学历", 60},       hidden("LiveAddress", "本市地址"),
            {"HomePhone", "联系电话", 90},       {"Mobile", "联系手机", 90},       {"Remark", "备注", 120},
            hidden("Birthday", "出生日期"),      hidden("Nation", "民族"),         hidden("PrsStatus", "个人身份"),
            {"HKKind", "户口性质", 70},          hidden("HKAddress", "户口所在地"), hidden("boolMarry", "是否已婚"),
            hidden("PolityVisage", "政治面貌"),  hidden("Native", "籍贯"),         hidden("InsureCode", "社保号"),
            hidden("WorkDate", "参加工作日期"),  hidden("GraduteSchool", "毕业学校"), hidden("GraduteDate", "毕业时间"),
            {"SpecName", "所学专业", 80},        {"Email", "Email", 100},          {"WorkHis", "工作经历", 120},
            hidden("StudHis", "培训经历"),       {"WorkDirection", "求职意向", 100}, {"Features", "技术特点", 100},
            {"ByTime", "添加时间", 90, C::Date}, {"ByOprName", "添加人员", 70}};
}

// Serves both as the window caption and as the name handed to the list report, so changing the
// text changes both.
const QString kLayoutName = QStringLiteral("个人求职查询");

}  // namespace prs_job_info_search

using namespace prs_job_info_search;

// ---- 个人求职查询 -----------------------------------------------------------------

TfrmZPPrsJobInfoSearch::TfrmZPPrsJobInfoSearch(QWidget* parent) : TfrmSearchForm(parent)
{
    setObjectName(QStringLiteral("frmZPPrsJobInfoSearch"));
    SetCaption(kLayoutName);
    bbSaveAs->setText(QStringLiteral("导出"));
    bbSaveAs->setVisible(true);
    // These inherited actions have no use in a window that only queries; export stays, through
    // bbSaveAs above.
    for (QAction* a : {bbSave, bbDel, bbRefresh, bbFind, bbFilter, pbbPrint, pbbPrintInit})
        a->setVisible(false);

    auto* form = new QFormLayout(cxTabSheet2);
    edtWorkStation2 = listCombo(QStringLiteral("edtWorkStation2"), {}, QStringLiteral("工作岗位"), cxTabSheet2);
    edtPrsName = NewNamed<QLineEdit>(QStringLiteral("edtPrsName"), cxTabSheet2);
    edtArchName = NewNamed<QLineEdit>(QStringLiteral("edtArchName"), cxTabSheet2);
    edtArchID = NewNamed<QLineEdit>(QStringLiteral("edtArchID"), cxTabSheet2);
    // Holds the supplier's code, which PickSupplier writes together with the visible name.
    // Cancelling the picker empties both edits.
    edtArchID->hide();
    btnArchName = NewButton(QStringLiteral("btnArchName"), QStringLiteral("..."), cxTabSheet2);
    auto* arch = new QHBoxLayout;
    arch->addWidget(edtArchName, 1);
    arch->addWidget(btnArchName);
    cmbEdu = listCombo(QStringLiteral("cmbEdu"), {}, QStringLiteral("学历要求"), cxTabSheet2);
    cmbSex = listCombo(QStringLiteral("cmbSex"), {QStringLiteral("不限"), QStringLiteral("男"), QStringLiteral("女")},
                       QStringLiteral("性别要求"), cxTabSheet2);
    edtPrsCode = NewNamed<QLineEdit>(QStringLiteral("edtPrsCode"), cxTabSheet2);
    cmbExper = listCombo(QStringLiteral("cmbExper"), {}, QStringLiteral("工作经验"), cxTabSheet2);
    cmbSpec = listCombo(QStringLiteral("cmbSpec"), {}, QStringLiteral("专业要求"), cxTabSheet2);
    cmbHKKind = listCombo(QStringLiteral("cmbHKKind"), {}, QStringLiteral("户口性质"), cxTabSheet2);
    edtBeginDate1 = NewDateEdit(QStringLiteral("edtBeginDate1"), cxTabSheet2);
    edtEndDate1 = NewDateEdit(QStringLiteral("edtEndDate1"), cxTabSheet2);
    auto* dates = new QHBoxLayout;
    dates->addWidget(edtBeginDate1);
    dates->addWidget(new QLabel(QStringLiteral("至"), cxTabSheet2));
    dates->addWidget(edtEndDate1);
    edtImportCode = NewNamed<QLineEdit>(QStringLiteral("edtImportCode"), cxTabSheet2);
    FrameSingleSearch1 = NewNamed<TFrameSingleSearch>(QStringLiteral("FrameSingleSearch1"), cxTabSheet2);
    cmbStatFieldName = NewNamed<QComboBox>(QStringLiteral("cmbStatFieldName"), cxTabSheet2);
    cmbStatField = NewNamed<QComboBox>(QStringLiteral("cmbStatField"), cxTabSheet2);
    cmbStatField->hide();
    // The two lists are filled in parallel, so one index means the same choice in both: the
    // caption the user sees and the column behind it.
    for (const auto& [caption, column] : StatChoices()) {
        cmbStatFieldName->addItem(caption);
        cmbStatField->addItem(column);
    }
    // Connected after the filling. By then both boxes already stand at index 0, because the first
    // added item becomes current, so they agree without the handler having run.
    connect(cmbStatFieldName, &QComboBox::currentIndexChanged, this, [this](int i) { cmbStatField->setCurrentIndex(i); });
    form->addRow(QStringLiteral("应聘岗位"), edtWorkStation2);
    form->addRow(QStringLiteral("姓名"), edtPrsName);
    form->addRow(QStringLiteral("供应商"), arch);
    form->addRow(QStringLiteral("学历"), cmbEdu);
    form->addRow(QStringLiteral("性别"), cmbSex);
    form->addRow(QStringLiteral("身份证号"), edtPrsCode);
    form->addRow(QStringLiteral("工作经验"), cmbExper);
    form->addRow(QStringLiteral("专业要求"), cmbSpec);
    form->addRow(QStringLiteral("户口性质"), cmbHKKind);
    form->addRow(QStringLiteral("登记日期"), dates);
    form->addRow(QStringLiteral("推荐批次"), edtImportCode);
    form->addRow(QStringLiteral("自定义"), FrameSingleSearch1);
    form->addRow(QStringLiteral("统计方式"), cmbStatFieldName);
    connect(btnArchName, &QPushButton::clicked, this, [this] { PickSupplier(this, edtArchID, edtArchName); });

    cxGrid->SetColumns(detailColumns());
    cxGrid->SetSummaries({{QStringLiteral("PrsName"), TGridSummary::Count}});
    auto* detail = NewNamed<QWidget>(QStringLiteral("pnlDetail"), cxTabSheet1);
    // The panel's line edits are expected to be named "dbe" plus a column name; showDetail finds
    // them by that prefix.
    imgPhoto = BuildPhotoDetail(detail, SeekerDetailFields(), 3);
    cxTabSheet1->layout()->addWidget(detail);
    connect(cxGrid, &TDataGrid::currentRowChanged, this, [this] { showDetail(); });

    // Created without a parent; addTab below hands the page to the tab widget, which then owns it
    // along with the grid on it.
    cxTabSheet3 = NewNamed<QWidget>(QStringLiteral("cxTabSheet3"));
    qryStat = new TQueryDataSet(this);
    qryStat->setObjectName(QStringLiteral("qryStat"));
    cxGridStat = NewNamed<TDataGrid>(QStringLiteral("cxGridStat"), cxTabSheet3);
    cxGridStat->SetDataSet(qryStat);
    // Headings for the time before the first search. bbSearchClick sets the columns again with the
    // chosen caption in place of 招聘职位.
    cxGridStat->SetColumns({{"RowNo", "序号", 50}, {"StatName", "招聘职位", 160}, {"PrsCount", "求职人数", 80, TGridColumn::Number, 0},
                            {"", "备注", 120, TGridColumn::Text, -1, false}});
    cxGridStat->SetSummaries({{QStringLiteral("StatName"), TGridSummary::Count}, {QStringLiteral("PrsCount"), TGridSummary::Sum, 0}});
    (new QVBoxLayout(cxTabSheet3))->addWidget(cxGridStat);
    cxPageControl1->addTab(cxTabSheet3, QStringLiteral("统计结果"));
}

// Brings the conditions page to the front at opening. The table name has to be set before
// LoadQueryFields, which takes no argument to tell it the table.
void TfrmZPPrsJobInfoSearch::FormShow()
{
    TfrmSearchForm::FormShow();
    cxPageControl1->setCurrentWidget(cxTabSheet2);
    FrameSingleSearch1->FTableName = QStringLiteral("B_PrsAppJob");
    FrameSingleSearch1->LoadQueryFields();
}

// Builds both statements before touching a dataset, so a refusal by the condition frame or by
// JobInfoSearchSQL leaves the earlier results and the current page as they were.
void TfrmZPPrsJobInfoSearch::bbSearchClick()
{
    // Starts as a condition that is true for every row and has no parameters, so the text is valid
    // SQL even if the user sets no condition of their own.
    SqlFragment frame{QStringLiteral("1=1"), {}};
    if (!FrameSingleSearch1->GetConditionClause(frame))
        return;
    TJobInfoQuery q;
    ReadPoolConditions(*this, edtBeginDate1, edtEndDate1, q);
    // Set here, apart from the conditions read by ReadPoolConditions. The box is editable, so
    // typed text counts as well as a listed value.
    q.hkKind = cmbHKKind->currentText();
    SqlFragment detail, stat;
    // The choice is passed as an index, not as the column text, so the order of StatChoices
    // matters. One call makes both statements from the same conditions, which keeps the counts in
    // line with the listed rows.
    if (!JobInfoSearchSQL(q, frame, cmbStatField->currentIndex(), &detail, &stat))
        return;
    ADOQuery->SetSQL(detail.sql, detail.params);
    ADOQuery->Open();
    qryStat->SetSQL(stat.sql, stat.params);
    qryStat->Open();
    std::vector<TGridColumn> columns = {{"RowNo", "序号", 50},
                                        {"StatName", cmbStatFieldName->currentText(), 160},
                                        {"PrsCount", "求职人数", 80, TGridColumn::Number, 0},
                                        {"", "备注", 120, TGridColumn::Text, -1, false}};
    // Puts the chosen attribute's caption over the StatName column, whose field name stays the
    // same for each choice.
    cxGridStat->SetColumns(columns);
    cxPageControl1->setCurrentWidget(cxTabSheet1);
    // Called directly because the current row number may be the same as before the search, for
    // example 0 both times; the panel must not depend on currentRowChanged being emitted.
    showDetail();
}

// Copies the current row into the panel. With no current row or a closed dataset it empties the
// edits and the photo, so no details of an earlier row remain.
void TfrmZPPrsJobInfoSearch::showDetail()
{
    const int row = cxGrid->CurrentRow();
    const bool has = row >= 0 && ADOQuery->Active();
    // The search covers nested widgets too, so the prefix test keeps other line edits on the page
    // untouched.
    for (QLineEdit* e : cxTabSheet1->findChildren<QLineEdit*>()) {
        if (e->objectName().startsWith(QLatin1String("dbe")))
            e->setText(has ? VariantToText(ADOQuery->Value(row, e->objectName().mid(3))).left(
                                 e->objectName() == QLatin1String("dbeBirthday") ? 10 : -1)
                           : QString());
    }
    // The photo is fetched by ID in a query of its own for each row shown. The detail statement
    // therefore has to return ID, though no grid column shows it.
    ShowPhoto(imgPhoto, has ? GetValue(QStringLiteral("select Photo from B_PrsAppJob where ID=?"),
                                       {ADOQuery->Value(row, QStringLiteral("ID"))})
                                  .toByteArray()
                            : QByteArray());
}

// Runs the query again so that the report has current rows. Does nothing before the first search
// or when the requery fails; Requery is not tried on a closed dataset. The design flag is passed
// on to the report: true from pbbPrintCustomClick, false from the other two.
void TfrmZPPrsJobInfoSearch::print(bool design)
{
    if (!ADOQuery->Active() || !ADOQuery->Requery())
        return;
    PrintListReport(ADOQuery, kLayoutName, {{QStringLiteral("CorpName"), GetSysPara(QStringLiteral("CorpName"), QString())}}, design,
                    this);
}

void TfrmZPPrsJobInfoSearch::bbPrintClick() { print(false); }
void TfrmZPPrsJobInfoSearch::pbbPrintViewClick() { print(false); }
void TfrmZPPrsJobInfoSearch::pbbPrintCustomClick() { print(true); }

void TfrmZPPrsJobInfoSearch::bbSaveAsClick()
{
    // Exports the statistics only while their page is in front; from the conditions page, too, the
    // detail grid is exported.
    ExportGrid(cxPageControl1->currentWidget() == cxTabSheet3 ? cxGridStat : cxGrid);
}

// ---- 人才库信息批量更新 -----------------------------------------------------------

TfrmZPImportPrsInfoExcel::TfrmZPImportPrsInfoExcel(QWidget* parent) : TfrmSheetImport(parent)
{
    setObjectName(QStringLiteral("frmZPImportPrsInfoExcel"));
    DescribeImport({.caption = QStringLiteral("人才库信息批量更新"),
                    .pageCaption = QStringLiteral("选择Excel文件"),
                    .pathCaption = QStringLiteral("选择Excel(.XLS)文件："),
                    .note = QStringLiteral("注意：第一条人员数据在Excel第二行")});
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("导入内容："), cxTabSheet2));
    cmbStatFieldName = NewNamed<QComboBox>(QStringLiteral("cmbStatFieldName"), cxTabSheet2);
    cmbStatField = NewNamed<QComboBox>(QStringLiteral("cmbStatField"), cxTabSheet2);
    cmbStatField->hide();
    // As in the search window, the caption and column lists are filled in step and must keep the
    // same order.
    for (const auto& [caption, column] : PrsInfoContents()) {
        cmbStatFieldName->addItem(caption);
        cmbStatField->addItem(column);
    }
    row->addWidget(cmbStatFieldName);
    row->addStretch(1);
    SheetLayout()->insertLayout(1, row);
    // Connected after the filling, so the first item does not trigger the handler; the headings at
    // opening come from FormShow.
    connect(cmbStatFieldName, &QComboBox::currentIndexChanged, this, [this] { cmbStatFieldNamePropertiesChange(); });
}

// Writes the headings into the first row, indexed from 0, above the data that starts in Excel's
// second row: the identity number in the first column, the new value in the second.
void TfrmZPImportPrsInfoExcel::FormShow()
{
    TfrmSheetImport::FormShow();
    result.ssExcel->SetCellText(0, 0, QStringLiteral("身份证号码"));
    result.ssExcel->SetCellText(0, 1, QStringLiteral("岗位"));
}

// Keeps the hidden column list on the same choice and renames the second heading, so the sheet
// shows which attribute its values will fill. An empty choice leaves the heading alone.
void TfrmZPImportPrsInfoExcel::cmbStatFieldNamePropertiesChange()
{
    cmbStatField->setCurrentIndex(cmbStatFieldName->currentIndex());
    if (!cmbStatFieldName->currentText().isEmpty())
        result.ssExcel->SetCellText(0, 1, cmbStatFieldName->currentText());
}

void TfrmZPImportPrsInfoExcel::bbSaveClick()
{
    // The box is not editable, so an empty text normally means index -1; stopping here keeps that
    // index from reaching UpdatePrsInfo.
    if (cmbStatFieldName->currentText().isEmpty()) {
        MsgBox(QStringLiteral("导入内容不能为空！"), QStringLiteral("提示"), MB_OK);
        return;
    }
    if (!ConfirmImport())
        return;
    // The cells are taken from the active sheet before the progress dialog starts, so the update
    // works from them and not from the sheet control.
    const dataimport::SheetCells cells = dataimport::SheetCellsOf(result.ssExcel->ActiveSheet());
    TPrsInfoOutcome out;
    // The lambda writes to out by reference, and out is read right after the call, so the work has
    // to be finished when RunUnderProgressDialog returns.
    RunUnderProgressDialog(this, [&](const dataimport::Progress& progress) {
        out = UpdatePrsInfo(cells, cmbStatFieldName->currentIndex(), progress);
    });
    // A refusal is reported as a notice and a failure as an error; the closing message appears
    // only when both are empty.
    if (!out.refusal.isEmpty()) {
        MsgBox(out.refusal, QStringLiteral("提示"), MB_OK);
        return;
    }
    if (!out.failure.isEmpty()) {
        MsgBox(out.failure, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;
    }
    MsgBox(out.message, QStringLiteral("提示"), MB_OK);
}
