// A client's month list from its wage sheet: the map and every cell checked
// before anything is written, the month's old list kept whole on any stop,
// replaced in one step on Yes; duplicate keys and names reported on the
// written list; the carried deduction; the insurance-only twin (the client's
// own persons, 15-digit numbers); the copy of last month and the ledger
// build; the client's lock against a second workstation.
#include "foundation/step_lock.h"
#include "foundation/text_helpers.h"
#include "foundation/transactions.h"
#include "test_support.h"
#include "wage_fixture.h"
#include "wages/logic/wage_import.h"

#include <QSqlError>

using namespace wagefix;
using wageimport::Kind;
using wageimport::Result;
using wageimport::Target;

namespace {
const QString U = QStringLiteral("U001");
// Other lists are placed around this month: 202602 is the month before it, used for the carried
// deduction and the copy, and 202604 serves as a wage month that differs from the natural month.
const QString kMonth = QStringLiteral("202603");

// Header row, then one row per (key, name, gross) in B, C, D.
dataimport::SheetCells sheet(const QList<QStringList>& rows)
{
    // Column A gets a running number, so every inner list has to bring exactly the cells for B, C
    // and D. The header takes sheet row 1, which makes the first data row "第2行" in messages. An
    // empty argument gives a sheet with only its header.
    dataimport::SheetCells cells;
    cells.rows << QStringList{QStringLiteral("序号"), QStringLiteral("身份证号"), QStringLiteral("姓名"), QStringLiteral("应发")};
    int n = 0;
    for (const QStringList& r : rows)
        cells.rows << (QStringList{QString::number(++n)} + r);
    return cells;
}
}  // namespace

