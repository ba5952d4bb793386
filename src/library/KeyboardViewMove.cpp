/*
 * Makes room for the keyboard by taking kShift off the height of the screen's view, then scrolls
 * the edited row into what is left. Notices and the screen's own calls both end in shrink() or
 * moveDown(), which share m_isShrunk so that repeated calls change the height once in each
 * direction. The scroll is handed to the shrink's animation as its finishing callback, because the
 * row has to be judged against the smaller table.
 */
#include "library/KeyboardViewMove.h"

#include "platform/NotificationCenter.h"
#include "ui/Animation.h"
#include "ui/Keyboard.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"

namespace {
constexpr double kMoveUpSeconds = 0.3;
constexpr double kMoveDownSeconds = 0.25;
} // namespace

KeyboardViewMove::KeyboardViewMove(ui::ViewController& screen, const QPointer<TouchTableView>& table,
    const QPointer<ui::TableViewCell>& editedCell, const QPointer<ui::TextField>& editedField)
    : m_screen(screen)
    , m_table(table)
    , m_editedCell(editedCell)
    , m_editedField(editedField)
{
}

KeyboardViewMove::~KeyboardViewMove()
{
    stopObserving();
}

void KeyboardViewMove::startObserving()
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(
        this, ui::kKeyboardWillShowNotification, [this](const Notification&) { keyboardWillShow(); });
    center.addObserver(this, ui::kKeyboardWillHideNotification, [this](const Notification&) { moveDown(); });
    center.addObserver(this, ui::kTextFieldTextDidEndEditingNotification, [this](const Notification& n) {
        // Other text fields post this notice too, and they must not move the view. The null test
        // comes first because a notice without an object would otherwise equal an empty
        // m_editedField.
        if (n.object && n.object == m_editedField.data())
            moveDown();
    });
}

void KeyboardViewMove::stopObserving()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

void KeyboardViewMove::keyboardWillShow()
{
    // Set even when moveUp() has already shrunk the view: this flag records the notice, m_isShrunk
    // the height.
    m_isMovedUp = true;
    shrink([this] { scrollToEditedRow(true); });
}

void KeyboardViewMove::moveUp()
{
    if (!ui::Keyboard::instance().isVisible())
        return;
    shrink([this] { scrollToEditedRow(false); });
}

void KeyboardViewMove::shrink(std::function<void()> finished)
{
    QWidget* view = m_screen.view();
    // A running move ends at once, so that the frame read is where it was going.
    ui::Animation::cancel(view);
    QRect frame = view->geometry();
    // A view 416 high goes to 244; a second call leaves it at 244 but still starts the animation,
    // so that its own callback is passed on.
    if (!m_isShrunk) {
        m_isShrunk = true;
        frame.setHeight(frame.height() - kShift);
    }
    ui::Animation::setFrame(view, frame, kMoveUpSeconds, std::move(finished));
}

void KeyboardViewMove::moveDown()
{
    m_isMovedUp = false;
    // The end of an edit and the hiding of the keyboard can both arrive here. Without this test
    // the second would add the points again: 244 to 416, then to 588.
    if (!m_isShrunk)
        return;
    m_isShrunk = false;
    QWidget* view = m_screen.view();
    ui::Animation::cancel(view);
    QRect frame = view->geometry();
    frame.setHeight(frame.height() + kShift);
    ui::Animation::setFrame(view, frame, kMoveDownSeconds);
}

void KeyboardViewMove::scrollToEditedRow(bool onlyWhenHidden)
{
    ui::TableView* table = m_table;
    ui::TableViewCell* cell = m_editedCell;
    // Asked each time: rows dragged or deleted since the edit began have moved it. The table keeps
    // the edited cell on its row even out of sight.
    const ui::IndexPath row = table && cell ? table->indexPathForCell(cell) : ui::IndexPath();
    if (!row.isValid())
        return;
    if (onlyWhenHidden) {
        // Row rectangles count from the top of the content, so the offset is taken off to compare
        // with the viewport: a row at 440 with an offset of 200 lies at 240, out of sight in a
        // viewport 160 high. A row that shows only in part counts as visible and is left alone.
        const QRect frame = table->rectForRowAtIndexPath(row).translated(0, -table->contentOffset());
        if (table->viewport()->rect().intersects(frame))
            return;
    }
    table->scrollToRowAtIndexPath(row, ui::TableView::ScrollPosition::Middle, true);
}
