#pragma once

#include <QFont>

namespace ui {

// The system font at a size in points (one point is one pixel of the 320 x 480 screen).
class Font {
public:
    static QFont systemFontOfSize(double size);
    static QFont boldSystemFontOfSize(double size);
    static QString systemFamily();
};

} // namespace ui
