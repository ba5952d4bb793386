/*
 * Runs the screen that records a take into one temporary file, plays it back and then saves or
 * deletes it. Button handlers, slider touches and notifications switch the button layout, drive
 * the shared engine and start or stop a single timer that refreshes the clock, slider and needle.
 * Saving goes from done() through the folder picker to pickerDone(), which has the saver store a
 * row first and file the audio second, so that a failure between the two can be retried. Questions
 * do not block: ask() shows one, and clickedButtonAtIndex() carries on once it is answered.
 */
#include "recording/PLNewRecordingViewController.h"

#include "audio/PLClockView.h"
#include "audio/PLLevelNeedle.h"
#include "audio/PLMediaHome.h"
#include "library/PLFolderPicker.h"
#include "library/TouchView.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/Paths.h"
#include "recording/PLRecordingContext.h"
#include "recording/RecordingButtonFade.h"
#include "recording/UnfiledRecording.h"
#include "storage/PLFolderList.h"
#include "storage/PLRecordingsDataModel.h"
#include "ui/AlertView.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/PickerView.h"
#include "ui/Slider.h"
#include "ui/TextField.h"
#include "ui/Theme.h"
#include "ui/ViewAlpha.h"

#include <QFile>

namespace {

constexpr double kUpdateInterval = 0.1;
constexpr double kFadeSeconds = 0.25;
using ui::Theme::kViewHeight;
using ui::Theme::kViewWidth;
constexpr int kPickerHeight = 260; // toolbar and picker
const QString kSaveError
    = QStringLiteral("An error occured saving the recording. Make sure no special characters are in the title.");

// Recording, playback, length measurement and saving all go through this one path, so a new take
// replaces the one before it.
QString temporaryFile()
{
    return Paths::temporaryRecordingPath();
}

} // namespace

PLNewRecordingViewController::PLNewRecordingViewController(
    PLRecordingContext& context, bool record, QObject* parent)
    : ui::ViewController(parent)
    , m_context(context)
    , m_saver(context)
    , m_recordStartedByShake(record)
{
    setTitle(QStringLiteral("New Recording"));
    m_cancelButton = new ui::BarButtonItem(ui::BarButtonItem::SystemItem::Cancel, [this] { cancel(); }, this);
    m_doneButton = new ui::BarButtonItem(ui::BarButtonItem::SystemItem::Save, [this] { done(); }, this);
    // Nothing can be saved yet; startRecording() turns Save on.
    m_doneButton->setEnabled(false);
    navigationItem()->setLeftBarButtonItem(m_cancelButton);
    navigationItem()->setRightBarButtonItem(m_doneButton);
}

PLNewRecordingViewController::~PLNewRecordingViewController()
{
    // The observers capture this, so none may outlive the controller, even if it is destroyed
    // without viewWillDisappear() having run.
    NotificationCenter::defaultCenter().removeObserver(this);
}

PLMediaHome* PLNewRecordingViewController::engine() const
{
    return &m_context.mediaPlayer();
}

// Smart folders are left out, so the picker offers the plain ones only. The order matters: picker
// row n stands for entry n - 1 of this list.
QStringList PLNewRecordingViewController::plainFolderNames() const
{
    QStringList names;
    for (const FolderRecord& folder : m_context.folderList().folderData()) {
        if (!PLFolderList::isSmart(*folder))
            names.append(folder->value(QStringLiteral("name")).toString());
    }
    return names;
}

