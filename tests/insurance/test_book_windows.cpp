/*
 * Drives the windows that hand out insurance books, keep the book register and record expense
 * payments, from the fields a clerk fills in to the columns that end up in the database. Message
 * boxes, modal dialogs and report previews are answered by scripts, so an answer has to be queued
 * before the call that asks. Edits in a grid are held until saved, and much of the testing is
 * about what becomes of them when the list is read again, the window closes or a write is refused.
 * Each test starts with a new database and a reset global operator.
 */
#include "forms/base/date_edit.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "forms/report/report_preview.h"
#include "forms/report/report_print.h"
#include "foundation/decimal.h"
#include "foundation/lookups.h"
#include "foundation/operator.h"
#include "foundation/operator_info.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "insurance/logic/insure_books.h"
#include "insurance/windows/insure_book_get.h"
#include "insurance/windows/insure_book_manage.h"
#include "insurance/windows/insure_prs_fee_in_out.h"
#include "platform/report/report_layout.h"
#include "shell/main_form.h"
#include "shell/module_windows.h"
#include "shell/schema/schema_areas.h"
#include "cell_typing.h"
#include "shell_login.h"
#include "test_support.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

// The book hand-out and register windows and the expense register, headless.
namespace {

// A failed statement is reported with its SQL, but QVERIFY2 leaves this helper only and the test
// goes on.
void exec(const QString& sql, const SqlParams& p = {}) { QVERIFY2(ExecSQLCmd(sql, p), qPrintable(sql)); }
QString text(const QString& sql, const SqlParams& p = {}) { return GetFieldValue(sql, p, QString()); }

// The other values are built from the ID: P1 becomes 姓名P1 with the number 3201P1, pension number
// CP1 and medical number DP1. The tests compare against these.
void person(const QString& prsId, const QString& aged, const QString& medi = QString(), const QString& unit = QStringLiteral("U1"))
{
    // Stays in scope until the insert below has run.
    const SetupRows setup;
    // An empty book state is bound as null, so "no book yet" is stored differently from a state
    // with text.
    exec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,PrsCode,UnitID,UnitName,PrsState,boolA01,PrsA01Code,"
                        "AgedBookState,MediBookState,PrsA02State,PrsA02Code) values (?,?,?,?,?,'在职','1',?,?,?,'正常',?)"),
         {prsId, QStringLiteral("姓名") + prsId, QStringLiteral("3201") + prsId, unit, unit + QStringLiteral("公司"),
          QStringLiteral("C") + prsId, aged.isEmpty() ? QVariant() : aged, medi.isEmpty() ? QVariant() : medi,
          QStringLiteral("D") + prsId});
}

// Runs the modal dialogs of the scope through `runner`.
struct Dialogs {
    explicit Dialogs(DialogRunner runner) { SetDialogRunner(std::move(runner)); }
    // Runs on every way out of the scope, a failed check included, so a runner that refers to
    // locals of the test does not outlive them.
    ~Dialogs() { SetDialogRunner({}); }
};

}  // namespace

class TestBookWindows : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    // LoginOperator points at this member, so it has to exist as long as a test runs.
    TOperator op;

