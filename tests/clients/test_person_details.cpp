/*
 * Checks reading a person's photo and deleting registered archive materials against a fresh
 * database for each test. Material rows are inserted directly, with the parent given by type code,
 * and are then read back through PersonMaterials, so the deletion results are seen through the
 * same listing code that is under test. DeletePersonMaterial takes a row ID, which idOf looks up
 * from person and type.
 */
#include "clients/logic/person_details.h"
#include "foundation/statements.h"
#include "setup_exec.h"
#include "test_support.h"

using namespace prsdetails;

// The current person's photo and registered archive materials.
class TestPersonDetails : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    // QVERIFY leaves only the function it stands in, so a failed insert is recorded while the
    // calling test runs on. It also needs a void function, which is why the value-returning
    // helpers below do not use it.
    static void addMaterial(const QString& prsId, const QString& type, const QString& super)
    {
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_PrsArch (PrsID,TypeID,TypeName,SuperTypeID,boolSelect) "
                                          "values (?,?,?,?,'1')"),
                           {prsId, type, QStringLiteral("材料") + type, super}));
    }
    static qint64 idOf(const QString& prsId, const QString& type)
    {
        return GetValue(QStringLiteral("select ID from B_PrsArch where PrsID=? and TypeID=?"), {prsId, type}).toLongLong();
    }
    // Keeps the order PersonMaterials returns, so the comparisons below check the order as well as
    // the content.
    static QStringList types(const QString& prsId)
    {
        QStringList out;
        for (const TPersonMaterial& m : PersonMaterials(prsId, false))
            out << m.typeId;
        return out;
    }

private Q_SLOTS:
    void init() { db = std::make_unique<TestDatabase>(); }
    void cleanup() { db.reset(); }

    void photoOfOnePerson()
    {
        // The explicit length of 10 counts the leading 0x89 byte; that byte is not ASCII, so the
        // comparison fails if the photo passes through a text conversion on its way in or out.
        QVERIFY(SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,Photo) values ('P000001','甲',?)"),
                           {QByteArray("\x89PNG-bytes", 10)}));
        QVERIFY(SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName) values ('P000002','乙')")));
        const QVariant first = GetValue(QStringLiteral("select ID from E_UnitPerson where PrsID='P000001'"));
        const QVariant second = GetValue(QStringLiteral("select ID from E_UnitPerson where PrsID='P000002'"));
        QCOMPARE(ReadPersonPhoto(first), QByteArray("\x89PNG-bytes", 10));
        QVERIFY(ReadPersonPhoto(second).isEmpty());
        // A null ID, as when no person is selected, must give an empty photo just as a person
        // without one does.
        QVERIFY(ReadPersonPhoto(QVariant()).isEmpty());
    }

    // Only the chosen material goes; one with materials registered below it
    // is refused, so that none is orphaned. Other persons' stay.
    void deletingAMaterialTakesOnlyItself()
    {
        addMaterial(QStringLiteral("P000001"), QStringLiteral("01"), QStringLiteral("0"));
        addMaterial(QStringLiteral("P000001"), QStringLiteral("0101"), QStringLiteral("01"));
        addMaterial(QStringLiteral("P000001"), QStringLiteral("010101"), QStringLiteral("0101"));
        addMaterial(QStringLiteral("P000001"), QStringLiteral("02"), QStringLiteral("0"));
        // The second person has the same type codes, so a deletion that matched by type instead of
        // by row would show up in the last comparison.
        addMaterial(QStringLiteral("P000002"), QStringLiteral("01"), QStringLiteral("0"));
        addMaterial(QStringLiteral("P000002"), QStringLiteral("0101"), QStringLiteral("01"));
        QCOMPARE(types(QStringLiteral("P000001")), QStringList({"01", "0101", "010101", "02"}));
        QCOMPARE(PersonMaterials(QStringLiteral("P000001"), true).size(), size_t(2));
        QString error;
        QVERIFY(!DeletePersonMaterial(idOf(QStringLiteral("P000001"), QStringLiteral("01")), &error));
        QCOMPARE(error, QStringLiteral("该材料下还登记有其它材料，请先删除下级材料！"));
        QCOMPARE(types(QStringLiteral("P000001")), QStringList({"01", "0101", "010101", "02"}));
        // Children go before their parents: 010101 frees 0101, which in turn frees 01, the row
        // refused above.
        QVERIFY2(DeletePersonMaterial(idOf(QStringLiteral("P000001"), QStringLiteral("010101")), &error), qPrintable(error));
        QVERIFY2(DeletePersonMaterial(idOf(QStringLiteral("P000001"), QStringLiteral("0101")), &error), qPrintable(error));
        QVERIFY2(DeletePersonMaterial(idOf(QStringLiteral("P000001"), QStringLiteral("01")), &error), qPrintable(error));
        QCOMPARE(types(QStringLiteral("P000001")), QStringList({"02"}));
        QCOMPARE(types(QStringLiteral("P000002")), QStringList({"01", "0101"}));
    }
};

CORVANE_TEST_MAIN(TestPersonDetails)
#include "test_person_details.moc"
