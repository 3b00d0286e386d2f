/*
 * Confirms submitted change rows of one insurance kind, or takes a confirmation back. Two
 * constructor flags shape the window: reversal switches the listed state, locks the cells and
 * drops the import, save and refuse items, while coupled adds a second rate and selects the
 * coupled step functions. The user ticks rows by hand or from a spreadsheet, and the chosen action
 * then asks for consent and goes through RunStep. Numbers taken from a spreadsheet are put into
 * grid cells, not written by the import itself.
 */
#include "insurance/windows/insure_prs_app_confirm.h"

#include "forms/base/empty_list_hint.h"
#include "forms/base/form_seams.h"
#include "forms/grid/query_dataset.h"
#include "forms/sheets/sheet_forms.h"
#include "foundation/operator_info.h"
#include "foundation/message_box.h"
#include "foundation/text_helpers.h"
#include "platform/spreadsheet/spreadsheet.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>

using namespace prschange;
using C = TGridColumn;

TfrmInsurePrsAppConfirm::TfrmInsurePrsAppConfirm(QWidget* parent) : TfrmInsurePrsAppConfirm(false, parent) {}

TfrmInsurePrsAppConfirm::TfrmInsurePrsAppConfirm(bool reversal, QWidget* parent, bool coupled)
    : TfrmPrsChangeWindow(parent), m_reversal(reversal), m_coupled(coupled)
{
}

TfrmPrsChangeWindow::Shape TfrmInsurePrsAppConfirm::WindowShape() const
{
    Shape s;
    s.title = m_reversal ? QStringLiteral("人员变动反确认") : QStringLiteral("人员变动确认");
    // The two windows list different states: confirming starts from submitted rows, reversing from
    // confirmed ones.
    s.state = m_reversal ? ListState::Confirmed : ListState::Submitted;
    s.fields = {QStringLiteral("cmbAddDelType"), QStringLiteral("cmbChangeType"), QStringLiteral("cmbInsureSubType"),
                QStringLiteral("edtPrsCode"), QStringLiteral("cmbPrs")};
    // The extra filter is offered only when IfAdmin is exactly the text "1"; any other value
    // leaves it out.
    if (OperatorInfo.IfAdmin == QLatin1String("1"))
        s.fields << QStringLiteral("cmbChargeBy");
    if (!m_reversal)
        s.fields << QStringLiteral("chkSucceed");
    s.editWrite = TEditWrite::OnSave;
    return s;
}

void TfrmInsurePrsAppConfirm::FormCreate()
{
    TfrmPrsChangeWindow::FormCreate();
    SetCaption(m_reversal ? QStringLiteral("社保人员变动反确认") : QStringLiteral("社保人员变动申请确认"));
    // ToolButton5, tbSave and tbCancel are created for confirming only and stay null in a reversal
    // window, so test them before use.
    if (!m_reversal)
        ToolButton5 = AddItem(QStringLiteral("ToolButton5"), QStringLiteral("导入选择"), [this] { ToolButton5Click(); });
    ToolButton3 = AddItem(QStringLiteral("ToolButton3"), QStringLiteral("全部选中"), [this] { btnAllDoClick(); });
    if (!m_reversal)
        tbSave = AddItem(QStringLiteral("tbSave"), QStringLiteral("修改保存"), [this] { tbSaveClick(); });
    // One action object serves both directions; tbOKClick looks at m_reversal again to choose what
    // it does.
    tbOK = AddItem(QStringLiteral("tbOK"), m_reversal ? QStringLiteral("撤销变动确认") : QStringLiteral("变动确认"),
                   [this] { tbOKClick(); });
    if (!m_reversal)
        tbCancel = AddItem(QStringLiteral("tbCancel"), m_coupled ? QStringLiteral("撤销申请") : QStringLiteral("不成功"),
                           [this] { tbCancelClick(); });
    btnExport = AddItem(QStringLiteral("btnExport"), QStringLiteral("导出Excel"), [this] { btnExportClick(); });
    tbClose = AddItem(QStringLiteral("tbClose"), QStringLiteral("退出(&X)"), [this] { tbCloseClick(); });
}

