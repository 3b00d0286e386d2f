/*
 * Runs the supplier and company save, copy and query functions straight against a database, with
 * no window in between. Each test gets a new database and an administrator with code c01 in the
 * global OperatorInfo, from which the company save takes the operator's name. Rows come in through
 * the save functions or through plain SQL where a test needs a state those functions would not
 * produce. Results are then read back by SQL, so a save is judged by what is stored as well as by
 * the TSaveOutcome it returns.
 */
#include "foundation/lookups.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "recruitment/logic/suppliers.h"
#include "recruitment/logic/zp_units.h"
#include "test_support.h"

// Suppliers and recruiting companies on the database: codes, the name rules,
// saves as one transaction, 台帐转入, the picker's scope and the queries.
class TestRecruitUnits : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    // Reads one value as text, so numbers are compared in their written form, as with the credit
    // "100" below.
    static QString text(const QString& sql, const SqlParams& p = {}) { return GetFieldValue(sql, p, QString()); }
    static int count(const QString& sql, const SqlParams& p = {}) { return GetValue(sql, p).toInt(); }

    // A supplier that passes the save's checks as it stands, so a test changes just the field it
    // is about. The credit of 80 lies below the cap of 100 that the edit test runs into.
    static suppliers::TSupplier supplier(const QString& name, const QString& kind = QStringLiteral("1"))
    {
        suppliers::TSupplier s;
        s.kindId = kind;
        s.unitName = name;
        s.prsName = QStringLiteral("王经理");
        s.credit = 80;
        return s;
    }
    static QStringList rows(const SqlFragment& f, const QString& column)
    {
        QSqlQuery q(Connection());
        QStringList out;
        // A failed query gives a one-element list instead of an empty one, so a case that expects
        // no rows cannot pass on broken SQL.
        if (!OpenQuery(q, f.sql, f.params))
            return {QStringLiteral("<failed>")};
        while (q.next())
            out << q.value(column).toString();
        return out;
    }
    // Writes a row into E_UnitInfo, the table CopyClientUnits reads. The head count goes in as
    // text, so the copy can be fed " 250 " or "约80人". A failing QVERIFY returns from this helper,
    // not from the test that called it.
    static void client(const QString& id, const QString& name, const QString& chargeBy, const QString& count = QString())
    {
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,ChargeBy,CustomType,CorpPrsCount,"
                                          "LinkPrsEmail,ByTime,UnitState) values (?,?,?,?,?,?,?,?)"),
                           {id, name, chargeBy, QStringLiteral("劳务派遣"), count, QStringLiteral("a@b.cn"),
                            QStringLiteral("2026-03-04 10:11:12"), QStringLiteral("正常")}));
    }

