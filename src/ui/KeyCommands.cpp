/*
 * Holds a screen's key bindings as a list of closures and runs them on request. The add methods
 * append to the list, and run() tries the entries for a key in the order they were added until one
 * reports that it acted. Targets are held by QPointer, so a binding may outlive its widget and
 * then simply declines. Tab order and the list are kept apart from the bindings, for moveFocus()
 * and for callers of list().
 */
#include "ui/KeyCommands.h"

#include "ui/ButtonPress.h"
#include "ui/PickerView.h"
#include "ui/PickerWheel.h"
#include "ui/Slider.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

#include <QKeyEvent>

#include <algorithm>

namespace ui {

void KeyCommands::add(QKeyCombination key, const QList<QObject*>& buttons)
{
    QList<QPointer<QObject>> targets;
    for (QObject* b : buttons)
        targets.append(b);
    m_bindings.push_back({ key, [targets](QWidget* window) {
                              // The first button that accepts the press ends the search. False
                              // means none did, which lets run() go on to a later binding of the
                              // same key.
                              for (const auto& target : targets) {
                                  if (target && ButtonPress::press(target, window))
                                      return true;
                              }
                              return false;
                          } });
}

void KeyCommands::addSlide(QKeyCombination key, Slider* slider, std::function<float()> step)
{
    QPointer<Slider> guard(slider);
    m_bindings.push_back({ key, [guard, step = std::move(step)](QWidget*) {
                              if (!guard || !ButtonPress::canPress(guard))
                                  return false;
                              const float range = guard->maximumValue() - guard->minimumValue();
                              // The step is a part of the range, not a value: on a slider from 0
                              // to 200 standing at 190, a step of 0.1 gives 210, which is clamped
                              // to 200.
                              const float to = std::clamp(guard->value() + step() * range,
                                  guard->minimumValue(), guard->maximumValue());
                              guard->slide(to);
                              return true;
                          } });
}

void KeyCommands::addTurn(QKeyCombination key, PickerView* picker, int component, int rows)
{
    QPointer<PickerView> guard(picker);
    m_bindings.push_back({ key, [guard, component, rows](QWidget*) {
                              PickerWheel* wheel = guard ? guard->wheel(component) : nullptr;
                              if (!wheel || !ButtonPress::canPress(wheel))
                                  return false;
                              wheel->turnBy(rows);
                              return true;
                          } });
}

void KeyCommands::setTabOrder(const QList<TextField*>& fields)
{
    m_tabOrder.clear();
    for (TextField* f : fields)
        m_tabOrder.append(f);
}

void KeyCommands::setList(TableView* list)
{
    m_list = list;
}

TableView* KeyCommands::list() const
{
    // setList() takes a TableView and nothing else fills m_list, so the downcast holds. A deleted
    // list comes back as null.
    return static_cast<TableView*>(m_list.data());
}

bool KeyCommands::binds(QKeyCombination key) const
{
    return std::any_of(
        m_bindings.begin(), m_bindings.end(), [key](const Binding& b) { return b.key == key; });
}

bool KeyCommands::run(QKeyCombination key, QWidget* window) const
{
    bool bound = false;
    for (const Binding& b : m_bindings) {
        if (b.key != key)
            continue;
        // A bound key counts as handled even when no binding could act, so that KeyRouter does not
        // pass it on to the list or the focused widget.
        bound = true;
        if (b.run(window))
            break;
    }
    return bound;
}

bool KeyCommands::moveFocus(bool forward) const
{
    QList<TextField*> fields;
    for (const auto& f : m_tabOrder) {
        if (f)
            fields.append(f);
    }
    if (fields.isEmpty())
        return false;
    const auto count = fields.size();
    const auto current = fields.indexOf(TextField::firstResponder());
    for (qsizetype step = 1; step <= count; ++step) {
        qsizetype i;
        if (current < 0)
            i = forward ? step - 1 : count - step;
        else
            i = ((current + (forward ? step : -step)) % count + count) % count;
        // Back at the field being edited after a full circle: no other field could take the
        // keyboard, so it stays where it is.
        if (i == current)
            break;
        if (ButtonPress::press(fields[i]))
            return true;
    }
    return true;
}

QKeyCombination KeyCommands::combination(const QKeyEvent* event)
{
    Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    int key = event->key();
    if (key == Qt::Key_Enter)
        key = Qt::Key_Return;
    // Shift+Tab may arrive as Tab with Shift or as Backtab, with or without Shift. Both become
    // plain Backtab, so one comparison matches them.
    if (key == Qt::Key_Tab && (modifiers & Qt::ShiftModifier))
        key = Qt::Key_Backtab;
    if (key == Qt::Key_Backtab)
        modifiers &= ~Qt::ShiftModifier;
    return QKeyCombination(modifiers, Qt::Key(key));
}

} // namespace ui
