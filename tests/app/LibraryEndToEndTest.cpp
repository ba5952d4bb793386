// A person's library, through the real screens of a launched application: two recordings made,
// one found in "All Recordings" by a word of its title, played to the end, scrubbed, paused and
// resumed, offered for e-mail and moved into a plain folder; the other renamed in edit mode and
// deleted by a swipe. A quit on the moved one's screen, inside its folder with a search typed, and
// the next launch opens straight into it; deleted from its own screen, it is gone. Each step is
// read back with the sqlite3 command and the files on disk.

#include "audio/PLClockView.h"
#include "library/PLFolderContentsViewController.h"
#include "library/PLMoveFolderViewController.h"
#include "library/PLRecordingTableViewCell.h"
#include "platform/LocationManager.h"
#include "recording/PLRecordingDetailViewController.h"
#include "sharing/KTWEmailTextTableCell.h"
#include "sharing/PLEmailViewController.h"
#include "storage/PLFolderList.h"
#include "ui/ActionSheet.h"
#include "ui/NavigationBar.h"
#include "ui/SearchBar.h"
#include "ui/Slider.h"
#include "ui/TableView.h"

#include "EndToEndFixture.h"
#include "KeyTyping.h"

#include <QAbstractButton>
#include <QFile>
#include <QScopeGuard>

namespace {

PLRecordingTableViewCell* cell(PLFolderContentsViewController* folder, int row)
{
    return qobject_cast<PLRecordingTableViewCell*>(
        folder->folderTable()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
}

QStringList shownTitles(PLFolderContentsViewController* folder)
{
    QStringList titles;
    for (int row = 0; row < folder->folderTable()->numberOfRowsInSection(0); ++row)
        titles.append(
            cell(folder, row) ? cell(folder, row)->textField()->text() : QStringLiteral("(no cell)"));
    return titles;
}

// The row showing that title, or -1.
int rowOf(PLFolderContentsViewController* folder, const QString& title)
{
    return static_cast<int>(shownTitles(folder).indexOf(title));
}

void type(ui::SearchBar* searchBar, const QString& text)
{
    QTest::keyClicks(searchBar->textField(), text);
}

void clearSearch(ui::SearchBar* searchBar)
{
    searchBar->textField()->selectAll();
    QTest::keyClick(searchBar->textField(), Qt::Key_Backspace);
}

ui::ActionSheet* sheet()
{
    const QList<ui::ActionSheet*> open = ui::ActionSheet::visible();
    return open.isEmpty() ? nullptr : open.last();
}

template <typename Screen> Screen* presentedOver(ui::ViewController* screen)
{
    auto* navigation = qobject_cast<ui::NavigationController*>(screen->modalViewController());
    return navigation ? qobject_cast<Screen*>(navigation->topViewController()) : nullptr;
}

QString audioFile(const QString& recid)
{
    return Paths::recordingPath(recid.toLongLong());
}

} // namespace

class LibraryEndToEndTest : public EndToEndTest {
protected:
    template <typename Screen> Screen* top() const
    {
        return qobject_cast<Screen*>(delegate->navigationController()->topViewController());
    }
    void tapBack() const
    {
        ui::BarButton* back = delegate->navigationController()->navigationBar()->backButton();
        ASSERT_TRUE(back);
        ui::TouchSimulator::tap(back);
    }
    // Row 0 of the folder list is "All Recordings", then the folders in order.
    PLFolderContentsViewController* openFolder(int row) const
    {
        ui::TableView* folders = folderList()->folderTable();
        ui::TouchSimulator::tap(folders->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
        return top<PLFolderContentsViewController>();
    }
    PLRecordingDetailViewController* openRecording(PLFolderContentsViewController* folder, int row) const
    {
        ui::TouchSimulator::tap(cell(folder, row));
        return top<PLRecordingDetailViewController>();
    }
    static bool engineIs(int state)
    {
        return waitFor([state] { return CurrentState.load() == state; });
    }
    int64_t playedPacket() const { return delegate->mediaPlayer()->getPlayState()->currentPacket; }
};

TEST_F(LibraryEndToEndTest, ARecordingFoundPlayedMovedAndDeletedAndItsScreenReopenedAtLaunch)
{
    delegate->applicationDidFinishLaunching();
    answer(0);
    ASSERT_TRUE(waitFor([&] { return delegate->locationManager()->location().isValid(); }));
    createFolder("Work", "Standard");
    saveRecording("Garden ideas", 40000); // about 1.7 seconds
    saveRecording("Team meeting");
    const QString garden = sqlite3("SELECT recid FROM recordings WHERE title = 'Garden ideas'");
    const QString meeting = sqlite3("SELECT recid FROM recordings WHERE title = 'Team meeting'");
    ASSERT_FALSE(garden.isEmpty());
    ASSERT_FALSE(meeting.isEmpty());

    // "All Recordings", narrowed to one recording by a word of its title as it is typed.
    PLFolderContentsViewController* all = openFolder(0);
    ASSERT_TRUE(all);
    ASSERT_TRUE(waitFor([&] { return shownTitles(all) == QStringList({ "Team meeting", "Garden ideas" }); }));
    type(all->searchBar(), "garden");
    ASSERT_TRUE(waitFor([&] { return shownTitles(all) == QStringList { "Garden ideas" }; }))
        << shownTitles(all).join(',').toStdString();

    // Its screen plays it to the end.
    PLRecordingDetailViewController* detail = openRecording(all, 0);
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->title(), "Garden ideas");
    EXPECT_EQ(delegate->recordingRecid(), garden);
    ui::TouchSimulator::tap(detail->playButton());
    EXPECT_EQ(CurrentState.load(), kEnginePlaying);
    ASSERT_TRUE(engineIs(kEngineIdle));
    EXPECT_EQ(detail->clockView()->timeLabel()->text(), "00:00");
    EXPECT_FALSE(detail->scrubber()->isEnabled());

