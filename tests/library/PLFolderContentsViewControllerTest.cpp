/*
 * Opens a folder's contents screen in a real window and navigation stack, then checks the rows it
 * shows, what it wrote to the database and the stored folder list, and what it asked of the
 * context. The fixtures build on each other: the first opens and leaves the screen and finds its
 * rows, the next adds three recordings and two stored folders. Data is stored before the first
 * opening, because that opening loads the folder list from the defaults. Answers read from the
 * database arrive later through the event loop, so searches wait for the expected rows or for the
 * answer to a later question.
 */
#include "library/PLFolderContentsViewController.h"
#include "library/FolderSearchText.h"
#include "library/KeyboardViewMove.h"
#include "library/PLRecordingTableViewCell.h"
#include "platform/NotificationCenter.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationItem.h"
#include "ui/SearchBar.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/Toolbar.h"
#include "ui/TouchSimulator.h"

#include "LibraryScreenTest.h"

#include <QFile>

namespace {

// The helpers work on the screen opened last. After leave() the pointer still names the popped
// screen, so a test opens a folder again before it uses them.
class FolderContentsTest : public LibraryScreenTest {
protected:
    // A stack as the folder list leaves it: a root screen, and the folder's contents pushed on it.
    PLFolderContentsViewController* open(const FolderRecord& record)
    {
        // The stack is built at the first opening and kept. After leave() the next folder goes
        // onto the same root, so an open folder is always the second controller.
        if (!navigation) {
            navigation = new ui::NavigationController(new ui::ViewController, window.get());
            window->setRootViewController(navigation);
            window->makeKeyAndVisible();
        }
        screen = new PLFolderContentsViewController(context);
        // The record is set before the push, so the screen knows its folder by the time it comes
        // on show.
        screen->setFolderDetails(record);
        navigation->pushViewController(screen, false);
        return screen;
    }
    PLFolderContentsViewController* openFolder(const QString& name)
    {
        // Loads only once. A test may load first and change a record in memory, and the change
        // survives the opening; records stored after the first opening are not picked up.
        if (!context.store)
            context.load();
        // All Recordings has no record in the stored list, so its record is made here instead of
        // looked up by name.
        return open(name == kAllRecordings ? makeAllRecordingsRecord() : context.folders->folderNamed(name));
    }
    void leave() { navigation->popViewController(false); }

    ui::TableView* table() { return screen->folderTable(); }
    PLRecordingTableViewCell* cell(int row)
    {
        // The cast is unchecked and holds because the rows of this table are recording cells. A
        // row that has no cell gives null.
        return static_cast<PLRecordingTableViewCell*>(
            table()->cellForRowAtIndexPath(ui::IndexPath::forRow(row)));
    }
    QStringList shownTitles()
    {
        QStringList shown;
        // Goes by the table's row count, not by its cells, so a row without a cell still takes its
        // place in the result and a comparison shows where it is.
        for (int row = 0; row < table()->numberOfRowsInSection(0); ++row)
            shown.append(cell(row) ? cell(row)->textField()->text() : QString("(no cell)"));
        return shown;
    }
    // The rows once the answer to the last question has come (a database read arrives later).
    QStringList titlesOnceShown(const QStringList& expected)
    {
        (void)QTest::qWaitFor([&] { return shownTitles() == expected; }, 5000);
        // The result of the wait is dropped and the rows are read once more. After a timeout of
        // five seconds the caller's comparison then fails with the titles really shown.
        return shownTitles();
    }
    // Keys go in one by one, so the field passes through "m", "me" and "mee" on the way to "meet".
    void type(const QString& text) { QTest::keyClicks(screen->searchBar()->textField(), text); }
    void clearSearch()
    {
        ui::TextField* field = screen->searchBar()->textField();
        // With everything selected, one Backspace empties the field in a single change, with no
        // shorter search texts in between.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
    }
    static QString storedSearchText(int folder)
    {
        // The argument is the place in the stored list, not a table row. A missing record or key
        // reads as an empty string too, so an empty result means something only where a text was
        // stored before.
        return storedFolders().value(folder).toMap().value("search_param").toString();
    }
    // The drag runs 100 points to the left, from 250 to 150, at an unchanged height, which the
    // table takes for a swipe and not for a scroll.
    void swipe(int row) { ui::TouchSimulator::drag(cell(row), QPoint(250, 22), QPoint(150, 22)); }
    // In edit mode, the row's title tapped and changed to the text, the edit not ended yet.
    bool beginTitleEdit(int row, const QString& text)
    {
        screen->edit();
        ui::TouchSimulator::tap(cell(row)->textField());
        cell(row)->textField()->setText(text);
        // False when the tap did not start an edit. Callers assert it, since the checks after it
        // make sense only with an edit under way.
        return cell(row)->textField()->isFirstResponder();
    }

