/*
 * Plays a user at the supplier, company, vacancy, application and person windows without a screen,
 * and checks what the windows show and what reaches the database. Whatever would wait for a person
 * is replaced: a dialog runner receives each dialog and fills it in, a file prompt returns a fixed
 * path, and ScriptedMessages answers and records message boxes. A typical test calls a list's
 * button handler, which opens the dialog through the runner; the runner types, saves and returns
 * the result, and the test then looks at the tables and the list. Database, sample files and
 * operator are set up anew for each test, while the module windows are registered once at the
 * start.
 */
#include "clients/windows/person_add.h"
#include "forms/base/form_seams.h"
#include "forms/base/picture_check.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "foundation/message_box.h"
#include "foundation/operator.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "recruitment/windows/app_job.h"
#include "recruitment/windows/arch.h"
#include "recruitment/windows/arch_search.h"
#include "recruitment/windows/big_picture.h"
#include "recruitment/windows/recruit_pickers.h"
#include "recruitment/windows/job_info.h"
#include "recruitment/windows/zp_unit.h"
#include "shell/main_form.h"
#include "shell/module_windows.h"
#include "shell/schema/schema_areas.h"
#include "shell_login.h"
#include "test_support.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

// The supplier and recruiting-company windows and the program's picture
// check, headless.
namespace recruit_windows_test {

// A 1x1 GIF as a scanner or a web page gives it.
const QByteArray kTinyGif = QByteArray::fromHex(
    "47494638396101000100800000ffffff00000021f90401000000002c00000000010001000002024401003b");

// Installs a dialog runner for one scope. The runners below capture locals by reference, so the
// destructor must clear the seam before those locals are gone. It clears rather than restores:
// after an inner Dialogs ends, an outer one's runner is no longer installed.
struct Dialogs {
    explicit Dialogs(DialogRunner runner) { SetDialogRunner(std::move(runner)); }
    ~Dialogs() { SetDialogRunner({}); }
};
// Answers the open-file prompt with one path until the scope ends, whatever parent and text the
// caller passes.
struct FilePrompt {
    explicit FilePrompt(const QString& file)
    {
        // The path is captured by value because the constructor's argument is usually a temporary
        // that dies before the prompt is asked.
        SetOpenFileNamePrompt([file](QWidget*, const QString&) { return file; });
    }
    ~FilePrompt() { SetOpenFileNamePrompt({}); }
};

}  // namespace recruit_windows_test

using namespace recruit_windows_test;

class TestRecruitWindows : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    // The global LoginOperator points at this member while a test runs, so it has to outlive the
    // windows, which are locals of the tests.
    TOperator op;
    std::unique_ptr<TempProgramFolder> files;

    static QString text(const QString& sql, const SqlParams& p = {}) { return GetFieldValue(sql, p, QString()); }
    static int count(const QString& sql, const SqlParams& p = {}) { return GetValue(sql, p).toInt(); }

