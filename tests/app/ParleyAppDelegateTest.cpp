// The delegate's screen steps of a launch: the stack open at the last exit rebuilt, the one-time
// alerts with "Review Now!" opening the review page, and the notice of an interrupted recording.

#include "app/ParleyAppDelegate.h"
#include "app/ApplicationContext.h"
#include "codec/AiffcFile.h"
#include "library/PLFolderContentsViewController.h"
#include "library/PLFolderViewController.h"
#include "library/PLRecordingTableViewCell.h"
#include "platform/BuildSettings.h"
#include "platform/LocationManager.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"
#include "storage/PLFolderList.h"
#include "storage/PLRecordingsDataModel.h"
#include "ui/AlertView.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/SearchBar.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/TouchSimulator.h"

#include "LogCapture.h"
#include "TempHome.h"
#include "TestLibrary.h"

#include <QPointer>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Each screen the delegate makes is a plain one that remembers what it was made for.
class Opened : public ui::ViewController {
public:
    explicit Opened(const QString& what) { setTitle(what); }
};

// Takes the place of the app's own screen factory, so that a test reads the rebuilt stack as
// titles without building real screens. The folder records go into the fixture's list, where they
// can be read once the launch is done.
class OpenedScreens : public ApplicationContext {
public:
    OpenedScreens(ParleyAppDelegate& delegate, QList<FolderRecord>& contentsRecords)
        : ApplicationContext(delegate)
        , m_contentsRecords(contentsRecords)
    {
    }
    ui::ViewController* makeFolderListScreen() override { return new Opened("folders"); }
    ui::ViewController* makeFolderContentsScreen(const FolderRecord& folder) override
    {
        // Stored as handed over, so a test can check whether it is the folder list's own record.
        m_contentsRecords.append(folder);
        return new Opened("contents " + folder->value("name").toString());
    }
    ui::ViewController* makeRecordingDetailScreen(const PLRecording& recording) override
    {
        return new Opened("detail " + recording.recid());
    }

private:
    QList<FolderRecord>& m_contentsRecords;
};

class ParleyAppDelegateTest : public ::testing::Test {
protected:
    // Set before any delegate is made, since launch() runs later in the test body; a test that
    // needs other values changes them before it launches.
    ParleyAppDelegateTest()
    {
        ui::Animation::setInstant(true);
        qputenv("MURMUR_LOCATION", "off");
        qputenv("MURMUR_AUDIO_INPUT", "tone:440");
        qputenv("MURMUR_AUDIO_OUTPUT", "null");
        qputenv("MURMUR_SERVICE_URL", "http://127.0.0.1:9");
    }
    ~ParleyAppDelegateTest() override
    {
        // Alerts are listed application-wide, so one left open would be counted by the next test.
        // This runs before the members are destroyed, while a delegate still held by the fixture
        // is alive.
        for (ui::AlertView* alert : ui::AlertView::visible())
            alert->tapButtonAtIndex(0);
        // The handler of the review test refers to a local list that is gone by now, so it must
        // not stay installed.
        ui::Application::sharedApplication().setOpenURLHandler({});
    }

    void store(const QVariantMap& values)
    {
        UserDefaults& defaults = UserDefaults::standardUserDefaults();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            defaults.setObject(it.value(), it.key());
        defaults.synchronize();
    }

    QStringList stack() const
    {
        QStringList titles;
        for (ui::ViewController* screen : delegate->navigationController()->viewControllers())
            titles.append(screen->title());
        return titles;
    }

    // The context goes in before applicationDidFinishLaunching, because that call already makes
    // the screens through it. The new delegate is built before the assignment destroys an old one,
    // so a test that needs the old one gone first resets it.
    void launch()
    {
        delegate = std::make_unique<ParleyAppDelegate>();
        delegate->setContext(std::make_unique<OpenedScreens>(*delegate, contentsRecords));
        delegate->applicationDidFinishLaunching();
    }

    // Members are destroyed in reverse order, so a delegate still held goes before the library and
    // the home it works in.
    TempHome home;
    TestLibrary library;
    std::unique_ptr<ParleyAppDelegate> delegate;
    QList<FolderRecord> contentsRecords;
};

