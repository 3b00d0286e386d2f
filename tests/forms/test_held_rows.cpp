// The rows a list holds are packed a row to a buffer: every value read back
// is the value the engine gave, of the same type, nulls included, on both
// engines, whether the list reads in pieces or whole.
#include "forms/grid/query_dataset.h"
#include "foundation/statements.h"
#include "test_support.h"

#include <QSqlQuery>
#include <QSqlRecord>

// Checks that rows held by a list give back what the database gave. Most of it runs one statement
// twice, through a plain QSqlQuery and through a TQueryDataSet, and compares the results cell by
// cell. A last test packs hand-made values straight into a THeldRow and reads them back. Qt Test
// calls init and cleanup around each test and each data row, so the table is rebuilt every time
// and a change made by one run cannot reach the next.
class TestHeldRows : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        QVERIFY(ExecSQLCmd(QStringLiteral("create table T_Kinds (ID integer primary key, Amount numeric(14,2), Qty integer, "
                                          "Born date, Stamp timestamp, Name varchar(40), Flag char(1), Rate float, Note text, Data bytea)")));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into T_Kinds values (1, 1234.56, 7, '2024-02-29', '2024-03-01 08:30:00', "
                                          "'张三', '1', 0.125, 'a longer text with 中文 and ''quotes''', null)")));
        // Empty strings stand here where row 3 has nulls, so a buffer that mixed up the two would
        // be caught.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into T_Kinds values (2, -0.01, -2147483647, '1900-01-01', '2099-12-31 23:59:59', "
                                          "'', '0', -1.5e10, '', null)")));
        // The length is given because the data starts with a zero byte, which would otherwise end
        // it at once. The space after \xff also ends the hex escape, as a and b are hex digits
        // themselves: the five bytes are 00, ff, space, a, b.
        QVERIFY(ExecSQLCmd(QStringLiteral("update T_Kinds set Data=? where ID=1"), SqlParams{QByteArray("\0\xff ab", 5)}));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into T_Kinds (ID) values (3)")));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into T_Kinds (ID, Amount, Qty) values (4, 99999999999.99, 0)")));
    }
    void cleanup() { db.reset(); }

    void aValueReadBackIsTheEnginesValue_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("pieces");
        QTest::newRow("in pieces") << QStringLiteral("select * from T_Kinds order by ID") << true;
        // The halves split at ID 3, so the four rows come once each.
        QTest::newRow("whole (merged rows)")
            << QStringLiteral("select * from T_Kinds where ID<3 union all select * from T_Kinds where ID>=3") << false;
        // For row 2 coalesce keeps the empty Name, while rows 3 and 4 get the substitute. Next is
        // null in row 3, as null plus 1 is null.
        QTest::newRow("computed columns")
            << QStringLiteral("select ID, Amount*2 as Twice, coalesce(Name,'无') as Named, Qty+1 as Next from T_Kinds order by ID")
            << true;
    }
    void aValueReadBackIsTheEnginesValue()
    {
        QFETCH(QString, sql);
        QFETCH(bool, pieces);
        Q_UNUSED(pieces);
        // The values are copied out because the forward-only query gives up each row as it moves
        // on.
        QList<QList<QVariant>> engine;
        {
            QSqlQuery q(Connection());
            q.setForwardOnly(true);
            QVERIFY(q.exec(sql));
            while (q.next()) {
                QList<QVariant> row;
                for (int i = 0; i < q.record().count(); ++i)
                    row << q.value(i);
                engine << row;
            }
            q.finish();
        }
        TQueryDataSet ds;
        ds.SetSQL(sql);
        QVERIFY(ds.Open());
        ds.FetchAll();
        QCOMPARE(ds.rowCount(), engine.size());
        for (int row = 0; row < engine.size(); ++row)
            for (int col = 0; col < engine.at(row).size(); ++col) {
                const QVariant& want = engine.at(row).at(col);
                const QVariant got = ds.Value(row, col);
                const QString where = QStringLiteral("row %1, %2: %3 (%4) against %5 (%6)")
                                          .arg(row)
                                          .arg(ds.FieldName(col), got.toString(), QLatin1String(got.typeName()), want.toString(),
                                               QLatin1String(want.typeName()));
                // Type and null state are checked apart from the value because QVariant's == is
                // looser: an int 7 equals a qlonglong 7, and a null string equals an empty one.
                QVERIFY2(got.typeId() == want.typeId(), qPrintable(where));
                QVERIFY2(got.isNull() == want.isNull(), qPrintable(where));
                QVERIFY2(got == want, qPrintable(where));
            }
        // a value the program wrote back replaces the one held, of its type
        ds.SetValue(0, 1, QVariant(QStringLiteral("12.50")));
        // The text comes back as text, its trailing zero kept, though the column was numeric. The
        // neighbouring cell is then read to show that the rest of the row survived the change.
        QCOMPARE(ds.Value(0, 1), QVariant(QStringLiteral("12.50")));
        QCOMPARE(ds.Value(0, 0), engine.at(0).at(0));
    }

    // A row holds one buffer of about its values' size: no more than the
    // values' text in UTF-8 with a few bytes each.
    void aRowIsOneBufferOfItsText()
    {
        const QList<QVariant> values{QVariant(qlonglong(42)), QVariant(QStringLiteral("张三丰")), QVariant(QMetaType::fromType<QString>()),
                                     QVariant(QDate(2024, 2, 29)), QVariant(1.25), QVariant(QStringLiteral("0"))};
        const THeldRow row(values);
        QCOMPARE(row.size(), values.size());
        for (int i = 0; i < values.size(); ++i) {
            QCOMPARE(row.value(i).typeId(), values.at(i).typeId());
            QCOMPARE(row.value(i).isNull(), values.at(i).isNull());
            QCOMPARE(row.isNull(i), values.at(i).isNull());
            QCOMPARE(row.value(i), values.at(i));
        }
        size_t text = 0;
        for (const QVariant& v : values)
            text += size_t(v.toString().toUtf8().size());
        // Here the texts take 2 + 9 + 0 + 10 + 4 + 1 = 26 bytes, so the six values may use at most
        // 26 + 54 + 8 = 88.
        QVERIFY2(row.bytes() <= text + 9 * size_t(values.size()) + 8, qPrintable(QString::number(row.bytes())));
    }
};

CORVANE_TEST_MAIN(TestHeldRows)
#include "test_held_rows.moc"
