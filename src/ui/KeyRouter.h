#pragma once

namespace ui {

// Where the keys typed into a phone window go. One filter for the whole application takes each
// key press where it first arrives (the desktop window that shows a zoomed screen, or the focused
// view of a bare phone window) and:
// - while an alert or a sheet is open over the window, hands every key to the topmost one;
// - leaves to the text field that is editing the keys that type and edit (letters, Space, Delete,
//   Backspace, the arrows, Enter, the Ctrl keys of a field): Tab and the Ctrl keys the screen
//   binds pass it by, and Escape ends the edit;
// - gives Tab and Shift+Tab to the form of the screen on top and the other keys to that screen's
//   KeyCommands, then to its list (TableKeys);
// - makes Escape go back on a pushed screen and cancel a modal one, by its bar's back button or
//   else a left button titled "Cancel", only as those buttons can be pressed.
// A held key presses once: only the arrows and Tab go on with the keyboard's repeats (and, in a
// field, every key the field takes). A key none of these wants goes on to the widget it was sent to,
// unless that lies hidden under another screen. A field still editing there takes no keys either.
class KeyRouter {
public:
    // Once per application; the first phone window does it.
    static void install();
};

} // namespace ui