    // Played again, held on the scrubber and let go past the middle, paused there and resumed.
    ui::TouchSimulator::tap(detail->playButton());
    ui::Slider* scrubber = detail->scrubber();
    ui::TouchSimulator::Touch finger(scrubber, scrubber->thumbCenterFor(scrubber->value()));
    EXPECT_EQ(CurrentState.load(), kEngineIdle);
    finger.moveTo(scrubber->thumbCenterFor(0.6f), 3);
    finger.release();
    EXPECT_EQ(CurrentState.load(), kEnginePlaying);
    const auto fromTheScrubber = int64_t(scrubber->value() * float(totalNumberPackets));
    EXPECT_GE(playedPacket(), fromTheScrubber);
    ui::TouchSimulator::tap(detail->playPauseButton());
    EXPECT_EQ(CurrentState.load(), kEngineIdle);
    EXPECT_TRUE(scrubber->isEnabled());
    const float paused = scrubber->value();
    EXPECT_GE(paused, 0.59f);
    ui::TouchSimulator::tap(detail->playButton());
    EXPECT_EQ(CurrentState.load(), kEnginePlaying);
    EXPECT_GE(playedPacket(), int64_t(paused * float(totalNumberPackets)));
    ASSERT_TRUE(engineIs(kEngineIdle)); // it played out from there
    EXPECT_EQ(detail->clockView()->timeLabel()->text(), "00:00");

    // The actions sheet: the e-mail screen opens for it and is cancelled; then it moves to "Work".
    detail->actionButton()->trigger();
    ASSERT_TRUE(sheet());
    EXPECT_EQ(sheet()->buttonTitles(), QStringList({ "Move To Folder", "Email Recording", "Cancel" }));
    sheet()->tapButtonAtIndex(1);
    auto* email = presentedOver<PLEmailViewController>(detail);
    ASSERT_TRUE(email);
    EXPECT_EQ(email->subjectCell()->value(), "Garden ideas");
    email->cancel();
    ASSERT_TRUE(waitFor([&] { return detail->modalViewController() == nullptr; }));

    detail->actionButton()->trigger();
    sheet()->tapButtonAtIndex(0);
    auto* move = presentedOver<PLMoveFolderViewController>(detail);
    ASSERT_TRUE(move);
    EXPECT_EQ(move->pickerFolders(), QStringList { "Work" });
    ui::TouchSimulator::tap(move->myTable()->cellForRowAtIndexPath(ui::IndexPath::forRow(1, 0)));
    ASSERT_TRUE(waitFor([&] { return detail->modalViewController() == nullptr; }));
    EXPECT_EQ(sqlite3("SELECT folder_id FROM recordings WHERE recid = " + garden), "Work");
    EXPECT_TRUE(QFile::exists(audioFile(garden)));

