// Damaged wage sheets: seeded mutations of the sheet fixtures read as the
// import dialog reads them and, when readable, imported as wage and as
// insurance-only lists, and sheets of random cells. Every case ends
// refused, undone, asked, listed or stored, with no transaction left open
// and the month's old list whole unless the list was stored; never a crash
// or a hang.
//
// The test sets up its own small database on SQLite and links only the
// layers the import needs, so that it builds quickly with the sanitizers.
#include "test_checks.h"
#include "accounts/logic/accounts_tables.h"
#include "clients/logic/client_tables.h"
#include "forms/sheets/import_book.h"
#include "foundation/app_path.h"
#include "foundation/data_module.h"
#include "foundation/foundation_schema.h"
#include "foundation/message_box.h"
#include "foundation/operator_info.h"
#include "foundation/row_owners.h"
#include "foundation/schema.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"
#include "insurance/logic/insurance_tables.h"
#include "platform/spreadsheet/spreadsheet.h"
#include "wages/logic/wage_import.h"
#include "wages/logic/wages_tables.h"
#include "../support/sheet_mutator.h"
#include "../support/zip_parts.h"
#include "../support/test_paths.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest/QtTest>

using zipparts::Mutator;
using zipparts::readAll;
using zipparts::unzip;
using zipparts::zipTo;

namespace {
QString fixture(const QString& name) { return TestDataPath(QStringLiteral("sheets/")) + name; }
// toInt gives 0 for a null or non-numeric value, so a count that yields nothing reads as zero
// rows.
int number(const QString& sql) { return GetValue(sql).toInt(); }
}  // namespace

// Both file tests write a damaged file, load it through importFile and pass its active sheet to
// importCells; randomCells builds its cells in memory and enters at importCells directly. The
// cases share one database, so importCells puts the month's list back after each one. QVERIFY
// leaves only the function it stands in, which is why the loops ask currentTestFailed() after each
// case and stop there.
class TestWageImportFuzz : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // m_cases counts the sheets handed to the importer; files the loader refuses raise only
    // m_unreadable. m_cases also chooses the options of each import, so it runs on across the test
    // slots instead of starting again.
    int m_cases = 0, m_unreadable = 0, m_stored = 0;

    // Imports one sheet and checks the rules that hold for any input: no transaction stays open,
    // exactly one outcome is reported, and the old list keeps its row count unless a new list was
    // stored. The label names the case when the outcome check fails.
    void importCells(const dataimport::SheetCells& cells, const QString& label)
    {
        // Counted before the options are chosen, so the first case is 1: a wage list, no
        // overwrite, boolBoon 0 and no sub-unit. The divisors 3, 5, 7 and 2 share no factor, so
        // 210 cases in a row meet every combination; case 42, for example, is an insurance list
        // with overwrite and a sub-unit.
        ++m_cases;
        const int oldRows = number(QStringLiteral("select count(*) from B_MonthWage where WageListID='G000001'"));
        wageimport::Target t;
        // every kind of list: wage, insurance-only and the calculation pipeline's
        t.kind = m_cases % 3 == 0   ? wageimport::Kind::Insurance
                 : m_cases % 3 == 1 ? wageimport::Kind::Wage
                                    : wageimport::Kind::Calc;
        t.unitId = QStringLiteral("U1");
        t.unitName = QStringLiteral("甲公司");
        t.wageMonth = t.theMonth = QStringLiteral("202603");
        t.boolBoon = QString::number(m_cases % 5 == 0 ? 1 : 0);
        t.subUnit = m_cases % 7 == 0 ? QStringLiteral("二部") : QString();
        t.overwrite = m_cases % 2 == 0;
        t.operatorName = QStringLiteral("张三");
        const wageimport::Result r = wageimport::ImportSheet(t, cells);
        QVERIFY(!InTransaction());
        // Each term is 0 or 1, so the sum is 1 only when exactly one outcome is set; 0 would be a
        // silent result and 2 a contradictory one. Problems and done() share a term because a
        // result may show either or both and still be one outcome.
        const int outcomes = int(!r.refusal.isEmpty()) + int(!r.failure.isEmpty()) + int(r.askOverwrite) +
                             int(!r.problems.isEmpty() || r.done());
        QVERIFY2(outcomes == 1, qPrintable(label));
        // A list id without a failure counts as stored, and then the old list may rightly have
        // been replaced. In every other case its row count must equal the one taken before the
        // import.
        if (!r.wageListId.isEmpty() && r.failure.isEmpty())
            ++m_stored;
        else
            QCOMPARE(number(QStringLiteral("select count(*) from B_MonthWage where WageListID='G000001'")), oldRows);
        // the month's list back as it was for the next case (the test's own rows)
        const rowowners::WriterScope setup(rowowners::WriterScope::Kind::Setup, "the fuzz test's rows");
        QVERIFY(ExecSQLCmd(QStringLiteral("delete from B_MonthWage where WageListID<>'G000001'")));
        QVERIFY(ExecSQLCmd(QStringLiteral("delete from B_WageListOrgin where WageListID<>'G000001'")));
        QVERIFY(ExecSQLCmd(QStringLiteral("delete from B_WagePrsChange")));
        // The deletes spare G000001, so its header is missing only when the import replaced it.
        // Both seed rows are then inserted again, and the next case finds an existing list for
        // 202603 to collide with.
        if (number(QStringLiteral("select count(*) from B_WageListOrgin")) == 0)
            seedList();
    }

    // A refused file is a valid end of a case, provided the loader explains it with one of the two
    // expected messages; nothing is imported then.
    void importFile(const QString& file, const QString& label)
    {
        sheets::Workbook book;
        QString error;
        if (!LoadImportBook(file, book, &error)) {
            ++m_unreadable;
            QVERIFY2(error.startsWith(QStringLiteral("无法读取文件 ")) || error == sheets::TooLargeMessage(),
                     qPrintable(label + QLatin1Char(' ') + error));
            return;
        }
        importCells(dataimport::SheetCellsOf(book.activeSheet()), label);
    }

    // Truncate matters because all cases of a test reuse one file name: a shorter case must not
    // keep the tail of the one before. The QFile closes on return, so the bytes are written out
    // before importFile opens the file.
    void writeCase(const QString& file, const QByteArray& data)
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(data);
    }

    // One header and one detail row under the same id, for U1 and 202603, the unit and month every
    // case imports into.
    static void seedList()
    {
        const rowowners::WriterScope setup(rowowners::WriterScope::Kind::Setup, "the fuzz test's rows");
        ExecSQLCmd(QStringLiteral("insert into B_WageListOrgin (WageListID,UnitID,WageMonth,TheMonth,boolBoon) values "
                                  "('G000001','U1','202603','202603','0')"));
        ExecSQLCmd(QStringLiteral("insert into B_MonthWage (WageListID,UnitID,PrsID,WageMonth,TheMonth) values "
                                  "('G000001','U1','P1','202603','202603')"));
    }

