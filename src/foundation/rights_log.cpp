/*
 * Answers whether an operator may use a module or counts as an administrator, and writes the
 * operation log. HasModuleRight goes from operator to group and from module file to module code,
 * then looks for a right row that joins the two. WriteOprLog gets the workstation address from two
 * function holders kept here, one for a replacement and one for the installed source, so one of
 * them must be set before a log row can carry an address.
 */
#include "foundation/rights_log.h"

#include "foundation/dialect.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"

namespace {
WorkstationAddressLookup& addressLookup()
{
    static WorkstationAddressLookup f;
    return f;
}

WorkstationAddressLookup& addressSource()
{
    static WorkstationAddressLookup f;
    return f;
}

}  // namespace

bool HasModuleRight(const QString& ModuleKey, const QString& OprCode)
{
    if (ModuleKey.isEmpty() || OprCode.isEmpty())
        return false;
    const QString group =
        GetFieldValue(QStringLiteral("select grp_code from a_operator where opr_code=?"), {OprCode}, QString());
    if (group.isEmpty())
        return false;
    // When several modules carry the same amfile, the one with the lowest amcode decides.
    const QString module = GetFieldValue(
        QStringLiteral("select amcode from a_module where lower(amfile)=lower(?) order by amcode limit 1"),
        {ModuleKey}, QString());
    if (module.isEmpty())
        return false;
    // Only the first character of permission counts: "10" grants the right, "01" does not.
    return RecordExists(QStringLiteral("select amcode from a_uselevel where amcode=? and grp_code=? and "
                                       "permission like '1%'"),
                        {module, group});
}

bool IsAdministrator(const QString& grpCode, const QString& ifAdmin)
{
    return grpCode == QLatin1String("000") && ifAdmin == QLatin1String("1");
}

bool IsAdministrator()
{
    return IsAdministrator(OperatorInfo.GroupInfo.GrpCode, OperatorInfo.IfAdmin);
}

bool HasAdminFlag(const QString& ifAdmin) { return ifAdmin == QLatin1String("1"); }

bool HasAdminFlag() { return HasAdminFlag(OperatorInfo.IfAdmin); }
QString NoRightText() { return QStringLiteral("您没有此项的操作权限！"); }

QString OprLogLoginText() { return QStringLiteral("登录登录"); }
QString OprLogLogoutText() { return QStringLiteral("退出登录"); }

void SetWorkstationAddressLookup(WorkstationAddressLookup lookup) { addressLookup() = std::move(lookup); }
void InstallWorkstationAddressSource(WorkstationAddressLookup source) { addressSource() = std::move(source); }

bool WriteOprLog(const QString& OprCode, const QString& OprName, const QString& Remark, const QString& Content)
{
    const QString address = addressLookup()   ? addressLookup()()
                            : addressSource() ? addressSource()()
                                              : QString();
    // texts are stored as given, an empty one as an empty text (not NULL)
    const auto text = [](const QString& t) { return t.isNull() ? QStringLiteral("") : t; };
    // The time is SQL text spliced in as the fourth value, so the five bound texts fill the other
    // columns: three before it and two after it.
    return ExecSQLCmd(QStringLiteral("insert into a_oprlog (oprcode,oprname,fromip,oprtime,oprremark,oprcontent) "
                                     "values (?,?,?,") +
                          SqlNowFunc() + QStringLiteral(",?,?)"),
                      {text(OprCode), text(OprName), text(address), text(Remark), text(Content)});
}
