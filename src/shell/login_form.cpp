/*
 * Carries the program from its start to the main window and holds the two dialogs shown on the
 * way. RunCorvane registers the module windows, installs the version gate and sets LoginOperator
 * when there is a connection, then runs splash, login and main window one after the other. The
 * login dialog hands the chosen code and password to LoginOperator, after the gate has had its
 * chance to run the schema upgrade. The gate and the splash tick count are function-local statics,
 * so they belong to the process and not to a dialog.
 */
#include "shell/login_form.h"

#include "forms/base/icons.h"
#include "foundation/data_module.h"
#include "foundation/ini_file.h"
#include "foundation/operator.h"
#include "foundation/app_path.h"
#include "foundation/message_box.h"
#include "shell/main_form.h"
#include "shell/module_windows.h"
#include "shell/schema_upgrade.h"
#include "shell/update_database_form.h"
#include "shell/shell_services.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Both functions start empty; btnLoginClick tests for that, so a login before SetLoginVersionGate
// skips the upgrade.
LoginVersionGate& gate()
{
    static LoginVersionGate g;
    return g;
}
// Counts over the whole process and is not reset, so a second splash would close on its first
// tick.
int& splashTicks()
{
    static int n = 0;
    return n;
}
}  // namespace

void SetLoginVersionGate(LoginVersionGate g) { gate() = std::move(g); }

// ---- login ----

