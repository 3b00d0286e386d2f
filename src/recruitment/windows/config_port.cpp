#include "recruitment/windows/config_port.h"

#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "foundation/message_box.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <memory>

namespace config_port {

void errorBox(const QString& text) { MsgBox(text, QStringLiteral("错误"), MB_OK | MB_ICONSTOP); }
void infoBox(const QString& text) { MsgBox(text, QStringLiteral("消息"), MB_OK | MB_ICONINFORMATION); }

}  // namespace config_port

TfrmConfigPort::TfrmConfigPort(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmConfigPort"));
    setWindowTitle(QStringLiteral("配置端口"));
    auto* form = new QFormLayout(this);
    cmbReaderPortNu = NewNamed<QComboBox>(QStringLiteral("cmbReaderPortNu"), this);
    for (const auto& [caption, port] : ReaderPortList())
        cmbReaderPortNu->addItem(caption, port);
    cmbSetBaud = NewNamed<QComboBox>(QStringLiteral("cmbSetBaud"), this);
    cmbSetBaud->addItems(ReaderBaudList());
    edtRate = NewNamed<QLineEdit>(QStringLiteral("edtRate"), this);
    edtTime = NewNamed<QLineEdit>(QStringLiteral("edtTime"), this);
    lblBaud = new QLabel(QStringLiteral("波特率"), this);
    form->addRow(QStringLiteral("读卡器端口"), cmbReaderPortNu);
    form->addRow(lblBaud, cmbSetBaud);
    form->addRow(QStringLiteral("模块速率"), edtRate);
    form->addRow(QStringLiteral("轮循时间"), edtTime);
    btnSure = NewNamed<QPushButton>(QStringLiteral("btnSure"), QStringLiteral("确定"), this);
    btnSure->setDefault(true);
    form->addRow(btnSure);
    for (QWidget* w : {static_cast<QWidget*>(cmbReaderPortNu), static_cast<QWidget*>(cmbSetBaud),
                       static_cast<QWidget*>(edtRate), static_cast<QWidget*>(edtTime)})
        w->installEventFilter(this);
    connect(btnSure, &QPushButton::clicked, this, [this] { btnSureClick(); });
    connect(cmbReaderPortNu, &QComboBox::currentIndexChanged, this, [this] { ApplyPortRule(); });

    const int port = StoredReaderPort(-1);
    ReaderSettings().ReaderPort = port;
    if (port == -1) {
        cmbReaderPortNu->setCurrentIndex(0);
        cmbSetBaud->setCurrentIndex(0);
    } else {
        cmbReaderPortNu->setCurrentIndex(cmbReaderPortNu->findData(port));
        cmbSetBaud->setCurrentIndex(-1);
    }
    ApplyPortRule();
}

void TfrmConfigPort::ApplyPortRule()
{
    const int port = cmbReaderPortNu->currentData().toInt();
    const bool usb = port >= 1001 && port <= 1003;
    lblBaud->setEnabled(!usb);
    cmbSetBaud->setEnabled(!usb);
}

