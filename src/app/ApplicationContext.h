#pragma once

#include "library/PLLibraryContext.h"
#include "recording/PLRecordingContext.h"
#include "sharing/PLSharingContext.h"
#include "sync/PLSyncContext.h"

class ParleyAppDelegate;
class PLRecording;

// The screens' one way to the application. It implements the context interface of every screen
// folder over the delegate's shared objects, and holds the factories of every screen: each
// screen made here gets this object as its context, so a screen never names the delegate. A new
// screen folder adds its context interface to the bases and its screens' factories below.
// Tests override the factories to see what a launch opens.
class ApplicationContext : public PLLibraryContext,
                           public PLRecordingContext,
                           public PLSharingContext,
                           public PLSyncContext {
public:
    explicit ApplicationContext(ParleyAppDelegate& delegate);

    // Shared by several contexts
    PLFolderList& folderList() override;
    PLRecordingsDataModel& recordingsDataModel() override;
    QGeoCoordinate currentLocation() const override;
    void setRecordingRecid(const QString& recid) override;
    // PLLibraryContext
    void setCurrentFolder(const QString& name) override;
    QString allRecordsSearchString() const override;
    void setAllRecordsSearchString(const QString& text) override;
    // PLRecordingContext
    PLMediaHome& mediaPlayer() override;
    bool locationServicesEnabled() const override;
    QString currentFolder() const override;
    // PLSharingContext
    std::unique_ptr<BackendModel> makeBackendModel() override;
    UserDefaults& userDefaults() override;
    // The vCard files of the setting, read afresh at every search.
    std::shared_ptr<const AddressBook> addressBook() override;

    // The screen factories: a new screen, or null while that screen is not part of the
    // application yet (a step of the restored stack is then left out).
    virtual ui::ViewController* makeFolderListScreen();
    ui::ViewController* makeFolderContentsScreen(const FolderRecord& folder) override;
    ui::ViewController* makeRecordingDetailScreen(const PLRecording& recording) override;
    ui::ViewController* makeNewRecordingScreen(bool record) override;
    ui::ViewController* makeMoveFolderScreen(const PLRecording& recording) override;
    ui::ViewController* makeEmailScreen(const PLRecording& recording) override;
    ui::ViewController* makeSyncScreen() override;

private:
    ParleyAppDelegate& m_delegate;
};
