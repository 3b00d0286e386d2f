// The calculation pipeline's data load: identity numbers compared in their
// 18-digit form, every problem before anything is written (the month's old
// list whole), duplicates kept and reported, the carried deduction of the
// earlier wage month, the month's change rows linked (a replaced list's
// detached), its own texts, the copy of last month and the person ledger.
#include "foundation/text_helpers.h"
#include "test_support.h"
#include "wage_fixture.h"
#include "wages/logic/wage_import.h"

using namespace wagefix;
using wageimport::Kind;
using wageimport::Result;
using wageimport::Target;

namespace {
const QString U = QStringLiteral("U001");
const QString kOld = QStringLiteral("G000001");
// A 15-digit identity number has a two-digit birth year and no check digit, so it can't match an
// 18-digit column as typed. The tests derive the long form with IDCard15To18 instead of writing it
// out.
const QString kId15 = QStringLiteral("110101500101001");

// Header row, then one row per (key, name, base of A01) in B, C, D.
dataimport::SheetCells sheet(const QList<QStringList>& rows)
{
    dataimport::SheetCells cells;
    // The header takes row 0, which is why init() sets DataRow=1. With 序号 in column A, the indexes
    // are 1 for the key, 2 for the name and 3 for the base, the same as MainKeyCol, PrsNameCol and
    // A01BasicCol.
    cells.rows << QStringList{QStringLiteral("序号"), QStringLiteral("身份证号"), QStringLiteral("姓名"), QStringLiteral("基数")};
    int n = 0;
    // The running number goes in front of the caller's three values and shifts them into B, C and
    // D; callers pass key, name and base without it.
    for (const QStringList& r : rows)
        cells.rows << (QStringList{QString::number(++n)} + r);
    return cells;
}
}  // namespace

