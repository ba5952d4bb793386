#pragma once

#include <QString>

namespace ui {
class TableView;
class TableViewCell;
class TextField;
} // namespace ui

// What a recording cell requires of the screen that made it (the folder contents screen).
class PLRecordingTableViewCellController {
public:
    virtual void setCurrentlyActiveTextField(ui::TextField* field) = 0;
    virtual void setCurrentlyActiveTableViewCell(ui::TableViewCell* cell) = 0;
    virtual ui::TableView* folderTable() = 0;
    virtual void setViewMovedDown() = 0;
    // A finished title edit: the new title, the recording's id, and the cell's row (-1 when the
    // cell is no longer in the table).
    virtual void updateRecordingTitle(const QString& title, const QString& recid, int modelIndex)
        = 0; // updateRecordingTitle:usingRecid:modelIndex:

protected:
    ~PLRecordingTableViewCellController() = default;
};
