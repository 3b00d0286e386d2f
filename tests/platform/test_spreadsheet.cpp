/*
 * Loads workbooks in .xls and .xlsx form, changes and saves some of them, and compares the outcome
 * with fixed expectations or with a second load. Input comes from the sheets/ test data, or from
 * packages and junk files built in a temporary folder. Cells are addressed by zero-based row and
 * column, so A1 is (0, 0). Where a saved package must keep its raw content, the helpers based on
 * QuaZip look at its parts directly instead of going through the reader being tested. The read
 * limits are state shared between tests, so the test that lowers them also has to restore them.
 */
#include "foundation/decimal.h"
#include "platform/spreadsheet/spreadsheet.h"
#include "test_support.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

using namespace sheets;

namespace {
QString fixture(const QString& name)
{
    return TestDataPath(QStringLiteral("sheets/")) + name;
}

// Returns the unpacked bytes of one entry, so two packages can be compared part by part whatever
// their compression.
QByteArray part(const QString& file, const QString& name)
{
    QuaZip zip(file);
    // The marker keeps an absent entry or an unopenable package distinct from an entry that exists
    // but is empty.
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(name))
        return QByteArray("<missing>");
    QuaZipFile f(&zip);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// A package like `source` with one part's content replaced.
bool replacePart(const QString& source, const QString& target, const QString& name, const QByteArray& content)
{
    // The entries are copied in their original order under their original names. The name must
    // match an entry's spelling exactly, backslashes included. If nothing matches, the copy keeps
    // its old content and the function still returns true.
    QuaZip in(source), out(target);
    if (!in.open(QuaZip::mdUnzip) || !out.open(QuaZip::mdCreate))
        return false;
    for (bool more = in.goToFirstFile(); more; more = in.goToNextFile()) {
        const QString entry = in.getCurrentFileName();
        QuaZipFile src(&in);
        if (!src.open(QIODevice::ReadOnly))
            return false;
        const QByteArray data = entry == name ? content : src.readAll();
        src.close();
        QuaZipFile dst(&out);
        if (!dst.open(QIODevice::WriteOnly, QuaZipNewInfo(entry)))
            return false;
        dst.write(data);
        dst.close();
    }
    // Closing writes the zip's central directory, so the error state is read only afterwards.
    out.close();
    return out.getZipError() == 0;
}

// Copies the limits when constructed and writes them back through the reference from readLimits()
// when the scope ends. A failed QVERIFY returns from the test at once, so a plain reset at the end
// of the test could be skipped; the destructor is not.
struct LimitsGuard {
    ReadLimits saved = readLimits();
    ~LimitsGuard() { readLimits() = saved; }
};

// Names come in package order, so comparing two of these lists checks the order of entries as well
// as their presence.
QStringList partNames(const QString& file)
{
    QuaZip zip(file);
    zip.open(QuaZip::mdUnzip);
    return zip.getFileNameList();
}
}  // namespace

