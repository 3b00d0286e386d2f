/*
 * Runs AddFeePersons, FeeRegisterSQL, FeePickerSQL, CollectFee and DeleteFee against a test
 * database that init() builds anew for each test. Companies go into E_UnitInfo and persons into
 * E_UnitPerson; adding copies the chosen persons into B_PrsInsureFeeInOut, and the tests read that
 * table back directly or through the SQL the register functions return. The global OperatorInfo is
 * a hidden input to these calls: it decides which companies and kinds are visible and whose name
 * is written. A test may therefore change it freely, since init() sets it again before the next
 * one.
 */
#include "foundation/lookups.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "insurance/logic/fee_register.h"
#include "setup_exec.h"
#include "test_support.h"

// The expense register: persons added per kind, the list's scope and
// filters, the picker's persons and a collection that happens once.
class TestFeeRegister : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    // Returns PrsID in the order the query yields it, so the expected lists check order too. A
    // query that fails to open gives the same empty list as one without rows, which is why refused
    // kinds are tested through sql.isEmpty() instead.
    static QStringList listed(const SqlFragment& f)
    {
        QSqlQuery q(Connection());
        QStringList out;
        if (OpenQuery(q, f.sql, f.params))
            while (q.next())
                out << q.value(QStringLiteral("PrsID")).toString();
        return out;
    }
    // AddFeePersons takes the numeric ID of E_UnitPerson, not the PrsID text; this maps one to the
    // other and keeps the order.
    static QList<qlonglong> ids(const QStringList& prsIds)
    {
        QList<qlonglong> out;
        for (const QString& p : prsIds)
            out << GetValue(QStringLiteral("select ID from E_UnitPerson where PrsID=?"), {p}).toLongLong();
        return out;
    }

