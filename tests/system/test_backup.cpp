/*
 * Checks that a database backed up into a cabinet file comes back unchanged, and that a restore
 * which cannot succeed leaves the tables as they were. Each test fills a fresh database with four
 * difficult person rows, writes a cabinet, damages the rows or the cabinet, restores, and compares
 * text snapshots taken before and after. The snapshots spell nulls, empty strings and bytes
 * differently, so a value that merely looks alike fails the comparison. Other tests drive the
 * backup and import windows with scripted answers, and kill a worker process to see its leftovers
 * removed.
 */
#include "forms/base/form_seams.h"
#include "foundation/operator.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "foundation/schema_version.h"
#include "system/windows/data_backup.h"
#include "shell/main_form.h"
#include "shell/module_windows.h"
#include "system/logic/backup_store.h"
#include "system/logic/cabinet_file.h"
#include "test_support.h"
#include "setup_exec.h"

#include <QDate>
#include <QDateTime>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// The order matters: ID must stay first, because personRows leaves it out by starting at index 1,
// and the nine names match the loop bound there.
const QString kPersonColumns = QStringLiteral("ID,PrsID,PrsName,other1,other2,other13,other19,ByTime,Photo");

// The awkward values, one row each.
struct Awkward {
    // QVariant lets a field hold a typed null, and lets one column take different kinds of input,
    // such as other13 receiving the integer 0 in one row and the text "12.34" in another.
    QVariant prsName, other1, other2, other13, other19, byTime, photo;
};

// Every byte value once, 0x00 to 0xFF, so a photo that loses or translates a single byte on its
// way through the backup shows up in the hex snapshot.
QByteArray allBytes()
{
    QByteArray b;
    for (int i = 0; i < 256; ++i)
        b.append(char(i));
    return b;
}

// The position of a row fixes its key: fill numbers them P1 to P4. Other tests rely on the
// contents: P1 is all nulls, the date 2024-02-29 sits in P2, and the "0" and "-0.05" that the
// refusal tests replace sit in P4. Changing these values means changing those tests as well.
std::vector<Awkward> awkwardRows()
{
    // A null that still carries the string type, so it is bound as a missing value and not as the
    // empty string that the second row uses.
    const QVariant nul(QMetaType::fromType<QString>());
    return {
        {nul, nul, nul, nul, nul, nul, QVariant(QMetaType::fromType<QByteArray>())},
        {QStringLiteral(""), QStringLiteral("   "), QStringLiteral(" "), 0, QDate(2024, 2, 29),
         QDateTime(QDate(2024, 3, 1), QTime(13, 45, 6)), allBytes()},
        {QStringLiteral("O'Neil \"q\" <&> 张三"), QStringLiteral("a\nb\r\nc\td"), QStringLiteral("\x01\x1f end"),
         QStringLiteral("12.34"), QDate(1999, 12, 31), QDateTime(QDate(2000, 1, 1), QTime(0, 0, 1)),
         QByteArray("\0\r\n<&", 5)},
        {QStringLiteral("零"), QStringLiteral("0"), QStringLiteral("0.00"), QStringLiteral("-0.05"), nul, nul,
         QByteArray("")},
    };
}

// Gives each test its starting data: one unit whose name contains markup characters, and the four
// awkward persons. The IDs are left to the database, since the insert names only PrsID and the
// value columns.
void fill()
{
    QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName) values (?,?)"),
                       {QStringLiteral("U00001"), QStringLiteral("甲公司 <&>")}));
    const SetupRows setup;
    int n = 0;
    for (const Awkward& a : awkwardRows()) {
        QSqlQuery q(Connection());
        q.prepare(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,other1,other2,other13,other19,ByTime,Photo) "
                                 "values (?,?,?,?,?,?,?,?)"));
        // The list must follow the column order of the insert, as the placeholders are positional.
        // The first element increments n, which gives P1, P2, P3 and P4.
        for (const QVariant& v : {QVariant(QStringLiteral("P%1").arg(++n)), a.prsName, a.other1, a.other2, a.other13,
                                  a.other19, a.byTime, a.photo})
            q.addBindValue(v);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
}

