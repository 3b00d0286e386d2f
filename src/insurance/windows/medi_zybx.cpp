/*
 * Lists audited filings that have not been handed out, lets their reimbursement form be corrected
 * or cancelled, and prints it. FormCreate describes the list to the base, and saving or cancelling
 * reads it again. Printing collects the Ids listed and leaves the joining with the person to
 * FillFilingPrintData.
 */
#include "insurance/windows/medi_zybx.h"

#include "forms/grid/query_dataset.h"
#include "insurance/logic/medical_affairs.h"
#include "insurance/windows/medi_ba_audit.h"
#include "insurance/windows/medi_columns.h"
#include "foundation/message_box.h"

using namespace medi_columns;

TfrmMediZYBX::TfrmMediZYBX(QWidget* parent) : TfrmMediListForm(parent) {}

void TfrmMediZYBX::FormCreate()
{
    TfrmMediListForm::FormCreate();
    TMediListDescription d;
    d.caption = QStringLiteral("医保住院报销退款单");
    // A null BoolDone counts as not handed out, so such rows stay in the list.
    d.where = QStringLiteral("boolAudit='1' and coalesce(BoolDone,'0')<>'1'");
    d.numberCaption = QStringLiteral("个人医保卡号：");
    d.scoped = true;
    d.columns = {Shown("PrsName", "姓名", 70), Shown("PrsMediCode", "个人编号", 90), Shown("Sex", "性别", 40)};
    // The fee columns come from a shared list and stand between those of the person and those of
    // the unit.
    for (const TGridColumn& c : MediFormColumns())
        d.columns.push_back(c);
    d.columns.push_back(Shown("UnitMediCode", "单位编号", 80));
    d.columns.push_back(Shown("UnitName", "单位名称", 160));
    d.actions = {{QStringLiteral("tbSave"), QStringLiteral("修改保存(&S)"), [this] { tbSaveClick(); }},
                 {QStringLiteral("tbCancel"), QStringLiteral("撤销(&C)"), [this] { tbCancelClick(); }}};
    d.printCaption = QStringLiteral("打印报销单");
    DescribeMedi(d);
}

void TfrmMediZYBX::tbSaveClick()
{
    if (WriteEdits())
        ReadList();
}

void TfrmMediZYBX::tbCancelClick()
{
    const QVariant id = WorkValue(QStringLiteral("Id"));
    if (!id.isValid())
        return;
    if (MsgBox(QStringLiteral("确定要撤销申请吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    // A reimbursement already handed out is kept, and the list stays as it is.
    if (medical::CancelReimbursement(id) == medical::Cancel::HandedOut) {
        MsgBox(QStringLiteral("此费用已经被领取，不能撤销！"), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    ReadList();
}

// Every listed row, joined with the person.
void TfrmMediZYBX::FillPrintData()
{
    QStringList ids;
    // Fetched to the end first, so that rowCount covers the whole result and not just the rows
    // loaded so far.
    ADOQuery->FetchAll();
    for (int row = 0; row < ADOQuery->rowCount(); ++row)
        ids << ADOQuery->Value(row, QStringLiteral("Id")).toString();
    FillFilingPrintData(ids);
}
