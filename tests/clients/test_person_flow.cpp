/*
 * Drives person flow requests through their life on a real database: a request is made, given a
 * destination, submitted, and then confirmed or withdrawn. The state lives in flags of the
 * B_PrsArchFlow row (boolEffect once submitted, boolArchEffect once confirmed, boolCancel once
 * withdrawn), and the tests read these flags and the person's row back with SQL. The helpers find
 * a person's newest request by its highest ID, so a destination has to be set before the
 * submission. Two further tests save the person form and the contract dialog after the data behind
 * them has changed. The operator is global state that init sets again before each test.
 */
#include "clients/logic/client_company.h"
#include "clients/logic/client_records.h"
#include "clients/logic/person_flow.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "setup_exec.h"
#include "test_support.h"

using namespace prsflow;

// Person flows between companies and the personal agency: request, submit,
// withdraw and confirm, each only from the state it expects, on the database.
class TestPersonFlow : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    static void addUnit(const QString& id, const QString& name, const QString& customType, const QString& chargeBy = {})
    {
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitState,UnitIntState,CustomType,ChargeBy) "
                                          "values (?,?,'正常',2,?,?)"),
                           {id, name, customType, chargeBy}));
    }
    // The company name is copied from E_UnitInfo by a subselect, so the company must be added
    // first or the name stays null. An empty unitId makes a personal client, with boolPersonal
    // '1'.
    static void addPerson(const QString& prsId, const QString& name, const QString& unitId, const QString& archCode,
                          const QString& state = QStringLiteral("在职"))
    {
        QVERIFY(SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,Sex,UnitID,UnitName,ArchCode,ArchNeed,"
                                          "ArchType,PrsState,boolPersonal) values (?,?,'男',?,(select UnitName from E_UnitInfo "
                                          "where UnitID=?),?,'已新建','正规',?,?)"),
                           {prsId, name, unitId, unitId, archCode, state, unitId.isEmpty() ? "1" : "0"}));
    }
    // Gives the newest request, so a test that needs an older one after a new request must keep
    // its ID.
    static qint64 flowOf(const QString& prsId)
    {
        return GetValue(QStringLiteral("select max(ID) from B_PrsArchFlow where PrsID=?"), {prsId}).toLongLong();
    }
    static QString text(const QString& sql, const SqlParams& params = {}) { return GetValue(sql, params).toString(); }
    static int count(const QString& sql, const SqlParams& params = {}) { return GetValue(sql, params).toInt(); }
    // Works on the newest request and only while it is pending, since a submitted one refuses a
    // new destination.
    static void setDestination(const QString& prsId, const QString& unitId)
    {
        QString error;
        QVERIFY(SetFlowDestination(flowOf(prsId), unitId,
                                   text(QStringLiteral("select UnitName from E_UnitInfo where UnitID=?"), {unitId}), &error));
    }
    // Returns the ID even when the submission fails, because QVERIFY cannot be used in a function
    // with a return value; the warning names the cause and the caller's next check then fails.
    static qint64 submitted(const QString& prsId)
    {
        QString error;
        const qint64 id = flowOf(prsId);
        if (!SubmitFlows({id}, &error))
            qWarning("submit failed: %s", qPrintable(error));
        return id;
    }
    // Makes every further statement that would give two rows of `table` the
    // same `columns` fail.
    static void failOnDuplicate(const QString& table, const QString& columns)
    {
        // The index name is fixed, so this works once per database. The rows already present must
        // be distinct in these columns, or creating the index fails; nulls do not count as
        // duplicates on either engine.
        QVERIFY(ExecSQLCmd(QStringLiteral("create unique index ux_injected on %1 (%2)").arg(table, columns)));
    }

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        // Starts from a default operator, because requestListScope changes the global one and its
        // values would otherwise reach the next test.
        OperatorInfo = TOperatorInfo();
        OperatorInfo.OprCode = QStringLiteral("admin");
        OperatorInfo.OprName = QStringLiteral("张专员");
        OperatorInfo.GroupInfo.GrpCode = QStringLiteral("000");
        OperatorInfo.IfAdmin = QStringLiteral("1");
        // Only 甲公司 is in the charge of operator li, which requestListScope relies on; 丙代理 is the
        // one agency company, needed for the refused dispatch-to-agency flow.
        addUnit(QStringLiteral("U00001"), QStringLiteral("甲公司"), QStringLiteral("劳务派遣"), QStringLiteral("li"));
        addUnit(QStringLiteral("U00002"), QStringLiteral("乙公司"), QStringLiteral("劳务派遣"));
        addUnit(QStringLiteral("U00003"), QStringLiteral("丙代理"), QStringLiteral("人事代理"));
        addPerson(QStringLiteral("P000001"), QStringLiteral("王一"), QStringLiteral("U00001"), QStringLiteral("A-00007"));
        addPerson(QStringLiteral("P000002"), QStringLiteral("李二"), QStringLiteral("U00001"), QStringLiteral("A-00008"));
        addPerson(QStringLiteral("P000003"), QStringLiteral("赵三"), QString(), QStringLiteral("G-00001"));
        // Holds B-00041 in 乙公司, so that a code newly assigned there is expected to be B-00042.
        addPerson(QStringLiteral("P000009"), QStringLiteral("老员工"), QStringLiteral("U00002"), QStringLiteral("B-00041"));
    }
    void cleanup() { db.reset(); }

    // A person with a pending request gets no second one; a withdrawn or
    // confirmed request does not block a new one. The request copies the
    // person's company and archive.
    void requestsOnePendingPerPerson()
    {
        QString error;
        // The return value counts the requests made, not the persons passed in: the second call
        // skips P000001, still pending, and returns 1 for P000003 alone.
        QCOMPARE(RequestFlows({QStringLiteral("P000001"), QStringLiteral("P000002")}, &error), 2);
        QCOMPARE(RequestFlows({QStringLiteral("P000001"), QStringLiteral("P000003")}, &error), 1);
        // Concatenation with a null gives null, so this one comparison also shows that none of the
        // four copied columns was left unset.
        QCOMPARE(text(QStringLiteral("select UnitName||'/'||ArchCode||'/'||archneed||'/'||ByOprName from B_PrsArchFlow "
                                     "where PrsID='P000001'")),
                 QStringLiteral("甲公司/A-00007/已新建/张专员"));
        QVERIFY(WithdrawFlows({flowOf(QStringLiteral("P000001"))}, TFlowState::Pending, &error));
        QCOMPARE(RequestFlows({QStringLiteral("P000001")}, &error), 1);
        // The withdrawn request stays as a row beside the new one, hence two.
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsArchFlow where PrsID='P000001'")), 2);
    }

    // Submitting several rows: a dispatch-to-agency row and a row between two
    // persons are passed over with their messages, the others are submitted;
    // a row withdrawn after the list was read is refused by name.
    void submitPassesOverRowsItMayNotMove()
    {
        QString error;
        QVERIFY(RequestFlows({QStringLiteral("P000001"), QStringLiteral("P000002"), QStringLiteral("P000003"),
                              QStringLiteral("P000009")},
                             &error) == 4);
        setDestination(QStringLiteral("P000001"), QStringLiteral("U00003"));   // dispatch -> agency
        setDestination(QStringLiteral("P000002"), QStringLiteral("U00002"));
        // Kept before the withdrawal and still passed to SubmitFlows below, as a list read earlier
        // would do.
        const qint64 stale = flowOf(QStringLiteral("P000009"));
        QVERIFY(WithdrawFlows({stale}, TFlowState::Pending, &error));
        QList<TFlowNotice> notices;
        // The notices come in the order of these rows: P000001 goes from dispatch to agency,
        // P000002 passes without a notice, P000003 is a personal client without a destination, and
        // the last one is already withdrawn.
        const QList<qint64> rows = {flowOf(QStringLiteral("P000001")), flowOf(QStringLiteral("P000002")),
                                    flowOf(QStringLiteral("P000003")), stale};
        // Rows passed over do not make the call fail; it returns true and reports them only
        // through the notices.
        QVERIFY2(SubmitFlows(rows, &error, &notices), qPrintable(error));
        const QStringList shown = {QStringLiteral("劳务派遣与人事代理单位之间不能进行流转！"),
                                   QStringLiteral("个人之间不能进行流转吗？"), QStringLiteral("老员工的流转申请已经被撤销或处理，不能继续！")};
        QCOMPARE(notices.count(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(notices.at(i).text, shown.at(i));
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsArchFlow where boolEffect='1'")), 1);
        QCOMPARE(text(QStringLiteral("select PrsID from B_PrsArchFlow where boolEffect='1'")), QStringLiteral("P000002"));
        QCOMPARE(text(QStringLiteral("select coalesce(boolCancel,'0') from B_PrsArchFlow where ID=?"), {stale}),
                 QStringLiteral("1"));
    }

    // A failure at the last submitted row keeps none of the rows submitted.
    void submitIsAllOrNothing()
    {
        QString error;
        QVERIFY(RequestFlows({QStringLiteral("P000001"), QStringLiteral("P000002")}, &error) == 2);
        setDestination(QStringLiteral("P000001"), QStringLiteral("U00002"));
        setDestination(QStringLiteral("P000002"), QStringLiteral("U00002"));
        // Both rows are submitted by 张专员, so the second one repeats the first one's
        // EffectByOprName and breaks the index. The rows must still be unsubmitted here, or the
        // index could not be created.
        failOnDuplicate(QStringLiteral("B_PrsArchFlow"), QStringLiteral("EffectByOprName"));
        ScriptedMessages messages;
        QVERIFY(!SubmitFlows({flowOf(QStringLiteral("P000001")), flowOf(QStringLiteral("P000002"))}, &error));
        QVERIFY(!error.isEmpty());
        // The first row on its own would have been accepted, so a count of 0 shows that it was
        // undone together with the second.
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsArchFlow where boolEffect='1'")), 0);
    }

    // Confirming moves the person: to a company, to the personal agency;
    // an empty new archive code keeps the person's code.
    void confirmMovesThePerson_data()
    {
        // Qt Test runs the test function once for each row below, with init and cleanup around
        // each, so no row sees the moves of another.
        QTest::addColumn<QString>("prsId");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<bool>("reassign");
        QTest::addColumn<QString>("archCode");
        QTest::addColumn<QString>("personal");
        // The columns give the person, the destination (empty for the personal agency), whether a
        // new code is asked for, and the archive code and boolPersonal expected afterwards.
        QTest::newRow("to a company, new code") << "P000001" << "U00002" << true << "B-00042" << "0";
        QTest::newRow("to a company, code kept") << "P000002" << "U00002" << false << "A-00008" << "0";
        QTest::newRow("personal client to a company") << "P000003" << "U00002" << true << "B-00042" << "0";
        QTest::newRow("to the personal agency") << "P000001" << "" << false << "A-00007" << "1";
    }
    void confirmMovesThePerson()
    {
        QFETCH(QString, prsId);
        QFETCH(QString, destination);
        QFETCH(bool, reassign);
        QFETCH(QString, archCode);
        QFETCH(QString, personal);
        // The person is set to 离职 first, so that 在职 in the comparison below can only come from the
        // confirmation.
        QVERIFY(SetupExec(QStringLiteral("update E_UnitPerson set PrsState='离职' where PrsID=?"), {prsId}));
        QString error;
        QCOMPARE(RequestFlows({prsId}, &error), 1);
        if (!destination.isEmpty())
            setDestination(prsId, destination);
        const qint64 id = submitted(prsId);
        // Three cases arise: with reassign the call must succeed, without a destination it must
        // return false, and for "code kept" it is not made at all, so the flow's new code stays
        // empty.
        if (reassign || destination.isEmpty())   // without a destination nothing is assigned
            QCOMPARE(ReassignFlowArchCode(id, &error), reassign);
        QCOMPARE(ConfirmFlow(id, &error), TFlowConfirm::Confirmed);
        // For the personal agency the expected text is "||1|在职|A-00007", with company and name
        // both empty; for the first row it is "U00002|乙公司|0|在职|B-00042". The coalesce calls keep a
        // null company from turning the whole text into null.
        QCOMPARE(text(QStringLiteral("select coalesce(UnitID,'')||'|'||coalesce(UnitName,'')||'|'||boolPersonal||'|'||"
                                     "PrsState||'|'||ArchCode from E_UnitPerson where PrsID=?"),
                      {prsId}),
                 destination + QLatin1Char('|') + (destination.isEmpty() ? QString() : QStringLiteral("乙公司")) +
                     QLatin1Char('|') + personal + QStringLiteral("|在职|") + archCode);
        QCOMPARE(text(QStringLiteral("select boolArchEffect||ArchEffectByOprName from B_PrsArchFlow where ID=?"), {id}),
                 QStringLiteral("1张专员"));
        // A confirmed request cannot be confirmed again, so a second clerk working from the same
        // list gets Stale.
        QCOMPARE(ConfirmFlow(id, &error), TFlowConfirm::Stale);
    }

    // A request withdrawn after the list was read is not confirmed; a
    // failure at the person's update keeps the request submitted.
    void confirmRefusesStaleAndKeepsNothingOnFailure()
    {
        QString error;
        QCOMPARE(RequestFlows({QStringLiteral("P000001"), QStringLiteral("P000002")}, &error), 2);
        setDestination(QStringLiteral("P000001"), QStringLiteral("U00002"));
        setDestination(QStringLiteral("P000002"), QStringLiteral("U00002"));
        const qint64 first = submitted(QStringLiteral("P000001"));
        const qint64 second = submitted(QStringLiteral("P000002"));
        // The state passed must match the row's: a submitted request is withdrawn with Submitted,
        // whereas Pending would leave it alone.
        QVERIFY(WithdrawFlows({first}, TFlowState::Submitted, &error));
        QCOMPARE(ConfirmFlow(first, &error), TFlowConfirm::Stale);
        QCOMPARE(text(QStringLiteral("select UnitID from E_UnitPerson where PrsID='P000001'")), QStringLiteral("U00001"));

        // a person of the destination holds the code the moved person keeps
        addPerson(QStringLiteral("P000010"), QStringLiteral("同号"), QStringLiteral("U00002"), QStringLiteral("A-00008"));
        // All rows are still distinct at this point, since P000002 holds A-00008 in U00001 and
        // P000010 holds it in U00002. The pair repeats only when the confirmation moves P000002 to
        // U00002.
        failOnDuplicate(QStringLiteral("E_UnitPerson"), QStringLiteral("UnitID,ArchCode"));
        ScriptedMessages messages;
        // Failed is told apart from Stale: the request was in the right state but its writing
        // broke off.
        QCOMPARE(ConfirmFlow(second, &error), TFlowConfirm::Failed);
        QCOMPARE(text(QStringLiteral("select UnitID from E_UnitPerson where PrsID='P000002'")), QStringLiteral("U00001"));
        // With the flag still unset the request remains submitted, and the person's row and the
        // request agree that no move took place.
        QCOMPARE(text(QStringLiteral("select coalesce(boolArchEffect,'0') from B_PrsArchFlow where ID=?"), {second}),
                 QStringLiteral("0"));
    }

    // 人员信息修改 保存 after "选择" of another company: the move is stored
    // while the company is there; a company deleted after the form was
    // filled takes no person, and nothing of the form is written.
    void aPersonMovesOnlyIntoACompanyThatIsThere_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("company there") << false;
        QTest::newRow("company deleted after the form was filled") << true;
    }
    void aPersonMovesOnlyIntoACompanyThatIsThere()
    {
        QFETCH(bool, deleted);
        addUnit(QStringLiteral("U00004"), QStringLiteral("丁公司"), QStringLiteral("劳务派遣"));
        // The row ID is passed to the save apart from the form, whose PrsID is the person's own
        // number.
        const QString id = text(QStringLiteral("select ID from E_UnitPerson where PrsID='P000001'"));
        // the form: the person's row, another company chosen
        records::TPersonInfo p;
        p.PrsID = QStringLiteral("P000001");
        p.PrsName = QStringLiteral("王一");
        p.Sex = QStringLiteral("男");
        p.PrsState = QStringLiteral("在职");
        p.PrsIntState = QStringLiteral("2");
        p.UnitID = QStringLiteral("U00004");
        p.UnitName = QStringLiteral("丁公司");
        p.DeptName = QStringLiteral("新部门");
        // The deletion comes after the form is filled, so p still names U00004 when it is saved.
        if (deleted) {
            QString error;
            QCOMPARE(clientco::DeleteClientCompany(
                         GetValue(QStringLiteral("select ID from E_UnitInfo where UnitID='U00004'")).toLongLong(), &error),
                     clientco::TClientDelete::Deleted);
        }
        ScriptedMessages messages;
        QCOMPARE(records::UpdatePersonInfo(p, id), !deleted);
        // Company and department are read together: "U00001|" shows that the new department was
        // not written either, although nothing was wrong with that field.
        QCOMPARE(text(QStringLiteral("select UnitID||'|'||coalesce(DeptName,'') from E_UnitPerson where PrsID='P000001'")),
                 deleted ? QStringLiteral("U00001|") : QStringLiteral("U00004|新部门"));
        // The fixture puts nothing into E_UnitPrsRela, so the single row comes from the stored
        // move, and a refused save must leave none.
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPrsRela where PrsID='P000001'")), deleted ? 0 : 1);
        if (deleted) {
            QCOMPARE(messages.count(), 1);
            QCOMPARE(messages.last().text, QStringLiteral("错误原因：单位不存在：U00004"));
        } else {
            QCOMPARE(messages.count(), 0);
        }
        // No person may name a company that is not there. Personal clients have no company and are
        // left out by the empty-text test.
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPerson p where coalesce(p.UnitID,'')<>'' and not exists "
                                      "(select 1 from E_UnitInfo u where u.UnitID=p.UnitID)")),
                 0);
    }

    // 员工派遣合同管理 opened before the person's transfer and saved after
    // it: refused with nothing written, the person staying in the new company
    // with its name, sub-unit and department; a person deleted meanwhile
    // alike. Renewal and termination both.
    void aContractDialogOpenedBeforeAMoveIsRefused_data()
    {
        QTest::addColumn<bool>("renew");
        QTest::addColumn<bool>("personDeleted");
        QTest::newRow("renewal after a transfer") << true << false;
        QTest::newRow("termination after a transfer") << false << false;
        QTest::newRow("renewal of a person deleted meanwhile") << true << true;
    }
    void aContractDialogOpenedBeforeAMoveIsRefused()
    {
        QFETCH(bool, renew);
        QFETCH(bool, personDeleted);
        QVERIFY(SetupExec(QStringLiteral("update E_UnitPerson set SubUnitName='一分厂',DeptName='装配',ContractBeginDate=?,"
                                         "ContractEndDate=? where PrsID='P000001'"),
                          {QDate(2025, 1, 1), QDate(2025, 12, 31)}));
        // The contract the dialog works on; a renewal could add a row beside it and a termination
        // could mark it stopped, so both would show in the counts below.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_PrsContract (UnitID,PrsID,PrsName,UnitName,ContractBeginDate,"
                                          "ContractEndDate) values ('U00001','P000001','王一','甲公司',?,?)"),
                           {QDate(2025, 1, 1), QDate(2025, 12, 31)}));
        // the dialog loaded while the person is in 甲公司
        records::TPersonInfo p;
        // The dialog's copy holds the old company, sub-unit and department. It carries no PrsID,
        // because SavePrsContract takes the person's number as its own argument.
        p.PrsName = QStringLiteral("王一");
        p.UnitID = QStringLiteral("U00001");
        p.UnitName = QStringLiteral("甲公司");
        p.SubUnitName = QStringLiteral("一分厂");
        p.DeptName = QStringLiteral("装配");
        p.ContractBeginDate = QStringLiteral("2026-01-01");
        p.ContractEndDate = QStringLiteral("2026-12-31");
        // Only a termination carries a stop date.
        p.ContractStopDate = renew ? QString() : QStringLiteral("2026-03-31");
        // meanwhile another clerk moves him to 乙公司 (流转确认, then his
        // sub-unit and department there), or deletes him
        QString error;
        if (personDeleted) {
            QVERIFY(SetupExec(QStringLiteral("delete from E_UnitPerson where PrsID='P000001'")));
        } else {
            QCOMPARE(RequestFlows({QStringLiteral("P000001")}, &error), 1);
            setDestination(QStringLiteral("P000001"), QStringLiteral("U00002"));
            QCOMPARE(ConfirmFlow(submitted(QStringLiteral("P000001")), &error), TFlowConfirm::Confirmed);
            // Written after the confirmation, so the new company's sub-unit and department differ
            // from the dialog's and a save from the old copy would visibly overwrite them.
            QVERIFY(SetupExec(QStringLiteral("update E_UnitPerson set SubUnitName='二分厂',DeptName='质检' where PrsID='P000001'")));
        }
        // Gives the number of contracts and how many of them are not stopped, so an added contract
        // changes the first figure and a stopped one the second.
        const QString contracts = QStringLiteral("select count(*)||'|'||sum(case when coalesce(boolStop,'0')='0' then 1 else 0 end) "
                                                 "from E_PrsContract where PrsID='P000001'");
        const QString person = QStringLiteral("select UnitID||'|'||UnitName||'|'||SubUnitName||'|'||DeptName||'|'||PrsState||'|'||"
                                              "case when ContractByDate is null then 'none' else 'dated' end from E_UnitPerson where PrsID='P000001'");
        // Taken after the transfer or deletion, so a difference found later can only come from the
        // save.
        const QString contractsBefore = text(contracts), personBefore = text(person);
        ScriptedMessages messages;
        QVERIFY(!records::SavePrsContract(p, QStringLiteral("P000001"), renew));
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text, personDeleted ? records::kContractPersonGone : records::kContractPersonMoved);
        QCOMPARE(messages.last().caption, QStringLiteral("提示"));
        QCOMPARE(text(contracts), contractsBefore);
        QCOMPARE(text(person), personBefore);
        // Guards the comparison before it: a null in any joined column would make the text empty
        // both before and after, and the two would match without proving anything. A deleted
        // person has no row, so it is skipped there.
        if (!personDeleted)
            QCOMPARE(personBefore, QStringLiteral("U00002|乙公司|二分厂|质检|在职|none"));
    }

    // Each step acts only from its state: withdrawing from the request window
    // leaves a submitted request, reassigning a code needs a destination.
    void stepsKeepToTheirStates()
    {
        QString error;
        QCOMPARE(RequestFlows({QStringLiteral("P000001"), QStringLiteral("P000002")}, &error), 2);
        setDestination(QStringLiteral("P000001"), QStringLiteral("U00002"));
        const qint64 done = submitted(QStringLiteral("P000001"));
        const qint64 open = flowOf(QStringLiteral("P000002"));
        QList<TFlowNotice> notices;
        // The call succeeds although one of its two rows is refused; as in submitting, the refused
        // row is reported by a notice naming the person.
        QVERIFY(WithdrawFlows({done, open}, TFlowState::Pending, &error, &notices));
        QCOMPARE(notices.last().text, QStringLiteral("王一的流转申请已经被撤销或处理，不能继续！"));
        QCOMPARE(text(QStringLiteral("select coalesce(boolCancel,'0') from B_PrsArchFlow where ID=?"), {done}),
                 QStringLiteral("0"));
        // Once submitted, a request no longer takes a destination or a remark, while its new
        // archive code can still be saved.
        QVERIFY(!SetFlowDestination(done, QString(), QString(), &error));
        QVERIFY(!SaveFlowRemark(done, QStringLiteral("迟到的备注"), &error));
        QVERIFY(SaveFlowArchCode(done, QStringLiteral("X-1"), &error));

        QVERIFY(RequestFlows({QStringLiteral("P000003")}, &error) == 1);
        QVERIFY(!ReassignFlowArchCode(flowOf(QStringLiteral("P000003")), &error));
        // The refused call must not leave a code behind in the request either.
        QCOMPARE(text(QStringLiteral("select coalesce(ToArchCode,'') from B_PrsArchFlow where PrsID='P000003'")), QString());
    }

    // 修改保存's typed texts one character longer than their columns are
    // refused before writing, alike on both engines, naming the field as the
    // list shows it; a text that fits is stored.
    void typedTextsLongerThanTheirColumnsAreRefused()
    {
        QString error;
        QCOMPARE(RequestFlows({QStringLiteral("P000001"), QStringLiteral("P000002")}, &error), 2);
        setDestination(QStringLiteral("P000001"), QStringLiteral("U00002"));
        // One request is submitted and one left pending because the two fields are open in
        // different states: the archive code is saved on the submitted request, the remark on the
        // pending one.
        const qint64 done = submitted(QStringLiteral("P000001"));
        const qint64 open = flowOf(QStringLiteral("P000002"));
        QVERIFY(!SaveFlowArchCode(done, QString(51, QLatin1Char('A')), &error));
        QCOMPARE(error, QStringLiteral("现档案号的内容超过 50 个字符"));
        QVERIFY(!SaveFlowArchCode(done, QString(60, QLatin1Char('A')), &error));
        // The limit counts characters, not bytes: 500 of these take 1500 bytes in UTF-8 and are
        // still accepted below, while 501 are refused.
        QVERIFY(!SaveFlowRemark(open, QString(501, QChar(0x5907)), &error));
        QCOMPARE(error, QStringLiteral("备注的内容超过 500 个字符"));
        // Checked before the fitting texts are saved, so a cut-off part of a refused text would be
        // found here.
        QCOMPARE(text(QStringLiteral("select count(*) from B_PrsArchFlow where coalesce(ToArchCode,'')<>'' or "
                                     "coalesce(Remark,'')<>''")),
                 QStringLiteral("0"));
        // Exactly 50 and 500 characters are the longest texts accepted; reading the code back in
        // full shows that it was not shortened.
        QVERIFY(SaveFlowArchCode(done, QString(50, QLatin1Char('A')), &error));
        QVERIFY(SaveFlowRemark(open, QString(500, QChar(0x5907)), &error));
        QCOMPARE(text(QStringLiteral("select ToArchCode from B_PrsArchFlow where ID=?"), {done}), QString(50, QLatin1Char('A')));
    }

    // An operator who is no administrator sees the pending requests he
    // entered of the companies in his charge; the confirmation list shows
    // every operator's submitted requests.
    void requestListScope()
    {
        QString error;
        QCOMPARE(RequestFlows({QStringLiteral("P000001"), QStringLiteral("P000009")}, &error), 2);
        // The code li matches the ChargeBy of 甲公司, and the name is what a request records as
        // entered by, so both are switched before the next request.
        OperatorInfo.OprCode = QStringLiteral("li");
        OperatorInfo.OprName = QStringLiteral("李专员");
        OperatorInfo.IfAdmin = QStringLiteral("0");
        QCOMPARE(RequestFlows({QStringLiteral("P000002")}, &error), 1);
        // A query that fails to open gives an empty list, which then fails the comparison, since
        // each call below expects rows.
        auto listed = [](const SqlFragment& q) {
            QStringList ids;
            QSqlQuery rows(Connection());
            if (OpenQuery(rows, q.sql, q.params))
                while (rows.next())
                    ids << rows.value(QStringLiteral("PrsID")).toString();
            return ids;
        };
        // P000001 is in li's company too but was requested by 张专员, and P000009 fails both
        // conditions, so only P000002 is left.
        QCOMPARE(listed(FlowRequestsSql(QString(), true)), QStringList({QStringLiteral("P000002")}));
        // With false the restriction to the operator is gone, and all three pending requests are
        // listed although li is no administrator.
        QCOMPARE(listed(FlowRequestsSql(QString(), false)).size(), 3);
        // Here the filter is the company the person comes from.
        QCOMPARE(listed(FlowRequestsSql(QStringLiteral("U00002"), false)), QStringList({QStringLiteral("P000009")}));
        const qint64 id = flowOf(QStringLiteral("P000009"));
        QVERIFY(SetFlowDestination(id, QStringLiteral("U00001"), QStringLiteral("甲公司"), &error));
        QVERIFY(SubmitFlows({id}, &error));
        // For submitted requests the filter matches the destination: P000009 moves from U00002 to
        // U00001 and is found under U00001.
        QCOMPARE(listed(FlowSubmittedSql(QStringLiteral("U00001"))), QStringList({QStringLiteral("P000009")}));
        // The print query is built around the list query and must keep its rows; the other two
        // requests are still pending and do not appear.
        QCOMPARE(listed(FlowPrintSql(FlowSubmittedSql(QString()))), QStringList({QStringLiteral("P000009")}));
    }
};

// The .moc include has to stay at the end: the Q_OBJECT class is defined in this source file, and
// the generated code needs its full definition.
CORVANE_TEST_MAIN(TestPersonFlow)
#include "test_person_flow.moc"
