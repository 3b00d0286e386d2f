// The send and check windows of a client insurance code's month, headless:
// the five sets by exact code, the tool lists and the hand-off to stub tools
// behind the start seam, the code lock, the states of the check windows, the
// A04 insurance month, printing, the receive dialog and the keys.
#include "../insurance/change_fixture.h"
#include "forms/base/form_seams.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "forms/report/report_preview.h"
#include "foundation/lookups.h"
#include "foundation/message_box.h"
#include "foundation/operator.h"
#include "foundation/program_start.h"
#include "foundation/report_layouts.h"
#include "foundation/tool_handoff.h"
#include "insurance_month/logic/month_send.h"
#include "insurance_month/windows/insure_a04_month_send_data.h"
#include "insurance_month/windows/insure_a04_month_send_data_check.h"
#include "insurance_month/windows/insure_month_prepare.h"
#include "insurance_month/windows/insure_month_recv_data.h"
#include "insurance_month/windows/insure_month_send_data.h"
#include "insurance_month/windows/insure_month_send_data_check.h"
#include "platform/report/report_layout.h"
#include "shell/main_form.h"
#include "shell/module_windows.h"
#include "shell/schema/schema_areas.h"
#include "shell_login.h"
#include "test_support.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QSqlQuery>

using namespace changefix;
using monthsend::PersonSet;

namespace {

// The stub tools: what each start got, and the hand-off files as the tool
// found them.
struct StubTools {
    // One start as the stub saw it. Both files are copied at start time because the next hand-off
    // rewrites the export file and the stub itself deletes the receive file.
    struct Start {
        QString program;
        QStringList args;
        QByteArray exportFile, receiveFile;
    };
    std::vector<Start> starts;
    // What the stub reports back to the caller. With false the start is still recorded in starts,
    // so a failed start also adds an entry.
    bool ok = true;
    StubTools()
    {
        // The lambda keeps a pointer to this object, so the destructor has to take the starter out
        // again before the object goes.
        SetProgramStarter([this](const QString& p, const QStringList& a) {
            const auto read = [](const QString& path) {
                QFile f(path);
                // The marker keeps a file that could not be opened apart from one that is there
                // but empty, which reads as an empty array.
                return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
            };
            starts.push_back({p, a, read(handoff::ExportFilePath()), read(handoff::ReceiveFilePath())});
            // Because the token is taken away here, a token seen at a later start must have been
            // written anew for that start.
            QFile::remove(handoff::ReceiveFilePath());   // a receive tool takes its token
            return ok;
        });
    }
    ~StubTools() { SetProgramStarter({}); }
    // Parses the export file of the latest start. There must have been at least one start, since
    // back() on an empty vector is undefined. A text that does not parse only gives a warning
    // here; the comparisons in the test then fail on the fields.
    handoff::ExportHandOff last() const
    {
        handoff::ExportHandOff h;
        QString why;
        if (!handoff::ParseExportHandOff(starts.back().exportFile, QString(), &h, &why))
            qWarning() << why;
        return h;
    }
};

// Selects an entry the way a pick from the list would. A text that is not in the list gives index
// -1, so the check fails. That failure leaves only this helper, and the calling test runs on.
// Setting the index does not emit the user's activated signal, so the tests call the close-up
// handlers themselves.
void choose(QComboBox* box, const QString& text)
{
    box->setCurrentIndex(box->findText(text));
    QVERIFY2(box->currentText() == text, qPrintable(text));
}

QStringList items(QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// Reads one field of all rows in data set order. A data set that is not open gives the same empty
// list as one without rows, and a null value comes out as an empty text.
QStringList column(TQueryDataSet* ds, const QString& field)
{
    QStringList out;
    if (!ds->Active())
        return out;
    for (int r = 0; r < ds->RecordCount(); ++r)
        out << ds->Value(r, field).toString();
    return out;
}

// The data set the tab's grid is showing: the joined one with the person's data or the plain one,
// as the tab's own flag says.
TQueryDataSet* shown(TfrmInsureMonthSendFrame* w, PersonSet set)
{
    auto& t = w->Tab(set);
    return t.gridShowsJoined ? t.joined : t.plain;
}

// Builds a window for one insurance kind. The kind is written first because InitInsureType works
// from it. The code and tool lists are filled at that point, so rows and tool files a test needs
// in them must exist before this call. The caller owns the window.
template <class T>
T* open(const QString& kind)
{
    auto* w = NewForm<T>();
    w->edtInsureType->setText(kind);
    w->setWindowTitle(GetInsureName(kind) + QStringLiteral("窗口"));
    w->InitInsureType();
    return w;
}

// Loads a month as a user would: month, code, button. The code must be in the window's list, which
// depends on the operator and, in the check windows, on the lock.
void load(TfrmInsureMonthSendFrame* w, const QString& month, const QString& code)
{
    w->edtTheMonth->setText(month);
    choose(w->edtUnitInsureCode, code);
    w->btnLoadDataClick();
}

}  // namespace

// Every test gets its own database and program folder from init, filled with the same people,
// codes, month rows and tools for 202504. Tests that need other states add their rows under
// another code or month, so the counts of the common rows stay as they are.
class TestMonthSend : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<TempProgramFolder> folder;
    // A member and not a local, because the login test points the global LoginOperator at it and
    // that pointer outlives the test function.
    TOperator op;

