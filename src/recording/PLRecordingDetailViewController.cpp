/*
 * Plays one saved recording and offers to move, e-mail or delete it. Button, key and scrubber
 * actions go to the shared engine, and a timer brings the engine's position back to the scrubber,
 * clock and needle. The scrubber's value, from 0 to 1, is the place playback starts from, so
 * pausing keeps it and stopping sets it to 0. The timer must be invalidated before the scrubber is
 * set by hand, or the next tick writes the engine's position over it. The end-of-voice
 * notification is heard only between viewWillAppear and viewWillDisappear.
 */
#include "recording/PLRecordingDetailViewController.h"

#include "audio/PLClockView.h"
#include "audio/PLLevelNeedle.h"
#include "audio/PLMediaHome.h"
#include "platform/NotificationCenter.h"
#include "platform/Paths.h"
#include "recording/PLRecordingContext.h"
#include "recording/RecordingButtonFade.h"
#include "recording/RecordingDetailActions.h"
#include "storage/PLFolderList.h"
#include "storage/PLRecordingsDataModel.h"
#include "storage/TextNumbers.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/Slider.h"
#include "ui/Theme.h"
#include "ui/Toolbar.h"

#include <QFile>

namespace {

// Seconds between ticks: in a 60-second recording, each moves the scrubber by about 0.0017 of its
// range.
constexpr double kUpdateInterval = 0.1;
using ui::Theme::kViewHeight;
using ui::Theme::kViewWidth;

} // namespace

// The context is kept by reference and has to outlive this screen. The recording is copied, so
// later changes to the caller's object don't show here.
PLRecordingDetailViewController::PLRecordingDetailViewController(
    PLRecordingContext& context, const PLRecording& recording, QObject* parent)
    : ui::ViewController(parent)
    , m_context(context)
    , m_recording(recording)
{
    setTitle(m_recording.title());
}

PLRecordingDetailViewController::~PLRecordingDetailViewController()
{
    // The observer's lambda captures this, so it must not outlive the screen, even when
    // viewWillDisappear never ran.
    NotificationCenter::defaultCenter().removeObserver(this);
}

PLMediaHome* PLRecordingDetailViewController::engine() const
{
    return &m_context.mediaPlayer();
}

QString PLRecordingDetailViewController::audioPath() const
{
    // The file is named by the row id, which the record holds as text and the path needs as a
    // number.
    return Paths::recordingPath(TextNumbers::integerValue(m_recording.recid()));
}

