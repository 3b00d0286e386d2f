/*
 * Checks the way of a report from its stored layout to its output: a row of a_sysreport is fetched
 * into a file of the report folder, filled from a data set, then previewed, exported, printed or
 * opened in the designer. Runner hooks act on the dialogs in place of a user, and the tests read
 * the text of the PDF, sheet or HTML that comes out. The hooks outlive a test while their lambdas
 * refer to its locals, so they have to be cleared: cleanup() clears three of them and
 * PreviewToFile clears the preview runner.
 */
#include "forms/report/report_designer.h"
#include "forms/report/report_files.h"
#include "forms/report/report_preview.h"
#include "forms/report/report_print.h"
#include "foundation/app_path.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "foundation/sys_para.h"
#include "report_test_util.h"
#include "test_support.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QSqlQueryModel>

using namespace report;

namespace {

// The amounts are chosen for the sum in words: 1200.50 + 800.25 + 1000 = 3000.75, which the
// summary band must print as 叁仟元柒角伍分. Changing a row means changing that text in the preview and
// the print test. The second list holds the captions that the plain table shows.
ReportDataSet staff()
{
    ReportDataSet ds({"Name", "Amount"}, {"姓名", "金额"});
    ds.addRow({"张三", QStringLiteral("1200.50")});
    ds.addRow({"李四", QStringLiteral("800.25")});
    ds.addRow({"王五", QStringLiteral("1000")});
    return ds;
}

// The rectangle is measured from the top of its band, so y is 0 in whatever band the text stands.
// The height of 6 just fills the lowest bands used below.
ReportObject text(double x, double w, const QString& t)
{
    ReportObject o;
    o.rect = QRectF(x, 0, w, 6);
    o.text = t;
    return o;
}

// A letter-like layout: the agency's name, the operator, rows and the sum in words.
QByteArray statementLayout()
{
    ReportLayout l;
    // The preview test expects the agency's name and the operator's name in place of these
    // defaults. CorpName also serves as a mark: the new-design test tells this layout from a fresh
    // one by that declaration.
    l.variables = {{"CorpName", "''"}, {"OprName", "''"}};
    l.bands.push_back({BandType::Title, 10, {}, {text(0, 120, "[CorpName]工资发放表")}});
    l.bands.push_back({BandType::MasterData, 6, {}, {text(0, 40, "[Name]"), text(40, 40, "[Amount]")}});
    l.bands.push_back({BandType::Summary, 6, {}, {text(0, 120, "合计：[CNMONEY(SUM(Amount))]"), text(120, 60, "制表：[OprName]")}});
    return WriteLayout(l);
}

// A failing QVERIFY returns from this helper alone, so the calling test runs on although it is
// already marked as failed. The extension goes in exactly as given, because several tests are
// about unusual ones.
void storeLayout(const QString& name, const QString& ext, const QByteArray& content)
{
    QVERIFY(ExecSQLCmd(QStringLiteral("insert into a_sysreport (ReportName, ExtName, Content) values (?,?,?)"),
                       {name, ext, content}));
}

// An empty result does not prove that a row exists, so the test of an unsaved design counts the
// rows as well.
QString storedExt(const QString& name)
{
    return GetFieldValue(QStringLiteral("select ExtName from a_sysreport where ReportName=?"), {name}, QString());
}

QByteArray storedContent(const QString& name)
{
    return GetValue(QStringLiteral("select Content from a_sysreport where ReportName=?"), {name}).toByteArray();
}

// Runs every preview of the scope by exporting it to a file.
struct PreviewToFile {
    QString file;
    int shown = 0;
    explicit PreviewToFile(const QString& f) : file(f)
    {
        // The runner keeps this object's address, so the object must outlive the print it serves.
        // The count rises before the export, so a preview whose export fails is still counted.
        SetReportPreviewRunner([this](ReportPreviewDialog& d) {
            ++shown;
            QVERIFY(d.exportTo(file));
        });
    }
    // Runs also when a failed check leaves the test early, so no runner is left pointing at a
    // destroyed object. With two of these alive the later one holds the runner, and the end of
    // either clears it.
    ~PreviewToFile() { SetReportPreviewRunner({}); }
};

}  // namespace

