#pragma once

#include <QByteArray>
#include <QObject>
#include <QUrl>

#include <optional>
#include <memory>

class QThread;

// The usage upload ("log_usage_info", processUsageStats): on a thread of its own, stores the
// start of this run under "lastLaunchTime", then sends the launch/close log with a blocking
// exchange and clears the entries it sent when the reply is exactly "OK". It touches only the user
// defaults; nothing is shown or logged, and any other outcome keeps the log for the next launch.
class UsageStatsUploader : public QObject
{
    Q_OBJECT
public:
    // Without progress for this long, the exchange counts as failed, so a service that never
    // answers cannot hold the thread (the figure is the usual default of blocking URL loads).
    static constexpr int kTransferTimeoutMs = 60000;

    explicit UsageStatsUploader(QObject* parent = nullptr);
    // Talks to the given endpoint instead of BuildSettings::serviceEndpoint().
    explicit UsageStatsUploader(const QUrl& endpoint, QObject* parent = nullptr);
    // Calls stop().
    ~UsageStatsUploader() override;

    void setTransferTimeout(int milliseconds) { m_transferTimeoutMs = milliseconds; }

    // Runs processUsageStats on a new thread and returns at once; once per object.
    void start();
    // Ends an exchange under way as a failed one (the log stays) and waits for the thread.
    void stop();

Q_SIGNALS:
    // The upload is over, whatever its outcome (delivered on this object's thread).
    void finished();

private:
    void processUsageStats();
    // The reply body, or nothing when the exchange failed, was stopped or its body was too large.
    std::optional<QByteArray> exchange(const QByteArray& body);

    QUrl m_endpoint;
    int m_transferTimeoutMs = kTransferTimeoutMs;
    std::unique_ptr<QThread> m_thread;
};
