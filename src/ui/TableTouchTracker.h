#pragma once

#include "ui/IndexPath.h"

#include <QPoint>

namespace ui {

class TableView;
class TableViewCell;

// The touches on a table's rows and the delete buttons they lead to. A touch is a tap when it
// ends without moving past a few points, a swipe when its first movement goes sideways (on a
// deletable row outside edit mode it shows the row's delete button), else a vertical drag that
// scrolls. In edit mode the row's delete control shows the delete button instead. While a delete
// button shows, the next touch only takes it away.
class TableTouchTracker {
public:
    explicit TableTouchTracker(TableView& table)
        : m_table(table)
    {
    }

    // Positions are in content coordinates, which move while the table scrolls.
    void touchesBegan(const QPoint& position);
    void touchesMoved(const QPoint& position);
    void touchesEnded();

    // From the controls of a row's cell.
    void editControlTapped(TableViewCell* cell);
    void deleteConfirmed(TableViewCell* cell);
    // What a sideways swipe on a row does: outside edit mode, a deletable row shows its delete button.
    void swipeRow(const IndexPath& path);
    // What the next touch does while a delete button shows: it goes. False when none shows.
    bool takeDeleteButtonAway();

    // The row whose delete button a swipe shows, and the one whose delete control showed it.
    IndexPath swipedRow() const { return m_swiped; }
    IndexPath confirmingRow() const { return m_confirming; }
    // Both delete buttons go, without telling anyone (a reload).
    void forget();
    // The rows were numbered anew; a swiped row that went away ends its swipe.
    template <class Remap> void renumber(const Remap& remap);
    // Edit mode starts or ends: a delete button goes away.
    void endDeleteButtons();

private:
    void beginSwipe(const IndexPath& path);
    void endSwipe();
    void endConfirmation();
    void swipeEnded(const IndexPath& path);

    TableView& m_table;
    bool m_active = false;
    bool m_moved = false;
    bool m_scrolling = false;
    bool m_consumed = false;
    QPoint m_start;
    int m_startOffset = 0;
    IndexPath m_row;
    IndexPath m_swiped;
    IndexPath m_confirming;
};

template <class Remap> void TableTouchTracker::renumber(const Remap& remap)
{
    const IndexPath swiped = m_swiped;
    m_swiped = remap(m_swiped);
    m_confirming = remap(m_confirming);
    if (swiped.isValid() && !m_swiped.isValid())
        swipeEnded(swiped);
}

} // namespace ui
