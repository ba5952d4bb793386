/*
 * Runs the application from launch to exit: it prepares the library, creates the shared objects,
 * rebuilds the screens that were open at the last exit and shows the notices due. Screens come
 * from the context, which reads the shared objects back from here, so those must exist before the
 * first screen is made. The current folder and recording are loaded from the defaults at launch
 * and saved again at termination. Teardown runs the other way round, screens first.
 */
#include "app/ParleyAppDelegate.h"

#include "app/ApplicationContext.h"
#include "app/ExitState.h"
#include "app/LaunchNotices.h"
#include "app/LibrarySetup.h"
#include "audio/PLMediaHome.h"
#include "audio/PLShakeManager.h"
#include "platform/AudioBackends.h"
#include "platform/BuildSettings.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "recording/InterruptedRecording.h"
#include "recording/UnfiledRecording.h"
#include "sharing/UsageStatsUploader.h"
#include "storage/NavigationState.h"
#include "storage/PLFolderList.h"
#include "storage/PLRecordingsDataModel.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <QPalette>
#include <QUrl>

// The context receives this object while it is still being constructed, which works because the
// context's constructor merely stores the reference.
ParleyAppDelegate::ParleyAppDelegate(QObject* parent)
    : QObject(parent)
    , m_context(std::make_unique<ApplicationContext>(*this))
{
    // The audio engine cannot show an alert itself; it asks on the main thread.
    NotificationCenter::defaultCenter().addObserver(
        this, kAlertRequestNotification, [](const Notification& n) {
            auto* alert = new ui::AlertView(n.userInfo.value(QStringLiteral("title")).toString(),
                n.userInfo.value(QStringLiteral("message")).toString(), nullptr,
                n.userInfo.value(QStringLiteral("cancelButtonTitle")).toString());
            alert->show();
        });
}

ParleyAppDelegate::~ParleyAppDelegate()
{
    // Comes first, so that an alert request posted during the teardown no longer reaches this
    // object.
    NotificationCenter::defaultCenter().removeObserver(this);
    // The screens go before the objects they use. The window holds only their views: the stack
    // itself goes first, or a screen outliving its views would be handed a late folder selection
    // while the audio engine winds down.
    delete m_navigationController.data();
    m_window.reset();
    // The manager is missing if the launch never got as far as createSharedObjects(). Clearing its
    // delegate stops late location callbacks into a half-destroyed object.
    if (m_locationManager)
        m_locationManager->setDelegate(nullptr);
}

// Replaces the context and destroys the old one. Call it before applicationDidFinishLaunching(),
// because screens already made hold a reference to the context that made them.
void ParleyAppDelegate::setContext(std::unique_ptr<ApplicationContext> context)
{
    m_context = std::move(context);
}

void ParleyAppDelegate::applicationDidFinishLaunching()
{
    ui::Application::sharedApplication().setStatusBarStyle(ui::Application::StatusBarStyle::BlackOpaque);
    // The folder comes before the database, since the call also creates the parent directory.
    createFileDirectoryPaths();
    createDBInstanceForFirstRun();
    // Before the store loads, so that a row stored now is in it.
    UnfiledRecording::file();
    // Recovered before the store loads, but announced only at the end of the launch, when there is
    // a window for the alert to appear over.
    const std::optional<QString> recovered = InterruptedRecording::recover();
    processUsageStats();
    createSharedObjects();

    m_window = std::make_unique<ui::Window>();
    ui::ViewController* root = m_context->makeFolderListScreen();
    // A context may return null for the folder list; an empty screen then serves as the root, so
    // the navigation controller has something to stand on.
    if (!root)
        root = new ui::ViewController();
    m_navigationController = new ui::NavigationController(root);
    m_window->setRootViewController(m_navigationController);
    // The stack is rebuilt without animation before the window is shown, so the user sees the last
    // screen at once.
    restoreNavigationStack();

    QPalette palette = m_window->palette();
    palette.setColor(QPalette::Window, Qt::black);
    m_window->setPalette(palette);
    m_window->setAutoFillBackground(true);
    m_window->makeKeyAndVisible();

    showLaunchNotices();
    if (recovered)
        (new ui::AlertView(
             QString(), InterruptedRecording::notice(*recovered), nullptr, QStringLiteral("OK")))
            ->show();
}

void ParleyAppDelegate::createFileDirectoryPaths()
{
    LibrarySetup::createFileDirectoryPaths();
}

void ParleyAppDelegate::createDBInstanceForFirstRun()
{
    LibrarySetup::createDBInstanceForFirstRun();
}

void ParleyAppDelegate::processUsageStats()
{
    // A second call leaves a running uploader alone instead of replacing it.
    if (m_usageUploader)
        return;
    m_usageUploader = std::make_unique<UsageStatsUploader>();
    m_usageUploader->start();
}