void PLRecordingDetailViewController::loadView()
{
    auto* view = new QWidget;
    view->resize(kViewWidth, kViewHeight);
    auto* background = new ui::ImageView(QStringLiteral("Brushed-Background.png"), view);
    background->move(0, 0);

    m_clockView = new PLClockView(QRect(85, 36, 150, 44), view);

    m_scrubber = new ui::Slider(view);
    m_scrubber->setGeometry(20, 100, 280, 23);
    // There is nothing to scrub until Play has been pressed; playButtonPressed enables it.
    m_scrubber->setEnabled(false);
    m_scrubber->addTarget([this] { scrubberTouchDown(); }, ui::Control::TouchDown);
    // A drag often ends off the slider. Without TouchUpOutside such a release would leave playback
    // halted by scrubberTouchDown.
    m_scrubber->addTarget(
        [this] { scrubberTouchUp(); }, ui::Control::TouchUpInside | ui::Control::TouchUpOutside);

    auto makeButton = [view](const QString& image, int x, std::function<void()> action) {
        auto* button = new ui::Button(ui::Button::Type::Custom, view);
        button->setGeometry(x, 150, 72, 72);
        button->setImage(image);
        button->addTarget(std::move(action), ui::Control::TouchUpInside);
        return button;
    };
    m_stopButton = makeButton(QStringLiteral("Stop-Button.png"), 70, [this] { stopButtonPressed(); });
    m_playButton = makeButton(QStringLiteral("Play-Button.png"), 178, [this] { playButtonPressed(); });
    // Shares its place with Play, so the layout decides which of the two is seen.
    m_playPauseButton
        = makeButton(QStringLiteral("Play-Pause-Button.png"), 178, [this] { pauseButtonPressed(); });
    for (ui::Button* button : { m_playButton, m_playPauseButton })
        button->setImage(QStringLiteral("disabled_button.png"), ui::Control::Disabled);
    // Needs all three buttons to exist. It is not animated, since the view is still being built.
    applyLayout(RecordingLayout::Stopped, false);

    auto* needle = new ui::ImageView(QStringLiteral("needle.png"), view);
    m_needle = std::make_unique<PLLevelNeedle>(needle, engine());

    m_toolbar = new ui::Toolbar(view);
    m_toolbar->setGeometry(0, kViewHeight - ui::Toolbar::kHeight, kViewWidth, ui::Toolbar::kHeight);
    m_toolbar->setTintColor(ui::Theme::kBarTint);
    m_actionButton = new ui::BarButtonItem(
        ui::BarButtonItem::SystemItem::Action, [this] { action(); }, this);
    m_trashButton = new ui::BarButtonItem(
        ui::BarButtonItem::SystemItem::Trash, [this] { deleteRecording(); }, this);
    // The flexible space pushes the two buttons to opposite ends of the bar.
    m_toolbar->setItems({
        m_actionButton,
        new ui::BarButtonItem(ui::BarButtonItem::SystemItem::FlexibleSpace, {}, this),
        m_trashButton,
    });

    m_playButton->setAccessibleName(QStringLiteral("Play"));
    m_stopButton->setAccessibleName(QStringLiteral("Stop"));
    m_playPauseButton->setAccessibleName(QStringLiteral("Pause"));
    m_scrubber->setAccessibleName(QStringLiteral("Position"));
    m_actionButton->setAccessibilityLabel(QStringLiteral("Move or Email"));
    m_trashButton->setAccessibilityLabel(QStringLiteral("Delete"));

    ui::KeyCommands& keys = keyCommands();
    keys.add(Qt::Key_Space, { m_playButton, m_playPauseButton });
    keys.addSlide(Qt::Key_Left, m_scrubber, [this] { return -scrubberStep(); });
    keys.addSlide(Qt::Key_Right, m_scrubber, [this] { return scrubberStep(); });
    keys.add(Qt::Key_Delete, { m_trashButton });

    setView(view);
}

// For a 100-second recording the step is 5 / 100 = 0.05. When the record has no length the
// engine's total is used, and when that is zero too the step is the whole range, which also avoids
// dividing by zero.
float PLRecordingDetailViewController::scrubberStep() const
{
    constexpr double kStepSeconds = 5;
    double length = m_recording.audioLength();
    if (length <= 0)
        length = engine()->totalAudioSeconds();
    return length > 0 ? float(kStepSeconds / length) : 1.0f;
}

void PLRecordingDetailViewController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    // Registered on each appearance, because viewWillDisappear drops it whenever another screen
    // covers this one.
    NotificationCenter::defaultCenter().addObserver(
        this, kEndOfVoiceNotification, [this](const Notification&) { endOfVoice(); });
}

void PLRecordingDetailViewController::viewDidAppear(bool animated)
{
    ui::ViewController::viewDidAppear(animated);
    m_context.setRecordingRecid(m_recording.recid());
}

void PLRecordingDetailViewController::viewWillDisappear(bool animated)
{
    ui::ViewController::viewWillDisappear(animated);
    m_scrubberTimer.invalidate();
    // Leaving for a screen presented over this one, playback pauses: back here, play goes on from
    // the scrubber's place with the clock where it was, not from a stale pause.
    if (CurrentState.load() == kEnginePlaying) {
        engine()->stopPlaybackViaScrubber();
        fadeStopAndInsertButtons();
    }
    // Runs in every state, so a playback that was merely paused is ended too. It comes after the
    // check above, which needs the state from before the stop.
    engine()->stopPlayback();
    NotificationCenter::defaultCenter().removeObserver(this);
}

