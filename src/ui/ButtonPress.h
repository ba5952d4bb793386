#pragma once

class QObject;
class QWidget;

namespace ui {

class BarButton;
class BarButtonItem;

// What a key or a screen reader does to a button: the tap a finger would make on its centre, made
// only while a finger could make it. The button must be enabled, take touches (not faded out, not
// in a view that ignores them) and lie on top at its centre (no alert, sheet or picker over it).
// So a key never does what its button could not do at that moment.
class ButtonPress {
public:
    static bool canPress(const QWidget* button);
    // Taps it when it can be pressed; a text field begins editing. False when it could not.
    static bool press(QWidget* button);
    // The button showing the item in a bar on top in that window, or null.
    static BarButton* buttonFor(const BarButtonItem* item, const QWidget* window);
    // A widget, or a bar button item through the button showing it.
    static bool press(QObject* target, const QWidget* window);
};

} // namespace ui
