/*
 * Lets an operator import the persons of one unit from a spreadsheet. The constructor adds two
 * pages to the base form: a grid that edits the column map in A_SysImportPara, and a page with the
 * file, the unit, the options and the results. A file is loaded into ssExcel first; bbSaveClick
 * then saves pending map edits, collects the options, runs the import under a progress dialog and
 * reports the outcome. While it runs, m_running blocks closing, loading another file and a second
 * run. LoadImportMapping reads the mode from edtPrsIntState, so the mode has to be set before it
 * is called.
 */
#include "clients/windows/person_import_window.h"

#include "clients/logic/import_map.h"
#include "clients/logic/person_import.h"
#include "clients/windows/import_parts.h"
#include "clients/windows/import_sheet.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/base/step_run.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "forms/sheets/sheet_forms.h"
#include "forms/window_registry.h"
#include "foundation/operator_info.h"
#include "foundation/message_box.h"
#include "foundation/sys_para.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

using namespace dataimport;
using namespace prsimport;

namespace {
// The choices for a map row's Excel column: a blank entry, A to Z, then AA to AZ, 53 in all. The
// blank lets an assignment be taken back. A column beyond AZ cannot be picked.
QStringList excelColumns()
{
    QStringList items{QString()};
    for (char c = 'A'; c <= 'Z'; ++c)
        items << QString(QLatin1Char(c));
    for (char c = 'A'; c <= 'Z'; ++c)
        items << QStringLiteral("A") + QLatin1Char(c);
    return items;
}
}  // namespace