void PLNewRecordingViewController::loadView()
{
    auto* view = new TouchView(QRect(0, 0, kViewWidth, kViewHeight), this);
    view->setAutoFillBackground(true);
    view->setPalette(QPalette(Qt::white));
    auto* background = new ui::ImageView(QStringLiteral("Brushed-Background.png"), view);
    background->move(0, 0);

    m_textField = new ui::TextField(view);
    m_textField->setGeometry(20, 14, 280, 31);
    m_textField->setBorderStyle(ui::TextField::BorderStyle::RoundedRect);
    m_textField->setReturnKeyType(ui::TextField::ReturnKeyType::Done);
    m_textField->setPlaceholderText(QStringLiteral("Enter title for recording..."));
    m_textField->setDelegate(this);

    m_clockView = new PLClockView(QRect(85, 52, 150, 44), view);

    m_scrubber = new ui::Slider(view);
    m_scrubber->setGeometry(20, 108, 280, 23);
    // The enabled state is also read as a flag: pauseButtonPressed() takes an enabled scrubber to
    // mean that playback is under way.
    m_scrubber->setEnabled(false);
    m_scrubber->addTarget([this] { scrubberTouchDown(); }, ui::Control::TouchDown);
    m_scrubber->addTarget([this] { scrubberTouchUp(); }, ui::Control::TouchUpInside | ui::Control::TouchUpOutside);

    // Record and its pause button share the place at x = 30, play and its pause button the one at
    // x = 218. The layouts decide which of each pair shows.
    auto makeButton = [view](const QString& image, int x, bool disabledImage, std::function<void()> action) {
        auto* button = new ui::Button(ui::Button::Type::Custom, view);
        button->setGeometry(x, 150, 72, 72);
        button->setImage(image);
        if (disabledImage)
            button->setImage(QStringLiteral("disabled_button.png"), ui::Control::Disabled);
        button->addTarget(std::move(action), ui::Control::TouchUpInside);
        return button;
    };
    m_recordButton = makeButton(QStringLiteral("Record-Button.png"), 30, true, [this] { recordButtonPressed(); });
    m_recordPauseButton
        = makeButton(QStringLiteral("Record-Pause-Button.png"), 30, true, [this] { recordPauseButtonPressed(); });
    m_stopButton = makeButton(QStringLiteral("Stop-Button.png"), 124, false, [this] { stopButtonPressed(); });
    m_playButton = makeButton(QStringLiteral("Play-Button.png"), 218, true, [this] { playButtonPressed(); });
    m_playPauseButton
        = makeButton(QStringLiteral("Play-Pause-Button.png"), 218, true, [this] { pauseButtonPressed(); });
    // Hidden by alpha alone, these two would still lie over their partners and could take presses,
    // so they are disabled as well.
    for (ui::Button* hidden : {m_recordPauseButton, m_playPauseButton}) {
        ui::ViewAlpha::set(hidden, 0);
        hidden->setEnabled(false);
    }
    m_stopButton->setEnabled(false);
    m_playButton->setEnabled(false);

    auto* needle = new ui::ImageView(QStringLiteral("needle.png"), view);
    m_needle = std::make_unique<PLLevelNeedle>(needle, engine());

    // The names are copied once, so that the rows shown and the row looked up in pickerDone()
    // refer to the same list.
    m_pickerFolders = plainFolderNames();
    // The picker starts just below the visible area; showPicker() slides it up and down.
    m_folderPicker = new PLFolderPicker(QRect(0, kViewHeight, kViewWidth, kPickerHeight), true, this, view);
    m_folderPicker->pickerView()->setDataSource(this);
    m_folderPicker->pickerView()->setDelegate(this);

    setView(view);
}

void PLNewRecordingViewController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    if (ui::NavigationController* navigation = navigationController())
        navigation->navigationBar()->setTintColor(ui::Theme::kBarTint);
    // Leftover audio is deleted only after file() succeeds. If it fails, the temporary file may be
    // the very audio that still waits for its row. Once it is gone, playButtonPressed() and
    // done(), which test for the file, cannot take an old take for a new one.
    if (UnfiledRecording::file(&m_context.recordingsDataModel()) && QFile::exists(temporaryFile()))
        QFile::remove(temporaryFile());
    m_doneButton->setEnabled(false);
    if (m_recordStartedByShake) {
        quickRecord();
        // Cleared so that the screen does not start recording by itself when it appears again.
        m_recordStartedByShake = false;
    }
}

