#pragma once

#include "library/InlineRenameController.h"

class PLFolderList;
class PLRecordingsDataModel;

// What a folder cell requires of the screen that made it (the folder list screen), beyond an
// inline rename's needs. The cell also takes from it the shared folder list and recordings store
// (the application delegate's folderData and recordingsDataModel), which its rename changes.
class PLFolderTableViewCellController : public InlineRenameController {
public:
    virtual void setViewMovedUp(bool movedUp) = 0;

    virtual PLFolderList* folderList() = 0;
    virtual PLRecordingsDataModel* recordingsDataModel() = 0;

protected:
    ~PLFolderTableViewCellController() = default;
};
