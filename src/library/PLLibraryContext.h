#pragma once

#include "storage/FolderRecord.h"

#include <QGeoCoordinate>
#include <QString>

class PLFolderList;
class PLRecording;
class PLRecordingsDataModel;

namespace ui {
class ViewController;
}

// What the library screens need of the application: the shared folder list and recordings store,
// the device's position, the saved navigation state and the search text of "All Recordings", and
// the screens of other areas that they open. The application delegate provides it for a run;
// tests provide their own.
class PLLibraryContext {
public:
    virtual ~PLLibraryContext() = default;

    virtual PLFolderList& folderList() = 0;
    virtual PLRecordingsDataModel& recordingsDataModel() = 0;
    // The last known position; invalid while none is known.
    virtual QGeoCoordinate currentLocation() const = 0;
    // A null name is "none".
    virtual void setCurrentFolder(const QString& name) = 0;
    // The recording to reopen at the next launch; a null string is "none".
    virtual void setRecordingRecid(const QString& recid) = 0;
    // The search text last typed in "All Recordings": it is in no folder record, and is kept for
    // the run only.
    virtual QString allRecordsSearchString() const = 0;
    virtual void setAllRecordsSearchString(const QString& text) = 0;

    // A new screen, or null when that screen is not part of this build.
    virtual ui::ViewController* makeNewRecordingScreen(bool record) = 0;
    virtual ui::ViewController* makeFolderContentsScreen(const FolderRecord& folder) = 0;
    virtual ui::ViewController* makeRecordingDetailScreen(const PLRecording& recording) = 0;
    // The sync screen, a navigation stack of its own.
    virtual ui::ViewController* makeSyncScreen() = 0;
};
