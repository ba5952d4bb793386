/*
 * Turns one touch at a time into a tap, a sideways swipe or a scroll, and keeps track of the row
 * whose delete button shows. touchesBegan resets the state of the touch, touchesMoved settles the
 * kind once the threshold is passed, and touchesEnded taps the row if nothing else used the touch.
 * The two delete button rows outlive the touch: a swiped row comes with begin and end calls to the
 * delegate, while a confirming row belongs to edit mode and has none.
 */
#include "ui/TableTouchTracker.h"

#include "ui/TableView.h"
#include "ui/TableViewDataSource.h"
#include "ui/TableViewDelegate.h"

#include <QPointer>

#include <cstdlib>

namespace ui {

namespace {
constexpr int kMoveThreshold = 8;
} // namespace

void TableTouchTracker::touchesBegan(const QPoint& position)
{
    const int offset = m_table.contentOffset();
    m_active = true;
    m_moved = false;
    m_scrolling = false;
    m_consumed = false;
    m_start = position;
    m_startOffset = offset;
    // indexPathForRowAtPoint adds the offset back, so it gets a viewport position.
    m_row = m_table.indexPathForRowAtPoint(position - QPoint(0, offset));
    if (takeDeleteButtonAway()) {
        m_consumed = true;
        return;
    }
    if (m_table.selectsOnTap()) {
        if (TableViewCell* cell = m_table.cellForRowAtIndexPath(m_row))
            cell->setHighlighted(true, false);
    }
}

void TableTouchTracker::touchesMoved(const QPoint& position)
{
    if (!m_active || m_consumed)
        return;
    // The scroll so far is taken out, leaving the finger's own movement. After a drag up of 30
    // from y 200 the content has scrolled 30; the still finger now reads 200, and 200 - 30 - 200
    // is again -30.
    const QPoint delta = position - QPoint(0, m_table.contentOffset() - m_startOffset) - m_start;
    if (!m_moved) {
        if (std::abs(delta.x()) < kMoveThreshold && std::abs(delta.y()) < kMoveThreshold)
            return;
        m_moved = true;
        if (TableViewCell* cell = m_table.cellForRowAtIndexPath(m_row))
            cell->setHighlighted(false, false);
        if (std::abs(delta.x()) > std::abs(delta.y())) {
            m_consumed = true;
            swipeRow(m_row);
            return;
        }
        m_scrolling = true;
    }
    if (m_scrolling)
        m_table.setContentOffset(m_startOffset - delta.y());
}

void TableTouchTracker::touchesEnded()
{
    if (!m_active)
        return;
    m_active = false;
    if (TableViewCell* cell = m_table.cellForRowAtIndexPath(m_row))
        cell->setHighlighted(false, false);
    // Last, as tapRow calls the delegate, and the touch is over by then.
    if (!m_consumed && !m_moved)
        m_table.tapRow(m_row);
}

void TableTouchTracker::swipeRow(const IndexPath& path)
{
    if (!m_table.isEditing() && !m_swiped.isValid() && m_table.isValidPath(path)
        && m_table.editingStyleFor(path) == TableViewCell::EditingStyle::Delete)
        beginSwipe(path);
}

bool TableTouchTracker::takeDeleteButtonAway()
{
    if (m_swiped.isValid()) {
        endSwipe();
        return true;
    }
    if (m_confirming.isValid()) {
        endConfirmation();
        return true;
    }
    return false;
}

void TableTouchTracker::forget()
{
    m_swiped = {};
    m_confirming = {};
}

void TableTouchTracker::endDeleteButtons()
{
    if (m_swiped.isValid())
        endSwipe();
    // Just forgotten, as setEditing hides the button on the cells itself.
    m_confirming = {};
}

void TableTouchTracker::beginSwipe(const IndexPath& path)
{
    m_swiped = path;
    if (TableViewDelegate* delegate = m_table.delegate())
        delegate->willBeginEditingRowAtIndexPath(&m_table, path);
    // Looked up by m_swiped, not path: the delegate may have reloaded the table or changed its
    // rows in the call above.
    if (TableViewCell* cell = m_table.cellForRowAtIndexPath(m_swiped))
        cell->setShowingDeleteConfirmation(true, true);
}

void TableTouchTracker::endSwipe()
{
    const IndexPath path = m_swiped;
    // Cleared first, so a delegate that changes the table in swipeEnded does not end the same
    // swipe twice.
    m_swiped = {};
    if (TableViewCell* cell = m_table.cellForRowAtIndexPath(path))
        cell->setShowingDeleteConfirmation(false, true);
    swipeEnded(path);
}

void TableTouchTracker::swipeEnded(const IndexPath& path)
{
    if (TableViewDelegate* delegate = m_table.delegate())
        delegate->didEndEditingRowAtIndexPath(&m_table, path);
}

void TableTouchTracker::endConfirmation()
{
    const IndexPath path = m_confirming;
    m_confirming = {};
    if (TableViewCell* cell = m_table.cellForRowAtIndexPath(path))
        cell->setShowingDeleteConfirmation(false, true);
}

void TableTouchTracker::editControlTapped(TableViewCell* cell)
{
    const IndexPath path = m_table.indexPathForCell(cell);
    if (!path.isValid() || !m_table.isEditing())
        return;
    if (cell->editingStyle() == TableViewCell::EditingStyle::Insert) {
        if (TableViewDataSource* dataSource = m_table.dataSource())
            dataSource->commitEditingStyle(&m_table, TableViewCell::EditingStyle::Insert, path);
        return;
    }
    if (m_confirming == path) {
        endConfirmation();
        return;
    }
    if (m_confirming.isValid())
        endConfirmation();
    m_confirming = path;
    cell->setShowingDeleteConfirmation(true, true);
}

void TableTouchTracker::deleteConfirmed(TableViewCell* cell)
{
    const IndexPath path = m_table.indexPathForCell(cell);
    if (!path.isValid())
        return;
    const bool swipe = path == m_swiped;
    // Cleared before the commit: when the data source deletes the row, renumber would otherwise
    // report the end of the swipe, and the call below would report it again.
    m_swiped = {};
    m_confirming = {};
    cell->setShowingDeleteConfirmation(false, false);
    // The data source may delete the table, and this tracker with it, so after the commit no
    // member is touched until the pointer is checked.
    QPointer<TableView> table(&m_table);
    if (TableViewDataSource* dataSource = m_table.dataSource())
        dataSource->commitEditingStyle(&m_table, TableViewCell::EditingStyle::Delete, path);
    if (table && swipe)
        swipeEnded(path);
}

} // namespace ui
