#pragma once
#include "recruitment/logic/id_card_reader.h"

#include <QDialog>
#include <QObject>
#include <atomic>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QThread;

// The reader's port dialog ("配置端口").
class TfrmConfigPort : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmConfigPort(QWidget* parent = nullptr);

    QComboBox *cmbReaderPortNu = nullptr, *cmbSetBaud = nullptr;
    QLabel* lblBaud = nullptr;
    QLineEdit *edtRate = nullptr, *edtTime = nullptr;
    QPushButton* btnSure = nullptr;

    // USB ports take no baud rate.
    void ApplyPortRule();
    void btnSureClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The reader of a reading window: the library presence test at creation
// (读卡 and 设置 disabled, with the message, when a library is missing), the
// port test at show, the single-read driver (one pass per press of 读卡,
// run on a worker thread; 停止 while it runs; a failed pass leaves 停止, so
// the next read takes two presses) and 设置 (the port dialog).
class TCardReadDriver : public QObject
{
    Q_OBJECT
public:
    TCardReadDriver(QWidget* window, QAction* readButton, QAction* setButton, QStatusBar* status);
    ~TCardReadDriver() override;

    // The presence test; false when a library is missing (the message was shown).
    bool TestLibraries();
    // The port test of a window shown.
    void TestPort();
    // 读卡 pressed.
    void ReadClick();
    // 设置 pressed.
    void SetClick();
    bool Running() const { return m_thread != nullptr; }
    // Waits for the pass under way (closing the window).
    void Finish();

Q_SIGNALS:
    // A pass ended; the window handles the fields and the photo and says
    // whether the read counts as successful (the caption goes back to 读卡).
    void passDone(const TCardPass& pass);

public:
    // The window's verdict on a pass: success sets the caption back.
    void PassHandled(bool success);

protected:
    // Starts one pass on a worker thread; `after` runs in the window's
    // thread once it ended (not when the window closed meanwhile).
    void startPass(std::function<void()> after);
    QWidget* m_window;
    QAction *m_read, *m_set;
    QStatusBar* m_status;
    QThread* m_thread = nullptr;
    std::atomic<bool> m_stop{false};
    std::shared_ptr<TCardPass> m_pass;
};

// The continuous driver of the recommendation window: 读卡 (after the
// window's own checks, "确认要读卡吗？" and the reader start check) reads
// pass after pass, letting pending input in between, for as long as the
// caption is 停止; failed passes do not end it. 停止 ends it after the pass
// under way; closing the window ends it too.
class TCardContinuousDriver : public TCardReadDriver
{
    Q_OBJECT
public:
    using TCardReadDriver::TCardReadDriver;

    // 读卡 or 停止 pressed; `ready` runs the window's checks (false: no reading).
    void LoopClick(const std::function<bool()>& ready);
    bool Reading() const;
    // Closing the window: the caption back to 读卡, the pass under way awaited.
    void StopAndFinish();

private:
    void nextPass();
};
