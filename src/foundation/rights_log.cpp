#include "foundation/rights_log.h"

#include "foundation/dialect.h"
#include "foundation/operator_info.h"
#include "foundation/sql_helpers.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>

namespace {
WorkstationAddressLookup& addressLookup()
{
    static WorkstationAddressLookup f;
    return f;
}

QString firstIPv4(const QList<QHostAddress>& addresses, bool skipLoopback)
{
    for (const QHostAddress& a : addresses) {
        if (a.protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        if (skipLoopback && a.isLoopback())
            continue;
        return a.toString();
    }
    return QString();
}

QString localIPv4()
{
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        const auto flags = nic.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning) ||
            (flags & QNetworkInterface::IsLoopBack))
            continue;
        QList<QHostAddress> addresses;
        for (const QNetworkAddressEntry& e : nic.addressEntries())
            addresses << e.ip();
        const QString ip = firstIPv4(addresses, true);
        if (!ip.isEmpty())
            return ip;
    }
    return QString();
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
    const QString module = GetFieldValue(
        QStringLiteral("select amcode from a_module where lower(amfile)=lower(?) order by amcode limit 1"),
        {ModuleKey}, QString());
    if (module.isEmpty())
        return false;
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

QString OprLogLoginText() { return QStringLiteral("登录登录"); }
QString OprLogLogoutText() { return QStringLiteral("退出登录"); }

void SetWorkstationAddressLookup(WorkstationAddressLookup lookup) { addressLookup() = std::move(lookup); }

bool WriteOprLog(const QString& OprCode, const QString& OprName, const QString& Remark, const QString& Content)
{
    const QString address = addressLookup() ? addressLookup()() : GetIPByHostName(GetLocalHostName());
    // texts are stored as given, an empty one as an empty text (not NULL)
    const auto text = [](const QString& t) { return t.isNull() ? QStringLiteral("") : t; };
    return ExecSQLCmd(QStringLiteral("insert into a_oprlog (oprcode,oprname,fromip,oprtime,oprremark,oprcontent) "
                                     "values (?,?,?,") +
                          SqlNowFunc() + QStringLiteral(",?,?)"),
                      {text(OprCode), text(OprName), text(address), text(Remark), text(Content)});
}

QString GetLocalHostName() { return QHostInfo::localHostName(); }

QString GetIPByHostName(const QString& HostName)
{
    if (HostName.isEmpty() || HostName.compare(QHostInfo::localHostName(), Qt::CaseInsensitive) == 0)
        return localIPv4();
    const QHostInfo info = QHostInfo::fromName(HostName);
    if (info.error() != QHostInfo::NoError)
        return QString();
    return firstIPv4(info.addresses(), false);
}

QString GetHostNameByIP(const QString& Address)
{
    if (Address.isEmpty())
        return GetLocalHostName();
    QHostAddress a;
    if (!a.setAddress(Address) || a.protocol() != QAbstractSocket::IPv4Protocol)
        return QString();
    const QHostInfo info = QHostInfo::fromName(Address);
    if (info.error() != QHostInfo::NoError || info.hostName() == Address)
        return QString();
    return info.hostName();
}
