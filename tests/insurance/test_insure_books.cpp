/*
 * Runs the insurance-book logic against a test database that is rebuilt for each slot. The helpers
 * insert persons and received rows, the code under test returns SQL fragments, print lines or a
 * hand-out result, and the checks read the tables back. HandOutBook works on a person's row ID,
 * whereas the register and the yearly print start from a TBookSearch whose kind selects the tables
 * and columns. The operator data is global and affects both the name written at a hand-out and the
 * kinds that may be listed, so it is set again before each slot.
 */
#include "foundation/decimal.h"
#include "foundation/lookups.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "insurance/logic/insure_books.h"
#include "setup_exec.h"
#include "test_support.h"

#include <QSqlRecord>

// Hand-out of insurance books and the medical card (who is listed, what a
// hand-out writes, a list read earlier cannot hand out twice), the book
// register's search and its yearly print of received data.
class TestInsureBooks : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    // An empty state is stored as NULL, not as empty text, so a person whose book was never
    // written can be set up. The returned ID is the key that HandOutBook and row() take.
    static qlonglong addPerson(const QString& prsId, const QString& aged, const QString& medi)
    {
        SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,AgedBookState,MediBookState) values (?,?,?,?)"),
                   {prsId, prsId, aged.isEmpty() ? QVariant() : aged, medi.isEmpty() ? QVariant() : medi});
        return GetValue(QStringLiteral("select ID from E_UnitPerson where PrsID=?"), {prsId}).toLongLong();
    }
    // Keeps the order of the query, so callers that compare directly also check the sorting. A
    // fragment that does not open gives an empty list, the same as one that finds nobody.
    static QStringList listed(const SqlFragment& f, const char* column = "prsid")
    {
        QSqlQuery q(Connection());
        QStringList out;
        if (OpenQuery(q, f.sql, f.params))
            while (q.next())
                out << q.value(QLatin1String(column)).toString();
        return out;
    }
    // The column list is put into the statement as text, so it has to come from literals in the
    // tests; the ID is bound. Values come back in the order the columns were named, and a NULL
    // reads as empty text.
    static QStringList row(qlonglong id, const char* columns)
    {
        QSqlQuery q(Connection());
        QStringList out;
        if (OpenQuery(q, QStringLiteral("select %1 from E_UnitPerson where ID=?").arg(QLatin1String(columns)), {id}) &&
            q.next())
            for (int i = 0; i < q.record().count(); ++i)
                out << VariantToText(q.value(i));
        return out;
    }
    // A person of the register: insured in A01 or not, with a number.
    static void registered(const QString& prsId, const QString& unitId, const QString& code, bool insured,
                           const QString& state = QStringLiteral("在职"))
    {
        // Every text is derived from the person's ID so that a search can hit exactly one person:
        // P3 gets the name 姓名P3, the identity number 3201P3 and the book number BP3. The book
        // state is 已写本 for everyone.
        QVERIFY(SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,PrsCode,UnitID,UnitName,PrsState,boolA01,"
                                          "PrsA01Code,A01Basic,AgedBookCode,AgedBookState) values (?,?,?,?,?,?,?,?,?,?,?)"),
                           {prsId, QStringLiteral("姓名") + prsId, QStringLiteral("3201") + prsId, unitId,
                            unitId + QStringLiteral("公司"), state, insured ? QStringLiteral("1") : QStringLiteral("0"), code,
                            QStringLiteral("3000.50"), QStringLiteral("B") + prsId, QStringLiteral("已写本")}));
    }
    static void received(const QString& code, const QString& payMonth, const QString& basePay)
    {
        // A received row carries no PrsID. The insurance number is its link to a person, so a code
        // that no person holds belongs to nobody.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_A01Recv (PrsInsureCode,PayMonth,PrsName,BasePay,PrsPay,UnitPay) "
                                          "values (?,?,?,?,?,?)"),
                           {code, payMonth, QStringLiteral("某"), basePay, QStringLiteral("240.04"), QStringLiteral("600.10")}));
    }

