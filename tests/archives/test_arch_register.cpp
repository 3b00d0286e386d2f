/*
 * Runs the archive registration functions on a new database per test and checks what they leave in
 * the tables. RegisterPersons writes a register row for each person, ties his materials in
 * B_PrsArch to it by RegTable and RegID, and changes the state on E_UnitPerson; UndoRegistration
 * goes back by that tie and by the state copied into the register row. The functions that build
 * lists return SQL with its parameters, which the tests mostly wrap in an outer count. Lists also
 * depend on the global OperatorInfo. The dictionary's archive states, the proposed archive number
 * and the type catalogue are tested alongside.
 */
#include "archives/logic/arch_register.h"
#include "archives/logic/arch_types.h"
#include "foundation/dialect.h"
#include "foundation/lookups.h"
#include "foundation/schema.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "foundation/sys_para.h"
#include "foundation/transactions.h"
#include "setup_exec.h"
#include "test_support.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace archreg;

namespace archregtest {

QString text(const QString& sql, const SqlParams& p = {}) { return VariantToText(GetValue(sql, p)); }
// A null result, such as a sum over no rows, counts as 0.
int count(const QString& sql, const SqlParams& p = {}) { return GetValue(sql, p).toInt(); }

// Runs a statement on a connection of its own (another workstation).
void elsewhere(const QString& sql, const SqlParams& p = {})
{
    // Qt keeps connections by name. The name is released at the end, so the helper can be called
    // again.
    const QString name = QStringLiteral("other_workstation");
    {
        // A clone copies the settings and not the open session, so it has to be opened itself. The
        // inner block ends the life of the connection and its query before removeDatabase, which
        // otherwise warns that the connection is still in use.
        QSqlDatabase other = QSqlDatabase::cloneDatabase(Connection(), name);
        QVERIFY(other.open());
        QSqlQuery q(other);
        q.prepare(sql);
        for (const QVariant& v : p)
            q.addBindValue(v);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        // Releases the statement before the connection is closed, so that no cursor or lock is
        // left to disturb the main connection.
        q.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase(name);
}

void addPerson(const QString& prsId, const QString& name, const QString& unitId, const QString& need,
               const QString& archType = QString(), const QString& hkAddress = QString())
{
    // Company names follow the two rows of init: U031 gets its own, any other ID that of U045. An
    // empty archType is bound as null, because tests look for persons whose ArchType is null. The
    // home address ends in the person's name, so a value copied from it can be recognised.
    QVERIFY(SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID,UnitName,PrsState,ArchNeed,ArchType,"
                                      "HKAddress,HomeAddress,hkkind,ContractBeginDate) values (?,?,?,?,'在职',?,?,?,?,?,?)"),
                       {prsId, name, unitId, unitId == QLatin1String("U031") ? QStringLiteral("宏达科技") : QStringLiteral("远航物流"),
                        need, archType.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(archType),
                        hkAddress, QStringLiteral("家庭住址") + name, QStringLiteral("农业"), QStringLiteral("2026-03-01")}));
}

std::vector<TArchMaterial> twoMaterials()
{
    // The first is a child type whose parent 01 is not in the list, so its parent code has to come
    // from the entry itself. The quote in the second one's remark must survive the insert.
    return {{QStringLiteral("0101"), QStringLiteral("毕业证书"), QStringLiteral("01"), QString()},
            {QStringLiteral("02"), QStringLiteral("体检表"), QStringLiteral("0"), QStringLiteral("原件'复印件各一")}};
}

}  // namespace archregtest

using namespace archregtest;

