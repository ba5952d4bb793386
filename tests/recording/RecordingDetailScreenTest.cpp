// The recording screen on the real widgets and the real audio engine (a silent speaker), pushed on
// a navigation stack as the folder contents push it. The engine's clock is the test's where the
// clock's text matters; the audio itself plays in real time.

#include "recording/PLRecordingDetailViewController.h"

#include "app/ApplicationContext.h"
#include "app/ParleyAppDelegate.h"
#include "audio/PLClockView.h"
#include "audio/PLLevelNeedle.h"
#include "audio/PLMediaHome.h"
#include "platform/UserDefaults.h"
#include "storage/PLRecordingsDataModel.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Animation.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/Slider.h"
#include "ui/TouchSimulator.h"
#include "ui/ViewAlpha.h"
#include "ui/Window.h"

#include "CodecTestSupport.h"
#include "KeyTyping.h"
#include "TempHome.h"
#include "TestLibrary.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Turns a length in seconds into a number of samples in addRecording(): 0.5 seconds gives 22050.
constexpr int kSampleRate = 44100;

// Joins what is seen and what can be pressed, so that a hidden button left enabled reads
// "hidden+on" and differs from "hidden-off". An opacity of exactly 0.5 counts as hidden.
QString buttonState(ui::Button* button)
{
    return QString(ui::ViewAlpha::get(button) > 0.5 ? "shown" : "hidden")
        + (button->isEnabled() ? "+on" : "-off");
}

// Runs the event loop until the condition holds, so timers and queued calls get their turn
// meanwhile. It gives false after 10 seconds.
template <typename Condition> bool waitFor(Condition condition)
{
    return QTest::qWaitFor(condition, 10000);
}

// The screens that the recording screen opens, as stand-ins that tell what they were made for.
class StandInContext : public ApplicationContext {
public:
    using ApplicationContext::ApplicationContext;
    // The title carries the request and the recid, as in "move 7". presented() reads it back,
    // which shows both which screen was asked for and for which recording.
    ui::ViewController* makeMoveFolderScreen(const PLRecording& recording) override
    {
        return standIn(QStringLiteral("move ") + recording.recid());
    }
    ui::ViewController* makeEmailScreen(const PLRecording& recording) override
    {
        return standIn(QStringLiteral("email ") + recording.recid());
    }

private:
    static ui::ViewController* standIn(const QString& title)
    {
        auto* screen = new ui::ViewController;
        screen->setTitle(title);
        return screen;
    }
};

class RecordingDetailScreenTest : public ::testing::Test {
protected:
    // This runs before any open(), so the environment is in place when the shared objects are
    // created. With instant animations the tests need not wait out transitions.
    RecordingDetailScreenTest()
    {
        ui::Animation::setInstant(true);
        qputenv("MURMUR_AUDIO_INPUT", "tone:440");
        qputenv("MURMUR_AUDIO_OUTPUT", "null");
        qputenv("MURMUR_LOCATION", "off");
    }

    // Alerts are closed before the screens behind them go. closeLaunch() does no harm after a test
    // that already called it, since resetting an empty unique_ptr does nothing.
    ~RecordingDetailScreenTest() override
    {
        for (ui::AlertView* alert : ui::AlertView::visible())
            alert->dismissWithClickedButtonIndex(0, false);
        closeLaunch();
        // The source set by holdTheClock() captures this fixture, so it must not outlive it and
        // reach into the next test.
        PLMediaHome::setTimeSource({});
    }

    // The screens go before the window, the window before the shared objects.
    void closeLaunch()
    {
        // The screen pointer is not cleared here. It must not be used again until the next open()
        // sets it.
        navigation.reset();
        window.reset();
        delegate.reset();
    }

