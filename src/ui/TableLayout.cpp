/*
 * Stacks sections of given heights into one column of y positions, then answers lookups both ways,
 * from a row to its span and from a y to what lies there. Sections are built in order, since
 * addSection starts a new one at the bottom of the last, and a change of heights needs clear and a
 * new build. Lookups by y first find the section by its bottom, then ask that section for its row.
 * Spans are half-open: a y on the border of two rows belongs to the lower one.
 */
#include "ui/TableLayout.h"

#include <algorithm>

namespace ui {

int TableLayout::Section::rowsBottom() const
{
    if (uniformHeight >= 0)
        return rowsTop() + rows * uniformHeight;
    return rowTops.last();
}

int TableLayout::Section::rowTop(int row) const
{
    return uniformHeight >= 0 ? rowsTop() + row * uniformHeight : rowTops[row];
}

int TableLayout::Section::rowFrom(int y) const
{
    // Clamping covers a y above the first row or below the last. With rows from 22 on, 44 high, y
    // 110 gives 88 / 44, row 2.
    if (uniformHeight > 0)
        return std::clamp((y - rowsTop()) / uniformHeight, 0, rows - 1);
    // Rows without height share one top, and dividing by zero is not possible.
    if (uniformHeight == 0)
        return 0;
    // The closing entry, the bottom of the last row, is left out of the search, so a y past the
    // end still gives the last row.
    const auto above = std::upper_bound(rowTops.cbegin(), rowTops.cbegin() + rows, y);
    return std::max(0, static_cast<int>(above - rowTops.cbegin()) - 1);
}

void TableLayout::clear()
{
    m_sections.clear();
}

void TableLayout::addSection(
    int headerHeight, int rows, const std::function<int(int row)>& rowHeight, int footerHeight)
{
    Section s;
    s.top = m_sections.isEmpty() ? 0 : m_sections.last().bottom();
    s.headerHeight = headerHeight;
    s.rows = rows;
    s.footerHeight = footerHeight;
    s.uniformHeight = rows > 0 ? rowHeight(0) : 0;
    // Heights 44, 44, 60 from top 0 keep 44 for two rows; the third fills rowTops with 0, 44, 88
    // and then adds 148, the bottom of the rows.
    for (int r = 1; r < rows; ++r) {
        const int h = rowHeight(r);
        if (s.uniformHeight >= 0 && h == s.uniformHeight)
            continue;
        if (s.uniformHeight >= 0) {
            // The first that differs: the rows above it all had the common height.
            s.rowTops.reserve(rows + 1);
            for (int above = 0; above <= r; ++above)
                s.rowTops.append(s.rowsTop() + above * s.uniformHeight);
            s.uniformHeight = -1;
        }
        s.rowTops.append(s.rowTops.last() + h);
    }
    m_sections.append(s);
}

int TableLayout::numberOfRows(int section) const
{
    return section >= 0 && section < m_sections.size() ? m_sections[section].rows : 0;
}

bool TableLayout::contains(const IndexPath& path) const
{
    return path.isValid() && path.row < numberOfRows(path.section);
}

int TableLayout::contentHeight() const
{
    return m_sections.isEmpty() ? 0 : m_sections.last().bottom();
}

int TableLayout::headerTop(int section) const
{
    return m_sections[section].top;
}

int TableLayout::headerHeight(int section) const
{
    return m_sections[section].headerHeight;
}

int TableLayout::footerTop(int section) const
{
    return m_sections[section].rowsBottom();
}

int TableLayout::footerHeight(int section) const
{
    return m_sections[section].footerHeight;
}

int TableLayout::rowTop(const IndexPath& path) const
{
    return m_sections[path.section].rowTop(path.row);
}

int TableLayout::rowHeight(const IndexPath& path) const
{
    const Section& s = m_sections[path.section];
    // The closing entry of rowTops lets the last row use the same subtraction.
    return s.uniformHeight >= 0 ? s.uniformHeight : s.rowTops[path.row + 1] - s.rowTops[path.row];
}

int TableLayout::sectionAt(int y) const
{
    // The first section reaching below y; past the end, the last.
    const auto it = std::upper_bound(m_sections.cbegin(), m_sections.cend(), y,
        [](int value, const Section& s) { return value < s.bottom(); });
    // Without sections this gives -1, so callers check for that first.
    return std::min(static_cast<int>(it - m_sections.cbegin()), numberOfSections() - 1);
}

IndexPath TableLayout::rowAt(int y) const
{
    if (m_sections.isEmpty() || y < 0 || y >= contentHeight())
        return {};
    const int s = sectionAt(y);
    const Section& section = m_sections[s];
    if (section.rows == 0 || y < section.rowsTop() || y >= section.rowsBottom())
        return {};
    const int row = section.rowFrom(y);
    const IndexPath path = IndexPath::forRow(row, s);
    return y < rowTop(path) + rowHeight(path) ? path : IndexPath {};
}

QList<IndexPath> TableLayout::rowsBetween(int top, int bottom) const
{
    QList<IndexPath> paths;
    if (m_sections.isEmpty() || bottom <= top)
        return paths;
    for (int s = sectionAt(std::max(0, top)); s < m_sections.size(); ++s) {
        const Section& section = m_sections[s];
        if (section.top >= bottom)
            break;
        // An empty section stops here too, as rowFrom needs at least one row.
        if (section.rowsBottom() == section.rowsTop() || section.rowsBottom() <= top
            || section.rowsTop() >= bottom)
            continue;
        const int first = section.rowFrom(std::max(top, section.rowsTop()));
        for (int r = first; r < section.rows; ++r) {
            const int rowTop = section.rowTop(r);
            if (rowTop >= bottom)
                break;
            const IndexPath path = IndexPath::forRow(r, s);
            if (rowTop + rowHeight(path) > top)
                paths.append(path);
        }
    }
    return paths;
}

IndexPath TableLayout::dropPlaceAt(int y, const IndexPath& from) const
{
    if (m_sections.isEmpty())
        return from;
    const int s = sectionAt(y);
    const Section& section = m_sections[s];
    int above = 0;
    if (section.rows > 0 && y >= section.rowsBottom()) {
        above = section.rows;
    } else if (section.rows > 0 && y > section.rowsTop()) {
        const int row = section.rowFrom(y);
        const IndexPath path = IndexPath::forRow(row, s);
        above = row + (rowTop(path) + rowHeight(path) / 2 < y ? 1 : 0);
    }
    // The place counts without the dragged row. In five rows of 44 from y 0, row 1 held at y 150
    // has rows 0 to 2 above it, as row 3 has its middle at 154; less itself, it lands at 2.
    if (from.section == s && from.row < above)
        --above;
    return IndexPath::forRow(above, s);
}

} // namespace ui
