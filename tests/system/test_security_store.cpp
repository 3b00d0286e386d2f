/*
 * Checks the security store against a real database: who counts as administrator, which operators
 * a viewer may list, how department and group codes are drawn, group rights, module entries and
 * password changes. Most tests call a store function and then read the tables back with SQL, so
 * both the returned result and the stored rows are checked. Functions ending in _data supply the
 * rows for the test of the same name, and init() and cleanup() run around each of those rows.
 * Every case therefore starts from a newly seeded database and may change seeded rows freely.
 */
#include "foundation/operator.h"
#include "foundation/operator_info.h"
#include "foundation/rights_log.h"
#include "foundation/statements.h"
#include "system/logic/security_store.h"
#include "test_support.h"

#include <QSqlQuery>

namespace {
// Runs a query that yields one number. A null or non-numeric value converts to 0, so a check for 0
// says less than a check for a positive count.
int count(const QString& sql, const QVariantList& params = {})
{
    return GetValue(sql, params).toInt();
}
// Builds the codes from..to, both ends included, padded to at least two digits: prefix "03" with 1
// to 99 gives 0301 up to 0399. Padding never cuts, so 100 would give 03100. If from is greater
// than to, the list is empty.
QStringList codes(const QString& prefix, int from, int to)
{
    QStringList c;
    for (int i = from; i <= to; ++i)
        c << prefix + QString::number(i).rightJustified(2, QLatin1Char('0'));
    return c;
}
// Counts each module code once, however many rows carry it. Only '0' hides an entry: NULL is read
// as '1', and an empty string differs from '0', so both count as visible.
int visibleEntries()
{
    return count(QStringLiteral("select count(distinct AMCODE) from A_Module where coalesce(if_visible,'1')<>'0'"));
}
}  // namespace

// No slot relies on rows left by an earlier one. Only the hash setting made in initTestCase()
// carries over from test to test.
class TestSecurityStore : public QObject
{
    Q_OBJECT
private slots:
    // Set once for the whole run and before any password is hashed, so the passwords set and
    // verified in passwordChange() use the same iteration count.
    void initTestCase() { SetPasswordHashIterations(1000); }
    // Qt calls this before each data row too, not just once for each test function, so counts
    // taken inside one row are not disturbed by the others.
    void init() { m_db = std::make_unique<TestDatabase>(); }
    // Runs after a failed check as well, so a broken test does not hand its database to the next
    // one.
    void cleanup() { m_db.reset(); }