private Q_SLOTS:
    void init()
    {
        // A fresh database per slot lets the tests reuse IDs such as P1 and U1 without clashing.
        db = std::make_unique<TestDatabase>();
        // OperatorInfo outlives the slot, and one test below lowers the rights in it. Setting all
        // three fields here keeps that change from reaching the next test.
        OperatorInfo.OprName = QStringLiteral("李文员");
        OperatorInfo.IfAdmin = QStringLiteral("1");
        OperatorInfo.DataLevel = QStringLiteral("111111");
    }
    void cleanup() { db.reset(); }

    void pensionHandOutOnce()
    {
        const qlonglong id = addPerson(QStringLiteral("P1"), QStringLiteral("已写本"), QString());
        QString message;
        // The two refusals come first, while the book is still 已写本, so each message can only be
        // about the missing receiver or date. The state and the list are then read again to show
        // that a refused call wrote nothing.
        QVERIFY(!HandOutBook(TBookItem::PensionBook, id, QString(), QStringLiteral("2026-05-06"), &message));
        QCOMPARE(message, QStringLiteral("请填写领取人！"));
        QVERIFY(!HandOutBook(TBookItem::PensionBook, id, QStringLiteral("王五"), QString(), &message));
        QCOMPARE(message, QStringLiteral("请填写领取日期！"));
        QCOMPARE(row(id, "AgedBookState"), QStringList{"已写本"});
        QCOMPARE(listed(BookHandOutListSQL(TBookItem::PensionBook)), QStringList{"P1"});

        QVERIFY2(HandOutBook(TBookItem::PensionBook, id, QStringLiteral("王五"), QStringLiteral("2026-05-06"), &message),
                 qPrintable(message));
        QCOMPARE(row(id, "AgedBookState,AgedBookGoByPrs,AgedBookGoByDate,AgedBookGoByOprName"),
                 QStringList({"已领取", "王五", "2026-05-06", "李文员"}));
        QCOMPARE(listed(BookHandOutListSQL(TBookItem::PensionBook)), QStringList());
        // The medical list is empty too: this person was on it through the pension book's 已写本, and
        // has no medical book state that would keep the row there.
        QCOMPARE(listed(BookHandOutListSQL(TBookItem::MedicalBook)), QStringList());

        // the same row from a list read before the hand-out
        QVERIFY(!HandOutBook(TBookItem::PensionBook, id, QStringLiteral("赵六"), QStringLiteral("2026-05-07"), &message));
        QCOMPARE(message, QStringLiteral("当前人员的养老保险本没有写本，不能领取！"));
        QCOMPARE(row(id, "AgedBookGoByPrs,AgedBookGoByDate"), QStringList({"王五", "2026-05-06"}));
    }

    void medicalBookNeedsItsOwnState()
    {
        const qlonglong id = addPerson(QStringLiteral("P1"), QStringLiteral("已写本"), QString());
        QString message;
        // The medical list is wider than the medical hand-out. A written pension book is enough to
        // be listed, but handing out the medical book needs MediBookState itself to be 已写本.
        QCOMPARE(listed(BookHandOutListSQL(TBookItem::MedicalBook)), QStringList{"P1"});
        QVERIFY(!HandOutBook(TBookItem::MedicalBook, id, QStringLiteral("王五"), QStringLiteral("2026-05-06"), &message));
        QCOMPARE(message, QStringLiteral("当前人员的医疗保险本没有写本，不能领取！"));
        // The card has no such condition: it is handed out although no card state was ever stored,
        // and the medical book's state stays empty.
        QVERIFY2(HandOutBook(TBookItem::MedicalCard, id, QStringLiteral("王五"), QStringLiteral("2026-05-06"), &message),
                 qPrintable(message));
        QCOMPARE(row(id, "MediCardState,MediCardGoByPrs,MediCardGoByOprName,MediBookState"),
                 QStringList({"已领取", "王五", "李文员", ""}));
    }

    void medicalBookWrittenAfterPensionLeft()
    {
        // The reverse case: the pension book is gone, and the medical book's own 已写本 is now what
        // lists the person. After the hand-out neither book is left to list.
        const qlonglong id = addPerson(QStringLiteral("P2"), QStringLiteral("已领取"), QStringLiteral("已写本"));
        QCOMPARE(listed(BookHandOutListSQL(TBookItem::PensionBook)), QStringList());
        QCOMPARE(listed(BookHandOutListSQL(TBookItem::MedicalBook)), QStringList{"P2"});
        QString message;
        QVERIFY2(HandOutBook(TBookItem::MedicalBook, id, QStringLiteral("王五"), QStringLiteral("2026-05-06"), &message),
                 qPrintable(message));
        QCOMPARE(row(id, "MediBookState,MediBookGoByOprName"), QStringList({"已领取", "李文员"}));
        QCOMPARE(listed(BookHandOutListSQL(TBookItem::MedicalBook)), QStringList());
    }

    // The register reads the kind's columns under the fixed aliases.
    void registerListsTheKindUnderItsAliases()
    {
        registered(QStringLiteral("P1"), QStringLiteral("U1"), QStringLiteral("C1"), true);
        TBookSearch s;
        s.kind = QStringLiteral("A01");
        QSqlQuery q(Connection());
        const SqlFragment f = BookSearchSQL(s);
        QVERIFY(OpenQuery(q, f.sql, f.params));
        QVERIFY(q.next());
        QCOMPARE(q.value(QStringLiteral("PrsInsureCode")).toString(), QStringLiteral("C1"));
        QCOMPARE(q.value(QStringLiteral("BoolInsure")).toString(), QStringLiteral("1"));
        // Compared as money with two decimals, so the check does not depend on how the database
        // driver returns the column.
        QCOMPARE(MoneyFromVariant(q.value(QStringLiteral("InsureBasic"))).toString(2), QStringLiteral("3000.50"));
        QCOMPARE(q.value(QStringLiteral("AgedBookCode")).toString(), QStringLiteral("BP1"));
        // The kind ends up in column names, which cannot be bound as parameters. Anything but a
        // known kind therefore has to give an empty statement, including text that merely begins
        // with A01.
        for (const char* kind : {"A07", "A01 or 1=1", ""}) {
            s.kind = QLatin1String(kind);
            QVERIFY(BookSearchSQL(s).sql.isEmpty());
            QVERIFY(BookYearReceivedSQL(s).sql.isEmpty());
        }
        // a kind outside the operator's kinds lists nothing
        OperatorInfo.IfAdmin = QStringLiteral("0");
        OperatorInfo.DataLevel = QStringLiteral("010000");
        s.kind = QStringLiteral("A01");
        QVERIFY(BookSearchSQL(s).sql.isEmpty());
        QVERIFY(BookUnitListSQL(s.kind, QString()).sql.isEmpty());
    }

    void registerSearch_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("persons");
        QTest::newRow("nothing: the insured") << "" << "" << QStringList{"P1", "P2", "P3"};
        QTest::newRow("name contains") << "prsName" << "P2" << QStringList{"P2"};
        // Used as a pattern, % would return all three insured persons; taken literally it finds
        // none, since no name contains it.
        QTest::newRow("name wildcard matches itself") << "prsName" << "%" << QStringList{};
        QTest::newRow("identity contains") << "prsCode" << "01P3" << QStringList{"P3"};
        QTest::newRow("company") << "unitId" << "U2" << QStringList{"P3"};
        // The client code is stored with the company, so UC1 leads to U1 and from there to both of
        // its insured persons.
        QTest::newRow("client code") << "unitInsureCode" << "UC1" << QStringList{"P1", "P2"};
        QTest::newRow("person number") << "prsInsureCode" << "C2" << QStringList{"P2"};
        QTest::newRow("left the job") << "prsState" << "离职" << QStringList{"P3"};
        QTest::newRow("book number") << "bookCode" << "BP1" << QStringList{"P1"};
        // Empty because registered() gives every person the state 已写本.
        QTest::newRow("book state") << "bookState" << "已领取" << QStringList{};
        // P1 has a change row for the same month, but with boolEffect 0, so it does not count.
        QTest::newRow("break month") << "breakMonth" << "202605" << QStringList{"P2"};
        QTest::newRow("all, also not insured") << "all" << "" << QStringList{"P1", "P2", "P3", "P4"};
    }
    void registerSearch()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QStringList, persons);
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,boolA01,UnitA01Code) values "
                                          "('U1','U1公司','1','UC1'),('U2','U2公司','1','UC2')")));
        registered(QStringLiteral("P1"), QStringLiteral("U1"), QStringLiteral("C1"), true);
        registered(QStringLiteral("P2"), QStringLiteral("U1"), QStringLiteral("C2"), true);
        registered(QStringLiteral("P3"), QStringLiteral("U2"), QStringLiteral("C3"), true, QStringLiteral("离职"));
        registered(QStringLiteral("P4"), QStringLiteral("U2"), QStringLiteral("C4"), false);
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_A01PrsChange (PrsID,TheMonth,boolEffect) values "
                                          "('P2','202605','1'),('P1','202605','0')")));
        // onlyInsured is left at its default, which is true: the first data row sets nothing and
        // must not list P4. Each data row fills one field at most, so a wrong result points to
        // that one condition.
        TBookSearch s;
        s.kind = QStringLiteral("A01");
        if (field == QLatin1String("prsName")) s.prsName = value;
        if (field == QLatin1String("prsCode")) s.prsCode = value;
        if (field == QLatin1String("unitId")) s.unitId = value;
        if (field == QLatin1String("unitInsureCode")) s.unitInsureCode = value;
        if (field == QLatin1String("prsInsureCode")) s.prsInsureCode = value;
        if (field == QLatin1String("prsState")) s.prsState = value;
        if (field == QLatin1String("bookCode")) s.bookCode = value;
        if (field == QLatin1String("bookState")) s.bookState = value;
        if (field == QLatin1String("breakMonth")) s.breakMonth = value;
        if (field == QLatin1String("all")) s.onlyInsured = false;
        QCOMPARE(listed(BookSearchSQL(s)), persons);
    }

    // The company list and a company's persons.
    void companiesAndTheirPersons()
    {
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,boolA01) values "
                                          "('U1','甲公司','1'),('U2','乙公司','0'),('U3','甲_分公司','1')")));
        registered(QStringLiteral("P1"), QStringLiteral("U1"), QStringLiteral("C1"), true);
        registered(QStringLiteral("P2"), QStringLiteral("U1"), QStringLiteral("C2"), false);
        QStringList units = listed(BookUnitListSQL(QStringLiteral("A01"), QStringLiteral("甲")), "UnitID");
        units.sort();   // ordered by name in pinyin
        QCOMPARE(units, QStringList({"U1", "U3"}));
        // As a wildcard the underscore would match 甲公司 as well; literally it occurs in U3's name
        // alone.
        QCOMPARE(listed(BookUnitListSQL(QStringLiteral("A01"), QStringLiteral("_")), "UnitID"), QStringList({"U3"}));
        // The last argument limits the list to insured persons. P2 belongs to U1 but is not
        // insured, so it appears with false and not with true.
        QCOMPARE(listed(BookUnitPersonsSQL(QStringLiteral("A01"), QStringLiteral("U1"), true)), QStringList({"P1"}));
        QCOMPARE(listed(BookUnitPersonsSQL(QStringLiteral("A01"), QStringLiteral("U1"), false)), QStringList({"P1", "P2"}));
    }

    // A person with received rows in two months prints twelve lines, ten of
    // them empty; the month grid gets no rows of its own.
    void yearlyPrintFillsEveryMonth()
    {
        registered(QStringLiteral("P1"), QStringLiteral("U1"), QStringLiteral("C1"), true);
        registered(QStringLiteral("P2"), QStringLiteral("U1"), QStringLiteral("C2"), true);
        registered(QStringLiteral("P3"), QStringLiteral("U1"), QStringLiteral("C3"), true);
        received(QStringLiteral("C1"), QStringLiteral("202603"), QStringLiteral("3000.10"));
        received(QStringLiteral("C1"), QStringLiteral("202607"), QStringLiteral("3100"));
        received(QStringLiteral("C1"), QStringLiteral("202507"), QStringLiteral("2900"));   // another year
        received(QStringLiteral("C9"), QStringLiteral("202603"), QStringLiteral("1"));      // nobody's number
        const int monthRows = GetValue(QStringLiteral("select count(*) from d_month")).toInt();

        TBookSearch s;
        s.kind = QStringLiteral("A01");
        s.prsName = QStringLiteral("P1");
        s.year = QStringLiteral("2026");
        QString error;
        const std::vector<recv::SearchLine> lines = BookYearPrintLines(s, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(int(lines.size()), 12);
        QStringList months, filled;
        for (const recv::SearchLine& l : lines) {
            months << l.month;
            QCOMPARE(l.prsInsureCode, QStringLiteral("C1"));
            // The received flag tells a month with data from one that just fills the grid. Amounts
            // are printed with two decimals, so 3100 becomes 3100.00.
            if (l.received)
                filled << l.month + QLatin1Char('=') + l.basePay;
        }
        QCOMPARE(months, QStringList({"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12"}));
        QCOMPARE(filled, QStringList({"03=3000.10", "07=3100.00"}));
        QCOMPARE(GetValue(QStringLiteral("select count(*) from d_month")).toInt(), monthRows);

        // no year: the months of all years together; the other persons have
        // no received rows and print nothing
        s.year.clear();
        s.prsName.clear();
        // C1 has three rows in all: 202603, 202607 and 202507. The C9 row matches no person and
        // must not be counted.
        int withRows = 0;
        for (const recv::SearchLine& l : BookYearPrintLines(s))
            withRows += l.received ? 1 : 0;
        QCOMPARE(withRows, 3);
        // March gives one line, July two and the other ten months one empty line each: 1 + 2 + 10
        // = 13.
        QCOMPARE(int(BookYearPrintLines(s).size()), 12 + 1);   // July holds two rows
    }
};

CORVANE_TEST_MAIN(TestInsureBooks)
#include "test_insure_books.moc"
