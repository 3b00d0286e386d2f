/*
 * Drives the talent pool's edit window, the card reader's port dialog and the number history
 * without a screen, by calling their handlers directly and then checking fields, messages and
 * database rows. Before each test a fresh database, operator, reader settings and simulated reader
 * are set up, and the tests then change the card, script a failing reader call or swap the reader.
 * Message boxes are captured by a ScriptedMessages object, which is created before the form or
 * dialog whose messages it has to catch. Card data travels from the simulated reader's byte block
 * through a read that ends asynchronously into the form's fields, and from there through the save
 * into B_PrsAppJob.
 */
#include "forms/base/form_seams.h"
#include "foundation/app_path.h"
#include "foundation/message_box.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "recruitment/logic/id_card_reader.h"
#include "recruitment/windows/config_port.h"
#include "recruitment/windows/prs_job_info.h"
#include "test_support.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>

// The talent pool's edit window with the simulated card reader, the port
// dialog, headless.
namespace pool_windows_test {

// Builds the 256-byte text block of a card from nine fields in fixed order. A missing field comes
// out as spaces, because value(i) gives an empty string past the end of the list.
QByteArray cardBlock(const QStringList& fields)
{
    // Widths are in bytes at two bytes per character, so the 30 of the name holds 15 characters.
    // They add up to 220, which leaves 36 zero bytes at the end of the block.
    static const int widths[] = {30, 2, 4, 16, 70, 36, 30, 16, 16};
    QByteArray block;
    // The last argument of leftJustified cuts a field that is too long; without it one long
    // address would shift all the fields after it.
    for (int i = 0; i < 9; ++i)
        for (QChar c : fields.value(i).leftJustified(widths[i] / 2, QLatin1Char(' '), true)) {
            // Low byte first, whatever the byte order of the machine running the test.
            block.append(char(c.unicode() & 0xff));
            block.append(char(c.unicode() >> 8));
        }
    return block + QByteArray(256 - block.size(), '\0');
}

// The order must match the widths in cardBlock. Sex and nation are given as codes, and the end of
// validity is the word 长期 in place of a date, which singleRead expects to see unchanged in Effect.
QStringList card(const QString& name, const QString& birth, const QString& code)
{
    return {name, QStringLiteral("2"), QStringLiteral("03"), birth, QStringLiteral("郑州市花园路12号"), code,
            QStringLiteral("郑州市公安局"), QStringLiteral("20180502"), QStringLiteral("长期")};
}

}  // namespace pool_windows_test

using namespace pool_windows_test;

class TestPoolWindows : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    // Shared with the reader registered by SetCurrentReader, so a test can still script results or
    // inspect Calls() after the form has been created.
    std::shared_ptr<SimulatedReader> sim;

    static QString text(const QString& sql, const SqlParams& p = {}) { return GetFieldValue(sql, p, QString()); }
    static int count(const QString& sql, const SqlParams& p = {}) { return GetValue(sql, p).toInt(); }
    static void set(TfrmZPPrsJobInfoMainten* f, const char* column, const QString& value)
    {
        f->Fields()->SetValue(QLatin1String(column), value);
    }
    // Leaves out the identity number, which comes from typeCode or the card. It overwrites
    // PrsName, so a test about another person has to set the name again afterwards.
    static void fillRequired(TfrmZPPrsJobInfoMainten* f)
    {
        set(f, "PrsName", QStringLiteral("陈晓雯"));
        set(f, "WorkStation", QStringLiteral("焊工"));
        set(f, "HKKind", QStringLiteral("城镇"));
        set(f, "Sex", QStringLiteral("女"));
        set(f, "SendDate", QStringLiteral("2026-11-20"));
    }
    // setText alone does not make the line edit finish its editing, so the exit handler that looks
    // the number up is called by hand.
    static void typeCode(TfrmZPPrsJobInfoMainten* f, const QString& code)
    {
        f->Editor<QLineEdit>(QStringLiteral("edtPrsCode"))->setText(code);
        f->edtPrsCodeExit();
    }

