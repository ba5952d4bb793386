/*
 * Drives the new-recording screen with simulated taps, posted notifications and alert answers,
 * then checks the engine state, the buttons, the database rows and the audio files. The fixture
 * builds a library in a temporary home; open() presents the screen and starts a launch if there is
 * none, so a test that needs folders or a position calls launch() first. Audio comes from a
 * generated tone, and steps wait for the temporary file to grow instead of sleeping. The later
 * tests make saving fail, with dangling links or a database trigger, and follow the audio until it
 * is filed.
 */
#include "recording/PLNewRecordingViewController.h"

#include "app/ApplicationContext.h"
#include "app/LibrarySetup.h"
#include "app/ParleyAppDelegate.h"
#include "audio/PLClockView.h"
#include "audio/PLMediaHome.h"
#include "library/PLFolderPicker.h"
#include "platform/AudioSession.h"
#include "platform/NotificationCenter.h"
#include "platform/Paths.h"
#include "platform/TerminationSignals.h"
#include "platform/UserDefaults.h"
#include "storage/DateRelative.h"
#include "storage/PLRecordingsDataModel.h"
#include "ui/AlertView.h"
#include "ui/Animation.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/PickerView.h"
#include "ui/Slider.h"
#include "ui/TextField.h"
#include "ui/TouchSimulator.h"
#include "ui/ViewAlpha.h"
#include "ui/Window.h"

#include "LogCapture.h"
#include "TempHome.h"
#include "TestLibrary.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// Each step of a recording is at least this many bytes of the file: a few 0.1-second buffers.
constexpr qint64 kSomeAudio = 3 * 2312;

// Visibility and the enabled flag are read separately: a button that can be seen but not pressed
// gives "shown-off".
QString buttonState(ui::Button* button)
{
    return QString(ui::ViewAlpha::get(button) > 0.5 ? "shown" : "hidden") + (button->isEnabled() ? "+on" : "-off");
}

// Runs the event loop until the condition holds; false after ten seconds.
template <typename Condition>
bool waitFor(Condition condition)
{
    // Runs events between checks, so timers and queued calls that the condition depends on can
    // fire; a condition that already holds returns at once.
    return QTest::qWaitFor(condition, 10000);
}

// A missing file counts as 0 bytes. The QFileInfo is made anew for each call, so a growing file is
// not reported at a remembered size.
qint64 temporarySize()
{
    return QFileInfo(Paths::temporaryRecordingPath()).size();
}

// One temporary library per test, with at most one launch and one current screen at a time. Tests
// that loop over cases replace the home and the launch themselves.
class NewRecordingScreenTest : public ::testing::Test {
protected:
    // Runs after the home member exists, so the directories and the database are made in the
    // temporary home. Animations are instant because layout() reads button alpha straight after a
    // tap and would otherwise catch a fade halfway.
    NewRecordingScreenTest()
    {
        ui::Animation::setInstant(true);
        // A tone as the microphone, a silent speaker, no position source.
        qputenv("MURMUR_AUDIO_INPUT", "tone:440");
        qputenv("MURMUR_AUDIO_OUTPUT", "null");
        qputenv("MURMUR_LOCATION", "off");
        LibrarySetup::createFileDirectoryPaths();
        LibrarySetup::createDBInstanceForFirstRun();
    }

    ~NewRecordingScreenTest() override
    {
        // The body runs before the members are destroyed, so the launch is gone while the home
        // still exists. MURMUR_NMEA has to be removed here because the constructor does not set
        // it, as it does the other variables, and it would reach the next test.
        closeLaunch();
        qunsetenv("MURMUR_NMEA");
    }

    // The screens go before the window, the window before the shared objects.
    void closeLaunch()
    {
        // Resetting an empty pointer does nothing, so this may run before any launch, or twice.
        // The window was given root as a plain pointer, which is why neither may be used once this
        // has begun.
        root.reset();
        window.reset();
        delegate.reset();
    }

    // The shared objects of a launch, with these folders in the folder list.
    void launch(const QVariantList& folders = {})
    {
        // Stored before the shared objects are made, so the list is in place for whatever reads it
        // while they are created. The default argument stores an empty list.
        UserDefaults::standardUserDefaults().setObject(folders, QStringLiteral("folders"));
        delegate = std::make_unique<ParleyAppDelegate>();
        delegate->createSharedObjects();
        window = std::make_unique<ui::Window>();
        root = std::make_unique<ui::ViewController>();
        window->setRootViewController(root.get());
        window->makeKeyAndVisible();
    }

    void open(bool record = false)
    {
        // A launch the test made itself, with its folders or position, is kept.
        if (!delegate)
            launch();
        // The fixture keeps a plain pointer and does not delete the screen. A second open()
        // overwrites it, and after the screen closes it must not be used.
        screen = new PLNewRecordingViewController(delegate->context(), record);
        root->presentModalViewController(new ui::NavigationController(screen), false);
    }

    // Also true before the first open(), when nothing has been presented yet.
    bool screenClosed() const { return root->modalViewController() == nullptr; }

