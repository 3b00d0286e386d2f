/*
 * Edits the table of insurance kinds in a grid that holds its changes until they are saved. The
 * save button and the closing of the window both go through SavePending, which checks the names,
 * spreads renamed kinds and writes the rows in one transaction.
 */
#include "insurance/windows/insure_set.h"

#include "forms/grid/query_dataset.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"
#include "insurance/logic/insurance_kinds.h"

using C = TGridColumn;

TfrmInsureSet::TfrmInsureSet(QWidget* parent) : TfrmListForm(parent) {}

void TfrmInsureSet::FormCreate()
{
    TfrmListForm::FormCreate();
    TListDescription d;
    d.caption = QStringLiteral("保险名称参数设置");
    d.table = QStringLiteral("D_InsureType");
    d.sql = QStringLiteral("select * from D_InsureType order by InsureID");
    // InsureID takes no typing, as it is the key by which SavePending finds a kind's stored name.
    // The three wage and basis columns are display only as well.
    d.columns = {{QStringLiteral("InsureID"), QStringLiteral("保险代码"), 70},
                 {QStringLiteral("InsureName"), QStringLiteral("保险名称"), 120, C::Text, -1, true, C::Typed},
                 {QStringLiteral("MoreToOne"), QStringLiteral("多保合一"), 70, C::Check, -1, true, C::Typed},
                 {QStringLiteral("InsureBasicName"), QStringLiteral("基数/金额"), 80, C::Text, -1, true, C::Typed},
                 {QStringLiteral("AvgWage"), QStringLiteral("社平工资"), 80, C::Money, -1, false},
                 {QStringLiteral("HighestBasic"), QStringLiteral("最高基数"), 80, C::Money, -1, false},
                 {QStringLiteral("LowestBasic"), QStringLiteral("最低基数"), 80, C::Money, -1, false},
                 {QStringLiteral("boolBeforeSDS"), QStringLiteral("是否税前"), 70, C::Check, -1, true, C::Typed},
                 {QStringLiteral("boolOther"), QStringLiteral("存在附加险"), 80, C::Check, -1, true, C::Typed},
                 {QStringLiteral("PrsOther"), QStringLiteral("附加说明"), 120, C::Text, -1, true, C::Typed},
                 {QStringLiteral("PrsOtherPay"), QStringLiteral("附加保险费"), 80, C::Money, -1, true, C::Typed}};
    d.show = {QStringLiteral("bbSave")};
    d.hide = {QStringLiteral("bbAdd"),  QStringLiteral("bbEdit"),   QStringLiteral("bbDel"),
              QStringLiteral("bbFind"), QStringLiteral("bbSetCol"), QStringLiteral("bbSaveAs")};
    // Holding the edits lets the rename and the rows be written in the same transaction.
    d.editWrite = TEditWrite::OnSave;
    Describe(d);
}

// True means nothing is left to save, also when there was nothing to begin with; FormClose relies
// on that.
bool TfrmInsureSet::SavePending()
{
    if (!cxGrid->HasHeldEdits())
        return true;
    const int nameColumn = cxGrid->ColumnByField(QStringLiteral("InsureName"));
    const int idField = ADOQuery->FieldIndex(QStringLiteral("InsureID"));
    // a kind without a name would spread an empty caption everywhere
    for (int row = 0; row < ADOQuery->RecordCount(); ++row) {
        // Reads the text shown in the grid, which includes held edits. Every row is checked before
        // the transaction starts, so a blank name stops the save with nothing written.
        if (cxGrid->DisplayText(row, nameColumn).trimmed().isEmpty()) {
            MsgBox(QStringLiteral("保险名称不能为空！"), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
    }
    TransactionGuard tx(TransactionGuard::AllOrNothing);
    // If the transaction does not start, ok is false and the loop, the row write and the commit
    // are all skipped.
    bool ok = tx.started();
    for (int row = 0; ok && row < ADOQuery->RecordCount(); ++row) {
        const QString kind = VariantToText(ADOQuery->Value(row, idField)).trimmed();
        const QString name = cxGrid->DisplayText(row, nameColumn);
        // Only kinds whose shown name differs from the stored one are spread: with one of three
        // renamed, SpreadKindRename runs once.
        if (name != StoredKindName(kind))
            ok = SpreadKindRename(kind, name);
    }
    // The rows last: a failure before leaves every edit pending.
    ok = ok && cxGrid->SaveEdits();
    return ok && tx.commit();
}

void TfrmInsureSet::bbSaveClick()
{
    if (!cxGrid->HasHeldEdits())
        return;
    // Cancel leaves the edits held. The result of saving is not needed here because the window
    // stays open either way.
    switch (MsgBox(QStringLiteral("确认保存？"), QStringLiteral("警告"), MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDYES: SavePending(); break;
    case IDNO: cxGrid->DiscardEdits(TDropReason::ClerkSaidNo); break;
    default: break;
    }
}

void TfrmInsureSet::FormClose(TCloseAction& action)
{
    if (cxGrid && cxGrid->HasHeldEdits()) {
        switch (MsgBox(QStringLiteral("更改未保存，是否保存？"), QStringLiteral("警告"), MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
        case IDYES:
            // A failed save keeps the window open, just as Cancel does; closing would lose the
            // edits.
            if (!SavePending()) {
                action = TCloseAction::caNone;
                return;
            }
            break;
        case IDNO: cxGrid->DiscardEdits(TDropReason::ClerkSaidNo); break;
        default: action = TCloseAction::caNone; return;
        }
    }
    // Reached only when nothing was held or the edits have been saved or discarded.
    TfrmListForm::FormClose(action);
}
