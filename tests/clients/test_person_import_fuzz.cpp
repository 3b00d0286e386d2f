// Damaged import files: seeded mutations of the import fixtures (cut short,
// bytes changed, zip entries and BIFF records damaged) read as the import
// windows read them and, when readable, imported through the person import
// and, in turn, the partial, change and client imports.
// Every case ends in a run or in "无法读取文件 …" with nothing written;
// never a crash or a hang.
//
// The test sets up its own small database (the tables the person import
// touches, on SQLite) and links only the layers the import needs, so that
// it builds quickly with the sanitizers.
#include "test_checks.h"
#include "clients/logic/client_tables.h"
#include "clients/logic/change_import.h"
#include "clients/logic/import_map.h"
#include "clients/logic/partial_import.h"
#include "clients/logic/unit_import.h"
#include "clients/logic/person_import.h"
#include "clients/windows/import_sheet.h"
#include "foundation/data_module.h"
#include "foundation/foundation_schema.h"
#include "foundation/operator_info.h"
#include "foundation/schema.h"
#include "foundation/app_path.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"
#include "insurance/logic/insurance_tables.h"
#include "platform/spreadsheet/spreadsheet.h"
#include "../support/sheet_mutator.h"
#include "../support/zip_parts.h"
#include "../support/test_paths.h"

#include <QTemporaryDir>
#include <QtTest/QtTest>


using namespace dataimport;
using namespace prsimport;

namespace {
QString fixture(const QString& name) { return TestDataPath(QStringLiteral("sheets/")) + name; }

using zipparts::Parts;
using zipparts::readAll;
using zipparts::unzip;
using zipparts::zipTo;

using zipparts::Mutator;
}  // namespace

// Each slot writes its damaged bytes to a file in m_dir and hands it to importOnce, which checks
// the outcome. One database serves the whole class and is not emptied between cases, so persons
// stored by an earlier case can be met again by a later one.
class TestPersonImportFuzz : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // m_cases is more than a tally: importOnce picks its options and the second import from it,
    // and it runs on across the slots. The .xls slot uses 1 to 750 and the sparse sheet 751, so
    // the first .xlsx case is 752; that slot run alone gets other options for the same file.
    int m_cases = 0, m_unreadable = 0, m_imported = 0;

    static int persons() { return GetValue(QStringLiteral("select count(*) from E_UnitPerson")).toInt(); }

    // One damaged file through the import window's steps.
    void importOnce(const QString& file, const QString& label)
    {
        // Counted before use, so the first case is 1. Example: case 15 has mode "2", overwrite and
        // update15 on, checkInsure off, and ends in RunUnitExcelImport because 15 % 4 is 3.
        ++m_cases;
        const int before = persons();
        sheets::Workbook book;
        QString error;
        if (!LoadImportBook(file, book, &error)) {
            ++m_unreadable;
            // A refused file must say why with one of these two messages; an empty error or
            // another text fails the case, and the number of persons must be what it was before
            // the load.
            QVERIFY2(error.startsWith(QStringLiteral("无法读取文件 ")) || error == sheets::TooLargeMessage(),
                     qPrintable(label + QLatin1Char(' ') + error));
            QCOMPARE(persons(), before);
            return;
        }
        PersonImportOptions o;
        o.unitId = QStringLiteral("U00001");
        o.unitName = QStringLiteral("甲公司");
        o.mode = m_cases % 2 ? QStringLiteral("2") : QStringLiteral("0");
        o.startRow = QStringLiteral("2");
        o.overwrite = m_cases % 5 == 0;
        o.update15 = m_cases % 3 == 0;
        o.checkInsure = m_cases % 2 == 0;
        o.oprCode = QStringLiteral("clerk");
        o.oprName = QStringLiteral("张三");
        o.logFolder = m_dir.path();
        int asked = 0;
        // Answers yes to the first, third and fifth question and no to those between, so that a
        // run with several questions takes both paths.
        o.ask = [&asked](const QString&) { return ++asked % 2 == 1; };
        const PersonImportResult r = RunPersonImport(ImportSheetOf(book.activeSheet()), o);
        QVERIFY2(r.outcome == PersonImportResult::Imported, qPrintable(label + QLatin1Char(' ') + r.message));
        ++m_imported;
        // A transaction left open here would take in the writes of the next import and of the
        // cases after it.
        QVERIFY(!InTransaction());

        // the same sheet through one of the other imports; whatever it
        // holds, the run ends stored, refused or undone, never half-way
        using namespace dataimport;
        const SheetCells cells = SheetCellsOf(book.activeSheet());
        Outcome out;
        // The mutations and this switch both go by fours, but 250 cases per file shift the
        // pairing: a cut-short file goes to RunChangeImport for persons.xls (case 1) and to
        // RunUnitExcelImport for book.xls (case 251, remainder 3).
        switch (m_cases % 4) {
        case 0: out = RunPartialImport(cells, {QStringLiteral("PrsName"), QStringLiteral("A03SubTypeName"),
                                               QStringLiteral("Mobile")});
            break;
        case 1: out = RunChangeImport(cells, {QStringLiteral("202403"), m_cases % 8 == 1, QStringLiteral("2"),
                                              QStringLiteral("admin"), QStringLiteral("管理员")});
            break;
        case 2: out = RunFixedUnitImport(cells); break;
        default: out = RunUnitExcelImport(cells, {QStringLiteral("2"), false, QStringLiteral("管理员")}); break;
        }
        QVERIFY2(out.refusal.isEmpty() || out.failure.isEmpty(), qPrintable(label));
        QVERIFY(!InTransaction());
    }

    // The file is emptied on opening, because the cases of a slot reuse one name and the tail of a
    // longer earlier case must not stay behind a shorter one.
    void writeCase(const QString& file, const QByteArray& data)
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(data);
    }

