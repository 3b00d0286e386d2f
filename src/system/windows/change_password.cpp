/*
 * Lets the operator change his own password. The window collects the three texts and hands them to
 * ChangeOperatorPassword, which judges them and reports one result. That result decides the
 * message and which entry gets the focus. Success closes the window; the other results leave it
 * open with the entries as typed.
 */
#include "system/windows/change_password.h"

#include "foundation/operator_info.h"
#include "forms/base/named_widgets.h"
#include "foundation/message_box.h"
#include "system/logic/security_store.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QBoxLayout>

#include <QFormLayout>
#include <QHBoxLayout>

TChangePasswordForm::TChangePasswordForm(QWidget* parent) : TfrmBaseForm(parent)
{
    SetCaption(QStringLiteral("修改操作员口令"));
    // Set while the window is still hidden: in Qt, changing the flags of a visible window hides it
    // until it is shown again.
    setWindowFlag(Qt::Tool);
    FormLayout()->setContentsMargins(8, 8, 8, 8);
    FormLayout()->addWidget(NewTitle(QStringLiteral("修改操作员口令"), this));
    auto* form = new QFormLayout;
    // Creates an entry that masks its text; the three password fields share it.
    auto secret = [this](const char* name) {
        QLineEdit* e = NewNamed<QLineEdit>(name, this);
        e->setEchoMode(QLineEdit::Password);
        return e;
    };
    edtOldPassword = secret("edtOldPassword");
    edtNewPassword = secret("edtNewPassword");
    edtConfirmPassword = secret("edtConfirmPassword");
    form->addRow(QStringLiteral("旧 口 令："), edtOldPassword);
    form->addRow(QStringLiteral("新 口 令："), edtNewPassword);
    form->addRow(QStringLiteral("确认口令："), edtConfirmPassword);
    FormLayout()->addLayout(form);
    auto* buttons = new QHBoxLayout;
    BitBtn1 = NewButton(QStringLiteral("BitBtn1"), QStringLiteral("确定(&O)"), this);
    BitBtn2 = NewButton(QStringLiteral("BitBtn2"), QStringLiteral("取消(&C)"), this);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    FormLayout()->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { reject(); });
}

void TChangePasswordForm::BitBtn1Click()
{
    // The operator comes from OperatorInfo, not from an entry, so this window offers no way to
    // pick another account. The texts are passed on untrimmed.
    const PasswordChangeResult r = ChangeOperatorPassword(OperatorInfo.OprCode, edtOldPassword->text(),
                                                          edtNewPassword->text(), edtConfirmPassword->text());
    // There is no default branch: a result added to the enum needs its own case, or the click
    // would end without a message.
    switch (r) {
    case PasswordChangeResult::WrongOld:
        MsgBox(QStringLiteral("口令错误，请重新输入！"), QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        edtOldPassword->setFocus();
        return;
    case PasswordChangeResult::MissingNew:
        MsgBox(QStringLiteral("请输入新口令！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        edtNewPassword->setFocus();
        return;
    case PasswordChangeResult::MissingConfirm:
        MsgBox(QStringLiteral("请输入确认口令！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        edtConfirmPassword->setFocus();
        return;
    case PasswordChangeResult::Mismatch:
        MsgBox(QStringLiteral("口令不一致，请重新输入！"), QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        // Back to the new password, since either of the two texts may hold the typing mistake.
        edtNewPassword->setFocus();
        return;
    // The window stays open with its texts, so pressing the button again retries the write.
    case PasswordChangeResult::WriteFailed:
        MsgBox(QStringLiteral("口令未能保存，原口令仍然有效！"), QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;
    case PasswordChangeResult::Changed:
        MsgBox(QStringLiteral("口令已更新,请牢记密码！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        accept();
        return;
    }
}
