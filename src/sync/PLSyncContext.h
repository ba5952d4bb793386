#pragma once

class PLFolderList;
class PLRecordingsDataModel;

// What the sync screens need of the application: the recordings store that the control protocol
// lists and the media endpoints read and change, and the folder list that the browser pages show.
// The application delegate provides it for a run; tests provide their own.
class PLSyncContext {
public:
    virtual ~PLSyncContext() = default;

    virtual PLFolderList& folderList() = 0;
    virtual PLRecordingsDataModel& recordingsDataModel() = 0;
};