// Qt Test runs the private slots as tests and pairs a slot with its table by name: foo_data()
// fills the rows, then foo() runs once per row. Rename both together, or the test loses its data.
// QFETCH looks columns up by the names given to addColumn, so the names and types must agree.
class TestSpreadsheet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void xlsAndXlsxHoldTheSameCells()
    {
        Workbook xls, xlsx;
        QString err;
        QVERIFY2(xls.load(fixture("book.xls"), &err), qPrintable(err));
        QVERIFY2(xlsx.load(fixture("book.xlsx"), &err), qPrintable(err));
        QCOMPARE(xls.sourceFormat, FileFormat::Xls);
        QCOMPARE(xlsx.sourceFormat, FileFormat::Xlsx);
        QCOMPARE(xls.sheets.size(), 2);
        QCOMPARE(xlsx.sheets.size(), 2);
        for (int s = 0; s < 2; ++s) {
            const Worksheet &a = xls.sheets[s], &b = xlsx.sheets[s];
            QCOMPARE(a.name, b.name);
            QCOMPARE(a.usedRowCount(), b.usedRowCount());
            QCOMPARE(a.usedColumnCount(), b.usedColumnCount());
            // The sizes were compared above, so the bounds of one sheet serve for both. The
            // message gives row, column and both texts, because the failing line alone would not
            // tell which cell differs.
            for (int r = 0; r < a.usedRowCount(); ++r)
                for (int c = 0; c < a.usedColumnCount(); ++c)
                    QVERIFY2(a.text(r, c) == b.text(r, c),
                             qPrintable(QStringLiteral("%1,%2: %3 / %4").arg(r).arg(c).arg(a.text(r, c), b.text(r, c))));
        }
        // The loop only proves that the two formats agree with each other. These fixed values
        // would also catch a mistake made in both readers.
        const Worksheet& ws = xls.activeSheet();
        QCOMPARE(ws.name, QStringLiteral("人员"));
        QCOMPARE(ws.usedRowCount(), 4);
        QCOMPARE(ws.usedColumnCount(), 5);
        QCOMPARE(ws.text(0, 0), QStringLiteral("身份证号"));
        QCOMPARE(ws.text(1, 0), QStringLiteral("110105194901010000"));   // stored as a number
        QCOMPARE(ws.text(2, 0), QStringLiteral("11010519490101003X"));
        QCOMPARE(ws.text(3, 0), QStringLiteral("110105194901010000"));   // stored as text
        QCOMPARE(ws.text(1, 3), QStringLiteral("2345.25"));
        QCOMPARE(ws.text(1, 4), QStringLiteral("2008-08-08"));
        QCOMPARE(ws.cell(1, 4).kind, CellKind::Date);
        QCOMPARE(ws.text(2, 1), QStringLiteral("12"));
        QCOMPARE(ws.text(2, 2), QStringLiteral("O'Neil"));
        // An empty cell inside the used area gives an empty text, just like the position outside
        // it below.
        QCOMPARE(ws.text(2, 4), QString());
        QCOMPARE(ws.text(3, 2), QStringLiteral("李四"));
        QCOMPARE(ws.text(9, 9), QString());   // outside the used area
    }

    void identityNumbersKeepAllDigits_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("text");
        QTest::newRow("number with exponent") << 0 << 0 << "110105194901010000";
        QTest::newRow("same as text") << 0 << 1 << "110105194901010000";
        QTest::newRow("number written in full") << 1 << 0 << "110105194901010000";
        // Doubles of this size are 64 apart, and the nearest one is 440301199001011264. The
        // expected ending 1234 can therefore only come from the digits as written, not from a
        // number converted to double and back.
        QTest::newRow("digits beyond a double") << 2 << 0 << "440301199001011234";
        QTest::newRow("formula text result") << 2 << 1 << "440301199001011234";
        QTest::newRow("exponent, 15 digits") << 3 << 0 << "110105194901010000";
        QTest::newRow("check letter X") << 3 << 1 << "11010519490101003X";
        // The trailing space belongs to the expected text, so trimming on read would fail here.
        QTest::newRow("rich text without phonetic run") << 4 << 0 << "王五 ";
        QTest::newRow("boolean") << 4 << 1 << "TRUE";
        QTest::newRow("Chinese date format with time") << 5 << 0 << "2008-08-08 12:00:00";
        QTest::newRow("fraction as shown") << 5 << 1 << "0.3";
    }
    void identityNumbersKeepAllDigits()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QString, text);
        Workbook book;
        QString err;
        QVERIFY2(book.load(fixture("ids.xlsx"), &err), qPrintable(err));
        QCOMPARE(book.activeSheet().text(row, col), text);
    }

    void numbersAreWrittenOutWithoutExponent_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "0";
        // Negative zero must lose its sign; printing the double directly could give "-0".
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("18 digits exact") << 110105194901010000.0 << "110105194901010000";
        // Neighbouring doubles are 16 apart here, so the literal is already ...680 before it is
        // passed in. The formatter has to show that value without an exponent, not recover the
        // lost 678.
        QTest::newRow("18 digits nearest") << 123456789012345678.0 << "123456789012345680";
        QTest::newRow("money") << 2345.25 << "2345.25";
        // The sum is 0.30000000000000004 as a double, so the output has to be rounded to fewer
        // digits than the 17 that would reproduce it exactly.
        QTest::newRow("float noise") << 0.1 + 0.2 << "0.3";
        QTest::newRow("small") << 0.0000001 << "0.0000001";
        QTest::newRow("negative") << -1234.5 << "-1234.5";
        QTest::newRow("whole") << 42.0 << "42";
    }
    void numbersAreWrittenOutWithoutExponent()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(FormatSheetNumber(value), text);
    }

    void dateFormatsAreRecognised_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("isDate");
        QTest::newRow("general") << "General" << false;
        // The d in the colour name [Red] must not be taken for a day field, so a plain search for
        // date letters is not enough.
        QTest::newRow("money") << "#,##0.00_);[Red](#,##0.00)" << false;
        QTest::newRow("text") << "@" << false;
        // The quoted word holds d, y and s, but quoted text is literal output and says nothing
        // about the value.
        QTest::newRow("quoted letters") << "0\"days\"" << false;
        QTest::newRow("iso") << "yyyy-mm-dd" << true;
        // Here the quoted parts are skipped as well, and the y, m and d outside the quotes make it
        // a date.
        QTest::newRow("chinese") << "yyyy\"年\"m\"月\"d\"日\"" << true;
        QTest::newRow("locale prefix") << "[$-804]yyyy/m/d" << true;
        QTest::newRow("time") << "h:mm:ss" << true;
        QTest::newRow("elapsed") << "[h]:mm" << true;
    }
    void dateFormatsAreRecognised()
    {
        QFETCH(QString, code);
        QFETCH(bool, isDate);
        QCOMPARE(IsDateFormatCode(code), isDate);
        // These checks do not depend on the fetched row and simply repeat for each one. Serials
        // 39668 and 38206 name the same day because the 1904 date system starts 1462 days later:
        // 39668 - 1462 = 38206. The fraction is the share of a day, so .75 is 18:00:00 and 0.5 is
        // 12:00:00.
        QCOMPARE(FormatSheetDate(39668, false, false), QStringLiteral("2008-08-08"));
        QCOMPARE(FormatSheetDate(39668.75, false, false), QStringLiteral("2008-08-08 18:00:00"));
        QCOMPARE(FormatSheetDate(0.5, false, true), QStringLiteral("12:00:00"));
        QCOMPARE(FormatSheetDate(38206, true, false), QStringLiteral("2008-08-08"));
    }

    void templateFillKeepsFormatting()
    {
        QTemporaryDir dir;
        const QString src = dir.filePath("模板.xlsx");
        // Works on a copy because the end of the test saves over the loaded file, which would
        // otherwise change the fixture.
        QVERIFY(QFile::copy(fixture("template.xlsx"), src));
        Workbook book;
        QString err;
        QVERIFY2(book.load(src, &err), qPrintable(err));
        Worksheet& ws = book.activeSheet();
        QCOMPARE(ws.text(0, 0), QStringLiteral("单位名称"));
        QCOMPARE(ws.text(1, 1), QStringLiteral("制表日期"));
        // The characters < and & have to be escaped in the sheet XML, and the second load below
        // proves that they come back unchanged.
        ws.setText(0, 0, QStringLiteral("北京<某>&公司"));      // shared string, styled, merged
        ws.setText(1, 1, QStringLiteral("2024-05-01"));           // inline string, date style
        ws.setText(2, 1, QStringLiteral("15"));
        ws.setText(3, 2, QStringLiteral("新行"));                 // a row the sheet does not have
        ws.setText(4, 3, QStringLiteral("行尾"));                 // after the last cell of a row
        ws.setText(4, 0, QStringLiteral("行首"));                 // before the first cell of a row
        // The trailing space must survive the round trip too; the check after reloading expects
        // it.
        ws.setText(9, 0, QStringLiteral("末行 "));                // after the last row

        const QString out = dir.filePath("filled.xlsx");
        QVERIFY2(book.saveAs(out, &err), qPrintable(err));

        // every part but the sheet is unchanged
        for (const QString& name : {QStringLiteral("xl/styles.xml"), QStringLiteral("xl/sharedStrings.xml"),
                                    QStringLiteral("xl/workbook.xml"), QStringLiteral("xl/theme/theme1.xml"),
                                    QStringLiteral("xl/calcChain.xml"), QStringLiteral("[Content_Types].xml")})
            QCOMPARE(part(out, name), part(src, name));
        // No part was added or removed. The calculation chain stays because no formula cell was
        // overwritten, unlike in the next test.
        QCOMPARE(partNames(out), partNames(src));

        const QString sheet = QString::fromUtf8(part(out, "xl/worksheets/sheet1.xml"));
        // Merges, column widths and row heights must come through character for character, since
        // these are searches in the raw XML.
        QVERIFY(sheet.contains(QLatin1String("<mergeCells count=\"1\"><mergeCell ref=\"A1:D1\"/></mergeCells>")));
        QVERIFY(sheet.contains(QLatin1String("<col min=\"1\" max=\"1\" width=\"18.625\" customWidth=\"1\"/>")));
        QVERIFY(sheet.contains(QLatin1String("<row r=\"1\" spans=\"1:4\" ht=\"24\" customHeight=\"1\">")));
        // The style index stays while the type becomes inlineStr. Writing the new text into the
        // cell itself is what allows sharedStrings.xml to remain byte for byte the same.
        QVERIFY(sheet.contains(QLatin1String("<c r=\"A1\" s=\"2\" t=\"inlineStr\">")));
        QVERIFY(sheet.contains(QLatin1String("<c r=\"B2\" s=\"3\" t=\"inlineStr\">")));
        // B1 is an empty cell under the merge A1:D1. It has no text but carries a style, so
        // dropping empty cells on save would lose formatting.
        QVERIFY(sheet.contains(QLatin1String("<c r=\"B1\" s=\"2\"/>")));

        Workbook again;
        QVERIFY2(again.load(out, &err), qPrintable(err));
        const Worksheet& w2 = again.activeSheet();
        QCOMPARE(w2.text(0, 0), QStringLiteral("北京<某>&公司"));
        QCOMPARE(w2.text(1, 1), QStringLiteral("2024-05-01"));
        QCOMPARE(w2.text(2, 1), QStringLiteral("15"));
        QCOMPARE(w2.text(3, 2), QStringLiteral("新行"));
        QCOMPARE(w2.text(4, 0), QStringLiteral("行首"));
        // This neighbour lies between the two cells inserted into the same row and must be neither
        // moved nor overwritten.
        QCOMPARE(w2.text(4, 1), QStringLiteral("12.5"));
        QCOMPARE(w2.text(4, 3), QStringLiteral("行尾"));
        QCOMPARE(w2.text(9, 0), QStringLiteral("末行 "));
        QCOMPARE(w2.text(1, 0), QStringLiteral("报表日期："));   // untouched cells read as before
        QCOMPARE(w2.text(1, 3), QStringLiteral("不是参数"));
        QCOMPARE(w2.text(2, 2), QStringLiteral("0"));            // the formula stays

        // saving over the loaded file itself
        QVERIFY2(book.saveAs(src, &err), qPrintable(err));
        QVERIFY(again.load(src, &err));
        QCOMPARE(again.activeSheet().text(0, 0), QStringLiteral("北京<某>&公司"));
    }

    void replacingAFormulaDropsTheCalculationChain()
    {
        QTemporaryDir dir;
        Workbook book;
        QString err;
        QVERIFY(book.load(fixture("template.xlsx"), &err));
        // C3 holds a formula in the template. The calculation chain lists formula cells, and an
        // entry for a cell without a formula can make Excel report the file as damaged, so the
        // chain has to go.
        book.activeSheet().setText(2, 2, QStringLiteral("合计值"));
        const QString out = dir.filePath("filled.xlsx");
        QVERIFY2(book.saveAs(out, &err), qPrintable(err));
        // The part, its content type and its relationship must disappear together, as a reference
        // to an absent part would leave the package inconsistent. The styles relationship shows
        // that the rest of the list is kept.
        QVERIFY(!partNames(out).contains(QStringLiteral("xl/calcChain.xml")));
        QVERIFY(!part(out, "[Content_Types].xml").contains("calcChain"));
        QVERIFY(!part(out, "xl/_rels/workbook.xml.rels").contains("calcChain"));
        QVERIFY(part(out, "xl/_rels/workbook.xml.rels").contains("styles.xml"));
        QCOMPARE(part(out, "xl/styles.xml"), part(fixture("template.xlsx"), "xl/styles.xml"));
        Workbook again;
        QVERIFY(again.load(out, &err));
        QCOMPARE(again.activeSheet().text(2, 2), QStringLiteral("合计值"));
    }

    void xlsContentIsWrittenAsXlsx()
    {
        QTemporaryDir dir;
        Workbook book;
        QString err;
        QVERIFY(book.load(fixture("book.xls"), &err));
        book.activeSheet().setText(2, 2, QStringLiteral("王五"));
        const QString out = dir.filePath("out.xlsx");
        QVERIFY2(book.saveAs(out, &err), qPrintable(err));

        Workbook again, original;
        QVERIFY2(again.load(out, &err), qPrintable(err));
        // Loads the source afresh, since the edit has already changed the cell in the first book.
        QVERIFY(original.load(fixture("book.xls"), &err));
        QCOMPARE(again.sourceFormat, FileFormat::Xlsx);
        QCOMPARE(again.sheets.size(), 2);
        QCOMPARE(again.sheets[1].name, QStringLiteral("备注"));
        const Worksheet &a = again.activeSheet(), &o = original.activeSheet();
        QCOMPARE(a.usedRowCount(), o.usedRowCount());
        for (int r = 0; r < o.usedRowCount(); ++r)
            for (int c = 0; c < o.usedColumnCount(); ++c)
                if (!(r == 2 && c == 2))
                    QCOMPARE(a.text(r, c), o.text(r, c));
        QCOMPARE(a.text(2, 2), QStringLiteral("王五"));
        // A date is stored as a number and known by its format, so the saved file needs a date
        // style for this cell or it would read back as a plain number.
        QCOMPARE(a.cell(1, 4).kind, CellKind::Date);
    }

    void xlsReadsEveryCachedFormulaResultAndCellKind_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        // The kinds travel as int, so the enum needs no registration as a Qt metatype.
        const int text = int(CellKind::Text), num = int(CellKind::Number), boolean = int(CellKind::Bool),
                  err = int(CellKind::Error), date = int(CellKind::Date), dur = int(CellKind::Duration),
                  empty = int(CellKind::Empty);
        // An empty string counts as an empty cell, not as a text of length zero; the formula with
        // an empty text result below follows the same rule.
        QTest::newRow("shared string: empty") << 0 << 0 << empty << "";
        QTest::newRow("shared string: rich text with phonetic block") << 0 << 1 << text << "富文本";
        // A CONTINUE record that splits a string starts with a new flag byte, which may switch the
        // character width. The next row shows that the reader is still in step after the split.
        QTest::newRow("shared string: 8 then 16 bit across CONTINUE") << 0 << 2 << text << "ABCDEFGHIJ中文字";
        QTest::newRow("shared string after CONTINUE") << 0 << 3 << text << "after";
        QTest::newRow("formula: number") << 1 << 0 << num << "42.5";
        QTest::newRow("formula: text from STRING") << 1 << 1 << text << "合计";
        QTest::newRow("formula: boolean") << 1 << 2 << boolean << "TRUE";
        QTest::newRow("formula: error") << 1 << 3 << err << "#N/A";
        QTest::newRow("formula: empty text") << 1 << 4 << empty << "";
        QTest::newRow("formula: date by its format") << 1 << 5 << date << "2008-08-08";
        QTest::newRow("#DIV/0!") << 2 << 0 << err << "#DIV/0!";
        QTest::newRow("#VALUE!") << 2 << 1 << err << "#VALUE!";
        QTest::newRow("#NULL!") << 2 << 2 << err << "#NULL!";
        QTest::newRow("boolean FALSE") << 2 << 3 << boolean << "FALSE";
        // Elapsed hours do not wrap at a day: 1.5 days is 36 hours. The next row is 10 days and
        // 15:10:10, which makes 240 + 15 = 255 hours.
        QTest::newRow("[h]:mm:ss 1.5") << 3 << 0 << dur << "36:00:00";
        QTest::newRow("[h]:mm:ss over ten days") << 3 << 1 << dur << "255:10:10";
        // Both midnight rows fall on the same day. The cell's format, not the fraction being zero,
        // decides whether the time is shown.
        QTest::newRow("date-time format at midnight") << 3 << 2 << date << "2008-08-08 00:00:00";
        QTest::newRow("date format at midnight") << 3 << 3 << date << "2008-08-08";
        QTest::newRow("MULRK integer") << 4 << 0 << num << "7";
        // An RK number can carry a flag that divides it by 100, and ignoring the flag would give
        // 250 here.
        QTest::newRow("MULRK hundredths") << 4 << 1 << num << "2.5";
        QTest::newRow("MULRK negative") << 4 << 2 << num << "-3";
        QTest::newRow("LABEL") << 4 << 3 << text << "标签";
        QTest::newRow("RSTRING") << 4 << 4 << text << "富";
        // The declared dimensions are only a hint, so a cell beyond them must still be read.
        QTest::newRow("outside DIMENSIONS") << 10 << 20 << num << "7";
    }
    void xlsReadsEveryCachedFormulaResultAndCellKind()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(int, kind);
        QFETCH(QString, text);
        Workbook book;
        QString err;
        QVERIFY2(book.load(fixture("formulas.xls"), &err), qPrintable(err));   // stream "WORKBOOK"
        QCOMPARE(book.sheets.size(), 2);
        QCOMPARE(book.sheets[0].name, QStringLiteral("数据"));
        QCOMPARE(book.sheets[1].name, QStringLiteral("图表"));   // a chart sheet: no cells
        QCOMPARE(book.sheets[1].cells().size(), size_t(0));
        const Worksheet& ws = book.sheets[0];
        QCOMPARE(ws.text(row, col), text);
        QCOMPARE(int(ws.cell(row, col).kind), kind);
        // The lowest cell is the one at row index 10, hence 11 rows.
        QCOMPARE(ws.usedRowCount(), 11);   // the embedded chart's record added nothing
    }

    void xlsCodePagesDateSystemsAndOlderVersions_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("a1");
        QTest::addColumn<QString>("a2");
        QTest::addColumn<QString>("b2");
        // The date is the same in both BIFF5 rows although this file counts from 1904, so a reader
        // that ignored the date system would be four years and a day off.
        QTest::newRow("BIFF5, GBK, 1904") << "gbk5.xls" << "工资" << "张三丰" << "2008-08-08" << "12";
        QTest::newRow("BIFF5, Mac Roman") << "mac5.xls" << "Café" << "Crème brûlée" << "2008-08-08" << "12";
        // A BIFF2 file is a single worksheet without a sheet list, so the name Sheet1 has to be
        // supplied by the reader.
        QTest::newRow("bare BIFF2 sheet") << "biff2.xls" << "Sheet1" << "7" << "abc" << "TRUE";
    }
    void xlsCodePagesDateSystemsAndOlderVersions()
    {
        QFETCH(QString, file);
        QFETCH(QString, sheet);
        QFETCH(QString, a1);
        QFETCH(QString, a2);
        QFETCH(QString, b2);
        Workbook book;
        QString err;
        QVERIFY2(book.load(fixture(file), &err), qPrintable(err));
        QCOMPARE(book.sourceFormat, FileFormat::Xls);
        const Worksheet& ws = book.activeSheet();
        QCOMPARE(ws.name, sheet);
        QCOMPARE(ws.text(0, 0), a1);
        QCOMPARE(ws.text(1, 0), a2);
        QCOMPARE(ws.text(1, 1), b2);
    }

    void xlsxEdgeCases_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("ref");
        QTest::addColumn<QString>("text");
        QTest::newRow("1904 with x15:workbookPr") << "date1904.xlsx" << "A1" << "2008-08-08";
        QTest::newRow("strict t=d date at midnight") << "strict.xlsx" << "A1" << "2008-08-08";
        QTest::newRow("strict t=d date-time format at midnight") << "strict.xlsx" << "B1" << "2008-08-08 00:00:00";
        QTest::newRow("strict t=d with a time") << "strict.xlsx" << "C1" << "2008-08-08 12:30:00";
        QTest::newRow("strict t=d time only") << "strict.xlsx" << "D1" << "12:30:00";
        QTest::newRow("strict inline text") << "strict.xlsx" << "E1" << "严格";
        QTest::newRow("entry names with backslashes") << "backslash.xlsx" << "A1" << "反斜杠";
        QTest::newRow("[mm]:ss as a duration") << "times.xlsx" << "A5" << "36:00:00";
    }
    void xlsxEdgeCases()
    {
        QFETCH(QString, file);
        QFETCH(QString, ref);
        QFETCH(QString, text);
        Workbook book;
        QString err;
        QVERIFY2(book.load(fixture(file), &err), qPrintable(err));
        // Handles one column letter followed by the row number: "E1" gives row 0, column 4, and
        // "A5" gives row 4, column 0. A reference such as AA1 would not work here.
        const int row = ref.mid(1).toInt() - 1, col = ref[0].unicode() - 'A';
        QCOMPARE(book.activeSheet().text(row, col), text);
    }

    void timesAndErrorsReadTheSameFromBothFormats()
    {
        Workbook xls, xlsx;
        QString err;
        QVERIFY2(xls.load(fixture("formulas.xls"), &err), qPrintable(err));
        QVERIFY2(xlsx.load(fixture("times.xlsx"), &err), qPrintable(err));
        const Worksheet &a = xls.sheets[0], &b = xlsx.activeSheet();
        // The two fixtures share their layout at these positions: durations and dates in row index
        // 3, then a boolean and two errors. Only the first element names std::pair; it fixes the
        // list's type, which the bare braces after it need.
        for (const auto& [row, col] : {std::pair{3, 0}, {3, 1}, {3, 2}, {3, 3}, {1, 2}, {1, 3}, {2, 0}}) {
            QCOMPARE(b.text(row, col), a.text(row, col));
            QCOMPARE(b.cell(row, col).kind, a.cell(row, col).kind);
        }
    }

    void refusedFilesSayWhy_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("encrypted .xls") << "filepass.xls" << "文件有密码保护";
        QTest::newRow(".xlsx part with a bad checksum") << "badcrc.xlsx" << "校验错误";
    }
    void refusedFilesSayWhy()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        Workbook book;
        QString err;
        QVERIFY(!book.load(fixture(file), &err));
        // Looks for the reason inside the message, so the wording around it may change freely.
        QVERIFY2(err.contains(message), qPrintable(err));
    }

    void importsRefuseCellsThatHoldNoSuchValue()
    {
        Workbook book;
        QString err;
        QVERIFY(book.load(fixture("formulas.xls"), &err));
        const Worksheet& ws = book.sheets[0];
        Decimal amount;
        QDate date;
        bool flag = true;
        QString problem;
        QVERIFY(!CellAmount(ws, 1, 3, &amount, &problem));   // #N/A, never 1
        // Messages count the way a user sees the sheet: indexes (1, 3) become row 2, column D.
        // They also name the sheet and quote the cell's text.
        QCOMPARE(problem, QStringLiteral("工作表“数据”第2行D列：“#N/A”不是金额"));
        // A refused cell must not leave a usable amount behind.
        QVERIFY(!amount.isValid());
        QVERIFY(!CellAmount(ws, 2, 2, &amount, &problem));   // #NULL!, never 0
        QVERIFY(!CellDate(ws, 2, 0, &date, &problem));
        QVERIFY(problem.contains(QStringLiteral("#DIV/0!")));
        QVERIFY(!CellFlag(ws, 1, 3, &flag, &problem));
        QVERIFY(!CellAmount(ws, 0, 1, &amount, &problem));   // a text that is no amount
        QVERIFY(!CellDate(ws, 3, 0, &date, &problem));       // a duration is no date

        QVERIFY(CellAmount(ws, 1, 0, &amount, &problem));
        QCOMPARE(amount, Decimal::fromString("42.5"));
        // An empty cell succeeds but yields no value. The amount still holds 42.5 from the call
        // before, so this also proves that the call clears it; keep the order of these calls.
        QVERIFY(CellAmount(ws, 7, 7, &amount, &problem));    // empty: no value, no problem
        QVERIFY(!amount.isValid());
        // The cell has a date-time format at midnight, and only its day is returned.
        QVERIFY(CellDate(ws, 3, 2, &date, &problem));
        QCOMPARE(date, QDate(2008, 8, 8));
        QVERIFY(CellFlag(ws, 1, 2, &flag, &problem));
        QVERIFY(flag);
    }

    void sparseCellsFarOutStaySmall()
    {
        // cells in column XFD of a thousand rows, and the last cell a sheet can have
        QByteArray rows;
        // XFD is the 16384th and last column. Each cell holds its own one-based row number, so a
        // misplaced row would show up in the text.
        for (int r = 1; r <= 1000; ++r)
            rows += QStringLiteral("<row r=\"%1\"><c r=\"XFD%1\"><v>%1</v></c></row>").arg(r).toLatin1();
        rows += "<row r=\"1048576\"><c r=\"XFD1048576\"><v>1</v></c></row>";
        QTemporaryDir dir;
        const QString file = dir.filePath("sparse.xlsx");
        // The entry name is written with backslashes because that is how this fixture spells it.
        QVERIFY(replacePart(fixture("backslash.xlsx"), file, QStringLiteral("xl\\worksheets\\sheet1.xml"),
                            "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                                + rows + "</sheetData></worksheet>"));
        Workbook book;
        QString err;
        QVERIFY2(book.load(file, &err), qPrintable(err));
        const Worksheet& ws = book.activeSheet();
        // Storage has to follow the 1000 + 1 cells present, not the used area, which spans 1048576
        // x 16384, or about 17 billion positions.
        QCOMPARE(ws.cells().size(), size_t(1001));
        QCOMPARE(ws.usedColumnCount(), 16384);
        QCOMPARE(ws.usedRowCount(), 1048576);
        QCOMPARE(ws.text(499, 16383), QStringLiteral("500"));
        const QString out = dir.filePath("again.xlsx");
        // Saving is under the same constraint: a writer that walked the whole used area would not
        // finish in reasonable time.
        QVERIFY2(book.saveAs(out, &err), qPrintable(err));
    }

    void oversizedFilesAreRefusedWithAMessage()
    {
        // The limits are changed several times below, and guard.saved also serves to reset them
        // between steps, so that just one lowered limit is in force at a time.
        LimitsGuard guard;
        QTemporaryDir dir;
        Workbook book;
        QString err;
        QVERIFY(book.load(fixture("book.xlsx"), &err));

        // a zip bomb: a few kilobytes that unpack to 8 MB
        const QString bomb = dir.filePath("bomb.xlsx");
        QVERIFY(replacePart(fixture("backslash.xlsx"), bomb, QStringLiteral("xl\\worksheets\\sheet1.xml"),
                            QByteArray(8 << 20, ' ')));
        // Confirms that the package itself is small, so the refusal below is due to the unpacked
        // size: 8 MB against a limit of 1 MB.
        QVERIFY(QFileInfo(bomb).size() < 64 * 1024);
        readLimits().maxPartBytes = 1 << 20;
        QVERIFY(!book.load(bomb, &err));
        QCOMPARE(err, QStringLiteral("文件太大，不能读取！"));
        readLimits().maxPartBytes = 1000;
        // Clears the message and passes its address in one expression, so the text left by the
        // previous refusal cannot satisfy the next comparison.
        QVERIFY(!book.load(fixture("formulas.xls"), &(err = QString())));   // its stream is 4 KB
        QCOMPARE(err, QStringLiteral("文件太大，不能读取！"));
        readLimits() = guard.saved;

        // Both fixtures hold more than 10 cells, so the limit applies to either reader.
        readLimits().maxCells = 10;
        for (const char* file : {"formulas.xls", "book.xlsx"}) {
            err.clear();
            QVERIFY(!book.load(fixture(file), &err));
            QCOMPARE(err, QStringLiteral("文件太大，不能读取！"));
        }
        readLimits() = guard.saved;
        // This limit concerns the size of the file rather than of a part unpacked from it.
        readLimits().maxFileBytes = 1000;
        QVERIFY(!book.load(fixture("formulas.xls"), &err));
        QCOMPARE(err, QStringLiteral("文件太大，不能读取！"));
        QCOMPARE(book.activeSheet().text(0, 0), QStringLiteral("身份证号"));   // the loaded book stays
    }

    // A read tells how far it got, from the start to the whole, never
    // going back; told to stop, it fails and the book stays as it was.
    void aReadTellsHowFarItGotAndStopsWhenTold_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("xls") << "persons.xls";
        QTest::newRow("xlsx") << "persons.xlsx";
        // Progress must still reach the full total when there is no shared strings part to account
        // for.
        QTest::newRow("xlsx without shared strings") << "strict.xlsx";
    }
    void aReadTellsHowFarItGotAndStopsWhenTold()
    {
        QFETCH(QString, file);
        Workbook book;
        QString err;
        QList<int> told;
        QVERIFY2(book.load(fixture(file), &err, [&told](int done, int total) {
            told << done;
            // Returning false stops the read, so this line also checks the total: anything other
            // than 1000 would cancel the load and fail the test.
            return total == 1000;
        }), qPrintable(err));
        QVERIFY(told.size() >= 2);
        QCOMPARE(told.first(), 0);
        QCOMPARE(told.last(), 1000);
        // Strictly rising, so repeating the same value is also a failure.
        for (int i = 1; i < told.size(); ++i)
            QVERIFY(told[i] > told[i - 1]);
        QVERIFY(book.activeSheet().usedRowCount() > 0);

        Workbook kept;
        QVERIFY(kept.load(fixture("book.xlsx"), &err));
        int calls = 0;
        QVERIFY(!kept.load(fixture(file), &err, [&calls](int done, int) {
            ++calls;
            return done == 0;   // stopped at the first step after the start
        }));
        QCOMPARE(err, ReadCancelledMessage());
        // The first call, with 0, lets the read go on and the second refuses. A count of 2 shows
        // that the callback is not asked again after that.
        QCOMPARE(calls, 2);
        QCOMPARE(kept.activeSheet().text(0, 0), QStringLiteral("身份证号"));
    }

    void aFileThatIsNoSpreadsheetLeavesTheBookAsItWas()
    {
        QTemporaryDir dir;
        const QString bad = dir.filePath("bad.xls");
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a workbook at all");
        f.close();
        const QString broken = dir.filePath("broken.xlsx");
        QFile g(broken);
        QVERIFY(g.open(QIODevice::WriteOnly));
        // Starts with the signature of a zip entry, so the file looks like a package until it is
        // actually read. The escape \x04 ends at the g because that is not a hex digit.
        g.write("PK\x03\x04garbage");
        // Closing flushes the buffered bytes to disk before the load opens the file by its path.
        g.close();

        Workbook book;
        QString err;
        QVERIFY(book.load(fixture("book.xlsx"), &err));
        // The third file is never created, which covers a path that cannot be opened. The message
        // is cleared on each pass, so it has to come from the current load.
        for (const QString& file : {bad, broken, dir.filePath("missing.xls")}) {
            err.clear();
            QVERIFY(!book.load(file, &err));
            QVERIFY(!err.isEmpty());
            QCOMPARE(book.activeSheet().text(0, 0), QStringLiteral("身份证号"));
        }
    }
};

// The Q_OBJECT class is defined in a .cpp and not in a header, so its moc file has to be included
// here, after the class.
CORVANE_TEST_MAIN(TestSpreadsheet)
#include "test_spreadsheet.moc"
