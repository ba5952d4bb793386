/*
 * Shows a scrolling list with cells for the rows in sight rather than for the whole list. The data
 * source and delegate give counts, heights and titles, which rebuildGeometry turns into the
 * layout; updateVisibleCells then compares the layout with the scroll position, releases cells
 * that left and asks for new ones. Reload, row updates, resizing and scrolling meet in that
 * function. Selection, touch state and pooled cells are keyed by index path, so an insert or
 * delete renumbers them together, before the geometry is rebuilt. Touches and row drags are handed
 * on to two helpers that call back into the table.
 */
#include "ui/TableView.h"

#include "ui/Animation.h"
#include "ui/RowMapping.h"
#include "ui/TableViewDataSource.h"
#include "ui/TableViewDelegate.h"
#include "ui/TextField.h"
#include "ui/ViewAlpha.h"

#include "platform/Log.h"
#include "platform/NotificationCenter.h"

#include <QPointer>
#include <QScrollBar>

namespace ui {

namespace {

constexpr double kRowSeconds = 0.3;
constexpr int kGroupInset = 10;
const QColor kGroupedBackground(197, 204, 212);

} // namespace

TableView::TableView(Style style, QWidget* parent)
    : QScrollArea(parent)
    , m_style(style)
    , m_content(new TableContent(this))
    , m_touch(*this)
    , m_reorder(*this)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    setWidget(m_content);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_content->setBackgroundColor(style == Style::Grouped ? kGroupedBackground : QColor(Qt::white));
    m_content->setStriped(style == Style::Grouped);
    resize(320, 416);
    // Scrolling, animated or not, ends in this value, so cells follow it however the list is
    // moved.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { updateVisibleCells(); });
    // A cell kept in place for an edit goes to its queue once the edit ends out of sight.
    NotificationCenter::defaultCenter().addObserver(
        this, kTextFieldTextDidEndEditingNotification, [this](const Notification& n) {
            const auto* field = static_cast<const TextField*>(n.object);
            for (const auto& cell : m_pool.rows()) {
                if (cell && cell->isAncestorOf(field)) {
                    updateVisibleCells();
                    // The update can change the pool's rows, so the loop must not go on.
                    return;
                }
            }
        });
}

TableView::~TableView()
{
    // The observer captured this object and must not outlive it.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void TableView::setDataSource(TableViewDataSource* dataSource)
{
    m_dataSource = dataSource;
    // Asks the new data source at once, so it has to be ready to answer when it is set. A null one
    // leaves the table empty.
    reloadData();
}

void TableView::setDelegate(TableViewDelegate* delegate)
{
    m_delegate = delegate;
    if (m_dataSource)
        reloadData();
}

void TableView::setRowHeight(double height)
{
    m_rowHeight = height;
    reloadData();
}

void TableView::setSeparatorColor(const QColor& color)
{
    m_separator = color;
    const auto& rows = m_pool.rows();
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        if (*it)
            configureCell(it.key(), *it);
    }
}

int TableView::numberOfRowsInSection(int section) const
{
    // The count as of the last rebuild, which can differ from the data source's while that is
    // being changed; applyUpdate depends on this.
    return m_layout.numberOfRows(section);
}

void TableView::reloadData()
{
    for (TableViewCell* cell : m_pool.takeAll())
        m_pool.recycle(cell);
    m_selected = {};
    m_touch.forget();
    m_reorder.cancel();
    rebuildGeometry();
    updateVisibleCells();
    endEditOffRows();
}

void TableView::endEditOffRows()
{
    // A field whose cell has left the table gives up the keyboard; its row, if any, has another cell.
    if (TextField* field = m_pool.fieldEditedOffRow(m_content))
        field->resignFirstResponder();
}

void TableView::rebuildGeometry()
{
    m_layout.clear();
    const int sections = m_dataSource ? std::max(0, m_dataSource->numberOfSectionsInTableView(this)) : 0;
    const bool grouped = m_style == Style::Grouped;
    const int rowHeight = static_cast<int>(std::lround(m_rowHeight));
    TableViewDelegate* delegate = m_delegate;
    QList<TableSectionLabels::Titles> titles;
    for (int s = 0; s < sections; ++s) {
        const TableSectionLabels::Titles t { m_dataSource->titleForHeaderInSection(this, s),
            m_dataSource->titleForFooterInSection(this, s) };
        // A grouped table leaves 10 even without a title; a plain one leaves nothing.
        const int header = grouped ? (t.header.isEmpty() ? 10 : 44) : (t.header.isEmpty() ? 0 : 22);
        const int footer = grouped ? (t.footer.isEmpty() ? 10 : 40) : (t.footer.isEmpty() ? 0 : 22);
        const int rows = std::max(0, m_dataSource->numberOfRowsInSection(this, s));
        m_layout.addSection(
            header, rows,
            [&](int r) {
                const double h
                    = delegate ? delegate->heightForRowAtIndexPath(this, IndexPath::forRow(r, s)) : -1;
                // A negative height from the delegate, or no delegate, means the table's own row
                // height.
                return h < 0 ? rowHeight : static_cast<int>(std::lround(h));
            },
            footer);
        titles.append(t);
    }
    const int contentHeight = m_layout.contentHeight();
    m_content->resize(viewport()->width(), std::max(contentHeight, viewport()->height()));
    // The range goes by the true height: 1000 of content in a viewport of 416 scrolls from 0 to
    // 584, and 300 not at all. A shrinking range can move the value, which runs updateVisibleCells
    // at once, so the layout must be complete by now.
    verticalScrollBar()->setRange(0, std::max(0, contentHeight - viewport()->height()));
    m_sectionLabels.rebuild(m_content, grouped, m_layout, titles);
}

