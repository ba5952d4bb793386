#pragma once

#include <QGeoCoordinate>
#include <QString>

class PLFolderList;
class PLMediaHome;
class PLRecording;
class PLRecordingsDataModel;

namespace ui {
class ViewController;
}

// What the recording screens need of the application: the shared audio engine, folder list and
// recordings store, the device's position and whether it may be used, the saved navigation state
// that a stored or opened recording changes, and the screens of other areas that they open. The
// application provides it for a run; tests provide their own.
class PLRecordingContext {
public:
    virtual ~PLRecordingContext() = default;

    virtual PLMediaHome& mediaPlayer() = 0;
    virtual PLFolderList& folderList() = 0;
    virtual PLRecordingsDataModel& recordingsDataModel() = 0;
    // The last known position; invalid while none is known.
    virtual QGeoCoordinate currentLocation() const = 0;
    // Off when the device's switch is off or the user refused access: recordings are then
    // stored without a position, and nobody is asked.
    virtual bool locationServicesEnabled() const = 0;
    // The open folder's name; a null string is "none".
    virtual QString currentFolder() const = 0;
    // The recording to reopen at the next launch: the one just stored, or the one on screen.
    virtual void setRecordingRecid(const QString& recid) = 0;

    // A new screen that files the recording in another folder, to be presented in a navigation
    // controller of its own; null when that screen is not part of this build.
    virtual ui::ViewController* makeMoveFolderScreen(const PLRecording& recording) = 0;
    // A new e-mail screen for the recording, to be presented in a navigation controller of its
    // own; null when that screen is not part of this build.
    virtual ui::ViewController* makeEmailScreen(const PLRecording& recording) = 0;
};
