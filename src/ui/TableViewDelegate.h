#pragma once

#include "ui/Delegate.h"
#include "ui/IndexPath.h"
#include "ui/TableViewCell.h"

namespace ui {

class TableView;

// What a table asks and tells about its rows: heights (below 0: the table's row height), taps,
// the editing style of each row (delete unless told otherwise), where a dragged row may land, and
// the start and end of a swipe that shows a row's delete button.
class TableViewDelegate : public Delegate {
public:
    virtual double heightForRowAtIndexPath(TableView*, const IndexPath&) { return -1; }
    // The row to select instead, or an invalid path to select nothing.
    virtual IndexPath willSelectRowAtIndexPath(TableView*, const IndexPath& indexPath) { return indexPath; }
    virtual void didSelectRowAtIndexPath(TableView*, const IndexPath&) { }
    virtual void accessoryButtonTappedForRowWithIndexPath(TableView*, const IndexPath&) { }
    virtual TableViewCell::EditingStyle editingStyleForRowAtIndexPath(TableView*, const IndexPath&)
    {
        return TableViewCell::EditingStyle::Delete;
    }
    virtual bool shouldIndentWhileEditingRowAtIndexPath(TableView*, const IndexPath&) { return true; }
    virtual IndexPath targetIndexPathForMoveFromRowAtIndexPath(
        TableView*, const IndexPath&, const IndexPath& proposed)
    {
        return proposed;
    }
    virtual void willBeginEditingRowAtIndexPath(TableView*, const IndexPath&) { }
    virtual void didEndEditingRowAtIndexPath(TableView*, const IndexPath&) { }

protected:
    ~TableViewDelegate() = default;
};

} // namespace ui
