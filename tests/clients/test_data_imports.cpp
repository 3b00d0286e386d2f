/*
 * Calls the import functions directly, without windows, and checks both the Outcome they return
 * and the rows they leave behind. A sheet is a SheetCells with the heading in its first row, read
 * by load() or built in the slot; it goes into one of the four Run functions, and the Outcome
 * brings back a refusal, a failure or the lists, message and log of a stored run. company() and
 * person() put the starting rows in place, value() and count() read the result. init() gives a
 * slot its own TestDatabase, but the switches in dataimport::testing and the step observer outlive
 * the database, so whoever sets one has to put it back.
 */
#include "clients/logic/change_import.h"
#include "clients/logic/client_records.h"
#include "clients/logic/partial_import.h"
#include "clients/logic/person_entry.h"
#include "clients/logic/unit_import.h"
#include "foundation/data_module.h"
#include "foundation/lookups.h"
#include "foundation/statements.h"
#include "foundation/step_lock.h"
#include "foundation/step_observer.h"
#include "foundation/text_helpers.h"
#include "platform/spreadsheet/spreadsheet.h"
#include "setup_exec.h"
#include "test_support.h"

#include <QFile>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <thread>

using namespace dataimport;

// The partial person import, the insurance change import and the two client
// company imports, on the sheets of tests/data/sheets in both file formats.
namespace {
QString fixture(const QString& name)
{
    return TestDataPath(QStringLiteral("sheets/")) + name;
}

// Turns the active sheet into text, giving the rows one common width in which a blank cell is an
// empty string. A file that cannot be read ends the program through qFatal(), since QVERIFY
// returns without a value and cannot be used in a function that has to return one.
SheetCells load(const QString& name)
{
    sheets::Workbook book;
    QString error;
    if (!book.load(fixture(name), &error))
        qFatal("%s", qPrintable(error));
    SheetCells cells;
    const sheets::Worksheet& ws = book.activeSheet();
    for (int r = 0; r < ws.usedRowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < ws.usedColumnCount(); ++c)
            row << ws.text(r, c);
        cells.rows << row;
    }
    return cells;
}

QString value(const QString& sql, const SqlParams& params = {})
{
    return GetFieldValue(sql, params, QString());
}

// Meant for select count(*), which yields a number even when no row matches.
int count(const QString& sql, const SqlParams& params = {})
{
    return GetValue(sql, params).toInt();
}

// A file that cannot be opened reads as no lines. Dropping empty parts removes the piece behind
// the last line break, so the list can be compared with the successes of an Outcome as it stands.
QStringList logLines(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Stores the two numbers as given, without deriving one from the other, so a slot can set up a
// person known by 15 digits, by 18, or with PrsCode18 empty. A failed QVERIFY here leaves only
// this helper; the slot is marked failed but goes on.
void person(const QString& prsId, const QString& code, const QString& code18, const QString& name,
            const QString& unitId = QStringLiteral("U00001"))
{
    QVERIFY(SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsCode,PrsCode18,PrsName,UnitID,Sex) "
                                      "values (?,?,?,?,?,'男')"),
                       {prsId, code, code18, name, unitId}));
}

// Sets just the code and the name. Bases, codes and fees stay unset until a slot updates them,
// which gives the cases of a client with empty bases.
void company(const QString& unitId, const QString& name)
{
    QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName) values (?,?)"), {unitId, name}));
}

// The 18-digit form of 110105490101003: 19 goes in after the first six digits, giving
// 11010519490101003, and the check character X follows. Slots store one form and import the other
// to see that they meet.
const QString kOld18 = QStringLiteral("11010519490101003X");

// The heading of a change sheet as the operator's map reads it (client A,
// name B, number C, sex D), and column E as the A01 insured flag.
const QStringList kChangeHeader{QStringLiteral("单位编号"), QStringLiteral("姓名"), QStringLiteral("身份证号"),
                                QStringLiteral("性别"), QStringLiteral("社保")};

// Adds to the map of admin, so it has effect only for runs made with that operator code. With it,
// 是 in column E marks a new person as insured in A01, and the run writes him an A01 change row.
void insuredInA01FromColumnE()
{
    QVERIFY(ExecSQLCmd(QStringLiteral("insert into A_ChangeImportPara (Opr_Code,d_Table,d_cfield,d_efield,field_type,"
                                      "orderid,ExcelCol,if_Mainkey,if_need,if_import) values "
                                      "('admin','e_unitperson','社保','boolA01','是否型',100,'E','0','','1')")));
}

// Another clerk who stores person P000009 under U00002 while the program
// begins its transaction. SQLite: on a connection of his own, the moment the
// program's "begin immediate" starts (its write lock not yet taken).
// PostgreSQL: in a thread of his own, as the person entry does (the client's
// row read for share, the key of new persons, the person inserted); he holds
// it all until another session waits for a lock, then commits.
const char* const kClerkPerson = "insert into E_UnitPerson (PrsID,PrsCode,PrsCode18,PrsName,UnitID,Sex) "
                                 "values ('P000009',?,?,'后来者','U00002','男')";

// Build it after the companies are stored and before the import starts, and call finish() before
// looking at the result. One object at a time: the step observer is a plain function without a
// context and finds its clerk through the static s_clerk.
class ClerkAtBegin
{
public:
    // On PostgreSQL it returns once the clerk's person is inserted but not committed, so the
    // import is sure to meet his locks. On SQLite it only arms the observer, and the insert
    // happens later inside the program's own begin.
    explicit ClerkAtBegin(const TestDatabase& db)
    {
        if (db.isPostgres()) {
            // The thread starts in the constructor's body, when the flags it sets are already
            // initialised. It gets its own copy of the connection string.
            m_thread = std::thread([this, cs = db.connectionString()] { storeHolding(cs); });
            // The error ends the wait too; a clerk who failed before his insert would otherwise
            // keep the test here forever.
            while (!m_inserted && m_error.load() == nullptr)
                QThread::msleep(5);
            return;
        }
        {
            // The braces end this handle at once, because removeDatabase() expects that no
            // QSqlDatabase object of the name is left in use. If open() fails, the constructor
            // returns early and finish() still finds the name registered and removes it.
            QSqlDatabase other = QSqlDatabase::cloneDatabase(Connection(), kName);
            QVERIFY(other.open());
        }
        // Set before the observer is installed, as the observer does nothing while this is null.
        s_clerk = this;
        SetStepObserver(&atBegin);
    }
    // Calling finish() a second time does no harm: the thread is no longer joinable and the
    // connection name is gone. It matters when a failed check leaves the slot early, for
    // destroying a joinable std::thread ends the program.
    ~ClerkAtBegin() { (void)finish(); }
    // Ends the clerk (PostgreSQL: his thread); empty when his person was
    // stored (committed), else why not.
    QString finish()
    {
        // Joining comes first, since the thread may set m_stored or m_error until its very end.
        if (m_thread.joinable())
            m_thread.join();
        // The observer clears s_clerk when it fires, so after a normal SQLite run it is the
        // registered name that leads into this cleaning up. On PostgreSQL neither holds: s_clerk
        // was never set and the thread has removed its connection itself.
        if (s_clerk == this || QSqlDatabase::contains(kName)) {
            SetStepObserver(nullptr);
            s_clerk = nullptr;
            // The false keeps database() from opening the connection again. The temporary handle
            // ends with this statement, before the name is removed.
            QSqlDatabase::database(kName, false).close();
            QSqlDatabase::removeDatabase(kName);
        }
        // m_error is filled by the PostgreSQL thread alone. A failed insert on SQLite shows as
        // m_stored still false and gets the general text.
        const QString* e = m_error.load();
        return e ? *e : (m_stored ? QString() : QStringLiteral("the clerk stored nothing"));
    }

private:
    // Called on the program's own thread for its steps and passes over what is not a statement
    // starting with begin in small letters. The insert is finished before it returns, so the
    // import's transaction starts with the person already stored.
    static void atBegin(StepEvent event, const QString& text)
    {
        if (event != StepEvent::Statement || !s_clerk || !text.startsWith(QLatin1String("begin")))
            return;
        ClerkAtBegin* clerk = s_clerk;
        s_clerk = nullptr;   // once
        QSqlQuery q(QSqlDatabase::database(kName, false));
        q.prepare(QString::fromLatin1(kClerkPerson));
        // Bound twice, for PrsCode and for PrsCode18.
        q.addBindValue(kOld18);
        q.addBindValue(kOld18);
        // No transaction is opened on this connection, so a successful exec() has already
        // committed the row.
        clerk->m_stored = q.exec();
        q.finish();
    }
    // Runs on the clerk's thread with a connection opened and removed here, because a Qt database
    // connection may be used only in the thread that created it. On leaving, either m_stored is
    // true or m_error points to the reason.
    void storeHolding(const QString& cs)
    {
        const QString name = QStringLiteral("clerk_at_begin");
        QString err;
        {
            if (OpenConnection(name, cs, 30, &err)) {
                QSqlQuery q(QSqlDatabase::database(name));
                // After the first error the later calls do nothing, so err keeps the first cause
                // and the steps below need no checks between them. The commit is skipped as well,
                // and closing the connection then undoes the transaction.
                const auto run = [&](const QString& sql, const QVariantList& values = {}) {
                    if (!err.isEmpty())
                        return;
                    bool done = false;
                    if (values.isEmpty()) {
                        done = q.exec(sql);
                    } else {
                        q.prepare(sql);
                        for (const QVariant& v : values)
                            q.addBindValue(v);
                        done = q.exec();
                    }
                    if (!done)
                        err = q.lastError().text();
                };
                run(QStringLiteral("begin"));
                // The shared row lock makes a delete of company U00002 by another session wait
                // until this transaction ends.
                run(QStringLiteral("select UnitID from E_UnitInfo where UnitID='U00002' for share"));
                // Takes the lock under the number that belongs to the name person-import. It is
                // bound to the transaction, so the commit releases it and no unlock is needed.
                run(QStringLiteral("select pg_advisory_xact_lock(%1)").arg(StepLockNumber(QStringLiteral("person-import"))));
                run(QString::fromLatin1(kClerkPerson), {kOld18, kOld18});
                // Lets the constructor return while the transaction is still open. After an error
                // it stays false, and the constructor leaves its loop through m_error instead.
                m_inserted = err.isEmpty();
                // until the program waits for what he holds (at most 20 s)
                for (int i = 0; i < 2000 && err.isEmpty(); ++i) {
                    // Counts the other sessions of this database that are waiting for a lock; his
                    // own is left out by its process id. One such session means that the import
                    // has run into what the clerk holds.
                    run(QStringLiteral("select count(*) from pg_stat_activity where wait_event_type='Lock' and "
                                       "datname=current_database() and pid<>pg_backend_pid()"));
                    if (err.isEmpty() && q.next() && q.value(0).toInt() > 0)
                        break;
                    QThread::msleep(10);
                }
                // Also reached when nobody came to wait within the time. The commit frees the
                // locks, and the waiting import goes on with the person visible to it.
                run(QStringLiteral("commit"));
                m_stored = err.isEmpty();
            }
        }
        // Stands outside the block, so the query and the database handles in it are destroyed by
        // now, as removeDatabase() needs.
        QSqlDatabase::removeDatabase(name);
        if (!err.isEmpty()) {
            // The text is complete before its address is published, and it is not changed
            // afterwards, so a reader who sees the pointer may read the string.
            m_errorText = err;
            m_error = &m_errorText;
        }
    }

