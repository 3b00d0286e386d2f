/*
 * Runs a one-time operation: taking the system into live use. The constructor wires the buttons,
 * FormShow fills in the current month, and btnInitClick passes a rights check, a check for an
 * earlier start and a confirmation before it calls StartSystemUse, whose result decides the
 * closing message.
 */
#include "system/windows/system_start_use.h"

#include "forms/base/named_widgets.h"
#include "foundation/message_box.h"
#include "system/logic/security_store.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QBoxLayout>
#include "system/logic/system_setup_store.h"

#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>

TfrmSystemStartUse::TfrmSystemStartUse(QWidget* parent) : TfrmBaseForm(parent)
{
    SetCaption(QStringLiteral("系统启用"));
    auto* box = new QGroupBox(QStringLiteral("系统初始"), this);
    auto* row = new QHBoxLayout(box);
    row->addWidget(new QLabel(QStringLiteral("启用月份："), box));
    edtTheMonth = NewNamed<QLineEdit>(QStringLiteral("edtTheMonth"), box);
    row->addWidget(edtTheMonth);
    FormLayout()->addWidget(box);
    auto* buttons = new QHBoxLayout;
    btnInit = NewButton(QStringLiteral("btnInit"), QStringLiteral("系统启用(&I)"), this);
    btnClose = NewButton(QStringLiteral("btnClose"), QStringLiteral("关闭(&C)"), this);
    buttons->addStretch();
    buttons->addWidget(btnInit);
    buttons->addWidget(btnClose);
    FormLayout()->addLayout(buttons);
    connect(btnInit, &QPushButton::clicked, this, [this] { btnInitClick(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { reject(); });
}

void TfrmSystemStartUse::FormShow()
{
    TfrmBaseForm::FormShow();
    // Year and month without a separator, so a day in March 2024 gives 202403. Each call
    // overwrites whatever stood in the editor.
    edtTheMonth->setText(QDate::currentDate().toString(QStringLiteral("yyyyMM")));
}

void TfrmSystemStartUse::btnInitClick()
{
    // A refusal ends the click here, before any state is read or any question is asked.
    if (RefusedToNonAdministrator())
        return;
    // Asked before the confirmation, so nobody confirms a start that cannot happen. The switch
    // handles the same case again, because the state may change while the question is open.
    if (SystemStarted()) {
        MsgBox(QStringLiteral("系统已经启用，不能重复启用！"), QStringLiteral("错误！"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (MsgBox(QStringLiteral("当前系统即将启用，请确认已经建立好单位台帐和人员台帐信息，确定要启用系统吗？"),
               QStringLiteral("提示"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    QString message;
    switch (StartSystemUse(&message)) {
    case StartUseResult::AlreadyStarted:
        MsgBox(QStringLiteral("系统已经启用，不能重复启用！"), QStringLiteral("错误！"), MB_OK | MB_ICONINFORMATION);
        return;
    case StartUseResult::Failed:   // nothing changed; a statement's error has been shown, or here why
        if (!message.isEmpty())
            MsgBox(message, QStringLiteral("错误！"), MB_OK | MB_ICONSTOP);
        return;
    case StartUseResult::Started:
        MsgBox(QStringLiteral("系统启用完成！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        // The dialog stays open after this and every other outcome; only the close button's
        // handler calls reject() here.
        return;
    }
}
