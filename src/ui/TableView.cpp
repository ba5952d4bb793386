#include "ui/TableView.h"

#include "ui/Animation.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/RowMapping.h"
#include "ui/TableViewDataSource.h"
#include "ui/TableViewDelegate.h"
#include "ui/TextField.h"
#include "ui/ViewAlpha.h"

#include "platform/Log.h"
#include "platform/NotificationCenter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>

namespace ui {

namespace {

constexpr double kRowSeconds = 0.3;
constexpr int kMoveThreshold = 8;
constexpr int kGroupInset = 10;
constexpr int kMaxQueued = 32;

// A cell whose field is being edited belongs to its row until the edit ends: handed to another
// row, the typing would land on that row's record.
bool hasKeyboard(const TableViewCell* cell)
{
    const TextField* field = TextField::firstResponder();
    return field && cell->isAncestorOf(field);
}

} // namespace

// The scrolled widget holding the cells: touches that the rows' own views do not take bubble up to
// it and go to the table.
class TableContent : public QWidget {
public:
    explicit TableContent(TableView* table)
        : QWidget(nullptr)
        , m_table(table)
    {
    }

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::LeftButton) {
            e->ignore();
            return;
        }
        m_table->touchesBegan(e->position().toPoint());
    }
    void mouseMoveEvent(QMouseEvent* e) override { m_table->touchesMoved(e->position().toPoint()); }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            m_table->touchesEnded(e->position().toPoint());
    }
    void paintEvent(QPaintEvent*) override
    {
        if (m_table->m_background.alpha() == 0)
            return;
        QPainter p(this);
        p.fillRect(rect(), m_table->m_background);
        if (m_table->m_style == TableView::Style::Grouped && m_table->m_background == QColor(197, 204, 212)) {
            // The grouped background's fine vertical stripes.
            p.setPen(QColor(203, 210, 218));
            for (int x = 0; x < width(); x += 7)
                p.drawLine(x, 0, x, height());
        }
    }

private:
    TableView* m_table;
};

TableView::TableView(Style style, QWidget* parent)
    : QScrollArea(parent)
    , m_style(style)
    , m_content(new TableContent(this))
    , m_background(style == Style::Grouped ? QColor(197, 204, 212) : QColor(Qt::white))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    setWidget(m_content);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_content->setAttribute(Qt::WA_NoSystemBackground);
    resize(320, 416);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { updateVisibleCells(); });
    // A cell kept in place for an edit goes to its queue once the edit ends out of sight.
    NotificationCenter::defaultCenter().addObserver(
        this, QStringLiteral("UITextFieldTextDidEndEditingNotification"), [this](const Notification& n) {
            const auto* field = static_cast<const TextField*>(n.object);
            for (const auto& cell : std::as_const(m_cells)) {
                if (cell && cell->isAncestorOf(field)) {
                    updateVisibleCells();
                    return;
                }
            }
        });
}

TableView::~TableView()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

void TableView::setDataSource(TableViewDataSource* dataSource)
{
    m_dataSource = dataSource;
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

void TableView::setBackgroundColor(const QColor& color)
{
    m_background = color;
    m_content->update();
}

void TableView::setSeparatorColor(const QColor& color)
{
    m_separator = color;
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        if (*it)
            configureCell(it.key(), *it);
    }
}

int TableView::numberOfRowsInSection(int section) const
{
    return section >= 0 && section < m_sections.size() ? static_cast<int>(m_sections[section].rowTops.size())
                                                       : 0;
}

bool TableView::isValidPath(const IndexPath& path) const
{
    return path.isValid() && path.row < numberOfRowsInSection(path.section);
}

void TableView::reloadData()
{
    const auto cells = m_cells;
    m_cells.clear();
    for (const auto& cell : cells) {
        if (cell)
            recycle(cell);
    }
    m_selected = {};
    m_swiped = {};
    m_confirming = {};
    m_reorder = {};
    rebuildGeometry();
    updateVisibleCells();
}