// The page control, its first sheet, the tool bar and the save button come from the base class and
// are reused here, so this relies on the base constructor having made them.
TfrmImportPersonExcel::TfrmImportPersonExcel(QWidget* parent) : TfrmMaintenForm(parent)
{
    SetCaption(QStringLiteral("人员导入"));

    // the map page
    tabPara = cxTabSheet2;
    cxPageControl1->setTabText(0, QStringLiteral("导入参数设置"));
    auto* paraLay = new QVBoxLayout(tabPara);
    ADOQueryPara = new TQueryDataSet(this);
    ADOQueryPara->setObjectName(QStringLiteral("ADOQueryPara"));
    cxGridPara = NewNamed<TDataGrid>(QStringLiteral("cxGridPara"), tabPara);
    cxGridPara->SetDataSet(ADOQueryPara);
    // Fills in field, caption and width and leaves the rest at the defaults. The columns marked
    // Typed are spelled out in full instead.
    const auto ro = [](const char* f, const char* caption, int width) {
        return TGridColumn{QLatin1String(f), QString::fromUtf8(caption), width};
    };
    std::vector<TGridColumn> cols{ro("OrderID", "序号", 50), ro("d_cfield", "字段名", 150), ro("field_type", "字段类型", 80)};
    cols.push_back({QStringLiteral("if_MainKey"), QStringLiteral("主键"), 50, TGridColumn::Check});
    cols.push_back(ro("if_Need", "是否必须", 70));
    cols.push_back({QStringLiteral("DefaultValue"), QStringLiteral("默认值"), 100, TGridColumn::Text, -1, true,
                    TGridColumn::Typed});
    cols.push_back({QStringLiteral("if_import"), QStringLiteral("是否导入"), 70, TGridColumn::Check, -1, true,
                    TGridColumn::Typed});
    cols.push_back({QStringLiteral("ExcelCol"), QStringLiteral("Excel列"), 70, TGridColumn::List, -1, true,
                    TGridColumn::Typed, excelColumns()});
    cols.push_back(ro("remark", "字段说明", 200));
    TGridColumn efield{QStringLiteral("d_efield"), QStringLiteral("d_efield"), 80};
    efield.visible = false;
    cols.push_back(efield);
    cxGridPara->SetColumns(cols);
    cxGridPara->SetSummaries({{QStringLiteral("d_cfield"), TGridSummary::Count, 0}});
    // An edit goes to the table, by ID, when its row is left. The row being edited may thus still
    // be held in the grid, which is why both bbParaSetClick and bbSaveClick call SaveEdits. ID
    // must stay in the select of LoadImportMapping for this to work.
    cxGridPara->SetEditTarget(QStringLiteral("A_SysImportPara"), QStringLiteral("ID"), TEditWrite::OnRowLeave);
    paraLay->addWidget(cxGridPara, 1);

    // the import page
    tabImport = new QWidget(cxPageControl1);
    tabImport->setObjectName(QStringLiteral("tabImport"));
    auto* lay = new QVBoxLayout(tabImport);
    auto* row1 = new QHBoxLayout;
    row1->addWidget(new QLabel(QStringLiteral("选择Excel(.XLS)文件："), tabImport));
    edit_path = NewNamed<QLineEdit>(QStringLiteral("edit_path"), tabImport);
    edit_path->setReadOnly(true);
    row1->addWidget(edit_path, 1);
    edit_pathButton = NewNamed<QPushButton>(QStringLiteral("edit_pathButton"), QStringLiteral("..."), tabImport);
    row1->addWidget(edit_pathButton);
    lay->addLayout(row1);
    auto* row2 = new QHBoxLayout;
    row2->addWidget(new QLabel(QStringLiteral("选择导入人员的单位："), tabImport));
    edtUnitName = NewNamed<QLineEdit>(QStringLiteral("edtUnitName"), tabImport);
    row2->addWidget(edtUnitName, 1);
    edtUnitNameButton = NewNamed<QPushButton>(QStringLiteral("edtUnitNameButton"), QStringLiteral("..."), tabImport);
    row2->addWidget(edtUnitNameButton);
    // The run goes by this id. It is filled from the picker and cleared together with the name.
    edtUnitID = NewNamed<QLineEdit>(QStringLiteral("edtUnitID"), tabImport);
    edtUnitID->hide();
    row2->addWidget(new QLabel(QStringLiteral("数据起始行："), tabImport));
    // The preset 2 leaves out the sheet's first row.
    edtFromRow = NewNamed<QLineEdit>(QStringLiteral("edtFromRow"), QStringLiteral("2"), tabImport);
    edtFromRow->setMaximumWidth(60);
    row2->addWidget(edtFromRow);
    // The two buttons share a parent, so Qt keeps them exclusive. Only rad_1 is read later; rad_2
    // stands for its being off.
    rad_2 = NewNamed<QRadioButton>(QStringLiteral("rad_2"), QStringLiteral("追加"), tabImport);
    rad_2->setChecked(true);
    rad_1 = NewNamed<QRadioButton>(QStringLiteral("rad_1"), QStringLiteral("覆盖"), tabImport);
    row2->addWidget(rad_2);
    row2->addWidget(rad_1);
    chkUpdate15 = NewNamed<QCheckBox>(QStringLiteral("chkUpdate15"), QStringLiteral("自动升级15位身份证号到18位"), tabImport);
    chkBoolCheckInsure =
        NewNamed<QCheckBox>(QStringLiteral("chkBoolCheckInsure"), QStringLiteral("根据基数设置是否参保"), tabImport);
    row2->addWidget(chkUpdate15);
    row2->addWidget(chkBoolCheckInsure);
    lay->addLayout(row2);
    pnlView = NewNamed<QStackedWidget>(QStringLiteral("pnlView"), tabImport);
    ssExcel = NewNamed<TSpreadsheetView>(QStringLiteral("ssExcel"), pnlView);
    Panel2 = NewNamed<QWidget>(QStringLiteral("Panel2"), pnlView);
    auto* resultLay = new QVBoxLayout(Panel2);
    auto* split = new QSplitter(Qt::Vertical, Panel2);
    Memo1 = NewNamed<QPlainTextEdit>(QStringLiteral("Memo1"), split);
    Memo2 = NewNamed<QPlainTextEdit>(QStringLiteral("Memo2"), split);
    Memo1->setReadOnly(true);
    Memo2->setReadOnly(true);
    resultLay->addWidget(split);
    // The first widget added becomes the current one, so the window opens on the sheet and not on
    // the result lists.
    pnlView->addWidget(ssExcel);
    pnlView->addWidget(Panel2);
    lay->addWidget(pnlView, 1);
    // Selects the map rows by d_table in LoadImportMapping, so the text has to match what the
    // table holds there.
    edtTableName = NewNamed<QLineEdit>(QStringLiteral("edtTableName"), QStringLiteral("e_unitperson"), tabImport);
    edtTableName->hide();
    edtPrsIntState = NewNamed<QLineEdit>(QStringLiteral("edtPrsIntState"), tabImport);
    edtPrsIntState->hide();
    cxPageControl1->addTab(tabImport, QStringLiteral("导入人员信息"));


    // The base form's save button becomes the import button, which makes the bbSaveClick override
    // the start of a run.
    bbSave->setText(QStringLiteral("导入"));
    bbSave->setToolTip(QStringLiteral("导入"));
    bbParaSet = AddToolItem(dxBarManager1, QStringLiteral("bbParaSet"), QStringLiteral("保存参数"), true,
                            [this] { bbParaSetClick(); });

    connect(edit_pathButton, &QPushButton::clicked, this, [this] { edit_pathPropertiesButtonClick(); });
    connect(edtUnitNameButton, &QPushButton::clicked, this, [this] { edtUnitNamePropertiesButtonClick(); });
    // Emptying the name drops the id too. Otherwise bbSaveClick would still find the unit picked
    // earlier and import into it.
    connect(edtUnitName, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.isEmpty())
            edtUnitID->clear();
    });
    connect(cxPageControl1, &QTabWidget::currentChanged, this, [this] { cxPageControl1Change(); });
    // currentChanged reports later changes only, so the buttons are set once by hand for the page
    // that is current now.
    cxPageControl1Change();
}

