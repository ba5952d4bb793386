#pragma once

#include "storage/PLFolderList.h"
#include "storage/PLRecordingsDataModel.h"
#include "sync/PLSyncContext.h"

#include <memory>

// The application's part for the sync screens: a folder list and a store that the test makes.
class TestSyncContext : public PLSyncContext {
public:
    PLFolderList& folderList() override { return *folders; }
    PLRecordingsDataModel& recordingsDataModel() override { return *store; }
    // Made when the screen opens, from what the test has stored by then.
    std::unique_ptr<PLFolderList> folders;
    std::unique_ptr<PLRecordingsDataModel> store;
};
