#pragma once

#include "library/TouchTableView.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"

#include <QPointer>

#include <functional>

namespace ui {
class ViewController;
}

// Keeps a row being renamed in place in sight above an on-screen keyboard: the screen's view loses
// 172 points of height while the keyboard shows, and the edited row is scrolled into what is left.
// The view shrinks once however many ask (the keyboard's notice and the screen's own ask come in
// either order) and gets the points back when the keyboard hides or the edit ends, whether or not
// a keyboard says it hides.
class KeyboardViewMove {
public:
    static constexpr int kShift = 172;

    // The screen whose view moves, and its table and the cell and field of the edit under way
    // (null while there is none), as the screen keeps them.
    KeyboardViewMove(ui::ViewController& screen, const QPointer<TouchTableView>& table,
        const QPointer<ui::TableViewCell>& editedCell, const QPointer<ui::TextField>& editedField);
    ~KeyboardViewMove();
    KeyboardViewMove(const KeyboardViewMove&) = delete;
    KeyboardViewMove& operator=(const KeyboardViewMove&) = delete;

    // While the screen shows: the keyboard's notices and the end of the edit move the view.
    void startObserving();
    void stopObserving();

    // Whether the keyboard's notice has moved the view up (isMovedUp).
    bool isMovedUp() const { return m_isMovedUp; }
    // The screen's own ask at the start of an edit: shrink and scroll the edited row to the
    // middle. Only an on-screen keyboard covers the rows; with a physical one nothing is hidden,
    // and a shrunk view would leave a dead band at the bottom of the window.
    void moveUp();
    void moveDown();

private:
    void keyboardWillShow();
    void shrink(std::function<void()> finished);
    void scrollToEditedRow(bool onlyWhenHidden);

    ui::ViewController& m_screen;
    const QPointer<TouchTableView>& m_table;
    const QPointer<ui::TableViewCell>& m_editedCell;
    const QPointer<ui::TextField>& m_editedField;
    bool m_isMovedUp = false;
    bool m_isShrunk = false;
};
