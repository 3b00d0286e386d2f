// On SQLite a statement that still steps through its rows keeps the
// program's connection on the state of the database it began in. A list
// reads its rest once its first screen is shown, and is read to its end
// before the program writes; a read nobody settles is found by the test
// check and, when it keeps a transaction from starting, is not told as
// another operator saving.
#include "forms/grid/query_dataset.h"
#include "foundation/message_box.h"
#include "foundation/open_reads.h"
#include "foundation/statements.h"
#include "foundation/step_failure.h"
#include "foundation/transactions.h"
#include "stepping_check.h"
#include "test_support.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {
const int kRows = 1000;
const QString kList = QStringLiteral("select ID, Name from T_ReadDemo");
const char* const kOther = "another workstation";

int programCount() { return GetValue(QStringLiteral("select count(*) from T_ReadDemo")).toInt(); }

// A write of another workstation, committed on a connection of its own.
bool otherInserts(const QString& name)
{
    QSqlQuery q(QSqlDatabase::database(QLatin1String(kOther)));
    q.prepare(QStringLiteral("insert into T_ReadDemo (Name) values (?)"));
    q.addBindValue(name);
    return q.exec();
}

// A read the settling does not know, let go of on the second settling only.
QSqlQuery* strayRead = nullptr;
int settlings = 0;
void settleStrayOnSecondCall()
{
    if (++settlings == 2 && strayRead)
        strayRead->finish();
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
            QSKIP("a read holding its state is SQLite's (PostgreSQL's lists read on a connection of their own)");
        db = std::make_unique<TestDatabase>();
        QVERIFY(ExecSQLCmd(QStringLiteral("create table T_ReadDemo (ID integer primary key, Name varchar(20))")));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into T_ReadDemo (Name) with recursive n(i) as "
                                          "(select 1 union all select i+1 from n where i<%1) select 'p' || i from n")
                               .arg(kRows)));
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(kOther));
        other.setDatabaseName(Connection().databaseName());
        QVERIFY(other.open());
    }
    void cleanup()
    {
        QSqlDatabase::removeDatabase(QLatin1String(kOther));
        db.reset();
    }

    // A list longer than its first read, another workstation's commit: the
    // program sees it and starts its transaction (or writes in autocommit)
    // at once, whether the event loop ran meanwhile or not; the list gets
    // every row of the state it was opened on.
    void aListLeavesNoOldStateBehind_data()
    {
        QTest::addColumn<bool>("eventLoop");
        QTest::addColumn<bool>("transaction");
        QTest::newRow("shown, then a transaction") << true << true;
        QTest::newRow("at once a transaction") << false << true;
        QTest::newRow("at once a write in autocommit") << false << false;
    }
    void aListLeavesNoOldStateBehind()
    {
        QFETCH(bool, eventLoop);
        QFETCH(bool, transaction);
        ScriptedMessages msgs;
        TQueryDataSet ds;
        ds.SetSQL(kList);
        QVERIFY(ds.Open());
        QVERIFY(ds.LoadedCount() < kRows);
        QVERIFY(otherInserts(QStringLiteral("他人")));
        if (eventLoop) {
            QTRY_VERIFY(ds.AllFetched());
            QCOMPARE(programCount(), kRows + 1);
        }
        if (transaction) {
            TransactionGuard tx;
            QVERIFY2(tx.started(), qPrintable(LastTransactionError()));
            QVERIFY(ExecSQLCmd(QStringLiteral("insert into T_ReadDemo (Name) values ('本人')")));
            QVERIFY(tx.commit());
        } else {
            QVERIFY(ExecSQLCmd(QStringLiteral("insert into T_ReadDemo (Name) values ('本人')")));
        }
        QCOMPARE(msgs.count(), 0);
        QCOMPARE(programCount(), kRows + 2);
        QTRY_VERIFY(ds.AllFetched());
        QCOMPARE(ds.rowCount(), kRows);   // the state it was opened on
        QCOMPARE(ds.Value(kRows - 1, 1).toString(), QStringLiteral("p%1").arg(kRows));
    }

    // A read the program's settling does not know (here a query of the
    // test's own) keeps the begin from its write lock: the check names it,
    // and the refusal is the program's fault, never another operator
    // saving. Settled at the begin's one retry, the transaction starts.
    void aStrayReadIsNamedAndNotToldAsBusy_data()
    {
        QTest::addColumn<bool>("settledAtRetry");
        QTest::newRow("settled at the retry") << true;
        QTest::newRow("never settled") << false;
    }
    void aStrayReadIsNamedAndNotToldAsBusy()
    {
        QFETCH(bool, settledAtRetry);
        const QString stray = QStringLiteral("select ID, Name from T_ReadDemo where ID >");
        QSqlQuery q(Connection());
        QVERIFY(q.prepare(stray + QStringLiteral(" ?")));
        q.addBindValue(0);
        QVERIFY(q.exec() && q.next());
        QVERIFY(otherInserts(QStringLiteral("他人")));
        settlings = 0;
        strayRead = settledAtRetry ? &q : nullptr;
        AddOpenReadSettler(settleStrayOnSecondCall);
        {
            TransactionGuard tx;
            QCOMPARE(tx.started(), settledAtRetry);
            QCOMPARE(settlings, 2);
            QVERIFY(!LastTransactionBusy());
            if (settledAtRetry) {
                QVERIFY(tx.commit());
            } else {
                QCOMPARE(LastTransactionError(), QStringLiteral("无法开始事务"));
                QVERIFY(!WithTransactionReason(QStringLiteral("保存失败")).contains(kDatabaseBusyText));
            }
        }
        strayRead = nullptr;
        q.finish();
        // the refusal that the retry mended is logged as the program's fault
        QCOMPARE(GetValue(QStringLiteral("select count(*) from A_SQLErr where SQLString='begin immediate'")).toInt(),
                 settledAtRetry ? 1 : 0);
        // the check names the read that was left stepping at the begin
        const QStringList found = SteppingCheckViolations();
        ClearSteppingCheckViolations();
        QCOMPARE(found.size(), 1);
        QVERIFY2(found.at(0).contains(QStringLiteral("write=begin immediate")), qPrintable(found.at(0)));
        QVERIFY2(found.at(0).contains(QStringLiteral("still stepping=") + stray), qPrintable(found.at(0)));
    }

    // The check names a write in autocommit made while a read steps, and
    // passes a list the program settles itself and a read finished.
    void theCheckNamesWhatTheSettlingMisses()
    {
        ScriptedMessages msgs;
        const QString insert = QStringLiteral("insert into T_ReadDemo (Name) values ('本人')");
        TQueryDataSet ds;
        ds.SetSQL(kList);
        QVERIFY(ds.Open());
        QVERIFY(!ds.AllFetched());
        {
            QSqlQuery read(Connection());
            QVERIFY(read.exec(QStringLiteral("select Name from T_ReadDemo")) && read.next());
            read.finish();
            QVERIFY(ExecSQLCmd(insert));
        }
        QVERIFY(SteppingCheckViolations().isEmpty());
        QVERIFY(ds.AllFetched());

        {
            // a read the test holds open on purpose is told apart
            const QString own = QStringLiteral("select ID from T_ReadDemo");
            const TestReadHeldOpen held(own);
            QSqlQuery mine(Connection());
            QVERIFY(mine.exec(own) && mine.next());
            QVERIFY(ExecSQLCmd(insert));
        }
        QVERIFY(SteppingCheckViolations().isEmpty());

        QSqlQuery left(Connection());
        QVERIFY(left.exec(QStringLiteral("select Name from T_ReadDemo")) && left.next());
        QVERIFY(ExecSQLCmd(insert));
        left.finish();
        const QStringList found = SteppingCheckViolations();
        ClearSteppingCheckViolations();
        QCOMPARE(found.size(), 1);
        QVERIFY2(found.at(0).contains(QStringLiteral("write=") + insert), qPrintable(found.at(0)));
        QVERIFY2(found.at(0).contains(QStringLiteral("still stepping=select Name from T_ReadDemo")), qPrintable(found.at(0)));
        QCOMPARE(msgs.count(), 0);
    }
};

CORVANE_TEST_MAIN(TestListReading)
#include "test_list_reading.moc"
