#pragma once

#include "library/InlineRenameController.h"

#include <QString>

// What a recording cell requires of the screen that made it (the folder contents screen), beyond
// an inline rename's needs.
class PLRecordingTableViewCellController : public InlineRenameController {
public:
    // A finished title edit: the new title, the recording's id, and the cell's row (-1 when the
    // cell is no longer in the table).
    virtual void updateRecordingTitle(const QString& title, const QString& recid, int modelIndex)
        = 0; // updateRecordingTitle:usingRecid:modelIndex:

protected:
    ~PLRecordingTableViewCellController() = default;
};