void PLNewRecordingViewController::viewDidAppear(bool animated)
{
    ui::ViewController::viewDidAppear(animated);
    // Registered here and removed in viewWillDisappear(), so the handlers run only while the
    // screen is up and are not added twice when it returns.
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, ui::kTextFieldTextDidEndEditingNotification, [this](const Notification& n) {
        // Other text fields post the same notification; only this screen's title field counts.
        if (n.object == m_textField)
            ui::TextField::endEditing();
    });
    center.addObserver(this, kRecordingInterruptedNotification,
        [this](const Notification&) { pauseButtonPressedFromInterrupt(); });
    center.addObserver(
        this, kRecordingResumedNotification, [this](const Notification&) { recordButtonPressed(); });
    center.addObserver(this, kEndOfVoiceNotification, [this](const Notification&) { endOfVoice(); });
    center.addObserver(
        this, ui::kApplicationWillTerminateNotification, [this](const Notification&) { appWillTerminate(); });
}

void PLNewRecordingViewController::viewWillDisappear(bool animated)
{
    ui::ViewController::viewWillDisappear(animated);
    // The engine is shared through the context and outlives this screen, so whatever it is doing
    // is stopped here. The clock and slider are not reset as in stopPlaying(), since the screen is
    // leaving.
    const int state = CurrentState.load();
    if (state == kEnginePlaying)
        engine()->stopPlayback();
    else if (state == kEngineRecording || state == kEngineRecordingPaused)
        engine()->stopRecording();
    m_scrubberTimer.invalidate();
    NotificationCenter::defaultCenter().removeObserver(this);
}

void PLNewRecordingViewController::didReceiveMemoryWarning()
{
    ui::ViewController::didReceiveMemoryWarning();
    m_pickerFolders.clear();
}

void PLNewRecordingViewController::quickRecord()
{
    // Save and the recording layout are set before record(), without a fade. If waiting audio
    // blocks the start, startRecording() takes both back.
    m_doneButton->setEnabled(true);
    prepareUIForRecord();
    record();
    engine()->enableLevelMetering(true);
}

// Layouts

void PLNewRecordingViewController::applyLayout(RecordingLayout layout, bool animated)
{
    // The layout gives the state of all five buttons at once. Handlers that want one button
    // different, such as recordPauseButtonPressed() with play, change it after applying the
    // layout.
    const RecordingButtonLayout states = RecordingButtonLayout::forLayout(layout);
    const std::pair<ui::Button*, RecordingButtonState> buttons[] = {
        {m_recordButton, states.record}, {m_recordPauseButton, states.recordPause}, {m_stopButton, states.stop},
        {m_playButton, states.play},     {m_playPauseButton, states.playPause},
    };
    for (const auto& [button, state] : buttons)
        RecordingButtonFade::apply(button, state, animated);
}

void PLNewRecordingViewController::prepareUIForRecord()
{
    applyLayout(RecordingLayout::Recording, false);
}

void PLNewRecordingViewController::recordingFadeButtonsAndInsertStop()
{
    applyLayout(RecordingLayout::Recording);
}

void PLNewRecordingViewController::recordingFadeStopAndInsertButtons()
{
    applyLayout(RecordingLayout::RecordingPaused);
}

void PLNewRecordingViewController::fadeButtonsAndInsertStop()
{
    applyLayout(RecordingLayout::Playing);
}

void PLNewRecordingViewController::fadeStopAndInsertButtons()
{
    applyLayout(RecordingLayout::Stopped);
}

void PLNewRecordingViewController::fadePauseAndInsertButtons()
{
    applyLayout(RecordingLayout::PlaybackPaused);
}

// Recording

void PLNewRecordingViewController::recordButtonPressed()
{
    record();
}

