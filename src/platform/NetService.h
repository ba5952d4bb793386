#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>

class AvahiQtPoll;
class NetService;
struct AvahiClient;
struct AvahiEntryGroup;

class NetServiceDelegate {
public:
    virtual ~NetServiceDelegate() = default;
    // The service is on the network under name().
    virtual void netServiceDidPublish(NetService* service) = 0;
    // The publication failed or ended: "NetServicesErrorDomain" is "Avahi", "NetServicesErrorCode"
    // Avahi's error number and "NetServicesErrorMessage" its text.
    virtual void didNotPublish(NetService* service, const QVariantMap& errorDict) = 0;
};

// A DNS-SD service publication through the Avahi daemon, driven by the event loop of the thread
// that makes it. When another service already holds the name, Avahi's next alternative name
// ("name #2", ...) is taken, so name() and the delegate tell the name really in use. The outcome
// always comes from the event loop, never from inside publish(); none comes after stop().
class NetService : public QObject {
    Q_OBJECT
public:
    // A domain such as "local." (empty: the default domain), a type such as "_ktwsync._tcp." and a
    // name (empty: the host name).
    NetService(const QString& domain, const QString& type, const QString& name, quint16 port,
        QObject* parent = nullptr);
    ~NetService() override;

    // The standard DNS-SD TXT encoding: a length byte and "key=value" for each entry, in key order.
    // An entry longer than 255 bytes has no encoding and is left out.
    static QByteArray dataFromTXTRecordDictionary(const QVariantMap& txt);
    void setTXTRecordData(const QByteArray& data);
    void setDelegate(NetServiceDelegate* delegate) { m_delegate = delegate; } // not owned

    void publish();
    // Withdraws the publication.
    void stop();

    QString domain() const { return m_domain; }
    QString type() const { return m_type; }
    QString name() const { return m_name; }
    quint16 port() const { return m_port; }
    QString description() const;

private:
    friend struct NetServiceCallbacks;

    void registerService(AvahiClient* client);
    void takeAlternativeName();
    void fail(int avahiError);

    QString m_domain;
    QString m_type;
    QString m_name;
    quint16 m_port;
    QByteArray m_txt;
    NetServiceDelegate* m_delegate = nullptr;
    std::unique_ptr<AvahiQtPoll> m_poll;
    AvahiClient* m_client = nullptr;
    AvahiEntryGroup* m_group = nullptr;
    bool m_registered = false;
    bool m_stopped = false;
    bool m_failed = false;
};
