// Two clerks at two workstations (corvane_client_worker, one process each)
// over one client company or one service type: either clerk held inside his
// transaction while the other comes, or both released together.
// - 单位信息录入 保存 of a contract for a service while the type is deleted:
//   the two are never both told they succeeded, and no contract names a
//   type that is gone.
// - 单位信息管理 删除 of a company while a person is stored into it or moved
//   into it (流转确认, or 人员信息修改 after "选择" of the company): no person is ever left under a company that is gone, and a
//   company nobody comes into is deleted.
#include "accounts/logic/service_types.h"
#include "clients/logic/client_company.h"
#include "clients/logic/person_flow.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "foundation/step_lock.h"
#include "clerk_race.h"
#include "test_support.h"
#include "setup_exec.h"

namespace {

const QString kInUse = QStringLiteral("当前服务类型已经被使用，不能删除!");

int count(const QString& sql, const SqlParams& p = {}) { return GetValue(sql, p).toInt(); }

QString newType(const QString& name)
{
    servicetype::ServiceTypeInput in;
    in.name = name;
    in.standard = QStringLiteral("80");
    in.invoiceType = QStringLiteral("其他");
    in.serviceMode = QStringLiteral("共享使用");
    QString code;
    return servicetype::SaveServiceType(in, &code).ok ? code : QString();
}

bool addCompany(const QString& unitId)
{
    return ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitState,UnitIntState) values (?,?,'正常',2)"),
                      {unitId, QStringLiteral("单位") + unitId});
}

ClerkRun runPair(const QString& cs, const QStringList& first, const QStringList& second, ClerkOrder order)
{
    return RunClerkPair(QStringLiteral("corvane_client_worker"), cs, first, second, order);
}

// Persons whose company is gone.
int orphans()
{
    return count(QStringLiteral("select count(*) from E_UnitPerson p where coalesce(p.UnitID,'')<>'' and not exists "
                                "(select 1 from E_UnitInfo u where u.UnitID=p.UnitID)"));
}

}  // namespace