    // A recording of a tone that lasts that long, its row saying audioLength.
    qint64 addRecording(double seconds, double audioLength = 0)
    {
        // An audioLength of 0 means "same as seconds". With both given, the row and the file
        // differ: addRecording(0.5, 300.9) stores a length of 300.9 beside half a second of sound.
        // The insert comes first because the file's path is made from the recid.
        const qint64 recid = library.insert({ QStringLiteral("Rehearsal %1").arg(seconds), QString(), 1000,
            -1, -1, audioLength ? audioLength : seconds });
        codectest::writeFile(
            TestLibrary::audioPath(recid), codectest::tone(440, 0.5, size_t(seconds * kSampleRate)));
        return recid;
    }

    // The launch's shared objects with these folders, then the screen of that recording pushed
    // over a root screen.
    void open(qint64 recid, const QVariantList& folders = {})
    {
        // Written before the shared objects are created, so whatever they take from the defaults
        // is this list. An empty list is written too, and replaces the folders of an earlier
        // open().
        UserDefaults::standardUserDefaults().setObject(folders, QStringLiteral("folders"));
        delegate = std::make_unique<ParleyAppDelegate>();
        delegate->setContext(std::make_unique<StandInContext>(*delegate));
        delegate->createSharedObjects();
        window = std::make_unique<ui::Window>();
        navigation = std::make_unique<ui::NavigationController>(new ui::ViewController);
        window->setRootViewController(navigation.get());
        window->makeKeyAndVisible();
        const PLRecording recording
            = delegate->recordingsDataModel()->recordingForRecid(QString::number(recid));
        // gtest's fatal checks need a function that returns void, so open() hands the screen over
        // through the member instead of returning it.
        ASSERT_FALSE(recording.isNull());
        screen = qobject_cast<PLRecordingDetailViewController*>(
            delegate->context().makeRecordingDetailScreen(recording));
        ASSERT_TRUE(screen);
        navigation->pushViewController(screen, false);
        // The tests tap straight after open(), so it returns only once the screen has appeared.
        ASSERT_TRUE(waitFor([&] { return screen->isAppeared(); }));
    }

    // The engine's clock, from now on in the test's hands.
    void holdTheClock()
    {
        // The lambda reads the member at each call, so adding to it later moves the engine's clock
        // with no further call here.
        PLMediaHome::setTimeSource([this] { return now; });
    }
    // Lets the engine's clock go on and waits for the screen's clock to show it.
    bool advanceClockTo(double seconds, const QString& shown)
    {
        // The argument is a step, not a target: after 3.5 seconds, a further 2 makes 5.5 and the
        // text is "00:05". The wait is needed because the screen's clock changes only when the
        // event loop runs.
        now += seconds;
        return waitFor([&] { return clock() == shown; });
    }

    // The order is play, stop, play/pause, the same as in kStopped and kPlaying.
    QString layout() const
    {
        return QStringList { buttonState(screen->playButton()), buttonState(screen->stopButton()),
            buttonState(screen->playPauseButton()) }
            .join(' ');
    }
    QString clock() const { return screen->clockView()->timeLabel()->text(); }
    void tap(ui::Button* button) { ui::TouchSimulator::tap(button); }
    void dragScrubberTo(float value, int beyond = 0)
    {
        ui::Slider* scrubber = screen->scrubber();
        // The drag starts at the thumb's present place. The extra pixels carry it past the target,
        // so a drag to 1.0 surely reaches the end of the track.
        const QPoint to = scrubber->thumbCenterFor(value) + QPoint(beyond, 0);
        ui::TouchSimulator::drag(scrubber, scrubber->thumbCenterFor(scrubber->value()), to);
    }