std::vector<TGridColumn> TfrmInsurePrsAppConfirm::KindColumns(const QString& kind) const
{
    // One constant locks or opens all the typed cells together. A new editable column should use
    // it too, or it would stay editable in the reversal window.
    const C::Edit typed = m_reversal ? C::ReadOnly : C::Typed;
    // In the reversal window the three choice columns fall back to C::Auto, since a read-only cell
    // needs no list to choose from.
    std::vector<TGridColumn> cols{
        {QString(), QStringLiteral("选择"), 40, C::Check, -1, true, C::WindowTick},
        {QStringLiteral("TheMonth"), QStringLiteral("自然月份"), 70},
        {QStringLiteral("PrsName"), QStringLiteral("姓名"), 70},
        {QStringLiteral("UnitInsureCode"), QStringLiteral("单位保险号"), 90},
        {QStringLiteral("PrsInsureCode"), QStringLiteral("个人保险号"), 90, C::Text, -1, true, typed},
        {QStringLiteral("PrsCode"), QStringLiteral("身份证号"), 140},
        {QStringLiteral("WageBasic"), BasicCaption(kind), 80, C::Money},
        {QStringLiteral("UnitRate"), QStringLiteral("单位比例"), 60, C::Number, 1, true, typed},
        {QStringLiteral("PrsRate"), QStringLiteral("个人比例"), 60, C::Number, 1, true, typed},
        {QStringLiteral("AgedBookState"), QStringLiteral("保险本状态"), 80, m_reversal ? C::Auto : C::List, -1, true, typed,
         GetDictValues(QStringLiteral("保险本状态"))},
        {QStringLiteral("ChangeType"), QStringLiteral("业务类型"), 70, m_reversal ? C::Auto : C::List, -1, true, typed,
         GetChangeTypes(kind, QString())},
        {QStringLiteral("InsureSubType"), QStringLiteral("保险子类型"), 90, m_reversal ? C::Auto : C::List, -1, true, typed,
         GetInsureSubNames(kind)},
        {QStringLiteral("Remark"), QStringLiteral("专员备注"), 100},
        {QStringLiteral("Reason"), QStringLiteral("未成功原因"), 100, C::Text, -1, true, typed},
        {QStringLiteral("UnitName"), QStringLiteral("单位名称"), 150},
        {QStringLiteral("SubUnitName"), QStringLiteral("二级单位"), 100},
    };
    for (const auto& [field, caption] : std::initializer_list<std::pair<const char*, const char*>>{
             {"WageMonth", "工资月份"}, {"BoolDo", "是否上报"}, {"InsureMonth", "保险月份"}, {"boolSucceed", "是否成功"},
             {"DoInsureMonth", "上报月份"}, {"AddDelType", "变动类型"}, {"Sex", "性别"}, {"ByOprName", "操作员"},
             {"ByTime", "登记日期"}, {"ID", "序号"}})
        cols.push_back({QLatin1String(field), QString::fromUtf8(caption), 70, C::Auto, -1, false});
    // The column is inserted after the list is built, so the uncoupled windows share the same base
    // list. The search relies on PrsRate being in that list: without it find_if would return
    // end(), and after + 1 would point past the end.
    if (m_coupled) {   // the coupled contribution's rate after the kind's
        const auto after = std::find_if(cols.begin(), cols.end(), [](const TGridColumn& c) { return c.field == QLatin1String("PrsRate"); });
        cols.insert(after + 1, {QStringLiteral("CreateUnitRate"), QStringLiteral("生育单位比例"), 80, C::Number, 1, true, typed});
    }
    return cols;
}

void TfrmInsurePrsAppConfirm::KindSetUp(const QString& kind)
{
    // Each list is emptied before it is filled, because the entries would otherwise add up when
    // the kind changes.
    cmbChangeType->clear();
    cmbChangeType->addItems(WithBlank(GetChangeTypes(kind, QString())));
    cmbInsureSubType->clear();
    cmbInsureSubType->addItems(WithBlank(GetInsureSubNames(kind)));
    ShowEmptyListHint(cmbInsureSubType, InsureSubTypeFillHint());
    cmbPrs->clear();
    cmbPrs->addItems(WithBlank(GetInsureChargeByList(kind)));
    // Filled for every operator, although WindowShape names this filter just for administrators.
    // Its entries do not depend on the kind.
    cmbChargeBy->clear();
    cmbChargeBy->addItems(WithBlank(GetChargeByList()));
}

