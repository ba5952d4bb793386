/*
 * Drives a table from the keyboard, and taps a row on behalf of its cell, through the table's own
 * selection, tapping and swiping. handle() returns whether the key was used up, which can be true
 * even when nothing changed. Both entry points do nothing unless ButtonPress says that the table
 * can be pressed.
 */
#include "ui/TableKeys.h"

#include "ui/ButtonPress.h"
#include "ui/TableView.h"

#include <QAbstractButton>
#include <QAccessible>

namespace ui {

namespace {

// The row after (or before) path, across sections; the first (last) row without one.
IndexPath step(const TableView& table, const IndexPath& path, bool down)
{
    const int sections = table.numberOfSections();
    int section = path.isValid() ? path.section : (down ? 0 : sections - 1);
    // Without a path, going up starts at -1 in the last section, which becomes that section's last
    // row.
    int row = path.isValid() ? path.row + (down ? 1 : -1) : (down ? 0 : -1);
    while (section >= 0 && section < sections) {
        const int rows = table.numberOfRowsInSection(section);
        if (row < 0 && !down)
            row = rows - 1;
        if (row >= 0 && row < rows)
            return IndexPath::forRow(row, section);
        // Going down past a section's end tries row 0 of the next, passing over empty ones: with 3
        // and 2 rows, row 2 of section 0 leads to row 0 of section 1. When the sections run out,
        // the path comes back unchanged.
        section += down ? 1 : -1;
        row = down ? 0 : -1;
    }
    return path;
}

} // namespace

bool TableKeys::handle(TableView* table, QKeyCombination key)
{
    if (!table || !ButtonPress::canPress(table))
        return false;
    TableTouchTracker& touch = table->m_touch;
    // The row whose delete button is out; a swiped row takes precedence over a confirming one.
    const IndexPath deleting = touch.swipedRow().isValid() ? touch.swipedRow() : touch.confirmingRow();
    // The combined value includes modifiers, so Shift+Up, for one, matches no case and is left to
    // others.
    switch (key.toCombined()) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
        touch.takeDeleteButtonAway();
        if (!table->m_allowsSelection)
            return true;
        const IndexPath next = step(*table, table->m_selected, key.key() == Qt::Key_Down);
        if (!next.isValid())
            return true;
        // Scrolled only as far as it takes to keep the row in sight.
        table->scrollToRowAtIndexPath(next, TableView::ScrollPosition::None, false);
        table->selectRowAtIndexPath(next, false, TableView::ScrollPosition::None);
        // A screen reader follows the row the keys are on.
        if (TableViewCell* cell = table->cellForRowAtIndexPath(next)) {
            QAccessibleEvent focus(cell, QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
        }
        return true;
    }
    case Qt::Key_Return:
        // While a delete button is out, Return presses that button and does not tap the selected
        // row.
        if (deleting.isValid()) {
            if (TableViewCell* cell = table->cellForRowAtIndexPath(deleting))
                ButtonPress::press(cell->deleteConfirmationButton());
            return true;
        }
        if (table->m_selected.isValid())
            table->tapRow(table->m_selected);
        return true;
    case Qt::Key_Delete: {
        const IndexPath selected = table->m_selected;
        // With the selected row's button already out, a second Delete changes nothing; confirming
        // takes Return.
        if (!selected.isValid() || deleting == selected)
            return true;
        touch.takeDeleteButtonAway();
        // Outside editing mode the key reveals the button as a swipe would. In editing mode it
        // presses the row's editing control, but only where that control deletes.
        if (!table->m_editing) {
            touch.swipeRow(selected);
        } else if (TableViewCell* cell = table->cellForRowAtIndexPath(selected)) {
            if (cell->editingStyle() == TableViewCell::EditingStyle::Delete)
                ButtonPress::press(cell->editingControl());
        }
        return true;
    }
    case Qt::Key_Escape:
        // The key counts as handled only if takeDeleteButtonAway() says so; otherwise it is left
        // to others.
        return touch.takeDeleteButtonAway();
    default:
        return false;
    }
}

void TableKeys::tap(TableViewCell* cell)
{
    TableView* table = cell ? cell->tableView() : nullptr;
    if (!table || !ButtonPress::canPress(table))
        return;
    // A cell that is on no row has no valid path, so its tap is dropped.
    const IndexPath path = table->indexPathForCell(cell);
    if (path.isValid())
        table->tapRow(path);
}

} // namespace ui
