// The income tax parameter window: brackets added one after another in the
// open dialog, refused when empty or not a number, changed; the threshold
// stored on close.
#include "forms/base/form_seams.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "foundation/sys_para.h"
#include "test_support.h"
#include "wage_fixture.h"
#include "wages/windows/sds_js.h"

#include <QLineEdit>

using namespace wagefix;

// One scenario drives the list window Tfrmsdsjs and its dialog Tfrmsdssz against a database made
// anew for each test. The dialog opens inside the list's button actions, so a runner set
// beforehand plays the user and puts what it sees into afterSaves, which is checked once the
// action returns. The stages build on each other: the change needs the two brackets added first,
// and the reopened window needs the threshold stored by the first close.
class TestSdsWindows : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    // Values go in the order of the edits array; a shorter list empties the remaining fields, as
    // value(i) gives an empty string past the end.
    static void type(Tfrmsdssz* dlg, const QStringList& values)
    {
        const char* edits[] = {"edtxx", "edtsx", "edtsl", "edtkcs"};
        for (int i = 0; i < 4; ++i)
            dlg->Editor<QLineEdit>(QString::fromLatin1(edits[i]))->setText(values.value(i));
    }

private Q_SLOTS:
    void init() { db = std::make_unique<TestDatabase>(); }
    void cleanup()
    {
        // The runner holds references to the test function's locals, so it is dropped here, which
        // also happens when a check ends the test early.
        SetDialogRunner({});
        db.reset();
    }

    void bracketsAndThreshold()
    {
        ScriptedMessages msgs;
        auto* list = NewForm<Tfrmsdsjs>();
        list->show();
        QCOMPARE(list->windowTitle(), QStringLiteral("个人所得税参数设置"));
        QVERIFY(list->bbAdd->isVisible());
        QVERIFY(list->bbDel->isVisible());
        QVERIFY(!list->bbRefresh->isVisible());
        QCOMPARE(list->edtSDSQZ->text(), QString());

        QStringList afterSaves;
        SetDialogRunner([&](QDialog* d) {
            auto* dlg = qobject_cast<Tfrmsdssz*>(d);
            if (!dlg)
                return int(QDialog::Rejected);
            // The same runner serves adding and changing; the title tells them apart.
            if (dlg->windowTitle() == QStringLiteral("修改")) {
                // Read before anything is typed, so it shows what the dialog loaded from the
                // chosen row.
                afterSaves << dlg->Editor<QLineEdit>(QStringLiteral("edtsx"))->text();
                dlg->Editor<QLineEdit>(QStringLiteral("edtkcs"))->setText(QStringLiteral("106"));
                dlg->btnsaveClick();
                return dlg->result();
            }
            type(dlg, {"0", "1500", "", "0"});
            dlg->btnsaveClick();   // refused: empty
            type(dlg, {"0", "1500", "12a", "0"});
            dlg->btnsaveClick();   // refused: no number; the dialog keeps what was typed
            afterSaves << dlg->Editor<QLineEdit>(QStringLiteral("edtsl"))->text();
            type(dlg, {"0", "1500", "3", "0"});
            dlg->btnsaveClick();   // stored, the fields emptied for the next one
            // Gives "|1" when edtxx is empty and the dialog has not closed as accepted.
            afterSaves << dlg->Editor<QLineEdit>(QStringLiteral("edtxx"))->text() + QLatin1Char('|') +
                              QString::number(dlg->isVisible() || dlg->result() != QDialog::Accepted);
            type(dlg, {"1500", "4500", "10", "105"});
            dlg->btnsaveClick();
            // Rejected does not undo the brackets: each save has already stored its own, hence the
            // count of 2 below.
            return int(QDialog::Rejected);
        });
        list->bbAdd->trigger();
        QCOMPARE(msgs.count(), 2);
        QCOMPARE(msgs.shown().at(0).text, QStringLiteral("各参数不能为空!"));
        QCOMPARE(msgs.shown().at(1).text, QStringLiteral("税率必须是数字！"));
        QCOMPARE(afterSaves.at(0), QStringLiteral("12a"));
        QCOMPARE(afterSaves.at(1), QStringLiteral("|1"));
        QCOMPARE(text(QStringLiteral("select count(*) from D_GYSDS")), QStringLiteral("2"));
        QCOMPARE(list->ADOQuery->RecordCount(), 2);

        // a change closes the dialog
        list->cxGrid->SetCurrentRow(1);
        list->bbEdit->trigger();
        // Compared as decimals, so 4500 and 4500.00 count as equal.
        QCOMPARE(Decimal::fromString(afterSaves.at(2)), Decimal::fromInt(4500));
        QCOMPARE(money(QStringLiteral("select kcs from D_GYSDS where sx=4500")), QStringLiteral("106.00"));

        // the threshold is stored on close; a cleared one stays empty (the calculation takes 1600)
        list->edtSDSQZ->setText(QStringLiteral("3千"));
        // The refused close leaves the window open, so the same one is corrected and closed again.
        list->Close();
        QCOMPARE(msgs.last().text, QStringLiteral("个人所得税起征点必须是数字！"));
        QVERIFY(list->isVisible());
        list->edtSDSQZ->setText(QStringLiteral("3500"));
        list->Close();
        QCOMPARE(GetSysPara(QStringLiteral("SDSQZ"), QString()), QStringLiteral("3500"));

        auto* again = NewForm<Tfrmsdsjs>();
        again->show();
        QCOMPARE(again->edtSDSQZ->text(), QStringLiteral("3500"));
        again->edtSDSQZ->clear();
        again->Close();
        QCOMPARE(text(QStringLiteral("select coalesce(SettingValue,'') from A_SysPara where SettingName='SDSQZ'")), QString());
        // With the stored value empty, the caller's default comes back.
        QCOMPARE(GetSysPara(QStringLiteral("SDSQZ"), QStringLiteral("1600")), QStringLiteral("1600"));
    }
};

CORVANE_TEST_MAIN(TestSdsWindows)
#include "test_sds_windows.moc"
