#include "archives/logic/arch_maintenance.h"
#include "clients/logic/change_import.h"
#include "clients/logic/client_records.h"
#include "clients/logic/import_map.h"
#include "clients/logic/partial_import.h"
#include "clients/logic/person_entry.h"
#include "clients/logic/person_identity.h"
#include "clients/logic/person_import.h"
#include "foundation/dialect.h"
#include "foundation/import_outcome.h"
#include "foundation/message_box.h"
#include "foundation/transactions.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "foundation/text_helpers.h"
#include "recruitment/logic/applications.h"
#include "recruitment/logic/hiring.h"
#include "recruitment/logic/pool_query.h"
#include "recruitment/logic/recommend_import.h"
#include "recruitment/logic/recruit_queries.h"
#include "recruitment/logic/talent_pool.h"
#include "tools/crewshift/logic/sheet_import.h"
#include "test_support.h"
#include "setup_exec.h"

#include <QSqlQuery>
#include <QTemporaryDir>

// Identity numbers as clerks have them: with a small or a capital check
// letter, in 15 or 18 digits, in sheet cells that hold them as numbers, and
// texts that are no number at all. Every writer stores one form (the
// 18-character number with a capital check letter) and every look-up finds
// the person or registration by it; every import refuses a number the sheet
// holds as a long number.
namespace {

using dataimport::SheetCells;

const QString kUnit = QStringLiteral("U00001");
// one number in the forms a clerk types it
const QString kCapital = QStringLiteral("11010519491231002X");
const QString kSmall = QStringLiteral("11010519491231002x");
const QString kFifteen = QStringLiteral("110105491231002");
// what a sheet makes of 510104198802143218 typed into a General cell
const QString kLongNumber = QStringLiteral("510104198802142976");

QString text(const QString& sql, const SqlParams& p = {}) { return GetFieldValue(sql, p, QString()); }
// The numbers of the rows a list's statement reads, in order.
QStringList codesOf(const SqlFragment& f)
{
    QSqlQuery q(Connection());
    QString error;
    if (!OpenQuery(q, f.sql, f.params, &error, true))
        return {QStringLiteral("<failed: ") + error + QLatin1Char('>')};
    QStringList codes;
    while (q.next())
        codes << q.value(QStringLiteral("PrsCode")).toString();
    codes.sort();
    return codes;
}
int count(const QString& sql, const SqlParams& p = {}) { return GetValue(sql, p).toInt(); }

// A sheet in memory; `longAt` names the cells the spreadsheet holds as a
// number of more than 15 digits.
SheetCells sheetOf(const QList<QStringList>& rows, const QList<std::pair<int, int>>& longAt = {})
{
    SheetCells s;
    for (const QStringList& r : rows)
        s.rows << r;
    for (const auto& [r, c] : longAt)
        s.longNumbers.add(r, c);
    return s;
}

records::TPersonInfo personTyped(const QString& code, const QString& prsId = QStringLiteral("P000001"))
{
    records::TPersonInfo p;
    p.PrsID = prsId;
    p.PrsName = QStringLiteral("陈晓雯");
    p.PrsCode = code;
    p.UnitID = kUnit;
    p.UnitName = QStringLiteral("甲公司");
    p.PrsIntState = QStringLiteral("2");
    p.PrsState = PrsStateOnJob;
    return p;
}

talentpool::TPoolEntry poolEntry(const QString& code)
{
    talentpool::TPoolEntry e;
    e.values = {{"PrsCode", code},
                {"PrsName", QStringLiteral("陈晓雯")},
                {"Sex", QStringLiteral("女")},
                {"HKKind", QStringLiteral("城镇")},
                {"WorkStation", QStringLiteral("焊工")},
                {"SendDate", QStringLiteral("2026-11-20")},
                {"ImportCode", QStringLiteral("B2026-11")},
                {"ArchID", QStringLiteral("P00001")},
                {"ArchName", QStringLiteral("华信劳务")}};
    return e;
}

recommend::TBatchHeader batch()
{
    return {QStringLiteral("P00001"), QStringLiteral("华信劳务"), QStringLiteral("B2026-12"), QStringLiteral("2026-12-01")};
}

recommend::TRecommendRow recommended(const QString& code)
{
    recommend::TRecommendRow r = recommend::NewRow(batch());
    r.values.insert(QStringLiteral("PrsCode"), code);
    r.values.insert(QStringLiteral("PrsName"), QStringLiteral("陈晓雯"));
    return r;
}

}  // namespace