// The option to derive insurance from the base is offered, and preset to on, only when boolInit is
// "1". Otherwise it is hidden and unchecked, and bbSaveClick passes it on as false.
void TfrmImportPersonExcel::FormCreate()
{
    TfrmMaintenForm::FormCreate();
    const bool init = GetSysPara(QStringLiteral("boolInit"), QStringLiteral("0")) == QLatin1String("1");
    chkBoolCheckInsure->setChecked(init);
    chkBoolCheckInsure->setVisible(init);
}

void TfrmImportPersonExcel::FormShow()
{
    TfrmMaintenForm::FormShow();
    QString conflict;
    // A failure is reported only if it comes with a text. In either case the window goes on
    // opening.
    if (!CopyImportTemplate(OperatorInfo.OprCode, &conflict) && !conflict.isEmpty())
        MsgBox(conflict, QStringLiteral("提示"), MB_OK | MB_ICONEXCLAMATION);
    cxPageControl1->setCurrentWidget(tabImport);
}

// During a run the base class is not asked at all and the window stays. Otherwise the base goes
// first and caFree is set after it, so that it replaces whatever action the base chose.
void TfrmImportPersonExcel::FormClose(TCloseAction& action)
{
    if (m_running) {   // the run reads this window's sheet
        action = TCloseAction::caNone;
        return;
    }
    TfrmMaintenForm::FormClose(action);
    action = TCloseAction::caFree;
}

void TfrmImportPersonExcel::LoadImportMapping()
{
    QString sql = QStringLiteral("select ID,OrderID,d_cfield,field_type,if_MainKey,if_Need,DefaultValue,if_import,"
                                 "ExcelCol,remark,d_efield from A_SysImportPara where Opr_Code=? and d_table=?");
    // In mode "0" only rows whose ImportState is 0 or null are listed; any other mode, an empty
    // one included, lists them all. ID breaks ties in the order, so rows with equal numbers keep a
    // steady sequence.
    if (edtPrsIntState->text() == QLatin1String("0"))
        sql += QStringLiteral(" and coalesce(ImportState,0)=0");
    sql += QStringLiteral(" order by orderid,ID");
    ADOQueryPara->SetSQL(sql, {OperatorInfo.OprCode, edtTableName->text()});
    ADOQueryPara->Open();
}

void TfrmImportPersonExcel::cxPageControl1Change()
{
    // Each page has its own command: saving the map on the one, importing on the other.
    const bool para = cxPageControl1->currentWidget() == tabPara;
    bbParaSet->setVisible(para);
    bbSave->setVisible(!para);
}

