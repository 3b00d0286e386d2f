/*
 * Checks the import maps as they are stored in A_SysImportPara. Rows without an Opr_Code are the
 * templates; CopyImportTemplate gives an operator rows of his own, LoadImportMap reads either set
 * and CheckImportMapColumns judges what was read. The tests change rows by SQL between these calls
 * to see which set is affected.
 */
#include "clients/logic/import_map.h"
#include "foundation/statements.h"
#include "test_support.h"

using namespace dataimport;

// The column maps a new database brings and each operator's copy of them.
class TestImportMaps : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    static int count(const QString& sql, const SqlParams& params = {})
    {
        return GetValue(sql, params).toInt();
    }

private Q_SLOTS:
    // Each test gets its own database, so copies and edits made in one are not there in the other.
    void init() { db = std::make_unique<TestDatabase>(); }
    void cleanup() { db.reset(); }

    // The templates name real columns; per-kind captions carry the kind's name;
    // the administrator has the change import's rows.
    void newDatabaseHasTheTemplates()
    {
        for (const QString& table : {QStringLiteral("e_unitperson"), QStringLiteral("e_unitinfo")}) {
            // An empty operator code selects the templates.
            const QList<ImportMapRow> rows = LoadImportMap(QString(), table, ImportMapRows::All, false, true);
            QVERIFY(!rows.isEmpty());
            QCOMPARE(CheckImportMapColumns(rows), QString());
            const QList<ImportMapRow> key = LoadImportMap(QString(), table, ImportMapRows::Key, false, true);
            // Each table has exactly one key row: the identity number for persons, the name for
            // clients.
            QCOMPARE(key.size(), 1);
            QCOMPARE(key[0].caption, table == QLatin1String("e_unitperson") ? QStringLiteral("身份证号")
                                                                            : QStringLiteral("单位名称"));
        }
        QCOMPARE(GetFieldValue(QStringLiteral("select d_cfield from A_SysImportPara where d_efield='boolA01'"), {}),
                 QStringLiteral("养老保险参保标志"));
        // Every row still has no operator, so copies arise only through CopyImportTemplate.
        QCOMPARE(count(QStringLiteral("select count(*) from A_SysImportPara where Opr_Code is not null")), 0);
        QVERIFY(count(QStringLiteral("select count(*) from A_ChangeImportPara where Opr_Code='admin' and if_Mainkey='1' "
                                     "and d_efield='PrsCode'")) == 1);
    }

    // The first opening copies every template row once; later ones add none.
    void operatorGetsOneCopy()
    {
        // The number is read from the database, so the test still holds when templates are added.
        const int templates = count(QStringLiteral("select count(*) from A_SysImportPara where Opr_Code is null"));
        QVERIFY(CopyImportTemplate(QStringLiteral("zhang")));
        // The repeated call also reports success. Had it copied again, the count below would be
        // twice the number of templates.
        QVERIFY(CopyImportTemplate(QStringLiteral("zhang")));
        QCOMPARE(count(QStringLiteral("select count(*) from A_SysImportPara where Opr_Code=?"), {QStringLiteral("zhang")}),
                 templates);
        // edits of the copy stay the operator's own
        QVERIFY(ExecSQLCmd(QStringLiteral("update A_SysImportPara set ExcelCol='C' where Opr_Code=? and d_efield='Mobile'"),
                           {QStringLiteral("zhang")}));
        // This copy is made after zhang changed his. It has no column letter for Mobile, so it
        // came from the templates and not from zhang's rows.
        QVERIFY(CopyImportTemplate(QStringLiteral("li")));
        QCOMPARE(GetFieldValue(QStringLiteral("select ExcelCol from A_SysImportPara where Opr_Code=? and d_efield='Mobile'"),
                               {QStringLiteral("li")}, QStringLiteral("<empty>")),
                 QStringLiteral("<empty>"));
        const QList<ImportMapRow> normal =
            LoadImportMap(QStringLiteral("zhang"), QStringLiteral("e_unitperson"), ImportMapRows::All, true);
        const QList<ImportMapRow> all =
            LoadImportMap(QStringLiteral("zhang"), QStringLiteral("e_unitperson"), ImportMapRows::All, false);
        // The fourth argument narrows the map: with true some rows are left out, with false the
        // operator's rows for this table all come back, as the count below confirms.
        QVERIFY(normal.size() < all.size());
        QCOMPARE(all.size(), count(QStringLiteral("select count(*) from A_SysImportPara where Opr_Code=? and "
                                                  "d_table='e_unitperson'"),
                                   {QStringLiteral("zhang")}));
        // an unknown column in an operator's map refuses his run
        QVERIFY(ExecSQLCmd(QStringLiteral("update A_SysImportPara set d_efield='Nickname' where Opr_Code=? and "
                                          "d_efield='Mobile'"),
                           {QStringLiteral("zhang")}));
        // Only d_efield was changed, so the row still has its caption 手机 and the refusal can name
        // it. This step comes last because it leaves zhang's map unusable.
        const QString refusal = CheckImportMapColumns(
            LoadImportMap(QStringLiteral("zhang"), QStringLiteral("e_unitperson"), ImportMapRows::All));
        QVERIFY(refusal.contains(QStringLiteral("手机")));
    }
};

CORVANE_TEST_MAIN(TestImportMaps)
#include "test_import_maps.moc"