    ui::NavigationController* navigation = nullptr;
    PLFolderContentsViewController* screen = nullptr;
};

// Three recordings, the newest first: two in "Work", one in no folder.
class WorkFolderTest : public FolderContentsTest {
protected:
    // The third value is the time, and larger is newer. All Recordings therefore shows standup,
    // idea and review as rows 0, 1 and 2, while "Work" shows standup and review as rows 0 and 1.
    // Nothing is loaded here, so a test can still add recordings before it opens a folder.
    void SetUp() override
    {
        standup = library.insert({ "Standup meeting", "Work", 3000 });
        idea = library.insert({ "Idea for the garden", "", 2000 });
        review = library.insert({ "Budget review", "Work", 1000 });
        // "Work" is record 0 of the stored list, the place at which the tests look up its search
        // text.
        storeFolders({ folder("Work"), folder("Calls", "Smart Keyword") });
    }
    // The database ids of the three recordings, by which the tests query rows and find audio files
    // whatever their titles are by then.
    qint64 standup = 0;
    qint64 idea = 0;
    qint64 review = 0;
};

// "Idea for the garden" is filed nowhere, so it must be missing from the rows although its time
// lies between the other two.
TEST_F(WorkFolderTest, ShowsTheFoldersRecordingsNewestFirst)
{
    openFolder("Work");
    EXPECT_EQ(navigation->navigationBar()->title(), "Work");
    EXPECT_EQ(screen->searchBar()->placeholder(), "Search Work Folder");
    EXPECT_EQ(screen->searchBar()->height(), 40);
    EXPECT_EQ(shownTitles(), (QStringList { "Standup meeting", "Budget review" }));
    EXPECT_EQ(cell(0)->reuseIdentifier(), "RecordingCell");
    EXPECT_EQ(cell(0)->accessoryType(), ui::TableViewCell::AccessoryType::DisclosureIndicator);
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItem(), screen->editButton());
    const QList<ui::BarButtonItem*> tools = screen->toolbar()->items();
    // An assertion that stops the test, because the next line indexes the second item.
    ASSERT_EQ(tools.size(), 2);
    EXPECT_EQ(tools[1]->systemItem(), ui::BarButtonItem::SystemItem::Add);
    // QRect::bottom() is top plus height minus one, so the added one gives the real lower edge:
    // the toolbar ends flush with the view.
    EXPECT_EQ(screen->toolbar()->geometry().bottom() + 1, screen->view()->height());
    EXPECT_EQ(context.currentFolder, "Work");
    // The optional tells "not called" from "called with a null string". The screen has to make the
    // call, to say that no recording is current.
    ASSERT_TRUE(context.recordingRecid.has_value());
    EXPECT_TRUE(context.recordingRecid->isNull());
}

TEST_F(WorkFolderTest, AFolderReadInTheBackgroundIsTitledOnceItsRecordingsCome)
{
    context.load();
    // The filter is put into the loaded record in memory. openFolder() finds the store already
    // made and does not load again, which would lose it.
    context.folders->folderNamed("Calls")->insert("smartfilter", QStringList { "meeting", "review" });
    openFolder("Calls");
    // Has to be checked before titlesOnceShown() runs the event loop and lets the answer in.
    EXPECT_EQ(screen->title(), "Murmur");
    // Each title holds just one of the two filter words, "meeting" or "review", so both rows
    // showing means that one matching word is enough.
    EXPECT_EQ(titlesOnceShown({ "Standup meeting", "Budget review" }),
        (QStringList { "Standup meeting", "Budget review" }));
    EXPECT_EQ(screen->title(), "Calls");
}