    // Takes the last alert in the list. One without a title gives a text that begins with " | ",
    // as the expected texts below do.
    static QString alertText()
    {
        const QList<ui::AlertView*> open = ui::AlertView::visible();
        return open.isEmpty() ? "none"
                              : open.last()->title() + " | " + open.last()->message() + " | "
                + open.last()->buttonTitles().join(',');
    }
    // Null when no sheet is open, so the tests also use it as a yes or no.
    static ui::ActionSheet* sheet()
    {
        const QList<ui::ActionSheet*> open = ui::ActionSheet::visible();
        return open.isEmpty() ? nullptr : open.last();
    }
    // The title of the screen presented over the recording's, or "none".
    QString presented() const
    {
        // Only a navigation controller with a screen in it gives a title. Any other modal screen
        // reads as "none", the same as no screen at all.
        auto* modal = qobject_cast<ui::NavigationController*>(screen->modalViewController());
        return modal && modal->topViewController() ? modal->topViewController()->title() : "none";
    }
    void dismissPresented()
    {
        auto* modal = qobject_cast<ui::NavigationController*>(screen->modalViewController());
        ASSERT_TRUE(modal);
        // The dismissal is asked of the presented screen, as that screen would do it itself. Both
        // conditions are then awaited, because the next taps need the recording screen back in
        // place, not merely the other one gone.
        modal->topViewController()->dismissModalViewController(false);
        ASSERT_TRUE(
            waitFor([&] { return screen->modalViewController() == nullptr && screen->isAppeared(); }));
    }

    // Members are destroyed in reverse order, so the home outlives the library, and both outlive
    // the launch's objects declared below them.
    TempHome home;
    TestLibrary library;
    // In seconds. Only differences matter, and with the clock held no time passes unless a test
    // adds to this.
    double now = 1000;
    std::unique_ptr<ParleyAppDelegate> delegate;
    std::unique_ptr<ui::Window> window;
    std::unique_ptr<ui::NavigationController> navigation;
    // Not owned by the fixture. It is set by open() and valid until closeLaunch().
    PLRecordingDetailViewController* screen = nullptr;
};

// Play and stop are shown in both layouts and swap only their enabled state. The play/pause button
// is the one that comes and goes.
const QString kStopped = "shown+on shown-off hidden-off";
const QString kPlaying = "shown-off shown+on shown+on";

TEST_F(RecordingDetailScreenTest, PlayPauseResumesWhereItPausedAndStopGoesBackToTheStart)
{
    // Ten seconds make the scrubber easy to reckon: 3.5 seconds in is 0.35.
    const qint64 recid = addRecording(10);
    holdTheClock();
    open(recid);
    EXPECT_EQ(screen->title(), "Rehearsal 10");
    EXPECT_EQ(layout(), kStopped);
    EXPECT_FALSE(screen->scrubber()->isEnabled());
    EXPECT_EQ(clock(), "00:00");

    tap(screen->playButton());
    EXPECT_EQ(CurrentState.load(), kEnginePlaying);
    EXPECT_EQ(layout(), kPlaying);
    EXPECT_TRUE(screen->scrubber()->isEnabled());
    // The clock's text drops the fraction, so 3.5 seconds reads "00:03", while the scrubber keeps
    // it.
    ASSERT_TRUE(advanceClockTo(3.5, "00:03"));
    EXPECT_NEAR(screen->scrubber()->value(), 0.35, 0.01);
    // A loud tone: the needle follows the playback's level.
    EXPECT_TRUE(waitFor([&] { return screen->needle()->VUNeedleView()->geometry().center().x() > 120; }));

    tap(screen->playPauseButton());
    EXPECT_EQ(CurrentState.load(), kEngineIdle);
    EXPECT_EQ(layout(), kStopped);
    EXPECT_FALSE(screen->hasUpdateTimer());
    // Pausing leaves the engine idle and the buttons as after a stop. What tells the two apart is
    // the scrubber, which stays enabled at its place here and goes back to zero, disabled, after
    // the stop below.
    EXPECT_TRUE(screen->scrubber()->isEnabled());
    const float paused = screen->scrubber()->value();
    EXPECT_NEAR(paused, 0.35, 0.01);

    now += 20; // the pause counts for nothing
    tap(screen->playButton());
    EXPECT_EQ(CurrentState.load(), kEnginePlaying);
    // A lower bound, not an equality: the audio runs in real time and may have moved on since the
    // tap. A restart from the beginning would be far below it.
    EXPECT_GE(
        delegate->mediaPlayer()->getPlayState()->currentPacket, int64_t(paused * float(totalNumberPackets)));
    // 3.5 seconds before the pause and 2 after it make 5.5. Had the pause counted, it would be
    // 25.5.
    ASSERT_TRUE(advanceClockTo(2, "00:05"));
    EXPECT_NEAR(screen->scrubber()->value(), 0.55, 0.01);

    tap(screen->stopButton());
    EXPECT_EQ(CurrentState.load(), kEngineIdle);
    EXPECT_EQ(layout(), kStopped);
    EXPECT_EQ(clock(), "00:00");
    EXPECT_EQ(screen->scrubber()->value(), 0.0f);
    EXPECT_FALSE(screen->scrubber()->isEnabled());
}