QRect TableView::rectForRowAtIndexPath(const IndexPath& path) const
{
    if (!isValidPath(path))
        return {};
    const int inset = m_style == Style::Grouped ? kGroupInset : 0;
    return QRect(inset, m_layout.rowTop(path), viewport()->width() - 2 * inset, m_layout.rowHeight(path));
}

TableViewCell* TableView::cellForRowAtIndexPath(const IndexPath& path) const
{
    return m_pool.cellForRow(path);
}

IndexPath TableView::indexPathForCell(const TableViewCell* cell) const
{
    return m_pool.rowOf(cell);
}

IndexPath TableView::indexPathForRowAtPoint(const QPoint& point) const
{
    const IndexPath path = m_layout.rowAt(point.y() + contentOffset());
    // In a grouped table this leaves out the inset at the sides; the null rectangle of an invalid
    // path contains no point.
    return rectForRowAtIndexPath(path).contains(point + QPoint(0, contentOffset())) ? path : IndexPath {};
}

QList<TableViewCell*> TableView::visibleCells() const
{
    QList<TableViewCell*> cells;
    for (const auto& c : m_pool.rows()) {
        if (c)
            cells.append(c);
    }
    return cells;
}

QList<IndexPath> TableView::indexPathsForVisibleRows() const
{
    return m_pool.rows().keys();
}

TableViewCell* TableView::dequeueReusableCellWithIdentifier(const QString& identifier)
{
    return m_pool.dequeue(identifier);
}

int TableView::contentOffset() const
{
    return verticalScrollBar()->value();
}

void TableView::setContentOffset(int y, bool animated)
{
    // Held to the scroll range, so callers may pass a y past either end.
    const int target = std::clamp(y, 0, verticalScrollBar()->maximum());
    Animation::animate(verticalScrollBar(), "value", target, animated ? kRowSeconds : 0.0);
}

TableViewCell::EditingStyle TableView::editingStyleFor(const IndexPath& path)
{
    if (m_dataSource && !m_dataSource->canEditRowAtIndexPath(this, path))
        return TableViewCell::EditingStyle::None;
    return m_delegate ? m_delegate->editingStyleForRowAtIndexPath(this, path)
                      : TableViewCell::EditingStyle::Delete;
}

void TableView::configureCell(const IndexPath& path, TableViewCell* cell)
{
    const int rows = m_layout.numberOfRows(path.section);
    auto position = TableViewCell::GroupPosition::Middle;
    // Checked first, since a lone row is also row 0. The position depends on the row count, so
    // cells are configured again after rows come or go.
    if (rows == 1)
        position = TableViewCell::GroupPosition::Single;
    else if (path.row == 0)
        position = TableViewCell::GroupPosition::Top;
    else if (path.row == rows - 1)
        position = TableViewCell::GroupPosition::Bottom;
    cell->setTableInfo(this, m_style == Style::Grouped, position, m_separator);
    const bool canEdit = !m_dataSource || m_dataSource->canEditRowAtIndexPath(this, path);
    const bool indent
        = canEdit && (!m_delegate || m_delegate->shouldIndentWhileEditingRowAtIndexPath(this, path));
    const bool move = !m_dataSource || m_dataSource->canMoveRowAtIndexPath(this, path);
    cell->setEditingControls(editingStyleFor(path), indent, move);
}

void TableView::placeCell(const IndexPath& path, TableViewCell* cell, bool animated)
{
    const QRect frame = rectForRowAtIndexPath(path);
    if (animated && !Animation::isInstant())
        Animation::setFrame(cell, frame, kRowSeconds);
    else
        cell->setGeometry(frame);
}

void TableView::placeCells(bool animated)
{
    const auto& rows = m_pool.rows();
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        if (!*it)
            continue;
        configureCell(it.key(), *it);
        placeCell(it.key(), *it, animated);
    }
}

