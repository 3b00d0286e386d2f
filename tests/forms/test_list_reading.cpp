// On SQLite a list reads in pieces, each a statement stepped to its end and
// finished: no read of the program's connection stays open between the
// clerk's actions, so another workstation's commit is seen by the next
// piece and by the program's next write at once. A read left stepping
// nevertheless is found by the test check and, when it keeps a write from
// the connection, told as the program's own failure.
#include "forms/grid/data_grid.h"
#include "forms/grid/list_progress.h"
#include "forms/grid/query_dataset.h"
#include "foundation/data_module.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "foundation/step_failure.h"
#include "foundation/transactions.h"
#include "stepping_check.h"
#include "test_support.h"

#include <QApplication>
#include <QProgressDialog>
#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

namespace {
const int kRows = 600;
const char* const kOther = "another workstation";

int programCount() { return GetValue(QStringLiteral("select count(*) from T_ReadDemo")).toInt(); }

// A statement of another workstation, committed on a connection of its own.
bool otherRuns(const QString& sql)
{
    QSqlQuery q(QSqlDatabase::database(QLatin1String(kOther)));
    return q.exec(sql);
}

QList<qlonglong> listedIds(TQueryDataSet& ds)
{
    QList<qlonglong> ids;
    for (int row = 0; row < ds.rowCount(); ++row)
        ids << ds.Value(row, QStringLiteral("ID")).toLongLong();
    return ids;
}

// The rows of the statement read to its end first and then sorted: the
// order the grid gives rows it holds. Empty when it does not open.
QList<qlonglong> sortedWhole(const QString& sql, const SqlParams& params, const QString& sort)
{
    TQueryDataSet whole;
    whole.SetSQL(sql, params);
    if (!whole.Open())
        return {};
    whole.FetchAll();
    whole.SetSort(sort);
    return listedIds(whole);
}

// The demo list opened in the dataset and shown in the grid.
bool openShown(TQueryDataSet* ds, TDataGrid* grid)
{
    ds->SetSQL(QStringLiteral("select ID, Grp, Name from T_ReadDemo order by ID"));
    if (!ds->Open())
        return false;
    grid->SetDataSet(ds);
    grid->resize(500, 300);
    grid->show();
    return true;
}

}  // namespace

