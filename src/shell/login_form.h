#pragma once
#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// The version gate of the login: IsOldDataBaseVersion decides whether the
// schema upgrade dialog runs first. Installed by the start-up (the schema
// upgrade provides both); without them no upgrade runs.
struct LoginVersionGate {
    std::function<bool()> isOldDataBaseVersion;
    std::function<void(QWidget* owner)> runUpgradeDialog;
};
void SetLoginVersionGate(LoginVersionGate gate);

// "系统登录": operator code (the last user preselected) and password.
class TLoginForm : public QDialog
{
    Q_OBJECT
public:
    explicit TLoginForm(QWidget* parent = nullptr);

    QComboBox* edtUserID = nullptr;
    QLineEdit* edtPass = nullptr;
    QPushButton* btnLogin = nullptr;
    QPushButton* btnCancel = nullptr;

    void btnLoginClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void FormShow();

private:
    bool m_shown = false;
};

// "SplashForm": the splash picture (Splash.jpg when present) for two ticks of
// its one-second timer.
class TSplashForm : public QDialog
{
    Q_OBJECT
public:
    explicit TSplashForm(QWidget* parent = nullptr);
    QLabel* Image1 = nullptr;
    QTimer* Timer1 = nullptr;
    void Timer1Timer();

protected:
    void showEvent(QShowEvent* event) override;
};

// The main block after the data module: splash, login, main window.
// Returns the exit code of the program.
int RunCorvane();