// Tests share no rows: init() builds a new database for each one. A test adds what it needs
// through staff() and oldList(), runs wageimport with target(), and then checks the returned
// Result against the tables, since a refusal text alone would not show that nothing was written.
class TestCsImport : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    // Stores the number as given in PrsCode and its 18-digit form in PrsCode18, so a person
    // entered with 15 digits can be found by either. ManageFee 12 and A01Basic 3000 are the staff
    // record's own values; tests tell by them whether a figure came from here or from the sheet.
    void staff(const QString& prsId, const QString& name, const QString& code, const QString& state = QStringLiteral("在职"))
    {
        exec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,PrsCode,PrsCode18,UnitID,Sex,PrsState,ManageFee,A01Basic,"
                            "boolA01,A01UnitRate,A01PrsRate) values (?,?,?,?,?,'男',?,12,3000,'1',16,8)"),
             {prsId, name, code, code.size() == 15 ? IDCard15To18(code) : code, U, state});
        exec(QStringLiteral("insert into E_UnitPrsRela (UnitID,PrsID) values (?,?)"), {U, prsId});
    }
    // The wage month is 202610 and the natural month 202611, one later. Change rows are linked by
    // the natural month, so keep the two different or a mix-up would go unnoticed. Overwrite is on
    // by default; a test that wants the question passes false.
    Target target(bool overwrite = true)
    {
        Target t;
        t.kind = Kind::Calc;
        t.unitId = U;
        t.unitName = QStringLiteral("单位U001");
        t.wageMonth = QStringLiteral("202610");
        t.theMonth = QStringLiteral("202611");
        t.operatorName = QStringLiteral("张会计");
        t.overwrite = overwrite;
        return t;
    }
    // Puts a list with one wage row in the same client and months as target(), so an import meets
    // it as the month's existing list. rowsOf(kOld) is then 1 while it is whole and 0 once it was
    // replaced.
    void oldList(const QString& submitted = QString())
    {
        list(kOld, U, QStringLiteral("202610"), QStringLiteral("0"), QStringLiteral("202611"));
        row(kOld, QStringLiteral("P1"), QStringLiteral("甲"), {{"YFWage", 100}});
        if (!submitted.isEmpty())
            exec(QStringLiteral("update B_WageListOrgin set boolSubmit=? where WageListID=?"), {submitted, kOld});
    }
    int rowsOf(const QString& listId)
    {
        return text(QStringLiteral("select count(*) from B_MonthWage where WageListID=?"), {listId}).toInt();
    }

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        client(U);
        // insurance-only: no gross-wage column; key 身份证号 in B, name in C, the A01 base in D
        exec(QStringLiteral("update E_UnitInfo set boolChargeWage='0',MainKeyName='身份证号',MainKeyField='PrsCode',MainKeyCol=1,"
                            "PrsNameCol=2,YFWageCol=-1,A01BasicCol=3,DataRow=1,FactWageCol=-1,SDSCol=-1 where UnitID=?"),
             {U});
        // P1 has the short number, P2 the long one, and P3 is 离职, there to show who is left out
        // when a list is built from the ledger.
        staff(QStringLiteral("P1"), QStringLiteral("甲"), kId15);
        staff(QStringLiteral("P2"), QStringLiteral("乙"), QStringLiteral("110101199001010022"));
        staff(QStringLiteral("P3"), QStringLiteral("丙"), QStringLiteral("110101199001010033"), QStringLiteral("离职"));
    }
    void cleanup() { db.reset(); }

    void fifteenDigitKeysFindTheEighteenDigitNumber()
    {
        // Two change rows that differ in month: 202611 is the target's natural month, 202610 its
        // wage month. The count of 1 at the end shows that the link goes by TheMonth.
        exec(QStringLiteral("insert into B_WagePrsChange (UnitID,TheMonth,PrsID,ChangeType) values (?,'202611','P1','增加'),"
                            "(?,'202610','P1','增加')"),
             {U, U});
        const Result r = wageimport::ImportSheet(
            target(), sheet({{kId15, QStringLiteral("甲"), QStringLiteral("3600")},
                             {QStringLiteral("110101199001010022"), QStringLiteral("乙"), QString()}}));
        QVERIFY2(r.done(), qPrintable(r.refusal + r.failure + r.problems.join(QLatin1Char('|'))));
        QCOMPARE(r.message, QStringLiteral("导入完成，请在浏览数据中查看！"));
        QCOMPARE(rowsOf(r.wageListId), 2);
        // The sheet held 15 digits, yet the stored key column has 18: the key is converted on the
        // way in, not just for the comparison.
        QCOMPARE(text(QStringLiteral("select XM2 from B_MonthWage where WageListID=? and PrsID='P1'"), {r.wageListId}),
                 IDCard15To18(kId15));
        // YFWageCol is -1, so no sheet column feeds the gross wage and it stays NULL. That differs
        // from a mapped but blank cell, which gives 0.00 for P2's base below.
        QCOMPARE(wage(r.wageListId, QStringLiteral("P1"), QStringLiteral("YFWage")), QStringLiteral("NULL"));
        // The sheet's 3600 wins over the 3000 of the staff record.
        QCOMPARE(wage(r.wageListId, QStringLiteral("P1"), QStringLiteral("A01Basic")), QStringLiteral("3600.00"));
        QCOMPARE(wage(r.wageListId, QStringLiteral("P2"), QStringLiteral("A01Basic")), QStringLiteral("0.00"));   // a blank mapped cell reads 0
        QCOMPARE(wage(r.wageListId, QStringLiteral("P2"), QStringLiteral("ManageFee")), QStringLiteral("12.00"));
        // the change rows of the natural month belong to the list
        QCOMPARE(text(QStringLiteral("select count(*) from B_WagePrsChange where WageListID=?"), {r.wageListId}),
                 QStringLiteral("1"));
    }

    void aMapWithoutItsKeyIsRefusedBeforeAnyCheck()
    {
        oldList();
        // an insurance-only client whose set-up never named the key field, or only part of it
        for (const char* set : {"MainKeyField=null,MainKeyName=null", "MainKeyField='-1'", "MainKeyField='  '", "MainKeyCol=-1"}) {
            // Puts the full map back before the next variant breaks it; without this the damage of
            // earlier rounds would add up and a later case could be refused for the wrong reason.
            exec(QStringLiteral("update E_UnitInfo set MainKeyField='PrsCode',MainKeyName='身份证号',MainKeyCol=1 where UnitID=?"), {U});
            exec(QStringLiteral("update E_UnitInfo set %1 where UnitID=?").arg(QLatin1String(set)), {U});
            const Result r = wageimport::ImportSheet(target(), sheet({{kId15, QStringLiteral("甲"), QString()}}));
            QCOMPARE(r.refusal, QStringLiteral("当前单位未设置正确的导入格式，请设置后继续！"));
            QVERIFY(r.problems.isEmpty());
            // target() allows overwriting here, so the old list survives because of the refusal
            // and not for lack of permission.
            QCOMPARE(rowsOf(kOld), 1);
            QCOMPARE(text(QStringLiteral("select count(*) from B_WageListOrgin")), QStringLiteral("1"));
        }
    }

    void problemsStopBeforeAnythingIsWritten()
    {
        oldList();
        // One unknown key next to a valid row: the valid row must not be imported alone, and the
        // old list must not be removed first.
        const Result r = wageimport::ImportSheet(target(), sheet({{QStringLiteral("999"), QStringLiteral("无"), QString()},
                                                                  {kId15, QStringLiteral("甲"), QString()}}));
        QCOMPARE(r.problems, QStringList{QStringLiteral("身份证号为999的人不存在")});
        QCOMPARE(r.message, wageimport::kProblemsFound);
        QCOMPARE(rowsOf(kOld), 1);
        QCOMPARE(text(QStringLiteral("select count(*) from B_WageListOrgin")), QStringLiteral("1"));
    }

    void aKeyTwiceKeepsTheListAndSaysSo()
    {
        const Result r = wageimport::ImportSheet(target(), sheet({{kId15, QStringLiteral("甲"), QString()},
                                                                  {kId15, QStringLiteral("甲"), QString()}}));
        // The list is written although problems is not empty, so callers can't take a filled
        // problems list as a sign that nothing was stored. The text quotes the 18-digit number
        // even though the sheet had 15 digits.
        QCOMPARE(r.problems, QStringList{QStringLiteral("身份证号为") + IDCard15To18(kId15) + QStringLiteral("的人在Excel表中重复")});
        QCOMPARE(rowsOf(r.wageListId), 2);
    }

    void theMonthsListReplacedOrRefused()
    {
        oldList();
        exec(QStringLiteral("insert into B_WageBKChange (WageListID,UnitID,TheMonth) values (?,?,'202611')"), {kOld, U});
        // Without permission the import comes back with askOverwrite set; the caller puts the
        // question and runs it again with overwrite on, as the next call does.
        Result r = wageimport::ImportSheet(target(false), sheet({{kId15, QStringLiteral("甲"), QString()}}));
        QVERIFY(r.askOverwrite);
        QCOMPARE(wageimport::OverwriteQuestion(Kind::Calc), QStringLiteral("该月份单位数据已经导入，是否覆盖？"));
        r = wageimport::ImportSheet(target(), sheet({{kId15, QStringLiteral("甲"), QString()}}));
        QVERIFY(r.done());
        QCOMPARE(rowsOf(kOld), 0);
        // the back-payment row of the month moved to the new list, none deleted
        QCOMPARE(text(QStringLiteral("select WageListID from B_WageBKChange")), r.wageListId);
        // Both submit states lock the month, even with overwrite on. The single row counted after
        // the loop shows that neither attempt touched the list.
        for (const char* submitted : {"1", "2"}) {
            exec(QStringLiteral("update B_WageListOrgin set boolSubmit=? where WageListID=?"), {QString::fromLatin1(submitted), r.wageListId});
            QCOMPARE(wageimport::ImportSheet(target(), sheet({{kId15, QStringLiteral("甲"), QString()}})).refusal,
                     QStringLiteral("该月份数据已经提交，不能覆盖！"));
        }
        QCOMPARE(rowsOf(r.wageListId), 1);
    }

    void carriedDeductionOfTheEarlierWageMonth()
    {
        list(QStringLiteral("G000005"), U, QStringLiteral("202609"), QStringLiteral("0"), QStringLiteral("202610"));
        // The amount left in pbk2 of the 202609 list has to arrive in the 202610 list as both pbk1
        // and pbklast.
        row(QStringLiteral("G000005"), QStringLiteral("P1"), QStringLiteral("甲"), {{"pbk2", QStringLiteral("87.40")}});
        const Result r = wageimport::ImportSheet(target(), sheet({{kId15, QStringLiteral("甲"), QString()}}));
        QVERIFY(r.done());
        QCOMPARE(wage(r.wageListId, QStringLiteral("P1"), QStringLiteral("pbk1")), QStringLiteral("87.40"));
        QCOMPARE(wage(r.wageListId, QStringLiteral("P1"), QStringLiteral("pbklast")), QStringLiteral("87.40"));
    }

    void copyOfLastMonthAndThePersonLedger()
    {
        oldList();
        // The list present belongs to the target month itself, not to the one before, so there is
        // nothing to copy. The refusal has to come before the old list is removed.
        Result r = wageimport::CopyLastMonth(target());
        QCOMPARE(r.refusal, QStringLiteral("上月数据不存在，不能导入！"));
        QCOMPARE(rowsOf(kOld), 1);
        // from the person ledger: the persons on the job, the month found by natural month
        exec(QStringLiteral("insert into B_WagePrsChange (UnitID,TheMonth,PrsID) values (?,'202611','P2')"), {U});
        r = wageimport::FromPersonLedger(target());
        QVERIFY2(r.done(), qPrintable(r.refusal + r.failure));
        QCOMPARE(rowsOf(kOld), 0);
        // Two counts together: P1 and P2 are in the list, and the total of 2 leaves no room for
        // P3, who has left.
        QCOMPARE(text(QStringLiteral("select count(*) from B_MonthWage where WageListID=? and PrsID in ('P1','P2')"), {r.wageListId}),
                 QStringLiteral("2"));
        QCOMPARE(rowsOf(r.wageListId), 2);
        QCOMPARE(wage(r.wageListId, QStringLiteral("P1"), QStringLiteral("ManageFee")), QStringLiteral("12.00"));
        QCOMPARE(text(QStringLiteral("select WageListID from B_WagePrsChange")), r.wageListId);
        // a copy of the earlier list into the next month
        Target next = target();
        // One month on, the ledger list just made for 202610 becomes the last month, so the copy
        // that was refused above now finds its source and takes over both rows.
        next.wageMonth = QStringLiteral("202611");
        next.theMonth = QStringLiteral("202612");
        const Result copy = wageimport::CopyLastMonth(next);
        QVERIFY2(copy.done(), qPrintable(copy.refusal + copy.failure));
        QCOMPARE(rowsOf(copy.wageListId), 2);
    }

    void severalPersonsWithOneKeyTakeTheFirstRow()
    {
        // P0 sorts before P1 by id but is inserted after it. Getting P1 back shows that the first
        // stored row is taken, not the lowest id.
        staff(QStringLiteral("P0"), QStringLiteral("甲"), kId15);   // a later row with the same number
        const Result r = wageimport::ImportSheet(target(), sheet({{kId15, QStringLiteral("甲"), QString()}}));
        QVERIFY(r.done());
        QCOMPARE(text(QStringLiteral("select PrsID from B_MonthWage where WageListID=?"), {r.wageListId}), QStringLiteral("P1"));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the moc output has to be included here,
// after the class.
CORVANE_TEST_MAIN(TestCsImport)
#include "test_cs_import.moc"
