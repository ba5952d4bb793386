#pragma once

#include "ui/Window.h"
#include "ui/WindowView.h"

#include <QKeyCombination>
#include <QList>
#include <QTest>

// A key typed on the keyboard while the phone window has it: the key arrives where the desktop
// sends it, at the focused view of the top-level window (the zoomable view showing the phone
// window, or the bare window), else at that window itself.
inline void typeKey(ui::Window* window, QKeyCombination key)
{
    QWidget* top = window->view() ? static_cast<QWidget*>(window->view()) : window;
    QWidget* to = top->focusWidget() ? top->focusWidget() : top;
    QTest::keyClick(to, key.key(), key.keyboardModifiers());
}

inline void typeKeys(ui::Window* window, const QList<QKeyCombination>& keys)
{
    for (QKeyCombination key : keys)
        typeKey(window, key);
}
