/*
 * Exercises the supplier batch logic against a real database: saving recommendation rows, querying
 * and updating the pool, then registering fees, setting receivables and recounting. Helpers put
 * pool and batch rows straight into the tables, a test calls the logic function under study, and
 * the result is checked both in the returned outcome and by reading the tables back. The tests
 * share the global OperatorInfo and the db member, which init renews before each test, so no test
 * may count on rows left by another. Failures inside a save are provoked by constraints on
 * PostgreSQL and by triggers on SQLite, and the same assertions then serve both.
 */
#include "foundation/app_path.h"
#include "foundation/data_module.h"
#include "foundation/decimal.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "foundation/sys_para.h"
#include "recruitment/logic/arch_fees.h"
#include "recruitment/logic/pool_query.h"
#include "recruitment/logic/recommend_import.h"
#include "test_support.h"

#include <QFile>
#include <QSqlQuery>

// A supplier's recommendation batch into the talent pool, the pool query and
// its batch update, the batches' receivables, fees and counts.
namespace supplier_batches_test {

dataimport::SheetCells sheet(const QVector<QStringList>& rows)
{
    dataimport::SheetCells cells;
    cells.rows = rows;
    return cells;
}

// Tests that pass no batch all use this supplier and batch. The fields are filled by position:
// supplier number, supplier name, batch, sending date.
recommend::TBatchHeader header(const QString& batch = QStringLiteral("B2026-12"))
{
    return {QStringLiteral("P00001"), QStringLiteral("华信劳务"), batch, QStringLiteral("2026-12-01")};
}

// The row starts from NewRow, so it already carries the batch and supplier of header(). The number
// is put in exactly as given: a 15-digit one is still 15 digits here, and its 18-digit form is
// expected only once the row is saved.
recommend::TRecommendRow person(const QString& code, const QString& name)
{
    recommend::TRecommendRow r = recommend::NewRow(header());
    r.values.insert(QStringLiteral("PrsCode"), code);
    r.values.insert(QStringLiteral("PrsName"), name);
    return r;
}

// A pool row of a batch, job type and number.
void poolRow(const QString& code, const QString& batch, const QString& jobType = QString(),
             const QString& archName = QStringLiteral("华信劳务"))
{
    // An empty supplier name is stored as NULL, which the supplier statistics need as a case of
    // its own. HighestEdu is not in the column list and stays NULL, so the update tests can count
    // the rows left untouched. A failing QVERIFY returns from this helper only; the calling test
    // is marked failed but runs on.
    QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_PrsAppJob (PrsCode,PrsName,ImportCode,JobType,ArchName,Sex,WorkStation) "
                                      "values (?,?,?,?,?,?,?)"),
                       {code, QStringLiteral("某人"), batch, jobType, archName.isEmpty() ? QVariant() : QVariant(archName),
                        QStringLiteral("男"), QStringLiteral("焊工")}));
}

// The pool the batch-update tests change: one number in two batches, and
// two numbers in one.
void batchUpdatePool()
{
    // Numbers are stored in 18 digits here, while some update sheets name the third row by its
    // 15-digit form. An update naming the first number has to reach two pool rows, although it
    // comes from one sheet row.
    poolRow(QStringLiteral("410105198506123017"), QStringLiteral("B1"));
    poolRow(QStringLiteral("410105198506123017"), QStringLiteral("B2"));
    poolRow(QStringLiteral("130102197609051529"), QStringLiteral("B1"));
    poolRow(QStringLiteral("410105198001010012"), QStringLiteral("B1"));
}

void batchRow(const QString& batch, const QString& archId, const QString& should = QString(), const QString& paid = QString())
{
    QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_ArchImport (ImportCode,ArchID,ArchName,ShouldFeeNum,FeeNum,DiffFeeNum) "
                                      "values (?,?,?,?,?,?)"),
                       {batch, archId, QStringLiteral("华信劳务"), should.isEmpty() ? QVariant() : QVariant(should),
                        paid.isEmpty() ? QVariant() : QVariant(paid),
                        (Decimal::fromString(should.isEmpty() ? QStringLiteral("0") : should)
                         - Decimal::fromString(paid.isEmpty() ? QStringLiteral("0") : paid))
                            .toVariant()}));
}

// Amounts are compared as text with two decimals, so it does not matter whether the driver returns
// a number or a string, or how many trailing zeros it keeps.
QString money(const QString& sql, const SqlParams& p = {})
{
    return MoneyFromVariant(GetValue(sql, p)).toString(2);
}

// Makes the database refuse one chosen row in the middle of a save. SQLite gets a trigger that
// aborts the insert, PostgreSQL a check constraint. PostgreSQL also checks the rows already there,
// so call this before a row with that value exists. The value is pasted between quotes and must
// not contain one, and the fixed name no_rows allows one call per table.
void refuseInserts(const QString& table, const QString& column, const QString& value)
{
    QVERIFY(ExecSQLCmd(IsPostgres() ? QStringLiteral("alter table %1 add constraint no_rows check (%2<>'%3')").arg(table, column, value)
                                    : QStringLiteral("create trigger no_rows before insert on %1 when new.%2='%3' "
                                                     "begin select raise(abort, 'refused'); end")
                                          .arg(table, column, value)));
}

}  // namespace supplier_batches_test

using namespace supplier_batches_test;

