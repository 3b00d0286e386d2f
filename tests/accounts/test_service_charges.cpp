// Service charges from the catalogue to the remittance: the catalogue's codes
// and its delete guard, a client's periodic charge spread over its persons,
// collection against an invoice number with the history and the contracted
// service, the invoice stock, remittance lists and the person fee register.
// Every writing step is one transaction that a failure, a refusal or a
// second workstation leaves untouched.
#include "accounts/logic/fee_collect.h"
#include "accounts/logic/service_fee_queries.h"
#include "accounts/logic/fee_register.h"
#include "accounts/logic/fee_remit.h"
#include "accounts/logic/invoices.h"
#include "accounts/logic/prs_fee.h"
#include "accounts/logic/service_types.h"
#include "clients/logic/life_events.h"
#include "foundation/operator_info.h"
#include "stepping_check.h"
#include "test_support.h"

#include <QSqlError>

namespace {

// A failing statement is reported with its SQL, but QVERIFY2 returns from this helper alone: the
// calling test runs on without the row.
void exec(const QString& sql, const SqlParams& p = {})
{
    const SetupRows setup;   // the test's own rows
    QVERIFY2(ExecSQLCmd(sql, p), qPrintable(sql));
}
QString text(const QString& sql, const SqlParams& p = {}) { return VariantToText(GetValue(sql, p)); }
// toInt gives 0 for a null as well, so the queries passed here are count(*) ones, which yield a
// number even on an empty table.
int count(const QString& sql, const SqlParams& p = {}) { return GetValue(sql, p).toInt(); }
// Printing with two places lets amounts be compared as text, whatever number of decimals the
// engine hands back.
QString money(const QString& sql, const SqlParams& p = {}) { return MoneyFromVariant(GetValue(sql, p)).toString(2); }

// Runs a statement on a connection of its own (another workstation).
void elsewhere(const QString& sql, const SqlParams& p = {})
{
    // One fixed name is enough, because the connection is removed again before the next call adds
    // it.
    const QString name = QStringLiteral("other_workstation");
    {
        // The inner block ends the life of both the database handle and the query before
        // removeDatabase, which Qt requires to have no user of the connection left.
        QSqlDatabase other = QSqlDatabase::cloneDatabase(Connection(), name);
        QVERIFY(other.open());
        QSqlQuery q(other);
        q.prepare(sql);
        // Values are bound by position, so their order must be that of the question marks in the
        // SQL.
        for (const QVariant& v : p)
            q.addBindValue(v);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        // The statement is released before the connection closes, so that it holds nothing in the
        // database that the test's own connection goes on using.
        q.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase(name);
}

const QString U = QStringLiteral("U0415");

// The catalogue, a client with 7 persons (one gone) holding 档案 since 202508,
// a personal-agency person holding 档案 since 202509.
void world()
{
    // The name set here is what later checks find in ByOprName and SubmitByOprName, so changing it
    // breaks those comparisons.
    OperatorInfo.OprName = QStringLiteral("王会计");
    OperatorInfo.OprCode = QStringLiteral("0001");
    struct T {
        const char *name, *standard, *cycle, *needUp, *type;
    };
    // The order fixes the codes: the first row becomes S001, 档案 S002, 培训 S005 and 医保代缴 S007, and
    // the tests name them by these codes. A new row belongs at the end, and even there it moves
    // the S008 and the count of 7 expected by the catalogue test. Two rows have needUp set, which
    // the remittance test counts.
    const T types[] = {{"社保代办", "10", "1", "0", "其他"}, {"档案", "45", "1", "0", "档案"},
                       {"养老代缴", "100", "1", "1", "养老"}, {"证明", "5", "0", "0", "其他"},
                       {"培训", "80", "0", "0", "培训"},     {"体检", "60", "0", "0", "其他"},
                       {"医保代缴", "212.50", "0", "1", "养老"}};
    for (const T& t : types) {
        servicetype::ServiceTypeInput in;
        in.name = QString::fromUtf8(t.name);
        in.standard = QString::fromUtf8(t.standard);
        // Wrapping the text in a QByteArray compares its characters; a plain == between two char
        // pointers would compare addresses.
        in.cycle = QByteArray(t.cycle) == "1";
        in.needUp = QByteArray(t.needUp) == "1";
        in.invoiceType = QString::fromUtf8(t.type);
        in.serviceMode = QStringLiteral("共享使用");
        QVERIFY(servicetype::SaveServiceType(in).ok);
    }
    exec(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitState) values (?,?,?)"),
         {U, QStringLiteral("华东机械"), QStringLiteral("正常")});
    // P7 has left, yet the tests expect a new charge to start with all 7 persons. That is why they
    // remove one share by hand to get down to 6.
    for (int i = 1; i <= 7; ++i)
        exec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,PrsCode,UnitID,PrsState) values (?,?,?,?,?)"),
             {QStringLiteral("P%1").arg(i), QStringLiteral("员工%1").arg(i), QStringLiteral("3201011990010100%1").arg(i), U,
              i == 7 ? QStringLiteral("离职") : QStringLiteral("在职")});
    // The last collected month 202508 is the source of the start month 202509 that the client's
    // next 档案 charge proposes.
    exec(QStringLiteral("insert into E_UnitService (UnitID,UnitName,ServiceID,ServiceName,state,Standard,LastStartMonth,"
                        "LastEndMonth,InvoiceType) values (?,?,'S002','档案','正常',45,'202501','202508','档案')"),
         {U, QStringLiteral("华东机械")});
    // This person has no UnitID and so stays out of the client's persons; the client's shares come
    // to 7 and not 8.
    exec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,PrsCode,boolPersonal) values ('G1','李个人','320101198001010011','1')"));
    exec(QStringLiteral("insert into E_PrsService (PrsID,PrsName,ServiceID,ServiceName,state,Standard,LastEndMonth,InvoiceType) "
                        "values ('G1','李个人','S002','档案','正常',45,'202509','档案')"));
}

// Looks the service up in the payer's contracted services or, with contracted false, in the
// others. A service that is not listed gives a default offer with an empty serviceId, and the stop
// test reads that as "no longer offered".
feereg::ServiceOffer offer(const feereg::Payer& payer, const QString& serviceId, bool contracted = true)
{
    const QList<feereg::ServiceOffer> list = contracted ? feereg::ContractedServices(payer) : feereg::OtherServices(payer);
    for (const feereg::ServiceOffer& o : list)
        if (o.serviceId == serviceId)
            return o;
    return {};
}

// Sets only the payer's id and name. Charges and shares start empty and are filled by AddService,
// and payer.personal keeps its default, unlike in the person's test.
feereg::Batch unitBatch()
{
    feereg::Batch b;
    b.payer.id = U;
    b.payer.name = QStringLiteral("华东机械");
    return b;
}