// One typed text with the words it splits into and the titles it leaves, newest first. The name
// becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores.
struct SearchCase {
    const char* name;
    QString typed;
    QStringList words;
    QStringList shown;
};

class SearchTextTest : public WorkFolderTest, public ::testing::WithParamInterface<SearchCase> { };

TEST_P(SearchTextTest, SelectsByTheWordsOfTheTypedText)
{
    const SearchCase& c = GetParam();
    // Splitting keeps the letters as typed: "MEET" stays in capitals and still finds "Standup
    // meeting", so case is ignored in the matching. Blanks in a row or at the ends give no empty
    // words.
    EXPECT_EQ(FolderSearchText::words(c.typed), c.words);
    // All Recordings is opened so that each of the three recordings is a candidate, whatever its
    // folder.
    openFolder(kAllRecordings);
    type(c.typed);
    EXPECT_EQ(titlesOnceShown(c.shown), c.shown);
}

// Text made of blanks gives no words and so selects everything, while a word found in no title
// leaves an empty list.
INSTANTIATE_TEST_SUITE_P(Cases, SearchTextTest,
    ::testing::Values(
        SearchCase { "blanksOnly", "   ", {}, { "Standup meeting", "Idea for the garden", "Budget review" } },
        SearchCase { "oneWordAnyCase", "MEET", { "MEET" }, { "Standup meeting" } },
        SearchCase { "twoBlanksBetweenWords", "for  garden", { "for", "garden" }, { "Idea for the garden" } },
        SearchCase { "blanksAround", " review ", { "review" }, { "Budget review" } },
        SearchCase { "noMatch", "zebra", { "zebra" }, {} }),
    [](const auto& info) { return std::string(info.param.name); });

// Asks the store a question that reads the database; its answer comes after every answer to a
// question asked before it.
struct LaterQuestion : PLFolderContentsRequester {
    // The question is asked on construction, so the line that declares the object fixes its place
    // in the order. It has to come after the read under test.
    explicit LaterQuestion(PLRecordingsDataModel& store)
    {
        store.recordingsForSender(this, FolderSearchText::criteria("e"));
    }
    FolderRecord folderDetails() const override { return makeAllRecordingsRecord(); }
    // The recordings themselves don't matter; only the arrival of the answer is noted.
    void setFolderContents(const QList<PLRecording>&) override { answered = true; }
    QObject* requesterObject() override { return &object; }
    bool waitForAnswer()
    {
        // Runs the event loop while it waits, which also delivers the earlier answers. Gives false
        // if nothing has come within five seconds.
        return QTest::qWaitFor([&] { return answered; }, 5000);
    }
    QObject object;
    bool answered = false;
};

TEST_F(WorkFolderTest, AnAnswerOverTakenByANewerOneIsNotShown)
{
    openFolder(kAllRecordings);
    type("meet");
    // Cleared at once, the folder is filtered in memory while the read for "meet" is still out.
    clearSearch();
    // Once this answer is in, the one for "meet" has been delivered as well. Without the wait the
    // rows could look right merely because that read was still out.
    LaterQuestion later(*context.store);
    ASSERT_TRUE(later.waitForAnswer());
    EXPECT_EQ(shownTitles(), (QStringList { "Standup meeting", "Idea for the garden", "Budget review" }));
}

// Runs the work once, when the answer of a read that is done is about to reach its screen.
class BeforeTheNextAnswer : public QObject {
public:
    explicit BeforeTheNextAnswer(std::function<void()> work)
        : m_work(std::move(work))
    {
        // A filter on the application object sees the events of the main thread's objects before
        // they do. QObject's destructor takes it off again, so its effect ends with the test.
        QCoreApplication::instance()->installEventFilter(this);
    }
    bool eventFilter(QObject* object, QEvent* event) override
    {
        // A queued call reaches its receiver as a MetaCall event, and one for the application
        // object is taken as the answer on its way. The work is swapped out before it runs, so
        // events handled inside it can't start it a second time.
        if (m_work && object == QCoreApplication::instance() && event->type() == QEvent::MetaCall)
            std::exchange(m_work, {})();
        // False lets the event go on, so the answer still reaches the screen, now after the work
        // has been done.
        return false;
    }

private:
    std::function<void()> m_work;
};

