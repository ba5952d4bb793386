#pragma once

#include "platform/LocationManager.h"
#include "storage/FolderRecord.h"
#include "storage/PLRecording.h"
#include "ui/AlertViewDelegate.h"
#include "ui/NavigationController.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class ApplicationContext;
class PLFolderList;
class PLMediaHome;
class PLRecordingsDataModel;
class PLShakeManager;
class UsageStatsUploader;

namespace ui {
class ViewController;
class Window;
} // namespace ui

// The first and the last code of a run: lays out the library (and files audio left waiting by an
// earlier run, or left unsaved by a run that ended without its exit sequence), starts the usage
// upload, makes the objects every screen shares, rebuilds the screens open at the last exit, shows
// the one-time alerts, and at exit keeps which folder and recording were open. Screens reach the
// shared objects through the context (ApplicationContext) that the delegate gives every screen it
// makes.
class ParleyAppDelegate : public QObject, public LocationManagerDelegate, public ui::AlertViewDelegate
{
    Q_OBJECT
public:
    explicit ParleyAppDelegate(QObject* parent = nullptr);
    ~ParleyAppDelegate() override;

    void applicationDidFinishLaunching();
    // Has the application post "UIApplicationWillTerminateNotification" (a recording in progress
    // is stored by its screen), files audio that waits to be filed, then saves the navigation
    // state and this run's launch/close entry. Runs once.
    void applicationWillTerminate();
    void applicationWillResignActive() { }

    void createFileDirectoryPaths();
    void createDBInstanceForFirstRun();
    // Starts the usage upload on its own thread; returns at once.
    void processUsageStats();
    // Launch steps 5 to 10: the location manager, the shake detector, the audio engine, the folder
    // list, the saved navigation state and the recordings store. Tests of single screens call this
    // instead of the whole launch.
    void createSharedObjects();

    ui::Window* window() const { return m_window.get(); }
    PLMediaHome* mediaPlayer() const { return m_mediaPlayer.get(); }
    PLFolderList* folderList() const { return m_folderList.get(); }
    PLRecordingsDataModel* recordingsDataModel() const { return m_recordingsDataModel.get(); }
    LocationManager* locationManager() const { return m_locationManager.get(); }
    PLShakeManager* shakeManager() const { return m_shakeManager.get(); }

    QString allRecordsSearchString() const { return m_allRecordsSearchString; }
    void setAllRecordsSearchString(const QString& text) { m_allRecordsSearchString = text; }
    bool locationServicesEnabled() const { return m_locationServicesEnabled; }
    void setLocationServicesEnabled(bool enabled) { m_locationServicesEnabled = enabled; }
    // A null string is "none".
    QString currentFolder() const { return m_currentFolder; }
    void setCurrentFolder(const QString& name) { m_currentFolder = name; }
    QString recordingRecid() const { return m_recordingRecid; }
    void setRecordingRecid(const QString& recid) { m_recordingRecid = recid; }

    ui::NavigationController* navigationController() const { return m_navigationController; }

    // The screens' context and factories for this run. Tests may put in their own (a subclass
    // with screens of their own) before the launch.
    ApplicationContext& context() const { return *m_context; }
    void setContext(std::unique_ptr<ApplicationContext> context);

    // LocationManagerDelegate
    void didUpdateToLocation(const QGeoPositionInfo&, const QGeoPositionInfo&) override { }
    void didFailWithError(int code) override;
    // AlertViewDelegate of the launch alerts
    void clickedButtonAtIndex(ui::AlertView* alertView, int buttonIndex) override;

private:
    void restoreNavigationStack();
    void showLaunchNotices();

    std::unique_ptr<ApplicationContext> m_context;
    std::unique_ptr<ui::Window> m_window;
    std::unique_ptr<PLMediaHome> m_mediaPlayer;
    std::unique_ptr<PLFolderList> m_folderList;
    std::unique_ptr<PLRecordingsDataModel> m_recordingsDataModel;
    std::unique_ptr<LocationManager> m_locationManager;
    std::unique_ptr<PLShakeManager> m_shakeManager;
    std::unique_ptr<UsageStatsUploader> m_usageUploader;
    QPointer<ui::NavigationController> m_navigationController;
    QString m_allRecordsSearchString;
    bool m_locationServicesEnabled = false;
    QString m_currentFolder;
    QString m_recordingRecid;
    bool m_terminated = false;
};
