#pragma once

#include <QString>

// What the media endpoints need to know of the control protocol.
class SyncState {
public:
    virtual ~SyncState() = default;

    // From a valid HEAD to a valid REQU, or to the end of the control connection it came on.
    virtual bool isSyncing() const = 0;
    // The address of the computer that is syncing, a null text when none is: the media endpoints
    // answer only requests from it.
    virtual QString syncingAddress() const = 0;
};
