// A list on PostgreSQL reads its rows block by block from a server-side
// cursor: the first rows show without the server sending the rest. The
// program's connection runs through a relay that counts the bytes.
#include "forms/grid/query_dataset.h"
#include "foundation/data_module.h"
#include "foundation/list_cursor.h"
#include "foundation/statements.h"
#include "foundation/text_helpers.h"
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

    // A list searched again swaps its cursor for the new statement's and
    // reads its first rows in one round trip; a statement that fails (when
    // declared or in its rows) leaves the other lists reading on.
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
            QCOMPARE(proxy->roundTrips(), 1);
            QCOMPARE(ds.Value(0, 0).toInt(), from + 1);
            QCOMPARE(ds.LoadedCount(), TQueryDataSet::FirstBlock);
        }

        int row = TQueryDataSet::FirstBlock;
        for (const char* failing : {"select NoSuchColumn from list_rows", "select ID, 1/(ID-?) from list_rows order by ID"}) {
            ds.SetSQL(QString::fromLatin1(failing), {TQueryDataSet::FirstBlock / 2});
            QVERIFY(!ds.Open());
            QVERIFY(!ds.Active());
            row += 10;
            QVERIFY(other.EnsureRow(row));
            QCOMPARE(other.Value(row, 0).toInt(), row + 1);
        }
        ds.SetSQL(QStringLiteral("select ID from list_rows where ID>? order by ID"), {kRows - 3});
        QVERIFY(ds.Open());
        QCOMPARE(ds.rowCount(), 3);
    }

    // A click on a window's master list opens its detail lists again. Each
    // is declared and reads its first rows in one round trip (its old cursor
    // closed in it too). A list whose rows all came with its first block asks
    // the server nothing more: its close goes out at once, without waiting
    // for the answer, so the tables it read are free for the program's own
    // changes even before the event loop runs.
    void detailListsCostOneRoundTripEach()
    {
        const QString detail = QStringLiteral("select ID, Name, Amount from list_rows where Amount=? and ID<=? order by ID");
        std::vector<std::unique_ptr<TQueryDataSet>> lists;
        for (int i = 0; i < 6; ++i)
            lists.push_back(std::make_unique<TQueryDataSet>());
        struct Case {
            const char* what;
            int amount;
            int upTo;   // the short lists have a row or two, the last list a long one
        };
        for (const Case& c : {Case{"first click", 5, 300}, Case{"second click", 6, 300}, Case{"third click", 7, kRows}}) {
            proxy->reset();
            for (size_t i = 0; i < lists.size(); ++i) {
                const int upTo = i + 1 == lists.size() ? c.upTo : 150;
                lists[i]->SetSQL(detail, {c.amount, upTo});
                QVERIFY2(lists[i]->Open(), c.what);
            }
            const bool lastIsShort = c.upTo < kRows;
            if (lastIsShort) {
                // no list holds the table now: a change of the table on a
                // connection of its own (past the relay) goes through
                const QString other = QStringLiteral("list_cursor_other");
                QString why;
                QVERIFY2(OpenConnection(other, db->connectionString(), 10, &why), qPrintable(why));
                {
                    QSqlQuery q(QSqlDatabase::database(other));
                    QVERIFY(q.exec(QStringLiteral("set lock_timeout = 5000")));
                    QVERIFY2(q.exec(QStringLiteral("alter table list_rows alter column Name set default ''")), c.what);
                }
                QSqlDatabase::database(other).close();
                QSqlDatabase::removeDatabase(other);
            }
            // The relay counts a close as a turn of its own (the program
            // speaks after an answer), though the program goes on without
            // its answer: two turns for a short list, one for the long one.
            // (The last close has reached the server once the table is
            // free.) The first click also connects the list connection and
            // names the table of the columns.
            const int opened = proxy->roundTrips();
            if (QLatin1String(c.what) != QLatin1String("first click"))
                QCOMPARE(opened, 2 * int(lists.size()) - (lastIsShort ? 0 : 1));
            for (size_t i = 0; i + 1 < lists.size(); ++i) {
                QCOMPARE(lists[i]->LoadedCount(), 2);   // Amount 5: IDs 5 and 102 up to 150
                QVERIFY(!lists[i]->canFetchMore({}));
                QCOMPARE(lists[i]->RecordCount(), 2);
                QCOMPARE(lists[i]->Value(1, 0).toInt(), c.amount + 97);
            }
            QCOMPARE(proxy->roundTrips(), opened);
            // the long list reads on from its cursor
            TQueryDataSet& last = *lists.back();
            const int expected = GetValue(QStringLiteral("select count(*) from list_rows where Amount=? and ID<=?"), {c.amount, c.upTo}).toInt();
            QCOMPARE(last.RecordCount(), expected);
            QCOMPARE(last.Value(expected - 1, 0).toInt(),
                     GetValue(QStringLiteral("select max(ID) from list_rows where Amount=? and ID<=?"), {c.amount, c.upTo}).toInt());
        }
        // a list closed lets its cursor go
        for (auto& l : lists)
            l->Close();
        lists.clear();
        proxy->reset();
        TQueryDataSet again;
        again.SetSQL(detail, {5, 150});
        QVERIFY(again.Open());
        QCOMPARE(again.RecordCount(), 2);
    }

    // The first rows, read with the cursor's declaration, come as the rows
    // after them come: the same values and value types, the same columns
    // (names, tables, kinds) for every kind of column and for NULLs.
    void firstRowsReadLikeTheRest()
    {
        QVERIFY(ExecSQLCmd(QStringLiteral("create table list_kinds (ID integer primary key, Small smallint, Big bigint, "
                                          "Money numeric(12,2), Ratio double precision, Flag boolean, Day date, "
                                          "Moment timestamp, Clock time, Code char(4), Note text, Raw bytea)")));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into list_kinds select g, g % 300 - 100, g * 10000000000 - 5, g * 1.25 - 3.5, "
                                          "g / 8.0, g % 2 = 0, date '2024-02-27' + g, timestamp '2024-02-28 23:59:58' + g * interval '1 second', "
                                          "time '11:59:30' + g * interval '1 second', 'C' || (g % 10), '名' || g, decode('00ff' || lpad(to_hex(g), 4, '0'), 'hex') "
                                          "from generate_series(1, 200) g")));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into list_kinds (ID) values (1000), (1001)")));
        const QString sql = QStringLiteral("select k.*, k.Money * 2 as Doubled, ? as Given from list_kinds k where ID > ? order by ID");
        const SqlParams params{QStringLiteral("给的"), 150};
        // a query as the list connection runs its later blocks (it names the
        // tables of the columns)
        QSqlQuery q(Connection());
        q.setForwardOnly(false);
        QVERIFY(q.prepare(sql));
        for (const QVariant& v : params)
            q.addBindValue(v);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        TQueryDataSet ds;
        ds.SetFirstBlock(16);   // the rest come in later blocks, read by the list connection's queries
        ds.SetSQL(sql, params);
        QVERIFY(ds.Open());
        QCOMPARE(ds.LoadedCount(), 16);
        const QSqlRecord rec = q.record();
        QCOMPARE(ds.FieldCount(), rec.count());
        const QStringList kinds = FieldTypeNames(rec);
        for (int f = 0; f < rec.count(); ++f) {
            QCOMPARE(ds.FieldName(f), rec.fieldName(f));
            QCOMPARE(ds.FieldType(f), kinds.at(f));
        }
        int row = 0;
        while (q.next()) {
            QVERIFY(ds.EnsureRow(row));
            for (int f = 0; f < rec.count(); ++f) {
                const QVariant mine = ds.Value(row, f), theirs = q.value(f);
                const QString where = QStringLiteral("row %1, %2: %3 / %4").arg(row).arg(rec.fieldName(f), mine.toString(), theirs.toString());
                QVERIFY2(mine.metaType() == theirs.metaType(), qPrintable(where));
                QVERIFY2(mine.isNull() == theirs.isNull(), qPrintable(where));
                QVERIFY2(mine == theirs, qPrintable(where));
                if (mine.typeId() == QMetaType::QDateTime)
                    QVERIFY2(mine.toDateTime().timeSpec() == theirs.toDateTime().timeSpec(), qPrintable(where));
            }
            ++row;
        }
        QCOMPARE(row, 52);
        QVERIFY(!ds.EnsureRow(row));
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