TEST_F(WorkFolderTest, ARowDeletedWhileARecordingsReadIsOutStaysDeleted)
{
    openFolder(kAllRecordings);
    // Set up before the typing, so that it is in place when the answer for "e" comes. All three
    // titles contain an "e", so that answer, read before the delete, still lists the standup
    // recording.
    BeforeTheNextAnswer deleteTheFirstRow([&] {
        screen->commitEditingStyle(
            table(), ui::TableViewCell::EditingStyle::Delete, ui::IndexPath::forRow(0));
    });
    type("e");
    LaterQuestion later(*context.store);
    ASSERT_TRUE(later.waitForAnswer());
    // The outdated answer must not bring "Standup meeting" back as the first row.
    EXPECT_EQ(titlesOnceShown({ "Idea for the garden", "Budget review" }),
        (QStringList { "Idea for the garden", "Budget review" }));
    // The recording has to be gone from the database as well, not only hidden from the rows.
    EXPECT_EQ(
        TestLibrary::sqlite3(QString("SELECT count(*) FROM recordings WHERE recid = %1").arg(standup)), "0");
}

TEST_F(WorkFolderTest, ATitleBeingEditedWhenANewListComesGoesToItsOwnRecording)
{
    openFolder(kAllRecordings);
    // Row 2 is "Budget review" at this point.
    ASSERT_TRUE(beginTitleEdit(2, "Budget for 2025"));
    // The answer to a search typed before the edit began, read with a recording stored meanwhile:
    // the edited row now shows another recording.
    const qint64 evening = library.insert({ "Evening note", "", 4000 });
    // Starts the search without going through the search bar, so the title field remains the one
    // being edited. The new list puts "Evening note" first and moves each row down by one: row 2
    // becomes "Idea for the garden" and the edited recording row 3.
    screen->reloadMyTableUsingString("e");
    LaterQuestion later(*context.store);
    ASSERT_TRUE(later.waitForAnswer());
    // Ends the edit only now, when its row number no longer fits. The title has to follow the
    // recording's id.
    screen->done();
    // The inserted times go up to 4000, while a rename stamps the recording with the present time.
    // Asking for times above 5000 thus lists the renamed recordings, and a second one would add a
    // line to the output.
    EXPECT_EQ(TestLibrary::sqlite3("SELECT recid || ':' || title FROM recordings WHERE timestamp > 5000"),
        QString("%1:Budget for 2025").arg(review));
    EXPECT_EQ(shownTitles(),
        (QStringList { "Evening note", "Standup meeting", "Idea for the garden", "Budget for 2025" }));
    // The screen's own list must carry the new title too, at the recording's new place, with the
    // evening note at the head.
    EXPECT_EQ(screen->folderContents()[3].title(), "Budget for 2025");
    EXPECT_EQ(screen->folderContents()[0].recid(), QString::number(evening));
}

TEST_F(WorkFolderTest, APlainFoldersSearchTextIsKeptInItsRecordAndStored)
{
    openFolder("Work");
    type("bud");
    EXPECT_EQ(titlesOnceShown({ "Budget review" }), QStringList { "Budget review" });
    // Leaving the screen is what moves the text from the search bar into the folder's record and
    // writes the list.
    leave();
    EXPECT_EQ(context.folders->folderNamed("Work")->value("search_param"), "bud");
    // Written with the folder list, it is there at the next launch too.
    EXPECT_EQ(storedSearchText(0), "bud");

    openFolder("Work");
    EXPECT_EQ(screen->searchBar()->text(), "bud");
    // A folder reopened with a search text gives the search bar the focus, ready for the text to
    // be changed.
    EXPECT_TRUE(screen->searchBar()->isFirstResponder());
    EXPECT_EQ(titlesOnceShown({ "Budget review" }), QStringList { "Budget review" });

    // Cleared, the text is stored as empty; a quit while the folder shows stores it too.
    clearSearch();
    // Stands for a quit with the folder still open. The stored text was "bud", so reading an empty
    // string afterwards shows that the quit wrote the cleared text.
    ui::Application::sharedApplication().notifyWillTerminate();
    EXPECT_EQ(storedSearchText(0), "");
    EXPECT_EQ(titlesOnceShown({ "Standup meeting", "Budget review" }),
        (QStringList { "Standup meeting", "Budget review" }));
}