// Layouts

void PLRecordingDetailViewController::applyLayout(RecordingLayout layout, bool animated)
{
    // Every layout change passes through here, so the three buttons always change together.
    const RecordingButtonLayout states = RecordingButtonLayout::forLayout(layout);
    RecordingButtonFade::apply(m_playButton, states.play, animated);
    RecordingButtonFade::apply(m_stopButton, states.stop, animated);
    RecordingButtonFade::apply(m_playPauseButton, states.playPause, animated);
}

void PLRecordingDetailViewController::fadeButtonsAndInsertStop()
{
    applyLayout(RecordingLayout::Playing);
}

void PLRecordingDetailViewController::fadeStopAndInsertButtons()
{
    applyLayout(RecordingLayout::Stopped);
}

// Changes only which buttons respond; their opacity is left to the layouts.
void PLRecordingDetailViewController::enablePlayButtons()
{
    m_playButton->setEnabled(true);
    m_stopButton->setEnabled(false);
}

// Playback

void PLRecordingDetailViewController::playButtonPressed()
{
    // Checked before anything changes, so a missing file leaves the buttons and scrubber as they
    // were.
    if (!QFile::exists(audioPath())) {
        showAlert(QStringLiteral("Recording is unavaliable for playback."));
        return;
    }
    m_scrubber->setEnabled(true);
    // The exact comparison works because scrubberTouchUp parks the scrubber at precisely 1.0f.
    // Play from there starts over, and the reset must precede startPlayingFromScrubber, which
    // reads the value.
    if (m_scrubber->value() == 1.0f)
        m_scrubber->setValue(0, true);
    fadeButtonsAndInsertStop();
    startPlayingFromScrubber();
}

void PLRecordingDetailViewController::startPlayingFromScrubber()
{
    // The scrubber's value is passed as it stands: 0.25 starts a quarter of the way in.
    engine()->movePlaybackToPercentage(m_scrubber->value(), audioPath());
    engine()->enableLevelMetering(false);
    startUpdates();
}

// Leaves the scrubber and clock alone, so the next Play continues from the same place.
void PLRecordingDetailViewController::pauseButtonPressed()
{
    m_scrubberTimer.invalidate();
    fadeStopAndInsertButtons();
    engine()->stopPlaybackViaScrubber();
}

void PLRecordingDetailViewController::stopButtonPressed()
{
    stopPlaying();
    // Follows stopPlaying, which has ended the ticks that would move the scrubber again.
    m_scrubber->setValue(0, true);
    m_scrubber->setEnabled(false);
}

void PLRecordingDetailViewController::stopPlaying()
{
    m_scrubberTimer.invalidate();
    m_clockView->resetClock();
    engine()->stopPlayback();
    fadeStopAndInsertButtons();
}

void PLRecordingDetailViewController::scrubberTouchDown()
{
    // Ticks stop during the drag, or they would pull the thumb away from the finger. The buttons
    // keep their layout until the release.
    m_scrubberTimer.invalidate();
    engine()->stopPlaybackViaScrubber();
}

void PLRecordingDetailViewController::scrubberTouchUp()
{
    // A running timer means playback is already being followed, so it isn't started a second time.
    if (m_scrubberTimer.isValid())
        return;
    // Released at 0.4, playback starts there, even if it was paused before the drag. Released at
    // the very end there is nothing left to play, so the clock shows the full length and the
    // scrubber stays locked until Play.
    if (m_scrubber->value() < 1.0f) {
        startPlayingFromScrubber();
        fadeButtonsAndInsertStop();
        return;
    }
    m_clockView->updateWithSeconds(float(engine()->totalAudioSeconds()));
    m_scrubber->setValue(1.0f, true);
    m_scrubber->setEnabled(false);
    enablePlayButtons();
    fadeStopAndInsertButtons();
}

