/*
 * Answers the library screens from the delegate's shared objects and makes further screens through
 * the factories registered with the delegate. The shared objects must exist before their getters
 * are called.
 */
#include "app/DelegateLibraryContext.h"

#include "app/ParleyAppDelegate.h"

PLFolderList& DelegateLibraryContext::folderList()
{
    return *m_delegate.folderList();
}

PLRecordingsDataModel& DelegateLibraryContext::recordingsDataModel()
{
    return *m_delegate.recordingsDataModel();
}

QGeoCoordinate DelegateLibraryContext::currentLocation() const
{
    const LocationManager* manager = m_delegate.locationManager();
    // No manager gives an invalid coordinate.
    return manager ? manager->location().coordinate() : QGeoCoordinate();
}

void DelegateLibraryContext::setCurrentFolder(const QString& name)
{
    m_delegate.setCurrentFolder(name);
}

ui::ViewController* DelegateLibraryContext::makeNewRecordingScreen(bool record)
{
    // The factory is looked up at each call, so one registered later still counts. An unset one
    // gives null.
    const auto& make = ParleyAppDelegate::screens().newRecording;
    return make ? make(record) : nullptr;
}

ui::ViewController* DelegateLibraryContext::makeFolderContentsScreen(const FolderRecord& folder)
{
    const auto& make = ParleyAppDelegate::screens().folderContents;
    return make ? make(folder) : nullptr;
}
