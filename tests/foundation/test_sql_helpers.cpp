#include "foundation/decimal.h"
#include "foundation/dialect.h"
#include "foundation/id_table.h"
#include "foundation/app_path.h"
#include "foundation/statements.h"
#include "foundation/step_failure.h"
#include "foundation/table_statistics.h"
#include "foundation/message_box.h"
#include "foundation/outage.h"
#include "foundation/text_rows.h"
#include "foundation/transactions.h"
#include "foundation/text_helpers.h"
#include "test_support.h"

#include <QProcess>

class TestSqlHelpers : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    static int errRows() { return GetFieldValue(QStringLiteral("select count(*) from A_SQLErr"), QStringLiteral("0")).toInt(); }

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        // the parameter table serves as scratch: start it without its seed rows
        QVERIFY(ExecSQLCmd(QStringLiteral("delete from A_SysPara")));
    }
    void cleanup() { db.reset(); }

    void failingStatementIsShownAndLogged()
    {
        ScriptedMessages msgs;
        const QString bad = QStringLiteral("update no_such_table set x='O''Neil'");
        QVERIFY(!ExecSQLCmd(bad));
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().caption, QStringLiteral("错误！"));
        QCOMPARE(msgs.last().style, 16);
        QVERIFY(msgs.last().text.endsWith(QLatin1Char(':') + bad));
        QCOMPARE(GetFieldValue(QStringLiteral("select SQLString from A_SQLErr"), QString()), bad);
        QCOMPARE(GetFieldValue(QStringLiteral("select OprCode from A_SQLErr"), QString()), QStringLiteral("admin"));
        QVERIFY(!GetFieldValue(QStringLiteral("select ByDate from A_SQLErr"), QString()).isEmpty());

        msgs.clear();
        QVERIFY(!ExecSQLCmd(QString()));
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(errRows(), 2);
    }

    void readersFailSilentlyExceptTheCount()
    {
        ScriptedMessages msgs;
        QCOMPARE(GetFieldValue(QStringLiteral("select nonsense from"), QStringLiteral("d")), QStringLiteral("d"));
        QVERIFY(!RecordExists(QStringLiteral("select nonsense from")));
        QCOMPARE(msgs.count(), 0);
        QCOMPARE(GetRecordCount(QStringLiteral("select nonsense from")), 0);
        QCOMPARE(msgs.count(), 1);
        QVERIFY(msgs.last().text.endsWith(QStringLiteral(":select nonsense from")));
        QCOMPARE(errRows(), 0);  // only ExecSQLCmd logs
    }

    void fieldValueDefaultsForNullEmptyAndNoRow()
    {
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into A_SysPara (SettingName,SettingValue) values (?,?)"), {"a", QVariant()}));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into A_SysPara (SettingName,SettingValue) values (?,?)"), {"b", ""}));
        const QString sql = QStringLiteral("select SettingValue from A_SysPara where SettingName=?");
        QCOMPARE(GetFieldValue(sql, {"a"}, "d"), QStringLiteral("d"));
        QCOMPARE(GetFieldValue(sql, {"b"}, "d"), QStringLiteral("d"));
        QCOMPARE(GetFieldValue(sql, {"c"}, "d"), QStringLiteral("d"));
        QCOMPARE(GetRecordCount(QStringLiteral("select * from A_SysPara")), 2);
        QVERIFY(RecordExists(QStringLiteral("select 1 from A_SysPara where SettingName=?"), {"b"}));
    }

    void textRowsReadWhatAQueryReads()
    {
        // a text, an empty text, NULL, and numbers with and without a fraction
        const QList<QVariant> values{QStringLiteral("李四"), QStringLiteral(""), QVariant(), QStringLiteral("7876.60"),
                                     QStringLiteral("1.0"), QStringLiteral("-12")};
        for (int i = 0; i < values.size(); ++i)
            QVERIFY(ExecSQLCmd(QStringLiteral("insert into A_SysPara (SettingName,SettingValue) values (?,?)"),
                               {QString::number(i), values.at(i)}));
        const QString sql = QStringLiteral("select SettingName,SettingValue,case when SettingName>=? then cast(SettingValue as "
                                           "double precision) end,case when SettingName>=? then cast(cast(SettingValue as "
                                           "double precision) as integer) end from A_SysPara where SettingName<>? order by "
                                           "SettingName");
        const SqlParams params{QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("none")};
        QSqlQuery q(Connection());
        QVERIFY(OpenQuery(q, sql, params));
        TextRows rows(sql, params);
        int n = 0;
        while (rows.next()) {
            QVERIFY(q.next());
            for (int c = 0; c < 4; ++c) {
                QCOMPARE(rows.text(c), q.value(c).toString());
                QCOMPARE(rows.text(c).isNull(), q.value(c).toString().isNull());
            }
            ++n;
        }
        QVERIFY(rows.ok());
        QVERIFY(!q.next());
        QCOMPARE(n, values.size());

        TextRows one(QStringLiteral("select SettingValue from A_SysPara where SettingName=?"), {QStringLiteral("0")});
        QVERIFY(one.next());
        QCOMPARE(one.text(0), QStringLiteral("李四"));
        QVERIFY(!one.next());
        QVERIFY(one.ok());
    }

    void textRowsFailingStatement()
    {
        ScriptedMessages msgs;
        TextRows quiet(QStringLiteral("select nonsense from"), {}, true);
        QVERIFY(!quiet.next());
        QVERIFY(!quiet.ok());
        QVERIFY(!quiet.error().isEmpty());
        QCOMPARE(msgs.count(), 0);
        TextRows shown(QStringLiteral("select x from no_such_table where y=?"), {QStringLiteral("a")});
        QVERIFY(!shown.next());
        QVERIFY(!shown.ok());
        QCOMPARE(msgs.count(), 1);
        QVERIFY(msgs.last().text.endsWith(QStringLiteral(":select x from no_such_table where y=?")));
    }

    void quotesInUserValuesNeverBreakAStatement()
    {
        ScriptedMessages msgs;
        const QString name = QStringLiteral("O'Neil 人力'; delete from A_SysPara; --");
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into A_SysPara (SettingName,SettingValue) values (?,?)"), {"keep", "1"}));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into A_SysPara (SettingName,SettingValue) values (?,?)"), {name, "2"}));
        QCOMPARE(GetFieldValue(QStringLiteral("select SettingValue from A_SysPara where SettingName=?"), {name}, ""),
                 QStringLiteral("2"));
        QCOMPARE(GetRecordCount(QStringLiteral("select * from A_SysPara")), 2);
        QCOMPARE(msgs.count(), 0);
    }

    void failureInsideTransactionKeepsTransactionAndLogRow()
    {
        ScriptedMessages msgs;
        {
            TransactionGuard guard;
            QVERIFY(guard.started());
            QVERIFY(ExecSQLCmd(QStringLiteral("insert into A_SysPara (SettingName) values (?)"), {"first"}));
            QVERIFY(!ExecSQLCmd(QStringLiteral("insert into no_such_table values (1)")));
            // the transaction is still usable after the failure (PostgreSQL too)
            QVERIFY(ExecSQLCmd(QStringLiteral("insert into A_SysPara (SettingName) values (?)"), {"second"}));
            QCOMPARE(GetRecordCount(QStringLiteral("select * from A_SysPara")), 2);
            guard.commit();
        }
        QCOMPARE(GetRecordCount(QStringLiteral("select * from A_SysPara")), 2);
        QCOMPARE(errRows(), 1);

        // a rollback of the caller's work does not take the log row away
        QVERIFY(BeginTrans());
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into A_SysPara (SettingName) values (?)"), {"third"}));
        QVERIFY(!ExecSQLCmd(QStringLiteral("insert into no_such_table values (2)")));
        QVERIFY(RollbackTrans());
        QCOMPARE(GetRecordCount(QStringLiteral("select * from A_SysPara")), 2);
        QCOMPARE(errRows(), 2);
    }

    // A step that fails tells the clerk its own message: the engine's text
    // goes to A_SQLErr with the statement, also out of a transaction that is
    // undone, and no box shows it.
    void aFailedStepLeavesTheEngineTextInTheLogOnly()
    {
        ScriptedMessages msgs;
        const QString bad = QStringLiteral("insert into no_such_table (x) values (?)");
        {
            TransactionGuard tx;
            QVERIFY(tx.started());
            QString error;
            QVERIFY(!ExecStep(bad, {QStringLiteral("1")}, &error));
            QCOMPARE(error, kStatementFailedText);
        }
        QCOMPARE(msgs.count(), 0);
        QCOMPARE(GetFieldValue(QStringLiteral("select SQLString from A_SQLErr"), QString()), bad);
        QVERIFY(GetFieldValue(QStringLiteral("select Err from A_SQLErr"), QString()).contains(QLatin1String("no_such_table")));
        QCOMPARE(StepFailed(QStringLiteral("保存失败"), QStringLiteral("engine words"), QStringLiteral("update x")),
                 QStringLiteral("保存失败"));
        QCOMPARE(errRows(), 2);
        QCOMPARE(GetFieldValue(QStringLiteral("select Err from A_SQLErr where SQLString='update x'"), QString()),
                 QStringLiteral("engine words"));
    }

    // A commit the database refuses (a deferred reference to no row) gives
    // the system's reason; the engine's reason is in A_SQLErr.
    void aRefusedCommitSaysSoInTheSystemsWords()
    {
        ScriptedMessages msgs;
        if (!db->isPostgres())
            QVERIFY(ExecSQLCmd(QStringLiteral("pragma foreign_keys=on")));
        QVERIFY(ExecSQLCmd(QStringLiteral("create table tx_parent (id integer primary key)")));
        QVERIFY(ExecSQLCmd(QStringLiteral("create table tx_child (pid integer references tx_parent (id) deferrable initially deferred)")));
        {
            TransactionGuard tx;
            QVERIFY(ExecSQLCmd(QStringLiteral("insert into tx_child (pid) values (?)"), {99}));
            QVERIFY(!tx.commit());
        }
        QCOMPARE(LastTransactionError(), QStringLiteral("提交事务失败"));
        QCOMPARE(msgs.count(), 0);
        QCOMPARE(GetRecordCount(QStringLiteral("select * from tx_child")), 0);
        const QString logged = GetFieldValue(QStringLiteral("select Err from A_SQLErr where SQLString='commit'"), QString());
        QVERIFY2(logged.contains(QLatin1String("foreign key"), Qt::CaseInsensitive), qPrintable(logged));
        if (!db->isPostgres())
            QVERIFY(ExecSQLCmd(QStringLiteral("pragma foreign_keys=off")));
    }

    void allOrNothingBulkWorkKeepsNothingAfterAFailure()
    {
        ScriptedMessages msgs;
        {
            TransactionGuard guard(TransactionGuard::AllOrNothing);
            QVERIFY(ExecSQLCmd(QStringLiteral("insert into A_SysPara (SettingName) values (?)"), {"a"}));
            QVERIFY(!ExecSQLCmd(QStringLiteral("insert into no_such_table values (1)")));
            QVERIFY(!ExecSQLCmd(QStringLiteral("insert into A_SysPara (SettingName) values (?)"), {"b"}));
            QVERIFY(!guard.commit());
        }
        QCOMPARE(msgs.count(), 1);  // reported once, the rest skipped
        QCOMPARE(GetRecordCount(QStringLiteral("select * from A_SysPara")), 0);
        QCOMPARE(errRows(), 1);
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into A_SysPara (SettingName) values (?)"), {"after"}));
    }

    void nestedGuardRollsBackOnlyItsOwnWork()
    {
        ScriptedMessages msgs;
        TransactionGuard outer;
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into A_SysPara (SettingName) values (?)"), {"outer"}));
        {
            TransactionGuard inner;
            QVERIFY(ExecSQLCmd(QStringLiteral("insert into A_SysPara (SettingName) values (?)"), {"inner"}));
            QVERIFY(!ExecSQLCmd(QStringLiteral("insert into no_such_table values (3)")));
        }  // not committed: rolled back to its savepoint
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into A_SysPara (SettingName) values (?)"), {"outer2"}));
        QVERIFY(outer.commit());
        QCOMPARE(GetFieldValue(QStringLiteral("select count(*) from A_SysPara"), QString()), QStringLiteral("2"));
        QVERIFY(!InTransaction());
        QVERIFY(!CommitTrans());  // no open transaction
    }

    void dialectExpressionsAgreeWithCode()
    {
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into A_SysPara (SettingName,SettingValue) values (?,?)"),
                           {"m", "200811"}));
        for (int n : {-13, -1, 0, 1, 2, 14}) {
            const QString sql = QStringLiteral("select ") + SqlMonthAddExpr(QStringLiteral("SettingValue"), n) +
                                QStringLiteral(" from A_SysPara where SettingName='m'");
            QCOMPARE(GetFieldValue(sql, QString()), IncMonthStr(QStringLiteral("200811"), n));
        }
        const QString diff = QStringLiteral("select ") +
                             SqlMonthDiffExpr(QStringLiteral("'200711'"), QStringLiteral("SettingValue")) +
                             QStringLiteral(" from A_SysPara where SettingName='m'");
        QCOMPARE(GetFieldValue(diff, QString()), QStringLiteral("12"));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into A_SysPara (SettingName,SettingValue) values (?,?)"),
                           {"id", "110105490101003"}));
        QCOMPARE(GetFieldValue(QStringLiteral("select ") + SqlIDCard15To18(QStringLiteral("SettingValue")) +
                                   QStringLiteral(" from A_SysPara where SettingName='id'"),
                               QString()),
                 IDCard15To18(QStringLiteral("110105490101003")));
        // a 15-character value that is not all digits, and other lengths, stay
        // as they are; one update over them and a valid number succeeds
        int n = 0;
        for (const char* id : {"11010549010100X", "1101054901 1003", "110105490101", "110105194901010035"})
            QVERIFY(ExecSQLCmd(QStringLiteral("insert into A_SysPara (SettingName,SettingValue) values (?,?)"),
                               {QStringLiteral("odd%1").arg(++n), QString::fromLatin1(id)}));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into A_SysPara (SettingName,SettingValue) values (?,?)"),
                           {"oddvalid", "110105490101003"}));
        QVERIFY(ExecSQLCmd(QStringLiteral("update A_SysPara set SettingTitle=") +
                           SqlIDCard15To18(QStringLiteral("SettingValue")) +
                           QStringLiteral(" where SettingName like 'odd%'")));
        QCOMPARE(GetRecordCount(QStringLiteral("select 1 from A_SysPara where SettingName like 'odd%' and "
                                               "SettingTitle=SettingValue")),
                 4);
        QCOMPARE(GetFieldValue(QStringLiteral("select SettingTitle from A_SysPara where SettingName='oddvalid'"),
                               QString()),
                 IDCard15To18(QStringLiteral("110105490101003")));
        QCOMPARE(GetFieldValue(QStringLiteral("select ") + SqlIsNullExpr(QStringLiteral("SettingTitle")) +
                                   QStringLiteral(" || 'x' from A_SysPara where SettingName='id'"),
                               QString()),
                 QStringLiteral("x"));
        QCOMPARE(GetServerDate(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(GetServerMonth(), QDate::currentDate().toString(QStringLiteral("yyyyMM")));
    }

    // Ten thousand amounts of 0.10 add up to exactly 1000.00 on both engines
    // (a plain sum over SQLite's floating values does not).
    void moneySumIsExact()
    {
        QVERIFY(ExecSQLCmd(QStringLiteral("create table money_rows (amount numeric(18,2))")));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into money_rows (amount) with recursive n(i) as (select 1 union all "
                                          "select i+1 from n where i<10000) select 0.10 from n")));
        QCOMPARE(MoneyFromVariant(GetValue(QStringLiteral("select ") + SqlMoneySum(QStringLiteral("amount")) +
                                           QStringLiteral(" from money_rows")))
                     .toString(),
                 QStringLiteral("1000.00"));
        // no rows: NULL, as a plain sum
        QVERIFY(GetValue(QStringLiteral("select ") + SqlMoneySum(QStringLiteral("amount")) +
                         QStringLiteral(" from money_rows where 1=0"))
                    .isNull());
    }

    // A table the server never analysed is analysed before a read that
    // names it (mixed-case names as the code writes them); one with
    // statistics is left alone, also after a step that grew it by less
    // than a tenth. SQLite: nothing to do.
    void neverAnalysedTablesAreAnalysedOnce()
    {
        // autovacuum kept off the table: its own analysis would change the
        // counts read here at any moment
        QVERIFY(ExecSQLCmd(QStringLiteral("create table Fresh_Rows (PrsID varchar(20))") +
                           (IsPostgres() ? QStringLiteral(" with (autovacuum_enabled=false)") : QString())));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into Fresh_Rows (PrsID) with recursive n(i) as (select 1 union all "
                                          "select i+1 from n where i<2000) select 'P' || i from n")));
        QVERIFY(AnalyseOutdated({QStringLiteral("Fresh_Rows"), QStringLiteral("No_Such_Table")}));
        if (!IsPostgres())
            return;
        const QString rows = QStringLiteral("select reltuples from pg_class where relname='fresh_rows'");
        QCOMPARE(GetValue(rows).toDouble(), 2000.0);
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into Fresh_Rows (PrsID) values ('P0')")));
        QVERIFY(AnalyseOutdated({QStringLiteral("Fresh_Rows")}));
        QCOMPARE(GetValue(rows).toDouble(), 2000.0);   // analysed before: not again
        // a step's rows are analysed once they are a tenth of the table's
        QVERIFY(AnalyseFilledTables({QStringLiteral("Fresh_Rows")}, 199));
        QCOMPARE(GetValue(rows).toDouble(), 2000.0);
        QVERIFY(AnalyseFilledTables({QStringLiteral("Fresh_Rows")}, 200));
        QCOMPARE(GetValue(rows).toDouble(), 2001.0);
        // grown to twice its rows since: the statistics still hold
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into Fresh_Rows (PrsID) select PrsID from Fresh_Rows")));
        QVERIFY(AnalyseOutdated({QStringLiteral("Fresh_Rows")}));
        QCOMPARE(GetValue(rows).toDouble(), 2001.0);
        // grown several times over since its last analysis (a month's rows
        // added to a table analysed before them): analysed again
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into Fresh_Rows (PrsID) select PrsID from Fresh_Rows")));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into Fresh_Rows (PrsID) select PrsID from Fresh_Rows")));
        QVERIFY(AnalyseOutdated({QStringLiteral("Fresh_Rows")}));
        QCOMPARE(GetValue(rows).toDouble(), 16008.0);
    }

    // An id table used again and again in one connection (as a window's
    // steps use it all day) holds no more pages in its 40th use than in its
    // first, a use undone with its transaction among them; each use sees
    // only its own ids.
    void idTableKeepsItsSizeInALongConnection()
    {
        QList<QVariant> ids;
        for (int i = 1; i <= 1000; ++i)
            ids << i;
        const QString size = IsPostgres() ? QStringLiteral("select pg_total_relation_size('t_kept_ids')")
                                          : QStringLiteral("pragma temp.page_count");
        qlonglong first = 0, last = 0;
        for (int use = 1; use <= 40; ++use) {
            TransactionGuard tx;
            QString error;
            QVERIFY2(idtable::Write(QStringLiteral("t_kept_ids"), ids, &error), qPrintable(error));
            QCOMPARE(GetValue(QStringLiteral("select count(*) from t_kept_ids")).toInt(), 1000);
            (use == 1 ? first : last) = GetValue(size).toLongLong();
            if (use % 10 == 5)
                continue;   // undone: the transaction rolls back
            QVERIFY2(idtable::Drop(QStringLiteral("t_kept_ids"), &error), qPrintable(error));
            QVERIFY(tx.commit());
        }
        QVERIFY(first > 0);
        QCOMPARE(last, first);
    }

    void shellOpenReportsAMissingFile()
    {
        ScriptedMessages msgs;
        QVERIFY(!ShellOpenFile(GetAppPath() + QStringLiteral("nothing-here.doc")));
        QCOMPARE(msgs.last().text, QStringLiteral("错误:没有找到文件"));
        QVERIFY(!ShellOpenFile(GetAppPath() + QStringLiteral("no/dir/x.doc")));
        QCOMPARE(msgs.last().text, QStringLiteral("错误: 目录错误"));
    }

    // The server goes away under the running program: the connection is
    // opened again with one message and the action goes on. By default the
    // server ends this connection's session; CORVANE_TEST_PG_RESTART holds a
    // command that restarts the whole server instead (run alone, by hand).
    void lostServerConnectionComesBackAfterOneMessage()
    {
        if (!db->isPostgres())
            QSKIP("a server connection");
        const auto loseConnection = [] {
            const QString restart = qEnvironmentVariable("CORVANE_TEST_PG_RESTART");
            if (!restart.isEmpty()) {
                QCOMPARE(QProcess::execute(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), restart}), 0);
                return;
            }
            const QString pid = GetFieldValue(QStringLiteral("select pg_backend_pid()"), QString());
            QVERIFY(PgTestAdminExec(QStringLiteral("select pg_terminate_backend(%1)").arg(pid.toInt())));
            QTest::qWait(100);
        };
        const QString insert = QStringLiteral("insert into A_SysPara (SettingName,SettingValue) values (?,?)");
        QVERIFY(ExecSQLCmd(insert, {QStringLiteral("a"), QStringLiteral("1")}));  // a prepared statement
        ScriptedMessages msgs;

        loseConnection();
        QCOMPARE(GetRecordCount(QStringLiteral("select * from A_SysPara")), 1);
        QCOMPARE(msgs.count(), 1);
        QVERIFY(msgs.last().text.contains(QStringLiteral("已重新连接")));
        QVERIFY(ExecSQLCmd(insert, {QStringLiteral("b"), QStringLiteral("2")}));
        QCOMPARE(msgs.count(), 1);

        // an action that starts with its transaction
        loseConnection();
        {
            TransactionGuard tx;
            QVERIFY(tx.started());
            QVERIFY(ExecSQLCmd(insert, {QStringLiteral("c"), QStringLiteral("3")}));
            QVERIFY(tx.commit());
        }
        QCOMPARE(msgs.count(), 2);

        // lost in the middle of a transaction: its work is gone, its commit
        // names the reason, and the next action works
        {
            TransactionGuard tx;
            QVERIFY(ExecSQLCmd(insert, {QStringLiteral("d"), QStringLiteral("4")}));
            loseConnection();
            QVERIFY(!ExecSQLCmd(insert, {QStringLiteral("e"), QStringLiteral("5")}));
            QCOMPARE(msgs.count(), 3);
            QVERIFY(!ExecSQLCmd(insert, {QStringLiteral("f"), QStringLiteral("6")}));  // refused, no more boxes
            QCOMPARE(msgs.count(), 3);
            QVERIFY(!tx.commit());
            QVERIFY(LastTransactionError().contains(QStringLiteral("连接已中断")));
        }
        QCOMPARE(GetFieldValue(QStringLiteral("select count(*) from A_SysPara"), QString()), QStringLiteral("3"));
        QVERIFY(ExecSQLCmd(insert, {QStringLiteral("g"), QStringLiteral("7")}));
        QCOMPARE(msgs.count(), 3);
    }

    // The server is still away when the next action runs: that action fails
    // with one message (its own failure messages stay unshown), every later
    // one tries to open the connection again and fails quietly while the
    // status notice says the connection is retried, and work goes on as soon
    // as the server takes connections.
    void serverStillAwayThenBackAllowsTheNextAction()
    {
        if (!db->isPostgres())
            QSKIP("a server connection");
        const QString name = GetFieldValue(QStringLiteral("select current_database()"), QString());
        const auto setAway = [&name](bool away) {
            QVERIFY(PgTestAdminExec(QStringLiteral("alter database %1 with allow_connections %2")
                                        .arg(name, away ? QStringLiteral("false") : QStringLiteral("true"))));
        };
        const QString insert = QStringLiteral("insert into A_SysPara (SettingName,SettingValue) values (?,?)");
        QVERIFY(ExecSQLCmd(insert, {QStringLiteral("a"), QStringLiteral("1")}));
        ScriptedMessages msgs;
        setAway(true);
        const QString pid = GetFieldValue(QStringLiteral("select pg_backend_pid()"), QString());
        QVERIFY(PgTestAdminExec(QStringLiteral("select pg_terminate_backend(%1)").arg(pid.toInt())));
        QTest::qWait(100);

        QList<bool> notices;
        SetOutageNotice([&notices](bool away) { notices << away; });
        QVERIFY(!ExecSQLCmd(insert, {QStringLiteral("b"), QStringLiteral("2")}));
        QCOMPARE(msgs.count(), 1);
        QVERIFY(msgs.last().text.contains(QStringLiteral("重新连接失败")));
        QVERIFY(ServerAway());
        QCOMPARE(notices, QList<bool>{true});
        MsgBox(QStringLiteral("保存失败，本次操作未做任何修改！"), QStringLiteral("错误！"), MB_OK | MB_ICONSTOP);
        QCOMPARE(msgs.count(), 1);
        QCoreApplication::processEvents();   // the action ends
        // still away: each later action tries again and fails quietly
        QVERIFY(!ExecSQLCmd(insert, {QStringLiteral("c"), QStringLiteral("3")}));
        {
            TransactionGuard tx;
            QVERIFY(!tx.started());
            QVERIFY(LastTransactionError().contains(QStringLiteral("重新连接失败")));
        }
        MsgBox(QStringLiteral("审核失败，请稍候重试！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        QCOMPARE(msgs.count(), 1);
        QCoreApplication::processEvents();
        // what an action says before it meets the database is said
        MsgBox(QStringLiteral("请先选择单位名称！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        QCOMPARE(msgs.count(), 2);
        QCOMPARE(notices, QList<bool>{true});

        setAway(false);
        QVERIFY(ExecSQLCmd(insert, {QStringLiteral("d"), QStringLiteral("4")}));
        QVERIFY(!ServerAway());
        QCOMPARE(notices, (QList<bool>{true, false}));
        SetOutageNotice({});
        {
            TransactionGuard tx;
            QVERIFY(tx.started());
            QVERIFY(ExecSQLCmd(insert, {QStringLiteral("e"), QStringLiteral("5")}));
            QVERIFY(tx.commit());
        }
        QCOMPARE(GetFieldValue(QStringLiteral("select count(*) from A_SysPara where SettingName in ('a','d','e')"),
                               QString()),
                 QStringLiteral("3"));
        QCOMPARE(msgs.count(), 2);
    }
};

CORVANE_TEST_MAIN(TestSqlHelpers)
#include "test_sql_helpers.moc"