void PLNewRecordingViewController::record()
{
    // From the first take on, a start needs the user's consent. This returns at once;
    // clickedButtonAtIndex() calls startRecording() if the answer is to overwrite.
    if (m_hasRecorded) {
        m_confirmOverwriteAlert = ask(QStringLiteral("Warning"),
            QStringLiteral("Are you sure you want to overwrite this recording?"), QStringLiteral("Cancel"),
            QStringLiteral("Overwrite"));
        return;
    }
    startRecording();
}

void PLNewRecordingViewController::startRecording()
{
    // Read before anything below can change the engine's state. A paused recording goes on in its
    // own file, so it needs neither the filing of older audio nor a stop first.
    const bool resuming = CurrentState.load() == kEngineRecordingPaused;
    // Audio that waits to be filed goes first; while it cannot go, nothing records over it.
    if (!resuming && !UnfiledRecording::file(&m_context.recordingsDataModel())) {
        // After a refused start, Save stays on only if there was an earlier take on this screen.
        m_doneButton->setEnabled(m_hasRecorded);
        fadeStopAndInsertButtons();
        showAlert(kSaveError);
        return;
    }
    m_doneButton->setEnabled(true);
    recordingFadeButtonsAndInsertStop();
    m_hasRecorded = true;
    // For a paused recording stopPlaying() would call stopRecording() and end the take that is to
    // be continued. Otherwise it ends any playback and sets the clock and slider back to zero.
    if (!resuming)
        stopPlaying();
    startUpdates(&PLNewRecordingViewController::updateTimer);
    engine()->startRecording(temporaryFile());
    engine()->enableLevelMetering(true);
}

void PLNewRecordingViewController::recordPauseButtonPressed()
{
    // The timer goes first, so the clock and needle stop following the engine before it is paused.
    m_scrubberTimer.invalidate();
    recordingFadeStopAndInsertButtons();
    engine()->pauseSystem();
    // Must follow the layout change, which sets the play button too.
    m_playButton->setEnabled(false);
}

// An interruption gets the stopped layout and its own engine call, where the user's pause gets the
// paused layout and pauseSystem().
void PLNewRecordingViewController::pauseButtonPressedFromInterrupt()
{
    m_scrubberTimer.invalidate();
    fadeStopAndInsertButtons();
    engine()->pauseSystemFromInterupt();
}

void PLNewRecordingViewController::stopButtonPressed()
{
    fadeStopAndInsertButtons();
    m_needle->animateVUMeterToStart();
    stopPlaying();
}

// Ends playback or recording, whichever CurrentState reports, and leaves an idle engine alone. The
// timer, clock and slider are reset in every case, so calling it twice does no harm.
void PLNewRecordingViewController::stopPlaying()
{
    const int state = CurrentState.load();
    if (state == kEnginePlaying)
        engine()->stopPlayback();
    else if (state == kEngineRecording || state == kEngineRecordingPaused)
        engine()->stopRecording();
    m_scrubberTimer.invalidate();
    m_clockView->resetClock();
    m_scrubber->setValue(0, true);
    m_scrubber->setEnabled(false);
}

// Playback

void PLNewRecordingViewController::playButtonPressed()
{
    if (!QFile::exists(temporaryFile())) {
        showAlert(QStringLiteral("No recording to play."));
        return;
    }
    fadeButtonsAndInsertStop();
    m_scrubber->setEnabled(true);
    // scrubberTouchUp() parks the slider at exactly 1.0f when it is dragged to the end; playing
    // from there would give nothing to hear, so playback starts over.
    if (m_scrubber->value() == 1.0f)
        m_scrubber->setValue(0);
    // Despite its name the call takes a fraction: 0.25 is a quarter of the way in. It is also what
    // starts playback, as no other start call follows.
    engine()->movePlaybackToPercentage(m_scrubber->value(), temporaryFile());
    engine()->enableLevelMetering(false);
    startUpdates(&PLNewRecordingViewController::updateScrubber);
}