private Q_SLOTS:
    // The order counts: EnsureSchema builds the tables from the declarers, so these are added
    // first, and it needs the connection that DM opens; the inserts at the end need the tables.
    void initTestCase()
    {
        OperatorInfo.OprCode = QStringLiteral("clerk");
        OperatorInfo.OprName = QStringLiteral("张三");
        schema::AddDeclarer(QStringLiteral("foundation"), DeclareFoundationSchema);
        schema::AddDeclarer(QStringLiteral("clients"), DeclareClientTables);
        schema::AddDeclarer(QStringLiteral("insurance"), DeclareInsuranceTables);
        // the search field list the client tables seed (its own area is not linked)
        schema::AddDeclarer(QStringLiteral("fuzz"), [](schema::Schema& s) {
            s.table(QStringLiteral("D_SQL_Field"))
                .id()
                .varchar(QStringLiteral("d_table"), 50)
                .varchar(QStringLiteral("d_cfield"), 100)
                .varchar(QStringLiteral("d_efield"), 50)
                .varchar(QStringLiteral("field_type"), 20)
                .integer(QStringLiteral("orderid"));
        });
        DM = new TDM();
        ConnectionSpec s;
        s.driver = QStringLiteral("QSQLITE");
        s.database = m_dir.filePath(QStringLiteral("fuzz.db"));
        QString err;
        QVERIFY2(DM->Connect(s.toString(), 10, &err), qPrintable(err));
        QSqlDatabase db = Connection();
        QVERIFY2(schema::EnsureSchema(db, &err), qPrintable(err));
        SetAppPath(m_dir.path() + QLatin1Char('/'));   // the import logs
        // Nobody is there to press a button, so each message box is answered with No at once.
        SetMsgBoxHandler([](const QString&, const QString&, int) { return IDNO; });
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName) values ('U00001','甲公司')")));
        // the clerk's map: the key in K, the name in J, a date and a number
        const char* const rows[][5] = {{"身份证号", "PrsCode", "字符型", "K", "1"},
                                       {"姓名", "PrsName", "字符型", "J", "0"},
                                       {"手机", "Mobile", "字符型", "B", "0"},
                                       {"参加工作时间", "WorkDate", "日期型", "C", "0"},
                                       {"工龄", "WorkAge", "整型", "A", "0"}};
        int order = 0;
        // Each row gives caption, field, type, sheet column and key flag; PrsCode alone carries
        // the flag 1. The braces evaluate left to right and ++order counts from 1, so 身份证号 is
        // stored with orderid 1 and 工龄 with 5.
        for (const auto& r : rows)
            QVERIFY(ExecSQLCmd(QStringLiteral("insert into A_SysImportPara (Opr_Code,d_table,d_cfield,d_efield,"
                                              "field_type,orderid,ExcelCol,if_MainKey,if_Import,ImportState) values "
                                              "('clerk','e_unitperson',?,?,?,?,?,?,'1',0)"),
                               {QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2]), ++order,
                                QString::fromUtf8(r[3]), QString::fromUtf8(r[4])}));
    }

    void cleanupTestCase()
    {
        qInfo("%d cases: %d unreadable, %d imported", m_cases, m_unreadable, m_imported);
        delete DM;
        DM = nullptr;
    }

    void damagedXlsFiles()
    {
        // One Mutator with a fixed seed serves the three fixtures, so a case added, dropped or
        // moved changes the damage of those after it.
        Mutator m(20261214);
        for (const QString& name : {QStringLiteral("persons.xls"), QStringLiteral("book.xls"), QStringLiteral("units.xls")}) {
            const QByteArray original = readAll(fixture(name));
            QVERIFY(!original.isEmpty());
            for (int i = 0; i < 250; ++i) {
                QByteArray b;
                switch (i % 4) {
                case 0: b = m.truncate(original); break;
                case 1: b = m.flip(original, 512); break;
                // The first 1536 bytes (3 x 512) are damaged and the rest is joined on as it was;
                // flips spread over the whole file may miss this part.
                case 2: b = m.flip(original.left(1536)) + original.mid(1536); break;   // header and allocation table
                default: b = m.biffRecord(original, 512); break;
                }
                const QString file = m_dir.filePath(QStringLiteral("case.xls"));
                writeCase(file, b);
                importOnce(file, name + QString::number(i));
                // A failed QVERIFY in importOnce returns from importOnce alone, so the loop has to
                // ask for it; the label, such as persons.xls42, names the first bad case.
                if (QTest::currentTestFailed())
                    return;
            }
        }
    }

    // A small file whose cells lie in A1 and XFD100000: its rectangle is
    // refused with the message, before the window lays it out.
    void sparseSheetIsRefused()
    {
        Parts parts = unzip(fixture("persons.xlsx"));
        QVERIFY(!parts.isEmpty());
        // XFD is column 16384, so the two cells span 16384 x 100000 = 1638400000 cells. The other
        // parts stay as they are so that the file still opens as an .xlsx.
        for (auto& p : parts)
            if (p.first.endsWith(QLatin1String("sheet1.xml")))
                p.second = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                           "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>x</t></is></c></row>"
                           "<row r=\"100000\"><c r=\"XFD100000\"><v>1</v></c></row></sheetData></worksheet>";
        const QString file = m_dir.filePath(QStringLiteral("sparse.xlsx"));
        QVERIFY(zipTo(file, parts));
        QVERIFY(QFileInfo(file).size() < 20000);
        sheets::Workbook book;
        QString error;
        QVERIFY(!LoadImportBook(file, book, &error));
        QCOMPARE(error, sheets::TooLargeMessage());
        importOnce(file, QStringLiteral("sparse"));
    }

    void damagedXlsxFiles()
    {
        Mutator m(1214);
        for (const QString& name :
             {QStringLiteral("persons.xlsx"), QStringLiteral("book.xlsx"), QStringLiteral("changes.xlsx")}) {
            const QByteArray original = readAll(fixture(name));
            const Parts parts = unzip(fixture(name));
            QVERIFY(!parts.isEmpty());
            for (int i = 0; i < 250; ++i) {
                const QString file = m_dir.filePath(QStringLiteral("case.xlsx"));
                switch (i % 4) {
                case 0: writeCase(file, m.truncate(original)); break;
                case 1: writeCase(file, m.flip(original)); break;
                case 2: writeCase(file, m.zipEntry(original)); break;
                default: {
                    // parts is copied because it must stay whole for the next case. The damaged
                    // XML is zipped again, so that the damage gets past the unpacking and reaches
                    // the code that reads the parts.
                    Parts changed = parts;
                    auto& p = changed[m.pick(int(changed.size()))];
                    p.second = m.xml(p.second);
                    QVERIFY(zipTo(file, changed));
                    break;
                }
                }
                importOnce(file, name + QString::number(i));
                if (QTest::currentTestFailed())
                    return;
            }
        }
    }
};

int main(int argc, char** argv)
{
    // The application object comes before the test, since Qt needs it to load the SQL driver, and
    // is destroyed after it.
    QCoreApplication app(argc, argv);
    TestPersonImportFuzz tc;
    return RunTestUnderChecks(argc, argv, &tc, QStringLiteral("TestPersonImportFuzz"));
}
#include "test_person_import_fuzz.moc"
