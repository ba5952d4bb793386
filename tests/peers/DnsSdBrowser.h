#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

// One service as avahi-browse resolved it.
struct ResolvedService {
    QString interfaceName;
    QString protocol; // "IPv4" or "IPv6"
    QString name;
    QString type;
    QString domain;
    QString host;
    QString address;
    quint16 port = 0;
    QMap<QString, QString> txt;
};

// DNS-SD as a computer on the network sees it: `avahi-browse -rpt`, run with the event loop
// going, so that a publisher in the same process keeps working meanwhile.
class DnsSdBrowser {
public:
    // Every resolved service of the type ("_ktwsync._tcp") that avahi-browse lists at once.
    static QList<ResolvedService> browse(const QString& type);
    // Browses again until a service that `match` accepts is resolved, for at most `timeoutMs`.
    static std::optional<ResolvedService> find(
        const QString& type, const std::function<bool(const ResolvedService&)>& match, int timeoutMs = 20000);
    // Browses again until no service that `match` accepts is listed.
    static bool waitUntilGone(
        const QString& type, const std::function<bool(const ResolvedService&)>& match, int timeoutMs = 20000);

    // One line of avahi-browse's parsable output; nothing for lines that are not resolved services.
    static std::optional<ResolvedService> parseLine(const QString& line);
};
