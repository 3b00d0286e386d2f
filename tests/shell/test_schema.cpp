/*
 * Checks that schema::EnsureSchema brings a database to the declared schema: tables, columns,
 * widths, seed rows and the merging of older data. Each test gets a new TestDatabase from init(),
 * which already holds schema and seeds, and reaches it through the shared Connection(). Tests that
 * need an unfinished database take pieces out of this one, call EnsureSchema again and look at the
 * outcome. The last test registers a further declarer, which stays in force for the rest of the
 * process, so no test may follow it.
 */
#include "foundation/operator.h"
#include "foundation/schema.h"
#include "foundation/statements.h"
#include "foundation/string_cipher.h"
#include "test_support.h"

#include <QSqlRecord>

namespace {
// Every table with its column names, lower case, sorted.
QStringList shape()
{
    // Names are lowered and sorted at both levels, so two calls compare equal whatever order the
    // driver lists them in. A table X with columns b and A becomes x(a,b). Types and widths are
    // not part of the result, so a change of width alone does not show here.
    QSqlDatabase db = Connection();
    QStringList out;
    for (const QString& t : db.tables(QSql::Tables)) {
        QStringList cols;
        const QSqlRecord r = db.record(t);
        for (int i = 0; i < r.count(); ++i)
            cols << r.fieldName(i).toLower();
        cols.sort();
        out << t.toLower() + QLatin1Char('(') + cols.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    out.sort();
    return out;
}

int rows(const QString& table)
{
    // The argument is appended to the statement as it stands, so a caller may pass a condition
    // with the table, as in "A_SysPara where SettingName='CorpName'". Pass fixed text only.
    return GetValue(QStringLiteral("select count(*) from ") + table).toInt();
}
}  // namespace

class TestSchema : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void init() { db = std::make_unique<TestDatabase>(); }
    // The old database has to go before init() makes the next one: assigning to the pointer alone
    // would build the new object first and destroy the old one afterwards, with both alive for a
    // moment.
    void cleanup() { db.reset(); }

    void freshDatabaseHoldsEveryDeclaredTableAndColumn()
    {
        QSqlDatabase c = Connection();
        QSet<QString> tables;
        // Lowered on both sides, because PostgreSQL folds unquoted names to lower case while the
        // declaration keeps capitals.
        for (const QString& t : c.tables(QSql::Tables))
            tables.insert(t.toLower());
        const schema::Schema& s = schema::Declared();
        // The comparison runs one way, from the declaration to the database; a table that exists
        // without being declared is not reported.
        for (const schema::Table& t : s.tables()) {
            QVERIFY2(tables.contains(t.name.toLower()), qPrintable(t.name));
            const QSqlRecord r = c.record(t.name.toLower());
            for (const schema::Column& col : t.columns)
                QVERIFY2(r.indexOf(col.name) >= 0, qPrintable(t.name + QLatin1Char('.') + col.name));
        }
        // the families come in all six kinds
        for (const char* family : {"B_%1MonthBK", "B_%1MonthChangeBasic", "B_%1MonthTotalDetail", "B_%1YearZJList",
                                   "B_%1YearZJPrs", "B_%1YearZJTotal", "B_%1MonthPause", "B_%1MonthJSD"})
            for (int k = 1; k <= 6; ++k)
                QVERIFY(tables.contains(QString::fromLatin1(family).arg(QStringLiteral("A0%1").arg(k)).toLower()));
    }

    void sisterColumnsShareTheWiderWidth()
    {
        const schema::Schema& s = schema::Declared();
        // Reads the declared length, not the one in the live database. Both names must be
        // declared, as the two lookups are dereferenced directly.
        const auto width = [&s](const char* t, const char* c) { return s.find(QLatin1String(t))->column(QLatin1String(c))->length; };
        // Compares two declarations instead of a number, so widening one of the two columns
        // without the other fails here.
        QCOMPARE(width("B_A01MonthTotalDetail", "UnitInsureCode"), width("E_UnitPerson", "UnitA01Code"));
        QCOMPARE(width("B_A01MonthBK", "SubUnitName"), 200);
        QCOMPARE(width("B_A01MonthTotalDetail", "SubUnitName"), 200);
        QCOMPARE(width("B_A02Recv", "PrsName"), width("E_UnitPerson", "PrsName"));
        QCOMPARE(width("E_UnitInfo", "A01SubType"), width("B_UnitMonthKPI_Detail", "A01SubType"));
        // the settlement sheet keeps exact amounts
        QCOMPARE(int(s.find(QStringLiteral("B_A03MonthJSD"))->column(QStringLiteral("UnitFee"))->type),
                 int(schema::ColType::Numeric));
        // the counters keep their own shape
        QCOMPARE(width("a_autocode", "enddate"), 20);
    }

