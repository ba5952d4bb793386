#pragma once

#include <QPixmap>
#include <QString>

namespace ui {

// The application's pictures by file name ("needle.png"), from the compiled-in artwork
// (":/images/<name>"). A name with no picture gives a null pixmap and one log line.
class Image {
public:
    static QPixmap named(const QString& name);
    static bool exists(const QString& name);
    static QString resourcePath(const QString& name);
};

} // namespace ui
