#pragma once

#include <QString>

class PLRecordingsDataModel;

// What the media endpoints need of the sync screen: the recordings store, and the sync state that
// the control protocol keeps. The sync coordinator provides it; tests provide their own.
class SyncMediaContext {
public:
    virtual ~SyncMediaContext() = default;

    virtual PLRecordingsDataModel& recordingsDataModel() = 0;
    // The address of the computer whose valid HEAD began the sync under way; a null text while no
    // sync is under way. Only that computer may fetch and change recordings.
    virtual QString syncingAddress() const = 0;
};
