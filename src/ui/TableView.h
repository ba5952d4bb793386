#pragma once

#include "ui/Delegate.h"
#include "ui/IndexPath.h"
#include "ui/TableCellPool.h"
#include "ui/TableContent.h"
#include "ui/TableLayout.h"
#include "ui/TableReorder.h"
#include "ui/TableSectionLabels.h"
#include "ui/TableTouchTracker.h"
#include "ui/TableViewCell.h"
#include "ui/TableViewDataSource.h"
#include "ui/TableViewDelegate.h"

#include <QColor>
#include <QScrollArea>

namespace ui {

// A scrolling list of rows in sections, from a data source, with a delegate. Only the rows in
// sight have cells (TableCellPool); cells leaving the sight go to a queue per reuse identifier for
// dequeueReusableCellWithIdentifier(), except the row being dragged and a cell with a field being
// edited, which stay on their rows until the drag or the edit ends. A field whose cell leaves the
// table (a reload, its row deleted) gives up the keyboard. Rows are found by arithmetic or
// binary search (TableLayout), so the length of the list costs nothing per scroll step. A tap
// selects a row; a horizontal swipe on a deletable row (outside edit mode) shows its delete button
// (TableTouchTracker); in edit mode each row shows its delete or insert control and, when the cell
// asks for it, a reorder grip (TableReorder). Row and section changes animate (a fade for deleted
// rows) unless animations are instant. Plain tables run rows edge to edge; grouped tables show
// each section as a rounded group on a striped background.
class TableView : public QScrollArea {
    Q_OBJECT
public:
    enum class Style { Plain, Grouped };
    enum class RowAnimation { Fade, Right, Left, Top, Bottom, None };
    enum class ScrollPosition { None, Top, Middle, Bottom };

    explicit TableView(Style style = Style::Plain, QWidget* parent = nullptr);
    ~TableView() override;

    Style style() const { return m_style; }
    // Neither is owned; once one is destroyed the table asks and tells it nothing.
    void setDataSource(TableViewDataSource* dataSource);
    TableViewDataSource* dataSource() const { return m_dataSource; }
    void setDelegate(TableViewDelegate* delegate);
    TableViewDelegate* delegate() const { return m_delegate; }

    void reloadData();
    int numberOfSections() const { return m_layout.numberOfSections(); }
    int numberOfRowsInSection(int section) const;

    // The cell of a row in sight, else null.
    TableViewCell* cellForRowAtIndexPath(const IndexPath& indexPath) const;
    // The row a cell in sight shows, else an invalid path.
    IndexPath indexPathForCell(const TableViewCell* cell) const;
    // The row at a point of the table's viewport, else an invalid path.
    IndexPath indexPathForRowAtPoint(const QPoint& point) const;
    // A row's frame in the scrolled content.
    QRect rectForRowAtIndexPath(const IndexPath& indexPath) const;
    QList<TableViewCell*> visibleCells() const;
    QList<IndexPath> indexPathsForVisibleRows() const;
    TableViewCell* dequeueReusableCellWithIdentifier(const QString& identifier);

    void setRowHeight(double height);
    double rowHeight() const { return m_rowHeight; }
    // A colour of its own replaces the stripes of a grouped table's background.
    void setBackgroundColor(const QColor& color)
    {
        m_content->setBackgroundColor(color);
        m_content->setStriped(false);
    }
    QColor backgroundColor() const { return m_content->backgroundColor(); }
    void setStripedBackground(bool striped) { m_content->setStriped(striped); }
    bool hasStripedBackground() const { return m_content->isStriped(); }
    void setSeparatorColor(const QColor& color);

    void setEditing(bool editing, bool animated);
    bool isEditing() const { return m_editing; }
    void setAllowsSelection(bool allows) { m_allowsSelection = allows; }
    void setAllowsSelectionDuringEditing(bool allows) { m_allowsSelectionDuringEditing = allows; }

    void selectRowAtIndexPath(const IndexPath& indexPath, bool animated, ScrollPosition position);
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);
    IndexPath indexPathForSelectedRow() const { return m_selected; }
    void scrollToRowAtIndexPath(const IndexPath& indexPath, ScrollPosition position, bool animated);
    int contentOffset() const;
    void setContentOffset(int y, bool animated = false);
    int contentHeight() const { return m_layout.contentHeight(); }

    // The data source has already changed; the table checks that the new counts agree (else it
    // logs and reloads) and animates the change.
    void insertRowsAtIndexPaths(const QList<IndexPath>& indexPaths, RowAnimation animation);
    void deleteRowsAtIndexPaths(const QList<IndexPath>& indexPaths, RowAnimation animation);
    void insertSections(const QList<int>& sections, RowAnimation animation);
    void deleteSections(const QList<int>& sections, RowAnimation animation);

    // The row whose delete button a swipe shows, else an invalid path.
    IndexPath swipedRow() const { return m_touch.swipedRow(); }
    // What a drop of a dragged row does: the delegate may redirect the proposed place, the data
    // source is told of the move, and the rows show in their new order. Returns the place used.
    IndexPath dropRow(const IndexPath& from, const IndexPath& proposed);

protected:
    // Every touch on the table's rows or background (not on the controls and fields in the rows)
    // arrives here, in content coordinates, and then drives selection, swipes and scrolling.
    virtual void touchesBegan(const QPoint& position);
    virtual void touchesMoved(const QPoint& position);
    virtual void touchesEnded(const QPoint& position);

    void resizeEvent(QResizeEvent* event) override;

private:
    friend class TableViewCell;
    friend class TableContent;
    friend class TableKeys;
    friend class TableReorder;
    friend class TableTouchTracker;

    void rebuildGeometry();
    void updateVisibleCells();
    void endEditOffRows();
    void showCell(const IndexPath& path);
    void placeCell(const IndexPath& path, TableViewCell* cell, bool animated);
    void placeCells(bool animated);
    void configureCell(const IndexPath& path, TableViewCell* cell);
    TableViewCell::EditingStyle editingStyleFor(const IndexPath& path);
    bool isValidPath(const IndexPath& path) const { return m_layout.contains(path); }
    bool selectsOnTap() const { return m_allowsSelection && (!m_editing || m_allowsSelectionDuringEditing); }
    void tapRow(const IndexPath& path);
    void applyUpdate(const QList<IndexPath>& deletedRows, const QList<IndexPath>& insertedRows,
        const QList<int>& deletedSections, const QList<int>& insertedSections, RowAnimation animation);

    // From the cells' controls.
    void accessoryTapped(TableViewCell* cell);
    void reorderGesture(TableViewCell* cell, int phase, const QPoint& globalPos);

    Style m_style;
    DelegatePointer<TableViewDataSource> m_dataSource;
    DelegatePointer<TableViewDelegate> m_delegate;
    TableContent* m_content;
    TableLayout m_layout;
    TableSectionLabels m_sectionLabels;
    double m_rowHeight = 44;
    QColor m_separator = QColor(224, 224, 224);
    bool m_editing = false;
    bool m_allowsSelection = true;
    bool m_allowsSelectionDuringEditing = false;
    TableCellPool m_pool;
    IndexPath m_selected;
    TableTouchTracker m_touch;
    TableReorder m_reorder;
};

} // namespace ui