// Each private slot below is a test that Qt Test finds through the meta-object, apart from init
// and cleanup, which it runs around each of them. The database lives in db for the length of one
// test.
class TestSupplierBatches : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    // A NULL or absent result reads as 0 here. Where the difference between NULL and zero matters,
    // the tests ask GetValue(...).isNull() instead.
    static int count(const QString& sql, const SqlParams& p = {}) { return GetValue(sql, p).toInt(); }
    static QString text(const QString& sql, const SqlParams& p = {}) { return GetFieldValue(sql, p, QString()); }

private Q_SLOTS:
    // OperatorInfo is global and one test changes its IfAdmin, so it is replaced as a whole before
    // each test. The operator name set here is what new rows carry in ByOprName. The two
    // parameters shape the person numbers: the year followed by five digits, counted from 00001 in
    // a fresh database.
    void init()
    {
        db = std::make_unique<TestDatabase>();
        OperatorInfo = TOperatorInfo();
        OperatorInfo.OprName = QStringLiteral("李文员");
        QVERIFY(SaveSysPara(QStringLiteral("BillCodeCreateType"), QString(), QStringLiteral("year")));
        QVERIFY(SaveSysPara(QStringLiteral("BillCodeCreateLen"), QString(), QStringLiteral("5")));
    }
    // Qt Test calls this after a failed test too, so the database is released in either case.
    void cleanup() { db.reset(); }

    // ---- the recommendation ----

    // The sheet's columns land in the pool's fields; only "13" numbers are
    // mobiles; a 15-digit number becomes 18 digits with its birth date;
    // blank rows and repeated people stay rows of their own.
    void sheetRowsAndPhoneRule()
    {
        using namespace recommend;
        // The header comes from the code under test, so the cells below must follow its column
        // order. It takes up the first sheet row and yields no person: five sheet rows give four
        // list rows.
        const QStringList head = SheetHeader();
        // The rows differ on purpose: the first is complete with stray blanks, the second has a
        // 15-digit number, the third stops after the phone column and repeats the first number,
        // and the last has no cells at all.
        const std::vector<TRecommendRow> rows = RowsFromSheet(
            sheet({head,
                   {" 陈晓雯 ", "女", "410105198506123017", "本科", "河南", "金水路", " 13912345678 ", "焊工", "城镇", "老客户"},
                   {"王磊", "男", " 130102760905152 ", "大专", "", "", "15912345678", "电工", "农村", ""},
                   {"李娜", "女", "410105198506123017", "", "", "", "0371-66554433"},
                   {}}),
            header());
        QCOMPARE(int(rows.size()), 4);
        // Cells are trimmed before the phone rule applies: " 13912345678 " goes to Mobile and
        // leaves HomePhone empty, while 15912345678 and the landline number go to HomePhone. The
        // 15-digit number gets 19 after its sixth digit and a check digit at the end, so 760905 is
        // read as 1976-09-05. The blank row still carries supplier, batch, date and operator.
        const struct {
            int row;
            const char *column, *value;
        } cases[] = {{0, "PrsName", "陈晓雯"},          {0, "Sex", "女"},
                     {0, "HighestEdu", "本科"},          {0, "Native", "河南"},
                     {0, "LiveAddress", "金水路"},       {0, "Mobile", "13912345678"},
                     {0, "HomePhone", ""},               {0, "WorkStation", "焊工"},
                     {0, "HKKind", "城镇"},              {0, "Remark", "老客户"},
                     {0, "Birthday", "1985-06-12"},      {1, "PrsCode", "130102197609051529"},
                     {1, "Birthday", "1976-09-05"},      {1, "HomePhone", "15912345678"},
                     {1, "Mobile", ""},                  {2, "HomePhone", "0371-66554433"},
                     {2, "PrsCode", "410105198506123017"}, {3, "PrsCode", ""},
                     {3, "ArchName", "华信劳务"},         {3, "ImportCode", "B2026-12"},
                     {3, "SendDate", "2026-12-01"},      {3, "ByOprName", "李文员"}};
        for (const auto& c : cases)
            QCOMPARE(rows[size_t(c.row)].value(QLatin1String(c.column)), QString::fromUtf8(c.value));
    }

    // The batch checks in their order, shared by every action.
    void batchChecks()
    {
        using namespace recommend;
        // The first batch belongs to another supplier than header() names, the second to the same
        // one. This separates a batch that is taken from one that is merely known already.
        batchRow(QStringLiteral("B2026-12"), QStringLiteral("P00002"));
        batchRow(QStringLiteral("B2026-13"), QStringLiteral("P00001"));
        // Each refused case breaks a single rule, so its message can come from that rule alone. A
        // batch of one blank counts as empty. A batch the supplier already owns passes just like a
        // new one, which allows later additions to it.
        const struct {
            TBatchHeader h;
            const char* message;
        } cases[] = {{{"P00001", "华信劳务", "B2026-14", ""}, "输送日期不能为空"},
                     {{"", "", "B2026-14", "2026-12-01"}, "供应商不能为空"},
                     {{"P00001", "华信劳务", " ", "2026-12-01"}, "推荐批次不能为空"},
                     {{"P00001", "华信劳务", "B2026-12", "2026-12-01"}, "此批次号已经被其他供应商占用，请更改批次号"},
                     {{"P00001", "华信劳务", "B2026-13", "2026-12-01"}, ""},
                     {{"P00001", "华信劳务", "B2026-14", "2026-12-01"}, ""}};
        for (const auto& c : cases)
            QCOMPARE(BatchProblem(c.h), QString::fromUtf8(c.message));
        // Saving runs the same check itself, so a caller that skipped BatchProblem still gets the
        // refusal, and no pool row is written.
        const TRecommendSaveOutcome out = SaveRecommendation(cases[3].h, {person(QStringLiteral("410105198506123017"), "甲")});
        QCOMPARE(out.message, QStringLiteral("此批次号已经被其他供应商占用，请更改批次号"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsAppJob")), 0);
    }

    // 保存 of four rows: one block of consecutive numbers, one batch row; a
    // batch already registered gets no second row.
    void saveWritesTheBatch()
    {
        using namespace recommend;
        // The second number is in 15 digits to show that saving converts it. Only the first row
        // gets a photo.
        std::vector<TRecommendRow> rows;
        for (const char* code : {"410105198506123017", "130102760905152", "410105199001011528", "410105198001010012"})
            rows.push_back(person(QLatin1String(code), QStringLiteral("某人")));
        rows[0].photo = QByteArray("photo-bytes");
        const TRecommendSaveOutcome out = SaveRecommendation(header(), rows);
        QVERIFY2(out.ok, qPrintable(out.message));
        QCOMPARE(out.message, QStringLiteral("保存完成！"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_ArchImport where ImportCode='B2026-12' and ArchID='P00001'")), 1);
        QSqlQuery q(Connection());
        // Ordering by ID gives the rows in the order they were inserted, so the comparison below
        // also proves that person numbers follow the list order.
        QVERIFY(q.exec(QStringLiteral("select PrsID,PrsCode,Photo from B_PrsAppJob order by ID")));
        QStringList ids, codes;
        QByteArray photo;
        while (q.next()) {
            ids << q.value(0).toString();
            codes << q.value(1).toString();
            // Keeps the first photo that is not empty. Since one row was given a photo, this finds
            // it wherever the rows come out.
            if (photo.isEmpty())
                photo = q.value(2).toByteArray();
        }
        const QString year = QDate::currentDate().toString(QStringLiteral("yyyy"));
        // With a length of 5 the year 2026 would give 202600001 to 202600004. The numbers must be
        // consecutive, without a gap between the rows of one save.
        QCOMPARE(ids, QStringList({year + "00001", year + "00002", year + "00003", year + "00004"}));
        QCOMPARE(codes.at(1), QStringLiteral("130102197609051529"));
        QCOMPARE(photo, QByteArray("photo-bytes"));
        // A second save into the same batch adds its person but finds the batch row in place, so
        // the count stays at one.
        QVERIFY(SaveRecommendation(header(), {person(QStringLiteral("410105198303030034"), "乙")}).ok);
        QCOMPARE(count(QStringLiteral("select count(*) from B_ArchImport")), 1);
    }

    // The row checks stop at the first offending row, in list order;
    // nothing is written.
    void rowChecks()
    {
        using namespace recommend;
        // The pool holds this person in 18 digits under the batch being saved. The last case below
        // gives the same number in 15 digits and must still be recognised as present.
        poolRow(QStringLiteral("130102197609051529"), QStringLiteral("B2026-12"));
        // The expected row is a zero-based index into the list. Cases one and two hold the same
        // two kinds of error in opposite order, and the earlier row decides the message. In the
        // last case the duplicate at index 1 is reported before the empty number at index 2, so
        // the pool lookup belongs to the row by row pass and is not left until the end. The
        // message quotes the number as it was given.
        const struct {
            QStringList codes;
            int row;
            const char* message;
        } cases[] = {{{"410105198506123017", " ", "4101051985061230"}, 1, "存在身份证号为空的人，不能保存！"},
                     {{"410105198506123017", "4101051985061230", ""}, 1, "存在错误的身份证号，不能保存！"},
                     {{"41010585061230A", ""}, 0, "存在错误的身份证号，不能保存！"},
                     {{"410105198506123017", "130102760905152", ""}, 1, "身份证号为130102760905152的人在当前批次号中已存在，不能保存！"}};
        for (const auto& c : cases) {
            std::vector<TRecommendRow> rows;
            for (const QString& code : c.codes)
                rows.push_back(person(code, QStringLiteral("某人")));
            const TRecommendSaveOutcome out = SaveRecommendation(header(), rows);
            QVERIFY(!out.ok);
            QCOMPARE(out.message, QString::fromUtf8(c.message));
            QCOMPARE(out.caption, QStringLiteral("警告"));
            QCOMPARE(out.row, c.row);
        }
        // The one pool row is the one put in at the start. The missing batch row shows that the
        // checks come before any write.
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsAppJob")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from B_ArchImport")), 0);
    }

    // A failure on the third pool row: no pool row and no batch row.
    void failureWritesNothing()
    {
        using namespace recommend;
        ScriptedMessages msgs;
        // The refused name is that of the third person, so two inserts succeed first. The empty
        // tables at the end therefore prove a rollback and not merely a save that stopped early.
        refuseInserts(QStringLiteral("B_PrsAppJob"), QStringLiteral("PrsName"), QStringLiteral("丙"));
        const std::vector<TRecommendRow> rows = {person(QStringLiteral("410105198506123017"), QStringLiteral("甲")),
                                                 person(QStringLiteral("130102760905152"), QStringLiteral("乙")),
                                                 person(QStringLiteral("410105199001011528"), QStringLiteral("丙")),
                                                 person(QStringLiteral("410105198001010012"), QStringLiteral("丁"))};
        const TRecommendSaveOutcome out = SaveRecommendation(header(), rows);
        QVERIFY(!out.ok);
        QCOMPARE(out.message, QStringLiteral("保存失败，本次操作未做任何修改！"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsAppJob")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from B_ArchImport")), 0);
    }

    // Card after card: the card still lying is not added again, nor a
    // number the list holds (in 15 or 18 digits); taken off, it is read anew.
    void cardRows()
    {
        using namespace recommend;
        // AddCardRow returns the index of the new row, or -1 when it adds none. The variable last
        // is passed along from call to call and remembers the card read most recently.
        std::vector<TRecommendRow> rows;
        QString last;
        TCardBaseMsg a, b, young;
        a.code = QStringLiteral("410105198506123017");
        a.name = QStringLiteral("陈晓雯");
        a.validFrom = QStringLiteral("20180502");
        a.validTo = QStringLiteral("长期");
        b.code = QStringLiteral("130102760905152");
        young.code = QStringLiteral("410105201201010011");
        QCOMPARE(AddCardRow(rows, last, a, header()).added, 0);
        // A reader polls the card again and again while it lies there. These passes stand for that
        // polling, and none of them may add a second row.
        for (int pass = 0; pass < 4; ++pass)
            QCOMPARE(AddCardRow(rows, last, a, header()).added, -1);
        QCOMPARE(AddCardRow(rows, last, b, header()).added, 1);
        // By now last holds the other card, so it is the search through the list that refuses this
        // one.
        QCOMPARE(AddCardRow(rows, last, a, header()).added, -1);
        last.clear();   // a failed pass: the card was taken off
        TCardBaseMsg b18 = b;
        // The list got this person from a card with the 15-digit number. The 18-digit form must
        // match it, even though last has just been cleared.
        b18.code = QStringLiteral("130102197609051529");
        QCOMPARE(AddCardRow(rows, last, b18, header()).added, -1);
        // The card is remembered although no row was added for it, so the following passes can
        // recognise it as the same card still lying there.
        QCOMPARE(last, b18.code);
        QCOMPARE(int(rows.size()), 2);
        // A date in eight digits is written out, 20180502 becoming 2018年05月02日, while the word for
        // an unlimited term is kept as it stands.
        QCOMPARE(rows[0].value(QStringLiteral("Effect")), QStringLiteral("2018年05月02日 到 长期"));
        QCOMPARE(rows[0].value(QStringLiteral("ImportCode")), QStringLiteral("B2026-12"));
        young.birthday = QStringLiteral("2012-01-01");
        // The age warning does not block the person: the row is added at index 2 and the clerk is
        // only told.
        const TCardRowOutcome y = AddCardRow(rows, last, young, header());
        QCOMPARE(y.ageWarning, QStringLiteral("身份证号为410105201201010011的人员年龄小于16周岁，请注意！"));
        QCOMPARE(y.birthdayWarning, QString());
        QCOMPARE(y.added, 2);
        QCOMPARE(rows[2].value(QStringLiteral("Birthday")), QStringLiteral("2012-01-01"));
        // a birth date that is no date: said, and left empty
        TCardBaseMsg odd;
        // Month 13 makes the date invalid. The row is added all the same, and its Birthday stays
        // empty instead of being taken from the number, which contains 19850612.
        odd.code = QStringLiteral("410105198506123025");
        odd.birthday = QStringLiteral("1985-13-99");
        const TCardRowOutcome o = AddCardRow(rows, last, odd, header());
        QCOMPARE(o.birthdayWarning, QStringLiteral("身份证号为410105198506123025的人员出生日期“1985-13-99”不是有效日期，请核对！"));
        QCOMPARE(rows[size_t(o.added)].value(QStringLiteral("Birthday")), QString());
    }

    // 更新列 by scope; a column not offered is refused.
    void updateScopes()
    {
        using namespace recommend;
        // Each call gets both the current row 1 and the selected rows 0 and 2; the scope alone
        // decides which of them is used. Hence "0100" for the current row and "1010" for the
        // selection.
        const struct {
            TUpdateScope scope;
            const char* expected;   // per row: 1 set, 0 kept
        } cases[] = {{TUpdateScope::All, "1111"}, {TUpdateScope::Current, "0100"}, {TUpdateScope::Selected, "1010"}};
        for (const auto& c : cases) {
            std::vector<TRecommendRow> rows(4, person(QStringLiteral("410105198506123017"), QStringLiteral("甲")));
            QVERIFY(UpdateColumn(rows, QStringLiteral("HighestEdu"), QStringLiteral("大专"), c.scope, 1, {0, 2}));
            QString got;
            for (const TRecommendRow& r : rows)
                got += r.value(QStringLiteral("HighestEdu")) == QStringLiteral("大专") ? QLatin1Char('1') : QLatin1Char('0');
            QCOMPARE(got, QLatin1String(c.expected));
        }
        std::vector<TRecommendRow> rows(1);
        // The number identifies the person and is not among the columns offered, so the call
        // returns false even for the scope that covers all rows.
        QVERIFY(!UpdateColumn(rows, QStringLiteral("PrsCode"), QStringLiteral("x"), TUpdateScope::All, 0, {}));
    }

    // ---- the pool query and batch update ----

    // 统计方式 供应商: one group per name, rows without one together; the
    // counts add up to the rows found; "不限" is no condition.
    void queryCountsBySupplier()
    {
        using namespace poolquery;
        poolRow(QStringLiteral("410105198506123017"), QStringLiteral("B1"), QString(), QStringLiteral("华信劳务"));
        poolRow(QStringLiteral("410105198506123018"), QStringLiteral("B1"), QString(), QStringLiteral("华信劳务"));
        poolRow(QStringLiteral("410105198506123019"), QStringLiteral("B2"), QString(), QStringLiteral("远航人力"));
        // This row has a NULL supplier and the next one an empty string. The statistics have to
        // put both into the same nameless group.
        poolRow(QStringLiteral("410105198506123020"), QString(), QString(), QString());
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_PrsAppJob (PrsCode,ArchName,Sex) values ('410105198506123021','','女')")));
        TJobInfoQuery q;
        q.sex = QStringLiteral("不限");
        SqlFragment detail, stat;
        // The third argument chooses the statistic, 3 being the one by supplier. The call fills
        // two statements from the same conditions: detail lists the rows and stat counts them.
        QVERIFY(JobInfoSearchSQL(q, {}, 3, &detail, &stat));
        QSqlQuery s(Connection());
        QVERIFY(OpenQuery(s, stat.sql, stat.params));
        QStringList groups;
        int sum = 0;
        while (s.next()) {
            groups << s.value(QStringLiteral("StatName")).toString() + QLatin1Char('=') + s.value(QStringLiteral("PrsCount")).toString();
            sum += s.value(QStringLiteral("PrsCount")).toInt();
        }
        // The order of the groups is compared too, the nameless one first. 2 + 2 + 1 gives 5, the
        // number of rows the detail statement finds, so no row is lost or counted twice by the
        // grouping.
        QCOMPARE(groups, QStringList({"=2", "华信劳务=2", "远航人力=1"}));
        QCOMPARE(sum, GetRecordCount(detail.sql, detail.params));
        // One row was inserted with this sex. It must still be found although the date range has a
        // start and no end.
        q.sex = QStringLiteral("女");
        q.byFrom = QStringLiteral("2026-01-01");   // half a range: no condition
        QVERIFY(JobInfoSearchSQL(q, {}, 1, &detail, &stat));
        QCOMPARE(GetRecordCount(detail.sql, detail.params), 1);
        // No statistic has the number 5, so the call reports false.
        QVERIFY(!JobInfoSearchSQL(q, {}, 5, &detail, &stat));
    }

    // The batch update: every pool row of the number (in 18 digits) changes;
    // the log tells the rows changed, not found and failed apart, with CR LF.
    void batchUpdateAndLog()
    {
        using namespace poolquery;
        batchUpdatePool();
        // The second argument picks the column to write, 3 being HighestEdu. The rows cover a
        // person in two batches, a 15-digit number with blanks around the value, a number the pool
        // lacks, and a row without a number.
        const TPrsInfoOutcome out = UpdatePrsInfo(sheet({{"身份证号码", "学历"},
                                                         {"410105198506123017", "本科"},
                                                         {"130102760905152", " 本科 "},
                                                         {"410105199901019999", "本科"},
                                                         {"", "大专"}}),
                                                  3);
        QVERIFY2(out.failure.isEmpty() && out.refusal.isEmpty(), qPrintable(out.failure + out.refusal));
        // Two sheet rows change three pool rows, because the first number stands in two batches.
        // The fourth pool row is not named in the sheet and keeps its NULL.
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsAppJob where HighestEdu='本科'")), 3);
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsAppJob where HighestEdu is null")), 1);
        QFile log(GetAppPath() + QStringLiteral("ImportPrsInfo.Log"));
        // Opened without the Text flag, because that flag would turn CR LF into LF and hide the
        // line ends being checked.
        QVERIFY(log.open(QIODevice::ReadOnly));
        // Log lines count the data rows from 1, leaving out the header, and show the number as
        // typed, here in 15 digits. The row without a number leaves no line.
        QCOMPARE(QString::fromUtf8(log.readAll()),
                 QStringLiteral("1\t410105198506123017\t学历:本科更新完成\r\n2\t130102760905152\t学历:本科更新完成\r\n"
                                "3\t410105199901019999\t学历:本科未找到此身份证号\r\n"));
        // The message counts sheet rows, not pool rows: 2 updated although three pool rows
        // changed. The row without a number appears in none of the three counts.
        QCOMPARE(out.message, QStringLiteral("成功更新2人，未找到1人，失败0人，请在人才库中查看，并校验导入的正确性\r\n"
                                             ",存在问题的清查看系统日志ImportPrsInfo.Log文件！"));
        // A sheet with nothing but its header is refused.
        QCOMPARE(UpdatePrsInfo(sheet({{"身份证号码"}}), 5).refusal, QStringLiteral("导入内容不能为空！"));
    }

    // A row whose update fails is undone alone and logged as failed.
    void batchUpdateRowFailure()
    {
        using namespace poolquery;
        poolRow(QStringLiteral("410105198506123017"), QStringLiteral("B1"));
        poolRow(QStringLiteral("410105198001010012"), QStringLiteral("B1"));
        // Any update that sets Sex to X is refused. The check can be added because both rows are
        // stored with another value.
        QVERIFY(ExecSQLCmd(IsPostgres() ? QStringLiteral("alter table B_PrsAppJob add constraint no_sex check (Sex<>'X')")
                                        : QStringLiteral("create trigger no_sex before update of Sex on B_PrsAppJob when new.Sex='X' "
                                                         "begin select raise(abort, 'refused'); end")));
        // The failing row comes first, so the second one shows that the run goes on. On PostgreSQL
        // a failed statement blocks the transaction it belongs to until something is rolled back,
        // so the failed row has to be undone by itself for the next to succeed.
        const TPrsInfoOutcome out =
            UpdatePrsInfo(sheet({{"身份证号码", "性别"}, {"410105198506123017", "X"}, {"410105198001010012", "女"}}), 1);
        QCOMPARE(out.updated, 1);
        QCOMPARE(out.failed, 1);
        QCOMPARE(out.logLines.first(), QStringLiteral("1\t410105198506123017\t性别:X更新失败"));
        QCOMPARE(text(QStringLiteral("select Sex from B_PrsAppJob where PrsCode='410105198001010012'")), QStringLiteral("女"));
        QCOMPARE(text(QStringLiteral("select Sex from B_PrsAppJob where PrsCode='410105198506123017'")), QStringLiteral("男"));
    }

    // What the rows leave is what updating them one after the other leaves:
    // a number given twice (in either form) keeps its later row's value; a
    // value too long for the column fails on its own row on PostgreSQL (the
    // number keeps its earlier row's value) and is stored on SQLite.
    void batchUpdateLaterRowWinsAndTooLongValue()
    {
        using namespace poolquery;
        batchUpdatePool();
        // Sixty characters exceed the column. PostgreSQL rejects the value, while SQLite does not
        // enforce declared lengths and stores all sixty.
        const QString tooLong = QString(60, QChar(u'硕'));   // HighestEdu holds 50
        // Three numbers come twice. The one in rows 1 and 8 changes its form from 15 to 18 digits,
        // so it is recognised as a repeat only after conversion. An update that gathers rows into
        // groups must keep this order, or an earlier value could overwrite a later one.
        const TPrsInfoOutcome out = UpdatePrsInfo(sheet({{"身份证号码", "学历"},
                                                         {"130102760905152", "大专"},
                                                         {"410105198506123017", "高中"},
                                                         {"", "硕士"},
                                                         {"410105199901019999", "本科"},
                                                         {"410105198506123017", "本科"},
                                                         {"410105198001010012", "博士"},
                                                         {"410105198001010012", tooLong},
                                                         {"130102197609051529", "中专"}}),
                                                  3);
        QVERIFY2(out.failure.isEmpty() && out.refusal.isEmpty(), qPrintable(out.failure + out.refusal));
        const bool pg = IsPostgres();
        // Eight data rows, less the one without a number and the one not found, leave 6 updates.
        // PostgreSQL loses one more to the long value. A number given twice counts twice.
        QCOMPARE(out.updated, pg ? 5 : 6);
        QCOMPARE(out.notFound, 1);
        QCOMPARE(out.failed, pg ? 1 : 0);
        // The numbering jumps from 2 to 4: the row without a number is not logged but still uses
        // up its place, so a log number leads back to the sheet row.
        QCOMPARE(out.logLines, QStringList({QStringLiteral("1\t130102760905152\t学历:大专更新完成"),
                                            QStringLiteral("2\t410105198506123017\t学历:高中更新完成"),
                                            QStringLiteral("4\t410105199901019999\t学历:本科未找到此身份证号"),
                                            QStringLiteral("5\t410105198506123017\t学历:本科更新完成"),
                                            QStringLiteral("6\t410105198001010012\t学历:博士更新完成"),
                                            QStringLiteral("7\t410105198001010012\t学历:") + tooLong +
                                                (pg ? QStringLiteral("更新失败") : QStringLiteral("更新完成")),
                                            QStringLiteral("8\t130102197609051529\t学历:中专更新完成")}));
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsAppJob where PrsCode='410105198506123017' and HighestEdu='本科'")), 2);
        QCOMPARE(text(QStringLiteral("select HighestEdu from B_PrsAppJob where PrsCode='130102197609051529'")), QStringLiteral("中专"));
        // On PostgreSQL the failure of row 7 must undo that row alone and leave the value row 6
        // wrote.
        QCOMPARE(text(QStringLiteral("select HighestEdu from B_PrsAppJob where PrsCode='410105198001010012'")),
                 pg ? QStringLiteral("博士") : tooLong);
    }

    // ---- batches and fees ----

    // A fee raises the paid total in the database and recomputes the
    // arrears; the refusals in their order; 当前欠费的 lists the batch.
    void feeRegistration()
    {
        using namespace archfees;
        batchRow(QStringLiteral("B2026-12"), QStringLiteral("P00001"), QStringLiteral("480.00"), QStringLiteral("120.50"));
        // Each case breaks one rule. An empty amount and a zero in either spelling count as not
        // entered, while a decimal comma or a third decimal place counts as not a number. The
        // supplier is judged by its number: the first case has a name and is still refused.
        const struct {
            TFeeInput in;
            const char* message;
        } refusals[] = {{{"", "华信劳务", "B2026-12", "报名费", "200.25"}, "请选择要收费的供应商及批次！"},
                        {{"P00001", "华信劳务", "B2026-12", "", "200.25"}, "请选择收费类型！"},
                        {{"P00001", "华信劳务", "B2026-12", "报名费", ""}, "请输入收费金额！"},
                        {{"P00001", "华信劳务", "B2026-12", "报名费", "0"}, "请输入收费金额！"},
                        {{"P00001", "华信劳务", "B2026-12", "报名费", "0.00"}, "请输入收费金额！"},
                        {{"P00001", "华信劳务", "B2026-12", "报名费", "12,5"}, "收费金额必须是数字！"},
                        {{"P00001", "华信劳务", "B2026-12", "报名费", "1.005"}, "收费金额必须是数字！"},
                        // no negative fee, no exponent
                        {{"P00001", "华信劳务", "B2026-12", "报名费", "-5"}, "收费金额必须是数字！"},
                        {{"P00001", "华信劳务", "B2026-12", "报名费", "1e3"}, "收费金额必须是数字！"}};
        for (const auto& r : refusals) {
            const TFeeOutcome out = RegisterFee(r.in);
            QVERIFY(!out.ok);
            QCOMPARE(out.message, QString::fromUtf8(r.message));
        }
        QCOMPARE(count(QStringLiteral("select count(*) from B_ArchFee")), 0);
        // another clerk registered 50.00 meanwhile, through his own connection
        {
            const QString name = QStringLiteral("second_clerk");
            QString err;
            QVERIFY2(OpenConnection(name, db->connectionString(), 10, &err), qPrintable(err));
            {
                // The inner braces end the query, and with it its hold on the connection, before
                // the connection is removed; Qt warns about a connection still in use otherwise.
                // The update changes FeeNum only, so the stored arrears are out of date when the
                // fee is registered.
                QSqlQuery q(QSqlDatabase::database(name));
                QVERIFY(q.exec(QStringLiteral("update B_ArchImport set FeeNum=coalesce(FeeNum,0)+50.00 where ImportCode='B2026-12'")));
            }
            QSqlDatabase::database(name).close();
            QSqlDatabase::removeDatabase(name);
        }
        const TFeeOutcome out = RegisterFee({"P00001", "华信劳务", "B2026-12", "报名费", "200.25"});
        QVERIFY2(out.ok, qPrintable(out.message));
        QCOMPARE(out.message, QStringLiteral("收费登记完成！"));
        // 120.50 + 50.00 + 200.25 = 370.75, and 480.00 - 370.75 = 109.25. A total read earlier and
        // written back would lose the other clerk's 50.00 and give 320.75.
        QCOMPARE(money(QStringLiteral("select FeeNum from B_ArchImport")), QStringLiteral("370.75"));
        QCOMPARE(money(QStringLiteral("select DiffFeeNum from B_ArchImport")), QStringLiteral("109.25"));
        QCOMPARE(money(QStringLiteral("select FeeNum from B_ArchFee where FeeType='报名费' and ImportCode='B2026-12'")),
                 QStringLiteral("200.25"));
        // The third argument limits the list to batches that still owe something, and 109.25 is
        // open here.
        const SqlFragment owing = BatchSearchSQL(QString(), QString(), true, {});
        QCOMPARE(GetRecordCount(owing.sql, owing.params), 1);
    }

    // A failure in the increment takes the fee row with it.
    void feeFailureWritesNothing()
    {
        using namespace archfees;
        ScriptedMessages msgs;
        batchRow(QStringLiteral("B2026-12"), QStringLiteral("P00001"), QStringLiteral("480.00"), QStringLiteral("120.50"));
        // The stored 120.50 satisfies the check, but adding 200.25 gives 320.75 and breaks it. The
        // SQLite trigger refuses any update of FeeNum. The batch row must be in place before this.
        QVERIFY(ExecSQLCmd(IsPostgres() ? QStringLiteral("alter table B_ArchImport add constraint no_fee check (FeeNum<300)")
                                        : QStringLiteral("create trigger no_fee before update of FeeNum on B_ArchImport "
                                                         "begin select raise(abort, 'refused'); end")));
        const TFeeOutcome out = RegisterFee({"P00001", "华信劳务", "B2026-12", "中介费", "200.25"});
        QVERIFY(!out.ok);
        QCOMPARE(out.message, QStringLiteral("收费登记失败，本次操作未做任何修改！"));
        // The fee row and the raised total belong to one transaction: an entry left here without
        // the increase would make the two tables disagree.
        QCOMPARE(count(QStringLiteral("select count(*) from B_ArchFee")), 0);
        QCOMPARE(money(QStringLiteral("select FeeNum from B_ArchImport")), QStringLiteral("120.50"));
    }

    // Receivables: administrators only; amounts must be numbers; the
    // arrears of every batch recomputed.
    void receivables()
    {
        using namespace archfees;
        // This batch starts with a payment but no amount due. The second batch has neither and
        // shows that a recomputation treats both NULLs as zero.
        batchRow(QStringLiteral("B1"), QStringLiteral("P00001"), QString(), QStringLiteral("100.00"));
        batchRow(QStringLiteral("B2"), QStringLiteral("P00001"));
        const QVariant id = GetValue(QStringLiteral("select ID from B_ArchImport where ImportCode='B1'"));
        OperatorInfo.IfAdmin = QStringLiteral("0");
        // Without administrator rights the call fails and the amount stays NULL. The check uses
        // isNull because a stored 0 would also be a change.
        QVERIFY(!SaveReceivables({{id, QStringLiteral("300")}}).ok);
        QVERIFY(GetValue(QStringLiteral("select ShouldFeeNum from B_ArchImport where ID=?"), {id}).isNull());
        OperatorInfo.IfAdmin = QStringLiteral("1");
        for (const char* wrong : {"abc", "-300", "3e2", "300.001"})
            QCOMPARE(SaveReceivables({{id, QString::fromLatin1(wrong)}}).message,
                     QStringLiteral("应收金额“%1”必须是数字！").arg(QLatin1String(wrong)));
        // The limit itself is refused, so 99999999.99 is the largest amount with two decimals that
        // fits below it. The message quotes the text as entered.
        for (const char* wrong : {"100000000", "99999999999999"})
            QCOMPARE(SaveReceivables({{id, QString::fromLatin1(wrong)}}).message,
                     QStringLiteral("应收金额“%1”不能大于或等于100000000").arg(QLatin1String(wrong)));
        QVERIFY(GetValue(QStringLiteral("select ShouldFeeNum from B_ArchImport where ID=?"), {id}).isNull());
        const TFeeOutcome out = SaveReceivables({{id, QStringLiteral("300.10")}});
        QVERIFY2(out.ok, qPrintable(out.message));
        // 300.10 - 100.00 = 200.10. The second batch was not in the list passed in, and its
        // arrears come out as 0.00.
        QCOMPARE(money(QStringLiteral("select DiffFeeNum from B_ArchImport where ImportCode='B1'")), QStringLiteral("200.10"));
        QCOMPARE(money(QStringLiteral("select DiffFeeNum from B_ArchImport where ImportCode='B2'")), QStringLiteral("0.00"));
    }

    // The recount covers every batch the list shows, from the pool and the
    // applications; other job types count in the totals only.
    void recount()
    {
        using namespace archfees;
        batchRow(QStringLiteral("B1"), QStringLiteral("P00001"));
        batchRow(QStringLiteral("B2"), QStringLiteral("P00002"));
        batchRow(QStringLiteral("B3"), QStringLiteral("P00003"));
        poolRow(QStringLiteral("410105198506123017"), QStringLiteral("B1"), QStringLiteral("中介"));
        poolRow(QStringLiteral("410105198506123018"), QStringLiteral("B1"), QStringLiteral("中介"));
        poolRow(QStringLiteral("410105198506123019"), QStringLiteral("B1"), QStringLiteral("劳务派遣"));
        poolRow(QStringLiteral("410105198506123020"), QStringLiteral("B2"), QStringLiteral("小时工"));
        poolRow(QStringLiteral("410105198506123021"), QStringLiteral("B3"), QStringLiteral("中介"));
        // Two applications in batch B1, one passed and one not, with different job types. This
        // keeps the passed count apart from the number of applications.
        for (const auto& [prsId, pass1, jobType] : {std::tuple{"1", "1", "中介"}, std::tuple{"2", "0", "劳务派遣"}})
            QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_AppJob (PrsID,JobID,ImportCode,Pass1,JobType) values (?,?,?,?,?)"),
                               {QLatin1String(prsId), QStringLiteral("J1"), QStringLiteral("B1"), QLatin1String(pass1),
                                QString::fromUtf8(jobType)}));
        // A stale count on a batch without applications. The recount has to set it to 0 and not
        // skip the batch for want of matching rows.
        QVERIFY(ExecSQLCmd(QStringLiteral("update B_ArchImport set PrsCount=9 where ImportCode='B2'")));
        QString error;
        // The recount takes the list's own search as its scope. The text B matches all three
        // batches and the extra condition takes B3 out, so B3 must stay untouched although it has
        // a pool row.
        QVERIFY2(RecountBatches(BatchSearchSQL(QStringLiteral("B"), QString(), false,
                                               {QStringLiteral("ImportCode<>?"), {QStringLiteral("B3")}}),
                                &error),
                 qPrintable(error));
        // Joins six counters into one string: sent in total and by the two job types, then
        // applications, then passed in total and for the first type. The casts turn the numbers
        // into text for the || operator. A counter still NULL makes the whole string NULL, so it
        // cannot pass for a zero.
        auto counts = [](const char* batch) {
            return text(QStringLiteral("select %1 from B_ArchImport where ImportCode=?")
                            .arg(QStringLiteral("cast(SendPrsCount as varchar(9))||'/'||cast(ZJSendPrsCount as varchar(9))||'/'||"
                                                "cast(PQSendPrsCount as varchar(9))||' '||cast(PrsCount as varchar(9))||' '||"
                                                "cast(Pass1Count as varchar(9))||'/'||cast(ZJPass1Count as varchar(9))")),
                        {QLatin1String(batch)});
        };
        // Three pool rows, two of one type and one of the other, give 3/2/1. There are 2
        // applications, and the single pass is of the first type, hence 1/1.
        QCOMPARE(counts("B1"), QStringLiteral("3/2/1 2 1/1"));
        // The one pool row has a third job type, so it counts in the total but in neither of the
        // two type columns.
        QCOMPARE(counts("B2"), QStringLiteral("1/0/0 0 0/0"));
        QVERIFY(GetValue(QStringLiteral("select SendPrsCount from B_ArchImport where ImportCode='B3'")).isNull());
    }
};

// The class is declared in a source file, so the meta-object code generated for it is included
// after it, where the class is already known.
CORVANE_TEST_MAIN(TestSupplierBatches)
#include "test_supplier_batches.moc"
