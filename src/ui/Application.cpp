/*
 * Implements the single application object, created on first use; URLs go to the installed handler
 * if there is one, otherwise to the desktop.
 */
#include "ui/Application.h"

#include "platform/NotificationCenter.h"
#include "ui/StatusBar.h"
#include "ui/Window.h"

#include <QDesktopServices>

namespace ui {

Application& Application::sharedApplication()
{
    static Application application;
    return application;
}

void Application::notifyWillTerminate()
{
    NotificationCenter::defaultCenter().post(kApplicationWillTerminateNotification, this);
}

bool Application::openURL(const QUrl& url)
{
    if (m_openURL)
        return m_openURL(url);
    return QDesktopServices::openUrl(url);
}

void Application::setOpenURLHandler(std::function<bool(const QUrl&)> handler)
{
    m_openURL = std::move(handler);
}

void Application::setStatusBarStyle(StatusBarStyle style)
{
    m_statusBarStyle = style;
    // The style is remembered even without a key window; otherwise just that window's bar is
    // restyled.
    if (Window* w = Window::keyWindow()) {
        w->statusBar()->setStyle(style);
    }
}

} // namespace ui
