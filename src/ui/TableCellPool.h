#pragma once

#include "ui/IndexPath.h"

#include <QHash>
#include <QMap>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace ui {

class TableViewCell;
class TextField;

// The cells of a table: those showing rows, by row, and those waiting for reuse, by reuse
// identifier. A cell whose field is being edited belongs to its row until the edit ends, even out
// of sight: handed to another row, the typing would land on that row's record. A cell waiting in
// a queue with its field still editing (one that would not give up the keyboard) is handed out to
// no row.
class TableCellPool {
public:
    using Rows = QMap<IndexPath, QPointer<TableViewCell>>;

    TableViewCell* cellForRow(const IndexPath& path) const { return m_rows.value(path).data(); }
    IndexPath rowOf(const TableViewCell* cell) const;
    const Rows& rows() const { return m_rows; }
    void setCell(const IndexPath& path, TableViewCell* cell) { m_rows.insert(path, cell); }
    // Numbers the rows anew (an update, a move); returns the cells whose rows went (remap gave an
    // invalid path), which are off the rows and still showing.
    QList<TableViewCell*> renumber(const std::function<IndexPath(const IndexPath&)>& remap);
    // Every cell leaves its row; returns them.
    QList<TableViewCell*> takeAll();

    // The cells of rows out of sight go to their queues, except the edited cell and the pinned
    // row's (a row being dragged).
    void releaseOutOfSight(const std::function<bool(const IndexPath&)>& outOfSight, const IndexPath& pinned);
    // Hides the cell and queues it under its identifier (beyond a limit, deletes it). A cell
    // without an identifier is only hidden: its maker holds it and made it once.
    void recycle(TableViewCell* cell);
    // A cell whose row was deleted fades out first, unless it is back on a row by then.
    void fadeOut(TableViewCell* cell, double seconds);
    TableViewCell* dequeue(const QString& identifier);

    static bool isBeingEdited(const TableViewCell* cell);
    // The field being edited when it lies in content but in no cell on a row: its cell has left the
    // table (a reload, a deleted row).
    TextField* fieldEditedOffRow(const QWidget* content) const;

private:
    Rows m_rows;
    QHash<QString, QList<QPointer<TableViewCell>>> m_queues;
};

} // namespace ui
