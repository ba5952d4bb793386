#pragma once

#include <QByteArray>
#include <QRect>
#include <QVariant>

#include <functional>

class QObject;
class QWidget;

namespace ui {

// Property animations of the screens (frames sliding, fades, the slider thumb). Tests make every
// animation instant: the end value is set and the completion runs before the call returns.
class Animation {
public:
    static void setInstant(bool instant);
    static bool isInstant();

    // Animates `property` of target from its current value to `end`. A running animation of the
    // same property on the same object is finished first (its value jumps to its end), as a new
    // animation of a view's frame replaces the running one.
    static void animate(QObject* target, const QByteArray& property, const QVariant& end, double seconds,
        std::function<void()> finished = {});
    static void setFrame(
        QWidget* widget, const QRect& frame, double seconds, std::function<void()> finished = {});

    // Stops the animations running on target, leaving each property at its end value; their
    // completions do not run.
    static void cancel(QObject* target);
    static bool isAnimating(QObject* target);
};

} // namespace ui
