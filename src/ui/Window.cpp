/*
 * Stacks the parts of the phone's screen and keeps track of the key window. From the bottom up lie
 * the root view, modal views, the status bar and the overlays, and raiseOverlays() restores the
 * top of that order after a view is added below it. Set the root controller before
 * makeKeyAndVisible(), since that call makes it appear; setting it later shows its view but runs
 * no appearance hooks.
 */
#include "ui/Window.h"

#include "ui/Accessibility.h"
#include "ui/Application.h"
#include "ui/KeyRouter.h"
#include "ui/Keyboard.h"
#include "ui/StatusBar.h"
#include "ui/ViewController.h"
#include "ui/WindowView.h"

#include <QPalette>

namespace ui {

namespace {
// Becomes null when the window is destroyed; the next one constructed then takes its place.
QPointer<Window> g_keyWindow;
bool g_zoomable = false;
} // namespace

Window::Window(QWidget* parent)
    : QWidget(parent)
    , m_statusBar(new StatusBar(this))
{
    setFixedSize(kScreen.size());
    setWindowTitle(QStringLiteral("Murmur"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    m_statusBar->setGeometry(0, 0, kScreen.width(), StatusBar::kHeight);
    m_statusBar->setStyle(Application::sharedApplication().statusBarStyle());
    // The keyboard source must be listening before the first field edits.
    Keyboard::instance();
    KeyRouter::install();
    Accessibility::install();
    if (!g_keyWindow)
        g_keyWindow = this;
}

Window::~Window()
{
    if (m_view) {
        // Hidden first, so that it does not come up on its own once the view lets it go.
        hide();
        m_view.reset();
    }
}

void Window::setZoomable(bool zoomable)
{
    g_zoomable = zoomable;
}

Window* Window::keyWindow()
{
    return g_keyWindow;
}

Window* Window::forWidget(const QWidget* widget)
{
    return widget ? qobject_cast<Window*>(widget->window()) : nullptr;
}

void Window::setRootViewController(ViewController* controller)
{
    // The old root's view is hidden, not deleted, and is not loaded just to be hidden.
    if (m_root && m_root->isViewLoaded())
        m_root->view()->hide();
    m_root = controller;
    if (!controller)
        return;
    QWidget* v = controller->view();
    v->setParent(this);
    v->setGeometry(kApplicationFrame);
    v->show();
    v->lower();
    raiseOverlays();
}

void Window::makeKeyAndVisible()
{
    g_keyWindow = this;
    // Checked before show(), because a WindowView takes a hidden top-level window; one already
    // visible or inside a parent stays bare.
    if (g_zoomable && !m_view && isWindow() && !isVisible())
        m_view = std::make_unique<WindowView>(this);
    show();
    if (m_view)
        m_view->show();
    if (m_root) {
        // Begin and end run back to back, so the root has appeared on return. Calling again while
        // it is appeared does nothing to it.
        m_root->beginAppearanceTransition(true, false);
        m_root->endAppearanceTransition();
    }
}

void Window::addModalView(QWidget* view)
{
    view->setParent(this);
    view->setGeometry(kApplicationFrame);
    view->show();
    view->raise();
    raiseOverlays();
}

void Window::addOverlay(QWidget* overlay)
{
    overlay->setParent(this);
    // Covers all 480 points, status bar included, where a modal view starts below it.
    overlay->setGeometry(rect());
    m_overlays.append(overlay);
    overlay->show();
    overlay->raise();
}

void Window::raiseOverlays()
{
    m_statusBar->raise();
    // Destroyed overlays leave null pointers, which must go before the loop. The rest are raised
    // in the order added, so the newest ends on top.
    m_overlays.removeAll(nullptr);
    for (const auto& o : m_overlays)
        o->raise();
}

} // namespace ui