TEST_F(WorkFolderTest, AllRecordingsKeepsItsSearchTextForTheRunOnly)
{
    openFolder(kAllRecordings);
    type("garden");
    leave();
    // The text goes to the context, which holds it in memory. The stored list must equal what
    // SetUp() wrote, with no search text added to either record.
    EXPECT_EQ(context.allRecordsText, "garden");
    EXPECT_EQ(storedFolders(), (QVariantList { folder("Work"), folder("Calls", "Smart Keyword") }));

    openFolder(kAllRecordings);
    EXPECT_EQ(screen->searchBar()->text(), "garden");
    EXPECT_EQ(titlesOnceShown({ "Idea for the garden" }), QStringList { "Idea for the garden" });
    // Another folder has a text of its own.
    leave();
    openFolder("Work");
    EXPECT_EQ(screen->searchBar()->text(), "");
    // "Work" has no text of its own, so its search bar neither shows one nor takes the focus.
    EXPECT_FALSE(screen->searchBar()->isFirstResponder());
}

TEST_F(WorkFolderTest, DeletingInEditModeTakesTheRowAndTheAudioDownToAnEmptyList)
{
    openFolder("Work");
    screen->edit();
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItem(), screen->doneButton());
    // Row 0 is deleted both times: with the standup recording gone, the review moves up into its
    // place.
    for (const qint64 recid : { standup, review }) {
        ui::TouchSimulator::tap(cell(0)->editingControl());
        // The first tap only brings up the confirmation button, which has to exist before the next
        // line taps it.
        ASSERT_TRUE(cell(0)->deleteConfirmationButton());
        ui::TouchSimulator::tap(cell(0)->deleteConfirmationButton());
        EXPECT_EQ(
            TestLibrary::sqlite3(QString("SELECT count(*) FROM recordings WHERE recid = %1").arg(recid)),
            "0");
        EXPECT_FALSE(QFile::exists(TestLibrary::audioPath(recid)));
        // The store must have dropped the recording too, or it could still hand out one whose row
        // and audio are gone.
        EXPECT_TRUE(context.store->recordingForRecid(QString::number(recid)).isNull());
    }
    EXPECT_EQ(table()->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(screen->folderContents().isEmpty());
    EXPECT_TRUE(QFile::exists(TestLibrary::audioPath(idea)));

    // The same button is Done at the first tap and Edit at the second. An empty folder can enter
    // edit mode again.
    ui::TouchSimulator::tap(navigation->navigationBar()->rightButton());
    EXPECT_FALSE(table()->isEditing());
    ui::TouchSimulator::tap(navigation->navigationBar()->rightButton());
    EXPECT_TRUE(table()->isEditing());
}

TEST_F(WorkFolderTest, ASwipeMakesRoomForItsDeleteButtonAndHoldsEditBack)
{
    openFolder(kAllRecordings);
    swipe(1);
    ASSERT_EQ(table()->swipedRow(), ui::IndexPath::forRow(1));
    // The date and the playing time are narrowed to nothing to make room for the delete button.
    EXPECT_EQ(cell(1)->dateField()->width(), 0);
    EXPECT_EQ(cell(1)->playtimeField()->width(), 0);
    EXPECT_FALSE(screen->editButton()->isEnabled());
    // A tap on another row closes the swipe, which gives the fields their 100 points back and
    // enables Edit.
    ui::TouchSimulator::tap(cell(2));
    EXPECT_EQ(cell(1)->dateField()->width(), 100);
    EXPECT_TRUE(screen->editButton()->isEnabled());

    // A new list arriving takes the delete button away; the row and Edit come back all the same.
    swipe(0);
    // The empty string asks for the whole folder again, so the three rows stay while their swipe
    // is lost.
    screen->reloadMyTableUsingString("");
    EXPECT_FALSE(table()->swipedRow().isValid());
    EXPECT_TRUE(screen->editButton()->isEnabled());
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(cell(row)->dateField()->width(), 100) << row;
}

