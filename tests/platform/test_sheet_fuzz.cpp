// Damaged and oversized spreadsheets: seeded mutations of the fixture files
// (BIFF records, compound-file sectors, the XML parts of packages) and files
// over the read limits. Every case must end in a loaded workbook or a refusal
// with a message that leaves the loaded workbook as it was; never a crash.
#include "test_checks.h"
#include "forms/sheets/sheet_forms.h"
#include "platform/spreadsheet/spreadsheet.h"
#include "zip_parts.h"
#include "test_paths.h"

#include <QApplication>
#include <QtTest/QtTest>

#include <random>

using namespace sheets;

namespace {
QString fixture(const QString& name)
{
    return TestDataPath(QStringLiteral("sheets/")) + name;
}

using zipparts::Parts;
using zipparts::readAll;
using zipparts::unzip;
using zipparts::zipTo;

class Fuzzer
{
public:
    explicit Fuzzer(quint32 seed) : m_rng(seed) {}
    int pick(int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(m_rng); }
    quint8 byte() { return quint8(pick(256)); }

    // BIFF: change bytes of the stream, record lengths and record types
    QByteArray mutateBiff(QByteArray b, int streamStart)
    {
        const int n = 1 + pick(6);
        for (int i = 0; i < n && b.size() > streamStart + 4; ++i) {
            const int span = int(b.size()) - streamStart;
            switch (pick(7)) {
            case 0:   // a byte anywhere in the stream
                b[streamStart + pick(span)] = char(byte());
                break;
            case 1:
            case 2: {   // a record header: walk to the k-th record and change its length or type
                int pos = streamStart, k = pick(60);
                while (k-- > 0 && pos + 4 <= b.size()) {
                    const int len = quint8(b[pos + 2]) | (quint8(b[pos + 3]) << 8);
                    if (pos + 4 + len > b.size())
                        break;
                    pos += 4 + len;
                }
                if (pos + 4 > b.size())
                    break;
                const int field = pick(2) ? 2 : 0;
                const int value = pick(3) == 0 ? 0xFFFF : pick(3) == 0 ? 0 : pick(64);
                b[pos + field] = char(value & 0xFF);
                b[pos + field + 1] = char(value >> 8);
                break;
            }
            case 3:   // the compound file's header, allocation table or directory
                if (streamStart > 0) {
                    const int at = pick(3) == 0 ? pick(512) : int(b.size()) - 1 - pick(std::min(1024, int(b.size())));
                    b[at] = char(byte());
                }
                break;
            case 4:   // cut the file short
                b.truncate(streamStart + pick(span));
                break;
            case 5: {   // a run of large values (lengths, counts, indexes)
                const int at = streamStart + pick(span);
                for (int k = 0; k < 4 && at + k < b.size(); ++k)
                    b[at + k] = char(0xFF);
                break;
            }
            default: {   // a record copied elsewhere
                const int from = streamStart + pick(span), len = pick(40), to = streamStart + pick(span);
                b.insert(to, b.mid(from, len));
                break;
            }
            }
        }
        return b;
    }

    // XML parts: change characters, cut, copy, and put odd values in attributes
    QByteArray mutateXml(QByteArray x)
    {
        static const char* const odd[] = {"XFD1048576", "A0", "-1", "99999999999", "ZZZZ9", "", "1e308", "NaN",
                                          "s", "inlineStr", "b", "e", "d", "str", "A1048577", "&amp;", "]]>"};
        const int n = 1 + pick(4);
        for (int i = 0; i < n && !x.isEmpty(); ++i) {
            switch (pick(6)) {
            case 0:
                x[pick(int(x.size()))] = char(byte());
                break;
            case 1:
                x.truncate(pick(int(x.size())));
                break;
            case 2: {
                const int from = pick(int(x.size())), len = pick(200);
                const QByteArray chunk = x.mid(from, len);
                for (int k = pick(50); k >= 0; --k)
                    x.insert(pick(int(x.size())), chunk);
                break;
            }
            default: {   // an attribute value replaced
                int at = x.indexOf("=\"", pick(int(x.size())));
                if (at < 0)
                    at = x.indexOf("=\"");
                if (at < 0)
                    break;
                const int end = x.indexOf('"', at + 2);
                if (end < 0)
                    break;
                x.replace(at + 2, end - at - 2, odd[pick(int(std::size(odd)))]);
                break;
            }
            }
        }
        return x;
    }

private:
    std::mt19937 m_rng;
};
}  // namespace

class TestSheetFuzz : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_cases = 0, m_refused = 0;

    // One case: the workbook holding book.xlsx either reads the file or keeps
    // what it held and says why.
    void tryLoad(const QString& file, const QString& label)
    {
        Workbook book;
        QString err;
        const ReadLimits limits = readLimits();
        readLimits() = ReadLimits();
        QVERIFY(book.load(fixture("book.xlsx"), &err));
        readLimits() = limits;
        ++m_cases;
        if (book.load(file, &err)) {
            // everything read can be walked and written again
            for (const Worksheet& ws : book.sheets) {
                for (const auto& slot : ws.cells())
                    QVERIFY(slot.row() >= 0 && slot.col() >= 0);
                ws.usedRowCount();
                ws.usedColumnCount();
            }
            QVERIFY(!book.sheets.isEmpty());
            QVERIFY(book.activeIndex >= 0 && book.activeIndex < book.sheets.size());
        } else {
            ++m_refused;
            QVERIFY2(!err.isEmpty(), qPrintable(label));
            QCOMPARE(book.activeSheet().text(0, 0), QStringLiteral("身份证号"));
        }
    }

