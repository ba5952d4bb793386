#pragma once

#include <QList>
#include <QString>

// The address a web browser types to reach the sync screen's HTTP server. A machine has no fixed
// name for its wireless interface, and several addresses written one after another are no
// address at all, so one address is shown: the first of a wireless interface, else the first of
// any other interface that is up and not the loopback.
class SyncBrowserAddress {
public:
    struct Interface {
        QString name;
        QString ipv4;
        bool up = false;
        bool loopback = false;
        bool wireless = false;
    };

    // One entry per IPv4 address of this machine's interfaces, in the system's order. An interface
    // counts as wireless when `sysClassNet`/<name>/wireless exists.
    static QList<Interface> systemInterfaces(const QString& sysClassNet = QStringLiteral("/sys/class/net"));
    // A null text when no interface qualifies.
    static QString choose(const QList<Interface>& interfaces);
    // "http://<address>:<port>/", or the two-line message when there is no address or no port.
    static QString text(const QString& address, quint16 port);
    static bool isAvailable(const QString& address, quint16 port) { return !address.isEmpty() && port != 0; }
};
