#pragma once

#include <functional>

class QWidget;

namespace ui {

// The opacity of a view. A view that is (nearly) fully transparent no longer takes touches, so a
// button faded out is as good as hidden while it keeps its place.
class ViewAlpha {
public:
    static void set(QWidget* widget, double alpha);
    static double get(const QWidget* widget);
    // Faded out so far that it takes no touches: as good as hidden.
    static bool isTransparent(const QWidget* widget);
    // Fades to alpha over the given time (instant in tests).
    static void animate(QWidget* widget, double alpha, double seconds, std::function<void()> finished = {});
};

} // namespace ui
