/*
 * Checks the certificate letter logic without windows: filling placeholders from SQL statements
 * kept in d_zmxpara, finding a template by name, saving an issued letter and limiting which
 * letters an operator sees. Each test gets a new database with one person, P001, and a signed-in
 * clerk without administrator rights. Placeholder tests first replace the seeded table with their
 * own rows, so the result depends on the statement under test alone. OperatorInfo is global and is
 * read while letters are saved and listed, so a test that changes it affects the calls that
 * follow.
 */
#include "clients/logic/letters.h"
#include "foundation/lookups.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "setup_exec.h"
#include "test_support.h"

using namespace letters;

// Certificate letters: the placeholder fill, the record of an issued letter
// and who sees which letters, on the database.
class TestLetters : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    // a placeholder of the test's own, on an otherwise empty table
    static void addPara(const QString& name, const QString& statement, bool first = true)
    {
        // The first placeholder of a test clears the seeded ones. A further one has to pass false,
        // or it would delete the row added just before it.
        if (first)
            QVERIFY(ExecSQLCmd(QStringLiteral("delete from d_zmxpara")));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into d_zmxpara (paraname,paravalue) values (?,?)"), {name, statement}));
    }
    // A table name cannot be bound as a parameter, so it is joined into the statement; the callers
    // pass fixed names.
    static int count(const QString& table)
    {
        return GetValue(QStringLiteral("select count(*) from ") + table).toInt();
    }

