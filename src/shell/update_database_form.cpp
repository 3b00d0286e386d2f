/*
 * Builds a small modal notice and, one second after it is shown, runs the schema upgrade from a
 * timer tick, so that the window can be painted before the upgrade occupies the event loop; the
 * dialog then accepts whatever the outcome, which is kept for the caller.
 */
#include "shell/update_database_form.h"

#include "shell/schema_upgrade.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

TUpdateDatabaseForm::TUpdateDatabaseForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("UpdateDatabaseForm"));
    setWindowTitle(QStringLiteral("自动更新系统"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint);
    setModal(true);

    Label1 = new QLabel(QStringLiteral("正在监测并更新数据库！"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("color: red;"));
    Label1->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    resize(320, 100);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    Timer1->setSingleShot(false);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

void TUpdateDatabaseForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TUpdateDatabaseForm::FormShow() { Timer1->start(); }

void TUpdateDatabaseForm::Timer1Timer()
{
    // The timer repeats, so it is stopped first; otherwise another tick could start a second
    // upgrade while this one shows a message.
    Timer1->stop();
    RunUpgrade();
    accept();
}

void TUpdateDatabaseForm::RunUpgrade()
{
    m_reached = RunSchemaUpgrade().reached;
}
