/*
 * Runs the personal-client logic against a real database and checks both the returned result and
 * the rows left behind. Each test starts on a new TestDatabase holding three service types, so
 * ids, counts and selects without a condition are predictable. Starting rows are written directly
 * with SQL, past the code under test, while clients and services built by entry() and service() go
 * through SavePersonalClient. An empty first argument makes that call an add, a row ID makes it a
 * change, and it reports through an enum plus the client number and an error text.
 */
#include "accounts/logic/service_types.h"
#include "clients/logic/personal_clients.h"
#include "foundation/decimal.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "setup_exec.h"
#include "test_support.h"

using namespace personal;
using namespace prsstore;

// Personal-agency clients: the list's search, stopping a service, and the
// save of a client with its services and materials, on the database.
class TestPersonalClients : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    static QString text(const QString& sql, const SqlParams& params = {}) { return GetValue(sql, params).toString(); }
    static int count(const QString& sql, const SqlParams& params = {}) { return GetValue(sql, params).toInt(); }
    // Writes a client past SavePersonalClient, filling columns that entry() does not hold with
    // known values, so that a later change can be checked for leaving them alone. PrsA03Code is
    // derived from the client number, P000003 giving SP000003, which the insurance search relies
    // on. The returned row ID is the key a change is saved under.
    static qint64 addClient(const QString& prsId, const QString& name, const QString& code, const QString& state)
    {
        SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,PrsCode,PrsCode18,PrsState,boolPersonal,PrsA03Code,"
                                  "A01Basic,A01UnitRate,A01SubType,UnitA02Code,EmpCode,AccountName,ManageFee,ArchCode) "
                                  "values (?,?,?,?,?,'1',?,3000.50,0.2,'城镇','K02','E9','王户',80,'G-00001')"),
                   {prsId, name, code, code, state, QStringLiteral("S") + prsId});
        return GetValue(QStringLiteral("select ID from E_UnitPerson where PrsID=?"), {prsId}).toLongLong();
    }
    // The values are keyed by column name, while the work age travels in a field of its own. The 3
    // and the boolA01 of 1 set here are the last two characters of the joined text the add test
    // expects.
    static TPersonalEntry entry(const QString& name, const QString& code)
    {
        TPersonalEntry e;
        e.values.insert(QStringLiteral("PrsName"), name);
        e.values.insert(QStringLiteral("PrsCode"), code);
        e.values.insert(QStringLiteral("Sex"), QStringLiteral("女"));
        e.values.insert(QStringLiteral("boolA01"), QStringLiteral("1"));
        e.values.insert(QStringLiteral("ArchCode"), QStringLiteral("G-00001"));
        e.workAge = 3;
        return e;
    }
    // Leaves the row id of the service unset, which makes the save insert it. A caller that means
    // a stored row must set the id itself, as the change test does for S1. The name built here
    // equals the one init() stores for the type.
    static TPersonalService service(const QString& id, const QString& standard)
    {
        TPersonalService s;
        s.serviceId = id;
        s.serviceName = QStringLiteral("服务") + id;
        s.standard = standard;
        s.firstMonth = QStringLiteral("202601");
        return s;
    }
    // Returns the client numbers in the order the query yields them, and the callers compare that
    // order too. A query that does not open gives an empty list, so the cases that expect hits
    // also show that the statement runs.
    static QStringList listed(const SqlFragment& q)
    {
        QStringList ids;
        QSqlQuery rows(Connection());
        if (OpenQuery(rows, q.sql, q.params))
            while (rows.next())
                ids << rows.value(QStringLiteral("PrsID")).toString();
        return ids;
    }

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        // The operator is global state that outlives a test, so it is reset before the two fields
        // are set. The name is expected later in ByOprName of a stored service.
        OperatorInfo = TOperatorInfo();
        OperatorInfo.OprCode = QStringLiteral("admin");
        OperatorInfo.OprName = QStringLiteral("张专员");
        // the types the entries contract
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into D_Service (ServiceID,ServiceName,Standard) values "
                                          "('S1','服务S1',10),('S2','服务S2',20),('S3','服务S3',30)")));
    }
    // QtTest calls this after every test, also a failed one, so one test's database is gone before
    // init() creates the next.
    void cleanup() { db.reset(); }

    // A service chosen in the entry before another clerk deleted its type is
    // refused with the charges' message, and nothing of the save is kept; a
    // service of a type still there is stored beside it in the same entry.
    void aServiceOfADeletedTypeIsRefused()
    {
        TPersonalEntry e = entry(QStringLiteral("新客户"), QStringLiteral("110105850317001"));
        // The valid service stands before the one whose type is about to go, so a save that stored
        // services one by one without undoing them would leave S1 behind and fail the counts
        // below.
        e.services = {service(QStringLiteral("S1"), QStringLiteral("12")), service(QStringLiteral("S3"), QStringLiteral("30"))};
        // The type is deleted after the entry was filled, which is the order of events when a
        // second clerk works at the same time. The save has to look at the stored types, not at
        // the entry.
        QVERIFY(servicetype::DeleteServiceType(GetValue(QStringLiteral("select ID from D_Service where ServiceID='S3'"))).ok);
        QString prsId, error;
        QCOMPARE(SavePersonalClient(QString(), e, &prsId, &error), TPersonalSave::Refused);
        QCOMPARE(error, QStringLiteral("服务类型“服务S3”已经被删除，不能保存收费记录，请移除此项后重试！"));
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPerson")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from E_PrsService")), 0);

        // Only S3, the last element, is dropped. The rest of the entry is saved unchanged, which
        // shows that the refusal was due to that service alone.
        e.services.pop_back();
        QCOMPARE(SavePersonalClient(QString(), e, &prsId, &error), TPersonalSave::Saved);
        QCOMPARE(text(QStringLiteral("select ServiceID from E_PrsService where PrsID=?"), {prsId}), QStringLiteral("S1"));
    }

    // The list holds every personal client; a search keeps those on the
    // job; an insurance number of any kind matches; a typed "%" is a character.
    void searchFindsPersonalClients()
    {
        addClient(QStringLiteral("P000001"), QStringLiteral("王%一"), QStringLiteral("110105198503170011"), QStringLiteral("在职"));
        addClient(QStringLiteral("P000002"), QStringLiteral("王二"), QStringLiteral("110105198503170022"), QStringLiteral("离职"));
        addClient(QStringLiteral("P000003"), QStringLiteral("李三"), QStringLiteral("110105198503170033"), QStringLiteral("在职"));
        // A person of a company, with no boolPersonal set. He is on the job and his name starts
        // with 王, so he would turn up both in the full list and in the search for 王 if the queries
        // did not filter on personal clients.
        QVERIFY(SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,PrsState,UnitID) values "
                                          "('P000004','王四','在职','U00001')")));
        // Four persons are stored and three are expected: the list includes P000002, who has left,
        // but not P000004.
        QCOMPARE(listed(PersonalListSql()).size(), 3);
        // An empty field sets no condition, so the first case returns both clients on the job. The
        // "_" case matters most: taken as a wildcard it would match both of them, taken as a
        // character it matches nobody. The number typed in the fifth case is the first 17 digits
        // of P000001; P000002 already differs at the 17th, with a 2 instead of a 1.
        struct {
            const char* name;
            const char* code;
            const char* insure;
            QStringList found;
        } cases[] = {{"", "", "", {"P000001", "P000003"}},
                     {"王", "", "", {"P000001"}},
                     {"王%", "", "", {"P000001"}},
                     {"_", "", "", {}},
                     {"", "11010519850317001", "", {"P000001"}},
                     {"", "", "SP000003", {"P000003"}}};
        for (const auto& c : cases) {
            TPersonalFinder f;
            f.prsName = QString::fromUtf8(c.name);
            f.prsCode = QLatin1String(c.code);
            f.insureCode = QLatin1String(c.insure);
            QVERIFY2(listed(PersonalSearchSql(f)) == c.found, c.name);
        }
    }

    // A stopped service cannot be stopped again, also when the list still
    // shows it running.
    void serviceStopsOnce()
    {
        QVERIFY(SetupExec(QStringLiteral("insert into E_PrsService (PrsID,ServiceID,state) values ('P000001','S1','正常')")));
        // The table holds a single row here, so no condition is needed to find its ID.
        const qint64 id = GetValue(QStringLiteral("select ID from E_PrsService")).toLongLong();
        QString error;
        QCOMPARE(StopPersonalService(id, &error), TServiceStop::Stopped);
        QCOMPARE(text(QStringLiteral("select state from E_PrsService")), QStringLiteral("终止"));
        // The second call passes the same ID and nothing about the state, so the answer has to
        // come from the stored row.
        QCOMPARE(StopPersonalService(id, &error), TServiceStop::AlreadyStopped);
    }

    // 删除 of a service removes its row once; the list still showing a row
    // another clerk deleted is told so, and nothing else is touched.
    void serviceDeletesOnce()
    {
        // Both services belong to the same client, so the S2 row shows that the delete goes by row
        // and not by client.
        QVERIFY(SetupExec(QStringLiteral("insert into E_PrsService (PrsID,ServiceID,state) values ('P000001','S1','正常'),"
                                          "('P000001','S2','正常')")));
        const qint64 id = GetValue(QStringLiteral("select ID from E_PrsService where ServiceID='S1'")).toLongLong();
        QString message;
        QVERIFY(DeletePersonalService(id, &message));
        QVERIFY(!DeletePersonalService(id, &message));
        QCOMPARE(message, QStringLiteral("选中的记录已被他人删除，本次操作未做任何修改！"));
        QCOMPARE(text(QStringLiteral("select ServiceID from E_PrsService")), QStringLiteral("S2"));
    }

    // An add stores a personal client on the job with its services and the
    // ticked materials; the same name and number again is refused, the same
    // number with another name is accepted.
    void addStoresClientServicesAndMaterials()
    {
        TPersonalEntry e = entry(QStringLiteral("新客户"), QStringLiteral("110105850317001"));
        e.services = {service(QStringLiteral("S1"), QStringLiteral("120.50"))};
        // A material in the entry counts as ticked; the add must turn it into a B_PrsArch row with
        // boolSubmit set.
        e.materials = {{QStringLiteral("01"), QStringLiteral("履历材料"), QStringLiteral("0"), QString()}};
        QString prsId, error;
        QCOMPARE(SavePersonalClient(QString(), e, &prsId, &error), TPersonalSave::Saved);
        // The client number is handed back through the pointer. In an empty table the first one is
        // P000001.
        QCOMPARE(prsId, QStringLiteral("P000001"));
        // The entry held the 15-digit number 110105850317001. The save stores 18 characters: 19
        // goes in after the sixth digit, giving 11010519850317001, whose weighted sum is 189; 189
        // modulo 11 is 2, which stands for the check character X. The leading 1 and 在职 are not in
        // the entry either.
        QCOMPARE(text(QStringLiteral("select boolPersonal||PrsState||PrsCode||WorkAge||boolA01 from E_UnitPerson where PrsID=?"),
                      {prsId}),
                 QStringLiteral("1在职11010519850317001X31"));
        QCOMPARE(text(QStringLiteral("select ServiceID||state||FirstMonth||ByOprName from E_PrsService where PrsID=?"), {prsId}),
                 QStringLiteral("S1正常202601张专员"));
        QCOMPARE(MoneyFromVariant(GetValue(QStringLiteral("select Standard from E_PrsService"))).toString(2),
                 QStringLiteral("120.50"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsArch where PrsID=? and boolSubmit='1'"), {prsId}), 1);

        // The number is now typed in its 18-character form, while the first client was entered
        // with 15 digits. The first case is a duplicate only because the comparison works on the
        // converted number.
        const struct {
            const char* name;
            TPersonalSave result;
        } again[] = {{"新客户", TPersonalSave::Duplicate}, {"别人", TPersonalSave::Saved}};
        for (const auto& c : again) {
            QString next;
            QCOMPARE(SavePersonalClient(QString(), entry(QString::fromUtf8(c.name), QStringLiteral("11010519850317001X")),
                                        &next, &error),
                     c.result);
        }
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPerson")), 2);
    }

    // A change writes the form's columns only: the bases, rates, sub-types,
    // client codes, EmpCode, AccountName and ManageFee stay; a change
    // registers no material; removed services go, edited ones are rewritten.
    void changeKeepsWhatTheFormDoesNotHold()
    {
        // The client has left. An add stores 在职, so finding 离职 afterwards shows that a change does
        // not set the state again.
        const qint64 id = addClient(QStringLiteral("P000001"), QStringLiteral("王一"), QStringLiteral("110105198503170011"),
                                    QStringLiteral("离职"));
        QVERIFY(SetupExec(QStringLiteral("insert into E_PrsService (PrsID,ServiceID,state,Standard) values "
                                          "('P000001','S1','正常',10),('P000001','S2','正常',20)")));
        const qint64 s1 = GetValue(QStringLiteral("select ID from E_PrsService where ServiceID='S1'")).toLongLong();
        const qint64 s2 = GetValue(QStringLiteral("select ID from E_PrsService where ServiceID='S2'")).toLongLong();
        TPersonalEntry e = entry(QStringLiteral("王一改"), QStringLiteral("110105198503170011"));
        TPersonalService kept = service(QStringLiteral("S1"), QStringLiteral("15"));
        // The id ties this service to its stored row, so its standard goes from 10 to 15 in place.
        // S3 has no id and is inserted, and S2 is named for removal by its row ID.
        kept.id = s1;
        e.services = {kept, service(QStringLiteral("S3"), QStringLiteral("30"))};
        e.removedServices = {s2};
        e.materials = {{QStringLiteral("01"), QStringLiteral("履历材料"), QStringLiteral("0"), QString()}};
        QString prsId = QStringLiteral("P000001"), error;
        QCOMPARE(SavePersonalClient(QString::number(id), e, &prsId, &error), TPersonalSave::Saved);
        QCOMPARE(text(QStringLiteral("select PrsName||'|'||A01SubType||'|'||UnitA02Code||'|'||EmpCode||'|'||AccountName||'|'||"
                                     "PrsState||'|'||boolPersonal from E_UnitPerson where ID=?"),
                      {id}),
                 QStringLiteral("王一改|城镇|K02|E9|王户|离职|1"));
        // The first element spells out std::pair so that the type of the list can be deduced; the
        // others follow it. A column name cannot be bound as a parameter, so it is put into the
        // statement text.
        for (const auto& [column, stored] : {std::pair{"A01Basic", "3000.50"}, {"A01UnitRate", "0.20"}, {"ManageFee", "80.00"}})
            QCOMPARE(MoneyFromVariant(GetValue(QStringLiteral("select %1 from E_UnitPerson").arg(QLatin1String(column))))
                         .toString(2),
                     QLatin1String(stored));
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsArch")), 0);
        QCOMPARE(text(QStringLiteral("select ServiceID from E_PrsService order by ServiceID")), QStringLiteral("S1"));
        QCOMPARE(count(QStringLiteral("select count(*) from E_PrsService where ServiceID in ('S1','S3')")), 2);
        QCOMPARE(count(QStringLiteral("select count(*) from E_PrsService where ServiceID='S1' and Standard=15")), 1);
    }

    // A failure at the last service keeps nothing of the save: no client,
    // no material, no earlier service; a change keeps the stored name.
    void saveIsAllOrNothing()
    {
        const qint64 id = addClient(QStringLiteral("P000001"), QStringLiteral("王一"), QStringLiteral("110105198503170011"),
                                    QStringLiteral("在职"));
        // Together with the unique index below, this row of another client makes the database
        // reject a second S2. S1 is inserted first without trouble, so the failure comes when the
        // client and one service are already written.
        QVERIFY(SetupExec(QStringLiteral("insert into E_PrsService (PrsID,ServiceID) values ('P000009','S2')")));
        QVERIFY(ExecSQLCmd(QStringLiteral("create unique index ux_injected on E_PrsService (ServiceID)")));
        TPersonalEntry add = entry(QStringLiteral("新客户"), QStringLiteral("110105850317002"));
        add.services = {service(QStringLiteral("S1"), QStringLiteral("1")), service(QStringLiteral("S2"), QStringLiteral("2"))};
        add.materials = {{QStringLiteral("01"), QStringLiteral("履历材料"), QStringLiteral("0"), QString()}};
        ScriptedMessages messages;
        QString prsId, error;
        // Failed stands for an error from the database, unlike Refused, which is the answer to an
        // entry that breaks a rule.
        QCOMPARE(SavePersonalClient(QString(), add, &prsId, &error), TPersonalSave::Failed);
        // The one client left is the one addClient() wrote, and the one service counted below is
        // the row of P000009.
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPerson")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from E_PrsContract")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsArch")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from E_PrsService")), 1);

        // The copied services carry no ids, so the change inserts them as well and runs into the
        // same index at S2, after the new name was written or was due to be.
        TPersonalEntry change = add;
        change.values.insert(QStringLiteral("PrsName"), QStringLiteral("王一改"));
        prsId = QStringLiteral("P000001");
        QCOMPARE(SavePersonalClient(QString::number(id), change, &prsId, &error), TPersonalSave::Failed);
        QCOMPARE(text(QStringLiteral("select PrsName from E_UnitPerson")), QStringLiteral("王一"));
        QCOMPARE(count(QStringLiteral("select count(*) from E_PrsService")), 1);
    }
};

// The class with Q_OBJECT is declared in this source, so the generated moc text has to be included
// after it; without that the meta-object QtTest finds the slots through would be undefined.
CORVANE_TEST_MAIN(TestPersonalClients)
#include "test_personal_clients.moc"
