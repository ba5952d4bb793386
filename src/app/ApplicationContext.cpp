#include "app/ApplicationContext.h"

#include "app/ParleyAppDelegate.h"
#include "library/PLFolderViewController.h"
#include "recording/PLNewRecordingViewController.h"
#include "sync/KTWSyncNavigationController.h"
#include "sync/PLSyncViewController.h"

ApplicationContext::ApplicationContext(ParleyAppDelegate& delegate)
    : m_delegate(delegate)
{
}

PLFolderList& ApplicationContext::folderList()
{
    return *m_delegate.folderList();
}

PLRecordingsDataModel& ApplicationContext::recordingsDataModel()
{
    return *m_delegate.recordingsDataModel();
}

QGeoCoordinate ApplicationContext::currentLocation() const
{
    const LocationManager* manager = m_delegate.locationManager();
    return manager ? manager->location().coordinate() : QGeoCoordinate();
}

void ApplicationContext::setCurrentFolder(const QString& name)
{
    m_delegate.setCurrentFolder(name);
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

ui::ViewController* ApplicationContext::makeFolderListScreen()
{
    return new PLFolderViewController(*this);
}

ui::ViewController* ApplicationContext::makeFolderContentsScreen(const FolderRecord&)
{
    return nullptr;
}

ui::ViewController* ApplicationContext::makeRecordingDetailScreen(const PLRecording&)
{
    return nullptr;
}

ui::ViewController* ApplicationContext::makeNewRecordingScreen(bool record)
{
    return new PLNewRecordingViewController(*this, record);
}

ui::ViewController* ApplicationContext::makeSyncScreen()
{
    return new KTWSyncNavigationController(new PLSyncViewController, *this);
}
