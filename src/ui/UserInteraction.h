#pragma once

class QWidget;

namespace ui {

// A view that does not take touches: presses, drags, wheel turns and keys aimed at it or at any
// view inside it are dropped, while it still looks as it did (unlike a disabled widget, which
// greys out). A navigation bar during a sync and a form while it is sending use it.
class UserInteraction {
public:
    static void setEnabled(QWidget* widget, bool enabled);
    // False when the widget or one of its ancestors does not take touches.
    static bool isEnabled(const QWidget* widget);
};

} // namespace ui
