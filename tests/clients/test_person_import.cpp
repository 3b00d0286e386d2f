/*
 * Runs the person import from start to end against a test database and checks what it leaves
 * behind: persons, relation rows, messages, questions and the log file. Each test starts from two
 * units, one person stored under the other unit and the clerk's own copy of the column map. It
 * then adjusts the options or the map, feeds in a fixture workbook or a sheet built in memory, and
 * compares the result object with the tables. Questions are answered by a callback that also
 * records them, so their number and text can be checked. Later tests cover runs that are refused,
 * cancelled or failing, and the corrections made to the client's persons after the rows.
 */
#include "clients/logic/import_map.h"
#include "clients/logic/person_identity.h"
#include "clients/logic/person_import.h"
#include "clients/windows/import_sheet.h"
#include "foundation/statements.h"
#include "platform/spreadsheet/spreadsheet.h"
#include "setup_exec.h"
#include "test_support.h"

using namespace dataimport;
using namespace prsimport;

// The person import through the column map: the sheet fixture in both
// formats, the log, the questions, the refusals and a run undone.
namespace {
// The clerk code ties the options to the map: the template is copied for this code, mapColumn
// edits the rows of this code, and the import is started with it.
const QString kClerk = QStringLiteral("clerk");
const QString kUnit = QStringLiteral("U00001");
const QString kOther = QStringLiteral("U00002");
// The key of the person that init() stores under kOther; the workbook contains it as well, which
// is what brings up the question.
const QString kStoredKey = QStringLiteral("110101199001011234");

QString fixture(const QString& name) { return TestDataPath(QStringLiteral("sheets/")) + name; }

int count(const QString& sql, const SqlParams& params = {}) { return GetValue(sql, params).toInt(); }
QString field(const QString& sql, const SqlParams& params = {})
{
    return GetFieldValue(sql, params, QStringLiteral("<null>"));
}

// A sheet held in memory: rows of cells from column A.
struct MemorySheet {
    QList<QStringList> rows;
    // Builds the view the import reads from. Row and column indexes count from 0, so column B is
    // index 1, and the name and key in the tests' rows sit at 9 and 10, columns J and K.
    ImportSheet view() const
    {
        ImportSheet s;
        s.usedRows = int(rows.size());
        // Every row counts as filled, the header too; skipping the header is left to the start
        // row.
        for (int r = 0; r < rows.size(); ++r)
            s.filledRows.push_back(r);
        // The callback owns its copy of the rows, so the view stays valid after the MemorySheet is
        // gone, and rows added later do not show up in it. A cell outside the rows reads as empty,
        // which lets rows differ in length.
        const QList<QStringList> copy = rows;
        s.text = [copy](int r, int c) { return r < copy.size() && c < copy[r].size() ? copy[r][c] : QString(); };
        return s;
    }
};
}  // namespace

