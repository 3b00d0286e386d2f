// Two archive clerks at two workstations run one step at the same instant
// (corvane_clerk_worker, one process each): the flow register, both
// transfer letters and the month's archive figures. Every flow, letter and
// row is stored once; the clerk who comes second is told in the step's own
// words. Beside them, the steps that another clerk's rows must not mislead:
// the appended material type and the reassigned archive numbers.
#include "archives/logic/arch_flow.h"
#include "archives/logic/arch_kpi.h"
#include "archives/logic/arch_types.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "clerk_race.h"
#include "setup_exec.h"
#include "test_support.h"

#include <QDateTime>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>

namespace archclerks {

std::vector<Clerk> runClerks(const QString& cs, const std::vector<QStringList>& argLists)
{
    return RunClerks(QStringLiteral("corvane_clerk_worker"), cs, argLists);
}

int count(const QString& sql, const SqlParams& p = {}) { return GetValue(sql, p).toInt(); }
QString text(const QString& sql, const SqlParams& p = {}) { return VariantToText(GetValue(sql, p)); }

QStringList ids(const QString& prefix, int n)
{
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out << prefix + QString::number(i).rightJustified(4, QLatin1Char('0'));
    return out;
}

void addPersons(const QStringList& prsIds, const QString& unitId, const QString& need)
{
    const SetupRows setup;   // the test's own rows
    QSqlQuery q(Connection());
    QVERIFY(q.prepare(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,Sex,UnitID,UnitName,PrsState,ArchNeed,ArchCode,"
                                     "grgb,ZCUnitName) values (?,?,'男',?,'甲公司','在职',?,?,'工人','新单位')")));
    for (int i = 0; i < prsIds.size(); ++i) {
        for (const QVariant& v : SqlParams{prsIds[i], QStringLiteral("员工") + prsIds[i], unitId, need,
                                           QStringLiteral("A1-%1").arg(i + 1, 5, 10, QLatin1Char('0'))})
            q.addBindValue(v);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
}

// A submitted flow of the person into the company.
qint64 submittedFlow(const QString& prsId, const QString& toUnitId)
{
    QString error;
    if (archflow::RegisterFlows({prsId}, &error) != 1)
        return 0;
    const qint64 id = GetValue(QStringLiteral("select max(ID) from B_PrsArchFlow where PrsID=?"), {prsId}).toLongLong();
    ExecSQLCmd(QStringLiteral("update B_PrsArchFlow set ToUnitID=?,ToUnitName='乙公司' where ID=?"), {toUnitId, id});
    QList<prsflow::TFlowNotice> notices;
    return archflow::SubmitFlows({id}, &error, &notices) && notices.isEmpty() ? id : 0;
}

}  // namespace archclerks

using namespace archclerks;

