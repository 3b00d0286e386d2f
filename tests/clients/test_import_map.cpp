/*
 * Checks the rules that turn spreadsheet cells into database values, without a database. Every
 * test is a pair: the function ending in _data lists inputs with their expected results, and Qt
 * Test runs its partner once per row. Together they cover finding a column by its letters,
 * choosing the first row, judging the key cell, converting a cell by its type and refusing map
 * rows that name unsuitable columns. Most tables pair accepted forms with near misses, so a
 * loosened rule shows up as a failing row.
 */
#include "clients/logic/import_map.h"
#include "test_support.h"

using namespace dataimport;

// Column letters, date cells and the values one map row writes.
class TestImportMap : public QObject
{
    Q_OBJECT

private slots:
    // Indexes count from 0. With two letters the first counts as 1 to 26 and is multiplied by 26:
    // BZ is 2*26+25 = 77 and DZ is 4*26+25 = 129. Anything past the limit, in lower case or not
    // made of one or two letters gives -1, while spaces around the letters are ignored.
    void columnIndex_data()
    {
        QTest::addColumn<QString>("letters");
        QTest::addColumn<int>("wide");    // A..DZ
        QTest::addColumn<int>("narrow");  // A..BZ
        QTest::newRow("A") << "A" << 0 << 0;
        QTest::newRow("Z") << "Z" << 25 << 25;
        QTest::newRow("AA") << "AA" << 26 << 26;
        QTest::newRow("AZ") << "AZ" << 51 << 51;
        QTest::newRow("BZ") << "BZ" << 77 << 77;
        // The first column on which the two functions differ: 3*26+0 = 78 is one past BZ.
        QTest::newRow("CA") << "CA" << 78 << -1;
        QTest::newRow("DZ") << "DZ" << 129 << -1;
        QTest::newRow("EA") << "EA" << -1 << -1;
        QTest::newRow("trimmed") << " K " << 10 << 10;
        QTest::newRow("lower case") << "a" << -1 << -1;
        QTest::newRow("empty") << "" << -1 << -1;
        QTest::newRow("three letters") << "AAA" << -1 << -1;
        QTest::newRow("digit") << "1" << -1 << -1;
    }
    void columnIndex()
    {
        QFETCH(QString, letters);
        QFETCH(int, wide);
        QFETCH(int, narrow);
        QCOMPARE(ExcelColumnIndex(letters), wide);
        QCOMPARE(ExcelColumnIndexBZ(letters), narrow);
    }

