#pragma once

#include <QKeyCombination>

namespace ui {

class TableView;
class TableViewCell;

// The keys of a screen's list. Up and Down move the selection (the row shows lit, nothing opens);
// Enter opens the selected row as a tap on it does; Delete shows the selected row's delete button
// as its delete control (edit mode) or a swipe (otherwise) does, if the row can be deleted; Enter
// then presses that button, and Escape or Up and Down take it away, as the next touch would.
class TableKeys {
public:
    // False when the key is not one of the list's, or the list does not take touches now.
    static bool handle(TableView* table, QKeyCombination key);
    // What a tap on the row does, while its table takes touches.
    static void tap(TableViewCell* cell);
};

} // namespace ui