TEST_F(RecordingDetailScreenTest, PlayingToTheEndStopsWithTheClockAtZero)
{
    const qint64 recid = addRecording(0.6);
    // The clock is not held here, since the end has to come from the audio running out. The
    // recording is short for that reason.
    open(recid);
    tap(screen->playButton());
    ASSERT_TRUE(waitFor([&] { return CurrentState.load() == kEngineIdle; }));
    EXPECT_EQ(layout(), kStopped);
    EXPECT_FALSE(screen->hasUpdateTimer());
    EXPECT_EQ(clock(), "00:00");
    EXPECT_EQ(screen->scrubber()->value(), 0.0f);
    EXPECT_FALSE(screen->scrubber()->isEnabled());

    // And it plays again from the start.
    tap(screen->playButton());
    EXPECT_EQ(CurrentState.load(), kEnginePlaying);
    // A second run to the end shows that the first one left nothing behind that would keep
    // playback from finishing.
    EXPECT_TRUE(waitFor([&] { return CurrentState.load() == kEngineIdle; }));
}

TEST_F(RecordingDetailScreenTest, TheScrubberPlaysFromWhereItIsLetGoAndAtItsEndStops)
{
    const qint64 recid = addRecording(10);
    holdTheClock();
    open(recid);
    tap(screen->playButton());
    ASSERT_TRUE(advanceClockTo(2, "00:02"));

    // Held, nothing plays; let go in the middle, it plays from there.
    ui::TouchSimulator::Touch finger(
        screen->scrubber(), screen->scrubber()->thumbCenterFor(screen->scrubber()->value()));
    // The touch goes down on the thumb as soon as the finger is constructed, and that alone halts
    // playback, before any movement.
    EXPECT_EQ(CurrentState.load(), kEngineIdle);
    EXPECT_FALSE(screen->hasUpdateTimer());
    finger.moveTo(screen->scrubber()->thumbCenterFor(0.5f), 4);
    EXPECT_EQ(CurrentState.load(), kEngineIdle);
    finger.release();
    EXPECT_EQ(CurrentState.load(), kEnginePlaying);
    EXPECT_EQ(layout(), kPlaying);
    // Half of ten seconds is 5, and one second more gives 6.
    ASSERT_TRUE(advanceClockTo(1, "00:06"));

    // Let go at the end: stopped, showing the whole length.
    dragScrubberTo(1.0f, 40);
    EXPECT_EQ(CurrentState.load(), kEngineIdle);
    // The drag overshoots by 40 pixels, yet the value is held at exactly 1.
    EXPECT_EQ(screen->scrubber()->value(), 1.0f);
    EXPECT_FALSE(screen->scrubber()->isEnabled());
    // Unlike a stop or playing to the end, which put the clock at "00:00", letting go at the end
    // keeps the full length on show.
    EXPECT_EQ(clock(), "00:10");
    EXPECT_EQ(layout(), kStopped);
    EXPECT_FALSE(screen->hasUpdateTimer());

    // Play with the scrubber at its end starts again from the beginning.
    tap(screen->playButton());
    EXPECT_EQ(CurrentState.load(), kEnginePlaying);
    EXPECT_EQ(screen->scrubber()->value(), 0.0f);
    EXPECT_TRUE(screen->scrubber()->isEnabled());
    // Real-time audio may already have passed a few packets, so the check allows up to a tenth of
    // them, which is the first second.
    EXPECT_LT(delegate->mediaPlayer()->getPlayState()->currentPacket, int64_t(totalNumberPackets / 10));
    ASSERT_TRUE(advanceClockTo(1, "00:01"));
    EXPECT_NEAR(screen->scrubber()->value(), 0.1, 0.01);
}