bool TfrmConfigPort::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        // the lists take no typing; the edits only the digits (backspace too is discarded)
        if (watched == cmbReaderPortNu || watched == cmbSetBaud)
            return true;
        if (watched == edtRate || watched == edtTime) {
            const QString t = static_cast<QKeyEvent*>(event)->text();
            return !(t.size() == 1 && t.at(0) >= QLatin1Char('0') && t.at(0) <= QLatin1Char('9'));
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmConfigPort::btnSureClick()
{
    TPortInput in;
    in.timeText = edtTime->text();
    in.rateText = edtRate->text();
    in.portIndex = cmbReaderPortNu->currentIndex();
    in.baudText = cmbSetBaud->currentIndex() >= 0 ? cmbSetBaud->currentText() : QString();
    const TPortOutcome out = ConfirmReaderPort(CurrentReader(), in);
    if (out.error)
        config_port::errorBox(out.message);
    else
        config_port::infoBox(out.message);
    if (out.done)
        accept();
}

TCardReadDriver::TCardReadDriver(QWidget* window, QAction* readButton, QAction* setButton, QStatusBar* status)
    : QObject(window), m_window(window), m_read(readButton), m_set(setButton), m_status(status)
{
    m_read->setText(QStringLiteral("读卡"));
}

TCardReadDriver::~TCardReadDriver() { Finish(); }

bool TCardReadDriver::TestLibraries()
{
    IdCardReader& reader = CurrentReader();
    bool ok = true;
    if (!reader.ReaderPresent()) {
        ok = false;
        config_port::errorBox(QStringLiteral("SDTAPI.dll动态库不存在或损坏，请检查后重试!"));
    }
    if (!reader.DecoderPresent()) {
        ok = false;
        config_port::errorBox(QStringLiteral("WltRS.dll动态库不存在或损坏，请检查后重试!"));
    }
    m_read->setEnabled(ok);
    m_set->setEnabled(ok);
    return ok;
}

void TCardReadDriver::TestPort()
{
    if (!m_read->isEnabled())
        return;
    ReaderSettings().ReaderPort = StoredReaderPort(1001);
    const QString problem = ReaderPortProblem(CurrentReader(), ReaderSettings().ReaderPort);
    if (!problem.isEmpty())
        config_port::errorBox(problem);
}

void TCardReadDriver::SetClick()
{
    std::unique_ptr<TfrmConfigPort> dlg(new TfrmConfigPort(m_window));
    ExecDialog(dlg.get());
}

void TCardReadDriver::ReadClick()
{
    if (!m_read->isEnabled() || Running())
        return;
    if (m_read->text() == QStringLiteral("停止")) {
        m_read->setText(QStringLiteral("读卡"));
        return;
    }
    std::shared_ptr<IdCardReader> reader = CurrentReaderShared();
    const QString problem = ReaderStartProblem(*reader, ReaderSettings().ReaderPort);
    if (!problem.isEmpty()) {
        MsgBox(problem, QStringLiteral("警告"), MB_OK | MB_ICONSTOP);
        return;
    }
    m_read->setText(QStringLiteral("停止"));
    startPass({});
}

void TCardReadDriver::startPass(std::function<void()> after)
{
    std::shared_ptr<IdCardReader> reader = CurrentReaderShared();
    m_stop = false;
    m_pass = std::make_shared<TCardPass>();
    const TReaderSettings settings = ReaderSettings();
    std::shared_ptr<TCardPass> pass = m_pass;
    m_thread = QThread::create([reader, settings, pass, this] { *pass = ReadCardPass(*reader, settings, &m_stop); });
    connect(m_thread, &QThread::finished, this, [this, pass, after] {
        if (!m_thread)
            return;   // the window closed and waited for the pass
        m_thread->deleteLater();
        m_thread = nullptr;
        if (m_status && !pass->statuses.isEmpty())
            m_status->showMessage(pass->statuses.constLast());
        if (!m_stop)
            Q_EMIT passDone(*pass);
        if (after)
            after();
    });
    m_thread->start();
}

void TCardReadDriver::PassHandled(bool success)
{
    if (success)
        m_read->setText(QStringLiteral("读卡"));
}

void TCardReadDriver::Finish()
{
    if (!m_thread)
        return;
    m_stop = true;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}

bool TCardContinuousDriver::Reading() const { return m_read->text() == QStringLiteral("停止"); }

void TCardContinuousDriver::LoopClick(const std::function<bool()>& ready)
{
    if (!m_read->isEnabled())
        return;
    if (Reading()) {
        m_read->setText(QStringLiteral("读卡"));   // the loop ends after the pass under way
        return;
    }
    if (Running() || (ready && !ready()))
        return;
    if (MsgBox(QStringLiteral("确认要读卡吗？"), QStringLiteral("提示"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const QString problem = ReaderStartProblem(CurrentReader(), ReaderSettings().ReaderPort);
    if (!problem.isEmpty()) {
        MsgBox(problem, QStringLiteral("警告"), MB_OK | MB_ICONSTOP);
        return;
    }
    m_read->setText(QStringLiteral("停止"));
    nextPass();
}

void TCardContinuousDriver::nextPass()
{
    if (!Reading())
        return;
    startPass([this] {
        // the next pass once pending input was handled (a press on 停止, the closing)
        QTimer::singleShot(0, this, [this] { nextPass(); });
    });
}

void TCardContinuousDriver::StopAndFinish()
{
    m_read->setText(QStringLiteral("读卡"));
    Finish();
}
