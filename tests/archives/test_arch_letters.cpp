/*
 * Tests the letter logic without windows. ProposeLetter builds an unsaved TLetter from the person,
 * the client and the operator; SaveLetter checks its dates, then inserts it under a newly drawn
 * number or updates the stored one, and returns a TLetterSave outcome with a message; LoadLetter
 * reads a stored letter back. Introduction letters are kept in B_JSX and wage letters in B_GZMove.
 * Each test begins with a new database holding four persons at two clients, and a second
 * connection plays the other clerk where saves collide.
 */
#include "archives/logic/arch_letters.h"
#include "foundation/data_module.h"
#include "foundation/dialect.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "foundation/sys_para.h"
#include "platform/report/report_layout.h"
#include "setup_exec.h"
#include "test_support.h"

#include <QSqlQuery>

using namespace archletters;

// The introduction and wage transfer letters on the database: the persons
// listed, the proposed letter, numbering drawn when a letter is first
// stored, updates by the letter's own ID, the dates' checks and the shipped
// layouts.
class TestArchLetters : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    // NULL becomes an empty string here, which is why a query below wraps remark in coalesce() to
    // tell the two apart.
    static QString text(const QString& sql, const SqlParams& params = {}) { return GetValue(sql, params).toString(); }
    static int count(const QString& sql, const SqlParams& params = {}) { return GetValue(sql, params).toInt(); }
    static void addPerson(const QString& prsId, const QString& name, const QString& unitId, const QString& grgb,
                          const QString& archNeed = QStringLiteral("已转出"))
    {
        // The person row carries a client name of its own, 人员行的单位名, so a letter that shows 六十公司
        // must have taken it from E_UnitInfo through UnitID.
        QVERIFY(SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,Sex,UnitID,UnitName,Duty,ZCUnitName,grgb,"
                                          "ArchNeed,DeptName) values (?,?,'男',?,'人员行的单位名','钳工','市人才交流中心',?,?,"
                                          "'生产部')"),
                           {prsId, name, unitId, grgb, archNeed}));
    }
    // Runs a statement through a second connection to the same database.
    void fromSecondConnection(const QString& sql, const SqlParams& params = {})
    {
        // The block below ends the query and its connection handle before removeDatabase() is
        // called. Qt requires this: removing a connection that is still in use breaks its queries
        // and logs a warning.
        const QString name = QStringLiteral("second_clerk");
        {
            QString err;
            QVERIFY2(OpenConnection(name, db->connectionString(), 10, &err), qPrintable(err));
            QSqlQuery q(QSqlDatabase::database(name));
            QVERIFY(q.prepare(sql));
            // Values are bound by position, so params must follow the order of the question marks.
            for (const QVariant& v : params)
                q.addBindValue(v);
            QVERIFY2(q.exec(), qPrintable(sql));
        }
        QSqlDatabase::database(name).close();
        QSqlDatabase::removeDatabase(name);
    }
    static QStringList listed(TLetterKind kind, const TLetterFilter& f)
    {
        // Keeps the order of the query's rows, so personsListed checks the sorting too. A query
        // that does not open gives an empty list.
        const SqlFragment q = LetterPersonsSql(kind, f);
        QSqlQuery rows(Connection());
        QStringList out;
        if (OpenQuery(rows, q.sql, q.params))
            while (rows.next())
                out << rows.value(QStringLiteral("PrsID")).toString();
        return out;
    }

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        // This operator reappears in the letters: as byname on wage letters, and as byoprname and
        // byoprcode on stored introduction letters.
        OperatorInfo = TOperatorInfo();
        OperatorInfo.OprCode = QStringLiteral("0007");
        OperatorInfo.OprName = QStringLiteral("张专员");
        QVERIFY(SetSysPara(QStringLiteral("CorpName"), QStringLiteral("测试人力资源公司")));
        // The customer type decides the addressee: for 劳务派遣 (U060) it is the agency's own
        // CorpName, for 人事代理 (U061) the client's name.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitState,CustomType,VocaType) values "
                                          "('U060','六十公司','正常','劳务派遣','制造业'),"
                                          "('U061','代理公司','正常','人事代理','服务业')")));
        // P1's mark 1 falls under neither the worker nor the cadre filter, yet P1's proposed
        // letter takes the worker form. P4's archive state is not 已转出, so P4 appears in none of
        // the lists.
        addPerson(QStringLiteral("P1"), QStringLiteral("王芳"), QStringLiteral("U060"), QStringLiteral("1"));
        addPerson(QStringLiteral("P2"), QStringLiteral("李强"), QStringLiteral("U061"), QStringLiteral("干部"));
        addPerson(QStringLiteral("P3"), QStringLiteral("王小二"), QStringLiteral("U060"), QStringLiteral("工人"));
        addPerson(QStringLiteral("P4"), QStringLiteral("王在职"), QStringLiteral("U060"), QStringLiteral("工人"),
                  QStringLiteral("已新建"));
    }
    void cleanup() { db.reset(); }

    // The persons whose archive has left, by company, contained name and
    // (the introduction letter) type.
    void personsListed()
    {
        // P2 was added before P3 but comes last, because U060's persons are listed before U061's.
        // The extra parentheses keep the commas of the braced list from being read as further
        // macro arguments.
        QCOMPARE(listed(TLetterKind::Intro, {}), (QStringList{"P1", "P3", "P2"}));
        QCOMPARE(listed(TLetterKind::Wage, {.unitId = "U060"}), (QStringList{"P1", "P3"}));
        // 小 stands in the middle of 王小二, so the name is searched for anywhere and not just from
        // its start.
        QCOMPARE(listed(TLetterKind::Intro, {.prsName = "小"}), QStringList{"P3"});
        QCOMPARE(listed(TLetterKind::Intro, {.type = TLetterFilter::Worker}), QStringList{"P3"});
        QCOMPARE(listed(TLetterKind::Intro, {.type = TLetterFilter::Cadre}), QStringList{"P2"});
        // a name holding a wildcard is matched as typed
        QCOMPARE(listed(TLetterKind::Intro, {.prsName = "%"}), QStringList());
    }

    // A new letter: the type from the mark, the addressee from the client's
    // customer type, the person's fields and the server's date; no number yet.
    void proposedLetters()
    {
        // The server's date is the yardstick, since the letters take theirs from there and this
        // machine's clock may differ.
        const QDate today = GetServerQDate();
        const TLetter worker = ProposeLetter(TLetterKind::Intro, QStringLiteral("P1"));
        // An id of 0 marks a letter not yet stored, which SaveLetter inserts; a letter loaded with
        // its ID is updated instead.
        QCOMPARE(worker.id, qint64(0));
        QCOMPARE(worker.value("title"), QStringLiteral("企 业 职 工 流 动 介 绍 信"));
        QCOMPARE(worker.value("type"), QStringLiteral("职工"));
        QCOMPARE(worker.value("junit"), QStringLiteral("测试人力资源公司"));
        QCOMPARE(worker.value("code"), QString());
        QCOMPARE(worker.value("yearid"), today.toString(QStringLiteral("yyyy")));
        QCOMPARE(worker.dates.value("bddate"), DateParts(today));
        // Naming std::pair in the first element fixes the element type of the list, so the others
        // can be plain braces.
        for (const auto& [column, value] :
             {std::pair{"name", "王芳"}, {"name1", "王芳"}, {"sex1", "男"}, {"yuunit1", "六十公司"}, {"yuduty1", "钳工"},
              {"tounit", "市人才交流中心"}, {"prscount", "壹"}, {"ddyy", "工作调动"}, {"dacl", "自带"}, {"gzzyz", "随转"},
              {"name2", ""}, {"remark", ""}})
            QCOMPARE(worker.value(QLatin1String(column)), QString::fromUtf8(value));
        const TLetter cadre = ProposeLetter(TLetterKind::Intro, QStringLiteral("P2"));
        QCOMPARE(cadre.value("title"), QStringLiteral("干 部 介 绍 信"));
        QCOMPARE(cadre.value("junit"), QStringLiteral("代理公司"));

        const TLetter wage = ProposeLetter(TLetterKind::Wage, QStringLiteral("P1"));
        // Amounts are text and are proposed as .00, not as blank. ctype and utype both start from
        // the client's VocaType.
        for (const auto& [column, value] :
             {std::pair{"oldunit", "六十公司"}, {"newunit", "市人才交流中心"}, {"name", "王芳"}, {"ctype", "制造业"},
              {"utype", "制造业"}, {"byname", "张专员"}, {"gradegz", ".00"}, {"jngradegz", ".00"}, {"code", ""}})
            QCOMPARE(wage.value(QLatin1String(column)), QString::fromUtf8(value));
        QCOMPARE(wage.dates.value("ffdate"), DateParts(today));
    }

    // The number is drawn when a letter is first stored: after 0001..0007
    // the next letters get 0008 and 0009, also when another clerk stored
    // one after this letter was proposed. Each kind counts on its own.
    void numbersDrawnAtFirstSave()
    {
        // One digit after 000 gives the codes 0001 to 0007. These letters carry the year 2025 and
        // the one added later 2026, and the numbers drawn, 0008 and 0010, run on through both.
        for (int i = 1; i <= 7; ++i)
            QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_JSX (yearid,code,name,prsid) values ('2025',?,'旧信',?)"),
                               {QStringLiteral("000%1").arg(i), QStringLiteral("X%1").arg(i)}));
        TLetter first = ProposeLetter(TLetterKind::Intro, QStringLiteral("P1"));
        // Both sorts of quotes have to come back unchanged. Pasted into the SQL text, the
        // apostrophe would end the literal.
        first.text.insert(QStringLiteral("remark"), QStringLiteral("O'Brien \"随\"带"));
        QString message;
        // SaveLetter writes the drawn code and the new ID back into the letter passed in, and the
        // queries below find the row by that ID.
        QCOMPARE(SaveLetter(TLetterKind::Intro, &first, &message), TLetterSave::Saved);
        QCOMPARE(first.value("code"), QStringLiteral("0008"));
        QVERIFY(first.id > 0);
        QCOMPARE(text(QStringLiteral("select code||'/'||prsid||'/'||remark||'/'||byoprname||'/'||byoprcode||'/'||title from B_JSX "
                                     "where ID=?"),
                      {first.id}),
                 QStringLiteral("0008/P1/O'Brien \"随\"带/张专员/0007/企 业 职 工 流 动 介 绍 信"));
        QCOMPARE(DatePartsOf(GetValue(QStringLiteral("select bydate from B_JSX where ID=?"), {first.id})),
                 DateParts(GetServerQDate()));

        // Proposing reserves no number. The other clerk takes 0009 between this proposal and its
        // save, so it is stored as 0010.
        TLetter second = ProposeLetter(TLetterKind::Intro, QStringLiteral("P2"));
        fromSecondConnection(QStringLiteral("insert into B_JSX (yearid,code,name,prsid) values ('2026','0009','他人',"
                                            "'X9')"));
        QCOMPARE(SaveLetter(TLetterKind::Intro, &second, &message), TLetterSave::Saved);
        QCOMPARE(second.value("code"), QStringLiteral("0010"));

        // B_GZMove is still empty, so the wage letter gets 0001 although B_JSX has already reached
        // 0010.
        TLetter wage = ProposeLetter(TLetterKind::Wage, QStringLiteral("P1"));
        QCOMPARE(SaveLetter(TLetterKind::Wage, &wage, &message), TLetterSave::Saved);
        QCOMPARE(wage.value("code"), QStringLiteral("0001"));
        // Nothing stands between the two slashes of the expected text: remark is stored as an
        // empty string. A NULL would show up as the word null.
        QCOMPARE(text(QStringLiteral("select gradegz||jngz||'/'||coalesce(remark,'null')||'/'||prsid from B_GZMove")),
                 QStringLiteral(".00.00//P1"));
    }

    // A stored letter is shown, and 保存 updates that letter by its ID: the
    // number stays, the introduction letter takes the day of storing.
    void storedLetterUpdatedByItsId()
    {
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_JSX (yearid,code,name,prsid,bydate,bddate,remark,type,title) values "
                                          "('2025','0003','王芳','P1','2025-03-04','2025-03-20','旧','干部','干 部 介 绍 信')")));
        TLetter letter;
        QString error;
        QVERIFY(LoadLetter(TLetterKind::Intro, QStringLiteral("P1"), &letter, &error));
        QCOMPARE(letter.value("code"), QStringLiteral("0003"));
        QCOMPARE(letter.dates.value("bydate"), (TDateParts{"2025", "03", "04"}));
        QCOMPARE(letter.dates.value("bddate"), (TDateParts{"2025", "03", "20"}));
        // False with an empty error means that P3 has no letter; a failed read would be told apart
        // by its error text.
        QVERIFY(!LoadLetter(TLetterKind::Intro, QStringLiteral("P3"), &letter, &error) && error.isEmpty());

        // P1's letter is loaded again because the call for P3 was handed the same object, and the
        // save below needs P1's ID in it.
        QVERIFY(LoadLetter(TLetterKind::Intro, QStringLiteral("P1"), &letter, &error));
        letter.text.insert(QStringLiteral("remark"), QStringLiteral("新'备注"));
        // Month 1 and day 5 are given without leading zeros; read back after the save they are 01
        // and 05.
        letter.dates.insert(QStringLiteral("bddate"), {QStringLiteral("2026"), QStringLiteral("1"), QStringLiteral("5")});
        QString message;
        QCOMPARE(SaveLetter(TLetterKind::Intro, &letter, &message), TLetterSave::Saved);
        QCOMPARE(count(QStringLiteral("select count(*) from B_JSX")), 1);
        QCOMPARE(text(QStringLiteral("select code||'/'||remark from B_JSX")), QStringLiteral("0003/新'备注"));
        QCOMPARE(DatePartsOf(GetValue(QStringLiteral("select bddate from B_JSX"))), (TDateParts{"2026", "01", "05"}));
        QCOMPARE(DatePartsOf(GetValue(QStringLiteral("select bydate from B_JSX"))), DateParts(GetServerQDate()));

        // the wage letter shows its stored clerk's field as the operator now at work
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_GZMove (code,name,prsid,byname,bydate,ffdate) values "
                                          "('0002','王芳','P1','老经办','2025-01-02','2025-01-31')")));
        QVERIFY(LoadLetter(TLetterKind::Wage, QStringLiteral("P1"), &letter, &error));
        QCOMPARE(letter.value("byname"), QStringLiteral("张专员"));
        // Unlike byname, the paid-up-to date is shown as stored and not replaced by today's.
        QCOMPARE(letter.dates.value("ffdate"), (TDateParts{"2025", "01", "31"}));
    }

    // Dates whose three fields make no date refuse, naming the date;
    // nothing is stored.
    void badDatesRefuse_data()
    {
        // Qt Test pairs this function with badDatesRefuse by the _data suffix and runs that test
        // once per row. The rows give the month alone, since the test sets 2026 before it and 30
        // after it. The kind travels as an int, which needs no metatype registration.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("message");
        QTest::newRow("report-by month 13") << int(TLetterKind::Intro) << "bddate" << "13" << "报到日期不正确，请重新输入！";
        QTest::newRow("report-by empty") << int(TLetterKind::Intro) << "bddate" << "" << "报到日期不正确，请重新输入！";
        QTest::newRow("paid-up-to letter") << int(TLetterKind::Wage) << "ffdate" << "a1" << "工资发至日期不正确，请重新输入！";
        // Month and day are each in range, but 30 February does not exist, so the three fields
        // have to be checked together.
        QTest::newRow("letter date 2 30") << int(TLetterKind::Wage) << "bydate" << "02" << "介绍信日期不正确，请重新输入！";
    }
    void badDatesRefuse()
    {
        QFETCH(int, kind);
        QFETCH(QString, column);
        QFETCH(QString, month);
        QFETCH(QString, message);
        // The proposal is complete with valid dates, so the one date replaced next is the only
        // cause for refusal.
        TLetter l = ProposeLetter(TLetterKind(kind), QStringLiteral("P1"));
        l.dates.insert(column, {QStringLiteral("2026"), month, QStringLiteral("30")});
        QString shown;
        QCOMPARE(SaveLetter(TLetterKind(kind), &l, &shown), TLetterSave::BadDate);
        QCOMPARE(shown, message);
        // The kind changes from row to row, so both tables are counted; a sum of 0 means that
        // neither got a letter.
        QCOMPARE(count(QStringLiteral("select count(*) from B_JSX")) + count(QStringLiteral("select count(*) from B_GZMove")),
                 0);
    }

    // Another clerk stored the person's letter after this one was proposed:
    // the proposal is refused, his letter stays alone; a failed insert
    // keeps nothing.
    void concurrentAndFailedSaves()
    {
        // Proposed while P1 has no letter, so its id is 0. By the time it is saved the other
        // clerk's row exists, and the save returns Stale where an insert would give P1 a second
        // letter.
        TLetter mine = ProposeLetter(TLetterKind::Wage, QStringLiteral("P1"));
        fromSecondConnection(QStringLiteral("insert into B_GZMove (code,name,prsid) values ('0001','王芳','P1')"));
        QString message;
        QCOMPARE(SaveLetter(TLetterKind::Wage, &mine, &message), TLetterSave::Stale);
        QCOMPARE(message, QStringLiteral("王芳的记录已被他人处理，本次操作未做任何修改！"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_GZMove")), 1);

        TLetter other = ProposeLetter(TLetterKind::Intro, QStringLiteral("P3"));
        other.text.insert(QStringLiteral("title"), QString(300, QLatin1Char('x')));   // wider than the column
        // SQLite does not enforce declared column widths, so the long title would be stored there.
        // A trigger that aborts the insert brings about the same failure.
        if (!db->isPostgres())
            QVERIFY(ExecSQLCmd(QStringLiteral("create trigger refuse_letter before insert on B_JSX begin select "
                                              "raise(abort, 'refused'); end")));
        QCOMPARE(SaveLetter(TLetterKind::Intro, &other, &message), TLetterSave::Failed);
        QVERIFY(message.startsWith(QStringLiteral("错误原因：")));
        QCOMPARE(count(QStringLiteral("select count(*) from B_JSX")), 0);
    }

    // The two layouts are planted in a new database, read as layouts, and
    // declare CorpName.
    void layoutsShipped()
    {
        for (TLetterKind kind : {TLetterKind::Intro, TLetterKind::Wage}) {
            // The layout is stored under the letter's caption as its report name and must match
            // LetterLayout() byte for byte.
            const QByteArray stored = GetValue(QStringLiteral("select Content from a_sysreport where ReportName=?"),
                                               {LetterCaption(kind)})
                                          .toByteArray();
            QCOMPARE(stored, LetterLayout(kind));
            report::ReportLayout layout;
            QString error;
            // Equal bytes do not prove that the layout can be read, so it is parsed as well, and
            // the variable check works on the parsed result.
            QVERIFY2(report::ReadLayout(stored, &layout, &error), qPrintable(error));
            QVERIFY(layout.declaresVariable(QStringLiteral("CorpName")));
        }
    }
};

CORVANE_TEST_MAIN(TestArchLetters)
#include "test_arch_letters.moc"