private Q_SLOTS:
    // The order counts: the declarers are registered and the connection opened before EnsureSchema
    // builds the tables, and the rows go in last.
    void initTestCase()
    {
        OperatorInfo.OprCode = QStringLiteral("clerk");
        OperatorInfo.OprName = QStringLiteral("张三");
        schema::AddDeclarer(QStringLiteral("foundation"), DeclareFoundationSchema);
        schema::AddDeclarer(QStringLiteral("clients"), DeclareClientTables);
        schema::AddDeclarer(QStringLiteral("insurance"), DeclareInsuranceTables);
        schema::AddDeclarer(QStringLiteral("accounts"), DeclareAccountsTables);
        schema::AddDeclarer(QStringLiteral("wages"), DeclareWagesTables);
        // the search field list the client tables seed and the dictionary the
        // wage tables seed (their own areas are not linked)
        schema::AddDeclarer(QStringLiteral("fuzz"), [](schema::Schema& s) {
            s.table(QStringLiteral("D_BaseDict"))
                .id()
                .varchar(QStringLiteral("DictType"), 50)
                .varchar(QStringLiteral("DictCode"), 50)
                .varchar(QStringLiteral("DictValue"), 200);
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
        SetAppPath(m_dir.path() + QLatin1Char('/'));
        // Any message box is answered with No straight away, so no case waits for a user.
        SetMsgBoxHandler([](const QString&, const QString&, int) { return IDNO; });
        const rowowners::WriterScope setup(rowowners::WriterScope::Kind::Setup, "the fuzz test's rows");
        // key in B, name in C, gross in D, the A01 base in E, the tax in F
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,MainKeyName,MainKeyField,MainKeyCol,PrsNameCol,"
                                          "YFWageCol,A01BasicCol,SDSCol,DataRow,ManageFee) values ('U1','甲公司','身份证号',"
                                          "'PrsCode',1,2,3,4,5,1,20)")));
        // The two keys also appear among the values of randomCells, one of them with added blanks,
        // so random rows can come close to real persons.
        const char* const persons[][3] = {{"P1", "甲", "110101A"}, {"P3", "丙", "110101C"}};
        for (const auto& p : persons) {
            QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,PrsCode,UnitID,PrsState) values "
                                              "(?,?,?,'U1','在职')"),
                               {QString::fromUtf8(p[0]), QString::fromUtf8(p[1]), QString::fromUtf8(p[2])}));
            QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitPrsRela (UnitID,PrsID) values ('U1',?)"), {QString::fromUtf8(p[0])}));
        }
        seedList();
    }

    void cleanupTestCase()
    {
        qInfo("%d cases: %d unreadable, %d stored", m_cases, m_unreadable, m_stored);
        // DM goes before the test object, whose m_dir removes the database file when it is
        // destroyed.
        delete DM;
        DM = nullptr;
    }

    // Each kind of damage gets 50 of the 200 rounds per file; wages.xls37, for example, is a flip,
    // as 37 % 4 is 1. One seeded mutator serves both files, so a case depends on the draws before
    // it and repeats only when the whole loop runs from the start.
    void damagedXlsFiles()
    {
        Mutator m(20261215);
        for (const QString& name : {QStringLiteral("wages.xls"), QStringLiteral("book.xls")}) {
            const QByteArray original = readAll(fixture(name));
            QVERIFY(!original.isEmpty());
            for (int i = 0; i < 200; ++i) {
                QByteArray b;
                switch (i % 4) {
                case 0: b = m.truncate(original); break;
                case 1: b = m.flip(original, 512); break;
                // Only the first 1536 bytes go through flip; the rest is appended unchanged, which
                // aims the damage at the start of the file.
                case 2: b = m.flip(original.left(1536)) + original.mid(1536); break;
                default: b = m.biffRecord(original, 512); break;
                }
                const QString file = m_dir.filePath(QStringLiteral("case.xls"));
                writeCase(file, b);
                importFile(file, name + QString::number(i));
                if (QTest::currentTestFailed())
                    return;
            }
        }
    }

    // Three kinds of damage work on the packed file, where the zip layer may already refuse it.
    // The fourth changes one part and packs the archive anew, so the damage gets past the zip
    // layer to the code that reads the parts.
    void damagedXlsxFiles()
    {
        Mutator m(1215);
        for (const QString& name : {QStringLiteral("wages.xlsx"), QStringLiteral("ids.xlsx")}) {
            const QByteArray original = readAll(fixture(name));
            const zipparts::Parts parts = unzip(fixture(name));
            QVERIFY(!parts.isEmpty());
            for (int i = 0; i < 200; ++i) {
                const QString file = m_dir.filePath(QStringLiteral("case.xlsx"));
                switch (i % 4) {
                case 0: writeCase(file, m.truncate(original)); break;
                case 1: writeCase(file, m.flip(original)); break;
                case 2: writeCase(file, m.zipEntry(original)); break;
                default: {
                    // A fresh copy each round keeps damage from piling up; p is a reference, so
                    // the assignment changes the copy that is zipped.
                    zipparts::Parts changed = parts;
                    auto& p = changed[m.pick(int(changed.size()))];
                    p.second = m.xml(p.second);
                    QVERIFY(zipTo(file, changed));
                    break;
                }
                }
                importFile(file, name + QString::number(i));
                if (QTest::currentTestFailed())
                    return;
            }
        }
    }

    // Sheets of odd cells: keys with quotes and blanks, numbers too large,
    // signs and exponents, texts where numbers belong, ragged rows.
    void randomCells()
    {
        Mutator m(77);
        static const char* const values[] = {"110101A", "110 101C", "  110101A ", "O'Brien", "'; drop table B_MonthWage; --",
                                             "1e308", "99999999999999999999", "-0.005", "+3", ".5", "1,234", "", " ",
                                             "abc", "甲", "丙", "0", "-", "NaN", "12345678901234567890123"};
        for (int i = 0; i < 300; ++i) {
            dataimport::SheetCells cells;
            // pick(n) stays below n, as its use as an index shows, so a sheet has at most 7 rows
            // and a row at most 59 cells. The length n is drawn once per row, which makes the rows
            // ragged.
            const int rows = m.pick(8);
            for (int r = 0; r < rows; ++r) {
                QStringList row;
                for (int c = 0, n = m.pick(60); c < n; ++c)
                    row << QString::fromUtf8(values[m.pick(int(std::size(values)))]);
                cells.rows << row;
            }
            importCells(cells, QStringLiteral("cells") + QString::number(i));
            if (QTest::currentTestFailed())
                return;
        }
        // The imports must neither add nor remove persons, whatever names, keys or SQL text the
        // cells held: P1 and P3 from initTestCase are still the only two.
        QVERIFY(number(QStringLiteral("select count(*) from E_UnitPerson")) == 2);
    }
};

int main(int argc, char** argv)
{
    // Declared before tc, so the application object exists while the test runs and outlives it.
    QApplication app(argc, argv);
    TestWageImportFuzz tc;
    return RunTestUnderChecks(argc, argv, &tc, QStringLiteral("TestWageImportFuzz"));
}
#include "test_wage_import_fuzz.moc"