// One object serves all the tests, so members that outlive a test, such as the log folder and the
// recorded questions, have to be reset in init().
class TestPersonImport : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    QTemporaryDir logDir;
    // The questions in the order they were put. The list grows over several runs within one test
    // unless the test clears it.
    QStringList asked;

    // A valid set of options that tests change one field at a time. The parameter is the answer
    // given to every question of the run; No is the default.
    PersonImportOptions options(bool answer = false)
    {
        PersonImportOptions o;
        o.unitId = kUnit;
        o.unitName = QStringLiteral("甲公司");
        o.mode = QStringLiteral("0");
        // Counted from 1, as the clerk sees the sheet: 2 skips the header row.
        o.startRow = QStringLiteral("2");
        o.oprCode = kClerk;
        o.oprName = QStringLiteral("张三");
        o.logFolder = logDir.path();
        // The callback holds this, so the options must not outlive the test object.
        o.ask = [this, answer](const QString& q) {
            asked << q;
            return answer;
        };
        return o;
    }
    QString logPath() const { return logDir.filePath(QStringLiteral("ImportPerson.Log")); }
    // Gives an empty list when the file cannot be opened. Empty parts are dropped so that a final
    // line break does not count as a line.
    QStringList logLines() const
    {
        QFile f(logPath());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Points a field at a sheet column and switches its import on; the column letter alone would
    // leave the field out if its flag was off. The clerk's map has to exist already, since an
    // update of missing rows succeeds without changing anything. A failed QVERIFY here leaves only
    // this helper, and the calling test goes on.
    static void mapColumn(const QString& efield, const QString& col)
    {
        QVERIFY(ExecSQLCmd(QStringLiteral("update A_SysImportPara set ExcelCol=?,if_Import='1' where Opr_Code=? and "
                                          "d_efield=?"),
                           {col, kClerk, efield}));
    }
    // Loads a fixture and imports its active sheet. The workbook is a local that lives until the
    // import has returned, so the sheet view is never used after it. If loading fails, the warning
    // gives the reason and the caller gets a default result.
    PersonImportResult runFile(const QString& name, const PersonImportOptions& o)
    {
        sheets::Workbook book;
        QString error;
        if (!LoadImportBook(fixture(name), book, &error)) {
            qWarning("%s", qPrintable(error));
            return {};
        }
        return RunPersonImport(ImportSheetOf(book.activeSheet()), o);
    }
    static int unitPersons(const QString& unit = kUnit)
    {
        return count(QStringLiteral("select count(*) from E_UnitPerson where UnitID=?"), {unit});
    }

private Q_SLOTS:
    // Order matters for the map, which can only be copied once the new database exists. The log is
    // removed because its folder is shared by all tests, and a leftover would spoil the checks
    // that no log was written. P000001 is the only person code in use, so the first person added
    // by a run becomes P000002.
    void init()
    {
        db = std::make_unique<TestDatabase>();
        QFile::remove(logPath());
        asked.clear();
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName) values (?,?),(?,?)"),
                           {kUnit, QStringLiteral("甲公司"), kOther, QStringLiteral("乙公司")}));
        QVERIFY(SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,PrsCode,PrsCode18,UnitID,UnitName,"
                                          "PrsIntState) values (?,?,?,?,?,?,2)"),
                           {QStringLiteral("P000001"), QStringLiteral("老员工"), kStoredKey, kStoredKey, kOther,
                            QStringLiteral("乙公司")}));
        QVERIFY(CopyImportTemplate(kClerk));
    }
    void cleanup() { db.reset(); }

    // Five rows: a blank key, a key of 17 characters, a stored person
    // answered No and two new persons.
    void fiveRows_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("xls") << "persons.xls";
        QTest::newRow("xlsx") << "persons.xlsx";
    }
    void fiveRows()
    {
        QFETCH(QString, file);
        // Answering No leaves the stored person untouched and adds no line to either list. The
        // blank key is passed over silently as well, so the key of 17 characters is the only
        // error.
        const PersonImportResult r = runFile(file, options(false));
        QCOMPARE(r.outcome, PersonImportResult::Imported);
        QCOMPARE(r.added, 2);
        QCOMPARE(r.errors, QStringList{QStringLiteral("身份证号：11010119900101123\t格式错误")});
        QCOMPARE(r.successes, (QStringList{QStringLiteral("3\t身份证号为：11010519850307771X\t添加完成"),
                                           QStringLiteral("4\t身份证号为：320102850307772\t添加完成")}));
        // One error line is enough to hold back the log file, although two persons were stored.
        QVERIFY(!r.logWritten);
        QVERIFY(!QFile::exists(logPath()));
        QCOMPARE(asked.size(), 1);
        QVERIFY(asked[0].contains(QStringLiteral("姓    名为：老员工")));
        QVERIFY(asked[0].contains(QStringLiteral("所在单位为：乙公司")));
        QCOMPARE(unitPersons(), 2);
        QCOMPARE(field(QStringLiteral("select UnitID from E_UnitPerson where PrsID='P000001'")), kOther);
        // derived from the key; the fix-ups complete the client's persons
        QCOMPARE(field(QStringLiteral("select Sex from E_UnitPerson where PrsName='王五'")), QStringLiteral("男"));
        QCOMPARE(field(QStringLiteral("select Sex from E_UnitPerson where PrsName='赵六'")), QStringLiteral("女"));
        // The 15-digit key 320102850307772 becomes 32010219850307772, whose weighted sum is 276;
        // 276 mod 11 = 1 selects the check digit 0. The 17th digit, 2, is even, hence 女 above.
        QCOMPARE(field(QStringLiteral("select PrsCode18 from E_UnitPerson where PrsName='赵六'")),
                 QStringLiteral("320102198503077720"));
        QCOMPARE(GetValue(QStringLiteral("select Birthday from E_UnitPerson where PrsName='赵六'")).toDate(),
                 QDate(1985, 3, 7));
        // Mode 0 ends up as PrsIntState 0 and the operator's name as ByOprName. The codes follow
        // directly on the stored P000001.
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPerson where UnitID=? and PrsIntState=0 and "
                                      "PrsState='在职' and ByOprName='张三' and PrsID in ('P000002','P000003')"),
                       {kUnit}),
                 2);
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPrsRela where UnitID=?"), {kUnit}), 2);
    }

    // A run without error lines writes the success lines as the log; the
    // stored person answered Yes moves to the client.
    void cleanRunWritesTheLog()
    {
        PersonImportOptions o = options(true);
        // Starts at the stored person and so leaves out the blank and the short key, which makes
        // the run free of errors.
        o.startRow = QStringLiteral("4");
        o.mode = QStringLiteral("2");
        const PersonImportResult r = runFile(QStringLiteral("persons.xlsx"), o);
        QCOMPARE(r.outcome, PersonImportResult::Imported);
        QCOMPARE(r.errors, QStringList());
        // The number in front does not restart with the start row: 11010519850307771X is 3 here,
        // starting at row 4, and also 3 in fiveRows, starting at row 2.
        const QStringList lines{QStringLiteral("2\t身份证号为：110101199001011234\t修改完成"),
                                QStringLiteral("3\t身份证号为：11010519850307771X\t添加完成"),
                                QStringLiteral("4\t身份证号为：320102850307772\t添加完成")};
        QCOMPARE(r.successes, lines);
        QVERIFY(r.logWritten);
        QCOMPARE(logLines(), lines);
        // Two new persons and the one moved over from the other unit.
        QCOMPARE(unitPersons(), 3);
        QCOMPARE(field(QStringLiteral("select UnitName from E_UnitPerson where PrsID='P000001'")),
                 QStringLiteral("甲公司"));
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPerson where UnitID=? and PrsIntState=2"), {kUnit}), 3);
        // Only the first line of the message is compared; section() cuts it at the first line
        // break.
        QCOMPARE(PersonImportDoneMessage(3).section(QLatin1Char('\n'), 0, 0),
                 QStringLiteral("成功处理3人，请在人员台帐中进行查看，并校验导入的正确性"));
    }

    // Mapped columns: dates completed, an unreadable date listed and its
    // placeholder cleared again, a failed row quoting the mapped key and
    // name cells.
    void mappedColumns()
    {
        mapColumn(QStringLiteral("Mobile"), QStringLiteral("B"));
        mapColumn(QStringLiteral("WorkDate"), QStringLiteral("C"));
        mapColumn(QStringLiteral("Post"), QStringLiteral("B"));   // 11 characters into varchar(20): fits
        const PersonImportResult r = runFile(QStringLiteral("persons.xls"), options(true));
        QCOMPARE(r.outcome, PersonImportResult::Imported);
        // 1998.13 has no valid month. The date is listed as replaced by 1950-01-01, but the row is
        // still imported, and the null check on 赵六 shows that the placeholder does not stay in the
        // table.
        QVERIFY2(r.errors.contains(QStringLiteral("参加工作时间列，日期格式错误：1998.13，已被系统替换成1950-01-01")),
                 qPrintable(r.errors.join(QLatin1Char('|'))));
        QCOMPARE(GetValue(QStringLiteral("select WorkDate from E_UnitPerson where PrsName='王五'")).toDate(),
                 QDate(1998, 11, 5));
        QCOMPARE(GetValue(QStringLiteral("select WorkDate from E_UnitPerson where PrsCode=?"), {kStoredKey}).toDate(),
                 QDate(1998, 11, 1));
        QVERIFY(GetValue(QStringLiteral("select WorkDate from E_UnitPerson where PrsName='赵六'")).isNull());
        QCOMPARE(field(QStringLiteral("select Mobile from E_UnitPerson where PrsName='赵六'")),
                 QStringLiteral("13900000005"));

        // a value that does not fit its column fails its row only
        db.reset();
        db = std::make_unique<TestDatabase>();
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName) values (?,?)"),
                           {kUnit, QStringLiteral("甲公司")}));
        QVERIFY(CopyImportTemplate(kClerk));
        mapColumn(QStringLiteral("Sex"), QStringLiteral("C"));   // varchar(20)
        // The long cell has 21 characters, one more than varchar(20) holds. The limit counts
        // characters, not bytes: in UTF-8 the same text takes 63 bytes.
        MemorySheet sheet{{{"", "", "", "", "", "", "", "", "", "姓名", "身份证号"},
                           {"", "", "一二三四五六七八九十一二三四五六七八九十一", "", "", "", "", "", "", "长", "11010519850307771X"},
                           {"", "", "男", "", "", "", "", "", "", "短", "320102850307772"}}};
        const PersonImportResult f = RunPersonImport(sheet.view(), options());
        QCOMPARE(f.outcome, PersonImportResult::Imported);
        QCOMPARE(f.errors.size(), 1);
        // the field named by the map's caption, as the clerk chose it
        QCOMPARE(f.errors[0], QStringLiteral("身份证号：11010519850307771X\t个人姓名：长\t错误原因：性别的内容超过 20 个字符"));
        // The second row is stored although the first one failed, so a row's failure does not undo
        // the run.
        QCOMPARE(unitPersons(), 1);
    }

    // A number with a small x is the person stored with a capital X; a new
    // person is stored with a capital X.
    void checkLetterCase()
    {
        QVERIFY(SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,PrsCode,PrsCode18,UnitID,UnitName) "
                                          "values ('P000002','旧','11010519491231002X','11010519491231002X',?,'甲公司')"),
                           {kUnit}));
        MemorySheet sheet{{{"", "", "", "", "", "", "", "", "", "姓名", "身份证号"},
                           {"", "", "", "", "", "", "", "", "", "新名", "11010519491231002x"},
                           {"", "", "", "", "", "", "", "", "", "丙", "32010219850307771x"}}};
        // Only the first row raises a question, since its small x finds P000002. With Yes that
        // person is renamed instead of a second one being added, which leaves two persons in
        // total.
        const PersonImportResult r = RunPersonImport(sheet.view(), options(true));
        QCOMPARE(r.outcome, PersonImportResult::Imported);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(unitPersons(), 2);
        QCOMPARE(field(QStringLiteral("select PrsName from E_UnitPerson where PrsID='P000002'")), QStringLiteral("新名"));
        QCOMPARE(field(QStringLiteral("select PrsCode||'/'||PrsCode18 from E_UnitPerson where PrsName='丙'")),
                 QStringLiteral("32010219850307771X/32010219850307771X"));
    }

    // Later rows see the earlier ones as written; with 覆盖 the client's
    // persons count as absent and are replaced.
    void questionsInSheetOrder()
    {
        // Both rows carry the same number, once with 15 digits and once with 18, so the second row
        // meets the person that the first has just written.
        MemorySheet sheet{{{"", "", "", "", "", "", "", "", "", "姓名", "身份证号"},
                           {"", "", "", "", "", "", "", "", "", "甲", "320102850307772"},
                           {"", "", "", "", "", "", "", "", "", "乙", "320102198503077720"}}};
        const PersonImportResult r = RunPersonImport(sheet.view(), options(true));
        QCOMPARE(r.outcome, PersonImportResult::Imported);
        QCOMPARE(asked.size(), 1);
        QVERIFY(asked[0].contains(QStringLiteral("姓    名为：甲")));
        QVERIFY(asked[0].contains(QStringLiteral("所在单位为：甲公司")));
        // Two success lines for one person: the first row adds 甲, the second changes the name to
        // 乙.
        QCOMPARE(r.successes.size(), 2);
        QVERIFY(r.successes[1].endsWith(QStringLiteral("修改完成")));
        QCOMPARE(unitPersons(), 1);
        QCOMPARE(field(QStringLiteral("select PrsName from E_UnitPerson where UnitID=?"), {kUnit}), QStringLiteral("乙"));

        // overwrite: the client's own person is not asked about, he is replaced
        asked.clear();
        PersonImportOptions o = options(true);
        o.overwrite = true;
        const PersonImportResult w = RunPersonImport(sheet.view(), o);
        QCOMPARE(w.outcome, PersonImportResult::Imported);
        // Only the insert counts as added; the second row's change of the same person does not.
        QCOMPARE(w.added, 1);
        QCOMPARE(asked.size(), 1);   // the second row asks about the first
        QCOMPARE(unitPersons(), 1);
        // The relation row of the replaced person is gone too, otherwise there would be two.
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPrsRela where UnitID=?"), {kUnit}), 1);

        // ... refused while a contract refers to one of the client's persons
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_PrsContract (UnitID,PrsID) select UnitID,PrsID from "
                                          "E_UnitPerson where UnitID=?"),
                           {kUnit}));
        // The contract refers to the person by PrsID, and overwriting would remove that person.
        // The run is refused as a whole, and the message names the person concerned.
        const PersonImportResult refused = RunPersonImport(sheet.view(), o);
        QCOMPARE(refused.outcome, PersonImportResult::Refused);
        QVERIFY2(refused.message.contains(QStringLiteral("“乙”")), qPrintable(refused.message));
        QCOMPARE(unitPersons(), 1);
    }

    // Checks that stop a run before anything is written.
    void refusals_data()
    {
        QTest::addColumn<QString>("change");   // a statement on the clerk's map, or empty
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("startRow");
        QTest::addColumn<QString>("message");
        QTest::newRow("no client") << "" << "" << "2" << "单位不能为空！";
        QTest::newRow("key without column")
            << "update A_SysImportPara set ExcelCol='' where if_MainKey='1'" << kUnit << "2"
            << "主键列对应的Excel列必须指定！";
        QTest::newRow("nothing to import") << "update A_SysImportPara set if_Import='0'" << kUnit << "2"
                                           << "没有要导入的项目！";
        // The message names the field by its caption 姓名 in the map, not by the d_efield value that
        // could not be used.
        QTest::newRow("unknown map column") << "update A_SysImportPara set d_efield='Nickname' where d_efield='PrsName'"
                                            << kUnit << "2" << "姓名";
        // PrsID is a real column of E_UnitPerson, yet a map that imports into it is refused,
        // because the run assigns the person codes itself.
        QTest::newRow("person code column") << "update A_SysImportPara set d_efield='PrsID' where d_efield='PrsName'"
                                            << kUnit << "2" << "姓名";
        QTest::newRow("start row") << "" << kUnit << "0" << "数据起始行必须是大于等于1的整数！";
    }
    void refusals()
    {
        QFETCH(QString, change);
        QFETCH(QString, unit);
        QFETCH(QString, startRow);
        QFETCH(QString, message);
        // The change works on the map that init() copied, so it must come before the import and is
        // gone with the next data row's database.
        if (!change.isEmpty())
            QVERIFY(ExecSQLCmd(change));
        PersonImportOptions o = options(true);
        o.unitId = unit;
        o.startRow = startRow;
        const PersonImportResult r = runFile(QStringLiteral("persons.xls"), o);
        QCOMPARE(r.outcome, PersonImportResult::Refused);
        // A partial match, so a row needs to give only the telling part of the message.
        QVERIFY2(r.message.contains(message), qPrintable(r.message));
        QVERIFY(asked.isEmpty());
        // The one person is P000001 from init().
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPerson")), 1);
    }

    // A failing fix-up, or a cancel, undoes the whole run: no person, no
    // history, no log.
    void undone_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("fix-up fails") << false;
        QTest::newRow("cancelled") << true;
    }
    void undone()
    {
        QFETCH(bool, cancel);
        // Yes together with start row 4 makes the run move the stored person as well as add new
        // ones, so the undo has to cover changed rows and not only inserted ones.
        PersonImportOptions o = options(true);
        o.startRow = QStringLiteral("4");
        if (cancel) {
            // the first call at the end of the sheet closes the first pass; the next
            // one comes after the rows were written
            auto ends = std::make_shared<int>(0);
            // While done is below total the counter is not touched. At the first call with done
            // equal to total it becomes 1 and the run goes on; at the second it becomes 2 and the
            // callback returns false, which cancels. The counter is shared through a pointer
            // because copies of the callback must count together.
            o.progress = [ends](int done, int total) { return done < total || ++*ends < 2; };
        } else {
            // The fix-ups read this table, so dropping it lets the rows go in and makes the step
            // after them fail.
            QVERIFY(ExecSQLCmd(QStringLiteral("drop table D_InsureSubTypeName")));
        }
        ScriptedMessages msgs;
        const PersonImportResult r = runFile(QStringLiteral("persons.xlsx"), o);
        QCOMPARE(r.outcome, cancel ? PersonImportResult::Cancelled : PersonImportResult::Failed);
        QVERIFY(r.message.contains(QStringLiteral("没有保存任何数据")));
        QCOMPARE(unitPersons(), 0);
        // The person moved during the run is back under the other unit.
        QCOMPARE(field(QStringLiteral("select UnitID from E_UnitPerson where PrsID='P000001'")), kOther);
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPrsRela")), 0);
        QVERIFY(!QFile::exists(logPath()));
    }

    // A run cancelled after its rows were written, and one that fails there,
    // give their person numbers back: the next person stored by hand takes
    // the number after the highest stored.
    void undoneRunsUseNoNumbers()
    {
        MemorySheet sheet{{{"", "", "", "", "", "", "", "", "", "姓名", "身份证号"}}};
        // Builds 300 different valid keys, large enough to use up many person codes per run. For i
        // = 0 the 17 digits are 32010219850307001, with a weighted sum of 190; 190 mod 11 = 3
        // selects 9, so the key is 320102198503070019.
        for (int i = 0; i < 300; ++i) {
            QString key = QStringLiteral("32010219850307%1").arg(i + 1, 3, 10, QLatin1Char('0'));
            static const int weights[] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
            int sum = 0;
            for (int c = 0; c < 17; ++c)
                sum += (key.at(c).unicode() - '0') * weights[c];
            key += QLatin1Char("10X98765432"[sum % 11]);
            sheet.rows.push_back({"", "", "", "", "", "", "", "", "", QStringLiteral("人%1").arg(i), key});
        }
        // The cancelled run goes first because the dropped table stays missing for the rest of the
        // test. Both runs use the same sheet, which works only if the first one left no persons
        // behind.
        for (bool cancel : {true, false}) {
            PersonImportOptions o = options(true);
            if (cancel) {
                auto ends = std::make_shared<int>(0);
                o.progress = [ends](int done, int total) { return done < total || ++*ends < 2; };
            } else {
                QVERIFY(ExecSQLCmd(QStringLiteral("drop table D_InsureSubTypeName")));
            }
            const PersonImportResult r = RunPersonImport(sheet.view(), o);
            QCOMPARE(r.outcome, cancel ? PersonImportResult::Cancelled : PersonImportResult::Failed);
            QCOMPARE(unitPersons(), 0);
        }
        // P000001 is still the highest stored code after both runs, so the next one is P000002.
        QCOMPARE(prsidentity::NextPrsID(), QStringLiteral("P000002"));
    }

    // Fix-ups: a flagged kind takes its first sub-type; a rate name gives
    // its own; the placeholder dates are cleared.
    void fixUpsOfTheClient()
    {
        // Replaces the sub-types of A01 with two known ones, so that the first sub-type and its
        // rate of 20 are certain.
        QVERIFY(ExecSQLCmd(QStringLiteral("delete from D_InsureSubType where InsureID='A01'")));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into D_InsureSubType (InsureID,InsureName,InsureSubName,UnitRate,"
                                          "PrsRate) values ('A01','养老保险','城镇',20,8),('A01','养老保险','农民工',14,0)")));
        // One person with something for each correction: A01 flagged without an amount, A02 with
        // an amount and a rate name but no flag, the placeholder date 1950-01-01, and a shortened
        // marital state.
        QVERIFY(SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,PrsCode,UnitID,boolA01,A02Basic,"
                                          "A02SubTypeName,ContractEndDate,boolMarry) values "
                                          "('P000009','钱七','32010219850307772',?,'1',3000,'特殊',?,'未')"),
                           {kUnit, QDate(1950, 1, 1)}));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into D_InsureSubTypeName (InsureID,InsureSubName,InsureBILIName,"
                                          "UnitRate,PrsRate) values ('A02','特殊类','特殊',9,2)")));
        PersonImportOptions o = options(false);
        o.checkInsure = true;
        // The sheet has only its header, so the changes below come from the fix-ups alone. They
        // cover the client's persons already stored, not just those imported in the run.
        MemorySheet empty{{{"", "", "", "", "", "", "", "", "", "姓名", "身份证号"}}};
        const PersonImportResult r = RunPersonImport(empty.view(), o);
        QCOMPARE(r.outcome, PersonImportResult::Imported);
        // With checkInsure the flags are set anew from the person's data: A01, which has neither
        // amount nor rate name, drops to 0, and A02, which has both, goes to 1.
        QCOMPARE(field(QStringLiteral("select boolA01 from E_UnitPerson where PrsID='P000009'")), QStringLiteral("0"));
        QCOMPARE(field(QStringLiteral("select boolA02 from E_UnitPerson where PrsID='P000009'")), QStringLiteral("1"));
        // The rate name 特殊 is looked up as InsureBILIName and yields the sub-type name 特殊类.
        QCOMPARE(field(QStringLiteral("select A02SubType from E_UnitPerson where PrsID='P000009'")),
                 QStringLiteral("特殊类"));
        QVERIFY(GetValue(QStringLiteral("select ContractEndDate from E_UnitPerson where PrsID='P000009'")).isNull());
        QCOMPARE(field(QStringLiteral("select boolMarry from E_UnitPerson where PrsID='P000009'")), QStringLiteral("未婚"));
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPrsRela where PrsID='P000009'")), 1);

        // the flag set by hand: the lowest-ID sub-type of the kind
        QVERIFY(SetupExec(QStringLiteral("update E_UnitPerson set boolA01='1' where PrsID='P000009'")));
        // With the check left on, the flag just set by hand would be cleared again, as in the
        // first run, and no sub-type would be filled in.
        o.checkInsure = false;
        QCOMPARE(RunPersonImport(empty.view(), o).outcome, PersonImportResult::Imported);
        QCOMPARE(field(QStringLiteral("select A01SubType from E_UnitPerson where PrsID='P000009'")), QStringLiteral("城镇"));
        QCOMPARE(GetValue(QStringLiteral("select A01UnitRate from E_UnitPerson where PrsID='P000009'")).toDouble(), 20.0);
        // The first run created the relation row; a second run must not add another.
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPrsRela where PrsID='P000009'")), 1);
    }
};

CORVANE_TEST_MAIN(TestPersonImport)
#include "test_person_import.moc"
