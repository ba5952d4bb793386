#pragma once

#include "ui/IndexPath.h"

#include <QPoint>
#include <QPointer>
#include <QTimer>

namespace ui {

class TableView;
class TableViewCell;

// A row dragged by its reorder grip in edit mode: the cell follows the finger, the rows between
// its place and the one proposed make room, and the drop moves the row. The place is where the
// finger is: past every row whose middle it has passed, and the last place below the last row.
// Held near the top or bottom edge of the sight, the finger scrolls the list, faster the closer
// it is to the edge.
class TableReorder {
public:
    explicit TableReorder(TableView& table);

    // Positions are in the table's viewport, which stays put while the content scrolls.
    void begin(TableViewCell* cell, const QPoint& position);
    void move(TableViewCell* cell, const QPoint& position);
    void end(TableViewCell* cell);
    // What a drop of the row at from does: the delegate may redirect the proposed place, the data
    // source is told of the move, and the rows show in their new order. Returns the place used.
    IndexPath drop(const IndexPath& from, const IndexPath& proposed);
    // Forgets the drag without a drop (the rows were loaded again).
    void cancel();

    // The row being dragged, else an invalid path.
    IndexPath draggedRow() const { return m_cell ? m_from : IndexPath {}; }

private:
    // Puts the cell under the finger and proposes the place there.
    void follow();
    // How far one step of the timer scrolls (negative: up), 0 away from the edges.
    int scrollStep() const;
    void previewMove(const IndexPath& from, const IndexPath& to);

    TableView& m_table;
    QPointer<TableViewCell> m_cell;
    IndexPath m_from;
    IndexPath m_target;
    int m_grabOffset = 0;
    QPoint m_finger;
    QTimer m_autoscroll;
};

} // namespace ui