class TestReportPrint : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<QTemporaryDir> out;

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        out = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        // QtTest calls cleanup() after a failed test too, so a hook set by a test that stopped
        // halfway does not reach the next one.
        SetReportDesignerRunner({});
        SetReportPrinterSetup({});
        SetShellOpenHandler({});
        db.reset();
    }

    void previewWithoutLayoutShowsThePlainTable()
    {
        REQUIRE_PDFTOTEXT();
        ScriptedMessages msgs;
        PreviewToFile preview(out->filePath("plain.pdf"));
        PrintReport(staff(), PrintModePreview, QStringLiteral("员工名单"));
        QCOMPARE(preview.shown, 1);
        QCOMPARE(msgs.count(), 1);   // the missing-layout message, once
        QCOMPARE(msgs.last().caption, QStringLiteral("提示"));
        // The message is checked by its start, the file name and its end, so the folder written
        // before the file name does not matter.
        QVERIFY(msgs.last().text.startsWith(QStringLiteral("报表文件【")));
        QVERIFY(msgs.last().text.contains(QStringLiteral("员工名单.rls")));
        QVERIFY(msgs.last().text.endsWith(QStringLiteral("】不存在，请根据类似文件复制一个新文件作为模版，然后打印或设计！")));
        const QString t = PdfText(preview.file);
        for (const char* s : {"员工名单", "姓名", "金额", "张三", "李四", "王五", "1200.50", "800.25"})
            QVERIFY2(t.contains(QString::fromUtf8(s)), s);
    }

    void previewWithStoredLayoutFillsAgencyAndAmountInWords()
    {
        REQUIRE_PDFTOTEXT();
        ScriptedMessages msgs;
        QVERIFY(SaveSysPara("CorpName", "公司名称", "前程人力资源有限公司"));
        // The row is stored with "rls" and no dot. The fetch changes it to ".RLS", and the file in
        // the report folder gets the same spelling.
        storeLayout("工资发放表", "rls", statementLayout());
        PreviewToFile preview(out->filePath("statement.pdf"));
        PrintReport(staff(), PrintModePreview, QStringLiteral("工资发放表"));
        QCOMPARE(msgs.count(), 0);
        QCOMPARE(storedExt("工资发放表"), QStringLiteral(".RLS"));   // rewritten on fetch
        QVERIFY(QFileInfo::exists(ReportFolder() + "/工资发放表.RLS"));
        const QString t = PdfText(preview.file);
        QVERIFY2(t.contains("前程人力资源有限公司工资发放表"), qPrintable(t));
        QVERIFY(t.contains("张三") && t.contains("李四") && t.contains("王五"));
        QVERIFY(t.contains("叁仟元柒角伍分"));   // (the text layer is in NFKC form)
        QVERIFY(t.contains("系统管理员"));
    }

    void storedExtensionsAreNormalisedOnFetch_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("after");
        // An extension without a dot gains one and goes to upper case, so Fr3 becomes .FR3. One
        // that already starts with a dot keeps its letter case. This is not done for any bare
        // word: "xls" is refused in reportExtensionsStayInTheFolder.
        QTest::newRow("rls") << "rls" << ".RLS";
        QTest::newRow("RLS") << "RLS" << ".RLS";
        QTest::newRow("fr3") << "Fr3" << ".FR3";
        QTest::newRow("dotted kept") << ".Rls" << ".Rls";
    }
    void storedExtensionsAreNormalisedOnFetch()
    {
        QFETCH(QString, stored);
        QFETCH(QString, after);
        ScriptedMessages msgs;
        storeLayout("名单", stored, statementLayout());
        LoadReportFile("名单");
        QCOMPARE(storedExt("名单"), after);
        QVERIFY(QFileInfo::exists(ReportFolder() + "/名单" + after));
        QCOMPARE(msgs.count(), 0);
    }

    void rowWithoutExtensionIsNeitherWrittenNorReported()
    {
        ScriptedMessages msgs;
        // A design closed without saving leaves a row like this one. It has to stay silent, unlike
        // a row with an invalid extension, which leads to the message about the missing layout
        // file.
        storeLayout("空行", QString(), QByteArray());
        QVERIFY(!LoadReportFile("空行"));
        QCOMPARE(msgs.count(), 0);
        QVERIFY(QDir(ReportFolder()).entryList(QDir::Files).isEmpty());
    }

    void designStoresTheLayoutAndTheNextPrintShowsIt()
    {
        REQUIRE_PDFTOTEXT();
        ScriptedMessages msgs;
        // This runs while ShowPrintForm is still at work. The widgets are found by their object
        // names, so renaming one in the designer breaks the test. The data band is chosen before
        // the text is added, because the text must land there to be repeated for the records.
        SetReportDesignerRunner([&msgs](ReportDesignerDialog& d) {
            auto* band = d.findChild<QComboBox*>("cbBand");
            QVERIFY(band);
            const int data = band->findText(QStringLiteral("主数据"));
            QVERIFY(data >= 0);
            band->setCurrentIndex(data);
            QCOMPARE(d.currentBand(), data);
            d.findChild<QAction*>("actAddText")->trigger();
            QVERIFY(d.currentObject() >= 0);
            d.findChild<QLineEdit*>("edtText")->setText(QStringLiteral("备注[Name]已发"));
            d.findChild<QAction*>("actSave")->trigger();
            QVERIFY(d.isSaved());
            QCOMPARE(msgs.last().text, QStringLiteral("报表已保存！"));   // saving says so
            d.findChild<QAction*>("actClose")->trigger();
        });
        ShowPrintForm(staff(), PrintModeDesign, QStringLiteral("工资条"));
        QCOMPARE(msgs.count(), 2);   // no layout yet; saved
        const QByteArray stored = storedContent("工资条");
        QVERIFY(!stored.isEmpty());
        ReportLayout l;
        QVERIFY(ReadLayout(stored, &l));
        QVERIFY(stored.contains("备注[Name]已发"));

        // the next print fetches the stored layout again (the file is replaced)
        QFile::remove(ReportFilePath("工资条"));
        // Drops the two messages of the design step, so that the count of 0 below speaks for the
        // print alone.
        msgs.clear();
        PreviewToFile preview(out->filePath("designed.pdf"));
        PrintReport(staff(), PrintModePreview, QStringLiteral("工资条"));
        QCOMPARE(msgs.count(), 0);
        const QString t = PdfText(preview.file);
        // Finding both the first and the last record shows that the band was repeated over the
        // data and that the field was replaced in the middle of the surrounding words.
        QVERIFY2(t.contains("备注张三已发") && t.contains("备注王五已发"), qPrintable(t));
    }

    void designOfUNamesIsNeverStored()
    {
        ScriptedMessages msgs;
        SetReportDesignerRunner([](ReportDesignerDialog& d) { QVERIFY(d.save()); });
        ShowPrintForm(staff(), PrintModeDesign, QStringLiteral("U客户工资表"));
        // For this name the saved design stays in the file and no row is made, while saving the
        // design of 工资条 in the test above fills one.
        QVERIFY(QFileInfo::exists(ReportFilePath("U客户工资表")));
        QCOMPARE(GetRecordCount("select * from a_sysreport where ReportName=?", {QStringLiteral("U客户工资表")}), 0);
        // a stored "U" layout is still fetched before printing
        storeLayout("U客户工资表", ".RLS", statementLayout());
        QVERIFY(LoadReportFile("U客户工资表"));
        // The designed file was still in place, so a size equal to the stored layout's shows that
        // the fetch has overwritten it.
        QCOMPARE(QFile(ReportFilePath("U客户工资表")).size(), qint64(statementLayout().size()));
    }

    void designWithoutSavingStoresARowWithoutContent()
    {
        ScriptedMessages msgs;
        // The runner returns at once, like a designer closed untouched. A row is made all the
        // same, with an empty extension, and the later fetch has to cope with it.
        SetReportDesignerRunner([](ReportDesignerDialog&) {});
        ShowPrintForm(staff(), PrintModeDesign, QStringLiteral("未保存"));
        QCOMPARE(GetRecordCount("select * from a_sysreport where ReportName=?", {"未保存"}), 1);
        QVERIFY(storedExt("未保存").isEmpty());
        msgs.clear();
        QVERIFY(!LoadReportFile("未保存"));   // that row leads to no file and no message
        QCOMPARE(msgs.count(), 0);
    }

    void newLayoutDesignIsNotStored()
    {
        ScriptedMessages msgs;
        storeLayout("名单", ".RLS", statementLayout());
        ReportLayout seen;
        SetReportDesignerRunner([&](ReportDesignerDialog& d) {
            // Copied out so that the layout can be examined after the dialog's run is over.
            seen = d.layout();
            QVERIFY(d.save());
        });
        ShowPrintForm(staff(), PrintModeNewDesign, QStringLiteral("名单"));
        QVERIFY(!seen.declaresVariable("CorpName"));   // a new layout, not the stored one
        QCOMPARE(storedContent("名单"), statementLayout());
    }

    void reportNamesAreSafeFileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent") << "../../etc/passwd";
        QTest::newRow("backslash") << "..\\x\\报表";
        QTest::newRow("dots") << "..";
        QTest::newRow("absolute") << "/tmp/报表";
    }
    void reportNamesAreSafeFileNames()
    {
        QFETCH(QString, name);
        ScriptedMessages msgs;
        // The row is stored and looked up under the raw name; the cleaning concerns the file name
        // on disk.
        storeLayout(name, ".RLS", statementLayout());
        QVERIFY(LoadReportFile(name));
        const QFileInfo file(ReportFilePath(name));
        // Equal folders mean that no part of the name has worked as a path: "../../etc/passwd" has
        // to end up as a single file name inside the report folder.
        QCOMPARE(file.absolutePath(), QFileInfo(ReportFolder()).absoluteFilePath());
        QVERIFY(file.exists());
        QVERIFY(!SanitizeReportName(name).contains("/") && !SanitizeReportName(name).contains(".."));
    }

    // A stored extension that is not a dot and 1-8 letters or digits writes
    // nothing, and no file lands outside the folder.
    void reportExtensionsStayInTheFolder_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::newRow("dot only") << ".";
        QTest::newRow("parent path") << "/../../x";
        QTest::newRow("dots") << "..";
        QTest::newRow("path after the dot") << ".rls/../../x";
        QTest::newRow("nine letters") << ".abcdefghi";
        QTest::newRow("blank") << ".r s";
        QTest::newRow("no dot") << "xls";
    }
    void reportExtensionsStayInTheFolder()
    {
        QFETCH(QString, ext);
        ScriptedMessages msgs;
        const QDir program(GetAppPath());
        QStringList before = program.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        // The fetch may create the report folder, so its name is taken out of both lists. Another
        // new entry would be a file that an extension such as "/../../x" had carried out of that
        // folder.
        before.removeAll(QStringLiteral("Report"));
        storeLayout("工资条", ext, statementLayout());
        QVERIFY(!LoadReportFile("工资条"));
        QCOMPARE(msgs.count(), 1);   // the missing layout file
        QVERIFY(ReportFilePath("工资条", ext).isEmpty());
        QStringList after = program.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        after.removeAll(QStringLiteral("Report"));
        QCOMPARE(after, before);
        // This is the limit seen from the accepting side: ".a1234567" has eight characters after
        // the dot and passes, while ".abcdefghi" in the table has nine and is refused.
        QVERIFY(IsValidReportExt(QStringLiteral(".RLS")) && IsValidReportExt(QStringLiteral(".fr3")) &&
                IsValidReportExt(QStringLiteral(".a1234567")));
    }

    void previewExportsHoldEveryRow()
    {
        ScriptedMessages msgs;
        ReportDataSet ds({"Name", "Amount"});
        for (int i = 1; i <= 80; ++i)
            ds.addRow({QStringLiteral("员工%1").arg(i), QStringLiteral("%1.25").arg(i)});
        QStringList opened;
        SetShellOpenHandler([&](const QString& f) { opened << f; return 42; });
        const QString xlsx = out->filePath("list.xlsx"), html = out->filePath("list.html");
        SetReportPreviewRunner([&](ReportPreviewDialog& d) {
            QVERIFY(d.pageCount() > 1);
            // Leaves the first page before exporting, so an export of the shown page alone would
            // lose rows and fail the loop at the end.
            d.findChild<QAction*>("actNext")->trigger();
            QCOMPARE(d.currentPage(), 2);
            SetReportExportPrompt([&](QWidget*, const QString& filter) -> QString {
                return filter.contains("*.xlsx") ? xlsx : QString();
            });
            d.findChild<QAction*>("actExport")->trigger();
            QVERIFY(d.exportTo(html));
        });
        PrintReport(ds, PrintModePreview, QStringLiteral("名单"));
        // Both hooks are cleared before the first check below, because a failing check leaves the
        // function while the lambdas still refer to its locals.
        SetReportPreviewRunner({});
        SetReportExportPrompt({});
        // The list holds the sheet alone: the export action opens its file, whereas the direct
        // exportTo() call for the HTML file does not.
        QCOMPARE(opened, QStringList{xlsx});   // the sheet opens after the export
        const QStringList cells = XlsxStrings(xlsx);
        QFile f(html);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString h = QString::fromUtf8(f.readAll());
        for (int i = 1; i <= 80; ++i) {
            QVERIFY2(cells.contains(QStringLiteral("员工%1").arg(i)), qPrintable(QString::number(i)));
            // The angle brackets tie the match to a whole cell. Without them 员工1 would also be
            // found inside 员工10. The sheet check needs none, as a string list compares whole
            // strings.
            QVERIFY2(h.contains(QStringLiteral(">员工%1<").arg(i)), qPrintable(QString::number(i)));
        }
    }

    void printGoesToThePrinterWithTheDialogWhenTheLayoutAsks()
    {
        REQUIRE_PDFTOTEXT();
        ScriptedMessages msgs;
        ReportLayout l;
        QVERIFY(ReadLayout(statementLayout(), &l));
        // The flag travels inside the stored layout: it is set on the layout read back, written
        // out again, and must arrive as the ask argument of the setup hook.
        l.printDialog = true;
        storeLayout("工资发放表", ".RLS", WriteLayout(l));
        const QString pdf = out->filePath("printed.pdf");
        bool asked = false;
        SetReportPrinterSetup([&](QPrinter& p, bool ask, QWidget*) {
            asked = ask;
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(pdf);
            return true;
        });
        PrintReport(staff(), PrintModePrint, QStringLiteral("工资发放表"));
        QVERIFY(asked);
        QVERIFY(PdfText(pdf).contains("叁仟元柒角伍分"));
        // cancelling the dialog prints nothing
        QFile::remove(pdf);
        // The first PDF was deleted just above, so a file found after this print could only come
        // from the cancelled one.
        SetReportPrinterSetup([](QPrinter&, bool, QWidget*) { return false; });
        PrintReport(staff(), PrintModePrint, QStringLiteral("工资发放表"));
        QVERIFY(!QFileInfo::exists(pdf));
    }

    void folderThatCannotBeMadeAbandonsThePrint()
    {
        ScriptedMessages msgs;
        // A plain file under the folder's name makes creating the folder fail. The print has to
        // stop there, with one message, no second one about a missing layout, and no preview.
        QFile blocker(ReportFolder());   // a file where the folder should be
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        PreviewToFile preview(out->filePath("never.pdf"));
        PrintReport(staff(), PrintModePreview, QStringLiteral("名单"));
        QCOMPARE(preview.shown, 0);
        QCOMPARE(msgs.count(), 1);
        QVERIFY(msgs.last().text.startsWith(QStringLiteral("不能新建目录,请手工新建这目录。\r")));
    }

    void gridReportTakesLayoutDatasetAndVariables()
    {
        REQUIRE_PDFTOTEXT();
        ScriptedMessages msgs;
        QVERIFY(SaveSysPara("CorpName", "公司名称", "前程人力"));
        storeLayout("参数表", ".RLS", statementLayout());
        QSqlQueryModel model;
        // The columns are renamed to Name and Amount because the layout's expressions refer to the
        // fields by these names.
        model.setQuery(QStringLiteral("select SettingName as Name, SettingValue as Amount from A_SysPara"), Connection());
        TGridReport& g = GridReport();
        QVERIFY(g.Load("参数表"));
        g.SetDataSet(&model);
        QVERIFY(g.HasVariable("CorpName"));
        QVERIFY(!g.HasVariable("Month"));
        // The variable set here has to win over the system parameter saved above, so the title
        // shows this name and not 前程人力.
        g.SetTextVariable("CorpName", "另一家公司");
        PreviewToFile preview(out->filePath("grid.pdf"));
        g.ShowReport();
        const QString t = PdfText(preview.file);
        // The text CorpName in the output is data, not an unfilled variable: SaveSysPara stored a
        // row under that name, and the query lists it in the Name column.
        QVERIFY2(t.contains("另一家公司工资发放表") && t.contains("CorpName"), qPrintable(t));

        // the query windows' path: no layout -> the message and the plain table
        QSqlQueryModel rows;
        rows.setQuery(QStringLiteral("select SettingName, SettingValue from A_SysPara"), Connection());
        PreviewToFile second(out->filePath("grid2.pdf"));
        PrintGridReport(&rows, 1, QStringLiteral("查询结果"));
        // The count covers the whole test, so the first report, which had its layout, must have
        // raised no message.
        QCOMPARE(msgs.count(), 1);
        QVERIFY(PdfText(second.file).contains("前程人力"));
    }

    void designerHelpsWithFieldsAndExpressions()
    {
        ScriptedMessages msgs;
        ReportDataSet data = staff();
        // The caption given here replaces 金额 from staff(), while Name is not among the shown
        // columns and keeps its own.
        data.setShownColumns({{"Amount", "应发金额", 90, "N2"}});
        ReportLayout l;
        l.bands.push_back({BandType::Title, 10, {}, {}});
        l.bands.push_back({BandType::MasterData, 8, {}, {}});
        ReportDesignerDialog d(l, data, out->filePath("y.rls"), "y");
        d.show();
        // the fields with the captions the window shows
        auto* fields = d.findChild<QListWidget*>("lstFields");
        QCOMPARE(fields->item(0)->text(), QStringLiteral("Name  姓名"));
        QCOMPARE(fields->item(1)->text(), QStringLiteral("Amount  应发金额"));
        // a field dropped on the data band becomes a text there
        d.dropField(QStringLiteral("Amount"), QPointF(40, 10 * 4 + 6 + 8));
        // The drop point converts at 4 to one layout unit. The title band takes 10 * 4 = 40, so y
        // = 54 falls into the band below it, and x = 40 becomes a left edge of 40 / 4 = 10.
        QCOMPARE(d.currentBand(), 1);
        QCOMPARE(d.layout().bands[1].objects.size(), size_t(1));
        QCOMPARE(d.layout().bands[1].objects[0].text, QStringLiteral("[Amount]"));
        QCOMPARE(d.layout().bands[1].objects[0].rect.left(), 10.0);
        // a bad expression is marked while it is typed
        auto* text = d.findChild<QLineEdit*>("edtText");
        auto* error = d.findChild<QLabel*>("lblExprError");
        // The part outside the brackets is plain text, so "*2" after [Amount] is no error. In
        // "[Amount*]" below, the operator inside the brackets lacks its right side.
        text->setText(QStringLiteral("[IIF([Amount]>100, '高', '低')] [Amount]*2"));
        QVERIFY(error->isHidden());
        text->setText(QStringLiteral("[Amount*]"));
        QVERIFY(!error->isHidden());
        QVERIFY(error->text().contains(QStringLiteral("[Amount*]")));
        // Enter in a property field adds no variable
        const size_t variables = d.layout().variables.size();
        // In a Qt dialog, Enter in a line edit can press the default button. Here it must neither
        // add a variable nor close the window.
        text->setFocus();
        QTest::keyClick(text, Qt::Key_Return);
        QCOMPARE(d.layout().variables.size(), variables);
        QVERIFY(d.isVisible());
        QCOMPARE(msgs.count(), 0);
        // The edit still holds the bad expression, which is marked but does not keep the layout
        // from being saved.
        d.findChild<QAction*>("actSave")->trigger();
        QCOMPARE(msgs.last().text, QStringLiteral("报表已保存！"));
    }

    void designerAsksBeforeDroppingChanges()
    {
        ScriptedMessages msgs;
        ReportDesignerDialog d(ReportLayout(), staff(), out->filePath("x.rls"), "x");
        d.addObject(ObjectKind::Text, "[Name]");
        QCOMPARE(d.layout().bands.size(), size_t(1));   // a data band is made for it
        // The answer has to be set before reject(), which asks its question during the call.
        // Cancel keeps the changes unsaved; Yes, set further down, saves to the path given to the
        // constructor.
        msgs.answer(IDCANCEL);
        d.reject();
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, QStringLiteral("报表格式已修改，是否保存？"));
        QVERIFY(!d.isSaved());
        msgs.answer(IDYES);
        d.reject();
        QVERIFY(d.isSaved());
        QVERIFY(QFileInfo::exists(out->filePath("x.rls")));
    }
};

// The test class is defined in this source file, so the output of moc has to be included after it.
CORVANE_TEST_MAIN(TestReportPrint)
#include "test_report_print.moc"
