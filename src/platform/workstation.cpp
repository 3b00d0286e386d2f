/*
 * Finds the IPv4 address or the name of a host, and gives the operation log a source for this
 * workstation's address. The local address is read from the network interfaces, while other hosts
 * go through the system resolver, which blocks the calling thread. A failed lookup comes back as
 * an empty string, with no reason attached.
 */
#include "platform/workstation.h"

#include "foundation/rights_log.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>

namespace {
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
        // An interface can be up without being operational, so both flags are required before its
        // addresses count.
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
    // setAddress also parses IPv6, so "::1" gets past it and is turned away by the protocol test.
    if (!a.setAddress(Address) || a.protocol() != QAbstractSocket::IPv4Protocol)
        return QString();
    const QHostInfo info = QHostInfo::fromName(Address);
    // Qt returns the address itself as the host name when no name is found, which counts as no
    // answer.
    if (info.error() != QHostInfo::NoError || info.hostName() == Address)
        return QString();
    return info.hostName();
}

void InstallWorkstationAddress()
{
    InstallWorkstationAddressSource([] { return GetIPByHostName(GetLocalHostName()); });
}
