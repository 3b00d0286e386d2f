/*
 * Runs an export tool from its start to its end, with one window class serving five tools.
 * StartExportTool opens the connections, loads and checks the hand-off and reads the dictionary
 * before any window exists, so a failure there only has connections to close. The constructor then
 * builds the widgets, FormCreate opens the datasets and FormShow fills in the target path. In the
 * table-writing tools the lower grid follows the upper one through m_row, and its held edits are
 * written before the person changes or an export runs. RunExportTool owns the window and closes
 * the connections after it.
 */
#include "tools/export/export_window.h"

#include "forms/base/form_seams.h"
#include "forms/base/save_prompt.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "foundation/message_box.h"
#include "tools/common/tool_db_link_set.h"
#include "tools/common/tool_frame.h"
#include "tools/export/access_export.h"
#include "tools/export/medical_text.h"
#include "tools/export/paradox_export.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

using exporttools::Tool;

namespace export_window {

// Decides for a tool whether the interface connection, the dictionary, the lower grid and the path
// panel come into use. Code that touches cxGridMid or ADOQueryMidInfo depends on this answer,
// because both stay null for MedicalText.
bool writesTables(Tool tool) { return tool != Tool::MedicalText; }

// Columns appear in the order of the add calls, which is why the tool is tested in the middle of
// the list. Twelve columns are common to the tools; CityMedical adds sex and birth date for 14,
// and MedicalText also adds InsureMonth1 and workDate for 16.
std::vector<TGridColumn> selectionColumns(Tool tool)
{
    std::vector<TGridColumn> c;
    const auto add = [&](const char* field, const char* caption, TGridColumn::Kind kind = TGridColumn::Auto,
                         int decimals = -1) {
        TGridColumn col;
        col.field = QString::fromLatin1(field);
        col.caption = QString::fromUtf8(caption);
        col.kind = kind;
        col.decimals = decimals;
        c.push_back(col);
    };
    add("TheMonth", "自然月份");
    add("PrsName", "姓名");
    if (tool == Tool::CityMedical || tool == Tool::MedicalText) {
        if (tool == Tool::MedicalText)
            add("InsureMonth1", "保险月份");
        add("Sex", "性别");
        add("Birthday", "出生日期", TGridColumn::Date);
        if (tool == Tool::MedicalText)
            add("workDate", "参工日期", TGridColumn::Date);
    }
    add("UnitInsurecode", "单位保险号");
    add("PrsInsurecode", "个人保险号");
    add("PrsCode", "身份证号");
    add("WageBasic", "申报基数", TGridColumn::Money);
    add("UnitRate", "单位比例", TGridColumn::Number, 1);
    add("PrsRate", "个人比例", TGridColumn::Number, 1);
    add("Changetype", "业务类型");
    add("InsureSubType", "保险子类型");
    add("Remark", "专员备注");
    add("UnitName", "单位名称");
    return c;
}

// Turns the tool's attribute descriptions into grid columns in the same order, mapping each kind
// to its grid counterpart. The dictionary is consulted once for all lists, before the loop.
std::vector<TGridColumn> attributeColumns(Tool tool, const exporttools::Dictionary& dict)
{
    const QHash<QString, QStringList> lists = exporttools::LoadDictLists(dict, tool);
    std::vector<TGridColumn> c;
    for (const exporttools::AttributeColumn& a : exporttools::AttributeColumns(tool)) {
        TGridColumn col;
        col.field = a.field;
        col.caption = a.caption;
        col.edit = TGridColumn::Typed;
        switch (a.kind) {
        case exporttools::AttributeColumn::Text: col.kind = TGridColumn::Text; break;
        case exporttools::AttributeColumn::Date: col.kind = TGridColumn::Date; break;
        case exporttools::AttributeColumn::Number:
            col.kind = TGridColumn::Number;
            col.decimals = 0;
            break;
        case exporttools::AttributeColumn::Money: col.kind = TGridColumn::Money; break;
        case exporttools::AttributeColumn::Check: col.kind = TGridColumn::Check; break;
        case exporttools::AttributeColumn::List:
            col.kind = TGridColumn::List;
            // LoadDictLists keys its result by upper-case field name, so the lookup must convert
            // as well. A field without an entry gets an empty list, since value() returns a
            // default.
            col.items = lists.value(a.field.toUpper());
            break;
        }
        c.push_back(col);
    }
    return c;
}

}  // namespace export_window

