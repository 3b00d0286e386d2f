#include "forms/base/step_run.h"
#include "test_support.h"

#include <QDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>

// A step that runs in its transaction takes no input from the clerk but
// at its own 取消 and in the windows it opens; a click made while it runs
// is dropped, not kept for after it.
class TestStepRun : public QObject
{
    Q_OBJECT

    struct Window {
        QDialog dlg;
        QPushButton* start = new QPushButton(QStringLiteral("导入"), &dlg);
        QPushButton* cancel = new QPushButton(QStringLiteral("取消"), &dlg);
        QLineEdit* edit = new QLineEdit(&dlg);
        Window()
        {
            auto* box = new QVBoxLayout(&dlg);
            box->addWidget(start);
            box->addWidget(cancel);
            box->addWidget(edit);
            dlg.show();
        }
    };

private Q_SLOTS:
    void inputReachesOnlyTheCancelAndNewWindows()
    {
        Window w;
        QSignalSpy started(w.start, &QPushButton::clicked);
        QSignalSpy cancelled(w.cancel, &QPushButton::clicked);
        QVERIFY(!TStepRun::Running());
        {
            const TStepRun step(w.cancel);
            QVERIFY(TStepRun::Running());
            QTest::mouseClick(w.start, Qt::LeftButton);
            QTest::keyClicks(w.edit, QStringLiteral("abc"));
            QTest::mouseClick(w.cancel, Qt::LeftButton);
            // a message the step opens takes its answer
            QDialog message;
            auto* ok = new QPushButton(QStringLiteral("确定"), &message);
            QSignalSpy answered(ok, &QPushButton::clicked);
            message.show();
            QTest::mouseClick(ok, Qt::LeftButton);
            QCOMPARE(answered.count(), 1);
            step.LetEventsRun();
        }
        QCOMPARE(started.count(), 0);
        QCOMPARE(w.edit->text(), QString());
        QCOMPARE(cancelled.count(), 1);
        QVERIFY(w.dlg.isVisible());
        // the step over, the window takes input again; nothing was kept for it
        QVERIFY(!TStepRun::Running());
        QCoreApplication::processEvents();
        QCOMPARE(started.count(), 0);
        QTest::mouseClick(w.start, Qt::LeftButton);
        QCOMPARE(started.count(), 1);
        // input still queued when a step without 取消 ends is dropped then,
        // not handed to the window after it
        {
            const TStepRun step;
            step.LetEventsRun();
            const QPoint at = w.start->rect().center();
            for (const QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                QCoreApplication::postEvent(w.start, new QMouseEvent(t, at, w.start->mapToGlobal(at), Qt::LeftButton,
                                                                     t == QEvent::MouseButtonPress ? Qt::LeftButton
                                                                                                   : Qt::NoButton,
                                                                     Qt::NoModifier));
        }
        QCoreApplication::processEvents();
        QCOMPARE(started.count(), 1);
        // a window closed by code closes while a step runs
        {
            const TStepRun step;
            w.dlg.close();
        }
        QVERIFY(!w.dlg.isVisible());
    }

    // A dialog made hidden before the step and shown by it (a question the
    // step asks) takes its answer; the window shown when it began does not.
    void aDialogShownByTheStepTakesInput()
    {
        Window w;
        QSignalSpy started(w.start, &QPushButton::clicked);
        QDialog question;
        auto* yes = new QPushButton(QStringLiteral("是"), &question);
        QSignalSpy answered(yes, &QPushButton::clicked);
        {
            const TStepRun step;
            question.show();
            QTest::mouseClick(yes, Qt::LeftButton);
            QTest::mouseClick(w.start, Qt::LeftButton);
        }
        QCOMPARE(answered.count(), 1);
        QCOMPARE(started.count(), 0);
    }

    // The progress dialog's 取消 answers the run's progress with false; a
    // click on the window under it meanwhile reaches nothing.
    void theDialogsCancelStopsTheRun()
    {
        Window w;
        QSignalSpy started(w.start, &QPushButton::clicked);
        int rows = 0;
        RunUnderProgressDialog(&w.dlg, [&](const dataimport::Progress& progress) {
            auto* dlg = w.dlg.findChild<QProgressDialog*>(QStringLiteral("ImportProgress"));
            QVERIFY(dlg);
            for (int r = 1; r <= 3; ++r) {
                if (r == 2) {
                    QTest::mouseClick(w.start, Qt::LeftButton);
                    dlg->show();   // as after 0.8 s
                    auto* cancel = dlg->findChild<QPushButton*>();
                    QVERIFY(cancel);
                    QTest::mouseClick(cancel, Qt::LeftButton);
                }
                if (!progress(r, 3))
                    return;
                ++rows;
            }
        });
        QCOMPARE(rows, 1);
        QCOMPARE(started.count(), 0);
        QVERIFY(!TStepRun::Running());
    }
};

CORVANE_TEST_MAIN(TestStepRun)
#include "test_step_run.moc"