TLoginForm::TLoginForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("LoginForm"));
    setWindowTitle(QStringLiteral("系统登录"));
    auto* v = new QVBoxLayout(this);
    auto* hint = new QLabel(QStringLiteral("请输入用户名和口令进行登录"));
    v->addWidget(hint);
    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("用户名：")), 0, 0);
    edtUserID = new QComboBox;
    edtUserID->setObjectName(QStringLiteral("edtUserID"));
    edtUserID->setEditable(true);
    // A typed code that is not in the list is used for the login but does not become a list entry.
    edtUserID->setInsertPolicy(QComboBox::NoInsert);
    g->addWidget(edtUserID, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("口  令：")), 1, 0);
    edtPass = new QLineEdit;
    edtPass->setObjectName(QStringLiteral("edtPass"));
    edtPass->setEchoMode(QLineEdit::Password);
    g->addWidget(edtPass, 1, 1);
    v->addLayout(g);
    auto* b = new QHBoxLayout;
    btnLogin = new QPushButton(QStringLiteral("登 录(&L)"));
    btnLogin->setObjectName(QStringLiteral("btnLogin"));
    // A QPushButton in a dialog is auto-default otherwise and would take Enter itself; here
    // eventFilter decides what Enter does.
    btnLogin->setAutoDefault(false);
    btnCancel = new QPushButton(QStringLiteral("取 消(&C)"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    b->addStretch(1);
    b->addWidget(btnLogin);
    b->addWidget(btnCancel);
    v->addLayout(b);
    connect(btnLogin, &QPushButton::clicked, this, [this] { btnLoginClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    edtUserID->installEventFilter(this);
    // In an editable combo box the keys arrive at the inner line edit, so the filter has to sit
    // there too.
    if (edtUserID->lineEdit())
        edtUserID->lineEdit()->installEventFilter(this);
    edtPass->installEventFilter(this);
    resize(340, 160);
}

void TLoginForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog can be shown more than once; without the flag the operator codes would be added to
    // the list again.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TLoginForm::FormShow()
{
    if (!DBConnected)
        return;
    const QStringList codes = TOperator::GetOperatorCodes();
    edtUserID->addItems(codes);
    QString last;
    if (QFile::exists(DeployIniPath()))
        last = IniFile(DeployIniPath()).ReadString(QStringLiteral("DataBase"), QStringLiteral("UserName"), QString());
    // Set as text and not by index, so the remembered name appears even when it is no longer among
    // the codes. Without one, the first code is taken.
    edtUserID->setEditText(last);
    if (last.isEmpty() && !codes.isEmpty())
        edtUserID->setCurrentIndex(0);
    if (!edtUserID->currentText().isEmpty())
        edtPass->setFocus();
}

bool TLoginForm::eventFilter(QObject* watched, QEvent* event)
{
    // Enter moves from the code to the password and from there starts the login. Returning true
    // uses the key up, so QDialog does not act on it as well.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == edtPass) {
                btnLoginClick();
                return true;
            }
            if (watched == edtUserID || watched == edtUserID->lineEdit()) {
                edtPass->setFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TLoginForm::btnLoginClick()
{
    if (!DBConnected || !LoginOperator) {
        // no connection: no schema to step up and no operator to check
        MsgBox(QStringLiteral("数据库未连接，不能登录！"), QStringLiteral("提示"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Runs before the operator is checked, so that Login already meets the stepped-up schema. The
    // gate is asked again at each login attempt.
    if (gate().isOldDataBaseVersion && gate().isOldDataBaseVersion() && gate().runUpgradeDialog)
        gate().runUpgradeDialog(this);
    LoginOperator->FOprCode = edtUserID->currentText();
    LoginOperator->FPassword = edtPass->text();
    QString message;
    // A refused login leaves the dialog open with its fields as they are, ready for another try.
    if (!LoginOperator->Login(message)) {
        MsgBox(message, QStringLiteral("提示"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Written after success only, so a mistyped name does not replace the one FormShow will offer
    // next time.
    IniFile(DeployIniPath()).WriteString(QStringLiteral("DataBase"), QStringLiteral("UserName"), edtUserID->currentText());
    accept();
}

void TLoginForm::btnCancelClick() { reject(); }

// ---- splash ----

TSplashForm::TSplashForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SplashForm"));
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("background: #c0c0c0;"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    // the layout's own picture: the program icon, the product name and the
    // version on grey
    QPixmap pic(427, 224);
    pic.fill(QColor(0xc0, 0xc0, 0xc0));
    {
        // The block ends the painter before the pixmap is handed to the label.
        QPainter p(&pic);
        p.setRenderHint(QPainter::Antialiasing);
        p.drawPixmap(24, 24, ProgramIcon().pixmap(64, 64));
        QFont f = p.font();
        f.setPointSize(28);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(0, 60, pic.width(), 70), Qt::AlignCenter, ProductName());
        f.setPointSize(12);
        f.setBold(false);
        p.setFont(f);
        p.drawText(QRect(0, 130, pic.width(), 30), Qt::AlignCenter, QStringLiteral("版本 ") + ProgramVersion());
    }
    Image1->setPixmap(pic);
    v->addWidget(Image1);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer1->start();
}

void TSplashForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    const QString path = GetAppPath() + QStringLiteral("Splash.jpg");
    // A missing or unreadable Splash.jpg leaves the picture drawn in the constructor.
    if (QFile::exists(path)) {
        const QPixmap p(path);
        if (!p.isNull())
            Image1->setPixmap(p);
    }
    // The size must be final before centring. On a 1920x1080 screen at the origin, a 427x224
    // splash goes to (959-213, 539-111) = (746, 428).
    adjustSize();
    if (QScreen* s = screen())
        move(s->geometry().center() - rect().center());
}

void TSplashForm::Timer1Timer()
{
    if (++splashTicks() >= 2)
        accept();
}

// ---- the main block ----

int RunCorvane()
{
    const QString icon = GetAppPath() + QStringLiteral("Logo.ico");
    if (QFile::exists(icon))
        QApplication::setWindowIcon(QIcon(icon));
    // Must come before the main window is shown, whose FormShow looks up the reminder popup in
    // this registry.
    RegisterAllModuleWindows();
    SetLoginVersionGate({IsOldDataBaseVersion, [](QWidget* owner) {
                             TUpdateDatabaseForm upgrade(owner);
                             upgrade.exec();
                         }});
    // Static because the global LoginOperator keeps pointing to it after this function returns.
    static TOperator loginOperator;
    if (DBConnected && !LoginOperator)
        LoginOperator = &loginOperator;
    {
        TSplashForm splash;
        // Blocks until the second tick; the scope then destroys the splash before the login
        // appears.
        splash.exec();
    }
    {
        TLoginForm login;
        // Cancelling the login is a normal end, with exit code 0 and no main window.
        if (login.exec() != QDialog::Accepted)
            return 0;
    }
    Tfrm_main main;
    main.showMaximized();
    return QApplication::exec();
}
