// The new-recording screen in each of its layouts, with its folder picker and its alerts.
#include "Screenshots.h"

#include "app/ApplicationContext.h"
#include "app/LibrarySetup.h"
#include "app/ParleyAppDelegate.h"
#include "audio/PLClockView.h"
#include "audio/PLLevelNeedle.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"
#include "recording/PLNewRecordingViewController.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/Slider.h"
#include "ui/TextField.h"
#include "ui/Window.h"

#include <QFile>

namespace {

// A temporary recording for the screen to find; its contents do not matter to the pictures.
void writeTemporaryRecording()
{
    QFile file(Paths::temporaryRecordingPath());
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray(4096, '\0'));
}

// The delegate of the shot showing now.
ParleyAppDelegate* shownDelegate = nullptr;

// The screen presented over an empty root, as the folder list presents it, on a library with a
// few folders. The layouts are set directly, so no shot leaves the audio engine running.
PLNewRecordingViewController* openScreen(screenshots::Shot& shot)
{
    qputenv("MURMUR_AUDIO_INPUT", "tone:440");
    qputenv("MURMUR_AUDIO_OUTPUT", "null");
    qputenv("MURMUR_LOCATION", "off");
    LibrarySetup::createFileDirectoryPaths();
    LibrarySetup::createDBInstanceForFirstRun();
    UserDefaults::standardUserDefaults().setObject(
        QVariantList{QVariantMap{{"name", "Work"}, {"type", "Standard"}},
                     QVariantMap{{"name", "Talks"}, {"type", "Smart Keyword"}},
                     QVariantMap{{"name", "Home"}, {"type", "Standard"}}},
        QStringLiteral("folders"));

    // Made before the delegate so that it goes first, with the screens over it.
    auto* root = new ui::ViewController(shot.owner);
    auto* delegate = new ParleyAppDelegate(shot.owner);
    delegate->createSharedObjects();
    shownDelegate = delegate;
    shot.window->setRootViewController(root);
    shot.window->makeKeyAndVisible();
    auto* screen = new PLNewRecordingViewController(delegate->context(), false);
    root->presentModalViewController(new ui::NavigationController(screen), false);
    return screen;
}

void showRecordingLook(PLNewRecordingViewController* screen, float seconds, float level)
{
    screen->textField()->setText(QStringLiteral("Garden ideas"));
    screen->doneButton()->setEnabled(true);
    screen->clockView()->updateWithSeconds(seconds);
    screen->needle()->animateVUMeterToPosition(PLLevelNeedle::getNeedleXPositionForPercentage(level));
}

} // namespace

MURMUR_SCREENSHOT(newRecordingIdle, "new-recording-idle")
{
    openScreen(shot);
}

MURMUR_SCREENSHOT(newRecordingRecording, "new-recording-recording")
{
    PLNewRecordingViewController* screen = openScreen(shot);
    screen->prepareUIForRecord();
    showRecordingLook(screen, 83.4f, 0.35f);
}

MURMUR_SCREENSHOT(newRecordingPaused, "new-recording-recording-paused")
{
    PLNewRecordingViewController* screen = openScreen(shot);
    screen->recordingFadeStopAndInsertButtons();
    screen->playButton()->setEnabled(false);
    showRecordingLook(screen, 83.4f, 0);
}

MURMUR_SCREENSHOT(newRecordingPlaying, "new-recording-playing")
{
    PLNewRecordingViewController* screen = openScreen(shot);
    screen->fadeButtonsAndInsertStop();
    screen->scrubber()->setEnabled(true);
    screen->scrubber()->setValue(0.4f);
    showRecordingLook(screen, 33.0f, 0.2f);
}

MURMUR_SCREENSHOT(newRecordingPlaybackPaused, "new-recording-playback-paused")
{
    PLNewRecordingViewController* screen = openScreen(shot);
    screen->fadePauseAndInsertButtons();
    screen->recordButton()->setEnabled(false);
    screen->scrubber()->setEnabled(true);
    screen->scrubber()->setValue(0.4f);
    showRecordingLook(screen, 33.0f, 0);
}

MURMUR_SCREENSHOT(newRecordingPicker, "new-recording-folder-picker")
{
    PLNewRecordingViewController* screen = openScreen(shot);
    screen->fadeStopAndInsertButtons();
    showRecordingLook(screen, 0, 0);
    writeTemporaryRecording();
    screen->done();
}

MURMUR_SCREENSHOT(newRecordingOverwrite, "new-recording-alert-overwrite")
{
    PLNewRecordingViewController* screen = openScreen(shot);
    screen->recordButtonPressed();
    screen->stopButtonPressed();
    screen->recordButtonPressed();
}

MURMUR_SCREENSHOT(newRecordingDelete, "new-recording-alert-delete")
{
    openScreen(shot)->cancel();
}

MURMUR_SCREENSHOT(newRecordingNothingToPlay, "new-recording-alert-nothing-to-play")
{
    openScreen(shot)->playButtonPressed();
}

MURMUR_SCREENSHOT(newRecordingNothingToSave, "new-recording-alert-nothing-to-save")
{
    openScreen(shot)->done();
}

MURMUR_SCREENSHOT(newRecordingUnknownLocation, "new-recording-alert-unknown-location")
{
    PLNewRecordingViewController* screen = openScreen(shot);
    shownDelegate->setLocationServicesEnabled(true);
    screen->didReceiveMemoryWarning(); // no picker: straight to the store
    writeTemporaryRecording();
    screen->done();
}

MURMUR_SCREENSHOT(newRecordingSaveError, "new-recording-alert-save-error")
{
    PLNewRecordingViewController* screen = openScreen(shot);
    screen->didReceiveMemoryWarning();
    writeTemporaryRecording();
    // A dangling link where the new row's audio goes: the move fails.
    QFile::link(Paths::home() + QStringLiteral("/gone/1.caf"), Paths::recordingPath(1));
    screen->done();
}
