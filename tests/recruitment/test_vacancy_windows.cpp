/*
 * Operates the recruitment windows by calling their click handlers, then compares lists, grids,
 * captions and message texts with the tables behind them. Rows are seeded by plain SQL before the
 * window reads them. Message boxes take answers queued beforehand, so an answer has to be given
 * before the call that asks, and modal dialogs are handed to a runner that fills in their fields.
 * The database and the operator are set up anew for a test and reached through globals. Another
 * clerk's work is a commit on a second connection, placed between showing a list and acting on it.
 */
#include "forms/base/date_edit.h"
#include "forms/base/form_seams.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "forms/sheets/sheet_forms.h"
#include "foundation/dialect.h"
#include "foundation/message_box.h"
#include "foundation/operator.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "recruitment/windows/app_job.h"
#include "recruitment/windows/arch.h"
#include "recruitment/windows/job_info.h"
#include "recruitment/windows/prs_job_info.h"
#include "recruitment/windows/zp_in_sys.h"
#include "shell/main_form.h"
#include "system/windows/work_gk.h"
#include "shell/module_windows.h"
#include "shell/schema/schema_areas.h"
#include "cell_typing.h"
#include "shell_login.h"
#include "test_support.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QFile>
#include <QFormLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <functional>

// The vacancy, application and vacancy query windows, headless.
namespace vacancy_windows_test {

// Replaces the way dialogs are run for as long as the object lives: the given function receives
// the dialog and returns its result code in place of a user. The destructor installs an empty
// runner, not the one that was there before, so two of these must not overlap.
struct RunDialogs {
    explicit RunDialogs(DialogRunner runner) { SetDialogRunner(std::move(runner)); }
    ~RunDialogs() { SetDialogRunner({}); }
};

QString serverDay(int offset) { return GetServerQDate().addDays(offset).toString(Qt::ISODate); }

// Inserts the vacancy directly, which lets the test choose the number that SaveVacancy would
// otherwise assign. validDays counts from today: 0 is the last valid day, -1 expired yesterday.
// The company's name is fixed, whatever unitId is given.
void addJob(const QString& jobId, const QString& station, int validDays, const QString& unitId = QStringLiteral("Z00001"))
{
    ExecSQLCmd(QStringLiteral("insert into b_jobinfo (JobID,UnitID,UnitName,WorkStation,JobType,IssueDate,OutOfDate) "
                              "values (?,?,'华信劳务',?,'劳务派遣',?,?)"),
               {jobId, unitId, station, GetServerQDate().addDays(-30), GetServerQDate().addDays(validDays)});
}

// Places the application under J1. The fourth flag goes to Succeed, not to Pass4, and flags left
// out are bound as null strings: {"1","1"} means interview and medical check passed, with nothing
// decided after that.
void addApp(const QString& prsId, const QString& name, const QString& code, const QStringList& flags)
{
    ExecSQLCmd(QStringLiteral("insert into B_AppJob (JobID,PrsID,PrsName,PrsCode,WorkStation,Pass1,Pass2,Pass3,Succeed) "
                              "values ('J1',?,?,?,'焊工',?,?,?,?)"),
               {prsId, name, code, flags.value(0), flags.value(1), flags.value(2), flags.value(3)});
}

// A side panel as the clerk reads it: the tabs; the checks of 快捷定位 in
// their order ("+" ticked); the rows of the vacancy conditions in their
// order ("*" where 求职性质 takes typed text, "+" a ticked check).
QString sidePanel(QWidget* w, const char* tabsName)
{
    auto* tabs = w->findChild<QTabWidget*>(QLatin1String(tabsName));
    // The returned text matches no expected panel, so a missing tab control fails the comparison
    // instead of crashing on the page lookups below.
    if (!tabs || tabs->count() < 2)
        return QStringLiteral("no side pages");
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i)
        captions << tabs->tabText(i);
    QStringList checks;
    // A std::function is used because the lambda has to call itself for nested layouts. Items are
    // visited in layout order, so the string records the order the clerk sees. Spacers have no
    // widget, and the cast simply gives null for them.
    std::function<void(QLayout*)> walk = [&](QLayout* l) {
        for (int i = 0; i < l->count(); ++i) {
            if (QLayout* inner = l->itemAt(i)->layout())
                walk(inner);
            else if (auto* c = qobject_cast<QCheckBox*>(l->itemAt(i)->widget()))
                checks << c->objectName() + (c->isChecked() ? QStringLiteral("+") : QString());
        }
    };
    walk(tabs->widget(0)->layout());
    QStringList rows;
    auto* form = qobject_cast<QFormLayout*>(tabs->widget(1)->layout());
    // A form row has either a label and a field or one spanning widget, so an item can be missing
    // for a role. Null is passed on, and the casts in the loop below accept it.
    auto widgetAt = [form](int r, QFormLayout::ItemRole role) {
        const QLayoutItem* item = form->itemAt(r, role);
        return item ? item->widget() : nullptr;
    };
    // If the second page has no form layout, form is null and the loop does not start, which
    // leaves the last part of the result empty.
    for (int r = 0; form && r < form->rowCount(); ++r) {
        QString row;
        if (auto* label = qobject_cast<QLabel*>(widgetAt(r, QFormLayout::LabelRole)))
            row = label->text();
        if (auto* c = qobject_cast<QComboBox*>(widgetAt(r, QFormLayout::FieldRole)); c && c->isEditable()
            && c->objectName() == QLatin1String("cmbJobType"))
            row += QLatin1Char('*');
        // A check box takes the whole row, so its own caption stands in for the label text.
        if (auto* c = qobject_cast<QCheckBox*>(widgetAt(r, QFormLayout::SpanningRole)))
            row = c->text() + (c->isChecked() ? QStringLiteral("+") : QString());
        if (!row.isEmpty())
            rows << row;
    }
    // The parts are joined as tabs, checks and rows with slashes between them. A panel could read
    // "快捷定位|岗位查找/chkJob+/招聘岗位,求职性质*".
    return captions.join(QLatin1Char('|')) + QLatin1Char('/') + checks.join(QLatin1Char(',')) + QLatin1Char('/') +
           rows.join(QLatin1Char(','));
}

}  // namespace vacancy_windows_test