TEST_F(ParleyAppDelegateTest, RebuildsTheStackOpenAtTheLastExit)
{
    // Into the empty library these go as recids 1 and 2, the numbers that the cases below name.
    library.insertMany({ { "Standup", "Work" }, { "Idea", "" } });
    const QVariantList folders { QVariantMap { { "name", "Work" }, { "type", "Standard" } } };
    // These values keep the one-time alerts away; a launch_count_200 of 2 would bring up the
    // review prompt.
    const QVariantMap notices { { "first_run", "NO" }, { "first_run_103", "NO" },
        { "launch_count_200", "3" } };
    struct Case {
        const char* what;
        QVariant currentFolder;
        QVariant recordingRecid;
        QStringList stack;
    };
    // The folder and the recording are checked separately: with folder "Gone" and recording 2, the
    // folder's screen is left out but detail 2 still opens. With no folder stored, recording 2
    // gets All Recordings beneath it. Recording 99 is not in the store, so the stack ends at its
    // folder.
    const Case cases[] = {
        { "nothing open", {}, {}, { "folders" } },
        { "a folder", "Work", {}, { "folders", "contents Work" } },
        { "a recording in a folder", "Work", "1", { "folders", "contents Work", "detail 1" } },
        { "All Recordings, not in the list", kAllRecordings, {}, { "folders", "contents All Recordings" } },
        { "a recording without a folder", {}, "2", { "folders", "contents All Recordings", "detail 2" } },
        { "a folder that is gone", "Gone", "2", { "folders", "detail 2" } },
        { "a recording that is gone", "Work", "99", { "folders", "contents Work" } },
    };
    for (const Case& c : cases) {
        UserDefaults& defaults = UserDefaults::standardUserDefaults();
        defaults.setObject(folders, "folders");
        // Both this and the recording are written in each case, even when empty, so that nothing
        // from the previous case decides this stack.
        defaults.setObject(c.currentFolder, "currentFolder");
        defaults.setObject(c.recordingRecid, "recordingRecid");
        store(notices);
        contentsRecords.clear();
        launch();
        EXPECT_EQ(stack(), c.stack) << c.what;
        if (c.currentFolder == "Work") {
            // The folder's screen holds the list's own record, so its changes land in the list.
            ASSERT_FALSE(contentsRecords.isEmpty()) << c.what;
            EXPECT_EQ(contentsRecords.first(), delegate->folderList()->folderNamed("Work")) << c.what;
        }
        delegate.reset();
    }
}

TEST_F(ParleyAppDelegateTest, AFolderOpenedFromTheListIsReopenedWithItsSearchText)
{
    library.insertMany({ { "Standup", "Work", 3000 }, { "Idea", "Work", 2000 }, { "Other", "", 1000 } });
    store({ { "folders", QVariantList { QVariantMap { { "name", "Work" }, { "type", "Standard" } } } },
        { "first_run", "NO" }, { "first_run_103", "NO" }, { "launch_count_200", "3" } });
    // A row without a cell gives an empty title, so that a comparison fails instead of reading
    // through a null pointer.
    auto shownTitles = [](PLFolderContentsViewController* screen) {
        QStringList titles;
        ui::TableView* table = screen->folderTable();
        for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
            auto* cell = static_cast<PLRecordingTableViewCell*>(
                table->cellForRowAtIndexPath(ui::IndexPath::forRow(row)));
            titles.append(cell ? cell->textField()->text() : QString());
        }
        return titles;
    };
    auto contentsOnTop = [this] {
        return qobject_cast<PLFolderContentsViewController*>(
            delegate->navigationController()->topViewController());
    };

    // No setContext here, so the real screens are built, unlike in launch().
    delegate = std::make_unique<ParleyAppDelegate>();
    delegate->applicationDidFinishLaunching();
    auto* list = qobject_cast<PLFolderViewController*>(delegate->navigationController()->topViewController());
    ASSERT_TRUE(list);
    // Row 1 is Work, as the check of folderDetails below confirms.
    ui::TouchSimulator::tap(list->folderTable()->cellForRowAtIndexPath(ui::IndexPath::forRow(1)));
    PLFolderContentsViewController* contents = contentsOnTop();
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->folderDetails(), delegate->folderList()->folderNamed("Work"));
    EXPECT_EQ(shownTitles(contents), (QStringList { "Standup", "Idea" }));
    QTest::keyClicks(contents->searchBar()->textField(), "ide");
    // The list is polled for up to five seconds, with events being processed, because the filtered
    // rows need not be there as soon as the keys are sent. The lowercase "ide" matches "Idea" and
    // drops "Standup".
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownTitles(contents) == QStringList { "Idea" }; }, 5000));
    // Quit with the folder on top, then launch again.
    delegate->applicationWillTerminate();
    // Destroyed before the next delegate is built, so the relaunch can only take the folder and
    // the search text from what was stored.
    delegate.reset();

    delegate = std::make_unique<ParleyAppDelegate>();
    delegate->applicationDidFinishLaunching();
    ASSERT_EQ(delegate->navigationController()->viewControllers().size(), 2);
    // The earlier pointer went stale with the first delegate, so it is fetched anew from the new
    // stack.
    contents = contentsOnTop();
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->folderDetails(), delegate->folderList()->folderNamed("Work"));
    EXPECT_EQ(contents->searchBar()->text(), "ide");
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownTitles(contents) == QStringList { "Idea" }; }, 5000));
    EXPECT_EQ(delegate->currentFolder(), "Work");
    // The screens go with the run, before the shared objects they use.
    const QPointer<PLFolderContentsViewController> watched(contents);
    delegate.reset();
    // QPointer becomes null when its object is destroyed, which shows that the delegate took the
    // screen with it.
    EXPECT_TRUE(watched.isNull());
}