    void freshDatabaseHoldsTheSeedRows()
    {
        QCOMPARE(GetFieldValue(QStringLiteral("select Version from A_Version"), QString()), QStringLiteral("2.09"));
        QCOMPARE(rows(QStringLiteral("A_Version")), 1);
        QSqlQuery q;
        // The joins check the links as well: a row comes back only if the administrator's group
        // 000 and department 01 were seeded too.
        QVERIFY(OpenQuery(q, QStringLiteral("select a.Opr_Pass,a.if_admin,a.DataLevel,g.Grp_Name,d.Dept_Name from a_operator a, "
                                            "a_group g, e_dept d where a.Opr_Code='admin' and g.Grp_Code=a.Grp_Code and "
                                            "d.Dept_ID=a.DEPT_ID and a.Grp_Code='000' and a.DEPT_ID='01'")));
        QVERIFY(q.next());
        // A null and an empty QString compare equal, so either way of storing no password passes.
        QCOMPARE(q.value(0).toString(), QString());  // no password set for the tests
        QCOMPARE(q.value(1).toString(), QStringLiteral("1"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("111111"));
        QCOMPARE(GetFieldValue(QStringLiteral("select SUPER_ID from e_dept where Dept_ID='01'"), QString()), QStringLiteral("0"));

        QCOMPARE(rows(QStringLiteral("D_InsureType")), 6);
        QCOMPARE(GetFieldValue(QStringLiteral("select InsureName from D_InsureType where InsureID='A04'"), QString()),
                 QStringLiteral("医疗保险"));
        QCOMPARE(rows(QStringLiteral("D_InsureTypeState")), 24);
        // Counts by kind, direction and name together, so the name copied into D_InsureTypeState
        // has to agree with the kind.
        QCOMPARE(GetRecordCount(QStringLiteral("select * from D_InsureTypeState where InsureID='A06' and AddDelType='减少' "
                                               "and InsureName='生育保险'")),
                 2);
        QCOMPARE(rows(QStringLiteral("D_BillCategory")), 6);
        QCOMPARE(GetFieldValue(QStringLiteral("select InOut from D_BillCategory where CateName='预付费'"), QString()),
                 QStringLiteral("In"));
        for (const char* name : {"CorpName", "AlertAutoPopup", "AlertLinkManDayCount", "AlertUnitDayCount",
                                 "AlertPrsContractDayCount", "AlertUnitContractDayCount", "AlertSendWageDayCount", "SDSQZ",
                                 "ShengMediFee", "YearSDSType", "MediCreate", "InsureComputer", "boolInit"})
            QVERIFY2(RecordExists(QStringLiteral("select 1 from A_SysPara where SettingName=?"), {QString::fromLatin1(name)}), name);
        QCOMPARE(GetFieldValue(QStringLiteral("select SettingValue from A_SysPara where SettingName='boolInit'"), QString()),
                 QStringLiteral("1"));
        QCOMPARE(GetFieldValue(QStringLiteral("select SettingValue from A_SysPara where SettingName='MediCreate'"), QString()),
                 QStringLiteral("A04"));
        // These names are not ASCII, so they are read with fromUtf8; fromLatin1, enough for the
        // names above, would turn each byte into a character of its own and find nothing.
        for (const char* type : {"保险备注", "工伤事件处理进度", "A03基数变更人员报表类型", "医保住院原因", "会计科目"})
            QVERIFY2(RecordExists(QStringLiteral("select 1 from D_BaseDictType where DictType=?"), {QString::fromUtf8(type)}), type);
        QCOMPARE(GetFieldValue(QStringLiteral("select OrderID from D_BaseDictType where DictType='会计科目'"), QString()),
                 QStringLiteral("3"));
    }

    void adminPasswordComesFromTheSetting()
    {
        // a database not yet brought up to this build's schema, without
        // its operator table
        QVERIFY(ExecSQLCmd(QStringLiteral("drop table a_operator")));
        // Emptying A_SchemaState makes the database count as not yet brought up to date, so the
        // next EnsureSchema does its work again and finds the table gone.
        QVERIFY(ExecSQLCmd(QStringLiteral("delete from A_SchemaState")));
        qputenv("CORVANE_ADMIN_PASSWORD", "Start-123");
        QSqlDatabase c = Connection();
        QString err;
        const bool ok = schema::EnsureSchema(c, &err);
        // Unset before the result is checked: a failing QVERIFY2 returns at once and would leave
        // the variable set for the tests that follow.
        qunsetenv("CORVANE_ADMIN_PASSWORD");
        QVERIFY2(ok, qPrintable(err));
        const QString stored = GetFieldValue(QStringLiteral("select Opr_Pass from a_operator where Opr_Code='admin'"), QString());
        QVERIFY(!stored.isEmpty());
        QVERIFY(stored != QStringLiteral("Start-123"));
        QVERIFY(IsOperatorPasswordHash(stored));
        QVERIFY(CheckOperatorPassword(stored, QStringLiteral("Start-123")));
        // Starts as true, so the check below passes only if DecryptStr itself reports failure. The
        // stored text is a hash and must not be readable with the program's own cipher.
        bool deciphered = true;
        SystemCipher().DecryptStr(stored, &deciphered);
        QVERIFY(!deciphered);
        // an existing operator table is never given another administrator
        QVERIFY(ExecSQLCmd(QStringLiteral("update a_operator set Opr_Code='boss'")));
        // With the only operator renamed to boss, a seed that merely looked for the code admin
        // would add a second row. The count of 1 shows that the existing table is respected.
        QVERIFY(ExecSQLCmd(QStringLiteral("delete from A_SchemaState")));
        QVERIFY2(schema::EnsureSchema(c, &err), qPrintable(err));
        QCOMPARE(rows(QStringLiteral("a_operator")), 1);
    }

    void ensuringAgainChangesNothing()
    {
        const QStringList before = shape();
        const QStringList seeded{QStringLiteral("A_Version"), QStringLiteral("a_operator"), QStringLiteral("a_group"),
                                 QStringLiteral("e_dept"), QStringLiteral("D_InsureType"), QStringLiteral("D_InsureTypeState"),
                                 QStringLiteral("D_BillCategory"), QStringLiteral("A_SysPara"), QStringLiteral("D_BaseDictType")};
        // Kept in the order of seeded, so index i means the same table before and after.
        QList<int> counts;
        for (const QString& t : seeded)
            counts << rows(t);
        QSqlDatabase c = Connection();
        QString err;
        // A_SchemaState is left alone here, so this is the ordinary second start of an up-to-date
        // program.
        QVERIFY2(schema::EnsureSchema(c, &err), qPrintable(err));
        QCOMPARE(shape(), before);
        for (int i = 0; i < seeded.size(); ++i)
            QCOMPARE(rows(seeded.at(i)), counts.at(i));
        // a renamed kind keeps its name
        QVERIFY(ExecSQLCmd(QStringLiteral("update D_InsureType set InsureName='住房公积金' where InsureID='A02'")));
        QVERIFY2(schema::EnsureSchema(c, &err), qPrintable(err));
        QCOMPARE(GetFieldValue(QStringLiteral("select InsureName from D_InsureType where InsureID='A02'"), QString()),
                 QStringLiteral("住房公积金"));
    }

    void duplicateParametersOfAnOlderDatabaseAreMerged()
    {
        // The unique index has to go first, or the second CorpName row could not be inserted.
        QVERIFY(ExecSQLCmd(QStringLiteral("drop index ux_a_syspara_settingname")));
        QVERIFY(ExecSQLCmd(QStringLiteral("update A_SysPara set SettingValue='' where SettingName='CorpName'")));
        // The two CorpName rows complement each other: the seeded one keeps its title but has an
        // empty value, this one has a value but no title.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into A_SysPara (SettingName,SettingTitle,SettingValue) values (?,?,?)"),
                           {QStringLiteral("CorpName"), QString(), QStringLiteral("甲公司")}));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into A_SysPara (SettingName,SettingValue) values ('BillCodeCreateLen','5')")));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into A_SysPara (SettingName,SettingValue) values ('BillCodeCreateLen','5')")));
        QVERIFY(ExecSQLCmd(QStringLiteral("delete from A_SchemaState")));
        QSqlDatabase c = Connection();
        QString err;
        QVERIFY2(schema::EnsureSchema(c, &err), qPrintable(err));
        QCOMPARE(rows(QStringLiteral("A_SysPara where SettingName='CorpName'")), 1);
        // The merged row takes what is filled in from each: the value from the inserted row and
        // the title from the seeded one. Keeping either row whole would lose one of them.
        QCOMPARE(GetFieldValue(QStringLiteral("select SettingValue from A_SysPara where SettingName='CorpName'"), QString()),
                 QStringLiteral("甲公司"));
        QCOMPARE(GetFieldValue(QStringLiteral("select SettingTitle from A_SysPara where SettingName='CorpName'"), QString()),
                 QStringLiteral("单位名称"));
        // Two rows that are alike in name and value also shrink to one.
        QCOMPARE(rows(QStringLiteral("A_SysPara where SettingName='BillCodeCreateLen'")), 1);
        ScriptedMessages msgs;
        // The insert has to be refused, which shows that the unique index dropped at the start is
        // back after the merge.
        QVERIFY(!ExecSQLCmd(QStringLiteral("insert into A_SysPara (SettingName) values ('CorpName')")));
    }

    // Runs last: it adds a declaration to the program's schema.
    void zLaterDeclarationsGrowAnExistingDatabase()
    {
        // This row is there before the table grows; its name is read again at the end to show that
        // adding a column keeps the data.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName) values (?,?)"),
                           {QStringLiteral("U00001"), QStringLiteral("老单位")}));
        // what the administrator removed is not planted again
        QVERIFY(ExecSQLCmd(QStringLiteral("delete from A_SysPara where SettingName='boolInit'")));
        QVERIFY(ExecSQLCmd(QStringLiteral("delete from D_InsureTypeState where InsureID='A01' and ChangeType='恢复'")));
        // Unlike the tests above, this one leaves A_SchemaState as it is before the next
        // EnsureSchema: the added declaration alone must be enough to start the work.
        schema::AddDeclarer(QStringLiteral("test-later-build"), [](schema::Schema& s) {
            s.table(QStringLiteral("T_LaterTable"), QStringLiteral("test")).id().varchar(QStringLiteral("Name"), 20);
            // Naming a table that is already declared extends it, so E_UnitInfo gains a column and
            // an index on that column.
            s.table(QStringLiteral("E_UnitInfo")).varchar(QStringLiteral("LaterColumn"), 30).index({QStringLiteral("LaterColumn")});
            // a seed of its own name runs once, in the first start that knows it
            s.seed(QStringLiteral("test later rows"), [](QSqlDatabase& seedDb, QString*) {
                // Works on the connection handed in, not on Connection(), and returns whether the
                // insert succeeded.
                return QSqlQuery(seedDb).exec(QStringLiteral("insert into A_SysPara (SettingName,SettingValue) values ('LaterPara','1')"));
            });
        });
        QSqlDatabase c = Connection();
        QString err;
        QVERIFY2(schema::EnsureSchema(c, &err), qPrintable(err));
        QVERIFY(!RecordExists(QStringLiteral("select 1 from A_SysPara where SettingName='boolInit'")));
        QVERIFY(!RecordExists(QStringLiteral("select 1 from D_InsureTypeState where InsureID='A01' and ChangeType='恢复'")));
        QCOMPARE(GetFieldValue(QStringLiteral("select SettingValue from A_SysPara where SettingName='LaterPara'"), QString()),
                 QStringLiteral("1"));
        QVERIFY(ExecSQLCmd(QStringLiteral("delete from A_SysPara where SettingName='LaterPara'")));
        // Even with A_SchemaState emptied the seed must not run again. The deleted LaterPara and
        // boolInit rows stay away, so whatever remembers a finished seed has to outlast this
        // delete.
        QVERIFY(ExecSQLCmd(QStringLiteral("delete from A_SchemaState")));
        QVERIFY2(schema::EnsureSchema(c, &err), qPrintable(err));
        QVERIFY(!RecordExists(QStringLiteral("select 1 from A_SysPara where SettingName='LaterPara'")));
        QVERIFY(!RecordExists(QStringLiteral("select 1 from A_SysPara where SettingName='boolInit'")));
        QVERIFY(c.tables().contains(QStringLiteral("t_latertable"), Qt::CaseInsensitive));
        QVERIFY(c.record(QStringLiteral("e_unitinfo")).indexOf(QStringLiteral("LaterColumn")) >= 0);
        QCOMPARE(GetFieldValue(QStringLiteral("select UnitName from E_UnitInfo where UnitID=?"), {QStringLiteral("U00001")}, QString()),
                 QStringLiteral("老单位"));
        // Writes to the new column and the new table, as being listed by the driver does not yet
        // prove that they can be used.
        QVERIFY(ExecSQLCmd(QStringLiteral("update E_UnitInfo set LaterColumn=? where UnitID=?"),
                           {QStringLiteral("x"), QStringLiteral("U00001")}));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into T_LaterTable (Name) values (?)"), {QStringLiteral("y")}));
    }
};

CORVANE_TEST_MAIN(TestSchema)
#include "test_schema.moc"
