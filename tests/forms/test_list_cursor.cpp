// A list on PostgreSQL reads its rows block by block from a server-side
// cursor: the first rows show without the server sending the rest. The
// program's connection runs through a relay that counts the bytes.
#include "forms/grid/query_dataset.h"
#include "foundation/data_module.h"
#include "foundation/list_cursor.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"
#include "test_support.h"
#include "wire_proxy.h"

namespace {
const int kRows = 20000;
const QString kList = QStringLiteral("select ID, Name, Amount from list_rows order by ID");
}  // namespace

class TestListCursor : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<WireProxy> proxy;

    // The bytes the server sends for the whole list read at once.
    qint64 wholeListBytes()
    {
        proxy->reset();
        QSqlQuery q;
        if (!OpenQuery(q, kList))
            return -1;
        int n = 0;
        while (q.next())
            ++n;
        return n == kRows ? proxy->bytesFromServer() : -1;
    }

private Q_SLOTS:
    void init()
    {
        if (!TestDatabase::postgresRequested())
            QSKIP("the cursor path is PostgreSQL's");
        db = std::make_unique<TestDatabase>();
        QString err;
        proxy = ConnectThroughRelay(db->connectionString(), &err);
        QVERIFY2(proxy, qPrintable(err));
        QVERIFY(ExecSQLCmd(QStringLiteral("create table list_rows (ID integer primary key, Name varchar(100), Amount integer)")));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into list_rows select g, 'name ' || g || repeat('x', 60), g % 97 "
                                          "from generate_series(1, %1) g").arg(kRows)));
    }
    void cleanup()
    {
        db.reset();   // closes the connections before the relay stops
        proxy.reset();
    }

    void firstRowsComeAloneAndScrollingReadsOn()
    {
        const qint64 whole = wholeListBytes();
        QVERIFY(whole > 0);
        proxy->reset();
        TQueryDataSet ds;
        ds.SetSQL(kList);
        QVERIFY(ds.Open());
        QCOMPARE(ds.LoadedCount(), TQueryDataSet::FirstBlock);
        QCOMPARE(ds.Value(0, 0).toInt(), 1);
        const qint64 firstPage = proxy->bytesFromServer();
        QVERIFY2(firstPage * 10 < whole, qPrintable(QStringLiteral("%1 of %2 bytes").arg(firstPage).arg(whole)));

        // scrolling reads the next block, and only it
        QVERIFY(ds.canFetchMore({}));
        ds.fetchMore({});
        QCOMPARE(ds.LoadedCount(), TQueryDataSet::FirstBlock + TQueryDataSet::FetchBlock);
        QCOMPARE(ds.Value(300, 0).toInt(), 301);
        QVERIFY(proxy->bytesFromServer() < (2 + TQueryDataSet::FetchBlock / TQueryDataSet::FirstBlock) * firstPage);

        // to the end, in order and complete
        QVERIFY(ds.EnsureRow(kRows - 1));
        QCOMPARE(ds.LoadedCount(), kRows);
        QVERIFY(!ds.EnsureRow(kRows));
        QCOMPARE(ds.Value(kRows - 1, 0).toInt(), kRows);
        QVERIFY(!ds.canFetchMore({}));
    }

    void sortAndFilterSeeEveryRow()
    {
        TQueryDataSet ds;
        ds.SetSQL(kList);
        QVERIFY(ds.Open());
        ds.SetSort(QStringLiteral("Amount DESC"));
        QCOMPARE(ds.rowCount(), kRows);
        QCOMPARE(ds.Value(0, 2).toInt(), 96);
        QCOMPARE(ds.Value(kRows - 1, 2).toInt(), 0);
        for (int r = 1; r < kRows; ++r)
            QVERIFY(ds.Value(r - 1, 2).toInt() >= ds.Value(r, 2).toInt());

        QVERIFY(ds.SetFilter(QStringLiteral("Amount>=90"), {{QString(), QStringLiteral("Amount"), QStringLiteral(">="),
                                                             QStringLiteral("90"), false}}));
        ds.SetFiltered(true);
        const int expected = GetValue(QStringLiteral("select count(*) from list_rows where Amount>=90")).toInt();
        QVERIFY(expected > 0);
        QCOMPARE(ds.rowCount(), expected);
        QCOMPARE(ds.Value(expected - 1, 2).toInt(), 90);

        // opened again, the sort and the filter hold and the rows are read whole
        QVERIFY(ds.Requery());
        QCOMPARE(ds.rowCount(), expected);
        QCOMPARE(ds.Value(0, 2).toInt(), 96);
    }

    // A list searched again swaps its cursor for the new statement's in one
    // round trip and reads its rows in a second; a statement that fails
    // leaves the other lists reading on.
    void aListSearchedAgainSwapsItsCursor()
    {
        TQueryDataSet other;
        other.SetSQL(kList);
        QVERIFY(other.Open());
        TQueryDataSet ds;
        ds.SetSQL(kList);
        QVERIFY(ds.Open());
        for (int from : {100, 5000}) {
            proxy->reset();
            ds.SetSQL(QStringLiteral("select ID, Name from list_rows where ID>? order by ID"), {from});
            QVERIFY(ds.Open());
            QCOMPARE(proxy->roundTrips(), 2);
            QCOMPARE(ds.Value(0, 0).toInt(), from + 1);
        }

        ds.SetSQL(QStringLiteral("select NoSuchColumn from list_rows"));
        QVERIFY(!ds.Open());
        QVERIFY(other.EnsureRow(TQueryDataSet::FirstBlock + 10));
        QCOMPARE(other.Value(TQueryDataSet::FirstBlock + 10, 0).toInt(), TQueryDataSet::FirstBlock + 11);
        ds.SetSQL(QStringLiteral("select ID from list_rows where ID>? order by ID"), {kRows - 3});
        QVERIFY(ds.Open());
        QCOMPARE(ds.rowCount(), 3);
    }

    // Inside a transaction of the program a list shows the transaction's own
    // rows, which the list connection cannot see.
    void aListInsideATransactionSeesItsRows()
    {
        const int flagged = ListCursor::OpenedInTransaction();
        TransactionGuard tx;
        QVERIFY(tx.started());
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into list_rows (ID, Name, Amount) values (?, ?, ?)"),
                           {kRows + 1, QStringLiteral("新的一行"), 5}));
        TQueryDataSet ds;
        ds.SetSQL(QStringLiteral("select ID, Name from list_rows where ID>?"), {kRows});
        QVERIFY(ds.Open());
        QCOMPARE(ds.rowCount(), 1);
        QCOMPARE(ds.Value(0, 1).toString(), QStringLiteral("新的一行"));
        tx.rollback();
        // served, but flagged: the test program fails on any such opening it was not told of
        QCOMPARE(ListCursor::OpenedInTransaction(), flagged + 1);
        ListCursor::ForgetOpenedInTransaction();
    }
};

CORVANE_TEST_MAIN(TestListCursor)
#include "test_list_cursor.moc"