    // A date is completed rather than rewritten: 1998.3.7 becomes 1998-3-7 without added zeros,
    // and 1998/3 keeps its slash and gains /01. A missing day always becomes the first of the
    // month. What cannot be read as a date becomes 1950-01-01.
    void normalizeDate_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("errorLine");
        QTest::newRow("year.month") << "1998.11" << "1998-11-01" << QDate(1998, 11, 1) << false;
        QTest::newRow("year.month.day") << "1998.3.7" << "1998-3-7" << QDate(1998, 3, 7) << false;
        QTest::newRow("year-month") << "2001-2" << "2001-2-01" << QDate(2001, 2, 1) << false;
        QTest::newRow("year/month") << "1998/3" << "1998/3/01" << QDate(1998, 3, 1) << false;
        QTest::newRow("yyyymm") << "199811" << "1998-11-01" << QDate(1998, 11, 1) << false;
        QTest::newRow("yyyymmdd") << "19981105" << "1998-11-05" << QDate(1998, 11, 5) << false;
        // Five digits fit neither yyyymm nor yyyymmdd. The substitute date is used here without an
        // error line, unlike in the rows below.
        QTest::newRow("other length") << "98115" << "1950-01-01" << QDate(1950, 1, 1) << false;
        QTest::newRow("month 13") << "1998.13" << "1950-01-01" << QDate(1950, 1, 1) << true;
        QTest::newRow("letters") << "abcdefgh" << "1950-01-01" << QDate(1950, 1, 1) << true;
        QTest::newRow("day/month/year") << "7/3/1998" << "1950-01-01" << QDate(1950, 1, 1) << true;
    }
    void normalizeDate()
    {
        QFETCH(QString, cell);
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QFETCH(bool, errorLine);
        const ImportDate d = NormalizeImportDate(cell, QStringLiteral("工作时间"));
        QCOMPARE(d.text, text);
        QCOMPARE(d.date, date);
        // The error line names the column by the caption passed in and quotes the cell as typed,
        // so the clerk can find it in the sheet.
        QCOMPARE(d.error, errorLine ? QStringLiteral("工作时间列，日期格式错误：") + cell +
                                          QStringLiteral("，已被系统替换成1950-01-01")
                                    : QString());
    }

    // The expected value also fixes the type that gets bound: dates as QDate, integers as
    // qlonglong, yes and no as the texts 1 and 0. An amount stays text, so 2345.25 does not pass
    // through a binary fraction.
    void applyRow_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("defaultValue");
        QTest::addColumn<QVariant>("value");  // null: bound as NULL
        QTest::addColumn<bool>("fails");
        // The apostrophe comes through as it is, neither doubled nor escaped.
        QTest::newRow("text as typed") << "字符型" << "O'Brien" << "x" << QVariant(QStringLiteral("O'Brien")) << false;
        QTest::newRow("blank takes default") << "字符型" << "  " << "汉" << QVariant(QStringLiteral("汉")) << false;
        // A blank text cell gives an empty string, whereas a blank date gives NULL.
        QTest::newRow("blank text") << "字符型" << "" << "" << QVariant(QString("")) << false;
        QTest::newRow("date") << "日期型" << "2001.2" << "" << QVariant(QDate(2001, 2, 1)) << false;
        QTest::newRow("blank date") << "日期型" << "" << "" << QVariant() << false;
        QTest::newRow("yes") << "是否型" << "是" << "" << QVariant(QStringLiteral("1")) << false;
        QTest::newRow("no") << "是否型" << "否" << "" << QVariant(QStringLiteral("0")) << false;
        // The default goes through the same conversion as a cell: 是 is stored as 1.
        QTest::newRow("default yes") << "是否型" << "" << "是" << QVariant(QStringLiteral("1")) << false;
        QTest::newRow("integer") << "整型" << " 12 " << "" << QVariant(qlonglong(12)) << false;
        QTest::newRow("bad integer") << "整型" << "12a" << "" << QVariant() << true;
        QTest::newRow("amount") << "数值型" << "2345.25" << "" << QVariant(QStringLiteral("2345.25")) << false;
        // A thousands separator makes the amount unreadable; it is refused and not stripped.
        QTest::newRow("bad amount") << "数值型" << "1,234.5" << "" << QVariant() << true;
    }
    void applyRow()
    {
        QFETCH(QString, type);
        QFETCH(QString, cell);
        QFETCH(QString, defaultValue);
        QFETCH(QVariant, value);
        QFETCH(bool, fails);
        ImportMapRow row;
        row.caption = QStringLiteral("基数");
        row.type = type;
        row.defaultValue = defaultValue;
        QVariant got;
        QStringList dateErrors;
        QString failure;
        const bool ok = ApplyImportMapRow(row, cell, &got, &dateErrors, &failure);
        QCOMPARE(ok, !fails);
        // On failure only the message counts, so the value is not looked at.
        if (fails) {
            QCOMPARE(failure, QStringLiteral("基数列，数字格式错误：") + cell);
            return;
        }
        // An invalid QVariant in the table stands for NULL. The empty string of "blank text" is a
        // valid value and is compared as one.
        if (value.isValid())
            QCOMPARE(got, value);
        else
            QVERIFY(got.isNull());
        QVERIFY(dateErrors.isEmpty());
    }

    // Column names are compared without regard to case. Identity, code and photo columns are
    // refused like unknown ones, so an import cannot overwrite them. The last row shows that a
    // name with SQL after it is not accepted as a column.
    void mapColumns_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("person name") << "e_unitperson" << "PrsName" << true;
        QTest::newRow("any case") << "e_unitperson" << "prsname" << true;
        QTest::newRow("client name") << "e_unitinfo" << "UnitName" << true;
        QTest::newRow("unknown column") << "e_unitperson" << "Nickname" << false;
        QTest::newRow("identity") << "e_unitperson" << "ID" << false;
        QTest::newRow("person code") << "e_unitperson" << "PrsID" << false;
        QTest::newRow("client code") << "e_unitinfo" << "UnitID" << false;
        QTest::newRow("photo") << "e_unitperson" << "Photo" << false;
        QTest::newRow("unknown table") << "a_operator" << "PrsName" << false;
        QTest::newRow("statement") << "e_unitperson" << "PrsName=1;drop table x" << false;
    }
    void mapColumns()
    {
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(bool, accepted);
        ImportMapRow ok{table, QStringLiteral("姓名"), QStringLiteral("PrsName"), {}, {}, {}, false};
        // The first row is acceptable in every case, whatever table the data row names. A refusal
        // must therefore come from the second row, which shows that the check does not stop after
        // the first.
        ok.table = QStringLiteral("e_unitperson");
        ImportMapRow row{table, QStringLiteral("某列"), field, {}, {}, {}, false};
        const QString refusal = CheckImportMapColumns({ok, row});
        QCOMPARE(refusal.isEmpty(), accepted);
        // The refusal names the caption of the offending row, the name a clerk knows it by.
        if (!accepted)
            QVERIFY(refusal.contains(QStringLiteral("某列")));
    }

    // Sheet rows count from 1, so 0 is free to mean refused. A fraction is not cut down: 2.5 gives
    // 0 and not 2.
    void startRow_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("row");
        QTest::newRow("one") << "1" << 1;
        QTest::newRow("trimmed") << " 3 " << 3;
        QTest::newRow("blank") << "" << 0;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("negative") << "-2" << 0;
        QTest::newRow("fraction") << "2.5" << 0;
        QTest::newRow("letters") << "二" << 0;
    }
    void startRow()
    {
        QFETCH(QString, text);
        QFETCH(int, row);
        QString message;
        QCOMPARE(ImportStartRow(text, &message), row);
        // The message and the result go together: there is a message exactly when no row was
        // returned.
        QCOMPARE(message.isEmpty(), row > 0);
    }

    // The number is measured after trimming and must have 15 or 18 characters. A closing X is
    // accepted with 18 but not with 15. A blank cell is skipped without a message, so empty rows
    // do not fill the error list.
    void keyCell_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<int>("check");
        QTest::addColumn<QString>("line");
        QTest::newRow("blank") << "  " << int(ImportKey::Skip) << "";
        QTest::newRow("17 characters") << "11010119900101123" << int(ImportKey::Wrong)
                                       << "身份证号：11010119900101123\t格式错误";
        QTest::newRow("15 characters") << "110101900101123" << int(ImportKey::Ok) << "";
        QTest::newRow("15 with a letter") << "11010190010112X" << int(ImportKey::Wrong)
                                          << "身份证号：11010190010112X\t格式错误";
        QTest::newRow("18 characters") << " 11010119900101123X " << int(ImportKey::Ok) << "";
    }
    void keyCell()
    {
        QFETCH(QString, cell);
        QFETCH(int, check);
        QFETCH(QString, line);
        QString got;
        // Both sides are cast to int, so the enum needs no registration with Qt's type system to
        // be used as test data.
        QCOMPARE(int(CheckImportKey(cell, &got)), check);
        QCOMPARE(got, line);
    }
};

CORVANE_TEST_MAIN(TestImportMap)
#include "test_import_map.moc"
