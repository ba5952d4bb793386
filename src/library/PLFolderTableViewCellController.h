#pragma once

class PLFolderList;
class PLRecordingsDataModel;

namespace ui {
class TableView;
class TableViewCell;
class TextField;
} // namespace ui

// What a folder cell requires of the screen that made it (the folder list screen). The cell also
// takes from it the shared folder list and recordings store (the application delegate's
// folderData and recordingsDataModel), which its rename changes.
class PLFolderTableViewCellController {
public:
    virtual void setCurrentlyActiveTextField(ui::TextField* field) = 0;
    virtual void setCurrentlyActiveTableViewCell(ui::TableViewCell* cell) = 0;
    virtual ui::TableView* folderTable() = 0;
    virtual void setViewMovedUp(bool movedUp) = 0;
    virtual void setViewMovedDown() = 0;

    virtual PLFolderList* folderList() = 0;
    virtual PLRecordingsDataModel* recordingsDataModel() = 0;

protected:
    ~PLFolderTableViewCellController() = default;
};
