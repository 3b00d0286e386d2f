// Base-change applications and pauses of a kind: each step moves only rows
// in the state it expects, in one transaction, and carries the base onto the
// person and the person's month row.
#include "change_fixture.h"
#include "foundation/decimal.h"
#include "insurance/logic/month_register.h"
#include "test_support.h"
#include "foundation/statements.h"

#include <QSqlQuery>

using namespace changefix;
using namespace monthreg;

// Runs the register's step functions against a database rebuilt for each test and judges them by
// reading the tables back. A test plants rows in a chosen state through change() or pause(), calls
// a step, then compares the outcome's ok, its counts or message with the stored flags, bases and
// fees. All of them start from what init() seeds: an administrator, clients U1 and U2, and P1 of
// U1 with base 4000. Some tests install a statement hook to make one write fail, which cleanup()
// takes off again.
class TestMonthRegister : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    // A base-change row of kind A05; its Id.
    QString change(const QString& prsId, const QVariant& from, const QVariant& to, const QString& submit,
                   const QString& effect, const QString& unitId = QStringLiteral("U1"))
    {
        // Client, month and kind must match the month row from init() for a confirmation to reach
        // it. The rates are percentages, 12 for the client and 8 for the person, over one month.
        // The stored name is the Id plus 名, so P1 is "P1名" here but 张三 in E_UnitPerson, which
        // shows where a message took its name from.
        exec(QStringLiteral("insert into B_A05MonthChangeBasic (Unitid,TheMonth,PrsID,PrsName,InsureSubType,FromBasic,"
                            "InsureBasic,UnitRate,PrsRate,boolSubmit,boolEffect,MonthCounts) "
                            "values (?,'202403',?,?,'城镇',?,?,12,8,?,?,1)"),
             {unitId, prsId, prsId + QStringLiteral("名"), from, to, submit, effect});
        // The row just inserted has the highest Id, as the tests add their rows one after the
        // other.
        return value(QStringLiteral("select max(Id) from B_A05MonthChangeBasic"));
    }
    QString pause(const QString& prsId, const QString& inForce)
    {
        // One argument fills both flags: "0" gives a pause merely registered, "1" one in force.
        exec(QStringLiteral("insert into B_A03MonthPause (Unitid,TheMonth,PrsID,PrsName,boolSubmit,boolEffect) "
                            "values ('U1','202403',?,'张三',?,?)"),
             {prsId, inForce, inForce});
        return value(QStringLiteral("select max(Id) from B_A03MonthPause"));
    }
    QString row(const QString& id, const QString& col)
    {
        // A column name cannot be bound as a parameter, so it is put into the text, while the Id
        // is bound as a number. A deleted row reads as empty text, which stepsRequireTheirState()
        // relies on.
        return value(QStringLiteral("select %1 from B_A05MonthChangeBasic where Id=?").arg(col), {id.toLongLong()});
    }
    // Going through Decimal with two places makes 4000 and 4000.00 compare equal, however the
    // database renders the number.
    QString basic() { return Decimal::fromString(value(QStringLiteral("select A05Basic from E_UnitPerson where PrsID='P1'"))).toString(2); }
    QString monthBasic()
    {
        return Decimal::fromString(value(QStringLiteral("select InsureBasic from B_A05MonthPrs where PrsID='P1' and TheMonth='202403'")))
            .toString(2);
    }

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        operatorIs(QStringLiteral("s1"), true);
        unit(QStringLiteral("U1"));
        unit(QStringLiteral("U2"));
        person(QStringLiteral("P1"), QStringLiteral("张三"), QStringLiteral("U1"));
        // The person and the month row start from the same 4000, so a step that updates just one
        // of them shows up as a difference between basic() and monthBasic().
        QVERIFY(exec(QStringLiteral("update E_UnitPerson set A05Basic=4000 where PrsID='P1'")));
        QVERIFY(exec(QStringLiteral("insert into B_A05MonthPrs (UnitID,TheMonth,PrsID,InsureBasic) values ('U1','202403','P1',4000)")));
    }
    void cleanup()
    {
        // A failed QVERIFY leaves its test at once, possibly with a hook still installed; clearing
        // it here keeps it from failing the statements of the next test.
        SetStatementHook({});
        db.reset();
    }

    void computeHoldsTheBaseUnderTheCeiling()
    {
        // Only the ceiling matters here: a new base of 32000 is cut to 25000, giving 25000 × 12% =
        // 3000 for the client and 25000 × 8% = 2000 for the person.
        QVERIFY(exec(QStringLiteral("insert into D_InsureSubType (InsureID,InsureSubName,TopBasic,LowBasic) values ('A05','城镇',25000,3000)")));
        const QString id = change(QStringLiteral("P1"), 4000, 32000, QStringLiteral("0"), QStringLiteral("0"));
        QVERIFY(ComputeBaseChangeFees(QStringLiteral("A05"), {id}).ok);
        QCOMPARE(Decimal::fromString(row(id, QStringLiteral("UnitFee"))).toString(2), QStringLiteral("3000.00"));
        QCOMPARE(Decimal::fromString(row(id, QStringLiteral("PrsFee"))).toString(2), QStringLiteral("2000.00"));
    }

    // A change with no new base computes no fee, not the floor's.
    void computeWithoutANewBaseGivesNoFee()
    {
        QVERIFY(exec(QStringLiteral("insert into D_InsureSubType (InsureID,InsureSubName,TopBasic,LowBasic) values ('A05','城镇',25000,3000)")));
        // A null QString stands for the missing new base. Raised to the floor of 3000 it would
        // give fees of 360 and 240 instead of none.
        const QString id = change(QStringLiteral("P1"), 4000, QVariant(QMetaType::fromType<QString>()), QStringLiteral("0"),
                                  QStringLiteral("0"));
        // Fees of 7 are planted first, so the zeros below prove that the computation overwrote
        // them and did not just skip the row.
        QVERIFY(exec(QStringLiteral("update B_A05MonthChangeBasic set UnitFee=7,PrsFee=7 where Id=?"), {id.toLongLong()}));
        QVERIFY(ComputeBaseChangeFees(QStringLiteral("A05"), {id}).ok);
        QCOMPARE(Decimal::fromString(row(id, QStringLiteral("UnitFee"))).toString(2), QStringLiteral("0.00"));
        QCOMPARE(Decimal::fromString(row(id, QStringLiteral("PrsFee"))).toString(2), QStringLiteral("0.00"));
    }

    void confirmAndReverseCarryTheBase()
    {
        const QString id = change(QStringLiteral("P1"), 4000, 5200, QStringLiteral("1"), QStringLiteral("0"));
        QVERIFY(ConfirmBaseChanges(QStringLiteral("A05"), {id}).ok);
        QCOMPARE(basic(), QStringLiteral("5200.00"));
        QCOMPARE(monthBasic(), QStringLiteral("5200.00"));
        QCOMPARE(row(id, QStringLiteral("boolEffect")), QStringLiteral("1"));

        // a second confirmation finds the row taken and changes nothing
        QVERIFY(exec(QStringLiteral("update E_UnitPerson set A05Basic=1 where PrsID='P1'")));
        // The person's base was set to 1 by hand just before; had this call written again, it
        // would read 5200.
        QVERIFY(!ConfirmBaseChanges(QStringLiteral("A05"), {id}).ok);
        QCOMPARE(basic(), QStringLiteral("1.00"));

        // the client's month list booked: reversal refused, nothing changes
        QVERIFY(exec(QStringLiteral("insert into B_A05MonthList (UnitID,TheMonth,boolSubmit) values ('U1','202403','1')")));
        // The refusal depends on the month list of the row's own client and month, U1 and 202403,
        // being submitted.
        const StepOutcome booked = ReverseBaseChange(QStringLiteral("A05"), id);
        QVERIFY(!booked.ok);
        QCOMPARE(booked.message, QStringLiteral("本单位当月保险数据已经提交，不能此操作！"));
        QCOMPARE(row(id, QStringLiteral("boolEffect")), QStringLiteral("1"));

        QVERIFY(exec(QStringLiteral("update B_A05MonthList set boolSubmit='0'")));
        QVERIFY(ReverseBaseChange(QStringLiteral("A05"), id).ok);
        // The 4000 comes from the row's FromBasic: the person stood at 1 and the month row at 5200
        // before the reversal.
        QCOMPARE(basic(), QStringLiteral("4000.00"));
        QCOMPARE(monthBasic(), QStringLiteral("4000.00"));
        QCOMPARE(row(id, QStringLiteral("boolEffect")), QStringLiteral("0"));
        // Reversal takes back the confirmation but not the submission, so the row is again in the
        // state ConfirmBaseChanges() accepts.
        QCOMPARE(row(id, QStringLiteral("boolSubmit")), QStringLiteral("1"));
    }

    void confirmRefusesBlankBasesAndFailuresWhole()
    {
        const QString good = change(QStringLiteral("P1"), 4000, 5200, QStringLiteral("1"), QStringLiteral("0"));
        // Neither a former nor a new base: there is nothing to carry to the person.
        const QString bad = change(QStringLiteral("P1"), QVariant(), QVariant(), QStringLiteral("1"), QStringLiteral("0"));
        const StepOutcome out = ConfirmBaseChanges(QStringLiteral("A05"), {good, bad});
        QVERIFY(!out.ok);
        QVERIFY(out.message.contains(QStringLiteral("P1名")));
        // The good row went in with the bad one and must stay unconfirmed too: one blank row
        // refuses the whole call.
        QCOMPARE(row(good, QStringLiteral("boolEffect")), QStringLiteral("0"));
        QCOMPARE(row(bad, QStringLiteral("boolSubmit")), QStringLiteral("1"));
        QCOMPARE(basic(), QStringLiteral("4000.00"));

        // a failing month-row update undoes the flag and the person
        SetStatementHook([](const QString& sql) { return !sql.contains(QStringLiteral("B_A05MonthPrs")); });
        // The hook returns false for statements that name B_A05MonthPrs, and those then fail. This
        // time the good row goes alone, so the failure comes from the month row and not from a
        // blank base. The reads below do not name that table and still work.
        QVERIFY(!ConfirmBaseChanges(QStringLiteral("A05"), {good}).ok);
        QCOMPARE(row(good, QStringLiteral("boolEffect")), QStringLiteral("0"));
        QCOMPARE(basic(), QStringLiteral("4000.00"));
    }

    // Each step moves only rows in the state it leaves.
    void stepsRequireTheirState_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("submit");
        QTest::addColumn<QString>("effect");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<QString>("submitAfter");
        QTest::newRow("submit entered") << "submit" << "0" << "0" << true << "1";
        QTest::newRow("submit submitted") << "submit" << "1" << "0" << false << "1";
        QTest::newRow("refuse submitted") << "refuse" << "1" << "0" << true << "0";
        QTest::newRow("refuse confirmed") << "refuse" << "1" << "1" << false << "1";
        // An empty submitAfter means the row is gone.
        QTest::newRow("delete entered") << "delete" << "0" << "0" << true << "";
        QTest::newRow("delete submitted") << "delete" << "1" << "0" << false << "1";
    }
    void stepsRequireTheirState()
    {
        QFETCH(QString, step);
        QFETCH(QString, submit);
        QFETCH(QString, effect);
        QFETCH(bool, moved);
        QFETCH(QString, submitAfter);
        const QString id = change(QStringLiteral("P1"), 4000, 5200, submit, effect);
        // A reason is planted beforehand to show that submitting, refusing and a refused deletion
        // leave it as it was.
        QVERIFY(exec(QStringLiteral("update B_A05MonthChangeBasic set Reason='资料不全' where Id=?"), {id.toLongLong()}));
        const QString k = QStringLiteral("A05");
        // Any step name other than submit or refuse ends up as a deletion, so a new data row with
        // another name needs its own branch here.
        const StepOutcome out = step == QLatin1String("submit")   ? SubmitBaseChanges(k, {id})
                                : step == QLatin1String("refuse") ? RefuseBaseChanges(k, {id})
                                                                  : DeleteBaseChanges(k, {id});
        // A step that finds no row in the required state reports not ok; it does not pass as an
        // empty success.
        QCOMPARE(out.ok, moved);
        QCOMPARE(row(id, QStringLiteral("boolSubmit")), submitAfter);
        if (!submitAfter.isEmpty())
            QCOMPARE(row(id, QStringLiteral("Reason")), QStringLiteral("资料不全"));
    }

    void releaseKeepsTheFlagWhileAnotherPauseStays()
    {
        person(QStringLiteral("P2"), QStringLiteral("李四"), QStringLiteral("U1"));
        const QString a = pause(QStringLiteral("P1"), QStringLiteral("0"));
        const QString b = pause(QStringLiteral("P1"), QStringLiteral("0"));
        // Pauses are confirmed straight from registered; unlike base changes they need no
        // submission first.
        QVERIFY(ConfirmPauses(QStringLiteral("A03"), {a, b}).ok);
        // Queries afresh at each call, so it shows the flag as the latest step left it.
        const auto flag = [&] { return value(QStringLiteral("select BoolA03Pause from E_UnitPerson where PrsID='P1'")); };
        QCOMPARE(flag(), QStringLiteral("1"));
        QVERIFY(!ConfirmPauses(QStringLiteral("A03"), {a}).ok);   // already in force

        QVERIFY(ReleasePause(QStringLiteral("A03"), a).ok);
        // Pause b is still in force for P1, so the flag stays 1; it falls to 0 only once b is
        // released as well.
        QCOMPARE(flag(), QStringLiteral("1"));
        QVERIFY(!ReleasePause(QStringLiteral("A03"), a).ok);   // gone meanwhile
        QVERIFY(ReleasePause(QStringLiteral("A03"), b).ok);
        QCOMPARE(flag(), QStringLiteral("0"));

        // registered pauses are deleted; in force ones are not
        const QString c = pause(QStringLiteral("P2"), QStringLiteral("1"));
        QVERIFY(!DeletePauses(QStringLiteral("A03"), {c}).ok);
        QVERIFY(exec(QStringLiteral("insert into B_A03MonthList (UnitID,TheMonth,boolSubmit) values ('U1','202403','1')")));
        QCOMPARE(ReleasePause(QStringLiteral("A03"), c).message, QStringLiteral("本单位当月保险数据已经提交，不能此操作！"));
        // Releasing deletes the row, so a and b are gone and just c is left, having withstood both
        // the deletion and the release.
        QCOMPARE(value(QStringLiteral("select count(*) from B_A03MonthPause")), QStringLiteral("1"));
    }

    // Persons added to a month: a client whose month list is submitted
    // keeps its persons out and names them; an import names the numbers of
    // nobody; a failing insert leaves nothing written.
    void addAndImportPersons()
    {
        const QString k = QStringLiteral("A05");
        person(QStringLiteral("P2"), QStringLiteral("李四"), QStringLiteral("U2"), QStringLiteral("110101199202022345"));
        QVERIFY(exec(QStringLiteral("update E_UnitPerson set A05Basic=6100 where PrsID='P2'")));
        // Submits the month for U1 alone, so P1 is held out while P2 of U2 can be added.
        QVERIFY(exec(QStringLiteral("insert into B_A05MonthList (UnitID,TheMonth,boolSubmit) values ('U1','202403','1')")));

        AddOutcome out = AddPersons(Register::BaseChange, k, QStringLiteral("202403"), {QStringLiteral("P1"), QStringLiteral("P2")});
        // Persons held out do not make the call fail; ok stays true and booked carries their
        // names.
        QVERIFY(out.ok);
        QCOMPARE(out.rows, 1);
        QCOMPARE(out.booked, QStringList{QStringLiteral("张三")});
        // Former and new base both start from the person's current base, 6100. Removing ".00"
        // makes the text independent of how the number is stored.
        QCOMPARE(value(QStringLiteral("select PrsID||'/'||FromBasic||'/'||InsureBasic from B_A05MonthChangeBasic")).remove(QStringLiteral(".00")),
                 QStringLiteral("P2/6100/6100"));

        // Of the four entries the blank one is passed over without being reported, 123 matches
        // nobody, and the repeated number counts both times.
        out = ImportPersons(Register::Pause, k, QStringLiteral("202404"),
                            {QStringLiteral("110101199202022345"), QString(), QStringLiteral("123"), QStringLiteral("110101199202022345")});
        QVERIFY(out.ok);
        QCOMPARE(out.rows, 2);   // a number listed twice adds twice
        QCOMPARE(out.unmatched, QStringList{QStringLiteral("123")});
        QVERIFY(out.booked.isEmpty());

        SetStatementHook([](const QString& sql) { return !sql.startsWith(QStringLiteral("insert")); });
        out = ImportPersons(Register::Pause, k, QStringLiteral("202404"), {QStringLiteral("110101199202022345")});
        QVERIFY(!out.ok);
        // The two rows are those of the import before; the failed one added none.
        QCOMPARE(value(QStringLiteral("select count(*) from B_A05MonthPause")), QStringLiteral("2"));
        SetStatementHook({});
        // The month has six characters but not six digits, so a check of the length alone would
        // let it through. The hook is cleared first so that the refusal comes from the month.
        QVERIFY(!AddPersons(Register::Pause, k, QStringLiteral("2024-4"), {QStringLiteral("P2")}).ok);
    }

    // The lists: the insurance month shifts two months for A04 and A05, one
    // for the others; an operator who is no administrator sees his clients.
    void listsShowTheInsureMonthAndTheOperatorsClients()
    {
        // December makes the shift cross the year: 201212 becomes 201302 for A05 and 201301 for
        // A01.
        QVERIFY(exec(QStringLiteral("insert into B_A05MonthChangeBasic (Unitid,TheMonth,PrsID) values ('U1','201212','P1')")));
        QVERIFY(exec(QStringLiteral("insert into B_A01MonthChangeBasic (Unitid,TheMonth,PrsID) values ('U1','201212','P1')")));
        QVERIFY(exec(QStringLiteral("insert into B_A01MonthChangeBasic (Unitid,TheMonth,PrsID) values ('U2','201212','P9')")));
        // Hands U2 to another operator. The administrator still sees its row, but once s1 is an
        // ordinary operator only the row of U1 is left.
        QVERIFY(exec(QStringLiteral("update E_UnitInfo set ChargeBy='s2' where UnitID='U2'")));
        RegisterFilter f;
        f.month = QStringLiteral("201212");
        // Captures the filter by reference, so the customType set further down applies to the
        // later calls.
        const auto months = [&](const QString& kind) {
            const SqlFragment q = RegisterListSql(Register::BaseChange, kind, ListState::Any, f);
            QStringList out;
            QSqlQuery rows(Connection());
            if (OpenQuery(rows, q.sql, q.params))
                while (rows.next())
                    out << rows.value(QStringLiteral("TheInsureMonth")).toString();
            return out;
        };
        QCOMPARE(months(QStringLiteral("A05")), QStringList{QStringLiteral("201302")});
        QCOMPARE(months(QStringLiteral("A01")), (QStringList{QStringLiteral("201301"), QStringLiteral("201301")}));
        operatorIs(QStringLiteral("s1"), false);
        QCOMPARE(months(QStringLiteral("A01")), QStringList{QStringLiteral("201301")});
        f.customType = QStringLiteral("人事代理");
        QCOMPARE(months(QStringLiteral("A01")), QStringList());
    }

    void aWrongKindIsRefused()
    {
        // The kind becomes part of table names such as B_A05MonthChangeBasic and cannot be bound
        // as a parameter, so text that is no kind, or an empty one, has to be refused before any
        // statement is built.
        QVERIFY(!SubmitBaseChanges(QStringLiteral("A07; drop"), {QStringLiteral("1")}).ok);
        QVERIFY(!ReleasePause(QString(), QStringLiteral("1")).ok);
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
CORVANE_TEST_MAIN(TestMonthRegister)
#include "test_month_register.moc"
