/*
 * Checks the writers for clients, persons, contacts and opinions, and the lookups over clients,
 * dictionaries, insurance kinds and departments. client() and person() give records that can be
 * saved; a test changes a field or two, calls a writer and reads the columns back with plain
 * queries. A person depends on a client: saving one fills empty insurance fields from the client's
 * row and adds contract and history rows, so the client has to be saved first. The global
 * OperatorInfo supplies the ByOprName stamps and the operator whose clients the lookups return.
 * ScriptedMessages counts the messages shown, so a refused value can be told from a silent one.
 */
#include "clients/logic/client_records.h"
#include "foundation/decimal.h"
#include "foundation/dialect.h"
#include "foundation/lookups.h"
#include "foundation/operator_info.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"
#include "test_support.h"
#include "setup_exec.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace records;

// Client companies, persons, contacts and opinions written through the record
// writers, and the lookups that read them back.
class TestRecords : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    // The quote in the name breaks any statement that pastes the value into its text, so the tests
    // that use this name also check the binding of values.
    const QString clientName = QStringLiteral("O'Neil 人力");

    // A failed query does not fail the test by itself: the statement is printed and the caller
    // gets what GetValue() returned. Look for this warning first when a comparison below fails
    // without a clear reason.
    static QVariant value(const QString& sql, const SqlParams& params = {})
    {
        bool ok = false;
        const QVariant v = GetValue(sql, params, &ok);
        if (!ok)
            qWarning("query failed: %s", qPrintable(sql));
        return v;
    }
    // The table name is pasted into the statement, so pass fixed names only.
    static int count(const QString& table)
    {
        return value(QStringLiteral("select count(*) from ") + table).toInt();
    }
    // The ID comes back as text because the update functions take it in that form.
    static QString idOf(const QString& table, const QString& keyColumn, const QString& key)
    {
        return VariantToText(value(QStringLiteral("select ID from %1 where %2=?").arg(table, keyColumn), {key}));
    }

    // ChargeBy is the operator set in init() and A03ChargeBy is another one. The lookup tests need
    // the two to differ, to show that either kind of specialist finds the client.
    TUnitInfo client() const
    {
        TUnitInfo u;
        u.UnitID = QStringLiteral("U00001");
        u.UnitName = clientName;
        u.ShortName = QStringLiteral("O'Neil");
        u.UnitIntState = QStringLiteral("2");
        u.ChargeBy = QStringLiteral("zhang");
        u.A03ChargeBy = QStringLiteral("li");
        u.ManageFee = QStringLiteral("35.50");
        u.ManageType = QStringLiteral("0");
        u.inA01Date = QStringLiteral("2024-03-01");
        u.WageDate = 10;
        return u;
    }
    // Belongs to U00001, the client of client(). The contract dates give the person a contract
    // row. other13 is "0" and other14 is left empty, so one must be stored as zero and the other
    // as null.
    TPersonInfo person() const
    {
        TPersonInfo p;
        p.PrsID = QStringLiteral("P000001");
        p.PrsName = QStringLiteral("张'三");
        p.PrsCode = QStringLiteral("110105491231002");
        p.UnitID = QStringLiteral("U00001");
        p.UnitName = clientName;
        p.PrsIntState = QStringLiteral("2");
        p.PrsState = PrsStateOnJob;
        p.ContractBeginDate = QStringLiteral("2024-01-01");
        p.ContractEndDate = QStringLiteral("2026-12-31");
        p.ContractType = QStringLiteral("固定期限");
        p.A01Basic = QStringLiteral("3000");
        p.other13 = QStringLiteral("0");
        p.archremark = QStringLiteral("档案已收");
        return p;
    }

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        // start from our own dictionaries, kinds and departments
        for (const char* t : {"D_BaseDict", "D_InsureType", "D_InsureTypeState", "D_InsureTypeCode", "D_InsureSubType",
                              "D_InsureSubTypeName", "e_dept"})
            QVERIFY(ExecSQLCmd(QStringLiteral("delete from ") + QLatin1String(t)));
        // Set before each test, because the record outlives the database and several tests switch
        // the operator halfway.
        OperatorInfo.OprCode = QStringLiteral("zhang");
        OperatorInfo.OprName = QStringLiteral("张专员");
    }
    void cleanup() { db.reset(); }

    void clientRoundTrip()
    {
        ScriptedMessages msgs;
        QVERIFY(InsertUnitInfo(client()));
        QCOMPARE(msgs.count(), 0);
        const QString id = idOf(QStringLiteral("e_unitinfo"), QStringLiteral("UnitID"), QStringLiteral("U00001"));
        QCOMPARE(value(QStringLiteral("select UnitName from e_unitinfo where ID=?"), {id}).toString(), clientName);
        // client() does not set a state, yet the row holds 正常 after the insert.
        QCOMPARE(value(QStringLiteral("select UnitState from e_unitinfo where ID=?"), {id}).toString(), QStringLiteral("正常"));
        QCOMPARE(value(QStringLiteral("select ByOprName from e_unitinfo where ID=?"), {id}).toString(), QStringLiteral("张专员"));
        QCOMPARE(value(QStringLiteral("select ManageType from e_unitinfo where ID=?"), {id}).toString(), QStringLiteral("0"));
        // Empty text is stored as empty text, an empty date as null.
        QCOMPARE(value(QStringLiteral("select BankName from e_unitinfo where ID=?"), {id}).toString(), QString());
        QVERIFY(!value(QStringLiteral("select BankName from e_unitinfo where ID=?"), {id}).isNull());
        QVERIFY(value(QStringLiteral("select Date1 from e_unitinfo where ID=?"), {id}).isNull());
        QCOMPARE(VariantToText(value(QStringLiteral("select inA01Date from e_unitinfo where ID=?"), {id})).left(10),
                 QStringLiteral("2024-03-01"));

        // the lookups find it by its specialists
        QCOMPARE(GetChargeByList(), QStringList{QStringLiteral("zhang")});
        // The insurance kind picks the column, here A03ChargeBy. A column name cannot be bound as
        // a parameter, so the call below, whose kind is no plain code, has to return an empty
        // list.
        QCOMPARE(GetInsureChargeByList(QStringLiteral("A03")), QStringList{QStringLiteral("li")});
        QCOMPARE(GetInsureChargeByList(QStringLiteral("A03ChargeBy from e_unitinfo;--")), QStringList());
        const SqlFragment scope = GetChargeUnitsSQL();
        // The fragment carries its values apart from its text, and they must be bound in the same
        // order wherever the fragment is placed.
        QCOMPARE(scope.params.size(), 7);
        QCOMPARE(value(QStringLiteral("select UnitName from e_unitinfo where unitid in (") + scope.sql + QLatin1Char(')'),
                       scope.params).toString(),
                 clientName);
        // The text of the fragment does not depend on the operator, so it is used again with newly
        // made parameters. li is found through A03ChargeBy, not ChargeBy.
        OperatorInfo.OprCode = QStringLiteral("li");
        QCOMPARE(value(QStringLiteral("select count(*) from e_unitinfo where unitid in (") + scope.sql + QLatin1Char(')'),
                       GetChargeUnitsSQL().params).toInt(), 1);
        // Bound as a value, this code is compared as a whole and matches no client. Pasted into
        // the text it would match them all.
        OperatorInfo.OprCode = QStringLiteral("x' or '1'='1");
        QCOMPARE(value(QStringLiteral("select count(*) from e_unitinfo where unitid in (") + scope.sql + QLatin1Char(')'),
                       GetChargeUnitsSQL().params).toInt(), 0);

        // update: the name keeps its quote; the entry state, key and stamp stay
        TUnitInfo u = client();
        // The update gets another key, entry state and operator name, and the checks below expect
        // the stored ones to stay: U00001, 2 and 张专员. The changed name and date are the fields it
        // does write.
        u.UnitID = QStringLiteral("U99999");
        u.UnitIntState = QStringLiteral("0");
        u.UnitName = clientName + QStringLiteral(" 新");
        u.Date1 = QStringLiteral("2025-05-05");
        OperatorInfo.OprName = QStringLiteral("别人");
        QVERIFY(UpdateUnitInfo(u, id));
        QCOMPARE(value(QStringLiteral("select UnitName from e_unitinfo where ID=?"), {id}).toString(), clientName + QStringLiteral(" 新"));
        QCOMPARE(value(QStringLiteral("select UnitID from e_unitinfo where ID=?"), {id}).toString(), QStringLiteral("U00001"));
        QCOMPARE(value(QStringLiteral("select UnitIntState from e_unitinfo where ID=?"), {id}).toInt(), 2);
        QCOMPARE(value(QStringLiteral("select ByOprName from e_unitinfo where ID=?"), {id}).toString(), QStringLiteral("张专员"));
        // An emptied date must remove the 2025-05-05 stored just before, not leave it.
        u.Date1.clear();
        QVERIFY(UpdateUnitInfo(u, id));
        QVERIFY(value(QStringLiteral("select Date1 from e_unitinfo where ID=?"), {id}).isNull());
        // The result says that the statement ran, not that a row was changed.
        QVERIFY(UpdateUnitInfo(u, QStringLiteral("9999")));  // no such row: nothing changes
        QCOMPARE(msgs.count(), 0);
    }

    void clientFailures_data()
    {
        // The field text picks the member in clientFailures(). A name other than UnitIntState or
        // Date1 ends up in ManageFee there, so a new field needs a branch of its own.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty entry state") << "UnitIntState" << "";
        QTest::newRow("entry state not a number") << "UnitIntState" << "x";
        QTest::newRow("date") << "Date1" << "2024-13-45";
        QTest::newRow("amount") << "ManageFee" << "12a";
    }
    // Values the columns cannot hold are refused before anything is written,
    // with one message naming the field, the same on both engines.
    void badValuesNameTheField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::newRow("thousands separator") << "ManageFee" << "1,234.50";
        QTest::newRow("not a number") << "ManageFee" << "nan";
        QTest::newRow("infinity") << "TieShui" << "inf";
        QTest::newRow("signed infinity") << "BillBegin" << "-Infinity";
        QTest::newRow("huge exponent") << "ManageFee" << "1e999";
        // Seventeen digits before the point; the column takes sixteen, as
        // valuesAtTheLimitsAreKept() shows.
        QTest::newRow("amount beyond the column") << "ManageFee" << "12345678901234567";
        // Has sixteen digits before the point, but rounding to two places carries all the way up
        // to 10000000000000000.00, which has seventeen. The check must therefore look at the
        // rounded amount.
        QTest::newRow("rounds beyond the column") << "ManageFee" << "9999999999999999.995";
        QTest::newRow("text beyond varchar(200)") << "UnitName" << QString(201, QChar(0x540D));
        QTest::newRow("very long text") << "LinkPrsName" << QString(100000, QLatin1Char('x'));
        QTest::newRow("person amount") << "A01Basic" << "3,000";
        QTest::newRow("person name beyond varchar(100)") << "PrsName" << QString(101, QChar(0x5F20));
        // PostgreSQL cannot keep a NUL character in text, while SQLite can, so the writer has to
        // refuse it for both to behave alike.
        QTest::newRow("NUL in a name") << "UnitName" << (QStringLiteral("甲") + QChar(0) + QStringLiteral("公司"));
        QTest::newRow("NUL in a person name") << "PrsName" << (QStringLiteral("张") + QChar(0));
        // A text of one NUL has length 1 and must not be taken for an empty field.
        QTest::newRow("NUL alone") << "LinkPrsName" << QString(QChar(0));
    }
    void badValuesNameTheField()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        ScriptedMessages msgs;
        // These two fields belong to a person, who needs a saved client. msgs already counts at
        // this point, so the single message expected below also proves that saving the client
        // showed none.
        if (field == QLatin1String("A01Basic") || field == QLatin1String("PrsName")) {
            QVERIFY(InsertUnitInfo(client()));
            TPersonInfo p = person();
            (field == QLatin1String("A01Basic") ? p.A01Basic : p.PrsName) = text;
            QVERIFY(!InsertPersonInfo(p));
            QCOMPARE(count(QStringLiteral("e_unitperson")), 0);
        } else {
            TUnitInfo u = client();
            // Pairs the field names with members of the record. A data row for a client field that
            // is missing here would leave the record valid, and the insert would succeed where a
            // refusal is expected.
            for (auto [name, member] : {std::pair{"ManageFee", &TUnitInfo::ManageFee}, {"TieShui", &TUnitInfo::TieShui},
                                        {"BillBegin", &TUnitInfo::BillBegin}, {"UnitName", &TUnitInfo::UnitName},
                                        {"LinkPrsName", &TUnitInfo::LinkPrsName}})
                if (field == QLatin1String(name))
                    u.*member = text;
            QVERIFY(!InsertUnitInfo(u));
            QCOMPARE(count(QStringLiteral("e_unitinfo")), 0);
        }
        QCOMPARE(msgs.count(), 1);
        QVERIFY2(msgs.last().text.startsWith(QStringLiteral("错误原因：字段“") + field + QStringLiteral("”")),
                 qPrintable(msgs.last().text));
        // The row with 100000 characters tests this: the message names the field and leaves out
        // the value.
        QVERIFY(msgs.last().text.size() < 200);   // a long value is not repeated
    }

    // What the columns hold exactly is stored and read back unchanged.
    void valuesAtTheLimitsAreKept()
    {
        ScriptedMessages msgs;
        TUnitInfo u = client();
        // The last character lies outside the basic plane and takes two QChar units: 199 + 2 = 201
        // units, but 200 characters. The limit must count characters, or this name would be
        // refused.
        u.UnitName = QString(199, QChar(0x540D)) + QString::fromUcs4(U"\U00020BB7");   // 200 characters
        // The largest amount the column takes: sixteen digits before the point and two after.
        u.ManageFee = QStringLiteral("9999999999999999.99");
        // An exponent is allowed as long as the amount fits: 1e3 is stored as 1000.00.
        u.TieShui = QStringLiteral("1e3");
        QVERIFY(InsertUnitInfo(u));
        QCOMPARE(msgs.count(), 0);
        QCOMPARE(value(QStringLiteral("select UnitName from e_unitinfo")).toString(), u.UnitName);
        QCOMPARE(MoneyFromVariant(value(QStringLiteral("select TieShui from e_unitinfo"))).toString(),
                 QStringLiteral("1000.00"));
        // PostgreSQL keeps the largest amount exactly; SQLite stores a binary
        // floating value and gives the nearest it holds
        const QVariant fee = value(QStringLiteral("select ManageFee from e_unitinfo"));
        // Near this size a double holds only even whole numbers, so SQLite gives 10000000000000000
        // for 9999999999999999.99, and an exact comparison would fail there.
        if (db->isPostgres())
            QCOMPARE(fee.toString(), QStringLiteral("9999999999999999.99"));
        else
            QVERIFY(MoneyFromVariant(fee).isValid());
    }

    void clientFailures()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        TUnitInfo u = client();
        if (field == QLatin1String("UnitIntState"))
            u.UnitIntState = text;
        else if (field == QLatin1String("Date1"))
            u.Date1 = text;
        else
            u.ManageFee = text;
        ScriptedMessages msgs;
        QVERIFY(!InsertUnitInfo(u));
        // One message for one failed save; a second would mean that both the check and the
        // statement reported it.
        QCOMPARE(msgs.count(), 1);
        QVERIFY(msgs.last().text.startsWith(QStringLiteral("错误原因：")));
        QCOMPARE(msgs.last().caption, QStringLiteral("错误"));
        QCOMPARE(msgs.last().style, int(MB_OK | MB_ICONSTOP));
        QCOMPARE(count(QStringLiteral("e_unitinfo")), 0);
        // An unknown number as ID returns true, as clientRoundTrip() shows, so false here means
        // that the ID text itself was refused.
        QVERIFY(!UpdateUnitInfo(client(), QStringLiteral("1 or 1=1")));
    }

    void personWithFifteenDigitNumber()
    {
        ScriptedMessages msgs;
        QVERIFY(InsertUnitInfo(client()));
        // Gives the client defaults for some fields only. A04Basic stays without a value, to see
        // what a person gets when neither side has one.
        QVERIFY(ExecSQLCmd(QStringLiteral("update e_unitinfo set A01Basic=2500,A02Basic=1800,UnitA03Code='C03'")));
        TempProgramFolder folder;
        // The third byte is zero, so the length 9 is passed along; without it the array would end
        // after two bytes. The column must return all nine.
        folder.writeFile(QStringLiteral("photo.jpg"), QByteArray("\xFF\xD8\x00\x01photo", 9));
        TPersonInfo p = person();
        p.ImagePath = folder.file(QStringLiteral("photo.jpg"));
        QVERIFY(InsertPersonInfo(p));
        QCOMPARE(msgs.count(), 0);
        const QString id = idOf(QStringLiteral("e_unitperson"), QStringLiteral("PrsID"), p.PrsID);
        const auto col = [&](const char* c) {
            return value(QStringLiteral("select %1 from e_unitperson where ID=?").arg(QLatin1String(c)), {id});
        };
        QCOMPARE(col("PrsCode").toString(), QStringLiteral("110105491231002"));
        // The long number puts 19 before the two-digit year, giving 11010519491231002, and adds a
        // check digit. The weighted sum of the digits is 167, and 167 mod 11 = 2 stands for X.
        QCOMPARE(col("PrsCode18").toString(), QStringLiteral("11010519491231002X"));
        QCOMPARE(col("PrsName").toString(), QStringLiteral("张'三"));
        QCOMPARE(col("PrsState").toString(), QStringLiteral("在职"));
        QCOMPARE(col("archremark").toString(), QStringLiteral("档案已收"));
        QCOMPARE(col("Photo").toByteArray(), QByteArray("\xFF\xD8\x00\x01photo", 9));
        // A typed zero is a value and stays zero; an empty field becomes null.
        QCOMPARE(col("other13").toDouble(), 0.0);
        QVERIFY(col("other14").isNull());
        // the client's defaults fill what the person lacks
        QCOMPARE(col("A01Basic").toDouble(), 3000.0);
        // The person's own 3000 won over the client's 2500. A02Basic is empty on the person and
        // takes 1800, and A04Basic has no value on either side and becomes 0.
        QCOMPARE(col("A02Basic").toDouble(), 1800.0);
        QCOMPARE(col("A04Basic").toDouble(), 0.0);
        QCOMPARE(col("UnitA03Code").toString(), QStringLiteral("C03"));
        QCOMPARE(col("ManageFee").toDouble(), 35.5);
        // one contract and one history row
        QCOMPARE(count(QStringLiteral("E_PrsContract")), 1);
        QCOMPARE(value(QStringLiteral("select PrsName from E_PrsContract where PrsID=?"), {p.PrsID}).toString(), p.PrsName);
        QCOMPARE(count(QStringLiteral("E_UnitPrsRela")), 1);
        QCOMPARE(value(QStringLiteral("select PrsState from E_UnitPrsRela")).toString(), QStringLiteral("在职"));
        // The history begins with the first day of the contract, not with the client's inA01Date
        // of 2024-03-01.
        QCOMPARE(VariantToText(value(QStringLiteral("select InDate from E_UnitPrsRela"))).left(10), QStringLiteral("2024-01-01"));
        // The person has no sub-unit set, and the lookup returns that as one empty name, not as an
        // empty list.
        QCOMPARE(GetSubUnitNames(QStringLiteral("U00001")), QStringList{QString()});

        // saving again under the same client adds no history row; a new client adds one
        p.ImagePath.clear();
        // Two empty fields that behave differently on update: without an image path the stored
        // photo stays, while the emptied amount does not keep 3000 but takes the client's 2500
        // again.
        p.A01Basic.clear();
        QVERIFY(UpdatePersonInfo(p, id));
        QCOMPARE(col("A01Basic").toDouble(), 2500.0);
        QCOMPARE(col("Photo").toByteArray(), QByteArray("\xFF\xD8\x00\x01photo", 9));
        QCOMPARE(count(QStringLiteral("E_UnitPrsRela")), 1);
        TUnitInfo other = client();
        other.UnitID = QStringLiteral("U00002");
        QVERIFY(InsertUnitInfo(other));
        // The new client number is what adds the second history row. The contract count stays at
        // 1, since an update of the person adds no contract.
        p.UnitID = QStringLiteral("U00002");
        QVERIFY(UpdatePersonInfo(p, id));
        QCOMPARE(count(QStringLiteral("E_UnitPrsRela")), 2);
        QCOMPARE(count(QStringLiteral("E_PrsContract")), 1);
        QCOMPARE(msgs.count(), 0);
    }

    void personIsAllOrNothing_data()
    {
        QTest::addColumn<QString>("missingTable");
        QTest::newRow("contract statement fails") << "E_PrsContract";
        QTest::newRow("history statement fails") << "E_UnitPrsRela";
    }
    void personIsAllOrNothing()
    {
        QFETCH(QString, missingTable);
        QVERIFY(InsertUnitInfo(client()));
        // With the table gone, one of the statements behind the insert must fail after the checks
        // on the values have passed, so this tests the rollback and not the refusal of bad input.
        QVERIFY(ExecSQLCmd(QStringLiteral("drop table ") + missingTable));
        ScriptedMessages msgs;
        QVERIFY(!InsertPersonInfo(person()));
        QCOMPARE(msgs.count(), 1);
        QVERIFY(msgs.last().text.startsWith(QStringLiteral("错误原因：")));
        QCOMPARE(count(QStringLiteral("e_unitperson")), 0);
        // The dropped table cannot be counted, so the check goes to the one that is still there.
        const QString other = missingTable == QLatin1String("E_PrsContract") ? QStringLiteral("E_UnitPrsRela")
                                                                             : QStringLiteral("E_PrsContract");
        QCOMPARE(count(other), 0);
        // A depth other than 0 would mean that the failed save left its transaction open, and
        // later writes would then fall into it.
        QCOMPARE(TransactionDepth(), 0);
    }

    void personFailsBeforeWriting()
    {
        QVERIFY(InsertUnitInfo(client()));
        ScriptedMessages msgs;
        TPersonInfo p = person();
        // An empty entry state and an unreadable photo each stop the save with one message, which
        // makes two in all, and leave no row behind.
        p.PrsIntState.clear();
        QVERIFY(!InsertPersonInfo(p));
        p = person();
        p.ImagePath = QStringLiteral("/no/such/photo.jpg");
        QVERIFY(!InsertPersonInfo(p));
        QCOMPARE(msgs.count(), 2);
        QCOMPARE(count(QStringLiteral("e_unitperson")), 0);
    }

    void archiveUpdateTouchesOnlyItsColumns()
    {
        QVERIFY(InsertUnitInfo(client()));
        QVERIFY(InsertPersonInfo(person()));
        const QString id = idOf(QStringLiteral("e_unitperson"), QStringLiteral("PrsID"), QStringLiteral("P000001"));
        TPersonInfo p;
        p.ArchCode = QStringLiteral("A-1");
        p.ArchType = ArchTypeFormal;
        p.ArchDate = QStringLiteral("2024-02-02");
        // The archive update must not write this name. The empty archremark of the same record
        // must not overwrite the stored remark either.
        p.PrsName = QStringLiteral("不写");
        QVERIFY(UpdatePersonArchInfo(p, id));
        QCOMPARE(value(QStringLiteral("select ArchCode from e_unitperson where ID=?"), {id}).toString(), QStringLiteral("A-1"));
        QCOMPARE(value(QStringLiteral("select ArchType from e_unitperson where ID=?"), {id}).toString(), QStringLiteral("正规"));
        QCOMPARE(value(QStringLiteral("select PrsName from e_unitperson where ID=?"), {id}).toString(), QStringLiteral("张'三"));
        QCOMPARE(value(QStringLiteral("select archremark from e_unitperson where ID=?"), {id}).toString(), QStringLiteral("档案已收"));
    }

    void contractRenewAndStop()
    {
        QVERIFY(InsertUnitInfo(client()));
        QVERIFY(InsertPersonInfo(person()));
        // Sets the flag on the person's row alone, so the "1" found on the old contract below can
        // only have come from there.
        QVERIFY(ExecSQLCmd(QStringLiteral("update e_unitperson set ContractBoolCheck='1'")));
        TPersonInfo p = person();
        p.ContractBeginDate = QStringLiteral("2027-01-01");
        p.ContractEndDate = QStringLiteral("2029-12-31");
        // With true the call renews: the running contract is closed and takes over the person's
        // certification flag, a new one is added, and the person's flag goes back to null.
        QVERIFY(SavePrsContract(p, QStringLiteral("P000001"), true));
        QCOMPARE(count(QStringLiteral("E_PrsContract")), 2);
        // A boolStop of null counts as running, hence the coalesce. After a renewal exactly one
        // contract may run.
        QCOMPARE(value(QStringLiteral("select count(*) from E_PrsContract where coalesce(boolStop,'0')='0'")).toInt(), 1);
        QCOMPARE(value(QStringLiteral("select ContractBoolCheck from E_PrsContract where boolStop='1'")).toString(), QStringLiteral("1"));
        QVERIFY(value(QStringLiteral("select ContractBoolCheck from e_unitperson")).isNull());

        // a stop with its date keeps the certification flag
        QVERIFY(ExecSQLCmd(QStringLiteral("update e_unitperson set ContractBoolCheck='1'")));
        p.ContractStopDate = QStringLiteral("2028-06-30");
        // With false the call ends the contract: still two rows, none of them running, and the
        // person becomes 离职 with a leaving date.
        QVERIFY(SavePrsContract(p, QStringLiteral("P000001"), false));
        QCOMPARE(value(QStringLiteral("select ContractBoolCheck from e_unitperson")).toString(), QStringLiteral("1"));
        QCOMPARE(count(QStringLiteral("E_PrsContract")), 2);
        QCOMPARE(value(QStringLiteral("select count(*) from E_PrsContract where coalesce(boolStop,'0')='0'")).toInt(), 0);
        QCOMPARE(value(QStringLiteral("select PrsState from e_unitperson")).toString(), QStringLiteral("离职"));
        QVERIFY(!value(QStringLiteral("select unWorkDate from e_unitperson")).isNull());
        QCOMPARE(VariantToText(value(QStringLiteral("select ContractStopDate from e_unitperson"))).left(10),
                 QStringLiteral("2028-06-30"));
        // a stop without a date marks the contract uncertified and keeps the stop date
        p.ContractStopDate.clear();
        // Runs on a person whose contract is already stopped, so an empty date must not wipe the
        // 2028-06-30 stored by the call before.
        QVERIFY(SavePrsContract(p, QStringLiteral("P000001"), false));
        QCOMPARE(value(QStringLiteral("select ContractBoolCheck from e_unitperson")).toString(), QStringLiteral("0"));
        QCOMPARE(VariantToText(value(QStringLiteral("select ContractStopDate from e_unitperson"))).left(10),
                 QStringLiteral("2028-06-30"));
    }

    // The column map copies the columns the values hold, in any letter case,
    // and leaves the other fields as they are; `only` narrows it.
    void columnMapReadsTheHeldColumns()
    {
        const TRecordValues values = {{QStringLiteral("prsname"), QStringLiteral("王五")},
                                      {QStringLiteral("ArchCode"), QStringLiteral("A-1")},
                                      {QStringLiteral("Photo"), QByteArray("x")}};
        TPersonInfo p;
        p.Remark = QStringLiteral("kept");
        // prsname differs in case from the member and is still found. Remark has no entry in the
        // values and therefore keeps its text.
        ReadValues(p, values);
        QCOMPARE(p.PrsName, QStringLiteral("王五"));
        QCOMPARE(p.ArchCode, QStringLiteral("A-1"));
        QCOMPARE(p.Remark, QStringLiteral("kept"));
        TPersonInfo archive;
        // PrsName is among the values but not in the list, so it stays empty.
        ReadValues(archive, values, {QStringLiteral("ArchCode")});
        QCOMPARE(archive.ArchCode, QStringLiteral("A-1"));
        QVERIFY(archive.PrsName.isEmpty());
        TLinkManInfo l;
        ReadValues(l, {{QStringLiteral("QQ"), QStringLiteral("12345")}});
        QCOMPARE(l.QQ, QStringLiteral("12345"));
    }

    void contactsAndOpinions()
    {
        ScriptedMessages msgs;
        TLinkManInfo l;
        // This number is not used: the insert draws its own, so saving the same record twice below
        // gives P00001 and P00002.
        l.PrsID = QStringLiteral("P99999");
        l.PrsName = QStringLiteral("O'Neil");
        l.UnitID = QStringLiteral("U00001");
        l.UnitName = clientName;
        l.Birthday = QStringLiteral("1990-01-02");
        l.PrsState = QStringLiteral("在");
        QVERIFY(InsertLinkMan(l));
        QVERIFY(InsertLinkMan(l));
        QCOMPARE(value(QStringLiteral("select count(*) from e_unitlinkman where PrsID in ('P00001','P00002')")).toInt(), 2);
        const QString id = idOf(QStringLiteral("e_unitlinkman"), QStringLiteral("PrsID"), QStringLiteral("P00001"));
        // The update clears the birthday to null, ignores the changed state and keeps the number.
        // Unlike a client's row, a contact's row takes the name of the operator who changed it
        // last.
        l.Birthday.clear();
        l.PrsState = QStringLiteral("不写");
        OperatorInfo.OprName = QStringLiteral("别人");
        QVERIFY(UpdateLinkMan(l, id));
        QVERIFY(value(QStringLiteral("select Birthday from e_unitlinkman where ID=?"), {id}).isNull());
        QCOMPARE(value(QStringLiteral("select PrsState from e_unitlinkman where ID=?"), {id}).toString(), QStringLiteral("在"));
        QCOMPARE(value(QStringLiteral("select ByOprName from e_unitlinkman where ID=?"), {id}).toString(), QStringLiteral("别人"));
        QCOMPARE(value(QStringLiteral("select PrsID from e_unitlinkman where ID=?"), {id}).toString(), QStringLiteral("P00001"));

        TUserIdeaInfo u;
        u.UnitID = QStringLiteral("U00001");
        u.UnitName = clientName;
        u.Idea = QStringLiteral("工资'晚发");
        // One-digit month and day are accepted and stored as 2024-05-06.
        u.IdeaDate = QStringLiteral("2024-5-6");
        QVERIFY(InsertUserIdea(u));
        const QString ideaId = VariantToText(value(QStringLiteral("select ID from b_useridea")));
        u.Resolve = QStringLiteral("已补发");
        // The opinion was saved under 别人, and the update must keep that stamp: it names who took
        // the opinion down, not who resolved it.
        OperatorInfo.OprName = QStringLiteral("第三人");
        QVERIFY(UpdateUserIdea(u, ideaId));
        QCOMPARE(value(QStringLiteral("select Idea from b_useridea")).toString(), QStringLiteral("工资'晚发"));
        QCOMPARE(value(QStringLiteral("select Resolve from b_useridea")).toString(), QStringLiteral("已补发"));
        QCOMPARE(value(QStringLiteral("select ByOprName from b_useridea")).toString(), QStringLiteral("别人"));
        QCOMPARE(VariantToText(value(QStringLiteral("select IdeaDate from b_useridea"))).left(10), QStringLiteral("2024-05-06"));
        QCOMPARE(msgs.count(), 0);
    }

    void dictionaryAndInsuranceLookups()
    {
        // Code 01 occurs under two types, so a lookup that forgets the type would return the wrong
        // entry.
        for (const auto& [type, code, val] : {std::tuple{"问题分类", "01", "O'Neil 投诉"}, {"问题分类", "02", "服务"}, {"民族", "01", "汉族"}})
            QVERIFY(ExecSQLCmd(QStringLiteral("insert into D_BaseDict (DictType,DictCode,DictValue) values (?,?,?)"),
                               {QString::fromUtf8(type), QString::fromUtf8(code), QString::fromUtf8(val)}));
        QCOMPARE(GetDictValues(QStringLiteral("问题分类")), (QStringList{QStringLiteral("O'Neil 投诉"), QStringLiteral("服务")}));
        // An empty type gives an empty list, not the entries of all types.
        QCOMPARE(GetDictValues(QString()), QStringList());
        QCOMPARE(GetDictCode(QStringLiteral("问题分类"), QStringLiteral("O'Neil 投诉")), QStringLiteral("01"));
        QCOMPARE(GetDictCode(QStringLiteral("问题分类"), QStringLiteral("无")), QString());

        QVERIFY(ExecSQLCmd(QStringLiteral("insert into D_InsureType (InsureID,InsureName,boolOther,PrsOther,PrsOtherPay) "
                                          "values ('A01','养老保险','1','大病',12.50),('A02','医疗保险',null,null,null)")));
        QCOMPARE(GetInsureName(QStringLiteral("A01")), QStringLiteral("养老保险"));
        // Just "1" counts as yes. The null of A02 and the missing row of A09 both give false.
        QVERIFY(IsInsureOther(QStringLiteral("A01")));
        QVERIFY(!IsInsureOther(QStringLiteral("A02")));
        QVERIFY(!IsInsureOther(QStringLiteral("A09")));
        QCOMPARE(GetInsurePrsOther(QStringLiteral("A01")), QStringLiteral("大病"));
        // Three cases that a caller can tell apart: the stored 12.50 comes back as 12.5 without
        // the trailing zero, a null as 0, and a missing kind as empty text.
        QCOMPARE(GetInsurePrsOtherPay(QStringLiteral("A01")), QStringLiteral("12.5"));
        QCOMPARE(GetInsurePrsOtherPay(QStringLiteral("A02")), QStringLiteral("0"));
        QCOMPARE(GetInsurePrsOtherPay(QStringLiteral("A09")), QString());

        QVERIFY(ExecSQLCmd(QStringLiteral("insert into D_InsureTypeState (InsureID,AddDelType,ChangeType) values "
                                          "('A01','增加','新参保'),('A01','增加','转入'),('A01','减少','转出'),('A02','增加','新参保')")));
        QCOMPARE(GetChangeTypes(QStringLiteral("A01"), QStringLiteral("增加")).size(), 2);
        // An empty direction means no filter: two additions and one removal make 3. The percent
        // sign below is compared as plain text and finds nothing, so it is not a wildcard.
        QCOMPARE(GetChangeTypes(QStringLiteral("A01"), QString()).size(), 3);
        QCOMPARE(GetChangeTypes(QStringLiteral("A01"), QStringLiteral("%")).size(), 0);

        QVERIFY(ExecSQLCmd(QStringLiteral("insert into D_InsureTypeCode (InsureID,UnitInsureCode,ChargeBy,boolLock) values "
                                          "('A01','C1','zhang','1'),('A01','C2','li','0'),('A01','C3','zhang',null)")));
        // The lock filter takes rows with boolLock "1"; both "0" and null are left out.
        QCOMPARE(GetUnitInsureCodes(QStringLiteral("A01"), QStringLiteral("lock")), QStringList{QStringLiteral("C1")});
        QCOMPARE(GetUnitInsureCodes(QStringLiteral("A01"), QString()).size(), 3);
        // Narrows the codes to those in the charge of the operator from init(), zhang: C1 and C3.
        // The lock filter then leaves C1.
        QCOMPARE(GetMyUnitInsureCodes(QStringLiteral("A01"), QString()).size(), 2);
        QCOMPARE(GetMyUnitInsureCodes(QStringLiteral("A01"), QStringLiteral("lock")), QStringList{QStringLiteral("C1")});

        QVERIFY(ExecSQLCmd(QStringLiteral("insert into D_InsureSubType (InsureID,InsureSubName) values ('A01','城镇职工')")));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into D_InsureSubTypeName (InsureID,InsureBILIName) values ('A01','标准')")));
        QCOMPARE(GetInsureSubNames(QStringLiteral("A01")), QStringList{QStringLiteral("城镇职工")});
        QCOMPARE(GetInsureBiliNames(QStringLiteral("A01")), QStringList{QStringLiteral("标准")});
    }

    void departmentPath()
    {
        // The path is built by climbing SUPER_ID. The last row names a parent 02 that is not in
        // the table, which makes the broken chain tested at the end.
        for (const auto& [id, name, super] : {std::tuple{"01", "总部", "0"}, {"0101", "业务部", "01"}, {"010101", "一组", "0101"}, {"0201", "孤", "02"}})
            QVERIFY(ExecSQLCmd(QStringLiteral("insert into e_dept (Dept_ID,Dept_Name,SUPER_ID) values (?,?,?)"),
                               {QString::fromLatin1(id), QString::fromUtf8(name), QString::fromLatin1(super)}));
        QCOMPARE(GetDeptPath(QStringLiteral("010101")), QStringLiteral("总部>业务部>一组"));
        QCOMPARE(GetDeptPath(QStringLiteral("01")), QStringLiteral("总部"));
        // An unknown department gives back its own ID, an empty one gives empty text.
        QCOMPARE(GetDeptPath(QStringLiteral("99")), QStringLiteral("99"));
        QCOMPARE(GetDeptPath(QString()), QString());
        // a broken chain walks on with empty names to the tenth step
        QCOMPARE(GetDeptPath(QStringLiteral("0201")), QString(9, QLatin1Char('>')) + QStringLiteral("孤"));
    }

    void fillKeepsWhatThePersonHas()
    {
        QVERIFY(InsertUnitInfo(client()));
        QVERIFY(ExecSQLCmd(QStringLiteral("update e_unitinfo set A01Basic=2500,A04Basic=null,UnitA02Code='K2',ManageFee=40")));
        // P1 has values, zeros and an empty code, P2 is mostly null, and P3 belongs to a client
        // that does not exist.
        QVERIFY(SetupExec(QStringLiteral(
            "insert into e_unitperson (PrsID,UnitID,A01Basic,A04Basic,UnitA02Code,ManageFee) values "
            "('P1','U00001',3000,0,'',0),('P2','U00001',null,null,'OWN',null),('P3','U00009',null,null,null,null)")));
        // An empty second argument takes all persons of the client; a person's number there
        // narrows it to that one.
        QVERIFY(FillPrsInsureFromUnit(QStringLiteral("U00001"), QString()));
        const auto num = [](const char* c, const char* p) {
            return value(QStringLiteral("select %1 from e_unitperson where PrsID=?").arg(QLatin1String(c)), {QString::fromLatin1(p)});
        };
        QCOMPARE(num("A01Basic", "P1").toDouble(), 3000.0);
        QCOMPARE(num("A01Basic", "P2").toDouble(), 2500.0);
        QCOMPARE(num("A04Basic", "P2").toDouble(), 0.0);
        // A zero fee is a value and stays, while the null of P2 takes the client's 40. Codes
        // differ: an empty code counts as missing and takes K2.
        QCOMPARE(num("ManageFee", "P1").toDouble(), 0.0);
        QCOMPARE(num("ManageFee", "P2").toDouble(), 40.0);
        QCOMPARE(num("UnitA02Code", "P1").toString(), QStringLiteral("K2"));
        QCOMPARE(num("UnitA02Code", "P2").toString(), QStringLiteral("OWN"));
        QVERIFY(num("A01Basic", "P3").isNull());
    }

    // The completion of a row not written yet leaves what the statement
    // would; the statement writes only the rows it changes, so a row so
    // completed (or completed once) is not written again.
    void completionBeforeTheWriteAgreesWithTheStatement()
    {
        QVERIFY(InsertUnitInfo(client()));
        QVERIFY(ExecSQLCmd(QStringLiteral("update e_unitinfo set A01Basic=2500,A04Basic=null,UnitA02Code='K2',ManageFee=40")));
        // The rows mix nulls, zeros, a negative, a tiny amount, and an empty and a blank code, so
        // that the two ways of filling are compared at the edges where they could part.
        QVERIFY(SetupExec(QStringLiteral(
            "insert into e_unitperson (PrsID,UnitID,A01Basic,A04Basic,A03Basic,UnitA01Code,UnitA02Code,ManageFee) values "
            "('P1','U00001',3000,0,-5,'',' ',0),('P2','U00001',null,null,0.01,null,'OWN',null),"
            "('P3','U00001',0,12.5,null,'C1','',null)")));
        PrsInsureFromUnit fill;
        QString error;
        QVERIFY2(fill.Read(QStringLiteral("U00001"), &error), qPrintable(error));
        QVERIFY(fill.Found());
        const QStringList& columns = PrsInsureFromUnit::Columns();
        const QString list = columns.join(QLatin1Char(','));
        // Returns the values in the order of Columns(). A failed query or a missing person gives
        // an empty list, which the size check below catches.
        const auto row = [&list](const QString& prsId) {
            QSqlQuery q;
            QVariantList out;
            if (OpenQuery(q, QStringLiteral("select %1 from e_unitperson where PrsID=?").arg(list), {prsId}) && q.next())
                for (int i = 0; i < q.record().count(); ++i)
                    out << q.value(i);
            return out;
        };
        // Makes values from both engines comparable: an amount is written with two places, so 2500
        // and 2500.00 are equal, and null gets a mark of its own so that it is not mixed up with
        // empty text.
        const auto text = [](const QVariant& v) {
            const Decimal d = Decimal::fromVariant(v);
            return v.isNull() ? QStringLiteral("<null>") : d.isValid() ? d.toString(2) : v.toString();
        };
        // Returns -1 when the statement fails, so a failure cannot pass for the 0 rows expected
        // further down.
        const auto affected = [](const SqlFragment& f) {
            QSqlQuery q(Connection());
            q.prepare(f.sql);
            for (const QVariant& v : f.params)
                q.addBindValue(v);
            return q.exec() ? q.numRowsAffected() : -1;
        };
        const QStringList persons{QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3")};
        // Worked out from the rows as they are now. Once the statement has run, the original
        // values are gone.
        QMap<QString, QStringList> expected;
        for (const QString& p : persons) {
            const QVariantList own = row(p);
            QCOMPARE(own.size(), columns.size());
            for (int i = 0; i < columns.size(); ++i)
                expected[p] << text(fill.Completed(i, own.at(i)));
        }
        // Each of the three persons lacks something that can be filled, so all three rows are
        // written; the second run below finds nothing left to do.
        QCOMPARE(affected(FillPrsInsureFromUnitSQL(QStringLiteral("U00001"), QString())), 3);
        for (const QString& p : persons) {
            QStringList stored;
            for (const QVariant& v : row(p))
                stored << text(v);
            QCOMPARE(stored, expected[p]);
        }
        QCOMPARE(affected(FillPrsInsureFromUnitSQL(QStringLiteral("U00001"), QString())), 0);
        // a new row completed before it is written
        SqlParams values{QStringLiteral("P4"), QStringLiteral("U00001")};
        QStringList marks{QStringLiteral("?"), QStringLiteral("?")};
        for (int i = 0; i < columns.size(); ++i) {
            // The first column, A01Basic, gets a value and the others are null, as for a new
            // person with one amount typed in. The 1800 must survive although the client has 2500.
            values << fill.Completed(i, i == 0 ? QVariant(QStringLiteral("1800")) : QVariant());
            marks << QStringLiteral("?");
        }
        // The column list and the question marks grow together: two fixed ones for PrsID and
        // UnitID, then one for each entry of Columns().
        QVERIFY(SetupExec(QStringLiteral("insert into e_unitperson (PrsID,UnitID,%1) values (%2)")
                               .arg(list, marks.join(QLatin1Char(','))),
                           values));
        // The test of agreement: on a row completed beforehand the statement finds nothing to
        // change.
        QCOMPARE(affected(FillPrsInsureFromUnitSQL(QStringLiteral("U00001"), QStringLiteral("P4"))), 0);
        QCOMPARE(text(value(QStringLiteral("select A01Basic from e_unitperson where PrsID='P4'"))), QStringLiteral("1800.00"));
        QCOMPARE(text(value(QStringLiteral("select A04Basic from e_unitperson where PrsID='P4'"))), QStringLiteral("0.00"));
        QCOMPARE(value(QStringLiteral("select UnitA02Code from e_unitperson where PrsID='P4'")).toString(), QStringLiteral("K2"));
        QCOMPARE(text(value(QStringLiteral("select ManageFee from e_unitperson where PrsID='P4'"))), QStringLiteral("40.00"));
        // a client that is not there completes nothing
        PrsInsureFromUnit none;
        // A client that does not exist is no error: Read() still returns true and leaves error
        // handling alone, so a caller has to ask Found() as well.
        QVERIFY(none.Read(QStringLiteral("U00009"), &error));
        QVERIFY(!none.Found());
        QVERIFY(none.Completed(0, QVariant()).isNull());
    }

    void wageSumFields()
    {
        const QString f = GetWageSumFields();
        // Pins the number of summed columns; a change to the list has to be made here too.
        QCOMPARE(WageSumColumns().size(), 219);
        // amounts through the engine's exact money sum, head counts as plain sums
        QVERIFY(f.startsWith(SqlMoneySum(QStringLiteral("coalesce(YFWage,0)")) + QStringLiteral(" as YFWage,") +
                             SqlMoneySum(QStringLiteral("coalesce(FactWage,0)")) + QStringLiteral(" as FactWage,")));
        // The trailing space belongs to the text, so a FROM can be appended directly.
        QVERIFY(f.endsWith(QStringLiteral("sum(coalesce(FactA02EndPrsCount,0)) as FactA02EndPrsCount ")));
    }
};

CORVANE_TEST_MAIN(TestRecords)
#include "test_records.moc"