void TableView::updateVisibleCells()
{
    if (!m_dataSource)
        return;
    const int top = contentOffset();
    const int bottom = top + viewport()->height();
    // Released before new cells are asked for, so the data source can reuse them right away.
    m_pool.releaseOutOfSight(
        [&](const IndexPath& p) {
            if (!isValidPath(p))
                return true;
            const int rowTop = m_layout.rowTop(p);
            return rowTop >= bottom || rowTop + m_layout.rowHeight(p) <= top;
        },
        m_reorder.draggedRow());
    for (const IndexPath& path : m_layout.rowsBetween(top, bottom)) {
        if (!m_pool.cellForRow(path))
            showCell(path);
    }
}

void TableView::showCell(const IndexPath& path)
{
    TableViewCell* cell = m_dataSource->cellForRowAtIndexPath(this, path);
    if (!cell) {
        Log::write("The table's data source gave no cell for row %d of section %d", path.row, path.section);
        // The row stays empty and is asked for again at the next update, since the pool has no
        // cell for it.
        return;
    }
    // setParent hides a widget, so it is called just when needed, and show follows below.
    if (cell->parentWidget() != m_content)
        cell->setParent(m_content);
    // A reused cell may come from a fade that left it transparent.
    if (ViewAlpha::get(cell) != 1.0)
        ViewAlpha::set(cell, 1.0);
    configureCell(path, cell);
    // Cells out of sight miss changes of mode and selection, so these are caught up here without
    // animation.
    if (cell->isEditing() != m_editing)
        cell->setEditing(m_editing, false);
    if (cell->isSelected() != (path == m_selected))
        cell->setSelected(path == m_selected, false);
    cell->setShowingDeleteConfirmation(path == m_touch.swipedRow() || path == m_touch.confirmingRow(), false);
    placeCell(path, cell, false);
    cell->show();
    m_pool.setCell(path, cell);
}

void TableView::insertRowsAtIndexPaths(const QList<IndexPath>& paths, RowAnimation animation)
{
    applyUpdate({}, paths, {}, {}, animation);
}

void TableView::deleteRowsAtIndexPaths(const QList<IndexPath>& paths, RowAnimation animation)
{
    applyUpdate(paths, {}, {}, {}, animation);
}

void TableView::insertSections(const QList<int>& sections, RowAnimation animation)
{
    applyUpdate({}, {}, {}, sections, animation);
}

void TableView::deleteSections(const QList<int>& sections, RowAnimation animation)
{
    applyUpdate({}, {}, sections, {}, animation);
}

void TableView::applyUpdate(const QList<IndexPath>& deletedRows, const QList<IndexPath>& insertedRows,
    const QList<int>& deletedSections, const QList<int>& insertedSections, RowAnimation animation)
{
    if (!m_dataSource)
        return;
    // Old counts come from the layout and new ones from the data source, which must therefore have
    // made its change before this call. With 5 rows, one deleted and two inserted, it has to
    // report 6.
    QList<int> oldRows, newRows;
    for (int s = 0; s < numberOfSections(); ++s)
        oldRows.append(numberOfRowsInSection(s));
    const int newSections = std::max(0, m_dataSource->numberOfSectionsInTableView(this));
    for (int s = 0; s < newSections; ++s)
        newRows.append(std::max(0, m_dataSource->numberOfRowsInSection(this, s)));
    const auto remap = RowMapping::mapPaths(
        oldRows, newRows, deletedRows, insertedRows, deletedSections, insertedSections);
    // Counts that do not add up cannot be mapped; the reload also drops the selection.
    if (!remap) {
        Log::write("The table's rows do not match its data source after an update; reloading");
        reloadData();
        return;
    }

    // Just None is told apart; the other kinds look alike.
    const bool animate = animation != RowAnimation::None;
    // Cells, selection and delete buttons take their new paths before rebuildGeometry, because a
    // changed scroll range there can run updateVisibleCells, which reads them.
    const QList<TableViewCell*> removed = m_pool.renumber(*remap);
    m_selected = (*remap)(m_selected);
    m_touch.renumber(*remap);

    rebuildGeometry();
    for (TableViewCell* cell : removed) {
        if (animate && !Animation::isInstant())
            m_pool.fadeOut(cell, kRowSeconds);
        else
            m_pool.recycle(cell);
    }
    // The kept cells slide to their new places first; rows that come into sight are then put
    // straight into theirs.
    placeCells(animate);
    const QList<IndexPath> kept = m_pool.rows().keys();
    updateVisibleCells();
    if (animate && !Animation::isInstant()) {
        // Rows that came into sight because of the insert fade in.
        for (auto it = m_pool.rows().cbegin(); it != m_pool.rows().cend(); ++it) {
            if (!kept.contains(it.key()) && *it) {
                ViewAlpha::set(*it, 0.0);
                ViewAlpha::animate(*it, 1.0, kRowSeconds);
            }
        }
    }
    endEditOffRows();
}