// The three archive registers: filing, undo, failures, persons handled
// meanwhile, the lists and queries, and the proposed archive number.
class TestArchRegister : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        OperatorInfo = TOperatorInfo();
        OperatorInfo.OprCode = QStringLiteral("0007");
        OperatorInfo.OprName = QStringLiteral("张敏");
        OperatorInfo.IfAdmin = QStringLiteral("1");
        // The two companies differ in each column that a filter uses: the operator 0007 is in
        // charge of U031 only, and custom type and department differ as well.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitState,CustomType,ChargeBy,UnitSource,Dept_ID) "
                                          "values ('U031','宏达科技','正常','劳务派遣','0007','本部','0101'),"
                                          "('U045','远航物流','正常','人事代理','0008','分部','02')")));
    }
    void cleanup() { db.reset(); }

    // A new database offers the five archive states; an older one that
    // lacks some gains them once, without a second row of those it has.
    void databasesOfferTheArchiveStates()
    {
        // The order counts, since the comparison below is between lists.
        const QStringList states{QStringLiteral("需新建"), QStringLiteral("需调转"), QStringLiteral("已新建"),
                                 QStringLiteral("已调转"), QStringLiteral("已转出")};
        QCOMPARE(GetDictValues(QStringLiteral("档案状态")), states);
        // Builds the older database: one of the states is left, and the mark that they were seeded
        // is taken away in the next statement.
        QVERIFY(ExecSQLCmd(QStringLiteral("delete from D_BaseDict where DictType='档案状态' and DictValue<>'需新建'")));
        QVERIFY(ExecSQLCmd(QStringLiteral("delete from A_SchemaSeed where SeedName='archive states'")));
        // The schema state is cleared before each call of EnsureSchema in this test, so that it
        // does not find the database already brought up to date.
        QVERIFY(ExecSQLCmd(QStringLiteral("delete from A_SchemaState")));
        QSqlDatabase c = Connection();
        QString err;
        QVERIFY2(schema::EnsureSchema(c, &err), qPrintable(err));
        // Comparing the whole list also rules out a second row for 需新建, which was still there.
        QCOMPARE(GetDictValues(QStringLiteral("档案状态")), states);
        // what the administrator removes afterwards stays removed
        QVERIFY(ExecSQLCmd(QStringLiteral("delete from D_BaseDict where DictValue='已调转'")));
        // This time the seed mark stays in A_SchemaSeed. It is what keeps the removed state from
        // coming back, leaving 5 - 1 = 4.
        QVERIFY(ExecSQLCmd(QStringLiteral("delete from A_SchemaState")));
        QVERIFY2(schema::EnsureSchema(c, &err), qPrintable(err));
        QCOMPARE(GetDictValues(QStringLiteral("档案状态")).size(), 4);
    }

    void nextArchCode_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("next");
        // The greatest number counts and not the last one inserted: 41 + 1 gives 00042.
        QTest::newRow("by number") << QStringList{"K2-00041", "K2-00007"} << "K2-00042";
        // Five digits are a minimum width, so 99999 + 1 grows to six.
        QTest::newRow("past five digits") << QStringList{"M5-99999"} << "M5-100000";
        // As text M5-99999 sorts after M5-100000, and a maximum by text would propose 100000
        // again. The numbers have to be compared as numbers.
        QTest::newRow("six digits after five") << QStringList{"M5-99999", "M5-100000"} << "M5-100001";
        // The part before the hyphen decides first: B3 beats A1 although 90 is greater than 2, and
        // 2 + 1 gives B3-00003.
        QTest::newRow("the greatest cabinet") << QStringList{"A1-00090", "B3-00002"} << "B3-00003";
        // If no code has a hyphen followed by a number there is nothing to count on from, and the
        // proposal is empty.
        QTest::newRow("no number") << QStringList{"K2-X"} << "";
        QTest::newRow("no hyphen") << QStringList{"K200041", "7"} << "";
        QTest::newRow("none") << QStringList{} << "";
    }
    void nextArchCode()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, next);
        int i = 0;
        // The persons get the IDs P1, P2 and so on; with an empty list no row is written for U031
        // at all.
        for (const QString& c : codes)
            QVERIFY(SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,UnitID,ArchCode) values (?,'U031',?)"),
                               {QStringLiteral("P%1").arg(++i), c}));
        // another company's numbers play no part
        QVERIFY(SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,UnitID,ArchCode) values ('PX','U045','Z9-00500')")));
        // Z9 would be the greatest cabinet, so any mixing of companies would show in each row of
        // the data.
        QCOMPARE(GetNextArchCode(QStringLiteral("U031")), next);
    }

    // Two "需新建" persons filed with a child material and a remarked one.
    void filingWritesRegisterPersonsAndTaggedMaterials()
    {
        // P1 has a household address and P2 has none, which decides below where jzd comes from.
        addPerson(QStringLiteral("P1"), QStringLiteral("王芳"), QStringLiteral("U031"), QStringLiteral("需新建"),
                  QString(), QStringLiteral("户籍地址"));
        addPerson(QStringLiteral("P2"), QStringLiteral("李强"), QStringLiteral("U031"), QStringLiteral("需新建"));
        // P3 waits for a transfer, not for a new archive, so the candidate list holds 2 of the 3.
        addPerson(QStringLiteral("P3"), QStringLiteral("赵三"), QStringLiteral("U031"), QStringLiteral("需调转"));
        const SqlFragment c = CandidatesSql(TRegisterKind::WorkConfirm, {QStringLiteral("U031"), QString(), {}, {}});
        QCOMPARE(count(QStringLiteral("select count(*) from (") + c.sql + QStringLiteral(") x"), c.params), 2);

        const TRegisterResult r = RegisterPersons(TRegisterKind::WorkConfirm, {QStringLiteral("P1"), QStringLiteral("P2")},
                                                  twoMaterials());
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.registered, 2);
        QVERIFY(r.passedOver.isEmpty());
        QCOMPARE(count(QStringLiteral("select count(*) from B_WorkConfirm")), 2);
        // Two persons with two materials each make 4 rows, all tied to a register row.
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsArch where RegTable='B_WorkConfirm' and RegID is not null")), 4);
        QCOMPARE(text(QStringLiteral("select SuperTypeID from B_PrsArch where TypeID='0101' and PrsID='P1'")),
                 QStringLiteral("01"));
        QCOMPARE(text(QStringLiteral("select Remark from B_PrsArch where TypeID='02' and PrsID='P2'")),
                 QStringLiteral("原件'复印件各一"));
        QCOMPARE(text(QStringLiteral("select jzd from B_WorkConfirm where PrsID='P1'")), QStringLiteral("户籍地址"));
        // Without a household address the register falls back on the home address.
        QCOMPARE(text(QStringLiteral("select jzd from B_WorkConfirm where PrsID='P2'")), QStringLiteral("家庭住址李强"));
        // The register keeps the state from before the filing, while the person moves on to 已新建.
        // The undo needs this copy.
        QCOMPARE(text(QStringLiteral("select ArchNeed from B_WorkConfirm where PrsID='P2'")), QStringLiteral("需新建"));
        QCOMPARE(text(QStringLiteral("select theMonth from B_WorkConfirm where PrsID='P2'")), GetServerMonth());
        for (const char* p : {"P1", "P2"}) {
            const QString id = QLatin1String(p);
            QCOMPARE(text(QStringLiteral("select ArchNeed from E_UnitPerson where PrsID=?"), {id}), QStringLiteral("已新建"));
            QCOMPARE(text(QStringLiteral("select ArchType from E_UnitPerson where PrsID=?"), {id}), QStringLiteral("正规"));
            QCOMPARE(text(QStringLiteral("select XJBy from E_UnitPerson where PrsID=?"), {id}), QStringLiteral("张敏"));
            QCOMPARE(text(QStringLiteral("select XJDate from E_UnitPerson where PrsID=?"), {id}).left(10), GetServerDate());
        }
        // The same query as before the filing now finds nobody, as it goes by the person's current
        // state.
        QCOMPARE(count(QStringLiteral("select count(*) from (") + c.sql + QStringLiteral(") x"), c.params), 0);
        // the list of this month holds both
        TRegisteredFilter f;
        f.month = GetServerMonth();
        const SqlFragment list = RegisteredSql(TRegisterKind::WorkConfirm, f);
        QCOMPARE(count(QStringLiteral("select count(*) from (") + list.sql + QStringLiteral(") x"), list.params), 2);
        // The print query has to hold the same persons as the list for the same filter.
        const SqlFragment print = RegisteredPrintSql(TRegisterKind::WorkConfirm, f);
        QCOMPARE(count(QStringLiteral("select count(*) from (") + print.sql + QStringLiteral(") x"), print.params), 2);
        f.month = QStringLiteral("200001");
        const SqlFragment none = RegisteredSql(TRegisterKind::WorkConfirm, f);
        QCOMPARE(count(QStringLiteral("select count(*) from (") + none.sql + QStringLiteral(") x"), none.params), 0);
    }

    // The undo takes back the registration's own materials only, restores
    // the copied state, and is refused while a material is handed over.
    void undoTakesBackItsOwnMaterials()
    {
        addPerson(QStringLiteral("P1"), QStringLiteral("王芳"), QStringLiteral("U031"), QStringLiteral("需新建"));
        // Files with two tagged materials; the one inserted next has neither RegTable nor RegID
        // and is to outlive the undo, although its date is the same.
        QVERIFY(RegisterPersons(TRegisterKind::WorkConfirm, {QStringLiteral("P1")}, twoMaterials()).ok);
        // the person editor registered a material the same day
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_PrsArch (PrsID,TypeID,TypeName,SuperTypeID,ByDate) "
                                          "values ('P1','03','照片','0',?)"),
                           {GetServerDate()}));
        const qint64 id = GetValue(QStringLiteral("select ID from B_WorkConfirm")).toLongLong();

        // One material handed over out of two is enough to refuse the whole undo.
        QVERIFY(ExecSQLCmd(QStringLiteral("update B_PrsArch set boolRecv='1' where TypeID='02'")));
        TUndoResult u = UndoRegistration(TRegisterKind::WorkConfirm, id);
        QCOMPARE(u.status, TUndoStatus::HandedOver);
        QCOMPARE(count(QStringLiteral("select count(*) from B_WorkConfirm")), 1);
        // Still the two of the registration and the one from the editor: a refusal removes
        // nothing.
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsArch")), 3);
        QCOMPARE(text(QStringLiteral("select ArchNeed from E_UnitPerson")), QStringLiteral("已新建"));

        // Null stands for not handed over, just as after a fresh registration, so the undo can go
        // ahead.
        QVERIFY(ExecSQLCmd(QStringLiteral("update B_PrsArch set boolRecv=null")));
        u = UndoRegistration(TRegisterKind::WorkConfirm, id);
        QCOMPARE(u.status, TUndoStatus::Undone);
        QCOMPARE(count(QStringLiteral("select count(*) from B_WorkConfirm")), 0);
        QCOMPARE(text(QStringLiteral("select TypeID from B_PrsArch")), QStringLiteral("03"));
        // Comes from the copy in the register row.
        QCOMPARE(text(QStringLiteral("select ArchNeed from E_UnitPerson")), QStringLiteral("需新建"));
        QCOMPARE(text(QStringLiteral("select ArchType from E_UnitPerson")), QStringLiteral("正规"));   // kept
        QCOMPARE(text(QStringLiteral("select XJBy from E_UnitPerson")), QStringLiteral("张敏"));       // kept
        // undone meanwhile
        QCOMPARE(UndoRegistration(TRegisterKind::WorkConfirm, id).status, TUndoStatus::Gone);
    }

    // A registration from before materials were tagged takes the person's
    // untagged materials of its day, not those of other days.
    void undoOfAnUntaggedRegistration()
    {
        addPerson(QStringLiteral("P1"), QStringLiteral("王芳"), QStringLiteral("U031"), QStringLiteral("已调转"));
        // Written directly, as the function would tag the materials. ByTime gives the day by which
        // the undo then looks for them.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_ArchZR (PrsID,PrsName,UnitID,ArchNeed,ByTime) "
                                          "values ('P1','王芳','U031','需调转','2025-05-06')")));
        // The first material has the registration's day, the second the day after; only the first
        // may go.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_PrsArch (PrsID,TypeID,SuperTypeID,ByDate) values "
                                          "('P1','01','0','2025-05-06'),('P1','02','0','2025-05-07')")));
        const qint64 id = GetValue(QStringLiteral("select ID from B_ArchZR")).toLongLong();
        QCOMPARE(UndoRegistration(TRegisterKind::ArchLoad, id).status, TUndoStatus::Undone);
        QCOMPARE(text(QStringLiteral("select TypeID from B_PrsArch")), QStringLiteral("02"));
        // The person stood at 已调转; the older state is taken from the register row.
        QCOMPARE(text(QStringLiteral("select ArchNeed from E_UnitPerson")), QStringLiteral("需调转"));
    }

    // A failure in the second person's material insert leaves nothing.
    void failureWritesNothing()
    {
        addPerson(QStringLiteral("P1"), QStringLiteral("王芳"), QStringLiteral("U031"), QStringLiteral("需新建"));
        addPerson(QStringLiteral("P2"), QStringLiteral("李强"), QStringLiteral("U031"), QStringLiteral("需新建"));
        // With TypeID unique, the materials 0101 and 02 of P1 go in and the 0101 of P2 collides,
        // so the failure comes after a first person has been written.
        QVERIFY(ExecSQLCmd(QStringLiteral("create unique index ux_injected on B_PrsArch (TypeID)")));
        const TRegisterResult r = RegisterPersons(TRegisterKind::WorkConfirm, {QStringLiteral("P1"), QStringLiteral("P2")},
                                                  twoMaterials());
        QVERIFY(!r.ok);
        QCOMPARE(count(QStringLiteral("select count(*) from B_WorkConfirm")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsArch")), 0);
        // Both persons are as they were seeded, so the changes to P1 were rolled back too.
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPerson where ArchNeed='需新建' and ArchType is null")), 2);
        // The message is built from the register's own word for its action, here 备案.
        QCOMPARE(FailureMessage(Config(TRegisterKind::WorkConfirm).action), QStringLiteral("备案失败，本次操作未做任何修改！"));
    }

    // A person filed from another workstation after the list was read is
    // passed over and named; the other is filed.
    void personHandledMeanwhileIsPassedOver()
    {
        addPerson(QStringLiteral("P1"), QStringLiteral("王芳"), QStringLiteral("U031"), QStringLiteral("需新建"));
        addPerson(QStringLiteral("P2"), QStringLiteral("李强"), QStringLiteral("U031"), QStringLiteral("需新建"));
        // Stands between reading the list and filing: the IDs passed below still contain P2, so
        // RegisterPersons has to look at the state again itself.
        elsewhere(QStringLiteral("update E_UnitPerson set ArchNeed='已新建',ArchType='正规' where PrsID='P2'"));
        const TRegisterResult r = RegisterPersons(TRegisterKind::WorkConfirm, {QStringLiteral("P1"), QStringLiteral("P2")},
                                                  twoMaterials());
        // Passing somebody over is no failure, so callers must look at passedOver as well as ok.
        QVERIFY(r.ok);
        QCOMPARE(r.registered, 1);
        QCOMPARE(r.passedOver, QStringList{QStringLiteral("李强")});
        QCOMPARE(PassedOverMessage(r.passedOver), QStringLiteral("李强的记录已被他人处理，未做修改！"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_WorkConfirm")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsArch where PrsID='P2'")), 0);
    }

    // The transfer-in and the temporary archive, each with its candidates,
    // person changes and the date its query searches by.
    void transferInAndTemporaryArchive()
    {
        addPerson(QStringLiteral("P1"), QStringLiteral("王芳"), QStringLiteral("U031"), QStringLiteral("需调转"));
        addPerson(QStringLiteral("P2"), QStringLiteral("李强"), QStringLiteral("U045"), QStringLiteral("需新建"));
        // P3 already has a regular archive and is no candidate for a temporary one. P1 and P2 have
        // no archive type, which gives the 2 below, whatever their ArchNeed.
        addPerson(QStringLiteral("P3"), QStringLiteral("赵三"), QStringLiteral("U045"), QStringLiteral("需新建"), QStringLiteral("正规"));
        const SqlFragment temp = CandidatesSql(TRegisterKind::ArchTemp, {});
        QCOMPARE(count(QStringLiteral("select count(*) from (") + temp.sql + QStringLiteral(") x"), temp.params), 2);

        QVERIFY(RegisterPersons(TRegisterKind::ArchLoad, {QStringLiteral("P1")}, twoMaterials()).ok);
        QCOMPARE(text(QStringLiteral("select ArchNeed from E_UnitPerson where PrsID='P1'")), QStringLiteral("已调转"));
        QCOMPARE(text(QStringLiteral("select ZRBy from E_UnitPerson where PrsID='P1'")), QStringLiteral("张敏"));
        TRegisterQuery q;
        // From and to are the same day, so the range has to include both ends and the whole of the
        // day.
        q.byFrom = q.byTo = QDate::fromString(GetServerDate(), Qt::ISODate);
        q.unitIds = QStringList{QStringLiteral("U031"), QStringLiteral("U045")};
        const SqlFragment zr = RegisterQuerySql(TRegisterKind::ArchLoad, q);
        QCOMPARE(count(QStringLiteral("select count(*) from (") + zr.sql + QStringLiteral(") x"), zr.params), 1);
        const SqlFragment zrPrint = RegisterQueryPrintSql(TRegisterKind::ArchLoad, q);
        QCOMPARE(count(QStringLiteral("select count(*) from (") + zrPrint.sql + QStringLiteral(") x"), zrPrint.params), 1);

        QVERIFY(RegisterPersons(TRegisterKind::ArchTemp, {QStringLiteral("P2")}, twoMaterials()).ok);
        QCOMPARE(text(QStringLiteral("select ArchType from E_UnitPerson where PrsID='P2'")), QStringLiteral("临时"));
        const qint64 tempId = GetValue(QStringLiteral("select ID from B_ArchTemp")).toLongLong();
        TRegisteredFilter f;
        // The filter stays at its defaults, so the list is narrowed by the register and the
        // handed-over materials alone.
        const SqlFragment list = RegisteredSql(TRegisterKind::ArchTemp, f);
        const SqlFragment all = RegisterQuerySql(TRegisterKind::ArchTemp, q);
        // Runs the fragment anew at each call, so the same two queries can be compared before and
        // after a change.
        auto listed = [](const SqlFragment& s) {
            return count(QStringLiteral("select count(*) from (") + s.sql + QStringLiteral(") x"), s.params);
        };
        QCOMPARE(listed(list), 1);
        // a handed-over material hides the registration in the window, not in the query
        QVERIFY(ExecSQLCmd(QStringLiteral("update B_PrsArch set boolRecv='1' where PrsID='P2' and TypeID='02'")));
        QCOMPARE(listed(list), 0);
        QCOMPARE(listed(all), 1);
        // Takes the handover back; otherwise the undo below could be refused for that reason and
        // not for the person's state.
        QVERIFY(ExecSQLCmd(QStringLiteral("update B_PrsArch set boolRecv=null")));
        // once built or transferred in, the temporary registration stays
        QVERIFY(SetupExec(QStringLiteral("update E_UnitPerson set ArchNeed='已调转' where PrsID='P2'")));
        QCOMPARE(UndoRegistration(TRegisterKind::ArchTemp, tempId).status, TUndoStatus::Established);
        // 需调转 is still only a need, so the undo is allowed again.
        QVERIFY(SetupExec(QStringLiteral("update E_UnitPerson set ArchNeed='需调转' where PrsID='P2'")));
        QCOMPARE(UndoRegistration(TRegisterKind::ArchTemp, tempId).status, TUndoStatus::Undone);
        // The person was at 需调转 a moment ago, so this value can only come from the copy in the
        // register row.
        QCOMPARE(text(QStringLiteral("select ArchNeed from E_UnitPerson where PrsID='P2'")), QStringLiteral("需新建"));
        // The type goes back to null and not to an empty text, as it was before the registration.
        QVERIFY(GetValue(QStringLiteral("select ArchType from E_UnitPerson where PrsID='P2'")).isNull());
    }

    // Non-administrators see their own registrations of their companies;
    // typed wildcards match themselves.
    void scopeAndTypedText()
    {
        // P2 was entered by another operator and P3 belongs to a company in the charge of 0008, so
        // for the operator 张敏 with code 0007 only P1 is left.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_ArchZR (PrsID,PrsName,UnitID,ByTime,ByOprName) values "
                                          "('P1','王%芳','U031',?,'张敏'),('P2','王小芳','U031',?,'李强'),"
                                          "('P3','王芳','U045',?,'张敏')"),
                           {GetServerDate(), GetServerDate(), GetServerDate()}));
        OperatorInfo.IfAdmin = QStringLiteral("0");
        TRegisteredFilter f;
        SqlFragment s = RegisteredSql(TRegisterKind::ArchLoad, f);
        QCOMPARE(count(QStringLiteral("select count(*) from (") + s.sql + QStringLiteral(") x"), s.params), 1);
        OperatorInfo.IfAdmin = QStringLiteral("1");
        // Taken as a wildcard, 王% would match all three names; taken literally, only 王%芳 contains
        // it.
        f.prsName = QStringLiteral("王%");
        s = RegisteredSql(TRegisterKind::ArchLoad, f);
        QCOMPARE(text(QStringLiteral("select PrsID from (") + s.sql + QStringLiteral(") x"), s.params), QStringLiteral("P1"));
        QDate d;
        // Six characters like a proper month, but with a hyphen, so a check of the length alone
        // would let it pass.
        QCOMPARE(CheckRegisteredInput(QStringLiteral("2026-1"), QString(), &d), QStringLiteral("自然月份格式不正确，应为yyyyMM！"));
        QCOMPARE(CheckRegisteredInput(QString(), QStringLiteral("明天"), &d), QStringLiteral("合同起始不是有效日期！"));
        // An empty message means that the input is accepted, and only then is the date read from
        // d.
        QCOMPARE(CheckRegisteredInput(QStringLiteral("202603"), QStringLiteral("2026-03-01"), &d), QString());
        QCOMPARE(d, QDate(2026, 3, 1));
    }

    // The filings per company with the footer's total.
    void filingStatistics()
    {
        // Three filings for U031 and one for U045, so the two companies cannot be mistaken for
        // each other in the sums.
        for (int i = 0; i < 3; ++i)
            QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_WorkConfirm (PrsID,UnitID,UnitName,ByTime) values (?,'U031','宏达科技',?)"),
                               {QStringLiteral("P%1").arg(i), GetServerDate()}));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_WorkConfirm (PrsID,UnitID,UnitName,ByTime) values ('P9','U045','远航物流',?)"),
                           {GetServerDate()}));
        TFilingStatFilter f;
        SqlFragment s = FilingStatSql(f);
        QSqlQuery q(Connection());
        QVERIFY(OpenQuery(q, s.sql, s.params));
        QStringList rows;
        // Column 0 is the company's ID and column 2 the number of filings.
        while (q.next())
            rows << q.value(0).toString() + QLatin1Char(':') + q.value(2).toString();
        QCOMPARE(rows, (QStringList{QStringLiteral("U031:3"), QStringLiteral("U045:1")}));
        // U045 is stored as 人事代理 and its single filing is still counted, so this choice covers
        // that stored value too. The three of U031, a 劳务派遣 company, are left out.
        f.customType = QStringLiteral("人力资源外包");
        s = FilingStatSql(f);
        QCOMPARE(count(QStringLiteral("select sum(PrsCount) from (") + s.sql + QStringLiteral(") x"), s.params), 1);
        f = {};
        // U031 belongs to department 0101, so 01 takes in the departments whose code begins with
        // it; 02 stays out.
        f.deptId = QStringLiteral("01");
        f.chargeBy = QStringLiteral("0007");
        s = FilingStatSql(f);
        QCOMPARE(count(QStringLiteral("select sum(PrsCount) from (") + s.sql + QStringLiteral(") x"), s.params), 3);
    }

    // The type catalogue: a code another type has, the code "0" and an order
    // that is no whole number are refused; a new type is top-level and blank.
    void typeCatalogue()
    {
        QString error;
        // Two new types can stand side by side because their code is null until it is filled in,
        // and null counts as no duplicate.
        const qint64 a = archtypes::AddTopLevelType(&error);
        const qint64 b = archtypes::AddTopLevelType(&error);
        QVERIFY(a > 0 && b > a);
        QCOMPARE(text(QStringLiteral("select SuperTypeID from D_Arch_Type where ID=?"), {a}), QStringLiteral("0"));
        QVERIFY(GetValue(QStringLiteral("select TypeID from D_Arch_Type where ID=?"), {a}).isNull());
        QString message;
        // Several cells are saved in one call, each named by its column; the quote in the name
        // must come back unchanged.
        QVERIFY(archtypes::SaveTypeCells(a, {{QStringLiteral("TypeID"), QStringLiteral("01")},
                                              {QStringLiteral("TypeName"), QStringLiteral("学历'证明")},
                                              {QStringLiteral("orderID"), QStringLiteral("2")}},
                                         &message));
        QCOMPARE(text(QStringLiteral("select TypeName from D_Arch_Type where ID=?"), {a}), QStringLiteral("学历'证明"));
        // The code belongs to type a by now. The same save on a itself is not at issue here.
        QVERIFY(!archtypes::SaveTypeCells(b, {{QStringLiteral("TypeID"), QStringLiteral("01")}}, &message));
        QCOMPARE(message, QStringLiteral("类型编号已经存在！"));
        QVERIFY(!archtypes::SaveTypeCells(b, {{QStringLiteral("orderID"), QStringLiteral("1.5")}}, &message));
        QCOMPARE(message, QStringLiteral("排序编号必须是整数！"));
        // "0", the top level's parent code, would make the type its own child
        for (const QString& zero : {QStringLiteral("0"), QStringLiteral(" 0 ")}) {
            // The second form has blanks around it, so the code is trimmed before it is compared
            // with 0.
            QVERIFY(!archtypes::SaveTypeCells(b, {{QStringLiteral("TypeID"), zero}}, &message));
            QCOMPARE(message, QStringLiteral("类型编号不能为0！"));
        }
        // After the refused saves the type still has no code, so none of them wrote anything to
        // that column.
        QVERIFY(GetValue(QStringLiteral("select TypeID from D_Arch_Type where ID=?"), {b}).isNull());
    }
};

// The test class is declared in this .cpp, so its .moc is included below it, where the class is
// already known.
CORVANE_TEST_MAIN(TestArchRegister)
#include "test_arch_register.moc"
