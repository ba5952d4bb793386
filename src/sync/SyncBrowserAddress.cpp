/*
 * Finds the one address to show to a browser user: systemInterfaces() gathers the machine's IPv4
 * entries, choose() selects among them, and text() turns the choice and the port into a URL or a
 * message.
 */
#include "sync/SyncBrowserAddress.h"

#include "platform/StringFormat.h"

#include <QDir>
#include <QNetworkInterface>

QList<SyncBrowserAddress::Interface> SyncBrowserAddress::systemInterfaces(const QString& sysClassNet)
{
    QList<Interface> interfaces;
    for (const QNetworkInterface& system : QNetworkInterface::allInterfaces()) {
        const QNetworkInterface::InterfaceFlags flags = system.flags();
        // Found once per interface and copied to each of its entries, so an interface with two
        // IPv4 addresses gives two wireless entries or none.
        const bool wireless = QDir(sysClassNet + '/' + system.name() + QStringLiteral("/wireless")).exists();
        for (const QNetworkAddressEntry& entry : system.addressEntries()) {
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            interfaces.append({ system.name(), entry.ip().toString(), flags.testFlag(QNetworkInterface::IsUp),
                flags.testFlag(QNetworkInterface::IsLoopBack), wireless });
        }
    }
    return interfaces;
}

QString SyncBrowserAddress::choose(const QList<Interface>& interfaces)
{
    const auto usable = [](const Interface& i) { return i.up && !i.loopback && !i.ipv4.isEmpty(); };
    // A usable wireless interface wins even when a wired one comes earlier in the list; the second
    // loop is reached only when there is none.
    for (const Interface& i : interfaces) {
        if (usable(i) && i.wireless)
            return i.ipv4;
    }
    for (const Interface& i : interfaces) {
        if (usable(i))
            return i.ipv4;
    }
    return QString();
}

QString SyncBrowserAddress::text(const QString& address, quint16 port)
{
    if (!isAvailable(address, port))
        return QStringLiteral("No Address Available.\nPlease connect to a WiFi network.");
    return stringWithFormat("http://%@:%d/", address, int(port));
}
