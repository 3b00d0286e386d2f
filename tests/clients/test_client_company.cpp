/*
 * Checks the client company logic by planting rows with plain SQL, calling the function under test
 * and reading the tables back. init() builds a new TestDatabase before each test function, and
 * again for each row of a _data table, so tests share no rows and may reuse keys such as U00001.
 * The operator is global state that init() sets anew. Two tests stand apart: renameListIsHonest
 * compares the rename list with the declared schema and stores nothing, and likePrefix tries only
 * the search pattern. Refusals are checked as closely as successes, by counting what was left
 * behind.
 */
#include "accounts/logic/service_types.h"
#include "clients/logic/client_company.h"
#include "clients/logic/client_records.h"
#include "foundation/decimal.h"
#include "foundation/dialect.h"
#include "foundation/operator_info.h"
#include "foundation/schema.h"
#include "foundation/statements.h"
#include "setup_exec.h"
#include "test_support.h"
#include "foundation/like_pattern.h"

using namespace clientco;
using namespace records;

// Client companies: the name spread of a rename, the entry workflow,
// agreement renewal and termination, on the database.
class TestClientCompany : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    // Tables of the spread that later areas declare; a table declared since
    // must leave this list.
    const QStringList declaredLater = {};

    // Reads one value for a check. A failed query does not stop the test; the warning in the log
    // is what tells it apart from a query that found nothing.
    static QVariant value(const QString& sql, const SqlParams& params = {})
    {
        bool ok = false;
        const QVariant v = GetValue(sql, params, &ok);
        if (!ok)
            qWarning("query failed: %s", qPrintable(sql));
        return v;
    }
    // Finds a declared table by name, ignoring case, since SQL names are not case sensitive here.
    // Gives null when no table matches, so the caller must test the result; the table is not the
    // caller's to delete.
    static const schema::Table* declared(const QString& name)
    {
        for (const schema::Table& t : schema::Declared().tables())
            if (t.name.compare(name, Qt::CaseInsensitive) == 0)
                return &t;
        return nullptr;
    }
    static bool hasColumn(const schema::Table& t, const QString& column)
    {
        for (const schema::Column& c : t.columns)
            if (c.name.compare(column, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }
    // Stores a company and returns its ID, the row number that saving, deleting and the workflow
    // steps take, not the UnitID. The ID is read back by UnitID, so that must be new within the
    // test. Dept_ID 010203 matters to termination(), which expects the name of department 0102.
    static qlonglong addCompany(const QString& unitId, const QString& name, int intState, const QString& state)
    {
        ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitIntState,UnitState,CustomType,Dept_ID) "
                                  "values (?,?,?,?,?,?)"),
                   {unitId, name, intState, state, QStringLiteral("劳务派遣"), QStringLiteral("010203")});
        return value(QStringLiteral("select ID from E_UnitInfo where UnitID=?"), {unitId}).toLongLong();
    }
    // The PrsID is "P" plus the name, so two persons of one test need different names: "a" becomes
    // "Pa". UnitName is a mere "x", which means that tests on persons of a company can only find
    // them through UnitID.
    static void addPerson(const QString& unitId, const QString& name, const QString& state)
    {
        SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID,UnitName,PrsState) values (?,?,?,?,?)"),
                   {QStringLiteral("P") + name, name, unitId, QStringLiteral("x"), state});
    }
    // Makes every update of the table fail, as a broken statement would.
    void failUpdatesOf(const QString& table)
    {
        const SetupRows setup;   // the test's own rows
        if (db->isPostgres()) {
            // PostgreSQL wants a function for the trigger to call, where SQLite takes the body
            // inline. Function and trigger have fixed names, so this helper can be used once per
            // database unless both are dropped first. A failing QVERIFY leaves only this helper,
            // not the test that called it.
            QVERIFY(ExecSQLCmd(QStringLiteral("create function corvane_refuse() returns trigger as $$ begin raise "
                                              "exception 'refused'; end $$ language plpgsql")));
            QVERIFY(ExecSQLCmd(QStringLiteral("create trigger refuse_update before update on ") + table +
                               QStringLiteral(" for each row execute function corvane_refuse()")));
        } else {
            // In SQLite raise(abort) undoes the failing statement alone and leaves the transaction
            // open. Updates made before it vanish only if the code under test rolls back, which is
            // what renameSpread() wants to see.
            QVERIFY(ExecSQLCmd(QStringLiteral("create trigger refuse_update before update on ") + table +
                               QStringLiteral(" begin select raise(abort, 'refused'); end")));
        }
    }

