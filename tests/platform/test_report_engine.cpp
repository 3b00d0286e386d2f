/*
 * Builds small layouts and data sets in code, runs them through the report engine and compares the
 * texts, files and pixels that come out. Most tests share one path: a layout and a data set go
 * into a Report, variables are set, and the page texts are read back as a flat list. sampleData()
 * and groupedLayout() belong together, since the expected sums and money words are worked out from
 * those three rows. Other tests check the expression syntax, the default table layout, the exports
 * and the wording of Chinese money amounts on their own.
 */
#include "platform/report/money_words.h"
#include "platform/report/report_engine.h"
#include "report_test_util.h"
#include "test_support.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

using namespace report;

namespace {
// Expected results rest on these amounts: 1200.50 + 800.25 = 2000.75 for the first department,
// 3000.75 in all and 1000.25 on average. Rows of a department stand next to each other, so each
// forms one group. Amounts and codes are text, which keeps the decimals exact and the leading
// zeros in place.
static ReportDataSet sampleData()
    {
        ReportDataSet ds({"Dept", "Name", "Amount", "Code"}, {"部门", "姓名", "金额", "编号"});
        ds.addRow({"财务部", "张三", QVariant(QStringLiteral("1200.50")), "001"});
        ds.addRow({"财务部", "李四", QVariant(QStringLiteral("800.25")), "002"});
        ds.addRow({"人事部", "王五", QVariant(QStringLiteral("1000")), "003"});
        return ds;
    }

// The rectangle is relative to the band and in millimetres; top 0 and height 6 suit the bands used
// here.
static ReportObject text(double x, double w, const QString& t, const QString& format = QString())
    {
        ReportObject o;
        o.rect = QRectF(x, 0, w, 6);
        o.text = t;
        o.format = format;
        return o;
    }

// layoutRoundTrip() reaches into this layout by index: bands[2] is the data band and bands[3] the
// group footer. A band put in before them breaks that test.
static ReportLayout groupedLayout()
    {
        ReportLayout l;
        l.variables.push_back({"CorpName", "''"});
        l.bands.push_back({BandType::Title, 10, {}, {text(0, 100, "[CorpName] 工资表")}});
        l.bands.push_back({BandType::GroupHeader, 6, "Dept", {text(0, 60, "部门：[Dept]")}});
        l.bands.push_back({BandType::MasterData, 6, {}, {text(0, 10, "[LINE]"), text(10, 30, "[Name]"),
                                                         text(40, 30, "[Amount]", "M2"), text(70, 20, "[Code]")}});
        // The same SUM(Amount) stands here and in the summary, so the test can tell a sum over the
        // group from one over all rows.
        l.bands.push_back({BandType::GroupFooter, 6, "Dept", {text(0, 40, "小计 [COUNT()] 人"), text(40, 30, "[SUM(Amount)]", "N2")}});
        l.bands.push_back({BandType::Summary, 6, {}, {text(0, 40, "合计"), text(40, 30, "[SUM(Amount)]"),
                                                      text(70, 80, "[CNMONEY(SUM(Amount))]"), text(150, 30, "[AVG(Amount)]", "N2")}});
        l.bands.push_back({BandType::PageFooter, 6, {}, {text(0, 60, "第[PAGE]页 共[PAGES]页")}});
        return l;
    }

// Texts come page by page in the order the engine gives them. Since contains() on a string list
// compares whole entries, a test for "1" isn't met by "1200".
static QStringList allTexts(const Report& r)
    {
        QStringList out;
        for (int p = 0; p < r.pageCount(); ++p)
            for (const PageText& t : r.pageTexts(p))
                out << t.text;
        return out;
    }

}  // namespace

