/*
 * Runs the archout functions against a new database per test and reads the tables back, so selects
 * without a where clause see only that test's rows. The helpers seed a person, his relation row
 * and a row in B_ContractStop; the ID of that stop row is what a registration hangs on.
 * RegisterOut turns candidates and input into B_PrsArchOut and B_PrsOutArch rows, and ConfirmOut
 * or WithdrawOut then work on the ID of the registration, so the steps have to come in this order.
 * The clerk's name stamped on the rows is taken from the global OperatorInfo, which init fills.
 */
#include "archives/logic/arch_out.h"
#include "foundation/dialect.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "foundation/text_helpers.h"
#include "setup_exec.h"
#include "test_support.h"

#include <QSqlQuery>

// The transfer-out of terminated persons' archives on the database: the
// checks, the registration with its materials, withdrawal, undoing a
// termination and the confirmation, each all or nothing.
class TestArchOut : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    // In a chain of || one SQL null makes the whole result null, which arrives here as an empty
    // string. That is why the selects below wrap columns that may be null in coalesce.
    static QString text(const QString& sql, const SqlParams& params = {}) { return GetValue(sql, params).toString(); }
    static int count(const QString& sql, const SqlParams& params = {}) { return GetValue(sql, params).toInt(); }
    // The base of 3500 matters: confirmMovesToTheClient expects it on the person after his move. A
    // failing QVERIFY in a helper leaves the helper only; the calling test runs on with the
    // failure recorded.
    static void addUnit(const QString& id, const QString& name)
    {
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitState,UnitIntState,CustomType,ChargeBy,"
                                          "A01Basic) values (?,?,'正常',2,'劳务派遣','admin',3500)"),
                           {id, name}));
    }
    // A person of U060 whose termination is carried out: the stopped row's ID.
    static qint64 terminated(const QString& prsId, const QString& name, const QString& prsCode = QString())
    {
        // Without a given number the 14 fixed digits are completed by the last four characters of
        // the ID, so P0007 gets the 18 digits 110105198503170007 and each person a number of his
        // own. A01Basic starts at 0 so that a value taken over from a company shows.
        SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,PrsCode,UnitID,UnitName,PrsState,unWorkReason,"
                                  "unWorkDate,ContractStopDate,ArchCode,ArchNeed,ArchType,A01Basic) values (?,?,?,'U060',"
                                  "'六十公司','离职','辞职','2026-11-30','2026-11-30','F6-00001','已新建','正规',0)"),
                   {prsId, name, prsCode.isEmpty() ? QStringLiteral("11010519850317") + prsId.right(4) : prsCode});
        // The relation row carries the same end date as the person; undoing a termination clears
        // it here too, and a confirmation marks it as transferred.
        ExecSQLCmd(QStringLiteral("insert into E_UnitPrsRela (UnitID,PrsID,PrsState,unWorkDate) values ('U060',?,'离职',"
                                  "'2026-11-30')"),
                   {prsId});
        return stopRow(prsId, name);
    }
    // Adds a further termination for a person who may already have one, which is how the tests
    // build an earlier and a current row for the same PrsID.
    static qint64 stopRow(const QString& prsId, const QString& name)
    {
        ExecSQLCmd(QStringLiteral("insert into B_ContractStop (UnitID,UnitName,PrsID,PrsName,boolStop,stopdate) values "
                                  "('U060','六十公司',?,?,'1','2026-11-30')"),
                   {prsId, name});
        // The greatest ID is the row just inserted, also when the person has older stop rows.
        return GetValue(QStringLiteral("select max(ID) from B_ContractStop where PrsID=?"), {prsId}).toLongLong();
    }
    // Leaves zcUnitId empty, which makes the target a typed name and not a client company;
    // confirmMovesToTheClient sets it on top of this input.
    static archout::TOutInput typedUnit()
    {
        archout::TOutInput in;
        in.zcUnitName = QStringLiteral("市人才交流中心");
        in.reason = QStringLiteral("调出");
        // The single quote would end the literal if the remark were pasted into the statement;
        // registerToATypedUnit reads it back unchanged.
        in.remark = QStringLiteral("随'带");
        // The third value is the parent's code: '0' for a top-level type, while 0101 lies under
        // 01.
        in.materials = {{QStringLiteral("01"), QStringLiteral("学历"), QStringLiteral("0"), QString()},
                        {QStringLiteral("0101"), QStringLiteral("毕业证书"), QStringLiteral("01"), QStringLiteral("原件")}};
        return in;
    }
    // Takes person and name from the stop row itself, so the row must exist before the call.
    static archout::TCandidate candidate(qint64 stopId)
    {
        return {stopId, text(QStringLiteral("select PrsID from B_ContractStop where ID=?"), {stopId}),
                text(QStringLiteral("select PrsName from B_ContractStop where ID=?"), {stopId})};
    }
    // Lists the IDs of those who can still be registered, without any filter set. A query that
    // does not open also gives an empty list.
    static QStringList candidates()
    {
        const SqlFragment f = archout::CandidatesSql({});
        QSqlQuery q(Connection());
        QStringList r;
        if (OpenQuery(q, f.sql, f.params))
            while (q.next())
                r << q.value(QStringLiteral("PrsID")).toString();
        return r;
    }
    // Makes the database refuse an insert, to break an operation halfway. The condition is put in
    // as SQL and refers to the new row as NEW, which both dialects understand. The trigger's name
    // is fixed, so a test that goes on afterwards has to drop it first.
    void failWhen(const QString& table, const QString& condition)
    {
        if (db->isPostgres()) {
            // PostgreSQL wants the refusal in a trigger function of its own, created before the
            // trigger that calls it.
            QVERIFY(ExecSQLCmd(QStringLiteral("create function corvane_refuse_out() returns trigger as $$ begin if %1 then "
                                              "raise exception 'refused'; end if; return new; end $$ language plpgsql")
                                   .arg(condition)));
            QVERIFY(ExecSQLCmd(QStringLiteral("create trigger refuse_out before insert on %1 for each row execute function "
                                              "corvane_refuse_out()")
                                   .arg(table)));
        } else {
            // In SQLite, abort takes back the refused statement only and leaves the transaction
            // open, so earlier writes vanish only if the tested code rolls back.
            QVERIFY(ExecSQLCmd(QStringLiteral("create trigger refuse_out before insert on %1 when %2 begin select "
                                              "raise(abort, 'refused'); end")
                                   .arg(table, condition)));
        }
    }

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        // OperatorInfo is global and outlives a test, so it is emptied before the fields are set.
        OperatorInfo = TOperatorInfo();
        OperatorInfo.OprCode = QStringLiteral("admin");
        OperatorInfo.OprName = QStringLiteral("张专员");
        OperatorInfo.GroupInfo.GrpCode = QStringLiteral("000");
        OperatorInfo.IfAdmin = QStringLiteral("1");
        addUnit(QStringLiteral("U060"), QStringLiteral("六十公司"));
        addUnit(QStringLiteral("U077"), QStringLiteral("七七公司"));
    }
    void cleanup() { db.reset(); }

    // What binds a person refuses the registration of everybody ticked,
    // with the person's name; the input's own checks come first.
    void checksRefuse_data()
    {
        QTest::addColumn<QString>("seed");
        QTest::addColumn<QString>("message");
        // Every row binds P0008 alone, so the message has to carry his name and not that of P0007,
        // who is ticked with him.
        QTest::newRow("loan not returned")
            << "insert into B_PrsArchLend (PrsID,PrsName,boolEffect,boolReturn,boolCancel) values ('P0008','周八','1','0','0')"
            << "周八有未还回的档案材料，不能继续！";
        QTest::newRow("arrears") << "insert into B_PrsFeeInOut (PrsID,PrsName,boolSubmit,boolEffect,boolCancel) values "
                                    "('P0008','周八','1','0','0')"
                                 << "周八有欠费，不能继续！";
        QTest::newRow("insured") << "update E_UnitPerson set boolA01='1' where PrsID='P0008'"
                                 << "周八还正常缴纳保险，请处理后继续！";
        // Here 市 stands ahead of the words for a collective household, so the check cannot ask
        // that the address begin with them.
        QTest::newRow("collective") << "update E_UnitPerson set HKAddress='市集体户' where PrsID='P0008'"
                                    << "周八户口属于集体户口，请处理后再继续！";
    }
    void checksRefuse()
    {
        QFETCH(QString, seed);
        QFETCH(QString, message);
        const qint64 p7 = terminated(QStringLiteral("P0007"), QStringLiteral("孙七"));
        const qint64 p8 = terminated(QStringLiteral("P0008"), QStringLiteral("周八"));
        // The seed runs after both persons exist, because two of the seeds are updates and would
        // otherwise change no row.
        QVERIFY(ExecSQLCmd(seed));
        QString shown;
        // P0007 is unbound and ticked first. The zero counts below therefore show that he was not
        // registered before P0008 stopped the batch.
        QVERIFY(!archout::RegisterOut({candidate(p7), candidate(p8)}, typedUnit(), &shown));
        QCOMPARE(shown, message);
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsArchOut")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from B_ContractStop where boolZC='1'")), 0);
        archout::TOutInput noReason = typedUnit();
        noReason.reason.clear();
        QCOMPARE(archout::CheckOut({candidate(p7)}, noReason), QStringLiteral("转出原因不能为空！"));
        archout::TOutInput noUnit = typedUnit();
        // Blanks alone count as no unit, so the check cannot be content with a text that is not
        // empty.
        noUnit.zcUnitName = QStringLiteral("  ");
        QCOMPARE(archout::CheckOut({candidate(p7)}, noUnit), QStringLiteral("转入单位不能为空！"));
        QCOMPARE(archout::CheckOut({}, typedUnit()), QStringLiteral("没有选择人员，请选择！"));
    }

    // Of several bound persons the first ticked is named, with the first of
    // his checks in their order.
    void firstBoundPersonInTickedOrder()
    {
        const qint64 p7 = terminated(QStringLiteral("P0007"), QStringLiteral("孙七"));
        const qint64 p8 = terminated(QStringLiteral("P0008"), QStringLiteral("周八"));
        // Each person is bound twice: P0007 by insurance and household, P0008 by a loan and
        // arrears. The expected messages thus fix the order within a person as well. The flag is
        // boolA03 here and boolA01 in checksRefuse, so either one counts as insured.
        QVERIFY(SetupExec(QStringLiteral("update E_UnitPerson set boolA03='1',HKAddress='集体户' where PrsID='P0007'")));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_PrsArchLend (PrsID,PrsName,boolEffect,boolReturn,boolCancel) values "
                                          "('P0008','周八','1','0','0')")));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_PrsFeeInOut (PrsID,PrsName,boolSubmit,boolEffect,boolCancel) values "
                                          "('P0008','周八','1','0','0')")));
        QString shown;
        // P0008 is ticked first although his stop row is the younger one; going by ID would name
        // 孙七 instead.
        QVERIFY(!archout::RegisterOut({candidate(p8), candidate(p7)}, typedUnit(), &shown));
        QCOMPARE(shown, QStringLiteral("周八有未还回的档案材料，不能继续！"));
        QCOMPARE(archout::CheckOut({candidate(p7), candidate(p8)}, typedUnit()), QStringLiteral("孙七还正常缴纳保险，请处理后继续！"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsArchOut")), 0);
    }

    // A registration to a typed unit with two materials; a failure at a
    // material keeps nothing.
    void registerToATypedUnit()
    {
        const qint64 p7 = terminated(QStringLiteral("P0007"), QStringLiteral("孙七"));
        QCOMPARE(candidates(), QStringList{QStringLiteral("P0007")});
        {
            // The trigger lets material 01 pass and refuses 0101, so the failure comes when the
            // registration is already under way.
            failWhen(QStringLiteral("B_PrsOutArch"), QStringLiteral("NEW.TypeID='0101'"));
            ScriptedMessages msgs;
            QString shown;
            QVERIFY(!archout::RegisterOut({candidate(p7)}, typedUnit(), &shown));
            QCOMPARE(shown, QStringLiteral("转出登记失败，本次操作未做任何修改！"));
            QCOMPARE(count(QStringLiteral("select count(*) from B_PrsArchOut")), 0);
            QCOMPARE(count(QStringLiteral("select count(*) from B_PrsOutArch")), 0);
            // The flag may be null before a first registration, and coalesce lets null and '0'
            // both count as not transferred.
            QCOMPARE(text(QStringLiteral("select coalesce(boolZC,'0') from B_ContractStop where ID=?"), {p7}),
                     QStringLiteral("0"));
            // PostgreSQL ties a trigger's name to its table and needs the table in the drop;
            // SQLite does not.
            ExecSQLCmd(db->isPostgres() ? QStringLiteral("drop trigger refuse_out on B_PrsOutArch")
                                        : QStringLiteral("drop trigger refuse_out"));
        }
        QString shown;
        // The same candidate goes through now, so the failed attempt left nothing behind that
        // would block him.
        QVERIFY2(archout::RegisterOut({candidate(p7)}, typedUnit(), &shown), qPrintable(shown));
        // The expected text opens with a slash because a typed unit has no ZCUnitID. The last
        // part, F6-00001, is the archive number from the person's own row.
        QCOMPARE(text(QStringLiteral("select coalesce(ZCUnitID,'')||'/'||ZCUnitName||'/'||ZCReason||'/'||Remark||'/'||"
                                     "boolSubmit||'/'||TheMonth||'/'||ArchCode from B_PrsArchOut")),
                 QStringLiteral("/市人才交流中心/调出/随'带/1/") + GetServerMonth() + QStringLiteral("/F6-00001"));
        const qint64 outId = GetValue(QStringLiteral("select ID from B_PrsArchOut")).toLongLong();
        QCOMPARE(GetValue(QStringLiteral("select ContractStopID from B_PrsArchOut")).toLongLong(), p7);
        QCOMPARE(text(QStringLiteral("select boolZC from E_UnitPerson where PrsID='P0007'")), QStringLiteral("1"));
        QCOMPARE(text(QStringLiteral("select boolZC||ZCByOprName from B_ContractStop where ID=?"), {p7}),
                 QStringLiteral("1张专员"));
        // Only the first ten characters, the date, are compared, since the column may hold a time
        // as well.
        QCOMPARE(text(QStringLiteral("select ZCByDate from B_ContractStop where ID=?"), {p7}).left(10), GetServerDate());
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsOutArch where ArchOutID=? and PrsID='P0007'"), {outId}), 2);
        QVERIFY(candidates().isEmpty());
        // registered meanwhile by another clerk: refused by name
        QVERIFY(!archout::RegisterOut({candidate(p7)}, typedUnit(), &shown));
        QCOMPARE(shown, QStringLiteral("孙七的记录已被他人处理，本次操作未做任何修改！"));
    }

    // Withdrawing touches only the registration's own termination row and
    // materials, not those of an earlier confirmed one.
    void withdrawKeepsToItsOwnRows()
    {
        const qint64 first = terminated(QStringLiteral("P0007"), QStringLiteral("孙七"));
        QString shown;
        QVERIFY(archout::RegisterOut({candidate(first)}, typedUnit(), &shown));
        const qint64 firstOut = GetValue(QStringLiteral("select max(ID) from B_PrsArchOut")).toLongLong();
        // Confirming ends the first round, so the person can be terminated and registered a second
        // time.
        QCOMPARE(archout::ConfirmOut(firstOut, &shown), archout::TConfirm::Confirmed);
        const qint64 second = stopRow(QStringLiteral("P0007"), QStringLiteral("孙七"));
        QVERIFY(archout::RegisterOut({candidate(second)}, typedUnit(), &shown));
        const qint64 secondOut = GetValue(QStringLiteral("select max(ID) from B_PrsArchOut")).toLongLong();
        QVERIFY(!archout::WithdrawOut(firstOut, &shown));   // confirmed: no longer submitted
        QCOMPARE(shown, QStringLiteral("孙七的记录已被他人处理，本次操作未做任何修改！"));
        QVERIFY(archout::WithdrawOut(secondOut, &shown));
        QCOMPARE(text(QStringLiteral("select boolZC from B_ContractStop where ID=?"), {first}), QStringLiteral("1"));
        QCOMPARE(text(QStringLiteral("select boolZC from B_ContractStop where ID=?"), {second}), QStringLiteral("0"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsOutArch where ArchOutID=?"), {firstOut}), 2);
        // Two rows in all, and two for the first registration, mean that the withdrawal removed
        // exactly the two of the second.
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsOutArch")), 2);
        // The withdrawn registration stays in the table and is marked as cancelled.
        QCOMPARE(text(QStringLiteral("select boolCancel from B_PrsArchOut where ID=?"), {secondOut}), QStringLiteral("1"));
        // With boolZC back at '0' the second stop row makes him a candidate again. He is listed
        // once, as the first row is still marked.
        QCOMPARE(candidates(), QStringList{QStringLiteral("P0007")});
    }

    // A sheet's number in either form finds the first candidate holding it.
    void codeIndexMatchesBothForms()
    {
        // The long form puts the century 19 before the birth date and a check character at the
        // end, so 110105850317001 becomes 11010519850317001 plus that character.
        const QString long18 = IDCard15To18(QStringLiteral("110105850317001"));
        // The same number stands at positions 1 and 2, so the answer 1 shows that the first one
        // wins.
        archout::TCodeIndex index({QStringLiteral("110105198001010011"), long18, long18});
        // The blanks around the number are ignored, and the short form is matched to the stored
        // long one.
        QCOMPARE(index.find(QStringLiteral(" 110105850317001 ")), 1);
        QCOMPARE(index.find(long18), 1);
        archout::TCodeIndex stored15({QStringLiteral("110105850317001")});
        // The other direction: the long form from the sheet finds a number stored with 15 digits.
        QCOMPARE(stored15.find(long18), 0);
        // Fifteen characters, but with a letter among them, so this is no number that could be
        // converted.
        QCOMPARE(index.find(QStringLiteral("11010585031700A")), -1);
        QCOMPARE(index.find(QString()), -1);
    }

    // Undoing a termination resets that termination row only and puts the
    // person and his relation row back on the job.
    void undoTermination()
    {
        const qint64 earlier = terminated(QStringLiteral("P0009"), QStringLiteral("吴九"));
        QVERIFY(ExecSQLCmd(QStringLiteral("update B_ContractStop set boolZC='1' where ID=?"), {earlier}));   // finished
        const qint64 current = stopRow(QStringLiteral("P0009"), QStringLiteral("吴九"));
        QStringList stale;
        QString error;
        // A stale person does not fail the call: it returns true, undoes the rest and hands back
        // the names passed over.
        QVERIFY(archout::UndoTerminations({candidate(current), candidate(earlier)}, &stale, &error));
        QCOMPARE(stale, QStringList{QStringLiteral("吴九")});   // the finished row is no candidate
        // Nothing after the three slashes means that the reason and both dates are gone.
        // SqlDateText gives the date columns as text so that they can be joined in either dialect.
        QCOMPARE(text(QStringLiteral("select PrsState||'/'||coalesce(unWorkReason,'')||'/'||coalesce(") +
                                     SqlDateText(QStringLiteral("unWorkDate")) + QStringLiteral(",'')||'/'||coalesce(") +
                                     SqlDateText(QStringLiteral("ContractStopDate")) + QStringLiteral(",'') from E_UnitPerson")),
                 QStringLiteral("在职///"));
        QCOMPARE(text(QStringLiteral("select PrsState||coalesce(") + SqlDateText(QStringLiteral("unWorkDate")) +
                                     QStringLiteral(",'') from E_UnitPrsRela where UnitID='U060'")),
                 QStringLiteral("在职"));
        QCOMPARE(text(QStringLiteral("select boolStop from B_ContractStop where ID=?"), {earlier}), QStringLiteral("1"));
        QCOMPARE(text(QStringLiteral("select boolStop from B_ContractStop where ID=?"), {current}), QStringLiteral("0"));
    }

    // Confirmation to a client company moves the person; to a deleted
    // company it is refused; a collective household gets its own message.
    void confirmMovesToTheClient()
    {
        const qint64 p10 = terminated(QStringLiteral("P0010"), QStringLiteral("郑十"));
        archout::TOutInput in = typedUnit();
        in.zcUnitId = QStringLiteral("U077");
        in.zcUnitName = QStringLiteral("七七公司");
        QString shown;
        QVERIFY(archout::RegisterOut({candidate(p10)}, in, &shown));
        const qint64 outId = GetValue(QStringLiteral("select ID from B_PrsArchOut")).toLongLong();
        // Renaming the company's ID stands in for its deletion and can be turned back below, so
        // the same registration can then be confirmed.
        QVERIFY(ExecSQLCmd(QStringLiteral("update E_UnitInfo set UnitID='U078' where UnitID='U077'")));
        QCOMPARE(archout::ConfirmOut(outId, &shown), archout::TConfirm::NoUnit);
        // The refusal leaves the registration unconfirmed, which is what allows the second
        // attempt.
        QCOMPARE(text(QStringLiteral("select coalesce(boolEffect,'0') from B_PrsArchOut")), QStringLiteral("0"));
        QVERIFY(ExecSQLCmd(QStringLiteral("update E_UnitInfo set UnitID='U077' where UnitID='U078'")));
        QCOMPARE(archout::ConfirmOut(outId, &shown), archout::TConfirm::Confirmed);
        QCOMPARE(text(QStringLiteral("select UnitID||UnitName||PrsState from E_UnitPerson")), QStringLiteral("U077七七公司在职"));
        // The person was seeded with 0, so 3500 can only come from the new company.
        QCOMPARE(GetValue(QStringLiteral("select A01Basic from E_UnitPerson")).toDouble(), 3500.0);
        // The move gives him a relation row at U077, while the old one at U060 stays and records
        // where and when he went.
        QCOMPARE(text(QStringLiteral("select PrsState from E_UnitPrsRela where UnitID='U077'")), QStringLiteral("在职"));
        QCOMPARE(text(QStringLiteral("select BoolZC||ZCUnitName from E_UnitPrsRela where UnitID='U060'")),
                 QStringLiteral("1七七公司"));
        QCOMPARE(text(QStringLiteral("select ") + SqlDateText(QStringLiteral("ZCDate")) +
                                     QStringLiteral(" from E_UnitPrsRela where UnitID='U060'")),
                 GetServerDate());
        QCOMPARE(text(QStringLiteral("select boolEffect||TheMonth from B_PrsArchOut")), QStringLiteral("1") + GetServerMonth());
        QCOMPARE(archout::ConfirmedMessage(QStringLiteral("P0010")), QStringLiteral("提交成功！"));
        // The message goes by the address at the time of the call, so changing it after the
        // confirmation is enough to get the other text.
        QVERIFY(SetupExec(QStringLiteral("update E_UnitPerson set HKAddress='集体户口'")));
        QCOMPARE(archout::ConfirmedMessage(QStringLiteral("P0010")),
                 QStringLiteral("转出登记完成，此员工的户口为集体户口，注意一并转出！"));
        // A confirmed registration cannot be confirmed again.
        QCOMPARE(archout::ConfirmOut(outId, &shown), archout::TConfirm::Stale);
        // the query: 已转出 finds it, 未转出 not
        archout::TOutSearch s;
        s.effect = archout::TOutSearch::NotOut;
        QSqlQuery q(Connection());
        const SqlFragment f = archout::OutSearchSql(s);
        QVERIFY(OpenQuery(q, f.sql, f.params));
        QVERIFY(!q.next());
    }
};

// The class with Q_OBJECT lives in this .cpp, so the generated .moc has to be included after it;
// without that the meta-object code is missing at link time.
CORVANE_TEST_MAIN(TestArchOut)
#include "test_arch_out.moc"
