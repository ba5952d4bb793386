#pragma once

#include <QObject>
#include <QUrl>

#include <functional>

namespace ui {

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

private:
    Application() = default;
    std::function<bool(const QUrl&)> m_openURL;
    StatusBarStyle m_statusBarStyle = StatusBarStyle::Default;
};

} // namespace ui
