#include "ui/TableReorder.h"

#include "ui/Animation.h"
#include "ui/RowMapping.h"
#include "ui/TableView.h"
#include "ui/TableViewDataSource.h"
#include "ui/TableViewDelegate.h"

namespace ui {

namespace {
constexpr double kMakeRoomSeconds = 0.2;
} // namespace

void TableReorder::begin(TableViewCell* cell, const QPoint& position)
{
    const IndexPath from = m_table.indexPathForCell(cell);
    if (!from.isValid() || !m_table.isEditing())
        return;
    m_cell = cell;
    m_from = from;
    m_target = from;
    m_grabOffset = position.y() - cell->y();
    cell->raise();
}

void TableReorder::move(TableViewCell* cell, const QPoint& position)
{
    if (!m_cell || m_cell != cell)
        return;
    const int top
        = std::clamp(position.y() - m_grabOffset, 0, std::max(0, m_table.contentHeight() - cell->height()));
    cell->move(cell->x(), top);
    const IndexPath proposed = m_table.m_layout.dropPlaceAt(top + cell->height() / 2, m_from);
    IndexPath target = proposed;
    if (TableViewDelegate* delegate = m_table.delegate())
        target = delegate->targetIndexPathForMoveFromRowAtIndexPath(&m_table, m_from, proposed);
    if (target.isValid())
        m_target = target;
    previewMove(m_from, m_target);
}

void TableReorder::end(TableViewCell* cell)
{
    if (!m_cell || m_cell != cell)
        return;
    const IndexPath from = m_from;
    const IndexPath target = m_target;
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
        if (TableViewDataSource* dataSource = m_table.dataSource())
            dataSource->moveRowAtIndexPath(&m_table, from, to);
    }
    m_table.rebuildGeometry();
    m_table.placeCells(true);
    m_table.updateVisibleCells();
    return to;
}

void TableReorder::cancel()
{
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
        const QRect target = m_table.rectForRowAtIndexPath(p).translated(0, dy);
        if ((*it)->geometry() != target)
            Animation::setFrame(*it, target, kMakeRoomSeconds);
    }
}

} // namespace ui
