#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

namespace ui {

// Posted by the application object as the application ends, before anything is saved.
inline const QString kApplicationWillTerminateNotification
    = QStringLiteral("UIApplicationWillTerminateNotification");

// The application object: opens URLs with the desktop's handler (a test can take them instead)
// and sets the status bar's look.
class Application : public QObject {
    Q_OBJECT
public:
    static Application& sharedApplication();

    bool openURL(const QUrl& url);
    // Replaces the desktop's handler; an empty function restores it.
    void setOpenURLHandler(std::function<bool(const QUrl&)> handler);

    enum class StatusBarStyle { Default, BlackOpaque, BlackTranslucent };
    void setStatusBarStyle(StatusBarStyle style);
    StatusBarStyle statusBarStyle() const { return m_statusBarStyle; }

    // Posts kApplicationWillTerminateNotification, on the calling thread.
    void notifyWillTerminate();

private:
    Application() = default;
    std::function<bool(const QUrl&)> m_openURL;
    StatusBarStyle m_statusBarStyle = StatusBarStyle::Default;
};

} // namespace ui