// Takes over the selection and the dictionary by move, so the body must read m_load and m_dict and
// not the parameters. It only builds and connects widgets; the datasets get their SQL in
// FormCreate and openAttributes.
TfrmExportMain::TfrmExportMain(Tool tool, exporttools::SelectionLoad selection, exporttools::Dictionary dict,
                               QWidget* parent)
    : TfrmBaseForm(parent), m_tool(tool), m_load(std::move(selection)), m_dict(std::move(dict))
{
    setObjectName(QStringLiteral("TfrmMain"));
    SetCaption(exporttools::InfoOf(tool).caption);
    const bool tables = export_window::writesTables(tool);

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("dxBarManager1"));
    FormLayout()->addWidget(bar);
    if (tables) {
        tbSave = AddToolItem(bar, QStringLiteral("tbSave"), QStringLiteral("修改保存"), true, [this] { tbSaveClick(); });
        tbPara = new QAction(QStringLiteral("导出参数设置"), this);
        tbPara->setObjectName(QStringLiteral("tbPara"));
        tbPara->setCheckable(true);
        bar->addAction(tbPara);
        connect(tbPara, &QAction::toggled, this, &TfrmExportMain::tbParaClick);
        tbSubmit = AddToolItem(bar, QStringLiteral("tbSubmit"), QStringLiteral("数据导出到接口程序"), true,
                               [this] { tbSubmitClick(); });
    } else {
        tbSubmit = AddToolItem(bar, QStringLiteral("tbSubmit"), QStringLiteral("生成上报文本"), true,
                               [this] { tbSubmitClick(); });
    }
    tbClose = AddToolItem(bar, QStringLiteral("tbClose"), QStringLiteral("退出(&X)"), true, [this] { tbCloseClick(); });

    pnlPara = new QWidget(this);
    pnlPara->setObjectName(QStringLiteral("pnlPara"));
    auto* row = new QHBoxLayout(pnlPara);
    row->addWidget(new QLabel(QStringLiteral("路径："), pnlPara));
    edtPath = new QLineEdit(exporttools::InfoOf(tool).defaultPath, pnlPara);
    edtPath->setObjectName(QStringLiteral("edtPath"));
    row->addWidget(edtPath, 1);
    btnSave = new QPushButton(QStringLiteral("保存参数"), pnlPara);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    row->addWidget(btnSave);
    connect(btnSave, &QPushButton::clicked, this, &TfrmExportMain::btnSaveClick);
    // Hidden to match tbPara, which starts unchecked; from then on the toggled signal keeps the
    // button and the panel in step.
    pnlPara->hide();
    FormLayout()->addWidget(pnlPara);
    edtParaCodeField = new QLineEdit(exporttools::InfoOf(tool).codeColumn, this);
    edtParaCodeField->setObjectName(QStringLiteral("edtParaCodeField"));
    edtParaCodeField->hide();

    // A QSplitter lays out its children in the order they are created, so cxGrid must be
    // constructed before cxGridMid to stay on top.
    auto* split = new QSplitter(Qt::Vertical, this);
    ADOQueryMainInfo = new TQueryDataSet(this);
    cxGrid = new TDataGrid(split);
    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    cxGrid->SetDataSet(ADOQueryMainInfo);
    cxGrid->SetColumns(export_window::selectionColumns(tool));
    cxGrid->SetSummaries({{QStringLiteral("TheMonth"), TGridSummary::Count, 0}});
    if (tables) {
        ADOQueryMidInfo = new TQueryDataSet(this);
        cxGridMid = new TDataGrid(split);
        cxGridMid->setObjectName(QStringLiteral("cxGridMid"));
        cxGridMid->SetDataSet(ADOQueryMidInfo);
        cxGridMid->SetColumns(export_window::attributeColumns(tool, m_dict));
        // With OnSave the edits stay held in the grid until SaveEdits is called, which is what
        // HasHeldEdits and postAttributes rely on. PrsID names the row of E_UnitPerson to write.
        cxGridMid->SetEditTarget(QStringLiteral("E_UnitPerson"), QStringLiteral("PrsID"), TEditWrite::OnSave);
        connect(cxGrid, &TDataGrid::currentRowChanged, this, &TfrmExportMain::selectionRowChanged);
    }
    FormLayout()->addWidget(split, 1);
    resize(900, 600);
}

TfrmExportMain::~TfrmExportMain() = default;

// Opens the upper dataset first, because the lower one takes its PrsID from a row of it.
void TfrmExportMain::FormCreate()
{
    TfrmBaseForm::FormCreate();
    SqlParams params;
    ADOQueryMainInfo->SetSQL(exporttools::OrderedSelectionSql(m_load, &params), params);
    ADOQueryMainInfo->Open();
    if (cxGridMid) {
        // m_row starts at the first person, or at -1 when the selection has no rows. It is set by
        // hand here so that selectionRowChanged has a valid row to compare with and return to.
        m_row = ADOQueryMainInfo->rowCount() > 0 ? 0 : -1;
        openAttributes(m_row);
    }
}

