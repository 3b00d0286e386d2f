// Every key of the menu and of the module tree, chosen by the administrator
// on a new database, opens its window without a message the opening did not
// ask for: an engine's error shown as a window opens is a fault however the
// window carries on afterwards. On the way each window and dialog is measured as a
// clerk meets it on a laptop's 1366x768 screen, the main window maximised
// beside its module tree and the program folder as the start script makes
// it: as it opens, no window is larger than the main window's work area (the
// area would scroll), no dialog larger than the screen, no page of either
// shows a scroll bar (a part of it hidden), and no dialog is shown smaller
// than its contents ask (a cut caption or field).
#include "forms/base/form_seams.h"
#include "forms/base/icons.h"
#include "forms/platform_hooks.h"
#include "forms/report/report_preview.h"
#include "foundation/app_path.h"
#include "foundation/operator.h"
#include "foundation/operator_info.h"
#include "foundation/program_start.h"
#include "foundation/statements.h"
#include "forms/base/base_form.h"
#include "forms/base/window_size.h"
#include "clients/windows/person_add.h"
#include "recruitment/windows/zp_in_sys.h"
#include "shell/main_form.h"
#include "shell/module_windows.h"
#include "shell/schema/schema_areas.h"
#include "shell_login.h"
#include "test_paths.h"
#include "test_support.h"
#include "../wages/wage_fixture.h"
#include "forms/grid/data_grid.h"
#include "foundation/dialect.h"
#include "wages/logic/unit_wage_params.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QFontInfo>
#include <QFontMetrics>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QSet>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {
// The work area beside the module tree of the main window maximised on a
// clerk's 1366x768 display (measured there; the headless screen draws no
// title bar and gives the tree less room, so the test sets the same area).
constexpr QSize kWorkArea(1038, 682);
}  // namespace

class TestMenuKeys : public QObject
{
    Q_OBJECT
    ShellTestSession session;

    // The main window as a clerk has it: maximised on the screen beside its
    // module tree, with the work area measured on a clerk's display (its
    // window manager's title bar and its type take room that the headless
    // screen does not).
    static void showAsAClerkHasIt(Tfrm_main& main)
    {
        main.showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QCoreApplication::processEvents();
        auto* mdi = main.findChild<QMdiArea*>();
        auto* split = main.findChild<QSplitter*>(QStringLiteral("cxSplitter1"));
        QVERIFY(mdi && split);
        // the tree's width follows its type: the splitter gives the area its width either way
        QVERIFY(mdi->viewport()->height() >= kWorkArea.height());
        for (int round = 0; round < 3 && mdi->viewport()->size() != kWorkArea; ++round) {
            const QSize over = mdi->viewport()->size() - kWorkArea;
            main.setGeometry(main.geometry().adjusted(0, over.height(), 0, 0));
            QList<int> sizes = split->sizes();
            sizes[0] += over.width();
            sizes[1] -= over.width();
            split->setSizes(sizes);
            QCoreApplication::processEvents();
        }
        QCOMPARE(mdi->viewport()->size(), kWorkArea);
    }

private Q_SLOTS:
    void initTestCase()
    {
        ShellTestSession::Prepare();
        // as the program starts: Chinese texts and dates, its icons
        InstallChineseTranslations();
        QVERIFY(InstallIconTheme());
        QApplication::setWindowIcon(ProgramIcon());
    }
    void init() { session.Open(); }
    void cleanup() { session.Close(); }

