/*
 * Lists the entitlement rows of B_MediSYJT for correction and cancelling. FormCreate fills a
 * description that the list base turns into the window, then routes the grid's row writes through
 * medical::SaveEntitlement. A successful save or cancel ends in ReadList, so the rows shown come
 * from the database again.
 */
#include "insurance/windows/medi_syjt.h"

#include "insurance/logic/medical_affairs.h"
#include "insurance/windows/medi_columns.h"
#include "foundation/message_box.h"

using namespace medi_columns;

TfrmMediSYJT::TfrmMediSYJT(QWidget* parent) : TfrmMediListForm(parent) {}

// Takes the list base rather than this window, because the pay-out window installs the same writer
// on its own grid.
void WriteMediEntitlementsThroughRules(TfrmMediListForm* window)
{
    // a refusal is shown by the grid once its write is over, as a warning
    window->cxGrid->SetRefusalBox(kWarn, MB_ICONEXCLAMATION);
    // Returning false keeps the row unsaved, and the text in refusal tells why. A total of 500.00
    // typed where 800.00 has been received is the BelowReceived case; a result not named here
    // leaves refusal as it was.
    window->cxGrid->SetReasonedRowWriter([](const QString& key, const QHash<QString, QString>& fields, QString* refusal) {
        switch (medical::SaveEntitlement(key, fields)) {
        case medical::EntitlementSave::Saved: return true;
        case medical::EntitlementSave::BadAmount: *refusal = QStringLiteral("请输入正确的金额或天数！"); return false;
        case medical::EntitlementSave::BelowReceived: *refusal = QStringLiteral("应付费用总计不能小于已到帐费用！"); return false;
        default: return false;
        }
    });
}

void TfrmMediSYJT::FormCreate()
{
    TfrmMediListForm::FormCreate();
    TMediListDescription d;
    d.caption = QStringLiteral("生育津贴");
    d.table = QStringLiteral("B_MediSYJT");
    d.where = QStringLiteral("ShoudFact='Shoud'");
    d.numberCaption = QStringLiteral("个人医保号：");
    d.columns = {Shown("PrsMediCode", "个人编号", 90),
                 Shown("PrsName", "姓名", 70),
                 Typed("FeeShoudPay", "应付费用总计", 90, TGridColumn::Money),
                 Shown("FeePay", "已领取费用", 90, TGridColumn::Money),
                 Typed("FeeType", "费用说明", 140),
                 Shown("Sex", "性别", 40),
                 Shown("UnitMediCode", "单位编号", 80),
                 Shown("UnitName", "单位名称", 160)};
    d.actions = {{QStringLiteral("tbSave"), QStringLiteral("修改保存(&S)"), [this] { tbSaveClick(); }},
                 {QStringLiteral("tbCancel"), QStringLiteral("撤销(&C)"), [this] { tbCancelClick(); }}};
    d.printCaption = QStringLiteral("打印");
    DescribeMedi(d);
    WriteMediEntitlementsThroughRules(this);
}

void TfrmMediSYJT::tbSaveClick()
{
    // A refused write skips the reading, which would replace the typed values.
    if (WriteEdits())
        ReadList();
}

void TfrmMediSYJT::tbCancelClick()
{
    const QVariant id = WorkValue(QStringLiteral("Id"));
    // No valid Id means there is no current row, so nothing is asked.
    if (!id.isValid())
        return;
    if (MsgBox(QStringLiteral("确定要撤销申请吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    // Money already received against the entitlement blocks the cancel; the list is still right,
    // so it is not read again.
    if (medical::CancelEntitlement(id) == medical::Cancel::MoneyReceived) {
        MsgBox(QStringLiteral("此费用已经存在对应的领取费用，不能撤销！"), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    ReadList();
}
