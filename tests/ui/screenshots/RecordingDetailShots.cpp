// The recording screen in each of its layouts, with its sheets and alerts.
#include "Screenshots.h"

#include "app/ApplicationContext.h"
#include "app/LibrarySetup.h"
#include "app/ParleyAppDelegate.h"
#include "audio/PLClockView.h"
#include "audio/PLLevelNeedle.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"
#include "recording/PLRecordingDetailViewController.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/Slider.h"
#include "ui/Theme.h"
#include "ui/Window.h"

#include <QFile>

namespace {

QVariantMap folder(const char* name, const char* type)
{
    return { { "name", name }, { "type", type } };
}

// The screen pushed over a folder's, as the folder contents push it, for a recording of that
// length. The layouts are set directly, so no shot leaves the audio engine running.
PLRecordingDetailViewController* openScreen(
    screenshots::Shot& shot, double audioLength = 83.4, bool plainFolder = true, bool audio = true)
{
    // Set before the delegate creates the shared objects, so that they start with no sound output
    // and no location. The variables belong to the whole process and stay set after the shot.
    qputenv("MURMUR_AUDIO_OUTPUT", "null");
    qputenv("MURMUR_LOCATION", "off");
    LibrarySetup::createFileDirectoryPaths();
    LibrarySetup::createDBInstanceForFirstRun();
    // "Talks" is a smart folder. With plainFolder false it is the only one, so no standard folder
    // is left, although the recording still names "Work" as its folder.
    QVariantList folders { folder("Talks", "Smart Keyword") };
    if (plainFolder)
        folders.append(folder("Work", "Standard"));
    UserDefaults::standardUserDefaults().setObject(folders, QStringLiteral("folders"));
    // The number 1 matches the recid of the recording made below, which is how the screen finds
    // the file. The contents are just zero bytes; with audio false there is no file at all.
    if (audio) {
        QFile file(Paths::recordingPath(1));
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray(4096, '\0'));
    }

    // Made before the delegate so that it goes first, with the screens on it.
    auto* folderScreen = new ui::ViewController;
    folderScreen->setTitle(QStringLiteral("Work"));
    auto* navigation = new ui::NavigationController(folderScreen, shot.owner);
    auto* delegate = new ParleyAppDelegate(shot.owner);
    delegate->createSharedObjects();
    navigation->navigationBar()->setTintColor(ui::Theme::kBarTint);
    shot.window->setRootViewController(navigation);
    shot.window->makeKeyAndVisible();
    // Built by hand and not read from the database, so its length can be chosen freely and need
    // not match the file.
    const PLRecording recording(QVariantMap { { "recid", "1" }, { "title", "Garden ideas" },
        { "audio_length", audioLength }, { "folderName", "Work" } });
    auto* screen = new PLRecordingDetailViewController(delegate->context(), recording);
    navigation->pushViewController(screen, false);
    return screen;
}

void showPlaybackLook(PLRecordingDetailViewController* screen, float position, float seconds, float level)
{
    screen->scrubber()->setEnabled(true);
    screen->scrubber()->setValue(position);
    screen->clockView()->updateWithSeconds(seconds);
    // Where the needle's glide ends: the shot is taken before a glide would have moved it.
    QWidget* needle = screen->needle()->VUNeedleView();
    // This x is where the middle of the needle belongs, so half its width is taken off for the
    // left edge. The height stays as it was.
    const float x = PLLevelNeedle::getNeedleXPositionForPercentage(level);
    needle->move(int(x - needle->width() / 2.0f), needle->y());
}

} // namespace

MURMUR_SCREENSHOT(recordingDetailStopped, "recording-detail-stopped")
{
    openScreen(shot);
}

MURMUR_SCREENSHOT(recordingDetailPlaying, "recording-detail-playing")
{
    PLRecordingDetailViewController* screen = openScreen(shot);
    screen->fadeButtonsAndInsertStop();
    showPlaybackLook(screen, 0.4f, 33.4f, 0.3f);
}

// The buttons stay as the screen opens with them; only the scrubber, clock and needle tell this
// from the stopped layout.
MURMUR_SCREENSHOT(recordingDetailPaused, "recording-detail-paused")
{
    PLRecordingDetailViewController* screen = openScreen(shot);
    showPlaybackLook(screen, 0.4f, 33.4f, 0.05f);
}

MURMUR_SCREENSHOT(recordingDetailAtTheEnd, "recording-detail-scrubbed-to-the-end")
{
    PLRecordingDetailViewController* screen = openScreen(shot);
    showPlaybackLook(screen, 1.0f, 83.4f, 0);
    // Has to follow showPlaybackLook, which turns the scrubber on.
    screen->scrubber()->setEnabled(false);
}

MURMUR_SCREENSHOT(recordingDetailActions, "recording-detail-actions-sheet")
{
    openScreen(shot)->action();
}

// Without a standard folder there is nowhere to move the recording by hand, and the sheet is shown
// for that case.
MURMUR_SCREENSHOT(recordingDetailActionsNoFolder, "recording-detail-actions-sheet-no-plain-folder")
{
    openScreen(shot, 83.4, false)->action();
}

MURMUR_SCREENSHOT(recordingDetailDelete, "recording-detail-delete-sheet")
{
    openScreen(shot)->deleteRecording();
}

// The length is taken from the recording's data, so 301 seconds need no longer file; the one
// written still has 4096 bytes.
MURMUR_SCREENSHOT(recordingDetailTooLong, "recording-detail-alert-too-long-to-email")
{
    openScreen(shot, 301)->presentEmailController();
}

// The last argument leaves the audio file out, so the press on play finds nothing to open and ends
// in the alert.
MURMUR_SCREENSHOT(recordingDetailMissingFile, "recording-detail-alert-unavailable")
{
    openScreen(shot, 83.4, true, false)->playButtonPressed();
}