    // Back in "All Recordings", the search cleared; the other one renamed in edit mode.
    tapBack();
    ASSERT_TRUE(waitFor([&] { return top<PLFolderContentsViewController>() == all; }));
    EXPECT_EQ(all->searchBar()->text(), "garden");
    clearSearch(all->searchBar());
    ASSERT_TRUE(waitFor([&] { return shownTitles(all).size() == 2; }));
    all->edit();
    const int meetingRow = rowOf(all, "Team meeting");
    ASSERT_GE(meetingRow, 0);
    ui::TextField* title = cell(all, meetingRow)->textField();
    ASSERT_TRUE(title->becomeFirstResponder());
    title->setText("Team meeting notes");
    title->resignFirstResponder();
    all->done();
    EXPECT_EQ(sqlite3("SELECT title, timestamp > createdTimestamp FROM recordings WHERE recid = " + meeting),
        "Team meeting notes|1");

    // Deleted by a swipe: its row and its audio are gone.
    const int renamedRow = rowOf(all, "Team meeting notes");
    ASSERT_GE(renamedRow, 0);
    ui::TouchSimulator::drag(cell(all, renamedRow), QPoint(250, 22), QPoint(150, 22));
    ASSERT_TRUE(cell(all, renamedRow)->deleteConfirmationButton());
    ui::TouchSimulator::tap(cell(all, renamedRow)->deleteConfirmationButton());
    EXPECT_EQ(sqlite3("SELECT recid FROM recordings"), garden);
    EXPECT_FALSE(QFile::exists(audioFile(meeting)));
    EXPECT_EQ(shownTitles(all), QStringList { "Garden ideas" });

    // In "Work", a search typed and the moved recording opened; then the program quits.
    tapBack();
    ASSERT_TRUE(waitFor([&] { return delegate->navigationController()->viewControllers().size() == 1; }));
    PLFolderContentsViewController* work = openFolder(1);
    ASSERT_TRUE(work);
    type(work->searchBar(), "ideas");
    ASSERT_TRUE(waitFor([&] { return shownTitles(work) == QStringList { "Garden ideas" }; }));
    ASSERT_TRUE(openRecording(work, 0));
    delegate->applicationWillTerminate();
    {
        const UserDefaults saved(Paths::defaultsPath());
        EXPECT_EQ(saved.stringForKey("currentFolder"), "Work");
        EXPECT_EQ(saved.stringForKey("recordingRecid"), garden);
        EXPECT_EQ(saved.arrayForKey("folders").value(0).toMap().value("search_param").toString(), "ideas");
    }

    // The next launch opens straight into it, inside "Work", with the search text back.
    relaunch();
    EXPECT_TRUE(ui::AlertView::visible().isEmpty());
    const QList<ui::ViewController*> stack = delegate->navigationController()->viewControllers();
    ASSERT_EQ(stack.size(), 3);
    work = qobject_cast<PLFolderContentsViewController*>(stack[1]);
    ASSERT_TRUE(work);
    EXPECT_EQ(work->folderDetails().get(), delegate->folderList()->folderNamed("Work").get());
    EXPECT_EQ(work->folderDetails()->value("search_param").toString(), "ideas");
    detail = qobject_cast<PLRecordingDetailViewController*>(stack[2]);
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->recording().recid(), garden);
    EXPECT_EQ(detail->title(), "Garden ideas");

    // Deleted from its own screen: gone from the database and the disk, and its folder shows,
    // searched as it was left.
    detail->trashButton()->trigger();
    ASSERT_TRUE(sheet());
    sheet()->tapButtonAtIndex(0);
    EXPECT_EQ(sqlite3("SELECT count(*) FROM recordings"), "0");
    EXPECT_FALSE(QFile::exists(audioFile(garden)));
    ASSERT_TRUE(waitFor([&] { return top<PLFolderContentsViewController>() == work; }));
    EXPECT_EQ(work->searchBar()->text(), "ideas");
    EXPECT_TRUE(waitFor([&] { return shownTitles(work).isEmpty(); }));
}

