// The person change rows of a kind and the steps that move them: submit,
// withdraw, confirm, reject and reverse, each all or nothing.
#include "change_fixture.h"
#include "foundation/decimal.h"
#include "insurance/logic/prs_change.h"
#include "test_support.h"
#include "foundation/statements.h"

using namespace changefix;
using namespace prschange;

// Each test stores change rows with change(), passes their IDs to a step function and reads the
// tables back through SQL. flags() returns four digits for a row, the first of them BoolDo, and
// the tests compare them as one string.
class TestPrsChange : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    // Reads one column of person P1, whatever other persons a test has added. The column name is
    // pasted into the SQL text, so pass a plain name.
    QString person3(const QString& col) { return value(QStringLiteral("select %1 from E_UnitPerson where PrsID='P1'").arg(col)); }

private Q_SLOTS:
    // Qt Test calls this before each test and each data row, so every case starts with a fresh
    // database holding just this unit, person and kind.
    void init()
    {
        db = std::make_unique<TestDatabase>();
        operatorIs(QStringLiteral("s1"), true);
        unit(QStringLiteral("U1"));
        person(QStringLiteral("P1"), QStringLiteral("张三"), QStringLiteral("U1"));
        kind(QStringLiteral("A03"), QStringLiteral("失业保险"));
    }
    // Runs even when a check has ended the test early. The hook goes first, since a hook may hold
    // references to locals of the finished test.
    void cleanup()
    {
        SetStatementHook({});
        db.reset();
    }

    void insuranceMonthIsOneOrTwoMonthsOn_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("insureMonth");
        // A05 and A04 count two months on, A01 and A02 one: 202111 becomes 202201 for A05, and
        // 202112 becomes 202201 for A02.
        QTest::newRow("A05 over the year") << "A05" << "202111" << "202201";
        QTest::newRow("A02 over the year") << "A02" << "202112" << "202201";
        QTest::newRow("A04") << "A04" << "201912" << "202002";
        QTest::newRow("A01") << "A01" << "201912" << "202001";
        // a malformed month has no insurance month, in SQL as in code
        QTest::newRow("year only") << "A01" << "2012" << "";
        QTest::newRow("month 13") << "A01" << "202113" << "";
        QTest::newRow("with a dash") << "A04" << "2025-1" << "";
    }
    void insuranceMonthIsOneOrTwoMonthsOn()
    {
        QFETCH(QString, kind);
        QFETCH(QString, month);
        QFETCH(QString, insureMonth);
        // The rule exists twice, as a function and as a column of the list query. Both are held to
        // the same expected value, so a change to one has to be made in the other.
        QCOMPARE(InsureMonth(kind, month), insureMonth);
        Row r;
        r.prsId = "P1";
        r.month = month;
        const QString id = change(kind, r);
        SqlFragment f = ChangeListSql(kind, ListState::Any, {});
        QCOMPARE(value("select InsureMonth from (" + f.sql + ") q", f.params), insureMonth);
        // A kind has to match as a whole: "A01 x" gets no table name although it begins with a
        // known kind.
        QVERIFY(ChangeTable("A07").isEmpty());
        QVERIFY(ChangeTable("A01 x").isEmpty());
    }

    void stateNameFollowsTheFlags()
    {
        Row r;
        r.prsId = "P1";
        r.month = "202403";
        const QString open = change("A03", r);
        // The same Row is reused, so the flags add up: the second row is submitted, the third is
        // submitted and confirmed.
        r.boolDo = "1";
        const QString submitted = change("A03", r);
        r.effect = "1";
        const QString confirmed = change("A03", r);
        const SqlFragment f = ChangeListSql("A03", ListState::Any, {}, true);
        // The list's parameters go before the ID because the placeholders of the inner query come
        // first in the text. Appending to a copy leaves f as it was for the next call.
        const auto state = [&](const QString& id) {
            return value("select StateName from (" + f.sql + ") q where ID=?", SqlParams(f.params) << id.toLongLong());
        };
        QCOMPARE(state(open), QString("未成功"));
        QCOMPARE(state(submitted), QString("未处理"));
        QCOMPARE(state(confirmed), QString("成功"));
    }

    // An A03 add submitted and confirmed writes the person, the month-list
    // row and the back payment; the person's open row of the next month is
    // swept along and leaves the application list.
    void confirmingAnAddWritesPersonMonthAndBackPayment()
    {
        // The month row and the back payment start with their flags at 0, so the 1 read after the
        // confirmation can only have come from that step.
        QVERIFY(exec("insert into B_A03MonthPrs (TheMonth,UnitID,PrsID,boolInsure) values ('202403','U1','P1','0')"));
        QVERIFY(exec("insert into B_A03MonthBK (Unitid,PrsID,TheMonth,boolEffect) values ('U1','P1','202403','0')"));
        Row r;
        r.prsId = "P1";
        r.month = "202403";
        r.code = "30071234";
        r.base = "5200";
        // unequal rates: each lands in its own column
        r.unitRate = "12.5";
        r.prsRate = "8.25";
        const QString id = change("A03", r);
        // This row is stored before the confirmation and is never passed to SubmitChanges or
        // ConfirmChanges; whatever happens to it is a side effect of confirming the other.
        r.month = "202404";
        const QString next = change("A03", r);

        QVERIFY(SubmitChanges("A03", {id}).ok);
        QCOMPARE(flags("A03", id), QString("1000"));
        const ChangeOutcome o = ConfirmChanges("A03", {id});
        QVERIFY2(o.ok, qPrintable(o.message));

        QCOMPARE(person3("boolA03"), QString("1"));
        QCOMPARE(person3("PrsA03Code"), QString("30071234"));
        // Compared as decimals, so 5200 and 5200.00 count as equal however the column returns the
        // number.
        QCOMPARE(Decimal::fromVariant(person3("A03Basic")), Decimal::fromInt(5200));
        QCOMPARE(person3("PrsA03State"), QString("新增"));
        QCOMPARE(Decimal::fromVariant(person3("A03UnitRate")).toString(2), QString("12.50"));
        QCOMPARE(Decimal::fromVariant(person3("A03PrsRate")).toString(2), QString("8.25"));
        QCOMPARE(Decimal::fromString(value("select InsureUnitRate from B_A03MonthPrs where PrsID='P1'")).toString(2),
                 QString("12.50"));
        QCOMPARE(Decimal::fromString(value("select InsurePrsRate from B_A03MonthPrs where PrsID='P1'")).toString(2),
                 QString("8.25"));
        QCOMPARE(value("select boolInsure from B_A03MonthPrs where PrsID='P1'"), QString("1"));
        QCOMPARE(value("select boolEffect from B_A03MonthBK where PrsID='P1'"), QString("1"));
        QCOMPARE(flags("A03", id), QString("1110"));
        // The leading 0 is what still tells a swept row from a submitted one (1110);
        // reversingAnAdd depends on that difference.
        QCOMPARE(flags("A03", next), QString("0110"));
        const SqlFragment open = ChangeListSql("A03", ListState::Open, {});
        QCOMPARE(GetRecordCount(open.sql, open.params), 0);
    }

    void aRemovalKeepsTheNumberAndClearsTheFixedAmount()
    {
        // The person starts insured, with a number and a fixed amount, so the checks can tell what
        // the removal keeps from what it clears.
        QVERIFY(exec("update E_UnitPerson set boolA03='1',PrsA03Code='N1',A03Fixed=12.5 where PrsID='P1'"));
        Row r;
        r.prsId = "P1";
        r.month = "202403";
        r.addDel = "减少";
        r.changeType = "中断";
        // Storing the row as already submitted stands in for a call to SubmitChanges, which
        // ConfirmChanges would otherwise need first.
        r.boolDo = "1";
        r.code = "N1";
        QVERIFY(ConfirmChanges("A03", {change("A03", r)}).ok);
        QCOMPARE(person3("boolA03"), QString("0"));
        QCOMPARE(person3("PrsA03Code"), QString("N1"));
        // For a removal the person's state takes the change type of the row, here 中断.
        QCOMPARE(person3("PrsA03State"), QString("中断"));
        QVERIFY(Decimal::fromVariant(person3("A03Fixed")).isZero());
    }

    // A failure in the last statement of a three-row confirmation leaves
    // every row, person and month row as it was.
    void aFailedStatementUndoesTheWholeConfirmation()
    {
        QStringList ids;
        // The hook below looks for a statement with exactly three placeholders, one for each
        // person. With another number of persons it would not match, and the confirmation would go
        // through.
        for (int i = 1; i <= 3; ++i) {
            const QString prs = QString("Q%1").arg(i);
            person(prs, QString("人%1").arg(i), "U1");
            QVERIFY(exec("insert into B_A03MonthPrs (TheMonth,UnitID,PrsID,boolInsure) values ('202403','U1',?,'0')", {prs}));
            Row r;
            r.prsId = prs;
            r.month = "202403";
            r.boolDo = "1";
            r.base = "3000";
            ids << change("A03", r);
        }
        // the last statement marks the persons' other rows
        SetStatementHook([&](const QString& sql) { return !sql.contains("where PrsID in (?,?,?) and coalesce(boolEffect"); });
        ScriptedMessages msgs;
        const ChangeOutcome o = ConfirmChanges("A03", ids);
        QVERIFY(!o.ok);
        // The message names the first person of the batch and gives the size of the whole batch,
        // not the row that failed.
        QCOMPARE(o.message, QString("人员【人1】等3人的变动未能写入，本次操作未做任何修改！"));
        for (const QString& id : ids)
            QCOMPARE(flags("A03", id), QString("1000"));
        // By the time the last statement fails the persons and month rows have been written, so
        // these zeros show that the earlier writes were rolled back.
        QCOMPARE(value("select count(*) from E_UnitPerson where boolA03='1'"), QString("0"));
        QCOMPARE(value("select count(*) from B_A03MonthPrs where boolInsure='1'"), QString("0"));
    }

    // A row another operator moved meanwhile stops the step before anything
    // is written, naming the person.
    void aRowMovedMeanwhileStopsTheStep_data()
    {
        // The step number selects the call in the switch below: 0 submit, 1 withdraw, 2 confirm, 3
        // reject, 4 reverse.
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("flagsBefore");   // BoolDo, boolEffect, boolCancel
        QTest::newRow("submit a withdrawn row") << 0 << "001";
        QTest::newRow("withdraw a submitted row") << 1 << "100";
        QTest::newRow("confirm a withdrawn row") << 2 << "101";
        QTest::newRow("confirm a confirmed row") << 2 << "110";
        QTest::newRow("reject an open row") << 3 << "000";
        QTest::newRow("reverse a submitted row") << 4 << "100";
    }
    void aRowMovedMeanwhileStopsTheStep()
    {
        QFETCH(int, step);
        QFETCH(QString, flagsBefore);
        Row good;
        good.prsId = "P1";
        good.month = "202403";
        // The good row gets the flags its step asks for: submitted from step 2 on, and confirmed
        // as well for step 4. That leaves the bad row as the sole reason to stop.
        good.boolDo = step >= 2 ? "1" : "0";
        good.effect = step == 4 ? "1" : "0";
        person("P2", "李四", "U1");
        Row bad = good;
        bad.prsId = "P2";
        bad.month = "202404";
        // One digit per flag: "101" makes a row that is submitted, not confirmed and withdrawn.
        bad.boolDo = flagsBefore.mid(0, 1);
        bad.effect = flagsBefore.mid(1, 1);
        bad.cancel = flagsBefore.mid(2, 1);
        const QString first = change("A03", good);
        const QString second = change("A03", bad);
        const QString goodFlags = flags("A03", first);
        // The good row comes first, so a step that wrote row by row without undoing would leave
        // its flags changed.
        const QStringList ids{first, second};
        ChangeOutcome o;
        switch (step) {
        case 0: o = SubmitChanges("A03", ids); break;
        case 1: o = WithdrawChanges("A03", ids); break;
        case 2: o = ConfirmChanges("A03", ids); break;
        case 3: o = RejectChanges("A03", ids); break;
        default: o = ReverseChanges("A03", ids); break;
        }
        QVERIFY(!o.ok);
        QVERIFY2(o.message.contains("李四"), qPrintable(o.message));
        QCOMPARE(flags("A03", first), goodFlags);
        // boolA03 is null for a new person; testing for null catches a written 0 as well as a
        // written 1.
        QCOMPARE(value("select count(*) from E_UnitPerson where boolA03 is not null"), QString("0"));
    }

    // A row withdrawn between the reading of the rows and their update
    // stops the step, naming its person.
    void aRowWithdrawnDuringTheConfirmationStopsIt()
    {
        person("P2", "李四", "U1");
        Row r;
        r.prsId = "P1";
        r.month = "202403";
        r.boolDo = "1";
        const QString first = change("A03", r);
        r.prsId = "P2";
        const QString second = change("A03", r);
        // The hook withdraws the second row at the moment the statement with "returning" comes up,
        // after the rows were read as valid. Its own update does not contain that word, so it
        // cannot set itself off, and returning true lets the statement run.
        SetStatementHook([&](const QString& sql) {
            if (sql.contains("returning"))
                exec("update B_A03PrsChange set boolCancel='1' where ID=?", {second.toLongLong()});
            return true;
        });
        const ChangeOutcome o = ConfirmChanges("A03", {first, second});
        QVERIFY(!o.ok);
        QVERIFY2(o.message.contains("李四"), qPrintable(o.message));
        // The first row was still in order, yet it stays merely submitted: one lost row undoes the
        // step for all.
        QCOMPARE(flags("A03", first), QString("1000"));
        QCOMPARE(value("select count(*) from E_UnitPerson where boolA03 is not null"), QString("0"));
    }

    // Several ticked rows of a person apply in the order month, ID: the
    // person keeps the flag, number and state of the last and the base of
    // the last add; each month row follows the rows of its month.
    void rowsOfOnePersonApplyInMonthOrder_data()
    {
        QTest::addColumn<QString>("first");    // direction of the 202403 row
        QTest::addColumn<QString>("second");   // direction of the 202404 row
        QTest::addColumn<QString>("boolA03");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("insured");   // boolInsure of 202403 and 202404
        // Worked through: the add of 202403 sets flag 1 and base 3000, then the removal of 202404
        // sets flag 0 and number N2. The base stays 3000, and the months read 1 and 0.
        QTest::newRow("add, then removal") << "增加" << "减少" << "0" << "N2" << "10";
        QTest::newRow("removal, then add") << "减少" << "增加" << "1" << "N2" << "01";
        QTest::newRow("two adds") << "增加" << "增加" << "1" << "N2" << "11";
    }
    void rowsOfOnePersonApplyInMonthOrder()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, boolA03);
        QFETCH(QString, code);
        QFETCH(QString, insured);
        // Both months need a month row and a back payment at 0, since the checks count which of
        // them the confirmation turned to 1.
        for (const char* month : {"202403", "202404"}) {
            QVERIFY(exec("insert into B_A03MonthPrs (TheMonth,UnitID,PrsID,boolInsure) values (?,'U1','P1','0')", {month}));
            QVERIFY(exec("insert into B_A03MonthBK (Unitid,PrsID,TheMonth,boolEffect) values ('U1','P1',?,'0')", {month}));
        }
        Row r;
        r.prsId = "P1";
        r.boolDo = "1";
        r.month = "202404";   // stored first: the month gives the order
        r.addDel = second;
        r.code = "N2";
        r.base = "4000";
        const QString later = change("A03", r);
        r.month = "202403";
        r.addDel = first;
        r.code = "N1";
        r.base = "3000";
        const QString earlier = change("A03", r);
        // This row has the latest month and the number N1. If it were applied together with the
        // ticked rows, the person would end with N1 instead of N2.
        r.boolDo = "0";   // an open row of the person, not ticked
        r.month = "202405";
        const QString open = change("A03", r);
        // The later month was stored first and is also named first here, so neither the storing
        // order nor the argument order gives the expected result.
        const ChangeOutcome o = ConfirmChanges("A03", {later, earlier});
        QVERIFY2(o.ok, qPrintable(o.message));
        // The swept row is marked but not counted.
        QCOMPARE(o.rows, 2);
        QCOMPARE(person3("boolA03"), boolA03);
        QCOMPARE(person3("PrsA03Code"), code);
        // When the second row is a removal, the last add is the one of 202403 with 3000; in the
        // other cases it is the one of 202404 with 4000.
        const QString lastAddBase = second == "增加" ? "4000" : "3000";
        QCOMPARE(Decimal::fromVariant(person3("A03Basic")), Decimal::fromVariant(lastAddBase));
        QCOMPARE(value("select boolInsure from B_A03MonthPrs where TheMonth='202403'") +
                     value("select boolInsure from B_A03MonthPrs where TheMonth='202404'"),
                 insured);
        // A removal leaves the back payment of its month alone, so the count is 1, 1 and 2 for the
        // three cases.
        QCOMPARE(value("select count(*) from B_A03MonthBK where boolEffect='1'"),
                 QString::number(int(first == "增加") + int(second == "增加")));
        QCOMPARE(flags("A03", earlier), QString("1110"));
        QCOMPARE(flags("A03", later), QString("1110"));
        QCOMPARE(flags("A03", open), QString("0110"));
    }

    // 不成功 on a removal puts the month row back from the person and
    // computes its fees within the sub-type's bounds.
    void rejectingARemovalRestoresTheMonthRow_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("top");
        QTest::addColumn<QString>("low");
        QTest::addColumn<QString>("unitRate");
        QTest::addColumn<QString>("prsRate");
        QTest::addColumn<QString>("subType");
        QTest::addColumn<QString>("unitFee");
        QTest::addColumn<QString>("prsFee");
        // 26000 is cut to the top of 18000: 16 percent gives 2880.00 and 2 percent gives 360.00.
        QTest::newRow("above the top") << "26000" << "18000" << "" << "16" << "2" << "一档" << "2880.00" << "360.00";
        // 1500 is raised to the floor of 3000, and 8 percent of that is 240.00 for each side.
        QTest::newRow("below the floor") << "1500" << "" << "3000" << "8" << "8" << "一档" << "240.00" << "240.00";
        QTest::newRow("no top: 999999") << "30000" << "" << "" << "20" << "0" << "一档" << "6000.00" << "0.00";
        // 2 percent of 2345.25 is 46.905, which has to become 46.91.
        QTest::newRow("half a fen rounds up") << "2345.25" << "" << "" << "2" << "2" << "一档" << "46.91" << "46.91";
        // No sub-type is stored under this name, so there are no bounds to compute with and the
        // fees 1 and 2 already in the month row remain.
        QTest::newRow("unknown sub-type keeps the fees") << "26000" << "18000" << "" << "16" << "2" << "其他" << "1.00" << "2.00";
    }
    void rejectingARemovalRestoresTheMonthRow()
    {
        QFETCH(QString, base);
        QFETCH(QString, top);
        QFETCH(QString, low);
        QFETCH(QString, unitRate);
        QFETCH(QString, prsRate);
        QFETCH(QString, subType);
        QFETCH(QString, unitFee);
        QFETCH(QString, prsFee);
        // An empty bound is stored as null, not as an empty text or 0, so the row really has no
        // top or no floor.
        QVERIFY(exec("insert into D_InsureSubType (InsureID,InsureSubName,TopBasic,LowBasic) values ('A03','一档',?,?)",
                     {top.isEmpty() ? QVariant() : QVariant(top), low.isEmpty() ? QVariant() : QVariant(low)}));
        // These are the person's values from which the month row is rebuilt. The fixed amount of 3
        // is not part of either expected fee.
        QVERIFY(exec("update E_UnitPerson set boolA03='1',A03Basic=?,A03UnitRate=?,A03PrsRate=?,A03SubType=?,A03Fixed=3 "
                     "where PrsID='P1'",
                     {base, unitRate, prsRate, subType}));
        // The old fees differ from each other and from all computed ones, which shows whether each
        // column was rewritten.
        QVERIFY(exec("insert into B_A03MonthPrs (TheMonth,UnitID,PrsID,boolInsure,UnitFee,PrsFee) "
                     "values ('202403','U1','P1','0',1,2)"));
        Row r;
        r.prsId = "P1";
        r.month = "202403";
        r.addDel = "减少";
        r.changeType = "中断";
        r.boolDo = "1";
        r.reason = "资料不全";
        const QString id = change("A03", r);
        const ChangeOutcome o = RejectChanges("A03", {id});
        QVERIFY2(o.ok, qPrintable(o.message));
        // The rejection takes BoolDo back to 0, so the row is open again and can be corrected and
        // submitted anew.
        QCOMPARE(flags("A03", id), QString("0000"));
        QCOMPARE(value("select Reason from B_A03PrsChange where ID=?", {id.toLongLong()}), QString("资料不全"));
        QCOMPARE(value("select boolInsure from B_A03MonthPrs"), QString("1"));
        // The month row keeps the person's full base: 26000 in the first case, although the fees
        // are computed on 18000.
        QCOMPARE(Decimal::fromVariant(value("select InsureBasic from B_A03MonthPrs")), Decimal::fromString(base));
        QCOMPARE(MoneyFromVariant(value("select UnitFee from B_A03MonthPrs")).toString(2), unitFee);
        QCOMPARE(MoneyFromVariant(value("select PrsFee from B_A03MonthPrs")).toString(2), prsFee);
    }

    void rejectingAnAddReturnsTheBackPayment()
    {
        QVERIFY(exec("insert into B_A03MonthBK (Unitid,PrsID,TheMonth,boolSubmit) values ('U1','P1','202403','1')"));
        Row r;
        r.prsId = "P1";
        r.month = "202403";
        r.boolDo = "1";
        r.reason = "号码错";
        const QString id = change("A03", r);
        QVERIFY(RejectChanges("A03", {id}).ok);
        // The two columns are joined into one text: the submit mark is back to 0 and the reason
        // has been copied to the back payment.
        QCOMPARE(value("select boolSubmit||Reason from B_A03MonthBK"), QString("0号码错"));
        // The rejected row can be submitted again under the same ID, and the earlier reason stays
        // on it.
        QVERIFY(SubmitChanges("A03", {id}).ok);
        QCOMPARE(value("select Reason from B_A03PrsChange where ID=?", {id.toLongLong()}), QString("号码错"));
    }

    // Reversing an add: the person leaves the kind unless a later add the
    // specialist confirmed remains (a later add only swept along with the
    // confirmation, never submitted, does not count); a booked month refuses
    // it.
    void reversingAnAdd_data()
    {
        QTest::addColumn<bool>("laterAdd");
        QTest::addColumn<bool>("sweptAdd");
        QTest::addColumn<bool>("booked");
        QTest::addColumn<QString>("boolA03");
        QTest::addColumn<QString>("rowFlags");
        // A reversal turns 1110 into 1010: the confirmed flag goes, while the submitted flag and
        // the third one stay.
        QTest::newRow("alone") << false << false << false << "0" << "1010";
        QTest::newRow("a later confirmed add") << true << false << false << "1" << "1010";
        QTest::newRow("a later add swept along") << false << true << false << "0" << "1010";
        QTest::newRow("month booked") << false << false << true << "1" << "1110";
    }
    void reversingAnAdd()
    {
        QFETCH(bool, laterAdd);
        QFETCH(bool, sweptAdd);
        QFETCH(bool, booked);
        QFETCH(QString, boolA03);
        QFETCH(QString, rowFlags);
        QVERIFY(exec("insert into B_A03MonthPrs (TheMonth,UnitID,PrsID,boolInsure) values ('202403','U1','P1','0')"));
        Row r;
        r.prsId = "P1";
        r.month = "202403";
        r.boolDo = "1";
        r.code = "30071234";
        const QString id = change("A03", r);
        QString swept;
        // The open row has to be stored before the confirmation, because that is the step that
        // sweeps it along.
        if (sweptAdd) {
            Row open = r;
            open.month = "202407";
            open.boolDo = "0";
            swept = change("A03", open);
        }
        QVERIFY(ConfirmChanges("A03", {id}).ok);
        if (sweptAdd)
            QCOMPARE(flags("A03", swept), QString("0110"));
        // This add is stored after the first confirmation and then confirmed itself, so it counts
        // as a real later add and keeps the person in the kind.
        if (laterAdd) {
            r.month = "202407";
            QVERIFY(ConfirmChanges("A03", {change("A03", r)}).ok);
        }
        // A submitted month list for the same unit and month is what makes the month booked.
        if (booked)
            QVERIFY(exec("insert into B_A03MonthList (UnitID,TheMonth,boolSubmit) values ('U1','202403','1')"));
        const ChangeOutcome o = ReverseChanges("A03", {id});
        QCOMPARE(o.ok, !booked);
        if (booked)
            QCOMPARE(o.message, QString("本单位当月保险数据已经提交，不能此操作！"));
        QCOMPARE(person3("boolA03"), boolA03);
        QCOMPARE(flags("A03", id), rowFlags);
        // A refused reversal leaves the month row insured; a successful one sets it back to 0.
        QCOMPARE(value("select boolInsure from B_A03MonthPrs"), booked ? QString("1") : QString("0"));
        if (!booked) {
            // A reversed row shows up in the submitted list again, where it waits for a new
            // decision. A later or swept add is not in that list, so the query finds just this ID.
            const SqlFragment f = ChangeListSql("A03", ListState::Submitted, {});
            QCOMPARE(value("select ID from (" + f.sql + ") q", f.params), id);
        }
    }

    // The operator's clients only; LIKE patterns match their text literally.
    void listsKeepToTheOperatorsClientsAndLiteralPatterns()
    {
        // The second unit belongs to another operator, and the person's number contains both LIKE
        // wildcards as ordinary characters.
        unit("U2", "s2");
        person("P2", "李四", "U2", "33_%X");
        Row r;
        r.prsId = "P1";
        r.month = "202403";
        change("A03", r);
        r.prsId = "P2";
        change("A03", r);
        // Of the two open rows, s2 sees the one of his own unit.
        operatorIs("s2", false);
        SqlFragment f = ChangeListSql("A03", ListState::Open, {});
        QCOMPARE(GetRecordCount(f.sql, f.params), 1);
        // With true as the second argument, s1 also reaches the row of the unit that belongs to
        // s2.
        operatorIs("s1", true);
        ChangeFilter filter;
        filter.prsCodePrefix = "33_%";
        f = ChangeListSql("A03", ListState::Open, filter);
        QCOMPARE(GetRecordCount(f.sql, f.params), 1);
        // Read as a pattern, "3_" would match 33_%X; the count of 0 shows that the underscore
        // stands for itself.
        filter.prsCodePrefix = "3_";
        f = ChangeListSql("A03", ListState::Open, filter);
        QCOMPARE(GetRecordCount(f.sql, f.params), 0);
    }
};

CORVANE_TEST_MAIN(TestPrsChange)
#include "test_prs_change.moc"