private Q_SLOTS:
    void mutatedXlsFiles()
    {
        Fuzzer fz(20261213);
        const QStringList files = {"formulas.xls", "book.xls", "gbk5.xls", "mac5.xls", "biff2.xls", "filepass.xls"};
        for (const QString& name : files) {
            const QByteArray original = readAll(fixture(name));
            const int streamStart = original.startsWith("\xD0\xCF\x11\xE0") ? 512 : 0;
            for (int i = 0; i < 50; ++i) {
                const QString file = m_dir.filePath(QStringLiteral("m%1.xls").arg(i));
                QFile f(file);
                QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                f.write(fz.mutateBiff(original, streamStart));
                f.close();
                tryLoad(file, name + QString::number(i));
                if (QTest::currentTestFailed())
                    return;
            }
        }
    }

    void mutatedXlsxFiles()
    {
        Fuzzer fz(1213);
        const QStringList files = {"book.xlsx", "ids.xlsx", "template.xlsx", "times.xlsx", "strict.xlsx",
                                   "date1904.xlsx"};
        for (const QString& name : files) {
            const Parts original = unzip(fixture(name));
            QVERIFY(!original.isEmpty());
            for (int i = 0; i < 35; ++i) {
                Parts parts = original;
                const int n = 1 + fz.pick(2);
                for (int k = 0; k < n; ++k) {
                    auto& p = parts[fz.pick(int(parts.size()))];
                    p.second = fz.mutateXml(p.second);
                }
                const QString file = m_dir.filePath(QStringLiteral("m%1.xlsx").arg(i));
                QFile::remove(file);
                QVERIFY(zipTo(file, parts));
                tryLoad(file, name + QString::number(i));
                if (QTest::currentTestFailed())
                    return;
            }
        }
    }

    void filesOverTheLimits()
    {
        const ReadLimits saved = readLimits();
        Fuzzer fz(7);
        const QStringList files = {"formulas.xls", "book.xls", "gbk5.xls", "book.xlsx", "ids.xlsx", "template.xlsx"};
        for (int i = 0; i < 60; ++i) {
            readLimits() = saved;
            switch (i % 3) {
            case 0: readLimits().maxCells = fz.pick(30); break;
            case 1: readLimits().maxPartBytes = fz.pick(6000); break;
            default: readLimits().maxFileBytes = fz.pick(8000); break;
            }
            tryLoad(fixture(files[i % files.size()]), QString::number(i));
            if (QTest::currentTestFailed())
                break;
        }
        readLimits() = saved;

        // a package that unpacks to far more than the limit, and one whose
        // cells lie far apart
        const Parts base = unzip(fixture("times.xlsx"));
        Parts bomb = base, sparse = base;
        QByteArray rows;
        for (int r = 1; r <= 2000; ++r)
            rows += QStringLiteral("<row r=\"%1\"><c r=\"XFD%1\"><v>%1</v></c></row>").arg(r * 500).toLatin1();
        for (auto& p : bomb)
            if (p.first.endsWith(QLatin1String("sheet1.xml")))
                p.second = QByteArray(40 << 20, '<');
        for (auto& p : sparse)
            if (p.first.endsWith(QLatin1String("sheet1.xml")))
                p.second = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                           + rows + "</sheetData></worksheet>";
        const QString bombFile = m_dir.filePath("bomb.xlsx"), sparseFile = m_dir.filePath("sparse.xlsx");
        QVERIFY(zipTo(bombFile, bomb));
        QVERIFY(zipTo(sparseFile, sparse));
        readLimits().maxPartBytes = 16 << 20;
        tryLoad(bombFile, QStringLiteral("bomb"));
        readLimits() = saved;
        tryLoad(sparseFile, QStringLiteral("sparse"));
        Workbook book;
        QString err;
        QVERIFY2(book.load(sparseFile, &err), qPrintable(err));
        QCOMPARE(book.activeSheet().cells().size(), size_t(2000));
    }

    // The sheet view of the import windows refuses a sheet whose cells lie
    // in A1 and XFD100000 with the message and keeps what it showed.
    void sheetViewRefusesASparseRectangle()
    {
        Parts parts = unzip(fixture("times.xlsx"));
        for (auto& p : parts)
            if (p.first.endsWith(QLatin1String("sheet1.xml")))
                p.second = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                           "<row r=\"1\"><c r=\"A1\"><v>7</v></c></row>"
                           "<row r=\"100000\"><c r=\"XFD100000\"><v>1</v></c></row></sheetData></worksheet>";
        const QString file = m_dir.filePath("a1-xfd100000.xlsx");
        QVERIFY(zipTo(file, parts));
        Workbook book;
        QString err;
        QVERIFY2(book.load(file, &err), qPrintable(err));   // the sparse store reads it
        QVERIFY(!UsedRectanglesFit(book));
        TSpreadsheetView view;
        QVERIFY(view.LoadFromFile(fixture("book.xlsx"), &err));
        const int rows = view.rowCount();
        QVERIFY(!view.LoadFromFile(file, &err));
        QCOMPARE(err, TooLargeMessage());
        QCOMPARE(view.rowCount(), rows);
        // a workbook set from code is not laid out either
        view.Book() = book;
        view.Refresh();
        QVERIFY(qint64(view.rowCount()) * view.columnCount() <= readLimits().maxCells);
    }

    void cleanupTestCase()
    {
        qInfo("%d cases, %d refused with a message", m_cases, m_refused);
    }
};

// Its own main: the test links only the spreadsheet layer and the forms, so
// that the sanitizer build makes it quickly.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestSheetFuzz tc;
    return RunTestUnderChecks(argc, argv, &tc, QStringLiteral("TestSheetFuzz"));
}
#include "test_sheet_fuzz.moc"