TEST_F(RecordingDetailScreenTest, AMissingFileIsReportedAndNothingPlays)
{
    const qint64 recid = addRecording(1);
    open(recid);
    // Removed after the screen has opened, so the loss is met only when play is tapped.
    ASSERT_TRUE(QFile::remove(TestLibrary::audioPath(recid)));
    tap(screen->playButton());
    EXPECT_EQ(alertText(), " | Recording is unavaliable for playback. | OK");
    EXPECT_EQ(CurrentState.load(), kEngineIdle);
    EXPECT_EQ(layout(), kStopped);
    // A failed start must leave the screen as it was before the tap: no scrubber, no timer, and
    // play still on offer.
    EXPECT_FALSE(screen->scrubber()->isEnabled());
    EXPECT_FALSE(screen->hasUpdateTimer());
}

TEST_F(RecordingDetailScreenTest, TheActionsSheetOffersMovingOnlyWithAPlainFolder)
{
    const QVariantMap keyword { { "name", "Calls" }, { "type", "Smart Keyword" } };
    const QVariantMap plain { { "name", "Work" }, { "type", "Standard" } };
    struct Case {
        const char* what;
        QVariantList folders;
        QStringList buttons;
        // Runs parallel to the buttons, with "none" for cancel. Its size also sets how many
        // buttons the loop taps.
        QStringList opens; // by index
    };
    const Case cases[] = {
        { "only a keyword folder", { keyword }, { "Email Recording", "Cancel" }, { "email", "none" } },
        { "a plain folder", { keyword, plain }, { "Move To Folder", "Email Recording", "Cancel" },
            { "move", "email", "none" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempHome fresh;
        TestLibrary freshLibrary;
        const qint64 recid = addRecording(0.5);
        open(recid, c.folders);
        for (int index = 0; index < c.opens.size(); ++index) {
            SCOPED_TRACE(index);
            // Each answer closes the sheet, so every index needs it opened anew.
            screen->actionButton()->trigger();
            ASSERT_TRUE(sheet());
            EXPECT_EQ(sheet(), screen->decisionActionSheet());
            EXPECT_EQ(sheet()->title(), "What would you like to do?");
            EXPECT_EQ(sheet()->buttonTitles(), c.buttons);
            EXPECT_EQ(sheet()->cancelButtonIndex(), c.buttons.size() - 1);
            sheet()->tapButtonAtIndex(index);
            EXPECT_FALSE(sheet());
            // The sheet leaves the display at once, but the screen may let go of its pointer only
            // later in the event loop, hence the wait.
            EXPECT_TRUE(waitFor([&] { return !screen->decisionActionSheet(); }))
                << "released after its answer";
            const QString expected
                = c.opens[index] == "none" ? "none" : c.opens[index] + " " + QString::number(recid);
            EXPECT_EQ(presented(), expected);
            if (expected != "none")
                dismissPresented();
        }
        // The screens and shared objects have to go while this pass's home and library still
        // exist, as those end with the loop body.
        closeLaunch();
    }
}

TEST_F(RecordingDetailScreenTest, OnlyUpTo300WholeSecondsAreEmailed)
{
    struct Case {
        double audioLength;
        bool emailed;
    };
    // The sound lasts half a second in both cases and only the stored length differs, so the limit
    // is shown to go by the row, not the file.
    for (const Case& c : { Case { 300.9, true }, Case { 301, false } }) {
        SCOPED_TRACE(c.audioLength);
        TempHome fresh;
        TestLibrary freshLibrary;
        const qint64 recid = addRecording(0.5, c.audioLength);
        open(recid);
        screen->actionButton()->trigger();
        sheet()->tapButtonAtIndex(0); // no plain folder: "Email Recording"
        if (c.emailed) {
            EXPECT_EQ(presented(), "email " + QString::number(recid));
            EXPECT_EQ(alertText(), "none");
        } else {
            EXPECT_EQ(presented(), "none");
            EXPECT_EQ(alertText(),
                " | Reocrding cannot be emailed as it is longer than 5 minutes.  Please use the 'Ferry' "
                "application to transfer this recording off of your phone. | OK");
            ui::AlertView::visible().last()->tapButtonAtIndex(0);
        }
        closeLaunch();
    }
}

TEST_F(RecordingDetailScreenTest, DeleteAsksAndYesRemovesTheRecordingAndItsAudioAndLeaves)
{
    // A second recording shows that only the chosen one is removed. The one to delete lasts ten
    // seconds, so that it is still playing while the sheet is answered.
    const qint64 keep = addRecording(0.5);
    const qint64 recid = addRecording(10);
    open(recid);
    tap(screen->playButton());
    ASSERT_EQ(CurrentState.load(), kEnginePlaying);

    screen->trashButton()->trigger();
    ASSERT_TRUE(sheet());
    EXPECT_EQ(sheet(), screen->deleteActionSheet());
    EXPECT_EQ(sheet()->title(), "Are you sure you would like to delete this Recording?");
    EXPECT_EQ(sheet()->buttonTitles(), QStringList({ "Yes", "No" }));
    EXPECT_EQ(sheet()->cancelButtonIndex(), 1);
    // "No" changes nothing: both rows, the file and the screen stay, and asking does not even
    // pause the playback.
    sheet()->tapButtonAtIndex(1);
    EXPECT_EQ(TestLibrary::sqlite3("SELECT count(*) FROM recordings"), "2");
    EXPECT_TRUE(QFile::exists(TestLibrary::audioPath(recid)));
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_EQ(CurrentState.load(), kEnginePlaying);

    screen->trashButton()->trigger();
    sheet()->tapButtonAtIndex(0);
    // The query lists every remaining row, so a match with the one recid proves both that the
    // other is gone and that this one is left.
    EXPECT_EQ(TestLibrary::sqlite3("SELECT recid FROM recordings"), QString::number(keep));
    EXPECT_FALSE(QFile::exists(TestLibrary::audioPath(recid)));
    EXPECT_TRUE(QFile::exists(TestLibrary::audioPath(keep)));
    // The data model must forget the recording too, not just the database.
    EXPECT_TRUE(delegate->recordingsDataModel()->recordingForRecid(QString::number(recid)).isNull());
    EXPECT_TRUE(waitFor([&] { return navigation->viewControllers().size() == 1; }));
    // Leaving stopped the playback.
    EXPECT_EQ(CurrentState.load(), kEngineIdle);
}

TEST_F(RecordingDetailScreenTest, SpaceLeftRightAndDeleteDoWhatTheButtonsAndTheScrubberDo)
{
    // With twenty seconds, a five-second key step is a quarter of the scrubber.
    const qint64 recid = addRecording(20);
    holdTheClock();
    open(recid);
    // Keys are sent to the window, not to a widget, so the tests also cover how the key finds its
    // way to the screen or the sheet.
    const auto type = [&](QKeyCombination key) { typeKey(window.get(), key); };

    // Stopped, the scrubber takes no touches and so no keys.
    type(Qt::Key_Right);
    EXPECT_EQ(screen->scrubber()->value(), 0.0f);
    EXPECT_EQ(CurrentState.load(), kEngineIdle);

    type(Qt::Key_Space);
    EXPECT_EQ(CurrentState.load(), kEnginePlaying);
    EXPECT_EQ(layout(), kPlaying);
    ASSERT_TRUE(advanceClockTo(2, "00:02"));

    // Five seconds on, and it plays on from there, as a scrubber let go there does.
    type(Qt::Key_Right);
    // 2 of 20 seconds is 0.10, and the step of 0.25 makes 0.35.
    EXPECT_NEAR(screen->scrubber()->value(), 0.35, 0.01);
    EXPECT_EQ(CurrentState.load(), kEnginePlaying);
    EXPECT_GE(
        delegate->mediaPlayer()->getPlayState()->currentPacket, int64_t(0.34 * double(totalNumberPackets)));
    // The key moved playback to 7 seconds, and one more gives 8.
    ASSERT_TRUE(advanceClockTo(1, "00:08"));
    type(Qt::Key_Left);
    type(Qt::Key_Left);
    // From 8 seconds the first step back lands on 3. The second would go below zero and is held at
    // the start, where playback goes on.
    EXPECT_EQ(screen->scrubber()->value(), 0.0f);
    EXPECT_EQ(CurrentState.load(), kEnginePlaying);

    // Moved to the end: stopped, showing the whole length.
    for (int i = 0; i < 4; ++i)
        type(Qt::Key_Right);
    // Four steps of five seconds from zero make exactly twenty. The held clock adds nothing
    // between the keys, so the sum is exact.
    EXPECT_EQ(screen->scrubber()->value(), 1.0f);
    EXPECT_EQ(CurrentState.load(), kEngineIdle);
    EXPECT_EQ(clock(), "00:20");
    EXPECT_FALSE(screen->scrubber()->isEnabled());

    type(Qt::Key_Space);
    EXPECT_EQ(CurrentState.load(), kEnginePlaying);
    EXPECT_EQ(screen->scrubber()->value(), 0.0f);
    // The same key starts and pauses: idle after the second press.
    type(Qt::Key_Space);
    EXPECT_EQ(CurrentState.load(), kEngineIdle);
    EXPECT_EQ(layout(), kStopped);

    // Delete asks, as the trash button does; Escape answers No.
    type(Qt::Key_Delete);
    ASSERT_TRUE(sheet());
    EXPECT_EQ(sheet(), screen->deleteActionSheet());
    type(Qt::Key_Space);
    EXPECT_EQ(CurrentState.load(), kEngineIdle) << "the keys under the sheet are the sheet's";
    type(Qt::Key_Escape);
    EXPECT_FALSE(sheet());
    EXPECT_EQ(TestLibrary::sqlite3("SELECT count(*) FROM recordings"), "1");
    EXPECT_EQ(navigation->topViewController(), screen);

    // Escape goes back to the screen under it.
    type(Qt::Key_Escape);
    // With the sheet gone, the same key now reaches the recording screen, and only the root is
    // left on the stack.
    EXPECT_TRUE(waitFor([&] { return navigation->viewControllers().size() == 1; }));
}

TEST_F(RecordingDetailScreenTest, OpenedItIsTheRecordingToReopenAndAScreenOverItPausesThePlayback)
{
    const qint64 recid = addRecording(10);
    holdTheClock();
    open(recid);
    EXPECT_EQ(delegate->recordingRecid(), QString::number(recid));

    tap(screen->playButton());
    ASSERT_TRUE(advanceClockTo(3, "00:03"));
    // Called directly, without the sheet, since only the effect of a covering screen matters here.
    screen->presentEmailController();
    ASSERT_EQ(presented(), "email " + QString::number(recid));
    EXPECT_EQ(CurrentState.load(), kEngineIdle);
    EXPECT_FALSE(screen->hasUpdateTimer());
    EXPECT_EQ(layout(), kStopped);
    // The cover pauses and does not stop: 3 of 10 seconds is kept as 0.3, and the scrubber stays
    // enabled for the return.
    EXPECT_NEAR(screen->scrubber()->value(), 0.3, 0.01);
    EXPECT_TRUE(screen->scrubber()->isEnabled());

    now += 30; // on the other screen
    dismissPresented();
    tap(screen->playButton());
    EXPECT_EQ(CurrentState.load(), kEnginePlaying);
    // 3 seconds before and 1.5 after make 4.5, shown as "00:04". The 30 seconds spent under the
    // other screen are left out.
    ASSERT_TRUE(advanceClockTo(1.5, "00:04"));
    EXPECT_NEAR(screen->scrubber()->value(), 0.45, 0.01);
    tap(screen->stopButton());
}

} // namespace