    void everyMenuKeyOpensWithoutAnUnaskedMessage()
    {
        // the program folder as the start script leaves it: the shipped print
        // layouts in Report, the connection file beside the program
        TempProgramFolder folder;
        QVERIFY(QDir().mkpath(folder.file(QStringLiteral("Report"))));
        const QDir shipped(TestProgramPath(QStringLiteral("Report")));
        QVERIFY2(!shipped.entryList(QDir::Files).isEmpty(), qPrintable(shipped.path()));
        for (const QString& f : shipped.entryList(QDir::Files))
            QVERIFY(QFile::copy(shipped.filePath(f), folder.file(QStringLiteral("Report/")) + f));
        folder.writeFile(QStringLiteral("deploy.ini"),
                         "[DataBaseType]\r\nDataBaseType=Access\r\n[ConnDB]\r\nConnDBType=1\r\nConnTimeOut=10\r\n"
                         "[DataBase]\r\nDataBaseName=Corvane.db\r\nUser ID=\r\nPassword=\r\nDataSource=\r\n");
        ScriptedMessages msgs;
        QVERIFY(LoginThroughWindow(QStringLiteral("admin"), AdminInitialPassword()));
        // the room of a window of its own: the screen's free area less the
        // frame and title bar
        const QSize room = AvailableScreenSize(nullptr) - QSize(16, 48);
        // the small box a dictionary window opens for adding
        const auto openAddBox = [](QWidget* w) {
            if (QAction* add = w->findChild<QAction*>(QStringLiteral("bbAdd")); add && w->inherits("TfrmInsureDictList"))
                add->trigger();
        };
        QCOMPARE(AvailableScreenSize(nullptr), QSize(1366, 768));
        // the windows are measured in the desktop's type
        QVERIFY2(QFontInfo(QApplication::font()).family().contains(QStringLiteral("CJK")),
                 qPrintable(QFontInfo(QApplication::font()).family()));
        QStringList tooLarge, cut, scrolled, checked;
        QString current;   // the key being walked
        const auto name = [](const QWidget* w) {
            return QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()), w->windowTitle());
        };
        // a page that scrolls as the window opens hides part of it
        const auto pageScrolls = [&](QWidget* w) {
            for (QScrollArea* page : w->findChildren<QScrollArea*>()) {
                if (!page->isVisibleTo(w))
                    continue;
                const bool across = page->horizontalScrollBar()->isVisibleTo(w);
                const bool down = page->verticalScrollBar()->isVisibleTo(w);
                if (across || down)
                    scrolled << QStringLiteral("%1 (%2): its page %3 scrolls %4 (%5x%6 shown of %7x%8)")
                                    .arg(name(w), current, page->objectName(),
                                         across && down ? QStringLiteral("both ways")
                                         : across       ? QStringLiteral("sideways")
                                                        : QStringLiteral("down"))
                                    .arg(page->viewport()->width())
                                    .arg(page->viewport()->height())
                                    .arg(page->widget() ? page->widget()->width() : 0)
                                    .arg(page->widget() ? page->widget()->height() : 0);
            }
        };
        // a window of its own (a dialog), shown as the program shows it and
        // measured as it opens
        const auto measureWindow = [&](QWidget* w) {
            w->show();
            QCoreApplication::processEvents();
            const QSize hint = w->sizeHint().expandedTo(w->minimumSizeHint()).expandedTo(w->minimumSize());
            const int captionWidth = WindowCaptionWidth(w);
            if (w->width() > room.width() || w->height() > room.height())
                tooLarge << QStringLiteral("%1 (%2): opens %3x%4, the screen has %5x%6")
                                .arg(name(w), current)
                                .arg(w->width())
                                .arg(w->height())
                                .arg(room.width())
                                .arg(room.height());
            else if (w->width() < std::min(hint.width(), room.width()) || w->height() < std::min(hint.height(), room.height()) ||
                     w->width() < std::min(captionWidth, room.width()))
                cut << QStringLiteral("%1 (%2): %3x%4 of %5x%6, caption %7")
                           .arg(name(w), current)
                           .arg(w->width())
                           .arg(w->height())
                           .arg(hint.width())
                           .arg(hint.height())
                           .arg(captionWidth);
            pageScrolls(w);
            checked << name(w);
            openAddBox(w);
        };
        // nothing leaves the test: dialogs are measured and closed at once,
        // programs and addresses are not started
        SetDialogRunner([&](QDialog* d) {
            measureWindow(d);
            d->hide();
            return int(QDialog::Rejected);
        });
        SetProgramStarter([](const QString&, const QStringList&) { return true; });
        SetShellOpenHandler([](const QString&) { return 42; });
        SetReportPreviewRunner([](ReportPreviewDialog&) {});

        // the messages some keys ask for on a new database
        const QHash<QString, QString> asked = {
            {QStringLiteral("ACTLOADHELP"), QStringLiteral("帮助")},
            {QStringLiteral("HELP"), QStringLiteral("帮助")},   // no help viewer on a test machine
            {QStringLiteral("ACTDBBACKUP"), QStringLiteral("Ferrinex")},
            {QStringLiteral("DBBACKUP"), QStringLiteral("Ferrinex")},   // no backup program on a test machine
        };

        Tfrm_main main;
        showAsAClerkHasIt(main);
        if (QTest::currentTestFailed())
            return;
        auto* mdi = main.findChild<QMdiArea*>();
        const QSize area = mdi->viewport()->size();
        // a window inside the main window, maximised in its work area, as it opens
        const auto measureChild = [&](QMdiSubWindow* sub) {
            QCoreApplication::processEvents();
            QWidget* w = sub->widget();
            const bool scrollsAcross = mdi->horizontalScrollBar()->isVisible();
            const bool scrollsDown = mdi->verticalScrollBar()->isVisible();
            if (sub->width() > area.width() || sub->height() > area.height() || scrollsAcross || scrollsDown)
                tooLarge << QStringLiteral("%1 (%2): opens %3x%4 in the work area of %5x%6%7")
                                .arg(name(w), current)
                                .arg(sub->width())
                                .arg(sub->height())
                                .arg(area.width())
                                .arg(area.height())
                                .arg(scrollsAcross || scrollsDown ? QStringLiteral(", which scrolls") : QString());
            pageScrolls(w);
            checked << name(w);
            openAddBox(w);
        };
        QStringList opened;
        QStringList unasked;
        const auto walk = [&](const QString& key, const QString& caption, const std::function<void()>& open) {
            msgs.clear();
            current = key;
            open();
            for (QMdiSubWindow* sub : mdi->subWindowList())
                measureChild(sub);
            for (const auto& shown : msgs.shown()) {
                const QString part = asked.value(key.toUpper());
                if (part.isEmpty() || !shown.text.contains(part))
                    unasked << QStringLiteral("%1 (%2): %3").arg(key, caption, shown.text);
            }
            opened << key;
            mdi->closeAllSubWindows();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        // the menu's items
        const QList<QAction*> actions = main.menuBar()->findChildren<QAction*>();
        for (QAction* a : actions) {
            const QString key = a->toolTip().trimmed();
            if (key.isEmpty())
                continue;
            if (key.compare(QStringLiteral("ActAppClose"), Qt::CaseInsensitive) == 0)
                continue;   // it closes the main window
            walk(key, a->text(), [a] { a->trigger(); });
        }
        // the module tree's entries, opened as a click on them opens them
        auto* tree = main.findChild<QTreeWidget*>(QStringLiteral("tvTreeMenu"));
        QVERIFY(tree);
        QList<QTreeWidgetItem*> entries;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            entries << *it;
        int treeKeys = 0;
        for (QTreeWidgetItem* item : entries) {
            const QString key = item->data(0, Qt::UserRole).value<TModuleInfo>().AMFile.trimmed();
            if (key.isEmpty() || key.compare(QStringLiteral("ActAppClose"), Qt::CaseInsensitive) == 0)
                continue;
            ++treeKeys;
            walk(key, item->text(0), [&main, tree, key] { main.OpenModule(tree, key); });
        }
        QVERIFY2(unasked.isEmpty(), qPrintable(unasked.join(QLatin1Char('\n'))));

        // the windows of one insurance kind, and the wage workbench
        for (const char* key : {"frmA04InsureMonthSendData", "frmA01InsureMonthRecvData", "frmGZJS"}) {
            current = QString::fromLatin1(key);
            main.OpenModule(&main, current);
            for (QMdiSubWindow* sub : mdi->subWindowList())
                measureChild(sub);
            mdi->closeAllSubWindows();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // the person entry and hiring dialogs, opened from their lists' rows
        current = QStringLiteral("person entry");
        std::unique_ptr<TfrmPersonAdd> person(NewForm<TfrmPersonAdd>());
        measureWindow(person.get());
        current = QStringLiteral("hiring");
        std::unique_ptr<TfrmPersonAddNew> hiring(NewForm<TfrmPersonAddNew>());
        measureWindow(hiring.get());
        // each window once, with the key that first opened it (a window that
        // stays open is met again under later keys)
        QStringList faults;
        QSet<QString> named;
        for (const QString& fault : tooLarge + scrolled + cut) {
            const QString window = fault.left(fault.indexOf(QStringLiteral(" (")));
            if (!named.contains(window + fault.mid(fault.indexOf(QStringLiteral("): ")))))
                faults << fault;
            named.insert(window + fault.mid(fault.indexOf(QStringLiteral("): "))));
        }
        for (const QString& fault : faults)
            qWarning("%s", qPrintable(fault));   // one line each: the failure's own text is cut short
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 windows or dialogs do not fit").arg(faults.size())));
        for (const char* window : {"TfrmInsureA04MonthSendData", "TfrmGZJS 工资导入与计算", "TfrmPersonAdd 人员信息录入", "TfrmPersonAddNew ",
                                   "TfrmInsureMonthRecvData ", "TfrmInsureDictMainten "})
            QVERIFY2(!checked.filter(QString::fromUtf8(window)).isEmpty(), window);
        // the whole menu was walked: every item of the administrator's menu
        // that carries a key
        int keyed = 0, treeKeyed = 0;
        for (const ModuleNode& n : LoadModuleRows(OperatorInfo.GroupInfo.GrpCode, QLatin1Char('1')))
            if (!n.amfile.trimmed().isEmpty() && n.amfile.trimmed().compare(QStringLiteral("ActAppClose"), Qt::CaseInsensitive) != 0)
                ++keyed;
        for (const ModuleNode& n : LoadModuleRows(OperatorInfo.GroupInfo.GrpCode, QLatin1Char('2')))
            if (!n.amfile.trimmed().isEmpty() && n.amfile.trimmed().compare(QStringLiteral("ActAppClose"), Qt::CaseInsensitive) != 0)
                ++treeKeyed;
        QVERIFY(keyed > 0 && treeKeyed > 0);
        QVERIFY2(treeKeys >= treeKeyed, qPrintable(QStringLiteral("%1 of %2 in the tree").arg(treeKeys).arg(treeKeyed)));
        keyed += treeKeyed;
        QVERIFY2(opened.size() >= keyed, qPrintable(QStringLiteral("%1 of %2").arg(opened.size()).arg(keyed)));
    }

    // The workbenches and the month windows as a clerk works in them: a
    // client chosen in the client list and its list in the list grid (the
    // first row of each list the window shows, as a click takes it), from a
    // database with a client of wages, its wage list and its month's figures.
    // Each still fits the work area, also once it is laid out again.
    void windowsFitWithAClientChosen()
    {
        ScriptedMessages msgs;
        QVERIFY(LoginThroughWindow(QStringLiteral("admin"), AdminInitialPassword()));
        const QString unit = QStringLiteral("U00001"), list = QStringLiteral("G000001");
        const QString month = GetServerMonth();
        {
            // a new client of wages and of insurance in one: its first wage
            // list (the workbench asks for its changes) with a person's row
            using wagefix::exec;
            exec(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,CustomType,UnitState,boolChargeWage,ChargeBy,TieShui) "
                                "values (?,'甲劳务派遣有限公司','劳务派遣','正常','1','admin',5)"),
                 {unit});
            QCOMPARE(int(wageparams::InitWageItems(unit)), int(wageparams::InitResult::Done));
            wagefix::person(QStringLiteral("P000001"), QStringLiteral("陈晓雯"), unit);
            wagefix::list(list, unit, month);
            wagefix::row(list, QStringLiteral("P000001"), QStringLiteral("陈晓雯"), {{"YFWage", 3000}, {"FactWage", 2800}});
            exec(QStringLiteral("insert into B_UnitMonthKPI (UnitID,UnitName,TheMonth) values (?,'甲劳务派遣有限公司',?)"),
                 {unit, month});
        }
        SetDialogRunner([](QDialog*) { return int(QDialog::Rejected); });
        SetReportPreviewRunner([](ReportPreviewDialog&) {});
        Tfrm_main main;
        showAsAClerkHasIt(main);
        if (QTest::currentTestFailed())
            return;
        auto* mdi = main.findChild<QMdiArea*>();
        const QSize area = mdi->viewport()->size();
        // the first row of each list shown, clicked as a clerk clicks it, in
        // the window's order
        const auto chooseFirstRows = [](QWidget* w) {
            int clicked = 0;
            for (TDataGrid* grid : w->findChildren<TDataGrid*>()) {
                QTableView* view = grid->View();
                if (!view->isVisibleTo(w) || view->model()->rowCount() == 0)
                    continue;
                int column = 0;
                while (column < view->model()->columnCount() && view->isColumnHidden(column))
                    ++column;
                const QRect cell = view->visualRect(view->model()->index(0, column));
                if (cell.isValid()) {
                    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
                    ++clicked;
                }
                QCoreApplication::processEvents();
            }
            return clicked;
        };
        QStringList faults, chosen;
        for (const char* key : {"frmGZJS", "frmCSJS", "frmUnitMonthKPICreate", "frmUnitMonthDZDSearch"}) {
            main.OpenModule(&main, QString::fromLatin1(key));
            QCoreApplication::processEvents();
            QMdiSubWindow* sub = mdi->activeSubWindow();
            QVERIFY2(sub, key);
            QWidget* w = sub->widget();
            const QString name = QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()), w->windowTitle());
            // the client, then the list its click showed (the client list comes first)
            const int clicked = chooseFirstRows(w);
            // a window that takes the client from its list shows its code;
            // 每月数据生成 lists the client's row of the month
            const auto* unitId = w->findChild<QLineEdit*>(QStringLiteral("edtUnitID"));
            if (unitId && (unitId->isReadOnly() ? unitId->text() == unit : clicked > 0))
                chosen << QString::fromLatin1(key);
            // 工资导入与计算 shows the list's counts and the new client's hint
            if (qstrcmp(key, "frmGZJS") == 0)
                for (const char* line : {"lblTip", "lblNewUnit"})
                    if (auto* label = w->findChild<QLabel*>(QLatin1String(line)); !label || label->text().isEmpty())
                        faults << QStringLiteral("%1: %2 is empty").arg(name, QLatin1String(line));
            // laid out again, as when another window was opened and closed
            w->updateGeometry();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
            const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize());
            const bool scrolls = mdi->horizontalScrollBar()->isVisible() || mdi->verticalScrollBar()->isVisible();
            if (sub->width() > area.width() || sub->height() > area.height() || scrolls || least.width() > area.width() ||
                least.height() > area.height())
                faults << QStringLiteral("%1: %2x%3, at least %4x%5, in the work area of %6x%7%8")
                              .arg(name)
                              .arg(sub->width())
                              .arg(sub->height())
                              .arg(least.width())
                              .arg(least.height())
                              .arg(area.width())
                              .arg(area.height())
                              .arg(scrolls ? QStringLiteral(", which scrolls") : QString());
            mdi->closeAllSubWindows();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        SetDialogRunner({});
        SetReportPreviewRunner({});
        for (const QString& fault : faults)
            qWarning("%s", qPrintable(fault));   // one line each: the failure's own text is cut short
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // the client was chosen in each (the statement query lists it by its month)
        QCOMPARE(chosen, QStringList({"frmGZJS", "frmCSJS", "frmUnitMonthKPICreate", "frmUnitMonthDZDSearch"}));
    }
};

int main(int argc, char** argv)
{
    // The type of the clerk's Chinese desktop: fontconfig's face for the
    // language, a CJK face whose lines stand taller than those of the Latin
    // face a test machine's C locale gets; a window of many rows of fields
    // needs tens of pixels more with it.
    qputenv("FC_LANG", "zh-cn");
    UseOffscreenScreen(1366, 768);
    QApplication app(argc, argv);
    TestMenuKeys tc;
    return RunCorvaneTest(argc, argv, &tc);
}
#include "test_menu_keys.moc"
