/*
 * Tracks cells in two places: m_rows while they show a row, and m_queues while they wait to be
 * reused. Cells scrolled away pass through recycle() into a queue, and dequeue() hands them out
 * again. Both places hold QPointers, so a cell destroyed elsewhere reads as null and is skipped or
 * purged. Cells returned by renumber() or takeAll() are in neither place, so the caller has to
 * recycle them or fade them out.
 */
#include "ui/TableCellPool.h"

#include "ui/Animation.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"
#include "ui/ViewAlpha.h"

namespace ui {

namespace {
constexpr int kMaxQueued = 32;
} // namespace

bool TableCellPool::isBeingEdited(const TableViewCell* cell)
{
    const TextField* field = TextField::firstResponder();
    return field && cell && cell->isAncestorOf(field);
}

// Searches by value, as the map is keyed by path. An invalid path means the cell is on no row,
// which is what fadeOut() tests.
IndexPath TableCellPool::rowOf(const TableViewCell* cell) const
{
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
        if (it->data() == cell)
            return it.key();
    }
    return {};
}

QList<TableViewCell*> TableCellPool::takeAll()
{
    QList<TableViewCell*> cells;
    for (const auto& cell : std::as_const(m_rows)) {
        if (cell)
            cells.append(cell);
    }
    m_rows.clear();
    return cells;
}

QList<TableViewCell*> TableCellPool::renumber(const std::function<IndexPath(const IndexPath&)>& remap)
{
    // A separate map is filled because new numbers overlap old ones: after an insertion at the
    // top, row 0 becomes 1 and would overwrite the cell still stored there.
    Rows renumbered;
    QList<TableViewCell*> gone;
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
        if (!*it)
            continue;
        const IndexPath path = remap(it.key());
        if (path.isValid())
            renumbered.insert(path, *it);
        else
            gone.append(*it);
    }
    m_rows = renumbered;
    return gone;
}

void TableCellPool::releaseOutOfSight(
    const std::function<bool(const IndexPath&)>& outOfSight, const IndexPath& pinned)
{
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        TableViewCell* cell = *it;
        if (!cell) {
            it = m_rows.erase(it);
        } else if (it.key() != pinned && !isBeingEdited(cell) && outOfSight(it.key())) {
            // The cell leaves its row before it is queued, so it is not in both places at once.
            // erase() returns the next entry, which is why only the last branch advances.
            it = m_rows.erase(it);
            recycle(cell);
        } else {
            ++it;
        }
    }
}

void TableCellPool::recycle(TableViewCell* cell)
{
    cell->hide();
    cell->setHighlighted(false, false);
    if (cell->reuseIdentifier().isEmpty())
        return;
    auto& queue = m_queues[cell->reuseIdentifier()];
    // Destroyed cells are purged first so that they do not count towards the limit.
    queue.removeAll(nullptr);
    // A cell queued twice could be handed to two rows.
    if (queue.contains(cell))
        return;
    if (queue.size() >= kMaxQueued)
        cell->deleteLater();
    else
        queue.append(cell);
}

void TableCellPool::fadeOut(TableViewCell* cell, double seconds)
{
    cell->raise();
    Animation::cancel(cell);
    QPointer<TableViewCell> guard(cell);
    ViewAlpha::animate(cell, 0.0, seconds, [this, guard] {
        // By the end of the fade the cell may be destroyed or showing a row again, and then it is
        // left alone. Otherwise its alpha is restored, or its next row would be invisible.
        if (guard && !rowOf(guard).isValid()) {
            recycle(guard);
            ViewAlpha::set(guard, 1.0);
        }
    });
}

TableViewCell* TableCellPool::dequeue(const QString& identifier)
{
    auto it = m_queues.find(identifier);
    if (it == m_queues.end())
        return nullptr;
    it->removeAll(nullptr);
    // Takes the most recently queued cell that is not being edited; a null result leaves it to the
    // caller to make one.
    for (qsizetype i = it->size() - 1; i >= 0; --i) {
        if (isBeingEdited(it->at(i)))
            continue;
        TableViewCell* cell = it->takeAt(i);
        cell->prepareForReuse();
        return cell;
    }
    return nullptr;
}

TextField* TableCellPool::fieldEditedOffRow(const QWidget* content) const
{
    TextField* field = TextField::firstResponder();
    if (!field || !content->isAncestorOf(field))
        return nullptr;
    for (const auto& cell : m_rows) {
        if (cell && cell->isAncestorOf(field))
            return nullptr;
    }
    return field;
}

} // namespace ui