TEST_F(ParleyAppDelegateTest, ReviewNowOpensTheReviewPage)
{
    QList<QUrl> opened;
    ui::Application::sharedApplication().setOpenURLHandler([&](const QUrl& url) {
        opened.append(url);
        return true;
    });
    store({ { "first_run", "NO" }, { "first_run_103", "NO" }, { "launch_count_200", "2" } });
    launch();
    ASSERT_EQ(ui::AlertView::visible().size(), 1);
    ui::AlertView* review = ui::AlertView::visible().first();
    EXPECT_EQ(review->title(), "Thank You For Purchasing Murmur!");
    review->tapButtonAtIndex(1);
    EXPECT_EQ(opened, QList<QUrl> { QUrl(BuildSettings::reviewUrl()) });

    // "Later" opens nothing, and the prompt does not come again.
    delegate.reset();
    // Only the counter is put back to bring the prompt up again; the last launch below leaves it
    // as it is and gets no alert.
    store({ { "launch_count_200", "2" } });
    launch();
    ASSERT_EQ(ui::AlertView::visible().size(), 1);
    ui::AlertView::visible().first()->tapButtonAtIndex(0);
    EXPECT_EQ(opened.size(), 1);
    delegate.reset();
    launch();
    EXPECT_TRUE(ui::AlertView::visible().isEmpty());
}

TEST_F(ParleyAppDelegateTest, LocationIsSetUpAtLaunchAndSwitchedOffWhenAccessIsDenied)
{
    struct Case {
        const char* what;
        const char* location;
        const char* nmea;
        bool enabled;
    };
    // The enabled case has to stay last, because the error checks after the loop go on with its
    // delegate.
    const Case cases[] = {
        { "switched off", "off", nullptr, false },
        { "an NMEA log", nullptr, MURMUR_TRACK_NMEA, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A null entry removes the variable. The second case needs that, since the fixture has set
        // MURMUR_LOCATION to "off".
        c.location ? qputenv("MURMUR_LOCATION", c.location) : qunsetenv("MURMUR_LOCATION");
        c.nmea ? qputenv("MURMUR_NMEA", c.nmea) : qunsetenv("MURMUR_NMEA");
        launch();
        LocationManager* manager = delegate->locationManager();
        EXPECT_EQ(delegate->locationServicesEnabled(), c.enabled);
        EXPECT_EQ(manager->isUpdatingLocation(), c.enabled);
        EXPECT_EQ(manager->delegate(), c.enabled ? delegate.get() : nullptr);
        if (c.enabled) {
            EXPECT_EQ(manager->distanceFilter(), 100.0);
            EXPECT_EQ(manager->desiredAccuracy(), kLocationAccuracyBest);
            EXPECT_TRUE(QTest::qWaitFor([&] { return manager->location().isValid(); }, 10000));
        }
    }

    // Any failure is logged; only a refused access switches location off.
    LogCapture log;
    delegate->didFailWithError(kLocationErrorLocationUnknown);
    EXPECT_TRUE(delegate->locationServicesEnabled());
    EXPECT_TRUE(delegate->locationManager()->isUpdatingLocation());
    delegate->didFailWithError(kLocationErrorDenied);
    EXPECT_FALSE(delegate->locationServicesEnabled());
    EXPECT_FALSE(delegate->locationManager()->isUpdatingLocation());
    EXPECT_EQ(log.lines(), (QStringList { "Update failed", "Update failed" }));
    // The fixture does not set this variable, so it would carry over into later tests of the same
    // process.
    qunsetenv("MURMUR_NMEA");
}

TEST_F(ParleyAppDelegateTest, AnInterruptedRecordingIsInTheStoreAtLaunchAndANoticeSaysSo)
{
    store({ { "first_run", "NO" }, { "first_run_103", "NO" }, { "launch_count_200", "3" } });
    AudioStreamBasicDescription format;
    format.mSampleRate = 44100;
    format.mFormatID = kAudioFormatAppleIMA4;
    format.mChannelsPerFrame = 1;
    completeAudioFormat(format);
    // Left open, as by a process that died while recording.
    auto recording = AiffcFile::create(Paths::temporaryRecordingPath(), format);
    ASSERT_TRUE(recording);
    // 68 packets of 34 bytes, 2312 bytes in all. At 64 frames a packet they hold 4352 frames,
    // which at 44100 Hz is about 0.0987 s, the length expected after launch.
    const QByteArray packets(68 * 34, '\x11');
    ASSERT_EQ(
        recording->writePackets(0, 68, packets.constData(), uint32_t(packets.size())), AiffcFile::kNoError);

    launch();
    ASSERT_EQ(delegate->recordingsDataModel()->count(), 1);
    // The store was empty, so the recording kept at launch gets recid 1.
    const PLRecording kept = delegate->recordingsDataModel()->recordingForRecid("1");
    EXPECT_EQ(kept.folderName(), "");
    EXPECT_DOUBLE_EQ(kept.audioLength(), 68 * 64 / 44100.0);
    ASSERT_EQ(ui::AlertView::visible().size(), 1);
    const ui::AlertView* notice = ui::AlertView::visible().first();
    EXPECT_EQ(notice->title(), "");
    EXPECT_EQ(notice->message(), QString("The interrupted recording was kept as \"%1\".").arg(kept.title()));
    EXPECT_EQ(notice->buttonTitles(), QStringList { "OK" });
}

} // namespace