TEST_F(WorkFolderTest, ARowDeletedFromItsSwipeLeavesNoNarrowedCellBehind)
{
    // The notes get the times 100 down to 89, older than the three recordings, so they line up
    // below them and make the list longer than the table is high.
    for (int i = 0; i < 12; ++i)
        library.insert({ QString("Note %1").arg(i), "", 100.0 - i });
    openFolder(kAllRecordings);
    swipe(0);
    ui::TouchSimulator::tap(cell(0)->deleteConfirmationButton());
    EXPECT_EQ(
        TestLibrary::sqlite3(QString("SELECT count(*) FROM recordings WHERE recid = %1").arg(standup)), "0");
    EXPECT_TRUE(screen->editButton()->isEnabled());
    // The row that comes into sight from below takes a cell from the queue.
    for (ui::TableViewCell* shown : table()->visibleCells()) {
        // If the deleted row's cell went into the queue still narrowed, the row that reuses it
        // would show a width of 0 here.
        auto* row = static_cast<PLRecordingTableViewCell*>(shown);
        EXPECT_EQ(row->dateField()->width(), 100) << row->textField()->text().toStdString();
        EXPECT_EQ(row->playtimeField()->width(), 100) << row->textField()->text().toStdString();
    }
}

TEST_F(WorkFolderTest, ARenameInEditModeKeepsItsPlaceUntilTheNextLoad)
{
    openFolder(kAllRecordings);
    screen->edit();
    ui::TouchSimulator::tap(cell(2)->textField());
    ASSERT_TRUE(cell(2)->textField()->isFirstResponder());
    EXPECT_EQ(screen->currentlyActiveTextField(), cell(2)->textField());
    cell(2)->textField()->setText("Budget for 2025");
    // Return ends the edit, and that end is what stores the title.
    QTest::keyClick(cell(2)->textField(), Qt::Key_Return);
    EXPECT_EQ(TestLibrary::sqlite3(QString("SELECT title FROM recordings WHERE recid = %1").arg(review)),
        "Budget for 2025");
    EXPECT_EQ(screen->folderContents()[2].title(), "Budget for 2025");
    // The rename changed the recording's time, yet the rows are not sorted again under the user's
    // hands: it stays row 2.
    EXPECT_EQ(shownTitles(), (QStringList { "Standup meeting", "Idea for the garden", "Budget for 2025" }));

    // The rename made it the newest; the next load shows it first.
    screen->done();
    leave();
    openFolder(kAllRecordings);
    EXPECT_EQ(shownTitles(), (QStringList { "Budget for 2025", "Standup meeting", "Idea for the garden" }));

    // An edit ending after its row came to show another recording renames only its own.
    screen->updateRecordingTitle("Renamed", QString::number(idea), 0);
    // The call named row 0 together with the id of another recording. The title in row 0 has to
    // stay, while the store renames the recording with that id.
    EXPECT_EQ(screen->folderContents()[0].title(), "Budget for 2025");
    EXPECT_EQ(context.store->recordingForRecid(QString::number(idea)).title(), "Renamed");
}

TEST_F(WorkFolderTest, ATitleBeingEditedAtAQuitIsStored)
{
    openFolder(kAllRecordings);
    ASSERT_TRUE(beginTitleEdit(2, "Budget for 2025"));
    // Neither Return nor Done was used, so the notice of the quit alone has to end the edit and
    // write the title.
    ui::Application::sharedApplication().notifyWillTerminate();
    EXPECT_EQ(TestLibrary::sqlite3(QString("SELECT title FROM recordings WHERE recid = %1").arg(review)),
        "Budget for 2025");
}