class TestIdentityNumbers : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<ScriptedMessages> msgs;

    // The forms of one number a clerk types or a sheet holds as text.
    static void typedForms()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("capital X") << kCapital;
        QTest::newRow("small x") << kSmall;
        QTest::newRow("15 digits") << kFifteen;
    }

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        msgs = std::make_unique<ScriptedMessages>();
        OperatorInfo = TOperatorInfo();
        OperatorInfo.OprName = QStringLiteral("李文员");
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName) values (?,?)"),
                           {kUnit, QStringLiteral("甲公司")}));
    }
    void cleanup()
    {
        msgs.reset();
        db.reset();
    }

    void theStoredForm_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("capital X") << kCapital << kCapital;
        QTest::newRow("small x") << kSmall << kCapital;
        QTest::newRow("15 digits") << kFifteen << kCapital;
        QTest::newRow("18 digits") << "320102198001011234" << "320102198001011234";
        QTest::newRow("temporary") << "LS0000000000000001" << "LS0000000000000001";
    }
    void theStoredForm()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QCOMPARE(IDCardKey18(typed), stored);
        QCOMPARE(prsidentity::PrsCode18(typed), stored);
    }

    // The person keeps the number as typed; its 18-character number has a
    // capital letter, on insert and on update.
    void personWritersStoreTheCapitalLetter_data() { typedForms(); }
    void personWritersStoreTheCapitalLetter()
    {
        QFETCH(QString, typed);
        QVERIFY(records::InsertPersonInfo(personTyped(typed)));
        QCOMPARE(text(QStringLiteral("select PrsCode||'/'||PrsCode18 from E_UnitPerson")), typed + QLatin1Char('/') + kCapital);
        const QString id = text(QStringLiteral("select ID from E_UnitPerson"));
        QVERIFY(ExecSQLCmd(QStringLiteral("update E_UnitPerson set PrsCode18=null")));
        QVERIFY(records::UpdatePersonInfo(personTyped(typed), id));
        QCOMPARE(text(QStringLiteral("select PrsCode||'/'||PrsCode18 from E_UnitPerson")), typed + QLatin1Char('/') + kCapital);
        QCOMPARE(msgs->count(), 0);
    }

    // A person stored with his number in one form is refused to every step
    // that stores new persons with another form: hiring (an applicant whose
    // 18-digit number belongs to a person the person import stored with his
    // 15 digits), the rule's test under the key that hiring, the person entry
    // and the personal-client entry run, and the person entry's save.
    void newPersonStepsRefuseAnotherForm_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::newRow("15 stored, 18 typed") << kFifteen << kCapital;
        QTest::newRow("15 stored, small x typed") << kFifteen << kSmall;
        QTest::newRow("small x stored, 15 typed") << kSmall << kFifteen;
    }
    void newPersonStepsRefuseAnotherForm()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QVERIFY(records::InsertPersonInfo(personTyped(stored)));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_AppJob (PrsID,prscode,prsname,JobID,UnitID,UnitName,succeed) "
                                          "values ('A1',?,'陈晓雯','J1',?,'甲公司','1')"),
                           {IDCardKey18(typed), kUnit}));
        const qint64 appId = GetValue(QStringLiteral("select ID from B_AppJob")).toLongLong();
        const hiring::THireOutcome hired = hiring::HireNewPerson(personTyped(typed), {}, appId);
        QCOMPARE(int(hired.status), int(hiring::THireStatus::Refused));
        QCOMPARE(hired.message, hiring::kDuplicateMessage);

        records::TPersonInfo again = personTyped(IDCardKey18(typed));
        QString error;
        QCOMPARE(int(records::InsertNewPerson(again, again.PrsName, &error)), int(records::TNewPersonSave::Taken));
        QCOMPARE(int(records::InsertNewPerson(again, QString(), &error)), int(records::TNewPersonSave::Taken));
        QCOMPARE(int(prsentry::AddPerson(again, typed, &error)), int(records::TNewPersonSave::Taken));
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPerson")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from B_AppJob where coalesce(InSys,'0')='1'")), 0);
        QCOMPARE(msgs->count(), 0);

        // another number is stored, with the next person code
        records::TPersonInfo other = personTyped(QStringLiteral("320102198001011234"));
        other.PrsID.clear();
        QCOMPARE(int(records::InsertNewPerson(other, other.PrsName, &error)), int(records::TNewPersonSave::Stored));
        QCOMPARE(other.PrsID, QStringLiteral("P000002"));
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPerson")), 2);
    }

    // The server's date that cannot be read (a test seam: from the start, or
    // only once the key of new persons is held) shows no box while the key
    // is held: the person entry's 增加, hiring and 人员变化导入 each fail
    // with their own message and store nothing.
    void anUnreadableServerDateFailsTheStepNotUnderItsKey_data()
    {
        QTest::addColumn<bool>("underKey");
        QTest::addColumn<QString>("reason");
        QTest::newRow("from the start") << false << QStringLiteral("无法读取服务器日期");
        QTest::newRow("once the key is held") << true << QStringLiteral("无法生成人员编号");
    }
    void anUnreadableServerDateFailsTheStepNotUnderItsKey()
    {
        QFETCH(bool, underKey);
        QFETCH(QString, reason);
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_AppJob (PrsID,prscode,prsname,JobID,UnitID,UnitName,succeed) "
                                          "values ('A1',?,'陈晓雯','J1',?,'甲公司','1')"),
                           {kCapital, kUnit}));
        const qint64 appId = GetValue(QStringLiteral("select ID from B_AppJob")).toLongLong();
        QStringList boxes, boxesInTransaction;
        SetMsgBoxHandler([&](const QString& text, const QString&, int) {
            (InTransaction() ? boxesInTransaction : boxes) << text;
            return int(IDOK);
        });
        prsidentity::SetNewPersonsLookedUpHook([underKey] {
            if (underKey)
                SetServerDateReadFails(true);
        });
        const auto arm = [underKey] { SetServerDateReadFails(!underKey); };

        arm();
        records::TPersonInfo entered = personTyped(kCapital);
        entered.PrsID.clear();
        QString error;
        QCOMPARE(int(prsentry::AddPerson(entered, kCapital, &error)), int(records::TNewPersonSave::Failed));
        QCOMPARE(error, reason);

        arm();
        const hiring::THireOutcome hired = hiring::HireNewPerson(personTyped(kCapital), {}, appId);
        QCOMPARE(int(hired.status), int(hiring::THireStatus::Failed));
        QCOMPARE(boxes, QStringList{QStringLiteral("错误原因：") + reason});

        arm();
        const dataimport::Outcome changes = dataimport::RunChangeImport(
            sheetOf({{QStringLiteral("单位编号"), QStringLiteral("姓名"), QStringLiteral("身份证号"), QStringLiteral("性别")},
                     {kUnit, QStringLiteral("新人"), kCapital, QStringLiteral("女")}}),
            {QStringLiteral("202611"), true, QStringLiteral("2"), QStringLiteral("admin"), QStringLiteral("管理员")});
        if (underKey)
            QVERIFY2(changes.errors.join(QLatin1Char('|')).contains(reason), qPrintable(changes.errors.join(QLatin1Char('|'))));
        else
            QCOMPARE(changes.failure, dataimport::ImportFailedText(reason));

        SetServerDateReadFails(false);
        prsidentity::SetNewPersonsLookedUpHook({});
        SetMsgBoxHandler({});
        QCOMPARE(boxesInTransaction, QStringList());
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPerson")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from B_AppJob where coalesce(InSys,'0')='1'")), 0);
    }

    // A person entered with a small x is found by every form of the number:
    // by the archive-number import, the partial person import, the entry's
    // look-ups and the duplicate test.
    void everyFormFindsThePerson_data() { typedForms(); }
    void everyFormFindsThePerson()
    {
        QFETCH(QString, typed);
        QVERIFY(records::InsertPersonInfo(personTyped(kSmall)));
        QVERIFY(prsidentity::PrsCodeTaken(typed));
        QVERIFY(prsentry::PersonCodeStored(IDCardKey18(typed)));
        QVERIFY(prsentry::ReadPersonColumns({QStringLiteral("PrsID")}, prsentry::TPersonKey::PrsCode, IDCardKey18(typed)));

        const dataimport::Outcome codes = archmaint::ImportArchCodes(
            sheetOf({archmaint::ImportHeadings(), {typed, QStringLiteral("陈晓雯"), QStringLiteral("A3"), QStringLiteral("12")}}),
            {});
        QVERIFY2(codes.stored(), qPrintable(codes.failure));
        QCOMPARE(codes.counted, 1);
        QCOMPARE(text(QStringLiteral("select ArchCode from E_UnitPerson")), QStringLiteral("A3-00012"));

        const dataimport::Outcome partial = dataimport::RunPartialImport(
            sheetOf({{QStringLiteral("身份证号"), QStringLiteral("手机")}, {typed, QStringLiteral("13900001111")}}),
            {QStringLiteral("Mobile")});
        QVERIFY2(partial.stored(), qPrintable(partial.refusal + partial.failure));
        QCOMPARE(partial.counted, 1);
        QCOMPARE(text(QStringLiteral("select Mobile from E_UnitPerson")), QStringLiteral("13900001111"));
    }

    // The pool and the applications store the 18-character form with a
    // capital letter; the same number in another case is the same person in
    // a batch; an application typed in any form is offered to the entry.
    void poolAndApplicationsStoreOneForm_data() { typedForms(); }
    void poolAndApplicationsStoreOneForm()
    {
        QFETCH(QString, typed);
        talentpool::TPoolOutcome out = talentpool::SavePoolEntry(poolEntry(typed));
        QVERIFY2(out.ok, qPrintable(out.message));
        QCOMPARE(text(QStringLiteral("select PrsCode from B_PrsAppJob")), kCapital);
        QCOMPARE(talentpool::FindByNumber(kSmall), out.newId);
        for (const QString& other : {kCapital, kSmall, kFifteen}) {
            out = talentpool::SavePoolEntry(poolEntry(other));
            QVERIFY(!out.ok);
            QVERIFY2(out.message.endsWith(QStringLiteral("的人在当前批次号中已存在，不能保存！")), qPrintable(out.message));
        }

        applications::TAppEntry app;
        app.values = {{"UnitName", QStringLiteral("甲公司")}, {"UnitID", kUnit}, {"WorkStation", QStringLiteral("焊工")},
                      {"JobType", QStringLiteral("劳务派遣")}, {"SendDate", QStringLiteral("2026-11-20")},
                      {"PrsName", QStringLiteral("陈晓雯")},   {"PrsCode", typed}};
        const applications::TAppOutcome saved = applications::SaveApplication(app);
        QVERIFY2(saved.ok, qPrintable(saved.message));
        QCOMPARE(text(QStringLiteral("select PrsCode from B_AppJob")), kCapital);
        QVERIFY(ExecSQLCmd(QStringLiteral("update B_AppJob set Succeed='1'")));
        for (const QString& form : {kCapital, kSmall, kFifteen})
            QVERIFY2(prsentry::ReadRecruitedApplicant(IDCardKey18(form)), qPrintable(form));
    }

    // A supplier's list: rows of one number in two cases are one person;
    // a number the batch holds in another case is refused; what is written
    // has the capital letter.
    void recommendationsCompareOneForm()
    {
        using namespace recommend;
        TRecommendSaveOutcome out = SaveRecommendation(batch(), {recommended(kSmall), recommended(kCapital)});
        QVERIFY(!out.ok);
        QCOMPARE(out.message, QStringLiteral("身份证号为%1的人在当前批次号中已存在，不能保存！").arg(kCapital));
        QCOMPARE(out.row, 1);
        out = SaveRecommendation(batch(), {recommended(kSmall)});
        QVERIFY2(out.ok, qPrintable(out.message));
        QCOMPARE(text(QStringLiteral("select PrsCode from B_PrsAppJob")), kCapital);
        for (const QString& other : {kCapital, kFifteen}) {
            out = SaveRecommendation(batch(), {recommended(other)});
            QVERIFY(!out.ok);
            QCOMPARE(out.row, 0);
        }
        // a card read of the number in another case adds no second row
        std::vector<TRecommendRow> rows{recommended(kSmall)};
        QString lastRead;
        TCardBaseMsg card;
        card.code = kFifteen;
        QCOMPARE(AddCardRow(rows, lastRead, card, batch()).added, -1);
        QCOMPARE(rows.size(), size_t(1));
    }

    // What is no number: 18 characters of letters, a letter in the middle,
    // fifteen characters with a letter. Only 17 digits and a digit or X, or
    // 15 digits, are stored.
    void lettersAreNoNumber_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("number");
        QTest::newRow("garbage card block") << "ABCDEFGHIJKLMNOPQR" << false;
        QTest::newRow("letter inside") << "1101051949123A002X" << false;
        QTest::newRow("other last letter") << "11010519491231002Y" << false;
        QTest::newRow("15 with a letter") << "11010549123100X" << false;
        QTest::newRow("small x") << kSmall << true;
        QTest::newRow("15 digits") << kFifteen << true;
    }
    void lettersAreNoNumber()
    {
        QFETCH(QString, code);
        QFETCH(bool, number);
        QCOMPARE(IsIdentityNumberForm(code), number);
        const talentpool::TPoolOutcome pool = talentpool::SavePoolEntry(poolEntry(code));
        QCOMPARE(pool.ok, number);
        if (!number)
            QCOMPARE(pool.message, QStringLiteral("身份证号错误，不能保存！"));
        recommend::TBatchHeader h = batch();
        h.importCode = QStringLiteral("B2027-01");
        const recommend::TRecommendSaveOutcome rec = recommend::SaveRecommendation(h, {recommended(code)});
        QCOMPARE(rec.ok, number);
        if (!number)
            QCOMPARE(rec.message, QStringLiteral("存在错误的身份证号，不能保存！"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsAppJob")), number ? 2 : 0);
    }

    // A cell that holds the number as a long number is refused with its
    // reason by every import that reads identity numbers; nothing is
    // written for it.
    void longNumberCellsAreRefused()
    {
        const QString why = dataimport::kIdentityAsNumber;
        QVERIFY(SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,PrsCode,PrsCode18,UnitID) "
                                          "values ('P000001','甲',?,?,?)"),
                           {kLongNumber, kLongNumber, kUnit}));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_PrsAppJob (PrsID,PrsName,PrsCode) values ('J1','甲',?)"),
                           {kLongNumber}));

        // the archive-number import
        const dataimport::Outcome codes = archmaint::ImportArchCodes(
            sheetOf({archmaint::ImportHeadings(), {kLongNumber, QStringLiteral("甲"), QStringLiteral("A3"), QStringLiteral("12")}},
                    {{1, 0}}),
            {});
        QCOMPARE(codes.counted, 0);
        QCOMPARE(codes.errors.size(), 1);
        QVERIFY2(codes.errors[0].endsWith(why), qPrintable(codes.errors[0]));
        QCOMPARE(text(QStringLiteral("select coalesce(ArchCode,'') from E_UnitPerson")), QString());

        // the partial person import
        const dataimport::Outcome partial = dataimport::RunPartialImport(
            sheetOf({{QStringLiteral("身份证号"), QStringLiteral("手机")}, {kLongNumber, QStringLiteral("139")}}, {{1, 0}}),
            {QStringLiteral("Mobile")});
        QCOMPARE(partial.counted, 0);
        QCOMPARE(partial.errors, QStringList{QStringLiteral("1\t") + kLongNumber + QLatin1Char('\t') + why});

        // the change import's additions: no person made of it
        const dataimport::Outcome changes = dataimport::RunChangeImport(
            sheetOf({{QStringLiteral("单位编号"), QStringLiteral("姓名"), QStringLiteral("身份证号"), QStringLiteral("性别")},
                     {kUnit, QStringLiteral("新人"), QStringLiteral("510104198802142977"), QStringLiteral("男")}},
                    {{1, 2}}),
            {QStringLiteral("202611"), true, QStringLiteral("2"), QStringLiteral("admin"), QStringLiteral("管理员")});
        QVERIFY2(changes.stored(), qPrintable(changes.refusal + changes.failure));
        QCOMPARE(changes.errors,
                 (QStringList{QStringLiteral("身份证号：510104198802142977\t") + why, dataimport::kErrorListClosing}));
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPerson")), 1);

        // the person import
        QVERIFY(dataimport::CopyImportTemplate(QStringLiteral("clerk")));
        prsimport::ImportSheet persons;
        const QList<QStringList> rows{{"", "", "", "", "", "", "", "", "", "姓名", "身份证号"},
                                      {"", "", "", "", "", "", "", "", "", "新人", "510104198802142977"}};
        persons.usedRows = 2;
        persons.filledRows = {0, 1};
        persons.text = [rows](int r, int c) { return rows.value(r).value(c); };
        persons.longNumbers.add(1, 10);
        prsimport::PersonImportOptions o;
        o.unitId = kUnit;
        o.unitName = QStringLiteral("甲公司");
        o.startRow = QStringLiteral("2");
        o.oprCode = QStringLiteral("clerk");
        QTemporaryDir logs;
        o.logFolder = logs.path();
        const prsimport::PersonImportResult imported = prsimport::RunPersonImport(persons, o);
        QCOMPARE(imported.outcome, prsimport::PersonImportResult::Imported);
        QCOMPARE(imported.errors, QStringList{QStringLiteral("身份证号：510104198802142977\t") + why});
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPerson")), 1);

        // the pool's batch update
        const poolquery::TPrsInfoOutcome pool = poolquery::UpdatePrsInfo(
            sheetOf({{QStringLiteral("身份证号"), QStringLiteral("学历")}, {kLongNumber, QStringLiteral("本科")}}, {{1, 0}}), 0);
        QCOMPARE(pool.updated, 0);
        QCOMPARE(pool.failed, 1);
        QVERIFY2(pool.logLines.value(0).endsWith(why), qPrintable(pool.logLines.value(0)));
        QCOMPARE(text(QStringLiteral("select coalesce(HighestEdu,'') from B_PrsAppJob")), QString());

        // a supplier's sheet: the row is refused at 保存 while it keeps the number
        QList<QStringList> sheetRows{recommend::SheetHeader()};
        sheetRows << QStringList{QStringLiteral("乙"), QStringLiteral("男"), QStringLiteral("510104198802142977")};
        std::vector<recommend::TRecommendRow> listed = recommend::RowsFromSheet(sheetOf(sheetRows, {{1, 2}}), batch());
        QCOMPARE(listed.size(), size_t(1));
        recommend::TRecommendSaveOutcome rec = recommend::SaveRecommendation(batch(), listed);
        QVERIFY(!rec.ok);
        QCOMPARE(rec.message, QStringLiteral("身份证号为510104198802142977的人：") + why);
        listed[0].values.insert(QStringLiteral("PrsCode"), QStringLiteral("510104198802143218"));
        rec = recommend::SaveRecommendation(batch(), listed);
        QVERIFY2(rec.ok, qPrintable(rec.message));

        // the stage ticks: the cell ticks nothing and is named
        const SheetCells ticks = sheetOf({{QStringLiteral("身份证号")}, {kLongNumber}}, {{1, 0}});
        QVERIFY(applications::StageImportRows(QStringLiteral("1"), {{kLongNumber, QString()}}, ticks).empty());
        QCOMPARE(ticks.identityRefusals(0, 1), QStringList{QStringLiteral("第2行：") + kLongNumber + QLatin1Char('\t') + why});

        // the change register's additions
        QList<QStringList> additions{QStringList(), {QStringLiteral("丙"), QStringLiteral("510104198802142977")}};
        const QStringList errors = crewshift::CheckAdditionRows(sheetOf(additions, {{1, 1}}), 2, kUnit, QDate(2026, 12, 1));
        QVERIFY2(errors.contains(QStringLiteral("身份证号：510104198802142977\t") + why), qPrintable(errors.join(QLatin1Char('|'))));
    }

    // The 身份证号 condition of every list searched by number: a full
    // number typed in any form is the stored number; any other text is its
    // start, in capitals (a temporary number typed in small letters). The
    // pool's history is by the stored form.
    void listsFindATypedNumberInItsStoredForm_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("found");
        QTest::addColumn<QStringList>("history");
        const QStringList number{kCapital}, none;
        const QStringList temporary{QStringLiteral("LS0000000000000001")};
        QTest::newRow("capital X") << kCapital << number << number;
        QTest::newRow("small x") << kSmall << number << number;
        QTest::newRow("15 digits") << kFifteen << number << number;
        QTest::newRow("a prefix") << "11010519" << number << none;
        QTest::newRow("a prefix in small letters") << "ls000" << temporary << none;
        QTest::newRow("15 digits of no one") << "110105491231003" << none << none;
        // fifteen digits are a number, not the start of one
        QTest::newRow("15 digits that begin another number") << "110105194912310" << none << none;
    }
    void listsFindATypedNumberInItsStoredForm()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, found);
        QFETCH(QStringList, history);
        // one applicant, in the pool and applied (hired, not yet in the
        // ledger), another number of the same place, and a temporary number
        const QString other = QStringLiteral("110106199001011237");
        for (const QString& code : {kSmall, other}) {
            const talentpool::TPoolOutcome pool = talentpool::SavePoolEntry(poolEntry(code));
            QVERIFY2(pool.ok, qPrintable(pool.message));
            applications::TAppEntry app;
            app.values = {{"UnitName", QStringLiteral("甲公司")}, {"UnitID", kUnit}, {"WorkStation", QStringLiteral("焊工")},
                          {"JobType", QStringLiteral("劳务派遣")}, {"SendDate", QStringLiteral("2026-11-20")},
                          {"PrsName", QStringLiteral("陈晓雯")},   {"PrsCode", code}};
            const applications::TAppOutcome saved = applications::SaveApplication(app);
            QVERIFY2(saved.ok, qPrintable(saved.message));
        }
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_PrsAppJob (PrsID,PrsName,PrsCode) values ('J9','乙','LS0000000000000001')")));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_AppJob (PrsID,PrsName,PrsCode,JobType) "
                                          "values ('J9','乙','LS0000000000000001','劳务派遣')")));
        QVERIFY(ExecSQLCmd(QStringLiteral("update B_AppJob set Succeed='1'")));

        talentpool::TPoolQuery pool;
        pool.code = typed;
        SqlFragment poolList;
        QVERIFY(talentpool::SearchSQL(pool, {}, &poolList));
        QCOMPARE(codesOf(poolList), found);
        poolquery::TJobInfoQuery poolQuery;
        poolQuery.code = typed;
        SqlFragment detail, statistics;
        QVERIFY(poolquery::JobInfoSearchSQL(poolQuery, {}, 0, &detail, &statistics));
        QCOMPARE(codesOf(detail), found);
        applications::TAppQuery apps;
        apps.code = typed;
        QCOMPARE(codesOf(applications::AppSearchSQL(apps, {}, QString())), found);
        hiring::TApplicationQuery waiting;
        waiting.prsCode = typed;
        QCOMPARE(codesOf(hiring::WaitingSearchSql(waiting, {})), found);
        recruitquery::TAppJobQuery query;
        query.prsCode = typed;
        QCOMPARE(codesOf(recruitquery::AppJobDetailSql(query, {})), found);
        QCOMPARE(codesOf(talentpool::HistorySQL(typed)), history);
    }

    // The stage ticks compare numbers in one form: a sheet's 15-digit or
    // small-x number ticks the application stored with the capital letter.
    void stageTicksCompareOneForm_data() { typedForms(); }
    void stageTicksCompareOneForm()
    {
        QFETCH(QString, typed);
        const SheetCells ticks = sheetOf({{QStringLiteral("身份证号")}, {typed}});
        QCOMPARE(applications::StageImportRows(QStringLiteral("1"), {{kCapital, QString()}}, ticks), std::vector<int>{0});
    }
};

CORVANE_TEST_MAIN(TestIdentityNumbers)
#include "test_identity_numbers.moc"
