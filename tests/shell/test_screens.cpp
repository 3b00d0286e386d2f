// Pictures of the main windows for the release notes, taken offscreen:
//   CORVANE_SCREENS=/some/folder ctest -R test_screens
// (or build/test_screens with the variable set). Without the variable the
// test only checks that the windows paint.
#include "forms/base/icons.h"
#include "forms/platform_hooks.h"
#include "forms/report/report_preview.h"
#include "forms/report/report_print.h"
#include "foundation/operator.h"
#include "foundation/rights_log.h"
#include "shell/alert_form.h"
#include "shell/main_form.h"
#include "shell/module_windows.h"
#include "shell/schema/schema_areas.h"
#include "system/windows/sys_log.h"
#include "test_support.h"

#include <QDir>
#include <QPixmap>

// Logs in as the administrator, then opens the main window, an alert, the operation log and a
// print preview in turn, grabbing each one. Translations, icons and module windows are set up
// once, before any window exists, while each test function gets a new TestDatabase. The log rows
// are written before the windows open, and every picture passes through save().
class TestScreens : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    // Static so that the captureless preview runner below can call it. A failed QVERIFY returns
    // from this function only: the test is marked failed, but windows() carries on with the next
    // picture.
    static void save(QWidget* w, const QString& name)
    {
        const QPixmap shot = w->grab();
        QVERIFY(!shot.isNull());
        const QString folder = qEnvironmentVariable("CORVANE_SCREENS");
        if (folder.isEmpty())
            return;
        // Creates missing parent folders too; if that fails, the save below fails the test.
        QDir().mkpath(folder);
        QVERIFY(shot.save(QDir(folder).filePath(name + QStringLiteral(".png"))));
    }

private Q_SLOTS:
    void initTestCase()
    {
        InstallChineseTranslations();
        // the setup script installs the icon theme; the headless platform must find it too
        QVERIFY(InstallIconTheme());
        QVERIFY(!TreeFolderIcon().pixmap(16, 16).isNull());
        QApplication::setWindowIcon(ProgramIcon());
        RegisterAllModuleWindows();
    }
    void init() { db = std::make_unique<TestDatabase>(); }
    void cleanup() { db.reset(); }

    void windows()
    {
        ScriptedMessages msgs;
        // Static because LoginOperator still points to it after this function returns.
        static TOperator op;
        LoginOperator = &op;
        op.FOprCode = QStringLiteral("admin");
        op.FPassword = AdminInitialPassword();
        QString message;
        QVERIFY2(op.Login(message), qPrintable(message));
        for (int i = 0; i < 12; ++i)
            WriteOprLog(QStringLiteral("admin"), QStringLiteral("系统管理员"), QStringLiteral("单位信息管理"),
                        QStringLiteral("修改单位：杭州某某人力资源有限公司，联系人、电话与地址一并更新（第%1次）").arg(i + 1));

        Tfrm_main main;
        main.resize(1280, 800);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        main.OpenModule(&main, QStringLiteral("FrmSysGuide"));
        // Runs the event loop for a moment so that queued opening and painting can happen before
        // the grab.
        QTest::qWait(50);
        save(&main, QStringLiteral("main-window"));

        TfrmAlert alert;
        alert.show();
        QTest::qWait(50);
        save(&alert, QStringLiteral("alert"));
        alert.close();

        TfrmSysLog log;
        log.show();
        QTest::qWait(50);
        save(&log, QStringLiteral("log"));
        log.close();

        report::ReportDataSet data({"UnitName", "ManageFee"}, {"单位名称", "管理费"});
        data.addRow({QStringLiteral("北京某某科技有限公司"), 354.3});
        data.addRow({QStringLiteral("杭州某某人力资源有限公司"), 1200.5});
        data.setShownColumns({{"UnitName", "单位名称", 220, ""}, {"ManageFee", "管理费", 100, "N2"}});
        // Must be set before PrintReport, which hands its dialog to this function. It shows the
        // dialog without blocking, so the test needs nobody to close it.
        SetReportPreviewRunner([](ReportPreviewDialog& d) {
            d.resize(1000, 760);
            d.show();
            QTest::qWait(100);
            save(&d, QStringLiteral("print-preview"));
        });
        PrintReport(data, PrintModePreview, QStringLiteral("单位管理费"));
        SetReportPreviewRunner({});
    }
};

CORVANE_TEST_MAIN(TestScreens)
#include "test_screens.moc"