TEST_F(WorkFolderTest, ATapOpensTheRecordingAndComingBackClearsTheSelection)
{
    openFolder("Work");
    // A value is planted here, and the current folder is emptied further down, so that the checks
    // after the return can tell whether the screen really set both again.
    context.recordingRecid = "1";
    ui::TouchSimulator::tap(cell(1));
    ASSERT_EQ(context.openedRecordings.size(), 1);
    // The opened recording has to share its record with the row, not merely look alike.
    EXPECT_TRUE(context.openedRecordings[0].sharesRecordWith(screen->folderContents()[1]));
    // The root, the folder and the recording's screen.
    EXPECT_EQ(navigation->viewControllers().size(), 3);
    EXPECT_EQ(screen->selectedIndexPath(), ui::IndexPath::forRow(1));
    context.currentFolder.reset();

    // A shake while the recording's screen is on top is not this screen's.
    NotificationCenter::defaultCenter().post("Shaken");
    EXPECT_TRUE(context.recordFlags.isEmpty());

    navigation->popViewController(false);
    EXPECT_FALSE(table()->indexPathForSelectedRow().isValid());
    EXPECT_FALSE(screen->selectedIndexPath().isValid());
    EXPECT_EQ(context.currentFolder, "Work");
    EXPECT_TRUE(context.recordingRecid->isNull());

    // The factories now return null. The tap must then push nothing and leave no row selected.
    context.hasScreenFactories = false;
    ui::TouchSimulator::tap(cell(0));
    EXPECT_EQ(navigation->viewControllers().size(), 2);
    EXPECT_FALSE(table()->indexPathForSelectedRow().isValid());
}

TEST_F(WorkFolderTest, AddAndAShakeOpenTheRecordingScreen)
{
    openFolder("Work");
    ui::TouchSimulator::tap(screen->toolbar()->buttonFor(screen->toolbar()->items().constLast()));
    // Add asks for the screen with the flag false and a shake with true. The list gathers the
    // calls, so the shake adds a second entry.
    EXPECT_EQ(context.recordFlags, QList<bool> { false });
    auto* modal = qobject_cast<ui::NavigationController*>(screen->modalViewController());
    ASSERT_TRUE(modal);
    // The first screen is dismissed so that the folder is on top again when the shake comes.
    modal->topViewController()->dismissModalViewController(false);

    NotificationCenter::defaultCenter().post("Shaken");
    EXPECT_EQ(context.recordFlags, (QList<bool> { false, true }));
    ASSERT_TRUE(screen->modalViewController());
}

TEST_F(WorkFolderTest, AnOnScreenKeyboardShrinksTheViewAndBringsTheEditedTitleIntoSight)
{
    // Twelve notes and the three recordings make 15 rows, so row 14 is the last.
    for (int i = 0; i < 12; ++i)
        library.insert({ QString("Note %1").arg(i), "", 100.0 - i });
    openFolder(kAllRecordings);
    const int fullHeight = screen->view()->height();
    screen->edit();

    // On a desktop nothing covers the rows: the view stays.
    table()->scrollToRowAtIndexPath(ui::IndexPath::forRow(14), ui::TableView::ScrollPosition::Bottom, false);
    PLRecordingTableViewCell* last = cell(14);
    ASSERT_TRUE(last->textField()->becomeFirstResponder());
    EXPECT_EQ(screen->view()->height(), fullHeight);

    // The keyboard the edit brings covers the last row: it moves into what is left.
    ui::Keyboard::instance().setVisible(true);
    EXPECT_EQ(fullHeight - screen->view()->height(), KeyboardViewMove::kShift);
    EXPECT_TRUE(screen->isMovedUp());
    // A cell's geometry counts from the top of the content. Taking off the scroll offset gives its
    // place in the viewport: a cell at 600 with an offset of 400 stands at 200.
    const QRect row = last->geometry().translated(0, -table()->contentOffset());
    EXPECT_TRUE(table()->viewport()->rect().contains(row))
        << row.top() << " " << table()->viewport()->height();

    // Return ends the edit and gives the points back, keyboard or not.
    QTest::keyClick(last->textField(), Qt::Key_Return);
    // The keyboard is still up here, so the end of the edit alone gives the height back. Hiding
    // the keyboard afterwards must not add it a second time.
    EXPECT_EQ(screen->view()->height(), fullHeight);
    EXPECT_FALSE(screen->isMovedUp());
    ui::Keyboard::instance().setVisible(false);
    EXPECT_EQ(screen->view()->height(), fullHeight);

    // The search bar's keyboard shrinks the view once, until it hides.
    ui::Keyboard::instance().setVisible(true);
    screen->searchBar()->becomeFirstResponder();
    // Both the keyboard and the focus could move the view. A difference of exactly one shift shows
    // that they do it once between them.
    EXPECT_EQ(fullHeight - screen->view()->height(), KeyboardViewMove::kShift);
    ui::Keyboard::instance().setVisible(false);
    EXPECT_EQ(screen->view()->height(), fullHeight);
}

} // namespace