    static inline const QString kName = QStringLiteral("clerk_at_begin");
    // The clerk still due to act, on SQLite. Null before he is armed, after his insert and after
    // finish().
    static inline ClerkAtBegin* s_clerk = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_inserted{false}, m_stored{false};
    QString m_errorText;
    // Null means no error so far; otherwise it points to m_errorText of the same object.
    std::atomic<const QString*> m_error{nullptr};
};
}  // namespace

// A slot with a _data partner runs once per data row, and init() and cleanup() stand around each
// of these runs. Person and company codes therefore start afresh for each row, which the exact
// codes expected below rely on.
class TestDataImports : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<ScriptedMessages> msgs;

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        msgs = std::make_unique<ScriptedMessages>();
    }
    void cleanup()
    {
        // The reverse of the order in init().
        msgs.reset();
        db.reset();
    }

    // ---- the partial person import ----------------------------------------------

    void partialImportUpdatesKnownNumbers_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("xls") << QStringLiteral("ldsc.xls");
        QTest::newRow("xlsx") << QStringLiteral("ldsc.xlsx");
    }
    // A 15-digit number reaches the person stored under its 18-digit form; a
    // quote is stored as typed; the rate name refreshes the kind's sub-type
    // and rates; an unknown number and a failed row get lines of their own
    // and are not counted; blank cells leave columns alone.
    void partialImportUpdatesKnownNumbers()
    {
        QFETCH(QString, file);
        company(QStringLiteral("U00001"), QStringLiteral("甲公司"));
        // Stored under 18 digits in both columns, while the sheet names him by 15, so the match
        // has to go through the longer form.
        person(QStringLiteral("P000001"), kOld18, kOld18, QStringLiteral("张老"));
        person(QStringLiteral("P000002"), QStringLiteral("110105198202020021"), QStringLiteral("110105198202020021"),
               QStringLiteral("李二"));
        person(QStringLiteral("P000003"), QStringLiteral("110105198303030034"), QStringLiteral("110105198303030034"),
               QStringLiteral("旧名"));
        // The sheet's Mobile cell for him is blank; the 136 checked below shows that a blank cell
        // does not clear the column.
        QVERIFY(SetupExec(QStringLiteral("update E_UnitPerson set Mobile='136' where PrsID='P000001'")));
        // Ties the rate name 甲类 to the sub-type 工伤一类 and the unit rate 1.5. The sheet carries only
        // the name, and the import has to fetch the other two.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into D_InsureSubTypeName (InsureID,InsureSubName,InsureBILIName,"
                                          "UnitRate,PrsRate) values ('A03','工伤一类','甲类',1.5,0)")));

        // The fields stand for the sheet's columns after the number, in this order: PrsName for
        // the second column, A03SubTypeName for the third, Mobile for the fourth.
        const Outcome out = RunPartialImport(load(file), {QStringLiteral("PrsName"), QStringLiteral("A03SubTypeName"),
                                                          QStringLiteral("Mobile")});
        QVERIFY2(out.stored(), qPrintable(out.refusal + out.failure));
        // Four lines but two persons: successes also takes the lines of the unknown number and of
        // the failed row, while counted takes the rows updated. The number in front of a line is
        // the row's position with the heading as 0, and row 2 yields no line.
        QCOMPARE(out.counted, 2);
        QCOMPARE(out.successes.size(), 4);
        QCOMPARE(out.successes[0], QStringLiteral("1\t110105490101003更新完成"));
        QCOMPARE(out.successes[1], QStringLiteral("3\t320102198001010012\t没有此身份证号的人员，未更新"));
        // The reason behind this start is worded by the database in use, so only the fixed part is
        // compared.
        QVERIFY(out.successes[2].startsWith(QStringLiteral("4\t110105198202020021\t更新失败，原因：")));
        QCOMPARE(out.successes[3], QStringLiteral("5\t110105198303030034更新完成"));
        QCOMPARE(out.errors.size(), 2);
        QVERIFY(out.message.startsWith(QStringLiteral("成功处理2人，请在人员台帐中进行查看")));
        // A partial import writes its log in spite of error lines, and the log repeats successes
        // with the failed rows in it.
        QCOMPARE(logLines(out.logFile), out.successes);
        QVERIFY(out.logFile.endsWith(QStringLiteral("ImportLDSC.Log")));

        QCOMPARE(value(QStringLiteral("select PrsName from E_UnitPerson where PrsID='P000001'")), QStringLiteral("O'Brien"));
        QCOMPARE(value(QStringLiteral("select Mobile from E_UnitPerson where PrsID='P000001'")), QStringLiteral("136"));
        QCOMPARE(value(QStringLiteral("select A03SubType from E_UnitPerson where PrsID='P000001'")),
                 QStringLiteral("工伤一类"));
        QCOMPARE(value(QStringLiteral("select A03UnitRate from E_UnitPerson where PrsID='P000001'")).toDouble(), 1.5);
        // The failed row must leave nothing of itself behind, so the Mobile of P000002 is still
        // empty.
        QCOMPARE(value(QStringLiteral("select Mobile from E_UnitPerson where PrsID='P000002'")), QString());
        QCOMPARE(value(QStringLiteral("select PrsName from E_UnitPerson where PrsID='P000003'")), QStringLiteral("王五"));
        QCOMPARE(value(QStringLiteral("select Mobile from E_UnitPerson where PrsID='P000003'")),
                 QStringLiteral("13900000000"));
    }

    void partialImportWritesTheCellAsTyped_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::newRow("yes/no 1") << QStringLiteral("boolA01") << QStringLiteral("1");
        QTest::newRow("yes/no 0") << QStringLiteral("boolA01") << QStringLiteral("0");
        QTest::newRow("yes/no word") << QStringLiteral("boolA01") << QStringLiteral("是");
        QTest::newRow("number") << QStringLiteral("A01Basic") << QStringLiteral("3500.5");
    }
    // The cell is stored as typed: the person import's yes/no and number
    // rules do not apply ("1" in 参保标志 stays "1").
    void partialImportWritesTheCellAsTyped()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        const QList<PartialColumn> offered = PartialImportColumns();
        // Makes sure that the field is on offer; otherwise the run would be refused and nothing
        // would be said about how a cell is stored.
        QVERIFY2(std::any_of(offered.begin(), offered.end(), [&](const PartialColumn& c) { return c.field == field; }),
                 qPrintable(field));
        company(QStringLiteral("U00001"), QStringLiteral("甲公司"));
        person(QStringLiteral("P000001"), kOld18, kOld18, QStringLiteral("张老"));
        SheetCells sheet;
        // The heading 列 matches no caption: the column is tied to its field by position in the
        // list handed over, not by its heading.
        sheet.rows = {{QStringLiteral("身份证号码"), QStringLiteral("列")}, {kOld18, typed}};
        const Outcome out = RunPartialImport(sheet, {field});
        QVERIFY2(out.stored(), qPrintable(out.refusal + out.failure));
        QCOMPARE(out.counted, 1);
        // A column name cannot be bound as a parameter, so it is put into the text; it comes from
        // the data rows of this test.
        const QString stored = value(QStringLiteral("select %1 from E_UnitPerson where PrsID='P000001'").arg(field));
        // A number column keeps the number typed; PostgreSQL reads it back
        // at the column's scale ("3500.50").
        if (field == QStringLiteral("A01Basic"))
            QCOMPARE(stored.toDouble(), typed.toDouble());
        else
            QCOMPARE(stored, typed);
    }

    void partialImportRefusesBadChoices_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("nothing chosen") << QStringList() << kPartialChooseFirst;
        // The first list decides: with it empty the run is refused as if nothing were chosen,
        // although the second names a valid field.
        QTest::newRow("only the second list") << QStringList{QString(), QStringLiteral("Mobile")} << kPartialChooseFirst;
        // Here and in the next row the refusal has to contain the offending field's name, so the
        // user can see which choice was wrong.
        QTest::newRow("not offered") << QStringList{QStringLiteral("Photo")} << QStringLiteral("Photo");
        QTest::newRow("the key") << QStringList{QStringLiteral("PrsCode")} << QStringLiteral("PrsCode");
    }
    void partialImportRefusesBadChoices()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, refusal);
        const Outcome out = RunPartialImport(load(QStringLiteral("ldsc.xlsx")), fields);
        QVERIFY2(out.refusal.contains(refusal), qPrintable(out.refusal));
        QVERIFY(out.logFile.isEmpty());
    }

    // The offered columns are the template's, captions in order, no key.
    void partialImportOffersTheTemplateColumns()
    {
        const QList<PartialColumn> columns = PartialImportColumns();
        QVERIFY(columns.size() > 10);
        // PrsCode is what the rows are matched by, so it must not be among the columns a sheet can
        // change. The comparison ignores case, as a differently written name would reach the same
        // column.
        QVERIFY(std::none_of(columns.begin(), columns.end(), [](const PartialColumn& c) {
            return c.field.compare(QLatin1String("PrsCode"), Qt::CaseInsensitive) == 0;
        }));
        QVERIFY(std::any_of(columns.begin(), columns.end(),
                            [](const PartialColumn& c) { return c.field == QLatin1String("A03SubTypeName"); }));
    }

    // A cancel undoes the rows already written and writes no log.
    void cancelledRunLeavesNothing()
    {
        TempProgramFolder folder;
        company(QStringLiteral("U00001"), QStringLiteral("甲公司"));
        person(QStringLiteral("P000001"), kOld18, kOld18, QStringLiteral("张老"));
        // The callback receives the row number and stops the run by returning false. The row of
        // P000001 comes first in the sheet, so his new name is already written when the cancel
        // arrives and has to be taken back.
        const Outcome out = RunPartialImport(load(QStringLiteral("ldsc.xls")), {QStringLiteral("PrsName")},
                                             [](int row, int) { return row < 4; });
        // A cancel comes back as a failure and not as a refusal, since the run had begun.
        QCOMPARE(out.failure, QStringLiteral("导入已取消，本次导入的数据已全部撤销。"));
        QCOMPARE(value(QStringLiteral("select PrsName from E_UnitPerson where PrsID='P000001'")), QStringLiteral("张老"));
        QVERIFY(!QFile::exists(folder.file(QStringLiteral("ImportLDSC.Log"))));
    }

    // The numbers are read a few hundred at a time: a sheet of more finds
    // every person.
    void partialImportFindsNumbersBeyondOneReading()
    {
        company(QStringLiteral("U00001"), QStringLiteral("甲公司"));
        SheetCells sheet;
        sheet.rows = {{QStringLiteral("身份证号码"), QStringLiteral("手机")}};
        for (int i = 0; i < 520; ++i) {
            // Ten fixed digits and eight padded ones make 18; i = 519 gives 110105198000000519.
            // These are no real birth dates, and the partial import takes them all the same.
            const QString code = QStringLiteral("1101051980%1").arg(i, 8, 10, QLatin1Char('0'));
            person(QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0')), code, code, QStringLiteral("人员"));
            sheet.rows << QStringList{code, QStringLiteral("139%1").arg(i)};
        }
        // An unknown number at the very end, to see that the last reading also tells found from
        // not found.
        sheet.rows << QStringList{QStringLiteral("110105198099999999"), QStringLiteral("1")};
        const Outcome out = RunPartialImport(sheet, {QStringLiteral("Mobile")});
        QVERIFY2(out.stored(), qPrintable(out.refusal + out.failure));
        QCOMPARE(out.counted, 520);
        // Heading 0, persons 1 to 520, so the unknown number is row 521.
        QCOMPARE(out.errors, QStringList{QStringLiteral("521\t110105198099999999\t没有此身份证号的人员，未更新")});
        QCOMPARE(value(QStringLiteral("select Mobile from E_UnitPerson where PrsID='P000519'")), QStringLiteral("139519"));
    }

    // ---- the insurance change import ------------------------------------------------

    void changeImportRegistersAndCreates_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("xls") << QStringLiteral("changes.xls");
        QTest::newRow("xlsx") << QStringLiteral("changes.xlsx");
    }
    // A person stored with a 15-digit number is found by the 18-digit one and
    // gets a row per insured kind (A04 with the A05 rates), his flags cleared;
    // a new person with a client is created with his change rows; one without
    // a client and a wrong number are error lines, so no log is written.
    void changeImportRegistersAndCreates()
    {
        QFETCH(QString, file);
        TempProgramFolder folder;
        company(QStringLiteral("U00001"), QStringLiteral("甲公司"));
        // The new person's base is blank, so he should take this 3000 from his client.
        QVERIFY(ExecSQLCmd(QStringLiteral("update E_UnitInfo set A01Basic=3000 where UnitID='U00001'")));
        // PrsCode keeps the 15 digits and PrsCode18 has the long form; the sheet gives the long
        // one.
        person(QStringLiteral("P000001"), QStringLiteral("110105490101003"), kOld18, QStringLiteral("张老"));
        // Two kinds are set, A01 and A04, so two change rows are due. A05 has rates but no flag of
        // its own: its 0.8 is to appear as the created unit rate in the A04 row.
        QVERIFY(SetupExec(QStringLiteral("update E_UnitPerson set boolA01='1',boolA04='1',A01Basic=2000,A04Basic=2500,"
                                          "A04SubType='医保',A05UnitRate=0.8,A05PrsRate=0.1 where PrsID='P000001'")));

        // In order: the month, add or remove, the first data row, the operator's code and the
        // operator's name. The start row is counted as Excel shows it, so 2 is the row below the
        // heading.
        ChangeImportOptions o{QStringLiteral("202403"), true, QStringLiteral("2"), QStringLiteral("admin"),
                              QStringLiteral("管理员")};
        const Outcome out = RunChangeImport(load(file), o);
        QVERIFY2(out.stored(), qPrintable(out.refusal + out.failure));
        // Still one person under this number: finding him by the 18 digits kept the import from
        // creating him again.
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPerson where PrsCode18=?"), {kOld18}), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from B_WagePrsChangeOrgin where PrsID='P000001' and "
                                      "TheMonth='202403' and ChangeType='增加'")),
                 2);
        QCOMPARE(value(QStringLiteral("select CreateUnitRate from B_WagePrsChangeOrgin where PrsID='P000001' and "
                                      "InsureType='A04'"))
                     .toDouble(),
                 0.8);
        // In add mode the flags mark kinds still to be registered, so they go back to 0 once the
        // change rows are written.
        QCOMPARE(value(QStringLiteral("select boolA01 || boolA04 from E_UnitPerson where PrsID='P000001'")),
                 QStringLiteral("00"));

        const QString created = value(QStringLiteral("select PrsID from E_UnitPerson where PrsCode='320102199001010026'"));
        QVERIFY(!created.isEmpty());
        QCOMPARE(value(QStringLiteral("select UnitName from E_UnitPerson where PrsID=?"), {created}),
                 QStringLiteral("甲公司"));
        QCOMPARE(value(QStringLiteral("select Sex from E_UnitPerson where PrsID=?"), {created}), QStringLiteral("女"));
        QCOMPARE(value(QStringLiteral("select PrsState from E_UnitPerson where PrsID=?"), {created}),
                 QStringLiteral("在职"));
        QCOMPARE(value(QStringLiteral("select A01Basic from E_UnitPerson where PrsID=?"), {created}).toDouble(), 3000.0);
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPerson where PrsCode='320102199202020043'")), 0);

        // Only the created person gets a line; 张老 was registered without one. The number counts
        // data rows from 0, so 1 is the second of them.
        QCOMPARE(out.successes, QStringList{QStringLiteral("1\t身份证号为：320102199001010026\t添加完成")});
        // The refused number has 17 digits, which is neither form. The closing line is part of the
        // list, so two bad rows make three entries.
        QCOMPARE(out.errors,
                 (QStringList{QStringLiteral("身份证号：320102199202020043\t个人姓名：无单位\t错误原因：没有指定人员所在的单位"),
                              QStringLiteral("身份证号：32010219900101002\t格式错误"), kErrorListClosing}));
        QCOMPARE(out.message, QStringLiteral("导入完成，有错误出现，请查看导入的错误列表！针对错误的列表经修改后再次导入。"));
        QVERIFY(out.logFile.isEmpty());
        QVERIFY(!QFile::exists(folder.file(QStringLiteral("ImportPerson.Log"))));
    }

    // Remove mode writes "减少" rows, keeps the flags and creates nobody; a
    // clean run writes ImportPerson.Log.
    void changeImportRemovesAndLogs()
    {
        company(QStringLiteral("U00001"), QStringLiteral("甲公司"));
        person(QStringLiteral("P000001"), QStringLiteral("110105490101003"), kOld18, QStringLiteral("张老"));
        // One flag, hence one 减少 row expected below.
        QVERIFY(SetupExec(QStringLiteral("update E_UnitPerson set boolA01='1' where PrsID='P000001'")));
        SheetCells sheet = load(QStringLiteral("changes.xlsx"));
        ChangeImportOptions o{QStringLiteral("202403"), false, QStringLiteral("2"), QStringLiteral("admin"),
                              QStringLiteral("管理员")};
        // Keeps the heading and the first two data rows, 张老 and the new person, and cuts off the
        // rows that would give errors and so prevent the log.
        sheet.rows.resize(3);
        Outcome out = RunChangeImport(sheet, o);
        QVERIFY(out.stored());
        QCOMPARE(out.errors, QStringList());
        QCOMPARE(count(QStringLiteral("select count(*) from B_WagePrsChangeOrgin where ChangeType='减少'")), 1);
        QCOMPARE(value(QStringLiteral("select boolA01 from E_UnitPerson where PrsID='P000001'")), QStringLiteral("1"));
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPerson")), 1);
        // The count in the message is of persons created. Remove mode creates none, so it says 0
        // although a change row was written.
        QCOMPARE(out.message, QStringLiteral("成功处理0人，请查看变动记录，并可做相应的调整！"));
        QVERIFY(!out.logFile.isEmpty());

        // The same sheet again in add mode: now the second row creates its person. The message
        // says 1 and not 2, because 张老 is registered but not created.
        o.add = true;
        out = RunChangeImport(sheet, o);
        QCOMPARE(out.errors, QStringList());
        QCOMPARE(logLines(out.logFile), QStringList{QStringLiteral("1\t身份证号为：320102199001010026\t添加完成")});
        QCOMPARE(out.message, QStringLiteral("成功处理1人，请查看变动记录，并可做相应的调整！"));
    }

    void changeImportRefusals_data()
    {
        QTest::addColumn<QString>("opr");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("refusal");
        // The map belongs to the operator, and zhang has no rows in it, so no Excel column is
        // known for the key fields.
        QTest::newRow("operator without a map") << "zhang" << "202403" << "2" << "主键列对应的Excel列必须指定！";
        QTest::newRow("start row") << "admin" << "202403" << "0" << "数据起始行";
        QTest::newRow("month") << "admin" << "2024" << "2" << "自然月份";
    }
    void changeImportRefusals()
    {
        QFETCH(QString, opr);
        QFETCH(QString, month);
        QFETCH(QString, start);
        QFETCH(QString, refusal);
        const Outcome out = RunChangeImport(load(QStringLiteral("changes.xls")), {month, true, start, opr, opr});
        QVERIFY2(out.refusal.contains(refusal), qPrintable(out.refusal));
        // A refused run stops before the first row, so not even the good rows of the sheet are
        // stored.
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPerson")), 0);
    }

    // An operator's map naming a column the import may not write refuses the run.
    void changeImportRefusesAWrongMap()
    {
        // Points the map row captioned 性别 at PrsID, the person's code, which the import gives out
        // itself. The refusal names the caption, the part of the row an operator can recognise.
        QVERIFY(ExecSQLCmd(QStringLiteral("update A_ChangeImportPara set d_efield='PrsID' where d_efield='Sex'")));
        const Outcome out = RunChangeImport(load(QStringLiteral("changes.xls")),
                                            {QStringLiteral("202403"), true, QStringLiteral("2"),
                                             QStringLiteral("admin"), QString()});
        QVERIFY2(out.refusal.contains(QStringLiteral("性别")), qPrintable(out.refusal));
    }

    // The created persons are written complete and every person's change
    // rows written from the run's rows; what they store equals, column by
    // column, what a run of each row on its own stores when its person is
    // completed and registered by the statements after writing:
    // the client's name, bases, codes and fee (a client with empty bases
    // too), the kinds' fixed amounts, the rates of the sub-types (A05 from
    // A04) or of the rate classes, the marriage and placeholder fix-ups, the
    // kind flags registered and cleared, a repeated and a stored number.
    void changeImportCompletesAllAsEachAlone()
    {
        // Run on two databases, which have to start out the same for the rows to be comparable. A
        // QVERIFY failing in here leaves only the lambda.
        const auto prepare = [] {
            company(QStringLiteral("U00001"), QStringLiteral("甲公司"));
            company(QStringLiteral("U00002"), QStringLiteral("乙公司"));
            // U00001 gets bases, a code and a fee while U00002 keeps none, so the sheet meets both
            // a client who fills blank cells and one who cannot.
            QVERIFY(ExecSQLCmd(QStringLiteral("update E_UnitInfo set A01Basic=3000,A04Basic=2800,UnitA01Code='S01',"
                                              "ManageFee=20 where UnitID='U00001'")));
            person(QStringLiteral("P000001"), kOld18, kOld18, QStringLiteral("张老"));
            QVERIFY(SetupExec(QStringLiteral("update E_UnitPerson set boolA01='1',boolA04='1',A04SubType='医保',"
                                              "A05UnitRate=0.8,A05PrsRate=0.1 where PrsID='P000001'")));
            // (the kinds are among the seeded rows)
            QVERIFY(ExecSQLCmd(QStringLiteral("update D_InsureType set PrsOtherPay=case when InsureID='A01' then 5 "
                                              "when InsureID='A02' then 1.5 end")));
            QVERIFY(ExecSQLCmd(QStringLiteral("insert into D_InsureSubType (InsureID,InsureSubName,UnitRate,PrsRate) values "
                                              "('A01','城镇',20,8),('A04','医保',9,2),('A05','医保',0.8,0)")));
            QVERIFY(ExecSQLCmd(QStringLiteral("insert into D_InsureSubTypeName (InsureID,InsureBILIName,UnitRate,PrsRate) "
                                              "values ('A02','比例甲',1.5,0.5)")));
            // Caption, field, type, Excel column and default value. The default 1950-01-01 of
            // WorkDate is a placeholder for a blank cell and must not be left in the stored row.
            const char* const map[][5] = {{"社保", "boolA01", "是否型", "E", ""},
                                          {"社保子类型", "A01SubType", "字符型", "F", ""},
                                          {"社保基数", "A01Basic", "数值型", "G", ""},
                                          {"医保", "boolA04", "是否型", "H", ""},
                                          {"医保子类型", "A04SubType", "字符型", "I", ""},
                                          {"医保基数", "A04Basic", "数值型", "J", ""},
                                          {"社保单位比例", "A01UnitRate", "数值型", "K", ""},
                                          {"婚否", "boolMarry", "字符型", "L", ""},
                                          {"参加工作时间", "WorkDate", "日期型", "M", "1950-01-01"},
                                          {"农保比例", "A02SubTypeName", "字符型", "N", ""},
                                          {"农保", "boolA02", "是否型", "O", ""}};
            int order = 100;
            for (const auto& m : map)
                QVERIFY(ExecSQLCmd(QStringLiteral("insert into A_ChangeImportPara (Opr_Code,d_Table,d_cfield,d_efield,"
                                                  "field_type,orderid,ExcelCol,if_Mainkey,if_need,if_import,DefaultValue) "
                                                  "values ('admin','e_unitperson',?,?,?,?,?,'0','','1',?)"),
                                   {QString::fromUtf8(m[0]), QString::fromUtf8(m[1]), QString::fromUtf8(m[2]), ++order,
                                    QString::fromUtf8(m[3]), QString::fromUtf8(m[4])}));
        };
        // Four headings over fifteen columns are enough, because the map finds the cells by column
        // letter and not by heading text.
        const QStringList header{QStringLiteral("单位编号"), QStringLiteral("姓名"), QStringLiteral("身份证号"),
                                 QStringLiteral("性别")};
        // unit, name, number, sex, E..O
        const QList<QStringList> rows{
            {"U00001", "甲一", "320102199001010026", "女", "是", "城镇", "", "是", "医保", "", "", "未", "", "", ""},
            {"U00002", "乙一", "320102198505050031", "男", "是", "城镇", "2500", "", "", "", "15", "已", "2001-07-01", "比例甲", "是"},
            {"U00001", "张老", kOld18, "男", "", "", "", "", "", "", "", "", "", "", ""},
            {"U00002", "乙二", "320102197003030017", "男", "", "", "", "是", "医保", "3100.125", "", "", "", "", ""},
            {"U00001", "甲一又", "320102199001010026", "女", "是", "城镇", "", "", "", "", "", "", "", "", ""},
            {"U00001", "甲二", "110101800101001", "男", "是", "", "", "", "", "", "", "", "", "", ""},
        };
        const ChangeImportOptions o{QStringLiteral("202403"), true, QStringLiteral("2"), QStringLiteral("admin"),
                                    QStringLiteral("管理员")};
        // Both tables are read in a fixed order. The change rows are sorted by kind first, so the
        // comparison does not hang on how the kinds of different persons were interleaved when
        // written.
        const auto stored = [] {
            return StoredRowsText(QStringLiteral("select * from E_UnitPerson order by PrsID,ID")) +
                   StoredRowsText(QStringLiteral("select * from B_WagePrsChangeOrgin order by InsureType,ID"));
        };

        prepare();
        SheetCells all;
        all.rows << header;
        for (const QStringList& r : rows)
            all.rows << r;
        const Outcome whole = RunChangeImport(all, o);
        QVERIFY2(whole.stored(), qPrintable(whole.refusal + whole.failure));
        QCOMPARE(whole.errors, QStringList());
        // Six rows create four persons: 张老 is stored already, and 甲一又 repeats the number of 甲一
        // from the same sheet.
        QCOMPARE(whole.successes.size(), 4);
        // The eight change rows counted next are two each for 甲一 (A01, A04), 乙一 (A01, A02) and 张老
        // (A01, A04), and one each for 乙二 (A04) and 甲二 (A01). The repeated row of 甲一 adds none,
        // since the flag was already registered and cleared.
        const QStringList together = stored();
        // the cases the sheet means to cover are there
        QCOMPARE(count(QStringLiteral("select count(*) from B_WagePrsChangeOrgin")), 8);
        // 乙一 has 15 in column K, and a rate given in the sheet wins over the 20 of the sub-type
        // 城镇.
        QCOMPARE(value(QStringLiteral("select A01UnitRate from E_UnitPerson where PrsName='乙一'")).toDouble(), 15.0);
        // 甲一 left that cell blank, so the 20 of 城镇 is used.
        QCOMPARE(value(QStringLiteral("select A01UnitRate from E_UnitPerson where PrsName='甲一'")).toDouble(), 20.0);
        // The blank cell took the placeholder default, and completing the person cleared it again.
        QCOMPARE(value(QStringLiteral("select WorkDate from E_UnitPerson where PrsName='甲一'")), QString());
        // The sheet gives 乙二 the sub-type 医保 for A04 only; the A05 rate comes from the A05 row of
        // the same sub-type name.
        QCOMPARE(value(QStringLiteral("select A05UnitRate from E_UnitPerson where PrsName='乙二'")).toDouble(), 0.8);
        // Column G is blank for 甲一, so the base is the 3000 of the client U00001.
        QCOMPARE(value(QStringLiteral("select A01Basic from E_UnitPerson where PrsName='甲一'")).toDouble(), 3000.0);
        // The fixed amount is the PrsOtherPay of the kind, set to 5 for A01 in prepare().
        QCOMPARE(value(QStringLiteral("select InsureFixed from B_WagePrsChangeOrgin where PrsName='乙一' and InsureType='A01'"))
                     .toDouble(),
                 5.0);
        // The client of 乙二 has no A01 base to hand on, and the person ends with 0.
        QCOMPARE(value(QStringLiteral("select A01Basic from E_UnitPerson where PrsName='乙二'")).toDouble(), 0.0);
        // the change row holds the base as the person's row holds it
        QCOMPARE(value(QStringLiteral("select InsureBasic from B_WagePrsChangeOrgin where PrsName='乙二'")).toDouble(), 3100.13);
        // The sheet gave him 15 digits; the long form is worked out for PrsCode18.
        QCOMPARE(value(QStringLiteral("select PrsCode18 from E_UnitPerson where PrsName='甲二'")),
                 IDCard15To18(QStringLiteral("110101800101001")));

        // A new database and the same preparation, so the person codes begin at the same number
        // and the two results can be compared text for text.
        db.reset();
        db = std::make_unique<TestDatabase>();
        prepare();
        // each row alone, its person completed and registered by the
        // statements after writing
        dataimport::testing::CompleteCreatedAfterWriting(true);
        // The switch lasts beyond this slot, so a guard puts it back even when a check below
        // returns early.
        const auto back = qScopeGuard([] { dataimport::testing::CompleteCreatedAfterWriting(false); });
        // Each row becomes a sheet of its own under the same heading. The runs follow the sheet's
        // order on one database, so the repeated number again finds the person made by an earlier
        // run.
        for (const QStringList& r : rows) {
            SheetCells one;
            one.rows << header << r;
            const Outcome alone = RunChangeImport(one, o);
            QVERIFY2(alone.stored(), qPrintable(alone.refusal + alone.failure));
            QCOMPARE(alone.errors, QStringList());
        }
        const QStringList each = stored();
        // Compared first, so the loop below cannot read past the end of the shorter list.
        QCOMPARE(together.size(), each.size());
        for (int i = 0; i < each.size(); ++i)
            QCOMPARE(together.at(i), each.at(i));
    }

    // Persons completed from the rate classes together get what each
    // completed alone gets.
    void completionFromRateClassesTogether()
    {
        // One list of rows for each way: round 0 completes the three persons in one call, round 1
        // one after the other.
        QStringList stored[2];
        for (int round = 0; round < 2; ++round) {
            // The first round uses the database from init(); the second needs a new one, as the
            // persons R1 to R3 would be there already.
            if (round == 1) {
                db.reset();
                db = std::make_unique<TestDatabase>();
            }
            company(QStringLiteral("U00001"), QStringLiteral("甲公司"));
            company(QStringLiteral("U00002"), QStringLiteral("乙公司"));
            QVERIFY(ExecSQLCmd(QStringLiteral("update E_UnitInfo set A02Basic=1800,UnitA02Code='N02' where UnitID='U00002'")));
            QVERIFY(ExecSQLCmd(QStringLiteral("insert into D_InsureSubTypeName (InsureID,InsureBILIName,UnitRate,PrsRate) "
                                              "values ('A02','比例甲',1.5,0.5),('A03','园区乙',3,1)")));
            const QStringList ids{QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R3")};
            for (int i = 0; i < ids.size(); ++i) {
                // R2 goes to U00002, the client with an A02 base, and the others to U00001. The
                // numbers are 14 fixed digits and four padded ones, for example 320102199001010001
                // for i = 1.
                person(ids[i], QStringLiteral("32010219900101%1").arg(i, 4, 10, QLatin1Char('0')), QString(),
                       QStringLiteral("人%1").arg(i), i == 1 ? QStringLiteral("U00002") : QStringLiteral("U00001"));
                // R3 gets no A02 class and R1 already has an A03 personal rate of 2, so the cases
                // of no class and of a rate already given run beside the ordinary one.
                QVERIFY(SetupExec(QStringLiteral("update E_UnitPerson set A02SubTypeName=?,A03SubTypeName=?,A03PrsRate=? "
                                                  "where PrsID=?"),
                                   {i == 2 ? QString() : QStringLiteral("比例甲"), QStringLiteral("园区乙"),
                                    i == 0 ? QVariant(QStringLiteral("2")) : QVariant(), ids[i]}));
            }
            QString error;
            if (round == 0)
                QVERIFY2(CompleteNewPersons(ids, &error, RateSource::RateClass), qPrintable(error));
            else
                for (const QString& id : ids)
                    QVERIFY2(CompleteNewPerson(id, &error, RateSource::RateClass), qPrintable(error));
            QSqlQuery q;
            // Reads whole rows, so a column that one of the two ways fills and the other forgets
            // shows up without being named here.
            QVERIFY(OpenQuery(q, QStringLiteral("select * from E_UnitPerson order by PrsID"), {}));
            while (q.next()) {
                QStringList row;
                for (int i = 0; i < q.record().count(); ++i)
                    row << VariantToText(q.value(i));
                stored[round] << row.join(QLatin1Char('|'));
            }
        }
        QCOMPARE(stored[0], stored[1]);
        // The database still open is the one of the second round; the comparison above makes its
        // values count for the first as well. 3 is the unit rate of the class 园区乙.
        QCOMPARE(value(QStringLiteral("select A03UnitRate from E_UnitPerson where PrsID='R1'")).toDouble(), 3.0);
        // The 2 stored beforehand stays, although the class would give 1: completing fills what is
        // empty.
        QCOMPARE(value(QStringLiteral("select A03PrsRate from E_UnitPerson where PrsID='R1'")).toDouble(), 2.0);
        // Without a class name there is nothing to take the rate from, and the column is left
        // empty.
        QCOMPARE(value(QStringLiteral("select A02UnitRate from E_UnitPerson where PrsID='R3'")), QString());
        QCOMPARE(value(QStringLiteral("select A02Basic from E_UnitPerson where PrsID='R2'")).toDouble(), 1800.0);
    }

    // ---- the client company imports ------------------------------------------------
    // New persons take their codes in the order of the sheet: a failed row
    // leaves its code to the next person; a number repeated after its person
    // was created finds him.
    void changeImportCodesAndRepeatedNumbers()
    {
        company(QStringLiteral("U00001"), QStringLiteral("甲公司"));
        person(QStringLiteral("P000001"), kOld18, kOld18, QStringLiteral("张老"));
        SheetCells sheet;
        // The first row has no client and fails, the third repeats the number of the second. That
        // leaves two persons to be created from four rows.
        sheet.rows = {{QStringLiteral("单位编号"), QStringLiteral("姓名"), QStringLiteral("身份证号"), QStringLiteral("性别")},
                      {QString(), QStringLiteral("无单位"), QStringLiteral("320102199202020043"), QStringLiteral("女")},
                      {QStringLiteral("U00001"), QStringLiteral("新人"), QStringLiteral("320102199001010026"), QStringLiteral("女")},
                      {QStringLiteral("U00001"), QStringLiteral("新人又"), QStringLiteral("320102199001010026"), QStringLiteral("女")},
                      {QStringLiteral("U00001"), QStringLiteral("乙"), QStringLiteral("320102198505050031"), QStringLiteral("男")}};
        const Outcome out = RunChangeImport(sheet, {QStringLiteral("202403"), true, QStringLiteral("2"), QStringLiteral("admin"),
                                                    QStringLiteral("管理员")});
        QVERIFY2(out.stored(), qPrintable(out.refusal + out.failure));
        // The line numbers keep the places in the sheet, 1 and 3, whereas the person codes below
        // run on without a gap, P000002 and P000003.
        QCOMPARE(out.successes, (QStringList{QStringLiteral("1\t身份证号为：320102199001010026\t添加完成"),
                                             QStringLiteral("3\t身份证号为：320102198505050031\t添加完成")}));
        QCOMPARE(value(QStringLiteral("select PrsID || '|' || PrsName from E_UnitPerson where PrsCode18='320102199001010026'")),
                 QStringLiteral("P000002|新人"));
        QCOMPARE(value(QStringLiteral("select PrsID from E_UnitPerson where PrsCode18='320102198505050031'")),
                 QStringLiteral("P000003"));
        // 张老 and the two created ones.
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPerson")), 3);
    }

    // The first row of a number not stored yet whose write is refused names
    // no person: the next row of that number is stored as a new person with
    // its change rows and its line, wherever the rows written together end
    // (two at a time here). The lines and the change rows keep the order of
    // the sheet, and the person numbers go only to the rows stored.
    void changeImportTakesAgainTheRowsOfARefusedNumber_data()
    {
        // With two persons held at a time, two ahead fill a write of their own, so the refused row
        // opens the next one. One ahead shares its write with the refused row, which ends it just
        // there. With none ahead, the refused row and its successor fall into the same write.
        QTest::addColumn<int>("before");   // new persons ahead of the refused row
        QTest::newRow("write ends before the refused row") << 2;
        QTest::newRow("write ends between it and the next row of its number") << 1;
        QTest::newRow("write ends after both") << 0;
    }
    void changeImportTakesAgainTheRowsOfARefusedNumber()
    {
        QFETCH(int, before);
        company(QStringLiteral("U00001"), QStringLiteral("甲公司"));
        person(QStringLiteral("P000001"), kOld18, kOld18, QStringLiteral("张老"));
        // the write refuses a second person of a stored name
        QVERIFY(ExecSQLCmd(QStringLiteral("create unique index t_one_name on E_UnitPerson (PrsName)")));
        insuredInA01FromColumnE();
        dataimport::testing::HoldPersons(2);
        // Puts the number held back to 0 whichever way the slot is left, so the slots after it are
        // not run with writes of two.
        const auto back = qScopeGuard([] { dataimport::testing::HoldPersons(0); });

        const QString number = QStringLiteral("320102199001010026");
        SheetCells sheet;
        sheet.rows << kChangeHeader;
        QStringList names, successes;
        // Adds a row to the sheet and, if it is to be stored, what it should leave behind. The
        // heading and the new row are both in the list by then, so size - 2 is the position among
        // the data rows: the first one gives 2 - 2 = 0.
        const auto add = [&](const QString& name, const QString& code, bool stored) {
            sheet.rows << QStringList{QStringLiteral("U00001"), name, code, QString(), QStringLiteral("是")};
            if (stored) {
                names << name;
                successes << QString::number(sheet.rows.size() - 2) + QStringLiteral("\t身份证号为：") + code +
                                 QStringLiteral("\t添加完成");
            }
        };
        for (int i = 0; i < before; ++i)
            add(QStringLiteral("前%1").arg(i), QStringLiteral("32010219850505001%1").arg(i), true);
        // The name is that of the stored P000001, so the unique index refuses this row. The next
        // row has the same number and a free name.
        add(QStringLiteral("张老"), number, false);
        add(QStringLiteral("新人"), number, true);
        add(QStringLiteral("后一"), QStringLiteral("320102198505050099"), true);

        const Outcome out = RunChangeImport(sheet, {QStringLiteral("202403"), true, QStringLiteral("2"),
                                                    QStringLiteral("admin"), QStringLiteral("管理员")});
        QVERIFY2(out.stored(), qPrintable(out.refusal + out.failure));
        QCOMPARE(out.successes, successes);
        // The refused row and the closing line.
        QCOMPARE(out.errors.size(), 2);
        QVERIFY2(out.errors.at(0).startsWith(QStringLiteral("身份证号：") + number +
                                             QStringLiteral("\t个人姓名：张老\t错误原因：")),
                 qPrintable(out.errors.at(0)));
        QCOMPARE(out.errors.at(1), kErrorListClosing);
        QCOMPARE(value(QStringLiteral("select PrsName from E_UnitPerson where PrsCode18=?"), {number}),
                 QStringLiteral("新人"));
        // one change row each, in the order of the sheet, of the persons stored
        QStringList changed;
        QSqlQuery q;
        // The join asks for the person's code and his name together. A change row written under
        // the wrong code or with the refused row's name would drop out, and the list would come up
        // shorter than names.
        QVERIFY(OpenQuery(q, QStringLiteral("select c.PrsName from B_WagePrsChangeOrgin c join E_UnitPerson p on "
                                            "p.PrsID=c.PrsID and p.PrsName=c.PrsName where c.InsureType='A01' order by c.ID"),
                          {}));
        while (q.next())
            changed << q.value(0).toString();
        QCOMPARE(changed, names);
        QStringList numbers, drawn;
        QVERIFY(OpenQuery(q, QStringLiteral("select PrsID from E_UnitPerson order by PrsID"), {}));
        while (q.next())
            numbers << q.value(0).toString();
        // The codes expected are P000001 for 张老 and one for each stored row. With two persons
        // ahead, names has four entries, so they run from P000001 to P000005 without a gap for the
        // refused row.
        for (int i = 1; i <= names.size() + 1; ++i)
            drawn << QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0'));
        QCOMPARE(numbers, drawn);
    }

    // Rows refused, by a check or by the write, use no person number: the
    // person entered next by hand takes the number after the highest stored.
    // A name too long for its column is refused naming the map's caption.
    void changeImportNumbersOnlyStoredRows()
    {
        company(QStringLiteral("U00001"), QStringLiteral("甲公司"));
        person(QStringLiteral("P000001"), kOld18, kOld18, QStringLiteral("张老"));
        QVERIFY(ExecSQLCmd(QStringLiteral("create unique index t_one_name on E_UnitPerson (PrsName)")));
        // 101 characters, one more than the column takes.
        const QString tooLong(101, QChar(0x957f));
        SheetCells sheet;
        // The rows stop after the number; the missing sex cell is treated as a blank one and does
        // not refuse the row.
        sheet.rows = {kChangeHeader,
                      {QStringLiteral("U00001"), tooLong, QStringLiteral("320102198505050011")},
                      {QStringLiteral("U00001"), QStringLiteral("张老"), QStringLiteral("320102198505050022")},
                      {QStringLiteral("U00001"), QStringLiteral("新人"), QStringLiteral("320102198505050033")}};
        const Outcome out = RunChangeImport(sheet, {QStringLiteral("202403"), true, QStringLiteral("2"),
                                                    QStringLiteral("admin"), QStringLiteral("管理员")});
        QVERIFY2(out.stored(), qPrintable(out.refusal + out.failure));
        QCOMPARE(out.errors.size(), 3);
        // This refusal is the program's own check, so the whole line can be compared. The next one
        // comes from the unique index, and its reason is worded by the database.
        QCOMPARE(out.errors.at(0), QStringLiteral("身份证号：320102198505050011\t个人姓名：") + tooLong +
                                       QStringLiteral("\t错误原因：姓名的内容超过 100 个字符"));
        QVERIFY2(out.errors.at(1).startsWith(QStringLiteral("身份证号：320102198505050022\t个人姓名：张老\t错误原因：")),
                 qPrintable(out.errors.at(1)));
        // The third data row, counted from 0.
        QCOMPARE(out.successes, QStringList{QStringLiteral("2\t身份证号为：320102198505050033\t添加完成")});
        // Two rows were refused before him, one by the check and one by the write, and still he
        // takes the code right after P000001.
        QCOMPARE(value(QStringLiteral("select PrsID from E_UnitPerson where PrsName='新人'")), QStringLiteral("P000002"));

        // The same number sequence seen from the other side: a person entered singly must go on
        // where the import stopped.
        records::TPersonInfo byHand;
        byHand.PrsName = QStringLiteral("手录");
        byHand.PrsCode = QStringLiteral("320102198505050044");
        byHand.UnitID = QStringLiteral("U00001");
        byHand.UnitName = QStringLiteral("甲公司");
        byHand.PrsIntState = QStringLiteral("2");
        byHand.PrsState = PrsStateOnJob;
        QString error;
        QCOMPARE(int(records::InsertNewPerson(byHand, byHand.PrsName, &error)), int(records::TNewPersonSave::Stored));
        // The code is drawn during the insert and handed back in the record.
        QCOMPARE(byHand.PrsID, QStringLiteral("P000003"));
    }


    void fixedUnitImport_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("xls") << QStringLiteral("units.xls");
        QTest::newRow("xlsx") << QStringLiteral("units.xlsx");
    }
    // A stored name (blanks around it in the sheet) is refused; new rows get
    // their code, the wage-sheet defaults and the states 正常 / 2; customer
    // types and yes/no cells follow their rules.
    void fixedUnitImport()
    {
        QFETCH(QString, file);
        // Stored with U00007 so that the first new company has to become U00008: codes go on from
        // the highest one stored.
        company(QStringLiteral("U00007"), QStringLiteral("老字号"));
        const QStringList header = UnitImportHeader();
        QCOMPARE(header.size(), 32);
        QCOMPARE(header.first(), QStringLiteral("人力专员"));
        QCOMPARE(header[4], QStringLiteral("客户类型(劳务派遣/人事代理)"));
        // The caption is put together from the current name of the kind A01, so the heading
        // follows a kind that has been renamed.
        QCOMPARE(header[19], GetInsureName(QStringLiteral("A01")) + QStringLiteral("是否参保(是/否)"));
        QCOMPARE(header.last(), QStringLiteral("管理费"));

        const Outcome out = RunFixedUnitImport(load(file));
        QVERIFY(out.stored());
        // This import opens its error list with a line of its own, and the company lines follow
        // it. The blanks in the name are those of the cell; the comparison with the stored name
        // leaves them out.
        QCOMPARE(out.errors, (QStringList{QStringLiteral("以下列出了导入错误的数据，其他已经保存成功。错误列表如下："),
                                          QStringLiteral("单位名：  老字号  \t重复，不能重复导入！")}));
        QCOMPARE(out.message, QStringLiteral("导入完成，有错误出现，请查看导入的错误列表！针对错误的列表经修改后再次导入。"));
        // The stored company and two new ones from the sheet.
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitInfo")), 3);
        // One joined text shows the whole row when the comparison fails. BoolA03 may be null, and
        // null joined to text makes the whole result null, hence the coalesce.
        const QString row = value(
            QStringLiteral("select UnitID || '|' || ChargeBy || '|' || CustomType || '|' || boolChargeWage || '|' || "
                           "BoolA01 || '|' || UnitA01Code || '|' || BoolA02 || '|' || coalesce(BoolA03,'-') || '|' || "
                           "UnitState || '|' || UnitIntState || '|' || Dept_ID || '|' || WageDate || '|' || DataRow "
                           "from E_UnitInfo where UnitName='新华公司'"));
        QCOMPARE(row, QStringLiteral("U00008|zhang|人事代理|1|1|YL01|0|-|正常|2|01|1|0"));
        QCOMPARE(value(QStringLiteral("select ManageFee from E_UnitInfo where UnitName='新华公司'")).toDouble(), 12.5);
        // The date may be read back with a time behind it, so the first ten characters are
        // compared.
        QCOMPARE(value(QStringLiteral("select LinkPrsBirth from E_UnitInfo where UnitName='新华公司'")).left(10),
                 QStringLiteral("1980-05-06"));
        QCOMPARE(value(QStringLiteral("select CustomType || '|' || coalesce(boolChargeWage,'-') from E_UnitInfo "
                                      "where UnitName='外企服务'")),
                 QStringLiteral("劳务派遣|-"));
    }

    // A name the run has just added is a stored name for the rows after it.
    void fixedUnitImportRefusesANameItAdded()
    {
        SheetCells sheet;
        sheet.rows = {UnitImportHeader(), {QString(), QStringLiteral("新名")}, {QString(), QStringLiteral("新名")},
                      {QString(), QStringLiteral("另一家")}};
        const Outcome out = RunFixedUnitImport(sheet);
        QVERIFY(out.stored());
        // Entry 0 is the opening line. value() gives an empty string if the list is shorter, so a
        // missing error fails the comparison instead of stopping the program.
        QCOMPARE(out.errors.value(1), QStringLiteral("单位名：新名\t重复，不能重复导入！"));
        QCOMPARE(value(QStringLiteral("select UnitID from E_UnitInfo where UnitName='新名'")), QStringLiteral("U00001"));
        // The refused repeat drew no code, so the next company follows straight after U00001.
        QCOMPARE(value(QStringLiteral("select UnitID from E_UnitInfo where UnitName='另一家'")), QStringLiteral("U00002"));
    }

    // The mapped import reads the rows of every operator: a found name is
    // updated (its name kept), a new one added with state 2, a name stored
    // twice is listed in both lists, a bad amount fails its row only.
    void mappedUnitImport()
    {
        TempProgramFolder folder;
        company(QStringLiteral("U00001"), QStringLiteral("老字号"));
        company(QStringLiteral("U00002"), QStringLiteral("重名公司"));
        company(QStringLiteral("U00003"), QStringLiteral("重名公司"));
        const QStringList mapped{QStringLiteral("ShortName"), QStringLiteral("Address"), QStringLiteral("ManageFee")};
        // Counts up from the letter C: ShortName is read from column C, Address from D and
        // ManageFee from E.
        for (int i = 0; i < mapped.size(); ++i)
            QVERIFY(ExecSQLCmd(QStringLiteral("update A_SysImportPara set ExcelCol=?,if_Import='1' where "
                                              "d_table='e_unitinfo' and d_efield=?"),
                               {QString(QChar(ushort('C' + i))), mapped[i]}));
        QVERIFY(CopyImportTemplate(QStringLiteral("zhang")));
        // Remark is switched on in the rows of zhang alone, and the options below name no operator
        // code. The 1 from column A can reach Remark only if his rows are read too.
        QVERIFY(ExecSQLCmd(QStringLiteral("update A_SysImportPara set ExcelCol='A',if_Import='1' where "
                                          "d_table='e_unitinfo' and d_efield='Remark' and Opr_Code='zhang'")));

        // The false asks for updating and adding in place of overwriting.
        const Outcome out = RunUnitExcelImport(load(QStringLiteral("unitmap.xls")),
                                               {QStringLiteral("2"), false, QStringLiteral("管理员")});
        QVERIFY(out.stored());
        // The company stored twice has a line here as well as in errors. The lines repeat the name
        // as typed, blanks included.
        QCOMPARE(out.successes, (QStringList{QStringLiteral("0\t单位名称为： 老字号 \t修改完成"),
                                             QStringLiteral("1\t单位名称为：新开公司\t添加完成"),
                                             QStringLiteral("2\t单位名称为：重名公司\t更新失败，多个单位名称")}));
        QCOMPARE(out.errors, (QStringList{QStringLiteral("单位名称为：重名公司\t错误原因：单位名称重复"),
                                          QStringLiteral("4\t单位名称为：坏费用\t添加失败\t错误原因：服务费列，数字格式错误：很多"),
                                          kErrorListClosing}));
        QVERIFY(out.logFile.isEmpty());
        // The stored name stays without the blanks of the sheet: the name serves to find the
        // company and is not written back.
        QCOMPARE(value(QStringLiteral("select UnitName || '|' || ShortName || '|' || Address || '|' || Remark from "
                                      "E_UnitInfo where UnitID='U00001'")),
                 QStringLiteral("老字号|老号|东街|1"));
        // Three companies were stored, so the new one is U00004.
        QCOMPARE(value(QStringLiteral("select UnitIntState || '|' || ByOprName || '|' || UnitID from E_UnitInfo "
                                      "where UnitName='新开公司'")),
                 QStringLiteral("2|管理员|U00004"));
        // With two companies of that name the import cannot tell which is meant, and it changes
        // neither.
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitInfo where ShortName='重名'")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitInfo where UnitName='坏费用'")), 0);
    }

    // 覆盖 is refused, naming the company, while another row refers to one;
    // otherwise the stored companies give way to the sheet's, and a clean run
    // writes ImportUnit.Log.
    void mappedUnitOverwrite()
    {
        TempProgramFolder folder;
        company(QStringLiteral("U00001"), QStringLiteral("老字号"));
        company(QStringLiteral("U00002"), QStringLiteral("别家"));
        // The person belongs to the second company, so it is 别家 that the refusal has to name.
        person(QStringLiteral("P000001"), kOld18, kOld18, QStringLiteral("张老"), QStringLiteral("U00002"));
        SheetCells sheet = load(QStringLiteral("unitmap.xlsx"));
        // The heading and two data rows are kept, which leaves a sheet without bad rows, so the
        // second run can be a clean one.
        sheet.rows.resize(3);
        const UnitExcelOptions o{QStringLiteral("2"), true, QStringLiteral("管理员")};
        Outcome out = RunUnitExcelImport(sheet, o);
        QVERIFY2(out.refusal.contains(QStringLiteral("别家")), qPrintable(out.refusal));
        // The first company is referred to by nobody, but it stays as well: one reference stops
        // the whole overwrite.
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitInfo")), 2);

        // Removes the reference, and with it the reason for the refusal; sheet and options stay
        // the same for the second run.
        QVERIFY(SetupExec(QStringLiteral("delete from E_UnitPerson")));
        out = RunUnitExcelImport(sheet, o);
        QVERIFY(out.stored());
        QCOMPARE(out.errors, QStringList());
        // These two are the rows of the sheet; the next check shows that neither stored name is
        // left among them.
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitInfo")), 2);
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitInfo where UnitName in ('别家','老字号')")), 0);
        QCOMPARE(logLines(out.logFile), out.successes);
        QVERIFY(out.message.startsWith(QStringLiteral("成功处理2家单位")));
    }

    // Companies numbered by another program leave the code counter behind
    // the stored codes: 覆盖 still gives the new companies codes no deleted
    // company had, and a person form filled with a deleted company before
    // the import is refused at its save instead of filing the person under
    // the company that would have taken the code.
    void mappedUnitOverwriteDrawsCodesAboveTheDeletedOnes()
    {
        TempProgramFolder folder;
        company(QStringLiteral("U00001"), QStringLiteral("老字号"));
        company(QStringLiteral("U00002"), QStringLiteral("别家"));
        // Sets out the starting point: companies are stored, yet the counter table knows of no
        // code given out.
        QCOMPARE(count(QStringLiteral("select count(*) from a_autocode")), 0);
        // Filled while 别家 still exists, like an entry form left open during the import; it is
        // saved after the company is gone.
        records::TPersonInfo filled;
        filled.PrsName = QStringLiteral("晚来人");
        filled.PrsCode = QStringLiteral("110105199001010017");
        filled.Sex = QStringLiteral("男");
        filled.UnitID = QStringLiteral("U00002");
        filled.UnitName = QStringLiteral("别家");
        filled.PrsState = QStringLiteral("在职");

        SheetCells sheet = load(QStringLiteral("unitmap.xlsx"));
        sheet.rows.resize(3);
        const Outcome out = RunUnitExcelImport(sheet, {QStringLiteral("2"), true, QStringLiteral("管理员")});
        QVERIFY(out.stored());
        QCOMPARE(out.errors, QStringList());
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitInfo")), 2);
        // Starting from the empty counter the import could have given out U00001 and U00002 again;
        // the codes about to be deleted have to count as used.
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitInfo where UnitID in ('U00001','U00002')")), 0);

        QString error;
        // With the code not given out again, saving finds no company U00002 and the error names
        // the code. The enum is cast to int so that a mismatch is printed as numbers.
        QCOMPARE(int(prsentry::AddPerson(filled, filled.PrsCode, &error)), int(records::TNewPersonSave::Failed));
        QCOMPARE(error, QStringLiteral("单位不存在：U00002"));
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPerson")), 0);
    }

    // A person another clerk stores under a stored company as 覆盖 begins
    // is seen: the import refuses, naming the company, and deletes nothing.
    // On PostgreSQL it waits for the clerk's transaction, then refuses.
    void mappedUnitOverwriteSeesAPersonStoredAsItBegins()
    {
        TempProgramFolder folder;
        company(QStringLiteral("U00001"), QStringLiteral("老字号"));
        company(QStringLiteral("U00002"), QStringLiteral("别家"));
        SheetCells sheet = load(QStringLiteral("unitmap.xlsx"));
        sheet.rows.resize(3);
        // Built after U00002 is stored, since his person refers to it, and directly before the run
        // whose begin he is to meet.
        ClerkAtBegin clerk(*db);
        const Outcome out = RunUnitExcelImport(sheet, {QStringLiteral("2"), true, QStringLiteral("管理员")});
        // Ends the thread or closes the second connection before the tables are read below.
        const QString clerkError = clerk.finish();
        // Checked ahead of the refusal: without the clerk's person the overwrite would have no
        // reason to refuse.
        QVERIFY2(clerkError.isEmpty(), qPrintable(clerkError));
        QCOMPARE(out.refusal, QStringLiteral("单位“别家”已在其它数据中被引用，不能覆盖导入！没有导入任何数据。"));
        // Joined through the company, so it shows at once that the person was kept and that the
        // company he refers to still exists.
        QCOMPARE(value(QStringLiteral("select u.UnitName from E_UnitPerson p join E_UnitInfo u on u.UnitID=p.UnitID "
                                      "where p.PrsID='P000009'")),
                 QStringLiteral("别家"));
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitInfo")), 2);
    }
};

CORVANE_TEST_MAIN(TestDataImports)
#include "test_data_imports.moc"
