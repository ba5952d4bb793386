/*
 * Passes each request of a screen on to the application delegate, or builds the screen or helper
 * asked for. The object keeps no state beyond its reference to the delegate, so a value set by one
 * screen is seen by the next through the delegate. The screens made with this object as their
 * context can ask it for further screens, so it must outlive them.
 */
#include "app/ApplicationContext.h"

#include "app/ParleyAppDelegate.h"
#include "library/PLFolderContentsViewController.h"
#include "library/PLFolderViewController.h"
#include "library/PLMoveFolderViewController.h"
#include "platform/UserDefaults.h"
#include "platform/VCardAddressBook.h"
#include "recording/PLNewRecordingViewController.h"
#include "recording/PLRecordingDetailViewController.h"
#include "sharing/BackendModel.h"
#include "sharing/PLEmailViewController.h"
#include "sync/KTWSyncNavigationController.h"
#include "sync/PLSyncViewController.h"

ApplicationContext::ApplicationContext(ParleyAppDelegate& delegate)
    : m_delegate(delegate)
{
}

PLFolderList& ApplicationContext::folderList()
{
    // The delegate creates its context before its shared objects, so this and the other getters
    // that dereference a pointer may be called only once createSharedObjects() has made them.
    return *m_delegate.folderList();
}

PLRecordingsDataModel& ApplicationContext::recordingsDataModel()
{
    return *m_delegate.recordingsDataModel();
}

QGeoCoordinate ApplicationContext::currentLocation() const
{
    const LocationManager* manager = m_delegate.locationManager();
    // Without a location manager the result is a default QGeoCoordinate, which is invalid, so
    // callers have to check isValid().
    return manager ? manager->location().coordinate() : QGeoCoordinate();
}

void ApplicationContext::setCurrentFolder(const QString& name)
{
    m_delegate.setCurrentFolder(name);
}

QString ApplicationContext::allRecordsSearchString() const
{
    return m_delegate.allRecordsSearchString();
}

void ApplicationContext::setAllRecordsSearchString(const QString& text)
{
    m_delegate.setAllRecordsSearchString(text);
}

PLMediaHome& ApplicationContext::mediaPlayer()
{
    return *m_delegate.mediaPlayer();
}

bool ApplicationContext::locationServicesEnabled() const
{
    return m_delegate.locationServicesEnabled();
}

QString ApplicationContext::currentFolder() const
{
    return m_delegate.currentFolder();
}

void ApplicationContext::setRecordingRecid(const QString& recid)
{
    m_delegate.setRecordingRecid(recid);
}

std::unique_ptr<BackendModel> ApplicationContext::makeBackendModel()
{
    // A new model on each call, owned by the caller; screens share nothing through it.
    return std::make_unique<BackendModel>();
}

UserDefaults& ApplicationContext::userDefaults()
{
    return UserDefaults::standardUserDefaults();
}

std::shared_ptr<const AddressBook> ApplicationContext::addressBook()
{
    // The path is looked up on each call, so a changed setting takes effect with the next address
    // book. One already handed out stays alive as long as its holder keeps it.
    return std::make_shared<VCardAddressBook>(VCardAddressBook::configuredPath());
}

ui::ViewController* ApplicationContext::makeFolderListScreen()
{
    // No pointer to the new screen is kept here or in the other factories; looking after it is up
    // to the caller.
    return new PLFolderViewController(*this);
}

ui::ViewController* ApplicationContext::makeFolderContentsScreen(const FolderRecord& folder)
{
    auto* screen = new PLFolderContentsViewController(*this);
    // The folder isn't a constructor argument here, so it is set before the caller can show the
    // screen.
    screen->setFolderDetails(folder);
    return screen;
}

ui::ViewController* ApplicationContext::makeRecordingDetailScreen(const PLRecording& recording)
{
    return new PLRecordingDetailViewController(*this, recording);
}

ui::ViewController* ApplicationContext::makeNewRecordingScreen(bool record)
{
    return new PLNewRecordingViewController(*this, record);
}

ui::ViewController* ApplicationContext::makeMoveFolderScreen(const PLRecording& recording)
{
    return new PLMoveFolderViewController(*this, recording);
}

ui::ViewController* ApplicationContext::makeEmailScreen(const PLRecording& recording)
{
    return new PLEmailViewController(recording, *this);
}

ui::ViewController* ApplicationContext::makeSyncScreen()
{
    // The sync screen is returned inside a navigation controller of its own, and it is that
    // controller which receives the context.
    return new KTWSyncNavigationController(new PLSyncViewController, *this);
}
