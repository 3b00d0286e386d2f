/*
 * Runs the import of additions, removals and base changes sheets against a fresh test database and
 * checks the stored rows, the lines told to the clerk and the refusals. The tests build a sheet in
 * memory with sheetOf, take settings from options, call crewshift::RunSheetImport and then read
 * the tables back through count, text and money. They share the two clients and two persons that
 * seed stores, so the expected totals start from two persons. Sheet data starts at row 5, and the
 * result lines number a row two lower, so row 5 is told as 3. Several tests run the import more
 * than once in the same month, because a run replaces what an earlier run of its kind wrote there.
 * Others make a row, a lookup, the log or the whole run fail and check what is kept and what is
 * undone.
 */
#include "accounts/logic/ledger_rows.h"
#include "clients/logic/change_import.h"
#include "clients/logic/client_company.h"
#include "clients/logic/person_identity.h"
#include "foundation/app_path.h"
#include "foundation/bulk_write.h"
#include "foundation/decimal.h"
#include "foundation/id_table.h"
#include "foundation/statements.h"
#include "foundation/step_lock.h"
#include "foundation/transactions.h"
#include "setup_exec.h"
#include "test_support.h"
#include "tools/crewshift/logic/change_register.h"
#include "tools/crewshift/logic/person_completion.h"
#include "tools/crewshift/logic/sheet_import.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSqlQuery>
#include <QSqlRecord>

using crewshift::SheetKind;

namespace crewshift_import_test {

// Reads the first value of the query as an integer. Besides select count(*) it also serves for
// plain integer columns such as PrsIntState or InsureBKMonth, where the number is the stored value
// and not a number of rows.
int count(const QString& sql, const SqlParams& p = {}) { return GetValue(sql, p).toInt(); }
QString text(const QString& sql, const SqlParams& p = {}) { return VariantToText(GetValue(sql, p)); }
// Compares amounts as text with two decimals, so a stored 6300 is expected as 6300.00 however the
// engine hands the number over.
QString money(const QString& sql, const SqlParams& p = {}) { return MoneyFromVariant(GetValue(sql, p)).toString(2); }
// QVERIFY2 returns from this helper alone: a failing statement marks the test as failed, but the
// calling test goes on to its next line. The failure message is the SQL text.
void run(const QString& sql, const SqlParams& p = {}) { QVERIFY2(SetupExec(sql, p), qPrintable(sql)); }

const QString kKnown = QStringLiteral("110101199203041234");   // 刘强 of U0815, insured in A01
const QString kOther = QStringLiteral("110101199505051234");   // 孙丽 of U0900
// Splits into 510104, 880214 and 382. Its 18-character form puts 19 before the birth date and a
// check digit at the end, 510104198802143829, which is the number the tests look for after an
// import.
const QString kNew15 = QStringLiteral("510104880214382");

// The totals in the tests count on exactly these rows: two persons, no relation rows and no change
// rows. Another person here would shift the expected counts of E_UnitPerson throughout the class.
void seed()
{
    // U0815 has an A01 unit number and U0900 an empty one. The additions tests expect 00617204 to
    // reach persons of U0815 who had no unit number of their own.
    run("insert into E_UnitInfo (UnitID,UnitName,UnitState,UnitIntState,ChargeBy,UnitA01Code) values "
        "('U0815','甲公司','正常',2,'007','00617204'),('U0900','乙公司','正常',2,'008','')");
    // The rate class 企业20% stands for the subtype 城镇职工 with a unit rate of 20 and a personal rate
    // of 8. A sheet names just the class, and the import fills in the subtype and the rates from
    // this row.
    run("insert into D_InsureSubTypeName (InsureID,InsureSubName,InsureBILIName,UnitRate,PrsRate) values "
        "('A01','城镇职工','企业20%',20,8)");
    // 刘强 is a known, insured person of the client the tests import into. 孙丽 belongs to the other
    // client, so a row naming her must be refused.
    run("insert into E_UnitPerson (PrsID,PrsName,PrsCode,PrsCode18,UnitID,UnitName,PrsState,PrsIntState,boolA01,A01Basic,"
        "A01SubType,HKKind) values "
        "('P000001','刘强',?,?,'U0815','甲公司','在职',2,'1',5000,'城镇职工','城镇'),"
        "('P000002','孙丽',?,?,'U0900','乙公司','在职',2,'1',4000,'城镇职工','')",
        {kKnown, kKnown, kOther, kOther});
}

// A sheet of rows given as column -> text, the first at sheet row `first`.
dataimport::SheetCells sheetOf(int first, const QList<QMap<int, QString>>& rows)
{
    // s.rows counts from 0 while `first` is a sheet row counted from 1. With first = 5 the loop
    // adds four heading rows at index 0 to 3, and the first data row lands at index 4.
    dataimport::SheetCells s;
    for (int r = 1; r < first; ++r)
        s.rows << QStringList{QStringLiteral("表头")};
    // Each line gets the 41 columns 0 to 40, A to AO, with empty text where the map has no entry.
    // That reaches the last column the checks use, the unit number in AO at index 40.
    for (const auto& cells : rows) {
        QStringList line;
        for (int c = 0; c <= 40; ++c)
            line << cells.value(c);
        s.rows << line;
    }
    return s;
}

// Settings for a run on U0815 in 202503. Tests copy the result and change single fields, for
// example another month to keep the rows of an earlier run. startRow must equal the `first` given
// to sheetOf, or heading rows would be read as data or data rows skipped.
crewshift::SheetImportOptions options(SheetKind kind, int startRow = 5)
{
    crewshift::SheetImportOptions o;
    o.kind = kind;
    o.unitId = QStringLiteral("U0815");
    o.unitName = QStringLiteral("甲公司");
    o.month = QStringLiteral("202503");
    o.oprCode = QStringLiteral("007");
    o.startRow = startRow;
    // Agrees to whatever the run asks, so no test waits for a clerk. A test about declining puts
    // its own function here.
    o.ask = [](const QString&) { return true; };
    return o;
}

// A valid additions row keyed by column index: name, 15-digit number, work date in E, then 是, rate
// class, base and back payment period of A01 in F to I. The space inside the name is deliberate:
// the person must be stored as 周燕. Tests that need one bad cell overwrite one entry, so the rest
// of the row must stay valid.
QMap<int, QString> newcomer()
{
    return {{0, "周 燕"}, {1, kNew15}, {4, "2010-03-01"}, {5, "是"}, {6, "企业20%"}, {7, "6300"}, {8, "202412-202502"}};
}

// One addition and one back payment of the month for P9, who is not in E_UnitPerson. A run that
// goes ahead replaces the month's rows, so finding both still there shows that a refused or
// cancelled run changed nothing.
void earlierRows()
{
    run("insert into B_WagePrsChange (UnitID,TheMonth,PrsID,InsureType,ChangeType) values ('U0815','202503','P9','A02','增加')");
    run("insert into B_WageBKChange (UnitID,TheMonth,PrsID,InsureType,ChangeType) values ('U0815','202503','P9','A02','补缴')");
}

}  // namespace crewshift_import_test

using namespace crewshift_import_test;

