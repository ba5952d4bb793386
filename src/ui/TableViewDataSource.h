#pragma once

#include "ui/Delegate.h"
#include "ui/IndexPath.h"
#include "ui/TableViewCell.h"

#include <QString>

namespace ui {

class TableView;

// Where a table's sections, rows and cells come from, and what it does with edits. A row can be
// edited and moved unless the data source says otherwise; the reorder control still only shows on
// cells that ask for it.
class TableViewDataSource : public Delegate {
public:
    virtual int numberOfSectionsInTableView(TableView*) { return 1; }
    virtual int numberOfRowsInSection(TableView* tableView, int section) = 0;
    // A cell for the row, new or from dequeueReusableCellWithIdentifier(); the table takes it.
    virtual TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) = 0;
    virtual QString titleForHeaderInSection(TableView*, int) { return QString(); }
    virtual QString titleForFooterInSection(TableView*, int) { return QString(); }
    virtual bool canEditRowAtIndexPath(TableView*, const IndexPath&) { return true; }
    virtual bool canMoveRowAtIndexPath(TableView*, const IndexPath&) { return true; }
    // A delete confirmed or an insert control tapped; the data source changes its data and then
    // tells the table (deleteRowsAtIndexPaths, ...).
    virtual void commitEditingStyle(TableView*, TableViewCell::EditingStyle, const IndexPath&) { }
    // The user dropped a row somewhere else; the table already shows it there.
    virtual void moveRowAtIndexPath(TableView*, const IndexPath&, const IndexPath&) { }

protected:
    ~TableViewDataSource() = default;
};

} // namespace ui