void TableView::rebuildGeometry()
{
    m_sections.clear();
    const int sections = m_dataSource ? std::max(0, m_dataSource->numberOfSectionsInTableView(this)) : 0;
    const bool grouped = m_style == Style::Grouped;
    int y = 0;
    for (int s = 0; s < sections; ++s) {
        Section section;
        section.header = m_dataSource->titleForHeaderInSection(this, s);
        section.footer = m_dataSource->titleForFooterInSection(this, s);
        section.headerTop = y;
        if (grouped)
            section.headerHeight = section.header.isEmpty() ? 10 : 44;
        else
            section.headerHeight = section.header.isEmpty() ? 0 : 22;
        y += section.headerHeight;
        const int rows = std::max(0, m_dataSource->numberOfRowsInSection(this, s));
        for (int r = 0; r < rows; ++r) {
            double h = m_delegate ? m_delegate->heightForRowAtIndexPath(this, IndexPath::forRow(r, s)) : -1;
            if (h < 0)
                h = m_rowHeight;
            section.rowTops.append(y);
            section.rowHeights.append(static_cast<int>(std::lround(h)));
            y += section.rowHeights.last();
        }
        if (grouped)
            section.footerHeight = section.footer.isEmpty() ? 10 : 40;
        else
            section.footerHeight = section.footer.isEmpty() ? 0 : 22;
        y += section.footerHeight;
        m_sections.append(section);
    }
    m_contentHeight = y;

    qDeleteAll(m_sectionLabels);
    m_sectionLabels.clear();
    const int w = viewport()->width();
    auto addLabel = [&](const QString& text, int top, int height, bool header) {
        auto* label = new Label(text, m_content);
        if (grouped) {
            label->setFont(header ? Font::boldSystemFontOfSize(17) : Font::systemFontOfSize(15));
            label->setTextColor(QColor(76, 86, 108));
            label->setShadowColor(Qt::white);
            label->setShadowOffset(QPoint(0, 1));
            label->setTextAlignment(
                header ? Qt::AlignLeft | Qt::AlignBottom : Qt::AlignHCenter | Qt::AlignTop);
            label->setGeometry(20, top + (header ? 0 : 6), w - 40, height - (header ? 8 : 6));
            label->setNumberOfLines(header ? 1 : 2);
        } else {
            label->setFont(Font::boldSystemFontOfSize(16));
            label->setTextColor(Qt::white);
            label->setShadowColor(QColor(0, 0, 0, 110));
            label->setBackgroundColor(QColor(145, 160, 172, 235));
            label->setGeometry(0, top, w, height);
        }
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->show();
        m_sectionLabels.append(label);
    };
    for (const Section& section : std::as_const(m_sections)) {
        if (!section.header.isEmpty())
            addLabel(section.header, section.headerTop, section.headerHeight, true);
        if (!section.footer.isEmpty()) {
            const int top = section.rowTops.isEmpty() ? section.headerTop + section.headerHeight
                                                      : section.rowTops.last() + section.rowHeights.last();
            addLabel(section.footer, top, section.footerHeight, false);
        }
    }
    m_content->resize(w, std::max(m_contentHeight, viewport()->height()));
    verticalScrollBar()->setRange(0, std::max(0, m_contentHeight - viewport()->height()));
}

QRect TableView::rectForRowAtIndexPath(const IndexPath& path) const
{
    if (!isValidPath(path))
        return {};
    const Section& s = m_sections[path.section];
    const int w = viewport()->width();
    const int inset = m_style == Style::Grouped ? kGroupInset : 0;
    return QRect(inset, s.rowTops[path.row], w - 2 * inset, s.rowHeights[path.row]);
}

TableViewCell* TableView::cellForRowAtIndexPath(const IndexPath& path) const
{
    return m_cells.value(path).data();
}

IndexPath TableView::indexPathForCell(const TableViewCell* cell) const
{
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        if (it->data() == cell)
            return it.key();
    }
    return {};
}

