#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>

#include <optional>

class QNetworkReply;

// Posted once for every e-mail request; see BackendModel.
inline const QString kSendRecordingNotification = QStringLiteral("send_recording");

// The client that e-mails a recording through the web service ("send_recording"). Every request
// ends in exactly one "send_recording" notification, posted on the main thread with this object as
// its object: with the reply dictionary as user info when the service answered with a property
// list for the call, without user info on any failure. Whether the dictionary means success is
// the receiver's judgement.
class BackendModel : public QObject
{
    Q_OBJECT
public:
    static constexpr int kTransferTimeoutMs = 45000;

    explicit BackendModel(QObject* parent = nullptr);
    // Talks to the given endpoint instead of BuildSettings::serviceEndpoint().
    explicit BackendModel(const QUrl& endpoint, QObject* parent = nullptr);
    // A request still in flight is cancelled without a notification: its receiver went with us.
    ~BackendModel() override;

    void sendEmailTo(const QString& recipients, const QString& subject, const QString& sender,
                     const QString& filename, const QString& title);
    // The same request without the "sender" part.
    void sendEmailTo(const QString& recipients, const QString& subject, const QString& filename,
                     const QString& title);

    // How long the exchange may go without progress before it fails (tests shorten it).
    void setTransferTimeout(int milliseconds) { m_transferTimeoutMs = milliseconds; }

    // The reply dictionary in a reply body: a property-list dictionary whose "api_call" is the
    // call's name; nothing otherwise. A body that is no property list is logged.
    static std::optional<QVariantMap> replyFromBody(const QByteArray& body);

private:
    void send(const QString& recipients, const QString& subject, const std::optional<QString>& sender,
              const QString& filename, const QString& title);
    void didReceiveResponse();
    void didReceiveData();
    void didFinish();
    // Ends the request in flight and posts its outcome once control is back in the event loop,
    // so an observer may release this object from its callback.
    void finish(std::optional<QVariantMap> reply);
    void postLater(std::optional<QVariantMap> reply);

    QUrl m_endpoint;
    QNetworkAccessManager m_manager;
    QPointer<QNetworkReply> m_reply;
    std::optional<QByteArray> _responseData;
    qsizetype m_receivedBytes = 0;
    int m_transferTimeoutMs = kTransferTimeoutMs;
};
