#pragma once

#include <QPixmap>
#include <QString>

class QPainter;

namespace ui {

// The application's pictures by file name ("needle.png"), drawn from our SVG drawing of the same
// base name in the compiled-in artwork (":/images/needle.svg"). A picture is drawn for the scale it
// is shown at, so that it stays sharp on a dense display and in a zoomed window. A name with no
// drawing gives a null pixmap and one log line.
class Image {
public:
    // One pixel per point: the drawing's own size.
    static QPixmap named(const QString& name);
    // Drawn with `scale` pixels per point; its device-independent size is still the drawing's own.
    static QPixmap named(const QString& name, qreal scale);
    // Device pixels per point of what `painter` draws on: the display's pixel ratio times every
    // scaling on the way (a zoomed window's).
    static qreal scaleOf(const QPainter& painter);
    static bool exists(const QString& name);
};

} // namespace ui