    // Joins the button states in a fixed order: record, pause recording, stop, play, pause
    // playback. A fresh screen reads "shown+on hidden-off shown-off shown-off hidden-off":
    // recording is possible, stop and play are visible but disabled.
    QString layout() const
    {
        return QStringList{buttonState(screen->recordButton()), buttonState(screen->recordPauseButton()),
                           buttonState(screen->stopButton()), buttonState(screen->playButton()),
                           buttonState(screen->playPauseButton())}
            .join(' ');
    }

    // Goes through a simulated touch, so a disabled button ignores it. Calling the screen's
    // handler directly skips that check.
    void tap(ui::Button* button) { ui::TouchSimulator::tap(button); }

    // Records until the file holds some audio.
    void recordSome()
    {
        // Taken before the tap, since the file may start growing at once. Use this on a screen
        // without a recording: with one, Record raises the overwrite question and the engine does
        // not start. The ASSERT then leaves just this helper, not the test.
        const qint64 before = temporarySize();
        tap(screen->recordButton());
        ASSERT_EQ(CurrentState.load(), kEngineRecording);
        waitForAudio(before);
    }
    void waitForAudio(qint64 before)
    {
        // The growth asked for is 3 * 2312 = 6936 bytes, about 0.3 seconds of audio at 34 bytes
        // for each 64 frames.
        EXPECT_TRUE(waitFor([&] { return temporarySize() > before + kSomeAudio; }));
    }

    // The alert showing now, or null.
    static ui::AlertView* alert()
    {
        // With several alerts open, the last in the list is the one that is read and answered.
        const QList<ui::AlertView*> open = ui::AlertView::visible();
        return open.isEmpty() ? nullptr : open.last();
    }
    static QString alertText()
    {
        // Gives "title | message | buttons", so an alert without a title starts with " | ". "none"
        // stands for no alert and lets a test check for silence with the same call.
        ui::AlertView* shown = alert();
        return shown ? shown->title() + " | " + shown->message() + " | " + shown->buttonTitles().join(',') : "none";
    }
    static void answer(int index)
    {
        // The index follows the order of the button titles: for "Cancel,Overwrite", 0 cancels and
        // 1 overwrites.
        ASSERT_TRUE(alert());
        alert()->tapButtonAtIndex(index);
    }

    void choosePickerRow(int row)
    {
        // Row 0 is All Recordings and the plain folders follow from row 1. Selecting a row stores
        // nothing; the picker's own Done button finishes the save.
        ASSERT_TRUE(screen->isPickerShown());
        screen->folderPicker()->pickerView()->selectRow(row, 0, false);
        screen->folderPicker()->doneButton()->trigger();
    }

    // Declared first so that it is destroyed last, after the objects that work on files inside it.
    TempHome home;
    LogCapture log;
    std::unique_ptr<ParleyAppDelegate> delegate;
    std::unique_ptr<ui::Window> window;
    std::unique_ptr<ui::ViewController> root;
    PLNewRecordingViewController* screen = nullptr;
};

// Stop is disabled, while Record and Play can both be pressed.
const QString kStopped = "shown+on hidden-off shown-off shown+on hidden-off";
const QString kRecording = "hidden-off shown+on shown+on shown-off hidden-off";
const QString kRecordingPaused = "shown+on hidden-off shown+on shown-off hidden-off";
const QString kPlaying = "shown-off hidden-off shown+on shown-off shown+on";
// The engine reports kEngineIdle here just as it does when stopped, so the layout is what tells a
// paused playback from a finished one.
const QString kPlaybackPaused = "shown-off hidden-off shown+on shown+on hidden-off";
// The same text as kStopped, although the engine may be paused and not idle. Tests that use it
// therefore check CurrentState as well.
const QString kAfterInterruption = "shown+on hidden-off shown-off shown+on hidden-off";

// One pass through record, pause, resume, stop, play, pause and play to the end, comparing engine
// state and layout along the way, since two different situations can share either of them.
TEST_F(NewRecordingScreenTest, ButtonsFollowTheRecordingThroughEveryState)
{
    open();
    EXPECT_EQ(layout(), "shown+on hidden-off shown-off shown-off hidden-off");
    EXPECT_FALSE(screen->doneButton()->isEnabled());
    EXPECT_FALSE(screen->scrubber()->isEnabled());
    EXPECT_EQ(CurrentState.load(), kEngineIdle);

    recordSome();
    EXPECT_EQ(layout(), kRecording);
    // Done is available while the recording still runs, because saving stops it first.
    EXPECT_TRUE(screen->doneButton()->isEnabled());

    tap(screen->recordPauseButton());
    EXPECT_EQ(CurrentState.load(), kEngineRecordingPaused);
    EXPECT_EQ(layout(), kRecordingPaused);

    // Resuming asks first, and appends.
    const qint64 paused = temporarySize();
    tap(screen->recordButton());
    EXPECT_EQ(alertText(), "Warning | Are you sure you want to overwrite this recording? | Cancel,Overwrite");
    answer(1);
    EXPECT_EQ(CurrentState.load(), kEngineRecording);
    EXPECT_EQ(layout(), kRecording);
    waitForAudio(paused);

    tap(screen->stopButton());
    EXPECT_EQ(CurrentState.load(), kEngineIdle);
    EXPECT_EQ(layout(), kStopped);
    // Stopping puts the clock back to the start instead of leaving it at the recorded length.
    EXPECT_EQ(screen->clockView()->timeLabel()->text(), "00:00");

    tap(screen->playButton());
    EXPECT_EQ(CurrentState.load(), kEnginePlaying);
    EXPECT_EQ(layout(), kPlaying);
    EXPECT_TRUE(screen->scrubber()->isEnabled());

    tap(screen->playPauseButton());
    EXPECT_EQ(CurrentState.load(), kEngineIdle);
    EXPECT_EQ(layout(), kPlaybackPaused);

    tap(screen->playButton());
    EXPECT_EQ(layout(), kPlaying);
    // Nothing is tapped here: playback has to reach its end and restore the stopped layout by
    // itself, which takes as long as the recording lasts.
    EXPECT_TRUE(waitFor([&] { return layout() == kStopped; })) << layout().toStdString();
    EXPECT_EQ(CurrentState.load(), kEngineIdle);
    EXPECT_FALSE(screen->scrubber()->isEnabled());
    EXPECT_EQ(screen->scrubber()->value(), 0.0f);
}