void TableView::setEditing(bool editing, bool animated)
{
    if (editing == m_editing)
        return;
    // Before the mode changes, so the delegate hears of the end of a swipe while the table is
    // still in its old mode.
    m_touch.endDeleteButtons();
    m_editing = editing;
    // A copy, since the calls below reach the data source and delegate, whose code may change the
    // pool.
    const auto cells = m_pool.rows();
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
        if (!*it)
            continue;
        configureCell(it.key(), *it);
        (*it)->setShowingDeleteConfirmation(false, false);
        (*it)->setEditing(editing, animated);
    }
}

void TableView::selectRowAtIndexPath(const IndexPath& path, bool animated, ScrollPosition position)
{
    if (m_selected.isValid() && m_selected != path) {
        if (TableViewCell* old = cellForRowAtIndexPath(m_selected))
            old->setSelected(false, animated);
    }
    // Set before scrolling, so that a row coming into sight gets its selected look from showCell.
    // An invalid path clears the selection. The delegate is not told here; tapRow does that.
    m_selected = isValidPath(path) ? path : IndexPath {};
    if (!m_selected.isValid())
        return;
    if (position != ScrollPosition::None)
        scrollToRowAtIndexPath(path, position, animated);
    if (TableViewCell* cell = cellForRowAtIndexPath(path))
        cell->setSelected(true, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& path, bool animated)
{
    if (path != m_selected)
        return;
    m_selected = {};
    if (TableViewCell* cell = cellForRowAtIndexPath(path))
        cell->setSelected(false, animated);
}

void TableView::scrollToRowAtIndexPath(const IndexPath& path, ScrollPosition position, bool animated)
{
    const QRect r = rectForRowAtIndexPath(path);
    if (r.isNull())
        return;
    const int h = viewport()->height();
    int y = contentOffset();
    switch (position) {
    case ScrollPosition::Top:
        y = r.top();
        break;
    case ScrollPosition::Middle:
        y = r.center().y() - h / 2;
        break;
    case ScrollPosition::Bottom:
        // QRect's bottom is its last pixel row, hence the 1. A row from 440, 44 high, in a
        // viewport of 416 gives 484 - 416, so y 68.
        y = r.bottom() + 1 - h;
        break;
    case ScrollPosition::None:
        // The shortest scroll that shows the row; one fully in sight stays where it is.
        if (r.top() < y)
            y = r.top();
        else if (r.bottom() + 1 > y + h)
            y = r.bottom() + 1 - h;
        break;
    }
    setContentOffset(y, animated);
}

void TableView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    // Row widths, the scroll range and the title labels depend on the viewport's size.
    rebuildGeometry();
    for (auto it = m_pool.rows().cbegin(); it != m_pool.rows().cend(); ++it) {
        if (*it)
            placeCell(it.key(), *it, false);
    }
    updateVisibleCells();
}

void TableView::accessoryTapped(TableViewCell* cell)
{
    const IndexPath path = indexPathForCell(cell);
    if (path.isValid() && m_delegate)
        m_delegate->accessoryButtonTappedForRowWithIndexPath(this, path);
}

void TableView::tapRow(const IndexPath& path)
{
    if (!isValidPath(path) || !m_allowsSelection || (m_editing && !m_allowsSelectionDuringEditing))
        return;
    const IndexPath chosen = m_delegate ? m_delegate->willSelectRowAtIndexPath(this, path) : path;
    // The delegate may name another row, or refuse with an invalid path.
    if (!isValidPath(chosen))
        return;
    // Selected before didSelectRowAtIndexPath, so the delegate can deselect the row there.
    selectRowAtIndexPath(chosen, false, ScrollPosition::None);
    if (m_delegate)
        m_delegate->didSelectRowAtIndexPath(this, chosen);
}

void TableView::touchesBegan(const QPoint& position)
{
    m_touch.touchesBegan(position);
}

void TableView::touchesMoved(const QPoint& position)
{
    m_touch.touchesMoved(position);
}

void TableView::touchesEnded(const QPoint&)
{
    m_touch.touchesEnded();
}

void TableView::reorderGesture(TableViewCell* cell, int phase, const QPoint& globalPos)
{
    const QPoint position = viewport()->mapFromGlobal(globalPos);
    // Phase 0 takes hold, 1 drags, and any other value drops the row.
    if (phase == 0)
        m_reorder.begin(cell, position);
    else if (phase == 1)
        m_reorder.move(cell, position);
    else
        m_reorder.end(cell);
}

IndexPath TableView::dropRow(const IndexPath& from, const IndexPath& proposed)
{
    // Works without a drag: drop takes its rows from the arguments alone.
    return m_reorder.drop(from, proposed);
}

} // namespace ui