void PLNewRecordingViewController::pauseButtonPressed()
{
    m_scrubberTimer.invalidate();
    // playButtonPressed() enables the scrubber, while stopPlaying() and endOfVoice() disable it,
    // so it tells a pause of playback from a press with nothing playing.
    if (m_scrubber->isEnabled()) {
        fadePauseAndInsertButtons();
        // The slider keeps its value, and the next playButtonPressed() resumes from it.
        engine()->stopPlaybackViaScrubber();
        m_recordButton->setEnabled(false);
    } else {
        fadeStopAndInsertButtons();
        m_playButton->setEnabled(false);
    }
}

void PLNewRecordingViewController::scrubberTouchDown()
{
    // There is no position to seek to during recording. The timer is left running here, and
    // scrubberTouchUp() recognises the case by that.
    if (CurrentState.load() == kEngineRecording) {
        m_scrubber->setEnabled(false);
        return;
    }
    // Without this the next tick would move the slider away from under the finger.
    m_scrubberTimer.invalidate();
    engine()->stopPlaybackViaScrubber();
}

void PLNewRecordingViewController::scrubberTouchUp()
{
    // A timer still running means that the touch down did not stop playback, so there is nothing
    // to seek.
    if (m_scrubberTimer.isValid())
        return;
    engine()->enableLevelMetering(false);
    if (m_scrubber->value() < 1.0f) {
        engine()->movePlaybackToPercentage(m_scrubber->value(), temporaryFile());
        engine()->enableLevelMetering(false);
        fadeButtonsAndInsertStop();
        startUpdates(&PLNewRecordingViewController::updateScrubber);
    } else {
        // Dragged to the very end: no playback starts, and the clock shows the full length.
        m_clockView->updateWithSeconds(float(engine()->totalAudioSeconds()));
        m_scrubber->setValue(1.0f, true);
        m_scrubber->setEnabled(false);
        fadeButtonsAndInsertStop();
    }
}

// One timer serves both recording and playback; the member function passed in decides which
// display it refreshes. Invalidating it therefore stops either kind of update.
void PLNewRecordingViewController::startUpdates(void (PLNewRecordingViewController::*update)())
{
    m_scrubberTimer.start(kUpdateInterval, [this, update] { (this->*update)(); });
}

void PLNewRecordingViewController::updateTimer()
{
    m_clockView->updateWithSeconds(float(engine()->getElapsedTimeForRecording()));
    // Each tick arms the next, so the updates go on until some handler invalidates the timer.
    startUpdates(&PLNewRecordingViewController::updateTimer);
    m_needle->updateVUMeter(true);
}

void PLNewRecordingViewController::updateScrubber()
{
    const float position = engine()->getCurrentPercentage();
    m_clockView->updateWithSeconds(float(engine()->elapsedTime()));
    m_scrubber->setValue(position, true);
    startUpdates(&PLNewRecordingViewController::updateScrubber);
    // The argument tells the needle which side to follow: false for playback here, true for
    // recording in updateTimer().
    m_needle->updateVUMeter(false);
}

void PLNewRecordingViewController::endOfVoice()
{
    m_scrubberTimer.invalidate();
    // Back at 0, the slider makes the next play start from the beginning, while the clock, unlike
    // after stopPlaying(), stays at the full length.
    m_scrubber->setValue(0, false);
    m_clockView->updateWithSeconds(float(engine()->totalAudioSeconds()));
    engine()->stopPlayback();
    m_scrubber->setEnabled(false);
    fadeStopAndInsertButtons();
}

// Cancel and Save

void PLNewRecordingViewController::cancel()
{
    fadeStopAndInsertButtons();
    m_needle->animateVUMeterToStart();
    // The take is stopped before the question is asked. Declining to delete leaves it in the
    // temporary file, where it can still be played or saved.
    stopPlaying();
    m_cancelRecordingAlert
        = ask(QStringLiteral("Warning"), QStringLiteral("Are you sure you want to delete this recording?"),
            QStringLiteral("Cancel"), QStringLiteral("Delete"));
}

