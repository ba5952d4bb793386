/*
 * Uploads the stored launch/close log from a worker thread and removes what the service has
 * acknowledged. start() creates the thread, which runs processUsageStats() and, if there are
 * entries, waits in exchange() on a local event loop. stop() breaks that wait from outside and
 * joins the thread. The thread reads the endpoint and time-out from the object without a lock, so
 * set the time-out before start().
 */
#include "sharing/UsageStatsUploader.h"

#include "platform/BuildSettings.h"
#include "platform/Device.h"
#include "platform/UserDefaults.h"
#include "sharing/LaunchCloseLog.h"
#include "sharing/MultipartBody.h"
#include "sharing/ServiceRequest.h"

#include <QDateTime>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThread>

UsageStatsUploader::UsageStatsUploader(QObject* parent)
    : UsageStatsUploader(QUrl(BuildSettings::serviceEndpoint()), parent)
{
}

UsageStatsUploader::UsageStatsUploader(const QUrl& endpoint, QObject* parent)
    : QObject(parent)
    , m_endpoint(endpoint)
{
}

UsageStatsUploader::~UsageStatsUploader()
{
    // The thread uses this object's members, so it must have ended before they are destroyed.
    stop();
}

void UsageStatsUploader::start()
{
    // m_thread is not reset after a run, which is what limits the object to one upload.
    if (m_thread)
        return;
    m_thread.reset(QThread::create([this] { processUsageStats(); }));
    m_thread->setObjectName(QStringLiteral("usage upload"));
    connect(m_thread.get(), &QThread::finished, this, &UsageStatsUploader::finished);
    m_thread->start();
}

void UsageStatsUploader::stop()
{
    if (!m_thread)
        return;
    // Set before quit(), so that exchange() can skip its wait if it has not reached it yet.
    m_thread->requestInterruption();
    // Ends every event loop of the thread, the exchange's included, and any it starts later.
    m_thread->quit();
    m_thread->wait();
}

void UsageStatsUploader::processUsageStats()
{
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    // Stored ahead of the empty-log return, so the launch time is recorded even when there is
    // nothing to send.
    LaunchCloseLog::setLastLaunchTime(defaults, QDateTime::currentDateTime());
    defaults.synchronize();

    const QVariantList entries = defaults.arrayForKey(QStringLiteral("launchCloseArray"));
    if (entries.isEmpty())
        return;

    MultipartBody body;
    body.addField(QStringLiteral("function"), QStringLiteral("log_usage_info"));
    body.addField(QStringLiteral("unique_id"), Device::uniqueIdentifier());
    body.addField(QStringLiteral("usage_info"), LaunchCloseLog::usageText(entries));

    const std::optional<QByteArray> reply = exchange(body.body());
    if (reply && QString::fromUtf8(*reply) == QLatin1String("OK")) {
        // Names the entries that were sent instead of clearing the key, so that any added during
        // the exchange can stay.
        LaunchCloseLog::removeEntries(defaults, entries);
        defaults.synchronize();
    }
}

std::optional<QByteArray> UsageStatsUploader::exchange(const QByteArray& body)
{
    // Created here so that it belongs to the worker thread, and declared before the reply so that
    // the reply, its child, is deleted first.
    QNetworkAccessManager manager;
    QNetworkRequest request = ServiceRequest::make(m_endpoint, body);
    request.setTransferTimeout(m_transferTimeoutMs);
    std::unique_ptr<QNetworkReply> reply(manager.post(request, body));

    QEventLoop loop;
    bool tooLarge = false;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
        // Nothing is read until the end, so the bytes available are the whole body received so
        // far.
        if (reply->bytesAvailable() > ServiceRequest::kMaxReplyBytes) {
            tooLarge = true;
            loop.quit();
        }
    });
    if (!QThread::currentThread()->isInterruptionRequested())
        loop.exec();

    // The flag is tested too because an oversized reply may already have finished.
    if (!reply->isFinished() || tooLarge) {
        reply->abort();
        return std::nullopt;
    }
    // Only the body decides: a reply with an error status still carries a whole one, while a
    // transfer that broke off (time-out, closed connection, TLS failure) has none.
    const QNetworkReply::NetworkError error = reply->error();
    // Qt numbers connection-level errors below the proxy ones: a time-out (4 or 5) counts as
    // broken off, while a 404 (203) passes and its body is read.
    const bool brokeOff
        = error != QNetworkReply::NoError && error < QNetworkReply::ProxyConnectionRefusedError;
    // A refused proxy connection gets past the range test but has no HTTP status.
    if (brokeOff || !reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        return std::nullopt;
    return reply->readAll();
}
