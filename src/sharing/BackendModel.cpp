/*
 * Posts a recording and its mail fields to the service as one multipart request and announces the
 * outcome as a notification, with the reply's dictionary if it was accepted and with none on
 * failure. m_reply marks the one request in progress. Its signals lead through didReceiveResponse
 * and didReceiveData to didFinish, and whichever of them settles the outcome calls finish, which
 * clears m_reply. Code that runs after a call to finish must therefore not use m_reply.
 */
#include "sharing/BackendModel.h"

#include "platform/BuildSettings.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/PropertyList.h"
#include "sharing/MultipartBody.h"
#include "sharing/ServiceRequest.h"

#include <QFile>
#include <QNetworkReply>

namespace {
// The call's name, which the reply names too.
const QString kCall = kSendRecordingNotification;
}

BackendModel::BackendModel(QObject* parent)
    : BackendModel(QUrl(BuildSettings::serviceEndpoint()), parent)
{
}

BackendModel::BackendModel(const QUrl& endpoint, QObject* parent)
    : QObject(parent)
    , m_endpoint(endpoint)
{
}

BackendModel::~BackendModel()
{
    if (m_reply) {
        // Disconnecting comes first because abort emits finished, which would otherwise call
        // didFinish on an object being destroyed.
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

void BackendModel::sendEmailTo(const QString& recipients, const QString& subject, const QString& sender,
                               const QString& filename, const QString& title)
{
    send(recipients, subject, sender, filename, title);
}

// Leaves the sender field out of the request altogether, whereas the other overload sends it even
// when it is empty.
void BackendModel::sendEmailTo(const QString& recipients, const QString& subject, const QString& filename,
                               const QString& title)
{
    send(recipients, subject, std::nullopt, filename, title);
}

void BackendModel::send(const QString& recipients, const QString& subject,
                        const std::optional<QString>& sender, const QString& filename, const QString& title)
{
    if (m_reply) {
        // The screen waits for the outcome before it sends again; a second request meanwhile
        // fails on its own and leaves the first one alone.
        postLater(std::nullopt);
        return;
    }
    QFile file(filename);
    QByteArray audio;
    if (file.open(QIODevice::ReadOnly))
        audio = file.readAll();
    // The error test also catches a read that broke off midway, so a partial recording is not
    // sent. An empty file passes and goes out as an empty part.
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        Log::write("Can't read the recording at %@: %@", filename, file.errorString());
        postLater(std::nullopt);
        return;
    }

    MultipartBody body;
    body.addField(QStringLiteral("function"), kCall);
    body.addField(QStringLiteral("unique_id"), Device::uniqueIdentifier());
    body.addField(QStringLiteral("recipients"), recipients);
    if (sender)
        body.addField(QStringLiteral("sender"), *sender);
    body.addField(QStringLiteral("title"), title);
    body.addField(QStringLiteral("subject"), subject);
    body.addFile(QStringLiteral("recording"), QStringLiteral("attachment.aif"),
                 QStringLiteral("audio/x-aiff"), audio);
    const QByteArray bytes = body.body();

    QNetworkRequest request = ServiceRequest::make(m_endpoint, bytes);
    // A redirect arrives as a 3xx reply and is refused there; nothing goes to its new location.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Qt restarts this timer whenever bytes move, so it measures time without progress.
    request.setTransferTimeout(m_transferTimeoutMs);

    // An unset buffer means that no acceptable response header has arrived yet. The byte count is
    // reset only here, as finish leaves it alone.
    _responseData.reset();
    m_receivedBytes = 0;
    m_reply = m_manager.post(request, bytes);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &BackendModel::didReceiveResponse);
    connect(m_reply, &QNetworkReply::readyRead, this, &BackendModel::didReceiveData);
    connect(m_reply, &QNetworkReply::finished, this, &BackendModel::didFinish);
}

void BackendModel::didReceiveResponse()
{
    if (m_reply->attribute(QNetworkRequest::RedirectionTargetAttribute).isValid()) {
        finish(std::nullopt);
        return;
    }
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Parameters and letter case are ignored, so "Text/HTML; charset=utf-8" counts as text/html.
    const QByteArray mediaType = m_reply->rawHeader("Content-Type").split(';').first().trimmed();
    // Only a 200 reply of type text/html gets a buffer; for others it stays unset and didFinish
    // reports failure. Testing for an existing buffer keeps the bytes already collected if the
    // signal comes again.
    if (!_responseData && status.isValid() && status.toInt() == 200
        && mediaType.compare("text/html", Qt::CaseInsensitive) == 0)
        _responseData = QByteArray();
}

void BackendModel::didReceiveData()
{
    // Without a reply buffer the bytes are dropped, but they count against the limit too, so a
    // rejected reply cannot run on for ever.
    const QByteArray chunk = m_reply->readAll();
    // Counted before the chunk is kept: a reply of exactly kMaxReplyBytes passes, and one byte
    // more is refused.
    m_receivedBytes += chunk.size();
    if (m_receivedBytes > ServiceRequest::kMaxReplyBytes) {
        Log::write("The reply to send_recording is larger than %d bytes; it is refused.",
                   ServiceRequest::kMaxReplyBytes);
        finish(std::nullopt);
        return;
    }
    if (_responseData)
        _responseData->append(chunk);
}

void BackendModel::didFinish()
{
    // Covers network errors and timeouts as well as a reply that ended without ever getting a
    // buffer.
    if (m_reply->error() != QNetworkReply::NoError || !_responseData) {
        finish(std::nullopt);
        return;
    }
    // Collects bytes still unread when finished arrives. They may exceed the limit, in which case
    // finish has already run and m_reply is null, so the outcome must not be announced twice.
    didReceiveData();
    if (!m_reply)
        return;
    // The body is parsed before finish is entered, because finish discards the buffer.
    finish(replyFromBody(*_responseData));
}

// Accepts only a dictionary whose api_call is a string equal to the call's name. A parse error is
// logged, but the checks on root decide the result.
std::optional<QVariantMap> BackendModel::replyFromBody(const QByteArray& body)
{
    QString error;
    const QVariant root = PropertyList::parse(body, &error);
    if (!error.isEmpty())
        Log::line(error);
    const QVariantMap reply = root.toMap();
    const QVariant apiCall = reply.value(QStringLiteral("api_call"));
    if (root.typeId() != QMetaType::QVariantMap || apiCall.typeId() != QMetaType::QString
        || apiCall.toString() != kCall)
        return std::nullopt;
    return reply;
}

// Needs a current reply. m_reply is cleared before the notification is queued, so an observer that
// hears of this outcome can send again.
void BackendModel::finish(std::optional<QVariantMap> reply)
{
    QNetworkReply* done = m_reply;
    m_reply = nullptr;
    _responseData.reset();
    // Without this, the abort below would emit finished and enter didFinish while m_reply is null.
    done->disconnect(this);
    if (done->isRunning())
        done->abort();
    // finish runs inside one of the reply's own signals, so deleting it directly would destroy the
    // sender during its emission.
    done->deleteLater();
    postLater(std::move(reply));
}

void BackendModel::postLater(std::optional<QVariantMap> reply)
{
    // Queued even on the same thread, so observers hear of a failure only after the send call has
    // returned. If this object is destroyed first, Qt drops the queued call.
    QMetaObject::invokeMethod(
        this,
        [this, reply = std::move(reply)] {
            if (reply)
                NotificationCenter::defaultCenter().post(kSendRecordingNotification, this, *reply);
            else
                NotificationCenter::defaultCenter().post(kSendRecordingNotification, this);
        },
        Qt::QueuedConnection);
}
