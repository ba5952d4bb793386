#pragma once

#include "ui/Window.h"
#include "ui/WindowView.h"

#include <QApplication>
#include <QKeyCombination>
#include <QKeyEvent>
#include <QList>
#include <QTest>

// A key typed on the keyboard while the phone window has it: the key arrives where the desktop
// sends it, at the focused view of the top-level window (the zoomable view showing the phone
// window, or the bare window), else at that window itself.
inline QWidget* keyReceiver(ui::Window* window)
{
    QWidget* top = window->view() ? static_cast<QWidget*>(window->view()) : window;
    return top->focusWidget() ? top->focusWidget() : top;
}

inline void typeKey(ui::Window* window, QKeyCombination key)
{
    QTest::keyClick(keyReceiver(window), key.key(), key.keyboardModifiers());
}

// A key held down: its press, then the presses the keyboard repeats while it stays down, each sent
// where the keyboard is at that moment, then its release.
inline void holdKey(ui::Window* window, QKeyCombination key, int repeats)
{
    const int code = key.key();
    const bool printable = code >= Qt::Key_Space && code <= Qt::Key_AsciiTilde
        && !(key.keyboardModifiers() & Qt::ControlModifier);
    const QString text = printable ? QString(QChar(code)).toLower() : QString();
    for (int i = 0; i <= repeats; ++i) {
        QKeyEvent press(QEvent::KeyPress, code, key.keyboardModifiers(), text, i > 0);
        QApplication::sendEvent(keyReceiver(window), &press);
    }
    QKeyEvent release(QEvent::KeyRelease, code, key.keyboardModifiers(), text);
    QApplication::sendEvent(keyReceiver(window), &release);
}

inline void typeKeys(ui::Window* window, const QList<QKeyCombination>& keys)
{
    for (QKeyCombination key : keys)
        typeKey(window, key);
}
