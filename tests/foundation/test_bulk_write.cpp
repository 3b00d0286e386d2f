/*
 * Writes rows through BulkInsert into a table of five columns and reads them back with ordinary
 * queries. A test fills the insert with addRow, calls write once per batch, and then compares the
 * table, the failure list, the captured messages and the error log. The two modes differ in what a
 * bad row costs: in the all-or-nothing mode the whole write, in the tolerant mode that row alone.
 * The table is made anew before each test, so IDs and row counts never carry over.
 */
#include "foundation/bulk_write.h"
#include "foundation/decimal.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"
#include "test_support.h"

namespace {
// The values of every addRow call below follow this order, and a row gives all five, with an empty
// QVariant where it has nothing to store.
const QStringList kColumns{QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Amount"), QStringLiteral("Day"),
                           QStringLiteral("Stamp")};

int rows() { return GetValue(QStringLiteral("select count(*) from bulk_rows")).toInt(); }
}  // namespace

class TestBulkWrite : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        QVERIFY(ExecSQLCmd(QStringLiteral("create table bulk_rows (ID integer primary key, Name varchar(50), "
                                          "Amount numeric(18,2), Day date, Stamp timestamp)")));
    }
    // Destroys the old database before init builds the next one. Assignment in init alone would
    // create the new one while the old one still stands.
    void cleanup() { db.reset(); }

    void valuesRoundTrip_data()
    {
        QTest::addColumn<int>("mode");
        // The mode travels as an int because the data column is declared as int; the test casts it
        // back.
        QTest::newRow("all or nothing") << int(BulkInsert::AllOrNothing);
        QTest::newRow("tolerant") << int(BulkInsert::Tolerant);
    }
    void valuesRoundTrip()
    {
        QFETCH(int, mode);
        ScriptedMessages msgs;
        // Text that a bulk format has to escape: quotes, backslash, tab, line breaks. The fourth
        // name is null and must come back as NULL. The last is the mark PostgreSQL's COPY text
        // format reads as NULL, and must come back as two plain characters.
        const QStringList names{QStringLiteral("张三"), QStringLiteral("O'Neil \"q\" \\ tab\there"),
                                QStringLiteral("line\nbreak\r"), QString(), QStringLiteral("\\N")};
        BulkInsert bulk(QStringLiteral("bulk_rows"), kColumns, BulkInsert::Mode(mode));
        // Index i is stored under ID i + 1. Amounts run from 1234567.80 to 1234567.84 and days
        // from 2024-02-29 on, so i = 1 gives 2024-03-01. Row i = 3 has NULL for name, amount and
        // day, in the midst of filled rows.
        for (int i = 0; i < names.size(); ++i)
            bulk.addRow({i + 1, names.at(i).isNull() ? QVariant() : QVariant(names.at(i)),
                         i == 3 ? QVariant() : Decimal::fromString(QStringLiteral("1234567.8%1").arg(i)).toVariant(),
                         i == 3 ? QVariant() : QVariant(QDate(2024, 2, 29).addDays(i)),
                         QVariant(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58)))});
        QVERIFY2(bulk.write(), qPrintable(bulk.errorText()));
        QCOMPARE(msgs.count(), 0);
        QVERIFY(bulk.failures().empty());
        // A successful write leaves no rows behind, so the same object can take the next batch.
        QCOMPARE(bulk.rowCount(), 0);
        QCOMPARE(rows(), names.size());
        for (int i = 0; i < names.size(); ++i) {
            QSqlQuery q;
            QVERIFY(OpenQuery(q, QStringLiteral("select Name, Amount, Day, Stamp from bulk_rows where ID=?"), {i + 1}));
            QVERIFY(q.next());
            // NULL is checked apart from the text, because toString gives an equal empty string
            // for NULL and for ''.
            QCOMPARE(q.value(0).isNull(), names.at(i).isNull());
            QCOMPARE(q.value(0).toString(), names.at(i).isNull() ? QString() : names.at(i));
            if (i == 3) {
                QVERIFY(q.value(1).isNull());
                QVERIFY(q.value(2).isNull());
            } else {
                // Compared as Decimal text with two places, so the type in which a driver hands
                // over a numeric column does not matter.
                QCOMPARE(Decimal::fromVariant(q.value(1)).toString(2), QStringLiteral("1234567.8%1").arg(i));
                QCOMPARE(VariantToText(q.value(2)), QDate(2024, 2, 29).addDays(i).toString(Qt::ISODate));
            }
            QCOMPARE(VariantToText(q.value(3)), QStringLiteral("2023-12-31 23:59:58"));
        }
    }

    // Rows built from shared values repeat the same text down a column,
    // mixed with texts of their own and NULLs; each row keeps its values,
    // also when the same insert writes a second time.
    void sharedTextsKeepEachRowsValues()
    {
        ScriptedMessages msgs;
        const QString shared = QStringLiteral("同一名称"), amount = QStringLiteral("12.50");
        BulkInsert bulk(QStringLiteral("bulk_rows"), kColumns);
        QStringList expected;
        for (int write = 0; write < 2; ++write) {
            for (int i = 1; i <= 150; ++i) {
                // The writes use IDs 1 to 150 and 1001 to 1150, so reading by ID gives the order
                // in which expected was filled.
                const int id = write * 1000 + i;
                // The test for 7 comes first: i = 7 gets a text of its own, i = 11 is NULL, and i
                // = 77, which divides by both, gets its own text. That leaves 117 of 150 rows with
                // the shared name.
                const QVariant name = i % 7 == 0 ? QVariant(QStringLiteral("名%1").arg(id)) : i % 11 == 0 ? QVariant() : QVariant(shared);
                // The first write repeats one amount; the second alternates 3.00 and 3.01, so
                // values kept from the first write would show.
                const QString money = write == 0 ? amount : QStringLiteral("3.0%1").arg(i % 2);
                bulk.addRow({id, name, money, QVariant(), QVariant()});
                // A dash stands for NULL on both sides of the comparison, which keeps it apart
                // from an empty name.
                expected << QStringLiteral("%1/%2/%3").arg(id).arg(name.isNull() ? QStringLiteral("-") : name.toString(),
                                                              Decimal::fromString(money).toString(2));
            }
            QVERIFY2(bulk.write(), qPrintable(bulk.errorText()));
        }
        QStringList written;
        QSqlQuery q;
        QVERIFY(OpenQuery(q, QStringLiteral("select ID, Name, Amount from bulk_rows order by ID")));
        while (q.next())
            written << QStringLiteral("%1/%2/%3").arg(q.value(0).toString(),
                                                    q.value(1).isNull() ? QStringLiteral("-") : q.value(1).toString(),
                                                    Decimal::fromVariant(q.value(2)).toString(2));
        QCOMPARE(written, expected);
        QCOMPARE(msgs.count(), 0);
    }

    // A row that breaks a constraint half-way: nothing of the write stays,
    // the failure is shown once and logged.
    void failureMidWayWritesNothing()
    {
        ScriptedMessages msgs;
        BulkInsert bulk(QStringLiteral("bulk_rows"), kColumns);
        // Row 600 repeats ID 5, so 599 good rows come before the bad one and 400 after it.
        for (int i = 1; i <= 1000; ++i)
            bulk.addRow({i == 600 ? 5 : i, QStringLiteral("名%1").arg(i), QStringLiteral("1.00"), QVariant(), QVariant()});
        QVERIFY(!bulk.write());
        QCOMPARE(rows(), 0);
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().caption, QStringLiteral("错误！"));
        // The log entry has to outlast the rollback that emptied bulk_rows.
        QCOMPARE(GetValue(QStringLiteral("select count(*) from A_SQLErr")).toInt(), 1);

        // inside the caller's all-or-nothing transaction the whole work fails
        msgs.clear();
        {
            TransactionGuard guard(TransactionGuard::AllOrNothing);
            QVERIFY(ExecSQLCmd(QStringLiteral("insert into bulk_rows (ID) values (?)"), {5000}));
            BulkInsert inner(QStringLiteral("bulk_rows"), kColumns);
            inner.addRow({1, QVariant(), QVariant(), QVariant(), QVariant()});
            inner.addRow({1, QVariant(), QVariant(), QVariant(), QVariant()});
            QVERIFY(!inner.write());
            // The row with ID 5000 went in without error, yet the failed inner write makes the
            // outer commit refuse, and that row goes too.
            QVERIFY(!guard.commit());
        }
        QCOMPARE(rows(), 0);
    }

    void tolerantModeListsTheBadRowsAndKeepsTheOthers()
    {
        ScriptedMessages msgs;
        // Collides with the row of index 6 below, which carries ID 7.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into bulk_rows (ID) values (?)"), {7}));
        // The bad rows must not spoil the caller's transaction. PostgreSQL refuses further
        // statements after an error until there is a rollback, at least to a savepoint.
        TransactionGuard outer;
        BulkInsert bulk(QStringLiteral("bulk_rows"), kColumns, BulkInsert::Tolerant);
        // rows 6 (ID 7 exists), 299 and 300 (one ID twice, and a date that is none) fail
        for (int i = 0; i < 600; ++i) {
            const QVariant day = i == 300 ? QVariant(QStringLiteral("not a date")) : QVariant(QDate(2020, 1, 1));
            // Row 299 takes ID 1, already used by row 0, so ID 300 is never stored.
            bulk.addRow({i == 299 ? 1 : i + 1, QStringLiteral("人%1").arg(i), QStringLiteral("2.50"), day, QVariant()});
        }
        QVERIFY2(bulk.write(), qPrintable(bulk.errorText()));
        QVERIFY(outer.commit());
        std::vector<int> failed;
        // Failures carry the zero-based index of the addRow call, and the comparison below also
        // requires ascending order.
        for (const auto& f : bulk.failures()) {
            failed.push_back(f.row);
            QVERIFY(!f.error.isEmpty());
        }
        // SQLite keeps any text in a date column
        const std::vector<int> expected = db->isPostgres() ? std::vector<int>{6, 299, 300} : std::vector<int>{6, 299};
        QCOMPARE(failed, expected);
        // The one row inserted beforehand plus the good ones: 598 on PostgreSQL, 599 on SQLite.
        QCOMPARE(rows(), 1 + 600 - int(expected.size()));
        // The last row still has its own name, so leaving out bad rows did not shift values
        // between IDs.
        QCOMPARE(GetValue(QStringLiteral("select Name from bulk_rows where ID=?"), {600}).toString(), QStringLiteral("人599"));
        QCOMPARE(msgs.count(), 0);
    }
};

CORVANE_TEST_MAIN(TestBulkWrite)
#include "test_bulk_write.moc"
