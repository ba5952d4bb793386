#pragma once

#include <QGraphicsView>
#include <QTimer>

#include <functional>

class QGraphicsProxyWidget;

namespace ui {

class Window;

// The desktop window that shows the phone screen at a zoom (WindowZoom): the screen keeps its
// layout of 320 x 480 points and is drawn with the display's device pixel ratio times the zoom
// device pixels per point, text, shapes and artwork alike. Ctrl+Plus (or Ctrl+=), Ctrl+Minus and
// Ctrl+0 zoom in, out and back to 100%, and size the window to the zoom; resizing the window by
// hand sets the zoom that fits it, the screen centred on black. The zoom starts as the user
// defaults keep it and is kept there at each change.
class WindowView : public QGraphicsView {
    Q_OBJECT
public:
    // Shows `window`, which must be a hidden top-level widget; it stays the window's owner's.
    explicit WindowView(Window* window);
    ~WindowView() override;

    double zoom() const { return m_zoom; }
    // Device pixels per point of the screen.
    double scale() const { return devicePixelRatioF() * m_zoom; }

    // As the keys do.
    void zoomTo(double zoom);
    // The phone window it shows.
    Window* screenWindow() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void apply(double zoom);
    void addKeys(const QList<QKeySequence>& keys, const std::function<double(double)>& zoomFor);

    QGraphicsProxyWidget* m_proxy;
    double m_zoom;
    // A window dragged larger passes through many sizes; the defaults file is written once it rests.
    QTimer m_write;
};

} // namespace ui