// A slot with a _data() partner runs once for each row added there, and init() and cleanup() run
// around each of these, so the cases cannot see each other's lists.
class TestWageImport : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    // 身份证号 in B, name in C, gross in D, data from sheet row 2.
    void mapClient(const QString& unitId, const QString& chargeWage = QStringLiteral("1"))
    {
        // The stored positions count from 0: MainKeyCol=1 is column B, YFWageCol=3 is D and
        // DataRow=1 is sheet row 2. -1 means the sheet has no such column. The client's ManageFee
        // of 25 differs from the 12 that staff() gives each person, so an imported fee tells which
        // of the two it was taken from.
        client(unitId);
        exec(QStringLiteral("update E_UnitInfo set MainKeyName='身份证号',MainKeyField='PrsCode',MainKeyCol=1,PrsNameCol=2,"
                            "YFWageCol=3,DataRow=1,FactWageCol=-1,SDSCol=-1,boolChargeWage=?,ManageFee=25 where UnitID=?"),
             {chargeWage, unitId});
    }
    // A person of the client on the job, tied to it, with his A01 data.
    void staff(const QString& prsId, const QString& name, const QString& code, const QString& unitId = U,
               const QString& state = QStringLiteral("在职"))
    {
        // The bank account is 622 followed by the person number, so P2 has 622P2 and an account
        // found on a list leads back to its person.
        exec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,PrsCode,UnitID,Sex,PrsState,BankAccount,ManageFee,"
                            "A01Basic,boolA01,A01UnitRate,A01PrsRate) values (?,?,?,?,'男',?,?,12,3000,'1',16,8)"),
             {prsId, name, code, unitId, state, QStringLiteral("622") + prsId});
        // Being a client's person (UnitID) and being tied to a client (E_UnitPrsRela) are two
        // separate things. This ties the person to his own client only; a tie to a second client
        // has to be inserted by the caller.
        exec(QStringLiteral("insert into E_UnitPrsRela (UnitID,PrsID) values (?,?)"), {unitId, prsId});
    }
    Target target(Kind kind = Kind::Wage)
    {
        // overwrite stays at its default, with which an import that would replace a list asks
        // first. Callers set it, subUnit and selectedListId as they need.
        Target t;
        t.kind = kind;
        t.unitId = U;
        t.unitName = QStringLiteral("单位U001");
        t.wageMonth = kMonth;
        t.theMonth = kMonth;
        t.operatorName = QStringLiteral("张会计");
        return t;
    }
    // The month's old list: G000001 with one row.
    void oldList(const QString& wageMonth = kMonth, const QString& theMonth = kMonth, const QString& submitted = QString())
    {
        // The wage month and the natural month can be set apart, as a list is found by either.
        // With submitted left empty the flag stays as list() wrote it.
        list(QStringLiteral("G000001"), U, wageMonth, QStringLiteral("0"), theMonth);
        row(QStringLiteral("G000001"), QStringLiteral("P1"), QStringLiteral("甲"), {{"YFWage", 100}});
        // The fee row gives the old list something in a third table, so that a replace or a stop
        // can be checked beyond the head and the person rows.
        exec(QStringLiteral("insert into B_MonthUnitFee (WageListID,UnitID) values ('G000001',?)"), {U});
        if (!submitted.isEmpty())
            exec(QStringLiteral("update B_WageListOrgin set boolSubmit=? where WageListID='G000001'"), {submitted});
    }
    int count(const QString& sql, const SqlParams& p = {}) { return text(sql, p).toInt(); }
    int rowsOf(const QString& listId)
    {
        return count(QStringLiteral("select count(*) from B_MonthWage where WageListID=?"), {listId});
    }
    // Plays a user who answers Yes: the second run happens only if the first one asked, otherwise
    // the first result is returned. The target is taken by value, so setting overwrite here does
    // not reach the caller's copy and its next import asks again.
    Result importTwice(Target t, const dataimport::SheetCells& cells)
    {
        Result r = wageimport::ImportSheet(t, cells);
        if (r.askOverwrite) {
            t.overwrite = true;
            r = wageimport::ImportSheet(t, cells);
        }
        return r;
    }
    // Four rows that give three persons. "110 101B" has to find the code 110101B, the row without
    // a key is skipped, and 丙 is imported although the amount is blank.
    const QList<QStringList> goodRows{{QStringLiteral("110101A"), QStringLiteral("甲"), QStringLiteral("3000")},
                                      {QStringLiteral("110 101B"), QStringLiteral("乙"), QStringLiteral("2500")},
                                      {QString(), QStringLiteral("空行"), QString()},
                                      {QStringLiteral("110101C"), QStringLiteral("丙"), QString()}};

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        mapClient(U);
        staff(QStringLiteral("P1"), QStringLiteral("甲"), QStringLiteral("110101A"));
        // 乙 has left the job (离职) but is still the client's person, so the key must find him all
        // the same.
        staff(QStringLiteral("P2"), QStringLiteral("乙"), QStringLiteral("110101B"), U, QStringLiteral("离职"));
        staff(QStringLiteral("P3"), QStringLiteral("丙"), QStringLiteral("110101C"));
    }
    void cleanup() { db.reset(); }

    // The persons' tables the server never analysed are analysed before the
    // import's transaction: inside it the analysis would hold them against
    // every other workstation's analysis until the import ends. During the
    // import (its progress runs inside the transaction) the connection holds
    // no analysis lock on them, and they were analysed all the same.
    void analysesBeforeItsTransaction()
    {
        if (!db->isPostgres())
            QSKIP("SQLite plans by its indexes: nothing to analyse");
        const QString rows = QStringLiteral("select reltuples from pg_class where oid='e_unitperson'::regclass");
        // PostgreSQL keeps -1 in reltuples until a table is first vacuumed or analysed. The table
        // name is in lower case in the query because unquoted names are folded to it.
        QCOMPARE(text(rows).toDouble(), -1.0);   // never analysed
        int calls = 0;
        QStringList held;
        // The progress callback runs on the import's own connection while its transaction is open,
        // so the lock query in it sees what that transaction holds at the moment.
        const Result r = wageimport::ImportSheet(target(), sheet(goodRows), [&](int, int) {
            ++calls;
            // ANALYZE takes ShareUpdateExclusiveLock, a mode that conflicts with itself and,
            // inside a transaction, is kept until that ends. The filter on pg_backend_pid() leaves
            // out the locks of other sessions.
            const QString locks = text(QStringLiteral("select string_agg(c.relname || ' ' || l.mode, ',') from pg_locks l join "
                                                      "pg_class c on c.oid=l.relation where l.pid=pg_backend_pid() and "
                                                      "l.mode='ShareUpdateExclusiveLock' and c.relname in "
                                                      "('e_unitperson','e_unitprsrela')"));
            if (!locks.isEmpty())
                held << locks;
            return true;
        });
        QVERIFY2(r.done(), qPrintable(r.failure + r.problems.join(QLatin1Char(';'))));
        // Without at least one call the list of held locks would be empty for the wrong reason.
        QVERIFY(calls > 0);
        QCOMPARE(held, QStringList());
        // The three persons of init() are now counted, so the analysis did run; together with the
        // empty lock list this places it before the transaction.
        QCOMPARE(text(rows).toDouble(), 3.0);
    }

    void stopsBeforeWritingKeepTheOldList_data()
    {
        // setting is the SET part of an update on the client's map, and empty leaves the map as it
        // is. A case expects either problems, one text for each key not found, or a refusal, a
        // single text for a fault that stops the import at once.
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QStringList>("problems");
        QTest::addColumn<QString>("refusal");
        const QStringList none;
        // The rows after the unknown key are good ones: only 9999 may be reported, and the two
        // persons after it must not be written either.
        QTest::newRow("unknown key") << QList<QStringList>{{"110101A", "甲", "1"}, {"9999", "无", "1"}, {"110101C", "丙", "1"}, {"110101B", "乙", "1"}}
                                     << QString() << QStringList{QStringLiteral("身份证号为9999的人不存在")} << QString();
        // The bad amount is in the second data row, which is sheet row 3 because the header takes
        // row 1. The message names that row, the column letter and the cell's text as it stands.
        QTest::newRow("no number") << QList<QStringList>{{"110101A", "甲", "1"}, {"110101C", "丙", "abc"}} << QString() << none
                                   << QStringLiteral("第3行D列的值“abc”不是数字，未导入任何数据！");
        // amounts no clerk means, and the shown text of a date-styled cell
        QTest::newRow("negative") << QList<QStringList>{{"110101A", "甲", "1"}, {"110101C", "丙", "-5000"}} << QString() << none
                                  << QStringLiteral("第3行D列的值“-5000”不能小于0，未导入任何数据！");
        // 1e15 is accepted as a number, so it is the limit that refuses it and not the check for
        // digits.
        QTest::newRow("too large") << QList<QStringList>{{"110101A", "甲", "1e15"}} << QString() << none
                                   << QStringLiteral("第2行D列的值“1e15”不能大于或等于100000000，未导入任何数据！");
        // The limit itself is already refused: an amount has to be below 100000000.
        QTest::newRow("one hundred million") << QList<QStringList>{{"110101A", "甲", "100000000"}} << QString() << none
                                             << QStringLiteral("第2行D列的值“100000000”不能大于或等于100000000，未导入任何数据！");
        QTest::newRow("three decimals") << QList<QStringList>{{"110101A", "甲", "1234.567"}} << QString() << none
                                        << QStringLiteral("第2行D列的值“1234.567”最多只能有两位小数，未导入任何数据！");
        QTest::newRow("date cell") << QList<QStringList>{{"110101A", "甲", "2025-03-01"}} << QString() << none
                                   << QStringLiteral("第2行D列的值“2025-03-01”不是数字，未导入任何数据！");
        // AX is the 50th column and has position 49 counted from 0, so 50 is the first position
        // past it.
        QTest::newRow("key beyond AX") << QList<QStringList>{{"110101A", "甲", "1"}} << QStringLiteral("MainKeyCol=50") << none
                                       << QStringLiteral("主键列设置有误，请在单位初始参数设置中更正！");
        QTest::newRow("no key column") << QList<QStringList>{{"110101A", "甲", "1"}} << QStringLiteral("MainKeyCol=-1") << none
                                       << QStringLiteral("主键列设置有误，请在单位初始参数设置中更正！");
        QTest::newRow("name beyond AX") << QList<QStringList>{{"110101A", "甲", "1"}} << QStringLiteral("PrsNameCol=51") << none
                                        << QStringLiteral("姓名列设置有误，请在单位初始参数设置中更正！");
        // MainKeyField has to name one column of the person's table. Anything else, such as this
        // expression, is refused as a wrong setting before any key is looked up.
        QTest::newRow("key field no column") << QList<QStringList>{{"110101A", "甲", "1"}}
                                             << QStringLiteral("MainKeyField='PrsCode=PrsCode or 1'") << none
                                             << QStringLiteral("工资主键设置有误，请在单位初始参数设置中更正！");
        // An empty key field is not refused as a setting. The lookup then finds nobody, so even
        // 110101A, which P1 has, is reported as unknown.
        QTest::newRow("no key field") << QList<QStringList>{{"110101A", "甲", "1"}} << QStringLiteral("MainKeyField=''")
                                      << QStringList{QStringLiteral("身份证号为110101A的人不存在")} << QString();
        QTest::newRow("apostrophe") << QList<QStringList>{{"O'1", "甲", "1"}} << QString()
                                    << QStringList{QStringLiteral("身份证号为O'1的人不存在")} << QString();
    }
    void stopsBeforeWritingKeepTheOldList()
    {
        QFETCH(QList<QStringList>, rows);
        QFETCH(QString, setting);
        QFETCH(QStringList, problems);
        QFETCH(QString, refusal);
        oldList();
        // The setting goes into the statement as SQL text, since it holds column names; only the
        // client's number is bound.
        if (!setting.isEmpty())
            exec(QStringLiteral("update E_UnitInfo set %1 where UnitID=?").arg(setting), {U});
        Target t = target();
        // The replace is agreed to from the start, so it is the check of the sheet, not the open
        // question, that keeps the old list.
        t.overwrite = true;
        const Result r = wageimport::ImportSheet(t, sheet(rows));
        QCOMPARE(r.refusal, refusal);
        QCOMPARE(r.problems, problems);
        // The general message belongs to the problems only; a refusal is its own text.
        if (!problems.isEmpty())
            QCOMPARE(r.message, wageimport::kProblemsFound);
        // One row in each of the three tables means that the old list lost nothing and that no new
        // list was begun beside it.
        QCOMPARE(rowsOf(QStringLiteral("G000001")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from B_WageListOrgin")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from B_MonthUnitFee")), 1);
    }

    // A sheet without a data row is refused before the replace question;
    // the month's list stays.
    void anEmptySheetReplacesNothing_data()
    {
        // The three cases are no row at all, only the header, and a header with three rows that
        // hold nothing.
        QTest::addColumn<bool>("header");
        QTest::addColumn<int>("blankRows");
        QTest::newRow("empty") << false << 0;
        QTest::newRow("header only") << true << 0;
        QTest::newRow("header and blank rows") << true << 3;
    }
    void anEmptySheetReplacesNothing()
    {
        QFETCH(bool, header);
        QFETCH(int, blankRows);
        oldList();
        dataimport::SheetCells cells;
        if (header)
            cells = sheet({});
        // The key cell holds a space, so a row has to count as blank by its trimmed text, not by
        // the cells being empty.
        for (int i = 0; i < blankRows; ++i)
            cells.rows << QStringList{QString(), QStringLiteral(" "), QString(), QString()};
        // Without overwrite an importable sheet would lead to the question here, as the month has
        // a list. With it the old list would be replaced. Both runs must end in the refusal, so
        // the data is looked for before either happens.
        for (bool overwrite : {false, true}) {
            Target t = target();
            t.overwrite = overwrite;
            const Result r = wageimport::ImportSheet(t, cells);
            QCOMPARE(r.refusal, QStringLiteral("没有可导入的数据！"));
            QVERIFY(!r.askOverwrite);
        }
        QCOMPARE(rowsOf(QStringLiteral("G000001")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from B_WageListOrgin")), 1);
    }

    void apostropheKeyIsFound()
    {
        // The sheets with O'1 are reported because nobody has that key. Here P9 does have O'9, so
        // the quote has to take part in the comparison as an ordinary character and lead to him.
        staff(QStringLiteral("P9"), QStringLiteral("奥"), QStringLiteral("O'9"));
        const Result r = importTwice(target(), sheet({{QStringLiteral("O'9"), QStringLiteral("奥"), QStringLiteral("1")}}));
        QVERIFY2(r.done(), qPrintable(r.refusal + r.failure + r.problems.join(QLatin1Char('|'))));
        QCOMPARE(text(QStringLiteral("select PrsID from B_MonthWage where WageListID=?"), {r.wageListId}), QStringLiteral("P9"));
    }

    void replacesTheMonthsListInOneStep()
    {
        oldList();
        // With this row all four tables cleared by a replace hold something of G000001.
        exec(QStringLiteral("insert into B_WagePrsChange (WageListID,UnitID) values ('G000001',?)"), {U});
        // The first call only asks. The old list's row is counted right after it, before the
        // second call is allowed to replace anything.
        Result r = wageimport::ImportSheet(target(), sheet(goodRows));
        QVERIFY(r.askOverwrite);
        QCOMPARE(rowsOf(QStringLiteral("G000001")), 1);
        Target t = target();
        t.overwrite = true;
        r = wageimport::ImportSheet(t, sheet(goodRows));
        QVERIFY2(r.done(), qPrintable(r.refusal + r.failure + r.problems.join(QLatin1Char('|'))));
        QCOMPARE(r.message, QStringLiteral("导入完成，请在浏览工资中查看！"));
        // The replacement is a list with a number of its own, not the old one filled anew, so
        // nothing may be left under G000001 in the four tables.
        QVERIFY(r.wageListId != QStringLiteral("G000001"));
        for (const char* table : {"B_MonthWage", "B_WageListOrgin", "B_MonthUnitFee", "B_WagePrsChange"})
            QCOMPARE(count(QStringLiteral("select count(*) from %1 where WageListID='G000001'").arg(QLatin1String(table))), 0);
        // Three of the four sheet rows: the one without a key is left out.
        QCOMPARE(rowsOf(r.wageListId), 3);
        QCOMPARE(text(QStringLiteral("select WageMonth||'/'||TheMonth||'/'||boolBoon||'/'||ByOprName from B_WageListOrgin "
                                     "where WageListID=?"),
                      {r.wageListId}),
                 QStringLiteral("202603/202603/0/张会计"));
        QCOMPARE(r.problems, QStringList());
    }

    void numbersAndPersonsAsRead()
    {
        // The last row has an amount but no key. The key decides, so the row is skipped and two
        // persons remain.
        const QList<QStringList> rows{{QStringLiteral("110101A"), QStringLiteral("甲"), QStringLiteral(" 3000.5 ")},
                                      {QStringLiteral("110 101B"), QStringLiteral("乙"), QString()},
                                      {QString(), QStringLiteral("空行"), QStringLiteral("1")}};
        const Result r = importTwice(target(), sheet(rows));
        QVERIFY2(r.done(), qPrintable(r.refusal + r.failure + r.problems.join(QLatin1Char('|'))));
        const QString L = r.wageListId;
        QCOMPARE(rowsOf(L), 2);
        // A blank amount stays NULL and is not turned into 0, as P2's YFWage shows. FactWage is
        // NULL because the map gives it no column, and pbk1 because there is no earlier list to
        // carry from. The management fee is the person's 12, not the client's 25, on a wage list
        // of a client with boolChargeWage 1.
        const struct {
            const char *prs, *column, *expected;
        } cells[] = {{"P1", "YFWage", "3000.50"},  {"P2", "YFWage", "NULL"},     {"P1", "A01Basic", "3000.00"},
                     {"P1", "ManageFee", "12.00"}, {"P1", "A01ABS", "0.00"},     {"P1", "FactWage", "NULL"},
                     {"P1", "UBKA02Fee", "0.00"},  {"P2", "A01PrsRate", "8.00"}, {"P1", "pbk1", "NULL"}};
        // wage() gives a null as the text NULL. The failure message names person and column, which
        // a plain comparison inside the loop would not tell.
        for (const auto& c : cells)
            QVERIFY2(wage(L, QString::fromLatin1(c.prs), QString::fromLatin1(c.column)) == QString::fromLatin1(c.expected),
                     qPrintable(QStringLiteral("%1 %2: %3").arg(c.prs, c.column, wage(L, c.prs, c.column))));
        // XM2 keeps the key as typed, with its space, although the search ignored it. In SQL a
        // null part makes the whole concatenation null, so this also shows that SubUnitName is
        // stored as an empty text.
        QCOMPARE(text(QStringLiteral("select XM2||'/'||XM3||'/'||boolA01||'/'||AccountCode||'/'||SubUnitName||'|' from "
                                     "B_MonthWage where PrsID='P2'")),
                 QStringLiteral("110 101B/乙/1/622P2/|"));
    }

    // Of several persons with one key the client's own on the job win, then
    // its own who left, then persons only tied to it; within a tier the
    // lowest person number, whatever the order the persons were stored in.
    void aKeyNamesThePersonOfTheFirstTierThenTheLowestNumber()
    {
        mapClient(U);
        // K1 goes to P02, on the job, before the lower P01 who left. K2 goes to P03, the lower
        // number although stored after P05. K3 goes to P07, who left but is the client's own,
        // before P06 of U002. For K4 both belong to other clients, and P08 wins by number although
        // he left: the state no longer matters in the last tier.
        const struct {
            const char *prsId, *key, *unit, *state;
        } persons[] = {{"P02", "K1", "U001", "在职"}, {"P01", "K1", "U001", "离职"}, {"P05", "K2", "U001", "在职"},
                       {"P03", "K2", "U001", "在职"}, {"P06", "K3", "U002", "在职"}, {"P07", "K3", "U001", "离职"},
                       {"P09", "K4", "U002", "在职"}, {"P08", "K4", "U003", "离职"}};
        for (const auto& p : persons) {
            const QString unit = QString::fromLatin1(p.unit);
            staff(QString::fromLatin1(p.prsId), QStringLiteral("甲"), QString::fromLatin1(p.key), unit, QString::fromUtf8(p.state));
            // staff() ties a person to his own client only. The persons of U002 and U003 need this
            // second tie, or U's sheet could not reach them at all.
            if (unit != U)
                exec(QStringLiteral("insert into E_UnitPrsRela (UnitID,PrsID) values (?,?)"), {U, QString::fromLatin1(p.prsId)});
        }
        const Result r = importTwice(target(), sheet({{QStringLiteral("K1"), QStringLiteral("甲"), QStringLiteral("1")},
                                                      {QStringLiteral("K2"), QStringLiteral("甲"), QStringLiteral("1")},
                                                      {QStringLiteral("K3"), QStringLiteral("甲"), QStringLiteral("1")},
                                                      {QStringLiteral("K4"), QStringLiteral("甲"), QStringLiteral("1")}}));
        QVERIFY2(r.done(), qPrintable(r.refusal + r.failure + r.problems.join(QLatin1Char('|'))));
        const struct {
            const char *key, *prsId;
        } expected[] = {{"K1", "P02"}, {"K2", "P03"}, {"K3", "P07"}, {"K4", "P08"}};
        // XM2 holds the key from the sheet, so it leads to the row each key produced, whichever
        // person was chosen.
        for (const auto& e : expected)
            QCOMPARE(text(QStringLiteral("select PrsID from B_MonthWage where WageListID=? and XM2=?"),
                          {r.wageListId, QString::fromLatin1(e.key)}),
                     QString::fromLatin1(e.prsId));
    }

    void duplicateAndNameChecksKeepTheList()
    {
        // This list is of the month before, so the first import below meets no list to replace.
        oldList(QStringLiteral("202602"), QStringLiteral("202602"));
        Result r = importTwice(target(), sheet({{QStringLiteral("110101A"), QStringLiteral("甲"), QStringLiteral("1")},
                                                {QStringLiteral("110101C"), QStringLiteral("丙"), QStringLiteral("1")},
                                                {QStringLiteral("110101A"), QStringLiteral("甲"), QStringLiteral("1")}}));
        // The key stands twice in the sheet but is reported once. Unlike an unknown key it does
        // not stop the import: the list is written with all three rows, the repeated one included,
        // and the report comes with it.
        QCOMPARE(r.problems, QStringList{QStringLiteral("身份证号为110101A的人在Excel表中重复")});
        QCOMPARE(r.message, wageimport::kProblemsFound);
        QCOMPARE(rowsOf(r.wageListId), 3);
        // the next import asks to replace it; a name that differs is listed
        r = importTwice(target(), sheet({{QStringLiteral("110101A"), QStringLiteral("  甲乙"), QStringLiteral("1")}}));
        // The spaces before 甲乙 are gone in the report, so names are trimmed before they are
        // compared and spaces alone make no mismatch.
        QCOMPARE(r.problems, QStringList{QStringLiteral("身份证号为110101A的人台帐中姓名：甲\t工资表中姓名：甲乙\t不匹配")});
        QCOMPARE(count(QStringLiteral("select count(*) from B_WageListOrgin where WageMonth=?"), {kMonth}), 1);
        QCOMPARE(rowsOf(r.wageListId), 1);
    }

    void naturalMonthListIsReplaced()
    {
        // The old list's wage month is 202601, only its natural month is the one being imported. A
        // match in either is enough to replace it, so a single list remains for the month.
        oldList(QStringLiteral("202601"), kMonth);
        const Result r = importTwice(target(), sheet(goodRows));
        QVERIFY(r.done());
        QCOMPARE(count(QStringLiteral("select count(*) from B_WageListOrgin where UnitID=? and (WageMonth=? or TheMonth=?)"),
                       {U, kMonth, kMonth}),
                 1);
        QCOMPARE(rowsOf(QStringLiteral("G000001")), 0);
    }

    void submittedListIsNotReplaced_data()
    {
        // The kind travels as an int, a type the test's data columns know without further
        // registration, and is turned back into a Kind in the slot.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("subUnit");
        QTest::addColumn<QString>("message");
        QTest::newRow("wage") << int(Kind::Wage) << QString() << QStringLiteral("该月份工资已经提交，不能覆盖！");
        QTest::newRow("sub-unit") << int(Kind::Wage) << QStringLiteral("二部") << QStringLiteral("该月份工资已经提交，不能覆盖！");
        QTest::newRow("insurance") << int(Kind::Insurance) << QString() << QStringLiteral("该月份保险已经提交，不能覆盖！");
    }
    void submittedListIsNotReplaced()
    {
        QFETCH(int, kind);
        QFETCH(QString, subUnit);
        QFETCH(QString, message);
        oldList(kMonth, kMonth, QStringLiteral("1"));
        Target t = target(Kind(kind));
        t.subUnit = subUnit;
        // A refusal in the first run ends importTwice() there; had it asked instead, the Yes would
        // still have to lead to this text.
        QCOMPARE(importTwice(t, sheet(goodRows)).refusal, message);
        // The members are given by position, so this line has to follow any change in their order
        // in Target.
        QCOMPARE(wageimport::CopyLastMonth(Target{t.kind, U, t.unitName, {}, {}, kMonth, kMonth, QStringLiteral("0"), {}, true})
                     .refusal,
                 message);
        QCOMPARE(rowsOf(QStringLiteral("G000001")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from B_WageListOrgin")), 1);
    }

    // A list the fee workbench submitted ("2") or the approval posted is
    // neither replaced nor appended to, by the sheet (with or without a
    // sub-unit), 来自上月 or the ledger build; nothing of it goes.
    void aListNotOpenIsNeitherReplacedNorAppended_data()
    {
        // submitted goes into boolSubmit and posted into boolJZ. The case with 0 and 1 shows that
        // the posting closes a list by itself, without any submission.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("submitted");
        QTest::addColumn<QString>("posted");
        QTest::addColumn<QString>("message");
        const QString wageText = QStringLiteral("该月份工资已经提交，不能覆盖！");
        const QString insuranceText = QStringLiteral("该月份保险已经提交，不能覆盖！");
        QTest::newRow("wage, fee workbench's") << int(Kind::Wage) << "2" << "0" << wageText;
        QTest::newRow("wage, posted") << int(Kind::Wage) << "2" << "1" << wageText;
        QTest::newRow("wage, posted unsubmitted") << int(Kind::Wage) << "0" << "1" << wageText;
        QTest::newRow("insurance, fee workbench's") << int(Kind::Insurance) << "2" << "0" << insuranceText;
        QTest::newRow("insurance, posted") << int(Kind::Insurance) << "2" << "1" << insuranceText;
    }
    void aListNotOpenIsNeitherReplacedNorAppended()
    {
        QFETCH(int, kind);
        QFETCH(QString, submitted);
        QFETCH(QString, posted);
        QFETCH(QString, message);
        oldList(kMonth, kMonth, submitted);
        exec(QStringLiteral("update B_WageListOrgin set boolJZ=? where WageListID='G000001'"), {posted});
        // Together with the head, the person and the fee row of oldList() this puts exactly one
        // row into each of the four tables counted below.
        exec(QStringLiteral("insert into B_WagePrsChange (WageListID,UnitID,WageMonth,TheMonth,PrsID,ChangeType) values "
                            "('G000001',?,?,?,'P1','增加')"),
             {U, kMonth, kMonth});
        // Counts whole tables rather than the rows of G000001, so it notices a row lost from the
        // old list as well as one added, be it to that list or to a new one. A failing check
        // leaves only this lambda, and the slot goes on with the next step.
        const auto keptWhole = [&](const char* step) {
            for (const char* table : {"B_WageListOrgin", "B_MonthWage", "B_MonthUnitFee", "B_WagePrsChange"})
                QVERIFY2(count(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))) == 1,
                         qPrintable(QLatin1String(step) + QLatin1Char(' ') + QLatin1String(table)));
        };
        Target t = target(Kind(kind));
        // Naming the closed list as the selected one must not open it.
        t.selectedListId = QStringLiteral("G000001");
        QCOMPARE(importTwice(t, sheet(goodRows)).refusal, message);
        keptWhole("sheet");
        // The sub-unit path appends to a list instead of replacing it, so it needs a check of its
        // own. subUnit is cleared afterwards, as the calls below are for the entire client.
        if (Kind(kind) == Kind::Wage) {
            t.subUnit = QStringLiteral("二部");
            QCOMPARE(importTwice(t, sheet({{QStringLiteral("110101C"), QStringLiteral("丙"), QStringLiteral("1")}})).refusal,
                     message);
            keptWhole("sub-unit sheet");
            t.subUnit.clear();
        }
        // With the answer given in advance neither call can stop at the question; only the state
        // of the list can hold it back.
        t.overwrite = true;
        QCOMPARE(wageimport::CopyLastMonth(t).refusal, message);
        keptWhole("last month");
        // The build from the persons' ledger is called for insurance lists only.
        if (Kind(kind) == Kind::Insurance) {
            QCOMPARE(wageimport::FromPersonLedger(t).refusal, message);
            keptWhole("ledger");
        }
    }

    // A sub-unit's sheet joins the list the workbench selected among the
    // month's open lists.
    void subUnitAppendsToTheSelectedOpenList()
    {
        oldList();
        // Both lists count for 202603: G000001 by both of its months, G000002 by its natural month
        // alone.
        list(QStringLiteral("G000002"), U, QStringLiteral("202602"), QStringLiteral("0"), kMonth);
        Target t = target();
        t.subUnit = QStringLiteral("二部");
        // Each of the two is selected once, so neither the lower nor the higher number can explain
        // the choice. One row is added each time: G000001 goes from one to two, G000002, which
        // began without persons, to one.
        for (const QString& selected : {QStringLiteral("G000002"), QStringLiteral("G000001")}) {
            t.selectedListId = selected;
            const Result r = importTwice(t, sheet({{QStringLiteral("110101C"), QStringLiteral("丙"), QStringLiteral("1")}}));
            QVERIFY2(r.done(), qPrintable(r.refusal + r.failure + r.problems.join(QLatin1Char('|'))));
            QCOMPARE(r.wageListId, selected);
        }
        QCOMPARE(rowsOf(QStringLiteral("G000001")), 2);
        QCOMPARE(rowsOf(QStringLiteral("G000002")), 1);
    }

    void otherTypesAlwaysMakeANewList()
    {
        oldList();
        Target t = target();
        // Called once and without overwrite: a list of type 1 stands beside the month's wage list,
        // so there is nothing to ask and two heads remain.
        t.boolBoon = QStringLiteral("1");
        const Result r = wageimport::ImportSheet(t, sheet(goodRows));
        QVERIFY(r.done());
        QCOMPARE(count(QStringLiteral("select count(*) from B_WageListOrgin")), 2);
        // a bonus list takes identity, bank data and rates only
        QCOMPARE(wage(r.wageListId, QStringLiteral("P1"), QStringLiteral("A01Basic")), QStringLiteral("NULL"));
        QCOMPARE(wage(r.wageListId, QStringLiteral("P1"), QStringLiteral("ManageFee")), QStringLiteral("NULL"));
        QCOMPARE(wage(r.wageListId, QStringLiteral("P1"), QStringLiteral("A01UnitRate")), QStringLiteral("16.00"));
    }

    void subUnitAppendsToTheMonthsListOnly()
    {
        oldList();
        list(QStringLiteral("G000007"), U, QStringLiteral("202512"), QStringLiteral("1"));
        Target t = target();
        t.subUnit = QStringLiteral("二部");
        // The selected list is of 202512. The selection holds only among the lists of the imported
        // month, so the row goes to G000001 and the selected list stays without persons.
        t.selectedListId = QStringLiteral("G000007");
        const Result r = importTwice(t, sheet({{QStringLiteral("110101C"), QStringLiteral("丙"), QStringLiteral("1")}}));
        QVERIFY2(r.done(), qPrintable(r.refusal + r.failure + r.problems.join(QLatin1Char('|'))));
        QCOMPARE(r.wageListId, QStringLiteral("G000001"));
        QCOMPARE(rowsOf(QStringLiteral("G000001")), 2);
        QCOMPARE(rowsOf(QStringLiteral("G000007")), 0);
        // none of the month yet: a new list
        exec(QStringLiteral("delete from B_WageListOrgin"));
        exec(QStringLiteral("delete from B_MonthWage"));
        // With no list of the month left, the same target starts a new one instead of being
        // refused; the selection that points to a deleted list does no harm to that.
        const Result fresh = importTwice(t, sheet({{QStringLiteral("110101C"), QStringLiteral("丙"), QStringLiteral("1")}}));
        QVERIFY(fresh.done());
        QCOMPARE(count(QStringLiteral("select count(*) from B_WageListOrgin")), 1);
        QCOMPARE(rowsOf(fresh.wageListId), 1);
    }

    void carriesThePreviousDeduction()
    {
        list(QStringLiteral("G000001"), U, QStringLiteral("202602"));
        // pbk2 of the previous list is the amount carried on. P1 has 135.50 there, P3 is on that
        // list without an amount, and P2 is not on it.
        row(QStringLiteral("G000001"), QStringLiteral("P1"), QStringLiteral("甲"), {{"pbk2", QStringLiteral("135.50")}});
        row(QStringLiteral("G000001"), QStringLiteral("P3"), QStringLiteral("丙"), {});
        const Result r = importTwice(target(), sheet(goodRows));
        QVERIFY(r.done());
        // P1's 135.50 arrives in both pbk1 and pbklast. P3 gets 0.00 because he was on the
        // previous list, P2 stays NULL because he was not, so the two values are not
        // interchangeable.
        QCOMPARE(wage(r.wageListId, QStringLiteral("P1"), QStringLiteral("pbk1")), QStringLiteral("135.50"));
        QCOMPARE(wage(r.wageListId, QStringLiteral("P1"), QStringLiteral("pbklast")), QStringLiteral("135.50"));
        QCOMPARE(wage(r.wageListId, QStringLiteral("P3"), QStringLiteral("pbk1")), QStringLiteral("0.00"));
        QCOMPARE(wage(r.wageListId, QStringLiteral("P2"), QStringLiteral("pbk1")), QStringLiteral("NULL"));
        // the person changes against the previous list were rebuilt
        QCOMPARE(count(QStringLiteral("select count(*) from B_WagePrsChange where WageListID=? and ChangeType='增加' and "
                                      "coalesce(InsureType,'')=''"),
                       {r.wageListId}),
                 1);
    }

    void insuranceOnlyTakesTheClientsOwnPersons()
    {
        exec(QStringLiteral("update E_UnitInfo set boolChargeWage='0' where UnitID=?"), {U});
        // The two persons are stored with the 18-digit form of their numbers, while the sheet
        // below gives the 15 digits.
        staff(QStringLiteral("P4"), QStringLiteral("丁"), IDCard15To18(QStringLiteral("110105490101003")));
        staff(QStringLiteral("P5"), QStringLiteral("戊"), IDCard15To18(QStringLiteral("110105490101996")));
        // another client's person with a key of this client's sheet
        client(QStringLiteral("U002"));
        staff(QStringLiteral("Q1"), QStringLiteral("他"), QStringLiteral("110101X"), QStringLiteral("U002"));
        Target t = target(Kind::Insurance);
        // The wage month is set apart from the natural month, so the check of the written row can
        // tell 202603 and 202604 from each other.
        t.wageMonth = QStringLiteral("202604");
        Result r = importTwice(t, sheet({{QStringLiteral("110101X"), QStringLiteral("他"), QStringLiteral("1")}}));
        // The key does exist, but its person belongs to U002 and has no tie to this client, so he
        // is reported just like a key nobody has.
        QCOMPARE(r.problems, QStringList{QStringLiteral("身份证号为110101X的人不存在")});
        exec(QStringLiteral("update E_UnitPerson set UnitID=? where PrsID='Q1'"), {U});
        exec(QStringLiteral("update E_UnitPerson set UnitID='U002' where PrsID='Q1'"));
        r = importTwice(t, sheet({{QStringLiteral("110105490101003"), QStringLiteral("丁"), QStringLiteral("1")},
                                  {QStringLiteral("110105490101996"), QStringLiteral("戊"), QStringLiteral("1")}}));
        QVERIFY2(r.done(), qPrintable(r.refusal + r.failure + r.problems.join(QLatin1Char('|'))));
        // The sheet's 15 digits found P4, and the list holds the 18-digit form of the key.
        QCOMPARE(text(QStringLiteral("select PrsID||'/'||XM2||'/'||TheMonth||'/'||WageMonth from B_MonthWage "
                                     "where WageListID=? and XM3='丁'"),
                      {r.wageListId}),
                 QStringLiteral("P4/") + IDCard15To18(QStringLiteral("110105490101003")) + QStringLiteral("/202603/202604"));
        // The client's fee of 25 is used here, not the 12 in the person's record that the wage
        // list takes.
        QCOMPARE(wage(r.wageListId, QStringLiteral("P4"), QStringLiteral("ManageFee")), QStringLiteral("25.00"));
        // the 996..999 numbers keep their 15 digits in the list, and find
        // their person as the check found him
        QCOMPARE(text(QStringLiteral("select coalesce(PrsID,'-')||'/'||XM2 from B_MonthWage where WageListID=? and XM3='戊'"),
                      {r.wageListId}),
                 QStringLiteral("P5/110105490101996"));
    }

    void copiesLastMonth()
    {
        // No list has been stored yet, so there is no previous month to copy and the call is
        // refused before any question.
        QCOMPARE(wageimport::CopyLastMonth(target()).refusal, QStringLiteral("上月工资数据不存在，不能导入！"));
        list(QStringLiteral("G000001"), U, QStringLiteral("202602"));
        // XM7 and YFWage are there to be copied, pbk2 and boolA01 to show what is not taken along.
        row(QStringLiteral("G000001"), QStringLiteral("P1"), QStringLiteral("甲"),
            {{"XM7", QStringLiteral("七")}, {"YFWage", 4000}, {"pbk2", 20}, {"boolA01", QStringLiteral("1")}});
        // the month's list is replaced only after Yes, and a stop keeps it
        list(QStringLiteral("G000002"), U, kMonth);
        Target t = target();
        // The first call leaves overwrite unset and only asks. G000002 is replaced by the second.
        QVERIFY(wageimport::CopyLastMonth(t).askOverwrite);
        t.overwrite = true;
        const Result r = wageimport::CopyLastMonth(t);
        QVERIFY2(r.done(), qPrintable(r.refusal + r.failure));
        QCOMPARE(r.message, QStringLiteral("导入完成，请在浏览工资中查看！"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_WageListOrgin where WageListID='G000002'")), 0);
        QCOMPARE(text(QStringLiteral("select XM7||'/'||WageMonth||'/'||TheMonth||'/'||coalesce(boolA01,'-')||'/'||"
                                     "coalesce(pbk1,-1) from B_MonthWage where WageListID=?"),
                      {r.wageListId}),
                 QStringLiteral("七/202603/202603/-/-1"));
        QCOMPARE(wage(r.wageListId, QStringLiteral("P1"), QStringLiteral("YFWage")), QStringLiteral("4000.00"));
    }

    void buildsFromThePersonLedger()
    {
        // The flag decides who gets onto the list: P3 falls out, while P2 remains although he has
        // left the job. That makes two of three.
        exec(QStringLiteral("update E_UnitPerson set boolA01='0' where PrsID='P3'"));
        Target t = target(Kind::Insurance);
        const Result r = wageimport::FromPersonLedger(t);
        QVERIFY2(r.done(), qPrintable(r.refusal + r.failure));
        QCOMPARE(r.message, QStringLiteral("导入完成，请在浏览保险中查看！"));
        QCOMPARE(text(QStringLiteral("select count(*) from B_MonthWage where WageListID=?"), {r.wageListId}), QStringLiteral("2"));
        // The base comes from the person, the management fee from the client, as in the insurance
        // import from a sheet. The flag that selected the person is not copied to his row.
        QCOMPARE(wage(r.wageListId, QStringLiteral("P2"), QStringLiteral("ManageFee")), QStringLiteral("25.00"));
        QCOMPARE(wage(r.wageListId, QStringLiteral("P2"), QStringLiteral("A01Basic")), QStringLiteral("3000.00"));
        QCOMPARE(text(QStringLiteral("select coalesce(boolA01,'-') from B_MonthWage where PrsID='P2'")), QStringLiteral("-"));
    }

    void secondWorkstationHoldingTheClientWaits()
    {
        oldList();
        const QString name = QStringLiteral("other_workstation");
        {
            // A second connection to the same database plays the other workstation. The block
            // around it matters: the query and the connection object must be gone before
            // removeDatabase(), which otherwise finds the connection still in use.
            QSqlDatabase other = QSqlDatabase::cloneDatabase(Connection(), name);
            QVERIFY(other.open());
            QSqlQuery q(other);
            if (db->isPostgres()) {
                QVERIFY(q.exec(QStringLiteral("begin")));
                // The advisory lock lasts until the other transaction ends. Its number is made
                // from "wagelist:" and the client's number; it blocks the import only as long as
                // the import builds its own lock from the same text.
                QVERIFY(q.exec(QStringLiteral("select pg_advisory_xact_lock(%1)")
                                   .arg(StepLockNumber(QStringLiteral("wagelist:") + U))));
            } else {
                // begin immediate takes SQLite's write lock at once, whereas a plain begin would
                // wait for the first write and hold nobody up.
                QVERIFY2(q.exec(QStringLiteral("begin immediate")), qPrintable(q.lastError().text()));
                // this workstation waits for the other's write lock a short
                // while, not the connection's ten seconds, before it is refused
                QVERIFY(QSqlQuery(Connection()).exec(QStringLiteral("pragma busy_timeout=300")));
            }
            Target t = target();
            t.overwrite = true;
            // The replace is already agreed to, so the lock alone can stop these calls. Both the
            // sheet import and the copy have to answer with the same text and leave the old list
            // as it is.
            QCOMPARE(wageimport::ImportSheet(t, sheet(goodRows)).refusal, wageimport::kLockedByOther);
            QCOMPARE(wageimport::CopyLastMonth(t).refusal, wageimport::kLockedByOther);
            // Ending the other transaction gives its lock back, so the counts below read a
            // database nobody holds.
            q.exec(QStringLiteral("rollback"));
            q.finish();
            other.close();
        }
        QSqlDatabase::removeDatabase(name);
        QCOMPARE(count(QStringLiteral("select count(*) from B_WageListOrgin")), 1);
        QCOMPARE(rowsOf(QStringLiteral("G000001")), 1);
    }
};

CORVANE_TEST_MAIN(TestWageImport)
#include "test_wage_import.moc"