    // Adds a client insurance code of a kind: chargeBy is the operator in charge, lock is '1' for
    // a code held for the check. Send windows are tested with unlocked codes, check windows with
    // locked ones.
    static void code(const QString& kindId, const QString& c, const QString& chargeBy, const QString& lock = QStringLiteral("0"))
    {
        QVERIFY(exec(QStringLiteral("insert into D_InsureTypeCode (InsureID,UnitInsureCode,ChargeBy,boolLock) values (?,?,?,?)"),
                     {kindId, c, chargeBy, lock}));
    }
    // Adds a person of unit U1. Name and code are derived from the id, so P1 becomes P1名 with code
    // P10000; the other helpers build the same values, which keeps the rows of one person
    // consistent.
    static void prs(const QString& id, const QString& birthday)
    {
        QVERIFY(exec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID,UnitName,PrsCode,PrsState,Sex,Birthday,HKKind,"
                                    "inA01Date) values (?,?,'U1','U1公司',?,'在职','男',?,'城镇','2020-01-01')"),
                     {id, id + QStringLiteral("名"), id + QStringLiteral("0000"), birthday}));
    }
    // Adds a person to a kind's month list. The kind is part of the table name, which cannot be
    // bound as a parameter, so it goes in through arg while the values are bound.
    static void monthPrs(const QString& k, const QString& id, const QString& c, const QString& month)
    {
        QVERIFY(exec(QStringLiteral("insert into B_%1MonthPrs (UnitID,UnitName,TheMonth,PrsID,PrsName,prscode,boolInsure,"
                                    "UnitInsureCode,InsureSubType) values ('U1','U1公司',?,?,?,?,'1',?,'城镇职工')")
                         .arg(k),
                     {month, id, id + QStringLiteral("名"), id + QStringLiteral("0000"), c}));
    }
    // Adds a change row and returns the highest ID of the table, which is the row just added. An
    // empty boolDo or effect is stored as null, not as an empty text: the check windows tell their
    // states apart by these two columns.
    static QString changeRow(const QString& k, const QString& id, const QString& c, const QString& month, const QString& addDel,
                             const QString& boolDo, const QString& effect, const QString& changeType = QStringLiteral("新增"))
    {
        exec(QStringLiteral("insert into B_%1PrsChange (UnitID,UnitName,PrsID,PrsName,PrsCode,TheMonth,AddDelType,ChangeType,"
                            "BoolDo,boolEffect,UnitInsureCode,InsureSubType) values ('U1','U1公司',?,?,?,?,?,?,?,?,?,'城镇职工')")
                 .arg(k),
             {id, id + QStringLiteral("名"), id + QStringLiteral("0000"), month, addDel, changeType,
              boolDo.isEmpty() ? QVariant() : QVariant(boolDo), effect.isEmpty() ? QVariant() : QVariant(effect), c});
        return value(QStringLiteral("select max(ID) from B_%1PrsChange").arg(k));
    }
    // Adds a submitted back payment that has not taken effect, with the fixed period
    // 202501-202503. The month is the one it is handled in and is independent of that period.
    static void backPay(const QString& k, const QString& id, const QString& c, const QString& month)
    {
        QVERIFY(exec(QStringLiteral("insert into B_%1MonthBK (Unitid,UnitName,TheMonth,PrsID,PrsName,PrsCode,UnitInsureCode,"
                                    "InsureSubType,InsureMonth,boolSubmit,boolEffect) values ('U1','U1公司',?,?,?,?,?,'城镇职工',"
                                    "'202501-202503','1','0')")
                         .arg(k),
                     {month, id, id + QStringLiteral("名"), id + QStringLiteral("0000"), c}));
    }

