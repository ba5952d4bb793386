/*
 * Embeds the phone window in a graphics scene and zooms by scaling the view, so the window's own
 * layout does not change. Keys come in through zoomTo() and drags through resizeEvent(); both set
 * the zoom with apply() and then store it. The zoom must be applied before the window is resized
 * to it, because resizeEvent() tells its own sizes from the user's by comparing with m_zoom.
 */
#include "ui/WindowView.h"

#include "platform/UserDefaults.h"
#include "ui/Window.h"
#include "ui/WindowZoom.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QResizeEvent>
#include <QShortcut>

#include <algorithm>

namespace ui {

WindowView::WindowView(Window* window)
    : m_zoom(WindowZoom::load(UserDefaults::standardUserDefaults()))
{
    auto* scene = new QGraphicsScene(Window::kScreen, this);
    m_proxy = scene->addWidget(window);
    setScene(scene);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setBackgroundBrush(Qt::black);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    setWindowTitle(window->windowTitle());
    setMinimumSize(WindowZoom::windowSize(WindowZoom::kSmallest));

    // Each resize restarts the timer, so the file is written 300 ms after the last one.
    m_write.setSingleShot(true);
    m_write.setInterval(300);
    connect(&m_write, &QTimer::timeout, this, [] { UserDefaults::standardUserDefaults().synchronize(); });

    addKeys({ QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal) }, WindowZoom::larger);
    addKeys({ QKeySequence::ZoomOut }, WindowZoom::smaller);
    addKeys({ QKeySequence(Qt::CTRL | Qt::Key_0) }, [](double) { return WindowZoom::kNormal; });

    apply(m_zoom);
    resize(WindowZoom::windowSize(m_zoom));
}

WindowView::~WindowView()
{
    // The timer dies with the view, so a write still waiting is done now.
    if (m_write.isActive())
        UserDefaults::standardUserDefaults().synchronize();
    // The window is not ours to delete.
    m_proxy->setWidget(nullptr);
}

Window* WindowView::screenWindow() const
{
    return qobject_cast<Window*>(m_proxy->widget());
}

void WindowView::addKeys(const QList<QKeySequence>& keys, const std::function<double(double)>& zoomFor)
{
    for (const QKeySequence& key : keys) {
        auto* shortcut = new QShortcut(key, this);
        // Reads m_zoom when the key is pressed, so repeated presses go on from the current zoom.
        connect(shortcut, &QShortcut::activated, this, [this, zoomFor] { zoomTo(zoomFor(m_zoom)); });
    }
}

void WindowView::zoomTo(double zoom)
{
    // A maximised window keeps its size, so the screen can grow only as far as it fits.
    const bool sized = !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
    // In a maximised 800 x 600 window the height allows 1.25, so a step up to 1.5 is held at 1.25.
    if (!sized)
        zoom = std::min(zoom, WindowZoom::fitting(size()));
    apply(zoom);
    // The store below writes at once, which makes a waiting write needless.
    m_write.stop();
    WindowZoom::store(UserDefaults::standardUserDefaults(), m_zoom, true);
    if (sized)
        resize(WindowZoom::windowSize(m_zoom));
}

void WindowView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    // The size the zoom asked for keeps it; any other is the user's, and sets the zoom that fits.
    if (event->size() == WindowZoom::windowSize(m_zoom))
        return;
    apply(WindowZoom::fitting(event->size()));
    WindowZoom::store(UserDefaults::standardUserDefaults(), m_zoom, false);
    m_write.start();
}

void WindowView::apply(double zoom)
{
    // Callers store m_zoom afterwards, and so the clamped value. The transform replaces the
    // previous one, so zooms do not multiply.
    m_zoom = WindowZoom::clamped(zoom);
    setTransform(QTransform::fromScale(m_zoom, m_zoom));
}

} // namespace ui
