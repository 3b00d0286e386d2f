/*
 * Checks the rules for saving a person to the talent pool, calling the logic directly without a
 * window. The tests start from an entry that would be accepted, spoil or change one thing, save
 * it, and then compare both the returned outcome and the rows in the applicant and batch tables.
 * Refusals come back as text in the outcome, not as a message box. The database is new for each
 * test, so row counts are absolute.
 */
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "foundation/sys_para.h"
#include "recruitment/logic/applications.h"
#include "recruitment/logic/recommend_import.h"
#include "recruitment/logic/talent_pool.h"
#include "test_support.h"

// The talent pool's save: the checks in order, the batch rules, the number
// found again, one transaction with the batch row.
class TestTalentPool : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    static QString text(const QString& sql, const SqlParams& p = {}) { return GetFieldValue(sql, p, QString()); }
    static int count(const QString& sql, const SqlParams& p = {}) { return GetValue(sql, p).toInt(); }

    // An entry that passes the checks, so a refusal comes from what the test changed. A batch
    // number brings the supplier's code and name with it, because a batch without a supplier is
    // refused.
    static talentpool::TPoolEntry entry(const QString& code, const QString& batch = QString())
    {
        talentpool::TPoolEntry e;
        e.values = {{"PrsCode", code},         {"PrsName", QStringLiteral("陈晓雯")}, {"Sex", QStringLiteral("女")},
                    {"HKKind", QStringLiteral("城镇")}, {"WorkStation", QStringLiteral("焊工")},
                    {"SendDate", QStringLiteral("2026-11-20")}, {"Birthday", QStringLiteral("1985-06-12")}};
        if (!batch.isEmpty()) {
            e.values.insert(QStringLiteral("ImportCode"), batch);
            e.values.insert(QStringLiteral("ArchID"), QStringLiteral("P00001"));
            e.values.insert(QStringLiteral("ArchName"), QStringLiteral("华信劳务"));
        }
        return e;
    }

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        OperatorInfo = TOperatorInfo();
        // This name is stored with a newly registered batch, where batchRules looks for it.
        OperatorInfo.OprName = QStringLiteral("李文员");
    }
    void cleanup() { db.reset(); }

    // The refusals in the save's order.
    void checksInOrder()
    {
        using namespace talentpool;
        // Each case overwrites one field of a valid entry. A number of one blank counts as empty,
        // while 14 digits, or 14 digits and a letter, are wrong rather than missing.
        const struct {
            const char* column;
            const char* value;
            const char* message;
        } cases[] = {{"PrsCode", " ", "身份证号不能为空"},
                     {"WorkStation", "", "应聘岗位不能为空"},
                     {"PrsName", "", "人员姓名不能为空"},
                     {"HKKind", "", "户口性质不能为空"},
                     {"Sex", "", "性别不能为空"},
                     {"SendDate", "", "输送日期不能为空"},
                     {"PrsCode", "41010585061230", "身份证号错误，不能保存！"},
                     {"PrsCode", "41010585061230A", "身份证号错误，不能保存！"},
                     {"ArchName", "", "在没有选择供应商的情况下，不能指定推荐批次"},
                     {"ImportCode", "", "推荐批次不能为空"}};
        for (const auto& c : cases) {
            TPoolEntry e = entry(QStringLiteral("410105850612301"), QStringLiteral("B2026-11"));
            e.values.insert(QLatin1String(c.column), QString::fromUtf8(c.value));
            const TPoolOutcome out = SavePoolEntry(e);
            QVERIFY(!out.ok);
            QCOMPARE(out.message, QString::fromUtf8(c.message));
            // Only the missing supplier asks the caller to clear the batch field, since a batch
            // cannot stand without one. The column is wrapped so that contents are compared, not
            // pointers.
            QCOMPARE(out.clearBatch, QByteArray(c.column) == "ArchName");
        }
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsAppJob")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from B_ArchImport")), 0);
    }

    // A 15-digit number is stored in its 18-character form with a new
    // applicant number; the batch is registered once; the same number twice
    // in a batch is refused, also on edit; a batch of another supplier too.
    void batchRules()
    {
        using namespace talentpool;
        ScriptedMessages msgs;
        TPoolOutcome out = SavePoolEntry(entry(QStringLiteral("410105850612301"), QStringLiteral("B2026-11")));
        QVERIFY2(out.ok, qPrintable(out.message));
        // The century 19 goes in after the six-digit area code, giving 41010519850612301. The
        // weighted digit sum is 236, and 236 mod 11 = 5 stands for the check digit 7.
        QCOMPARE(text(QStringLiteral("select PrsCode from B_PrsAppJob")), QStringLiteral("410105198506123017"));
        QVERIFY(!text(QStringLiteral("select PrsID from B_PrsAppJob")).isEmpty());
        QCOMPARE(text(QStringLiteral("select ImportCode||'/'||ArchID||'/'||ArchName||'/'||ByOprName from B_ArchImport")),
                 QStringLiteral("B2026-11/P00001/华信劳务/李文员"));
        // The long form of the number saved above in its short form: the comparison is made on the
        // converted number, so both are the same person.
        out = SavePoolEntry(entry(QStringLiteral("410105198506123017"), QStringLiteral("B2026-11")));
        QCOMPARE(out.message, QStringLiteral("身份证号为410105198506123017的人在当前批次号中已存在，不能保存！"));
        QCOMPARE(out.caption, QStringLiteral("警告"));
        QVERIFY(SavePoolEntry(entry(QStringLiteral("410105198506123017"))).ok);   // no batch: not compared
        QVERIFY(SavePoolEntry(entry(QStringLiteral("410105198506123017"))).ok);
        // The same person may be in another batch. This makes four rows, one in each of two
        // batches and two without a batch.
        QVERIFY(SavePoolEntry(entry(QStringLiteral("410105198506123017"), QStringLiteral("B2026-12"))).ok);
        QCOMPARE(count(QStringLiteral("select count(*) from B_ArchImport")), 2);

        // editing the B2026-12 row into B2026-11 is refused
        TPoolEntry edit = entry(QStringLiteral("410105198506123017"), QStringLiteral("B2026-11"));
        // An existing row is edited by giving its id and the batch it was loaded with; an entry
        // without an id is a new one.
        edit.id = text(QStringLiteral("select ID from B_PrsAppJob where ImportCode='B2026-12'"));
        edit.loadedBatch = QStringLiteral("B2026-12");
        QCOMPARE(SavePoolEntry(edit).message, QStringLiteral("身份证号为410105198506123017的人在当前批次号中已存在，不能保存！"));
        // a row found by its number whose batch is changed stays; a new row is made
        TPoolEntry found = entry(QStringLiteral("410105198506123017"), QStringLiteral("B2026-13"));
        found.id = edit.id;
        found.loadedBatch = QStringLiteral("B2026-12");
        // The flag decides between the two outcomes: with it a changed batch adds a row, the
        // fifth, and leaves the B2026-12 row in place; without it the save changes the row itself.
        found.loadedByNumber = true;
        out = SavePoolEntry(found);
        QVERIFY(out.ok);
        QVERIFY(out.newId.toString() != found.id);
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsAppJob where ImportCode='B2026-12'")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsAppJob")), 5);
        // saving the same row again keeps it (its own batch)
        edit.values.insert(QStringLiteral("ImportCode"), QStringLiteral("B2026-12"));
        edit.values.insert(QStringLiteral("Remark"), QStringLiteral("复试"));
        // The row already in B2026-12 is the one being saved, so it does not count as a duplicate
        // of itself.
        QVERIFY(SavePoolEntry(edit).ok);
        QCOMPARE(text(QStringLiteral("select Remark from B_PrsAppJob where ID=?"), {edit.id.toLongLong()}), QStringLiteral("复试"));

        // A different person, so that the duplicate check cannot be what refuses; the batch
        // belongs to P00001 and the entry names P00002.
        TPoolEntry other = entry(QStringLiteral("110105491231002"), QStringLiteral("B2026-11"));
        other.values.insert(QStringLiteral("ArchID"), QStringLiteral("P00002"));
        QCOMPARE(SavePoolEntry(other).message, QStringLiteral("此批次号已经被其他供应商占用，请更改批次号"));

        // The short number finds rows stored under the long one. All five rows belong to this
        // person, and the newest is returned.
        QCOMPARE(FindByNumber(QStringLiteral("410105850612301")), GetValue(QStringLiteral("select max(ID) from B_PrsAppJob")));
        QCOMPARE(msgs.count(), 0);
    }

    // A failure of the pool statement takes the new batch row with it.
    void failureLeavesNoBatch()
    {
        using namespace talentpool;
        ScriptedMessages msgs;
        // Makes the database itself reject the applicant row after the entry has passed the
        // checks: by a constraint on the name in PostgreSQL, by an aborting trigger in SQLite.
        QVERIFY(ExecSQLCmd(IsPostgres() ? QStringLiteral("alter table B_PrsAppJob add constraint no_rows check (PrsName<>'陈晓雯')")
                                        : QStringLiteral("create trigger no_rows before insert on B_PrsAppJob "
                                                         "begin select raise(abort, 'refused'); end")));
        const TPoolOutcome out = SavePoolEntry(entry(QStringLiteral("410105850612301"), QStringLiteral("B2026-11")));
        QVERIFY(!out.ok);
        QCOMPARE(out.message, QStringLiteral("保存失败，本次操作未做任何修改！"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsAppJob")), 0);
        // The batch was new, so a row left here would mean that it had been committed apart from
        // the applicant.
        QCOMPARE(count(QStringLiteral("select count(*) from B_ArchImport")), 0);
    }

    // A name longer than its column is refused before anything is written,
    // with the same words on both engines, by the pool, the applications
    // and a supplier's list.
    void namesLongerThanTheirColumnAreRefused()
    {
        // SQLite does not enforce declared text lengths and PostgreSQL does, so equal wording on
        // both depends on a check made before the statement is sent.
        const QString longName(101, QChar(0x9648));
        talentpool::TPoolEntry e = entry(QStringLiteral("410105850612301"), QStringLiteral("B2026-11"));
        e.values.insert(QStringLiteral("PrsName"), longName);
        const talentpool::TPoolOutcome pool = talentpool::SavePoolEntry(e);
        QVERIFY(!pool.ok);
        QVERIFY2(pool.message.startsWith(QStringLiteral("字段“PrsName”")), qPrintable(pool.message));

        applications::TAppEntry app;
        app.values = {{"UnitName", QStringLiteral("甲公司")}, {"WorkStation", QStringLiteral("焊工")},
                      {"JobType", QStringLiteral("劳务派遣")}, {"SendDate", QStringLiteral("2026-11-20")},
                      {"PrsName", longName}};
        const applications::TAppOutcome saved = applications::SaveApplication(app);
        QVERIFY(!saved.ok);
        // Compared without regard to case, so the spelling of the column name in this message may
        // differ from the other two.
        QVERIFY2(saved.message.startsWith(QStringLiteral("字段“PrsName”"), Qt::CaseInsensitive), qPrintable(saved.message));

        const recommend::TBatchHeader h{QStringLiteral("P00001"), QStringLiteral("华信劳务"), QStringLiteral("B2026-12"),
                                        QStringLiteral("2026-12-01")};
        recommend::TRecommendRow ok = recommend::NewRow(h), tooLong = recommend::NewRow(h);
        ok.values.insert(QStringLiteral("PrsCode"), QStringLiteral("410105198506123017"));
        ok.values.insert(QStringLiteral("PrsName"), QStringLiteral("陈"));
        tooLong.values.insert(QStringLiteral("PrsCode"), QStringLiteral("410105198506123025"));
        tooLong.values.insert(QStringLiteral("PrsName"), longName);
        // The acceptable row comes first on purpose of order: the refusal names index 1, counted
        // from zero, and the row before it must not be stored either.
        const recommend::TRecommendSaveOutcome rec = recommend::SaveRecommendation(h, {ok, tooLong});
        QVERIFY(!rec.ok);
        QCOMPARE(rec.row, 1);
        QVERIFY2(rec.message.startsWith(QStringLiteral("字段“PrsName”")), qPrintable(rec.message));

        // None of the three refused saves may leave anything behind, including the batches named
        // by the pool entry and the supplier's list.
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsAppJob")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from B_AppJob")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from B_ArchImport")), 0);
    }
};

CORVANE_TEST_MAIN(TestTalentPool)
#include "test_talent_pool.moc"
