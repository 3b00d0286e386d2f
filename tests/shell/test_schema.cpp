#include "foundation/schema.h"
#include "foundation/sql_helpers.h"
#include "test_support.h"

#include <QSqlRecord>

namespace {
// Every table with its column names, lower case, sorted.
QStringList shape()
{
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
    return GetValue(QStringLiteral("select count(*) from ") + table).toInt();
}
}  // namespace

class TestSchema : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void init() { db = std::make_unique<TestDatabase>(); }
    void cleanup() { db.reset(); }

    void freshDatabaseHoldsEveryDeclaredTableAndColumn()
    {
        QSqlDatabase c = Connection();
        QSet<QString> tables;
        for (const QString& t : c.tables(QSql::Tables))
            tables.insert(t.toLower());
        const schema::Schema& s = schema::Declared();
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
        const auto width = [&s](const char* t, const char* c) { return s.find(QLatin1String(t))->column(QLatin1String(c))->length; };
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

    void ensuringAgainChangesNothing()
    {
        const QStringList before = shape();
        const int operators = rows(QStringLiteral("a_operator"));
        QSqlDatabase c = Connection();
        QString err;
        QVERIFY2(schema::EnsureSchema(c, &err), qPrintable(err));
        QCOMPARE(shape(), before);
        QCOMPARE(rows(QStringLiteral("a_operator")), operators);
    }

    // Runs last: it adds a declaration to the program's schema.
    void zLaterDeclarationsGrowAnExistingDatabase()
    {
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName) values (?,?)"),
                           {QStringLiteral("U00001"), QStringLiteral("老单位")}));
        schema::AddDeclarer(QStringLiteral("test-later-build"), [](schema::Schema& s) {
            s.table(QStringLiteral("T_LaterTable"), QStringLiteral("test")).id().varchar(QStringLiteral("Name"), 20);
            s.table(QStringLiteral("E_UnitInfo")).varchar(QStringLiteral("LaterColumn"), 30).index({QStringLiteral("LaterColumn")});
        });
        QSqlDatabase c = Connection();
        QString err;
        QVERIFY2(schema::EnsureSchema(c, &err), qPrintable(err));
        QVERIFY(c.tables().contains(QStringLiteral("t_latertable"), Qt::CaseInsensitive));
        QVERIFY(c.record(QStringLiteral("e_unitinfo")).indexOf(QStringLiteral("LaterColumn")) >= 0);
        QCOMPARE(GetFieldValue(QStringLiteral("select UnitName from E_UnitInfo where UnitID=?"), {QStringLiteral("U00001")}, QString()),
                 QStringLiteral("老单位"));
        QVERIFY(ExecSQLCmd(QStringLiteral("update E_UnitInfo set LaterColumn=? where UnitID=?"),
                           {QStringLiteral("x"), QStringLiteral("U00001")}));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into T_LaterTable (Name) values (?)"), {QStringLiteral("y")}));
    }
};

CORVANE_TEST_MAIN(TestSchema)
#include "test_schema.moc"