private Q_SLOTS:
    void init()
    {
        // Comes first because the settings and forms used later rely on this test's own folder and
        // database.
        db = std::make_unique<TestDatabase>();   // its own program folder: no ConnKind.ini
        OperatorInfo = TOperatorInfo();
        OperatorInfo.OprName = QStringLiteral("李文员");
        // Settings are global; a port or interval left by portDialog would otherwise carry over
        // into the next test.
        ReaderSettings() = TReaderSettings();
        sim = std::make_shared<SimulatedReader>();
        sim->cardBlock = cardBlock(card(QStringLiteral("陈晓雯"), QStringLiteral("19850612"), QStringLiteral("410105198506123017")));
        sim->photoBlock = QByteArray(1024, 'w');
        sim->bitmap = PictureBytes(4, 5, "BMP");
        SetCurrentReader(sim);
    }
    void cleanup()
    {
        // The global reader is dropped before the database goes, so no test inherits the simulated
        // reader of the one before.
        SetCurrentReader(nullptr);
        db.reset();
    }

    // Without the reader's libraries the buttons are off; typed entry saves.
    void missingLibrariesLeaveTypedEntry()
    {
        ScriptedMessages msgs;
        // Replaces the reader from init before the form is created, since the form reports the
        // missing libraries and disables its buttons while it is being built.
        SetCurrentReader(NewDeviceReader(GetAppPath() + QStringLiteral("missing/libsdtapi.so"), QString()));
        std::unique_ptr<TfrmZPPrsJobInfoMainten> f(NewForm<TfrmZPPrsJobInfoMainten>());
        QCOMPARE(msgs.shown().at(0).text, QStringLiteral("SDTAPI.dll动态库不存在或损坏，请检查后重试!"));
        QCOMPARE(msgs.shown().at(0).caption, QStringLiteral("错误"));
        QCOMPARE(msgs.last().text, QStringLiteral("WltRS.dll动态库不存在或损坏，请检查后重试!"));
        QVERIFY(!f->bbRead->isEnabled() && !f->bbSet->isEnabled());
        fillRequired(f.get());
        // The 15-digit form lacks the century and the check digit. 410105 + 19 + 850612 + 301
        // gives 17 digits whose weighted sum is 236; 236 mod 11 is 5, which stands for check digit
        // 7, hence the 410105198506123017 found in the table below.
        typeCode(f.get(), QStringLiteral("410105850612301"));
        QCOMPARE(f->Fields()->Value(QStringLiteral("Birthday")).toString(), QStringLiteral("1985-06-12"));
        set(f.get(), "ImportCode", QStringLiteral("B2026-11"));
        // A batch without a supplier is refused and the batch field is emptied, which is why the
        // batch is set a second time before the next save.
        f->bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("在没有选择供应商的情况下，不能指定推荐批次"));
        QVERIFY(f->Fields()->Value(QStringLiteral("ImportCode")).toString().isEmpty());
        set(f.get(), "ImportCode", QStringLiteral("B2026-11"));
        set(f.get(), "ArchID", QStringLiteral("P00001"));
        set(f.get(), "ArchName", QStringLiteral("华信劳务"));
        f->bbSaveClick();
        QCOMPARE(f->result(), int(QDialog::Accepted));
        QCOMPARE(text(QStringLiteral("select PrsCode||'/'||ImportCode from B_PrsAppJob")), QStringLiteral("410105198506123017/B2026-11"));
        // The accepted save also registered the batch, while the refused one left no row.
        QCOMPARE(count(QStringLiteral("select count(*) from B_ArchImport")), 1);
    }

    // The port dialog without ConnKind.ini, and a refused interval.
    void portDialog()
    {
        ScriptedMessages msgs;
        TfrmConfigPort dlg;
        QCOMPARE(dlg.cmbReaderPortNu->currentText(), QStringLiteral("COM1"));
        QCOMPARE(dlg.cmbSetBaud->currentText(), QStringLiteral("115200"));
        // 150 lies below the lower limit of 200 milliseconds. The refusal must leave the setting
        // at the 0 that init gave it.
        dlg.edtTime->setText(QStringLiteral("150"));
        dlg.btnSureClick();
        QCOMPARE(msgs.last().text, QStringLiteral("读卡轮循时间为200毫秒-10秒"));
        QCOMPARE(msgs.last().caption, QStringLiteral("错误"));
        QCOMPARE(ReaderSettings().ReaderPollInterval, 0);
        // Selecting a USB port switches the baud box off, and the open that follows must make no
        // baud call either.
        dlg.cmbReaderPortNu->setCurrentIndex(7);   // USB2
        QVERIFY(!dlg.cmbSetBaud->isEnabled());
        // An empty interval is accepted, whereas the 150 still standing in the box would be
        // refused again.
        dlg.edtTime->clear();
        dlg.btnSureClick();
        QCOMPARE(msgs.last().text, QStringLiteral("打开读卡器端口成功!"));
        QCOMPARE(StoredReaderPort(-1), 1002);
        QVERIFY(!sim->Calls().join(QLatin1Char(',')).contains(QStringLiteral("Baud")));
        // A second dialog proves that the port was stored and is read back, as 1002 has to turn
        // into USB2 again.
        TfrmConfigPort again;
        QCOMPARE(again.cmbReaderPortNu->currentText(), QStringLiteral("USB2"));
    }

    // One read: a failed search waits nothing before the port dialog's OK; a
    // good card fills the fields and the photo; a failed read leaves 停止.
    void singleRead()
    {
        ScriptedMessages msgs;
        std::unique_ptr<TfrmZPPrsJobInfoMainten> f(NewForm<TfrmZPPrsJobInfoMainten>());
        QCOMPARE(msgs.count(), 0);
        // Only the search is scripted to fail; the read must carry on from there and still deliver
        // the card.
        sim->Script(QStringLiteral("StartFindIDCard"), {128});
        f->bbRead->trigger();
        // The read finishes while the event loop runs, so the test polls instead of checking at
        // once.
        QTRY_VERIFY(!f->reader->Running());
        // The reader may stop before the form has handled its last queued events; the fields and
        // the status text are compared only after these are delivered.
        QCoreApplication::processEvents();
        QCOMPARE(f->Fields()->Value(QStringLiteral("PrsName")).toString(), QStringLiteral("陈晓雯"));
        QCOMPARE(f->Fields()->Value(QStringLiteral("Nation")).toString(), QStringLiteral("回"));
        QCOMPARE(f->Fields()->Value(QStringLiteral("Effect")).toString(), QStringLiteral("2018年05月02日 到 长期"));
        QCOMPARE(f->stbMain->currentMessage(), QStringLiteral("读卡信息成功"));
        QCOMPARE(f->bbRead->text(), QStringLiteral("读卡"));
        QVERIFY(!f->imgPhoto->isHidden());
        // With the poll interval still at 0, the retry after the failed search must not ask the
        // reader to wait.
        QVERIFY(!sim->Calls().join(QLatin1Char(',')).contains(QStringLiteral("Wait")));

        // This time the card is found but reading its text fails, so the button stays at 停止
        // although no read is running any more.
        sim->Script(QStringLiteral("ReadBaseMsg"), {65});
        f->bbRead->trigger();
        QTRY_VERIFY(!f->reader->Running());
        QCoreApplication::processEvents();
        QCOMPARE(f->stbMain->currentMessage(), QStringLiteral("读卡失败，请再次放卡重试"));
        QCOMPARE(f->bbRead->text(), QStringLiteral("停止"));
        f->bbRead->trigger();   // the first press only resets the button
        QCOMPARE(f->bbRead->text(), QStringLiteral("读卡"));
        QVERIFY(!f->reader->Running());

        fillRequired(f.get());
        f->bbSaveClick();
        // The stored photo is the one from the first read; the failed read after it must not have
        // cleared it.
        QCOMPARE(GetValue(QStringLiteral("select Photo from B_PrsAppJob")).toByteArray(), sim->bitmap);
    }

    // A card of someone under 16: the warning, then the save goes on.
    void youngCardWarns()
    {
        ScriptedMessages msgs;
        sim->cardBlock = cardBlock(card(QStringLiteral("小陈"), QStringLiteral("20120101"), QStringLiteral("410105201201010011")));
        std::unique_ptr<TfrmZPPrsJobInfoMainten> f(NewForm<TfrmZPPrsJobInfoMainten>());
        f->bbRead->trigger();
        QTRY_VERIFY(!f->reader->Running());
        QCoreApplication::processEvents();
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, QStringLiteral("身份证号为410105201201010011的人员年龄小于16周岁，请注意！"));
        QCOMPARE(msgs.last().caption, QStringLiteral("警告"));
        // Puts 陈晓雯 into the name field, so the name from the card is set again before saving.
        fillRequired(f.get());
        set(f.get(), "PrsName", QStringLiteral("小陈"));
        f->bbSaveClick();
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsAppJob where PrsCode='410105201201010011'")), 1);
    }

    // A number of the pool typed into the add window: the row comes in; a
    // changed batch makes a second row; the other batch is refused.
    void numberInThePool()
    {
        ScriptedMessages msgs;
        // Each call uses a window of its own, as a clerk adding a new person would, and the window
        // is gone when the call returns.
        auto add = [&](const QString& batch) {
            std::unique_ptr<TfrmZPPrsJobInfoMainten> f(NewForm<TfrmZPPrsJobInfoMainten>());
            fillRequired(f.get());
            typeCode(f.get(), QStringLiteral("410105198506123017"));
            set(f.get(), "ArchID", QStringLiteral("P00001"));
            set(f.get(), "ArchName", QStringLiteral("华信劳务"));
            set(f.get(), "ImportCode", batch);
            f->bbSaveClick();
        };
        add(QStringLiteral("B2026-11"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsAppJob")), 1);
        // Keeps the first row's ID, batch and name, to show later that the second save added a row
        // and did not rewrite this one.
        const QString first = text(QStringLiteral("select ID||'/'||ImportCode||'/'||PrsName from B_PrsAppJob"));
        // Makes sure the message checked next comes from the lookup and not from the first save.
        msgs.clear();

        std::unique_ptr<TfrmZPPrsJobInfoMainten> f(NewForm<TfrmZPPrsJobInfoMainten>());
        typeCode(f.get(), QStringLiteral("410105198506123017"));
        QCOMPARE(msgs.last().text, QStringLiteral("当前身份证号的人员已经在系统中存在！"));
        QCOMPARE(f->Fields()->Value(QStringLiteral("ImportCode")).toString(), QStringLiteral("B2026-11"));
        // A filled ID means the window now holds the existing row. Saving it with another batch
        // must still insert, so the count goes from 1 to 2.
        QVERIFY(!f->edtID->text().isEmpty());
        set(f.get(), "ImportCode", QStringLiteral("B2026-12"));
        set(f.get(), "PrsName", QStringLiteral("陈晓雯二"));
        f->bbSaveClick();
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsAppJob")), 2);
        QCOMPARE(text(QStringLiteral("select ID||'/'||ImportCode||'/'||PrsName from B_PrsAppJob where ImportCode='B2026-11'")), first);

        std::unique_ptr<TfrmZPPrsJobInfoMainten> g(NewForm<TfrmZPPrsJobInfoMainten>());
        typeCode(g.get(), QStringLiteral("410105198506123017"));
        // With two registrations of the number, the lookup brings in the later one.
        QCOMPARE(g->Fields()->Value(QStringLiteral("ImportCode")).toString(), QStringLiteral("B2026-12"));
        set(g.get(), "ImportCode", QStringLiteral("B2026-11"));
        // B2026-11 belongs to the other row of this number, so the save is refused, and neither
        // the pool nor the batch table may grow.
        g->bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("身份证号为410105198506123017的人在当前批次号中已存在，不能保存！"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsAppJob")), 2);
        QCOMPARE(count(QStringLiteral("select count(*) from B_ArchImport")), 2);
    }

    // A card whose birth date is no date: said, and the date left empty.
    void cardBirthDateThatIsNoDate()
    {
        ScriptedMessages msgs;
        // Month 13 and day 99 keep the eight digits but form no date. The warning quotes them as
        // 1985-13-99, and the other card fields are still filled in.
        sim->cardBlock = cardBlock(card(QStringLiteral("陈晓雯"), QStringLiteral("19851399"), QStringLiteral("410105198506123017")));
        std::unique_ptr<TfrmZPPrsJobInfoMainten> f(NewForm<TfrmZPPrsJobInfoMainten>());
        f->bbRead->trigger();
        QTRY_VERIFY(!f->reader->Running());
        QCoreApplication::processEvents();
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, QStringLiteral("身份证号为410105198506123017的人员出生日期“1985-13-99”不是有效日期，请核对！"));
        QCOMPARE(msgs.last().caption, QStringLiteral("警告"));
        QCOMPARE(f->Fields()->Value(QStringLiteral("Birthday")).toString(), QString());
        QCOMPARE(f->Fields()->Value(QStringLiteral("PrsName")).toString(), QStringLiteral("陈晓雯"));
    }

    // The history of a number shows the current registration's details and
    // photo under its list.
    void historyShowsTheCurrentDetails()
    {
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_PrsAppJob (PrsID,PrsCode,PrsName,Sex,HKKind,WorkStation,Effect,Photo) "
                                          "values ('JA1','410105198506123017','陈晓雯','女','城镇','焊工',"
                                          "'2018年05月02日 到 长期',?)"),
                           {PictureBytes(4, 5, "BMP")}));
        QString code, effect, station;
        bool photo = false;
        // Runs in place of the modal loop, which would wait for a user. The texts are copied out
        // here because the dialog exists only during the call to ShowPrsCodeHistory.
        SetDialogRunner([&](QDialog* d) {
            if (auto* h = qobject_cast<TfrmPrsCodeBasic*>(d)) {
                code = h->pnlDetail->findChild<QLineEdit*>(QStringLiteral("dbePrsCode"))->text();
                effect = h->pnlDetail->findChild<QLineEdit*>(QStringLiteral("dbeEffect"))->text();
                station = h->pnlDetail->findChild<QLineEdit*>(QStringLiteral("dbeWorkStation"))->text();
                photo = !h->imgPhoto->pixmap().isNull();
            }
            return int(QDialog::Rejected);
        });
        ShowPrsCodeHistory(nullptr, QStringLiteral("410105198506123017"));
        // Reset before the comparisons: a failing QCOMPARE leaves the function, and the runner
        // would then stay behind with references to dead local variables.
        SetDialogRunner({});
        QCOMPARE(code, QStringLiteral("410105198506123017"));
        QCOMPARE(effect, QStringLiteral("2018年05月02日 到 长期"));
        QCOMPARE(station, QStringLiteral("焊工"));
        QVERIFY(photo);
    }

    // 修改 on the older of two registrations of one number: leaving the
    // number as it stands keeps that registration, and 保存 writes there;
    // a changed number is looked up.
    void editKeepsItsOwnRegistration()
    {
        ScriptedMessages msgs;
        // The insertion order makes B2026-11 the older row. A plain lookup by number would pick
        // B2026-12, so a window that loses its own registration is noticed.
        for (const char* batch : {"B2026-11", "B2026-12"})
            QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_PrsAppJob (PrsID,PrsCode,PrsName,Sex,HKKind,WorkStation,SendDate,"
                                              "ArchID,ArchName,ImportCode) values (?,'410105198506123017','陈晓雯','女','城镇',"
                                              "'焊工','2026-11-20','P00001','华信劳务',?)"),
                               {QStringLiteral("JA") + QLatin1String(batch), QLatin1String(batch)}));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_PrsAppJob (PrsID,PrsCode,PrsName,Sex,HKKind,WorkStation,SendDate) "
                                          "values ('JA3','410105198506123025','周敏','女','城镇','焊工','2026-11-20')")));
        const QString older = text(QStringLiteral("select ID from B_PrsAppJob where ImportCode='B2026-11'"));
        std::unique_ptr<TfrmZPPrsJobInfoMainten> f(NewForm<TfrmZPPrsJobInfoMainten>());
        // LoadRecord takes the row to load from edtID, so the ID has to be set first.
        f->edtID->setText(older);
        f->LoadRecord();
        typeCode(f.get(), QStringLiteral("410105198506123017"));
        typeCode(f.get(), QStringLiteral("410105850612301"));   // the same number in its 15-digit form
        // Neither spelling of the window's own number may count as a different person: no message,
        // same ID, same batch.
        QCOMPARE(msgs.count(), 0);
        QCOMPARE(f->edtID->text(), older);
        QCOMPARE(f->Fields()->Value(QStringLiteral("ImportCode")).toString(), QStringLiteral("B2026-11"));
        set(f.get(), "PrsCode", QStringLiteral("410105198506123017"));
        set(f.get(), "Remark", QStringLiteral("改过"));
        f->bbSaveClick();
        QCOMPARE(f->result(), int(QDialog::Accepted));
        QCOMPARE(text(QStringLiteral("select ImportCode from B_PrsAppJob where Remark='改过'")), QStringLiteral("B2026-11"));
        // Two registrations plus the third person: the save updated a row and inserted none.
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsAppJob")), 3);

        // another number typed: that person's registration comes in
        std::unique_ptr<TfrmZPPrsJobInfoMainten> g(NewForm<TfrmZPPrsJobInfoMainten>());
        g->edtID->setText(older);
        g->LoadRecord();
        typeCode(g.get(), QStringLiteral("410105198506123025"));
        QCOMPARE(msgs.last().text, QStringLiteral("当前身份证号的人员已经在系统中存在！"));
        QCOMPARE(g->Fields()->Value(QStringLiteral("PrsName")).toString(), QStringLiteral("周敏"));
        // The window has moved to the other person's row, so a save from here would no longer
        // write to the older registration.
        QCOMPARE(g->edtID->text(), text(QStringLiteral("select ID from B_PrsAppJob where PrsID='JA3'")));
    }
};

CORVANE_TEST_MAIN(TestPoolWindows)
#include "test_pool_windows.moc"