private Q_SLOTS:
    void initTestCase()
    {
        // Done once for the class. It comes before the tests that log in, because each login has
        // to hash the password.
        SetPasswordHashIterations(1000);
        RegisterAllModuleWindows();
    }
    void init()
    {
        db = std::make_unique<TestDatabase>();
        LoginOperator = &op;
        // Replaces the whole record first, so nothing that a login in the previous test put there
        // is carried over.
        OperatorInfo = TOperatorInfo();
        OperatorInfo.OprCode = QStringLiteral("clerk");
        OperatorInfo.OprName = QStringLiteral("李文员");
        OperatorInfo.IfAdmin = QStringLiteral("1");
        OperatorInfo.GroupInfo.GrpCode = QStringLiteral("000");
        // All six positions are 1, so a test that does not log in is not limited in its kinds.
        OperatorInfo.DataLevel = QStringLiteral("111111");
        ExecSQLCmd(QStringLiteral("update A_SysPara set SettingValue='0' where SettingName='AlertAutoPopup'"));
    }
    void cleanup()
    {
        // The preview runners of the tests capture local variables by reference, so none may stay
        // installed after its test.
        SetReportPreviewRunner({});
        LoginOperator = nullptr;
        db.reset();
    }

    // The keys open their windows; a per-kind key re-targets the register,
    // and a kind outside the operator's DataLevel is refused.
    void keysOpenAndRetarget()
    {
        // Written before the login, which takes the level over from the table. It then replaces
        // the 111111 that init() set.
        exec(QStringLiteral("update a_operator set DataLevel='110000' where Opr_Code='admin'"));
        ScriptedMessages msgs;
        QVERIFY(LoginThroughWindow(QStringLiteral("admin"), AdminInitialPassword()));
        person(QStringLiteral("P1"), QString());
        // One A01 row and two A02 rows, so the record count alone shows which kind the register
        // has read.
        exec(QStringLiteral("insert into B_PrsInsureFeeInOut (PrsID,PrsName,InsureType) values "
                            "('P1','甲','A01'),('P2','乙','A02'),('P3','丙','A02')"));
        Tfrm_main w;
        w.show();
        auto* mdi = w.findChild<QMdiArea*>();
        // The keys for A01 and A00 lead to the same register class. The A01 fee register stands
        // last, so it is the active window after the loop.
        const QList<QPair<const char*, const char*>> keys{
            {"frmInsureBookGet", "TfrmInsureBookGet"},
            {"frmInsureBookGet1", "TfrmInsureBookGet1"},
            {"frmA01InsureBookManage", "TfrmInsureBookManage"},
            {"frmA00InsureBookManage", "TfrmInsureBookManage"},
            {"frmA01InsurePrsFeeInOut", "TfrmInsurePrsFeeInOut"},
        };
        for (const auto& k : keys) {
            w.OpenModule(&w, QLatin1String(k.first));
            QVERIFY2(mdi->activeSubWindow(), k.first);
            // Compares the exact class name; qobject_cast would accept a subclass as well.
            QCOMPARE(QString::fromLatin1(mdi->activeSubWindow()->widget()->metaObject()->className()), QLatin1String(k.second));
        }
        QCOMPARE(msgs.count(), 0);
        auto* fee = qobject_cast<TfrmInsurePrsFeeInOut*>(mdi->activeSubWindow()->widget());
        QVERIFY(fee);
        QCOMPARE(fee->Caption(), GetInsureName(QStringLiteral("A01")) + QStringLiteral("费用报销与领取"));
        QCOMPARE(fee->ADOQuery->RecordCount(), 1);

        w.OpenModule(&w, QStringLiteral("frmA02InsurePrsFeeInOut"));
        // The same object as before: the A02 key changes the open register and does not create a
        // second one.
        QCOMPARE(qobject_cast<TfrmInsurePrsFeeInOut*>(mdi->activeSubWindow()->widget()), fee);
        QCOMPARE(fee->Caption(), GetInsureName(QStringLiteral("A02")) + QStringLiteral("费用报销与领取"));
        QCOMPARE(fee->InsureType(), QStringLiteral("A02"));
        QCOMPARE(fee->ADOQuery->RecordCount(), 2);

        w.OpenModule(&w, QStringLiteral("frmA03InsurePrsFeeInOut"));
        QCOMPARE(msgs.last().text, QStringLiteral("没有此险种的权限，不能进入！"));
        // A refused kind must leave the open register on the kind it had.
        QCOMPARE(fee->InsureType(), QStringLiteral("A02"));

        // the kind chooser offers the operator's kinds; choosing one re-targets
        w.OpenModule(&w, QStringLiteral("frmA00InsureBookManage"));
        auto* books = qobject_cast<TfrmInsureBookManage*>(mdi->activeSubWindow()->widget());
        QVERIFY(books);
        // The level 110000 shows the first two kinds and hides the third.
        QVERIFY(!books->rbType[0]->isHidden() && !books->rbType[1]->isHidden() && books->rbType[2]->isHidden());
        // Checking the button is all the test does; the register has to follow from that signal
        // alone.
        books->rbType[1]->setChecked(true);
        QCOMPARE(books->InsureType(), QStringLiteral("A02"));
        QCOMPARE(books->Caption(), GetInsureName(QStringLiteral("A02")) + QStringLiteral("保险本管理"));
    }

    // The pension hand-out writes receiver, date and operator once; a list
    // read before another hand-out changes nothing.
    void pensionHandOut()
    {
        ScriptedMessages msgs;
        // 已写本 is the state in which a pension book may be handed out.
        person(QStringLiteral("P1"), QStringLiteral("已写本"));
        TfrmInsureBookGet win;
        win.Create();
        win.show();
        // Opened now on purpose: it reads P1 while the book is still there, and keeps that row
        // while the other window hands the book out.
        TfrmInsureBookGet stale;
        stale.Create();
        stale.show();
        QCOMPARE(win.ADOQuery->RecordCount(), 1);
        QCOMPARE(win.edtPrsInsureCode->text(), QStringLiteral("CP1"));

        win.edtGetPrs->setText(QStringLiteral("王五"));
        // The receiver is filled in but the date is not, so the save stops at the date and writes
        // nothing.
        win.bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("请填写领取日期！"));
        SetDate(win.edtGetDate, QDate(2026, 5, 6));
        win.bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("领取完成！"));
        QCOMPARE(msgs.last().caption, QStringLiteral("提示"));
        // The operator's name comes from OperatorInfo as set in init(), not from a field of the
        // window.
        QCOMPARE(text(QStringLiteral("select AgedBookState||'/'||AgedBookGoByPrs||'/'||AgedBookGoByOprName from E_UnitPerson")),
                 QStringLiteral("已领取/王五/李文员"));
        QCOMPARE(GetValue(QStringLiteral("select AgedBookGoByDate from E_UnitPerson")).toDate(), QDate(2026, 5, 6));
        // The person leaves the list, which shows only books still to be handed out.
        QCOMPARE(win.ADOQuery->RecordCount(), 0);

        stale.edtGetPrs->setText(QStringLiteral("赵六"));
        SetDate(stale.edtGetDate, QDate(2026, 5, 7));
        // The list on screen still offers P1, so the refusal has to come from the state in the
        // database. The receiver written first stays.
        stale.bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("当前人员的养老保险本没有写本，不能领取！"));
        QCOMPARE(text(QStringLiteral("select AgedBookGoByPrs from E_UnitPerson")), QStringLiteral("王五"));

        // an empty list: nothing happens
        const int shown = msgs.count();
        // With no row left in the list, not even a message appears.
        win.bbSaveClick();
        QCOMPARE(msgs.count(), shown);
    }

    // Pension book written, medical book not: the book cannot go, the card can.
    void medicalBookAndCard()
    {
        ScriptedMessages msgs;
        // P1 has a written pension book and a null medical book state.
        person(QStringLiteral("P1"), QStringLiteral("已写本"));
        // P2 is the opposite case: the pension book is gone and the medical one is written.
        person(QStringLiteral("P2"), QStringLiteral("已领取"), QStringLiteral("已写本"));
        TfrmInsureBookGet1 win;
        win.Create();
        win.show();
        QCOMPARE(win.ADOQuery->RecordCount(), 2);   // also the one whose pension book left
        // The row is looked up by ID, so the test does not depend on the order of the list.
        const int p1 = win.ADOQuery->Locate(QStringLiteral("prsid"), QStringLiteral("P1"));
        win.cxGrid->SetCurrentRow(p1);
        win.edtGetPrs->setText(QStringLiteral("王五"));
        SetDate(win.edtGetDate, QDate(2026, 5, 6));
        QVERIFY(win.rbBook->isChecked());
        win.bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("当前人员的医疗保险本没有写本，不能领取！"));
        // The card has its own state column and does not wait for the book to be written.
        win.rbCard->setChecked(true);
        win.bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("领取完成！"));
        QCOMPARE(text(QStringLiteral("select MediCardState||'/'||MediCardGoByPrs||'/'||MediCardGoByOprName from E_UnitPerson "
                                     "where PrsID='P1'")),
                 QStringLiteral("已领取/王五/李文员"));
        // Handing out the card must not touch the state of the book, which is still null.
        QVERIFY(GetValue(QStringLiteral("select MediBookState from E_UnitPerson where PrsID='P1'")).isNull());

        win.rbBook->setChecked(true);
        win.cxGrid->SetCurrentRow(win.ADOQuery->Locate(QStringLiteral("prsid"), QStringLiteral("P2")));
        // The receiver and the date are not typed again; the window still holds those of the first
        // hand-out.
        win.bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("领取完成！"));
        QCOMPARE(text(QStringLiteral("select MediBookState from E_UnitPerson where PrsID='P2'")), QStringLiteral("已领取"));
    }

    // Book edits are held; switching the company asks, No keeps the
    // database; Yes writes by ID; closing asks again.
    void registerEditsAndCompanySwitch()
    {
        ScriptedMessages msgs;
        // Both clients take part in A01 and have one person each, so after a switch the first row
        // of the grid belongs to the other person.
        exec(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,boolA01) values ('U1','甲公司','1'),('U2','乙公司','1')"));
        person(QStringLiteral("P1"), QStringLiteral("已写本"));
        person(QStringLiteral("P2"), QStringLiteral("已写本"), QString(), QStringLiteral("U2"));
        // closing frees the window
        QPointer<TfrmInsureBookManage> held = new TfrmInsureBookManage;
        TfrmInsureBookManage& win = *held;
        win.Create();
        // The kind must be in the field before InitInsureType, which reads it to set up the
        // register.
        win.edtInsureType->setText(QStringLiteral("A01"));
        win.SetCaption(GetInsureName(QStringLiteral("A01")) + QStringLiteral("保险本管理"));
        win.InitInsureType();
        win.show();
        QCOMPARE(win.edtYear->text(), QString::number(QDate::currentDate().year()));
        QCOMPARE(win.ADOUnit->RecordCount(), 2);
        // Setting the current row moves the highlight only, so the click handler is called after
        // it, as a real click would.
        const auto pick = [&](const QString& unitId) {
            win.cxGridUnit->SetCurrentRow(win.ADOUnit->Locate(QStringLiteral("UnitID"), unitId));
            win.cxGridUnitDBTableView1CellClick();
        };
        pick(QStringLiteral("U1"));
        QCOMPARE(win.ADOQuery->RecordCount(), 1);
        QCOMPARE(VariantToText(win.ADOQuery->Value(0, QStringLiteral("PrsInsureCode"))), QStringLiteral("CP1"));
        const int code = win.cxGrid->ColumnByField(QStringLiteral("AgedBookCode"));
        const int state = win.cxGrid->ColumnByField(QStringLiteral("AgedBookState"));
        // The two edits stay in the grid; the checks after the switch show that neither reached
        // the database.
        QVERIFY(win.cxGrid->SetCellText(0, code, QStringLiteral("B-001")));
        QVERIFY(win.cxGrid->SetCellText(0, state, QStringLiteral("已领取")));

        // The answer is queued before the switch, because the question comes up while pick() runs.
        msgs.answer(IDNO);
        pick(QStringLiteral("U2"));
        QCOMPARE(msgs.last().text, QStringLiteral("当前更改是否保存？"));
        QCOMPARE(msgs.last().caption, QStringLiteral("警告"));
        QVERIFY(GetValue(QStringLiteral("select AgedBookCode from E_UnitPerson where PrsID='P1'")).isNull());
        QCOMPARE(text(QStringLiteral("select AgedBookState from E_UnitPerson where PrsID='P1'")), QStringLiteral("已写本"));

        // The grid now shows the person of U2, so row 0 is P2. The column numbers found earlier
        // still hold.
        QVERIFY(win.cxGrid->SetCellText(0, code, QStringLiteral("B-002")));
        // A text that is no date is turned down at the cell and does not become a held edit.
        QVERIFY(!win.cxGrid->SetCellText(0, win.cxGrid->ColumnByField(QStringLiteral("AgedBookGoByDate")),
                                         QStringLiteral("no date")));
        msgs.answer(IDYES);
        pick(QStringLiteral("U1"));
        // The answer Yes writes to P2, whose row was edited, although the register is already
        // moving to U1.
        QCOMPARE(text(QStringLiteral("select AgedBookCode from E_UnitPerson where PrsID='P2'")), QStringLiteral("B-002"));

        // Row 0 is P1 again after the switch back.
        QVERIFY(win.cxGrid->SetCellText(0, code, QStringLiteral("B-003")));
        msgs.answer(IDCANCEL);
        // Cancel makes Close() return false and keeps the edit, so the next Close() has to ask
        // once more.
        QVERIFY(!win.Close());
        QCOMPARE(msgs.last().text, QStringLiteral("更改未保存，是否保存？"));
        msgs.answer(IDNO);
        QVERIFY(win.Close());
        // B-003 was dropped by the No and B-001 by the one before, so P1 still has no book number.
        QCOMPARE(text(QStringLiteral("select AgedBookCode from E_UnitPerson where PrsID='P1'")), QString());
    }

    // The program's exit closes the register as its own close does: a book
    // number still in its editor is asked about ("更改未保存，是否保存？");
    // 取消 keeps the program running on the register, 否 ends it with
    // nothing stored, 是 ends it with the number stored.
    void theProgramsExitAsksAboutABookNumber_data()
    {
        // The three answers the question allows, each run in full with its own database and main
        // window.
        QTest::addColumn<int>("answer");
        QTest::newRow("取消") << int(IDCANCEL);
        QTest::newRow("否") << int(IDNO);
        QTest::newRow("是") << int(IDYES);
    }
    void theProgramsExitAsksAboutABookNumber()
    {
        QFETCH(int, answer);
        ScriptedMessages msgs;
        TempProgramFolder folder;
        QVERIFY(LoginThroughWindow(QStringLiteral("admin"), AdminInitialPassword()));
        exec(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,boolA01) values ('U1','甲公司','1')"));
        person(QStringLiteral("P1"), QStringLiteral("已写本"));
        auto main = std::make_unique<Tfrm_main>();
        main->show();
        main->OpenModule(main.get(), QStringLiteral("frmA01InsureBookManage"));
        QMdiSubWindow* sub = main->mdiArea()->activeSubWindow();
        QVERIFY(sub);
        // A QPointer becomes null when the window is deleted, so the check after the exit does not
        // touch freed memory.
        QPointer<TfrmInsureBookManage> win = qobject_cast<TfrmInsureBookManage*>(sub->widget());
        QVERIFY(win);
        QVERIFY(win->cxGridUnit->ClickRow(win->ADOUnit->Locate(QStringLiteral("UnitID"), QStringLiteral("U1"))));
        QCOMPARE(win->ADOQuery->RecordCount(), 1);
        // The number is typed but its editor is not left, so the exit has to take the text over
        // from the open editor before it can ask about it.
        QVERIFY(TypeIntoCell(win->cxGrid->View(), 0, win->cxGrid->ColumnByField(QStringLiteral("AgedBookCode")),
                             QStringLiteral("BK98765")));
        // Drops what the login and the opening may have shown, so the count below covers the exit
        // alone.
        msgs.clear();
        msgs.answer(answer);
        const bool closed = main->close();
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, QStringLiteral("更改未保存，是否保存？"));
        // Only Cancel stops the exit. The main window then stays visible, as the next check
        // confirms.
        QCOMPARE(closed, answer != IDCANCEL);
        QCOMPARE(main->isVisible(), answer == IDCANCEL);
        // coalesce makes null and empty compare alike; a number is expected after Yes and for no
        // other answer.
        QCOMPARE(text(QStringLiteral("select coalesce(AgedBookCode,'') from E_UnitPerson where PrsID='P1'")),
                 answer == IDYES ? QStringLiteral("BK98765") : QString());
        if (answer == IDCANCEL) {
            QVERIFY(win && win->isVisible());
            QCOMPARE(main->mdiArea()->activeSubWindow(), sub);
            QVERIFY(win->cxGrid->HasHeldEdits());
            // The edit is dropped by hand, since the main window is destroyed at the end of the
            // test and a held edit would bring the question up again.
            win->cxGrid->DiscardEdits(TDropReason::ClerkSaidNo);
        }
    }

    // A book number that cannot be stored: another client clicked, or 搜索,
    // asks, is refused once, and the persons, the edit and the client
    // highlighted stay those shown.
    void aRefusedBookNumberKeepsThePersonsShown()
    {
        ScriptedMessages msgs;
        exec(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,boolA01) values ('U1','甲公司','1'),('U2','乙公司','1')"));
        person(QStringLiteral("P1"), QStringLiteral("已写本"));
        person(QStringLiteral("P2"), QStringLiteral("已写本"), QString(), QStringLiteral("U2"));
        auto win = std::make_unique<TfrmInsureBookManage>();
        win->Create();
        win->edtInsureType->setText(QStringLiteral("A01"));
        win->InitInsureType();
        // Both row numbers are taken before any click; u1 is needed later to show that the
        // highlight came back.
        const int u1 = win->ADOUnit->Locate(QStringLiteral("UnitID"), QStringLiteral("U1"));
        const int u2 = win->ADOUnit->Locate(QStringLiteral("UnitID"), QStringLiteral("U2"));
        QVERIFY(win->cxGridUnit->ClickRow(u1));
        QCOMPARE(win->ADOQuery->RecordCount(), 1);
        const int code = win->cxGrid->ColumnByField(QStringLiteral("AgedBookCode"));
        // Sixty letters are more than the book number column takes, so the edit is held in the
        // grid but its write is refused.
        QVERIFY(win->cxGrid->SetCellText(0, code, QString(60, QLatin1Char('B'))));
        // The second round uses the edit left over from the first and does not type it again.
        for (const bool search : {false, true}) {
            msgs.clear();
            msgs.answer(IDYES);
            if (search)
                win->btnSearch->click();
            else
                QVERIFY(win->cxGridUnit->ClickRow(u2));
            // Two boxes: the question, answered Yes, and one refusal of the write. A third would
            // mean the clerk is told twice.
            QCOMPARE(msgs.count(), 2);
            QCOMPARE(msgs.shown().at(0).text, QStringLiteral("当前更改是否保存？"));
            QCOMPARE(win->ADOQuery->RecordCount(), 1);
            QCOMPARE(VariantToText(win->ADOQuery->Value(0, QStringLiteral("PrsID"))), QStringLiteral("P1"));
            // The click had already moved the highlight to U2, so a refused write has to put it
            // back on U1.
            QCOMPARE(win->cxGridUnit->CurrentRow(), u1);
            QVERIFY(win->cxGrid->HasHeldEdits());
        }
        QVERIFY(GetValue(QStringLiteral("select AgedBookCode from E_UnitPerson where PrsID='P1'")).isNull());
        // Leaves no edit behind for the window's destruction to ask about.
        win->cxGrid->DiscardEdits(TDropReason::ClerkSaidNo);
    }

    // The yearly print: a person with received rows in two months of the
    // year prints twelve lines under the seeded layout; nothing is written
    // to the month grid.
    void yearlyPrint()
    {
        ScriptedMessages msgs;
        person(QStringLiteral("P1"), QStringLiteral("已写本"));
        // Only two months have received rows, so the twelve lines expected below cannot come from
        // the data alone.
        for (const char* month : {"202603", "202607"})
            exec(QStringLiteral("insert into B_A01Recv (PrsInsureCode,PayMonth,PrsName,BasePay,PrsPay,UnitPay) "
                                "values ('CP1',?,'姓名P1',3000,240,600)"),
                 {QLatin1String(month)});
        // Counted before printing and compared at the end, to show that the print leaves d_month
        // as it was.
        const int monthRows = GetValue(QStringLiteral("select count(*) from d_month")).toInt();
        report::ReportLayout seeded;
        QVERIFY(report::ReadLayout(BookPrintLayoutContent(), &seeded));
        // The print passes the year in through this variable, so the seeded layout has to declare
        // it.
        QVERIFY(seeded.declaresVariable(QStringLiteral("TheYear")));

        TfrmInsureBookManage win;
        win.Create();
        win.edtInsureType->setText(QStringLiteral("A01"));
        win.InitInsureType();
        win.edtPrsName->setText(QStringLiteral("P1"));
        // The field starts with the current year, so it is set to the year of the inserted rows.
        win.edtYear->setText(QStringLiteral("2026"));
        // Starts at -1, so the test also fails if no preview is opened and the runner is never
        // called.
        int rows = -1;
        QString year;
        QStringList texts;
        // Called in place of the preview window. What the test needs is copied out here, while the
        // dialog still exists.
        SetReportPreviewRunner([&](ReportPreviewDialog& d) {
            rows = d.report().data().rowCount();
            year = d.report().variable(QStringLiteral("TheYear"));
            for (const report::PageText& t : d.report().pageTexts(0))
                texts << t.text;
        });
        win.bbPrintClick();
        QCOMPARE(msgs.count(), 0);   // the layout is stored
        QCOMPARE(rows, 12);
        // Variables hold a quoted literal, so the quotes are part of the expected text.
        QCOMPARE(year, QStringLiteral("'2026'"));
        QVERIFY2(texts.contains(QStringLiteral("个人编号：CP1")), qPrintable(texts.join(QLatin1Char('|'))));
        QVERIFY(texts.contains(QStringLiteral("202607")));
        QCOMPARE(GetValue(QStringLiteral("select count(*) from d_month")).toInt(), monthRows);
    }

    // An amount typed in the expense register is asked about before the
    // list is read again (查询, another kind): 否 drops it, 是 writes it; a
    // refused write keeps the rows, the edit and the kind shown.
    void expenseRegisterSettlesBeforeRereading()
    {
        ScriptedMessages msgs;
        // One row for each of two kinds, so a change of kind that went through would show P2 in
        // place of P1.
        exec(QStringLiteral("insert into B_PrsInsureFeeInOut (PrsID,PrsName,InsureType,DZFee) values "
                            "('P1','甲','A02',10),('P2','乙','A03',20)"));
        TfrmInsurePrsFeeInOut win;
        win.Create();
        win.edtInsureType->setText(QStringLiteral("A02"));
        win.InitInsureType();
        QCOMPARE(win.ADOQuery->RecordCount(), 1);
        const int fee = win.cxGrid->ColumnByField(QStringLiteral("DZFee"));
        // Asks the database and not the grid, which would show the held edit.
        const auto stored = [] {
            return MoneyFromVariant(GetValue(QStringLiteral("select DZFee from B_PrsInsureFeeInOut where PrsID='P1'"))).toString(2);
        };
        QVERIFY(win.cxGrid->SetCellText(0, fee, QStringLiteral("11")));
        msgs.answer(IDNO);
        win.btnSearchClick();
        QCOMPARE(msgs.last().text, QStringLiteral("当前更改是否保存？"));
        QVERIFY(!win.cxGrid->HasHeldEdits());
        // The typed 11 is gone and the stored amount is still the 10 it began with.
        QCOMPARE(stored(), QStringLiteral("10.00"));
        QVERIFY(win.cxGrid->SetCellText(0, fee, QStringLiteral("12")));
        msgs.answer(IDYES);
        // Yes writes the 12 first and then reads the list again.
        win.btnSearchClick();
        QCOMPARE(stored(), QStringLiteral("12.00"));

        // another kind with a write refused: the edit, the rows and the kind stay
        QVERIFY(win.cxGrid->SetCellText(0, fee, QStringLiteral("123456789012345678")));
        msgs.clear();
        msgs.answer(IDYES);
        // The field already says A03 when InitInsureType runs; after the refused write
        // InsureType() has to give A02 again.
        win.edtInsureType->setText(QStringLiteral("A03"));
        win.InitInsureType();
        // The question and the refusal of an 18-digit amount, which is too large to store.
        QCOMPARE(msgs.count(), 2);
        QVERIFY(win.cxGrid->HasHeldEdits());
        QCOMPARE(win.InsureType(), QStringLiteral("A02"));
        QCOMPARE(VariantToText(win.ADOQuery->Value(0, QStringLiteral("PrsID"))), QStringLiteral("P1"));
        QCOMPARE(stored(), QStringLiteral("12.00"));
        win.cxGrid->DiscardEdits(TDropReason::ClerkSaidNo);
    }

    // The expense register: the picker's persons, held amounts written at
    // 修改保存, collection once, printing an empty list.
    void expenseRegister()
    {
        ScriptedMessages msgs;
        exec(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitA02Code) values ('U1','甲公司','UC2')"));
        person(QStringLiteral("P1"), QString());
        person(QStringLiteral("P2"), QString());
        // Both persons belong to the client code UC2, so the code alone would offer both of them.
        exec(QStringLiteral("update E_UnitPerson set UnitA02Code='UC2'"));
        // P2 is stopped in A02, which is why the picker is expected to offer only P1.
        exec(QStringLiteral("update E_UnitPerson set PrsA02State='停保' where PrsID='P2'"));
        TfrmInsurePrsFeeInOut win;
        win.Create();
        win.edtInsureType->setText(QStringLiteral("A02"));
        win.SetCaption(GetInsureName(QStringLiteral("A02")) + QStringLiteral("费用报销与领取"));
        win.InitInsureType();
        win.show();
        QCOMPARE(win.ADOQuery->RecordCount(), 0);
        // An empty list ends in a message and opens no preview.
        win.tbPrintClick();
        QCOMPARE(msgs.last().text, QStringLiteral("没有查询结果，不能打印！"));

        QStringList offered;
        {
            // Takes the place of the person picker: it notes who is offered, selects all and
            // accepts. Any other dialog is rejected.
            Dialogs dialogs([&](QDialog* d) {
                auto* picker = qobject_cast<TfrmSelectPerson*>(d);
                if (!picker)
                    return int(QDialog::Rejected);
                // The list is not cleared between the two calls. The first must offer nobody, so
                // what it holds at the end comes from the second.
                for (int r = 0; r < picker->ADOQuery->RecordCount(); ++r)
                    offered << VariantToText(picker->ADOQuery->Value(r, QStringLiteral("PrsID")));
                picker->cxGrid->SelectAll();
                return int(QDialog::Accepted);
            });
            win.tbSelectClick();   // neither company nor client code: an empty picker
            QVERIFY(offered.isEmpty());
            win.edtUnitInsureCode->setText(QStringLiteral("UC2"));
            win.tbSelectClick();
        }
        QCOMPARE(offered, QStringList{"P1"});
        QCOMPARE(win.ADOQuery->RecordCount(), 1);
        // The medical number DP1 and the client code UC2 are copied from the person, and the fee
        // name is the name of the kind.
        QCOMPARE(text(QStringLiteral("select PrsInsureCode||'/'||UnitInsureCode||'/'||FeeName from B_PrsInsureFeeInOut")),
                 QStringLiteral("DP1/UC2/") + GetInsureName(QStringLiteral("A02")));

        // a text that is no number is held as typed until it is typed over
        QVERIFY(win.cxGrid->SetCellText(0, win.cxGrid->ColumnByField(QStringLiteral("DZFee")), QStringLiteral("12元")));
        // Typing over the cell replaces the unusable text, so the save has only a valid amount to
        // write.
        QVERIFY(win.cxGrid->SetCellText(0, win.cxGrid->ColumnByField(QStringLiteral("DZFee")), QStringLiteral("1234567.89")));
        // Still null: an edit reaches the database at tbSaveClick and not when it is typed.
        QVERIFY(GetValue(QStringLiteral("select DZFee from B_PrsInsureFeeInOut")).isNull());
        win.tbSaveClick();
        QCOMPARE(MoneyFromVariant(GetValue(QStringLiteral("select DZFee from B_PrsInsureFeeInOut"))).toString(2),
                 QStringLiteral("1234567.89"));

        // 领取: confirmed, then recorded once
        win.edtLQPrs->setText(QStringLiteral("王五"));
        SetDate(win.edtLQDate, QDate(2026, 6, 1));
        win.edtLQPrsCode->setText(QStringLiteral("320101"));
        msgs.answer(IDOK);
        win.cxButton1Click();
        QCOMPARE(text(QStringLiteral("select BoolLQ||'/'||LQPrs||'/'||LQPrsPrsCode||'/'||LQByOprName from B_PrsInsureFeeInOut")),
                 QStringLiteral("1/王五/320101/李文员"));
        QCOMPARE(win.ADOQuery->RecordCount(), 0);   // it left the uncollected list

        // The collected row shows up again only when all rows are listed, and it has to be current
        // for the second attempt.
        win.rbAll->setChecked(true);
        win.btnSearchClick();
        msgs.clear();
        msgs.answer(IDOK);
        win.edtLQPrs->setText(QStringLiteral("赵六"));
        win.cxButton1Click();
        // The confirmation comes first and the refusal after it, so being already collected is
        // checked after the clerk's OK.
        QCOMPARE(msgs.count(), 2);
        QCOMPARE(msgs.shown()[0].text, QStringLiteral("确定要做实际的领取登记吗？"));
        QCOMPARE(msgs.last().text, QStringLiteral("当前人员已经做了领取！"));
        // 赵六 was typed for the second attempt and must not replace the first collector.
        QCOMPARE(text(QStringLiteral("select LQPrs from B_PrsInsureFeeInOut")), QStringLiteral("王五"));

        // the shipped finance and collection forms of the kind
        QStringList texts;
        // Gathers the text of every page and empties the list at each preview, so the second form
        // cannot pass on texts of the first.
        SetReportPreviewRunner([&](ReportPreviewDialog& d) {
            texts.clear();
            for (int i = 0; i < d.report().pageCount(); ++i)
                for (const report::PageText& t : d.report().pageTexts(i))
                    texts << t.text;
        });
        msgs.clear();
        // The finance form must show the client, the total line and the amount saved above.
        win.pmFinancePrint->trigger();
        for (const QString& shown : {GetInsureName(QStringLiteral("A02")) + QStringLiteral("费用报销到帐明细表"),
                                     QStringLiteral("到帐费用"), QStringLiteral("U1公司"), QStringLiteral("合计"),
                                     QStringLiteral("1234567.89")})
            QVERIFY2(texts.contains(shown), qPrintable(shown + QStringLiteral(" | ") + texts.join(QLatin1Char('|'))));
        // The collection form is checked for the collector and the identity number recorded at the
        // collection.
        win.pmCollectPrint->trigger();
        for (const QString& shown : {GetInsureName(QStringLiteral("A02")) + QStringLiteral("费用领取登记表"),
                                     QStringLiteral("领取人"), QStringLiteral("王五"), QStringLiteral("320101")})
            QVERIFY2(texts.contains(shown), qPrintable(shown + QStringLiteral(" | ") + texts.join(QLatin1Char('|'))));
        QCOMPARE(msgs.count(), 0);

        // the finance form with the register's variables
        report::ReportLayout layout;
        // A bare layout that declares only the two variables, both empty, so the values seen later
        // can only have been set by the register.
        layout.variables = {{QStringLiteral("Opr_Name"), QStringLiteral("''")},
                            {QStringLiteral("InsureType"), QStringLiteral("''")}};
        // The layout is stored under the window's caption, which is why SetCaption was called at
        // the start of the test.
        exec(QStringLiteral("update a_sysreport set Content=? where ReportName=?"),
             {report::WriteLayout(layout), win.Caption()});
        QString opr, kind;
        SetReportPreviewRunner([&](ReportPreviewDialog& d) {
            opr = d.report().variable(QStringLiteral("Opr_Name"));
            kind = d.report().variable(QStringLiteral("InsureType"));
        });
        win.tbPrintClick();
        // The operator and the kind's name arrive as quoted literals, like the year in the yearly
        // print.
        QCOMPARE(opr, QStringLiteral("'李文员'"));
        QCOMPARE(kind, QLatin1Char('\'') + GetInsureName(QStringLiteral("A02")) + QLatin1Char('\''));

        // 撤销 deletes a collected row too
        msgs.answer(IDOK);
        // The row already has BoolLQ 1 at this point; once confirmed, it is removed from the table
        // altogether and not merely marked.
        win.tbCancelClick();
        QCOMPARE(GetValue(QStringLiteral("select count(*) from B_PrsInsureFeeInOut")).toInt(), 0);
    }
};

CORVANE_TEST_MAIN(TestBookWindows)
#include "test_book_windows.moc"
