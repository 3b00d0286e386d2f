#pragma once
// The rules and statements of the security administration: operators,
// groups and their rights, the module registry, departments and the
// password change. Qt Core/Sql only: the windows call these and show the
// outcome in the system's words.
#include "foundation/operator_info.h"
#include "foundation/rights_log.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

// The module keys that open only for an administrator (groups, rights, modules,
// initialisation, start of use, history clearing, SQL console, backup and restore).
bool IsAdministratorOnlyKey(const QString& moduleKey);

// ---- operators ----------------------------------------------------------------------

// The operator list's statement for the viewer: every operator but "admin"
// whose group and department exist; a non-administrator sees his own
// department (with if_alldept "1" also the departments below it). The
// password column is never selected.
struct OperatorListStatement {
    QString sql;
    QVariantList params;
};
OperatorListStatement OperatorListQuery(const TOperatorInfo& viewer);

// One operator as the edit dialog shows it (never the password).
struct OperatorRecord {
    QString id, code, name, grpCode, deptId, deptName, ifAdmin, ifAllDept, dataLevel;
};
bool ReadOperator(const QString& id, OperatorRecord* record);

// The groups the viewer may give an operator: an administrator all, others
// all but "000".
std::vector<TGroupInfo> OfferedGroups(const TOperatorInfo& viewer);

struct OperatorInput {
    QString id;                 // empty: a new operator
    QString code, name;
    QString password, confirm;  // editing: an empty pair keeps the stored password
    QString grpCode, deptId;
    bool admin = false;
    bool allDept = true;
    QString dataLevel;          // six "1"/"0"
};

enum class OperatorSaveResult {
    Saved, MissingCode, MissingName, MissingGroup, MissingDept, PasswordMismatch, Duplicate,
    NotAllowed,          // a non-administrator granting or changing administrator rights
    NoAdministratorLeft, // the edit would leave no administrator
    Gone,                // the operator being edited was deleted meanwhile
    Failed,              // a statement failed (shown by the statement helper)
};
// Checks and writes one operator in one transaction; *newId gets the row's ID.
OperatorSaveResult SaveOperator(const OperatorInput& input, const TOperatorInfo& actor, QString* newId = nullptr);
// The message of a refused save (empty for Saved and Failed).
QString OperatorSaveText(OperatorSaveResult result);

enum class OperatorDeleteResult { Deleted, NotFound, NotAllowed, OwnRow, LastAdministrator, Failed };
OperatorDeleteResult DeleteOperator(const QString& id, const TOperatorInfo& actor);
QString OperatorDeleteText(OperatorDeleteResult result);

// ---- groups -------------------------------------------------------------------------

// Every group; ordered by code when asked, else in the database's order.
std::vector<TGroupInfo> ReadGroups(bool ordered);
// The next group code: the highest plus one with three digits, "000" for
// the first. False with a message when the highest code is not a number.
bool NextGroupCode(QString* code, QString* error);
// Adds a group under the next code (filled into group.GrpCode).
bool AddGroup(TGroupInfo& group, QString* error);
bool ModifyGroup(const TGroupInfo& group, QString* error);
enum class GroupDeleteResult { Deleted, HasOperators, Failed };
// Deletes the group with its rights rows, in one transaction.
GroupDeleteResult DeleteGroup(const QString& grpCode);

// ---- module registry and rights ------------------------------------------------------

struct ModuleEntry {
    QString code, parent, name, file, shortCut, itemIndex;
    bool toolbar = false;
    bool visible = true;     // if_visible not "0"
    QByteArray icon;         // the stored BMP, empty for none
    std::vector<ModuleEntry> children;
};

// The rights tree: every entry shown by menu and tree (if_visible not "0",
// an empty value counts as shown) from the top down, ordered by ItemIndex
// and code; one query, an entry under itself is not repeated.
std::vector<ModuleEntry> ReadRightsTree();
// Selecting a group: adds a "0000" row for every shown entry the group has
// none for (one statement) and returns the allowed flag per entry code.
bool SelectGroupRights(const QString& grpCode, QHash<QString, bool>* allowed);

enum class RightsSaveResult { Saved, AdminLockOut, Failed };
// Writes "1111" for the allowed and "0000" for the denied entries, in one
// transaction. The administrators' group keeps the right to the rights window.
RightsSaveResult SaveGroupRights(const QString& grpCode, const QStringList& allowed, const QStringList& denied);
QString AdminLockOutText();

// The module window's tree: entries with sign "1" from the top down, with their pictures.
std::vector<ModuleEntry> ReadModuleTree();
// The 101 hot-key names of the module window, the empty one first.
const QStringList& HotKeyNames();
// Adds an entry (sign "1"); refused with "该模块编码已存在！" when the code exists.
bool AddModule(const ModuleEntry& entry, QString* error);
bool ModifyModule(const ModuleEntry& entry, QString* error);
// Deletes an entry without sub-entries, with its rights rows.
bool DeleteModule(const QString& code, QString* error);

// ---- departments ---------------------------------------------------------------------

struct DeptNode {
    TDeptInfo info;
    std::vector<DeptNode> children;
};
// The department tree from the top ("0") down; one query, safe against cycles.
std::vector<DeptNode> ReadDepartments();
// The next code among siblings: the highest value of their last two
// characters plus one, at least two digits, after the parent's code (none on
// the top level). False with a message when a sibling's last two characters
// are not digits.
bool NextDeptCode(const QString& parentId, const QStringList& siblingCodes, QString* code, QString* error);
// Adds a department below parentId ("0" or empty: top level): code, level
// and SUPER_ID are filled into info. Refused with "部门编码重复！" when the code exists.
bool AddDept(const QString& parentId, TDeptInfo& info, QString* error);
bool ModifyDept(const TDeptInfo& info, QString* error);
enum class DeptDeleteCheck { Allowed, HasChildren, HasOperators };
DeptDeleteCheck CheckDeptDelete(const QString& deptId);
bool DeleteDept(const QString& deptId);

// ---- password ------------------------------------------------------------------------

enum class PasswordChangeResult { Changed, WrongOld, MissingNew, MissingConfirm, Mismatch, WriteFailed };
// The checks of the password change in order, then the new password is stored.
PasswordChangeResult ChangeOperatorPassword(const QString& oprCode, const QString& oldPassword,
                                            const QString& newPassword, const QString& confirm);

// The lock screen opens for the operator as stored now: a row with the
// logged-in code and name, and the password stored on it. A deleted or
// renamed operator does not unlock.
bool LockUnlocks(const TOperatorInfo& op, const QString& typed);

// ---- record access of the windows, under the names the windows know --------------------

class TGroup
{
public:
    static bool Add(TGroupInfo& group, QString* error) { return AddGroup(group, error); }
    static bool Modify(const TGroupInfo& group, QString* error) { return ModifyGroup(group, error); }
    static GroupDeleteResult Delete(const QString& grpCode) { return DeleteGroup(grpCode); }
};

class TModule
{
public:
    static bool Add(const ModuleEntry& entry, QString* error) { return AddModule(entry, error); }
    static bool Modify(const ModuleEntry& entry, QString* error) { return ModifyModule(entry, error); }
    static bool Delete(const QString& code, QString* error) { return DeleteModule(code, error); }
};

class TDept
{
public:
    static bool Add(const QString& parentId, TDeptInfo& info, QString* error) { return AddDept(parentId, info, error); }
    static bool Modify(const TDeptInfo& info, QString* error) { return ModifyDept(info, error); }
    static bool Delete(const QString& deptId) { return DeleteDept(deptId); }
};