IndexPath TableView::indexPathForRowAtPoint(const QPoint& point) const
{
    const QPoint p = point + QPoint(0, contentOffset());
    for (int s = 0; s < m_sections.size(); ++s) {
        for (int r = 0; r < m_sections[s].rowTops.size(); ++r) {
            if (rectForRowAtIndexPath(IndexPath::forRow(r, s)).contains(p))
                return IndexPath::forRow(r, s);
        }
    }
    return {};
}

QList<TableViewCell*> TableView::visibleCells() const
{
    QList<TableViewCell*> cells;
    for (const auto& c : m_cells) {
        if (c)
            cells.append(c);
    }
    return cells;
}

QList<IndexPath> TableView::indexPathsForVisibleRows() const
{
    return m_cells.keys();
}

TableViewCell* TableView::dequeueReusableCellWithIdentifier(const QString& identifier)
{
    auto it = m_reuse.find(identifier);
    if (it == m_reuse.end())
        return nullptr;
    it->removeAll(nullptr);
    // A cell that left the table mid-edit (a reload, a deleted row) waits in the queue until the
    // edit ends.
    for (qsizetype i = it->size() - 1; i >= 0; --i) {
        if (hasKeyboard(it->at(i)))
            continue;
        TableViewCell* cell = it->takeAt(i);
        cell->prepareForReuse();
        return cell;
    }
    return nullptr;
}

int TableView::contentOffset() const
{
    return verticalScrollBar()->value();
}

void TableView::setContentOffset(int y, bool animated)
{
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
    const Section& s = m_sections[path.section];
    const int rows = static_cast<int>(s.rowTops.size());
    auto position = TableViewCell::GroupPosition::Middle;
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

void TableView::updateVisibleCells()
{
    if (!m_dataSource)
        return;
    const int top = contentOffset();
    const QRect sight(0, top, viewport()->width(), viewport()->height());
    // Cells that left the sight go to their queues.
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        if (!*it) {
            it = m_cells.erase(it);
            continue;
        }
        if ((it.key() == m_reorder.from && m_reorder.cell) || hasKeyboard(*it)) {
            ++it;
            continue;
        }
        if (!rectForRowAtIndexPath(it.key()).intersects(sight)) {
            TableViewCell* cell = *it;
            it = m_cells.erase(it);
            recycle(cell);
            continue;
        }
        ++it;
    }
    for (int s = 0; s < m_sections.size(); ++s) {
        const Section& section = m_sections[s];
        for (int r = 0; r < section.rowTops.size(); ++r) {
            if (section.rowTops[r] >= sight.bottom() + 1 || section.rowTops[r] + section.rowHeights[r] <= top)
                continue;
            const IndexPath path = IndexPath::forRow(r, s);
            if (m_cells.contains(path))
                continue;
            TableViewCell* cell = m_dataSource->cellForRowAtIndexPath(this, path);
            if (!cell) {
                Log::write("The table's data source gave no cell for row %d of section %d", r, s);
                continue;
            }
            if (cell->parentWidget() != m_content)
                cell->setParent(m_content);
            if (ViewAlpha::get(cell) != 1.0)
                ViewAlpha::set(cell, 1.0);
            configureCell(path, cell);
            if (cell->isEditing() != m_editing)
                cell->setEditing(m_editing, false);
            if (cell->isSelected() != (path == m_selected))
                cell->setSelected(path == m_selected, false);
            cell->setShowingDeleteConfirmation(path == m_swiped || path == m_confirming, false);
            placeCell(path, cell, false);
            cell->show();
            m_cells.insert(path, cell);
        }
    }
}

void TableView::recycle(TableViewCell* cell)
{
    cell->hide();
    cell->setHighlighted(false, false);
    if (cell->reuseIdentifier().isEmpty())
        return; // A cell without an identifier may be held by its maker, which made it once.
    auto& queue = m_reuse[cell->reuseIdentifier()];
    queue.removeAll(nullptr);
    if (queue.contains(cell))
        return;
    if (queue.size() >= kMaxQueued)
        cell->deleteLater();
    else
        queue.append(cell);
}

