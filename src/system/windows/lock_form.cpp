/*
 * Keeps a password prompt open until the current operator's password is entered. The button and
 * the Enter key both lead to cxButton1Click, which asks LockUnlocks and sets m_unlocked on
 * success. reject and FormClose both read that flag and refuse to close while it is false.
 */
#include "system/windows/lock_form.h"

#include "foundation/operator.h"
#include "foundation/operator_info.h"
#include "system/logic/security_store.h"
#include "forms/base/named_widgets.h"
#include "foundation/message_box.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QBoxLayout>

#include <QHBoxLayout>
#include <QStyle>

TfrmLock::TfrmLock(QWidget* parent) : TfrmBaseForm(parent)
{
    SetCaption(QStringLiteral("系统锁定，请输入当前用户口令"));
    FormLayout()->setContentsMargins(12, 12, 12, 12);
    auto* row = new QHBoxLayout;
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    row->addWidget(Image1);
    row->addWidget(new QLabel(QStringLiteral("请输入口令："), this));
    edtPass = NewNamed<QLineEdit>(QStringLiteral("edtPass"), this);
    edtPass->setEchoMode(QLineEdit::Password);
    row->addWidget(edtPass, 1);
    cxButton1 = NewButton(QStringLiteral("cxButton1"), QStringLiteral("确定(&O)"), this);
    row->addWidget(cxButton1);
    FormLayout()->addLayout(row);
    connect(cxButton1, &QPushButton::clicked, this, [this] { cxButton1Click(); });
    connect(edtPass, &QLineEdit::returnPressed, this, [this] { cxButton1Click(); });
}

void TfrmLock::cxButton1Click()
{
    // The typed text goes in unchanged, without trimming, so blanks count as part of the password.
    if (LockUnlocks(OperatorInfo, edtPass->text())) {
        // Set before accept, so that a close handled on the way out is no longer refused by
        // FormClose.
        m_unlocked = true;
        accept();
        return;
    }
    MsgBox(QStringLiteral("密码错误，请重新输入"), QStringLiteral("警告"), MB_OK);
}

// Escape does not close the lock.
void TfrmLock::reject()
{
    // While locked the request is dropped and the dialog stays open.
    if (m_unlocked)
        TfrmBaseForm::reject();
}

void TfrmLock::FormClose(TCloseAction& action)
{
    // The base runs first, so that whatever action it picks is replaced by caNone below while the
    // form is locked.
    TfrmBaseForm::FormClose(action);
    if (!m_unlocked)
        action = TCloseAction::caNone;
}