    // Both halves are needed: group 000 and the flag "1". The flag alone in group 001 gives
    // nothing, and in group 000 an empty flag counts like "0".
    void administratorRule_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("ifAdmin");
        QTest::addColumn<bool>("admin");
        QTest::newRow("000 and 1") << "000" << "1" << true;
        QTest::newRow("000 only") << "000" << "0" << false;
        QTest::newRow("flag only") << "001" << "1" << false;
        QTest::newRow("empty flag") << "000" << "" << false;
    }
    void administratorRule()
    {
        QFETCH(QString, group);
        QFETCH(QString, ifAdmin);
        QFETCH(bool, admin);
        QCOMPARE(IsAdministrator(group, ifAdmin), admin);
        // The key is matched without regard to case: the menu entry is written PopdemForm, and the
        // lower-case form must be recognised too.
        QVERIFY(IsAdministratorOnlyKey(QStringLiteral("popdemform")));
        QVERIFY(!IsAdministratorOnlyKey(QStringLiteral("OperatorForm")));
    }

    // The viewer sits in department 01 in every row. 0101 lies below 01 while 02 is a separate
    // top-level department, so the all-departments flag adds a0101 but not a02. The administrator
    // flag outside group 000 must not widen the list, and a real administrator sees everyone even
    // with the all-departments flag at "0".
    void operatorListScope_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("ifAdmin");
        QTest::addColumn<QString>("allDept");
        QTest::addColumn<QStringList>("seen");
        QTest::newRow("own department") << "001" << "0" << "0" << QStringList{"a01"};
        QTest::newRow("and those below") << "001" << "0" << "1" << QStringList{"a01", "a0101"};
        QTest::newRow("flag outside 000") << "001" << "1" << "0" << QStringList{"a01"};
        QTest::newRow("administrator") << "000" << "1" << "0" << QStringList{"a01", "a0101", "a02"};
    }
    void operatorListScope()
    {
        QFETCH(QString, group);
        QFETCH(QString, ifAdmin);
        QFETCH(QString, allDept);
        QFETCH(QStringList, seen);
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into a_group (Grp_Code,Grp_Name) values ('001','组')")));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into e_dept (Dept_ID,Dept_Name,SUPER_ID) values ('0101','甲','01'),('02','乙','0')")));
        // Gives each department one operator, a01, a0101 and a02, all in the same group, so that
        // only the department can explain who is listed.
        for (const char* dept : {"01", "0101", "02"})
            QVERIFY(ExecSQLCmd(QStringLiteral("insert into a_operator (Opr_Code,Opr_Name,Opr_Pass,Grp_Code,DEPT_ID) values (?,?,'x','001',?)"),
                               {QStringLiteral("a") + QLatin1String(dept), QLatin1String(dept), QLatin1String(dept)}));
        TOperatorInfo viewer;
        viewer.GroupInfo.GrpCode = group;
        viewer.IfAdmin = ifAdmin;
        viewer.IfAllDept = allDept;
        viewer.DeptInfo.DeptID = QStringLiteral("01");
        const OperatorListStatement s = OperatorListQuery(viewer);
        QSqlQuery q(Connection());
        // The statement must stay open to an appended "order by" and keep the alias a for the
        // operator table. Without the ordering the rows could come in any order, and the lists are
        // compared position by position.
        QVERIFY(OpenQuery(q, s.sql + QStringLiteral(" order by a.Opr_Code"), s.params));
        QStringList got;
        while (q.next())
            got << q.value(QStringLiteral("Opr_Code")).toString();
        QCOMPARE(got, seen);   // never "admin"
        // The listing must not even select the stored password. Case is ignored because SQL
        // accepts the column name in any case.
        QVERIFY(!s.sql.contains(QStringLiteral("Opr_Pass"), Qt::CaseInsensitive));
    }

    // A code is the parent's code followed by a number of at least two digits. Parent "0" means
    // top level and adds no prefix, so its first child is 01 and not 001. The number is one above
    // the highest sibling, and gaps are not filled: 0101 and 0105 lead to 0106.
    void deptCodes_data()
    {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QStringList>("siblings");
        QTest::addColumn<QString>("code");   // empty: refused with a message
        QTest::newRow("first top-level") << "0" << QStringList() << "01";
        QTest::newRow("first child") << "03" << QStringList() << "0301";
        QTest::newRow("after the highest") << "03" << QStringList{"0304", "0309"} << "0310";
        QTest::newRow("gap kept") << "01" << QStringList{"0101", "0105"} << "0106";
        // Past 99 the number grows to three digits: 0301 to 0399 are followed by 03100.
        QTest::newRow("hundredth") << "03" << codes(QStringLiteral("03"), 1, 99) << "03100";
        // With 03100 already among the siblings the answer is 03100 again. A drawn code is thus
        // not certain to be free, and the caller has to refuse a repeat, as AddDept() does below.
        QTest::newRow("after hundredth") << "03" << (codes(QStringLiteral("03"), 1, 99) << "03100") << "03100";
        // "AB" after the prefix is no number, so no next code can be worked out and the call is
        // refused.
        QTest::newRow("letters") << "03" << QStringList{"0301", "03AB"} << "";
    }
    void deptCodes()
    {
        QFETCH(QString, parent);
        QFETCH(QStringList, siblings);
        QFETCH(QString, code);
        QString got, error;
        // The siblings are handed in and nothing is planted in e_dept, so each expected code
        // follows from the row's own list.
        const bool ok = NextDeptCode(parent, siblings, &got, &error);
        QCOMPARE(ok, !code.isEmpty());
        // The message has to name the offending code. 03AB is written out here because one row
        // alone is refused; another refused row with a different code would need this check
        // changed.
        if (ok)
            QCOMPARE(got, code);
        else
            QVERIFY(error.contains(QStringLiteral("03AB")));
    }

    // AddDept() completes the structure it is given: code, level and parent are read back from the
    // same object. Levels count from 0 at the top, so a child of a top-level department has level
    // 1.
    void addDeptDrawsTheCodeAndRefusesARepeat()
    {
        TDeptInfo top;
        top.DeptName = QStringLiteral("三部");
        QString error;
        QVERIFY(AddDept(QStringLiteral("0"), top, &error));
        QCOMPARE(top.DeptID, QStringLiteral("02"));   // "01" is the seeded one
        QCOMPARE(top.DeptLevel, 0);
        QCOMPARE(top.SuperID, QStringLiteral("0"));
        // Plants 0201 to 0299 directly, so that the next AddDept() has to draw the hundredth code.
        // The code doubles as the name.
        for (const QString& c : codes(QStringLiteral("02"), 1, 99))
            QVERIFY(ExecSQLCmd(QStringLiteral("insert into e_dept (Dept_ID,Dept_Name,Dept_Level,SUPER_ID) values (?,?,1,'02')"),
                               {c, c}));
        TDeptInfo child;
        child.DeptName = QStringLiteral("第一百");
        QVERIFY(AddDept(QStringLiteral("02"), child, &error));
        QCOMPARE(child.DeptID, QStringLiteral("02100"));
        QCOMPARE(child.DeptLevel, 1);
        QCOMPARE(child.SuperID, QStringLiteral("02"));
        // Department 02 now has 99 planted children and 02100. The next code drawn is 02100 again,
        // so the add must fail and leave the 100 rows as they are.
        TDeptInfo again;
        again.DeptName = QStringLiteral("第一百零一");
        QVERIFY(!AddDept(QStringLiteral("02"), again, &error));
        QCOMPARE(error, QStringLiteral("部门编码重复！"));
        QCOMPARE(count(QStringLiteral("select count(*) from e_dept where SUPER_ID='02'")), 100);
    }

    // 0101 and 0102 name each other as parent, so neither can be reached from the top level.
    // Reading the tree must still end and leave both out, while 0103, a proper child of the seeded
    // 01, stays in.
    void deptTreeSurvivesACycle()
    {
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into e_dept (Dept_ID,Dept_Name,SUPER_ID) values ('0101','甲','0102')")));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into e_dept (Dept_ID,Dept_Name,SUPER_ID) values ('0102','乙','0101')")));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into e_dept (Dept_ID,Dept_Name,SUPER_ID) values ('0103','丙','01')")));
        const std::vector<DeptNode> tree = ReadDepartments();
        QCOMPARE(int(tree.size()), 1);
        QCOMPARE(int(tree[0].children.size()), 1);
        QCOMPARE(tree[0].children[0].info.DeptID, QStringLiteral("0103"));
    }

    // Group codes have three digits and follow the highest one, with carry: 009 leads to 010. With
    // no groups at all the first code is 000, the administrators' group.
    void groupCodes_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("next");   // empty: refused with a message
        QTest::newRow("none") << QStringList() << "000";
        QTest::newRow("after 000") << QStringList{"000"} << "001";
        QTest::newRow("carry") << QStringList{"000", "009"} << "010";
        QTest::newRow("not a number") << QStringList{"000", "0A1"} << "";
    }
    void groupCodes()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, next);
        // Removes the seeded groups, so that the row's list is the whole table.
        QVERIFY(ExecSQLCmd(QStringLiteral("delete from a_group")));
        for (const QString& c : existing)
            QVERIFY(ExecSQLCmd(QStringLiteral("insert into a_group (Grp_Code,Grp_Name) values (?,?)"), {c, c}));
        // The group goes in without a code; AddGroup() draws one and writes it back to g.GrpCode.
        TGroupInfo g{QString(), QStringLiteral("新组"), QString()};
        QString error;
        QCOMPARE(AddGroup(g, &error), !next.isEmpty());
        if (next.isEmpty()) {
            QVERIFY(error.contains(QStringLiteral("0A1")));
            // A refused add must not leave a row behind: the table still holds just the planted
            // codes.
            QCOMPARE(count(QStringLiteral("select count(*) from a_group")), existing.size());
        } else {
            QCOMPARE(g.GrpCode, next);
        }
    }

    // Follows a new group from its first selection, which creates its rights rows, to saving and
    // checking those rights.
    void groupSwitchAddsMissingRowsAndSaveWritesThem()
    {
        // an entry with an empty if_visible is shown (as the menu shows it); "0" is not
        const QString shown = GetFieldValue(QStringLiteral("select min(AMCODE) from A_Module where AMFile='SysLog'"), QString());
        // min() settles on one entry in case several modules share a file name.
        const QString hidden = GetFieldValue(QStringLiteral("select min(AMCODE) from A_Module where AMFile='Http'"), QString());
        QVERIFY(ExecSQLCmd(QStringLiteral("update A_Module set if_visible='' where AMCODE=?"), {shown}));
        QVERIFY(ExecSQLCmd(QStringLiteral("update A_Module set if_visible='0' where AMCODE=?"), {hidden}));
        TGroupInfo g{QString(), QStringLiteral("新组"), QString()};
        QVERIFY(AddGroup(g, nullptr));
        QHash<QString, bool> rights;
        QVERIFY(SelectGroupRights(g.GrpCode, &rights));
        // Counted after the two updates above, so the entry just hidden is not expected among the
        // new group's rows.
        const int visible = visibleEntries();
        QCOMPARE(count(QStringLiteral("select count(*) from A_UseLevel where Grp_Code=? and Permission='0000'"), {g.GrpCode}),
                 visible);
        // Presence is checked before the value, because value() also returns false for a missing
        // key and would not show that a row exists.
        QVERIFY(rights.contains(shown));
        QVERIFY(!rights.value(shown));
        QVERIFY(!rights.contains(hidden));
        // a second switch adds nothing
        QVERIFY(SelectGroupRights(g.GrpCode, &rights));
        // Counts rows whatever their permission, so a second switch that added rows of another
        // kind would show as well.
        QCOMPARE(count(QStringLiteral("select count(*) from A_UseLevel where Grp_Code=?"), {g.GrpCode}), visible);

        // the tree holds the shown entry; every entry of the tree is saved
        QStringList all;
        // A std::function is used because the lambda calls itself for the children. It lists a
        // parent before its sub-entries, so folders are saved along with leaves.
        std::function<void(const std::vector<ModuleEntry>&)> walk = [&](const std::vector<ModuleEntry>& es) {
            for (const ModuleEntry& e : es) {
                all << e.code;
                walk(e.children);
            }
        };
        walk(ReadRightsTree());
        QVERIFY(all.contains(shown));
        QVERIFY(!all.contains(hidden));
        // The second argument lists the codes to grant, stored as '1111', and the third those to
        // deny. Passing the whole tree first one way and then the other turns every right on and
        // off again.
        QCOMPARE(SaveGroupRights(g.GrpCode, all, {}), RightsSaveResult::Saved);
        QCOMPARE(count(QStringLiteral("select count(*) from A_UseLevel where Grp_Code=? and Permission='1111'"), {g.GrpCode}),
                 all.size());
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into a_operator (Opr_Code,Opr_Name,Grp_Code,DEPT_ID) values ('u1','u1',?,'01')"),
                           {g.GrpCode}));
        // The right is found through the operator's group, and the module name is matched without
        // regard to case: "syslog" finds SysLog.
        QVERIFY(HasModuleRight(QStringLiteral("syslog"), QStringLiteral("u1")));
        QCOMPARE(SaveGroupRights(g.GrpCode, {}, all), RightsSaveResult::Saved);
        QVERIFY(!HasModuleRight(QStringLiteral("SysLog"), QStringLiteral("u1")));
    }

    // A group's code can be drawn again after deletion, so rights rows left behind would pass to
    // whichever group gets that code next.
    void deletingAGroupTakesItsRights()
    {
        TGroupInfo g{QString(), QStringLiteral("临时组"), QString()};
        QVERIFY(AddGroup(g, nullptr));
        QHash<QString, bool> rights;
        QVERIFY(SelectGroupRights(g.GrpCode, &rights));
        // Raises all rows to '1111', so that any row surviving the deletion would visibly grant
        // something to the later group.
        QVERIFY(ExecSQLCmd(QStringLiteral("update A_UseLevel set Permission='1111' where Grp_Code=?"), {g.GrpCode}));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into a_operator (Opr_Code,Opr_Name,Grp_Code,DEPT_ID) values ('u1','u1',?,'01')"),
                           {g.GrpCode}));
        // While an operator still belongs to the group, deletion is refused. The same call
        // succeeds once u1 is gone.
        QCOMPARE(DeleteGroup(g.GrpCode), GroupDeleteResult::HasOperators);
        QVERIFY(ExecSQLCmd(QStringLiteral("delete from a_operator where Opr_Code='u1'")));
        QCOMPARE(DeleteGroup(g.GrpCode), GroupDeleteResult::Deleted);
        QCOMPARE(count(QStringLiteral("select count(*) from A_UseLevel where Grp_Code=?"), {g.GrpCode}), 0);
        // the next group draws the same code and starts without rights
        TGroupInfo next{QString(), QStringLiteral("后来的组"), QString()};
        // The highest code has just been freed, so the new group must receive it; without that the
        // check on u2 would prove nothing.
        QVERIFY(AddGroup(next, nullptr));
        QCOMPARE(next.GrpCode, g.GrpCode);
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into a_operator (Opr_Code,Opr_Name,Grp_Code,DEPT_ID) values ('u2','u2',?,'01')"),
                           {next.GrpCode}));
        QVERIFY(!HasModuleRight(QStringLiteral("SysLog"), QStringLiteral("u2")));
    }

    // Group 000 may lose neither the rights window nor the folder that holds it, since that would
    // shut administrators out of the place where rights are given. Other entries may be denied.
    void administratorsKeepTheRightsWindow_data()
    {
        QTest::addColumn<QString>("deniedKey");   // the entry (or its folder) left unticked
        QTest::addColumn<bool>("refused");
        QTest::newRow("rights window") << "PopdemForm" << true;
        QTest::newRow("its folder") << "folder" << true;
        QTest::newRow("another entry") << "SysLog" << false;
    }
    void administratorsKeepTheRightsWindow()
    {
        QFETCH(QString, deniedKey);
        QFETCH(bool, refused);
        // "folder" is no file name. For that row the window's own entry is looked up first, and
        // its parent code is taken from it below.
        QString code = GetFieldValue(QStringLiteral("select min(AMCODE) from A_Module where AMFile=?"),
                                     {deniedKey == QLatin1String("folder") ? QStringLiteral("PopdemForm") : deniedKey}, QString());
        if (deniedKey == QLatin1String("folder"))
            code = GetFieldValue(QStringLiteral("select PAMCODE from A_Module where AMCODE=?"), {code}, QString());
        // Guards the rest: with an empty code the save would name no real entry and the counts
        // would mean nothing.
        QVERIFY(!code.isEmpty());
        const int before = count(QStringLiteral("select count(*) from A_UseLevel where Grp_Code='000' and Permission='1111'"));
        const RightsSaveResult r = SaveGroupRights(QStringLiteral("000"), {}, {code});
        QCOMPARE(r == RightsSaveResult::AdminLockOut, refused);
        // A refused save changes nothing. An accepted one takes away exactly one right, since
        // SysLog is granted to group 000 in the seeded data.
        QCOMPARE(count(QStringLiteral("select count(*) from A_UseLevel where Grp_Code='000' and Permission='1111'")),
                 refused ? before : before - 1);
        // another group may be saved without it
        QCOMPARE(SaveGroupRights(QStringLiteral("001"), {}, {code}), RightsSaveResult::Saved);
    }

    // Walks a folder 99 and its leaf 9901 from adding to deletion, then checks the list of hot key
    // names.
    void moduleEntries()
    {
        ModuleEntry folder;
        folder.code = QStringLiteral("99");
        folder.parent = QStringLiteral("0");
        folder.name = QStringLiteral("新文件夹");
        QString error;
        QVERIFY(AddModule(folder, &error));
        // Adding the same code a second time is refused, and the first row stays.
        QVERIFY(!AddModule(folder, &error));
        QCOMPARE(error, QStringLiteral("该模块编码已存在！"));
        ModuleEntry leaf = folder;
        leaf.code = QStringLiteral("9901");
        leaf.parent = QStringLiteral("99");
        leaf.name = QStringLiteral("新功能");
        leaf.file = QStringLiteral("frmNew");
        // Stored as '0', the one value that hides an entry.
        leaf.visible = false;
        QVERIFY(AddModule(leaf, &error));
        QCOMPARE(GetFieldValue(QStringLiteral("select if_visible from A_Module where AMCODE='9901'"), QString()),
                 QStringLiteral("0"));
        QCOMPARE(GetFieldValue(QStringLiteral("select sign from A_Module where AMCODE='9901'"), QString()),
                 QStringLiteral("1"));
        QHash<QString, bool> rights;
        // Gives group 000 a rights row for the visible folder 99. The hidden 9901 gets none this
        // way, so its row is inserted by hand below, and both deletions then have a rights row to
        // remove.
        QVERIFY(SelectGroupRights(QStringLiteral("000"), &rights));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into A_UseLevel (Grp_Code,AMCODE,Permission) values ('000','9901','1111')")));
        // an entry with sub-entries stays; a leaf goes with its rights rows
        QVERIFY(!DeleteModule(QStringLiteral("99"), &error));
        QCOMPARE(error, QStringLiteral("该模块下有子模块，不能删除！"));
        QVERIFY(DeleteModule(QStringLiteral("9901"), &error));
        QCOMPARE(count(QStringLiteral("select count(*) from A_UseLevel where AMCODE='9901'")), 0);
        // The call refused above now succeeds, because 9901 was the only sub-entry.
        QVERIFY(DeleteModule(QStringLiteral("99"), &error));
        QCOMPARE(count(QStringLiteral("select count(*) from A_UseLevel where AMCODE='99'")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from A_Module where AMCODE like '99%'")), 0);
        // Positions matter, not just contents: Ctrl+A stands at 1 and Ctrl+Alt+A 26 letters later
        // at 27, so a name slipped in between would be noticed.
        QCOMPARE(HotKeyNames().size(), 101);
        QCOMPARE(HotKeyNames().at(1), QStringLiteral("Ctrl+A"));
        QCOMPARE(HotKeyNames().at(27), QStringLiteral("Ctrl+Alt+A"));
        QCOMPARE(HotKeyNames().last(), QStringLiteral("Shift+Ctrl+F12"));
    }

    // The rows also fix the order of the checks. A wrong old password is reported even when the
    // new one is missing too, and a missing new password comes before a missing confirmation.
    // Comparison is exact: "PW" and "pw " both fail against "pw". Results travel as int, a type Qt
    // Test can store without registration.
    void passwordChange_data()
    {
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<int>("result");
        using R = PasswordChangeResult;
        QTest::newRow("wrong old first") << "PW" << "" << "" << int(R::WrongOld);
        QTest::newRow("old with a blank") << "pw " << "a" << "a" << int(R::WrongOld);
        QTest::newRow("no new") << "pw" << "" << "x" << int(R::MissingNew);
        QTest::newRow("no confirm") << "pw" << "x" << "" << int(R::MissingConfirm);
        QTest::newRow("mismatch") << "pw" << "x" << "X" << int(R::Mismatch);
        // The quote and the blank must come through storing and verifying unchanged.
        QTest::newRow("changed") << "pw" << "Kq'7 z" << "Kq'7 z" << int(R::Changed);
    }
    void passwordChange()
    {
        QFETCH(QString, old);
        QFETCH(QString, fresh);
        QFETCH(QString, confirm);
        QFETCH(int, result);
        // Gives admin a known password first; the stored value read next is the baseline for the
        // refused cases.
        QVERIFY(SetOperatorPassword(QStringLiteral("admin"), QStringLiteral("pw")));
        const QString before = GetFieldValue(QStringLiteral("select Opr_Pass from a_operator where Opr_Code='admin'"), QString());
        QCOMPARE(int(ChangeOperatorPassword(QStringLiteral("admin"), old, fresh, confirm)), result);
        const QString after = GetFieldValue(QStringLiteral("select Opr_Pass from a_operator where Opr_Code='admin'"), QString());
        if (result == int(PasswordChangeResult::Changed)) {
            QVERIFY(VerifyOperatorPassword(QStringLiteral("admin"), fresh));
            QVERIFY(!VerifyOperatorPassword(QStringLiteral("admin"), QStringLiteral("pw")));
        } else {
            // Compares the stored value itself, so a refused change may not rewrite the password
            // at all.
            QCOMPARE(after, before);
        }
    }

private:
    // Holds a database only between init() and cleanup().
    std::unique_ptr<TestDatabase> m_db;
};

CORVANE_TEST_MAIN(TestSecurityStore)
#include "test_security_store.moc"