private Q_SLOTS:
    // Runs once, ahead of the first init(). The windows must be registered before OpenModule can
    // find them by key.
    void initTestCase()
    {
        // The cost of a password hash grows with its iterations, so the number is set low before
        // the first database and login.
        SetPasswordHashIterations(1000);
        RegisterAllModuleWindows();
    }
    void init()
    {
        db = std::make_unique<TestDatabase>();
        files = std::make_unique<TempProgramFolder>();
        // Text under a picture's extension: the check must go by the content and not by the file
        // name.
        files->writeFile(QStringLiteral("notes.bmp"), QByteArray("这不是图片，只是文字。\n"));
        files->writeFile(QStringLiteral("tiny.bmp"), PictureBytes(3, 2, "BMP"));
        files->writeFile(QStringLiteral("tiny.gif"), kTinyGif);
        files->writeFile(QStringLiteral("empty.png"), QByteArray());
        // Half of a real PNG begins like a proper picture and breaks off later, so looking at the
        // first bytes is not enough to refuse it; the picture has to be decoded.
        const QByteArray png = PictureBytes(40, 40, "PNG");
        files->writeFile(QStringLiteral("cut.png"), png.left(png.size() / 2));
        LoginOperator = &op;
        OperatorInfo = TOperatorInfo();
        OperatorInfo.OprCode = QStringLiteral("clerk");
        OperatorInfo.OprName = QStringLiteral("李文员");
        OperatorInfo.IfAdmin = QStringLiteral("1");
        OperatorInfo.GroupInfo.GrpCode = QStringLiteral("000");
        // The setting lives in the database, so it must be written after TestDatabase is made, and
        // again for each test.
        ExecSQLCmd(QStringLiteral("update A_SysPara set SettingValue='0' where SettingName='AlertAutoPopup'"));
    }
    // Qt Test calls this after the test function has returned, so the windows held there are
    // already destroyed when the operator, the files and the database go.
    void cleanup()
    {
        LoginOperator = nullptr;
        files.reset();
        db.reset();
    }

    // The dialogs' captions: the two-page dialogs open on 基本信息; the
    // vacancy and application dialogs head their groups of fields.
    void dialogCaptions()
    {
        // Without the page control the loop is skipped and the list stays empty, so the comparison
        // fails with a message instead of the test crashing.
        const auto tabs = [](TfrmEntryForm* f) {
            QStringList out;
            auto* pages = f->findChild<QTabWidget*>(QStringLiteral("cxPageControl1"));
            for (int i = 0; pages && i < pages->count(); ++i)
                out << pages->tabText(i);
            return out;
        };
        // Heading labels are named "lblHeading_" plus an editor's name. mid(11) cuts that prefix,
        // so lblHeading_edtIssueDate gives "edtIssueDate=" and its caption. The list is sorted
        // because findChildren follows the order of creation.
        const auto headings = [](TfrmEntryForm* f) {
            QStringList out;
            for (QLabel* l : f->findChildren<QLabel*>())
                if (l->objectName().startsWith(QStringLiteral("lblHeading_")))
                    out << l->objectName().mid(11) + QLatin1Char('=') + l->text();
            out.sort();
            return out;
        };
        std::unique_ptr<TfrmArchMainten> supplier(NewForm<TfrmArchMainten>());
        QCOMPARE(tabs(supplier.get()), QStringList({QStringLiteral("基本信息"), QStringLiteral("图片")}));
        std::unique_ptr<TfrmZPUnitMainten> company(NewForm<TfrmZPUnitMainten>());
        QCOMPARE(tabs(company.get()), QStringList({QStringLiteral("基本信息"), QStringLiteral("图片")}));
        std::unique_ptr<TfrmZPJobInfoMainten> vacancy(NewForm<TfrmZPJobInfoMainten>());
        QCOMPARE(headings(vacancy.get()),
                 QStringList({QStringLiteral("cmbExperNeed=----------------------人员要求-----------------------"),
                              QStringLiteral("edtIssueDate=----------------------联系方式及有效期-----------------------")}));
        std::unique_ptr<TfrmZPAppJobMainten> application(NewForm<TfrmZPAppJobMainten>());
        QCOMPARE(headings(application.get()),
                 QStringList({QStringLiteral("edtArchName=---------------------求职人员信息-----------------------")}));
    }

    // The four keys open their windows; the supplier key gives its kind.
    void keysOpenTheirWindows()
    {
        ScriptedMessages msgs;
        QVERIFY(LoginThroughWindow(QStringLiteral("admin"), AdminInitialPassword()));
        Tfrm_main w;
        w.show();
        auto* mdi = w.findChild<QMdiArea*>();
        // Key and class name do not always correspond: frmPrsJobInfo opens TfrmZPPrsJobInfo.
        const QList<QPair<const char*, const char*>> keys{{"frmArch", "TfrmArch"},
                                                          {"frmArchSearch", "TfrmArchSearch"},
                                                          {"frmZPUnit", "TfrmZPUnit"},
                                                          {"frmZPUnitSearch", "TfrmZPUnitSearch"},
                                                          {"frmPrsJobInfo", "TfrmZPPrsJobInfo"}};
        for (const auto& k : keys) {
            w.OpenModule(&w, QLatin1String(k.first));
            QVERIFY2(mdi->activeSubWindow(), k.first);
            // The class is read from the meta-object, so the active window must be exactly this
            // class and not a base of it.
            QCOMPARE(QString::fromLatin1(mdi->activeSubWindow()->widget()->metaObject()->className()), QLatin1String(k.second));
        }
        QCOMPARE(msgs.count(), 0);
        // Other windows were opened since, so the supplier window has to come to the front again.
        w.OpenModule(&w, QStringLiteral("frmArch"));
        auto* arch = qobject_cast<TfrmArch*>(mdi->activeSubWindow()->widget());
        QVERIFY(arch);
        QCOMPARE(arch->Caption(), QStringLiteral("供应商管理"));
        // The test never calls OpenByKind here: opening by key alone must fill in kind 1 and open
        // the query.
        QCOMPARE(arch->edit_kindid->text(), QStringLiteral("1"));
        QVERIFY(arch->ADOQuery->Active());
    }

    // The one picture check: what the program can show passes, the rest is
    // refused by its reason.
    void pictureCheck_data()
    {
        // Qt Test runs pictureCheck() once for each row below, with init() and cleanup() around
        // each run. An empty problem means the file is accepted.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("problem");
        const QString notPicture = QStringLiteral("所选文件不是有效的图片，不能保存！");
        QTest::newRow("bitmap") << "tiny.bmp" << "";
        QTest::newRow("gif") << "tiny.gif" << "";
        QTest::newRow("text named .bmp") << "notes.bmp" << notPicture;
        QTest::newRow("empty file") << "empty.png" << notPicture;
        // A file that cannot be read gives the same text as one that is no picture; size alone has
        // a message of its own.
        QTest::newRow("missing file") << "none.bmp" << notPicture;
        QTest::newRow("picture cut short") << "cut.png" << notPicture;
        QTest::newRow("over 20 MB") << "big.bmp" << "所选文件太大（最大20MB），不能保存！";
    }
    void pictureCheck()
    {
        QFETCH(QString, file);
        QFETCH(QString, problem);
        // Built here and not in init(), which would otherwise write more than 20 MB for each test.
        if (file == QLatin1String("big.bmp")) {
            QFile big(files->file(file));
            QVERIFY(big.open(QIODevice::WriteOnly));
            big.write(PictureBytes(3, 2, "BMP"));
            // A valid bitmap stretched to one byte over the limit, so its size is the reason for
            // the refusal and not its beginning.
            QVERIFY(big.resize(kMaxPictureFileBytes + 1));
        }
        QByteArray bytes;
        QCOMPARE(PictureFileProblem(files->file(file), &bytes), problem);
        if (problem.isEmpty()) {
            QFile f(files->file(file));
            QVERIFY(f.open(QIODevice::ReadOnly));
            // An accepted file is handed back unchanged, not decoded and encoded anew; the GIF
            // stored by the supplier dialog relies on this.
            QCOMPARE(bytes, f.readAll());
        }
    }

    // The supplier dialog: refusals keep the input, a refused picture is not
    // taken, a GIF is stored byte for byte and shown under the list.
    void supplierDialogSavesWithItsPictures()
    {
        ScriptedMessages msgs;
        std::unique_ptr<TfrmArch> list(NewForm<TfrmArch>());
        list->SetCaption(QStringLiteral("供应商管理"));
        list->OpenByKind();
        int runs = 0;
        // Called from inside bbAddClick with the dialog the list has made. The return value takes
        // the place of what a modal run would return.
        Dialogs d([&](QDialog* dlg) {
            auto* f = qobject_cast<TfrmArchMainten*>(dlg);
            // A dialog of another class is rejected at once and not counted in runs.
            if (!f)
                return int(QDialog::Rejected);
            ++runs;
            auto* name = f->Editor<QLineEdit>(QStringLiteral("edit_unitname"));
            name->setText(QStringLiteral("   "));
            f->bbSaveClick();
            // QCOMPARE leaves its function with a plain return when it fails, which does not
            // compile in a lambda returning int; the small void lambda around it solves that. A
            // failed check is therefore recorded and the runner goes on.
            [&] { QCOMPARE(msgs.last().text, QStringLiteral("单位名称不能为空！")); }();
            name->setText(QStringLiteral("华信劳务"));
            f->Editor<QLineEdit>(QStringLiteral("edtYYZZ"))->setText(QStringLiteral("YZ001"));
            f->edit_credit->setValue(60);
            {
                // The block ends the prompt's life before the next file is offered, so each button
                // gets its own answer.
                FilePrompt p(files->file(QStringLiteral("notes.bmp")));
                f->edtImage1PropertiesButtonClick();
            }
            [&] {
                QCOMPARE(msgs.last().text, QStringLiteral("所选文件不是有效的图片，不能保存！"));
                // The path box stays empty after a refusal, so the later save has no first picture
                // to write.
                QVERIFY(f->edtImage1->text().isEmpty());
            }();
            {
                FilePrompt p(files->file(QStringLiteral("tiny.gif")));
                f->edtImage2PropertiesButtonClick();
            }
            f->bbSaveClick();
            // The result as bbSaveClick left it, so the list learns the real outcome of the save.
            return f->result();
        });
        list->bbAddClick();
        // One run in all: the refusals happened inside the same open dialog and the list did not
        // open it again.
        QCOMPARE(runs, 1);
        QCOMPARE(count(QStringLiteral("select count(*) from e_arch")), 1);
        QCOMPARE(text(QStringLiteral("select ser_id||'/'||kind_id||'/'||yyzz||'/'||credit from e_arch")),
                 QStringLiteral("P00001/1/YZ001/60"));
        // The second button fills Photo2; the refused text file must have left Photo1 null, as the
        // next line checks.
        QCOMPARE(GetValue(QStringLiteral("select Photo2 from e_arch")).toByteArray(), kTinyGif);
        QVERIFY(GetValue(QStringLiteral("select Photo1 from e_arch")).isNull());
        // The test does not reopen the query, so the list must have loaded the new row by itself
        // after the dialog closed.
        QCOMPARE(list->ADOQuery->RecordCount(), 1);
        // The detail panel shows the pictures of the current row, so a row is chosen and the panel
        // refreshed before its images are looked at.
        list->cxGrid->SetCurrentRow(0);
        list->pnlDetail->Refresh();
        QVERIFY(!list->pnlDetail->cxDBImage2->pixmap().isNull());
        QVERIFY(list->pnlDetail->cxDBImage1->pixmap().isNull());

        // the same name again in the kind is refused, the dialog keeps it
        Dialogs again([&](QDialog* dlg) {
            auto* f = qobject_cast<TfrmArchMainten*>(dlg);
            f->Editor<QLineEdit>(QStringLiteral("edit_unitname"))->setText(QStringLiteral("华信劳务"));
            f->bbSaveClick();
            [&] {
                QCOMPARE(msgs.last().text, QStringLiteral("已经存在此单位名称，请重新录入！"));
                QCOMPARE(f->Editor<QLineEdit>(QStringLiteral("edit_unitname"))->text(), QStringLiteral("华信劳务"));
            }();
            // Gives the dialog up after the refusal, so the list must be left with the single
            // supplier.
            return int(QDialog::Rejected);
        });
        list->bbAddClick();
        QCOMPARE(count(QStringLiteral("select count(*) from e_arch")), 1);
    }

    // 营业执照 and 许可证号 typed in the list are stored in e_arch.
    void typedLicenceIsStored()
    {
        ScriptedMessages msgs;
        // Two suppliers, because the test later moves from the edited row to another one.
        for (const char* code : {"P00001", "P00002"})
            QVERIFY(ExecSQLCmd(QStringLiteral("insert into e_arch (kind_id,ser_id,unit_name) values (1,?,?)"),
                               {QLatin1String(code), QStringLiteral("供应商") + QLatin1String(code)}));
        std::unique_ptr<TfrmArch> list(NewForm<TfrmArch>());
        list->OpenByKind();
        QCOMPARE(list->ADOQuery->RecordCount(), 2);
        list->cxGrid->SetCurrentRow(0);
        // The code is read from the row shown first, so the test does not depend on the order in
        // which the list sorts its suppliers.
        const QString code = list->ADOQuery->Value(0, QStringLiteral("ser_id")).toString();
        QVERIFY(list->cxGrid->SetCellText(0, list->cxGrid->ColumnByField(QStringLiteral("yyzz")), QStringLiteral("营执-778")));
        QVERIFY(list->cxGrid->SetCellText(0, list->cxGrid->ColumnByField(QStringLiteral("xkzh")), QStringLiteral("许-9")));
        // Leaves the edited row before the table is read, as a user would after typing; both cells
        // of row 0 must be stored by then.
        list->cxGrid->SetCurrentRow(1);
        QCOMPARE(text(QStringLiteral("select yyzz||'/'||xkzh from e_arch where ser_id=?"), {code}),
                 QStringLiteral("营执-778/许-9"));
        QCOMPARE(msgs.count(), 0);
    }

    // 台帐转入 copies the clients once; the first typed company is Z00001.
    void companyCopyAndEntry()
    {
        ScriptedMessages msgs;
        for (int i = 1; i <= 5; ++i)
            QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,CustomType) values (?,?,?)"),
                               {QStringLiteral("U0000%1").arg(i), QStringLiteral("客户%1").arg(i), QStringLiteral("劳务派遣")}));
        std::unique_ptr<TfrmZPUnit> list(NewForm<TfrmZPUnit>());
        list->show();
        // The answer must be waiting before the click, since the question is asked and answered
        // inside bbCopyClick.
        msgs.answer(IDYES);
        list->bbCopyClick();
        // The first message is the question and the last the report, so a copy that stopped after
        // the question would fail on the next line.
        QCOMPARE(msgs.shown().at(0).text, QStringLiteral("确定要把单位台帐信息信息调入到招聘单位中吗！"));
        QCOMPARE(msgs.last().text, QStringLiteral("调入完成！"));
        QCOMPARE(list->ADOQuery->RecordCount(), 5);
        msgs.answer(IDYES);
        list->bbCopyClick();
        // The second run was confirmed too, yet the five clients are not doubled.
        QCOMPARE(count(QStringLiteral("select count(*) from E_ZPUnit")), 5);

        Dialogs d([&](QDialog* dlg) {
            auto* f = qobject_cast<TfrmZPUnitMainten*>(dlg);
            f->Editor<QLineEdit>(QStringLiteral("edtUnitName"))->setText(QStringLiteral("新招聘单位"));
            f->bbSaveClick();
            // The name is set but the type is not, so the type is what this first save is refused
            // for; setting it lets the second save through in the same dialog.
            [&] { QCOMPARE(msgs.last().text, QStringLiteral("客户类型不能为空")); }();
            f->Fields()->SetValue(QStringLiteral("CustomType"), QStringLiteral("中介"));
            {
                FilePrompt p(files->file(QStringLiteral("tiny.bmp")));
                // Takes the path directly instead of through the picture button; the 1 leads to
                // the column Photo1 checked below.
                f->ChoosePicture(1, files->file(QStringLiteral("tiny.bmp")));
            }
            f->bbSaveClick();
            return f->result();
        });
        list->bbAddClick();
        QCOMPARE(text(QStringLiteral("select UnitID||'/'||CustomType||'/'||ByOprName from E_ZPUnit where UnitName='新招聘单位'")),
                 QStringLiteral("Z00001/中介/李文员"));
        // The bitmap init() wrote is generated again with the same arguments and must match the
        // stored bytes.
        QCOMPARE(GetValue(QStringLiteral("select Photo1 from E_ZPUnit where UnitID='Z00001'")).toByteArray(),
                 PictureBytes(3, 2, "BMP"));
        // Five copies plus the typed company, already loaded by the list itself.
        QCOMPARE(list->ADOQuery->RecordCount(), 6);
    }

    // The person entry takes its photo through the same check.
    void personEntryRefusesATextFile()
    {
        ScriptedMessages msgs;
        std::unique_ptr<TfrmPersonAdd> dlg(NewForm<TfrmPersonAdd>());
        FilePrompt p(files->file(QStringLiteral("notes.bmp")));
        // Clicks the button that belongs to the path editor, so its connection to the check is
        // tested as well.
        dlg->Fields()->Button(QStringLiteral("edtImagePath"))->click();
        // One message and no save: the file is refused when it is chosen, not later.
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, QStringLiteral("所选文件不是有效的图片，不能保存！"));
        QVERIFY(dlg->edtImagePath->text().isEmpty());
    }
};

CORVANE_TEST_MAIN(TestRecruitWindows)
#include "test_recruit_windows.moc"