// Turns one column into text that keeps apart what plain conversion would merge: a null gives
// <null>, an empty string gives [], an empty byte array gives 0x, and three spaces stay visible
// between their brackets.
QString cell(const QSqlQuery& q, int i)
{
    if (q.isNull(i))
        return QStringLiteral("<null>");
    const QVariant v = q.value(i);
    if (v.typeId() == QMetaType::QByteArray)
        return QStringLiteral("0x") + QString::fromLatin1(v.toByteArray().toHex());
    return QLatin1Char('[') + VariantToText(v) + QLatin1Char(']');
}

// Every row of the person table, with or without its ID.
QStringList personRows(bool withId = true)
{
    // A failed query returns its error text as the only row, so the comparison in the calling test
    // fails and prints the reason. Sorting by ID after PrsID keeps the order fixed when an append
    // has left two rows with the same PrsID.
    QStringList rows;
    QSqlQuery q(Connection());
    if (!q.exec(QStringLiteral("select %1 from E_UnitPerson order by PrsID, ID").arg(kPersonColumns)))
        return {q.lastError().text()};
    while (q.next()) {
        QStringList cells;
        // Without the ID the loop starts at column 1. That form suits an append, where equal rows
        // come back under new IDs.
        for (int i = withId ? 0 : 1; i < 9; ++i)
            cells << cell(q, i);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Taken before a step, this is the mark against which the tests recognise rows that were added
// later by their higher ID.
int maxPersonId() { return GetValue(QStringLiteral("select max(ID) from E_UnitPerson")).toInt(); }

// Rewrites a cabinet after `edit` changed its extracted files (entry name -> path).
void rewrite(const QString& cab, const std::function<void(const QString& entry, const QString& file)>& edit)
{
    // The entries' paths point into this folder, which is deleted when the function returns, so
    // the cabinet has to be written again before then.
    QTemporaryDir dir;
    std::vector<cabinet::Entry> entries;
    QVERIFY(cabinet::Extract(cab.toStdString(), dir.path().toStdString(), &entries).empty());
    for (const cabinet::Entry& e : entries)
        edit(QString::fromStdString(e.name), QString::fromStdString(e.path));
    // The same entry list goes back in, so names and order stay as they were and only the contents
    // touched by `edit` differ.
    QVERIFY(cabinet::Write(cab.toStdString(), entries).empty());
}

// A file that cannot be opened reads as empty. A caller that expects certain text in it then fails
// its own check.
QByteArray readAll(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& file, const QByteArray& data)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

}  // namespace

// Qt Test runs init before and cleanup after every test, and for a data-driven test around each
// data row. The database is therefore new each time, while the folder m_dir lives as long as the
// object and can still hold files from earlier tests.
class TestBackup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The login tests hash passwords several times, and a low iteration count keeps that
        // quick. It must be set before the first password is stored.
        SetPasswordHashIterations(1000);
        RegisterAllModuleWindows();
    }
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_dir.isValid());
        m_cab = m_dir.filePath(QStringLiteral("backup.cab"));
    }
    void cleanup()
    {
        // The installed functions capture local variables of a test by reference. They are
        // replaced here, which also happens after a failed check, so that no later test calls into
        // variables that are gone.
        SetDialogRunner({});
        SetOpenFileNamePrompt({});
        m_db.reset();
    }

    void theWindowsBackUpAndImportForAnAdministratorOnly()
    {
        QVERIFY(SetOperatorPassword(QStringLiteral("admin"), QStringLiteral("pw")));
        TOperator admin;
        admin.FOprCode = QStringLiteral("admin");
        admin.FPassword = QStringLiteral("pw");
        QString message;
        QVERIFY(admin.Login(message));
        QStringList opened;
        // Replaces the running of a dialog: the class name is noted and Rejected returned at once,
        // so the menu actions can be tested without a window waiting for input.
        SetDialogRunner([&](QDialog* d) {
            opened << QString::fromLatin1(d->metaObject()->className());
            return int(QDialog::Rejected);
        });
        {
            ScriptedMessages msgs;
            Tfrm_main w;
            w.ShowDataBackup();
            w.ShowDataImport();
            QCOMPARE(opened, QStringList({"TDataBackupForm", "TImportDataForm"}));
            QCOMPARE(msgs.count(), 0);
        }
        fill();
        const QStringList before = personRows();
        ScriptedMessages msgs;
        TDataBackupForm backup;
        backup.btnBackUpClick();
        QCOMPARE(msgs.last().text, QStringLiteral("请选择路径！路径不能为空。"));
        backup.edtDirectory->setText(m_cab);
        // The cabinet then holds only the person table, which is the one emptied and compared
        // below.
        backup.chkSingleTable->setChecked(true);
        backup.edtTableName->setText(QStringLiteral("E_UnitPerson"));
        backup.btnBackUpClick();
        QCOMPARE(msgs.last().text, QStringLiteral("备份完成!"));
        QVERIFY(backup.ProgressBar->isHidden());

        QVERIFY(ExecSQLCmd(QStringLiteral("delete from E_UnitPerson")));
        TImportDataForm import;
        // The prompt captures this variable by reference, so assigning another path later changes
        // what the next import picks.
        QString chosen = m_cab;
        SetOpenFileNamePrompt([&](QWidget*, const QString&) { return chosen; });
        // The answer is scripted before the click because the confirmation appears inside it. With
        // No the table, emptied above, must stay empty; with Yes all four rows return.
        msgs.answer(IDNO);
        import.btnImportDataClick();
        QCOMPARE(msgs.last().text, QStringLiteral("数据导入后将会把已有数据覆盖，\n是否继续操作？"));
        QCOMPARE(personRows().size(), 0);
        msgs.answer(IDYES);
        import.btnImportDataClick();
        QCOMPARE(msgs.last().text, QStringLiteral("数据导入完成！"));
        QCOMPARE(personRows(), before);

        chosen = m_dir.filePath(QStringLiteral("not-a-cabinet.cab"));
        writeAll(chosen, "plain text");
        msgs.answer(IDYES);
        import.btnImportDataClick();
        QVERIFY(msgs.last().text.startsWith(QStringLiteral("导入数据时发生错误，错误信息：")));
        // After an error the button must be usable again and the rows imported before must still
        // be there.
        QVERIFY(import.btnImportData->isEnabled());
        QCOMPARE(personRows(), before);

        // a clerk is refused
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into a_group (Grp_Code,Grp_Name) values ('001','组')")));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into a_operator (Opr_Code,Opr_Name,Grp_Code,DEPT_ID,if_admin,"
                                          "if_alldept,DataLevel) values ('clerk','文员','001','01','1','1','111111')")));
        QVERIFY(SetOperatorPassword(QStringLiteral("clerk"), QStringLiteral("pw")));
        // Logging in as the clerk changes the current operator while both forms are already open.
        // Their next clicks must be refused, so the right has to be checked at the click and not
        // only when a form is opened.
        TOperator clerk;
        clerk.FOprCode = QStringLiteral("clerk");
        clerk.FPassword = QStringLiteral("pw");
        QVERIFY(clerk.Login(message));
        // The cabinet from the administrator's backup is removed first; otherwise its presence
        // would say nothing about whether the refused click wrote a file.
        QFile::remove(m_cab);
        backup.btnBackUpClick();
        QCOMPARE(msgs.last().text, QStringLiteral("您没有此项的操作权限！"));
        QVERIFY(!QFile::exists(m_cab));
        import.btnImportDataClick();
        QCOMPARE(msgs.last().text, QStringLiteral("您没有此项的操作权限！"));
    }

    void awkwardValuesRoundTripWithTheirIdsIntoAnEmptyDatabaseAndOverOtherRows()
    {
        fill();
        const QStringList before = personRows();
        QCOMPARE(before.size(), 4);
        QString error;
        QVERIFY2(BackupDatabase(m_cab, BackupOptions{}, {}, &error), qPrintable(error));

        // A second opinion on the cabinet from an independent reader, which only tests the
        // archive. Where the tool is not installed the step is skipped.
        const QString cabextract = QStandardPaths::findExecutable(QStringLiteral("cabextract"));
        if (!cabextract.isEmpty()) {
            QProcess p;
            p.start(cabextract, {QStringLiteral("-t"), m_cab});
            QVERIFY(p.waitForFinished());
            QCOMPARE(p.exitCode(), 0);
        }

        // The old database is released first. Assigning alone would build the new one while the
        // old one still existed.
        m_db.reset();
        m_db = std::make_unique<TestDatabase>();   // an empty database
        QVERIFY2(RestoreDatabase(m_cab, RestoreMode::Replace, {}, &error), qPrintable(error));
        QCOMPARE(personRows(), before);
        QCOMPARE(GetValue(QStringLiteral("select UnitName from E_UnitInfo")).toString(), QStringLiteral("甲公司 <&>"));

        // over other rows
        QVERIFY(SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName) values ('X','other')")));
        // Measured with the extra row X present. If the restored rows have IDs 1 to 4 and X got 5,
        // the row Y inserted after the restore must get at least 6, so replacing rows may not wind
        // the ID counter back.
        const int highest = maxPersonId();
        QVERIFY2(RestoreDatabase(m_cab, RestoreMode::Replace, {}, &error), qPrintable(error));
        QCOMPARE(personRows(), before);
        QVERIFY(SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName) values ('Y','next')")));
        QVERIFY(maxPersonId() > highest);
    }

    void appendAddsTheRowsWithNewIds()
    {
        fill();
        const QStringList values = personRows(false);
        const int highest = maxPersonId();
        QString error;
        BackupOptions one;
        // Written in lower case on purpose of the check below: the name is matched without regard
        // to case and comes back in its declared spelling.
        one.singleTable = QStringLiteral("e_unitperson");
        QCOMPARE(BackupTables(one), QStringList{QStringLiteral("E_UnitPerson")});
        QVERIFY2(BackupDatabase(m_cab, one, {}, &error), qPrintable(error));
        QVERIFY2(RestoreDatabase(m_cab, RestoreMode::Append, {}, &error), qPrintable(error));
        // Every row is expected twice. Both lists are sorted because personRows returns P1, P1,
        // P2, P2 and so on, while this one runs P1 to P4 two times.
        QStringList twice = values + values;
        twice.sort();
        QStringList after = personRows(false);
        after.sort();
        QCOMPARE(after, twice);
        // Exactly four rows above the old highest ID means the originals kept theirs and each
        // appended row received a new one.
        QCOMPARE(GetValue(QStringLiteral("select count(*) from E_UnitPerson where ID>?"), {highest}).toInt(), 4);
    }

    // A table and a column the declarations do not know (a database
    // upgraded from an older version holds them) go into the backup and come
    // back; a database without them takes the rest and names them.
    void undeclaredTablesAndColumnsAreKept()
    {
        fill();
        QVERIFY(ExecSQLCmd(QStringLiteral("create table B_OldWorkNote (ID integer primary key, PrsID varchar(20), "
                                          "Amount numeric(18,2), Done date)")));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_OldWorkNote (ID,PrsID,Amount,Done) values "
                                          "(7,'P1',1234.50,'2024-02-29'),(9,'P2',null,null)")));
        QVERIFY(ExecSQLCmd(QStringLiteral("alter table E_UnitPerson add OldNote varchar(40)")));
        QVERIFY(ExecSQLCmd(QStringLiteral("update E_UnitPerson set OldNote='旧备注' where PrsID='P2'")));
        // Snapshot of the undeclared table. Cutting the date cell to 11 characters keeps the
        // bracket and the ten characters of the date, as in [2024-02-29, and drops any time part a
        // driver may add; <null> is shorter and stays whole.
        const auto workRows = [] {
            QStringList rows;
            QSqlQuery q(Connection());
            if (!q.exec(QStringLiteral("select ID,PrsID,Amount,Done from B_OldWorkNote order by ID")))
                return QStringList{q.lastError().text()};
            while (q.next())
                rows << QStringLiteral("%1|%2|%3|%4").arg(cell(q, 0), cell(q, 1), cell(q, 2), cell(q, 3).left(11));
            return rows;
        };
        const QStringList work = workRows();
        QCOMPARE(work.size(), 2);
        const QStringList persons = personRows();
        QVERIFY(BackupTables(BackupOptions{}).contains(QStringLiteral("B_OldWorkNote"), Qt::CaseInsensitive));

        QString error;
        QVERIFY2(BackupDatabase(m_cab, BackupOptions{}, {}, &error), qPrintable(error));
        // Three different losses to be repaired: a table emptied, a column set to null, and a
        // person row missing.
        QVERIFY(ExecSQLCmd(QStringLiteral("delete from B_OldWorkNote")));
        QVERIFY(ExecSQLCmd(QStringLiteral("update E_UnitPerson set OldNote=null")));
        QVERIFY(ExecSQLCmd(QStringLiteral("delete from E_UnitPerson where PrsID='P1'")));
        QStringList leftOut;
        QVERIFY2(RestoreDatabase(m_cab, RestoreMode::Replace, {}, &error, &leftOut), qPrintable(error));
        // This database still has the old table and column, so nothing may be reported as left
        // out.
        QVERIFY2(leftOut.isEmpty(), qPrintable(leftOut.join(QLatin1Char(','))));
        QCOMPARE(workRows(), work);
        QCOMPARE(personRows(), persons);
        // Checked separately, because personRows does not select OldNote and would not notice its
        // loss.
        QCOMPARE(GetValue(QStringLiteral("select OldNote from E_UnitPerson where PrsID='P2'")).toString(),
                 QStringLiteral("旧备注"));

        // a database of today's declarations: the rest comes back, these are named
        m_db.reset();
        m_db = std::make_unique<TestDatabase>();
        QVERIFY2(RestoreDatabase(m_cab, RestoreMode::Replace, {}, &error, &leftOut), qPrintable(error));
        QCOMPARE(personRows(), persons);
        QVERIFY2(leftOut.contains(QStringLiteral("表B_OldWorkNote"), Qt::CaseInsensitive), qPrintable(leftOut.join(QLatin1Char(','))));
        QVERIFY2(leftOut.contains(QStringLiteral("表E_UnitPerson的列OldNote"), Qt::CaseInsensitive),
                 qPrintable(leftOut.join(QLatin1Char(','))));
        // One entry for the whole table and one for the single column. The table's own columns
        // must not be listed in addition.
        QCOMPARE(leftOut.size(), 2);
    }

    void systemTablesAreLeftOutWhenNotWanted()
    {
        BackupOptions noSystem;
        noSystem.systemTables = false;
        for (const QString& t : BackupTables(noSystem))
            QVERIFY2(!t.toUpper().contains(QLatin1String("A_")), qPrintable(t));
        // The full list has to be longer, which shows that there were system tables to leave out
        // and the loop above did not pass for want of them.
        QVERIFY(BackupTables(BackupOptions{}).size() > BackupTables(noSystem).size());
    }

    void aFailureAtTheLastTableChangesNothing()
    {
        fill();
        QString error;
        QVERIFY2(BackupDatabase(m_cab, BackupOptions{}, {}, &error), qPrintable(error));
        const QStringList tables = BackupTables(BackupOptions{});
        // Cabinet entries are named after their table with .xml added. Damaging the last one means
        // the tables before it can all be read before the error appears.
        const QString last = tables.last() + QStringLiteral(".xml");
        // Makes the database differ from the backup. If an earlier table were restored and kept
        // despite the failure, P1 would be back and the final comparison would fail.
        QVERIFY(ExecSQLCmd(QStringLiteral("delete from E_UnitPerson where PrsID='P1'")));
        const QStringList before = personRows();
        rewrite(m_cab, [&](const QString& entry, const QString& file) {
            // The stray tag follows the complete document, so the file's rows are intact and the
            // error comes only at its end.
            if (entry.compare(last, Qt::CaseInsensitive) == 0)
                writeAll(file, readAll(file) + "<broken");
        });
        QVERIFY(!RestoreDatabase(m_cab, RestoreMode::Replace, {}, &error));
        QVERIFY2(error.startsWith(tables.last()), qPrintable(error));
        QCOMPARE(personRows(), before);
    }

    void aNewerSchemaIsRefusedBeforeWriting_data()
    {
        // Each row names a cabinet entry, the bytes to find in it, their replacement, and a text
        // the error message must contain.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QString>("named");
        // The replacement only puts "9." in front of the existing number, so a version 1.02 would
        // become 9.1.02, whatever the current version is.
        QTest::newRow("version") << BackupManifestName() << QByteArray("schemaVersion=\"")
                                 << QByteArray("schemaVersion=\"9.") << QStringLiteral("9.");
        // versions compare as numbers
        // a manifest of a format this program does not know says so
        QTest::newRow("unknown format") << BackupManifestName() << QByteArray("format=\"1\"") << QByteArray("format=\"7\"")
                                        << QStringLiteral("备份文件的格式“7”不能识别，不能导入");
        QTest::newRow("format no number") << BackupManifestName() << QByteArray("format=\"1\"") << QByteArray("format=\"x\"")
                                          << QStringLiteral("备份文件的格式“x”不能识别，不能导入");
        // Here the whole value is exchanged. Compared as text, "10.00" would sort before "2.00"
        // and pass for an older version, so this row fails unless the parts are compared as
        // numbers.
        QTest::newRow("version 10.00") << BackupManifestName()
                                       << QByteArray("schemaVersion=\"") + QByteArray(kCurrentSchemaVersion) + '"'
                                       << QByteArray("schemaVersion=\"10.00\"") << QStringLiteral("10.00");
        // each value against its declared column
        QTest::newRow("too long") << QStringLiteral("E_UnitPerson.xml") << QByteArray("other1=\"0\"")
                                  << QByteArray("other1=\"") + QByteArray(201, 'x') + '"' << QStringLiteral("other1");
        // Three decimals where the column keeps two: the value must be refused and not rounded.
        QTest::newRow("scale") << QStringLiteral("E_UnitPerson.xml") << QByteArray("other13=\"-0.05\"")
                               << QByteArray("other13=\"-0.055\"") << QStringLiteral("other13");
        QTest::newRow("range") << QStringLiteral("E_UnitPerson.xml") << QByteArray("other13=\"-0.05\"")
                               << QByteArray("other13=\"1234567890123456789\"") << QStringLiteral("other13");
        // February 2024 has 29 days, so the 30th does not exist. The closing quote is left out of
        // the pattern so that it matches with or without a time after the date.
        QTest::newRow("date") << QStringLiteral("E_UnitPerson.xml") << QByteArray("other19=\"2024-02-29")
                              << QByteArray("other19=\"2024-02-30") << QStringLiteral("other19");
    }
    void aNewerSchemaIsRefusedBeforeWriting()
    {
        QFETCH(QString, entry);
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QString, named);
        fill();
        QString error;
        QVERIFY2(BackupDatabase(m_cab, BackupOptions{}, {}, &error), qPrintable(error));
        rewrite(m_cab, [&](const QString& e, const QString& file) {
            if (e == entry) {
                const QByteArray text = readAll(file);
                // Makes sure the pattern really occurs. Otherwise the cabinet would go back
                // unchanged, and the test would no longer exercise the bad value.
                QVERIFY(text.contains(from));
                writeAll(file, QByteArray(text).replace(from, to));
            }
        });
        // With the table emptied, a count of 0 after the refused restore shows that not even the
        // valid rows were written.
        QVERIFY(ExecSQLCmd(QStringLiteral("delete from E_UnitPerson")));
        QVERIFY(!RestoreDatabase(m_cab, RestoreMode::Replace, {}, &error));
        QVERIFY2(error.contains(named), qPrintable(error));
        QCOMPARE(GetValue(QStringLiteral("select count(*) from E_UnitPerson")).toInt(), 0);
    }

    void anOversizedEntryIsRefusedBeforeItIsExtracted()
    {
        QTemporaryDir source, target;
        const QString file = source.filePath(QStringLiteral("big.xml"));
        writeAll(file, QByteArray(2000, 'x'));
        QVERIFY(cabinet::Write(m_cab.toStdString(), {{"big.xml", file.toStdString()}}).empty());
        std::vector<cabinet::Entry> entries;
        // The entry has 2000 bytes and the limit is 1999, one too few. The call below with 2000
        // succeeds, so the limit itself is still allowed.
        const std::string refused = cabinet::Extract(m_cab.toStdString(), target.path().toStdString(), &entries, 1999);
        QVERIFY(!refused.empty());
        QVERIFY2(QString::fromStdString(refused).contains(QStringLiteral("big.xml")), refused.c_str());
        // Hidden files are listed too, so a partly extracted file under a temporary name would
        // also be found.
        QVERIFY(QDir(target.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        QVERIFY(cabinet::Extract(m_cab.toStdString(), target.path().toStdString(), &entries, 2000).empty());
        QCOMPARE(entries.size(), size_t(1));
    }

    void aKilledBackupsHiddenFileIsRemovedAtTheNextRun()
    {
        // what a backup killed before its rename leaves behind
        const QString partial = m_dir.filePath(QStringLiteral(".backup.cab.Ab12Cd"));
        // The leftover's name is a dot, the cabinet's name and a suffix. This one belongs to
        // another cabinet, and a backup to backup.cab must not remove it.
        const QString other = m_dir.filePath(QStringLiteral(".other.cab.Ab12Cd"));
        writeAll(partial, "partial");
        writeAll(other, "someone else's");
        QString error;
        QVERIFY2(BackupDatabase(m_cab, BackupOptions{}, {}, &error), qPrintable(error));
        QVERIFY(!QFile::exists(partial));
        QVERIFY(QFile::exists(other));
        QVERIFY(QFile::exists(m_cab));
        // With the foreign file out of the way, the listing must be empty, which also shows that
        // the finished backup left no hidden file of its own.
        QVERIFY(QFile::remove(other));
        const QStringList hidden = QDir(m_dir.path()).entryList({QStringLiteral(".*cab*")}, QDir::Files | QDir::Hidden);
        QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(QLatin1Char(','))));
    }

    // A backup and a restore killed on their way leave their work folder
    // (and the backup its hidden partial cabinet); the next start removes
    // them, while the work of a run still going is left alone.
    void theWorkOfKilledRunsIsRemovedAtTheNextStart()
    {
        QTemporaryDir temp;
        const QByteArray oldTemp = qgetenv("TMPDIR");
        // The worker process inherits this variable, so its work folder and the clean-up in this
        // process use the same private folder, and the counts below cannot be disturbed by other
        // runs.
        qputenv("TMPDIR", temp.path().toLocal8Bit());
        fill();
        QString error;
        QVERIFY2(BackupDatabase(m_cab, BackupOptions{}, {}, &error), qPrintable(error));
        const QString target = m_dir.filePath(QStringLiteral("second.cab"));
        for (const char* command : {"backup", "restore"}) {
            QProcess worker;
            // The backup worker writes to second.cab, so the good cabinet stays available for the
            // restore worker in the second round.
            worker.start(TestProgramPath(QStringLiteral("corvane_step_worker")),
                         {QLatin1String(command), m_db->connectionString(),
                          QLatin1String(command) == QLatin1String("backup") ? target : m_cab});
            QVERIFY(worker.waitForStarted());
            QByteArray said;
            // Waits until the worker reports that it is in the middle of its job; killing it
            // earlier might find no work folder yet. A minute without output ends the wait and
            // fails the next check.
            while (!said.contains("working") && worker.waitForReadyRead(60000))
                said += worker.readAllStandardOutput();
            QVERIFY2(said.contains("working"), worker.readAllStandardError().constData());
            const QStringList work = QDir(temp.path()).entryList({QStringLiteral("corvane-*")}, QDir::Dirs | QDir::Hidden);
            QCOMPARE(work.size(), 1);
            // the run goes on: nothing of it is touched
            QCOMPARE(RemoveKilledBackupWork(), 0);
            QVERIFY(QDir(temp.filePath(work.first())).exists());
            worker.kill();
            QVERIFY(worker.waitForFinished());
            const QStringList partial =
                QDir(m_dir.path()).entryList({QStringLiteral(".second.cab.*")}, QDir::Files | QDir::Hidden);
            // Only a backup leaves a hidden partial cabinet; a restore merely reads one.
            QCOMPARE(partial.size(), QLatin1String(command) == QLatin1String("backup") ? 1 : 0);
            // the next start
            QCOMPARE(RemoveKilledBackupWork(), 1);
            QVERIFY(QDir(temp.path()).entryList({QStringLiteral("corvane-*")}, QDir::Dirs | QDir::Hidden).isEmpty());
            QVERIFY(QDir(m_dir.path()).entryList({QStringLiteral(".second.cab.*")}, QDir::Files | QDir::Hidden).isEmpty());
        }
        QVERIFY(QFile::exists(m_cab));
        // The killed backup never reached its rename, so no file may stand under the final name.
        QVERIFY(!QFile::exists(target));
        // A null value means the variable was not set before, which differs from set but empty, so
        // it is removed again in that case.
        if (oldTemp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", oldTemp);
    }

    void aCabinetWithoutManifestIsRead()
    {
        fill();
        const QStringList before = personRows();
        QString error;
        QVERIFY2(BackupDatabase(m_cab, BackupOptions{}, {}, &error), qPrintable(error));
        QTemporaryDir dir;
        std::vector<cabinet::Entry> entries, kept;
        QVERIFY(cabinet::Extract(m_cab.toStdString(), dir.path().toStdString(), &entries).empty());
        for (const cabinet::Entry& e : entries)
            if (QString::fromStdString(e.name) != BackupManifestName())
                kept.push_back(e);
        // Exactly one entry was dropped, so the restore below truly runs without the manifest and
        // with every table file present.
        QCOMPARE(kept.size() + 1, entries.size());
        QVERIFY(cabinet::Write(m_cab.toStdString(), kept).empty());
        QVERIFY(ExecSQLCmd(QStringLiteral("delete from E_UnitPerson")));
        QVERIFY2(RestoreDatabase(m_cab, RestoreMode::Replace, {}, &error), qPrintable(error));
        QCOMPARE(personRows(), before);
    }

private:
    // Owns the current test's database. Replacing it in the middle of a test stands for moving to
    // another, empty installation.
    std::unique_ptr<TestDatabase> m_db;
    QTemporaryDir m_dir;
    QString m_cab;
};

// The test class is declared in a .cpp file, so the code moc generates for it has to be included
// after the class.
CORVANE_TEST_MAIN(TestBackup)
#include "test_backup.moc"