class TestReportEngine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void layoutRoundTrip()
    {
        ReportLayout l = groupedLayout();
        l.landscape = true;
        l.printDialog = true;
        l.bands[2].objects[1].bold = true;
        // Frame sides are bit flags, so two of them together show that the whole mask is kept and
        // not just one side.
        l.bands[2].objects[1].frame = FrameLeft | FrameBottom;
        l.bands[2].objects[1].align = Qt::AlignRight | Qt::AlignTop;
        ReportObject bc;
        bc.kind = ObjectKind::BarCode;
        bc.barcodeType = "QRCode";
        bc.text = "[Code]";
        l.bands[2].objects.push_back(bc);
        ReportLayout back;
        QString err;
        QVERIFY2(ReadLayout(WriteLayout(l), &back, &err), qPrintable(err));
        // Layouts are compared through their written form. A property that the writer left out
        // would be missing on both sides and go unnoticed, so the next lines look at some fields
        // directly.
        QCOMPARE(WriteLayout(back), WriteLayout(l));
        QVERIFY(back.landscape && back.printDialog);
        QCOMPARE(back.bands[2].objects[1].frame, int(FrameLeft | FrameBottom));
        QCOMPARE(back.bands[2].objects[1].align, int(Qt::AlignRight | Qt::AlignTop));
        QCOMPARE(back.bands[3].groupField, QStringLiteral("Dept"));
        // Declared as CorpName, so this also shows that variable names are matched without regard
        // to case.
        QVERIFY(back.declaresVariable("corpname"));
        QVERIFY(!ReadLayout("RMREPORT\x01\x02", &back, &err));   // a foreign layout file is refused
    }

    void groupsSumsAndVariables()
    {
        Report r;
        r.setLayout(groupedLayout());
        r.setData(sampleData());
        QVERIFY(r.hasVariable("CorpName"));
        QVERIFY(!r.hasVariable("OprName"));
        // The apostrophe is the point: a text variable is taken as it stands, while inside a
        // quoted literal of an expression it would end the text early.
        r.setTextVariable("CorpName", "O'Neil 人力");
        QCOMPARE(r.prepare(), 1);
        const QStringList t = allTexts(r);
        // The title is the first band on the page, so its text comes first in the list.
        QCOMPARE(t.value(0), QStringLiteral("O'Neil 人力 工资表"));
        QVERIFY(t.contains("部门：财务部") && t.contains("部门：人事部"));
        QVERIFY(t.contains("1,200.50"));
        // N2 writes two decimals without a thousands separator, unlike M2 above, which gives
        // 1,200.50.
        QVERIFY(t.contains("小计 2 人") && t.contains("2000.75"));   // first group
        QVERIFY(t.contains("小计 1 人") && t.contains("1000.00"));
        QVERIFY(t.contains("3000.75"));
        QVERIFY(t.contains("叁仟元柒角伍分"));
        QVERIFY(t.contains("1000.25"));   // average
        QVERIFY(t.contains("001"));       // codes keep their zeros
        QVERIFY(t.contains("第1页 共1页"));
        // line numbers run over the data rows
        QVERIFY(t.contains("1") && t.contains("3"));
    }

    void expressions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        QTest::newRow("field") << "[Name]" << "" << "张三";
        QTest::newRow("case-insensitive field") << "[name]" << "" << "张三";
        // A bracket that can't be resolved is printed as typed, brackets included, instead of
        // vanishing or stopping the report.
        QTest::newRow("unknown stays") << "a[Nope]b" << "" << "a[Nope]b";
        // A doubled quote inside a quoted text stands for one quote.
        QTest::newRow("literal") << "['x''y']" << "" << "x'y";
        QTest::newRow("number var") << "[Rate]" << "N3" << "0.050";
        QTest::newRow("month var") << "[Month]年月" << "" << "202401年月";
        QTest::newRow("money words format") << "[Amount]" << "CN" << "壹仟贰佰元伍角整";
        QTest::newRow("date format") << "[Day]" << "D:yyyy年MM月dd日" << "2024年01月05日";
        QTest::newRow("date pattern") << "[Day]" << "yyyy/MM/dd" << "2024/01/05";
        // The expression sits in the title band, yet the sum runs over all three rows, while a
        // plain field there shows the first row.
        QTest::newRow("nested bracket") << "[SUM([Amount])]" << "" << "3000.75";
        QTest::newRow("unclosed") << "[Name" << "" << "[Name";
        // computed cells: exact decimals, comparisons, IIF, joining, formats
        QTest::newRow("times") << "[[Amount]*2]" << "" << "2401.00";
        // 1200.50 * 2 keeps the two decimals of the amount, hence 2401.00 and not 2401.
        QTest::newRow("times without inner brackets") << "[Amount*2]" << "" << "2401.00";
        // Binary floating point would give 0.30000000000000004, so this fails if the sum is ever
        // done in double.
        QTest::newRow("exact sum") << "[0.1+0.2]" << "" << "0.3";
        // (1200.50 - 200.5) * 2 = 2000, and 1/4 adds 0.25. Whole-number division would lose the
        // quarter and give 2000.00.
        QTest::newRow("precedence and parentheses") << "[(Amount-200.5)*2+1/4]" << "N2" << "2000.25";
        QTest::newRow("division") << "[10/4]" << "" << "2.5";
        // The typographic signs work like * / and -: 42, then 21, then 20.
        QTest::newRow("signs of the page") << "[6×7÷2−1]" << "" << "20";
        QTest::newRow("division by zero stays") << "[Amount/0]" << "" << "[Amount/0]";
        QTest::newRow("iif high") << "[IIF([Amount]>100, '高', '低')]" << "" << "高";
        // 1200.50 is not below 100, so the third part is taken.
        QTest::newRow("iif low") << "[IIF(Amount<=100, '高', '低')]" << "" << "低";
        QTest::newRow("iif on text") << "[IIF(Name='张三', 1, 0)]" << "" << "1";
        QTest::newRow("text joining") << "[Name & '先生']" << "" << "张三先生";
        // Month was set as a text variable, so its digits are joined on and not added up.
        QTest::newRow("text plus") << "[Name + '(' + Month + ')']" << "" << "张三(202401)";
        QTest::newRow("format") << "[FORMAT(Amount*3, 'M2')]" << "" << "3,601.50";
        // The picture comes first and the value second, the reverse of FORMAT.
        QTest::newRow("format picture") << "[FORMATFLOAT('#,##0.0', Amount)]" << "" << "1,200.5";
        QTest::newRow("bad expression stays") << "[Amount*]" << "" << "[Amount*]";
    }
    void expressions()
    {
        QFETCH(QString, text);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        ReportLayout l;
        l.bands.push_back({BandType::Title, 10, {}, {[&] { auto o = ReportObject(); o.text = text; o.format = format; return o; }()}});
        ReportDataSet ds = sampleData();
        // A copy of the sample rows without Dept and Code but with a date, which the date format
        // rows need.
        ReportDataSet withDay({"Name", "Amount", "Day"});
        for (int r = 0; r < ds.rowCount(); ++r)
            withDay.addRow({ds.value(r, "Name"), ds.value(r, "Amount"), QDate(2024, 1, 5)});
        Report rep;
        rep.setLayout(l);
        rep.setData(withDay);
        // setVariable takes an expression, so 0.05 is a number here and can be formatted with N3;
        // Month goes in as plain text.
        rep.setVariable("Rate", "0.05");
        rep.setTextVariable("Month", "202401");
        // No prepare() is needed first: asking for page texts lays the report out.
        QCOMPARE(rep.pageTexts(0).at(0).text, expected);
    }

    void expressionFormIsChecked_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("bad");   // empty: well formed
        QTest::newRow("plain text") << "合计" << "";
        QTest::newRow("fields and functions") << "[IIF([ManageFee]>100, '高', '低')] [SUM(Amount)] [ManageFee]*2" << "";
        // Only the form is checked. There is no data set at hand, so an unknown name can't be told
        // from a field.
        QTest::newRow("unknown names pass") << "[某个字段]" << "";
        // What is reported is the faulty bracket alone, without the text around it.
        QTest::newRow("operator without operand") << "a[Amount*]b" << "[Amount*]";
        // Without a closing bracket the rest of the text counts as the faulty part.
        QTest::newRow("unclosed bracket") << "[IIF(1>0, 'a', 'b')" << "[IIF(1>0, 'a', 'b')";
        QTest::newRow("unclosed quote") << "[Name & 'x]" << "[Name & 'x]";
        QTest::newRow("empty bracket") << "a[]" << "[]";
        QTest::newRow("iif needs three parts") << "[IIF(1>0, 'a')]" << "[IIF(1>0, 'a')]";
    }
    void expressionFormIsChecked()
    {
        QFETCH(QString, text);
        QFETCH(QString, bad);
        QString found;
        QCOMPARE(CheckExpressions(text, &found), bad.isEmpty());
        QCOMPARE(found, bad);
    }

    void defaultLayoutFollowsTheShownColumns()
    {
        ReportDataSet ds({"ID", "Name", "ManageFee", "Hidden"});
        ds.addRow({1, "张三", 354.3, "x"});
        // The shown columns set both choice and order: ManageFee moves ahead of Name, and ID and
        // Hidden drop out though the data still holds them.
        ds.setShownColumns({{"ManageFee", "管理费", 120, "N2"}, {"Name", "姓名", 80, ""}});
        const ReportLayout l = DefaultTabularLayout("名单", ds);
        Report r;
        r.setLayout(l);
        r.setData(ds);
        const QStringList t = allTexts(r);
        // Title, headings in shown order, then the row; 354.3 becomes 354.30 through the N2 of its
        // column.
        QCOMPARE(t.mid(0, 5), (QStringList{"名单", "管理费", "姓名", "354.30", "张三"}));
        QVERIFY(!t.contains("Hidden") && !t.contains("x") && !t.contains("ID"));
        const ReportBand* header = nullptr;
        for (const ReportBand& b : l.bands)
            if (b.type == BandType::ColumnHeader)
                header = &b;
        QVERIFY(header);
        QCOMPARE(header->objects.size(), size_t(2));
        // Grid widths are pixels at 96 per inch: 120 * 25.4 / 96 = 31.75 mm.
        QVERIFY(qAbs(header->objects[0].rect.width() - 120 * 25.4 / 96) < 0.01);   // the grid's width
    }

    void pagesBreakAndRepeatHeaders()
    {
        ReportDataSet ds({"N"});
        for (int i = 1; i <= 100; ++i)
            ds.addRow({i});
        ReportLayout l;
        l.bands.push_back({BandType::ColumnHeader, 8, {}, {text(0, 30, "序号")}});
        l.bands.push_back({BandType::MasterData, 10, {}, {text(0, 30, "[N]")}});
        // In a page footer SUM covers the rows of that page, not the whole report.
        l.bands.push_back({BandType::PageFooter, 10, {}, {text(0, 60, "本页[SUM(N)] [PAGE]/[PAGES]")}});
        Report r;
        r.setLayout(l);
        r.setData(ds);
        // 297 - 20 margins - 10 footer - 8 header = 259 mm: 25 rows a page
        QCOMPARE(r.prepare(), 4);
        // 259 mm hold 25 whole rows of 10 mm, so 100 rows fill exactly four pages and no fifth one
        // may appear.
        const auto first = r.pageTexts(0);
        QCOMPARE(first.front().text, QStringLiteral("序号"));
        QCOMPARE(first.back().text, QStringLiteral("本页325 1/4"));   // 1..25
        QCOMPARE(r.pageTexts(3).front().text, QStringLiteral("序号"));
        // The sum of 76 to 100 is 25 * 88 = 2200; a running total would show 5050.
        QCOMPARE(r.pageTexts(3).back().text, QStringLiteral("本页2200 4/4"));   // 76..100
    }

    void emptyDataStillPrintsTitleAndSummary()
    {
        Report r;
        r.setLayout(groupedLayout());
        r.setData(ReportDataSet({"Dept", "Name", "Amount"}));
        QCOMPARE(r.prepare(), 1);
        const QStringList t = allTexts(r);
        QVERIFY(t.contains("合计"));
        // With no rows the sum counts as zero, so the money words still have an amount to spell
        // out.
        QVERIFY(t.contains("零元整"));
    }

    void defaultLayoutListsEveryColumn()
    {
        const ReportDataSet ds = sampleData();
        const ReportLayout l = DefaultTabularLayout("员工名单", ds);
        Report r;
        r.setLayout(l);
        r.setData(ds);
        const QStringList t = allTexts(r);
        QCOMPARE(t.value(0), QStringLiteral("员工名单"));
        for (const char* s : {"部门", "姓名", "金额", "编号", "张三", "李四", "王五", "800.25", "003"})
            QVERIFY2(t.contains(QString::fromUtf8(s)), s);
        QVERIFY(t.contains("第1页 共1页"));
        QVERIFY(!l.landscape);
        // many wide columns turn the page
        ReportDataSet wide({"a", "b", "c", "d", "e", "f"});
        // Six columns of 40 characters are too wide for the upright page, whereas the four short
        // ones above fit.
        wide.addRow({QString(40, 'x'), QString(40, 'x'), QString(40, 'x'), QString(40, 'x'), QString(40, 'x'), QString(40, 'x')});
        QVERIFY(DefaultTabularLayout("t", wide).landscape);
    }

    void pdfHoldsTheText()
    {
        REQUIRE_PDFTOTEXT();
        QTemporaryDir dir;
        Report r;
        r.setLayout(groupedLayout());
        r.setData(sampleData());
        r.setTextVariable("CorpName", "前程人力资源公司");
        const QString pdf = dir.filePath("out.pdf");
        QString err;
        QVERIFY2(r.exportPdf(pdf, &err), qPrintable(err));
        // Reading the text back from the PDF shows that the Chinese characters are stored as text
        // that can be extracted, not only drawn as shapes.
        const QString text = PdfText(pdf);
        QVERIFY2(text.contains("前程人力资源公司"), qPrintable(text));
        QVERIFY(text.contains("张三") && text.contains("王五"));
        QVERIFY(text.contains("叁仟元柒角伍分"));
    }

    void exportsHoldEveryRow()
    {
        QTemporaryDir dir;
        ReportDataSet ds({"Name", "Amount"});
        for (int i = 1; i <= 60; ++i)
            ds.addRow({QStringLiteral("员工%1").arg(i), QStringLiteral("%1.50").arg(i)});
        Report r;
        r.setLayout(DefaultTabularLayout("名单", ds));
        r.setData(ds);
        // More than one page is required, so that the loops below would catch rows lost at a page
        // break.
        QVERIFY(r.prepare() > 1);
        QString err;
        const QString html = dir.filePath("out.html");
        QVERIFY2(r.exportHtml(html, &err), qPrintable(err));
        QFile f(html);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString h = QString::fromUtf8(f.readAll());
        // The angle brackets tie the match to a whole cell; without them 员工1 would also be found
        // in 员工10.
        for (int i = 1; i <= 60; ++i)
            QVERIFY2(h.contains(QStringLiteral(">员工%1<").arg(i)), qPrintable(QString::number(i)));
        QVERIFY(h.contains(">60.50<"));

        const QString xlsx = dir.filePath("out.xlsx");
        QVERIFY2(r.exportXlsx(xlsx, &err), qPrintable(err));
        const QStringList cells = XlsxStrings(xlsx);
        for (int i = 1; i <= 60; ++i)
            QVERIFY2(cells.contains(QStringLiteral("员工%1").arg(i)), qPrintable(QString::number(i)));

        QStringList pngs;
        QVERIFY(r.exportImages(dir.filePath("p.png"), "PNG", 50, &pngs, &err));
        QCOMPARE(pngs.size(), r.pageCount());
        QVERIFY(QImage(pngs.first()).width() > 100);
        QVERIFY(r.exportTo(dir.filePath("one.jpg"), ExportFormat::Jpeg, &err));
    }

    void barcodesAndPicturesPaint()
    {
        ReportLayout l;
        ReportObject bc;
        bc.kind = ObjectKind::BarCode;
        bc.rect = QRectF(0, 0, 60, 20);
        bc.text = "[Code]";
        ReportObject pic;
        pic.kind = ObjectKind::Picture;
        pic.rect = QRectF(70, 0, 20, 20);
        // A picture object names its field without brackets, and the field holds the bytes of an
        // encoded image.
        pic.text = "Photo";
        l.bands.push_back({BandType::MasterData, 25, {}, {bc, pic}});
        QImage red(10, 10, QImage::Format_RGB32);
        red.fill(Qt::red);
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        red.save(&buf, "PNG");
        ReportDataSet ds({"Code", "Photo"});
        ds.addRow({"CV2024001", png});
        Report r;
        r.setLayout(l);
        r.setData(ds);
        QImage page(420, 594, QImage::Format_RGB32);
        page.fill(Qt::white);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter p(&page);
            r.paintPage(p, 0, 2.0);
        }
        // Counts pixels of exactly one colour. qRgb and pixel() on an RGB32 image both carry full
        // alpha, so plain equality works.
        auto count = [&](QRect area, QRgb c) {
            int n = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    n += page.pixel(x, y) == c;
            return n;
        };
        // At 2 pixels per millimetre and a 10 mm margin, the barcode's 60 x 20 mm box starts at
        // pixel 20, 20 and is 120 x 40. The picture at x = 70 starts at (70 + 10) * 2 = 160.
        QVERIFY(count(QRect(20, 20, 120, 40), qRgb(0, 0, 0)) > 500);   // bars
        QVERIFY(count(QRect(160, 20, 40, 40), qRgb(255, 0, 0)) > 500); // the photo
    }
    void moneyWords_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("words");
        QTest::newRow("zero") << "0" << "零元整";
        QTest::newRow("cents") << "1234.56" << "壹仟贰佰叁拾肆元伍角陆分";
        QTest::newRow("thousand") << "1000" << "壹仟元整";
        // Several empty places in a row give a single 零: hundreds and tens are both empty in 1004.
        // 整 closes the amount when there are no 分.
        QTest::newRow("inner zero") << "1004.50" << "壹仟零肆元伍角整";
        QTest::newRow("ten") << "10" << "壹拾元整";
        QTest::newRow("tens zero") << "1010" << "壹仟零壹拾元整";
        QTest::newRow("wan") << "100000" << "壹拾万元整";
        QTest::newRow("wan gap") << "100010" << "壹拾万零壹拾元整";
        QTest::newRow("yi") << "100000000" << "壹亿元整";
        // The digits are read in groups of four. Here the 万 group is 0001, so 零 stands before 壹万;
        // in 110000000 it is 1000, which is full from the left and needs none.
        QTest::newRow("yi wan") << "100010000" << "壹亿零壹万元整";
        // The whole 万 group is empty, so 万 is left out and one 零 covers the gap.
        QTest::newRow("yi yuan") << "100000001" << "壹亿零壹元整";
        QTest::newRow("yi qian wan") << "110000000" << "壹亿壹仟万元整";
        QTest::newRow("only jiao") << "0.5" << "伍角整";
        QTest::newRow("only fen") << "0.06" << "陆分";
        // The empty 角 place gives 零 only after a 元 part, which is why 0.06 above is plain 陆分.
        QTest::newRow("yuan fen") << "1.06" << "壹元零陆分";
        QTest::newRow("negative") << "-12.3" << "负壹拾贰元叁角整";
        // Half a 分 rounds up to 2.01. As a double, 2.005 lies slightly below the half and would
        // round to 2.00, so the amount has to be handled as decimal text.
        QTest::newRow("rounded up") << "2.005" << "贰元零壹分";
        // The half rounds away from zero, so the result is -0.01 and the sign is kept.
        QTest::newRow("rounded neg") << "-0.005" << "负壹分";
        QTest::newRow("section zero") << "20005" << "贰万零伍元整";
        // Text that is no number gives an empty result, not the words for zero.
        QTest::newRow("no number") << "abc" << "";
    }
    void moneyWords()
    {
        QFETCH(QString, amount);
        QFETCH(QString, words);
        QCOMPARE(ChineseMoneyUpper(amount), words);
    }
};

CORVANE_TEST_MAIN(TestReportEngine)
#include "test_report_engine.moc"
