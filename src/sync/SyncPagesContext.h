#pragma once

#include "storage/FolderRecord.h"

class PLRecordingsDataModel;

// What the browser pages need of the sync screen: the folder list and the recordings store, read
// afresh for every request. The sync coordinator provides it; tests provide their own.
class SyncPagesContext {
public:
    virtual ~SyncPagesContext() = default;

    virtual const FolderList& folderData() const = 0;
    virtual PLRecordingsDataModel& recordingsDataModel() = 0;
};