TEST_F(NewRecordingScreenTest, AnInterruptionPausesAndItsEndAsksToContinue)
{
    open();
    recordSome();
    // Posts the notification alone, without involving AudioSession, so this checks the screen's
    // reaction by itself.
    NotificationCenter::defaultCenter().post(QStringLiteral("RecordingInterrupted"));
    EXPECT_EQ(CurrentState.load(), kEngineRecordingPaused);
    // Differs from a pause by the user: Stop is disabled and Play enabled, although the engine is
    // still in its paused state.
    EXPECT_EQ(layout(), kAfterInterruption);
    EXPECT_FALSE(screen->hasUpdateTimer());

    NotificationCenter::defaultCenter().post(QStringLiteral("RecordingResumed"));
    // The end of the interruption does not resume anything; recording goes on after the user's
    // answer.
    EXPECT_EQ(alertText(), "Warning | Are you sure you want to overwrite this recording? | Cancel,Overwrite");
    answer(1);
    EXPECT_EQ(CurrentState.load(), kEngineRecording);
    tap(screen->stopButton());
}

// The question can be raised by a tap and by the end of an interruption. Two open questions would
// let a second answer act on a recording that the first had already resumed.
TEST_F(NewRecordingScreenTest, OnlyOneOverwriteQuestionIsOpenAndItsAnswerOnlyResumes)
{
    open();
    recordSome();
    NotificationCenter::defaultCenter().post(QStringLiteral("RecordingInterrupted"));
    tap(screen->recordButton()); // asked during the interruption
    NotificationCenter::defaultCenter().post(QStringLiteral("RecordingResumed")); // asked again

    const QList<ui::AlertView*> questions = ui::AlertView::visible();
    EXPECT_EQ(questions.size(), 1);
    ASSERT_FALSE(questions.isEmpty());
    // Measured before the answer, so that the growth awaited below is audio added to the paused
    // recording.
    const qint64 before = temporarySize();
    questions.first()->tapButtonAtIndex(1);
    EXPECT_EQ(CurrentState.load(), kEngineRecording);
    EXPECT_FALSE(screenClosed());
    // No row yet: the answer must neither save the recording nor close the screen.
    EXPECT_EQ(TestLibrary::sqlite3("SELECT count(*) FROM recordings"), "0");
    waitForAudio(before);
    tap(screen->stopButton());
}

TEST_F(NewRecordingScreenTest, GoingOnWhileTheMicrophoneIsStillGoneShowsTheRecordingPaused)
{
    open();
    recordSome();
    // Takes the route of a real loss through the session. The paused state is awaited because it
    // need not be there when this call returns.
    AudioSession::shared().beginInterruption(); // as when the microphone is lost
    ASSERT_TRUE(waitFor([] { return CurrentState.load() == kEngineRecordingPaused; }));

    tap(screen->recordButton());
    // Agrees to go on while the interruption still lasts. The screen must end up paused again,
    // with its timer stopped, and not look as if it were recording.
    answer(1);
    EXPECT_TRUE(waitFor([] { return CurrentState.load() == kEngineRecordingPaused; }));
    EXPECT_EQ(layout(), kAfterInterruption);
    EXPECT_FALSE(screen->hasUpdateTimer()) << "the clock stands still";

    AudioSession::shared().endInterruption();
    // This time the question comes from the session's own end of interruption, so the event loop
    // has to run before it appears.
    EXPECT_TRUE(waitFor([] { return alert() != nullptr; }));
    EXPECT_EQ(alertText(), "Warning | Are you sure you want to overwrite this recording? | Cancel,Overwrite");
    answer(1);
    EXPECT_EQ(CurrentState.load(), kEngineRecording);
    EXPECT_EQ(layout(), kRecording);
    tap(screen->stopButton());
}