void TfrmImportPersonExcel::bbParaSetClick()
{
    // If the held row cannot be written, the message of success is skipped. With nothing held
    // there is nothing to write, and the message appears at once.
    if (cxGridPara->HasHeldEdits() && !cxGridPara->SaveEdits())
        return;
    MsgBox(QStringLiteral("保存完成！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
}

void TfrmImportPersonExcel::edit_pathPropertiesButtonClick()
{
    // Another file would replace the sheet the run is reading.
    if (m_running)
        return;
    const QString file = PromptOpenFileName(this, SpreadsheetOpenFilter);
    if (file.isEmpty())
        return;
    QString error;
    // Only Failed brings up a message. Any other outcome short of Loaded ends quietly, and
    // edit_path keeps the name it had, so the path changes only after a successful load.
    const TSpreadsheetView::LoadOutcome loaded = ssExcel->LoadImportFile(file, &error);
    if (loaded == TSpreadsheetView::LoadOutcome::Failed)
        MsgBox(error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
    if (loaded != TSpreadsheetView::LoadOutcome::Loaded)
        return;
    edit_path->setText(file);
    showSheet();
    MsgBox(QStringLiteral("加载成功！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
}

void TfrmImportPersonExcel::edtUnitNamePropertiesButtonClick()
{
    auto* picker = NewForm<TfrmSelectUnit>(this);
    // Without an accepted row the unit chosen before stays. The picker is deleted only after its
    // values have been read.
    if (ExecDialog(picker) == QDialog::Accepted && picker->HasCurrentRow()) {
        edtUnitID->setText(picker->UnitID());
        edtUnitName->setText(picker->UnitName());
    }
    delete picker;
    showSheet();
}

void TfrmImportPersonExcel::showSheet() { pnlView->setCurrentWidget(ssExcel); }
void TfrmImportPersonExcel::showResults() { pnlView->setCurrentWidget(Panel2); }

void TfrmImportPersonExcel::bbSaveClick()
{
    // The checks run from cheap to lasting: a run under way, a missing unit, the operator's
    // consent, and only then the saving of the map.
    if (m_running)   // one run at a time
        return;
    if (edtUnitID->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("单位不能为空！"), QStringLiteral("提示"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (MsgBox(QStringLiteral("确认要导入数据吗？"), QStringLiteral("提示"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    Memo2->clear();
    // The run must not start while the grid shows a map that the table doesn't hold, so a failed
    // save ends it here.
    if (cxGridPara->HasHeldEdits() && !cxGridPara->SaveEdits())
        return;
    PersonImportOptions o;
    o.unitId = edtUnitID->text().trimmed();
    o.unitName = edtUnitName->text();
    o.mode = edtPrsIntState->text();
    // Handed over as typed, with no conversion or range check at this point.
    o.startRow = edtFromRow->text();
    o.overwrite = rad_1->isChecked();
    o.update15 = chkUpdate15->isChecked();
    o.checkInsure = chkBoolCheckInsure->isChecked();
    o.oprCode = OperatorInfo.OprCode;
    o.oprName = OperatorInfo.OprName;
    // Lets the run put a question to the operator; anything but Yes counts as no.
    o.ask = [](const QString& q) { return MsgBox(q, QStringLiteral("提示"), MB_YESNO | MB_ICONQUESTION) == IDYES; };
    showSheet();
    Memo1->clear();
    // Declared outside the block because the report below needs it after m_running has been reset.
    PersonImportResult r;
    {
        // Resets the flag when the block is left, by an exception as well. This happens before the
        // message boxes below, so the window can be closed again once the result is reported.
        const QScopedValueRollback<bool> running(m_running, true);
        // The lambda works on `o` and `r` by reference, and `r` is read right after the call, so
        // the work has to be finished when RunUnderProgressDialog returns.
        RunUnderProgressDialog(this, [&](const dataimport::Progress& progress) {
            o.progress = progress;
            r = RunPersonImport(ImportSheetOf(ssExcel->ActiveSheet()), o);
        });
    }
    // These outcomes come with one message in place of lists. Both memos were cleared earlier, so
    // no lines of a previous run remain.
    if (r.outcome == PersonImportResult::Refused || r.outcome == PersonImportResult::Cancelled ||
        r.outcome == PersonImportResult::Failed) {
        MsgBox(r.message, QStringLiteral("提示"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    Memo2->setPlainText(r.successes.join(QLatin1Char('\n')));
    // Without errors the sheet stays in view and the message gives the number of successes. A log
    // problem is told first and doesn't turn the import into a failure.
    if (r.errors.isEmpty()) {
        if (!r.logError.isEmpty())
            MsgBox(r.logError, QStringLiteral("提示"), MB_OK | MB_ICONEXCLAMATION);
        MsgBox(PersonImportDoneMessage(int(r.successes.size())), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The closing line goes after the last error, and the result lists are brought to the front
    // before the message appears.
    Memo1->setPlainText((r.errors + QStringList{kImportErrorsClosing}).join(QLatin1Char('\n')));
    showResults();
    MsgBox(kImportDoneWithErrors, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
}

void RegisterPersonImportWindows(ModuleWindowRegistry& registry)
{
    registry.add<TfrmImportPersonExcel>(QStringLiteral("TfrmImportPersonExcel"));
}