private Q_SLOTS:
    // Both calls set up state shared by all tests of the program, so they run once and not in
    // init.
    void initTestCase()
    {
        SetPasswordHashIterations(1000);
        RegisterAllModuleWindows();
    }
    void init()
    {
        db = std::make_unique<TestDatabase>();
        folder = std::make_unique<TempProgramFolder>();
        // The tests start as operator s1 with administrator rights, which is why 3307A, in the
        // charge of s2, is also in his code list.
        operatorIs(QStringLiteral("s1"), true);
        // The kinds come first: open() asks for the kind's name, and the tool names below begin
        // with it.
        kind(QStringLiteral("A01"), QStringLiteral("养老"), QStringLiteral("基数"));
        kind(QStringLiteral("A03"), QStringLiteral("失业"), QStringLiteral("基数"));
        kind(QStringLiteral("A04"), QStringLiteral("工伤"), QStringLiteral("基数"));
        unit(QStringLiteral("U1"));
        // The birthdays are out of step with the ids on purpose of the order checks: P2 (1980) is
        // older than P1 (1990), so an order by birthday gives P2, P1 where an order by id gives
        // P1, P2.
        prs(QStringLiteral("P1"), QStringLiteral("1990-05-01"));
        prs(QStringLiteral("P2"), QStringLiteral("1980-05-01"));
        prs(QStringLiteral("P3"), QStringLiteral("1985-05-01"));
        prs(QStringLiteral("P4"), QStringLiteral("1975-05-01"));
        code(QStringLiteral("A01"), QStringLiteral("3307"), QStringLiteral("s1"));
        code(QStringLiteral("A01"), QStringLiteral("33071"), QStringLiteral("s1"));
        // The one code in the charge of s2. It shows what an operator without administrator rights
        // gets to see.
        code(QStringLiteral("A01"), QStringLiteral("3307A"), QStringLiteral("s2"));
        // the same month of the code and of two codes that begin with it
        monthPrs(QStringLiteral("A01"), QStringLiteral("P1"), QStringLiteral("3307"), QStringLiteral("202504"));
        monthPrs(QStringLiteral("A01"), QStringLiteral("P2"), QStringLiteral("3307"), QStringLiteral("202504"));
        monthPrs(QStringLiteral("A01"), QStringLiteral("P3"), QStringLiteral("33071"), QStringLiteral("202504"));
        monthPrs(QStringLiteral("A01"), QStringLiteral("P4"), QStringLiteral("3307A"), QStringLiteral("202504"));
        const QString month = QStringLiteral("202504");
        changeRow(QStringLiteral("A01"), QStringLiteral("P1"), QStringLiteral("3307"), month, QStringLiteral("增加"), QStringLiteral("1"), QString());
        changeRow(QStringLiteral("A01"), QStringLiteral("P2"), QStringLiteral("3307"), month, QStringLiteral("增加"), QStringLiteral("1"), QString());
        changeRow(QStringLiteral("A01"), QStringLiteral("P3"), QStringLiteral("33071"), month, QStringLiteral("增加"), QStringLiteral("1"), QString());
        changeRow(QStringLiteral("A01"), QStringLiteral("P4"), QStringLiteral("3307A"), month, QStringLiteral("增加"), QStringLiteral("1"), QString());
        // P4 is in the month list under 3307A but is removed under 3307. A removal set for 3307
        // that holds P4 therefore went by the code on the change row, not by the one in the month
        // list.
        changeRow(QStringLiteral("A01"), QStringLiteral("P4"), QStringLiteral("3307"), month, QStringLiteral("减少"), QStringLiteral("1"), QString(),
                  QStringLiteral("中断"));
        backPay(QStringLiteral("A01"), QStringLiteral("P1"), QStringLiteral("3307"), month);
        // the administrator's tool list; a tool whose program is missing is not offered
        for (const char* exe : {"tool_add", "tool_both", "tool_normal", "tool_a04", "tool_recv", "tool_other"})
            folder->writeFile(QLatin1String(exe), "#!/bin/sh\n");
        // The lines cover the cases of the list filter: a name with one set word, a name with two
        // (增加正常), a name without a kind (增加导出), another kind's tool, and 养老补缴导出, whose program
        // file was not written above.
        folder->writeFile(QStringLiteral("InterfaceTools.txt"), "养老增加导出=tool_add\n"
                                                                "养老增加正常导出=tool_both\n"
                                                                "养老正常导出=tool_normal\n"
                                                                "增加导出=tool_other\n"
                                                                "工伤增加导出=tool_a04\n"
                                                                "养老补缴导出=tool_missing\n"
                                                                "养老接收=tool_recv\n"
                                                                "工伤接收=tool_other\n");
    }
    // Runs after a failed test too. The windows are locals of the test functions, so they are gone
    // before the database they read from is closed.
    void cleanup()
    {
        folder.reset();
        db.reset();
    }

    // A window that has not loaded shows (and designs its report over) the
    // set's columns: the text runs as it stands, with no parameter to bind.
    void theEmptySetsRunWithoutParameters()
    {
        using monthsend::SendWindow;
        // All kinds are run, also A02, A05 and A06, for which the fixture has no rows: what counts
        // is that the tables and columns named in the text exist.
        for (SendWindow window : {SendWindow::Send, SendWindow::A04Send, SendWindow::Check, SendWindow::A04Check})
            for (const char* k : {"A01", "A02", "A03", "A04", "A05", "A06"})
                for (PersonSet set : monthsend::kSets) {
                    const QString sql = monthsend::EmptySql(window, QLatin1String(k), set);
                    QVERIFY(!sql.isEmpty());
                    QSqlQuery q(Connection());
                    // The next() must find nothing although the A01 tables hold rows for 202504,
                    // so the text has to shut out rows by itself. The failure message carries the
                    // window, kind, set and SQL, since the loops would otherwise hide which
                    // combination broke.
                    QVERIFY2(q.prepare(sql) && q.exec() && !q.next(),
                             qPrintable(QStringLiteral("%1 %2 %3: %4 (%5)")
                                            .arg(monthsend::WindowKey(window), QLatin1String(k), monthsend::SetWord(set),
                                                 q.lastError().text(), sql)));
                }
    }

    // A plain join of the add set with the back payments would list P1 twice, once for
    // 202501-202503 from init and once for 202409-202410. The tool would then add the person
    // twice.
    void aPersonWithTwoBackPaymentsIsAddedOnce()
    {
        ScriptedMessages msgs;
        StubTools tools;
        // a second back payment of P1 in the month: the first one's period is shown
        QVERIFY(exec(QStringLiteral("insert into B_A01MonthBK (Unitid,UnitName,TheMonth,PrsID,PrsName,PrsCode,UnitInsureCode,"
                                    "InsureSubType,InsureMonth,boolSubmit,boolEffect) values ('U1','U1公司','202504','P1','P1名',"
                                    "'P10000','3307','城镇职工','202409-202410','1','0')")));
        std::unique_ptr<TfrmInsureMonthSendData> w(open<TfrmInsureMonthSendData>(QStringLiteral("A01")));
        load(w.get(), QStringLiteral("202504"), QStringLiteral("3307"));
        auto& add = w->Tab(PersonSet::Add);
        QCOMPARE(column(add.joined, QStringLiteral("PrsID")), (QStringList{QStringLiteral("P1"), QStringLiteral("P2")}));
        // The period kept is that of the row entered first, although 202409-202410 is the earlier
        // one. P2 has no back payment and still stays in the set, with an empty period.
        QCOMPARE(column(add.joined, QStringLiteral("InsureMonth")), (QStringList{QStringLiteral("202501-202503"), QString()}));
        choose(add.cmbInteface, QStringLiteral("养老增加导出"));
        w->cmbAddIntefacePropertiesCloseUp(int(PersonSet::Add));
        // The hand-off is built from the same set, so it also has two ids and not three.
        QCOMPARE(int(tools.last().ids.size()), 2);
    }

    // Follows one window through its life: set-up, a pick before any load, a load, several
    // hand-offs, a failed start, a new set-up and narrowed loads. The steps build on each other,
    // so their order matters.
    void theSendWindowHandsTheLoadedSetToTheTool()
    {
        ScriptedMessages msgs;
        StubTools tools;
        std::unique_ptr<TfrmInsureMonthSendData> w(open<TfrmInsureMonthSendData>(QStringLiteral("A01")));
        auto& add = w->Tab(PersonSet::Add);
        // A tool is offered where its name holds the kind and the set word. 养老增加正常导出 holds two set
        // words and so is in both lists; 增加导出 names no kind and is in neither.
        QCOMPARE(items(add.cmbInteface), (QStringList{QStringLiteral("养老增加导出"), QStringLiteral("养老增加正常导出")}));
        QCOMPARE(items(w->Tab(PersonSet::Normal).cmbInteface), (QStringList{QStringLiteral("养老增加正常导出"), QStringLiteral("养老正常导出")}));
        // The only back payment tool of this kind is the one without a program file.
        QVERIFY(items(w->Tab(PersonSet::BackPay).cmbInteface).isEmpty());
        QCOMPARE(items(w->edtUnitInsureCode), (QStringList{QStringLiteral("3307"), QStringLiteral("33071"), QStringLiteral("3307A")}));

        // before any load: an empty file, the message, no start
        const auto pick = [&](const QString& tool) {
            // Picks a tool and runs the close-up handler. The box must be empty afterwards,
            // whether or not the tool was started, so that the same tool can be picked again.
            choose(add.cmbInteface, tool);
            w->cmbAddIntefacePropertiesCloseUp(int(PersonSet::Add));
            QVERIFY(add.cmbInteface->currentText().isEmpty());
        };
        pick(QStringLiteral("养老增加导出"));
        QCOMPARE(QFileInfo(handoff::ExportFilePath()).size(), 0);
        QCOMPARE(msgs.last().text, QStringLiteral("请首先查询出要处理的数据范围！"));
        QVERIFY(tools.starts.empty());

        // code 3307 exactly: rows of 33071 and 3307A stay out
        load(w.get(), QStringLiteral("202504"), QStringLiteral("3307"));
        QCOMPARE(column(shown(w.get(), PersonSet::Normal), QStringLiteral("PrsID")), (QStringList{QStringLiteral("P1"), QStringLiteral("P2")}));
        // P4 and nobody else: the removal was entered under 3307, while his month row under 3307A
        // plays no part.
        QCOMPARE(column(shown(w.get(), PersonSet::Remove), QStringLiteral("PrsID")), QStringList{QStringLiteral("P4")});
        QCOMPARE(column(shown(w.get(), PersonSet::BackPay), QStringLiteral("PrsID")), QStringList{QStringLiteral("P1")});
        // the add tab with the person's data and the back payment's range
        QCOMPARE(column(add.joined, QStringLiteral("PrsID")), (QStringList{QStringLiteral("P1"), QStringLiteral("P2")}));
        // P2 has no back payment, and the join must keep the row with an empty period instead of
        // dropping it.
        QCOMPARE(column(add.joined, QStringLiteral("InsureMonth")), (QStringList{QStringLiteral("202501-202503"), QString()}));
        QCOMPARE(column(add.joined, QStringLiteral("HKKind")), (QStringList{QStringLiteral("城镇"), QStringLiteral("城镇")}));
        // the tool gets them by unit, then birthday
        const QStringList gridIds = column(add.joined, QStringLiteral("ID"));
        // The grid has P1 before P2. Both are in U1, so the birthday decides for the tool: P2
        // (1980) goes before P1 (1990), and the two ids change places.
        const QStringList addIds{gridIds.at(1), gridIds.at(0)};

        pick(QStringLiteral("养老增加导出"));
        QCOMPARE(int(tools.starts.size()), 1);
        QCOMPARE(tools.starts[0].program, QFileInfo(folder->file(QStringLiteral("tool_add"))).absoluteFilePath());
        // The selection travels in the export file alone; nothing is passed on the command line.
        QVERIFY(tools.starts[0].args.isEmpty());
        handoff::ExportHandOff h = tools.last();
        QCOMPARE(h.window, QStringLiteral("send"));
        QCOMPARE(h.kind, QStringLiteral("A01"));
        QCOMPARE(h.set, QStringLiteral("增加"));
        QCOMPARE(h.month, QStringLiteral("202504"));
        QCOMPARE(h.code, QStringLiteral("3307"));
        QCOMPARE(h.ids, addIds);
        // a tool named with 增加 and 正常 gets the set of the list it was chosen from
        pick(QStringLiteral("养老增加正常导出"));
        QCOMPARE(tools.last().set, QStringLiteral("增加"));
        QCOMPARE(tools.last().ids, addIds);
        // The same tool picked from the normal tab must carry the other set word, so the set comes
        // from the tab and not from the tool's name.
        choose(w->Tab(PersonSet::Normal).cmbInteface, QStringLiteral("养老增加正常导出"));
        w->cmbAddIntefacePropertiesCloseUp(int(PersonSet::Normal));
        QCOMPARE(tools.last().set, QStringLiteral("正常"));
        QCOMPARE(tools.last().ids.size(), 2);

        // a start that fails says so
        tools.ok = false;
        pick(QStringLiteral("养老增加导出"));
        QCOMPARE(msgs.last().text, QStringLiteral("接口程序【养老增加导出】启动失败，请检查程序文件！"));
        tools.ok = true;

        // a new set-up hands nothing over until the next load
        const int started = int(tools.starts.size());
        w->InitInsureType();
        pick(QStringLiteral("养老增加导出"));
        QCOMPARE(msgs.last().text, QStringLiteral("请首先查询出要处理的数据范围！"));
        // The hand-offs above left ids in this file. Size zero shows that it was emptied, so a
        // tool run by hand cannot pick up the old selection.
        QCOMPARE(QFileInfo(handoff::ExportFilePath()).size(), 0);
        QCOMPARE(int(tools.starts.size()), started);

        // a change type narrows the add set; the sub-type is a prefix that matches itself
        load(w.get(), QStringLiteral("202504"), QStringLiteral("3307"));
        // Both add rows of 3307 have the type 新增, the default of changeRow, so nothing is lost by
        // this choice.
        choose(add.cmbChangeType, QStringLiteral("新增"));
        w->ChangeTypeCloseUp(int(PersonSet::Add));
        QCOMPARE(column(add.joined, QStringLiteral("PrsID")).size(), 2);
        // Typed in, not picked: the filter takes the text of the box. No row has this type, so the
        // set must come out empty.
        add.cmbChangeType->setEditText(QStringLiteral("恢复"));
        w->ChangeTypeCloseUp(int(PersonSet::Add));
        QVERIFY(column(add.joined, QStringLiteral("PrsID")).isEmpty());
        // In a LIKE pattern the underscore stands for any character, so an unescaped 城_ would
        // match 城镇职工 and find both rows. Taken literally it matches none.
        w->cmbInsureSubType->setEditText(QStringLiteral("城_"));
        w->btnLoadDataClick();
        QVERIFY(column(shown(w.get(), PersonSet::Normal), QStringLiteral("PrsID")).isEmpty());
        w->cmbInsureSubType->setEditText(QStringLiteral("城镇"));
        w->btnLoadDataClick();
        QCOMPARE(column(shown(w.get(), PersonSet::Normal), QStringLiteral("PrsID")).size(), 2);
    }

    // Takes one code through the hand-over between the two windows: locked in the send window,
    // offered and unlocked in the check window, with the column boolLock read back after the
    // steps.
    void theCodeIsLockedForTheCheckAndUnlockedThere()
    {
        ScriptedMessages msgs;
        std::unique_ptr<TfrmInsureMonthSendData> send(open<TfrmInsureMonthSendData>(QStringLiteral("A01")));
        // a code is only picked from the list
        QTest::keyClick(send->edtUnitInsureCode, Qt::Key_Down);
        // A combo box normally steps on with Down and jumps to an entry on a typed character. Here
        // both keys must leave the index at -1, so that a code is not changed by accident.
        QTest::keyClick(send->edtUnitInsureCode, Qt::Key_3);
        QCOMPARE(send->edtUnitInsureCode->currentIndex(), -1);
        send->btnLockClick();
        QCOMPARE(msgs.last().text, QStringLiteral("请选择单位保险编号！"));
        send->btnLoadDataClick();
        QCOMPARE(msgs.last().text, QStringLiteral("请选择单位保险编号！"));
        choose(send->edtUnitInsureCode, QStringLiteral("3307"));
        // Locking a code that is already locked asks and reports success again. The answer is
        // queued before the click because the question is answered while the handler runs.
        for (int twice = 0; twice < 2; ++twice) {
            msgs.answer(IDYES);
            send->btnLockClick();
            QCOMPARE(msgs.last().text, QStringLiteral("锁定成功！"));
        }
        const QString lockSql = QStringLiteral("select boolLock from D_InsureTypeCode where UnitInsureCode=?");
        QCOMPARE(value(lockSql, {QStringLiteral("3307")}), QStringLiteral("1"));
        // 33071 begins with 3307 and must stay unlocked: the update goes by the exact code.
        QCOMPARE(value(lockSql, {QStringLiteral("33071")}), QStringLiteral("0"));

        // Opened only after the lock, since the check window lists the codes that are locked at
        // its set-up. Of the three codes that is 3307 alone.
        std::unique_ptr<TfrmInsureMonthSendDataCheck> check(open<TfrmInsureMonthSendDataCheck>(QStringLiteral("A01")));
        // The window is never shown here; isVisibleTo asks whether the button would appear if it
        // were.
        QVERIFY(!check->btnLock->isVisibleTo(check.get()));
        QCOMPARE(items(check->edtUnitInsureCode), QStringList{QStringLiteral("3307")});
        check->btnUnLockClick();
        QCOMPARE(msgs.last().text, QStringLiteral("请选择单位保险编号！"));
        choose(check->edtUnitInsureCode, QStringLiteral("3307"));
        // Answering no must leave the lock in place.
        msgs.answer(IDNO);
        check->btnUnLockClick();
        QCOMPARE(value(lockSql, {QStringLiteral("3307")}), QStringLiteral("1"));
        msgs.answer(IDYES);
        check->btnUnLockClick();
        QCOMPARE(msgs.last().text, QStringLiteral("解锁成功！"));
        QCOMPARE(value(lockSql, {QStringLiteral("3307")}), QStringLiteral("0"));
        // the list is rebuilt only at set-up
        QCOMPARE(items(check->edtUnitInsureCode), QStringList{QStringLiteral("3307")});

        // an operator who is no administrator sees the codes in his charge
        operatorIs(QStringLiteral("s2"), false);
        send->InitInsureType();
        QCOMPARE(items(send->edtUnitInsureCode), QStringList{QStringLiteral("3307A")});
    }

    // Puts the same three change rows into A01 and A04 and shows how the two check windows differ:
    // one lists them all with a state, the other lists just the row that took effect.
    void theCheckWindowsShowTheStates()
    {
        ScriptedMessages msgs;
        StubTools tools;
        for (const QString& k : {QStringLiteral("A01"), QStringLiteral("A04")}) {
            // The code is added locked, otherwise the check windows would not offer it. Code 5507
            // and month 202505 keep these rows apart from those of init.
            code(k, QStringLiteral("5507"), QStringLiteral("s1"), QStringLiteral("1"));
            changeRow(k, QStringLiteral("P1"), QStringLiteral("5507"), QStringLiteral("202505"), QStringLiteral("增加"), QString(), QString());
            changeRow(k, QStringLiteral("P2"), QStringLiteral("5507"), QStringLiteral("202505"), QStringLiteral("增加"), QStringLiteral("1"),
                      QStringLiteral("1"));
            changeRow(k, QStringLiteral("P3"), QStringLiteral("5507"), QStringLiteral("202505"), QStringLiteral("增加"), QStringLiteral("1"),
                      QString());
        }
        std::unique_ptr<TfrmInsureMonthSendDataCheck> check(open<TfrmInsureMonthSendDataCheck>(QStringLiteral("A01")));
        load(check.get(), QStringLiteral("202505"), QStringLiteral("5507"));
        auto& add = check->Tab(PersonSet::Add);
        // The rows differ only in BoolDo and boolEffect: null and null, 1 and 1, 1 and null. Each
        // combination gets a state word of its own.
        QCOMPARE(column(add.plain, QStringLiteral("StateName")),
                 (QStringList{QStringLiteral("未成功"), QStringLiteral("成功"), QStringLiteral("未处理")}));
        // the check window hands over every row of its load
        choose(add.cmbInteface, QStringLiteral("养老增加导出"));
        check->cmbAddIntefacePropertiesCloseUp(int(PersonSet::Add));
        QCOMPARE(tools.last().window, QStringLiteral("check"));
        QCOMPARE(tools.last().ids.size(), 3);

        std::unique_ptr<TfrmInsureA04MonthSendDataCheck> a04(open<TfrmInsureA04MonthSendDataCheck>(QStringLiteral("A04")));
        load(a04.get(), QStringLiteral("202505"), QStringLiteral("5507"));
        auto& a04add = a04->Tab(PersonSet::Add);
        // P2 is the row with boolEffect 1. The other two are left out, so there is no state to
        // tell apart and the query has no StateName column.
        QCOMPARE(column(a04add.plain, QStringLiteral("PrsID")), QStringList{QStringLiteral("P2")});
        QCOMPARE(a04add.plain->FieldIndex(QStringLiteral("StateName")), -1);
        choose(a04add.cmbInteface, QStringLiteral("工伤增加导出"));
        a04->cmbAddIntefacePropertiesCloseUp(int(PersonSet::Add));
        QCOMPARE(tools.last().window, QStringLiteral("a04check"));
        QCOMPARE(tools.last().kind, QStringLiteral("A04"));
        // The hand-off follows the narrower set: one id where the A01 window gave three.
        QCOMPARE(tools.last().ids.size(), 1);
    }

    // Uses December, because the insurance month lies two months after the loaded one and has to
    // cross the year.
    void theA04SendWindowCarriesTheInsuranceMonth()
    {
        ScriptedMessages msgs;
        code(QStringLiteral("A04"), QStringLiteral("4401"), QStringLiteral("s1"));
        changeRow(QStringLiteral("A04"), QStringLiteral("P1"), QStringLiteral("4401"), QStringLiteral("202412"), QStringLiteral("增加"),
                  QStringLiteral("1"), QString());
        backPay(QStringLiteral("A04"), QStringLiteral("P1"), QStringLiteral("4401"), QStringLiteral("202412"));
        monthPrs(QStringLiteral("A04"), QStringLiteral("P2"), QStringLiteral("4401"), QStringLiteral("202412"));
        std::unique_ptr<TfrmInsureA04MonthSendData> w(open<TfrmInsureA04MonthSendData>(QStringLiteral("A04")));
        // This window serves a single kind, so it has no panel to choose one and the pointer is
        // null. Code that uses the panel must allow for that.
        QVERIFY(!w->pnlInsureTypeSel);
        load(w.get(), QStringLiteral("202412"), QStringLiteral("4401"));
        // 202412 plus two months is 202502; adding 2 to the number would give 202414. The back
        // payment tab shows the same month and not the row's own period 202501-202503.
        QCOMPARE(column(w->Tab(PersonSet::Add).joined, QStringLiteral("InsureMonth1")), QStringList{QStringLiteral("202502")});
        QCOMPARE(column(w->Tab(PersonSet::BackPay).plain, QStringLiteral("InsureMonth1")), QStringList{QStringLiteral("202502")});
        // On this tab the grid shows the plain set, without the person's data.
        QVERIFY(!w->Tab(PersonSet::Normal).gridShowsJoined);
        QCOMPARE(column(w->Tab(PersonSet::Normal).plain, QStringLiteral("PrsID")), QStringList{QStringLiteral("P2")});
        // printing without a report type takes the layout of -1
        SetReportPreviewRunner([](ReportPreviewDialog&) {});
        w->PrintClick(int(PersonSet::Normal));
        SetReportPreviewRunner({});
        // The number in the file name is the index of the report type, -1 when none is chosen. No
        // such layout is stored, so the message names the file.
        QVERIFY(msgs.last().text.contains(QStringLiteral("A04人员-1.rls")));
    }

    // Goes through the print checks in the order the window makes them: rows in the grid, then a
    // report type, then the layout. The report types are dictionary entries and the layout name
    // ends in the entry's index.
    void theTabsPrintTheirLayouts()
    {
        ScriptedMessages msgs;
        code(QStringLiteral("A03"), QStringLiteral("5501"), QStringLiteral("s1"));
        // The order of entry gives the index: 花名册 is 0 and 申报表 is 1. Only the layout of index 1 is
        // stored below.
        for (const char* v : {"花名册", "申报表"})
            QVERIFY(exec(QStringLiteral("insert into D_BaseDict (DictType,DictValue) values ('A03减少人员报表类型',?)"), {QString::fromUtf8(v)}));
        changeRow(QStringLiteral("A03"), QStringLiteral("P4"), QStringLiteral("5501"), QStringLiteral("202504"), QStringLiteral("减少"),
                  QStringLiteral("1"), QString(), QStringLiteral("中断"));
        report::ReportLayout layout;
        // The layout has to declare the variable; the preview check later reads from it the kind's
        // name that the window put in.
        layout.variables.push_back({QStringLiteral("InsureType"), QStringLiteral("''")});
        const QString file = folder->file(QStringLiteral("stored.rls"));
        QVERIFY(report::SaveLayoutFile(file, layout));
        QCOMPARE(StoreReportLayout(QStringLiteral("A03减少1"), file, QVariant()), StoreLayoutResult::Stored);

        std::unique_ptr<TfrmInsureMonthSendData> w(open<TfrmInsureMonthSendData>(QStringLiteral("A03")));
        auto& del = w->Tab(PersonSet::Remove);
        QCOMPARE(items(del.cmbOrder), (QStringList{QStringLiteral("花名册"), QStringLiteral("申报表")}));
        // nothing loaded: the empty grid refuses
        w->PrintClick(int(PersonSet::Remove));
        QCOMPARE(msgs.last().text, QStringLiteral("没有查询结果，不能打印！"));
        load(w.get(), QStringLiteral("202504"), QStringLiteral("5501"));
        w->PrintClick(int(PersonSet::Remove));
        QCOMPARE(msgs.last().text, QStringLiteral("请选择报表后继续！"));
        // The box can be typed in. A text that is not an entry has no index to build a layout name
        // from, so it counts as no choice.
        del.cmbOrder->setEditText(QStringLiteral("没有的格式"));
        w->PrintClick(int(PersonSet::Remove));
        QCOMPARE(msgs.last().text, QStringLiteral("请选择报表后继续！"));
        w->PrintClick(int(PersonSet::BackPay));
        QCOMPARE(msgs.last().text, QStringLiteral("没有查询结果，不能打印！"));

        QString insureType;
        // Starts at -1 so that a preview that never ran is not taken for a report without rows.
        int rows = -1, shownCount = 0;
        SetReportPreviewRunner([&](ReportPreviewDialog& d) {
            ++shownCount;
            insureType = d.report().variable(QStringLiteral("InsureType"));
            rows = d.report().data().rowCount();
            // A field the change row insert does not fill: the report runs over the data with the
            // person's columns.
            QVERIFY(d.report().data().fieldIndex(QStringLiteral("InInsureDate")) >= 0);
        });
        const int before = msgs.count();
        choose(del.cmbOrder, QStringLiteral("申报表"));
        w->PrintClick(int(PersonSet::Remove));
        // With a stored layout the print must go through without any message.
        QCOMPARE(msgs.count(), before);
        QCOMPARE(shownCount, 1);
        QVERIFY(insureType.contains(QStringLiteral("失业")));
        QCOMPARE(rows, 1);
        // Printing wrote the stored layout out to the file it is loaded from.
        QVERIFY(QFile::exists(ReportFilePath(QStringLiteral("A03减少1"))));
        // a layout that is not stored: said, and printed as a plain table
        choose(del.cmbOrder, QStringLiteral("花名册"));
        w->PrintClick(int(PersonSet::Remove));
        SetReportPreviewRunner({});
        QCOMPARE(msgs.last().text, QStringLiteral("报表文件【%1】不存在，请根据类似文件复制一个新文件作为模版，然后打印或设计！")
                                       .arg(ReportFilePath(QStringLiteral("A03减少0"))));
        // The message does not stop the print: the preview ran a second time.
        QCOMPARE(shownCount, 2);
    }

    // The preparation window prints by tab number and loads by unit and month, where the send
    // windows go by set and code.
    void thePreparationWindowPrintsItsTabs()
    {
        ScriptedMessages msgs;
        for (const char* v : {"花名册", "申报表", "缴费表"})
            QVERIFY(exec(QStringLiteral("insert into D_BaseDict (DictType,DictValue) values ('A01正常人员报表类型',?)"), {QString::fromUtf8(v)}));
        std::unique_ptr<TfrmInsureMonthPrePare> w(NewForm<TfrmInsureMonthPrePare>());
        w->edtInsureType->setText(QStringLiteral("A01"));
        w->InitInsureType();
        // The box takes no typed text here, so the case of a name outside the list cannot arise.
        QVERIFY(!w->cmbOrder[0]->isEditable());
        QCOMPARE(items(w->cmbOrder[0]).size(), 3);
        w->LoadUnitMonth(QStringLiteral("U1"), QStringLiteral("202504"));
        // The unit has no rows on this tab, so the print stops before any layout is looked for.
        w->PrintClick(4);
        QCOMPARE(msgs.last().text, QStringLiteral("没有查询结果，不能打印！"));
        int rows = -1;
        bool personData = false;
        SetReportPreviewRunner([&](ReportPreviewDialog& d) {
            rows = d.report().data().rowCount();
            personData = d.report().data().fieldIndex(QStringLiteral("HKKind")) >= 0 &&
                         d.report().data().fieldIndex(QStringLiteral("InInsureDate")) >= 0;
        });
        // Index 2, the third entry, gives the layout A01人员2.rls. It is not stored, so the message
        // names it and the preview still runs.
        w->cmbOrder[0]->setCurrentIndex(2);
        w->PrintClick(0);
        SetReportPreviewRunner({});
        QVERIFY(msgs.last().text.contains(QStringLiteral("A01人员2.rls")));
        // P1 to P4 are under three different codes but all in U1, and the load is by unit, so all
        // four are printed.
        QCOMPARE(rows, 4);
        QVERIFY(personData);
    }

    // The reading side of the hand-off: from the file alone a tool rebuilds the filter and runs
    // the joined query itself. If writer and reader drift apart, the tool would work on other
    // people than the user saw.
    void aHandOffNamesTheLoadTheToolSelectsAgain()
    {
        ScriptedMessages msgs;
        StubTools tools;
        std::unique_ptr<TfrmInsureMonthSendData> w(open<TfrmInsureMonthSendData>(QStringLiteral("A01")));
        load(w.get(), QStringLiteral("202504"), QStringLiteral("3307"));
        choose(w->Tab(PersonSet::Normal).cmbInteface, QStringLiteral("养老正常导出"));
        w->cmbAddIntefacePropertiesCloseUp(int(PersonSet::Normal));
        monthsend::SendFilter f;
        // Starts with a different set, so the check below shows that the function wrote it.
        PersonSet set = PersonSet::Add;
        QVERIFY(monthsend::FilterOfHandOff(tools.last(), &f, &set));
        QVERIFY(set == PersonSet::Normal);
        SqlParams params;
        QSqlQuery q(Connection());
        QVERIFY(OpenQuery(q, monthsend::JoinedSql(f, set, &params), params));
        QStringList ids;
        while (q.next())
            ids << q.value(QStringLiteral("ID")).toString();
        // Lists are compared, so the order by unit and birthday must match as well as the ids.
        QCOMPARE(ids, tools.last().ids);
    }

    // A receive tool gets a token file with the word Yes instead of a list of ids. Closing up the
    // list is what starts it.
    void theReceiveDialogStartsTheKindsReceiveTools()
    {
        ScriptedMessages msgs;
        StubTools tools;
        std::unique_ptr<TfrmInsureMonthRecvData> w(NewForm<TfrmInsureMonthRecvData>());
        w->edtInsureType->setText(QStringLiteral("A01"));
        // There is no set-up call here: the kind is written first, and the tool list is there once
        // the dialog is shown.
        w->show();
        QCOMPARE(items(w->cmbNormalInteface), QStringList{QStringLiteral("养老接收")});
        // The stub removes the token at the first start, so Yes at the second one means that the
        // dialog writes it for each start.
        for (int twice = 0; twice < 2; ++twice) {
            choose(w->cmbNormalInteface, QStringLiteral("养老接收"));
            w->cmbNormalIntefacePropertiesCloseUp();
            QCOMPARE(tools.starts.back().receiveFile, QByteArray("Yes"));
        }
        QCOMPARE(int(tools.starts.size()), 2);
        // The fourth button is kind A04. Choosing it must change the title and refill the tool
        // list, or a tool of the old kind could be started under the new title.
        w->rbType[3]->setChecked(true);
        QCOMPARE(w->windowTitle(), QStringLiteral("工伤每月保险数据接收"));
        QCOMPARE(items(w->cmbNormalInteface), QStringList{QStringLiteral("工伤接收")});
        // the list takes no typed key, but Esc closes the dialog from it
        w->cmbNormalInteface->setFocus();
        QTest::keyClick(w->cmbNormalInteface, Qt::Key_Down);
        QTest::keyClick(w->cmbNormalInteface, Qt::Key_G);
        // Down and a letter must not select a tool, since a selection here leads to a start.
        QCOMPARE(w->cmbNormalInteface->currentIndex(), -1);
        QVERIFY(w->isVisible());
        QTest::keyClick(w->cmbNormalInteface, Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        // Still the two starts from above: neither the keys nor closing the dialog started a tool.
        QCOMPARE(int(tools.starts.size()), 2);
    }

    // Goes through the real login and main window to check that each module key leads to the right
    // window class, title and kind.
    void theKeysOpenTheirWindows()
    {
        ScriptedMessages msgs;
        LoginOperator = &op;
        // Clears the operator that init set, so that the login has to fill it.
        OperatorInfo = TOperatorInfo();
        // Done before the main window exists, because the loop below takes the active sub-window
        // to be the one it has just opened.
        ExecSQLCmd(QStringLiteral("update A_SysPara set SettingValue='0' where SettingName='AlertAutoPopup'"));
        QVERIFY(LoginThroughWindow(QStringLiteral("admin"), AdminInitialPassword()));
        Tfrm_main main;
        main.show();
        // The A04 keys must lead to the A04 windows, the other kinds to the common ones. The A00
        // key has to stay last: the chooser check after the loop uses the sub-window left active.
        const struct {
            const char* key;
            const char* title;
            monthsend::SendWindow window;
        } keys[] = {{"frmA01InsureMonthSendData", "养老每月保险数据上报", monthsend::SendWindow::Send},
                    {"frmA04InsureMonthSendData", "工伤每月保险数据上报", monthsend::SendWindow::A04Send},
                    {"frmA03InsureMonthSendDataCheck", "失业每月保险费用核对确认", monthsend::SendWindow::Check},
                    {"frmA04InsureMonthSendDataCheck", "工伤每月保险费用核对确认", monthsend::SendWindow::A04Check},
                    {"frmA00InsureMonthSendData", "养老每月保险数据上报", monthsend::SendWindow::Send}};
        for (const auto& k : keys) {
            main.OpenModule(&main, QLatin1String(k.key));
            QMdiSubWindow* sub = main.findChild<QMdiArea*>()->activeSubWindow();
            QVERIFY2(sub, k.key);
            // All four window classes share this base, so one cast serves the whole table;
            // Window() then tells which one it is.
            auto* w = qobject_cast<TfrmInsureMonthSendFrame*>(sub->widget());
            QVERIFY2(w, k.key);
            QCOMPARE(w->windowTitle(), QString::fromUtf8(k.title));
            QVERIFY(w->Window() == k.window);
            QVERIFY(!w->edtTheMonth->text().isEmpty());
        }
        auto* chooser = qobject_cast<TfrmInsureMonthSendFrame*>(main.findChild<QMdiArea*>()->activeSubWindow()->widget());
        // The key A00 names no kind: the window shows the panel to choose one and begins with A01.
        QVERIFY(chooser->pnlInsureTypeSel->isVisibleTo(chooser));
        QCOMPARE(chooser->InsureType(), QStringLiteral("A01"));
        int dialogs = 0;
        // The dialog would block the test in its own event loop. The runner receives it instead,
        // looks at it and returns at once.
        SetDialogRunner([&](QDialog* d) {
            ++dialogs;
            auto* recv = qobject_cast<TfrmInsureMonthRecvData*>(d);
            if (!recv)
                return 0;
            // QCOMPARE leaves on failure with a bare return, which does not compile in a lambda
            // that returns int. The inner lambda returns nothing and so can hold it.
            [&] { QCOMPARE(recv->windowTitle(), QStringLiteral("养老每月保险数据接收")); }();
            return 0;
        });
        main.OpenModule(&main, QStringLiteral("frmA01InsureMonthRecvData"));
        SetDialogRunner({});
        // Counts other dialogs as well, so an unexpected one would also fail here.
        QCOMPARE(dialogs, 1);
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the moc output
// has to be included below for its meta-object code to be built.
CORVANE_TEST_MAIN(TestMonthSend)
#include "test_month_send.moc"