private Q_SLOTS:
    // Qt Test calls this before each test function. OperatorInfo is global, so it is replaced as a
    // whole before its fields are set and nothing carries over from the test before.
    void init()
    {
        db = std::make_unique<TestDatabase>();
        OperatorInfo = TOperatorInfo();
        OperatorInfo.OprCode = QStringLiteral("c01");
        OperatorInfo.OprName = QStringLiteral("李文员");
        OperatorInfo.IfAdmin = QStringLiteral("1");
    }
    // Emptied here because the assignment in init() builds the new database before it would
    // destroy an old one; without this two would exist for a moment.
    void cleanup() { db.reset(); }

    // Codes run on from the highest "P" code of any kind; names are unique
    // within a kind when adding, blanks are no name.
    void supplierCodesAndNames()
    {
        using namespace suppliers;
        // Collects message boxes. The count of 0 at the end shows that these functions report
        // refusals in the outcome and leave showing them to the caller.
        ScriptedMessages msgs;
        TSaveOutcome out = SaveSupplier(supplier(QStringLiteral("华信劳务")), QString());
        QVERIFY(out.ok);
        QCOMPARE(out.code, QStringLiteral("P00001"));
        // The table now holds P00001 in kind 1 and P00104 in kind 2. The next supplier of kind 1
        // gets 104 + 1, P00105; the gap from 2 to 103 is not filled.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into e_arch (kind_id,ser_id,unit_name) values (2,'P00104','外地通讯')")));
        out = SaveSupplier(supplier(QStringLiteral("远航人力")), QString());
        QCOMPARE(out.code, QStringLiteral("P00105"));

        out = SaveSupplier(supplier(QStringLiteral("   ")), QString());
        QVERIFY(!out.ok);
        QCOMPARE(out.message, QStringLiteral("单位名称不能为空！"));
        out = SaveSupplier(supplier(QStringLiteral("华信劳务")), QString());
        QCOMPARE(out.message, QStringLiteral("已经存在此单位名称，请重新录入！"));
        // The outcome also names the editor the message belongs to; the supplier dialog's name
        // editor is found under this same name.
        QCOMPARE(out.field, QStringLiteral("edit_unitname"));
        QVERIFY(SaveSupplier(supplier(QStringLiteral("华信劳务"), QStringLiteral("2")), QString()).ok);
        QCOMPARE(count(QStringLiteral("select count(*) from e_arch where unit_name='华信劳务'")), 2);

        // editing: a name held by another row is accepted, pictures kept
        const QString id = text(QStringLiteral("select ID from e_arch where ser_id='P00105'"));
        // Puts a first picture in place behind the save's back. The edit below leaves photo1
        // empty, which must mean "keep the stored one", while photo2 is set and must be written.
        QVERIFY(ExecSQLCmd(QStringLiteral("update e_arch set Photo1=? where ID=?"), {QByteArray("BM1"), id.toLongLong()}));
        TSupplier edit = supplier(QStringLiteral("华信劳务"));
        // Above the cap: 140 is stored as 100, without a refusal.
        edit.credit = 140;
        edit.photo2 = QByteArray("BM2");
        // The second argument decides the kind of save: an empty string adds a row, a row ID
        // updates that row, which keeps its code P00105.
        QVERIFY(SaveSupplier(edit, id).ok);
        QCOMPARE(text(QStringLiteral("select unit_name from e_arch where ID=?"), {id.toLongLong()}), QStringLiteral("华信劳务"));
        QCOMPARE(text(QStringLiteral("select credit from e_arch where ID=?"), {id.toLongLong()}), QStringLiteral("100"));
        QCOMPARE(ReadPicture(id.toLongLong(), 1), QByteArray("BM1"));
        QCOMPARE(ReadPicture(id.toLongLong(), 2), QByteArray("BM2"));
        QCOMPARE(text(QStringLiteral("select ser_id from e_arch where ID=?"), {id.toLongLong()}), QStringLiteral("P00105"));
        QCOMPARE(msgs.count(), 0);
    }

    // A failing picture write undoes the row: nothing of the save stays.
    void supplierSaveIsOneTransaction()
    {
        using namespace suppliers;
        ScriptedMessages msgs;
        // Makes the database refuse Photo1 in either dialect. SQLite cannot add a check to an
        // existing table, so a trigger stands in for it. Its abort takes back just the failing
        // update, not the supplier row inserted before it; that row goes away only if the save
        // rolls back its transaction.
        QVERIFY(ExecSQLCmd(IsPostgres()
                               ? QStringLiteral("alter table e_arch add constraint no_pictures check (Photo1 is null)")
                               : QStringLiteral("create trigger no_pictures before update of Photo1 on e_arch "
                                                "begin select raise(abort, 'refused'); end")));
        TSupplier s = supplier(QStringLiteral("华信劳务"));
        s.photo1 = QByteArray("BM");
        const TSaveOutcome out = SaveSupplier(s, QString());
        QVERIFY(!out.ok);
        QCOMPARE(out.message, QStringLiteral("保存失败，本次操作未做任何修改！"));
        QCOMPARE(count(QStringLiteral("select count(*) from e_arch")), 0);
        // The refusal rule is still in force, so a save that now succeeds shows that the picture
        // was the cause and that the failed save left no open transaction behind.
        s.photo1.clear();
        QVERIFY(SaveSupplier(s, QString()).ok);
    }

    // The picker lists one kind by a part of the name; "%" typed matches itself.
    void supplierPickerAndQuery()
    {
        using namespace suppliers;
        for (const char* n : {"华信劳务", "华信100%人力", "远航人力"})
            QVERIFY(SaveSupplier(supplier(QString::fromUtf8(n)), QString()).ok);
        // Also contains 华信 but belongs to kind 2, so the picker for kind 1 must leave it out and
        // find 2 names, while the search over all kinds finds 3.
        QVERIFY(SaveSupplier(supplier(QStringLiteral("华信外地"), QStringLiteral("2")), QString()).ok);
        QCOMPARE(rows(PickerSQL(QStringLiteral("1"), QStringLiteral("华信")), QStringLiteral("unit_name")).size(), 2);
        // "0%" stands in the middle of the name, so the picker matches a part anywhere and not
        // just the beginning.
        QCOMPARE(rows(PickerSQL(QStringLiteral("1"), QStringLiteral("0%")), QStringLiteral("unit_name")),
                 QStringList{QStringLiteral("华信100%人力")});
        QVERIFY(ExecSQLCmd(QStringLiteral("update e_arch set yyzz='YZ-8801' where unit_name='远航人力'")));

        // The query's members are, in order, the start of the name, the contact, the licence and
        // one left empty here. "信" finds nothing because no name begins with it; "王" finds all 4
        // through the shared contact 王经理; "88" lies inside YZ-8801. "_" must be taken literally:
        // as a LIKE wildcard it would match that licence too.
        const struct {
            TSupplierQuery q;
            int expected;
        } cases[] = {
            {{QStringLiteral("华信"), {}, {}, {}}, 3},   // every kind, from the beginning
            {{QStringLiteral("信"), {}, {}, {}}, 0},
            {{{}, QStringLiteral("王"), {}, {}}, 4},
            {{{}, {}, QStringLiteral("88"), {}}, 1},     // licence anywhere
            {{{}, {}, QStringLiteral("_"), {}}, 0},
        };
        // The second argument is a further condition with its own parameters; 1=1 limits nothing,
        // so the counts depend on the typed fields alone.
        for (const auto& c : cases)
            QCOMPARE(rows(SearchSQL(c.q, {QStringLiteral("1=1"), {}}), QStringLiteral("unit_name")).size(), c.expected);
    }

    // Typed companies count from Z00001 whatever the copies; names are unique
    // over every company when adding; an edit keeps the copied count.
    void companiesAndTheCopy()
    {
        using namespace zpunits;
        ScriptedMessages msgs;
        for (int i = 1; i <= 5; ++i)
            client(QStringLiteral("U0000%1").arg(i), QStringLiteral("客户%1").arg(i), QStringLiteral("c01"),
                   i == 1 ? QStringLiteral(" 250 ") : i == 2 ? QStringLiteral("约80人") : QString());
        QString error;
        QVERIFY2(CopyClientUnits(&error), qPrintable(error));
        QCOMPARE(count(QStringLiteral("select count(*) from E_ZPUnit")), 5);
        // " 250 " is trimmed and stored as a number. "约80人" is not a number and becomes null,
        // which the next query turns into -1 to make it visible.
        QCOMPARE(text(QStringLiteral("select CorpPrsCount from E_ZPUnit where UnitID='U00001'")), QStringLiteral("250"));
        QCOMPARE(text(QStringLiteral("select coalesce(CorpPrsCount,-1) from E_ZPUnit where UnitID='U00002'")), QStringLiteral("-1"));
        QCOMPARE(text(QStringLiteral("select LinkPrsEMail from E_ZPUnit where UnitID='U00003'")), QStringLiteral("a@b.cn"));
        // Just the date part is compared, so the test does not depend on how a database writes the
        // time of day.
        QCOMPARE(text(QStringLiteral("select ByTime from E_ZPUnit where UnitID='U00003'")).left(10), QStringLiteral("2026-03-04"));
        QVERIFY(CopyClientUnits(&error));
        QCOMPARE(count(QStringLiteral("select count(*) from E_ZPUnit")), 5);
        // Added after two copies: the next run brings over this one client and leaves the five
        // already copied alone, 5 + 1 = 6.
        client(QStringLiteral("U00006"), QStringLiteral("客户6"), QStringLiteral("c02"));
        QVERIFY(CopyClientUnits(&error));
        QCOMPARE(count(QStringLiteral("select count(*) from E_ZPUnit")), 6);

        TZPUnit u;
        u.unitName = QStringLiteral("新招聘单位");
        u.customType = QStringLiteral("中介");
        TSaveOutcome out = SaveZPUnit(u, QString());
        QVERIFY(out.ok);
        QCOMPARE(out.code, QStringLiteral("Z00001"));
        QCOMPARE(text(QStringLiteral("select ByOprName from E_ZPUnit where UnitID='Z00001'")), QStringLiteral("李文员"));

        // Each case breaks one rule. 客户7 is a free name, so only the missing type can refuse it;
        // 客户3 belongs to a copied company, so the name check covers copies as well as typed
        // companies.
        const struct {
            const char* name;
            const char* type;
            const char* message;
        } refusals[] = {{" ", "中介", "单位名称不能为空"}, {"客户7", "", "客户类型不能为空"},
                        {"客户3", "中介", "已经存在此单位名称，请重新录入！"}};
        for (const auto& r : refusals) {
            u.unitName = QString::fromUtf8(r.name);
            u.customType = QString::fromUtf8(r.type);
            QCOMPARE(SaveZPUnit(u, QString()).message, QString::fromUtf8(r.message));
        }
        // Six copies and one typed company: none of the refused saves left a row.
        QCOMPARE(count(QStringLiteral("select count(*) from E_ZPUnit")), 7);

        const QString id = text(QStringLiteral("select ID from E_ZPUnit where UnitID='U00001'"));
        u.unitName = QStringLiteral("客户2");   // renaming to a held name is accepted
        u.customType = QStringLiteral("劳务派遣;中介");
        QVERIFY(SaveZPUnit(u, id).ok);
        // The edit sets no head count, yet 250 stays; the operator's name is not filled in by an
        // edit either. coalesce is needed because joining a null would make the whole text null.
        QCOMPARE(text(QStringLiteral("select CorpPrsCount||'/'||UnitName||'/'||coalesce(ByOprName,'') from E_ZPUnit where ID=?"),
                      {id.toLongLong()}),
                 QStringLiteral("250/客户2/"));
        QCOMPARE(msgs.count(), 0);
    }

    // A non-administrator sees the companies copied from clients in his
    // charge, by name; an administrator sees all.
    void pickerScope()
    {
        using namespace zpunits;
        client(QStringLiteral("U00002"), QStringLiteral("乙公司"), QStringLiteral("c01"));
        client(QStringLiteral("U00001"), QStringLiteral("甲公司"), QStringLiteral("c01"));
        client(QStringLiteral("U00003"), QStringLiteral("丙公司"), QStringLiteral("c02"));
        QString error;
        QVERIFY(CopyClientUnits(&error));
        TZPUnit u;
        u.unitName = QStringLiteral("丁公司");
        u.customType = QStringLiteral("中介");
        QVERIFY(SaveZPUnit(u, QString()).ok);
        // Three copies and 丁公司, which was typed in and has no client behind it. That last one is
        // missing from the scoped list below.
        QCOMPARE(rows(PickerSQL(QString(), true), QStringLiteral("UnitID")).size(), 4);
        QStringList expected{QStringLiteral("U00002"), QStringLiteral("U00001")};
        // The flag passed in decides the scope, not OperatorInfo.IfAdmin, which is "1" here;
        // OprCode c01 then picks the clients.
        const QStringList scoped = rows(PickerSQL(QString(), false), QStringLiteral("UnitID"));
        QCOMPARE(QSet<QString>(scoped.begin(), scoped.end()), QSet<QString>(expected.begin(), expected.end()));
        // The order of Chinese names depends on the database's collation, so the expected order
        // comes from the database itself. The comparison of IDs above ignores order for that
        // reason.
        QCOMPARE(rows(PickerSQL(QString(), false), QStringLiteral("UnitName")),
                 rows({QStringLiteral("select UnitName from E_ZPUnit where UnitID in ('U00001','U00002') order by UnitName"), {}},
                      QStringLiteral("UnitName")));
        QCOMPARE(rows(PickerSQL(QStringLiteral("甲"), false), QStringLiteral("UnitID")), QStringList{QStringLiteral("U00001")});
        // The third member searches the customer type: 派遣 is found inside 劳务派遣 of the three
        // copies, not in 中介.
        QCOMPARE(rows(SearchSQL({QString(), QString(), QStringLiteral("派遣")}, {QStringLiteral("1=1"), {}}),
                      QStringLiteral("UnitID"))
                     .size(),
                 3);
    }
};

// The Q_OBJECT class is defined in this source file, so moc's output has to be included here,
// after the class; without it the program would not link.
CORVANE_TEST_MAIN(TestRecruitUnits)
#include "test_recruit_units.moc"