void TableView::fadeOut(TableViewCell* cell)
{
    cell->raise();
    QPointer<TableViewCell> guard(cell);
    Animation::cancel(cell);
    if (Animation::isInstant()) {
        recycle(cell);
        return;
    }
    ViewAlpha::animate(cell, 0.0, kRowSeconds, [this, guard] {
        if (guard && !m_cells.values().contains(guard)) {
            recycle(guard);
            ViewAlpha::set(guard, 1.0);
        }
    });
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
    const int oldSections = numberOfSections();
    const int newSections = std::max(0, m_dataSource->numberOfSectionsInTableView(this));
    const auto sectionMap = RowMapping::map(oldSections, deletedSections, insertedSections, newSections);
    auto inconsistent = [this] {
        Log::write("The table's rows do not match its data source after an update; reloading");
        reloadData();
    };
    if (!sectionMap)
        return inconsistent();
    QList<QList<int>> rowMaps(oldSections);
    for (int s = 0; s < oldSections; ++s) {
        const int ns = (*sectionMap)[s];
        if (ns < 0)
            continue;
        QList<int> gone, fresh;
        for (const IndexPath& p : deletedRows) {
            if (p.section == s)
                gone.append(p.row);
        }
        for (const IndexPath& p : insertedRows) {
            if (p.section == ns)
                fresh.append(p.row);
        }
        const auto rows = RowMapping::map(numberOfRowsInSection(s), gone, fresh,
            std::max(0, m_dataSource->numberOfRowsInSection(this, ns)));
        if (!rows)
            return inconsistent();
        rowMaps[s] = *rows;
    }
    for (const IndexPath& p : deletedRows) {
        if (p.section < 0 || p.section >= oldSections)
            return inconsistent();
    }
    for (const IndexPath& p : insertedRows) {
        if (p.section < 0 || p.section >= newSections)
            return inconsistent();
    }

    auto remap = [&](const IndexPath& p) -> IndexPath {
        if (!p.isValid() || p.section >= oldSections)
            return {};
        const int ns = (*sectionMap)[p.section];
        if (ns < 0 || p.row >= rowMaps[p.section].size())
            return {};
        const int nr = rowMaps[p.section][p.row];
        return nr < 0 ? IndexPath {} : IndexPath::forRow(nr, ns);
    };

    const bool animate = animation != RowAnimation::None;
    QMap<IndexPath, QPointer<TableViewCell>> moved;
    QList<TableViewCell*> removed;
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        if (!*it)
            continue;
        const IndexPath n = remap(it.key());
        if (n.isValid())
            moved.insert(n, *it);
        else
            removed.append(*it);
    }
    m_cells = moved;
    const IndexPath swiped = m_swiped;
    m_selected = remap(m_selected);
    m_swiped = remap(m_swiped);
    m_confirming = remap(m_confirming);
    if (swiped.isValid() && !m_swiped.isValid() && m_delegate)
        m_delegate->didEndEditingRowAtIndexPath(this, swiped);

    rebuildGeometry();
    for (TableViewCell* cell : removed) {
        if (animate)
            fadeOut(cell);
        else
            recycle(cell);
    }
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        configureCell(it.key(), *it);
        placeCell(it.key(), *it, animate);
    }
    const QList<IndexPath> kept = m_cells.keys();
    updateVisibleCells();
    if (animate && !Animation::isInstant()) {
        // Rows that came into sight because of the insert fade in.
        for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
            if (!kept.contains(it.key()) && *it) {
                ViewAlpha::set(*it, 0.0);
                ViewAlpha::animate(*it, 1.0, kRowSeconds);
            }
        }
    }
}

void TableView::setEditing(bool editing, bool animated)
{
    if (editing == m_editing)
        return;
    if (m_swiped.isValid())
        endSwipe();
    m_confirming = {};
    m_editing = editing;
    const auto cells = m_cells;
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
        y = r.bottom() + 1 - h;
        break;
    case ScrollPosition::None:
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
    rebuildGeometry();
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        if (*it)
            placeCell(it.key(), *it, false);
    }
    updateVisibleCells();
}