private Q_SLOTS:
    void init()
    {
        // Must come first in a test: the helpers and the logic use the database opened here.
        db = std::make_unique<TestDatabase>();
        OperatorInfo.OprCode = QStringLiteral("zhang");
        OperatorInfo.OprName = QStringLiteral("张专员");
    }
    // Releases the database before the next init(). Without this the assignment there would
    // construct the new database while the old one still existed.
    void cleanup() { db.reset(); }

    // Every table of the spread is declared with the name and key columns and
    // an index led by the key, or is still to be declared by a later area.
    void renameListIsHonest()
    {
        // The number is pinned so that a table added to or dropped from the spread cannot pass
        // unnoticed. Whoever changes the list changes this number with it.
        QCOMPARE(int(ClientRenameTargets().size()), 69);
        for (const TRenameTarget& target : ClientRenameTargets()) {
            const schema::Table* t = declared(target.table);
            if (!t) {
                // An undeclared table passes only when listed in declaredLater. That list is empty
                // now, so a target without a declaration fails here.
                QVERIFY2(declaredLater.contains(target.table), qPrintable(target.table + " is not declared"));
                continue;
            }
            // The opposite check: a table that is declared but still listed as pending fails,
            // which keeps the list from going stale.
            QVERIFY2(!declaredLater.contains(target.table), qPrintable(target.table + " is declared now"));
            QVERIFY2(hasColumn(*t, target.nameColumn) && hasColumn(*t, target.keyColumn), qPrintable(target.table));
            bool indexed = false;
            // Only the first column of an index counts, because an index led by another column is
            // of little help in finding rows by the key. value(0) yields an empty name for an
            // index without columns instead of failing.
            for (const schema::Index& i : t->indexes)
                indexed = indexed || i.columns.value(0).compare(target.keyColumn, Qt::CaseInsensitive) == 0;
            QVERIFY2(indexed, qPrintable(target.table + "." + target.keyColumn + " has no index"));
        }
    }

    // The rename reaches the copies of the name, not the tables that keep
    // the name they were written with; a failing statement keeps everything.
    void renameSpread()
    {
        // UnitIntState 2 with the normal state is an approved company, the case in which copies of
        // the name already stand in other tables.
        const qlonglong id = addCompany(QStringLiteral("U00001"), QStringLiteral("东岭机电"), 2, UnitStateNormal);
        const QString old = QStringLiteral("东岭机电");
        const QStringList renamed = {"E_UnitPerson", "B_A01MonthBK", "E_UnitContract", "E_UnitLinkMan", "E_UnitService"};
        for (const QString& t : renamed)
            QVERIFY(SetupExec(QStringLiteral("insert into %1 (UnitID,UnitName) values (?,?)").arg(t),
                               {QStringLiteral("U00001"), old}));
        // This table belongs to those that keep the name as written; its row must still show the
        // old name at the end.
        QVERIFY(SetupExec(QStringLiteral("insert into B_MonthUnitFee (UnitID,UnitName) values (?,?)"),
                           {QStringLiteral("U00001"), old}));
        // Another company's person with the very same old name. It shows that the spread goes by
        // UnitID: an update by the old name would change this row too.
        QVERIFY(SetupExec(QStringLiteral("insert into E_UnitPerson (UnitID,UnitName) values (?,?)"),
                           {QStringLiteral("U00002"), old}));

        TUnitInfo info;
        info.UnitName = QStringLiteral("东岭机电有限公司");
        info.ChargeBy = QStringLiteral("zhang");
        QString unitId, error;
        {
            // One table of the spread refuses its update, so the save fails part way. The row
            // planted in E_UnitService above is needed for this, as a row trigger fires only when
            // a row is updated.
            failUpdatesOf(QStringLiteral("E_UnitService"));
            ScriptedMessages msgs;
            QVERIFY(!SaveClientCompany(info, QString::number(id), old, {}, &unitId, &error));
            QVERIFY(!error.isEmpty());
            // All copies must still carry the old name, E_UnitInfo included. E_UnitPerson counts
            // 2, the row of U00001 and the one of U00002; the other tables hold one each.
            for (const QString& t : renamed + QStringList{"E_UnitInfo"})
                QCOMPARE(value(QStringLiteral("select count(*) from %1 where UnitName=?").arg(t), {old}).toInt(),
                         t == QLatin1String("E_UnitPerson") ? 2 : 1);
            // PostgreSQL names the table when a trigger is dropped, SQLite does not accept that.
            // The trigger has to go before the save is tried again.
            QVERIFY(ExecSQLCmd(QStringLiteral("drop trigger refuse_update") +
                               (db->isPostgres() ? QStringLiteral(" on E_UnitService") : QString())));
        }
        // The same call with the same arguments now succeeds, so the failed attempt left nothing
        // that stands in the way of a second one.
        QVERIFY2(SaveClientCompany(info, QString::number(id), old, {}, &unitId, &error), qPrintable(error));
        QCOMPARE(unitId, QStringLiteral("U00001"));
        for (const QString& t : renamed + QStringList{"E_UnitInfo"})
            QCOMPARE(value(QStringLiteral("select UnitName from %1 where UnitID='U00001'").arg(t)).toString(),
                     info.UnitName);
        QCOMPARE(value(QStringLiteral("select UnitName from B_MonthUnitFee")).toString(), old);
        QCOMPARE(value(QStringLiteral("select UnitName from E_UnitPerson where UnitID='U00002'")).toString(), old);
    }

    // New companies are numbered; services chosen before the save follow them.
    void newCompanyNumbered()
    {
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into D_Service (ServiceID,ServiceName,Standard) values ('S01','招聘',120)")));
        TUnitInfo info;
        info.UnitName = QStringLiteral("新单位");
        info.UnitIntState = QStringLiteral("0");
        TUnitServiceChanges services;
        // The price 120.50 differs on purpose from the type's standard of 120, so the check below
        // can tell which of the two was stored.
        services.rows.push_back({{}, "S01", "招聘", "120.50", "202401", "普通", "服务", "正常", "2024-01-02", "张专员"});
        QString unitId, error;
        // An empty ID and an empty old name make this a new company. The service row carries no
        // UnitID; the save has to give it the number it has just assigned.
        QVERIFY2(SaveClientCompany(info, {}, {}, services, &unitId, &error), qPrintable(error));
        QCOMPARE(unitId, QStringLiteral("U00001"));
        QCOMPARE(value(QStringLiteral("select UnitIntState from E_UnitInfo where UnitID='U00001'")).toInt(), 0);
        QCOMPARE(VariantToText(value(QStringLiteral("select UnitState from E_UnitInfo where UnitID='U00001'"))),
                 QString());
        // Compared as decimals with two places, because a database may hand the amount back as
        // 120.5 or 120.50.
        QCOMPARE(Decimal::fromVariant(value(QStringLiteral("select Standard from E_UnitService where UnitID='U00001'")))
                     .toString(2),
                 QStringLiteral("120.50"));
        // The same name once more, with no services: it is stored as a second company under the
        // next number, not refused and not merged with the first.
        QVERIFY(SaveClientCompany(info, {}, {}, {}, &unitId, &error));
        QCOMPARE(unitId, QStringLiteral("U00002"));
    }

    // A contract names only a type that is there: the entry form filled
    // before another clerk deleted the type is refused with the charges'
    // message and keeps nothing (neither the new company nor the service of
    // a stored one); a type still there is contracted.
    void aContractNamesOnlyAStoredType_data()
    {
        QTest::addColumn<bool>("stored");        // an edit of a stored company
        QTest::addColumn<bool>("typeDeleted");   // the type deleted after the form was filled
        QTest::newRow("new company, type there") << false << false;
        QTest::newRow("new company, type deleted") << false << true;
        QTest::newRow("stored company, type there") << true << false;
        QTest::newRow("stored company, type deleted") << true << true;
    }
    void aContractNamesOnlyAStoredType()
    {
        QFETCH(bool, stored);
        QFETCH(bool, typeDeleted);
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into D_Service (ServiceID,ServiceName,Standard) values ('S01','招聘',120),"
                                          "('S02','档案',60)")));
        // With stored false the id stays 0 and is not used, since the save below then gets an
        // empty ID.
        const qlonglong id = stored ? addCompany(QStringLiteral("U00001"), QStringLiteral("华东"), 2, QStringLiteral("正常")) : 0;
        TUnitInfo info;
        info.UnitName = QStringLiteral("华东");
        info.UnitIntState = QStringLiteral("2");
        TUnitServiceChanges services;
        services.rows.push_back({{}, "S01", "招聘", "120", "202401", "普通", "服务", "正常", "2024-01-02", "张专员"});
        services.rows.push_back({{}, "S02", "档案", "60", "202401", "档案", "服务", "正常", "2024-01-02", "张专员"});
        // Deleted through the real function after the rows were filled, as another clerk would do
        // it. No contract uses S02 yet, so the deletion is allowed. S02 is the second row: the
        // first, S01, is valid, and must be given up as well.
        if (typeDeleted)
            QVERIFY(servicetype::DeleteServiceType(value(QStringLiteral("select ID from D_Service where ServiceID='S02'"))).ok);
        QString unitId, error, refused;
        const bool saved =
            SaveClientCompany(info, stored ? QString::number(id) : QString(), info.UnitName, services, &unitId, &error, &refused);
        QCOMPARE(saved, !typeDeleted);
        // The refusal text comes back apart from error, and stays empty when the save succeeds.
        QCOMPARE(refused, typeDeleted ? QStringLiteral("服务类型“档案”已经被删除，不能保存收费记录，请移除此项后重试！") : QString());
        // For a new company with the type deleted this expects 0 companies and 0 services; for a
        // stored one, 1 company and still 0 services. One service would mean that S01 was kept
        // from a refused save.
        QCOMPARE(value(QStringLiteral("select count(*) from E_UnitInfo")).toInt(), stored || saved ? 1 : 0);
        QCOMPARE(value(QStringLiteral("select count(*) from E_UnitService")).toInt(), saved ? 2 : 0);
    }

    // 删除 tests for persons in the delete itself: a person of any state
    // (also one stored after the window's own test) keeps the company; a
    // company nobody is in goes; one deleted meanwhile is reported gone.
    void deletionKeepsACompanyWithPersons_data()
    {
        QTest::addColumn<QString>("person");   // the state of a person in it, or empty
        QTest::addColumn<bool>("goneBefore");
        QTest::addColumn<int>("result");
        QTest::newRow("nobody in it") << QString() << false << int(TClientDelete::Deleted);
        QTest::newRow("a person on the job") << QStringLiteral("在职") << false << int(TClientDelete::HasPersons);
        QTest::newRow("a person who left") << QStringLiteral("离职") << false << int(TClientDelete::HasPersons);
        QTest::newRow("deleted meanwhile") << QString() << true << int(TClientDelete::Gone);
    }
    void deletionKeepsACompanyWithPersons()
    {
        QFETCH(QString, person);
        QFETCH(bool, goneBefore);
        QFETCH(int, result);
        const qlonglong id = addCompany(QStringLiteral("U00001"), QStringLiteral("华东"), 2, QStringLiteral("正常"));
        addCompany(QStringLiteral("U00002"), QStringLiteral("华西"), 2, QStringLiteral("正常"));
        // A person in the other company, in every row of the table. If the delete looked for
        // persons without regard to the company, "nobody in it" would come out as HasPersons.
        addPerson(QStringLiteral("U00002"), QStringLiteral("别人"), QStringLiteral("在职"));
        if (!person.isEmpty())
            addPerson(QStringLiteral("U00001"), QStringLiteral("甲"), person);
        // Removed behind the function's back while the test keeps the ID, as a window does whose
        // list is out of date.
        if (goneBefore)
            QVERIFY(ExecSQLCmd(QStringLiteral("delete from E_UnitInfo where ID=?"), {id}));
        QString error;
        QCOMPARE(int(DeleteClientCompany(id, &error)), result);
        // Only HasPersons leaves the company in place. Deleted and Gone both end with no row, so
        // the result code alone tells them apart.
        QCOMPARE(value(QStringLiteral("select count(*) from E_UnitInfo where UnitID='U00001'")).toInt(),
                 result == int(TClientDelete::HasPersons) ? 1 : 0);
        QCOMPARE(value(QStringLiteral("select count(*) from E_UnitInfo where UnitID='U00002'")).toInt(), 1);
    }

    // The steps move UnitIntState from 0 to 1 on submit, from 1 to 2 on approve and from 1 back to
    // 0 on return. A step that finds another state changes nothing, and only approval sets the
    // UnitState text.
    void workflow_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("state");
        QTest::newRow("submit entered") << int(TUnitStep::Submit) << 0 << true << 1 << "";
        QTest::newRow("submit submitted") << int(TUnitStep::Submit) << 1 << false << 1 << "";
        QTest::newRow("approve submitted") << int(TUnitStep::Approve) << 1 << true << 2 << "正常";
        QTest::newRow("approve returned meanwhile") << int(TUnitStep::Approve) << 0 << false << 0 << "";
        QTest::newRow("return submitted") << int(TUnitStep::Return) << 1 << true << 0 << "";
        // The expected text is empty although the company is approved, because workflow() plants
        // the row without a UnitState and a step that does not apply must not fill it in.
        QTest::newRow("return approved") << int(TUnitStep::Return) << 2 << false << 2 << "";
    }
    void workflow()
    {
        QFETCH(int, step);
        QFETCH(int, from);
        QFETCH(bool, changed);
        QFETCH(int, to);
        QFETCH(QString, state);
        const qlonglong id = addCompany(QStringLiteral("U00001"), QStringLiteral("甲"), from, QString());
        // Starts as the opposite of what is expected, so the check fails if the function never
        // sets it.
        bool didChange = !changed;
        QString error;
        // A step that does not apply still returns true; only didChange tells the caller that
        // another clerk was quicker.
        QVERIFY(ApplyUnitStep(id, TUnitStep(step), &didChange, &error));
        QCOMPARE(didChange, changed);
        QCOMPARE(value(QStringLiteral("select UnitIntState from E_UnitInfo where ID=?"), {id}).toInt(), to);
        QCOMPARE(VariantToText(value(QStringLiteral("select UnitState from E_UnitInfo where ID=?"), {id})), state);
    }

    void renewal()
    {
        const qlonglong id = addCompany(QStringLiteral("U00001"), QStringLiteral("甲"), 2, UnitStateNormal);
        // One running agreement and one stopped earlier. The renewal has to stop the first and
        // leave the count of stopped ones at two, with the new agreement the only one running.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitContract (UnitID,UnitName,ContractBeginDate,"
                                          "ContractEndDate,boolStop) values ('U00001','甲','2021-07-01','2023-06-30',"
                                          "'0'),('U00001','甲','2019-07-01','2021-06-30','1')")));
        TAgreementTerm term{id, "U00001", "甲", "", "zhang", "2019-07-01", "2023-07-01", "2025-07-30", "2",
                            "已签", "无"};
        QString error;
        QVERIFY2(SaveAgreementRenewal(term, &error), qPrintable(error));
        QCOMPARE(value(QStringLiteral("select count(*) from E_UnitContract where boolStop='1'")).toInt(), 2);
        // The stop date is the day of the renewal by the server's clock, not the old end date
        // 2023-06-30. left(10) cuts off a time part, should the database return one.
        QCOMPARE(VariantToText(value(QStringLiteral("select ContractStopDate from E_UnitContract where "
                                                    "ContractBeginDate=?"),
                                     {QStringLiteral("2021-07-01")}))
                     .left(10),
                 GetServerDate());
        QCOMPARE(value(QStringLiteral("select count(*) from E_UnitContract where coalesce(boolStop,'0')<>'1'")).toInt(),
                 1);
        // The company row repeats the term of its current agreement, so the renewal must update it
        // along with the contracts.
        QCOMPARE(VariantToText(value(QStringLiteral("select ContractEndDate from E_UnitInfo"))).left(10),
                 QStringLiteral("2025-07-30"));
        QCOMPARE(Decimal::fromVariant(value(QStringLiteral("select ContractLength from E_UnitInfo"))).toString(0),
                 QStringLiteral("2"));
        QCOMPARE(VariantToText(value(QStringLiteral("select SubUnitName from E_UnitContract where ContractEndDate=?"),
                                     {QStringLiteral("2025-07-30")})),
                 QString());
    }

    void termination()
    {
        addCompany(QStringLiteral("U00001"), QStringLiteral("甲"), 2, UnitStateNormal);
        // The company sits in 010203 but only 0102 is stored, so the name 二部 expected below can
        // come only from the department above it.
        ExecSQLCmd(QStringLiteral("insert into e_dept (dept_id,dept_name) values ('0102','二部')"));
        addPerson(QStringLiteral("U00001"), QStringLiteral("a"), PrsStateOnJob);
        addPerson(QStringLiteral("U00001"), QStringLiteral("b"), PrsStateLeave);
        // One person on the job is enough here, though another has left.
        QVERIFY(UnitHasActivePersons(QStringLiteral("U00001")));
        QVERIFY(SetupExec(QStringLiteral("update E_UnitPerson set PrsState=?"), {PrsStateLeave}));
        // After all have left the company has no active persons, yet it still has persons. The two
        // questions differ, and DeleteClientCompany refuses on the wider one.
        QVERIFY(!UnitHasActivePersons(QStringLiteral("U00001")));
        QVERIFY(UnitHasPersons(QStringLiteral("U00001")));
        const QString month = GetServerMonth();
        // This month already has an 增加 entry, which the termination must replace with 减少 rather
        // than add a second one. The entry of 200001 must survive, hence two rows in total at the
        // end.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_MonthUnitChange (UnitID,TheMonth,ChangeType) values "
                                          "('U00001',?,'增加'),('U00001','200001','增加')"),
                           {month}));
        // An empty flag and a null flag both mean a running contract. A plain comparison such as
        // boolStop<>'1' would miss the null, since in SQL it yields null and not true.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitContract (UnitID,boolStop) values ('U00001',''),"
                                          "('U00001',null)")));
        QString error;
        QVERIFY2(TerminateUnit(QStringLiteral("U00001"), QStringLiteral("2024-05-06"), QStringLiteral("迁出"), &error),
                 qPrintable(error));
        QCOMPARE(value(QStringLiteral("select UnitState from E_UnitInfo")).toString(), UnitStateStop);
        // The entry workflow's number stays at 2; the end of the relation shows in UnitState
        // alone.
        QCOMPARE(value(QStringLiteral("select UnitIntState from E_UnitInfo")).toInt(), 2);
        QCOMPARE(value(QStringLiteral("select StopReason from E_UnitInfo")).toString(), QStringLiteral("迁出"));
        QCOMPARE(value(QStringLiteral("select count(*) from B_MonthUnitChange where TheMonth=?"), {month}).toInt(), 1);
        QCOMPARE(value(QStringLiteral("select ChangeType from B_MonthUnitChange where TheMonth=?"), {month}).toString(),
                 QStringLiteral("减少"));
        QCOMPARE(value(QStringLiteral("select Dept_Name from B_MonthUnitChange where TheMonth=?"), {month}).toString(),
                 QStringLiteral("二部"));
        QCOMPARE(value(QStringLiteral("select count(*) from B_MonthUnitChange")).toInt(), 2);
        QCOMPARE(value(QStringLiteral("select count(*) from E_UnitContract where boolStop='1'")).toInt(), 2);
    }

    // A "begins with" search takes % and _ literally.
    void likePrefix()
    {
        // Read as wildcards, %_ would match any name with at least one more character after
        // O'Neil, which is all four. Taken literally, it fits just the first two.
        for (const char* name : {"O'Neil%_", "O'Neil%_x", "O'Neilab", "O'NeilXY"})
            QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitLinkMan (PrsName) values (?)"), {QString::fromUtf8(name)}));
        // The pattern and the escape clause belong together, as the clause tells the database
        // which character marks a literal % or _. The apostrophe needs no care because the pattern
        // is bound as a parameter.
        QCOMPARE(value(QStringLiteral("select count(*) from E_UnitLinkMan where PrsName like ?") + LikeEscapeClause(),
                       {LikePrefixPattern(QStringLiteral("O'Neil%_"))})
                     .toInt(),
                 2);
        QCOMPARE(value(QStringLiteral("select count(*) from E_UnitLinkMan where PrsName like ?") + LikeEscapeClause(),
                       {LikePrefixPattern(QStringLiteral("O'Neil%_x"))})
                     .toInt(),
                 1);
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the moc output must be included after it, or its
// meta object would be missing when linking.
CORVANE_TEST_MAIN(TestClientCompany)
#include "test_client_company.moc"