class TestListReading : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void init()
    {
        if (TestDatabase::postgresRequested())
            QSKIP("the pieces are SQLite's (PostgreSQL's lists read from a cursor on a connection of their own)");
        TQueryDataSet::SetPieceRowsCap(3);
        db = std::make_unique<TestDatabase>();
        QVERIFY(ExecSQLCmd(QStringLiteral("create table T_ReadDemo (ID integer primary key, Grp varchar(4), Name varchar(20))")));
        // groups of five: a, b, c, ...; some names missing
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into T_ReadDemo (Grp, Name) with recursive n(i) as "
                                          "(select 1 union all select i+1 from n where i<%1) "
                                          "select char(97 + (i-1)/5), case when i % 7 = 0 then null else 'p' || i end from n")
                               .arg(kRows)));
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(kOther));
        other.setDatabaseName(Connection().databaseName());
        QVERIFY(other.open());
    }
    void cleanup()
    {
        QSqlDatabase::removeDatabase(QLatin1String(kOther));
        db.reset();
        TQueryDataSet::SetPieceRowsCap(3);
    }

    // Between two pieces another workstation deletes a row already read and
    // one not yet read, and adds rows before and after the piece boundary:
    // the list shows no row twice and skips none of the rows still there
    // after what it read (whatever the order: a key, a key descending after
    // nulls, a column with rows of one value, no order at all).
    void aPieceAfterAnotherCommitSkipsAndRepeatsNothing_data()
    {
        // the order, and which rows come after the last row read (b)
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("after");
        QTest::newRow("by key") << QStringLiteral("ID") << QStringLiteral("t.ID>b.ID");
        QTest::newRow("by name descending, then key")
            << QStringLiteral("Name desc, ID") << QStringLiteral("(t.Name<b.Name or t.Name is null or (t.Name=b.Name and t.ID>b.ID))");
        QTest::newRow("by group, rows of one value") << QStringLiteral("Grp") << QStringLiteral("t.Grp>=b.Grp");
        QTest::newRow("by qualified columns")
            << QStringLiteral("t.Grp, t.ID desc") << QStringLiteral("(t.Grp>b.Grp or (t.Grp=b.Grp and t.ID<b.ID))");
        QTest::newRow("by an expression, then key")
            << QStringLiteral("coalesce(t.Name,''), t.ID")
            << QStringLiteral("(coalesce(t.Name,'')>coalesce(b.Name,'') or (coalesce(t.Name,'')=coalesce(b.Name,'') and t.ID>b.ID))");
        QTest::newRow("by group, then key")
            << QStringLiteral("t.Grp, t.ID") << QStringLiteral("(t.Grp>b.Grp or (t.Grp=b.Grp and t.ID>b.ID))");
        QTest::newRow("by group, an expression, then key")
            << QStringLiteral("t.Grp, coalesce(t.Name,''), t.ID")
            << QStringLiteral("(t.Grp>b.Grp or (t.Grp=b.Grp and (coalesce(t.Name,'')>coalesce(b.Name,'') "
                              "or (coalesce(t.Name,'')=coalesce(b.Name,'') and t.ID>b.ID))))");
        QTest::newRow("no order: by position") << QString() << QString();
    }
    void aPieceAfterAnotherCommitSkipsAndRepeatsNothing()
    {
        QFETCH(QString, order);
        QFETCH(QString, after);
        ScriptedMessages msgs;
        TQueryDataSet ds;
        ds.SetFirstBlock(16);
        ds.SetSQL(QStringLiteral("select t.ID, t.Grp, t.Name from T_ReadDemo t where t.ID<>?")
                      + (order.isEmpty() ? QString() : QStringLiteral(" order by ") + order),
                  {-1});
        QVERIFY(ds.Open());
        QVERIFY(ds.EnsureRow(18));   // the first screen and a block, in pieces
        QVERIFY(!ds.AllFetched());
        const QList<qlonglong> read = listedIds(ds);
        QSignalSpy replacing(&ds, &TQueryDataSet::rowsReplacing);
        QSignalSpy reset(&ds, &QAbstractItemModel::modelReset);
        // one row read already goes, one not read yet, rows come before and after
        const qlonglong gone = after.isEmpty() ? read.at(6) : read.at(read.size() - 2);
        const qlonglong last = read.last();
        QList<qlonglong> later;
        if (!after.isEmpty()) {
            QSqlQuery q(Connection());
            q.setForwardOnly(true);
            QVERIFY(q.exec(QStringLiteral("with b as (select ID, Grp, Name from T_ReadDemo where ID=%1) "
                                          "select t.ID from T_ReadDemo t, b where t.ID<>b.ID and %2 order by t.ID")
                               .arg(last)
                               .arg(after)));
            while (q.next())
                later << q.value(0).toLongLong();
            q.finish();
        }
        const qlonglong goneLater = after.isEmpty() ? 0 : later.takeAt(later.size() / 2);
        QVERIFY(otherRuns(QStringLiteral("delete from T_ReadDemo where ID in (%1,%2)").arg(gone).arg(goneLater)));
        QVERIFY(otherRuns(QStringLiteral("insert into T_ReadDemo (ID, Grp, Name) values (1001, 'a', 'p1'), (1002, char(65000), 'zz'), "
                                         "(1003, 'b', null)")));
        ds.FetchAll();
        const QList<qlonglong> shown = listedIds(ds);
        QCOMPARE(QSet<qlonglong>(shown.cbegin(), shown.cend()).size(), shown.size());   // no row twice
        QCOMPARE(shown.mid(0, read.size()), read);
        QVERIFY(!shown.contains(goneLater));
        if (!after.isEmpty()) {
            // every row after the last one read that is still there, and those added after it
            QSqlQuery q(Connection());
            q.setForwardOnly(true);
            QVERIFY(q.exec(QStringLiteral("with b as (select %1 as ID, Grp, Name from T_ReadDemo where ID=%1) "
                                          "select t.ID from T_ReadDemo t, b where t.ID<>b.ID and %2")
                               .arg(last)
                               .arg(after)));
            QList<qlonglong> expected;
            while (q.next())
                if (!read.contains(q.value(0).toLongLong()))   // (rows of the last key read)
                    expected << q.value(0).toLongLong();
            q.finish();
            QVERIFY(expected.contains(1002) || expected.contains(1003));   // a row added after the boundary
            QList<qlonglong> rest = shown.mid(read.size());
            std::sort(rest.begin(), rest.end());
            std::sort(expected.begin(), expected.end());
            QCOMPARE(rest, expected);
        }
        // reading on is no reopen of the list
        QCOMPARE(replacing.count(), 0);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(msgs.count(), 0);
    }

    // Between two pieces another workstation changes the rows around the last
    // row read: a column outside the order of that row, the row deleted, the
    // row before it deleted, a row of the same order values added. Every row
    // there from the open to the end is shown exactly once and in order,
    // and the row added after the last row read is shown; whatever the
    // order (one term, descending, two terms, a run of one value longer
    // than a thousand rows, none, a search around the statement).
    void aPieceGoesOnAfterTheLastRowsKey_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("order");   // the order's columns: K, -K (descending), L
        QTest::addColumn<int>("read");        // rows read before the change
        QTest::addColumn<QString>("change");
        const QString sql = QStringLiteral("select ID, K, L, V from T_Keyed where ID<>-1");
        const struct {
            const char* name;
            QString sql;
            QString order;
            int read;
        } orders[] = {
            {"K", sql + QStringLiteral(" order by K"), QStringLiteral("K"), 16},
            {"K desc", sql + QStringLiteral(" order by K desc"), QStringLiteral("-K"), 16},
            {"K, L", sql + QStringLiteral(" order by K, L"), QStringLiteral("K,L"), 16},
            {"a run of 1,100 rows", sql + QStringLiteral(" and K='t' order by K"), QStringLiteral("K"), 1060},
            {"no order", sql, QString(), 16},
            {"a search around it", WithOuterCondition(sql + QStringLiteral(" order by K desc"), QStringLiteral(" and q.V<>'x'")),
             QStringLiteral("-K"), 16},
        };
        for (const auto& o : orders)
            for (const char* change : {"update", "delete", "delete before", "insert"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(o.name), QLatin1String(change))))
                    << o.sql << o.order << o.read << QString::fromLatin1(change);
    }
    void aPieceGoesOnAfterTheLastRowsKey()
    {
        QFETCH(QString, sql);
        QFETCH(QString, order);
        QFETCH(int, read);
        QFETCH(QString, change);
        // groups of four or five rows of one K (a, b, ...), L repeating;
        // then a run of 1,100 rows of K 't'
        QVERIFY(ExecSQLCmd(QStringLiteral("create table T_Keyed (ID integer primary key, K varchar(4), L integer, V varchar(20))")));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into T_Keyed (K, L, V) with recursive n(i) as "
                                          "(select 1 union all select i+1 from n where i<60) "
                                          "select char(97 + (i*2-1)/9), i % 2, 'v' || i from n")));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into T_Keyed (K, L, V) with recursive n(i) as "
                                          "(select 1 union all select i+1 from n where i<1100) select 't', 0, 'w' || i from n")));
        auto orderOf = [&](qlonglong id) {
            QSqlQuery q(Connection());
            q.setForwardOnly(true);
            q.exec(QStringLiteral("select K, L from T_Keyed where ID=%1").arg(id));
            const QVariantList values = q.next() ? QVariantList{q.value(0), q.value(1)} : QVariantList{};
            q.finish();
            return values;
        };
        auto ids = [&] {
            QSet<qlonglong> out;
            QSqlQuery q(Connection());
            q.setForwardOnly(true);
            q.exec(QStringLiteral("select ID from (%1) q").arg(sql));
            while (q.next())
                out.insert(q.value(0).toLongLong());
            q.finish();
            return out;
        };
        ScriptedMessages msgs;
        TQueryDataSet ds;
        ds.SetFirstBlock(16);
        ds.SetSQL(sql);
        const QSet<qlonglong> atOpen = ids();
        QVERIFY(ds.Open());
        QVERIFY(ds.EnsureRow(read - 1));
        QVERIFY(!ds.AllFetched());
        const QList<qlonglong> before = listedIds(ds);
        const qlonglong last = before.last();
        const QVariantList lastOrder = orderOf(last);
        qlonglong added = 0;
        if (change == QLatin1String("update")) {
            QVERIFY(otherRuns(QStringLiteral("update T_Keyed set V='changed' where ID=%1").arg(last)));
        } else if (change == QLatin1String("delete")) {
            QVERIFY(otherRuns(QStringLiteral("delete from T_Keyed where ID=%1").arg(last)));
        } else if (change == QLatin1String("delete before")) {
            QVERIFY(otherRuns(QStringLiteral("delete from T_Keyed where ID=%1").arg(before.at(before.size() - 2))));
        } else {
            QVERIFY(otherRuns(QStringLiteral("insert into T_Keyed (ID, K, L, V) values (5000, '%1', %2, 'new')")
                                  .arg(lastOrder.at(0).toString())
                                  .arg(lastOrder.at(1).toInt())));
            added = 5000;
        }
        ds.FetchAll();
        const QList<qlonglong> shown = listedIds(ds);
        QCOMPARE(shown.mid(0, before.size()), before);
        QCOMPARE(QSet<qlonglong>(shown.cbegin(), shown.cend()).size(), shown.size());   // no row twice
        const QSet<qlonglong> atEnd = ids();
        for (const qlonglong id : atOpen)
            if (atEnd.contains(id))
                QVERIFY2(shown.contains(id), qPrintable(QStringLiteral("row %1 not shown").arg(id)));
        if (added)
            QVERIFY(shown.contains(added));
        // in the order of the statement
        for (int i = 1; i < shown.size(); ++i) {
            const QVariantList a = orderOf(shown.at(i - 1)), b = orderOf(shown.at(i));
            if (a.isEmpty() || b.isEmpty())
                continue;   // deleted meanwhile
            for (const QString& term : order.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                const bool desc = term.startsWith(QLatin1Char('-'));
                const int at = term.endsWith(QLatin1Char('K')) ? 0 : 1;
                const int c = QVariant::compare(a.at(at), b.at(at)) == QPartialOrdering::Less      ? -1
                              : QVariant::compare(a.at(at), b.at(at)) == QPartialOrdering::Greater ? 1
                                                                                                    : 0;
                if (c == 0)
                    continue;
                QVERIFY2(desc ? c > 0 : c < 0, qPrintable(QStringLiteral("rows %1 and %2 out of order").arg(shown.at(i - 1)).arg(shown.at(i))));
                break;
            }
        }
        QCOMPARE(msgs.count(), 0);
    }

    // A statement whose rows no key tells apart (merged, grouped: the payer
    // list of 单位/个人收费) is read whole when it opens: what another
    // workstation changes afterwards changes nothing in the list.
    void aListOfNoKeyShowsTheRowsAtItsOpen()
    {
        ScriptedMessages msgs;
        const QString sql = QStringLiteral("select distinct Grp as Payer, '1' as Kind from T_ReadDemo where Grp<'m' "
                                           "union select distinct Name, '0' from T_ReadDemo where ID<40 and Name is not null "
                                           "order by 2,1");
        QStringList atOpen;
        {
            QSqlQuery q(Connection());
            q.setForwardOnly(true);
            QVERIFY(q.exec(sql));
            while (q.next())
                atOpen << q.value(0).toString();
            q.finish();
        }
        TQueryDataSet ds;
        ds.SetSQL(sql);
        QVERIFY(ds.Open());
        QVERIFY(otherRuns(QStringLiteral("delete from T_ReadDemo where ID<20")));
        QVERIFY(otherRuns(QStringLiteral("insert into T_ReadDemo (Grp, Name) values ('a', '新')")));
        ds.FetchAll();
        QStringList shown;
        for (int row = 0; row < ds.rowCount(); ++row)
            shown << ds.Value(row, 0).toString();
        QCOMPARE(shown, atOpen);
        QCOMPARE(msgs.count(), 0);
    }

    // Such a list is read on a connection of its own off the window's
    // thread; one over a table only the window's connection sees (a
    // temporary one) is read on the window's connection all the same.
    void aListOfNoKeyOverATemporaryTableIsReadAllTheSame()
    {
        ScriptedMessages msgs;
        QVERIFY(ExecSQLCmd(QStringLiteral("create temp table T_TempDemo as select ID, Grp, Name from T_ReadDemo")));
        TQueryDataSet ds;
        ds.SetSQL(QStringLiteral("select distinct Grp from T_TempDemo order by 1"));
        QVERIFY(ds.Open());
        ds.FetchAll();
        QCOMPARE(ds.rowCount(), kRows / 5);
        QCOMPARE(ds.Value(0, 0).toString(), QStringLiteral("a"));
        QCOMPARE(msgs.count(), 0);
        ds.Close();
        QVERIFY(ExecSQLCmd(QStringLiteral("drop table T_TempDemo")));
    }

    // The connection a list of no key is read on is not used across a
    // reconnect of the program's: another database put in its place (a
    // restore) is what the list shows.
    void aListOfNoKeyAfterAReconnectShowsTheDatabaseNow()
    {
        const QString sql = QStringLiteral("select distinct Grp from T_ReadDemo order by 1");
        auto groups = [&sql] {
            TQueryDataSet ds;
            ds.SetSQL(sql);
            ds.Open();
            ds.FetchAll();
            return ds.rowCount();
        };
        QCOMPARE(groups(), kRows / 5);
        const QString file = Connection().databaseName();
        const QString other = file + QStringLiteral(".other");
        QVERIFY(ExecSQLCmd(QStringLiteral("vacuum into ?"), {other}));
        {
            QSqlDatabase restored = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("restored"));
            restored.setDatabaseName(other);
            QVERIFY(restored.open());
            QVERIFY(QSqlQuery(restored).exec(QStringLiteral("delete from T_ReadDemo where Grp>'b'")));
            restored.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("restored"));
        QSqlDatabase::removeDatabase(QLatin1String(kOther));
        DM->Disconnect();
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(file + suffix);
        QVERIFY(QFile::rename(other, file));
        QString err;
        QVERIFY2(DM->Connect(db->connectionString(), 10, &err), qPrintable(err));
        QCOMPARE(groups(), 2);
    }

    // A search condition around a list's statement keeps the statement's
    // order: the statement around it is ordered so.
    void aSearchKeepsTheStatementsOrder()
    {
        const QString sql = WithOuterCondition(QStringLiteral("select t.ID, t.Grp, t.Name from T_ReadDemo t order by t.Grp desc, t.Name"),
                                               QStringLiteral(" and q.ID<>?"));
        QVERIFY2(sql.endsWith(QStringLiteral(" order by q.Grp desc,q.Name")), qPrintable(sql));
        QList<qlonglong> whole;
        QSqlQuery q(Connection());
        q.setForwardOnly(true);
        QVERIFY(q.prepare(sql));
        q.bindValue(0, -1);
        QVERIFY(q.exec());
        while (q.next())
            whole << q.value(0).toLongLong();
        q.finish();
        TQueryDataSet ds;
        ds.SetSQL(sql, {-1});
        QVERIFY(ds.Open());
        ds.FetchAll();
        const QList<qlonglong> shown = listedIds(ds);
        QCOMPARE(shown.size(), whole.size());
        // (rows of one group and name in the order of their key)
        for (int i = 1; i < shown.size(); ++i) {
            const int a = int(shown.at(i - 1)), b = int(shown.at(i));
            const QString ga = ds.Value(i - 1, 1).toString(), gb = ds.Value(i, 1).toString();
            QVERIFY(ga >= gb);
            if (ga == gb && ds.Value(i - 1, 2) == ds.Value(i, 2))
                QVERIFY(a < b);
        }
    }

    // Read in pieces of three rows, a list ordered by several terms shows its
    // rows in the order the statement read whole gives them (pieces that end
    // inside a group of the leading term and cross into the next, and keys
    // with nulls).
    void piecesKeepTheStatementsOrder_data()
    {
        QTest::addColumn<QString>("order");
        QTest::newRow("by group, then key") << QStringLiteral("t.Grp, t.ID");
        QTest::newRow("by group, an expression, then key") << QStringLiteral("t.Grp, coalesce(t.Name,''), t.ID");
        QTest::newRow("by group, a column with nulls, then key") << QStringLiteral("t.Grp, t.Name, t.ID");
        QTest::newRow("by group, then key descending") << QStringLiteral("t.Grp, t.ID desc");
    }
    void piecesKeepTheStatementsOrder()
    {
        QFETCH(QString, order);
        const QString sql = QStringLiteral("select t.ID, t.Grp, t.Name from T_ReadDemo t where t.ID<>? order by ") + order;
        QList<qlonglong> whole;
        QSqlQuery q(Connection());
        q.setForwardOnly(true);
        QVERIFY(q.prepare(sql));
        q.bindValue(0, -1);
        QVERIFY(q.exec());
        while (q.next())
            whole << q.value(0).toLongLong();
        q.finish();
        TQueryDataSet ds;
        ds.SetFirstBlock(16);
        ds.SetSQL(sql, {-1});
        QVERIFY(ds.Open());
        QVERIFY(!ds.AllFetched());
        ds.FetchAll();
        QCOMPARE(listedIds(ds), whole);
    }

    // A list open and half read, another workstation commits: the program
    // saves at once (a transaction, or a write in autocommit), and a list
    // opened afterwards shows the commit. No read of the connection steps
    // between pieces.
    void aHalfReadListHoldsNoWriteBack_data()
    {
        QTest::addColumn<bool>("transaction");
        QTest::newRow("a transaction") << true;
        QTest::newRow("a write in autocommit") << false;
    }
    void aHalfReadListHoldsNoWriteBack()
    {
        QFETCH(bool, transaction);
        ScriptedMessages msgs;
        TQueryDataSet ds;
        ds.SetSQL(QStringLiteral("select ID, Name from T_ReadDemo order by ID"));
        QVERIFY(ds.Open());
        QVERIFY(ds.LoadedCount() < kRows);
        QVERIFY(otherRuns(QStringLiteral("insert into T_ReadDemo (Grp, Name) values ('x', '他人')")));
        const QString mine = QStringLiteral("insert into T_ReadDemo (Grp, Name) values ('x', '本人')");
        if (transaction) {
            TransactionGuard tx;
            QVERIFY2(tx.started(), qPrintable(LastTransactionError()));
            QVERIFY(ExecSQLCmd(mine));
            QVERIFY(tx.commit());
        } else {
            QVERIFY(ExecSQLCmd(mine));
        }
        QCOMPARE(msgs.count(), 0);
        QCOMPARE(programCount(), kRows + 2);
        QVERIFY(!ds.AllFetched());   // nothing had to be read for the write
        TQueryDataSet later;
        later.SetSQL(QStringLiteral("select ID, Name from T_ReadDemo where Name=?"), {QStringLiteral("他人")});
        QVERIFY(later.Open());
        QCOMPARE(later.RecordCount(), 1);
        // the half-read list reads on into the current state
        QCOMPARE(ds.RecordCount(), kRows + 2);
        QVERIFY(SteppingCheckViolations().isEmpty());
    }

    // A header sort of a list not read to its end sorts the list's keys
    // apart from the window and reads the rows by key in that order: every
    // row once, in the order the grid gives a list read whole (numbers by
    // value, names in pinyin order, no value first), the rows shown before
    // let go at once.
    void aSortedListShowsEveryRowOnceInTheGridsOrder_data()
    {
        QTest::addColumn<QString>("sort");
        QTest::newRow("a name") << QStringLiteral("Name ASC");
        QTest::newRow("a name descending") << QStringLiteral("Name DESC");
        QTest::newRow("a group, then a number descending") << QStringLiteral("Grp ASC,ID DESC");
        QTest::newRow("a number descending") << QStringLiteral("ID DESC");
    }
    void aSortedListShowsEveryRowOnceInTheGridsOrder()
    {
        QFETCH(QString, sort);
        QVERIFY(ExecSQLCmd(QStringLiteral("update T_ReadDemo set Name=case ID % 4 when 0 then '上海' || ID when 1 then '北京' || ID "
                                          "when 2 then '杭州' || ID else Name end where ID % 3 = 0")));
        const QString sql = QStringLiteral("select ID, Grp, Name from T_ReadDemo order by Grp desc");
        const QList<qlonglong> expected = sortedWhole(sql, {}, sort);
        QCOMPARE(expected.size(), kRows);

        TQueryDataSet ds;
        ds.SetSQL(sql);
        QVERIFY(ds.Open());
        QVERIFY(!ds.AllFetched());
        ds.SetSort(sort);
        QCOMPARE(ds.Sort(), sort);
        QVERIFY(ds.LoadedCount() < kRows);   // not read whole for the sort
        QTRY_VERIFY(!ds.Sorting());
        QVERIFY(ds.rowCount() > 0);
        QVERIFY(!ds.AllFetched());
        ds.FetchAll();
        QCOMPARE(listedIds(ds), expected);
        if (sort == QLatin1String("Name ASC")) {
            // in pinyin order: 北京, 杭州, 上海
            const QList<qlonglong> shown = listedIds(ds);
            const int beijing = int(shown.indexOf(9)), hangzhou = int(shown.indexOf(6)), shanghai = int(shown.indexOf(12));
            QCOMPARE(ds.Value(beijing, 2).toString(), QStringLiteral("北京9"));
            QVERIFY(beijing < hangzhou && hangzhou < shanghai);
        }
        for (int r = 0; r < ds.rowCount(); ++r)
            QCOMPARE(ds.RecordOfRow(r), r);
    }

    // A sort kept across the list read again (刷新, 查询 and the steps that
    // list again) sorts the keys again apart from the window: the list is
    // not read whole in the step, the event loop turns while the sort runs,
    // and the rows come back sorted.
    void aStepAfterASortReadsNoListWhole()
    {
        TQueryDataSet ds;
        ds.SetSQL(QStringLiteral("select ID, Grp, Name from T_ReadDemo where ID>? order by ID"), {0});
        QVERIFY(ds.Open());
        ds.SetSort(QStringLiteral("Name DESC"));
        QTRY_VERIFY(!ds.Sorting());
        ds.FetchAll();
        const QList<qlonglong> before = listedIds(ds);
        QCOMPARE(before.size(), kRows);

        int ticks = 0;
        QTimer timer;
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
        timer.start();
        QSignalSpy sorted(&ds, &TQueryDataSet::sorted);
        QVERIFY(ds.Requery());
        QCOMPARE(ds.Sort(), QStringLiteral("Name DESC"));
        QVERIFY(ds.LoadedCount() < kRows);   // the step read no list whole
        QCOMPARE(ticks, 0);
        QTRY_VERIFY(sorted.count() == 1 && ticks > 0);
        ds.FetchAll();
        QCOMPARE(listedIds(ds), before);
    }

    // A row deleted by another workstation after the sort is left out; the
    // sort cleared gives the statement's order again.
    void aSortedListLeavesOutARowDeletedAndClearsBack()
    {
        TQueryDataSet ds;
        ds.SetSQL(QStringLiteral("select ID, Grp, Name from T_ReadDemo order by ID"));
        QVERIFY(ds.Open());
        ds.SetSort(QStringLiteral("ID DESC"));
        QVERIFY(otherRuns(QStringLiteral("delete from T_ReadDemo where ID=300")));
        QVERIFY(ds.EnsureRow(0));   // waits for the sort
        QCOMPARE(ds.Value(0, 0).toLongLong(), qlonglong(kRows));
        ds.FetchAll();
        QCOMPARE(ds.rowCount(), kRows - 1);
        QVERIFY(!listedIds(ds).contains(300));
        ds.SetSortKeys({});
        QVERIFY(ds.EnsureRow(0));
        QCOMPARE(ds.Value(0, 0).toLongLong(), qlonglong(1));
        ds.FetchAll();
        QCOMPARE(ds.rowCount(), kRows - 1);
    }

    // Another client clicked (the list's statement set anew, of the same
    // columns) keeps the header sort: the new rows are sorted by key apart
    // from the window, not read whole; a statement of other columns drops it.
    void aNewStatementOfTheSameColumnsKeepsTheSort()
    {
        const QString sql = QStringLiteral("select ID, Grp, Name from T_ReadDemo where ID<=? order by ID");
        const QList<qlonglong> expected = sortedWhole(sql, {500}, QStringLiteral("Name DESC"));
        QCOMPARE(expected.size(), 500);

        TQueryDataSet ds;
        ds.SetSQL(sql, {400});
        QVERIFY(ds.Open());
        ds.SetSort(QStringLiteral("Name DESC"));
        QTRY_VERIFY(!ds.Sorting());
        QSignalSpy sorted(&ds, &TQueryDataSet::sorted);
        ds.SetSQL(sql, {500});
        QVERIFY(ds.Open());
        QCOMPARE(ds.Sort(), QStringLiteral("Name DESC"));
        QVERIFY(ds.LoadedCount() < 500);   // not read whole for the sort
        QTRY_COMPARE(sorted.count(), 1);
        ds.FetchAll();
        QCOMPARE(listedIds(ds), expected);

        ds.SetSQL(QStringLiteral("select ID, Name from T_ReadDemo order by ID"));
        QVERIFY(ds.Open());
        QVERIFY(ds.Sort().isEmpty());
        QVERIFY(!ds.Sorting());
        QCOMPARE(ds.Value(0, 0).toLongLong(), qlonglong(1));
    }

    // The keys of a sort are read apart from the window's connection; a list
    // over a table only the window's connection sees (a temporary one) is
    // sorted on that connection all the same.
    void aSortOverATemporaryTableIsSortedAllTheSame()
    {
        QVERIFY(ExecSQLCmd(QStringLiteral("create temp table T_TempDemo as select ID, Grp, Name from T_ReadDemo")));
        const QString sql = QStringLiteral("select ID, Grp, Name from T_TempDemo order by ID");
        const QList<qlonglong> expected = sortedWhole(sql, {}, QStringLiteral("Name ASC"));
        QCOMPARE(expected.size(), kRows);

        TQueryDataSet ds;
        ds.SetSQL(sql);
        QVERIFY(ds.Open());
        QVERIFY(!ds.AllFetched());
        ds.SetSort(QStringLiteral("Name ASC"));
        QTRY_VERIFY(!ds.Sorting());
        ds.FetchAll();
        QCOMPARE(listedIds(ds), expected);
        QVERIFY(ExecSQLCmd(QStringLiteral("drop table T_TempDemo")));
    }

    // A list held whole (a statement of no key of its rows) is sorted on a
    // thread of its own while the windows paint, also when it is read again
    // with its sort kept; 取消 keeps the order before (the statement's).
    void aListHeldWholeIsSortedApart_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("sorted") << false;
        QTest::newRow("取消") << true;
    }
    void aListHeldWholeIsSortedApart()
    {
        QFETCH(bool, cancel);
        TQueryDataSet ds;
        ds.SetSQL(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<6000) "
                                 "select distinct i as Num, 'p' || (i * 7919 % 6000) as Name from n"));
        QVERIFY(ds.Open());
        ds.FetchAll();
        QCOMPARE(ds.rowCount(), 6000);
        TListProgress::SetShowDelay(0);
        QTimer press;
        press.setInterval(0);
        QObject::connect(&press, &QTimer::timeout, [] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* dlg = qobject_cast<QProgressDialog*>(top); dlg && dlg->isVisible())
                    dlg->cancel();
        });
        if (cancel)
            press.start();
        ds.SetSort(QStringLiteral("Num DESC"));
        press.stop();
        QCOMPARE(ds.Sort(), cancel ? QString() : QStringLiteral("Num DESC"));
        if (cancel) {
            ds.SetSort(QStringLiteral("Num DESC"));
            press.start();
        }
        QVERIFY(ds.Requery());   // the sort kept, or stopped by 取消
        press.stop();
        TListProgress::SetShowDelay(500);
        QCOMPARE(ds.Sort(), cancel ? QString() : QStringLiteral("Num DESC"));
        ds.FetchAll();   // (stopped: the rest read as the grid asks)
        QCOMPARE(ds.rowCount(), 6000);
        for (int row : {0, 1, 2999, 5999})
            QCOMPARE(ds.Value(row, 0).toLongLong(), cancel ? qlonglong(row + 1) : qlonglong(6000 - row));
    }

    // A filter set, changed and taken off on a list sorted as it is held
    // shows the rows it passes in that sort's order (the rows not compared
    // again); a sorted value the program changed is sorted again.
    void aFilterOnAListSortedAsHeldKeepsItsOrder()
    {
        const QString sql = QStringLiteral("select distinct ID, Grp, Name from T_ReadDemo");   // (no key: held whole)
        const QList<qlonglong> sorted = sortedWhole(sql, {}, QStringLiteral("Name DESC"));
        QCOMPARE(sorted.size(), kRows);
        TQueryDataSet ds;
        ds.SetSQL(sql);
        QVERIFY(ds.Open());
        ds.FetchAll();
        ds.SetSort(QStringLiteral("Name DESC"));
        QCOMPARE(listedIds(ds), sorted);
        auto passing = [&](const QString& text) {
            QList<qlonglong> ids;
            for (qlonglong id : sorted)
                if (QStringLiteral("p%1").arg(id).contains(text) && id % 7 != 0)
                    ids << id;
            return ids;
        };
        for (const QString& text : {QStringLiteral("3"), QStringLiteral("12")}) {
            QVERIFY(ds.SetFilter(QStringLiteral("filter"), {{QString(), QStringLiteral("Name"), QStringLiteral(" Like "), text, true}}));
            ds.SetFiltered(true);
            QCOMPARE(listedIds(ds), passing(text));
        }
        ds.SetFiltered(false);
        QCOMPARE(listedIds(ds), sorted);
        // the first row's name changed to sort last: the next filter sorts it there
        const qlonglong first = sorted.first();
        ds.SetValue(0, ds.FieldIndex(QStringLiteral("Name")), QStringLiteral("p0"));
        QVERIFY(ds.SetFilter(QStringLiteral("filter"), {{QString(), QStringLiteral("Name"), QStringLiteral(" Like "), QStringLiteral("0"), true}}));
        ds.SetFiltered(true);
        QCOMPARE(listedIds(ds).last(), first);
    }

    // The footer's count over a list not read whole is read apart from the
    // window: the count of the rows listed now (a list opened anew while an
    // older count is read gives its own), also over a temporary table.
    void theFooterCountIsOfTheRowsListedNow()
    {
        TQueryDataSet ds;
        TDataGrid grid;
        grid.SetDataSet(&ds);
        grid.SetSummaries({{QString(), TGridSummary::Count}});
        grid.resize(500, 300);
        grid.show();
        const QString sql = QStringLiteral("select ID, Grp, Name from T_ReadDemo where ID<=? order by ID");
        ds.SetSQL(sql, {500});
        QVERIFY(ds.Open());
        QCoreApplication::processEvents();   // (its count asked for)
        ds.SetSQL(sql, {400});
        QVERIFY(ds.Open());
        QVERIFY(!ds.AllFetched());
        QCOMPARE(grid.SummaryText(0), QStringLiteral("400"));
        QCoreApplication::processEvents();
        QCOMPARE(grid.SummaryText(0), QStringLiteral("400"));

        QVERIFY(ExecSQLCmd(QStringLiteral("create temp table T_TempDemo as select ID, Grp, Name from T_ReadDemo")));
        ds.SetSQL(QStringLiteral("select ID, Grp, Name from T_TempDemo order by ID"));
        QVERIFY(ds.Open());
        QVERIFY(!ds.AllFetched());
        QCOMPARE(grid.SummaryText(0), QString::number(kRows));
        ds.Close();
        QVERIFY(ExecSQLCmd(QStringLiteral("drop table T_TempDemo")));
    }

    // A row asked for while a sort is worked out apart (the list shown again
    // after a step) does not hold the window: it is stood on once the
    // sorted rows come.
    void aRowAskedForWhileSortingIsStoodOnOnceSorted()
    {
        TQueryDataSet ds;
        TDataGrid grid;
        QVERIFY(openShown(&ds, &grid));
        grid.SortByColumn(2, false);
        QTRY_VERIFY(!ds.Sorting() && ds.rowCount() > 0);
        const qlonglong sixth = ds.Value(5, 0).toLongLong();
        QVERIFY(ds.Requery());
        QVERIFY(ds.Sorting());
        QVERIFY(!grid.SetCurrentRow(5));
        QVERIFY(ds.Sorting());   // not waited for
        QTRY_COMPARE(grid.CurrentRow(), 5);
        QCOMPARE(ds.Value(5, 0).toLongLong(), sixth);
    }

    // Ctrl+End and the scroll bar taken to its end stand on the list's last
    // row, also of a list sorted by a header, not on the last row read.
    void ctrlEndReachesTheLastRow_data()
    {
        QTest::addColumn<QString>("sort");
        QTest::addColumn<bool>("scrollBar");
        QTest::newRow("unsorted, Ctrl+End") << QString() << false;
        QTest::newRow("sorted, Ctrl+End") << QStringLiteral("Name ASC") << false;
        QTest::newRow("unsorted, the scroll bar") << QString() << true;
    }
    void ctrlEndReachesTheLastRow()
    {
        QFETCH(QString, sort);
        QFETCH(bool, scrollBar);
        TQueryDataSet ds;
        TDataGrid grid;
        QVERIFY(openShown(&ds, &grid));
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        if (!sort.isEmpty()) {
            grid.SortByColumn(2, true);
            QTRY_VERIFY(!ds.Sorting() && ds.rowCount() > 0);
        }
        QVERIFY(!ds.AllFetched());
        grid.SetCurrentRow(0);
        QTableView* v = grid.View();
        if (scrollBar) {
            v->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
            QVERIFY(ds.AllFetched());
            QCOMPARE(v->model()->rowCount(), kRows);
            QVERIFY(v->rowAt(v->viewport()->height() - 2) == kRows - 1 || v->rowAt(v->viewport()->height() / 2) > kRows - 20);
        } else {
            v->setFocus();
            QTest::keyClick(v, Qt::Key_End, Qt::ControlModifier);
            QVERIFY(ds.AllFetched());
            QCOMPARE(grid.CurrentRow(), kRows - 1);
            QCOMPARE(ds.Value(kRows - 1, 0).toLongLong(), sort.isEmpty() ? qlonglong(kRows) : listedIds(ds).constLast());
            if (!sort.isEmpty()) {
                // the last in pinyin order, after the names without one
                QVERIFY(!ds.Value(kRows - 1, 2).isNull());
                QVERIFY(ds.Value(0, 2).isNull());
            }
        }
    }

    // A filter is applied to the rows as they are read, so that a filtered
    // list (also one read again, or sorted by a header) is not read whole
    // and shows exactly the rows the filter gives over the list read whole.
    void aFilteredListReadsInPieces_data()
    {
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("wildcard");
        QTest::newRow("text anywhere") << QString() << QStringLiteral("Name") << QStringLiteral(" Like ") << QStringLiteral("P1") << true;
        QTest::newRow("a number") << QString() << QStringLiteral("ID") << QStringLiteral(">=") << QStringLiteral("550.0") << false;
        QTest::newRow("text after") << QString() << QStringLiteral("Grp") << QStringLiteral(">") << QStringLiteral("w") << false;
        QTest::newRow("sorted, text anywhere")
            << QStringLiteral("Name DESC") << QStringLiteral("Name") << QStringLiteral(" Like ") << QStringLiteral("3") << true;
    }
    void aFilteredListReadsInPieces()
    {
        QFETCH(QString, sort);
        QFETCH(QString, field);
        QFETCH(QString, op);
        QFETCH(QString, value);
        QFETCH(bool, wildcard);
        const std::vector<TFilterTerm> terms{{QString(), field, op, value, wildcard}};
        const QString sql = QStringLiteral("select ID, Grp, Name from T_ReadDemo order by ID");
        TQueryDataSet whole;
        whole.SetSQL(sql);
        QVERIFY(whole.Open());
        whole.FetchAll();
        if (!sort.isEmpty())
            whole.SetSort(sort);
        QVERIFY(whole.SetFilter(QStringLiteral("filter"), terms));
        whole.SetFiltered(true);
        const QList<qlonglong> expected = listedIds(whole);
        QVERIFY(!expected.isEmpty() && expected.size() < kRows);

        TQueryDataSet ds;
        ds.SetSQL(sql);
        QVERIFY(ds.Open());
        if (!sort.isEmpty()) {
            ds.SetSort(sort);
            QTRY_VERIFY(!ds.Sorting());
        }
        QVERIFY(ds.SetFilter(QStringLiteral("filter"), terms));
        ds.SetFiltered(true);
        QVERIFY(!ds.AllFetched());
        ds.FetchAll();
        QCOMPARE(listedIds(ds), expected);
        QCOMPARE(ds.RecordOrderCount(), int(expected.size()));
        // read again with the filter kept: in pieces again
        QVERIFY(ds.Requery());
        QVERIFY(!ds.AllFetched());
        QTRY_VERIFY(!ds.Sorting());
        ds.FetchAll();
        QCOMPARE(listedIds(ds), expected);
        ds.SetFiltered(false);
        ds.FetchAll();
        QCOMPARE(ds.rowCount(), kRows);
    }

    // Ticks of rows are checked by key against the statement: a list half
    // read is not read to its end for it.
    void keysListedAreAskedOfTheStatement_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QStringList>("listed");
        const QStringList numbers{QStringLiteral("1"), QStringLiteral("420"), QStringLiteral("425"), QStringLiteral("450")};
        const QStringList found{QStringLiteral("1"), QStringLiteral("425")};
        QTest::newRow("an integer column") << QStringLiteral("ID") << numbers << found;
        QTest::newRow("a number worked out") << QStringLiteral("ID+0") << numbers << found;
        QTest::newRow("text of leading zeros")
            << QStringLiteral("substr('0000' || ID, -4)")
            << QStringList{QStringLiteral("0001"), QStringLiteral("0420"), QStringLiteral("0425"), QStringLiteral("0450"), QStringLiteral("1")}
            << QStringList{QStringLiteral("0001"), QStringLiteral("0425")};
    }
    void keysListedAreAskedOfTheStatement()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, asked);
        QFETCH(QStringList, listed);
        TQueryDataSet ds;
        ds.SetSQL(QStringLiteral("select %1 as K, Name from T_ReadDemo where ID<? order by ID").arg(key), {450});
        QVERIFY(ds.Open());
        QVERIFY(!ds.AllFetched());
        QVERIFY(otherRuns(QStringLiteral("delete from T_ReadDemo where ID=420")));
        QCOMPARE(ds.KeysListed(QStringLiteral("K"), asked), QSet<QString>(listed.cbegin(), listed.cend()));
        QVERIFY(!ds.AllFetched());
    }

    // A read left stepping (here a query of the test's own), another
    // workstation's commit: the begin is refused as the program's own
    // failure, never another operator saving, and logged once the read is
    // finished; a write in autocommit the same. The check names the read.
    void aStaleReadIsTheProgramsFailure()
    {
        ScriptedMessages msgs;
        const QString stray = QStringLiteral("select ID, Name from T_ReadDemo where ID >");
        QSqlQuery q(Connection());
        QVERIFY(q.prepare(stray + QStringLiteral(" ?")));
        q.addBindValue(0);
        QVERIFY(q.exec() && q.next());
        QVERIFY(otherRuns(QStringLiteral("insert into T_ReadDemo (Grp, Name) values ('x', '他人')")));
        {
            TransactionGuard tx;
            QVERIFY(!tx.started());
            QVERIFY(!LastTransactionBusy());
            QCOMPARE(LastTransactionError(), kStatementFailedText);
            QVERIFY(!WithTransactionReason(QStringLiteral("保存失败")).contains(kDatabaseBusyText));
        }
        const QString insert = QStringLiteral("insert into T_ReadDemo (Grp, Name) values ('x', '本人')");
        QVERIFY(!ExecSQLCmd(insert));
        QCOMPARE(msgs.count(), 1);
        QVERIFY2(msgs.last().text.startsWith(kStatementFailedText), qPrintable(msgs.last().text));
        q.finish();
        // logged with the engine's words once the read is finished
        QTRY_COMPARE(GetValue(QStringLiteral("select count(*) from A_SQLErr where SQLString in (?,?)"),
                              {QStringLiteral("begin immediate"), insert})
                         .toInt(),
                     2);
        const QStringList found = SteppingCheckViolations();
        ClearSteppingCheckViolations();
        QCOMPARE(found.size(), 2);
        QVERIFY2(found.at(0).contains(QStringLiteral("write=begin immediate")), qPrintable(found.at(0)));
        QVERIFY2(found.at(1).contains(QStringLiteral("write=") + insert), qPrintable(found.at(1)));
        for (const QString& line : found)
            QVERIFY2(line.contains(QStringLiteral("still stepping=") + stray), qPrintable(line));
    }

    // Each begin refused for a read left stepping is logged: two refusals in
    // one state of the database, two rows.
    void everyStaleBeginIsLogged()
    {
        ScriptedMessages msgs;
        QSqlQuery q(Connection());
        QVERIFY(q.exec(QStringLiteral("select ID from T_ReadDemo")) && q.next());
        QVERIFY(otherRuns(QStringLiteral("insert into T_ReadDemo (Grp, Name) values ('x', '他人')")));
        for (int i = 0; i < 2; ++i) {
            TransactionGuard tx;
            QVERIFY(!tx.started());
            QCOMPARE(LastTransactionError(), kStatementFailedText);
        }
        q.finish();
        QTRY_COMPARE(GetValue(QStringLiteral("select count(*) from A_SQLErr where SQLString=?"), {QStringLiteral("begin immediate")})
                         .toInt(),
                     2);
        QTest::qWait(300);
        QCOMPARE(GetValue(QStringLiteral("select count(*) from A_SQLErr where SQLString=?"), {QStringLiteral("begin immediate")})
                     .toInt(),
                 2);
        ClearSteppingCheckViolations();
    }

    // The check names a read begun while another read of the connection
    // still steps outside a transaction (it would see that one's old
    // state), and passes a read the test holds open on purpose and a list
    // reading its pieces.
    void theCheckNamesAStaleRead()
    {
        TQueryDataSet ds;
        ds.SetSQL(QStringLiteral("select ID, Name from T_ReadDemo order by ID"));
        QVERIFY(ds.Open());
        QVERIFY(ds.EnsureRow(10));
        {
            const QString own = QStringLiteral("select ID from T_ReadDemo");
            const TestReadHeldOpen held(own);
            QSqlQuery mine(Connection());
            QVERIFY(mine.exec(own) && mine.next());
            QVERIFY(ds.EnsureRow(20));
            QVERIFY(GetValue(QStringLiteral("select count(*) from T_ReadDemo")).toInt() > 0);
        }
        QVERIFY(SteppingCheckViolations().isEmpty());

        const QString lookup = QStringLiteral("select Name from T_ReadDemo where ID=");
        QSqlQuery left(Connection());
        QVERIFY(left.exec(QStringLiteral("select ID from T_ReadDemo order by ID")) && left.next());
        GetValue(lookup + QStringLiteral("?"), {1});
        left.finish();
        const QStringList found = SteppingCheckViolations();
        ClearSteppingCheckViolations();
        QCOMPARE(found.size(), 1);
        QVERIFY2(found.at(0).contains(QStringLiteral("stale read=") + lookup), qPrintable(found.at(0)));
        QVERIFY2(found.at(0).contains(QStringLiteral("still stepping=select ID from T_ReadDemo order by ID")),
                 qPrintable(found.at(0)));
    }
};

CORVANE_TEST_MAIN(TestListReading)
#include "test_list_reading.moc"
