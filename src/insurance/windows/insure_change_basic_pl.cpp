/*
 * Sets one new base for all persons insured in a chosen kind, after checks and a confirming
 * question. The radios write the kind's code into a hidden field, and ApplyAllowedKinds limits
 * them to the operator's data level when the window is built, after it is shown and again at 确定.
 * bbOKClick reads that field, lets UpdateKindBase test the number without writing, asks, and then
 * calls it again to write.
 */
#include "insurance/windows/insure_change_basic_pl.h"

#include "forms/base/named_widgets.h"
#include "foundation/lookups.h"
#include "foundation/operator_info.h"
#include "foundation/message_box.h"
#include "insurance/logic/base_update.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

TfrmInsureChangeBasicPL::TfrmInsureChangeBasicPL(QWidget* parent) : TfrmBaseForm(parent)
{
    setWindowTitle(QStringLiteral("社保批量更新基数"));
    dxBarManager1 = NewNamed<QToolBar>(QStringLiteral("dxBarManager1"), this);
    FormLayout()->addWidget(dxBarManager1);
    bbOK = AddToolItem(dxBarManager1, QStringLiteral("bbOK"), QStringLiteral("确定"), true, [this] { bbOKClick(); });
    bbExit = AddToolItem(dxBarManager1, QStringLiteral("bbExit"), QStringLiteral("退出"), true, [this] { Close(); });

    edtInsureType = NewNamed<QLineEdit>(QStringLiteral("edtInsureType"), this);
    edtInsureType->setVisible(false);
    pnlInsureTypeSel = NewNamed<QGroupBox>(QStringLiteral("pnlInsureTypeSel"), this);
    auto* kinds = new QHBoxLayout(pnlInsureTypeSel);
    for (int k = 0; k < 6; ++k) {
        rbType[k] = NewNamed<QRadioButton>(QStringLiteral("rbType%1").arg(k + 1), GetInsureName(QStringLiteral("A0%1").arg(k + 1)),
                                           pnlInsureTypeSel);
        kinds->addWidget(rbType[k]);
        // The signal also comes from the radio being switched off, so only the one switched on
        // writes its code. Unlike clicked, it is emitted for setChecked in code too.
        connect(rbType[k], &QRadioButton::toggled, this, [this, k](bool on) {
            if (on)
                edtInsureType->setText(QStringLiteral("A0%1").arg(k + 1));
        });
    }
    FormLayout()->addWidget(pnlInsureTypeSel);
    auto* form = new QFormLayout;
    edtNewBasic = NewNamed<QLineEdit>(QStringLiteral("edtNewBasic"), this);
    edtNewBasic->setAlignment(Qt::AlignRight);
    form->addRow(QStringLiteral("新基数："), edtNewBasic);
    FormLayout()->addLayout(form);
    FormLayout()->addStretch();
    ApplyAllowedKinds();
}

// A timer of zero fires from the event loop, once the present calls have returned, so a kind set
// during opening is still corrected.
void TfrmInsureChangeBasicPL::FormShow()
{
    TfrmBaseForm::FormShow();
    // after the opening key's writes (kind A01, first button)
    QTimer::singleShot(0, this, &TfrmInsureChangeBasicPL::ApplyAllowedKinds);
}

// With no radio checked the field keeps its text, which is why ApplyAllowedKinds clears it itself
// in that case.
void TfrmInsureChangeBasicPL::rbType1Click()
{
    for (int k = 0; k < 6; ++k)
        if (rbType[k]->isChecked())
            edtInsureType->setText(QStringLiteral("A0%1").arg(k + 1));
}

void TfrmInsureChangeBasicPL::ApplyAllowedKinds()
{
    const QStringList allowed = KindsOfDataLevel(OperatorInfo.DataLevel);
    QRadioButton* first = nullptr;
    bool checkedAllowed = false;
    for (int k = 0; k < 6; ++k) {
        const bool ok = allowed.contains(QStringLiteral("A0%1").arg(k + 1));
        rbType[k]->setVisible(ok);
        if (ok && !first)
            first = rbType[k];
        if (ok && rbType[k]->isChecked())
            checkedAllowed = true;
    }
    // An allowed choice stays. With A02 and A05 allowed and A01 checked, the choice moves to A02.
    if (!checkedAllowed) {
        if (first) {
            first->setChecked(true);
        } else {
            // Qt does not let the checked radio of an exclusive group be unchecked directly, so
            // exclusiveness is lifted for the moment.
            for (QRadioButton* rb : rbType) {
                rb->setAutoExclusive(false);
                rb->setChecked(false);
                rb->setAutoExclusive(true);
            }
            edtInsureType->clear();
        }
    }
    // Needed even if no radio changed: setChecked on a checked radio emits nothing, and the field
    // may hold another code.
    rbType1Click();
}

void TfrmInsureChangeBasicPL::bbOKClick()
{
    ApplyAllowedKinds();
    const QString base = edtNewBasic->text();
    if (base.trimmed().isEmpty())
        return;
    const QString kind = edtInsureType->text();
    if (!KindsOfDataLevel(OperatorInfo.DataLevel).contains(kind))
        return;
    // The trial run reports bad input before the question is asked; the second call below does the
    // writing.
    const BaseUpdateOutcome checked = UpdateKindBase(kind, base, nullptr, /*checkOnly=*/true);
    if (checked == BaseUpdateOutcome::NotNumber || checked == BaseUpdateOutcome::Negative) {
        MsgBox(QStringLiteral("新基数必须是不小于0的数字！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (checked == BaseUpdateOutcome::TooLarge) {
        MsgBox(KindBaseTooLarge(kind, base), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (checked == BaseUpdateOutcome::TooManyDecimals) {
        MsgBox(QStringLiteral("新基数最多只能有两位小数！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (MsgBox(QStringLiteral("确定要变更所有参保人员的保险基数吗？"), QStringLiteral("提示"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (UpdateKindBase(kind, base) == BaseUpdateOutcome::Done)
        MsgBox(QStringLiteral("更新完成，请进入台帐查看"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
    // a failure has been shown with its error; no completion message
}
