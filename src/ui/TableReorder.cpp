/*
 * Drives a row drag by a small state: the held cell, the row it came from, the place last proposed
 * and the finger's position. begin fills it, move and the timer both go through follow, which
 * places the cell and previews the gap, and end clears it before drop makes the move real. Until
 * then the layout keeps the old order, and just the frames of the cells differ.
 */
#include "ui/TableReorder.h"

#include "ui/Animation.h"
#include "ui/RowMapping.h"
#include "ui/TableView.h"
#include "ui/TableViewDataSource.h"
#include "ui/TableViewDelegate.h"

namespace ui {

namespace {
constexpr double kMakeRoomSeconds = 0.2;
// The band along the top and bottom edges where a held row scrolls the list, and the most it
// scrolls per step of the timer.
constexpr int kEdgeBand = 40;
constexpr int kMostPerStep = 12;
constexpr int kStepMilliseconds = 16;
} // namespace

TableReorder::TableReorder(TableView& table)
    : m_table(table)
{
    m_autoscroll.setInterval(kStepMilliseconds);
    QObject::connect(&m_autoscroll, &QTimer::timeout, [this] {
        const int step = scrollStep();
        if (!m_cell || step == 0) {
            m_autoscroll.stop();
            return;
        }
        m_table.setContentOffset(m_table.contentOffset() + step);
        // The finger may be still, but the content under it has moved, so the cell and the place
        // are worked out again.
        follow();
    });
}

void TableReorder::begin(TableViewCell* cell, const QPoint& position)
{
    const IndexPath from = m_table.indexPathForCell(cell);
    if (!from.isValid() || !m_table.isEditing())
        return;
    m_cell = cell;
    m_from = from;
    m_target = from;
    m_finger = position;
    // How far below the cell's top the finger took hold, in content coordinates; follow keeps that
    // distance.
    m_grabOffset = position.y() + m_table.contentOffset() - cell->y();
    cell->raise();
}

void TableReorder::move(TableViewCell* cell, const QPoint& position)
{
    if (!m_cell || m_cell != cell)
        return;
    m_finger = position;
    follow();
    // Starting a running timer would restart its interval, and steady finger movement could hold
    // the scroll back.
    if (scrollStep() != 0 && !m_autoscroll.isActive())
        m_autoscroll.start();
}

void TableReorder::follow()
{
    const int y = m_finger.y() + m_table.contentOffset();
    const int lowest = std::max(0, m_table.m_content->height() - m_cell->height());
    m_cell->move(m_cell->x(), std::clamp(y - m_grabOffset, 0, lowest));
    const IndexPath proposed = m_table.m_layout.dropPlaceAt(y, m_from);
    IndexPath target = proposed;
    if (TableViewDelegate* delegate = m_table.delegate())
        target = delegate->targetIndexPathForMoveFromRowAtIndexPath(&m_table, m_from, proposed);
    // An invalid answer from the delegate keeps the last good place.
    if (target.isValid())
        m_target = target;
    previewMove(m_from, m_target);
}

int TableReorder::scrollStep() const
{
    const int height = m_table.viewport()->height();
    const int offset = m_table.contentOffset();
    const int y = m_finger.y();
    // Rounded up, so the band scrolls at least 1: y 39 gives -1, y 30 gives -3, y 0 or above the
    // edge gives -12.
    if (y < kEdgeBand && offset > 0)
        return -(kMostPerStep * (kEdgeBand - std::max(0, y)) + kEdgeBand - 1) / kEdgeBand;
    if (y > height - kEdgeBand && offset < m_table.contentHeight() - height)
        return (kMostPerStep * (y - (height - kEdgeBand)) + kEdgeBand - 1) / kEdgeBand;
    return 0;
}

void TableReorder::end(TableViewCell* cell)
{
    if (!m_cell || m_cell != cell)
        return;
    const IndexPath from = m_from;
    const IndexPath target = m_target;
    // Cleared before the drop, so that updateVisibleCells no longer finds a dragged row.
    cancel();
    drop(from, target);
}

IndexPath TableReorder::drop(const IndexPath& from, const IndexPath& proposed)
{
    if (!m_table.isValidPath(from))
        return {};
    IndexPath to = proposed;
    if (TableViewDelegate* delegate = m_table.delegate())
        to = delegate->targetIndexPathForMoveFromRowAtIndexPath(&m_table, from, proposed);
    // A place past the end of a section is its last place.
    if (!to.isValid() || to.section >= m_table.numberOfSections())
        to = from;
    // Within its own section a row can land on rows - 1 at most, as it leaves a gap; in another it
    // can also go after the last. With five rows that is 4 or 5.
    const int limit = m_table.numberOfRowsInSection(to.section) - (to.section == from.section ? 1 : 0);
    to.row = std::clamp(to.row, 0, std::max(0, limit));

    if (to != from) {
        // The cells in sight are numbered as the rows now stand.
        m_table.m_pool.renumber([&](IndexPath p) {
            if (p == from)
                return to;
            if (from.section == to.section && p.section == from.section) {
                p.row = RowMapping::afterMove(p.row, from.row, to.row);
                return p;
            }
            if (p.section == from.section && p.row > from.row)
                --p.row;
            if (p.section == to.section && p.row >= to.row)
                ++p.row;
            return p;
        });
        if (m_table.m_selected == from)
            m_table.m_selected = to;
        // Told before rebuildGeometry, which asks the data source for its counts again.
        if (TableViewDataSource* dataSource = m_table.dataSource())
            dataSource->moveRowAtIndexPath(&m_table, from, to);
    }
    // Done for an unchanged place too, to bring rows moved by the preview back.
    m_table.rebuildGeometry();
    m_table.placeCells(true);
    m_table.updateVisibleCells();
    return to;
}

void TableReorder::cancel()
{
    m_autoscroll.stop();
    m_cell = nullptr;
    m_from = {};
    m_target = {};
}

void TableReorder::previewMove(const IndexPath& from, const IndexPath& to)
{
    const int shift = m_table.rectForRowAtIndexPath(from).height();
    const auto& rows = m_table.m_pool.rows();
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        const IndexPath p = it.key();
        if (!*it || p == from)
            continue;
        int dy = 0;
        if (p.section == from.section && to.section == from.section) {
            if (from.row < to.row && p.row > from.row && p.row <= to.row)
                dy = -shift;
            else if (to.row < from.row && p.row >= to.row && p.row < from.row)
                dy = shift;
        }
        // Measured from the layout, not from where the cell is now, so repeated previews do not
        // add up and a row goes back when the target leaves it.
        const QRect target = m_table.rectForRowAtIndexPath(p).translated(0, dy);
        if ((*it)->geometry() != target)
            Animation::setFrame(*it, target, kMakeRoomSeconds);
    }
}

} // namespace ui