void TfrmExportMain::FormShow()
{
    TfrmBaseForm::FormShow();
    // Replaces the default path set by the constructor. The text tool asks for a file name on each
    // run instead, so its path box is left alone.
    if (export_window::writesTables(m_tool))
        edtPath->setText(exporttools::ReadTargetPath(m_tool));
}

// Reopens the lower dataset for the person in the given row of the upper one; row -1 binds an
// empty PrsID. Reopening replaces the rows shown, so callers that may have held edits run
// postAttributes first.
void TfrmExportMain::openAttributes(int row)
{
    const QString prsId = row >= 0 ? VariantToText(ADOQueryMainInfo->Value(row, QStringLiteral("PrsID"))) : QString();
    ADOQueryMidInfo->SetSQL(QStringLiteral("select * from E_UnitPerson where PrsID=?"), {prsId});
    ADOQueryMidInfo->Open();
}

// Returns true when nothing stands in the way of going on: there is no lower grid, no edit is
// held, or the edits were saved. False means SaveEdits failed, and callers must then stay on the
// current person.
bool TfrmExportMain::postAttributes()
{
    if (!cxGridMid || !cxGridMid->HasHeldEdits())
        return true;
    return cxGridMid->SaveEdits();
}

// Keeps m_row equal to the person whose attributes are shown. For example, with m_row 2 and a
// click on row 5, a successful save sets m_row to 5 and loads that person; a failed save puts the
// upper grid back on row 2 and leaves the lower grid untouched.
void TfrmExportMain::selectionRowChanged(int row)
{
    if (m_moving || row == m_row)
        return;
    // the person's pending edits are written before another person is shown
    if (!postAttributes()) {
        // SetCurrentRow can raise currentRowChanged again, and the flag makes that nested call
        // return at once instead of trying the failed save a second time.
        m_moving = true;
        cxGrid->SetCurrentRow(m_row);
        m_moving = false;
        return;
    }
    m_row = row;
    openAttributes(row);
}

void TfrmExportMain::tbSaveClick()
{
    if (!cxGridMid || !cxGridMid->HasHeldEdits())
        return;
    if (!postAttributes())
        return;
    // the city tool only writes; the others show the row as stored
    if (m_tool != Tool::CityMedical)
        openAttributes(m_row);
}

void TfrmExportMain::tbParaClick(bool down) { pnlPara->setVisible(down); }

// Stores the path for later starts only. An export reads edtPath directly, so a changed path takes
// effect without being saved.
void TfrmExportMain::btnSaveClick()
{
    if (!exporttools::SaveTargetPath(m_tool, edtPath->text())) {
        MsgBox(QStringLiteral("无法写入%1！").arg(exporttools::DestIniPath()), QStringLiteral("提示"), MB_OK | MB_ICONSTOP);
        return;
    }
    MsgBox(exporttools::kSaved, QStringLiteral("提示"), MB_OK);
}

// Held edits are written first, as the exports get the interface connection and not the grid's
// contents; a failed save stops the run. The table exports work on the persons loaded at the
// start, whereas writeText selects them again.
void TfrmExportMain::tbSubmitClick()
{
    if (!postAttributes())
        return;
    exporttools::ExportOutcome out;
    if (m_tool == Tool::ProvMedical || m_tool == Tool::CityMedical) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        out = exporttools::RunParadoxExport(m_tool, edtPath->text().trimmed(), m_load.selection, m_dict,
                                            exporttools::InterfaceConnection());
        // Override cursors stack, so each set needs its own restore. It happens before the message
        // box, which would otherwise appear under the wait cursor.
        QApplication::restoreOverrideCursor();
    } else if (m_tool == Tool::Unemployment || m_tool == Tool::Injury) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        out = exporttools::RunAccessExport(m_tool, edtPath->text().trimmed(), m_load.selection, m_dict,
                                           exporttools::InterfaceConnection(), tools::ToolToday());
        QApplication::restoreOverrideCursor();
    } else {
        // writeText shows its own messages and leaves out unset, so the switch below must be
        // skipped.
        writeText();
        return;
    }
    switch (out.state) {
    case exporttools::ExportOutcome::Done: MsgBox(out.message, QStringLiteral("提示"), MB_OK); break;
    case exporttools::ExportOutcome::TargetError: MsgBox(out.message, QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION); break;
    case exporttools::ExportOutcome::Refused: MsgBox(out.message, QString(), MB_OK); break;
    case exporttools::ExportOutcome::Failed: MsgBox(out.message, QStringLiteral("错误"), MB_OK | MB_ICONSTOP); break;
    }
}

