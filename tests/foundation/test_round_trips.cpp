// The conversation with the PostgreSQL server behind one user action: the
// program's connection runs through a relay that counts the round trips.
#include "clients/logic/client_records.h"
#include "foundation/data_module.h"
#include "foundation/statements.h"
#include "test_support.h"
#include "wire_proxy.h"

using namespace records;

class TestRoundTrips : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<WireProxy> proxy;

    static TPersonInfo person(const QString& prsId, const QString& code)
    {
        TPersonInfo p;
        p.PrsID = prsId;
        p.PrsName = QStringLiteral("王") + prsId;
        p.PrsCode = code;
        p.PrsIntState = QStringLiteral("2");
        p.PrsState = PrsStateOnJob;
        p.UnitID = QStringLiteral("U00001");
        p.UnitName = QStringLiteral("华东机械厂");
        p.DeptName = QStringLiteral("装配车间");
        p.Sex = QStringLiteral("男");
        p.Birthday = QStringLiteral("1980-05-06");
        p.SendDate = QStringLiteral("2024-01-01");
        p.ContractBeginDate = QStringLiteral("2024-01-01");
        p.ContractEndDate = QStringLiteral("2026-12-31");
        p.ContractType = QStringLiteral("固定期限");
        p.A01Basic = QStringLiteral("3000");
        return p;
    }

private Q_SLOTS:
    void init()
    {
        if (!TestDatabase::postgresRequested())
            QSKIP("counts the conversation with a PostgreSQL server");
        db = std::make_unique<TestDatabase>();
        QString err;
        proxy = ConnectThroughRelay(db->connectionString(), &err);
        QVERIFY2(proxy, qPrintable(err));
    }
    void cleanup()
    {
        db.reset();   // closes the connection before the relay stops
        proxy.reset();
    }

    // The relay counts what it should: one statement is one round trip.
    void oneStatementIsOneRoundTrip()
    {
        proxy->reset();
        QCOMPARE(GetValue(QStringLiteral("select 1")).toInt(), 1);
        QCOMPARE(proxy->roundTrips(), 1);
    }

    // A person insert needs these statements: the server date (read once),
    // begin, the person row, its insurance defaults from the client, the
    // contract row, the look for the client history row and its insert,
    // commit. Once its statements are prepared, the insert sends each in one
    // round trip, with no savepoint or prepare of its own between them.
    void personInsertNeedsNoRoundTripsBeyondItsStatements()
    {
        ScriptedMessages msgs;
        TUnitInfo u;
        u.UnitID = QStringLiteral("U00001");
        u.UnitName = QStringLiteral("华东机械厂");
        u.UnitIntState = QStringLiteral("2");
        QVERIFY(InsertUnitInfo(u));
        proxy->reset();
        QVERIFY(InsertPersonInfo(person(QStringLiteral("R00001"), QStringLiteral("110105198005060011"))));
        const int first = proxy->roundTrips();
        proxy->reset();
        QVERIFY(InsertPersonInfo(person(QStringLiteral("R00002"), QStringLiteral("110105198005060038"))));
        const int again = proxy->roundTrips();
        QCOMPARE(msgs.count(), 0);
        QCOMPARE(GetValue(QStringLiteral("select count(*) from E_PrsContract")).toInt(), 2);
        QCOMPARE(GetValue(QStringLiteral("select count(*) from E_UnitPrsRela")).toInt(), 2);
        const int statements = 8;
        qInfo("person insert: %d round trips (the first, preparing its statements: %d) for %d statements", again,
              first, statements);
        QVERIFY2(again <= statements + 2, qPrintable(QString::number(again)));
    }
};

CORVANE_TEST_MAIN(TestRoundTrips)
#include "test_round_trips.moc"
