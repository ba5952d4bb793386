#pragma once

#include <QString>

class KTWEmailTextTableCell;

// What the contact chooser requires of the screen it completes addresses for.
class ZKChooseContactTableController {
public:
    // YES hides the chooser, NO shows it.
    virtual void hideChooseContactTable(bool hide) = 0;
    virtual void toFieldContactSelectedFromChooseContactTable(const QString& address) = 0;
    // The To: cell, whose text decides whether a search's result is still wanted.
    virtual KTWEmailTextTableCell* addressCell() const = 0;

protected:
    ~ZKChooseContactTableController() = default;
};
