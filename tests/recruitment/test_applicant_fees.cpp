/*
 * Drives the applicant fee functions and the recruitment query builders against a database made
 * anew for each test slot. The fee tests write through registerFee and confirm, and read the
 * outcome back with row, text and count. The fee functions work on rows or ticks read earlier, so
 * a test reads the row again after a step, or keeps an old one on purpose to play a clerk whose
 * screen is out of date. The query tests insert their own rows, fill a query struct, and compare
 * the built statement's row count or its lines as text. The slots share the db member and the
 * global OperatorInfo, and init sets both.
 */
#include "foundation/data_module.h"
#include "foundation/decimal.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "recruitment/logic/applicant_fees.h"
#include "recruitment/logic/recruit_queries.h"
#include "test_support.h"

#include <QSqlDatabase>
#include <QSqlQuery>

// Applicant fees from registration to refund, each step only from its
// starting state; the three recruitment queries over applications and fees.
class TestApplicantFees : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    // The default handed in is an empty QString, so a statement that yields no value compares as
    // empty text.
    static QString text(const QString& sql, const SqlParams& p = {}) { return GetFieldValue(sql, p, QString()); }
    static int count(const QString& sql, const SqlParams& p = {}) { return GetValue(sql, p).toInt(); }

    // Plays another clerk: runs one statement on a connection of its own, so the change reaches
    // the tables without passing through the fee functions or the connection they use.
    void fromSecondConnection(const QString& sql, const SqlParams& params = {})
    {
        const QString name = QStringLiteral("second_clerk");
        {
            // This scope has to end before the connection is removed: Qt keeps a connection in use
            // while a QSqlQuery on it is alive, and removeDatabase would then warn and leave that
            // query unusable.
            QString err;
            QVERIFY2(OpenConnection(name, db->connectionString(), 10, &err), qPrintable(err));
            QSqlQuery q(QSqlDatabase::database(name));
            QVERIFY(q.prepare(sql));
            // Values bind by position, so params must follow the order of the question marks in
            // sql.
            for (const QVariant& v : params)
                q.addBindValue(v);
            QVERIFY2(q.exec(), qPrintable(sql));
        }
        // The handle is a temporary that dies with this statement, so none is left when the next
        // line removes the name. Removing it lets a test call this helper again under the same
        // name, as changedMeanwhile does.
        QSqlDatabase::database(name).close();
        QSqlDatabase::removeDatabase(name);
    }
    // Only the person's ID varies. JA0001 and JA0002 therefore share a vacancy, a name and an
    // identity number, and a test that tells them apart does so by PrsID alone.
    static appfees::TFeeApplication app(const QString& prsId = QStringLiteral("JA0001"))
    {
        return {QStringLiteral("J0001"), prsId, QStringLiteral("王海燕"), QStringLiteral("130102197609051529")};
    }
    // Goes the way of the registration form: the check parses the amount text into value, and only
    // an accepted amount is written. A refusal comes back as a failed outcome, so callers compare
    // message the same way whichever of the two steps refused.
    static appfees::TFeeOutcome registerFee(const QString& type, const QString& amount, const QString& prsId = QStringLiteral("JA0001"))
    {
        Decimal value;
        const QString refusal = appfees::CheckFeeRegistration(app(prsId), type, amount, &value);
        if (!refusal.isEmpty())
            return {false, refusal, QStringLiteral("警告")};
        return appfees::RegisterFee(app(prsId), type, value);
    }
    // Reads the fee's present flags from the database as the snapshot that RefundRefusal,
    // RefundQuestion and RegisterRefund take. It uses the first match only, which suffices because
    // a person has at most one fee of a type. With no match the row stays as constructed.
    static appfees::TFeeRow row(const QString& type, const QString& prsId = QStringLiteral("JA0001"))
    {
        QSqlQuery q(Connection());
        appfees::TFeeRow r;
        // The selected columns must stay in the member order of TFeeRow, because the row is filled
        // by position below. Six of the seven are texts, so two swapped flags would still compile.
        if (OpenQuery(q, QStringLiteral("select ID,PrsName,FeeType,BoolFactRecv,BoolBack,BoolFactBack,BoolToCW from B_AppJobFee "
                                        "where PrsID=? and FeeType=?"),
                      {prsId, type})
            && q.next())
            r = {q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                 q.value(4).toString(), q.value(5).toString(), q.value(6).toString()};
        return r;
    }
    // Confirms the given fees in one call, as ticked rows of a tab. All of them go in together,
    // which lets changedMeanwhile see what one stale row does to the others.
    static appfees::TFeeOutcome confirm(appfees::TFeeTab tab, std::initializer_list<qint64> ids)
    {
        std::vector<appfees::TFeeTick> ticks;
        for (qint64 id : ids)
            ticks.push_back({id, QStringLiteral("王海燕")});
        return appfees::ConfirmFees(tab, ticks);
    }
    // Counts by stepping through the result, which works on any driver, whether or not it reports
    // a result size. A statement that does not open counts as 0 rows.
    static int rows(const SqlFragment& f)
    {
        QSqlQuery q(Connection());
        int n = 0;
        if (OpenQuery(q, f.sql, f.params))
            while (q.next())
                ++n;
        return n;
    }
    // The rows of a statement as "a/b/c" texts.
    static QStringList lines(const SqlFragment& f, int columns)
    {
        // Callers sort the result before comparing when it holds several lines, since the order of
        // groups is not part of what they test.
        QSqlQuery q(Connection());
        QStringList out;
        if (OpenQuery(q, f.sql, f.params))
            while (q.next()) {
                QStringList cells;
                for (int i = 0; i < columns; ++i) {
                    // numbers as money without empty decimals, whatever the engine's type
                    const Decimal d = MoneyFromVariant(q.value(i));
                    // A value that reads as money gets two decimals and then loses a plain ".00":
                    // 300 becomes "300.00" and then "300", while 320.75 stays as it is. Counts
                    // pass the same way, so 3 gives "3". Anything else, such as P00001, is taken
                    // as text.
                    QString cell = d.isValid() ? d.toString(2) : VariantToText(q.value(i));
                    if (d.isValid() && cell.endsWith(QLatin1String(".00")))
                        cell.chop(3);
                    cells << cell;
                }
                out << cells.join(QLatin1Char('/'));
            }
        return out;
    }

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        // The operator is global, so it is reset before the name is set; otherwise fields left by
        // an earlier slot would carry over. The name set here is what the tests expect in
        // ByOprName, FactRecvByOprName and FactBackByOprName.
        OperatorInfo = TOperatorInfo();
        OperatorInfo.OprName = QStringLiteral("李文员");
    }
    void cleanup() { db.reset(); }

    // The registration's refusals in order; one fee per type, also after its refund.
    void registration()
    {
        // Person, type, missing or zero amount, number format and size are covered in that order.
        // 0.00 counts as no amount, and 150.005 is refused for its third decimal. The last case
        // has 17 digits, one more than the 16 allowed.
        const struct {
            const char* prsId;
            const char* type;
            const char* amount;
            const char* message;
        } cases[] = {{"", "报名费", "150", "请选择要收费的人员！"},
                     {"JA0001", "", "150", "请选择收费类型！"},
                     {"JA0001", "报名费", "", "请输入收费金额！"},
                     {"JA0001", "报名费", "0", "请输入收费金额！"},
                     {"JA0001", "报名费", "0.00", "请输入收费金额！"},
                     {"JA0001", "报名费", "12,5", "收费金额必须是数字！"},
                     {"JA0001", "报名费", "150.005", "收费金额必须是数字！"},
                     // no negative fee, no exponent
                     {"JA0001", "报名费", "-5", "收费金额必须是数字！"},
                     {"JA0001", "报名费", "1e3", "收费金额必须是数字！"},
                     // a pasted identity number: too large, named
                     {"JA0001", "报名费", "123456789012345678", "收费金额的值'123456789012345678'超出范围（最多 16 位整数）"},
                     {"JA0001", "报名费", "12345678901234567", "收费金额的值'12345678901234567'超出范围（最多 16 位整数）"}};
        for (const auto& c : cases) {
            Decimal amount;
            QCOMPARE(appfees::CheckFeeRegistration(app(QString::fromUtf8(c.prsId)), QString::fromUtf8(c.type),
                                                   QString::fromUtf8(c.amount), &amount),
                     QString::fromUtf8(c.message));
        }
        appfees::TFeeOutcome out = registerFee(QStringLiteral("报名费"), QStringLiteral("150.00"));
        QVERIFY2(out.ok, qPrintable(out.message));
        QCOMPARE(out.message, QStringLiteral("收费登记完成！"));
        // Compared as a number, because the text of a stored amount may be 150 or 150.00 depending
        // on the database engine.
        QCOMPARE(text(QStringLiteral("select FeeNum from B_AppJobFee")).toDouble(), 150.0);
        QCOMPARE(text(QStringLiteral("select PrsName||'/'||PrsCode||'/'||ByOprName from B_AppJobFee")),
                 QStringLiteral("王海燕/130102197609051529/李文员"));
        const QString twice = QStringLiteral("当前人员费用类型为：'报名费'的费用已经收取，不能重复收取！");
        QCOMPARE(registerFee(QStringLiteral("报名费"), QStringLiteral("80")).message, twice);
        // registered meanwhile by another clerk: the transaction's own test refuses it
        QCOMPARE(appfees::RegisterFee(app(), QStringLiteral("报名费"), Decimal::fromString(QStringLiteral("80"))).message, twice);
        // A second type for the same person and the same type for a second person both pass, so a
        // fee is taken only for the pair of person and type.
        QVERIFY(registerFee(QStringLiteral("中介费"), QStringLiteral("300.00")).ok);
        QVERIFY(registerFee(QStringLiteral("报名费"), QStringLiteral("150"), QStringLiteral("JA0002")).ok);
        // after collection and refund the type stays taken
        const qint64 id = row(QStringLiteral("报名费")).id;
        QVERIFY(confirm(appfees::TFeeTab::Collect, {id}).ok);
        // The row is read again here because RegisterRefund needs a snapshot that already shows
        // the collection made on the line before.
        QVERIFY(appfees::RegisterRefund(row(QStringLiteral("报名费"))).ok);
        QVERIFY(confirm(appfees::TFeeTab::Refund, {id}).ok);
        QCOMPARE(registerFee(QStringLiteral("报名费"), QStringLiteral("150")).message, twice);
        // Three rows are the two types of JA0001 and the one of JA0002. The refused attempts,
        // including the one straight through RegisterFee, left nothing behind.
        QCOMPARE(count(QStringLiteral("select count(*) from B_AppJobFee")), 3);

        bool ok = false;
        // The return value says whether there are fees, and ok is a separate answer: it starts
        // false, must be set by the first call, and stays true for J0002, where the answer is
        // simply no.
        QVERIFY(appfees::HasApplicantFees(QStringLiteral("J0001"), QStringLiteral("JA0001"), &ok));
        QVERIFY(ok);
        QVERIFY(!appfees::HasApplicantFees(QStringLiteral("J0002"), QStringLiteral("JA0001"), &ok));
        QVERIFY(ok);
    }

    // The fee moves registered -> collected -> refund registered -> refunded;
    // each tab lists the rows awaiting its confirmation.
    void lifecycle()
    {
        ScriptedMessages msgs;
        QVERIFY(registerFee(QStringLiteral("报名费"), QStringLiteral("150")).ok);
        // Ends inside the quotation: the opening quote and the type are here, and each tail below
        // starts with the closing quote.
        const QString head = QStringLiteral("当前人员费用类型为：'报名费");
        QCOMPARE(appfees::RefundRefusal(row(QStringLiteral("报名费"))), head + QStringLiteral("'的费用还没有做实际收费，不能做此登记！"));
        QCOMPARE(rows(appfees::FeeInOutSql(appfees::TFeeTab::Collect)), 1);
        QCOMPARE(rows(appfees::FeeInOutSql(appfees::TFeeTab::Refund)), 0);
        // The same row goes through all the steps, so one ID serves both tabs; only its flags
        // change.
        const qint64 id = row(QStringLiteral("报名费")).id;
        appfees::TFeeOutcome out = confirm(appfees::TFeeTab::Collect, {id});
        QVERIFY(out.ok);
        QCOMPARE(out.message, QStringLiteral("收费完成！"));
        QCOMPARE(text(QStringLiteral("select BoolFactRecv||'/'||FactRecvByOprName from B_AppJobFee")), QStringLiteral("1/李文员"));
        // The date is the day of the run, so only its presence is tested.
        QVERIFY(!text(QStringLiteral("select FactRecvDate from B_AppJobFee")).isEmpty());
        QCOMPARE(rows(appfees::FeeInOutSql(appfees::TFeeTab::Collect)), 0);

        // An empty text means that the refund may be registered. Collection is what opened this
        // step.
        QCOMPARE(appfees::RefundRefusal(row(QStringLiteral("报名费"))), QString());
        QCOMPARE(appfees::RefundQuestion(row(QStringLiteral("报名费"))), QStringLiteral("确定要要对'王海燕'的'报名费'进行退费登记吗？"));
        out = appfees::RegisterRefund(row(QStringLiteral("报名费")));
        QVERIFY(out.ok);
        QCOMPARE(out.message, QStringLiteral("退费登记完成！"));
        QCOMPARE(rows(appfees::FeeInOutSql(appfees::TFeeTab::Refund)), 1);
        QCOMPARE(appfees::RefundRefusal(row(QStringLiteral("报名费"))), head + QStringLiteral("'的费用已经做过退费登记，不能重复操作！"));
        // Confirming under the Refund tab works now because the refund was registered above; the
        // tab listed no row before that.
        QVERIFY(confirm(appfees::TFeeTab::Refund, {id}).ok);
        QCOMPARE(rows(appfees::FeeInOutSql(appfees::TFeeTab::Refund)), 0);
        QCOMPARE(text(QStringLiteral("select BoolFactBack||'/'||FactBackByOprName from B_AppJobFee")), QStringLiteral("1/李文员"));
        // Questions, refusals and results came back as texts, so no message may have been shown on
        // the way.
        QCOMPARE(msgs.count(), 0);
    }

    // The refund refusals in their order, by the row's flags.
    void refundRefusals()
    {
        const QString head = QStringLiteral("当前人员费用类型为：'中介费");
        // Flags after the deciding one are left at 1 on purpose, so that only the right order of
        // tests gives the expected text. In the first row everything is set but recv, and the
        // answer must still be "not collected". An empty flag counts like 0.
        const struct {
            const char *recv, *back, *factBack, *toCW, *tail;
        } cases[] = {{"0", "1", "1", "1", "'的费用还没有做实际收费，不能做此登记！"},
                     {"", "", "", "", "'的费用还没有做实际收费，不能做此登记！"},
                     {"1", "1", "1", "1", "'的费用已经做过退费登记，不能重复操作！"},
                     {"1", "0", "1", "1", "'的费用已经退费，不能做此操作！"},
                     {"1", "0", "0", "1", "'的费用已经上缴至财务，不能做此登记！"},
                     {"1", "0", "0", "0", ""}};
        for (const auto& c : cases) {
            // The row is built by hand and nothing is stored, so the refusal must come from the
            // flags passed in. The flags are plain digits and fit QLatin1String; the tail is
            // Chinese and has to be read as UTF-8.
            appfees::TFeeRow r{1, QStringLiteral("王海燕"), QStringLiteral("中介费"), QLatin1String(c.recv), QLatin1String(c.back),
                               QLatin1String(c.factBack), QLatin1String(c.toCW)};
            const QString tail = QString::fromUtf8(c.tail);
            // An empty tail stands for no refusal at all, so the head is dropped as well.
            QCOMPARE(appfees::RefundRefusal(r), tail.isEmpty() ? QString() : head + tail);
        }
    }

    // A row another clerk changed meanwhile: nothing written, the row named.
    void changedMeanwhile()
    {
        ScriptedMessages msgs;
        QVERIFY(registerFee(QStringLiteral("报名费"), QStringLiteral("150")).ok);
        QVERIFY(registerFee(QStringLiteral("中介费"), QStringLiteral("300")).ok);
        const qint64 a = row(QStringLiteral("报名费")).id, b = row(QStringLiteral("中介费")).id;
        // b is collected behind the back of the coming confirmation, while a is still open.
        fromSecondConnection(QStringLiteral("update B_AppJobFee set BoolFactRecv='1',FactRecvByOprName='赵会计' where ID=?"), {b});
        const appfees::TFeeOutcome out = confirm(appfees::TFeeTab::Collect, {a, b});
        QVERIFY(!out.ok);
        QCOMPARE(out.message, QStringLiteral("王海燕的记录已被他人处理，本次操作未做任何修改！"));
        // The one collected row is b, marked by the other clerk. Were a written before b was found
        // changed and then kept, this would be 2.
        QCOMPARE(count(QStringLiteral("select count(*) from B_AppJobFee where BoolFactRecv='1'")), 1);

        // the refund registration seen on a collected row that finance took meanwhile
        const appfees::TFeeRow seen = row(QStringLiteral("中介费"));
        // The snapshot shows a collected fee without a refund or a handover, so the check on flags
        // alone passes. The refusal two lines on must come from RegisterRefund comparing with the
        // stored row.
        QCOMPARE(appfees::RefundRefusal(seen), QString());
        fromSecondConnection(QStringLiteral("update B_AppJobFee set BoolToCW='1' where ID=?"), {b});
        QCOMPARE(appfees::RegisterRefund(seen).message, QStringLiteral("王海燕的记录已被他人处理，本次操作未做任何修改！"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_AppJobFee where BoolBack='1'")), 0);
    }

    // The applicant fee query: collected fees not refunded, a registered but
    // unconfirmed refund still counted; grouped by type; the vacancy's
    // requirements tested through the vacancy.
    void feeQuery()
    {
        // The requirement 大专 is stored on the vacancy alone; the applications below are inserted
        // without it. A match on eduNeed can therefore come only through the JobID they share.
        ExecSQLCmd(QStringLiteral("insert into b_jobinfo (JobID,UnitID,UnitName,WorkStation,JobType,EduNeed) values "
                                  "('J0001','U00031','华北钢构','焊工','劳务派遣','大专')"));
        for (const char* p : {"JA0001", "JA0002", "JA0003"})
            ExecSQLCmd(QStringLiteral("insert into B_AppJob (JobID,PrsID,prsname,UnitName,WorkStation,JobType) values "
                                      "('J0001',?,'王海燕','华北钢构','焊工','劳务派遣')"),
                       {QLatin1String(p)});
        QVERIFY(registerFee(QStringLiteral("报名费"), QStringLiteral("150.00"), QStringLiteral("JA0001")).ok);
        QVERIFY(registerFee(QStringLiteral("中介费"), QStringLiteral("300.00"), QStringLiteral("JA0002")).ok);
        QVERIFY(registerFee(QStringLiteral("中介费"), QStringLiteral("80.00"), QStringLiteral("JA0003")).ok);
        QVERIFY(registerFee(QStringLiteral("报名费"), QStringLiteral("20.00"), QStringLiteral("JA0003")).ok);   // not collected
        const qint64 a = row(QStringLiteral("报名费"), QStringLiteral("JA0001")).id;
        const qint64 b = row(QStringLiteral("中介费"), QStringLiteral("JA0002")).id;
        const qint64 c = row(QStringLiteral("中介费"), QStringLiteral("JA0003")).id;
        // Of the four fees, the 20.00 stays uncollected and drops out. After the refunds below, c
        // (80.00) is paid back and drops out too, while b (300.00) has its refund registered but
        // not confirmed and still counts. That leaves a and b, 450.00 together.
        QVERIFY(confirm(appfees::TFeeTab::Collect, {a, b, c}).ok);
        QVERIFY(appfees::RegisterRefund(row(QStringLiteral("中介费"), QStringLiteral("JA0002"))).ok);
        QVERIFY(appfees::RegisterRefund(row(QStringLiteral("中介费"), QStringLiteral("JA0003"))).ok);
        QVERIFY(confirm(appfees::TFeeTab::Refund, {c}).ok);

        recruitquery::TAppFeeQuery q;
        QCOMPARE(rows(recruitquery::AppFeeDetailSql(q)), 2);
        // The grouping is chosen by its position in AppFeeStatEntries. The caption check below
        // fails first if an entry is inserted before it, instead of leaving a puzzling difference
        // in the grouped lines.
        const int byType = 7;
        QCOMPARE(recruitquery::AppFeeStatEntries().at(byType).caption, QStringLiteral("收费类型"));
        QStringList byTypes = lines(recruitquery::AppFeeGroupSql(q, byType), 3);
        // QString sorts by code unit, so 中 (U+4E2D) comes before 报 (U+62A5), and the expected list
        // is written in that order.
        byTypes.sort();
        QCOMPARE(byTypes, (QStringList{QStringLiteral("中介费/1/300"), QStringLiteral("报名费/1/150")}));
        // Sums the grouped amounts by wrapping the statement as a subquery: 300 + 150. Only the
        // sql part is used and no parameters are passed on, which works because q has no
        // conditions yet.
        QCOMPARE(MoneyFromVariant(GetValue(QStringLiteral("select sum(Feenum) from (") + recruitquery::AppFeeGroupSql(q, byType).sql
                                           + QStringLiteral(") t")))
                     .toString(2),
                 QStringLiteral("450.00"));
        q.eduNeed = QStringLiteral("大专");
        QCOMPARE(rows(recruitquery::AppFeeDetailSql(q)), 2);
        q.eduNeed = QStringLiteral("本科");
        QCOMPARE(rows(recruitquery::AppFeeDetailSql(q)), 0);
        q.eduNeed.clear();
        // The day is taken from the stored row, not from the clock, so a run that crosses midnight
        // still compares with the right date. The first ten characters are the yyyy-MM-dd part.
        const QDate today = QDate::fromString(text(QStringLiteral("select FactRecvDate from B_AppJobFee where ID=?"), {a}).left(10),
                                              Qt::ISODate);
        q.factRecv = {today.addDays(1), QDate()};   // a from-date alone adds nothing
        QCOMPARE(rows(recruitquery::AppFeeDetailSql(q)), 2);
        // With both ends set the range applies. It starts the day after the collection, so both
        // fees fall outside.
        q.factRecv = {today.addDays(1), today.addDays(2)};
        QCOMPARE(rows(recruitquery::AppFeeDetailSql(q)), 0);
    }

    // The application query: stage counts per post and in total, 未通过
    // taking null as not passed, typed values bound.
    void applicationQuery()
    {
        const struct {
            // nullptr stands for an SQL null. The second and third welders differ in just that:
            // one is marked 0, the other was never judged.
            const char *post, *p1, *p2, *p3, *ok, *batch;
        } apps[] = {{"焊工", "1", "1", "1", "1", "B1"}, {"焊工", "1", "0", "0", "0", nullptr}, {"焊工", nullptr, nullptr, nullptr, nullptr, nullptr},
                    {"电工", "0", "0", "0", nullptr, "B1"}};
        int n = 0;
        for (const auto& a : apps) {
            // A QVariant made from a type alone is null and binds as SQL null, whereas an empty
            // QString could be stored as empty text.
            auto v = [](const char* s) { return s ? QVariant(QString::fromUtf8(s)) : QVariant(QMetaType(QMetaType::QString)); };
            ExecSQLCmd(QStringLiteral("insert into B_AppJob (JobID,PrsID,prsname,WorkStation,JobType,Pass1,Pass2,Pass3,succeed,"
                                      "ImportCode,ByTime) values ('J1',?,'某人',?,'劳务派遣',?,?,?,?,?,'2026-12-01')"),
                       {QStringLiteral("JA%1").arg(++n), v(a.post), v(a.p1), v(a.p2), v(a.p3), v(a.ok), v(a.batch)});
        }
        recruitquery::TAppJobQuery q;
        // The columns are the post, its applications and the four stage counts. 焊工 has three
        // applications, two with p1 at 1 and one with each of the other marks, hence 3/2/1/1/1. 电工
        // has only zeros and a null, hence 1/0/0/0/0.
        QStringList byPost = lines(recruitquery::AppJobGroupSql(q, {}, recruitquery::kAppJobStatDefault), 6);
        byPost.sort();
        QCOMPARE(byPost, (QStringList{QStringLiteral("焊工/3/2/1/1/1"), QStringLiteral("电工/1/0/0/0/0")}));
        QCOMPARE(lines(recruitquery::AppJobTotalSql(q, {}), 5), QStringList{QStringLiteral("4/2/1/1/1")});
        QCOMPARE(lines(recruitquery::AppJobGroupSql(q, {}, 4), 2).size(), 2);   // by batch: those without one together, B1
        // Three rows are one 0 and two nulls. With the single 通过 below they make up all four
        // applications, so none falls between the two choices.
        q.succeed = QStringLiteral("未通过");
        QCOMPARE(rows(recruitquery::AppJobDetailSql(q, {})), 3);
        q.succeed = QStringLiteral("通过");
        QCOMPARE(rows(recruitquery::AppJobDetailSql(q, {})), 1);
        q = {};
        // Part of a post is enough: 焊 finds the three rows of 焊工.
        q.workStation = QStringLiteral("焊");
        QCOMPARE(rows(recruitquery::AppJobDetailSql(q, {})), 3);
        // A typed percent sign is looked for as itself. Taken as a wildcard it would find all four
        // rows.
        q.workStation = QStringLiteral("%");
        QCOMPARE(rows(recruitquery::AppJobDetailSql(q, {})), 0);
        q = {};
        // The same day at both ends finds the rows of that day, so both bounds are inclusive. The
        // next range starts one day later and finds none.
        q.byTime = {QDate(2026, 12, 1), QDate(2026, 12, 1)};
        QCOMPARE(rows(recruitquery::AppJobDetailSql(q, {})), 4);
        q.byTime = {QDate(2026, 12, 2), QDate(2026, 12, 31)};
        QCOMPARE(rows(recruitquery::AppJobDetailSql(q, {})), 0);
    }

    // The supplier fee query: a batch once per fee, 当前欠费的 restricting
    // the detail only; the registration date bounds both.
    void supplierFeeQuery()
    {
        // The first batch owes 480 - 320.75 = 159.25 and the second owes nothing, so only the
        // first is in arrears.
        ExecSQLCmd(QStringLiteral("insert into B_ArchImport (ImportCode,ArchID,ArchName,ShouldFeeNum,FeeNum,DiffFeeNum) values "
                                  "('B2026-11','P00001','华信劳务',480,320.75,159.25),('B2026-12','P00001','华信劳务',100,100,0)"));
        ExecSQLCmd(QStringLiteral("insert into B_ArchFee (ArchID,ArchName,ImportCode,FeeType,FeeNum,ByTime) values "
                                  "('P00001','华信劳务','B2026-11','报名费',120.50,'2026-11-20'),"
                                  "('P00001','华信劳务','B2026-11','报名费',200.25,'2026-12-02'),"
                                  "('P00001','华信劳务','B2026-12','中介费',100,'2026-12-03')"));
        recruitquery::TArchFeeQuery q;
        QCOMPARE(rows(recruitquery::ArchFeeDetailSql(q)), 3);
        q.inArrears = true;
        // The two payments of batch B2026-11 remain; the fee of B2026-12 goes because its
        // difference is 0.
        QCOMPARE(rows(recruitquery::ArchFeeDetailSql(q)), 2);
        // Built from the same q with inArrears still set, yet the settled batch B2026-12 is
        // listed. The two payments of the first batch are added up: 120.50 + 200.25 = 320.75.
        QStringList stat = lines(recruitquery::ArchFeeStatSql(q), 5);
        stat.sort();
        QCOMPARE(stat, (QStringList{QStringLiteral("P00001/华信劳务/B2026-11/报名费/320.75"),
                                    QStringLiteral("P00001/华信劳务/B2026-12/中介费/100")}));
        q.byTime = {QDate(2026, 12, 1), QDate(2026, 12, 31)};
        // inArrears and the dates apply together here. Of the two payments in arrears only the
        // 200.25 of 2 December lies in the range.
        QCOMPARE(rows(recruitquery::ArchFeeDetailSql(q)), 1);
        // Each batch has one payment in December, so two groups remain although November's is left
        // out.
        QCOMPARE(lines(recruitquery::ArchFeeStatSql(q), 5).size(), 2);
        q = {};
        // As a wildcard the underscore would match both batch codes and give three rows; taken
        // literally it matches none.
        q.importCode = QStringLiteral("B2026-1_");
        QCOMPARE(rows(recruitquery::ArchFeeDetailSql(q)), 0);
    }
};

// Q_OBJECT stands in a source file here, so the moc output has to be included after the class.
CORVANE_TEST_MAIN(TestApplicantFees)
#include "test_applicant_fees.moc"