// The limit is counted in packets of 64 frames. 44100 * 60 / 64 is 41343 after integer division,
// which gives 41343 * 64 / 44100 = 59.9989 seconds, just short of a minute.
TEST_F(NewRecordingScreenTest, ARecordingItsFileCannotHoldStopsWithAMessageAndIsSavedWhole)
{
    // A minute of audio at full pace, into a file that holds no more.
    constexpr uint64_t kLargest = 44100 * 60 / 64;
    qputenv("MURMUR_AUDIO_PACE", "full");
    PLMediaHome::setLargestRecording(kLargest);
    // Both settings outlive the test's objects. The guard also resets them when an ASSERT returns
    // early, so later tests do not record at full pace into a tiny file.
    const auto restore = qScopeGuard([] {
        qunsetenv("MURMUR_AUDIO_PACE");
        PLMediaHome::setLargestRecording(0);
    });
    open();
    tap(screen->recordButton());
    // No button is pressed to stop. At full pace the limit is reached well within the wait.
    EXPECT_TRUE(waitFor([] { return alert() != nullptr; }));
    // The text speaks of 50 hours whatever limit is set, so it does not match the minute used
    // here.
    EXPECT_EQ(alertText(),
        "Recording Stopped | This recording has reached the largest size an audio file can hold, "
        "about 50 hours, and was stopped. Everything recorded is kept. | OK");
    EXPECT_EQ(CurrentState.load(), kEngineIdle);
    EXPECT_EQ(layout(), kAfterInterruption);
    EXPECT_FALSE(screen->hasUpdateTimer());
    answer(0);

    // The recording is already stopped and still has to be saved. The stored length must equal the
    // limit exactly, so that not even the last packet is lost.
    screen->done();
    ASSERT_TRUE(screenClosed()) << alertText().toStdString();
    EXPECT_NEAR(TestLibrary::sqlite3("SELECT audio_length FROM recordings").toDouble(),
        kLargest * 64 / 44100.0, 1e-9);
}

TEST_F(NewRecordingScreenTest, OverwriteQuestionKeepsOrErasesTheRecording)
{
    open();
    recordSome();
    tap(screen->stopButton());
    const qint64 recorded = temporarySize();

    tap(screen->recordButton());
    answer(0);
    // Cancel leaves both the engine and the file untouched.
    EXPECT_EQ(CurrentState.load(), kEngineIdle);
    EXPECT_EQ(temporarySize(), recorded);

    tap(screen->recordButton());
    // The same answer that appends to a paused recording starts afresh once the recording has been
    // stopped.
    answer(1);
    EXPECT_EQ(CurrentState.load(), kEngineRecording);
    // A new recording starts from an empty file.
    EXPECT_LT(temporarySize(), recorded);
    tap(screen->stopButton());
}

TEST_F(NewRecordingScreenTest, ScrubberReleasedAtItsEndPlaysNothingAndShowsTheFullLength)
{
    open();
    recordSome();
    tap(screen->stopButton());
    tap(screen->playButton());
    ui::Slider* scrubber = screen->scrubber();
    // The drag ends 40 pixels past the right edge, so the value is held at its maximum of 1.
    ui::TouchSimulator::drag(scrubber, scrubber->thumbCenterFor(scrubber->value()),
                             QPoint(scrubber->width() + 40, scrubber->height() / 2));
    EXPECT_EQ(CurrentState.load(), kEngineIdle);
    EXPECT_EQ(scrubber->value(), 1.0f);
    EXPECT_FALSE(scrubber->isEnabled());
    // This is the text of kPlaying although the engine is idle: releasing at the end leaves the
    // playback layout standing.
    EXPECT_EQ(layout(), "shown-off hidden-off shown+on shown-off shown+on");
    // Truncated, not rounded, to match the clock: 1.7 seconds shows as 00:01.
    const int seconds = int(delegate->mediaPlayer()->totalAudioSeconds());
    EXPECT_EQ(screen->clockView()->timeLabel()->text(), QString::asprintf("00:%02d", seconds));

    // Play-pause with nothing playing goes back to the stopped layout, play disabled.
    tap(screen->playPauseButton());
    EXPECT_EQ(layout(), "shown+on hidden-off shown-off shown-off hidden-off");
}

TEST_F(NewRecordingScreenTest, NothingRecorded)
{
    open();
    tap(screen->playButton()); // disabled: nothing happens
    EXPECT_EQ(alertText(), "none");
    // Calls the handler directly, past the disabled button, to reach its own check for a missing
    // recording.
    screen->playButtonPressed();
    EXPECT_EQ(alertText(), " | No recording to play. | OK");
    answer(0);

    screen->done();
    EXPECT_EQ(alertText(), " | No recording to save. | OK");
    // The screen closes although the alert is still open, as there is nothing that staying could
    // save.
    EXPECT_TRUE(screenClosed());
    EXPECT_EQ(TestLibrary::sqlite3("SELECT count(*) FROM recordings"), "0");
}

TEST_F(NewRecordingScreenTest, OpenedByAShakeRecordsAtOnce)
{
    // Written before the screen opens, as if left by an earlier run. At 100000 bytes it stands for
    // more than four seconds of audio, so a smaller size right after opening shows that recording
    // began in an emptied file.
    QFile stale(Paths::temporaryRecordingPath());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write(QByteArray(100000, 'x'));
    stale.close();

    open(true);
    EXPECT_EQ(CurrentState.load(), kEngineRecording);
    EXPECT_EQ(layout(), kRecording);
    EXPECT_TRUE(screen->doneButton()->isEnabled());
    EXPECT_LT(temporarySize(), 100000); // the stale file went first
    tap(screen->stopButton());
}

