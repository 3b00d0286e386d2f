/*
 * Stores operators, permission groups, the module registry and departments, and applies the rules
 * on who may change or delete them. Functions that check stored rows before writing, or write
 * several statements, do so under a TransactionGuard and report success only after commit().
 * Modules and departments are read as flat rows and linked into trees by linkTree. A group's
 * rights are rows of A_UseLevel: SelectGroupRights creates the missing ones, and SaveGroupRights
 * then updates them, so they are called in that order. Password checks and hashing are left to the
 * shared operator functions.
 */
#include "system/logic/security_store.h"

#include "foundation/operator.h"
#include "foundation/rights_log.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <functional>

namespace {

QString text(const QSqlQuery& q, int column) { return VariantToText(q.value(column)); }

// Accepts the ASCII digits alone, unlike QChar::isDigit, which also takes digits of other scripts.
// Empty text is not a number here, so callers can convert the text after a true result.
bool isDigits(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Rows linked into a tree from the parent "0" down; a row that would appear
// under itself (a cycle) is placed once only.
template <class Row, class Node>
std::vector<Node> linkTree(const std::vector<Row>& rows, std::function<QString(const Row&)> idOf,
                           std::function<QString(const Row&)> parentOf, std::function<Node(const Row&)> make,
                           std::function<std::vector<Node>&(Node&)> childrenOf)
{
    // Row indexes grouped by parent keep the order of the query, so siblings appear in the order
    // the SQL sorted them.
    QHash<QString, std::vector<int>> byParent;
    for (int i = 0; i < int(rows.size()); ++i)
        byParent[parentOf(rows[size_t(i)])].push_back(i);
    // Shared by all levels of the recursion, so an id gets one place in the whole tree, not one
    // per parent.
    QSet<QString> placed;
    std::function<std::vector<Node>(const QString&)> build = [&](const QString& parent) {
        std::vector<Node> nodes;
        for (int i : byParent.value(parent)) {
            const Row& r = rows[size_t(i)];
            if (placed.contains(idOf(r)))
                continue;
            // Marked before descending, which is what ends a cycle. With rows "0" (parent "0") and
            // "01" (parent "0"), the inner call skips "0", places "01" under it, and the outer
            // loop then finds "01" already placed. Marking after the recursion would never return.
            placed.insert(idOf(r));
            Node n = make(r);
            childrenOf(n) = build(idOf(r));
            nodes.push_back(std::move(n));
        }
        return nodes;
    };
    // Rows whose chain of parents does not lead to "0" are never visited and so are missing from
    // the tree.
    return build(QStringLiteral("0"));
}

QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

QVariant nullableBytes(const QByteArray& bytes)
{
    // An empty array is bound as a null that still carries the byte array type, so the column is
    // stored as NULL and the driver knows what it binds.
    return bytes.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(bytes);
}

// Runs one statement per chunk of codes: "<head> in (?,?,...)", the values
// of `lead` bound first. On PostgreSQL each statement is prepared afresh,
// so that the server plans it for the values it gets (a plan reused for a
// long list of values compares every row with every value).
bool execForCodes(const QString& head, const QVariantList& lead, const QStringList& codes)
{
    // 12000 codes run as three statements of 5000, 5000 and 2000. An empty list runs none and
    // returns true. When a later chunk fails the earlier ones have already run, so callers need a
    // transaction around the call.
    constexpr int Chunk = 5000;   // far below the parameter limits of both engines
    for (int first = 0; first < codes.size(); first += Chunk) {
        const QStringList part = codes.mid(first, Chunk);
        QStringList marks;
        marks.reserve(part.size());
        for (int i = 0; i < part.size(); ++i)
            marks << QStringLiteral("?");
        const QString sql = head + QStringLiteral(" in (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
        if (!IsPostgres()) {
            QVariantList params = lead;
            for (const QString& c : part)
                params << c;
            if (!ExecSQLCmd(sql, params))
                return false;
            continue;
        }
        // A new query object for each chunk, so no prepared statement is carried over from the one
        // before.
        QSqlQuery q(Connection());
        bool ok = q.prepare(sql);
        // The placeholders in `head` come before the list, so the lead values have to be bound
        // first.
        for (const QVariant& v : lead)
            q.addBindValue(v);
        for (const QString& c : part)
            q.addBindValue(c);
        ok = ok && q.exec();
        if (!ok) {
            // This path does not go through ExecSQLCmd, so the failure is reported here.
            ReportFailedStatement(sql, q.lastError().text());
            return false;
        }
    }
    return true;
}

// Either mark is enough: membership of group "000" or the administrator flag. This is wider than
// the count in otherAdministrators, which asks for both.
bool isProtectedOperator(const QString& grpCode, const QString& ifAdmin)
{
    return grpCode == QLatin1String("000") || ifAdmin == QLatin1String("1");
}

// Counts the operators that are in group "000" and also carry the flag, leaving out the given row.
// Zero means that row is the last one, or that there is none at all.
int otherAdministrators(const QVariant& id)
{
    return GetValue(QStringLiteral("select count(*) from a_operator where Grp_Code='000' and if_admin='1' and ID<>?"),
                    {id})
        .toInt();
}

}  // namespace

bool IsAdministratorOnlyKey(const QString& moduleKey)
{
    static const QStringList keys{QStringLiteral("OperatorGroup"), QStringLiteral("PopdemForm"),
                                  QStringLiteral("ModuleForm"),    QStringLiteral("frmSystemInit"),
                                  QStringLiteral("SysStartUse"),   QStringLiteral("frmHisDataClear"),
                                  QStringLiteral("FrmSQLInterface"), QStringLiteral("ExportData"),
                                  QStringLiteral("ImportData")};
    // Compared without regard to case, so "popdemform" finds "PopdemForm".
    for (const QString& k : keys)
        if (k.compare(moduleKey, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// ---- operators ----------------------------------------------------------------------

OperatorListStatement OperatorListQuery(const TOperatorInfo& viewer)
{
    OperatorListStatement s;
    // The joins are inner joins, so an operator whose department or group row is missing is not
    // listed. The row with the code 'admin' is left out for every viewer, administrators included.
    s.sql = QStringLiteral(
        "select a.ID,a.Opr_Code,a.Opr_Name,a.Grp_Code,a.DEPT_ID,a.if_admin,a.if_alldept,a.DataLevel,"
        "c.Grp_Name,b.Dept_Name,"
        "case when a.if_admin='1' then '√' else '' end as if_adminmark,"
        "case when a.if_alldept='0' then '本部门数据' when a.if_alldept='1' then '本部门及下属部门' end as if_alldeptname "
        "from a_operator a,e_dept b,a_group c where a.DEPT_ID=b.Dept_ID and a.Grp_Code=c.Grp_Code "
        "and a.Opr_Code<>'admin'");
    if (!IsAdministrator(viewer.GroupInfo.GrpCode, viewer.IfAdmin)) {
        const QString dept = viewer.DeptInfo.DeptID;
        if (viewer.IfAllDept == QLatin1String("1")) {
            // Department codes begin with the code of their parent (see NextDeptCode), so a prefix
            // test covers the whole subtree. For department "01" the values 2 and "01" are bound:
            // "0102" matches, "0201" does not. The length must be bound before the code.
            s.sql += QStringLiteral(" and substr(a.DEPT_ID,1,?)=?");
            s.params << int(dept.size()) << dept;
        } else {
            s.sql += QStringLiteral(" and a.DEPT_ID=?");
            s.params << dept;
        }
    }
    return s;
}

// Returns false both when the query fails and when there is no such row, and leaves *r untouched
// then. The department name comes from a subselect, so an operator whose department is missing can
// still be read, unlike in the list query.
bool ReadOperator(const QString& id, OperatorRecord* r)
{
    QSqlQuery q(Connection());
    if (!OpenQuery(q,
                   QStringLiteral("select a.ID,a.Opr_Code,a.Opr_Name,a.Grp_Code,a.DEPT_ID,a.if_admin,a.if_alldept,"
                                  "a.DataLevel,(select b.Dept_Name from e_dept b where b.Dept_ID=a.DEPT_ID limit 1) "
                                  "from a_operator a where a.ID=?"),
                   {id.toLongLong()})
        || !q.next())
        return false;
    // The indexes follow the column order of the select above; a column added there must go last
    // or shift these.
    r->id = text(q, 0);
    r->code = text(q, 1);
    r->name = text(q, 2);
    r->grpCode = text(q, 3);
    r->deptId = text(q, 4);
    r->ifAdmin = text(q, 5);
    r->ifAllDept = text(q, 6);
    r->dataLevel = text(q, 7);
    r->deptName = text(q, 8);
    return true;
}

std::vector<TGroupInfo> OfferedGroups(const TOperatorInfo& viewer)
{
    std::vector<TGroupInfo> all = ReadGroups(true);
    if (IsAdministrator(viewer.GroupInfo.GrpCode, viewer.IfAdmin))
        return all;
    // Other viewers are not offered the administrators' group. SaveOperator refuses it from them
    // as well, so the two rules have to change together.
    std::vector<TGroupInfo> offered;
    for (const TGroupInfo& g : all)
        if (g.GrpCode != QLatin1String("000"))
            offered.push_back(g);
    return offered;
}

// Adds an operator when in.id is empty, otherwise changes that row. The stored row is claimed and
// checked before the input, so a deleted or protected row is reported ahead of a missing field.
// *newId is written only after a successful commit.
OperatorSaveResult SaveOperator(const OperatorInput& in, const TOperatorInfo& actor, QString* newId)
{
    const bool actorIsAdmin = IsAdministrator(actor.GroupInfo.GrpCode, actor.IfAdmin);
    const bool editing = !in.id.isEmpty();
    TransactionGuard guard;
    OperatorRecord old;
    if (editing) {
        // claims the row for this transaction; none left means it was deleted meanwhile
        QSqlQuery claim(Connection());
        // Setting the column to itself changes no data but makes this a write, which holds the row
        // until the transaction ends. The values read next therefore still apply when the update
        // runs; a plain select would not ensure that.
        if (!claim.prepare(QStringLiteral("update a_operator set Opr_Code=Opr_Code where ID=?")))
            return OperatorSaveResult::Failed;
        claim.addBindValue(in.id.toLongLong());
        if (!claim.exec())
            return OperatorSaveResult::Failed;
        if (claim.numRowsAffected() == 0)
            return OperatorSaveResult::Gone;
        if (!ReadOperator(in.id, &old))
            return OperatorSaveResult::Failed;
        // an administrator's row is an administrator's to change
        if (!actorIsAdmin && isProtectedOperator(old.grpCode, old.ifAdmin))
            return OperatorSaveResult::NotAllowed;
    }
    // Code and name are checked and stored trimmed, so " 01 " and "01" count as the same operator.
    // The passwords are compared exactly as typed.
    const QString code = in.code.trimmed();
    const QString name = in.name.trimmed();
    if (code.isEmpty())
        return OperatorSaveResult::MissingCode;
    if (name.isEmpty())
        return OperatorSaveResult::MissingName;
    if (in.grpCode.isEmpty())
        return OperatorSaveResult::MissingGroup;
    if (in.deptId.isEmpty())
        return OperatorSaveResult::MissingDept;
    if (in.password != in.confirm)
        return OperatorSaveResult::PasswordMismatch;

    // Keeps an actor who is not an administrator from handing out administrator rights through
    // either the flag or the group. The check on the old row above covers existing administrators;
    // this one covers the new values.
    if (!actorIsAdmin && (in.admin || in.grpCode == QLatin1String("000")))
        return OperatorSaveResult::NotAllowed;

    const QVariant id = in.id.toLongLong();
    if (editing) {
        // The row still counts as an administrator only with both the group "000" and the flag.
        // Clearing the flag on the sole administrator makes `stays` false while the count of
        // others is 0, so the save is refused.
        const bool stays = in.grpCode == QLatin1String("000") && in.admin;
        if (IsAdministrator(old.grpCode, old.ifAdmin) && !stays && otherAdministrators(id) == 0)
            return OperatorSaveResult::NoAdministratorLeft;
        // The row's own ID is excluded, otherwise saving without changing the code would report a
        // duplicate.
        if (RecordExists(QStringLiteral("select ID from a_operator where Opr_Code=? and ID<>?"), {code, id}))
            return OperatorSaveResult::Duplicate;
        QString sql = QStringLiteral("update a_operator set Opr_Code=?,Opr_Name=?,Grp_Code=?,DEPT_ID=?,if_admin=?,"
                                     "if_alldept=?,DataLevel=?");
        QVariantList params{code, name, in.grpCode, in.deptId, flag(in.admin), flag(in.allDept), in.dataLevel};
        // an empty pair keeps the stored password
        if (!in.password.isEmpty()) {
            // The optional password column follows the seven fixed ones and the ID comes last, in
            // the SQL and in the values alike: 8 values without a new password, 9 with one.
            sql += QStringLiteral(",Opr_Pass=?");
            params << HashOperatorPassword(in.password);
        }
        sql += QStringLiteral(" where ID=?");
        params << id;
        if (!ExecSQLCmd(sql, params) || !guard.commit())
            return OperatorSaveResult::Failed;
        if (newId)
            *newId = in.id;
        return OperatorSaveResult::Saved;
    }
    if (RecordExists(QStringLiteral("select ID from a_operator where Opr_Code=?"), {code}))
        return OperatorSaveResult::Duplicate;
    const QString pass = in.password.isEmpty() ? QStringLiteral("") : HashOperatorPassword(in.password);
    if (!ExecSQLCmd(QStringLiteral("insert into a_operator (Opr_Code,Opr_Name,Opr_Pass,Grp_Code,DEPT_ID,if_admin,"
                                   "if_alldept,DataLevel) values (?,?,?,?,?,?,?,?)"),
                    {code, name, pass, in.grpCode, in.deptId, flag(in.admin), flag(in.allDept), in.dataLevel}))
        return OperatorSaveResult::Failed;
    // The code was found unused above and the row was inserted in this same transaction, so the
    // highest ID with this code is the new row. It is read before the commit and handed out after
    // it.
    const QString added =
        GetFieldValue(QStringLiteral("select max(ID) from a_operator where Opr_Code=?"), {code}, QString());
    if (!guard.commit())
        return OperatorSaveResult::Failed;
    if (newId)
        *newId = added;
    return OperatorSaveResult::Saved;
}

// Saved and Failed give an empty string, so a caller must test the result itself and not take an
// empty text for success. There is no default branch, which lets the compiler warn about a new
// enumerator without a text.
QString OperatorSaveText(OperatorSaveResult r)
{
    switch (r) {
    case OperatorSaveResult::MissingCode: return QStringLiteral("请输入操作员编码！");
    case OperatorSaveResult::MissingName: return QStringLiteral("请输入操作员姓名！");
    case OperatorSaveResult::MissingGroup: return QStringLiteral("请选择所属权限组！");
    case OperatorSaveResult::MissingDept: return QStringLiteral("请选择所在部门！");
    case OperatorSaveResult::PasswordMismatch: return QStringLiteral("确认口令不一致，请重新输入！");
    case OperatorSaveResult::Duplicate: return QStringLiteral("已经存在此操作员，不能继续！");
    case OperatorSaveResult::NotAllowed: return NoRightText();
    case OperatorSaveResult::NoAdministratorLeft: return QStringLiteral("保存后系统将没有超级管理员，不能继续！");
    case OperatorSaveResult::Gone: return QStringLiteral("该操作员已被删除，不能保存！");
    case OperatorSaveResult::Saved:
    case OperatorSaveResult::Failed: break;
    }
    return QString();
}

// Deletes one operator after checking, in this order, that the row exists, is not the actor's own,
// may be changed by the actor and is not the last administrator. The first rule that fails decides
// the result.
OperatorDeleteResult DeleteOperator(const QString& id, const TOperatorInfo& actor)
{
    TransactionGuard guard;
    OperatorRecord old;
    if (!ReadOperator(id, &old))
        return OperatorDeleteResult::NotFound;
    // Codes are compared without regard to case, so someone logged in as "Admin" is still matched
    // with the row "admin".
    if (old.code.compare(actor.OprCode, Qt::CaseInsensitive) == 0)
        return OperatorDeleteResult::OwnRow;
    if (!IsAdministrator(actor.GroupInfo.GrpCode, actor.IfAdmin) && isProtectedOperator(old.grpCode, old.ifAdmin))
        return OperatorDeleteResult::NotAllowed;
    const QVariant key = id.toLongLong();
    if (IsAdministrator(old.grpCode, old.ifAdmin) && otherAdministrators(key) == 0)
        return OperatorDeleteResult::LastAdministrator;
    if (!ExecSQLCmd(QStringLiteral("delete from a_operator where ID=?"), {key}) || !guard.commit())
        return OperatorDeleteResult::Failed;
    return OperatorDeleteResult::Deleted;
}

// Results without a text of their own, such as NotFound and Failed, give an empty string just as
// Deleted does.
QString OperatorDeleteText(OperatorDeleteResult r)
{
    switch (r) {
    case OperatorDeleteResult::NotAllowed: return NoRightText();
    case OperatorDeleteResult::OwnRow: return QStringLiteral("不能删除当前登录的操作员！");
    case OperatorDeleteResult::LastAdministrator: return QStringLiteral("不能删除最后一个超级管理员！");
    default: break;
    }
    return QString();
}

// ---- groups -------------------------------------------------------------------------

std::vector<TGroupInfo> ReadGroups(bool ordered)
{
    // A failed query returns the same empty list as a table without groups.
    std::vector<TGroupInfo> groups;
    QSqlQuery q(Connection());
    if (!OpenQuery(q, QStringLiteral("select Grp_Code,Grp_Name,Remark from a_group")
                          + (ordered ? QStringLiteral(" order by Grp_Code") : QString())))
        return groups;
    while (q.next())
        groups.push_back({text(q, 0), text(q, 1), text(q, 2)});
    return groups;
}

bool NextGroupCode(QString* code, QString* error)
{
    // max() compares the codes as text, which the padding with zeros allows for: after "009" comes
    // 9 + 1 = 10, written as "010".
    const QString max = GetFieldValue(QStringLiteral("select max(Grp_Code) from a_group"), QString()).trimmed();
    if (max.isEmpty()) {
        *code = QStringLiteral("000");
        // The first group of an empty table gets "000", the code that the rest of this unit treats
        // as the administrators' group.
        return true;
    }
    // Nine digits is the most that surely fits an int: 999999999 + 1 = 1000000000 stays below
    // 2147483647.
    if (!isDigits(max) || max.size() > 9) {
        if (error)
            *error = QStringLiteral("最大的组编码“%1”不是数字，无法生成新的组编码！").arg(max);
        return false;
    }
    *code = QString::number(max.toInt() + 1).rightJustified(3, QLatin1Char('0'));
    return true;
}

bool AddGroup(TGroupInfo& g, QString* error)
{
    // The guard spans both reading the highest code and inserting the new one. A GrpCode passed in
    // by the caller is ignored, and the generated code is put into g only once it is committed.
    // *error is filled when no code can be generated, not when the insert fails.
    TransactionGuard guard;
    QString code;
    if (!NextGroupCode(&code, error))
        return false;
    if (!ExecSQLCmd(QStringLiteral("insert into a_group (Grp_Code,Grp_Name,Remark) values (?,?,?)"),
                    {code, g.GrpName, g.Remark})
        || !guard.commit())
        return false;
    g.GrpCode = code;
    return true;
}

bool ModifyGroup(const TGroupInfo& g, QString*)
{
    // The code is the key and cannot be changed here, since operators and rights refer to it.
    return ExecSQLCmd(QStringLiteral("update a_group set Grp_Name=?,Remark=? where Grp_Code=?"),
                      {g.GrpName, g.Remark, g.GrpCode});
}

GroupDeleteResult DeleteGroup(const QString& grpCode)
{
    TransactionGuard guard;
    // A group that still has operators is kept, because they would be left with a group that no
    // longer exists and drop out of the operator list's join.
    if (RecordExists(QStringLiteral("select ID from a_operator where Grp_Code=?"), {grpCode}))
        return GroupDeleteResult::HasOperators;
    // the rights go with the group: a later group given the same code starts without them
    if (!ExecSQLCmd(QStringLiteral("delete from A_UseLevel where Grp_Code=?"), {grpCode})
        || !ExecSQLCmd(QStringLiteral("delete from a_group where Grp_Code=?"), {grpCode}) || !guard.commit())
        return GroupDeleteResult::Failed;
    return GroupDeleteResult::Deleted;
}

// ---- module registry and rights ------------------------------------------------------

namespace {

// `where` is pasted into the SQL as it stands, so callers must pass fixed condition text and never
// a typed value.
std::vector<ModuleEntry> readModules(const QString& where, bool withIcons)
{
    std::vector<ModuleEntry> rows;
    QSqlQuery q(Connection());
    // The rows are read once from first to last, so the driver need not keep those already passed.
    q.setForwardOnly(true);
    // The icon column is added last so that the other indexes stay the same with and without it. A
    // missing ItemIndex sorts like an empty one, because engines differ on where NULL goes.
    if (!OpenQuery(q, QStringLiteral("select AMCODE,PAMCODE,AMName,AMFile,ShortCut,ItemIndex,if_toolbar,if_visible")
                          + (withIcons ? QStringLiteral(",ICON") : QString())
                          + QStringLiteral(" from A_Module where ") + where
                          + QStringLiteral(" order by coalesce(ItemIndex,''),AMCODE")))
        return rows;
    while (q.next()) {
        ModuleEntry e;
        e.code = text(q, 0);
        e.parent = text(q, 1);
        e.name = text(q, 2);
        e.file = text(q, 3);
        e.shortCut = text(q, 4);
        e.itemIndex = text(q, 5);
        // A missing value is read differently for the two flags: the toolbar needs an explicit
        // "1", while a module is visible unless it says "0". The second matches
        // coalesce(if_visible,'1')<>'0' in the SQL of the rights.
        e.toolbar = text(q, 6) == QLatin1String("1");
        e.visible = text(q, 7) != QLatin1String("0");
        if (withIcons)
            e.icon = q.value(8).toByteArray();
        rows.push_back(std::move(e));
    }
    return rows;
}

std::vector<ModuleEntry> linkModules(const std::vector<ModuleEntry>& rows)
{
    return linkTree<ModuleEntry, ModuleEntry>(
        rows, [](const ModuleEntry& e) { return e.code; }, [](const ModuleEntry& e) { return e.parent; },
        [](const ModuleEntry& e) { return e; }, [](ModuleEntry& e) -> std::vector<ModuleEntry>& { return e.children; });
}

}  // namespace

std::vector<ModuleEntry> ReadRightsTree()
{
    // Hidden modules are filtered out before linking, so visible modules below a hidden one are
    // missing from the tree too.
    return linkModules(readModules(QStringLiteral("coalesce(if_visible,'1')<>'0'"), false));
}

// Fills *allowed with one entry per module code for the group. It also writes: visible modules
// without a rights row get one first, because SaveGroupRights only updates rows. Calling it again
// adds nothing while the modules stay the same.
bool SelectGroupRights(const QString& grpCode, QHash<QString, bool>* allowed)
{
    allowed->clear();
    // New rows start with '0000', so a newly registered module is denied until someone allows it.
    // The distinct keeps a code that occurs twice in A_Module from getting two rows, and the cast
    // gives the bare placeholder in the select list a type.
    if (!ExecSQLCmd(QStringLiteral("insert into A_UseLevel (Grp_Code,Sign,AMCODE,Permission) "
                                   "select distinct cast(? as varchar(10)),'1',m.AMCODE,'0000' from A_Module m "
                                   "where coalesce(m.if_visible,'1')<>'0' and not exists (select 1 from A_UseLevel u "
                                   "where u.Grp_Code=? and u.AMCODE=m.AMCODE)"),
                    {grpCode, grpCode}))
        return false;
    QSqlQuery q(Connection());
    q.setForwardOnly(true);
    if (!OpenQuery(q, QStringLiteral("select AMCODE,Permission from A_UseLevel where Grp_Code=?"), {grpCode}))
        return false;
    while (q.next()) {
        const QString code = text(q, 0);
        // When a code has several rows the first one read counts. Only the first character of the
        // permission decides: "1000" is allowed, "0111" is not.
        if (!allowed->contains(code))
            allowed->insert(code, text(q, 1).startsWith(QLatin1Char('1')));
    }
    return true;
}

QString AdminLockOutText()
{
    return QStringLiteral("系统管理员组必须保留“操作员组权限设置”及其上级功能的权限，否则将无法再设置权限！");
}

// Writes the rights of one group from two lists of module codes; modules in neither list keep what
// they have. For group "000" it first makes sure that the rights window itself stays reachable.
RightsSaveResult SaveGroupRights(const QString& grpCode, const QStringList& allowed, const QStringList& denied)
{
    if (grpCode == QLatin1String("000") && !denied.isEmpty()) {
        // the administrators keep the way into this window: its entry and the folders above it
        QHash<QString, QString> parentOf;
        QString target;
        QSqlQuery q(Connection());
        if (OpenQuery(q, QStringLiteral("select AMCODE,PAMCODE,AMFile from A_Module order by AMCODE"))) {
            while (q.next()) {
                const QString code = text(q, 0);
                if (!parentOf.contains(code))
                    parentOf.insert(code, text(q, 1));
                // Several entries may open this form; the one with the lowest AMCODE is protected.
                if (target.isEmpty() && text(q, 2).compare(QLatin1String("PopdemForm"), Qt::CaseInsensitive) == 0)
                    target = code;
            }
        }
        const QSet<QString> deniedSet(denied.begin(), denied.end());
        QSet<QString> seen;
        // Climbs from the entry to the root. With an entry "0902" under "09" under "0", denying
        // either "0902" or "09" is refused. An unknown parent gives an empty string and ends the
        // walk, and `seen` ends it when the parents form a loop.
        for (QString c = target; !c.isEmpty() && c != QLatin1String("0") && !seen.contains(c); c = parentOf.value(c)) {
            seen.insert(c);
            if (deniedSet.contains(c))
                return RightsSaveResult::AdminLockOut;
        }
    }
    // all or nothing: a failed statement leaves every right as it was
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    const QString head = QStringLiteral("update A_UseLevel set Permission=? where Grp_Code=? and AMCODE");
    // The denied codes are written second, so a code in both lists ends up denied. Long lists run
    // as several statements, which is why a failure halfway must not be committed.
    if (!execForCodes(head, {QStringLiteral("1111"), grpCode}, allowed)
        || !execForCodes(head, {QStringLiteral("0000"), grpCode}, denied) || !guard.commit())
        return RightsSaveResult::Failed;
    return RightsSaveResult::Saved;
}

// Unlike the rights tree this one includes hidden modules and loads the icons, so entries read
// here can be passed back to ModifyModule complete.
std::vector<ModuleEntry> ReadModuleTree() { return linkModules(readModules(QStringLiteral("sign='1'"), true)); }

const QStringList& HotKeyNames()
{
    // Built on first use and kept for the life of the program, so the returned reference stays
    // valid. The empty first item stands for no hot key; 26 + 26 letter keys and 4 x 12 function
    // keys follow, 101 items in all.
    static const QStringList names = [] {
        QStringList n{QString()};
        for (char c = 'A'; c <= 'Z'; ++c)
            n << QStringLiteral("Ctrl+") + QLatin1Char(c);
        for (char c = 'A'; c <= 'Z'; ++c)
            n << QStringLiteral("Ctrl+Alt+") + QLatin1Char(c);
        for (const QString& prefix : {QString(), QStringLiteral("Ctrl+"), QStringLiteral("Shift+"),
                                      QStringLiteral("Shift+Ctrl+")})
            for (int k = 1; k <= 12; ++k)
                n << prefix + QStringLiteral("F%1").arg(k);
        return n;
    }();
    return names;
}

bool AddModule(const ModuleEntry& e, QString* error)
{
    TransactionGuard guard;
    // The code is the key by which ModifyModule and DeleteModule find a module, so a second row
    // with it would be changed and deleted together with the first. *error is filled for this case
    // alone.
    if (RecordExists(QStringLiteral("select AMCODE from A_Module where AMCODE=?"), {e.code})) {
        if (error)
            *error = QStringLiteral("该模块编码已存在！");
        return false;
    }
    // The sign '1' written here is what ReadModuleTree selects by; with another value the new
    // module would not show up there.
    return ExecSQLCmd(QStringLiteral("insert into A_Module (sign,AMCODE,AMName,PAMCODE,ICON,AMFile,ShortCut,ItemIndex,"
                                     "if_toolbar,if_visible) values ('1',?,?,?,?,?,?,?,?,?)"),
                      {e.code, e.name, e.parent, nullableBytes(e.icon), e.file, e.shortCut, e.itemIndex,
                       flag(e.toolbar), flag(e.visible)})
           && guard.commit();
}

bool ModifyModule(const ModuleEntry& e, QString*)
{
    // Every column is overwritten, the icon included: an entry with an empty icon stores NULL. An
    // entry from ReadRightsTree, which is read without icons, would therefore erase the stored
    // one. The code itself is the key and stays as it is.
    return ExecSQLCmd(QStringLiteral("update A_Module set AMName=?,PAMCODE=?,ICON=?,AMFile=?,ShortCut=?,ItemIndex=?,"
                                     "if_toolbar=?,if_visible=? where AMCODE=?"),
                      {e.name, e.parent, nullableBytes(e.icon), e.file, e.shortCut, e.itemIndex, flag(e.toolbar),
                       flag(e.visible), e.code});
}

bool DeleteModule(const QString& code, QString* error)
{
    TransactionGuard guard;
    // Children of a deleted module would no longer lead up to the root, and linkTree would drop
    // them from both trees.
    if (RecordExists(QStringLiteral("select AMCODE from A_Module where PAMCODE=?"), {code})) {
        if (error)
            *error = QStringLiteral("该模块下有子模块，不能删除！");
        return false;
    }
    // The rights of all groups for this module go first, so a later module with the same code does
    // not inherit them. The && chain stops at the first failure and then does not commit.
    return ExecSQLCmd(QStringLiteral("delete from A_UseLevel where AMCODE=?"), {code})
           && ExecSQLCmd(QStringLiteral("delete from A_Module where AMCODE=?"), {code}) && guard.commit();
}

// ---- departments ---------------------------------------------------------------------

std::vector<DeptNode> ReadDepartments()
{
    // Collected flat and linked afterwards, so a child may come before its parent in the result. A
    // failed query leaves the list empty and gives an empty tree.
    std::vector<TDeptInfo> rows;
    QSqlQuery q(Connection());
    q.setForwardOnly(true);
    if (OpenQuery(q, QStringLiteral("select Dept_ID,Dept_Name,Short_Name,English_Name,Dept_Level,SUPER_ID,Charge_prs,"
                                    "Dept_Phone,Dept_Link,Remark from e_dept order by Dept_ID")))
        while (q.next()) {
            TDeptInfo d;
            d.DeptID = text(q, 0);
            d.DeptName = text(q, 1);
            d.ShortName = text(q, 2);
            d.EnglishName = text(q, 3);
            d.DeptLevel = q.value(4).toInt();
            d.SuperID = text(q, 5);
            d.ChargePrs = text(q, 6);
            d.DeptPhone = text(q, 7);
            d.DeptLink = text(q, 8);
            d.Remark = text(q, 9);
            rows.push_back(d);
        }
    return linkTree<TDeptInfo, DeptNode>(
        rows, [](const TDeptInfo& d) { return d.DeptID; }, [](const TDeptInfo& d) { return d.SuperID; },
        [](const TDeptInfo& d) { return DeptNode{d, {}}; },
        [](DeptNode& n) -> std::vector<DeptNode>& { return n.children; });
}

// Builds the code from the parent's code and a two-digit number one above the highest sibling.
// Under "01" with "0101" and "0107" the result is "0108"; gaps are not filled. Without siblings
// the number is 01. The caller must pass all siblings, or a code already in use may come out.
bool NextDeptCode(const QString& parentId, const QStringList& siblings, QString* code, QString* error)
{
    int highest = 0;
    for (const QString& s : siblings) {
        const QString tail = s.right(2);
        // One sibling without a numeric ending stops the whole generation, since its place in the
        // numbering is unknown.
        if (!isDigits(tail)) {
            if (error)
                *error = QStringLiteral("部门编码“%1”的末两位不是数字，无法生成新部门的编码！").arg(s);
            return false;
        }
        highest = qMax(highest, tail.toInt());
    }
    // "0" only stands for the root and is not part of any code, so top departments get codes such
    // as "01" and not "001".
    const QString prefix = parentId == QLatin1String("0") ? QString() : parentId;
    *code = prefix + QString::number(highest + 1).rightJustified(2, QLatin1Char('0'));
    return true;
}

bool AddDept(const QString& parentId, TDeptInfo& d, QString* error)
{
    // An empty parent means the top level, stored as "0" because linkTree starts from that value.
    const QString parent = parentId.isEmpty() ? QStringLiteral("0") : parentId;
    TransactionGuard guard;
    int level = 0;
    // Top departments have level 0 and each step down adds one, so a child of a level 1 department
    // gets level 2.
    if (parent != QLatin1String("0"))
        level = GetValue(QStringLiteral("select Dept_Level from e_dept where Dept_ID=?"), {parent}).toInt() + 1;
    QStringList siblings;
    QSqlQuery q(Connection());
    if (!OpenQuery(q, QStringLiteral("select Dept_ID from e_dept where SUPER_ID=?"), {parent}))
        return false;
    while (q.next())
        siblings << text(q, 0);
    // Ends the select before the insert runs on the same connection.
    q.finish();
    QString code;
    if (!NextDeptCode(parent, siblings, &code, error))
        return false;
    // The siblings were found by SUPER_ID, so a department with this code under another parent was
    // not among them and is caught here.
    if (RecordExists(QStringLiteral("select Dept_ID from e_dept where Dept_ID=?"), {code})) {
        if (error)
            *error = QStringLiteral("部门编码重复！");
        return false;
    }
    if (!ExecSQLCmd(QStringLiteral("insert into e_dept (Dept_ID,Dept_Name,Short_Name,English_Name,Dept_Level,SUPER_ID,"
                                   "Charge_prs,Dept_Phone,Dept_Link,Remark) values (?,?,?,?,?,?,?,?,?,?)"),
                    {code, d.DeptName, d.ShortName, d.EnglishName, level, parent, d.ChargePrs, d.DeptPhone,
                     d.DeptLink, d.Remark})
        || !guard.commit())
        return false;
    // The caller's record gets the code, level and parent actually stored, and only after the
    // commit; on failure it is unchanged.
    d.DeptID = code;
    d.DeptLevel = level;
    d.SuperID = parent;
    return true;
}

bool ModifyDept(const TDeptInfo& d, QString*)
{
    // The code and the parent are not updated: a department's code starts with its parent's, so
    // moving it would also mean new codes for it and everything that refers to it.
    return ExecSQLCmd(QStringLiteral("update e_dept set Dept_Name=?,Short_Name=?,English_Name=?,Dept_Level=?,"
                                     "Charge_prs=?,Dept_Phone=?,Dept_Link=?,Remark=? where Dept_ID=?"),
                      {d.DeptName, d.ShortName, d.EnglishName, d.DeptLevel, d.ChargePrs, d.DeptPhone, d.DeptLink,
                       d.Remark, d.DeptID});
}

// Subdepartments are looked for before operators, so a department with both reports HasChildren.
DeptDeleteCheck CheckDeptDelete(const QString& deptId)
{
    if (RecordExists(QStringLiteral("select Dept_ID from e_dept where SUPER_ID=?"), {deptId}))
        return DeptDeleteCheck::HasChildren;
    if (RecordExists(QStringLiteral("select ID from a_operator where DEPT_ID=?"), {deptId}))
        return DeptDeleteCheck::HasOperators;
    return DeptDeleteCheck::Allowed;
}

bool DeleteDept(const QString& deptId)
{
    TransactionGuard guard;
    // Checked again inside the transaction, because subdepartments or operators may have been
    // added since a window asked. False does not tell a refusal from a failed delete;
    // CheckDeptDelete gives the reason.
    if (CheckDeptDelete(deptId) != DeptDeleteCheck::Allowed)
        return false;
    return ExecSQLCmd(QStringLiteral("delete from e_dept where Dept_ID=?"), {deptId}) && guard.commit();
}

// ---- password ------------------------------------------------------------------------

PasswordChangeResult ChangeOperatorPassword(const QString& oprCode, const QString& oldPassword,
                                            const QString& newPassword, const QString& confirm)
{
    // The old password is checked before anything else, so a wrong one is reported even when the
    // new fields are empty too. Nothing is trimmed, so spaces count as part of a password.
    if (!VerifyOperatorPassword(oprCode, oldPassword))
        return PasswordChangeResult::WrongOld;
    if (newPassword.isEmpty())
        return PasswordChangeResult::MissingNew;
    if (confirm.isEmpty())
        return PasswordChangeResult::MissingConfirm;
    if (newPassword != confirm)
        return PasswordChangeResult::Mismatch;
    return SetOperatorPassword(oprCode, newPassword) ? PasswordChangeResult::Changed
                                                     : PasswordChangeResult::WriteFailed;
}

// The password alone is not enough: the code and name from the login must still match a stored
// operator. If the operator is renamed or deleted while the screen is locked, this returns false
// whatever is typed.
bool LockUnlocks(const TOperatorInfo& op, const QString& typed)
{
    if (!RecordExists(QStringLiteral("select ID from a_operator where Opr_Code=? and Opr_Name=?"), {op.OprCode, op.OprName}))
        return false;
    return VerifyOperatorPassword(op.OprCode, typed);
}
