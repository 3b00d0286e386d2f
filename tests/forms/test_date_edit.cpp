/*
 * Checks the date editor with real key strokes and calendar signals, then the Chinese texts of
 * Qt's own dialogs and the fitting of windows to the screen. The typed dates come from a table of
 * rows giving the input, the date expected and the text shown once editing ends. The editors and
 * dialogs are local to their test, while the translations are installed for the whole application.
 */
#include "forms/base/date_edit.h"
#include "forms/base/icons.h"
#include "forms/base/window_size.h"
#include "forms/platform_hooks.h"
#include "test_support.h"

#include <QCalendarWidget>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

namespace {
// One character from U+4E00 to U+9FFF is enough; full-width punctuation such as "：" (U+FF1A) lies
// outside and does not count.
bool hasChinese(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF)
            return true;
    return false;
}
}  // namespace

class TestDateEdit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void typedDatesAreTaken_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");   // null: the editor is empty
        QTest::addColumn<QString>("shown");   // after leaving the editor
        QTest::newRow("iso") << "2026-12-13" << QDate(2026, 12, 13) << "2026-12-13";
        QTest::newRow("short parts") << "2026-1-5" << QDate(2026, 1, 5) << "2026-01-05";
        QTest::newRow("slashes") << "2026/12/13" << QDate(2026, 12, 13) << "2026-12-13";
        QTest::newRow("digits only") << "20261213" << QDate(2026, 12, 13) << "2026-12-13";
        // The earlier date must not come back: an impossible day ends as a null date and an empty
        // text.
        QTest::newRow("no such day leaves it empty") << "2026-02-30" << QDate() << "";
        QTest::newRow("emptied") << "" << QDate() << "";
    }
    void typedDatesAreTaken()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        QFETCH(QString, shown);
        TDateEdit e;
        // Starts from a date that no row expects, so each row, the emptied one included, is a real
        // change and dateChanged has to fire.
        e.setDate(QDate(2024, 5, 6));
        QSignalSpy changed(&e, &TDateEdit::dateChanged);
        e.show();
        e.lineEdit()->selectAll();
        QTest::keyClick(e.lineEdit(), Qt::Key_Delete);
        QTest::keyClicks(e.lineEdit(), typed);
        QTest::keyClick(e.lineEdit(), Qt::Key_Return);   // leaves the editing
        QCOMPARE(e.date(), date);
        QCOMPARE(e.isEmpty(), date.isNull());
        QCOMPARE(e.lineEdit()->text(), shown);
        QCOMPARE(e.text(), shown);
        QVERIFY(!changed.isEmpty());
    }

    void calendarOpensOnTodayWhenEmptyAndPicks()
    {
        TDateEdit e;
        e.show();
        QVERIFY(e.isEmpty());
        e.calendarButton()->click();
        QVERIFY(e.calendar());
        QCOMPARE(e.calendar()->selectedDate(), QDate::currentDate());
        const QDate picked = QDate::currentDate().addDays(-3);
        // Emitting the signal picks the day without having to find its cell on the calendar page.
        Q_EMIT e.calendar()->clicked(picked);
        QCOMPARE(e.date(), picked);
        // The popup may go away only once events are handled, so this waits instead of checking at
        // once.
        QTRY_VERIFY(!e.calendar());   // the popup closed
        e.setDate(QDate(2020, 2, 29));
        e.showCalendar();
        QCOMPARE(e.calendar()->selectedDate(), QDate(2020, 2, 29));
        // The calendar sits inside the popup, so it is the parent that gets closed.
        e.calendar()->parentWidget()->close();
        e.clear();
        QVERIFY(e.isEmpty());
        QVERIFY(e.lineEdit()->text().isEmpty());
    }

    void qtDialogsSpeakChinese()
    {
        // Comes before the dialogs are built, because they take their texts while being set up.
        QVERIFY(InstallChineseTranslations());
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
        // Matching the start leaves room for a shortcut letter after the word.
        QVERIFY(box.button(QMessageBox::Yes)->text().startsWith(QStringLiteral("是")));
        QVERIFY(box.button(QMessageBox::No)->text().startsWith(QStringLiteral("否")));

        QFileDialog files;
        // A native dialog would bring the system's labels instead of Qt's translated ones.
        files.setOption(QFileDialog::DontUseNativeDialog);
        files.setAcceptMode(QFileDialog::AcceptSave);
        QVERIFY2(hasChinese(files.labelText(QFileDialog::FileName)) || hasChinese(files.labelText(QFileDialog::LookIn)),
                 qPrintable(files.labelText(QFileDialog::FileName)));

        QPrinter printer;
        QPageSetupDialog setup(&printer);
        QVERIFY2(hasChinese(setup.windowTitle()), qPrintable(setup.windowTitle()));
    }

    void windowsNeverOutgrowTheScreen()
    {
        QWidget w;
        const QSize room = AvailableScreenSize(&w);
        FitWindowToScreen(&w, QSize(20000, 20000));
        QVERIFY(w.width() <= room.width() && w.height() <= room.height());
        FitWindowToScreen(&w, QSize(300, 200));
        // boundedTo takes the smaller value for each side, so 300x200 stays as it is wherever the
        // screen has that much room.
        QCOMPARE(w.size(), QSize(300, 200).boundedTo(room));
        QVERIFY(!ProgramIcon().isNull());
    }
};

CORVANE_TEST_MAIN(TestDateEdit)
#include "test_date_edit.moc"