void PLNewRecordingViewController::done()
{
    ui::TextField::endEditing();
    // The engine must be done with the temporary file before its length is measured and the file
    // is stored.
    if (CurrentState.load() != kEngineIdle)
        stopButtonPressed();
    if (!QFile::exists(temporaryFile())) {
        showAlert(QStringLiteral("No recording to save."));
        closeScreen();
        return;
    }
    // The row is stored already, with the folder chosen then.
    if (m_saver.awaitsFiling()) {
        fileStoredRecording();
        return;
    }
    // With no names to offer, either because there are no plain folders or because a memory
    // warning cleared the list, saving goes on at once without a folder.
    if (!m_pickerFolders.isEmpty())
        showPicker(true);
    else
        pickerDone(nullptr);
}

void PLNewRecordingViewController::showPicker(bool shown)
{
    m_pickerShown = shown;
    const int top = shown ? kViewHeight - kPickerHeight : kViewHeight;
    // The list is refreshed and brought to the front before it slides in, so it does not appear
    // with old rows or behind other views.
    if (shown) {
        m_folderPicker->reloadMyView();
        m_folderPicker->raise();
    }
    ui::Animation::setFrame(m_folderPicker, QRect(0, top, kViewWidth, kPickerHeight), kFadeSeconds);
    // While the picker is open, neither a second save nor a change of title can get in between.
    m_doneButton->setEnabled(!shown);
    m_textField->setEnabled(!shown);
}

void PLNewRecordingViewController::pickerDone(ui::BarButtonItem* sender)
{
    // A null sender comes from done() without a picker and counts as row 0.
    const int row = sender ? m_folderPicker->pickerView()->selectedRowInComponent(0) : 0;
    // Row 0 means no folder and gives an empty name; row 2 gives entry 1. The upper bound matters
    // because a memory warning can empty the list while the picker is open, and at() must not be
    // given an index beyond it.
    const QString folder = row > 0 && row <= m_pickerFolders.size() ? m_pickerFolders.at(row - 1) : QString();
    showPicker(false);

    const double length = engine()->getAudioLengthForFile(temporaryFile());
    Log::write("Filename is length: %f", length);
    const RecordingSaver::Stored stored = m_saver.storeVoiceToDatabaseInFolder(
        folder, length, m_textField->text(), QDateTime::currentDateTime(), false);
    // Tested before recid, because an unknown location calls for a question, not for the error
    // alert.
    if (stored.locationUnknown) {
        askUnknownLocation(folder, length);
        return;
    }
    if (stored.recid == -1) {
        showAlert(kSaveError);
        return;
    }
    fileStoredRecording();
}

void PLNewRecordingViewController::fileStoredRecording()
{
    // On failure the row already exists and the screen stays open. The next press of Save finds
    // awaitsFiling() true in done() and comes straight back here, so no second row is stored.
    if (!m_saver.fileRecording("Picker Done copy error %@", "Picker Done sourcePath: %@ destPath: %@")) {
        showAlert(kSaveError);
        return;
    }
    closeScreen();
}

void PLNewRecordingViewController::askUnknownLocation(const QString& folder, double audioLength)
{
    m_unknownLocationAlert = ask(QStringLiteral("Unknown Location"),
        QStringLiteral("Your location is undetermined at this time. Your recording must "
                       "be saved with no location data. Would you like to continue?"),
        QStringLiteral("No"), QStringLiteral("Yes"));
    // The answer arrives later through clickedButtonAtIndex(), which has only the alert and the
    // button, so the folder and length are kept for it.
    m_backupFolder = folder;
    m_backupFileLength = audioLength;
}

void PLNewRecordingViewController::closeScreen()
{
    dismissModalViewController(true);
}