TEST_F(NewRecordingScreenTest, SaveFilesTheRecordingInTheChosenFolder)
{
    // The picker offers plain folders after its All Recordings row, so Home is row 2 there
    // although it is fourth in this list. The two smart folders are left out.
    const QVariantList folders{
        QVariantMap{{"name", "Work"}, {"type", "Standard"}},
        QVariantMap{{"name", "Talks"}, {"type", "Smart Keyword"}, {"search_param", "talk"}},
        QVariantMap{{"name", "Near home"}, {"type", "Smart Location"}},
        QVariantMap{{"name", "Home"}, {"type", "Standard"}},
    };
    // One save: the folders of the launch, the picker row to choose, the title typed, and the
    // folder name expected in the row, where an empty name means no folder.
    struct Case {
        const char* what;
        QVariantList folders;
        int row; // -1: no picker
        QString title;
        QString folder;
    };
    const Case cases[] = {
        {"a plain folder", folders, 2, "Shopping list", "Home"},
        {"All Recordings", folders, 0, "Memo", ""},
        {"only smart folders", folders.mid(1, 2), -1, "Idea", ""},
        {"no title", {}, -1, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new home for each case leaves a single recording in the database, so max(recid) and
        // the first entry of the list both mean this case's recording.
        TempHome fresh;
        LibrarySetup::createFileDirectoryPaths();
        LibrarySetup::createDBInstanceForFirstRun();
        closeLaunch();
        launch(c.folders);
        // Work is the current folder in each case while other folders are expected in the row,
        // which shows that the picker decides and not the folder being viewed.
        delegate->setCurrentFolder(QStringLiteral("Work"));
        open();
        recordSome();
        screen->textField()->setText(c.title);
        // Taken just before saving; the stored time is allowed to lie up to a second earlier.
        const QDateTime before = QDateTime::currentDateTime();

        screen->done(); // also stops the recording
        EXPECT_EQ(CurrentState.load(), kEngineIdle);
        // With plain folders to choose from, done() stops at the picker, and title and Done button
        // stay locked until a row is confirmed.
        if (c.row >= 0) {
            EXPECT_EQ(screen->pickerFolders(), QStringList({"Work", "Home"}));
            ui::PickerView* picker = screen->folderPicker()->pickerView();
            EXPECT_EQ(picker->numberOfRowsInComponent(0), 3);
            EXPECT_EQ(screen->titleForRow(picker, 0, 0), "All Recordings");
            EXPECT_EQ(screen->titleForRow(picker, 2, 0), "Home");
            EXPECT_FALSE(screen->doneButton()->isEnabled());
            EXPECT_FALSE(screen->textField()->isEnabled());
            choosePickerRow(c.row);
        }
        ASSERT_TRUE(screenClosed()) << alertText().toStdString();

        const QString recid = TestLibrary::sqlite3("SELECT max(recid) FROM recordings");
        const PLRecording record = delegate->recordingsDataModel()->recordingList().value(0);
        // An empty title is replaced by a name made from the recording's own timestamp, so the
        // expected name is derived from the stored row.
        const QString title = c.title.isEmpty() ? defaultRecordingName(record.timestamp()) : c.title;
        // The awaited 6936 bytes are about 0.3 seconds of audio, so a length over 0.2 shows that
        // the real duration was stored. Comparing the two timestamps in SQL avoids any rounding on
        // the way out.
        EXPECT_EQ(TestLibrary::sqlite3("SELECT title, longitude, latitude, folder_id, timestamp = createdTimestamp, "
                                       "audio_length > 0.2 FROM recordings"),
                  QStringList({title, "-1.0", "-1.0", c.folder, "1", "1"}).join('|'));
        EXPECT_EQ(record.recid(), recid);
        EXPECT_EQ(record.title(), title);
        EXPECT_EQ(record.folderName(), c.folder);
        // The same -1 that SQLite prints as -1.0; the record hands out coordinates as text with
        // six decimals.
        EXPECT_EQ(record.longitude(), "-1.000000");
        EXPECT_EQ(record.latitude(), "-1.000000");
        EXPECT_GE(record.timestamp(), before.addSecs(-1));
        EXPECT_EQ(record.createdTimestamp(), record.timestamp());
        // Saving moves the audio, so no temporary copy may stay behind for the next launch to
        // find.
        EXPECT_FALSE(QFile::exists(Paths::temporaryRecordingPath()));
        EXPECT_GT(QFileInfo(Paths::recordingPath(recid.toLongLong())).size(), kSomeAudio);
        // The new recording is what a restart opens, even if the exit never saves.
        EXPECT_EQ(delegate->recordingRecid(), recid);
        // A separate object reads the file on disk, so values held just in memory would not pass.
        const UserDefaults saved(Paths::defaultsPath());
        EXPECT_EQ(saved.stringForKey("recordingRecid"), recid);
        EXPECT_EQ(saved.stringForKey("currentFolder"), "Work");
    }
}

TEST_F(NewRecordingScreenTest, StoresTheKnownLocation)
{
    // Undoes the constructor's "off", before launch() so that the new launch sees both variables.
    qunsetenv("MURMUR_LOCATION");
    // Fixes at 11 deg 31' E, a few metres apart north of 48 deg 7' N.
    qputenv("MURMUR_NMEA", MURMUR_TRACK_NMEA);
    launch();
    // Without a valid position by the time of saving, done() would raise the unknown-location
    // question instead of closing.
    ASSERT_TRUE(waitFor([&] { return delegate->locationManager()->location().isValid(); }));
    open();
    recordSome();
    screen->done();
    ASSERT_TRUE(screenClosed()) << alertText().toStdString();

    // 31 minutes are 31 / 60 = 0.516667 degrees, hence 11.5167. 7 minutes are 0.116667, hence
    // 48.12; the latitude is compared more coarsely because the fixes differ in it.
    EXPECT_EQ(TestLibrary::sqlite3("SELECT round(longitude, 4), round(latitude, 2) FROM recordings"), "11.5167|48.12");
    const PLRecording record = delegate->recordingsDataModel()->recordingList().value(0);
    EXPECT_EQ(record.longitude(), "11.516667");
    EXPECT_TRUE(record.latitude().startsWith("48.1")) << record.latitude().toStdString();
}

TEST_F(NewRecordingScreenTest, UnknownLocationIsAskedAndYesStoresNoLocation)
{
    launch();
    delegate->setLocationServicesEnabled(true); // on, but no position yet
    // A marker value: it shows at the end whether this way of saving changes the recording that a
    // restart opens.
    delegate->setRecordingRecid(QStringLiteral("41"));
    open();
    recordSome();
    screen->textField()->setText(QStringLiteral("Walk"));

    screen->done();
    EXPECT_EQ(alertText(), "Unknown Location | Your location is undetermined at this time. Your recording must be "
                           "saved with no location data. Would you like to continue? | No,Yes");
    // "No" goes back to the screen without a row, and the recording remains there to be saved
    // again.
    answer(0);
    EXPECT_FALSE(screenClosed());
    EXPECT_EQ(TestLibrary::sqlite3("SELECT count(*) FROM recordings"), "0");

    screen->done();
    answer(1);
    ASSERT_TRUE(screenClosed()) << alertText().toStdString();
    // quote() tells an empty folder name, shown as '', from NULL, which would print as nothing.
    EXPECT_EQ(TestLibrary::sqlite3("SELECT title, longitude, latitude, quote(folder_id) FROM recordings"),
              "Walk|-1.0|-1.0|''");
    const PLRecording record = delegate->recordingsDataModel()->recordingList().value(0);
    EXPECT_EQ(record.longitude(), "-1.000000");
    EXPECT_EQ(record.title(), "Walk");
    EXPECT_TRUE(QFile::exists(Paths::recordingPath(record.recid().toLongLong())));
    EXPECT_EQ(delegate->recordingRecid(), "41"); // the retry leaves it
}

TEST_F(NewRecordingScreenTest, AFailedMoveShowsTheAlertAndKeepsTheAudio)
{
    open();
    recordSome();
    tap(screen->stopButton());
    const qint64 recorded = temporarySize();
    // A dangling link where the first row's audio goes: the file cannot be renamed onto it.
    ASSERT_TRUE(QFile::link(home.path() + "/gone/1.caf", Paths::recordingPath(1)));

    // The row is inserted first and the rename then fails, so row 1 exists without audio while the
    // temporary file keeps it. The model does not list the recording yet.
    screen->done();
    EXPECT_EQ(alertText(), " | An error occured saving the recording. Make sure no special characters are in the "
                           "title. | OK");
    EXPECT_FALSE(screenClosed());
    EXPECT_EQ(TestLibrary::sqlite3("SELECT recid FROM recordings"), "1");
    EXPECT_EQ(temporarySize(), recorded);
    EXPECT_EQ(delegate->recordingsDataModel()->count(), 0);
    EXPECT_TRUE(log.contains(QString("Picker Done sourcePath: %1 destPath: %2")
                                 .arg(Paths::temporaryRecordingPath(), Paths::recordingPath(1))));

    // The screen goes without saving; the next one files the kept audio under its row before it
    // clears the temporary file, and a quit in between would not have made a second row.
    screen->cancelButton()->trigger();
    // The error alert was not answered and is still open; answer() takes the last alert, which is
    // the delete question. Even after "Delete" the audio stays, because a row is waiting for it.
    answer(1);
    ASSERT_TRUE(screenClosed());
    // The closed screen must not be touched again; open() sets a new one.
    screen = nullptr;
    ASSERT_TRUE(QFile::remove(Paths::recordingPath(1)));
    open();
    EXPECT_EQ(QFileInfo(Paths::recordingPath(1)).size(), recorded);
    EXPECT_FALSE(QFile::exists(Paths::temporaryRecordingPath()));
    // This key marks audio waiting for its row, and has to go once the file is in place or later
    // launches would look for it again.
    EXPECT_FALSE(UserDefaults::standardUserDefaults().objectForKey("unfiledRecordingRecid").isValid());
    EXPECT_EQ(delegate->recordingsDataModel()->recordingForRecid("1").title(),
        TestLibrary::sqlite3("SELECT title FROM recordings"));
    // Quitting after a successful filing must find nothing left to store.
    NotificationCenter::defaultCenter().post(QStringLiteral("UIApplicationWillTerminateNotification"));
    EXPECT_EQ(TestLibrary::sqlite3("SELECT count(*) FROM recordings"), "1");
}

TEST_F(NewRecordingScreenTest, SaveAgainAfterAFailedMoveFilesTheAudioUnderItsRow)
{
    open();
    recordSome();
    tap(screen->stopButton());
    const qint64 recorded = temporarySize();
    screen->textField()->setText(QStringLiteral("Kept"));
    ASSERT_TRUE(QFile::link(home.path() + "/gone/1.caf", Paths::recordingPath(1)));
    screen->done();
    answer(0);
    ASSERT_FALSE(screenClosed());

    ASSERT_TRUE(QFile::remove(Paths::recordingPath(1)));
    // The second save completes row 1 instead of inserting another: it moves the file there and
    // the recording now appears in the model.
    screen->done();
    ASSERT_TRUE(screenClosed()) << alertText().toStdString();
    EXPECT_EQ(TestLibrary::sqlite3("SELECT recid, title FROM recordings"), "1|Kept");
    EXPECT_EQ(QFileInfo(Paths::recordingPath(1)).size(), recorded);
    EXPECT_FALSE(QFile::exists(Paths::temporaryRecordingPath()));
    EXPECT_EQ(delegate->recordingsDataModel()->count(), 1);
    EXPECT_EQ(delegate->recordingsDataModel()->recordingForRecid("1").title(), "Kept");
    EXPECT_FALSE(UserDefaults::standardUserDefaults().objectForKey("unfiledRecordingRecid").isValid());
}

TEST_F(NewRecordingScreenTest, WaitingAudioIsSetAsideBeforeAnythingRecordsOverIt)
{
    open();
    recordSome();
    tap(screen->stopButton());
    // The whole content is kept, not just its size, to prove later that the file set aside holds
    // the same audio.
    const QByteArray recorded = [] {
        QFile file(Paths::temporaryRecordingPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // Neither the row's name nor the name aside can be used.
    const QString aside = Paths::recordingsDirectory() + "/unfiled-1.caf";
    ASSERT_TRUE(QFile::link(home.path() + "/gone/1.caf", Paths::recordingPath(1)));
    ASSERT_TRUE(QFile::link(home.path() + "/gone/1.caf", aside));
    screen->done();
    answer(0);
    screen->cancelButton()->trigger();
    answer(1);
    ASSERT_TRUE(screenClosed());

    // Filing fails again as the next screen opens; its first Record must not erase the audio.
    open();
    // Starting would empty the temporary file, so Record first tries to put the waiting audio
    // elsewhere. When that fails too, it reports the save error and the engine stays idle.
    tap(screen->recordButton());
    EXPECT_EQ(CurrentState.load(), kEngineIdle);
    EXPECT_EQ(alertText(),
        " | An error occured saving the recording. Make sure no special characters are in the "
        "title. | OK");
    answer(0);
    EXPECT_EQ(temporarySize(), recorded.size());

    // Freeing the name aside is enough; the row's own name is still blocked. Recording can start
    // because the earlier audio has moved to unfiled-1.caf.
    ASSERT_TRUE(QFile::remove(aside));
    tap(screen->recordButton());
    EXPECT_EQ(CurrentState.load(), kEngineRecording);
    QFile kept(aside);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), recorded);
    tap(screen->stopButton());
}

// Here the row itself is refused, unlike the tests with links, where it is the file that cannot
// move. The title must then outlive the screen along with the audio.
TEST_F(NewRecordingScreenTest, AFailedInsertShowsTheAlertAndTheAudioIsStoredLater)
{
    open();
    recordSome();
    tap(screen->stopButton());
    const qint64 recorded = temporarySize();
    TestLibrary::sqlite3(
        "CREATE TRIGGER refuse BEFORE INSERT ON recordings BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
    screen->textField()->setText(QStringLiteral("Kept"));

    screen->done();
    EXPECT_EQ(alertText(),
        " | An error occured saving the recording. Make sure no special characters are in the "
        "title. | OK");
    answer(0);
    EXPECT_FALSE(screenClosed());
    EXPECT_EQ(temporarySize(), recorded);
    screen->cancelButton()->trigger();
    // Confirms the deletion, yet audio whose save has failed is kept for a later attempt.
    answer(1);
    ASSERT_TRUE(screenClosed());

    // Once the database takes rows again, the next screen stores the audio before it clears anything.
    TestLibrary::sqlite3("DROP TRIGGER refuse");
    open();
    const QString recid = TestLibrary::sqlite3("SELECT recid FROM recordings");
    ASSERT_FALSE(recid.isEmpty());
    // The title was typed on a screen that has since closed, so it must have been stored together
    // with the waiting audio.
    EXPECT_EQ(TestLibrary::sqlite3("SELECT title, quote(folder_id) FROM recordings"), "Kept|''");
    EXPECT_EQ(QFileInfo(Paths::recordingPath(recid.toLongLong())).size(), recorded);
    EXPECT_FALSE(QFile::exists(Paths::temporaryRecordingPath()));
    EXPECT_EQ(delegate->recordingsDataModel()->recordingForRecid(recid).title(), "Kept");
}

TEST_F(NewRecordingScreenTest, UnfiledAudioIsStoredUnderItsRowAtQuit)
{
    open();
    recordSome();
    tap(screen->stopButton());
    const qint64 recorded = temporarySize();
    ASSERT_TRUE(QFile::link(home.path() + "/gone/1.caf", Paths::recordingPath(1)));
    screen->done();
    answer(0);
    // Clears the way before quitting, so the exit can finish the move that failed earlier.
    ASSERT_TRUE(QFile::remove(Paths::recordingPath(1)));

    delegate->applicationWillTerminate();
    // Still one row: the exit files the audio under the row the failed save made, without
    // inserting another.
    EXPECT_EQ(TestLibrary::sqlite3("SELECT count(*) FROM recordings"), "1");
    EXPECT_EQ(QFileInfo(Paths::recordingPath(1)).size(), recorded);
}

TEST_F(NewRecordingScreenTest, CancelAsksBeforeClosing)
{
    open();
    recordSome();
    screen->cancelButton()->trigger();
    // Cancel stops the recording before it asks, so nothing is added to the file while the
    // question is open.
    EXPECT_EQ(CurrentState.load(), kEngineIdle);
    EXPECT_EQ(layout(), kStopped);
    EXPECT_EQ(alertText(), "Warning | Are you sure you want to delete this recording? | Cancel,Delete");
    answer(0);
    EXPECT_FALSE(screenClosed());
    // Declining the deletion leaves the stopped recording in place, ready to be played or saved.
    EXPECT_GT(temporarySize(), 0);

    // Gone at once, so that the next launch does not bring it back as an interrupted recording.
    screen->cancelButton()->trigger();
    answer(1);
    EXPECT_TRUE(screenClosed());
    EXPECT_FALSE(QFile::exists(Paths::temporaryRecordingPath()));
    EXPECT_EQ(TestLibrary::sqlite3("SELECT count(*) FROM recordings"), "0");
}

TEST_F(NewRecordingScreenTest, QuittingStoresTheRecordingInProgressInNoFolder)
{
    // Notice calls the delegate's exit handler directly; Signal arrives there by way of a real
    // SIGTERM.
    enum class Quit { Notice, Signal };
    struct Case {
        const char* what;
        bool paused;
        Quit quit;
    };
    const Case cases[] = {
        {"recording", false, Quit::Notice},
        {"paused", true, Quit::Notice},
        {"recording, SIGTERM", false, Quit::Signal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempHome fresh;
        LibrarySetup::createFileDirectoryPaths();
        LibrarySetup::createDBInstanceForFirstRun();
        closeLaunch();
        launch({QVariantMap{{"name", "Work"}, {"type", "Standard"}}});
        // Location services on without a position: the question is never asked at exit.
        delegate->setLocationServicesEnabled(true);
        open();
        recordSome();
        if (c.paused)
            tap(screen->recordPauseButton());

        if (c.quit == Quit::Signal) {
            // Must exist and be connected before the signal is raised, since the default action of
            // SIGTERM would end the test process.
            TerminationSignals signals;
            QObject::connect(&signals, &TerminationSignals::terminationRequested, delegate.get(),
                             &ParleyAppDelegate::applicationWillTerminate);
            std::raise(SIGTERM);
            // The request is delivered through the event loop, so the end of the recording is
            // awaited here, whereas the direct call has finished on return.
            EXPECT_TRUE(waitFor([] { return CurrentState.load() == kEngineIdle; }));
        } else {
            delegate->applicationWillTerminate();
        }

        EXPECT_EQ(CurrentState.load(), kEngineIdle);
        EXPECT_EQ(alertText(), "none");
        // The row is stored without the picker or any alert, although a plain folder exists: an
        // exit cannot wait for answers, so folder and position stay unset.
        const QString recid = TestLibrary::sqlite3("SELECT recid FROM recordings");
        ASSERT_FALSE(recid.isEmpty());
        EXPECT_EQ(TestLibrary::sqlite3("SELECT quote(folder_id), longitude, latitude FROM recordings"), "''|-1.0|-1.0");
        QFile copy(Paths::recordingPath(recid.toLongLong()));
        QFile temporary(Paths::temporaryRecordingPath());
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        ASSERT_TRUE(temporary.open(QIODevice::ReadOnly));
        EXPECT_GT(copy.size(), kSomeAudio);
        // At exit the audio is copied and the temporary file remains, unlike an ordinary save,
        // which moves it. Both must hold the same bytes.
        EXPECT_EQ(copy.readAll(), temporary.readAll());
    }
}

TEST_F(NewRecordingScreenTest, TouchOnTheBackgroundEndsTitleEditing)
{
    open();
    screen->textField()->becomeFirstResponder();
    ASSERT_TRUE(screen->textField()->isFirstResponder());
    // The touch goes to the screen's view itself, away from the title field, which has to give up
    // the focus.
    ui::TouchSimulator::tap(screen->view(), QPoint(300, 400));
    EXPECT_FALSE(screen->textField()->isFirstResponder());
}

} // namespace
