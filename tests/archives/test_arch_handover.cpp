/*
 * Runs the archive logic directly against a fresh test database, with no window involved. Four
 * helpers at the top carry the tests: material adds a row and returns its ID, elsewhere changes
 * data through a second connection, and text and count read back what was stored. The stamping
 * tests first collect material IDs into a sheet and then stamp exactly those IDs, so data may
 * change in between. Other tests take a temporary archive through filing, cancelling and
 * confirming, and put whole sheets through the archive-number import. The database and the global
 * operator are set up again before each test, so no test relies on the rows of another.
 */
#include "archives/logic/arch_handover.h"
#include "archives/logic/arch_maintenance.h"
#include "foundation/sys_para.h"
#include <QFile>
#include "archives/logic/arch_temp_normal.h"
#include "foundation/dialect.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "setup_exec.h"
#include "test_support.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace archhandover;

namespace archhandovertest {

// Reads one value as text. Where a test must tell null from empty text it calls GetValue itself
// and asks isNull().
QString text(const QString& sql, const SqlParams& p = {}) { return VariantToText(GetValue(sql, p)); }
// QVariant::toInt gives 0 for null, so a query that finds no value also reads as 0 here.
int count(const QString& sql, const SqlParams& p = {}) { return GetValue(sql, p).toInt(); }
// Counts the rows of a generated query by wrapping it as a derived table, so the fragment must be
// a complete select that can stand in parentheses. The fragment's own parameters are passed on
// unchanged, since the wrapper adds none. The alias x is there for engines that demand a name for
// a derived table.
int rowsOf(const SqlFragment& s) { return count(QStringLiteral("select count(*) from (") + s.sql + QStringLiteral(") x"), s.params); }

// Plays another keeper at work: the statement runs on a connection of its own, so the code under
// test meets a change it did not make. QVERIFY returns only from this helper, so after a failure
// the calling test is marked failed but still runs on.
void elsewhere(const QString& sql, const SqlParams& p = {})
{
    const QString name = QStringLiteral("other_keeper");
    {
        // cloneDatabase copies the connection settings but not the open state, hence the explicit
        // open(). The inner block makes the query and the database handle go out of scope before
        // removeDatabase; Qt warns and leaves queries unusable if a connection is removed while
        // still in use.
        QSqlDatabase other = QSqlDatabase::cloneDatabase(Connection(), name);
        QVERIFY(other.open());
        QSqlQuery q(other);
        q.prepare(sql);
        // Values are bound by position, so their order must follow the question marks in the
        // statement.
        for (const QVariant& v : p)
            q.addBindValue(v);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        q.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Adds a material already selected and submitted by the given person, and returns its ID, or 0 if
// the insert failed. boolRecv and boolPrsRecv are not set, so the row starts without either stamp.
qint64 material(const QString& prsId, const QString& typeId, const QString& by)
{
    if (!ExecSQLCmd(QStringLiteral("insert into B_PrsArch (PrsID,TypeID,TypeName,SuperTypeID,boolSelect,boolSubmit,ByOprName,ByDate) "
                                   "values (?,?,?,'0','1','1',?,'2026-01-05')"),
                    {prsId, typeId, QStringLiteral("材料") + typeId, by}))
        return 0;
    // The new row is found as the one with the greatest ID, which holds as long as IDs grow and
    // nobody else inserts between the two statements.
    return GetValue(QStringLiteral("select max(ID) from B_PrsArch")).toLongLong();
}

}  // namespace archhandovertest

using namespace archhandovertest;

// The hand-over and receipt stamps and the regularisation of temporary
// archives.
class TestArchHandover : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        // OperatorInfo is global, so it is replaced as a whole before the fields are filled; a
        // value set by an earlier test would otherwise carry over. OprName matters most here, as
        // the tests expect to find it in the stamp columns.
        OperatorInfo = TOperatorInfo();
        OperatorInfo.OprCode = QStringLiteral("0009");
        OperatorInfo.OprName = QStringLiteral("档案员");
        OperatorInfo.IfAdmin = QStringLiteral("1");
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,ShortName,UnitState,ChargeBy) values "
                                          "('U031','宏达科技','宏达','正常','0007')")));
        // The three persons differ in just what the rules look at. P1 is transferred in (已调转) and
        // so belongs on the receipt, P2 has a newly made archive and does not, and P3 has no
        // ArchType, which makes him the one candidate for regularisation.
        QVERIFY(SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID,UnitName,PrsState,ArchNeed,ArchType) values "
                                          "('P1','王芳','U031','宏达科技','在职','已调转','正规'),"
                                          "('P2','李强','U031','宏达科技','在职','已新建','正规'),"
                                          "('P3','赵三','U031','宏达科技','在职','需新建',null)")));
    }
    void cleanup() { db.reset(); }

    // The sheet lists what is marked; the stamp covers exactly the sheet's
    // unstamped materials, not one added after it was printed.
    void handOverStampsWhatTheSheetListed()
    {
        const qint64 a = material(QStringLiteral("P1"), QStringLiteral("01"), QStringLiteral("张敏"));
        const qint64 b = material(QStringLiteral("P1"), QStringLiteral("02"), QStringLiteral("李强"));
        const qint64 c = material(QStringLiteral("P2"), QStringLiteral("01"), QStringLiteral("张敏"));
        // Two persons give three rows: P1 with 张敏, P1 with 李强, and P2 with 张敏.
        QCOMPARE(rowsOf(OpenPersonsSql(TStamp::HandOver)), 3);   // per person and submitter
        // 张 matches the submitter 张敏, which leaves a and c. Neither 王芳 nor 李强 contains it, so the
        // filter must be looking at the submitter.
        QCOMPARE(rowsOf(OpenMaterialsSql(TStamp::HandOver, QStringLiteral("张"))), 2);

        // 按材料: P1's first and P2's
        QList<qint64> sheet = SheetMaterialIds(TStamp::HandOver, {}, {a, c});
        QCOMPARE(sheet, (QList<qint64>{a, c}));
        QString error;
        // The return value is the number of rows really stamped, which may be lower than the
        // length of the sheet.
        QCOMPARE(StampMaterials(TStamp::HandOver, sheet, &error), 2);
        QCOMPARE(text(QStringLiteral("select boolRecv from B_PrsArch where ID=?"), {a}), QStringLiteral("1"));
        QCOMPARE(text(QStringLiteral("select RecvByOprName from B_PrsArch where ID=?"), {c}), QStringLiteral("档案员"));
        // Only the first ten characters are compared, so a time of day stored after the date does
        // not matter.
        QCOMPARE(text(QStringLiteral("select RecvByDate from B_PrsArch where ID=?"), {c}).left(10), GetServerDate());
        // A material never stamped holds null, not '0', so coalesce is needed to count it. Only b
        // is left at this point.
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsArch where coalesce(boolRecv,'0')='0'")), 1);

        // 按人员 on P1: his other material, whoever submitted it
        sheet = SheetMaterialIds(TStamp::HandOver, {QStringLiteral("P1")}, {});
        // P1 also owns a, but that one already has its stamp, so choosing the person yields b
        // alone.
        QCOMPARE(sheet, QList<qint64>{b});
        // Added after the sheet was collected. Stamping goes by the IDs in the sheet and does not
        // look up the person again, so this material must stay unstamped.
        const qint64 later = material(QStringLiteral("P1"), QStringLiteral("03"), QStringLiteral("张敏"));
        QCOMPARE(StampMaterials(TStamp::HandOver, sheet, &error), 1);
        QCOMPARE(text(QStringLiteral("select coalesce(boolRecv,'0') from B_PrsArch where ID=?"), {later}), QStringLiteral("0"));

        // one stamped meanwhile by another keeper keeps the first stamp
        elsewhere(QStringLiteral("update B_PrsArch set boolRecv='1',RecvByOprName='别人' where ID=?"), {later});
        // The ID is passed in directly, as from a sheet collected before the other keeper's stamp.
        // The result 0 shows that the stamp looks at the row's state when it writes, not when the
        // sheet was made.
        QCOMPARE(StampMaterials(TStamp::HandOver, {later}, &error), 0);
        QCOMPARE(text(QStringLiteral("select RecvByOprName from B_PrsArch where ID=?"), {later}), QStringLiteral("别人"));
        // nothing marked: an empty sheet, nothing stamped
        QVERIFY(SheetMaterialIds(TStamp::HandOver, {}, {}).isEmpty());
        // An empty list counts as nothing to do, not as all materials.
        QCOMPARE(StampMaterials(TStamp::HandOver, {}, &error), 0);
    }

    // 撤销 deletes only materials not handed over; one stamped meanwhile stays
    // and its person is named.
    void withdrawalKeepsWhatWasHandedOver()
    {
        const qint64 a = material(QStringLiteral("P1"), QStringLiteral("01"), QStringLiteral("张敏"));
        const qint64 b = material(QStringLiteral("P2"), QStringLiteral("01"), QStringLiteral("张敏"));
        elsewhere(QStringLiteral("update B_PrsArch set boolRecv='1' where ID=?"), {a});
        // Both IDs are handed over although a was stamped in the meantime. The call still succeeds
        // as a whole: b is deleted, and a is reported through the name of its person, P1.
        const TWithdrawResult r = WithdrawMaterials({a, b});
        QVERIFY(r.ok);
        QCOMPARE(r.deleted, 1);
        QCOMPARE(r.keptNames, QStringList{QStringLiteral("王芳")});
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsArch where ID=?"), {a}), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsArch where ID=?"), {b}), 0);
    }

    // The receipt lists only transferred-in persons and sets its own flag.
    void receiptOfTransferredInArchives()
    {
        const qint64 a = material(QStringLiteral("P1"), QStringLiteral("01"), QStringLiteral("张敏"));
        material(QStringLiteral("P2"), QStringLiteral("01"), QStringLiteral("张敏"));
        QCOMPARE(rowsOf(OpenPersonsSql(TStamp::Receipt)), 1);
        QCOMPARE(rowsOf(OpenMaterialsSql(TStamp::Receipt)), 1);
        // Both persons are asked for, but P2's archive is newly made and not transferred in, so
        // only P1's material comes back. The restriction therefore holds when the sheet is
        // collected and not just in the lists.
        const QList<qint64> sheet = SheetMaterialIds(TStamp::Receipt, {QStringLiteral("P1"), QStringLiteral("P2")}, {});
        QCOMPARE(sheet, QList<qint64>{a});
        QString error;
        QCOMPARE(StampMaterials(TStamp::Receipt, sheet, &error), 1);
        QCOMPARE(text(QStringLiteral("select boolPrsRecv from B_PrsArch where ID=?"), {a}), QStringLiteral("1"));
        QCOMPARE(text(QStringLiteral("select PrsRecvByOprName from B_PrsArch where ID=?"), {a}), QStringLiteral("档案员"));
        // The receipt leaves the hand-over flag as it was, still null. The two stamps are
        // independent, and a material can carry one without the other.
        QVERIFY(GetValue(QStringLiteral("select boolRecv from B_PrsArch where ID=?"), {a}).isNull());
        QCOMPARE(rowsOf(OpenMaterialsSql(TStamp::Receipt)), 0);
        TStampQuery q;
        // State 1 asks for stamped materials and state 2 for unstamped ones. The single receipt
        // material has just been stamped, so the counts are 1 and 0.
        q.state = 1;
        QCOMPARE(rowsOf(QueryMaterialsSql(TStamp::Receipt, q)), 1);
        q.state = 2;
        QCOMPARE(rowsOf(QueryMaterialsSql(TStamp::Receipt, q)), 0);
        // the hand-over query's person tab lists deposited archives only
        TStampQuery h;
        QCOMPARE(rowsOf(QueryPersonsSql(TStamp::HandOver, h)), 0);
        // boolArch is what puts P1 on the person tab. The material tab does not depend on it for
        // P2, whose archive is not deposited: it shows the materials of both persons, hence 2.
        QVERIFY(SetupExec(QStringLiteral("update E_UnitPerson set boolArch='1' where PrsID='P1'")));
        QCOMPARE(rowsOf(QueryPersonsSql(TStamp::HandOver, h)), 1);
        QCOMPARE(rowsOf(QueryMaterialsSql(TStamp::HandOver, h)), 2);
    }

    // A temporary archive filed, cancelled, offered again, filed and
    // confirmed; steps on an application handled meanwhile change nothing.
    void temporaryArchiveMadeRegular()
    {
        using namespace archtonormal;
        QCOMPARE(rowsOf(CandidatesSql(QString(), QString())), 1);   // P3: on the job, no archive type
        // The reason is required and is checked before anything is filed; the later reads of the
        // table without a where clause count on no row being left by this attempt.
        TStepResult r = FileApplication(QStringLiteral("P3"), QString(), QString());
        QCOMPARE(r.error, QStringLiteral("转变原因不能为空！"));
        // The apostrophe in the remark would end an SQL literal if the text were pasted into the
        // statement. Reading it back unchanged shows that it is kept as data.
        r = FileApplication(QStringLiteral("P3"), QStringLiteral("学历补齐"), QStringLiteral("原件'待补"));
        QCOMPARE(r.status, TStepStatus::Done);
        QCOMPARE(text(QStringLiteral("select boolSubmit from B_PrsArchTempToNormal")), QStringLiteral("1"));
        QVERIFY(GetValue(QStringLiteral("select ArchType from B_PrsArchTempToNormal")).isNull());
        QCOMPARE(text(QStringLiteral("select Remark from B_PrsArchTempToNormal")), QStringLiteral("原件'待补"));
        QCOMPARE(rowsOf(CandidatesSql(QString(), QString())), 0);
        // P3 already has an open application, so a second one is turned down as Gone, the same
        // status a step gets when someone else has dealt with the record.
        QCOMPARE(FileApplication(QStringLiteral("P3"), QStringLiteral("学历补齐"), QString()).status, TStepStatus::Gone);
        const qint64 first = GetValue(QStringLiteral("select ID from B_PrsArchTempToNormal")).toLongLong();
        QCOMPARE(CancelApplication(first).status, TStepStatus::Done);
        QCOMPARE(rowsOf(CandidatesSql(QString(), QString())), 1);   // offered again
        // A cancelled application can no longer be confirmed, even though its row is still in the
        // table.
        QCOMPARE(ConfirmApplication(first).status, TStepStatus::Gone);

        QCOMPARE(FileApplication(QStringLiteral("P3"), QStringLiteral("学历补齐"), QString()).status, TStepStatus::Done);
        // Filing again adds a new row beside the cancelled one, so the greatest ID is needed to
        // pick the open application.
        const qint64 second = GetValue(QStringLiteral("select max(ID) from B_PrsArchTempToNormal")).toLongLong();
        QCOMPARE(rowsOf(PendingSql(QString(), false)), 1);
        QCOMPARE(rowsOf(PendingPrintSql(QStringLiteral("U031"), true)), 1);
        QString error;
        QVERIFY(SaveApplicationCells(second, {{QStringLiteral("ChangeReason"), QStringLiteral("档案补齐")}}, &error));
        QCOMPARE(text(QStringLiteral("select ChangeReason from B_PrsArchTempToNormal where ID=?"), {second}),
                 QStringLiteral("档案补齐"));
        // a failure in the application update leaves the person unchanged
        QVERIFY(ExecSQLCmd(QStringLiteral("create unique index ux_injected on B_PrsArchTempToNormal (boolEffect)")));
        // The first application now holds boolEffect '1', so when the confirmation tries to give
        // the second the same value, the unique index rejects it. This forces an error in the
        // middle of a confirmation that is otherwise valid.
        QVERIFY(ExecSQLCmd(QStringLiteral("update B_PrsArchTempToNormal set boolEffect='1' where ID=?"), {first}));
        QCOMPARE(ConfirmApplication(second).status, TStepStatus::Failed);
        // ArchType must still be null: the person and the application change together or not at
        // all.
        QVERIFY(GetValue(QStringLiteral("select ArchType from E_UnitPerson where PrsID='P3'")).isNull());
        QVERIFY(ExecSQLCmd(QStringLiteral("drop index ux_injected")));
        // With the index gone the same call succeeds, which shows that the failed attempt left the
        // application open and ready to be confirmed again.
        QCOMPARE(ConfirmApplication(second).status, TStepStatus::Done);
        QCOMPARE(text(QStringLiteral("select ArchType from E_UnitPerson where PrsID='P3'")), QStringLiteral("正规"));
        QCOMPARE(text(QStringLiteral("select TheMonth from B_PrsArchTempToNormal where ID=?"), {second}), GetServerMonth());
        QCOMPARE(CancelApplication(second).status, TStepStatus::Gone);
        QCOMPARE(GoneMessage(QStringLiteral("赵三")), QStringLiteral("赵三的记录已被他人处理，本次操作未做任何修改！"));
    }

    // 确认 and 未存档 write one person; the proposed number follows the
    // company's greatest.
    void depositAndArchiveNumber()
    {
        // The deposit functions take the ID of the E_UnitPerson row, not the PrsID used by the
        // other tests.
        const qint64 id = GetValue(QStringLiteral("select ID from E_UnitPerson where PrsID='P2'")).toLongLong();
        QVERIFY(SetupExec(QStringLiteral("update E_UnitPerson set ArchCode='G8-00120' where PrsID='P1'")));
        // The numeric part is raised by one and keeps its five digits: G8-00120 gives G8-00121.
        QCOMPARE(GetNextArchCode(QStringLiteral("U031")), QStringLiteral("G8-00121"));
        QString error;
        QVERIFY(archmaint::ConfirmDeposit(id, &error));
        QCOMPARE(text(QStringLiteral("select boolArch from E_UnitPerson where ID=?"), {id}), QStringLiteral("1"));
        QCOMPARE(text(QStringLiteral("select ArchDate from E_UnitPerson where ID=?"), {id}).left(10), GetServerDate());
        QCOMPARE(text(QStringLiteral("select ArchBy from E_UnitPerson where ID=?"), {id}), QStringLiteral("档案员"));
        // Clearing writes '0' and not null, and ArchDate still holds a date afterwards.
        QVERIFY(archmaint::ClearDeposit(id, &error));
        QCOMPARE(text(QStringLiteral("select boolArch from E_UnitPerson where ID=?"), {id}), QStringLiteral("0"));   // leaves the deposited stock
        QCOMPARE(text(QStringLiteral("select ArchDate from E_UnitPerson where ID=?"), {id}).left(10), GetServerDate());
        QVERIFY(archmaint::SaveArchCode(id, QStringLiteral("G8-00121"), &error));
        QCOMPARE(text(QStringLiteral("select ArchCode from E_UnitPerson where ID=?"), {id}), QStringLiteral("G8-00121"));
        archmaint::TMaintSearch s;
        // All persons are 在职, so a search for 离职 must find nobody.
        s.prsState = QStringLiteral("离职");
        QCOMPARE(rowsOf(archmaint::SearchSql(s, archmaint::TDepositView::NotDeposited)), 0);
        // The search is emptied first; the state 离职 would otherwise still apply and hide both
        // persons.
        s = {};
        s.archCode = QStringLiteral("G8");
        // P1 has G8-00120 and P2 has G8-00121, so the prefix G8 finds two. Once P2 is deposited
        // below, only P1 remains in this view.
        QCOMPARE(rowsOf(archmaint::SearchSql(s, archmaint::TDepositView::NotDeposited)), 2);
        QVERIFY(archmaint::ConfirmDeposit(id, &error));
        QCOMPARE(rowsOf(archmaint::SearchSql(s, archmaint::TDepositView::NotDeposited)), 1);
        QCOMPARE(rowsOf(archmaint::PersonsOfUnitSql(QStringLiteral("U031"), archmaint::TDepositView::Deposited)), 1);
    }

    // The archive-number import: the rows' outcomes, the count and the log.
    void archiveNumberImport()
    {
        TempProgramFolder folder;
        // Identity numbers are stored with a capital X, while the sheet below has a small x for
        // the same person. The row must still find P1.
        QVERIFY(SetupExec(QStringLiteral("update E_UnitPerson set PrsCode=?,PrsCode18=? where PrsID='P1'"),
                           {QStringLiteral("11010119900101123X"), QStringLiteral("11010119900101123X")}));
        QVERIFY(SetupExec(QStringLiteral("update E_UnitPerson set PrsCode=?,PrsCode18=? where PrsID='P2'"),
                           {QStringLiteral("110101199202021234"), QStringLiteral("110101199202021234")}));
        dataimport::SheetCells sheet;
        // The first row holds the headings. The data rows stand for four outcomes: one that is
        // stored, one whose identity number belongs to nobody, one with an archive type that is
        // neither 临时 nor 正规, and one with no identity number at all.
        sheet.rows = {archmaint::ImportHeadings(),
                      {QStringLiteral("11010119900101123x"), QStringLiteral("王芳"), QStringLiteral("G8"), QStringLiteral("77"),
                       QStringLiteral("正规"), QStringLiteral("已调转"), QStringLiteral("调入")},
                      {QStringLiteral("110101198001019999"), QStringLiteral("无人"), QStringLiteral("G8"), QStringLiteral("78"),
                       QString(), QString(), QString()},
                      {QStringLiteral("110101199202021234"), QStringLiteral("李强"), QString(), QString(),
                       QStringLiteral("正式"), QString(), QString()},
                      {QString(), QStringLiteral("空"), QStringLiteral("G8"), QStringLiteral("79"), QString(), QString(), QString()}};
        const dataimport::Outcome out = archmaint::ImportArchCodes(sheet, {});
        QVERIFY2(out.stored(), qPrintable(out.failure));
        QCOMPARE(out.counted, 1);
        // Cabinet and number come from separate columns and are joined, with the number padded to
        // five digits: G8 and 77 become G8-00077.
        QCOMPARE(text(QStringLiteral("select ArchCode from E_UnitPerson where PrsID='P1'")), QStringLiteral("G8-00077"));
        QCOMPARE(text(QStringLiteral("select ArchType from E_UnitPerson where PrsID='P1'")), QStringLiteral("正规"));
        QCOMPARE(text(QStringLiteral("select ArchNeed from E_UnitPerson where PrsID='P1'")), QStringLiteral("已调转"));
        QCOMPARE(text(QStringLiteral("select ArchRemark from E_UnitPerson where PrsID='P1'")), QStringLiteral("调入"));
        QCOMPARE(text(QStringLiteral("select ArchType from E_UnitPerson where PrsID='P2'")), QStringLiteral("正规"));
        QVERIFY(out.message.startsWith(QStringLiteral("成功处理1人，请在档案维护中进行查看")));
        QFile log(out.logFile);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Four data rows give three log lines, since the row without an identity number is passed
        // over without a line. The checks below rely on the log keeping the order of the sheet.
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].endsWith(QStringLiteral("更新完成")));
        QVERIFY(lines[1].endsWith(QStringLiteral("未找到该人员")));
        QVERIFY(lines[2].contains(QStringLiteral("110101199202021234：档案性质只能是临时或正规")));

        // a failing update fails its row only
        QVERIFY(ExecSQLCmd(QStringLiteral("create unique index ux_injected on E_UnitPerson (ArchRemark)")));
        sheet.rows = {archmaint::ImportHeadings(),
                      {QStringLiteral("110101199202021234"), QString(), QString(), QString(), QString(), QString(),
                       QStringLiteral("调入")},
                      {QStringLiteral("11010119900101123X"), QString(), QStringLiteral("H1"), QStringLiteral("5"), QString(),
                       QString(), QString()}};
        const dataimport::Outcome second = archmaint::ImportArchCodes(sheet, {});
        QVERIFY(second.stored());
        QCOMPARE(second.counted, 1);
        // This row passed the checks and failed only when it was written, so its message is found
        // among successes, while counted includes just the row that was stored.
        QVERIFY(second.successes[0].contains(QStringLiteral("更新失败：")));
        QCOMPARE(text(QStringLiteral("select ArchCode from E_UnitPerson where PrsID='P1'")), QStringLiteral("H1-00005"));
        QVERIFY(GetValue(QStringLiteral("select ArchRemark from E_UnitPerson where PrsID='P2'")).isNull());
    }

    // An archive number that is no number is refused: nothing is padded into one.
    void archiveNumbersMustBeNumbers()
    {
        TempProgramFolder folder;
        QVERIFY(SetupExec(QStringLiteral("update E_UnitPerson set PrsCode=?,PrsCode18=? where PrsID='P1'"),
                           {QStringLiteral("110101199202021234"), QStringLiteral("110101199202021234")}));
        // Each value gets past a weaker check: 00abc and 000-5 already have five characters, so
        // padding would leave them alone; -5 converts to an integer; 1.5 is numeric but not whole;
        // and the last is a full-width five, which QChar::isDigit accepts as a digit.
        for (const char* number : {"00abc", "000-5", "-5", "1.5", "５"}) {
            dataimport::SheetCells sheet;
            sheet.rows = {archmaint::ImportHeadings(),
                          {QStringLiteral("110101199202021234"), QStringLiteral("李强"), QStringLiteral("A3"),
                           QString::fromUtf8(number), QString(), QString(), QString()}};
            const dataimport::Outcome out = archmaint::ImportArchCodes(sheet, {});
            // Refused rows do not make the import itself fail: stored() stays true, nothing is
            // counted, and the reason is found in errors.
            QVERIFY(out.stored());
            QCOMPARE(out.counted, 0);
            QCOMPARE(out.errors, QStringList{QStringLiteral("110101199202021234：档案号必须是数字")});
        }
        QVERIFY(text(QStringLiteral("select coalesce(ArchCode,'') from E_UnitPerson where PrsID='P1'")).isEmpty());
    }

    // A value longer than its column is refused before anything is written,
    // in the same words on both engines: the import's row named by its line,
    // 保存 of one person; the person keeps what he had.
    void valuesLongerThanTheirColumn()
    {
        TempProgramFolder folder;
        const QString identity = QStringLiteral("110101199202021234");
        QVERIFY(SetupExec(QStringLiteral("update E_UnitPerson set PrsCode=?,PrsCode18=?,ArchCode='G8-00001' where PrsID='P1'"),
                           {identity, identity}));
        // Three columns are joined into one string, so a single comparison shows a change in any
        // of them. coalesce is needed because joining with null gives null; ArchCode needs none,
        // as it was set just above.
        const QString kept = QStringLiteral("select ArchCode||'/'||coalesce(ArchType,'')||'/'||coalesce(ArchRemark,'') "
                                            "from E_UnitPerson where PrsID='P1'");
        const QString before = text(kept);
        // The limit applies to the joined number and not to the cabinet alone: 45 characters plus
        // the six of -00012 make 51, one more than the 50 allowed.
        const QString cabinet45 = QStringLiteral("柜").repeated(45);
        // Each case breaks exactly one limit. In the second the number G8-00012 fits easily, and
        // the remark is one character too long with 501.
        const struct {
            QString cabinet, number, remark, column;
            int limit;
        } cases[] = {{cabinet45, QStringLiteral("12"), QString(), QStringLiteral("档案编号"), 50},
                     {QStringLiteral("G8"), QStringLiteral("12"), QStringLiteral("注").repeated(501), QStringLiteral("档案备注"), 500}};
        for (const auto& c : cases) {
            dataimport::SheetCells sheet;
            // The type 临时 differs from P1's stored 正规, so a row written in part would show up in
            // the comparison with before.
            sheet.rows = {archmaint::ImportHeadings(),
                          {identity, QStringLiteral("李强"), c.cabinet, c.number, QStringLiteral("临时"), QString(), c.remark}};
            const dataimport::Outcome out = archmaint::ImportArchCodes(sheet, {});
            QVERIFY2(out.stored(), qPrintable(out.failure));
            QCOMPARE(out.counted, 0);
            // The expected message repeats the row as it would have been stored, separated by
            // tabs: its position without the heading row, the identity number, the joined archive
            // number, type, need and remark. The name is left out.
            const QString line = QStringList{QStringLiteral("1"), identity, c.cabinet + QStringLiteral("-00012"),
                                             QStringLiteral("临时"), QString(), c.remark}
                                     .join(QLatin1Char('\t'));
            QCOMPARE(out.errors, QStringList{line + QStringLiteral("\t%1的内容超过 %2 个字符").arg(c.column).arg(c.limit)});
            QCOMPARE(text(kept), before);
        }
        const qint64 id = GetValue(QStringLiteral("select ID from E_UnitPerson where PrsID='P1'")).toLongLong();
        QString error;
        // Saving one person gives the same wording as the import, only without the row in front,
        // since there is just one value in question.
        QVERIFY(!archmaint::SaveArchCode(id, QStringLiteral("G").repeated(60), &error));
        QCOMPARE(error, QStringLiteral("档案编号的内容超过 50 个字符"));
        QCOMPARE(text(QStringLiteral("select ArchCode from E_UnitPerson where ID=?"), {id}), QStringLiteral("G8-00001"));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included here, after the
// class is complete.
CORVANE_TEST_MAIN(TestArchHandover)
#include "test_arch_handover.moc"