TEST_F(LibraryEndToEndTest, TheLibraryDrivenFromTheKeyboardInTheZoomableWindow)
{
    ui::Window::setZoomable(true);
    const auto notZoomable = qScopeGuard([] { ui::Window::setZoomable(false); });
    delegate->applicationDidFinishLaunching();
    ui::Window* window = delegate->window();
    ASSERT_TRUE(window->view());
    const auto key = [window](QKeyCombination k) { typeKey(window, k); };
    // The welcome alert goes with Enter.
    ASSERT_EQ(ui::AlertView::visible().size(), 1);
    key(Qt::Key_Return);
    ASSERT_TRUE(ui::AlertView::visible().isEmpty());
    createFolder("Work", "Standard");
    saveRecording("Garden ideas");

    // Ctrl+N: a new recording, Space records, Enter saves, Enter again takes "All Recordings".
    key(Qt::CTRL | Qt::Key_N);
    auto* recording = modalScreen<PLNewRecordingViewController>();
    ASSERT_TRUE(recording);
    key(Qt::Key_Space);
    EXPECT_EQ(CurrentState.load(), kEngineRecording);
    recordFor(4000);
    key(Qt::Key_Return);
    ASSERT_TRUE(recording->isPickerShown());
    key(Qt::Key_Return);
    ASSERT_EQ(folderList()->modalViewController(), nullptr);
    EXPECT_EQ(sqlite3("SELECT count(*) FROM recordings WHERE folder_id = ''"), "2");

    // Down selects "All Recordings" and Enter opens it; Ctrl+F is its search.
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    PLFolderContentsViewController* all = top<PLFolderContentsViewController>();
    ASSERT_TRUE(all);
    ASSERT_TRUE(waitFor([&] { return shownTitles(all).size() == 2; }));
    key(Qt::CTRL | Qt::Key_F);
    ASSERT_EQ(ui::TextField::firstResponder(), all->searchBar()->textField());
    for (QKeyCombination k : { Qt::Key_G, Qt::Key_A, Qt::Key_R })
        key(k);
    ASSERT_TRUE(waitFor([&] { return shownTitles(all) == QStringList { "Garden ideas" }; }));
    // In the search field the arrows and Delete edit the search.
    key(Qt::Key_Left);
    key(Qt::Key_Delete);
    EXPECT_EQ(all->searchBar()->text(), "ga");
    // Escape leaves the field, and stays on the screen.
    key(Qt::Key_Escape);
    EXPECT_EQ(ui::TextField::firstResponder(), nullptr);
    EXPECT_EQ(top<PLFolderContentsViewController>(), all);

    // The recording's screen: Space plays; Escape goes back.
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    PLRecordingDetailViewController* detail = top<PLRecordingDetailViewController>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->title(), "Garden ideas");
    key(Qt::Key_Space);
    EXPECT_EQ(CurrentState.load(), kEnginePlaying);
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return top<PLFolderContentsViewController>() == all; }));

    // Back with a search, the search edits again: Escape leaves it for the list. There Delete asks
    // with the row's delete button, Escape takes it away, Enter presses it.
    EXPECT_EQ(ui::TextField::firstResponder(), all->searchBar()->textField());
    key(Qt::Key_Escape);
    const auto deleteShown = [&] {
        QAbstractButton* button = cell(all, 0)->deleteConfirmationButton();
        return button && button->isVisible();
    };
    key(Qt::Key_Down);
    key(Qt::Key_Delete);
    EXPECT_TRUE(deleteShown());
    key(Qt::Key_Escape);
    EXPECT_FALSE(deleteShown());
    EXPECT_EQ(top<PLFolderContentsViewController>(), all) << "Escape took the delete button away, no more";
    key(Qt::Key_Delete);
    key(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return shownTitles(all).isEmpty(); }));
    EXPECT_EQ(sqlite3("SELECT count(*) FROM recordings WHERE title = 'Garden ideas'"), "0");

    // Back on the folder list, "Work" goes the same way, and its sheet answers to the keys: Escape
    // is its Cancel, Enter its plain "Folder Only".
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return top<PLFolderViewController>() == folderList(); }));
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    EXPECT_EQ(folderList()->folderTable()->indexPathForSelectedRow().row, 1);
    key(Qt::Key_Delete);
    key(Qt::Key_Return);
    ASSERT_TRUE(sheet());
    EXPECT_EQ(sheet()->title(), "Are you sure you want to delete?");
    key(Qt::Key_Escape);
    EXPECT_FALSE(sheet());
    EXPECT_EQ(UserDefaults::standardUserDefaults().arrayForKey("folders").size(), 1);
    key(Qt::Key_Delete);
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    EXPECT_FALSE(sheet());
    EXPECT_TRUE(UserDefaults::standardUserDefaults().arrayForKey("folders").isEmpty());
    EXPECT_EQ(sqlite3("SELECT count(*) FROM recordings"), "1");
}
