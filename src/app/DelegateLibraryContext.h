#pragma once

#include "library/PLLibraryContext.h"

class ParleyAppDelegate;

// The library screens' view of a run: the application delegate's shared objects and the screen
// factories that main() registers with it.
class DelegateLibraryContext : public PLLibraryContext {
public:
    explicit DelegateLibraryContext(ParleyAppDelegate& delegate)
        : m_delegate(delegate)
    {
    }

    PLFolderList& folderList() override;
    PLRecordingsDataModel& recordingsDataModel() override;
    QGeoCoordinate currentLocation() const override;
    void setCurrentFolder(const QString& name) override;
    ui::ViewController* makeNewRecordingScreen(bool record) override;
    ui::ViewController* makeFolderContentsScreen(const FolderRecord& folder) override;
    ui::ViewController* makeSyncScreen() override { return nullptr; }

private:
    ParleyAppDelegate& m_delegate;
};