// The client's charge of the story: 档案 202509-202512 over 6 persons, 培训 once.
void registerClientCharges(feereg::Batch& b)
{
    // Adding the contracted service also fills the shares, one for each of the 7 persons, so this
    // has to come before RemoveShare.
    QVERIFY(feereg::AddService(b, offer(b.payer, QStringLiteral("S002"))).ok);
    b.charges[0].endMonth = QStringLiteral("202512");
    Decimal total;
    // The months 202509 to 202512 count as 4, so this first pass gives 4 x 45 x 7 = 1260.
    QVERIFY(feereg::Recalculate(b, &total).ok);
    // Removing a share lowers the person count at once but leaves the amount alone; the second
    // Recalculate below brings it to 4 x 45 x 6 = 1080.
    feereg::RemoveShare(b, 0);
    QVERIFY(feereg::AddService(b, offer(b.payer, QStringLiteral("S005"), false)).ok);
    QVERIFY(feereg::Recalculate(b, &total).ok);
    // 1080 for 档案 and 80 for 培训, which is charged once and not once per person. A mismatch here
    // ends this helper but not the test that called it.
    QCOMPARE(total.toString(2), QStringLiteral("1160.00"));
}

}  // namespace

// Follows the money through the logic modules and checks the tables after each step: a batch is
// built and recalculated, saved as charges and shares, collected, and put on remittance lists.
// Each test gets a new database filled by world(), so no test depends on another's rows. Refusals
// are provoked in three ways: by bad input, by a statement predicate that returns false, and by
// elsewhere(), which changes a row after the test has read it. What matters after a refusal is
// that the row counts and states are unchanged.
class TestServiceCharges : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void init()
    {
        // Runs before each test and each data row. The database must exist before world(), which
        // writes through the current connection.
        db = std::make_unique<TestDatabase>();
        world();
    }
    // Drops the database here and not at the next init, so the old one is gone before a new one is
    // made.
    void cleanup() { db.reset(); }

    void catalogueCodesAndDeleteGuard()
    {
        QCOMPARE(text(QStringLiteral("select ServiceID from D_Service where ServiceName='社保代办'")), QStringLiteral("S001"));
        QCOMPARE(text(QStringLiteral("select ServiceID from D_Service where ServiceName='档案'")), QStringLiteral("S002"));
        // No id is set, so the saves below are for a new type. The name is filled in first, which
        // leaves the standard as the field to be refused.
        servicetype::ServiceTypeInput in;
        in.name = QStringLiteral("空标准");
        QCOMPARE(servicetype::SaveServiceType(in).message, QStringLiteral("收费标准不能为空!"));
        in.standard = QStringLiteral("abc");
        QCOMPARE(servicetype::SaveServiceType(in).message, QStringLiteral("收费标准必须是数字！"));
        // Zero is a number and is accepted as a standard; only an empty or non-numeric one is
        // refused.
        in.standard = QStringLiteral("0");
        QString code;
        QVERIFY(servicetype::SaveServiceType(in, &code).ok);
        // The seven types of world() hold S001 to S007, so the next code is S008.
        QCOMPARE(code, QStringLiteral("S008"));
        // a flag left null reads as unticked and is saved back as "0"
        const QVariant id = GetValue(QStringLiteral("select ID from D_Service where ServiceID='S008'"));
        exec(QStringLiteral("update D_Service set BoolMust=null where ID=?"), {id});
        // With the id set, the same call updates the row instead of adding one; the check on that
        // id and the final count of 7 both depend on it.
        in.id = id.toString();
        in.name = QStringLiteral("改名");
        QVERIFY(servicetype::SaveServiceType(in).ok);
        // In SQL a null joined with || makes the whole text null, so 改名0 can only appear if the
        // flag was really written back as 0.
        QCOMPARE(text(QStringLiteral("select ServiceName||BoolMust from D_Service where ID=?"), {id}), QStringLiteral("改名0"));
        // a type only a person charge names stays
        exec(QStringLiteral("insert into B_PrsServiceFee (PrsID,ServiceID) values ('G1','S008')"));
        QCOMPARE(servicetype::DeleteServiceType(id).message, QStringLiteral("当前服务类型已经被使用，不能删除!"));
        // With the one charge that names it gone, the same delete goes through and leaves the
        // seven types of world().
        exec(QStringLiteral("delete from B_PrsServiceFee"));
        QVERIFY(servicetype::DeleteServiceType(id).ok);
        QCOMPARE(count(QStringLiteral("select count(*) from D_Service")), 7);
    }

    void stoppingAServiceTwiceIsRefused()
    {
        // The client has a single service row, 档案, so selecting by client alone is enough to find
        // it.
        const QVariant id = GetValue(QStringLiteral("select ID from E_UnitService where UnitID=?"), {U});
        QVERIFY(servicetype::StopService(servicetype::Holder::Unit, id).ok);
        // The second call passes the same id, so the refusal has to come from the state stored in
        // the row.
        QCOMPARE(servicetype::StopService(servicetype::Holder::Unit, id).message, QStringLiteral("此项服务已经终止，不能继续！"));
        // a stopped service is no longer offered
        QVERIFY(offer(unitBatch().payer, QStringLiteral("S002")).serviceId.isEmpty());
    }

    void clientPeriodicChargeOverItsPersons()
    {
        feereg::Batch b = unitBatch();
        QVERIFY(feereg::AddService(b, offer(b.payer, QStringLiteral("S002"))).ok);
        QCOMPARE(b.charges[0].startMonth, QStringLiteral("202509"));   // after the last collected month
        // The person count is filled in by AddService from the client's persons, before any
        // recalculation, and includes P7.
        QCOMPARE(b.charges[0].prsCounts, QStringLiteral("7"));
        QCOMPARE(b.shares.size(), 7);
        // This refusal looks at the batch in memory. The one at the end of the test, with another
        // message, looks at charges already saved.
        QCOMPARE(feereg::AddService(b, offer(b.payer, QStringLiteral("S002"))).message,
                 QStringLiteral("收费明细中已经存在此服务项目，不能重复添加！"));
        b.charges[0].endMonth = QStringLiteral("202512");
        Decimal total;
        QVERIFY(feereg::Recalculate(b, &total).ok);
        // Months / persons / amount: 202509 to 202512 is 4 months, and 4 x 7 x 45 = 1260.
        QCOMPARE(b.charges[0].counts + QLatin1Char('/') + b.charges[0].prsCounts + QLatin1Char('/') + b.charges[0].factRecv,
                 QStringLiteral("4/7/1260.00"));
        // Each share carries 4 x 45 = 180, and the seven together equal the 1260 of the charge.
        for (const feereg::Share& s : b.shares)
            QCOMPARE(s.counts + QLatin1Char('/') + s.factRecv, QStringLiteral("4/180.00"));
        // Index 6 is the last of the seven shares.
        feereg::RemoveShare(b, 6);
        QCOMPARE(b.charges[0].prsCounts, QStringLiteral("6"));
        QCOMPARE(b.charges[0].factRecv, QStringLiteral("1260.00"));   // until the next 重新计算
        QVERIFY(feereg::Recalculate(b, &total).ok);
        // 4 x 6 x 45 = 1080, now that the amount follows the lower person count.
        QCOMPARE(total.toString(2), QStringLiteral("1080.00"));
        QVERIFY(feereg::AddService(b, offer(b.payer, QStringLiteral("S005"), false)).ok);
        QVERIFY(feereg::Recalculate(b, &total).ok);
        // A one-off service has a count of 1 and takes no person count into its amount: 1 x 80,
        // although six shares are in the batch.
        QCOMPARE(b.charges[1].counts + QLatin1Char('/') + b.charges[1].factRecv, QStringLiteral("1/80.00"));
        QCOMPARE(total.toString(2), QStringLiteral("1160.00"));
        // an end month below the start keeps the count
        b.charges[1].startMonth = QStringLiteral("202512");
        b.charges[1].endMonth = QStringLiteral("202501");
        b.charges[1].counts = QStringLiteral("3");
        QVERIFY(feereg::Recalculate(b, &total).ok);
        // From 202512 to 202501 no month count can be made, so the typed 3 stands and 3 x 80 =
        // 240.
        QCOMPARE(b.charges[1].factRecv, QStringLiteral("240.00"));
        // Puts the one-off charge back to no months and a count of 1, so that the saves below work
        // on the 1160 batch.
        b.charges[1].startMonth.clear();
        b.charges[1].endMonth.clear();
        b.charges[1].counts = QStringLiteral("1");
        QVERIFY(feereg::Recalculate(b, &total).ok);
        // a failure in the last person row writes nothing and keeps the rows
        int shareInserts = 0;
        {
            ScriptedMessages boxes;
            // The predicate sees each statement and fails the one it returns false for. The &&
            // raises the counter only for statements that name B_PrsServiceFee, so the sixth of
            // these fails, the last of six shares, when the earlier rows are already written.
            const auto out = feereg::Save(b, [&](const QString& sql) {
                return !(sql.contains(QLatin1String("B_PrsServiceFee")) && ++shareInserts == 6);
            });
            QVERIFY(!out.ok);
        }
        // Both tables are empty again: the charges written before the failing share were rolled
        // back with it.
        QCOMPARE(count(QStringLiteral("select count(*) from B_UnitServiceFee")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsServiceFee")), 0);
        QCOMPARE(b.shares.size(), 6);
        // The saved mark must stay off after the failure, because the very same batch is saved
        // successfully on the next line.
        QVERIFY(!b.charges[0].saved);
        QVERIFY(feereg::Save(b).ok);
        // The shares hang on their charge through UnitFeeID and are marked BoolPersonal 0, which
        // tells them from charges a person pays alone. Each holds 4 months and 180.
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsServiceFee where UnitFeeID=? and BoolPersonal='0' and "
                                      "Counts=4 and FactRecv=180"),
                       {b.charges[0].unitFeeId}),
                 6);
        QCOMPARE(text(QStringLiteral("select Counts||'/'||PrsCounts||'/'||ByOprName from B_UnitServiceFee where ServiceID='S002'")),
                 QStringLiteral("4/6/王会计"));
        // saving again writes nothing more
        QVERIFY(!feereg::Save(b).ok);
        // The two rows are 档案 and 培训 from the first save.
        QCOMPARE(count(QStringLiteral("select count(*) from B_UnitServiceFee")), 2);
        // 档案 again while its charge is open
        feereg::Batch again = unitBatch();
        // The saved charge is not yet collected, so a fresh batch cannot start the same service
        // again. Otherwise two charges could cover the same months.
        QCOMPARE(feereg::AddService(again, offer(again.payer, QStringLiteral("S002"))).message,
                 QStringLiteral("当前服务存在收费未结现象，请先处理后继续！"));
    }

    void registrationRefusals_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        // Each row spoils one field of a charge that is otherwise good and names the message
        // expected for it.
        QTest::newRow("standard") << "standard" << "4x5" << "收费标准必须是数字！";
        QTest::newRow("count") << "counts" << "x" << "数量必须是数字！";
        QTest::newRow("month") << "endMonth" << "2025-12" << "终止月份格式不正确，应为yyyyMM！";
        // A thousands separator is refused and not stripped, so 1,160 is not taken for 1160.
        QTest::newRow("amount") << "factRecv" << "1,160" << "实收金额必须是数字！";
        // a pasted identity number: too large for the amounts, named
        for (const char* field : {"standard", "counts", "factRecv"})
            for (const char* typed : {"123456789012345678", "12345678901234567"})
                QTest::addRow("%s %s", field, typed)
                    << QString::fromLatin1(field) << QString::fromLatin1(typed)
                    << QStringLiteral("%1的值'%2'超出范围（最多 16 位整数）")
                           .arg(QString::fromLatin1(field) == QLatin1String("standard") ? QStringLiteral("收费标准")
                                : QString::fromLatin1(field) == QLatin1String("counts")  ? QStringLiteral("数量")
                                                                                         : QStringLiteral("实收金额"),
                                QString::fromLatin1(typed));
    }
    void registrationRefusals()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        feereg::Batch b = unitBatch();
        QVERIFY(feereg::AddService(b, offer(b.payer, QStringLiteral("S005"), false)).ok);
        Decimal total;
        // The untouched charge must recalculate cleanly first, so that the refusal below can only
        // come from the value put in afterwards.
        QVERIFY(feereg::Recalculate(b, &total).ok);
        feereg::Charge& c = b.charges[0];
        (field == "standard" ? c.standard : field == "counts" ? c.counts : field == "endMonth" ? c.endMonth : c.factRecv) = value;
        // Recalculate works factRecv out itself, so a bad amount typed there is left for Save to
        // catch.
        if (field != "factRecv")
            QCOMPARE(feereg::Recalculate(b, &total).message, message);
        // Save checks the values on its own and gives the same message, so skipping or ignoring a
        // failed Recalculate does not let them through.
        QCOMPARE(feereg::Save(b).message, message);
        QCOMPARE(count(QStringLiteral("select count(*) from B_UnitServiceFee")), 0);
    }

    void registrationSavedMeanwhileIsRefused()
    {
        feereg::Batch b = unitBatch();
        QVERIFY(feereg::AddService(b, offer(b.payer, QStringLiteral("S002"))).ok);
        b.charges[0].endMonth = QStringLiteral("202512");
        Decimal total;
        QVERIFY(feereg::Recalculate(b, &total).ok);
        // This row arrives after AddService has found no open charge, so Save has to look again.
        // BoolRecv is left null, and null counts as not collected.
        elsewhere(QStringLiteral("insert into B_UnitServiceFee (UnitID,ServiceID,FactRecv) values (?,'S002',10)"), {U});
        QCOMPARE(feereg::Save(b).message, QStringLiteral("当前服务存在收费未结现象，请先处理后继续！"));
        // The one row is the other workstation's; none of this batch was added.
        QCOMPARE(count(QStringLiteral("select count(*) from B_UnitServiceFee")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsServiceFee")), 0);
    }

    void collectionAgainstAnInvoiceOfOneType()
    {
        feereg::Batch b = unitBatch();
        registerClientCharges(b);
        QVERIFY(feereg::Save(b).ok);
        // The same number is stored under two types. A number is unique within its type, so it has
        // to be chosen by row id and not by its text.
        QVERIFY(invoice::SaveNumbers(QStringLiteral("档案"), {QStringLiteral("00417")}).ok);
        QVERIFY(invoice::SaveNumbers(QStringLiteral("养老"), {QStringLiteral("00417")}).ok);
        // under 所有 the number shows once per type
        const QList<feecollect::FreeInvoice> free = feecollect::FreeInvoices(QString());
        QCOMPARE(free.size(), 2);
        QStringList captions;
        QVariant archive;
        for (const auto& f : free) {
            // With true the caption carries the type as well, without which the two entries would
            // read the same.
            captions << f.Caption(true);
            if (f.type == QStringLiteral("档案"))
                archive = f.id;
        }
        // The order in which the query returns the two is not relied on. Sorting goes by character
        // code, which puts 养 (U+517B) before 档 (U+6863).
        captions.sort();
        QCOMPARE(captions, QStringList({"00417 养老", "00417 档案"}));
        // the payer list offers the client
        SqlFragment payers = feecollect::PayersSql(QString());
        QSqlQuery q(Connection());
        QVERIFY(OpenQuery(q, payers.sql, payers.params));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString() + q.value(2).toString(), U + QStringLiteral("0"));
        feecollect::CollectInput in;
        in.payerId = U;
        in.payerName = QStringLiteral("华东机械");
        const SqlFragment charges = feecollect::ChargesSql(false, U, QString());
        QVERIFY(OpenQuery(q, charges.sql, charges.params));
        // The charge ids come from the charge query itself, read to its end before Collect starts
        // writing.
        while (q.next())
            in.chargeIds << q.value(QStringLiteral("ID"));
        QCOMPARE(in.chargeIds.size(), 2);
        in.invoiceId = archive;
        Decimal total;
        const auto out = feecollect::Collect(in, &total);
        QVERIFY2(out.ok, qPrintable(out.message));
        // The total is added up from the chosen charges: 1080 + 80.
        QCOMPARE(total.toString(2), QStringLiteral("1160.00"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_UnitServiceFee where BoolRecv='1' and Invoice='00417'")), 2);
        // Collecting the client's charge marks its six shares as well. 培训 has no shares, so the
        // number stays at 6.
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsServiceFee where BoolRecv='1' and Invoice='00417'")), 6);
        // The month history gets one row for each month of the periodic charge, 202509 to 202512.
        // The one-off 培训 adds none, since it has no months.
        QCOMPARE(text(QStringLiteral("select min(TheMonth)||'-'||max(TheMonth)||'/'||count(*)||'/'||min(TheYear) from "
                                     "B_MonthServiceFee where UnitPrsID=?"),
                      {U}),
                 QStringLiteral("202509-202512/4/2025"));
        // A history row holds the standard of one person for one month, 45, and not the 6 x 45 =
        // 270 the client paid for that month.
        QCOMPARE(money(QStringLiteral("select max(FactRecv) from B_MonthServiceFee")), QStringLiteral("45.00"));
        // Collecting moves the contracted service's months forward, and the next registration
        // proposes its start month from them.
        QCOMPARE(text(QStringLiteral("select LastStartMonth||'-'||LastEndMonth from E_UnitService where UnitID=?"), {U}),
                 QStringLiteral("202509-202512"));
        QCOMPARE(text(QStringLiteral("select State from B_InvoiceNum where InvoiceType='档案'")), QStringLiteral("使用"));
        QCOMPARE(money(QStringLiteral("select FeeTotal from B_InvoiceNum where InvoiceType='档案'")), QStringLiteral("1160.00"));
        // The 养老 row with the same number is untouched, so the invoice was marked by its id.
        QCOMPARE(text(QStringLiteral("select State from B_InvoiceNum where InvoiceType='养老'")), QStringLiteral("未用"));
        // the window still showed the rows: collected meanwhile
        in.invoiceId = QVariant();
        // No invoice is passed this time, so the refusal comes from the charges, which are already
        // collected, and not from a used number.
        QVERIFY(!feecollect::Collect(in).ok);
        QCOMPARE(count(QStringLiteral("select count(*) from B_MonthServiceFee")), 4);
        // the next registration proposes the month after
        feereg::Batch next = unitBatch();
        QVERIFY(feereg::AddService(next, offer(next.payer, QStringLiteral("S002"))).ok);
        // The month after 202512 is 202601: the step carries into the year and is not a plain + 1
        // on the number.
        QCOMPARE(next.charges[0].startMonth, QStringLiteral("202601"));
    }

    void usedInvoiceOrFailureCollectsNothing()
    {
        feereg::Batch b = unitBatch();
        registerClientCharges(b);
        QVERIFY(feereg::Save(b).ok);
        QVERIFY(invoice::SaveNumbers(QStringLiteral("档案"), {QStringLiteral("00417")}).ok);
        feecollect::CollectInput in;
        in.payerId = U;
        in.payerName = QStringLiteral("华东机械");
        // registerClientCharges leaves exactly two charges, so the lowest and the highest ID are
        // both of them.
        for (const QVariant& v : {GetValue(QStringLiteral("select min(ID) from B_UnitServiceFee")),
                                  GetValue(QStringLiteral("select max(ID) from B_UnitServiceFee"))})
            in.chargeIds << v;
        in.invoiceId = GetValue(QStringLiteral("select ID from B_InvoiceNum"));
        // The number is taken after its id was picked, so Collect has to read the state again when
        // it writes.
        elsewhere(QStringLiteral("update B_InvoiceNum set State='使用'"));
        QCOMPARE(feecollect::Collect(in).message, QStringLiteral("当前选择的发票后已经被使用，请重新选择发票号！"));
        // Freed again, so that the next attempt gets past the invoice check and reaches the
        // statement made to fail.
        exec(QStringLiteral("update B_InvoiceNum set State='未用'"));
        {
            ScriptedMessages boxes;
            // Fails the statement that names E_UnitService. The checks below show that charges,
            // shares, month history and invoice are all as they were before the attempt.
            QVERIFY(!feecollect::Collect(in, nullptr, [](const QString& sql) { return !sql.contains(QLatin1String("E_UnitService")); })
                         .ok);
        }
        QCOMPARE(count(QStringLiteral("select count(*) from B_UnitServiceFee where BoolRecv='1'")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsServiceFee where BoolRecv='1'")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from B_MonthServiceFee")), 0);
        QCOMPARE(text(QStringLiteral("select State from B_InvoiceNum")), QStringLiteral("未用"));
        // a share collected alone keeps its date and invoice when the client pays
        exec(QStringLiteral("update B_PrsServiceFee set BoolRecv='1',Invoice='X1' where ID=(select min(ID) from B_PrsServiceFee)"));
        // The same input now succeeds, so the failed attempt left nothing behind that blocks a
        // retry. The share already marked X1 is skipped and not overwritten with the client's
        // invoice.
        QVERIFY(feecollect::Collect(in).ok);
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsServiceFee where Invoice='X1'")), 1);
    }

    // Another workstation collected one of the charges the window shows:
    // the others are not collected either, the invoice stays free.
    void oneChargeCollectedElsewhereCollectsNothing()
    {
        feereg::Batch b = unitBatch();
        registerClientCharges(b);
        QVERIFY(feereg::Save(b).ok);
        QVERIFY(invoice::SaveNumbers(QStringLiteral("档案"), {QStringLiteral("00418")}).ok);
        feecollect::CollectInput in;
        in.payerId = U;
        in.payerName = QStringLiteral("华东机械");
        in.chargeIds << GetValue(QStringLiteral("select min(ID) from B_UnitServiceFee"))
                     << GetValue(QStringLiteral("select max(ID) from B_UnitServiceFee"));
        in.invoiceId = GetValue(QStringLiteral("select ID from B_InvoiceNum"));
        // Takes only the second of the two charges, so the first is still open and could be
        // collected if the rows were handled one by one.
        elsewhere(QStringLiteral("update B_UnitServiceFee set BoolRecv='1' where ID=?"), {in.chargeIds.last()});
        QCOMPARE(feecollect::Collect(in).message, QStringLiteral("华东机械的记录已被他人处理，本次操作未做任何修改！"));
        // The one collected row is the other workstation's. The first charge stays open, so the
        // clerk can read the rows again and decide.
        QCOMPARE(count(QStringLiteral("select count(*) from B_UnitServiceFee where BoolRecv='1'")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsServiceFee where BoolRecv='1'")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from B_MonthServiceFee")), 0);
        QCOMPARE(text(QStringLiteral("select State from B_InvoiceNum")), QStringLiteral("未用"));
    }

    void personCollectsOverTheYear()
    {
        feereg::Batch b;
        // Marks the payer as a person who pays alone; the offers then come from the person's
        // services and the charge is saved in B_PrsServiceFee.
        b.payer.personal = true;
        b.payer.id = QStringLiteral("G1");
        b.payer.name = QStringLiteral("李个人");
        b.payer.prsCode = QStringLiteral("320101198001010011");
        QVERIFY(feereg::AddService(b, offer(b.payer, QStringLiteral("S002"))).ok);
        // The month after 202509, the last one world() gave this person.
        QCOMPARE(b.charges[0].startMonth, QStringLiteral("202510"));
        b.charges[0].endMonth = QStringLiteral("202603");
        Decimal total;
        QVERIFY(feereg::Recalculate(b, &total).ok);
        // 202510 to 202603 is 3 months in each year, so 6 x 45 = 270.
        QCOMPARE(b.charges[0].counts + QLatin1Char('/') + b.charges[0].factRecv, QStringLiteral("6/270.00"));
        QVERIFY(feereg::Save(b).ok);
        // A person's own charge has BoolPersonal 1 and no UnitFeeID. The coalesce is needed
        // because a null would empty the whole joined text.
        QCOMPARE(text(QStringLiteral("select BoolPersonal||coalesce(UnitFeeID,'-')||PrsCode from B_PrsServiceFee")),
                 QStringLiteral("1-320101198001010011"));
        feecollect::CollectInput in;
        in.personal = true;
        in.payerId = QStringLiteral("G1");
        in.chargeIds << GetValue(QStringLiteral("select ID from B_PrsServiceFee"));
        QVERIFY(feecollect::Collect(in).ok);
        // Six month rows, and all carry the year 2025, those for 202601 to 202603 included.
        // TheYear is therefore not the year part of TheMonth.
        QCOMPARE(text(QStringLiteral("select count(*)||'/'||min(TheYear)||'/'||max(TheYear) from B_MonthServiceFee where "
                                     "UnitPrsID='G1'")),
                 QStringLiteral("6/2025/2025"));
        // The copy keeps the payer, but its charges are cleared, or the service would be refused
        // as a duplicate within the batch.
        feereg::Batch next = b;
        next.charges.clear();
        QVERIFY(feereg::AddService(next, offer(next.payer, QStringLiteral("S002"))).ok);
        QCOMPARE(next.charges[0].startMonth, QStringLiteral("202604"));
    }

    void invoiceRanges_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("message");
        // 0150 has 4 digits and 174 has 3. Numbers are texts with leading zeros, so both ends must
        // have the same length.
        QTest::newRow("length") << "培训" << "0150" << "174" << "起始发票号和终止发票号长度不一致！";
        // The range saved first in the test ends at 0174, so 0170 to 0174 collide. The next row
        // repeats the range under another type, where it is free.
        QTest::newRow("overlap") << "培训" << "0170" << "0180" << "本次发票号与系统重复，不能继续！";
        QTest::newRow("other type") << "其他" << "0170" << "0180" << "";
        // Both ends lie beyond the saved 0174, so the order of the ends is the one thing wrong
        // with this row.
        QTest::newRow("reversed") << "培训" << "0180" << "0175" << "终止发票号必须不小于起始发票号！";
        QTest::newRow("no type") << "" << "0180" << "0190" << "请选择要生成的发票类型！";
        // Exactly 100000 numbers, the most allowed at once; the next row asks for one more.
        QTest::newRow("100000") << "养老" << "000001" << "100000" << "";
        QTest::newRow("100001") << "养老" << "000001" << "100001" << "一次最多生成100000个发票号！";
        // 18 digits still pass and make 10 numbers; the next row is one digit longer and is
        // refused for its length.
        QTest::newRow("18 digits") << "其他" << "999999999999999990" << "999999999999999999" << "";
        QTest::newRow("19 digits") << "其他" << "9999999999999999990" << "9999999999999999999"
                                   << "发票号只能由不超过18位的数字组成！";
    }
    void invoiceRanges()
    {
        QFETCH(QString, type);
        QFETCH(QString, begin);
        QFETCH(QString, end);
        QFETCH(QString, message);
        QVERIFY(invoice::CheckRange(QStringLiteral("培训"), QStringLiteral("0150"), QStringLiteral("0174")).isEmpty());
        // Both ends are included: 174 - 150 + 1 = 25.
        const QStringList first = invoice::Numbers(QStringLiteral("0150"), QStringLiteral("0174"));
        QCOMPARE(first.size(), 25);
        QCOMPARE(invoice::SaveNumbers(QStringLiteral("培训"), first).message, QStringLiteral("保存完成！"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_InvoiceNum where State='未用' and InvoiceType='培训'")), 25);
        // The range just saved is what the overlap rows run into, so this check has to follow
        // SaveNumbers.
        QCOMPARE(invoice::CheckRange(type, begin, end), message);
        // Numbers is called only for ranges that passed the check. The last six digits are enough
        // for the difference, because the digits before them are equal: 999999 - 999990 + 1 = 10
        // for the 18-digit row. A shorter text is taken whole, as in 180 - 170 + 1 = 11.
        if (message.isEmpty())
            QCOMPARE(invoice::Numbers(begin, end).size(), int(end.right(6).toLongLong() - begin.right(6).toLongLong() + 1));
    }

    void overlappingRangesSavedAtOnce()
    {
        QVERIFY(invoice::CheckRange(QStringLiteral("档案"), QStringLiteral("100"), QStringLiteral("110")).isEmpty());
        // the other clerk's range is saved between the check and the save
        elsewhere(QStringLiteral("insert into B_InvoiceNum (InvoiceType,InvoiceNum,State) values ('档案','105','未用')"));
        // One taken number, 105, refuses all eleven from 100 to 110, because SaveNumbers looks for
        // overlaps again instead of relying on the earlier CheckRange.
        QCOMPARE(invoice::SaveNumbers(QStringLiteral("档案"), invoice::Numbers(QStringLiteral("100"), QStringLiteral("110"))).message,
                 QStringLiteral("本次发票号与系统重复，不能继续！"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_InvoiceNum")), 1);
        // the unique number closes what the check cannot see
        elsewhere(QStringLiteral("delete from B_InvoiceNum"));
        exec(QStringLiteral("insert into B_InvoiceNum (InvoiceType,InvoiceNum,State) values ('档案','0105','未用')"));
        QString error;
        // This insert goes straight to the table, so it is the table's own uniqueness of type and
        // number that refuses the second 0105.
        QVERIFY(!ExecQuiet(QStringLiteral("insert into B_InvoiceNum (InvoiceType,InvoiceNum) values ('档案','0105')"), {}, &error));
    }

    void cancelledGenerationKeepsWhatWasMade()
    {
        // The callback returns false at 3, which stops the run with three numbers made. They are
        // returned, and the list is not emptied on a cancel.
        const QStringList made = invoice::Numbers(QStringLiteral("0001"), QStringLiteral("0010"),
                                                  [](qint64 n) { return n < 3; });
        QCOMPARE(made, QStringList({"0001", "0002", "0003"}));
    }

    void remittanceLists()
    {
        for (int i = 1; i <= 6; ++i)
            exec(QStringLiteral("insert into B_PrsServiceFee (PrsID,PrsName,ServiceID,ServiceName,BoolNeedUp,BoolRecv,FactRecv,"
                                "ShouldRecv,BoolPersonal,RecvByDate) values (?,?,'S007','医保代缴','1','1',212.50,212.50,'1',"
                                "'2025-10-15')"),
                 {QStringLiteral("P%1").arg(i), QStringLiteral("员工%1").arg(i)});
        // Asks afresh at each call which rows can still be put on a list, so its size shows what
        // each step below took or gave back.
        auto remittable = [] {
            const SqlFragment f = feeremit::RemittableSql(QStringLiteral("S007"), QString(), QString());
            QList<QVariant> ids;
            QSqlQuery q(Connection());
            if (OpenQuery(q, f.sql, f.params))
                while (q.next())
                    ids << q.value(QStringLiteral("ID"));
            return ids;
        };
        // 养老代缴 and 医保代缴 are the two types of world() with needUp set.
        QCOMPARE(feeremit::NeedUpServices().size(), 2);
        // the date range takes the end day whole
        const SqlFragment dated = feeremit::RemittableSql(QStringLiteral("S007"), QStringLiteral("2025-10-15"),
                                                          QStringLiteral("2025-10-15"));
        QCOMPARE(GetRecordCount(dated.sql, dated.params), 6);
        // Kept for the whole test: all[0] to all[2] name the same rows after lists have been made
        // and closed.
        QList<QVariant> all = remittable();
        QCOMPARE(all.size(), 6);
        feeremit::ListMade made;
        QCOMPARE(feeremit::MakeList(QStringLiteral("S007"), QStringLiteral("医保代缴"), {}, &made).message,
                 QStringLiteral("请选择需要本次缴费的费用列表！"));
        QVERIFY(feeremit::MakeList(QStringLiteral("S007"), QStringLiteral("医保代缴"), all.mid(0, 2), &made).ok);
        QCOMPARE(made.rows, 2);
        // 2 x 212.50 = 425.00.
        QCOMPARE(made.total.toString(2), QStringLiteral("425.00"));
        QCOMPARE(remittable().size(), 4);
        // Kept aside because the later MakeList calls write into the same made.
        const QString first = made.upCode;
        // a row remitted meanwhile refuses the whole list
        QVERIFY(!feeremit::MakeList(QStringLiteral("S007"), QStringLiteral("医保代缴"), all.mid(1, 2), &made).ok);
        // Rows 1 and 2 were asked for; row 1 was already on the first list. Row 2 was free and
        // must still be, so the count stays at 4.
        QCOMPARE(remittable().size(), 4);
        // so does a row ticked twice
        QCOMPARE(feeremit::MakeList(QStringLiteral("S007"), QStringLiteral("医保代缴"), {all[2], all[2]}, &made).message,
                 QStringLiteral("医保代缴的记录已被他人处理，本次操作未做任何修改！"));
        // The repeated row was free as well, and it is not taken even once.
        QCOMPARE(remittable().size(), 4);
        // Neither refused attempt left a list behind, so the first is still the only open one.
        QCOMPARE(feeremit::OpenLists(QStringLiteral("S007")), QStringList({first}));
        // a typed reason one character longer than its column: refused alike
        // on both engines, nothing written
        QCOMPARE(feeremit::CompleteList(first, QStringLiteral("2025-10-20"), {{all[0], true, QString(51, QChar(0x51bb))}})
                     .message,
                 QStringLiteral("未成功原因的内容超过 50 个字符"));
        // The list is still open after the refused reason, so it can be completed with a shorter
        // one.
        QCOMPARE(feeremit::OpenLists(QStringLiteral("S007")), QStringList({first}));
        QCOMPARE(text(QStringLiteral("select coalesce(UpNoSucceedReason,'') from B_PrsServiceFee where ID=?"), {all[0]}),
                 QString());
        // one row failed; the list completes
        QVERIFY(feeremit::CompleteList(first, QStringLiteral("2025-10-20"), {{all[0], true, QStringLiteral("账户冻结")}}).ok);
        QVERIFY(feeremit::OpenLists(QStringLiteral("S007")).isEmpty());
        // A completed list cannot be completed again; the refusal names its code.
        QCOMPARE(feeremit::CompleteList(first, QStringLiteral("2025-10-20"), {}).message,
                 first + QStringLiteral("的记录已被他人处理，本次操作未做任何修改！"));
        // The four rows not yet listed and the one marked as failed, which can be remitted again.
        // The other row of the first list is settled.
        QCOMPARE(remittable().size(), 5);
        QVERIFY(feeremit::MakeList(QStringLiteral("S007"), QStringLiteral("医保代缴"), remittable(), &made).ok);
        QCOMPARE(made.rows, 5);
        // 5 x 212.50 = 1062.50, with the failed row counted again.
        QCOMPARE(made.total.toString(2), QStringLiteral("1062.50"));
        // Going onto a new list clears the row's failure mark and replaces the old list code with
        // the new one.
        QCOMPARE(text(QStringLiteral("select BoolUpNoSucceed||UpCode from B_PrsServiceFee where ID=?"), {all[0]}),
                 QStringLiteral("0") + made.upCode);
        QCOMPARE(text(QStringLiteral("select PrsCounts||'/'||UnitOrPrs from B_UpFeeList where UpCode=?"), {made.upCode}),
                 QStringLiteral("5/个人"));
        // a list without marks completes too
        QVERIFY(feeremit::CompleteList(made.upCode, QStringLiteral("2025-10-21"), {}).ok);
    }

    void allTickedMakeOneList()
    {
        for (int i = 1; i <= 6; ++i)
            exec(QStringLiteral("insert into B_PrsServiceFee (PrsID,ServiceID,BoolNeedUp,BoolRecv,FactRecv) "
                                "values (?,'S007','1','1',212.50)"),
                 {QStringLiteral("P%1").arg(i)});
        QList<QVariant> ids;
        QSqlQuery q(Connection());
        QVERIFY(OpenQuery(q, QStringLiteral("select ID from B_PrsServiceFee")));
        while (q.next())
            ids << q.value(0);
        feeremit::ListMade made;
        QVERIFY(feeremit::MakeList(QStringLiteral("S007"), QStringLiteral("医保代缴"), ids, &made).ok);
        // One list for all six rows; a list for each row would give a count of 1.
        QCOMPARE(text(QStringLiteral("select PrsCounts from B_UpFeeList")), QStringLiteral("6"));
        // 6 x 212.50 = 1275.00, stored with the list itself.
        QCOMPARE(money(QStringLiteral("select TotalFee from B_UpFeeList")), QStringLiteral("1275.00"));
    }

    // A window's grid keeps its statement open until its last row is read:
    // two lists are made beside it.
    void listsMadeWhileAStatementOfTheConnectionIsOpen()
    {
        for (int i = 1; i <= 4; ++i)
            exec(QStringLiteral("insert into B_PrsServiceFee (PrsID,ServiceID,BoolNeedUp,BoolRecv,FactRecv) "
                                "values (?,'S007','1','1',100.00)"),
                 {QStringLiteral("P%1").arg(i)});
        QList<QVariant> ids;
        // Sorted by ID so that the two halves read from this statement are distinct rows.
        const QString gridRows = QStringLiteral("select ID from B_PrsServiceFee order by ID");
        const TestReadHeldOpen held(gridRows);
        QSqlQuery grid(Connection());
        QVERIFY(OpenQuery(grid, gridRows));
        // The size is tested first. The other way round, grid.next() would step onto the third row
        // before the loop ended, and the second half would come out one row short.
        while (ids.size() < 2 && grid.next())
            ids << grid.value(0);
        feeremit::ListMade made;
        auto out = feeremit::MakeList(QStringLiteral("S007"), QStringLiteral("医保代缴"), ids, &made);
        QVERIFY2(out.ok, qPrintable(out.message));
        ids.clear();
        // Reads on in the same statement after a whole list was written beside it; the open read
        // must still deliver rows 3 and 4.
        while (grid.next())
            ids << grid.value(0);
        QCOMPARE(ids.size(), 2);
        out = feeremit::MakeList(QStringLiteral("S007"), QStringLiteral("医保代缴"), ids, &made);
        QVERIFY2(out.ok, qPrintable(out.message));
        QCOMPARE(text(QStringLiteral("select count(*) from B_PrsServiceFee where BoolUp='1'")), QStringLiteral("4"));
    }

    void personFeeRegister()
    {
        prsfee::FeeEntry e;
        e.prsId = QStringLiteral("P1");
        e.prsName = QStringLiteral("员工1");
        e.unitId = U;
        e.feeType = QStringLiteral("补缴");
        // A comma is refused as a decimal sign. The amount is corrected before the month is
        // spoilt, so each message has one cause.
        e.fee = QStringLiteral("330,00");
        e.feeMonth = QStringLiteral("202510");
        QCOMPARE(prsfee::EnterFee(e).message, QStringLiteral("应收金额必须是数字！"));
        e.fee = QStringLiteral("330.00");
        e.feeMonth = QStringLiteral("2025-10");
        QCOMPARE(prsfee::EnterFee(e).message, QStringLiteral("费用月份格式不正确，应为yyyyMM！"));
        e.feeMonth = QStringLiteral("202510");
        QVERIFY(prsfee::EnterFee(e).ok);
        const QVariant id = GetValue(QStringLiteral("select ID from B_PrsFeeInOut"));
        QString error;
        // A fee that is entered but not submitted does not count as arrears.
        QVERIFY(!prsfee::HasArrears(QStringLiteral("P1"), &error));
        QVERIFY(prsfee::Submit(id).ok);
        QCOMPARE(prsfee::Submit(id).message, QStringLiteral("员工1的记录已被他人处理，本次操作未做任何修改！"));
        // Submitted and not confirmed is what counts as arrears; Confirm below ends it.
        QVERIFY(prsfee::HasArrears(QStringLiteral("P1"), &error));
        QVERIFY(error.isEmpty());
        QVERIFY(prsfee::Confirm(id).ok);
        QVERIFY(!prsfee::HasArrears(QStringLiteral("P1"), &error));
        // A confirmed fee can no longer be withdrawn by cancelling its submission, so the row
        // stays submitted and in effect, as the next check shows.
        QCOMPARE(prsfee::CancelSubmitted(id).message, QStringLiteral("员工1的记录已被他人处理，本次操作未做任何修改！"));
        QCOMPARE(text(QStringLiteral("select boolSubmit||boolEffect||SubmitByOprName from B_PrsFeeInOut")),
                 QStringLiteral("11王会计"));
        // the dimission asks the register
        QString why;
        const QList<lifeevents::TStopRow> stop{{0, QStringLiteral("P1"), QStringLiteral("员工1"), U}};
        QVERIFY(lifeevents::CheckTermination(stop, {}, &why));
        // Sets the fee back to unconfirmed directly in the table, which makes it arrears again and
        // stops the termination.
        exec(QStringLiteral("update B_PrsFeeInOut set boolEffect='0'"));
        QVERIFY(!lifeevents::CheckTermination(stop, {}, &why));
        QCOMPARE(why, QStringLiteral("员工1有欠费，不能继续！"));
        // rows from a wage list are submitted by their posting
        exec(QStringLiteral("insert into B_PrsFeeInOut (PrsID,PrsName,WageListID,boolSubmit,FeeIn) values ('P2','员工2','G000001','0',5)"));
        const QVariant wageRow = GetValue(QStringLiteral("select ID from B_PrsFeeInOut where WageListID is not null"));
        // Both steps take the row's id and give the same kind of result, so one loop covers them
        // through function pointers.
        for (auto step : {&prsfee::Submit, &prsfee::CancelEntered})
            QCOMPARE(step(wageRow).message, QStringLiteral("此记录来自工资导入，不能手工提交，工资记账时会自动提交此项！"));
        // a query that fails refuses: the arrears test fails closed
        exec(QStringLiteral("alter table B_PrsFeeInOut rename to B_PrsFeeInOut_away"));
        // With the table renamed the query cannot run, and HasArrears answers true. A caller must
        // look at error to tell a failed query from a real debt.
        QVERIFY(prsfee::HasArrears(QStringLiteral("P1"), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!lifeevents::CheckTermination(stop, {}, &why));
        // The termination passes the query's error on and does not claim that the person owes
        // money.
        QCOMPARE(why, error);
        exec(QStringLiteral("alter table B_PrsFeeInOut_away rename to B_PrsFeeInOut"));
    }

    void personFeeQuery()
    {
        exec(QStringLiteral("insert into B_PrsFeeInOut (PrsID,UnitID,FeeIn,boolSubmit,boolEffect,EffectByDate,FeeRemark) "
                            "values ('P1',?,100,'1','1','2025-10-31 16:20:00','50%_off')"),
             {U});
        exec(QStringLiteral("insert into B_PrsFeeInOut (PrsID,UnitID,FeeIn,boolCancel,FeeRemark) values ('P2',?,50,'1','other')"), {U});
        prsfee::SearchInput in;
        QString message;
        // The confirmation was at 16:20 on this day, so equal bounds find it only if the end day
        // counts in full.
        in.date1 = QStringLiteral("2025-10-31");
        in.date2 = QStringLiteral("2025-10-31");
        SqlFragment f = prsfee::SearchSql(in, &message);
        QCOMPARE(GetRecordCount(f.sql, f.params), 1);
        in = {};
        // Taken literally, this text is found only in 50%_off. Read as wildcards it would match
        // the remark "other" too and give 2 rows.
        in.feeRemark = QStringLiteral("%_");
        f = prsfee::SearchSql(in, &message);
        QCOMPARE(GetRecordCount(f.sql, f.params), 1);
        in = {};
        in.confirmed = QStringLiteral("否");   // cancelled rows too
        // The empty id beside the real client neither causes an error nor widens the result.
        in.unitIds = {U, QString()};
        f = prsfee::SearchSql(in, &message);
        QCOMPARE(GetRecordCount(f.sql, f.params), 1);
        in.fee1 = QStringLiteral("1");   // one bound: no condition
        f = prsfee::SearchSql(in, &message);
        QCOMPARE(GetRecordCount(f.sql, f.params), 1);
    }

    void chargeQueries()
    {
        exec(QStringLiteral("insert into B_UnitServiceFee (UnitFeeID,UnitID,ServiceID,ByDate,BoolRecv) values ('F1',?,'S002','2025-09-30 10:00:00',null)"),
             {U});
        exec(QStringLiteral("insert into B_UnitServiceFee (UnitFeeID,UnitID,ServiceID,ByDate,BoolRecv) values ('F2','U9','S005','2025-09-01','1')"));
        exec(QStringLiteral("insert into B_PrsServiceFee (UnitFeeID,PrsID,PrsName,BoolPersonal) values ('F1','P1','员工1','0')"));
        exec(QStringLiteral("insert into B_PrsServiceFee (PrsID,PrsName,PrsCode,BoolPersonal) values ('G1','李个人','320101','1')"));
        feequery::ChargeSearch s;
        // BoolRecv is null in F1 and still counts as 未收费; a plain comparison with '0' would miss
        // the row.
        s.received = QStringLiteral("未收费");
        SqlFragment f = feequery::UnitChargesSql(s);
        QCOMPARE(GetRecordCount(f.sql, f.params), 1);
        s = {};
        // F1 was entered at 10:00 on this day, so the end day must count in full here as well.
        s.byDate1 = QStringLiteral("2025-09-30");
        s.byDate2 = QStringLiteral("2025-09-30");
        f = feequery::UnitChargesSql(s);
        QCOMPARE(GetRecordCount(f.sql, f.params), 1);
        s.byDate2.clear();   // one bound: ignored
        f = feequery::UnitChargesSql(s);
        QCOMPARE(GetRecordCount(f.sql, f.params), 2);
        s = {};
        // A list of clients finds the charges of each of them; U8 has none and adds nothing.
        s.unitIds = {U, QStringLiteral("U9"), QStringLiteral("U8")};
        f = feequery::UnitChargesSql(s);
        QCOMPARE(GetRecordCount(f.sql, f.params), 2);
        s = {};
        // Without ownChargesOnly the query returns both the share P1 has in the client's charge F1
        // and the charge G1 pays alone. With it, only the latter is left.
        f = feequery::PersonChargesSql(s);
        QCOMPARE(GetRecordCount(f.sql, f.params), 2);
        s.ownChargesOnly = true;
        f = feequery::PersonChargesSql(s);
        QCOMPARE(GetRecordCount(f.sql, f.params), 1);
        f = feequery::SharesSql(QStringLiteral("F1"));
        QCOMPARE(GetRecordCount(f.sql, f.params), 1);
        f = feequery::UnitFinderSql(QStringLiteral("机械"));
        QCOMPARE(GetRecordCount(f.sql, f.params), 1);
        // The first digits of an identity number are enough. They belong to G1 alone, since the
        // client's seven persons have 1990 where this text has 1980.
        f = feequery::PersonFinderSql(QStringLiteral("3201011980"));
        QCOMPARE(GetRecordCount(f.sql, f.params), 1);
    }
};

CORVANE_TEST_MAIN(TestServiceCharges)
#include "test_service_charges.moc"