// Runs after the user agrees to save without a location. The result is the new row's id, or -1 if
// either the row or its audio file failed; after the second kind the screen stays open and done()
// can retry the filing. The title is read afresh from the field.
int PLNewRecordingViewController::retryStoreVoiceToDatabaseInFolder(const QString& folder, double audioLength)
{
    const int recid = m_saver.storeWithoutLocation(folder, audioLength, m_textField->text());
    if (recid == -1 || !m_saver.fileRecording("copy error %@", "sourcePath: %@ destPath: %@")) {
        showAlert(kSaveError);
        return -1;
    }
    closeScreen();
    return recid;
}

void PLNewRecordingViewController::appWillTerminate()
{
    const int state = CurrentState.load();
    // A recording has to be stopped before its length is measured below. Playback needs no such
    // step, as it does not change the file.
    if (state == kEngineRecording || state == kEngineRecordingPaused) {
        engine()->stopRecording();
        m_scrubberTimer.invalidate();
    }
    // No alert or picker can be answered during a quit, so the take goes to storeAtQuit() with
    // just its length and title.
    if (QFile::exists(temporaryFile()))
        m_saver.storeAtQuit(engine()->getAudioLengthForFile(temporaryFile()), m_textField->text());
}

// Alerts, title field, picker, touches

ui::AlertView* PLNewRecordingViewController::ask(
    const QString& title, const QString& message, const QString& cancelButton, const QString& otherButton)
{
    // An interruption can bring a question while one is open; only the latest may be answered.
    for (ui::AlertView* open :
        { m_confirmOverwriteAlert.data(), m_cancelRecordingAlert.data(), m_unknownLocationAlert.data() }) {
        // The older question is closed as if cancelled, so its action is not carried out.
        if (open && open->isShown())
            open->dismissWithClickedButtonIndex(open->cancelButtonIndex(), false);
    }
    auto* question = new ui::AlertView(title, message, this, cancelButton, { otherButton });
    question->show();
    // Callers keep the pointer, since clickedButtonAtIndex() tells the questions apart by it.
    return question;
}

void PLNewRecordingViewController::showAlert(const QString& message)
{
    auto* alert = new ui::AlertView(QString(), message, this, QStringLiteral("OK"));
    alert->show();
}

void PLNewRecordingViewController::clickedButtonAtIndex(ui::AlertView* alertView, int buttonIndex)
{
    // Index 1 is the one button besides Cancel in every question from ask(). The alerts of
    // showAlert() have a single button and match none of the pointers below.
    if (buttonIndex != 1)
        return;
    if (alertView == m_confirmOverwriteAlert)
        startRecording();
    else if (alertView == m_cancelRecordingAlert) {
        // At once: audio left in the temporary file is kept as an interrupted recording at the
        // next launch. Audio that waits to be filed is a saved recording's, not this one.
        if (!UnfiledRecording::isWaiting())
            QFile::remove(temporaryFile());
        closeScreen();
    } else if (alertView == m_unknownLocationAlert)
        retryStoreVoiceToDatabaseInFolder(m_backupFolder, m_backupFileLength);
}

bool PLNewRecordingViewController::textFieldShouldReturn(ui::TextField* textField)
{
    textField->resignFirstResponder();
    return true;
}

int PLNewRecordingViewController::numberOfRowsInComponent(ui::PickerView*, int)
{
    // One row more than there are names, for the entry at the top that stands for no folder.
    return int(m_pickerFolders.size()) + 1;
}

QString PLNewRecordingViewController::titleForRow(ui::PickerView*, int row, int)
{
    // Row 0 is that extra entry, so row 3 shows name 2. value() gives an empty title when the list
    // has been cleared in the meantime.
    return row == 0 ? kAllRecordings : m_pickerFolders.value(row - 1);
}

void PLNewRecordingViewController::viewTouched()
{
    // A touch on the background puts the keyboard away.
    ui::TextField::endEditing();
}
