#pragma once

#include <QMutex>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

struct Notification
{
    QString name;
    const void* object = nullptr;
    QVariantMap userInfo;
    bool hasUserInfo = false;
};

// Named notifications, delivered synchronously on the posting thread to every observer registered
// for the name at the moment of posting. An observer removed while a post is under way is not called
// after its removal. Registration and posting are safe from any thread.
class NotificationCenter
{
public:
    using Callback = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    void addObserver(const void* observer, const QString& name, Callback callback);
    void removeObserver(const void* observer);
    void removeObserver(const void* observer, const QString& name);

    void post(const QString& name, const void* object = nullptr);
    void post(const QString& name, const void* object, const QVariantMap& userInfo);

    int observerCount(const QString& name) const;

private:
    struct Entry
    {
        const void* observer;
        QString name;
        Callback callback;
        bool alive = true;
    };
    void deliver(const Notification& notification);

    mutable QMutex m_mutex;
    std::vector<std::shared_ptr<Entry>> m_entries;
};