private Q_SLOTS:
    // The clerk is deliberately no administrator, because saveAndSee() first needs an operator who
    // sees only the letters issued under the own name.
    void init()
    {
        db = std::make_unique<TestDatabase>();
        OperatorInfo.OprCode = QStringLiteral("li");
        OperatorInfo.OprName = QStringLiteral("李文员");
        OperatorInfo.IfAdmin = QStringLiteral("0");
        QVERIFY(SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,PrsCode,UnitID,UnitName) "
                                          "values (?,?,?,?,?)"),
                           {QStringLiteral("P001"), QStringLiteral("王五"), QStringLiteral("110101199001011234"),
                            QStringLiteral("U001"), QStringLiteral("甲公司")}));
    }
    void cleanup() { db.reset(); }

    void newDatabaseHasPlaceholders()
    {
        // A lower bound and not an exact number, so more seeded placeholders do not break the
        // test.
        QVERIFY(count(QStringLiteral("d_zmxpara")) >= 4);
        QCOMPARE(FillLetterPlaceholders(QStringLiteral("兹证明#姓名#（#身份证号#）"), QStringLiteral("P001")),
                 QStringLiteral("兹证明王五（110101199001011234）"));
    }

    void fill_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("expected");
        // The marker stands inside quotes here, while the second row uses it bare. Both spellings
        // have to give the same person.
        const QString unitOf = QStringLiteral("select UnitName from E_UnitPerson where PrsID='@prsid'");
        // Both occurrences of #Unit# are replaced, and #unit# stays because names are matched with
        // regard to case.
        QTest::newRow("twice, other case stays")
            << unitOf << QStringLiteral("#Unit#与#Unit#，#unit#") << QStringLiteral("甲公司与甲公司，#unit#");
        QTest::newRow("bare marker bound") << QStringLiteral("select PrsName from E_UnitPerson where PrsID=@prsid")
                                           << QStringLiteral("[#Unit#]") << QStringLiteral("[王五]");
        // The square brackets around the marker make the inserted blank visible in the comparison
        // and show that the text on both sides is kept.
        QTest::newRow("no row") << QStringLiteral("select UnitName from E_UnitPerson where PrsID='nobody'")
                                << QStringLiteral("[#Unit#]") << QStringLiteral("[%1]").arg(LetterBlank());
        // A statement that is no select yields the blank and must not run. The row count at the
        // end of fill() would drop to 0 if it did.
        QTest::newRow("not a select") << QStringLiteral("delete from b_zmx") << QStringLiteral("[#Unit#]")
                                      << QStringLiteral("[%1]").arg(LetterBlank());
        // Starts with a valid select, so looking at the first word alone would let the delete
        // after the semicolon through.
        QTest::newRow("second statement")
            << QStringLiteral("select 1; delete from b_zmx") << QStringLiteral("[#Unit#]")
            << QStringLiteral("[%1]").arg(LetterBlank());
        // A statement the database rejects also leads to the blank, so one bad placeholder does
        // not stop the rest of the letter.
        QTest::newRow("fails") << QStringLiteral("select nosuch from E_UnitPerson") << QStringLiteral("[#Unit#]")
                               << QStringLiteral("[%1]").arg(LetterBlank());
    }
    void fill()
    {
        QFETCH(QString, statement);
        QFETCH(QString, body);
        QFETCH(QString, expected);
        // Gives b_zmx one row, so that a delete carried by a placeholder statement would show in
        // the count afterwards.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into b_zmx (TypeName,PrsID) values ('在职证明','P001')")));
        addPara(QStringLiteral("#Unit#"), statement);
        QCOMPARE(FillLetterPlaceholders(body, QStringLiteral("P001")), expected);
        QCOMPARE(count(QStringLiteral("b_zmx")), 1);   // nothing deleted
    }

    void personCodeIsAValue()
    {
        // Pasted into the text, this code would give PrsID='x' or '1'='1', which is true for every
        // person and would return 王五. Handled as a value, it equals no PrsID, and the result is
        // the blank.
        addPara(QStringLiteral("#Unit#"), QStringLiteral("select PrsName from E_UnitPerson where PrsID='@prsid'"));
        QCOMPARE(FillLetterPlaceholders(QStringLiteral("#Unit#"), QStringLiteral("x' or '1'='1")), LetterBlank());
    }

    void laterPlaceholderSeesEarlierText()
    {
        // #A# becomes the text #B#, which the next placeholder then turns into 王五. The
        // placeholders work one after another on the running text, so their order matters: with
        // #B# handled first, its marker would remain.
        addPara(QStringLiteral("#A#"), QStringLiteral("select '#B#'"));
        addPara(QStringLiteral("#B#"), QStringLiteral("select PrsName from E_UnitPerson where PrsID='@prsid'"), false);
        QCOMPARE(FillLetterPlaceholders(QStringLiteral("#A#"), QStringLiteral("P001")), QStringLiteral("王五"));
    }

    void firstTemplateOfTheName()
    {
        // Two templates share a name, which the table allows. The lookup has to return the one
        // inserted first, and false for a name that does not exist.
        for (const char* title : {"第一", "第二"})
            QVERIFY(ExecSQLCmd(QStringLiteral("insert into d_zmxtype (TypeName,Title,Nr2) values (?,?,?)"),
                               {QStringLiteral("在职证明"), QString::fromUtf8(title), QStringLiteral("#Unit#")}));
        TLetterTemplate t;
        QVERIFY(FindLetterTemplate(QStringLiteral("在职证明"), t));
        QCOMPARE(t.title, QStringLiteral("第一"));
        QVERIFY(!FindLetterTemplate(QStringLiteral("无"), t));
    }

    void saveAndSee()
    {
        QString error;
        TLetter l;
        // An empty letter fails on the name. With the name set it fails on the person, and the
        // table is still empty after both attempts.
        QVERIFY(!SaveLetter(l, &error));
        QCOMPARE(error, QStringLiteral("证明信名称不能空！"));
        l.typeName = QStringLiteral("在职证明");
        QVERIFY(!SaveLetter(l, &error));
        QCOMPARE(error, QStringLiteral("请调入人员信息！"));
        QCOMPARE(count(QStringLiteral("b_zmx")), 0);

        // The values follow the order of the members in TLetter, so a member added or moved there
        // changes what this list assigns.
        l = {QStringLiteral("在职证明"), QStringLiteral("证明"), QStringLiteral("U001"), QStringLiteral("王五"),
             QStringLiteral("P001"), QStringLiteral("兹证明"), QStringLiteral("王五在我司工作"), QStringLiteral("特此证明"),
             QStringLiteral("甲公司"), QStringLiteral("2026年12月13日")};
        QVERIFY2(SaveLetter(l, &error), qPrintable(error));
        QCOMPARE(GetValue(QStringLiteral("select Nr2 from b_zmx where ByOprName=?"), {OperatorInfo.OprName}).toString(),
                 l.nr2);
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into b_zmx (TypeName,PrsID,ByOprName) values ('在职证明','P002','别人')")));

        // The fragment is built anew on each call because it depends on the operator signed in at
        // that moment. Keeping one fragment would count with the clerk's limits even after the
        // switch.
        auto visible = [] {
            const SqlFragment f = IssuedLettersSQL();
            return GetRecordCount(f.sql, f.params);
        };
        QCOMPARE(visible(), 1);
        // Administrator flag and group code are set together, after which the letter of the other
        // clerk is visible too.
        OperatorInfo.IfAdmin = QStringLiteral("1");
        OperatorInfo.GroupInfo.GrpCode = QStringLiteral("000");
        QCOMPARE(visible(), 2);
        // init() does not set the group code, so the global value is cleared here and does not
        // carry over into a later test.
        OperatorInfo.GroupInfo.GrpCode.clear();
    }
};

CORVANE_TEST_MAIN(TestLetters)
#include "test_letters.moc"
