/*
 * Runs the functions that move, delete, archive and search persons against a database and compares
 * their return values with rows read back by SQL. init() builds a new database and sets the
 * operator for each test, so counts start from a known state. addPerson() seeds the rows; the
 * workflow steps take the numeric ID it returns, while deletion and the archive rows go by PrsID.
 * Several tests provoke a refusal or a database error to check that nothing is left half done.
 */
#include "clients/logic/person_store.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"
#include "setup_exec.h"
#include "test_support.h"

using namespace prsstore;
using namespace records;

// The person workflow, deletion, the archive update and the custom item
// titles, on the database.
class TestPersonStore : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    // Seeds one person in the given state and returns the ID the database assigned, or 0 when the
    // insert failed. The ID is found again by PrsID, so each call in a test needs its own PrsID.
    static qint64 addPerson(const QString& prsId, int state, const QString& unitId = QStringLiteral("U00001"))
    {
        if (!SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID,PrsIntState) values (?,?,?,?)"),
                        {prsId, QStringLiteral("人员") + prsId, unitId, state}))
            return 0;
        return GetValue(QStringLiteral("select ID from E_UnitPerson where PrsID=?"), {prsId}).toLongLong();
    }
    static int stateOf(qint64 id)
    {
        return GetValue(QStringLiteral("select PrsIntState from E_UnitPerson where ID=?"), {id}).toInt();
    }
    static int count(const QString& sql, const SqlParams& params = {})
    {
        return GetValue(sql, params).toInt();
    }

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        // The name set here is checked later: a newly registered material carries it in ByOprName.
        OperatorInfo.OprCode = QStringLiteral("zhang");
        OperatorInfo.OprName = QStringLiteral("张专员");
    }
    void cleanup() { db.reset(); }

    // Each step changes only the ticked rows still in the state it expects.
    void stepsRequireTheExpectedState()
    {
        const qint64 a = addPerson(QStringLiteral("P000001"), 0);
        const qint64 b = addPerson(QStringLiteral("P000002"), 0);
        const qint64 c = addPerson(QStringLiteral("P000003"), 0);
        QString error;
        // In numbers: Submit takes a and b from 0 to 1, Return sets b back to 0, and Pass, given
        // both, moves a alone from 1 to 2 and returns 1. The return value counts changed rows, not
        // ticks.
        QCOMPARE(ApplyPersonStep(TPrsStep::Submit, {a, b}, &error), 2);
        QCOMPARE(stateOf(c), 0);
        // another operator returns b; a list still showing b ticked approves both
        QCOMPARE(ApplyPersonStep(TPrsStep::Return, {b}, &error), 1);
        QCOMPARE(ApplyPersonStep(TPrsStep::Pass, {a, b}, &error), 1);
        QCOMPARE(stateOf(a), 2);
        // Pass writes the status text along with the number, so the two columns agree.
        QCOMPARE(GetValue(QStringLiteral("select PrsState from E_UnitPerson where ID=?"), {a}).toString(),
                 QStringLiteral("在职"));
        QCOMPARE(stateOf(b), 0);
        // approving again changes nothing
        QCOMPARE(ApplyPersonStep(TPrsStep::Pass, {a}, &error), 0);
        // b and c are still in state 0 here, so the result would be 2 if an empty list were taken
        // to mean everyone.
        QCOMPARE(ApplyPersonStep(TPrsStep::Submit, {}, &error), 0);
    }

    void manyTicksInOneTransaction()
    {
        QList<qint64> ids;
        // One transaction around the inserts saves 6000 separate commits.
        QVERIFY(BeginTrans());
        for (int i = 1; i <= 6000; ++i)
            QVERIFY(SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsIntState) values (?,1)"),
                               {QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0'))}));
        QVERIFY(CommitTrans());
        QSqlQuery q(Connection());
        QVERIFY(q.exec(QStringLiteral("select ID from E_UnitPerson")));
        while (q.next())
            ids << q.value(0).toLongLong();
        QString error;
        // The result must be the total for the whole list, however the step divides it into
        // statements.
        QCOMPARE(ApplyPersonStep(TPrsStep::Pass, ids, &error), 6000);
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPerson where PrsIntState=2")), 6000);
    }

    void deleteRemovesPersonArchiveAndHistory()
    {
        addPerson(QStringLiteral("P000001"), 2);
        addPerson(QStringLiteral("P000002"), 2);
        addPerson(QStringLiteral("P000003"), 2);
        for (const char* p : {"P000001", "P000002", "P000003"}) {
            const QString prs = QLatin1String(p);
            QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_PrsArch (PrsID,TypeID) values (?,'14')"), {prs}));
            QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitPrsRela (PrsID,UnitID) values (?,'U00001')"), {prs}));
            QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_PrsContract (PrsID,UnitID) values (?,'U00001')"), {prs}));
        }
        // P000002 has a wage row and P000003 a fee row, each enough on its own to refuse the
        // deletion. P000001 has neither, and its contract row does not stand in the way.
        QVERIFY(SetupExec(QStringLiteral("insert into B_MonthWage (PrsID) values ('P000002')")));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_PrsFeeInOut (PrsID) values ('P000003')")));
        QString error;
        QCOMPARE(DeletePerson(QStringLiteral("P000002"), &error), TDeleteResult::Referenced);
        QCOMPARE(DeletePerson(QStringLiteral("P000003"), &error), TDeleteResult::Referenced);
        QCOMPARE(DeletePerson(QStringLiteral("P000001"), &error), TDeleteResult::Deleted);
        // The deleted person must be gone from all three tables and the refused one must keep its
        // row in each. The table name goes in through arg() because SQL cannot bind it as a
        // parameter.
        for (const char* t : {"E_UnitPerson", "B_PrsArch", "E_UnitPrsRela"}) {
            QCOMPARE(count(QStringLiteral("select count(*) from %1 where PrsID='P000001'").arg(QLatin1String(t))), 0);
            QCOMPARE(count(QStringLiteral("select count(*) from %1 where PrsID='P000002'").arg(QLatin1String(t))), 1);
        }
        // The contract row outlives its person: the deletion leaves that table alone.
        QCOMPARE(count(QStringLiteral("select count(*) from E_PrsContract where PrsID='P000001'")), 1);
    }

    // A failure in the last delete leaves the person and its archive rows.
    void failedDeleteDeletesNothing()
    {
        addPerson(QStringLiteral("P000001"), 2);
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_PrsArch (PrsID,TypeID) values ('P000001','14')")));
        // With this table gone the delete from it fails, and the counts below show that the person
        // and the archive row are still there.
        QVERIFY(ExecSQLCmd(QStringLiteral("drop table E_UnitPrsRela")));
        ScriptedMessages messages;
        QString error;
        QCOMPARE(DeletePerson(QStringLiteral("P000001"), &error), TDeleteResult::Failed);
        QVERIFY(!error.isEmpty());
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPerson")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsArch")), 1);
    }

    // Saving twice with the same ticks registers each material once; the
    // remark is stored with the archive columns.
    void archiveUpdateRegistersNewMaterialsOnce()
    {
        const qint64 id = addPerson(QStringLiteral("P000001"), 2);
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_PrsArch (PrsID,TypeID,TypeName,SuperTypeID) values "
                                          "('P000001','01','身份证复印件','0')")));
        TPersonInfo arch;
        arch.ArchNeed = QStringLiteral("已新建");
        arch.ArchType = QStringLiteral("正规");
        arch.archremark = QStringLiteral("原件已退回");
        // Material 01 is already registered, so the first save adds 14 and 1401 and returns 2; the
        // second finds all three and returns 0. Three rows remain, one for each ticked material.
        const std::vector<TArchMaterial> ticked = {{QStringLiteral("01"), QStringLiteral("身份证复印件"), QStringLiteral("0"), {}},
                                                   {QStringLiteral("14"), QStringLiteral("劳动合同"), QStringLiteral("0"),
                                                    QStringLiteral("两份")},
                                                   {QStringLiteral("1401"), QStringLiteral("续签"), QStringLiteral("14"), {}}};
        QString error;
        QCOMPARE(SaveArchiveUpdate(arch, QString::number(id), QStringLiteral("P000001"), ticked, &error), 2);
        QCOMPARE(SaveArchiveUpdate(arch, QString::number(id), QStringLiteral("P000001"), ticked, &error), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsArch where PrsID='P000001'")), 3);
        QCOMPARE(GetValue(QStringLiteral("select Remark from B_PrsArch where TypeID='14'")).toString(), QStringLiteral("两份"));
        QCOMPARE(GetValue(QStringLiteral("select ByOprName from B_PrsArch where TypeID='14'")).toString(), QStringLiteral("张专员"));
        QCOMPARE(GetValue(QStringLiteral("select archremark from E_UnitPerson where ID=?"), {id}).toString(),
                 QStringLiteral("原件已退回"));
        QCOMPARE(GetValue(QStringLiteral("select ArchNeed from E_UnitPerson where ID=?"), {id}).toString(),
                 QStringLiteral("已新建"));
    }

    // A person update that cannot be stored registers no material.
    void failedArchiveUpdateRegistersNothing()
    {
        const qint64 id = addPerson(QStringLiteral("P000001"), 2);
        TPersonInfo arch;
        // This text cannot be stored as a date, so the person update fails. The material itself is
        // in order, so an empty B_PrsArch shows that the two steps stand or fall together.
        arch.ArchDate = QStringLiteral("not a date");
        ScriptedMessages messages;
        QString error;
        // -1 stands for failure, as opposed to 0, which is a save that found no new material.
        QCOMPARE(SaveArchiveUpdate(arch, QString::number(id), QStringLiteral("P000001"),
                                   {{QStringLiteral("14"), QStringLiteral("劳动合同"), QStringLiteral("0"), {}}}, &error),
                 -1);
        QVERIFY(messages.contains(QStringLiteral("错误原因：")));
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsArch")), 0);
    }

    void finderValuesAreBoundAndEscaped()
    {
        addPerson(QStringLiteral("P000001"), 2);
        QVERIFY(SetupExec(QStringLiteral("update E_UnitPerson set PrsName=?, PrsA03Code=? where PrsID='P000001'"),
                           {QStringLiteral("张_三'"), QStringLiteral("S-1")}));
        addPerson(QStringLiteral("P000002"), 2);
        QVERIFY(SetupExec(QStringLiteral("update E_UnitPerson set PrsName=? where PrsID='P000002'"), {QStringLiteral("张x三")}));
        addPerson(QStringLiteral("P000003"), 0);
        // Runs a fragment with its bound values and collects PrsID, looked up by column name so
        // that the order of the select list does not matter.
        auto rows = [](const SqlFragment& f) {
            QSqlQuery q(Connection());
            QStringList ids;
            if (OpenQuery(q, f.sql, f.params))
                while (q.next())
                    ids << q.value(q.record().indexOf(QStringLiteral("PrsID"))).toString();
            return ids;
        };
        TPersonFinder f;
        // In LIKE an underscore matches any one character, so without escaping 张_ would also find
        // 张x三, which is P000002.
        f.prsName = QStringLiteral("张_");
        QCOMPARE(rows(PersonSearchSql(QStringLiteral("2"), f, false)), QStringList{QStringLiteral("P000001")});
        // Reset so that the name does not narrow the next search; insureCode has to match the
        // value stored in PrsA03Code.
        f = {};
        f.insureCode = QStringLiteral("S-1");
        QCOMPARE(rows(PersonSearchSql(QString(), f, false)), QStringList{QStringLiteral("P000001")});
        // All three persons belong to U00001; state 0 picks out P000003.
        QCOMPARE(rows(PersonsOfUnitSql(QStringLiteral("0"), QStringLiteral("U00001"))), QStringList{QStringLiteral("P000003")});
        QVERIFY(rows(EmptyPersonListSql(QStringLiteral("2"))).isEmpty());
        QVERIFY(!PersonListColumns().contains(QLatin1String("Photo")));
    }

    void itemTitlesReachTheFieldLists()
    {
        std::vector<TPersonItem> items = LoadPersonItems();
        QCOMPARE(int(items.size()), 20);
        // The items are indexed from 0 but numbered from 1: items.at(2) goes with 自定义3, the field
        // other3 and key 3 in CustomItemCaptions().
        QCOMPARE(items.at(2).title, QStringLiteral("自定义3"));
        QCOMPARE(GetValue(QStringLiteral("select d_cfield from D_SQL_Field where lower(d_table)='e_unitperson' and "
                                         "d_efield='other3'"))
                     .toString(),
                 QStringLiteral("自定义3"));
        QString error;
        // One save has to reach two places: the captions and the title in D_SQL_Field, which the
        // checks below read separately.
        QVERIFY2(SavePersonItemEdit(items[2].id, {{QStringLiteral("itemtitle"), QStringLiteral("车牌号")}}, &error),
                 qPrintable(error));
        QCOMPARE(CustomItemCaptions().at(3), QStringLiteral("车牌号"));
        QCOMPARE(GetValue(QStringLiteral("select d_cfield from D_SQL_Field where lower(d_table)='e_unitperson' and "
                                         "d_efield='other3'"))
                     .toString(),
                 QStringLiteral("车牌号"));
        // the insurance captions carry the kind's name
        QCOMPARE(GetValue(QStringLiteral("select d_cfield from D_SQL_Field where d_efield='A01Basic'")).toString(),
                 GetValue(QStringLiteral("select InsureName from D_InsureType where InsureID='A01'")).toString() +
                     QStringLiteral("基数"));
    }
};

CORVANE_TEST_MAIN(TestPersonStore)
#include "test_person_store.moc"