void TableView::beginSwipe(const IndexPath& path)
{
    m_swiped = path;
    if (m_delegate)
        m_delegate->willBeginEditingRowAtIndexPath(this, path);
    if (TableViewCell* cell = cellForRowAtIndexPath(m_swiped))
        cell->setShowingDeleteConfirmation(true, true);
}

void TableView::endSwipe()
{
    const IndexPath path = m_swiped;
    m_swiped = {};
    if (TableViewCell* cell = cellForRowAtIndexPath(path))
        cell->setShowingDeleteConfirmation(false, true);
    if (m_delegate)
        m_delegate->didEndEditingRowAtIndexPath(this, path);
}

void TableView::endConfirmation()
{
    const IndexPath path = m_confirming;
    m_confirming = {};
    if (TableViewCell* cell = cellForRowAtIndexPath(path))
        cell->setShowingDeleteConfirmation(false, true);
}

void TableView::editControlTapped(TableViewCell* cell)
{
    const IndexPath path = indexPathForCell(cell);
    if (!path.isValid() || !m_editing)
        return;
    if (cell->editingStyle() == TableViewCell::EditingStyle::Insert) {
        if (m_dataSource)
            m_dataSource->commitEditingStyle(this, TableViewCell::EditingStyle::Insert, path);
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

void TableView::deleteConfirmed(TableViewCell* cell)
{
    const IndexPath path = indexPathForCell(cell);
    if (!path.isValid())
        return;
    const bool swipe = path == m_swiped;
    m_swiped = {};
    m_confirming = {};
    cell->setShowingDeleteConfirmation(false, false);
    QPointer<TableView> self(this);
    if (m_dataSource)
        m_dataSource->commitEditingStyle(this, TableViewCell::EditingStyle::Delete, path);
    if (self && swipe && m_delegate)
        m_delegate->didEndEditingRowAtIndexPath(this, path);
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
    if (!isValidPath(chosen))
        return;
    selectRowAtIndexPath(chosen, false, ScrollPosition::None);
    if (m_delegate)
        m_delegate->didSelectRowAtIndexPath(this, chosen);
}

void TableView::touchesBegan(const QPoint& position)
{
    m_touch = Touch {};
    m_touch.active = true;
    m_touch.start = position;
    m_touch.startOffset = contentOffset();
    m_touch.path = indexPathForRowAtPoint(position - QPoint(0, contentOffset()));
    // A touch while a delete button shows only takes the button away.
    if (m_swiped.isValid()) {
        endSwipe();
        m_touch.consumed = true;
        return;
    }
    if (m_confirming.isValid()) {
        endConfirmation();
        m_touch.consumed = true;
        return;
    }
    const bool selectable = m_allowsSelection && (!m_editing || m_allowsSelectionDuringEditing);
    if (selectable) {
        if (TableViewCell* cell = cellForRowAtIndexPath(m_touch.path))
            cell->setHighlighted(true, false);
    }
}

void TableView::touchesMoved(const QPoint& position)
{
    if (!m_touch.active || m_touch.consumed)
        return;
    // Positions are in content coordinates, which move while the table scrolls.
    const QPoint delta = position - QPoint(0, contentOffset() - m_touch.startOffset) - m_touch.start;
    if (!m_touch.moved) {
        if (std::abs(delta.x()) < kMoveThreshold && std::abs(delta.y()) < kMoveThreshold)
            return;
        m_touch.moved = true;
        if (TableViewCell* cell = cellForRowAtIndexPath(m_touch.path))
            cell->setHighlighted(false, false);
        if (std::abs(delta.x()) > std::abs(delta.y())) {
            if (!m_editing && isValidPath(m_touch.path)
                && editingStyleFor(m_touch.path) == TableViewCell::EditingStyle::Delete)
                beginSwipe(m_touch.path);
            m_touch.consumed = true;
            return;
        }
        m_touch.scrolling = true;
    }
    if (m_touch.scrolling)
        setContentOffset(m_touch.startOffset - delta.y());
}

void TableView::touchesEnded(const QPoint&)
{
    if (!m_touch.active)
        return;
    const Touch touch = m_touch;
    m_touch = Touch {};
    if (TableViewCell* cell = cellForRowAtIndexPath(touch.path))
        cell->setHighlighted(false, false);
    if (!touch.consumed && !touch.moved)
        tapRow(touch.path);
}

IndexPath TableView::proposedPathAt(int y, const IndexPath& from) const
{
    for (int s = 0; s < m_sections.size(); ++s) {
        const Section& section = m_sections[s];
        const int end = section.rowTops.isEmpty() ? section.headerTop + section.headerHeight
                                                  : section.rowTops.last() + section.rowHeights.last();
        const bool last = s == m_sections.size() - 1;
        if (y >= end + section.footerHeight && !last)
            continue;
        int row = 0;
        for (int r = 0; r < section.rowTops.size(); ++r) {
            if (s == from.section && r == from.row)
                continue;
            if (section.rowTops[r] + section.rowHeights[r] / 2 < y)
                ++row;
        }
        return IndexPath::forRow(row, s);
    }
    return from;
}

void TableView::previewMove(const IndexPath& from, const IndexPath& to)
{
    const int shift = rectForRowAtIndexPath(from).height();
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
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
        const QRect target = rectForRowAtIndexPath(p).translated(0, dy);
        if ((*it)->geometry() != target)
            Animation::setFrame(*it, target, 0.2);
    }
}

void TableView::reorderGesture(TableViewCell* cell, int phase, const QPoint& globalPos)
{
    const QPoint pos = m_content->mapFromGlobal(globalPos);
    if (phase == 0) {
        const IndexPath from = indexPathForCell(cell);
        if (!from.isValid() || !m_editing)
            return;
        m_reorder = Reorder { cell, from, from, pos.y() - cell->y() };
        cell->raise();
        return;
    }
    if (!m_reorder.cell || m_reorder.cell != cell)
        return;
    if (phase == 1) {
        const int top
            = std::clamp(pos.y() - m_reorder.grabOffset, 0, std::max(0, m_contentHeight - cell->height()));
        cell->move(cell->x(), top);
        const IndexPath proposed = proposedPathAt(top + cell->height() / 2, m_reorder.from);
        IndexPath target = proposed;
        if (m_delegate)
            target = m_delegate->targetIndexPathForMoveFromRowAtIndexPath(this, m_reorder.from, proposed);
        if (target.isValid())
            m_reorder.target = target;
        previewMove(m_reorder.from, m_reorder.target);
        return;
    }
    const Reorder r = m_reorder;
    m_reorder = {};
    dropRow(r.from, r.target);
}

IndexPath TableView::dropRow(const IndexPath& from, const IndexPath& proposed)
{
    if (!isValidPath(from))
        return {};
    IndexPath to = proposed;
    if (m_delegate)
        to = m_delegate->targetIndexPathForMoveFromRowAtIndexPath(this, from, proposed);
    // A place past the end of a section is its last place.
    if (!to.isValid() || to.section >= numberOfSections())
        to = from;
    const int limit = numberOfRowsInSection(to.section) - (to.section == from.section ? 1 : 0);
    to.row = std::clamp(to.row, 0, std::max(0, limit));

    if (to != from) {
        // Renumber the cells in sight as the rows now stand.
        QMap<IndexPath, QPointer<TableViewCell>> cells;
        for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
            IndexPath p = it.key();
            if (p == from) {
                p = to;
            } else if (from.section == to.section && p.section == from.section) {
                p.row = RowMapping::forMove(numberOfRowsInSection(p.section), from.row, to.row)[p.row];
            } else {
                if (p.section == from.section && p.row > from.row)
                    --p.row;
                if (p.section == to.section && p.row >= to.row)
                    ++p.row;
            }
            cells.insert(p, *it);
        }
        m_cells = cells;
        if (m_selected == from)
            m_selected = to;
        if (m_dataSource)
            m_dataSource->moveRowAtIndexPath(this, from, to);
    }
    rebuildGeometry();
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        if (!*it)
            continue;
        configureCell(it.key(), *it);
        placeCell(it.key(), *it, true);
    }
    updateVisibleCells();
    return to;
}

} // namespace ui
