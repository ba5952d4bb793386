#pragma once

#include <QKeyCombination>
#include <QList>
#include <QPointer>

#include <functional>
#include <vector>

class QKeyEvent;
class QWidget;

namespace ui {

class PickerView;
class Slider;
class TableView;
class TextField;

// The keys of one screen. Each key presses one of the screen's buttons (ButtonPress: only as a tap
// could, at that moment), or slides its scrubber as a finger on the thumb would; Tab and Shift+Tab
// go through the fields of a form, in the order given; a picker's column turns as the mouse wheel
// turns it; Up, Down, Enter and Delete work the list given (TableKeys). A slider, a picker or a
// field, like a button, answers only while a finger could reach it. The keys every screen shares
// (Escape, the alerts' keys) are KeyRouter's.
class KeyCommands {
public:
    // `key` presses the first of `buttons` that can be pressed now: widgets (a text field begins
    // editing) or bar button items. A later binding of the same key comes after.
    void add(QKeyCombination key, const QList<QObject*>& buttons);
    // `key` slides the slider by step() (part of its range) from where it is, within its range.
    void addSlide(QKeyCombination key, Slider* slider, std::function<float()> step);
    // `key` turns a component of the picker by that many rows, as the mouse wheel does.
    void addTurn(QKeyCombination key, PickerView* picker, int component, int rows);
    void setTabOrder(const QList<TextField*>& fields);
    void setList(TableView* list);
    TableView* list() const;

    bool binds(QKeyCombination key) const;
    // Runs what the key is bound to; false when it is bound to nothing. `window` is where the
    // screen shows.
    bool run(QKeyCombination key, QWidget* window) const;
    // Hands the keyboard to the next (or previous) field of the form that can take it, after the
    // one editing now, or the first (last) one; false when the screen has no form.
    bool moveFocus(bool forward) const;

    // A key event as the bindings see it: keypad Enter is Enter, Shift+Tab is Backtab.
    static QKeyCombination combination(const QKeyEvent* event);

private:
    struct Binding {
        QKeyCombination key;
        std::function<bool(QWidget* window)> run;
    };
    std::vector<Binding> m_bindings;
    QList<QPointer<TextField>> m_tabOrder;
    QPointer<QWidget> m_list;
};

} // namespace ui