// Asks for the file name before reading anything, so cancelling, which gives an empty name, costs
// no query and changes nothing.
void TfrmExportMain::writeText()
{
    const QString name = PromptSaveFileName(this, QStringLiteral("文本文件(*.TXT)|*.txt"),
                                            tools::ToolToday().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".txt"));
    if (name.isEmpty())
        return;
    // the persons as the database holds them now
    QString why;
    // The new rows go into m_load itself, so Selected() returns them from here on as well.
    if (!exporttools::ReadSelection(&m_load, &why)) {
        MsgBox(exporttools::EngineFailure(exporttools::kReadPersonsFailed, why), QStringLiteral("提示"), MB_OK | MB_ICONSTOP);
        return;
    }
    const exporttools::TextOutcome out = exporttools::WriteMedicalText(m_load, name);
    if (out.ok)
        MsgBox(out.message, QStringLiteral("警告"), MB_OK | MB_ICONINFORMATION);
    else
        MsgBox(out.message, QStringLiteral("提示"), MB_OK | MB_ICONSTOP);
}

void TfrmExportMain::tbCloseClick() { Close(); }

// ---- start ----

namespace export_window {

// Repeats until the connection opens or the user gives up, either by declining the question or by
// leaving the dialog without accepting it. Accepting the dialog does not count as success; the
// loop tries the connection again and asks anew if that fails.
bool connectInterface()
{
    for (;;) {
        QString why;
        if (exporttools::ConnectInterfaceDatabase(&why))
            return true;
        const int answer = MsgBox(QStringLiteral("数据库连接错误！\n") + why + QStringLiteral("\n是否现在重新设置?"),
                                  QStringLiteral("提示"), MB_YESNO | MB_ICONSTOP);
        if (answer != IDYES)
            return false;
        TFrmToolDBLinkSet dialog;
        if (ExecDialog(&dialog) != QDialog::Accepted)
            return false;
    }
}

}  // namespace export_window

std::unique_ptr<TfrmExportMain> StartExportTool(Tool tool)
{
    if (!tools::OpenToolDatabase())
        return nullptr;
    const bool tables = export_window::writesTables(tool);
    // Used by every failure after the program's connection is open. It also closes the interface
    // side for the text tool, which never opened it, so one routine fits each exit.
    const auto end = [] {
        exporttools::DisconnectInterfaceDatabase();
        tools::DisconnectMainDatabase();
    };
    if (tables && !export_window::connectInterface()) {
        MsgBox(exporttools::kMidConnectFailed, QStringLiteral("提示"), MB_OK);
        end();
        return nullptr;
    }
    exporttools::SelectionLoad load = exporttools::LoadSelection(tool);
    if (load.state != exporttools::SelectionLoad::Loaded) {
        // Only Unusable brings a box here; Missing and Failed close the connections and return
        // nullptr without one.
        if (load.state == exporttools::SelectionLoad::Unusable)
            MsgBox(load.message, QStringLiteral("提示"), MB_OK | MB_ICONSTOP);
        end();
        return nullptr;
    }
    // Checked before the window exists, because the columns are later looked up by name.
    const QString missing = exporttools::MissingColumn(load.selection.fields, exporttools::ReadColumns(tool));
    if (!missing.isEmpty()) {
        MsgBox(exporttools::MissingColumnMessage(missing), QStringLiteral("提示"), MB_OK | MB_ICONSTOP);
        end();
        return nullptr;
    }
    // Stays empty for the text tool, whose window builds no attribute columns.
    exporttools::Dictionary dict;
    if (tables) {
        QString why;
        if (!exporttools::Dictionary::Load(exporttools::InterfaceConnection(), &dict, &why)) {
            MsgBox(why, QStringLiteral("错误！"), MB_OK | MB_ICONSTOP);
            end();
            return nullptr;
        }
    }
    // load and dict are moved from here, so any check on them has to come earlier.
    auto w = std::make_unique<TfrmExportMain>(tool, std::move(load), std::move(dict));
    w->Create();
    return w;
}

// Returns 0 when the start fails or is given up, otherwise the event loop's result.
// StartExportTool has already cleaned up when it returns nullptr.
int RunExportTool(Tool tool)
{
    tools::InitToolProgram();
    std::unique_ptr<TfrmExportMain> w = StartExportTool(tool);
    if (!w)
        return 0;
    // Ties the end of the event loop to the window's finished signal.
    QObject::connect(w.get(), &QDialog::finished, qApp, &QCoreApplication::quit);
    w->show();
    const int rc = QApplication::exec();
    // The window owns the datasets, so it must be destroyed before the connections they read from
    // are closed.
    w.reset();
    exporttools::DisconnectInterfaceDatabase();
    tools::DisconnectMainDatabase();
    return rc;
}