private Q_SLOTS:
    // The clerk starts as administrator with all six kinds open. U001 is charged to him and U002
    // to someone else, which matters only once a test sets IfAdmin to 0.
    void init()
    {
        db = std::make_unique<TestDatabase>();
        OperatorInfo.OprCode = QStringLiteral("clerk");
        OperatorInfo.OprName = QStringLiteral("李文员");
        OperatorInfo.IfAdmin = QStringLiteral("1");
        OperatorInfo.GroupInfo.GrpCode = QStringLiteral("000");
        OperatorInfo.DataLevel = QStringLiteral("111111");
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitA02Code,ChargeBy) values "
                                          "('U001','甲公司','UC2','clerk'),('U002','乙公司','UC3','other')")));
        // P4 differs from P1 and P2 only in its state, so the picker has someone to leave out. P3
        // belongs to U002, whose own code is UC3, but its person row carries UC2 like the others;
        // the client code filter and the picker therefore give different answers for it.
        const struct {
            const char* prs;
            const char* unit;
            const char* state;
        } persons[] = {{"P1", "U001", "正常"}, {"P2", "U001", "正常"}, {"P3", "U002", "正常"}, {"P4", "U001", "停保"}};
        // Names hold a real percent sign and underscore, as in 王%_P1, so that the filter tests can
        // tell literal matching from wildcards.
        for (const auto& p : persons)
            QVERIFY(SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,PrsCode,UnitID,UnitName,"
                                              "UnitA02Code,PrsA02Code,PrsA02State) values (?,?,?,?,?,?,?,?)"),
                               {QString::fromLatin1(p.prs), QStringLiteral("王%_") + QString::fromLatin1(p.prs),
                                QStringLiteral("1101") + QString::fromLatin1(p.prs), QString::fromLatin1(p.unit),
                                QStringLiteral("公司") + QString::fromLatin1(p.unit), QStringLiteral("UC2"),
                                QStringLiteral("PC") + QString::fromLatin1(p.prs), QString::fromUtf8(p.state)}));
    }
    void cleanup()
    {
        OperatorInfo.GroupInfo.GrpCode.clear();
        db.reset();
    }

    // Goes from adding as administrator to listing as a restricted clerk; the steps share the
    // three rows added at the start.
    void addAndList()
    {
        QString error;
        QVERIFY(!AddFeePersons(QStringLiteral("A0 1"), ids({"P1"}), &error));
        QVERIFY2(AddFeePersons(QStringLiteral("A02"), ids({"P1", "P2", "P3"}), &error), qPrintable(error));
        // Joining with || gives null as soon as one part is null, so this single comparison also
        // proves that no copied column was left unset.
        QCOMPARE(GetFieldValue(QStringLiteral("select PrsInsureCode||'/'||UnitInsureCode||'/'||InsureType||'/'||FeeName||'/'||"
                                              "DZByOPrName from B_PrsInsureFeeInOut where PrsID='P2'"),
                               QString()),
                 QStringLiteral("PCP2/UC2/A02/") + GetInsureName(QStringLiteral("A02")) + QStringLiteral("/李文员"));
        QVERIFY(GetValue(QStringLiteral("select DZDate from B_PrsInsureFeeInOut where PrsID='P2'")).toDate().isValid());
        QCOMPARE(listed(FeeRegisterSQL(QStringLiteral("A02"), {})), QStringList({"P1", "P2", "P3"}));
        // A01 is a permitted kind without rows: its SQL runs and finds nothing. A07 below lies
        // beyond the six positions of DataLevel and gets no SQL at all.
        QCOMPARE(listed(FeeRegisterSQL(QStringLiteral("A01"), {})), QStringList());
        QVERIFY(FeeRegisterSQL(QStringLiteral("A07"), {}).sql.isEmpty());

        // a non-administrator sees his companies' rows only
        OperatorInfo.IfAdmin = QStringLiteral("0");
        // P3 drops out because U002 has another ChargeBy.
        QCOMPARE(listed(FeeRegisterSQL(QStringLiteral("A02"), {})), QStringList({"P1", "P2"}));
        // and not a kind outside his kinds
        OperatorInfo.DataLevel = QStringLiteral("100000");
        // With 100000 only the first position, A01, stays open, so A02 is refused both for listing
        // and for adding.
        QVERIFY(FeeRegisterSQL(QStringLiteral("A02"), {}).sql.isEmpty());
        QVERIFY(!AddFeePersons(QStringLiteral("A02"), ids({"P1"}), &error));
        // Still the three rows from the first successful call: neither the malformed kind nor the
        // forbidden one wrote anything.
        QCOMPARE(GetValue(QStringLiteral("select count(*) from B_PrsInsureFeeInOut")).toInt(), 3);
    }

    // Each row names one TFeeFilter member, its value and the persons expected out of P1, P2 and
    // P3.
    void filters_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("persons");
        QTest::newRow("company") << "unitId" << "U002" << QStringList{"P3"};
        // P3 is included because the code compared is the one copied from the person row, UC2, not
        // the UC3 of its company.
        QTest::newRow("client code") << "unitInsureCode" << "UC2" << QStringList{"P1", "P2", "P3"};
        QTest::newRow("person number") << "prsInsureCode" << "PCP2" << QStringList{"P2"};
        QTest::newRow("name contains, wildcards match themselves") << "prsName" << "%_P2" << QStringList{"P2"};
        // As a wildcard, P_ would match P1, P2 and P3; taken literally it occurs in no name.
        QTest::newRow("name with a bare wildcard") << "prsName" << "P_" << QStringList{};
        QTest::newRow("identity at the start") << "prsCode" << "1101P1" << QStringList{"P1"};
        // 01P1 does occur within 1101P1, but the identity filter matches from the first character
        // only.
        QTest::newRow("identity inside is no start") << "prsCode" << "01P1" << QStringList{};
    }
    void filters()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QStringList, persons);
        QString error;
        QVERIFY(AddFeePersons(QStringLiteral("A02"), ids({"P1", "P2", "P3"}), &error));
        // Members left empty do not restrict the list, so each data row tests its one condition
        // alone.
        TFeeFilter f;
        if (field == QLatin1String("unitId")) f.unitId = value;
        if (field == QLatin1String("unitInsureCode")) f.unitInsureCode = value;
        if (field == QLatin1String("prsInsureCode")) f.prsInsureCode = value;
        if (field == QLatin1String("prsName")) f.prsName = value;
        if (field == QLatin1String("prsCode")) f.prsCode = value;
        QCOMPARE(listed(FeeRegisterSQL(QStringLiteral("A02"), f)), persons);
    }

    // The picker offers the kind's "正常" persons of the company, else of
    // the companies with the client code; else nothing.
    void pickerPersons()
    {
        // P4 is in U001 as well but has the state 停保.
        QCOMPARE(listed(FeePickerSQL(QStringLiteral("A02"), QStringLiteral("U001"), QString())), QStringList({"P1", "P2"}));
        QCOMPARE(listed(FeePickerSQL(QStringLiteral("A02"), QString(), QStringLiteral("UC3"))), QStringList({"P3"}));
        // The company wins over the client code: UC2 belongs to U001, yet only the person of U002
        // comes back.
        QCOMPARE(listed(FeePickerSQL(QStringLiteral("A02"), QStringLiteral("U002"), QStringLiteral("UC2"))), QStringList({"P3"}));
        QVERIFY(FeePickerSQL(QStringLiteral("A02"), QString(), QString()).sql.isEmpty());
        QVERIFY(FeePickerSQL(QStringLiteral("A9"), QStringLiteral("U001"), QString()).sql.isEmpty());
    }

    // Follows two rows through refusal, collection and deletion. The blank row is deleted midway
    // so that the later queries without a where clause read P1's row alone.
    void collectOnce()
    {
        QString message;
        QVERIFY(AddFeePersons(QStringLiteral("A02"), ids({"P1"}), &message));
        const qlonglong id = GetValue(QStringLiteral("select ID from B_PrsInsureFeeInOut")).toLongLong();
        // Month 13 is refused before anything is written; BoolLQ is still null afterwards.
        QVERIFY(!CollectFee(id, QStringLiteral("王五"), QStringLiteral("2026-13-01"), QString(), &message));
        QCOMPARE(message, QStringLiteral("领取日期不是有效的日期！"));
        QVERIFY(GetValue(QStringLiteral("select BoolLQ from B_PrsInsureFeeInOut")).isNull());
        // an empty receiver and date are written empty
        QVERIFY(AddFeePersons(QStringLiteral("A02"), ids({"P2"}), &message));
        // The newest row has the highest ID, which here is P2's.
        const qlonglong blank = GetValue(QStringLiteral("select max(ID) from B_PrsInsureFeeInOut")).toLongLong();
        QVERIFY2(CollectFee(blank, QString(), QString(), QString(), &message), qPrintable(message));
        // coalesce would print the word null for an unset column, so 1// proves that both texts
        // were stored as empty strings. The empty date, in contrast, is stored as null.
        QCOMPARE(GetFieldValue(QStringLiteral("select BoolLQ||'/'||coalesce(LQPrs,'null')||'/'||coalesce(LQPrsPrsCode,'null') "
                                              "from B_PrsInsureFeeInOut where ID=?"),
                               {blank}, QString()),
                 QStringLiteral("1//"));
        QVERIFY(GetValue(QStringLiteral("select LQDate from B_PrsInsureFeeInOut where ID=?"), {blank}).isNull());
        QVERIFY(DeleteFee(blank));
        QVERIFY2(CollectFee(id, QStringLiteral("王五"), QStringLiteral("2026-06-01"), QStringLiteral("1101"), &message),
                 qPrintable(message));
        TFeeFilter collected;
        collected.scope = TFeeFilter::Collected;
        QCOMPARE(listed(FeeRegisterSQL(QStringLiteral("A02"), collected)), QStringList({"P1"}));
        // A default filter lists only rows not yet collected, so P1 has left it and shows under
        // Collected and All.
        QCOMPARE(listed(FeeRegisterSQL(QStringLiteral("A02"), TFeeFilter())), QStringList());
        TFeeFilter all;
        all.scope = TFeeFilter::All;
        QCOMPARE(listed(FeeRegisterSQL(QStringLiteral("A02"), all)), QStringList({"P1"}));
        // a list read before the collection cannot collect again
        QVERIFY(!CollectFee(id, QStringLiteral("赵六"), QStringLiteral("2026-06-02"), QString(), &message));
        QCOMPARE(message, QStringLiteral("当前人员已经做了领取！"));
        // The refused second attempt must leave the first receiver, identity and date untouched.
        QCOMPARE(GetFieldValue(QStringLiteral("select LQPrs||'/'||LQPrsPrsCode||'/'||LQByOprName from B_PrsInsureFeeInOut"),
                               QString()),
                 QStringLiteral("王五/1101/李文员"));
        QCOMPARE(GetValue(QStringLiteral("select LQDate from B_PrsInsureFeeInOut")).toDate(), QDate(2026, 6, 1));
        QVERIFY(DeleteFee(id));
        QCOMPARE(GetValue(QStringLiteral("select count(*) from B_PrsInsureFeeInOut")).toInt(), 0);
    }
};

CORVANE_TEST_MAIN(TestFeeRegister)
#include "test_fee_register.moc"