class TestArchClerks : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        OperatorInfo = TOperatorInfo();
        OperatorInfo.OprCode = QStringLiteral("admin");
        OperatorInfo.OprName = QStringLiteral("系统管理员");
        OperatorInfo.IfAdmin = QStringLiteral("1");
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,CustomType) values "
                                          "('U001','甲公司','劳务派遣'),('U002','乙公司','劳务派遣'),('U003','丙公司','人事代理')")));
    }
    void cleanup() { db.reset(); }

    // Both clerks register the flows of the same 300 persons, both write
    // both kinds of letters for the same 50 transferred persons, both make
    // the same month's archive figures: one flow and one letter of each kind
    // a person, each with a number of its own, one row a company; the
    // second clerk is told the letter was stored meanwhile, and the month's
    // rows are there to replace.
    void twoClerksAtOnceStoreEachRowOnce()
    {
        const QStringList movers = ids(QStringLiteral("F"), 300);
        const QStringList leavers = ids(QStringLiteral("L"), 50);
        addPersons(movers, QStringLiteral("U001"), QStringLiteral("已新建"));
        addPersons(leavers, QStringLiteral("U002"), QStringLiteral("已转出"));
        const QString cs = db->connectionString();

        const std::vector<Clerk> flows = runClerks(cs, {QStringList{QStringLiteral("flow-request")} + movers,
                                                        QStringList{QStringLiteral("flow-request")} + movers});
        int registered = 0;
        for (const Clerk& c : flows) {
            QVERIFY2(c.exitCode == 0 && c.lines.size() == movers.size() && c.errors.isEmpty(), qPrintable(DescribeClerk(c)));
            QCOMPARE(c.said(QStringLiteral("failed")), 0);
            registered += c.said(QStringLiteral("stored"));
        }
        QCOMPARE(registered, movers.size());
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsArchFlow")), movers.size());
        QCOMPARE(count(QStringLiteral("select count(distinct PrsID) from B_PrsArchFlow")), movers.size());

        const QString intro = QStringLiteral("intro"), wage = QStringLiteral("wage");
        const std::vector<Clerk> letters =
            runClerks(cs, {QStringList{QStringLiteral("letter-save"), intro} + leavers,
                           QStringList{QStringLiteral("letter-save"), intro} + leavers,
                           QStringList{QStringLiteral("letter-save"), wage} + leavers,
                           QStringList{QStringLiteral("letter-save"), wage} + leavers});
        for (size_t pair = 0; pair < 2; ++pair) {
            int stored = 0;
            for (size_t i = pair * 2; i < pair * 2 + 2; ++i) {
                const Clerk& c = letters[i];
                QVERIFY2(c.exitCode == 0 && c.lines.size() == leavers.size() && c.errors.isEmpty(), qPrintable(DescribeClerk(c)));
                QCOMPARE(c.said(QStringLiteral("failed")), 0);
                stored += c.said(QStringLiteral("stored"));
                for (const QString& l : c.lines)
                    if (l.startsWith(QLatin1String("refused")))
                        QVERIFY2(l.endsWith(QStringLiteral("的记录已被他人处理，本次操作未做任何修改！")), qPrintable(l));
            }
            QCOMPARE(stored, leavers.size());
        }
        for (const QString& table : {QStringLiteral("B_JSX"), QStringLiteral("B_GZMove")}) {
            QCOMPARE(count(QStringLiteral("select count(*) from %1").arg(table)), leavers.size());
            QCOMPARE(count(QStringLiteral("select count(distinct prsid) from %1").arg(table)), leavers.size());
            QCOMPARE(count(QStringLiteral("select count(distinct code) from %1").arg(table)), leavers.size());
        }

        // the first clerk pauses in his step before it commits; the second
        // begins meanwhile
        const std::vector<Clerk> months =
            RunClerksHeld(QStringLiteral("corvane_clerk_worker"), cs,
                          {{QStringLiteral("kpi-init"), QStringLiteral("hold"), QStringLiteral("arch"), QStringLiteral("202612")},
                           {QStringLiteral("kpi-init"), QStringLiteral("arch"), QStringLiteral("202612")}},
                          {0});
        QStringList said;
        for (const Clerk& c : months) {
            QVERIFY2(c.exitCode == 0 && c.lines.size() == 1 && c.errors.isEmpty(), qPrintable(DescribeClerk(c)));
            said << c.lines.first();
        }
        said.sort();
        QCOMPARE(said, (QStringList{QStringLiteral("refused confirm"), QStringLiteral("stored")}));
        QCOMPARE(count(QStringLiteral("select count(*) from B_UnitMonthArchKPI where TheMonth='202612'")), 3);
    }

    // 全部生成 or 单个生成 of the month's archive figures beside 初始化 with
    // 覆盖, either clerk paused in his step before it commits: the generation
    // waits for the 初始化 and fills the new rows, or came first and its
    // rows were replaced; never some figures of a run and not others.
    void aGenerationBesideAnInitialisationFillsTheNewRows_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("unit");   // empty: 全部生成
        QTest::newRow("archive stock, 全部生成") << QStringLiteral("arch") << QString();
        QTest::newRow("archive stock, 单个生成") << QStringLiteral("arch") << QStringLiteral("U001");
        QTest::newRow("deposited stock, 全部生成") << QStringLiteral("arched") << QString();
        QTest::newRow("deposited stock, 单个生成") << QStringLiteral("arched") << QStringLiteral("U001");
    }
    void aGenerationBesideAnInitialisationFillsTheNewRows()
    {
        QFETCH(QString, kind);
        QFETCH(QString, unit);
        const QString table = kind == QLatin1String("arch") ? QStringLiteral("B_UnitMonthArchKPI") : QStringLiteral("B_UnitMonthArchedKPI");
        addPersons({QStringLiteral("K0001")}, QStringLiteral("U001"), QStringLiteral("已新建"));
        // U001's earlier month closed with 3 temporary archives
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into %1 (UnitID,UnitName,TheMonth,EndTempArchCount,EndNormalArchCount) values "
                                          "('U001','甲公司','202601',3,0)")
                               .arg(table)));
        for (const bool initialisationFirst : {true, false}) {
            const QString month = initialisationFirst ? QStringLiteral("202602") : QStringLiteral("202603");
            QVERIFY(SetupExec(QStringLiteral("insert into B_WageListOrgin (WageListID,UnitID,TheMonth) values (?,'U001',?)"),
                               {QStringLiteral("W") + month, month}));
            QVERIFY(SetupExec(QStringLiteral("insert into B_MonthWage (WageListID,UnitID,TheMonth,PrsID,A01Basic) values "
                                              "(?,'U001',?,'K0001',3000)"),
                               {QStringLiteral("W") + month, month}));
            QVERIFY(archkpi::InitializeMonth(kind == QLatin1String("arch") ? archkpi::Kind::Arch : archkpi::Kind::Arched, month,
                                             false)
                        .ok);
            QStringList init{QStringLiteral("kpi-init"), kind, month, QStringLiteral("replace")};
            QStringList generate{QStringLiteral("kpi-generate"), kind, month};
            if (!unit.isEmpty())
                generate << unit;
            // the first clerk is paused in his step until the other waits for him
            (initialisationFirst ? init : generate).insert(1, QStringLiteral("hold"));
            const ClerkRun clerks = RunClerksHeld(QStringLiteral("corvane_clerk_worker"), db->connectionString(),
                                                  initialisationFirst ? std::vector<QStringList>{init, generate}
                                                                      : std::vector<QStringList>{generate, init},
                                                  {0});
            const Clerk& initialised = clerks[initialisationFirst ? 0 : 1];
            const Clerk& generated = clerks[initialisationFirst ? 1 : 0];
            for (const Clerk& c : clerks)
                QVERIFY2(c.exitCode == 0 && c.lines.size() == 1 && c.errors.isEmpty(), qPrintable(DescribeClerk(c)));
            QCOMPARE(initialised.lines.first(), QStringLiteral("stored"));
            QVERIFY2(generated.lines.first().startsWith(QStringLiteral("stored 生成完毕，请查看！")), qPrintable(generated.lines.first()));
            const QString figures =
                text(QStringLiteral("select coalesce(cast(InsurePrsCount as varchar(10)),'-')||'/'||coalesce(cast(FirstTempArchCount as "
                                    "varchar(10)),'-')||'/'||coalesce(cast(EndTempArchCount as varchar(10)),'-') from %1 where "
                                    "UnitID='U001' and TheMonth=?")
                         .arg(table),
                     {month});
            if (!initialisationFirst)   // the 初始化 came after the generation and replaced its rows
                QCOMPARE(figures, QStringLiteral("-/-/-"));
            else if (kind == QLatin1String("arch"))
                QCOMPARE(figures, QStringLiteral("1/3/3"));
            else   // the deposited stock counts no insured persons
                QCOMPARE(figures, QStringLiteral("-/3/3"));
        }
    }

    // 追加 returns the row it inserted, also when another workstation's row
    // has a greater ID.
    void appendedTypeIsTheRowItInserted()
    {
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into D_Arch_Type (ID,TypeID,TypeName,SuperTypeID) values (9000,'99','别人的','0')")));
        QString error;
        const qint64 id = archtypes::AddTopLevelType(&error);
        QVERIFY2(id > 0, qPrintable(error));
        QVERIFY(id != 9000);
        QCOMPARE(text(QStringLiteral("select SuperTypeID||'/'||coalesce(TypeID,'') from D_Arch_Type where ID=?"), {id}),
                 QStringLiteral("0/"));
    }

    // Reassigning the archive numbers of five flows into one company gives
    // five numbers after the company's greatest, one a flow; reassigning a
    // flow again keeps clear of the others' numbers (its own is free to it).
    void reassignedArchiveNumbersDiffer()
    {
        addPersons(ids(QStringLiteral("R"), 5), QStringLiteral("U001"), QStringLiteral("已新建"));
        QVERIFY(SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID,UnitName,PrsState,ArchCode) values "
                                          "('Q1','乙一','U002','乙公司','在职','B2-00006'),"
                                          "('Q2','乙二','U002','乙公司','在职','B2-00007')")));
        QList<qint64> flows;
        for (const QString& prsId : ids(QStringLiteral("R"), 5)) {
            flows << submittedFlow(prsId, QStringLiteral("U002"));
            QVERIFY(flows.last() > 0);
        }
        QString error;
        for (qint64 id : flows)
            QVERIFY2(prsflow::ReassignFlowArchCode(id, &error), qPrintable(error));
        QCOMPARE(text(QStringLiteral("select min(ToArchCode)||'/'||max(ToArchCode)||'/'||count(distinct ToArchCode) "
                                     "from B_PrsArchFlow")),
                 QStringLiteral("B2-00008/B2-00012/5"));
        QVERIFY2(prsflow::ReassignFlowArchCode(flows.first(), &error), qPrintable(error));
        QCOMPARE(text(QStringLiteral("select ToArchCode from B_PrsArchFlow where ID=?"), {flows.first()}),
                 QStringLiteral("B2-00008"));
        for (qint64 id : flows)
            QCOMPARE(archflow::ConfirmFlow(id, &error), archflow::TConfirm::Confirmed);
        QCOMPARE(count(QStringLiteral("select count(distinct ArchCode) from E_UnitPerson where UnitID='U002'")), 7);
    }

    // The cabinet and the sequence come from the company's persons by the
    // archive-number rule: a number typed by hand on another flow, of
    // another cabinet, changes neither; numbers of the cabinet proposed on
    // other flows (typed with or without the padding) are passed over.
    void reassignedCabinetFollowsThePersons()
    {
        addPersons(ids(QStringLiteral("R"), 3), QStringLiteral("U001"), QStringLiteral("已新建"));
        QVERIFY(SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID,UnitName,PrsState,ArchCode) values "
                                          "('Q1','乙一','U002','乙公司','在职','B2-00006'),"
                                          "('Q2','乙二','U002','乙公司','在职','B2-00007')")));
        QList<qint64> flows;
        for (const QString& prsId : ids(QStringLiteral("R"), 3))
            flows << submittedFlow(prsId, QStringLiteral("U002"));
        QString error;
        const auto reassigned = [&](qint64 id) {
            if (!prsflow::ReassignFlowArchCode(id, &error))
                return QStringLiteral("refused: ") + error;
            return text(QStringLiteral("select ToArchCode from B_PrsArchFlow where ID=?"), {id});
        };
        QVERIFY(prsflow::SaveFlowArchCode(flows[0], QStringLiteral("C1-00001"), &error));
        QCOMPARE(reassigned(flows[1]), QStringLiteral("B2-00008"));
        QCOMPARE(reassigned(flows[1]), QStringLiteral("B2-00008"));   // its own number does not count
        QVERIFY(prsflow::SaveFlowArchCode(flows[0], QStringLiteral("B2-9"), &error));
        QCOMPARE(reassigned(flows[2]), QStringLiteral("B2-00010"));
        QCOMPARE(reassigned(flows[0]), QStringLiteral("B2-00009"));
    }
};

CORVANE_TEST_MAIN(TestArchClerks)
#include "test_arch_clerks.moc"
