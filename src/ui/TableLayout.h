#pragma once

#include "ui/IndexPath.h"

#include <QList>

#include <functional>

namespace ui {

// Where a table's sections and rows lie in its scrolled content, top to bottom: each section's
// header, its rows, its footer. A section whose rows share one height keeps only that height and
// finds a row by arithmetic; any other keeps the rows' tops and finds one by binary search. No
// lookup goes through every row, so a scroll step costs the same at 100,000 rows as at ten.
class TableLayout {
public:
    void clear();
    // Appends a section below the last one.
    void addSection(
        int headerHeight, int rows, const std::function<int(int row)>& rowHeight, int footerHeight);

    int numberOfSections() const { return static_cast<int>(m_sections.size()); }
    int numberOfRows(int section) const;
    bool contains(const IndexPath& path) const;
    int contentHeight() const;

    int headerTop(int section) const;
    int headerHeight(int section) const;
    int footerTop(int section) const;
    int footerHeight(int section) const;
    // For a row the layout contains.
    int rowTop(const IndexPath& path) const;
    int rowHeight(const IndexPath& path) const;

    // The row whose span holds y, else an invalid path.
    IndexPath rowAt(int y) const;
    // The rows that overlap [top, bottom), in order.
    QList<IndexPath> rowsBetween(int top, int bottom) const;
    // Where a row taken from `from` lands when dropped at y: in the section whose span holds y (the
    // last below the end), past every other row of it whose middle lies above y.
    IndexPath dropPlaceAt(int y, const IndexPath& from) const;

private:
    struct Section {
        int top = 0;
        int headerHeight = 0;
        int rows = 0;
        // The rows' common height, or -1 when they differ and rowTops holds rows + 1 tops.
        int uniformHeight = 0;
        QList<int> rowTops;
        int footerHeight = 0;

        int rowsTop() const { return top + headerHeight; }
        int rowsBottom() const;
        int bottom() const { return rowsBottom() + footerHeight; }
        int rowTop(int row) const;
        // The last row whose top is at or above y (0 for y above the first), for rows > 0.
        int rowFrom(int y) const;
    };

    int sectionAt(int y) const;

    QList<Section> m_sections;
};

} // namespace ui