void ParleyAppDelegate::createSharedObjects()
{
    m_locationManager = std::make_unique<LocationManager>();
    // Kept as a flag because it can change later: didFailWithError() clears it when the user
    // denies access.
    m_locationServicesEnabled = m_locationManager->locationServicesEnabled();
    if (m_locationServicesEnabled) {
        m_locationManager->setDelegate(this);
        m_locationManager->setDistanceFilter(100.0);
        m_locationManager->setDesiredAccuracy(kLocationAccuracyBest);
        m_locationManager->startUpdatingLocation();
    }

    m_shakeManager = std::make_unique<PLShakeManager>(10.0f, 3);
    AudioBackends::primeDeviceList();
    m_mediaPlayer = std::make_unique<PLMediaHome>();
    m_folderList = std::make_unique<PLFolderList>();

    // Must precede restoreNavigationStack(), which reads these two members.
    const NavigationState saved = NavigationState::load(UserDefaults::standardUserDefaults());
    m_currentFolder = saved.currentFolder;
    m_recordingRecid = saved.recordingRecid;

    m_recordingsDataModel = std::make_unique<PLRecordingsDataModel>();
    PLFolderList* folders = m_folderList.get();
    // The model asks for the folders through a plain pointer, so the folder list must stay in
    // place as long as the model can call this.
    m_recordingsDataModel->setFolderSource([folders] { return folders->folderData(); });
    // Needs both objects, and comes before any screen is made, so that no screen sees a
    // half-renamed folder.
    m_folderList->finishInterruptedRename(*m_recordingsDataModel);
}

// Pushes the saved screens above the root. Folder "Work" with recording "7" gives the list, Work,
// then the detail of 7; a recording without a folder gets All Recordings beneath it; with neither,
// the list stays on top.
void ParleyAppDelegate::restoreNavigationStack()
{
    auto push = [this](ui::ViewController* screen) {
        // A factory may return null, in which case that step is left out and the later ones still
        // follow.
        if (screen)
            m_navigationController->pushViewController(screen, false);
    };
    const bool hasRecording = !m_recordingRecid.isNull();
    auto pushDetail = [&] {
        if (!hasRecording)
            return;
        const PLRecording recording = m_recordingsDataModel->recordingForRecid(m_recordingRecid);
        // A recording deleted since the last exit leaves the folder on top.
        if (!recording.isNull())
            push(m_context->makeRecordingDetailScreen(recording));
    };

    if (!m_currentFolder.isNull()) {
        FolderRecord record;
        if (m_currentFolder == kAllRecordings)
            record = makeAllRecordingsRecord();
        else
            record = m_folderList->folderNamed(m_currentFolder);
        // A folder that no longer exists is skipped, but its recording is still opened, directly
        // above the list.
        if (record)
            push(m_context->makeFolderContentsScreen(record));
        pushDetail();
    } else if (hasRecording) {
        push(m_context->makeFolderContentsScreen(makeAllRecordingsRecord()));
        pushDetail();
    }
}

void ParleyAppDelegate::showLaunchNotices()
{
    for (const LaunchAlert& notice : LaunchNotices::advance(UserDefaults::standardUserDefaults())) {
        // The first button is the cancel button and the rest follow from index 1. For a notice
        // with just "OK", mid(1) is empty.
        auto* alert = new ui::AlertView(
            notice.title, notice.message, this, notice.buttons.value(0), notice.buttons.mid(1));
        alert->show();
    }
}

void ParleyAppDelegate::clickedButtonAtIndex(ui::AlertView*, int buttonIndex)
{
    // The welcome and upgrade alerts have a single button, index 0, so index 1 can only come from
    // the review prompt.
    if (buttonIndex == LaunchNotices::kReviewButtonIndex)
        ui::Application::sharedApplication().openURL(QUrl(BuildSettings::reviewUrl()));
}

void ParleyAppDelegate::didFailWithError(int code)
{
    Log::write("Update failed");
    // After other errors the updates keep running, so a later fix can still arrive.
    if (code == kLocationErrorDenied) {
        m_locationServicesEnabled = false;
        m_locationManager->stopUpdatingLocation();
    }
}

void ParleyAppDelegate::applicationWillTerminate()
{
    if (m_terminated)
        return;
    // Set before the work starts, so that a second call, even one made from a termination handler,
    // returns at once and the launch log gets one entry per run.
    m_terminated = true;
    ui::Application::sharedApplication().notifyWillTerminate();
    UnfiledRecording::file();
    // Saved last, so that changes to the folder or recording made by the steps above are included.
    ExitState::save(UserDefaults::standardUserDefaults(), m_currentFolder, m_recordingRecid);
}
