/*
 * Turns a key or other indirect request into a tap on a widget, provided a finger could make that
 * tap now. Both press() overloads end in the same canPress() check; a bar button item is first
 * resolved to a widget by buttonFor().
 */
#include "ui/ButtonPress.h"

#include "ui/BarButton.h"
#include "ui/BarButtonItem.h"
#include "ui/TextField.h"
#include "ui/TouchSimulator.h"
#include "ui/UserInteraction.h"

#include <QWidget>

namespace ui {

bool ButtonPress::canPress(const QWidget* button)
{
    if (!button || !button->isVisible() || !button->isEnabled() || !UserInteraction::isEnabled(button))
        return false;
    auto* widget = const_cast<QWidget*>(button);
    const QWidget* hit = TouchSimulator::hitTest(widget, widget->rect().center());
    // The hit may be a child lying on the button's centre, which counts as the button itself.
    return hit == button || button->isAncestorOf(hit);
}

bool ButtonPress::press(QWidget* button)
{
    if (!canPress(button))
        return false;
    if (auto* field = qobject_cast<TextField*>(button)) {
        // Reached from a key, a field takes the keyboard with its text selected, ready to be typed over.
        if (!field->becomeFirstResponder())
            return false;
        field->selectAll();
        return true;
    }
    TouchSimulator::tap(button);
    return true;
}

BarButton* ButtonPress::buttonFor(const BarButtonItem* item, const QWidget* window)
{
    if (!item || !window)
        return nullptr;
    BarButton* found = nullptr;
    for (BarButton* button : window->findChildren<BarButton*>()) {
        if (button->item() != item)
            continue;
        if (canPress(button))
            return button;
        // The first visible match is kept in case no button for the item can be pressed. A caller
        // may thus receive a covered or disabled button, which press() then refuses.
        if (!found && button->isVisible())
            found = button;
    }
    return found;
}

bool ButtonPress::press(QObject* target, const QWidget* window)
{
    if (auto* item = qobject_cast<BarButtonItem*>(target))
        return press(buttonFor(item, window));
    if (target && target->isWidgetType())
        return press(static_cast<QWidget*>(target));
    return false;
}

} // namespace ui