void TfrmInsurePrsAppConfirm::tbOKClick()
{
    // Without an open list that holds rows there is nothing to act on, so no question appears.
    if (!ADOQuery->Active() || ADOQuery->IsEmpty())
        return;
    // The two flags select one of four steps: reverse or confirm, each in a plain and a coupled
    // form. The reversal returns here so that it cannot run on into the confirmation below.
    if (m_reversal) {
        if (MsgBox(QStringLiteral("确定要反确认选中的人员申请吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
            return;
        RunStep(m_coupled ? ReverseCoupledChanges : ReverseChanges, false);
        return;
    }
    if (MsgBox(QStringLiteral("确定要确认选中的人员申请吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    RunStep(m_coupled ? ConfirmCoupledChanges : ConfirmChanges, true);
}

void TfrmInsurePrsAppConfirm::tbCancelClick()
{
    if (!ADOQuery->Active() || ADOQuery->IsEmpty())
        return;
    // The same sentence serves both kinds of window; %1 becomes the word that matches the caption
    // of the button.
    const QString text = QStringLiteral("该员工不再办理保险变动业务,如以后再做变动还需从费用计算模块重新提交，确定%1吗？")
                             .arg(m_coupled ? QStringLiteral("撤销") : QStringLiteral("不成功"));
    if (MsgBox(text, QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    // Asked a second time with a prefix because the text warns that the row must be submitted anew
    // from another module. Both answers must be OK, or nothing is run.
    if (MsgBox(QStringLiteral("重复提示：") + text, QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    // The coupled window returns the rows, the plain one rejects them, which is why the button
    // captions differ.
    RunStep(m_coupled ? ReturnCoupledChanges : RejectChanges, true);
}

// Matches sheet rows to list rows by identity number and ticks every match. Ticks already set
// stay, and a sheet row without a match is passed over silently.
void TfrmInsurePrsAppConfirm::SelectFromSheetRows(const QList<QPair<QString, QString>>& rows)
{
    if (!ADOQuery->Active())
        return;
    const int count = ADOQuery->RecordCount();
    // The identity field is required, so its absence ends the call. The number column is optional:
    // at -1 the rows are still ticked, but no number is filled in.
    const int codeField = ADOQuery->FieldIndex(QStringLiteral("PrsCode"));
    const int numberColumn = cxGrid->ColumnByField(QStringLiteral("PrsInsureCode"));
    if (codeField < 0)
        return;
    // The list keeps every row for a number, since one person may have several changes: if rows 2
    // and 5 carry the same number, both are ticked.
    QHash<QString, QList<int>> byNumber;   // 18-digit form -> list rows
    // Both sides are converted to the same form, so a 15-digit number in the sheet finds an
    // 18-digit one in the list. The row index taken here is used for the grid below, so dataset
    // and grid must have the same row order.
    for (int row = 0; row < count; ++row)
        byNumber[IDCard15To18(ADOQuery->Value(row, codeField).toString().trimmed())].append(row);
    for (const auto& [id, number] : rows) {
        // A blank identity cell is skipped, as it could otherwise match list rows that have no
        // identity number.
        if (id.isEmpty())
            continue;
        for (int row : byNumber.value(IDCard15To18(id))) {
            cxGrid->SetTicked(row, true);
            // An empty second column leaves the present number as it is. If a person appears twice
            // in the sheet, the later non-empty number stays.
            if (!number.isEmpty() && numberColumn >= 0)
                cxGrid->SetCellText(row, numberColumn, number);
        }
    }
}

void TfrmInsurePrsAppConfirm::ToolButton5Click()
{
    auto* dlg = NewForm<TfrmNormalImport>(this);
    dlg->SetCaption(QStringLiteral("变动人员导入"));
    // Row 0 holds the headings, which show the user the order expected: identity number first,
    // insurance number second.
    dlg->ssExcel->SetCellText(0, 0, QStringLiteral("身份证号"));
    dlg->ssExcel->SetCellText(0, 1, QStringLiteral("个人编号"));
    if (ExecDialog(dlg) == QDialog::Accepted) {
        const sheets::Worksheet& ws = dlg->ssExcel->ActiveSheet();
        QList<QPair<QString, QString>> rows;
        // Starts at 1 to skip the headings: with four used rows, rows 1 to 3 are read. Cells are
        // trimmed so that stray spaces do not spoil the match.
        for (int r = 1; r < ws.usedRowCount(); ++r)
            rows.append({ws.cell(r, 0).text.trimmed(), ws.cell(r, 1).text.trimmed()});
        SelectFromSheetRows(rows);
        MsgBox(QStringLiteral("导入完成！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
    }
    // Deleted after the accepted branch, because ws refers to a sheet owned by the dialog. The
    // line is reached when the user cancels as well.
    delete dlg;
}