using namespace vacancy_windows_test;

// Tests the windows one by one and inside the main form. Windows opened through the main form
// belong to its MDI area; those made with NewForm are owned by the test, which must delete them
// before cleanup drops the database.
class TestVacancyWindows : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    // LoginOperator points at this member while a test runs, so it has to outlive the windows that
    // a test creates.
    TOperator op;

    static QString text(const QString& sql, const SqlParams& p = {}) { return GetFieldValue(sql, p, QString()); }
    static int count(const QString& sql, const SqlParams& p = {}) { return GetValue(sql, p).toInt(); }
    void fromSecondConnection(const QString& sql)
    {
        const QString name = QStringLiteral("vacancy_window_second_clerk");
        {
            // The query and the handle must be gone before removeDatabase is called, hence the
            // inner block. Without a transaction the statement is committed at once, so the window
            // meets the change at its next access to the database.
            QSqlDatabase other = QSqlDatabase::cloneDatabase(Connection(), name);
            QVERIFY(other.open());
            QSqlQuery q(other);
            QVERIFY2(q.exec(sql), qPrintable(sql));
            other.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    // Rows are found by person because the position in the grid depends on the stage and on
    // reloads. The result is -1 if the person is not listed.
    static int rowOf(TQueryDataSet* ds, const QString& prsId) { return ds->Locate(QStringLiteral("PrsID"), prsId); }

private Q_SLOTS:
    // Runs once before the first test. The module windows must be registered before a test passes
    // a key such as frmAppJob to OpenModule, and the low iteration count cuts the hashing work of
    // the logins.
    void initTestCase()
    {
        SetPasswordHashIterations(1000);
        RegisterAllModuleWindows();
    }
    // Runs before each test. The operator is an administrator, and the windows find it through the
    // two globals set here, so this must come before a form is created.
    void init()
    {
        db = std::make_unique<TestDatabase>();
        LoginOperator = &op;
        OperatorInfo = TOperatorInfo();
        OperatorInfo.OprCode = QStringLiteral("clerk");
        OperatorInfo.OprName = QStringLiteral("李文员");
        OperatorInfo.IfAdmin = QStringLiteral("1");
        OperatorInfo.GroupInfo.GrpCode = QStringLiteral("000");
        // Several tests count messages or ask for the active MDI window. An alert that popped up
        // by itself would disturb both, so the setting is turned off before a main window is
        // shown.
        ExecSQLCmd(QStringLiteral("update A_SysPara set SettingValue='0' where SettingName='AlertAutoPopup'"));
        // The second company gets no vacancies in these tests, which makes the difference between
        // the full company list and the one limited to companies with vacancies visible.
        ExecSQLCmd(QStringLiteral("insert into E_ZPUnit (UnitID,UnitName) values ('Z00001','华信劳务'),('Z00002','恒达人力')"));
    }
    void cleanup()
    {
        LoginOperator = nullptr;
        db.reset();
    }

    // The edit dialogs, long as they are, open within the screen: their frame,
    // bottom edge and buttons stand on it, their fields scroll inside.
    void editDialogsStandOnTheScreen()
    {
        ScriptedMessages msgs;
        // The available geometry leaves out areas reserved by the desktop, such as a task bar, so
        // it is stricter than the screen's full size.
        const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
        // The frame includes the window decoration, which is known only after the window has been
        // exposed, hence the wait before measuring. A failed check leaves just this lambda, but
        // the failure is still recorded for the test.
        const auto check = [&](TfrmEntryForm* f) {
            f->show();
            QVERIFY(QTest::qWaitForWindowExposed(f));
            const QRect frame = f->frameGeometry();
            const QString where = f->windowTitle() + QStringLiteral(" %1,%2 %3x%4")
                                                         .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
            QVERIFY2(free.contains(frame), qPrintable(where));
            QVERIFY(!f->findChildren<QScrollArea*>().isEmpty());
            f->close();
        };
        std::unique_ptr<TfrmZPJobInfoMainten> vacancy(NewForm<TfrmZPJobInfoMainten>());
        check(vacancy.get());
        std::unique_ptr<TfrmZPPrsJobInfoMainten> application(NewForm<TfrmZPPrsJobInfoMainten>());
        check(application.get());
        std::unique_ptr<TfrmArchMainten> supplier(NewForm<TfrmArchMainten>());
        check(supplier.get());
    }

    // The eight keys open their windows; a stage key re-targets the open one.
    void keysOpenAndRetarget()
    {
        ScriptedMessages msgs;
        QVERIFY(LoginThroughWindow(QStringLiteral("admin"), AdminInitialPassword()));
        Tfrm_main w;
        w.show();
        auto* mdi = w.findChild<QMdiArea*>();
        // Eight keys lead to three window classes, because the six application keys share one.
        // That is why three MDI windows are open at the end and not eight.
        const QList<QPair<const char*, const char*>> keys{
            {"frmJobInfo", "TfrmZPJobInfo"},     {"frmZPJobInfoSearch", "TfrmZPJobInfoSearch"},
            {"frmAppJob", "TfrmZPAppJob"},       {"frmAppJobPass1", "TfrmZPAppJob"},
            {"frmAppJobPass2", "TfrmZPAppJob"},  {"frmAppJobPass3", "TfrmZPAppJob"},
            {"frmAppJobPass4", "TfrmZPAppJob"},  {"frmAppJobSucceed", "TfrmZPAppJob"}};
        for (const auto& k : keys) {
            w.OpenModule(&w, QLatin1String(k.first));
            QVERIFY2(mdi->activeSubWindow(), k.first);
            QCOMPARE(QString::fromLatin1(mdi->activeSubWindow()->widget()->metaObject()->className()), QLatin1String(k.second));
        }
        QCOMPARE(msgs.count(), 0);
        // The last key opened was the hiring stage, so the shared window now stands in stage "9"
        // with its fee panel and splitter shown.
        auto* app = qobject_cast<TfrmZPAppJob*>(mdi->activeSubWindow()->widget());
        QVERIFY(app);
        QCOMPARE(app->Caption(), QStringLiteral("招聘录用"));
        QCOMPARE(app->edtStep->text(), QStringLiteral("9"));
        QVERIFY(!app->pnlFee->isHidden() && !app->splFeePnl->isHidden());
        // The window that is already open must change its mode, so the pointer taken above stays
        // in use and the number of MDI windows stays at 3. Registration clears the stage, hides
        // the fee panel and offers adding in place of saving.
        w.OpenModule(&w, QStringLiteral("frmAppJob"));
        QCOMPARE(mdi->subWindowList().size(), 3);
        QCOMPARE(app->Caption(), QStringLiteral("求职登记"));
        QVERIFY(app->edtStep->text().isEmpty());
        QVERIFY(app->pnlFee->isHidden() && app->splFeePnl->isHidden());
        QVERIFY(!app->bbSave->isVisible() && app->bbAdd->isVisible());
        // Reaches a stage by its number instead of by a module key. The buttons swap back: saving
        // is offered and adding is not.
        w.OpenRecruitStage(QStringLiteral("3"));
        QCOMPARE(app->Caption(), QStringLiteral("招聘培训"));
        QCOMPARE(app->edtStep->text(), QStringLiteral("3"));
        QVERIFY(app->bbSave->isVisible() && !app->bbAdd->isVisible());
    }

    // A stage's pending change with another stage's key: dropped without a
    // question, nothing written (another clerk took back the interview
    // meanwhile). The close asks; 是 writes what can be written and tells
    // the change another clerk's work closed, which is let go.
    void anotherStageKeyDropsThePendingChanges()
    {
        ScriptedMessages msgs;
        addJob(QStringLiteral("J1"), QStringLiteral("焊工"), 30);
        // Three people have passed the interview, so the medical stage lists all three. Their
        // later marks are open and can be ticked.
        addApp(QStringLiteral("P1"), QStringLiteral("甲"), QStringLiteral("410105198506123017"), {QStringLiteral("1")});
        addApp(QStringLiteral("P2"), QStringLiteral("乙"), QStringLiteral("410105198703154012"), {QStringLiteral("1")});
        addApp(QStringLiteral("P3"), QStringLiteral("丙"), QStringLiteral("410105199001017777"), {QStringLiteral("1")});
        QVERIFY(LoginThroughWindow(QStringLiteral("admin"), AdminInitialPassword()));
        Tfrm_main main;
        main.show();
        auto* mdi = main.findChild<QMdiArea*>();
        main.OpenModule(&main, QStringLiteral("frmAppJobPass2"));
        // A QPointer turns null when the window is deleted, so a later check would notice if a
        // stage key had replaced the window.
        QPointer<TfrmZPAppJob> w = qobject_cast<TfrmZPAppJob*>(mdi->activeSubWindow()->widget());
        QVERIFY(w);
        TDataGrid* g = w->cxGridApp;
        // The company must be chosen first, because that fills the vacancy list from which the
        // second click takes its row. A change of stage requires both clicks again.
        const auto listVacancy = [&] {
            w->UnitClick(0);
            w->VacancyClick(0);
        };
        listVacancy();
        QCOMPARE(w->qryApp->RecordCount(), 3);
        const int pass2 = g->ColumnByField(QStringLiteral("Pass2"));
        // The tick is held in the grid and has not reached the table. Then the interview is taken
        // back on the second connection, so an attempt to save this tick would have something to
        // report.
        QVERIFY(g->SetTicked(rowOf(w->qryApp, QStringLiteral("P1")), true, pass2));
        fromSecondConnection(QStringLiteral("update B_AppJob set Pass1='0' where PrsID='P1'"));
        // Earlier messages are cleared, so the count of 0 speaks for the stage key alone: no
        // question and no refusal.
        msgs.clear();
        main.OpenModule(&main, QStringLiteral("frmAppJobPass3"));
        QCOMPARE(msgs.count(), 0);
        QCOMPARE(w->Caption(), QStringLiteral("招聘培训"));
        QVERIFY(!g->HasHeldEdits());
        // A mark that was never set can be NULL, and coalesce makes it comparable with an empty
        // string.
        QCOMPARE(text(QStringLiteral("select coalesce(Pass2,'') from B_AppJob where PrsID='P1'")), QString());

        main.OpenModule(&main, QStringLiteral("frmAppJobPass2"));
        listVacancy();
        // P1's interview mark is now "0", so the medical stage no longer lists that person and two
        // remain.
        QCOMPARE(w->qryApp->RecordCount(), 2);
        QVERIFY(g->SetTicked(rowOf(w->qryApp, QStringLiteral("P2")), true, pass2));
        QVERIFY(g->SetTicked(rowOf(w->qryApp, QStringLiteral("P3")), true, pass2));
        // P3 passes the training while the tick for the medical check is still pending, which
        // closes that mark against the change.
        fromSecondConnection(QStringLiteral("update B_AppJob set Pass3='1' where PrsID='P3'"));
        msgs.clear();
        // The answer is queued before Close because the question is asked inside that call. Unlike
        // the save button, which refuses the whole set, saving on close writes what it can: P2 is
        // stored and P3 is reported, which makes two messages.
        msgs.answer(IDYES);   // 更改未保存，是否保存？
        QVERIFY(w->Close());
        QCOMPARE(msgs.shown().front().text, QStringLiteral("更改未保存，是否保存？"));
        QCOMPARE(msgs.count(), 2);
        QVERIFY2(msgs.last().text.startsWith(QStringLiteral("丙的后续环节已经通过！\n以下输入未保存：")), qPrintable(msgs.last().text));
        // Reads both marks in one statement: "1/" means that P2 was written and P3 was not.
        QCOMPARE(text(QStringLiteral("select coalesce(Pass2,'')||'/'||(select coalesce(Pass2,'') from B_AppJob where PrsID='P3') "
                                     "from B_AppJob where PrsID='P2'")),
                 QStringLiteral("1/"));
    }

    // Columns per mode, the stage lock, the import, the save and its race,
    // and closing with pending changes.
    void stagesInTheApplicationWindow()
    {
        ScriptedMessages msgs;
        // The seeded marks explain the numbers in the mode table: four applications in all, three
        // with the interview passed, two with the medical check passed, none with the training
        // passed. Medical therefore lists 3, training 2 and hiring 0.
        addJob(QStringLiteral("J1"), QStringLiteral("焊工"), 30);
        addApp(QStringLiteral("P1"), QStringLiteral("陈晓雯"), QStringLiteral("410105198506123017"),
               {QStringLiteral("1"), QStringLiteral("1")});
        addApp(QStringLiteral("P2"), QStringLiteral("王建国"), QStringLiteral("410105198703154012"),
               {QStringLiteral("1"), QStringLiteral("1")});
        addApp(QStringLiteral("P3"), QStringLiteral("李明"), QStringLiteral("410105199001017777"), {QStringLiteral("1")});
        addApp(QStringLiteral("P4"), QStringLiteral("赵强"), QStringLiteral("410105199202027777"), {});
        QPointer<TfrmZPAppJob> w(NewForm<TfrmZPAppJob>());
        w->show();
        TDataGrid* g = w->cxGridApp;
        // Describes the grid as the visible stage columns, a bar, and the columns that accept
        // input. "Pass1,Pass2|Pass2" means that two are shown and the second can be changed.
        auto stageColumns = [&] {
            QStringList shown, editable;
            for (const char* c : {"Pass1", "Pass2", "Pass3", "Pass4", "Succeed"}) {
                const int col = g->ColumnByField(QLatin1String(c));
                if (g->IsColumnVisible(col))
                    shown << QLatin1String(c);
                if (g->Column(col).edit == TGridColumn::Typed)
                    editable << QLatin1String(c);
            }
            return shown.join(QLatin1Char(',')) + QLatin1Char('|') + editable.join(QLatin1Char(','));
        };
        // The order matters: training comes last because the import and the save below continue in
        // that mode, with its two listed applications.
        const struct {
            const char* stage;
            const char* columns;
            int listed;
        } modes[] = {{"", "Pass1,Pass2,Pass3,Succeed|", 4},   {"1", "Pass1|Pass1", 4},
                     {"2", "Pass1,Pass2|Pass2", 3},            {"4", "Pass1,Pass2,Pass3,Pass4|Pass4", 4},
                     {"9", "Pass1,Pass2,Pass3,Succeed|Succeed", 0}, {"3", "Pass1,Pass2,Pass3|Pass3", 2}};
        for (const auto& m : modes) {
            // The window takes its mode from the text of this field, so it must be set before the
            // mode is applied. An empty stage goes through the registration set-up instead.
            w->edtStep->setText(QLatin1String(m.stage));
            if (*m.stage)
                w->ApplyStageMode();
            else
                w->InitRegisterMode();
            QCOMPARE(stageColumns(), QLatin1String(m.columns));
            // The company and the vacancy are clicked again in each round so that the applications
            // are read under the new mode.
            w->UnitClick(0);
            QCOMPARE(w->ADOQuery->RecordCount(), 1);
            w->VacancyClick(0);
            QCOMPARE(w->qryApp->RecordCount(), m.listed);
            // Here the lock is tested through the grid: P1's later pass keeps the interview mark
            // from being unticked, and the refused change must not count as pending.
            if (QLatin1String(m.stage) == QLatin1String("1")) {
                // 面试通过 of a row whose medical check passed stays as it is
                const int row = rowOf(w->qryApp, QStringLiteral("P1"));
                g->SetTicked(row, false, g->ColumnByField(QStringLiteral("Pass1")));
                QVERIFY(g->IsTicked(row, g->ColumnByField(QStringLiteral("Pass1"))));
                QVERIFY(!g->HasHeldEdits());
                // P4 has passed nothing, so its interview mark is open. The tick is still pending
                // when the loop moves on to the next stage, and the check after the loop finds it
                // gone.
                const int free = rowOf(w->qryApp, QStringLiteral("P4"));
                QVERIFY(g->SetTicked(free, true, g->ColumnByField(QStringLiteral("Pass1"))));
                QVERIFY(g->HasHeldEdits());
            }
        }
        QVERIFY(!g->HasHeldEdits());   // reloading dropped the pending tick

        // 招聘培训: the import marks the listed number once
        auto sheet = [](const QStringList& codes) {
            // The numbers are captured by value, since the returned runner is called after the
            // outer function has ended. They are written from sheet row 1 on, because row 0 is the
            // heading.
            return [codes](QDialog* d) {
                auto* f = qobject_cast<TfrmNormalImport*>(d);
                for (int r = 0; r < codes.size(); ++r)
                    f->ssExcel->SetCellText(r + 1, 0, codes[r]);
                return int(QDialog::Accepted);
            };
        };
        {
            // The list holds one known number, the same number again and an unknown one, so a
            // single application must be ticked.
            RunDialogs run(sheet({QStringLiteral("410105198506123017"), QStringLiteral("410105198506123017"),
                                  QStringLiteral("999999999999999999")}));
            // The spy has to be attached before the import starts, or the steps of the bar would
            // be missed. The heading and three numbers make four sheet rows, which is the last
            // value expected.
            QSignalSpy progress(w->pbImport, &QProgressBar::valueChanged);
            w->bbCopyClick();
            QVERIFY(progress.count() >= 3);   // a step per sheet row up to its last, then hidden
            QCOMPARE(progress.last().at(0).toInt(), 4);
            QVERIFY(w->pbImport->isHidden());
        }
        QCOMPARE(msgs.last().text, QStringLiteral("导入完成，请核对正确性！"));
        // The import only ticks marks in the grid; the table is written by the save that follows,
        // after the clerk has confirmed it.
        const int col = g->ColumnByField(QStringLiteral("Pass3"));
        QVERIFY(g->IsTicked(rowOf(w->qryApp, QStringLiteral("P1")), col));
        QVERIFY(!g->IsTicked(rowOf(w->qryApp, QStringLiteral("P2")), col));
        msgs.answer(IDOK);
        w->bbSaveClick();
        // The confirmation is the last message but one, and the result comes after it.
        QCOMPARE(msgs.shown().at(msgs.count() - 2).text, QStringLiteral("确定要保存更改吗？"));
        QCOMPARE(msgs.last().text, QStringLiteral("保存完成！"));
        QCOMPARE(text(QStringLiteral("select Pass3 from B_AppJob where PrsID='P1'")), QStringLiteral("1"));

        // another clerk hires 王建国 meanwhile: nothing is saved, the change stays
        QVERIFY(g->SetTicked(rowOf(w->qryApp, QStringLiteral("P2")), true, col));
        // Taking back P1's mark would be allowed on its own. It is changed together with P2 so
        // that the refused save can be shown to leave both rows alone: P2 still without a mark and
        // P1 still at "1".
        QVERIFY(g->SetTicked(rowOf(w->qryApp, QStringLiteral("P1")), false, col));
        fromSecondConnection(QStringLiteral("update B_AppJob set Succeed='1' where PrsID='P2'"));
        msgs.answer(IDOK);
        w->bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("王建国的后续环节已经通过，本次保存未做任何修改！"));
        QCOMPARE(text(QStringLiteral("select coalesce(Pass3,'')||'/'||(select Pass3 from B_AppJob where PrsID='P1') "
                                     "from B_AppJob where PrsID='P2'")),
                 QStringLiteral("/1"));
        // After a refusal the input must remain in the grid, so that the clerk does not have to
        // enter it again. The next step relies on these pending changes to make the window ask.
        QVERIFY(g->HasHeldEdits());

        // closing asks; Cancel stays open, No discards
        msgs.answer(IDCANCEL);
        QVERIFY(!w->Close());
        QCOMPARE(msgs.last().text, QStringLiteral("更改未保存，是否保存？"));
        // The QPointer is tested first: a window that had closed and been deleted would give null
        // here, and isVisible would not be called on it.
        QVERIFY(w && w->isVisible());

        // 招聘其他: the same sheet changes nothing
        w->edtStep->setText(QStringLiteral("4"));
        w->ApplyStageMode();
        w->UnitClick(0);
        w->VacancyClick(0);
        {
            RunDialogs run(sheet({QStringLiteral("410105198506123017")}));
            w->bbCopyClick();
        }
        QCOMPARE(msgs.last().text, QStringLiteral("导入完成，请核对正确性！"));
        QVERIFY(!g->HasHeldEdits());
        QVERIFY(g->SetTicked(0, true, g->ColumnByField(QStringLiteral("Pass4"))));
        // No lets the window close without writing, which the count of 0 confirms afterwards.
        msgs.answer(IDNO);
        QVERIFY(w->Close());
        // Deletion requested with deleteLater waits for the event loop, so it is forced here. If
        // the window has been deleted by then, the pointer is null and the explicit delete below
        // does nothing.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(count(QStringLiteral("select count(*) from B_AppJob where Pass4='1'")), 0);
        delete w.data();
    }

    // The program's exit closes each open window as its own close does, the
    // oldest first: the work plans with "DONE1" still in its editor and the
    // interview stage with a tick pending each ask "更改未保存，是否保存？".
    // 取消 to either keeps the program running with that window in front
    // and what it holds; 否 to both ends it with nothing stored.
    void theProgramsExitAsksEachWindow()
    {
        ScriptedMessages msgs;
        addJob(QStringLiteral("J1"), QStringLiteral("焊工"), 30);
        addApp(QStringLiteral("P4"), QStringLiteral("赵强"), QStringLiteral("410105199202027777"), {});
        // The work plan needs a main row and a detail row with a known old text, so the test can
        // tell whether the typed text was stored.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_WorkControl (workid,workname,workyear,workquarter,workmonth,code) "
                                          "values ('W00000001','甲组','2026','一','1','W1F')")));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_WorkControldetail (workid,code,keywork,complete1) "
                                          "values ('W00000001','W1F','重点','旧')")));
        QVERIFY(LoginThroughWindow(QStringLiteral("admin"), AdminInitialPassword()));
        auto main = std::make_unique<Tfrm_main>();
        main->show();
        QMdiArea* mdi = main->mdiArea();
        // The order of opening decides the order of the questions at the exit: the work plans come
        // first and the interview stage second.
        main->OpenModule(main.get(), QStringLiteral("frmWorkGK"));
        auto* plans = qobject_cast<TfrmWorkGK*>(mdi->activeSubWindow()->widget());
        QVERIFY(plans);
        main->OpenModule(main.get(), QStringLiteral("frmAppJobPass1"));
        auto* stages = qobject_cast<TfrmZPAppJob*>(mdi->activeSubWindow()->widget());
        QVERIFY(stages);
        stages->UnitClick(0);
        stages->VacancyClick(0);
        TDataGrid* g = stages->cxGridApp;
        QVERIFY(g->SetTicked(rowOf(stages->qryApp, QStringLiteral("P4")), true, g->ColumnByField(QStringLiteral("Pass1"))));
        main->OpenModule(main.get(), QStringLiteral("frmWorkGK"));   // the plans in front again
        QCOMPARE(mdi->activeSubWindow()->widget(), plans);
        QCOMPARE(plans->tvDetail->DataSet()->rowCount(), 1);
        // The text stands in an open cell editor and has not been committed to the row. The exit
        // must recognise it as a change all the same.
        QVERIFY(TypeIntoCell(plans->tvDetail->View(), 0, plans->tvDetail->ColumnByField(QStringLiteral("Complete1")),
                             QStringLiteral("DONE1")));
        // Reads both tables into one string, so "旧/" shows that the plan keeps its old text and
        // that the interview mark is still empty.
        const auto stored = [] {
            return text(QStringLiteral("select complete1 from B_WorkControldetail")) + QLatin1Char('/') +
                   text(QStringLiteral("select coalesce(Pass1,'') from B_AppJob where PrsID='P4'"));
        };
        const QString question = QStringLiteral("更改未保存，是否保存？");

        msgs.clear();
        // Cancel at the first window ends the exit there. The interview stage is not asked, so one
        // message is counted, and the typed text must still be shown in its cell.
        msgs.answer(IDCANCEL);
        QVERIFY(!main->close());
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, question);
        QVERIFY(main->isVisible());
        QCOMPARE(mdi->activeSubWindow()->widget(), plans);
        QVERIFY(plans->tvDetail->HasHeldEdits());
        QCOMPARE(plans->tvDetail->DisplayText(0, plans->tvDetail->ColumnByField(QStringLiteral("Complete1"))),
                 QStringLiteral("DONE1"));

        msgs.clear();
        // No at the first window lets the exit go on to the second, where Cancel stops it. Two
        // questions are asked, and the window in front is now the one that held the exit up.
        msgs.answer(IDNO);
        msgs.answer(IDCANCEL);
        QVERIFY(!main->close());
        QCOMPARE(msgs.count(), 2);
        QCOMPARE(msgs.shown().at(0).text, question);
        QCOMPARE(msgs.shown().at(1).text, question);
        QVERIFY(main->isVisible());
        QCOMPARE(mdi->activeSubWindow()->widget(), stages);
        QVERIFY(g->HasHeldEdits());
        QCOMPARE(stored(), QStringLiteral("旧/"));

        // The plans were answered with No in the round before and are not asked again, so a single
        // answer is enough for the program to end.
        msgs.clear();
        msgs.answer(IDNO);
        QVERIFY(main->close());
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, question);
        QCOMPARE(stored(), QStringLiteral("旧/"));
    }

    // Companies, vacancies, invitations and their withdrawal.
    void invitationsInTheVacancyWindow()
    {
        ScriptedMessages msgs;
        // One vacancy is current and the other ran out 14 days ago. Both belong to the first
        // company, so the validity check decides whether 1 or 2 are shown.
        addJob(QStringLiteral("J1"), QStringLiteral("焊工"), 106);
        addJob(QStringLiteral("J0"), QStringLiteral("焊工"), -14);
        for (const auto& p : {std::pair{"P1", "410105198506123017"}, {"P2", "410105198703154012"}, {"P3", "410105199001017777"}})
            ExecSQLCmd(QStringLiteral("insert into B_PrsAppJob (PrsID,PrsCode,PrsName,HKKind,WorkStation) values (?,?,?,'城镇','焊工')"),
                       {QLatin1String(p.first), QLatin1String(p.second), QStringLiteral("人员") + QLatin1String(p.first)});
        // P2 has applied to J1 already and must be reported as a duplicate when all three people
        // are invited.
        addApp(QStringLiteral("P2"), QStringLiteral("人员P2"), QStringLiteral("410105198703154012"), {});
        std::unique_ptr<TfrmZPJobInfo> w(NewForm<TfrmZPJobInfo>());
        w->show();
        QCOMPARE(w->qryUnit->RecordCount(), 2);
        // This check works at once and leaves the one company with vacancies, so row 0 in the
        // click below is certain to be that company.
        w->chkJob->setChecked(true);
        QCOMPARE(w->qryUnit->RecordCount(), 1);
        w->UnitClick(0);
        QCOMPARE(w->ADOQuery->RecordCount(), 1);
        w->chkInPeriod->setChecked(false);
        QCOMPARE(w->ADOQuery->RecordCount(), 1);   // takes effect at the next click
        w->UnitClick(0);
        QCOMPARE(w->ADOQuery->RecordCount(), 2);

        // No search has been run, so there is no list of people yet. The message must be the same
        // as for a list without ticks.
        w->btnAddToAppClick();
        QCOMPARE(msgs.last().text, QStringLiteral("请选择发出邀请的求职人员！"));
        w->btnSearch2Click();
        QCOMPARE(w->qryPrs->RecordCount(), 3);
        w->btnAddToAppClick();   // nothing ticked
        QCOMPARE(msgs.last().text, QStringLiteral("请选择发出邀请的求职人员！"));
        // Ticks the whole list of people, which gives three keys.
        w->cxButton1Click();
        QCOMPARE(w->cxGridPrs->TickedKeys().size(), 3);
        // the vacancy shown current is the chosen one: its invitations stand below it
        QVERIFY(w->qryApp->Active());
        // The expected number is read from the table because the test does not fix which of the
        // two vacancies stands in the current row.
        QCOMPARE(w->qryApp->RecordCount(),
                 count(QStringLiteral("select count(*) from B_AppJob where JobID=?"),
                       {w->ADOQuery->Value(w->cxGrid->CurrentRow(), QStringLiteral("JobID"))}));
        // The invitations need a definite vacancy, so J1 is looked up and chosen as a clerk would
        // do it. Its position appears in the search field, and P2's earlier application is the one
        // invitation listed.
        const int job = w->ADOQuery->Locate(QStringLiteral("JobID"), QStringLiteral("J1"));
        w->cxGrid->SetCurrentRow(job);
        w->VacancyClick(job);
        QCOMPARE(w->edtWorkStation2->currentText(), QStringLiteral("焊工"));
        QCOMPARE(w->qryApp->RecordCount(), 1);
        msgs.answer(IDYES);
        w->btnAddToAppClick();
        QCOMPARE(msgs.shown().at(msgs.count() - 2).text, QStringLiteral("确定要提交申请？"));
        QCOMPARE(msgs.last().text, QStringLiteral("身份证号为：410105198703154012的人员已经发出邀请，不能重复邀请！\n成功发出邀请！"));
        // P2's earlier application and the two new ones. The list below the vacancy was read again
        // without another click.
        QCOMPARE(w->qryApp->RecordCount(), 3);
        QCOMPARE(w->cxGridPrs->TickedKeys().size(), 3);   // the ticks stay

        // withdrawal: refused once another clerk passed the interview
        w->cxGridApp->SetCurrentRow(rowOf(w->qryApp, QStringLiteral("P1")));
        fromSecondConnection(QStringLiteral("update B_AppJob set Pass1='1' where PrsID='P1'"));
        msgs.answer(IDYES);
        w->btnCancelFromAppClick();
        QCOMPARE(msgs.last().text, QStringLiteral("当前求职人员已经面试通过，不能撤销！"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_AppJob where PrsID='P1'")), 1);
        // The row is looked up again because its position may differ after a reload. After this
        // withdrawal P1 and P2 remain.
        w->cxGridApp->SetCurrentRow(rowOf(w->qryApp, QStringLiteral("P3")));
        msgs.answer(IDYES);
        w->btnCancelFromAppClick();
        QCOMPARE(msgs.last().text, QStringLiteral("成功撤销邀请！"));
        QCOMPARE(w->qryApp->RecordCount(), 2);
    }

    // The application and stage windows restore the vacancy grid from the
    // layout the vacancy window stored: the vacancies still show their cells.
    void vacancyRowsShowUnderAStoredLayout()
    {
        addJob(QStringLiteral("J1"), QStringLiteral("焊工"), 30);
        {
            // Opening and closing this window is what writes the layout file that the loop below
            // depends on. The deferred deletion is carried out at once, so the window is gone
            // before the others are created.
            QPointer<TfrmZPJobInfo> jobs(NewForm<TfrmZPJobInfo>());
            jobs->show();
            QVERIFY(jobs->Close());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            delete jobs.data();
        }
        QVERIFY(QFile::exists(GridLayoutFileName(QStringLiteral("单位招聘岗位管理"))));
        // Registration and a numbered stage are both tried, since the vacancy grid belongs to the
        // same window in either mode.
        for (const char* stage : {"", "1"}) {
            QPointer<TfrmZPAppJob> w(NewForm<TfrmZPAppJob>());
            w->edtStep->setText(QLatin1String(stage));
            w->show();
            w->ApplyStageMode();
            w->UnitClick(0);
            QCOMPARE(w->ADOQuery->RecordCount(), 1);
            // Cells are addressed through their field name because the stored layout may place
            // columns differently. A row that is counted but shows empty cells would fail here.
            QCOMPARE(w->cxGrid->DisplayText(0, w->cxGrid->ColumnByField(QStringLiteral("JobID"))), QStringLiteral("J1"));
            QCOMPARE(w->cxGrid->DisplayText(0, w->cxGrid->ColumnByField(QStringLiteral("WorkStation"))), QStringLiteral("焊工"));
            delete w.data();
        }
    }

    // A company with one vacancy: the vacancy shown current takes the
    // invitations without a click on it.
    void theOnlyVacancyShownCurrentIsInvited()
    {
        ScriptedMessages msgs;
        addJob(QStringLiteral("J1"), QStringLiteral("焊工"), 30);
        ExecSQLCmd(QStringLiteral("insert into B_PrsAppJob (PrsID,PrsCode,PrsName,HKKind,WorkStation) values "
                                  "('P1','410105198506123017','陈晓雯','城镇','焊工')"));
        std::unique_ptr<TfrmZPJobInfo> w(NewForm<TfrmZPJobInfo>());
        w->show();
        // Only the company is clicked. The current row becomes 0 without a vacancy click, and the
        // invitation has to take its job from there.
        w->UnitClick(w->qryUnit->Locate(QStringLiteral("UnitID"), QStringLiteral("Z00001")));
        QCOMPARE(w->ADOQuery->RecordCount(), 1);
        QCOMPARE(w->cxGrid->CurrentRow(), 0);
        w->btnSearch2Click();
        w->cxButton1Click();
        msgs.answer(IDYES);
        w->btnAddToAppClick();
        // No one had been invited before, so the message consists of the success line alone.
        QCOMPARE(msgs.last().text, QStringLiteral("成功发出邀请！"));
        QCOMPARE(text(QStringLiteral("select JobID||'/'||PrsID from B_AppJob")), QStringLiteral("J1/P1"));
        QCOMPARE(w->qryApp->RecordCount(), 1);
    }

    // The two dialogs: the company comes from the list; the checks; the
    // application's batch.
    void dialogs()
    {
        ScriptedMessages msgs;
        std::unique_ptr<TfrmZPJobInfo> jobs(NewForm<TfrmZPJobInfo>());
        jobs->show();
        // The dialog for a new vacancy takes its company from the current row of the company list,
        // so this must be set before adding.
        jobs->cxGridUnit->SetCurrentRow(jobs->qryUnit->Locate(QStringLiteral("UnitID"), QStringLiteral("Z00001")));
        {
            RunDialogs run([&](QDialog* d) {
                auto* f = qobject_cast<TfrmZPJobInfoMainten*>(d);
                // The checking macros contain a plain return, which a lambda returning int does
                // not accept. Wrapping each check in a small lambda without a result solves that;
                // a failed check is recorded and the runner goes on.
                [&] { QCOMPARE(f->Fields()->Value(QStringLiteral("UnitName")).toString(), QStringLiteral("华信劳务")); }();
                [&] { QCOMPARE(f->Fields()->Value(QStringLiteral("IssueDate")).toString(), serverDay(0)); }();
                f->Fields()->SetValue(QStringLiteral("WorkStation"), QStringLiteral("焊工"));
                f->Fields()->SetValue(QStringLiteral("OutOfDate"), serverDay(-3));
                // The kind of work is still missing, so the first save is refused and the dialog
                // stays open for the next attempt.
                f->bbSaveClick();
                [&] { QCOMPARE(msgs.last().text, QStringLiteral("求职性质不能为空")); }();
                f->Fields()->SetValue(QStringLiteral("JobType"), QStringLiteral("劳务派遣"));
                // The text is typed into the editor itself, since a word that is no date has to
                // arrive the way a clerk would enter it. The save must then complain about the
                // format.
                f->Editor<TDateEdit>(QStringLiteral("edtOutOfDate"))->lineEdit()->setText(QStringLiteral("下个月"));
                f->bbSaveClick();
                [&] { QCOMPARE(msgs.last().text, QStringLiteral("有效期至格式不正确！")); }();
                // A validity that ended three days ago lies before the publication date set to
                // today, and the save accepts it.
                f->Fields()->SetValue(QStringLiteral("OutOfDate"), serverDay(-3));
                f->bbSaveClick();
                return f->result();
            });
            jobs->bbAddClick();
        }
        QCOMPARE(text(QStringLiteral("select UnitID||'/'||WorkStation||'/'||ByOprName from b_jobinfo")),
                 QStringLiteral("Z00001/焊工/李文员"));

        QPointer<TfrmZPAppJob> apps(NewForm<TfrmZPAppJob>());
        apps->show();
        apps->bbAddClick();
        QCOMPARE(msgs.last().text, QStringLiteral("请首先选择一个招聘岗位"));
        // The vacancy saved above expired three days ago, so the validity check has to be off
        // before the company is clicked, or the list would be empty and there would be nothing to
        // choose.
        apps->chkInPeriod->setChecked(false);
        apps->UnitClick(0);
        apps->VacancyClick(0);
        {
            RunDialogs run([&](QDialog* d) {
                auto* f = qobject_cast<TfrmZPAppJobMainten*>(d);
                // Another kind of dialog would give null here. It is rejected, and the row count
                // after the runner then shows that no application was added.
                if (!f)
                    return int(QDialog::Rejected);
                f->Fields()->SetValue(QStringLiteral("PrsName"), QStringLiteral("陈晓雯"));
                f->Fields()->SetValue(QStringLiteral("SendDate"), serverDay(0));
                f->Fields()->SetValue(QStringLiteral("ArchID"), QStringLiteral("P00001"));
                f->Fields()->SetValue(QStringLiteral("ArchName"), QStringLiteral("华信劳务"));
                f->Fields()->SetValue(QStringLiteral("ImportCode"), QStringLiteral("B2026-12"));
                f->bbSaveClick();
                return f->result();
            });
            apps->bbAddClick();
        }
        QCOMPARE(apps->qryApp->RecordCount(), 1);
        // Company and position were not entered in the dialog. They come from the chosen vacancy
        // and must reach the registered batch as well.
        QCOMPARE(text(QStringLiteral("select ImportCode||'/'||UnitName||'/'||WorkStation from B_ArchImport")),
                 QStringLiteral("B2026-12/华信劳务/焊工"));
        apps->cxGridApp->SetCurrentRow(0);
        // The deletion asks first, so the answer is queued before the click.
        msgs.answer(IDOK);
        apps->bbDelClick();
        QCOMPARE(count(QStringLiteral("select count(*) from B_AppJob")), 0);
        delete apps.data();
    }

    // The windows over vacancies each keep their own side pages: captions,
    // the order and default of the checks, the condition rows in their order.
    void sidePanelsOfTheVacancyWindows()
    {
        // The windows are created but not shown, which is enough to read their layouts and the
        // defaults of their checks.
        std::unique_ptr<TfrmZPAppJob> apps(NewForm<TfrmZPAppJob>());
        QCOMPARE(sidePanel(apps.get(), "cxPageControl1"),
                 QStringLiteral("快捷定位|岗位查找|求职查询/chkInPeriod+,chkJob+/"
                                "招聘岗位,求职性质*,招聘单位,学历要求,专业要求,性别要求,工作地点,有效期内+,自定义"));
        std::unique_ptr<TfrmZPJobInfo> jobs(NewForm<TfrmZPJobInfo>());
        QCOMPARE(sidePanel(jobs.get(), "cxPageControl1"),
                 QStringLiteral("快捷定位|岗位查询|求职查询/chkJob,chkInPeriod+/"
                                "招聘岗位,求职性质*,招聘单位,工作经验,性别要求,学历要求,专业要求,工作地点,有效期内+,自定义"));
        // The hiring window differs in several ways: its tabs sit in another control, the kind of
        // work takes no typed text, and there is no check or condition for validity.
        std::unique_ptr<TfrmZPInSys> hiring(NewForm<TfrmZPInSys>());
        QCOMPARE(sidePanel(hiring.get(), "cxPageControl2"),
                 QStringLiteral("快捷定位|岗位查找|求职查询/chkJob+/"
                                "招聘岗位,求职性质,招聘单位,学历要求,专业要求,性别要求,工作地点,自定义"));
    }

    // The query: grouped by position, the footer, the caption of the group.
    void vacancyQuery()
    {
        // J3 is valid for the last day and counts, J4 expired yesterday and does not. That leaves
        // three vacancies in two positions.
        addJob(QStringLiteral("J1"), QStringLiteral("焊工"), 10);
        addJob(QStringLiteral("J2"), QStringLiteral("焊工"), 20);
        addJob(QStringLiteral("J3"), QStringLiteral("电工"), 0);
        addJob(QStringLiteral("J4"), QStringLiteral("焊工"), -1);
        std::unique_ptr<TfrmZPJobInfoSearch> w(NewForm<TfrmZPJobInfoSearch>());
        w->show();
        // The choice at index 1 groups by position, and the caption of the second column has to
        // follow it. It must be set before the search, which reads it.
        w->cmbStatFieldName->setCurrentIndex(1);
        w->bbSearchClick();
        QCOMPARE(w->ADOQuery->RecordCount(), 3);
        QCOMPARE(w->qryStat->RecordCount(), 2);
        QCOMPARE(w->qryStat->Value(0, QStringLiteral("StatName")).toString(), QStringLiteral("电工"));
        QCOMPARE(w->cxGridStat->ColumnCaption(1), QStringLiteral("招聘岗位"));
        // The footer shows 3, equal to the vacancies found, under the group's column, and 2, equal
        // to the number of groups, under the first one.
        QCOMPARE(w->cxGridStat->SummaryText(1), QStringLiteral("3"));
        QCOMPARE(w->cxGridStat->SummaryText(0), QStringLiteral("2"));
    }
};

// As the class is declared in this source file, the output of moc is included below it, after the
// full declaration.
CORVANE_TEST_MAIN(TestVacancyWindows)
#include "test_vacancy_windows.moc"