class TestClientClerks : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        OperatorInfo.OprName = QStringLiteral("王专员");
        OperatorInfo.OprCode = QStringLiteral("0001");
    }
    void cleanup() { db.reset(); }

    void aContractAndATypeDeletionAreNeverBothDone()
    {
        const int n = StepPairRounds(db->isPostgres());
        int run = 0;
        for (ClerkOrder order : kClerkOrders) {
            QStringList codes, names;
            for (int i = 0; i < n; ++i) {
                names << QStringLiteral("代理%1-%2").arg(run).arg(i);
                codes << newType(names.last());
                QVERIFY(!codes.last().isEmpty());
            }
            const ClerkRun clerks = runPair(db->connectionString(), QStringList{QStringLiteral("service-delete")} + codes,
                                            QStringList{QStringLiteral("contract-save")} + codes, order);
            QStringList refusals{kInUse};
            for (const QString& name : names)
                refusals << servicetype::ServiceGoneText(name);
            QString why;
            QVERIFY2(RanEveryRound(clerks, n, refusals, &why), qPrintable(why));
            for (int i = 0; i < n; ++i) {
                const bool deleted = clerks[0].lines.value(i).startsWith(QStringLiteral("%1 stored").arg(i));
                const bool contracted = clerks[1].lines.value(i).startsWith(QStringLiteral("%1 stored").arg(i));
                const QString what = clerks[0].lines.value(i) + QLatin1Char('|') + clerks[1].lines.value(i);
                QVERIFY2(deleted != contracted, qPrintable(what));
                QCOMPARE(count(QStringLiteral("select count(*) from D_Service where ServiceID=?"), {codes[i]}), deleted ? 0 : 1);
                QCOMPARE(count(QStringLiteral("select count(*) from E_UnitService where ServiceID=?"), {codes[i]}),
                         contracted ? 1 : 0);
                // a refused save keeps nothing of the company either
                QCOMPARE(count(QStringLiteral("select count(*) from E_UnitInfo where UnitName=?"),
                               {QStringLiteral("签约单位") + codes[i]}),
                         contracted ? 1 : 0);
                // the clerk held first went through
                if (order == ClerkOrder::FirstHeld)
                    QVERIFY2(deleted, qPrintable(what));
                else if (order == ClerkOrder::SecondHeld)
                    QVERIFY2(contracted, qPrintable(what));
            }
            ++run;
        }
    }

    // A company deleted while a person comes into it: stored as a new person
    // (the key of new persons) or moved in by a confirmed transfer (no such
    // key). Exactly one of the two clerks goes through.
    void aPersonComingInAndADeletionLeaveNoOrphan_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("new person") << QStringLiteral("person-add");
        QTest::newRow("transfer") << QStringLiteral("flow-confirm");
        QTest::newRow("person entry's move") << QStringLiteral("person-move");
    }
    void aPersonComingInAndADeletionLeaveNoOrphan()
    {
        QFETCH(QString, step);
        const bool transfer = step == QLatin1String("flow-confirm");
        const bool move = step == QLatin1String("person-move");
        const int n = StepPairRounds(db->isPostgres());
        QVERIFY(addCompany(QStringLiteral("U900")));
        int run = 0;
        for (ClerkOrder order : kClerkOrders) {
            QStringList units, targets;
            for (int i = 0; i < n; ++i) {
                units << QStringLiteral("U%1%2").arg(run + 1).arg(i, 2, 10, QLatin1Char('0'));
                QVERIFY(addCompany(units.last()));
                if (!transfer && !move) {
                    targets << units.last();
                    continue;
                }
                // a person of U900 (with a submitted request to the company)
                const QString prsId = QStringLiteral("P%1").arg(units.last());
                QVERIFY(SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID,UnitName,PrsState,boolPersonal) "
                                                  "values (?,?,'U900','单位U900','在职','0')"),
                                   {prsId, QStringLiteral("流转") + units.last()}));
                if (move) {
                    targets << units.last();
                    continue;
                }
                QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_PrsArchFlow (UnitID,UnitName,PrsID,PrsName,ToUnitID,ToUnitName,"
                                                  "boolEffect) values ('U900','单位U900',?,?,?,?,'1')"),
                                   {prsId, QStringLiteral("流转") + units.last(), units.last(), QStringLiteral("单位") + units.last()}));
                targets << GetValue(QStringLiteral("select ID from B_PrsArchFlow where PrsID=?"), {prsId}).toString();
            }
            const ClerkRun clerks = runPair(db->connectionString(), QStringList{QStringLiteral("unit-delete")} + units,
                                            QStringList{step} + targets, order);
            QStringList refusals{clientco::kClientHasPersons, prsflow::kFlowNoUnit};
            for (const QString& u : units)
                refusals << QStringLiteral("单位不存在：") + u;
            QString why;
            QVERIFY2(RanEveryRound(clerks, n, refusals, &why), qPrintable(why));
            for (int i = 0; i < n; ++i) {
                const bool deleted = clerks[0].lines.value(i).startsWith(QStringLiteral("%1 stored").arg(i));
                const bool came = clerks[1].lines.value(i).startsWith(QStringLiteral("%1 stored").arg(i));
                const QString what = clerks[0].lines.value(i) + QLatin1Char('|') + clerks[1].lines.value(i);
                QVERIFY2(deleted != came, qPrintable(what));
                QCOMPARE(count(QStringLiteral("select count(*) from E_UnitInfo where UnitID=?"), {units[i]}), deleted ? 0 : 1);
                QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPerson where UnitID=?"), {units[i]}), came ? 1 : 0);
                if (order == ClerkOrder::FirstHeld)
                    QVERIFY2(deleted, qPrintable(what));
                else if (order == ClerkOrder::SecondHeld)
                    QVERIFY2(came, qPrintable(what));
            }
            QCOMPARE(orphans(), 0);
            ++run;
        }
    }

    // 单位信息录入 保存 under a new name beside 收款 of the company's charge,
    // a third workstation holding the company's contact row so that the
    // rename stops inside its spread. Either clerk first: neither sees the
    // engine's text; both are done, or one is refused with the message of a
    // conflict and nothing of his is kept.
    void aRenameAndACollectionNeverWaitCrosswise_data()
    {
        QTest::addColumn<bool>("renameFirst");
        QTest::newRow("rename first, stopped in its spread") << true;
        QTest::newRow("collection first, held inside") << false;
    }
    void aRenameAndACollectionNeverWaitCrosswise()
    {
        if (!db->isPostgres())
            QSKIP("SQLite runs one writer at a time");
        QFETCH(bool, renameFirst);
        const QString unit = QStringLiteral("U950");
        QVERIFY(addCompany(unit));
        const QString service = newType(QStringLiteral("档案保管"));
        QVERIFY(!service.isEmpty());
        QVERIFY(SetupExec(QStringLiteral("insert into E_UnitService (UnitID,UnitName,ServiceID,ServiceName,state,Standard,"
                                         "InvoiceType) values (?,?,?,'档案保管','正常',100,'其他')"),
                          {unit, QStringLiteral("单位U950"), service}));
        QVERIFY(SetupExec(QStringLiteral("insert into B_UnitServiceFee (UnitID,UnitName,ServiceID,ServiceName,StartMonth,"
                                         "EndMonth,standard,FactRecv,BoolRecv) values (?,?,?,'档案保管','202601','202603',"
                                         "100,300,'0')"),
                          {unit, QStringLiteral("单位U950"), service}));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitLinkMan (PrsID,PrsName,UnitID,UnitName) values "
                                          "('P90001','联系人',?,?)"),
                           {unit, QStringLiteral("单位U950")}));
        // the third workstation: the contact row held until the two wait
        const QString third = QStringLiteral("third_workstation");
        {
            QSqlDatabase other = QSqlDatabase::cloneDatabase(Connection(), third);
            QVERIFY(other.open());
            QVERIFY(other.transaction());
            QSqlQuery hold(other);
            QVERIFY(hold.exec(QStringLiteral("select PrsID from E_UnitLinkMan where UnitID='U950' for update")));
            hold.finish();
            ClerkRace clerks(QStringLiteral("corvane_client_worker"), db->connectionString(),
                             {{QStringLiteral("rename"), QStringLiteral("go"), unit, QStringLiteral("新名称公司")},
                              {QStringLiteral("collect"), renameFirst ? QStringLiteral("go") : QStringLiteral("hold"), unit}});
            QVERIFY(clerks.waitWaiting(0));
            QVERIFY(clerks.waitWaiting(1));
            if (renameFirst) {
                clerks.release(0);
                clerks.waitBlockedOrPast(0);   // at the contact row
                clerks.release(1);
                clerks.waitBlockedOrPast(1);
            } else {
                clerks.release(1);
                QVERIFY(clerks.waitHeld(1));   // its charge marked, the service's key held
                clerks.release(0);
                clerks.waitBlockedOrPast(0);
                clerks.release(1);
            }
            QVERIFY(other.commit());
            const ClerkRun run = clerks.finish();
            other.close();
            QCOMPARE(int(run.size()), 2);
            bool done[2] = {false, false};
            for (int i = 0; i < 2; ++i) {
                const Clerk& c = run[i];
                const QString what = c.lines.join(QLatin1Char('|')) + QLatin1Char('|') + c.errors;
                QVERIFY2(c.exitCode == 0 && c.lines.size() == 1 && c.errors.trimmed().isEmpty(), qPrintable(what));
                done[i] = c.lines[0] == QLatin1String("0 stored");
                QVERIFY2(done[i] || c.lines[0] == QStringLiteral("0 refused ") + kStepConflictMessage, qPrintable(what));
            }
            QVERIFY(done[0] || done[1]);
            const QString name = done[0] ? QStringLiteral("新名称公司") : QStringLiteral("单位U950");
            QCOMPARE(GetValue(QStringLiteral("select UnitName from E_UnitInfo where UnitID=?"), {unit}).toString(), name);
            QCOMPARE(GetValue(QStringLiteral("select UnitName from B_UnitServiceFee where UnitID=?"), {unit}).toString(), name);
            QCOMPARE(GetValue(QStringLiteral("select UnitName from E_UnitLinkMan where UnitID=?"), {unit}).toString(), name);
            QCOMPARE(GetValue(QStringLiteral("select coalesce(BoolRecv,'0') from B_UnitServiceFee where UnitID=?"), {unit}).toString(),
                     done[1] ? QStringLiteral("1") : QStringLiteral("0"));
        }
        QSqlDatabase::removeDatabase(third);
    }
};

CORVANE_TEST_MAIN(TestClientClerks)
#include "test_client_clerks.moc"