// Qt Test calls the private slots in the order they are declared and takes a slot ending in _data
// as the table of cases for the slot of the same name without that ending.
class TestCrewshiftImport : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private slots:
    // Runs before each test function and again before each row of a data-driven one, so no case
    // sees the rows of another.
    void init()
    {
        db = std::make_unique<TestDatabase>();
        seed();
    }
    // Drops the database after each case, also when the case failed, before init makes the next
    // one.
    void cleanup() { db.reset(); }

    void kinds_from_paths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("kind");
        QTest::newRow("新增") << "/x/3月新增人员.xls" << int(SheetKind::Add);
        QTest::newRow("减少") << "/x/3月减少.xlsx" << int(SheetKind::Remove);
        // The folder says 增加 but the file name says 基数变更, and the base change wins. A match that
        // took the first word found in the path would give Add here.
        QTest::newRow("增加 and 基数变更") << "/增加/基数变更.xls" << int(SheetKind::Basic);
        // A path without a known word returns the kind passed in as the second argument, here
        // Remove, so the clerk's present choice stays.
        QTest::newRow("none keeps") << "/x/book.xls" << int(SheetKind::Remove);
    }
    void kinds_from_paths()
    {
        QFETCH(QString, path);
        QFETCH(int, kind);
        QCOMPARE(int(crewshift::SheetKindFromPath(path, SheetKind::Remove)), kind);
        QCOMPARE(crewshift::ImportButtonCaption(SheetKind::Add), QStringLiteral("增加导入"));
    }

    void additions_register_new_and_known_persons()
    {
        // One new person and one already stored, to take both ways through a run. 刘强 has 是 for A01
        // although he is insured in it already, and fills only two further cells, the household
        // kind and the base.
        const auto sheet = sheetOf(5, {newcomer(), {{0, "刘强"}, {1, kKnown}, {2, "农业"}, {5, "是"}, {7, "5100"}}});
        const crewshift::SheetImportResult r = crewshift::RunSheetImport(sheet, options(SheetKind::Add));
        QVERIFY2(r.outcome.stored(), qPrintable(r.outcome.refusal + r.outcome.failure));
        QVERIFY2(r.outcome.errors.isEmpty(), qPrintable(r.outcome.errors.join('\n')));
        // The lines follow the sheet, and their wording tells the two ways apart: 新增导入完成 for a
        // person who was created, 保险增加导入完成 for one who was already stored.
        QCOMPARE(r.outcome.successes, (QStringList{QStringLiteral("3 身份证号为：510104880214382新增导入完成"),
                                                   QStringLiteral("4 身份证号为：") + kKnown + QStringLiteral("保险增加导入完成")}));
        // A known number is noted for the clerk to check but does not stop the row, which counts
        // as a success above.
        QCOMPARE(r.notes, QStringList{QStringLiteral("身份证号：") + kKnown +
                                      QStringLiteral("\t个人姓名：刘强\t信息提示：人员库中存在此人员的身份证号，请核查是否正确！")});
        QCOMPARE(r.outcome.message, QStringLiteral("成功处理2人，请查看变动记录，并可做相应的调整！"));
        QVERIFY(QFile::exists(GetAppPath() + crewshift::kImportLogName));

        // the new person
        const QString id = text("select PrsID from E_UnitPerson where PrsCode='510104198802143829'");
        // The person is looked up under the 18-character number although the sheet held the
        // 15-digit one, so the lengthened form must be what PrsCode stores. The checks that follow
        // use the PrsID found here.
        QVERIFY(!id.isEmpty());
        QCOMPARE(text("select PrsCode18 from E_UnitPerson where PrsID=?", {id}), QStringLiteral("510104198802143829"));
        // The sex comes from the number: the sequence 382 ends in an even digit, which stands for
        // a woman. The birthday below comes from the same number, 880214 giving 1988-02-14.
        QCOMPARE(text("select Sex from E_UnitPerson where PrsID=?", {id}), QStringLiteral("女"));
        QCOMPARE(text("select PrsName from E_UnitPerson where PrsID=?", {id}), QStringLiteral("周燕"));
        QCOMPARE(text("select Birthday from E_UnitPerson where PrsID=?", {id}).left(10), QStringLiteral("1988-02-14"));
        QCOMPARE(count("select PrsIntState from E_UnitPerson where PrsID=?", {id}), 2);
        QCOMPARE(text("select A01SubType from E_UnitPerson where PrsID=?", {id}), QStringLiteral("城镇职工"));
        QCOMPARE(money("select A01UnitRate from E_UnitPerson where PrsID=?", {id}), QStringLiteral("20.00"));
        QCOMPARE(text("select UnitA01Code from E_UnitPerson where PrsID=?", {id}), QStringLiteral("00617204"));
        QCOMPARE(count("select count(*) from E_UnitPrsRela where PrsID=? and UnitID='U0815'", {id}), 1);
        // The person-level row is the one without an insurance kind. coalesce finds it whether the
        // column holds null or an empty string.
        QCOMPARE(count("select count(*) from B_WagePrsChange where PrsID=? and coalesce(InsureType,'')='' and ChangeType='增加'", {id}), 1);
        QCOMPARE(money("select InsureBasic from B_WagePrsChange where PrsID=? and InsureType='A01' and ChangeType='增加'", {id}),
                 QStringLiteral("6300.00"));
        // The period 202412-202502 covers December, January and February, so the stored number of
        // months is 3.
        QCOMPARE(count("select InsureBKMonth from B_WageBKChange where PrsID=? and InsureType='A01'", {id}), 3);
        // the known person: his filled cells, a person-level addition, no A01 addition (insured)
        QCOMPARE(text("select HKKind from E_UnitPerson where PrsID='P000001'"), QStringLiteral("农业"));
        QCOMPARE(money("select A01Basic from E_UnitPerson where PrsID='P000001'"), QStringLiteral("5100.00"));
        // One row in total for him: the person-level addition. A second would mean that A01 was
        // added although he is insured in it.
        QCOMPARE(count("select count(*) from B_WagePrsChange where PrsID='P000001'"), 1);

        // a second run replaces the additions and finds the new person known
        const crewshift::SheetImportResult again = crewshift::RunSheetImport(sheetOf(5, {newcomer()}), options(SheetKind::Add));
        // The sheet now holds the new person alone. 刘强's addition disappears with the replaced
        // month, while the new person is found as known, gets one note and has his two rows once
        // and not four.
        QVERIFY(again.outcome.errors.isEmpty());
        QCOMPARE(again.notes.size(), 1);
        QCOMPARE(count("select count(*) from E_UnitPerson where PrsCode='510104198802143829'"), 1);
        QCOMPARE(count("select count(*) from B_WagePrsChange where PrsID='P000001'"), 0);
        QCOMPARE(count("select count(*) from B_WagePrsChange where PrsID=?", {id}), 2);
    }

    // The second row with the same number must meet the person the first row made, even though
    // both are handled in one run. Its success line therefore has the wording for a known person.
    void a_new_number_twice_is_one_person()
    {
        const crewshift::SheetImportResult r =
            crewshift::RunSheetImport(sheetOf(5, {newcomer(), newcomer()}), options(SheetKind::Add));
        QVERIFY(r.outcome.errors.isEmpty());
        QCOMPARE(count("select count(*) from E_UnitPerson where PrsCode='510104198802143829'"), 1);
        QCOMPARE(r.outcome.successes.last(), QStringLiteral("4 身份证号为：510104880214382保险增加导入完成"));
    }

    // Each case puts one bad cell into an otherwise valid row and gives the end of the one error
    // line it must cause. Columns count from 0: 8 is I, 28 is AC and 40 is AO.
    void checks_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("line");   // after "身份证号为：<B>\t错误原因："
        QTest::newRow("period I") << 8 << "2025-01" << "2025-01补缴区间格式错误";
        QTest::newRow("period AC") << 28 << "2025-01" << "2025-01补缴区间格式错误";
        // Both months are valid by themselves, but the period ends in 202411 before it starts in
        // 202502.
        QTest::newRow("period reversed") << 12 << "202502-202411" << "202502-202411补缴区间格式错误";
        QTest::newRow("rate class") << 10 << "无此类" << "无此类保险子类型不存在";
        // The cell holds two capital letters O in place of zeros and looks like 6300 on paper.
        QTest::newRow("base") << 7 << "63OO" << "63OO基数不是有效的数字";
        QTest::newRow("negative base") << 27 << "-1" << "-1基数不是有效的数字";
        // 1e3 would pass a general number conversion as 1000. The import takes plain decimal
        // amounts only, as the next two cases show for too many decimals and a leading plus.
        QTest::newRow("base with an exponent") << 7 << "1e3" << "1e3基数不是有效的数字";
        QTest::newRow("base of more than two decimals") << 7 << "12.345678" << "12.345678基数不是有效的数字";
        QTest::newRow("base with a plus") << 11 << "+500" << "+500基数不是有效的数字";
        QTest::newRow("AD") << 29 << "1234567" << "1234567养老个人编号长度不够，必须8位";
        QTest::newRow("AE") << 30 << "123" << "123失业个人编号长度不够，必须8位";
        QTest::newRow("AF") << 31 << "123456789" << "123456789工伤个人编号长度不够，必须8位";
        QTest::newRow("AJ") << 35 << "1" << "1养老单位编号长度不够，必须8位";
        QTest::newRow("AK") << 36 << "1" << "1失业单位编号长度不够，必须8位";
        QTest::newRow("AL") << 37 << "1" << "1工伤单位编号长度不够，必须8位";
        QTest::newRow("work date") << 4 << "2010-13-45" << "2010-13-45参工日期，不是有效的日期格式";
        // the program's base limit, and texts longer than the person's columns:
        // refused alike on both engines before anything is written
        QTest::newRow("base at the limit") << 7 << "100000000" << "100000000基数不能大于或等于100000000";
        QTest::newRow("base far above it") << 19 << "99999999999999" << "99999999999999基数不能大于或等于100000000";
        QTest::newRow("archive number") << 3 << QString(60, QLatin1Char('G')) << "档案编号的内容超过 50 个字符";
        QTest::newRow("household kind") << 2 << QStringLiteral("城").repeated(101) << "户口性质的内容超过 100 个字符";
        // Repeating the name with its space 101 times gives 202 characters, of which 101 remain
        // without the spaces, one more than the 100 allowed. The case exceeds the limit whether or
        // not the spaces are counted.
        QTest::newRow("name") << 0 << QStringLiteral("周 ").repeated(101) << "姓名的内容超过 100 个字符";
        QTest::newRow("personal number AG") << 32 << QString(51, QLatin1Char('7')) << "医疗个人编号的内容超过 50 个字符";
        QTest::newRow("unit number AO") << 40 << QString(51, QLatin1Char('7')) << "生育单位编号的内容超过 50 个字符";
    }
    // Puts one bad cell into the newcomer's row after storing two earlier change rows, then checks
    // that the run stops in its checks. Nothing may be replaced or stored by then.
    void checks()
    {
        QFETCH(int, column);
        QFETCH(QString, cell);
        QFETCH(QString, line);
        earlierRows();
        QMap<int, QString> row = newcomer();
        row[column] = cell;
        const crewshift::SheetImportResult r = crewshift::RunSheetImport(sheetOf(5, {row}), options(SheetKind::Add));
        QVERIFY(r.checksFailed);
        // Exactly one line for the bad cell and then the closing line. A second complaint about
        // the same cell, or about another cell of the row, would break the comparison.
        QCOMPARE(r.outcome.errors,
                 (QStringList{QStringLiteral("身份证号为：") + kNew15 + QStringLiteral("\t错误原因：") + line, crewshift::kChecksFailed}));
        // The row of P9 in each change table and the two seeded persons are still there, so the
        // checks ran before the month was cleared.
        QCOMPARE(count("select count(*) from B_WagePrsChange"), 1);
        QCOMPARE(count("select count(*) from B_WageBKChange"), 1);
        QCOMPARE(count("select count(*) from E_UnitPerson"), 2);
    }

    // A person stored under the 15-character form of his number (PrsCode18
    // filled or not) or under the 18-character one is the person a sheet
    // names in either form: no second person is made, and the removals find
    // him too.
    void a_person_is_found_by_his_number_in_either_form_data()
    {
        QTest::addColumn<QString>("prsCode");
        QTest::addColumn<QString>("prsCode18");
        QTest::addColumn<QString>("sheetNumber");
        const QString n18 = QStringLiteral("510104198802143829");
        QTest::newRow("15 stored, 18 in the sheet") << kNew15 << QString() << n18;
        QTest::newRow("15 stored with its 18, 18 in the sheet") << kNew15 << n18 << n18;
        QTest::newRow("15 stored, 15 in the sheet") << kNew15 << QString() << kNew15;
        QTest::newRow("18 stored, 15 in the sheet") << n18 << QString() << kNew15;
    }
    void a_person_is_found_by_his_number_in_either_form()
    {
        QFETCH(QString, prsCode);
        QFETCH(QString, prsCode18);
        QFETCH(QString, sheetNumber);
        // An empty prsCode18 is bound as a typed null QVariant, which reaches the database as NULL
        // and not as an empty string. The case thus covers a person whose long number was never
        // filled in.
        run("insert into E_UnitPerson (PrsID,PrsName,PrsCode,PrsCode18,UnitID,UnitName,PrsState,PrsIntState) values "
            "('P000007','周燕',?,?,'U0815','甲公司','在职',2)",
            {prsCode, prsCode18.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(prsCode18)});
        QMap<int, QString> row = newcomer();
        row[1] = sheetNumber;
        const crewshift::SheetImportResult r = crewshift::RunSheetImport(sheetOf(5, {row}), options(SheetKind::Add));
        QVERIFY2(r.outcome.stored() && r.outcome.errors.isEmpty(), qPrintable(r.outcome.errors.join('\n') + r.outcome.failure));
        QCOMPARE(r.notes.size(), 1);
        // Two seeded persons and P000007. A fourth would be the sheet's person stored a second
        // time under the other form of his number.
        QCOMPARE(count("select count(*) from E_UnitPerson"), 3);
        QCOMPARE(count("select count(*) from B_WagePrsChange where PrsID='P000007' and coalesce(InsureType,'')=''"), 1);
        QCOMPARE(count("select count(*) from B_WageBKChange where PrsID='P000007'"), 1);
        QCOMPARE(crewshift::FindPersonsByIDCard(sheetNumber), QStringList{QStringLiteral("P000007")});
        // a removal of either form finds him
        QMap<int, QString> removal{{0, "周燕"}, {1, sheetNumber}};
        // The removal runs in 202504, so it does not meet the additions just written for 202503.
        // The row has no 是 and the person is insured in nothing, so one person-level removal is
        // expected.
        crewshift::SheetImportOptions o = options(SheetKind::Remove);
        o.month = QStringLiteral("202504");
        const crewshift::SheetImportResult gone = crewshift::RunSheetImport(sheetOf(5, {removal}), o);
        QVERIFY2(gone.outcome.errors.isEmpty(), qPrintable(gone.outcome.errors.join('\n')));
        QCOMPARE(count("select count(*) from B_WagePrsChange where PrsID='P000007' and ChangeType='减少'"), 1);
    }

    // The lookups by identity number outside an import tell a read that
    // failed (here the scratch table of the numbers cannot be written)
    // instead of finding nobody.
    void lookups_tell_a_failed_read()
    {
        // Takes the name of the lookup's scratch table with a column that does not fit, so that
        // writing the numbers fails. A temporary table belongs to its connection, so this works
        // because test and lookup use the same one.
        run("create temporary table cs_sheet_codes (X integer)");
        QString error;
        QCOMPARE(crewshift::FindPersonsByIDCard(kKnown, &error), QStringList());
        QVERIFY(!error.isEmpty());
        // Without an error pointer a failed read returns the same empty list as a number that no
        // one holds. Callers who must tell the two apart have to pass the pointer.
        QCOMPARE(crewshift::FindPersonsByIDCard(kKnown), QStringList());
        const QStringList lines =
            crewshift::CheckAdditionRows(sheetOf(5, {newcomer()}), 5, QStringLiteral("U0815"), QDate(2025, 3, 1));
        // The check gives one line about the failed read. Going on as if the number were unknown
        // would let a second person be created for it.
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().startsWith(crewshift::kPersonsUnread), qPrintable(lines.first()));
        // With the table out of the way the same lookup finds 刘强 again, so the failure left
        // nothing behind that blocks the next read.
        run("drop table cs_sheet_codes");
        QCOMPARE(crewshift::FindPersonsByIDCard(kKnown, &error), QStringList{QStringLiteral("P000001")});
    }

    // The client-person history row of a new person is on the job, whether
    // he was stored alone or in a batch of new persons.
    void new_persons_relation_rows_are_on_the_job()
    {
        // Two more numbers that are in the database in neither form, so that the second run stores
        // two new persons together.
        QMap<int, QString> second = newcomer(), third = newcomer();
        second[1] = QStringLiteral("110101199001011236");
        third[1] = QStringLiteral("110101199102021248");
        // The first run stores one person alone, the second two in a batch. Counting the relation
        // rows once in total and once with the state 在职 shows that both ways fill the state.
        QVERIFY(crewshift::RunSheetImport(sheetOf(5, {newcomer()}), options(SheetKind::Add)).outcome.errors.isEmpty());
        crewshift::SheetImportOptions o = options(SheetKind::Add);
        o.month = QStringLiteral("202504");
        QVERIFY(crewshift::RunSheetImport(sheetOf(5, {second, third}), o).outcome.errors.isEmpty());
        QCOMPARE(count("select count(*) from E_UnitPrsRela where UnitID='U0815'"), 3);
        QCOMPARE(count("select count(*) from E_UnitPrsRela where UnitID='U0815' and PrsState='在职'"), 3);
    }

    // A log that cannot be written is told, with its place, after the
    // closing message.
    void a_log_that_cannot_be_written_is_told()
    {
        const QString log = GetAppPath() + crewshift::kImportLogName;
        // An earlier test may have left a log file at this path, and mkpath cannot make a folder
        // where a file stands.
        QFile::remove(log);
        QVERIFY(QDir().mkpath(log));   // a folder where the file should go
        const crewshift::SheetImportResult r = crewshift::RunSheetImport(sheetOf(5, {newcomer()}), options(SheetKind::Add));
        // Removed before the checks, since a failing QVERIFY leaves the function at once and the
        // folder would then block the log of the tests after it.
        QDir(log).removeRecursively();
        // The rows are stored although the log failed: the log does not decide over the run.
        // logFile stays empty, and the reason is added to the usual closing message on a new line.
        QVERIFY(r.outcome.stored());
        QVERIFY(r.outcome.logFile.isEmpty());
        QVERIFY2(r.outcome.message.startsWith(crewshift::SheetImportDoneText(1) + QStringLiteral("\n日志文件") +
                                              QDir::toNativeSeparators(log) + QStringLiteral("无法写入：")),
                 qPrintable(r.outcome.message));
    }

    // Four rows with a different fault each, in one sheet. The checks go through the whole sheet
    // and list the faults in sheet order, so the clerk gets them together and not one for each
    // run.
    void checks_of_numbers_ages_and_persons()
    {
        QMap<int, QString> bad = newcomer();
        bad[1] = QStringLiteral("51010488021438X");   // a 15-character number with a letter
        QMap<int, QString> noDate = newcomer();
        // The eight date digits are 19891332, from which no birthday can be read.
        noDate[1] = QStringLiteral("510104198913324321");   // born on the 32nd
        QMap<int, QString> old = newcomer();
        // Born on 1980-01-01, so 45 years old in March 2025 and above the limit of 40. From that
        // age a work date is required, and the next line empties it.
        old[1] = QStringLiteral("110101198001011234");
        old[4].clear();
        QMap<int, QString> other{{0, "孙丽"}, {1, kOther}, {4, "2015-01-01"}};
        const crewshift::SheetImportResult r = crewshift::RunSheetImport(sheetOf(5, {bad, noDate, old, other}), options(SheetKind::Add));
        QVERIFY(r.checksFailed);
        QCOMPARE(r.outcome.errors,
                 (QStringList{QStringLiteral("身份证号：51010488021438X\t格式错误"), QStringLiteral("身份证号：510104198913324321\t格式错误"),
                              QStringLiteral("身份证号为：110101198001011234\t错误原因：人员年龄大于40，参工日期不能为空！"),
                              QStringLiteral("身份证号为：") + kOther + QStringLiteral("\t错误原因：该人员属于乙公司，不能导入到本单位"),
                              crewshift::kChecksFailed}));
        QCOMPARE(count("select count(*) from E_UnitPerson"), 2);
    }

    // Only the back payment is stamped with a wage list here, the addition is not. One stamped row
    // in either table is thus enough to refuse the run, as replacing the month would delete it.
    void a_stamped_month_is_not_overwritten()
    {
        earlierRows();
        run("update B_WageBKChange set WageListID='L1'");
        const crewshift::SheetImportResult r = crewshift::RunSheetImport(sheetOf(5, {newcomer()}), options(SheetKind::Add));
        QCOMPARE(r.outcome.refusal, crewshift::kStampedOverwrite);
        QCOMPARE(count("select count(*) from B_WagePrsChange"), 1);
        QCOMPARE(count("select count(*) from E_UnitPerson"), 2);
    }

    // The company chosen in the window, deleted by another clerk before the
    // run: refused by name, no person stored, the month's rows as they were.
    void additions_into_a_company_deleted_meanwhile_are_refused()
    {
        run("insert into E_UnitInfo (UnitID,UnitName,UnitState,UnitIntState) values ('U0816','丙公司','正常',2)");
        // A change row of the month that the deletion of the client leaves in place. It is counted
        // at the end to show that the refused run did not clear the month.
        run("insert into B_WagePrsChange (UnitID,TheMonth,PrsID,InsureType,ChangeType) values ('U0816','202503','P9','A02','增加')");
        crewshift::SheetImportOptions o = options(SheetKind::Add);
        o.unitId = QStringLiteral("U0816");
        o.unitName = QStringLiteral("丙公司");
        QString error;
        // DeleteClientCompany takes the numeric ID of the row and not the UnitID, hence the
        // lookup. The result is checked, because otherwise the refusal below could come from
        // something else.
        QCOMPARE(clientco::DeleteClientCompany(count("select ID from E_UnitInfo where UnitID='U0816'"), &error),
                 clientco::TClientDelete::Deleted);
        const crewshift::SheetImportResult r = crewshift::RunSheetImport(sheetOf(5, {newcomer()}), o);
        // The options still carry the name 丙公司, but the client is looked for in the database when
        // the run starts, and the refusal names the UnitID.
        QCOMPARE(r.outcome.refusal, QStringLiteral("单位不存在：U0816"));
        QVERIFY(r.outcome.successes.isEmpty());
        QCOMPARE(count("select count(*) from E_UnitPerson"), 2);
        QCOMPARE(count("select count(*) from E_UnitPerson where UnitID='U0816'"), 0);
        QCOMPARE(count("select count(*) from E_UnitPrsRela"), 0);
        QCOMPARE(count("select count(*) from B_WagePrsChange where UnitID='U0816'"), 1);
        // The refusal must also close the transaction it was found in. One left open would make
        // later work on this connection part of it.
        QCOMPARE(TransactionDepth(), 0);
    }

    void refusals_before_the_run()
    {
        crewshift::SheetImportOptions o = options(SheetKind::Add);
        // Agrees to other questions and says no to the import itself, so the run ends as declined,
        // which is reported apart from a refusal.
        o.ask = [](const QString& q) { return q != crewshift::kAskImport; };
        QVERIFY(crewshift::RunSheetImport(sheetOf(5, {newcomer()}), o).declined);
        QCOMPARE(crewshift::RunSheetImport(dataimport::SheetCells{}, options(SheetKind::Add)).outcome.refusal, crewshift::kNoSheet);
        o = options(SheetKind::Remove);
        // A removals run needs a chosen client too. The sheet is filled, so the refusal can only
        // come from the empty unit.
        o.unitId.clear();
        QCOMPARE(crewshift::RunSheetImport(sheetOf(5, {newcomer()}), o).outcome.refusal, crewshift::kSelectUnit);
    }

    // Goes through the cases of a removals sheet one after the other in the same month: marked
    // kinds, an unknown person, a row without marks, a person of another client and one without a
    // client.
    void removals()
    {
        QStringList told;
        crewshift::SheetImportOptions o = options(SheetKind::Remove);
        o.tell = [&](const QString& t) { told << t; };
        // The sheet below marks 是 for A01 and A02. With boolA02 at 0 he is not insured in A02, so
        // that mark must not write a row.
        run("update E_UnitPerson set boolA02='0' where PrsID='P000001'");
        const auto sheet = sheetOf(5, {{{0, "刘强"}, {1, kKnown}, {4, "是"}, {5, "是"}}, {{0, "无名"}, {1, "110101200001011234"}}});
        const crewshift::SheetImportResult r = crewshift::RunSheetImport(sheet, o);
        // An unknown person is told at once through `tell` and listed in the errors as well. He
        // stands in sheet row 6, hence the 4.
        QCOMPARE(told, QStringList{QStringLiteral("4身份证号为：110101200001011234人导入失败，系统中不存在此人！")});
        // Marked kinds give rows for those kinds alone: the total is one, the A01 removal, without
        // a person-level row beside it.
        QCOMPARE(count("select count(*) from B_WagePrsChange where PrsID='P000001'"), 1);
        QCOMPARE(count("select count(*) from B_WagePrsChange where PrsID='P000001' and InsureType='A01' and ChangeType='减少'"), 1);
        QCOMPARE(r.outcome.successes.first(), QStringLiteral("3身份证号为：") + kKnown + QStringLiteral("人减少导入成功！"));
        QCOMPARE(r.outcome.errors.first(), QStringLiteral("身份证号：110101200001011234\t个人姓名：无名\t在系统中不存在"));
        QCOMPARE(r.outcome.message, dataimport::kDoneWithErrors);
        // a row without any 是: the person-level removal and his insured kinds
        const crewshift::SheetImportResult all = crewshift::RunSheetImport(sheetOf(5, {{{1, kKnown}}}), o);
        QVERIFY(all.outcome.errors.isEmpty());
        // The person-level removal and the one of A01. A total of 3 would mean that the A01 row of
        // the run before was kept beside the new one.
        QCOMPARE(count("select count(*) from B_WagePrsChange where PrsID='P000001' and ChangeType='减少'"), 2);
        // a person of another client
        const crewshift::SheetImportResult other = crewshift::RunSheetImport(sheetOf(5, {{{1, kOther}, {4, "是"}}}), o);
        QCOMPARE(other.outcome.errors.first(), QStringLiteral("身份证号为：") + kOther + QStringLiteral("\t错误原因：该人员属于乙公司，不能导入到本单位"));
        QCOMPARE(count("select count(*) from B_WagePrsChange where PrsID='P000002'"), 0);
        // a personal-agency client belongs to no client company
        run("update E_UnitPerson set UnitID=null,UnitName=null,boolPersonal='1' where PrsID='P000002'");
        const crewshift::SheetImportResult personal = crewshift::RunSheetImport(sheetOf(5, {{{1, kOther}, {4, "是"}}}), o);
        QCOMPARE(personal.outcome.errors.first(),
                 QStringLiteral("身份证号为：") + kOther + QStringLiteral("\t错误原因：该人员属于个人代理，不能导入到本单位"));
    }

    // Runs base changes sheets for one person again and again in the same month. The number of
    // rows left shows each time whether the earlier change was replaced.
    void base_changes()
    {
        crewshift::SheetImportResult r =
            crewshift::RunSheetImport(sheetOf(5, {{{1, kKnown}, {4, "5600"}, {5, "7000"}}}), options(SheetKind::Basic));
        QVERIFY(r.outcome.errors.isEmpty());
        QCOMPARE(r.outcome.successes, QStringList{QStringLiteral("3身份证号为：") + kKnown + QStringLiteral("基数变更导入成功！")});
        // Column E is the new A01 base, F the one of A02. He is insured in A01 alone, so 7000 is
        // passed over without an error.
        QCOMPARE(count("select count(*) from B_WageChangeBasic"), 1);   // A02 is not his kind
        // The old base is read from the person, the seeded 5000, as the sheet holds just the new
        // one.
        QCOMPARE(money("select FromBasic from B_WageChangeBasic"), QStringLiteral("5000.00"));
        QCOMPARE(money("select InsureBasic from B_WageChangeBasic"), QStringLiteral("5600.00"));
        r = crewshift::RunSheetImport(sheetOf(5, {{{1, kKnown}, {4, "56OO"}}}), options(SheetKind::Basic));
        QCOMPARE(r.outcome.errors.first(), QStringLiteral("身份证号为：") + kKnown + QStringLiteral("\t错误原因：56OO基数不是有效的数字"));
        // The row of the run before is gone although this run's only row was refused: the month is
        // cleared for the sheet and not row by row.
        QCOMPARE(count("select count(*) from B_WageChangeBasic"), 0);
        // amounts as typed amounts are: no exponent, at most two decimals,
        // the same on both engines
        for (const char* bad : {"1e3", "5600.125", "+5600"}) {
            r = crewshift::RunSheetImport(sheetOf(5, {{{1, kKnown}, {4, QLatin1String(bad)}}}), options(SheetKind::Basic));
            QCOMPARE(r.outcome.errors.first(), QStringLiteral("身份证号为：") + kKnown + QStringLiteral("\t错误原因：") +
                                                   QLatin1String(bad) + QStringLiteral("基数不是有效的数字"));
            QCOMPARE(count("select count(*) from B_WageChangeBasic"), 0);
        }
        // the program's base limit
        for (const char* high : {"100000000", "99999999999999"}) {
            r = crewshift::RunSheetImport(sheetOf(5, {{{1, kKnown}, {4, QLatin1String(high)}}}), options(SheetKind::Basic));
            QCOMPARE(r.outcome.errors.first(), QStringLiteral("身份证号为：") + kKnown + QStringLiteral("\t错误原因：") +
                                                   QLatin1String(high) + QStringLiteral("基数不能大于或等于100000000"));
            QCOMPARE(count("select count(*) from B_WageChangeBasic"), 0);
        }
        // Spaces around the amount are dropped before it is checked, and one decimal is enough.
        r = crewshift::RunSheetImport(sheetOf(5, {{{1, kKnown}, {4, " 5600.5 "}}}), options(SheetKind::Basic));
        QVERIFY(r.outcome.errors.isEmpty());
        // Multiplied by 100 and cast to an integer, 5600.5 must give exactly 560050. The
        // comparison does not depend on how an engine writes decimals.
        QCOMPARE(text("select cast(InsureBasic*100 as integer) from B_WageChangeBasic"), QStringLiteral("560050"));
    }

    // The removals and the base changes find a person by his number typed
    // in any form; a cell the sheet holds as a number of more than 15 digits
    // is refused (its digits are not the number typed), even when someone
    // holds those digits; a prefix names no one.
    void removals_and_base_changes_read_numbers_as_the_clerk_means_them_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("asLongNumber");
        QTest::addColumn<QString>("person");   // the one written for; empty: nobody
        QTest::addColumn<QString>("error");    // the error line, when there is one
        // The 15-digit form of this number leaves out the 19 and the X at the end:
        // 110105491231002. The first three cases for each kind of sheet must all lead to the same
        // person.
        const QString x = QStringLiteral("11010519491231002X");
        // P000009 really holds these digits. Refusing the cell held as a number is therefore a
        // rule about the cell and not the result of a search that found nobody.
        const QString digits = QStringLiteral("510104198802142976");
        const QString refused = QStringLiteral("身份证号：") + digits + QLatin1Char('\t') + dataimport::kIdentityAsNumber;
        for (const SheetKind kind : {SheetKind::Remove, SheetKind::Basic}) {
            const char* k = kind == SheetKind::Remove ? "removal" : "base change";
            const int i = int(kind);
            QTest::addRow("%s, 15 digits", k) << i << QStringLiteral("110105491231002") << false << "P000008" << QString();
            QTest::addRow("%s, 18 with a small x", k) << i << x.toLower() << false << "P000008" << QString();
            QTest::addRow("%s, 18 with a capital X", k) << i << x << false << "P000008" << QString();
            QTest::addRow("%s, held as a long number", k) << i << digits << true << QString() << refused;
            QTest::addRow("%s, the same digits as text", k) << i << digits << false << "P000009" << QString();
            // The first ten digits of P000008's number. A search by the beginning of the number
            // would find him, while the import must report that no one holds it.
            QTest::addRow("%s, a prefix", k) << i << QStringLiteral("1101051949") << false << QString()
                                             << QStringLiteral("身份证号：1101051949\t个人姓名：周燕\t在系统中不存在");
        }
    }
    void removals_and_base_changes_read_numbers_as_the_clerk_means_them()
    {
        QFETCH(int, kind);
        QFETCH(QString, typed);
        QFETCH(bool, asLongNumber);
        QFETCH(QString, person);
        QFETCH(QString, error);
        run("insert into E_UnitPerson (PrsID,PrsName,PrsCode,PrsCode18,UnitID,UnitName,PrsState,PrsIntState,boolA01,A01Basic) "
            "values ('P000008','周燕','11010519491231002X','11010519491231002X','U0815','甲公司','在职',2,'1',5000),"
            "('P000009','吴刚','510104198802142976','510104198802142976','U0815','甲公司','在职',2,'1',5000)");
        // Column E means a mark on a removals sheet and an amount on a base changes sheet, so the
        // cell depends on the kind.
        dataimport::SheetCells sheet =
            sheetOf(5, {{{0, "周燕"}, {1, typed}, {4, kind == int(SheetKind::Remove) ? QStringLiteral("是") : QStringLiteral("5600")}}});
        if (asLongNumber)
            sheet.longNumbers.add(4, 1);
        crewshift::SheetImportOptions o = options(SheetKind(kind));
        QStringList told;
        o.tell = [&](const QString& t) { told << t; };
        const crewshift::SheetImportResult r = crewshift::RunSheetImport(sheet, o);
        QVERIFY2(r.outcome.stored(), qPrintable(r.outcome.refusal + r.outcome.failure));
        // value(0) gives an empty string when there are no errors, which equals the empty
        // expectation of the good cases. errors.first() would not be allowed on an empty list.
        QCOMPARE(r.outcome.errors.value(0), error);
        // A number that no one holds leaves one line in successes besides its error line. A cell
        // refused as a long number leaves none.
        QCOMPARE(r.outcome.successes.size(), person.isEmpty() ? (error.contains(QStringLiteral("不存在")) ? 1 : 0) : 1);
        // a refused cell is not told as a number of no one
        QCOMPARE(told.size(), kind == int(SheetKind::Remove) && error.contains(QStringLiteral("不存在")) ? 1 : 0);
        // The query does not name a person, so a row written for someone else would show up as
        // well. With no row it gives the empty text that the refused cases expect.
        const QString written = kind == int(SheetKind::Remove)
                                    ? QStringLiteral("select PrsID from B_WagePrsChange where ChangeType='减少' and InsureType='A01'")
                                    : QStringLiteral("select PrsID from B_WageChangeBasic where InsureType='A01'");
        QCOMPARE(text(written), person);
    }

    // Makes the database refuse a change row for 刘强, after his person row has been updated. The
    // row must be undone as a whole, while the newcomer behind it is stored.
    void a_failing_row_is_listed_and_the_others_kept()
    {
        // Both forms refuse the same insert: PostgreSQL through a check constraint, SQLite through
        // a trigger that aborts the statement, since it cannot add a constraint to an existing
        // table.
        if (IsPostgres())
            run("alter table B_WagePrsChange add constraint crew_fail check (PrsID<>'P000001')");
        else
            run("create trigger crew_fail before insert on B_WagePrsChange when new.PrsID='P000001' begin "
                "select raise(abort,'injected'); end");
        const auto sheet = sheetOf(5, {{{0, "刘强"}, {1, kKnown}, {2, "农业"}}, newcomer()});
        const crewshift::SheetImportResult r = crewshift::RunSheetImport(sheet, options(SheetKind::Add));
        QVERIFY(r.outcome.stored());
        // One line for the failed row and the closing line of the list.
        QCOMPARE(r.outcome.errors.size(), 2);
        QVERIFY(r.outcome.errors.first().startsWith(QStringLiteral("身份证号：") + kKnown + QStringLiteral("\t个人姓名：刘强\t错误原因：")));
        QCOMPARE(r.outcome.errors.last(), dataimport::kErrorListClosing);
        QCOMPARE(r.outcome.message, dataimport::kDoneWithErrors);
        // The sheet said 农业. The old 城镇 shows that the update of the person was taken back
        // together with the refused change row.
        QCOMPARE(text("select HKKind from E_UnitPerson where PrsID='P000001'"), QStringLiteral("城镇"));   // undone
        QCOMPARE(count("select count(*) from E_UnitPerson where PrsCode='510104198802143829'"), 1);
    }

    void a_failing_row_of_a_long_sheet_is_undone_alone()
    {
        // more rows than one write batch; the failing row lies in the first
        if (IsPostgres())
            run("alter table E_UnitPerson add constraint crew_fail_person check (PrsName<>'坏人')");
        else
            run("create trigger crew_fail_person before insert on E_UnitPerson when new.PrsName='坏人' begin "
                "select raise(abort,'injected'); end");
        // The bad row is the eighth, with index 7, and stands in sheet row 12. Good rows lie
        // before and behind it in the same batch, so undoing the batch as a whole would show in
        // the totals.
        constexpr int kRows = 620, kBad = 7;
        QList<QMap<int, QString>> rows;
        // The index fills the last four digits, 0000 to 0619, so the numbers run on through the
        // check digit. The test relies on the import not comparing that digit with the others. The
        // period 202501 is a single month, which is allowed as well.
        for (int i = 0; i < kRows; ++i)
            rows << QMap<int, QString>{{0, i == kBad ? QStringLiteral("坏人") : QStringLiteral("员工%1").arg(i)},
                                       {1, QStringLiteral("11010119900101%1").arg(i, 4, 10, QLatin1Char('0'))},
                                       {4, QStringLiteral("2015-03-01")}, {5, QStringLiteral("是")},
                                       {6, QStringLiteral("企业20%")}, {8, QStringLiteral("202501")}};
        const crewshift::SheetImportResult r = crewshift::RunSheetImport(sheetOf(5, rows), options(SheetKind::Add));
        QVERIFY(r.outcome.stored());
        QCOMPARE(r.outcome.errors.size(), 2);
        QVERIFY(r.outcome.errors.first().startsWith(QStringLiteral("身份证号：110101199001010007\t个人姓名：坏人\t错误原因：")));
        QCOMPARE(r.outcome.successes.size(), kRows - 1);
        // The successes skip the failed row, but the numbers in their text still follow the sheet:
        // index 6 is sheet row 11 and told as 9, and the next success is row 13, told as 11.
        QCOMPARE(r.outcome.successes.at(kBad - 1), QStringLiteral("9 身份证号为：110101199001010006新增导入完成"));
        QCOMPARE(r.outcome.successes.at(kBad), QStringLiteral("11 身份证号为：110101199001010008新增导入完成"));
        QCOMPARE(count("select count(*) from E_UnitPerson"), 2 + kRows - 1);
        QCOMPARE(count("select count(*) from E_UnitPerson where PrsName='坏人'"), 0);
        QCOMPARE(count("select count(*) from E_UnitPrsRela"), kRows - 1);
        // Two rows for each stored person, the person-level addition and A01, and below one back
        // payment each. The failed person leaves a row in none of the tables.
        QCOMPARE(count("select count(*) from B_WagePrsChange"), 2 * (kRows - 1));
        QCOMPARE(count("select count(*) from B_WageBKChange"), kRows - 1);
        // the codes follow the sheet, the failed row taking none
        const auto codeOf = [](int i) {
            return text("select PrsID from E_UnitPerson where PrsCode=?", {QStringLiteral("11010119900101%1").arg(i, 4, 10, QLatin1Char('0'))})
                .mid(1)
                .toInt();
        };
        const int firstCode = codeOf(0);
        QVERIFY(firstCode > 0);
        // Index 6 lies six codes after the first. Index 8 lies only seven after it, as the failed
        // index 7 took no code, and the last index 619 lies 618 after it.
        QCOMPARE(codeOf(kBad - 1), firstCode + kBad - 1);
        QCOMPARE(codeOf(kBad + 1), firstCode + kBad);
        QCOMPARE(codeOf(kRows - 1), firstCode + kRows - 2);
        QCOMPARE(money("select A01UnitRate from E_UnitPerson where PrsCode='110101199001010619'"), QStringLiteral("20.00"));
        QCOMPARE(text("select PrsState from E_UnitPerson where PrsCode='110101199001010619'"), QStringLiteral("在职"));
    }

    void known_persons_of_a_batch_get_their_filled_cells()
    {
        // three known persons filling different cells, written in one batch
        // with two new persons
        const QString n3 = QStringLiteral("110101198001010031"), n4 = QStringLiteral("110101198001010047");
        // Both persons have values of their own in the columns that a sheet or the client could
        // fill. The expectations below show which of them stay.
        run("insert into E_UnitPerson (PrsID,PrsName,PrsCode,PrsCode18,UnitID,UnitName,PrsState,PrsIntState,HKKind,A01Basic,"
            "PrsA01Code,UnitA01Code) values ('P000003','王三',?,?,'U0815','甲公司','在职',2,'城镇',4800,'OLD3','OLDU3'),"
            "('P000004','赵四',?,?,'U0815','甲公司','在职',2,'城镇',4900,'OLD4','OLDU4')",
            {n3, n3, n4, n4});
        QMap<int, QString> second = newcomer();
        second[0] = QStringLiteral("吴六");
        second[1] = QStringLiteral("110101199001010053");
        // The five rows fill different columns, so one update with the same columns for the whole
        // batch would empty cells that a row left blank. New and known persons alternate, so both
        // must keep to their own rows.
        const auto sheet = sheetOf(5, {{{0, "刘强"}, {1, kKnown}, {2, "农业"}, {7, "5100"}},
                                       newcomer(),
                                       {{0, "王三"}, {1, n3}, {4, "2015-03-01"}, {6, "企业20%"}, {29, "PRS00003"}},
                                       second,
                                       {{0, "赵四"}, {1, n4}, {4, "2012-05-01"}, {35, "U0000004"}}});
        const crewshift::SheetImportResult r = crewshift::RunSheetImport(sheet, options(SheetKind::Add));
        QVERIFY2(r.outcome.errors.isEmpty(), qPrintable(r.outcome.errors.join('\n')));
        QCOMPARE(r.outcome.successes.size(), 5);
        QCOMPARE(r.notes.size(), 3);
        // Joins six columns into one text to compare. coalesce is needed because joining a null
        // with || makes the whole text null; a dash marks the null columns.
        const auto cells = [](const char* prsId) {
            return text("select coalesce(HKKind,'-')||'|'||coalesce(A01SubTypeName,'-')||'|'||coalesce(A01SubType,'-')||'|'||"
                        "coalesce(PrsA01Code,'-')||'|'||coalesce(UnitA01Code,'-')||'|'||coalesce(PrsState,'-') from E_UnitPerson "
                        "where PrsID=?",
                        {QString::fromLatin1(prsId)});
        };
        // He had no A01 unit number, so he takes the client's 00617204. P000003 below had OLDU3
        // and keeps it, since his row leaves that cell blank.
        QCOMPARE(cells("P000001"), QStringLiteral("农业|-|城镇职工|-|00617204|在职"));
        QCOMPARE(money("select A01Basic from E_UnitPerson where PrsID='P000001'"), QStringLiteral("5100.00"));
        // The rate class in the sheet also brings the subtype 城镇职工 and the rate 20. The base stays
        // at 4800 because the cell for it is empty.
        QCOMPARE(cells("P000003"), QStringLiteral("城镇|企业20%|城镇职工|PRS00003|OLDU3|在职"));
        QCOMPARE(money("select A01Basic from E_UnitPerson where PrsID='P000003'"), QStringLiteral("4800.00"));
        QCOMPARE(money("select A01UnitRate from E_UnitPerson where PrsID='P000003'"), QStringLiteral("20.00"));
        QCOMPARE(cells("P000004"), QStringLiteral("城镇|-|-|OLD4|U0000004|在职"));
        QCOMPARE(text("select WorkDate from E_UnitPerson where PrsID='P000004'").left(10), QStringLiteral("2012-05-01"));
        // the new persons as a batch stores them, completed
        QCOMPARE(count("select count(*) from E_UnitPerson where PrsCode in ('510104198802143829','110101199001010053') and "
                       "A01UnitRate=20 and UnitA01Code='00617204' and PrsState='在职' and UnitName='甲公司'"),
                 2);
        // Relation rows for the two new persons alone; the three known ones get none from an
        // additions run.
        QCOMPARE(count("select count(*) from E_UnitPrsRela"), 2);
    }

    // Stores the same four persons in three ways and requires equal rows: R completed one by one,
    // U completed together after storing, S completed on the way from the scratch table. A rule of
    // completion changed in one way and not in the others fails here.
    void staged_persons_are_stored_as_completed_in_place()
    {
        // a rate class read once (企业20%), one read per person (企业14%),
        // one without rates (企业99%) and none; the client's base, fee and
        // insurance number; a kind's fixed amount
        run("insert into D_InsureSubTypeName (InsureID,InsureSubName,InsureBILIName,UnitRate,PrsRate) values "
            "('A01','城镇职工','企业14%',14,8),('A03','失业','失业一类',0.7,0.3)");
        run("update D_InsureType set PrsOtherPay=3.55 where InsureID='A04'");
        // Gives the client defaults to hand down. A03Basic is 0, and the A01 base, the fee and the
        // A03 unit number are filled, so the cases can show when a person's own value gives way to
        // them.
        run("update E_UnitInfo set A01Basic=4100.25,A03Basic=0,ManageFee=35.5,UnitA03Code='U03' where UnitID='U0815'");
        const QStringList cols{"PrsName", "PrsCode", "PrsCode18", "UnitID", "UnitName", "A01SubTypeName", "A03SubTypeName",
                               "A01UnitRate", "A01Basic", "A03Basic", "UnitA01Code", "ManageFee", "boolMarry", "WorkDate",
                               "inA03Date", "PrsState"};
        // 1950-01-01 stands for a date that was not entered. The first person has it in two date
        // columns, and both must be null after completion.
        const QDate placeholder(1950, 1, 1), worked(2015, 3, 1);
        // The values follow the order of `cols`, 16 for each person. Between them they mix null,
        // empty, zero, negative and filled values, so that both the filling of gaps and the
        // keeping of given values are covered.
        const QList<SqlParams> cases{
            {"甲", "110101199001010011", "", "U0815", "", "企业20%", "失业一类", QVariant(), 5200, QVariant(), "", QVariant(), "未",
             placeholder, placeholder, QVariant()},
            {"乙", "510104880214382", "", "U0815", "旧名", "企业14%", "", QVariant(), QVariant(), 0, "00999", 12.5, "已", worked,
             QVariant(), "离职"},
            {"丙", "510104880214999", "x", "U0815", "", "企业99%", "失业一类", 16.5, 0, QVariant(), QVariant(), QVariant(), "离异",
             QVariant(), worked, "在职"},
            {"丁", "110101199001010022", "", "U0815", "", "", "", QVariant(), -1, 3000.75, "", QVariant(), QVariant(), QVariant(),
             QVariant(), "待岗"}};
        // One list for each kind, with A01 first and A03 third, of the rate classes to be read
        // once for the batch. 企业14% is left out on purpose, so its rates have to be found for the
        // person who names it.
        const QList<QStringList> classes{{"", "企业20%"}, {""}, {"", "失业一类"}, {""}, {""}, {""}};
        const auto id = [](const char* set, qsizetype i) { return QStringLiteral("%1%2").arg(QLatin1String(set)).arg(i); };
        const auto insert = [&](const QString& prsId, const SqlParams& values) {
            run(QStringLiteral("insert into E_UnitPerson (PrsID,%1) values (?,%2)").arg(cols.join(','), BoundMarks(cols.size())),
                SqlParams{prsId} << values);
        };
        QString error;
        // R: each created and completed alone as the change import does
        for (qsizetype i = 0; i < cases.size(); ++i) {
            insert(id("R", i), cases[i]);
            QVERIFY2(dataimport::CompleteNewPerson(id("R", i), &error, dataimport::RateSource::RateClass), qPrintable(error));
        }
        // U: stored, then completed together in place
        QStringList stored;
        for (qsizetype i = 0; i < cases.size(); ++i) {
            insert(id("U", i), cases[i]);
            stored << id("U", i);
        }
        QVERIFY2(crewshift::CompleteImportedPersons(stored, "U0815", classes, &error), qPrintable(error));
        // S: staged and stored completed
        crewshift::StagedPersons stage;
        QVERIFY2(stage.Open(QStringList{"PrsID"} << cols, &error), qPrintable(error));
        BulkInsert staged(stage.table(), QStringList{"PrsID", crewshift::StagedPersons::kOrderColumn} << cols);
        // The index goes into the order column, which gives the staged rows a fixed sequence
        // besides their PrsID.
        for (qsizetype i = 0; i < cases.size(); ++i)
            staged.addRow(SqlParams{id("S", i), int(i)} << cases[i]);
        QVERIFY2(staged.write(), qPrintable(staged.errorText()));
        {
            // stored as the additions import stores them: holding the client's
            // lists and the key of new persons
            TransactionGuard tx(TransactionGuard::AllOrNothing);
            QVERIFY(tx.started());
            // Both locks are taken inside the transaction and before the insert. If the first one
            // fails, && leaves out the second and the test stops there.
            QVERIFY(ledger::LockClientLists("U0815", &error) && LockStep(prsidentity::kNewPersonLock, &error));
            QVERIFY2(stage.InsertCompleted("U0815", classes, &error), qPrintable(error));
            QVERIFY(tx.commit());
        }
        QVERIFY2(stage.Clear(&error), qPrintable(error));
        // Clear empties the scratch table but leaves it in place, as the count can still be read
        // from it.
        QCOMPARE(count("select count(*) from " + stage.table()), 0);

        // every column of the three alike but the row's own ID and PrsID
        const auto rowOf = [](const QString& prsId) {
            QSqlQuery q(Connection());
            QStringList values;
            if (!OpenQuery(q, "select * from E_UnitPerson where PrsID=?", {prsId}) || !q.next())
                return values;
            const QSqlRecord rec = q.record();
            for (int f = 0; f < rec.count(); ++f)
                if (rec.fieldName(f).compare("ID", Qt::CaseInsensitive) != 0 && rec.fieldName(f).compare("PrsID", Qt::CaseInsensitive) != 0)
                    values << rec.fieldName(f).toLower() + '=' + VariantToText(q.value(f));
            return values;
        };
        for (qsizetype i = 0; i < cases.size(); ++i) {
            const QStringList reference = rowOf(id("R", i));
            // rowOf gives an empty list when the read fails or finds no row. Without this check
            // three missing rows would count as equal.
            QVERIFY(!reference.isEmpty());
            QCOMPARE(rowOf(id("U", i)), reference);
            QCOMPARE(rowOf(id("S", i)), reference);
        }
        // what the completion gave, spot-checked
        QCOMPARE(money("select A01UnitRate from E_UnitPerson where PrsID='S0'"), QStringLiteral("20.00"));
        QCOMPARE(money("select A01UnitRate from E_UnitPerson where PrsID='S1'"), QStringLiteral("14.00"));
        // 企业99% has no rates, so the person's own 16.5 stays. Where the class has rates and the
        // person none, as for S0 and S1 above, they come from the class.
        QCOMPARE(money("select A01UnitRate from E_UnitPerson where PrsID='S2'"), QStringLiteral("16.50"));
        QCOMPARE(money("select A03PrsRate from E_UnitPerson where PrsID='S2'"), QStringLiteral("0.30"));
        // The person's base was -1 and gives way to the client's 4100.25, while his A03 base of
        // 3000.75 stays.
        QCOMPARE(money("select A01Basic from E_UnitPerson where PrsID='S3'"), QStringLiteral("4100.25"));
        QCOMPARE(money("select A03Basic from E_UnitPerson where PrsID='S3'"), QStringLiteral("3000.75"));
        QCOMPARE(money("select A04Fixed from E_UnitPerson where PrsID='S3'"), QStringLiteral("3.55"));
        QCOMPARE(money("select ManageFee from E_UnitPerson where PrsID='S0'"), QStringLiteral("35.50"));
        // A fee of his own, 12.5, stays; the first person had none and gets the client's 35.5.
        QCOMPARE(money("select ManageFee from E_UnitPerson where PrsID='S1'"), QStringLiteral("12.50"));
        // The staged name was 旧名. The unit name follows the client and replaces even a filled
        // value.
        QCOMPARE(text("select UnitName from E_UnitPerson where PrsID='S1'"), QStringLiteral("甲公司"));
        QCOMPARE(text("select UnitA03Code from E_UnitPerson where PrsID='S0'"), QStringLiteral("U03"));
        QCOMPARE(text("select PrsCode18 from E_UnitPerson where PrsID='S1'"), QStringLiteral("510104198802143829"));
        // A long number that is already filled stays as it is, even this one, whereas the empty
        // one of S1 is worked out from the 15 digits.
        QCOMPARE(text("select PrsCode18 from E_UnitPerson where PrsID='S2'"), QStringLiteral("x"));
        // The short mark 未 is written out as 未婚.
        QCOMPARE(text("select boolMarry from E_UnitPerson where PrsID='S0'"), QStringLiteral("未婚"));
        QCOMPARE(text("select PrsState from E_UnitPerson where PrsID='S1'"), QStringLiteral("离职"));
        // 待岗 is turned into 在职, while 离职 of the person above stays.
        QCOMPARE(text("select PrsState from E_UnitPerson where PrsID='S3'"), QStringLiteral("在职"));
        QCOMPARE(count("select count(*) from E_UnitPerson where PrsID='S0' and WorkDate is null and inA03Date is null"), 1);
    }

    // The run is stopped through the progress callback after work has begun. The month's earlier
    // rows, which the run replaces, must come back, and the new person of the first row must be
    // gone.
    void a_cancel_undoes_the_run()
    {
        earlierRows();
        crewshift::SheetImportOptions o = options(SheetKind::Add);
        // Returning false asks the run to stop. Row 5 is let through and row 6 is not, so the
        // cancel falls between the two data rows.
        o.progress = [](int row, int) { return row < 6; };
        const crewshift::SheetImportResult r =
            crewshift::RunSheetImport(sheetOf(5, {newcomer(), {{1, kKnown}}}), o);
        // A cancel is reported as a failure of the run and not as a refusal, since the run had
        // already started.
        QCOMPARE(r.outcome.failure, dataimport::kImportCancelled);
        QCOMPARE(count("select count(*) from E_UnitPerson"), 2);
        QCOMPARE(count("select count(*) from B_WagePrsChange"), 1);
        QCOMPARE(count("select count(*) from B_WageBKChange"), 1);
    }
};

// The class has Q_OBJECT and is declared in a .cpp file, so its generated .moc file must be
// included below, behind the class.
CORVANE_TEST_MAIN(TestCrewshiftImport)
#include "test_crewshift_import.moc"