void PLRecordingDetailViewController::startUpdates()
{
    m_scrubberTimer.start(kUpdateInterval, [this] { updateScrubber(); });
}

void PLRecordingDetailViewController::updateScrubber()
{
    const float position = engine()->getCurrentPercentage();
    m_clockView->updateWithSeconds(float(engine()->elapsedTime()));
    m_scrubber->setValue(position, true);
    // Each tick arms the next one, so invalidating the timer is enough to end the updates.
    startUpdates();
    m_needle->updateVUMeter(false);
}

// Ends in the same state as the Stop button: scrubber at 0 and disabled, so the next Play starts
// from the beginning.
void PLRecordingDetailViewController::endOfVoice()
{
    m_scrubberTimer.invalidate();
    m_scrubber->setValue(0, false);
    m_clockView->updateWithSeconds(float(engine()->totalAudioSeconds()));
    stopButtonPressed();
    m_scrubber->setEnabled(false);
}

// Actions, e-mail, move and delete

void PLRecordingDetailViewController::action()
{
    const RecordingDetailActions actions(m_context.folderList().folderData());
    auto* sheet = new ui::ActionSheet(RecordingDetailActions::kTitle, this, QString(), QString());
    for (const QString& title : actions.buttonTitles())
        sheet->addButtonWithTitle(title);
    // The cancel button is one of the titles just added, so its index is set here instead of
    // passing a cancel title above.
    sheet->setCancelButtonIndex(actions.cancelButtonIndex());
    sheet->setActionSheetStyle(ui::ActionSheet::Style::Default);
    // Both sheets answer through the same clickedButtonAtIndex; this pointer tells it which one
    // was asked.
    m_decisionActionSheet = sheet;
    sheet->showInView(view());
}

void PLRecordingDetailViewController::deleteRecording()
{
    auto* sheet = new ui::ActionSheet(QStringLiteral("Are you sure you would like to delete this Recording?"),
        this, QStringLiteral("No"), QString(), { QStringLiteral("Yes") });
    sheet->setActionSheetStyle(ui::ActionSheet::Style::Default);
    m_deleteActionSheet = sheet;
    sheet->showInView(view());
}

void PLRecordingDetailViewController::clickedButtonAtIndex(ui::ActionSheet* actionSheet, int buttonIndex)
{
    if (actionSheet == m_decisionActionSheet) {
        // The folders are read again: the answer follows the list as it is now.
        switch (RecordingDetailActions(m_context.folderList().folderData()).actionForButton(buttonIndex)) {
        case RecordingDetailActions::Action::MoveToFolder:
            presentMoveFolderController();
            break;
        case RecordingDetailActions::Action::EmailRecording:
            presentEmailController();
            break;
        case RecordingDetailActions::Action::None:
            break;
        }
    } else if (actionSheet == m_deleteActionSheet && buttonIndex == 0) {
        m_context.recordingsDataModel().removeRecording(m_recording);
        // Without a navigation controller the recording is still removed, but the screen stays.
        if (ui::NavigationController* navigation = navigationController())
            navigation->popViewController(true);
    }
}

void PLRecordingDetailViewController::presentEmailController()
{
    // Length is checked first, so no e-mail screen is created for a recording that is too long.
    if (!RecordingDetailActions::canEmail(m_recording.audioLength())) {
        showAlert(RecordingDetailActions::kEmailTooLongMessage);
        return;
    }
    presentInNavigation(m_context.makeEmailScreen(m_recording));
}

void PLRecordingDetailViewController::presentMoveFolderController()
{
    presentInNavigation(m_context.makeMoveFolderScreen(m_recording));
}

void PLRecordingDetailViewController::presentInNavigation(ui::ViewController* screen)
{
    // The context returns null for a screen the build doesn't have; the button then does nothing.
    if (screen)
        presentModalViewController(new ui::NavigationController(screen), true);
}

void PLRecordingDetailViewController::showAlert(const QString& message)
{
    (new ui::AlertView(QString(), message, nullptr, QStringLiteral("OK")))->show();
}
