/*
 * Shows the folder list at the root of a navigation stack and checks its rows, the list it writes
 * to the defaults, and the sheets, alerts and screens it brings up. A test hands its records to
 * show(), which stores them, loads the context and builds the screen, and later reads the stored
 * list back to see what a next launch would find. Row 0 is the fixed All Recordings row, so table
 * row n stands for stored folder n - 1. The keyboard tests start in edit mode with six folders and
 * raise and hide the shared on-screen keyboard themselves.
 */
#include "library/PLFolderViewController.h"
#include "library/PLFolderTableViewCell.h"
#include "library/PLNewFolderViewController.h"
#include "platform/NotificationCenter.h"
#include "ui/ActionSheet.h"
#include "ui/Keyboard.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationItem.h"
#include "ui/TableView.h"
#include "ui/TableViewDataSource.h"
#include "ui/TextField.h"
#include "ui/TouchSimulator.h"

#include "LibraryScreenTest.h"

#include <QFile>

namespace {

// The screen and the stack are null until show() has run, so a test or its SetUp() calls it before
// any other helper here.
class FolderListTest : public LibraryScreenTest {
protected:
    // The folder list screen at the root of a navigation stack, as the launch shows it.
    PLFolderViewController* show(const QVariantList& records)
    {
        // Storing comes first because load() reads the defaults. Loading comes before the screen
        // is made because the context's folder list is a null pointer until then.
        storeFolders(records);
        context.load();
        screen = new PLFolderViewController(context);
        navigation = new ui::NavigationController(screen, window.get());
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        return screen;
    }
    ui::TableView* table() { return screen->folderTable(); }
    PLFolderTableViewCell* cell(int row)
    {
        // The cast is unchecked, so it relies on the screen filling its table with folder cells
        // and nothing else.
        return static_cast<PLFolderTableViewCell*>(
            table()->cellForRowAtIndexPath(ui::IndexPath::forRow(row)));
    }
    QStringList rowNames()
    {
        QStringList names;
        // Each row's cell is used without a null check, so this suits lists short enough for every
        // row to have a cell.
        for (int row = 0; row < table()->numberOfRowsInSection(0); ++row)
            names.append(cell(row)->textField()->text());
        return names;
    }
    // A user's delete of a row in edit mode: the row's delete control, then its delete button.
    void deleteRow(int row)
    {
        ui::TouchSimulator::tap(cell(row)->editingControl());
        // A failed assertion leaves only this helper, not the test that called it. Such assertions
        // need a function that returns nothing, so it has to stay void.
        ASSERT_TRUE(cell(row)->deleteConfirmationButton());
        ui::TouchSimulator::tap(cell(row)->deleteConfirmationButton());
    }
    ui::ActionSheet* openSheet()
    {
        const auto sheets = ui::ActionSheet::visible();
        // Null when no sheet is open, which the smart folder tests check for. The other callers
        // use the result at once and so need a sheet to be there.
        return sheets.isEmpty() ? nullptr : sheets.constLast();
    }

    PLFolderViewController* screen = nullptr;
    ui::NavigationController* navigation = nullptr;
};

TEST_F(FolderListTest, RowZeroIsAllRecordingsThenTheFoldersInOrder)
{
    show({ folder("Work"), folder("Near", "Smart Location"), folder("News", "Smart Keyword") });
    EXPECT_EQ(navigation->navigationBar()->title(), "Murmur");
    // The stored records hold no entry for All Recordings: the screen puts that row in front by
    // itself.
    EXPECT_EQ(rowNames(), (QStringList { "All Recordings", "Work", "Near", "News" }));
    EXPECT_EQ(table()->rowHeight(), 50);
    EXPECT_EQ(cell(1)->reuseIdentifier(), "FolderCell");
    EXPECT_EQ(cell(1)->accessoryType(), ui::TableViewCell::AccessoryType::DisclosureIndicator);
    // The row shows the shared record itself, so a rename by the cell lands in the list.
    EXPECT_EQ(cell(2)->content(), context.folders->folderData()[1]);
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItem(), screen->editButton());
}

TEST_F(FolderListTest, EditWithoutFoldersOnlyAlerts)
{
    show({});
    screen->edit();
    // Stops the test when no alert shows, as the next line takes the first one from the list.
    ASSERT_EQ(alertMessages(), QStringList { "No editable folders available" });
    EXPECT_EQ(ui::AlertView::visible().constFirst()->title(), "");
    EXPECT_FALSE(table()->isEditing());
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItem(), screen->editButton());
}

TEST_F(FolderListTest, EditModeLeavesRowZeroAlone)
{
    show({ folder("Work"), folder("Home") });
    // The bar's right button is Edit now and Done at the second tap, so both ways go through the
    // same button.
    ui::TouchSimulator::tap(navigation->navigationBar()->rightButton());
    ASSERT_TRUE(table()->isEditing());
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItem(), screen->doneButton());
    // All Recordings can be neither deleted, moved nor renamed, so it gets no delete control and
    // no grip, and its title stays disabled.
    EXPECT_EQ(cell(0)->editingControl(), nullptr);
    EXPECT_EQ(cell(0)->reorderControl(), nullptr);
    EXPECT_FALSE(cell(0)->textField()->isEnabled());
    EXPECT_TRUE(cell(1)->editingControl());
    EXPECT_TRUE(cell(1)->textField()->isEnabled());

    ui::TouchSimulator::tap(navigation->navigationBar()->rightButton());
    EXPECT_FALSE(table()->isEditing());
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItem(), screen->editButton());
    // Titles accept input in edit mode only, so leaving it has to disable them again.
    EXPECT_FALSE(cell(1)->textField()->isEnabled());
}

TEST_F(FolderListTest, AMoveOntoRowZeroLandsOnRowOneAndIsStored)
{
    show({ folder("A"), folder("B"), folder("C") });
    screen->edit();
    // The drop aims at row 0 but is turned to row 1, and the path returned is where the row really
    // landed. C moves in front of A and B.
    EXPECT_EQ(table()->dropRow(ui::IndexPath::forRow(3), ui::IndexPath::forRow(0)), ui::IndexPath::forRow(1));
    EXPECT_EQ(rowNames(), (QStringList { "All Recordings", "C", "A", "B" }));
    EXPECT_EQ(storedNames(), (QStringList { "C", "A", "B" }));
    // Back from row 1 to row 3: C, A, B becomes A, B, C. Each move is stored at once, without
    // waiting for Done.
    table()->dropRow(ui::IndexPath::forRow(1), ui::IndexPath::forRow(3));
    EXPECT_EQ(storedNames(), (QStringList { "A", "B", "C" }));

    // Dragged by its grip below the last row, a folder becomes the last.
    QWidget* grip = cell(1)->reorderControl();
    // Rows are 50 points high, so 200 points down from row 1 is four rows on, past the last row,
    // 3. A lands at the end, which gives B, C, A.
    ui::TouchSimulator::drag(grip, grip->rect().center(), grip->rect().center() + QPoint(0, 200), 10);
    EXPECT_EQ(storedNames(), (QStringList { "B", "C", "A" }));
}

// One delete with its outcome. The row counts All Recordings as 0, while the remaining names are
// those of the stored list, without it.
struct SmartDeleteCase {
    const char* name;
    QVariantList folders;
    int row;
    QStringList remaining;
    bool stillEditing;
};

class SmartDeleteTest : public FolderListTest, public ::testing::WithParamInterface<SmartDeleteCase> { };

TEST_P(SmartDeleteTest, GoesAtOnceAndEndsEditModeWhenOneFolderRemains)
{
    const SmartDeleteCase& c = GetParam();
    show(c.folders);
    screen->edit();
    deleteRow(c.row);
    // No sheet may open: a smart folder goes without a question.
    EXPECT_EQ(openSheet(), nullptr);
    EXPECT_EQ(storedNames(), c.remaining);
    // One more than the stored folders, for All Recordings.
    EXPECT_EQ(table()->numberOfRowsInSection(0), c.remaining.size() + 1);
    EXPECT_EQ(table()->isEditing(), c.stillEditing);
}

// Edit mode ends when exactly one folder is left. Going from three to two keeps it on, from two to
// one ends it, and from one to none keeps it on.
INSTANTIATE_TEST_SUITE_P(Cases, SmartDeleteTest,
    ::testing::Values(SmartDeleteCase { "twoOfThreeRemain",
                          { folder("K", "Smart Keyword"), folder("A"), folder("B") }, 1, { "A", "B" }, true },
        SmartDeleteCase { "oneRemains", { folder("A"), folder("L", "Smart Location") }, 2, { "A" }, false },
        SmartDeleteCase { "noneRemains", { folder("L", "Smart Location") }, 1, {}, true }),
    [](const auto& info) { return std::string(info.param.name); });

// Each test starts with the question open: "Work", at row 1, has been asked to go, and nothing has
// been answered yet. The recording in "Other" is there to show that a neighbouring folder's
// contents are left alone.
class PlainDeleteTest : public FolderListTest {
protected:
    void SetUp() override
    {
        kept = library.insert({ "kept", "Other" });
        filed = library.insert({ "filed", "Work" });
        show({ folder("Work"), folder("Other") });
        screen->edit();
        deleteRow(1);
    }
    QString folderOf(qint64 recid)
    {
        // Asks the database itself, not the store. An unfiled recording gives an empty string, and
        // so does one that no longer exists.
        return TestLibrary::sqlite3(QString("SELECT folder_id FROM recordings WHERE recid = %1").arg(recid));
    }
    qint64 kept = 0;
    qint64 filed = 0;
};

TEST_F(PlainDeleteTest, AsksFirst)
{
    ui::ActionSheet* sheet = openSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title(), "Are you sure you want to delete?");
    EXPECT_EQ(sheet->buttonTitles(), (QStringList { "Folder Only", "Folder and Contents", "Cancel" }));
    // Buttons count from 0, so the destructive one is "Folder and Contents". The tests below
    // answer the sheet by these numbers.
    EXPECT_EQ(sheet->destructiveButtonIndex(), 1);
    EXPECT_EQ(sheet->cancelButtonIndex(), 2);
    // The screen remembers the row while the sheet is open, as the answer brings only a button
    // number.
    EXPECT_EQ(screen->currentDeletePath(), ui::IndexPath::forRow(1));
    // Asking alone changes nothing: both folders are still stored and edit mode goes on.
    EXPECT_EQ(storedNames(), (QStringList { "Work", "Other" }));
    EXPECT_TRUE(table()->isEditing());
}

TEST_F(PlainDeleteTest, FolderOnlyKeepsItsRecordingsUnfiled)
{
    openSheet()->tapButtonAtIndex(0);
    EXPECT_EQ(storedNames(), QStringList { "Other" });
    EXPECT_EQ(rowNames(), (QStringList { "All Recordings", "Other" }));
    EXPECT_EQ(folderOf(filed), "");
    EXPECT_EQ(folderOf(kept), "Other");
    // The empty folder name above would also come from a deleted recording, so the store is asked
    // whether it still exists.
    EXPECT_FALSE(context.store->recordingForRecid(QString::number(filed)).isNull());
    // The remembered row is cleared once the answer has been carried out.
    EXPECT_FALSE(screen->currentDeletePath().isValid());
}

TEST_F(PlainDeleteTest, FolderAndContentsDeletesItsRecordingsAndAudio)
{
    openSheet()->tapButtonAtIndex(1);
    EXPECT_EQ(storedNames(), QStringList { "Other" });
    // group_concat joins the ids of all recordings into one string. It equals a single id only if
    // no other recording is left.
    EXPECT_EQ(TestLibrary::sqlite3("SELECT group_concat(recid) FROM recordings"), QString::number(kept));
    EXPECT_FALSE(QFile::exists(TestLibrary::audioPath(filed)));
    EXPECT_TRUE(QFile::exists(TestLibrary::audioPath(kept)));
    EXPECT_TRUE(context.store->recordingForRecid(QString::number(filed)).isNull());
}

TEST_F(PlainDeleteTest, CancelEndsEditModeAndDeletesNothing)
{
    openSheet()->tapButtonAtIndex(2);
    // Cancel leaves edit mode although two folders remain. The folder and the filing of its
    // recording stay as they were.
    EXPECT_FALSE(table()->isEditing());
    EXPECT_EQ(storedNames(), (QStringList { "Work", "Other" }));
    EXPECT_EQ(folderOf(filed), "Work");
}

TEST_F(FolderListTest, AskingToDeleteTheOnlyPlainFolderEndsEditModeWithTheSheetOpen)
{
    show({ folder("Work") });
    screen->edit();
    deleteRow(1);
    ASSERT_TRUE(openSheet());
    // With a single plain folder, edit mode ends as soon as the question is asked. The remembered
    // row has to outlive that, since the answer given next must still delete the folder.
    EXPECT_FALSE(table()->isEditing());
    openSheet()->tapButtonAtIndex(0);
    EXPECT_EQ(storedNames(), QStringList {});
    // Only the All Recordings row is left.
    EXPECT_EQ(table()->numberOfRowsInSection(0), 1);
}

TEST_F(FolderListTest, TappingARowOpensItsFolderAndReturningClearsTheSelection)
{
    show({ folder("Work") });
    // A value is planted so that the check after the return can tell a screen that clears the
    // current folder from one that does nothing.
    context.currentFolder = "Work";
    ui::TouchSimulator::tap(cell(1));
    ASSERT_EQ(context.openedFolders.size(), 1);
    // The folder screen gets the record held in the list, not a copy, so changes made there show
    // here.
    EXPECT_EQ(context.openedFolders[0], context.folders->folderData()[0]);
    EXPECT_EQ(navigation->viewControllers().size(), 2);
    EXPECT_EQ(screen->selectedIndexPath(), ui::IndexPath::forRow(1));

    navigation->popViewController(true);
    EXPECT_FALSE(table()->indexPathForSelectedRow().isValid());
    EXPECT_FALSE(screen->selectedIndexPath().isValid());
    // Being set and null means that the list reported "no folder". The assertion guards the access
    // in the next line.
    ASSERT_TRUE(context.currentFolder.has_value());
    EXPECT_TRUE(context.currentFolder->isNull());

    ui::TouchSimulator::tap(cell(0));
    ASSERT_EQ(context.openedFolders.size(), 2);
    // All Recordings has no record in the list to compare with, so its contents are compared: a
    // name and a type, and nothing else.
    EXPECT_EQ(
        *context.openedFolders[1], (QVariantMap { { "name", "All Recordings" }, { "type", "Standard" } }));
}

TEST_F(FolderListTest, WithoutAFolderScreenATapDoesNothingVisible)
{
    show({ folder("Work") });
    // The factories return null from here on. The tap must push nothing and must not leave the row
    // selected.
    context.hasScreenFactories = false;
    ui::TouchSimulator::tap(cell(1));
    EXPECT_EQ(navigation->viewControllers().size(), 1);
    EXPECT_FALSE(table()->indexPathForSelectedRow().isValid());
}

TEST_F(FolderListTest, ComposeAndShakeOpenTheRecordingScreenOnlyWhileShowing)
{
    show({});
    screen->compose();
    // Compose asks for the screen with the flag false, the shake below with true.
    EXPECT_EQ(context.recordFlags, QList<bool> { false });
    auto* modal = qobject_cast<ui::NavigationController*>(screen->modalViewController());
    ASSERT_TRUE(modal);
    modal->topViewController()->dismissModalViewController(true);
    // Needed before the shake, because a list that is still covered would not answer it.
    ASSERT_EQ(screen->modalViewController(), nullptr);

    NotificationCenter::defaultCenter().post("Shaken");
    EXPECT_EQ(context.recordFlags, (QList<bool> { false, true }));
    ASSERT_TRUE(screen->modalViewController());
    // Covered by the recording screen, the list no longer answers a shake.
    NotificationCenter::defaultCenter().post("Shaken");
    // The count stays at two, so the second shake reached no factory.
    EXPECT_EQ(context.recordFlags.size(), 2);
}

// A screen presented over the list takes its view out of sight: a rename under way there ends and
// is applied at once, not later, when a field of the new screen happens to begin an edit, while
// that screen offers the folders by their old names.
TEST_F(FolderListTest, ARenameUnderWayIsAppliedWhenAScreenCoversTheList)
{
    show({ folder("Work") });
    // Two ways to cover the list. Both run in one test, one after the other, on the same folder.
    const std::pair<const char*, std::function<void()>> presenters[] = {
        { "compose", [this] { screen->compose(); } },
        { "add folder", [this] { screen->addFolder(); } },
    };
    for (const auto& [what, present] : presenters) {
        SCOPED_TRACE(what);
        screen->edit();
        ui::TextField* field = cell(1)->textField();
        ui::TouchSimulator::tap(field);
        ASSERT_TRUE(field->isFirstResponder());
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClicks(field, "!");
        // Read from the field instead of being written out, as each pass adds to the name of the
        // one before: "Work!" in the first and "Work!!" in the second.
        const QString renamed = field->text();

        present();
        ASSERT_TRUE(screen->modalViewController());
        EXPECT_EQ(ui::TextField::firstResponder(), nullptr);
        // Checked while the new screen still covers the list, so the name must have been stored
        // when the screen was presented and not after the return.
        EXPECT_EQ(storedNames(), QStringList { renamed });
        // The screen is dismissed and edit mode ended, so the next pass starts where the first one
        // did.
        screen->modalViewController()->dismissModalViewController(false);
        screen->done();
    }
}

TEST_F(FolderListTest, TheSyncButtonPresentsTheSyncScreen)
{
    show({});
    ui::BarButton* button = navigation->navigationBar()->leftButton();
    ASSERT_TRUE(button);
    EXPECT_EQ(screen->navigationItem()->leftBarButtonItem()->imageName(), "sync.png");
    ui::TouchSimulator::tap(button);
    // Exactly one call of the factory for one tap.
    EXPECT_EQ(context.syncScreens, 1);
    // The sync screen is its own navigation stack, not wrapped in another.
    auto* modal = qobject_cast<ui::NavigationController*>(screen->modalViewController());
    ASSERT_TRUE(modal);
    EXPECT_FALSE(qobject_cast<ui::NavigationController*>(modal->topViewController()));
}

TEST_F(FolderListTest, AddFolderPresentsTheNewFolderScreenInItsOwnStack)
{
    show({});
    screen->addFolder();
    auto* modal = qobject_cast<ui::NavigationController*>(screen->modalViewController());
    ASSERT_TRUE(modal);
    // The context has no factory for this screen: the list makes the real one itself and only the
    // stack around it is new.
    EXPECT_TRUE(qobject_cast<PLNewFolderViewController*>(modal->topViewController()));
}

// Six folders and All Recordings make seven rows, with the titles counted from 1 so that row n
// shows "Folder n". Edit mode is on when a test begins.
class KeyboardMoveTest : public FolderListTest {
protected:
    void SetUp() override
    {
        QVariantList records;
        for (int i = 1; i <= 6; ++i)
            records.append(folder(QString("Folder %1").arg(i)));
        show(records);
        // Taken before any edit or keyboard, as the height that the later ones are measured
        // against.
        fullHeight = screen->view()->height();
        screen->edit();
    }
    // The keyboard is one object shared by all tests, so one left up would shrink the view in the
    // next test.
    void TearDown() override { ui::Keyboard::instance().setVisible(false); }
    // Positive while the view is shorter than at the start, and negative if a restore gave back
    // too much.
    int shrunkBy() { return fullHeight - screen->view()->height(); }
    int fullHeight = 0;
};

TEST_F(KeyboardMoveTest, OnADesktopARenameNearTheBottomShrinksNothing)
{
    // No on-screen keyboard shows: nothing is covered, so no band of the window goes dead.
    ui::TouchSimulator::tap(cell(5)->textField());
    ASSERT_TRUE(cell(5)->textField()->isFirstResponder());
    EXPECT_EQ(shrunkBy(), 0);
    QTest::keyClick(cell(5)->textField(), Qt::Key_End);
    QTest::keyClicks(cell(5)->textField(), "b");
    // Stands for a touch beside the field: it ends the edit and applies the name.
    screen->viewTouched();
    EXPECT_EQ(shrunkBy(), 0);
    // Row 5 is stored at place 4.
    EXPECT_EQ(storedNames().value(4), "Folder 5b");
}

TEST_F(KeyboardMoveTest, AnOnScreenKeyboardShrinksTheViewOnceUntilTheEditEnds)
{
    enum class End { Tap, Return, Done };
    // Two orders of keyboard and edit with three ways to end the edit make six passes on one
    // screen, so each pass also shows that the one before left nothing behind.
    for (const bool keyboardFirst : { true, false }) {
        for (const End end : { End::Tap, End::Return, End::Done }) {
            SCOPED_TRACE(testing::Message() << "keyboard first " << keyboardFirst << ", end " << int(end));
            // Done ends edit mode along with the edit, so the pass after it has to enter it again.
            // The other two ends leave it on.
            if (!table()->isEditing())
                screen->edit();
            if (keyboardFirst)
                ui::Keyboard::instance().setVisible(true);
            // A row out of sight may have no cell, so it is scrolled in before its title is used.
            table()->scrollToRowAtIndexPath(
                ui::IndexPath::forRow(5), ui::TableView::ScrollPosition::None, false);
            ASSERT_TRUE(cell(5));
            ASSERT_TRUE(cell(5)->textField()->becomeFirstResponder());
            // An edit shrinks the view only if the keyboard is already up. Otherwise the height
            // stays until the keyboard shows.
            EXPECT_EQ(shrunkBy(), keyboardFirst ? KeyboardViewMove::kShift : 0);
            EXPECT_EQ(screen->isMovedUp(), keyboardFirst);
            if (!keyboardFirst)
                ui::Keyboard::instance().setVisible(true);
            // From here both orders have led to the same state: one shift, not one for the edit
            // and another for the keyboard.
            EXPECT_EQ(shrunkBy(), KeyboardViewMove::kShift);
            EXPECT_TRUE(screen->isMovedUp());
            EXPECT_TRUE(table()->visibleCells().contains(cell(5)));

            // The edit's end restores the view, whether or not the keyboard says it hides.
            if (end == End::Tap)
                screen->viewTouched();
            else if (end == End::Return)
                QTest::keyClick(cell(5)->textField(), Qt::Key_Return);
            else
                screen->done();
            EXPECT_FALSE(cell(5)->textField()->isFirstResponder());
            EXPECT_EQ(shrunkBy(), 0);
            EXPECT_FALSE(screen->isMovedUp());
            // The view is already back at its full height. Hiding the keyboard must not restore it
            // again, which would make the difference negative.
            ui::Keyboard::instance().setVisible(false);
            EXPECT_EQ(shrunkBy(), 0);
        }
    }
}

TEST_F(KeyboardMoveTest, TheKeyboardBringsTheEditedRowIntoSightWhereverRowsWereDragged)
{
    // The cell is kept by pointer, because its row number changes below while the edit goes on.
    PLFolderTableViewCell* edited = cell(4);
    ASSERT_TRUE(edited->textField()->becomeFirstResponder());
    // Rows dragged above it move the edited folder down to the last row.
    for (int i = 0; i < 2; ++i)
        table()->dropRow(ui::IndexPath::forRow(6), ui::IndexPath::forRow(1));
    // Each drop takes the last row to row 1 and pushes the rows between down by one, so the edited
    // folder goes from row 4 to 5 and then to 6.
    ASSERT_EQ(table()->indexPathForCell(edited), ui::IndexPath::forRow(6));
    // The keyboard comes up only after the moves, so the screen has to find the row the edited
    // cell has now. Bringing row 4 into sight would leave it covered.
    ui::Keyboard::instance().setVisible(true);
    // Subtracting the scroll offset turns the cell's place in the content into its place in the
    // viewport.
    const QRect row = edited->geometry().translated(0, -table()->contentOffset());
    EXPECT_TRUE(table()->viewport()->rect().contains(row))
        << row.top() << " " << table()->viewport()->height();
}

TEST_F(FolderListTest, ACellOfAnotherKindInTheQueueIsNotTakenForAFolderCell)
{
    // Another data source filled the table's "FolderCell" queue with plain cells.
    struct Plain : ui::TableViewDataSource {
        // Three rows, as many as the real list has with two folders, so there is a plain cell for
        // each row when the screen takes over.
        int numberOfRowsInSection(ui::TableView*, int) override { return 3; }
        ui::TableViewCell* cellForRowAtIndexPath(ui::TableView*, const ui::IndexPath&) override
        {
            // It bears the folder cells' identifier but is of the base class, so the identifier
            // alone does not tell what comes out of the queue.
            return new ui::TableViewCell(ui::TableViewCell::Style::Default, "FolderCell");
        }
    } plain;
    show({ folder("Work"), folder("Home") });
    table()->setDataSource(&plain);
    // The screen becomes the data source again and finds the plain cells queued. It also means
    // that the table no longer points to the local object when that goes out of scope.
    table()->setDataSource(screen);
    // Reading the names goes through the unchecked cast to a folder cell, which is valid only if
    // the screen passed over the plain ones.
    EXPECT_EQ(rowNames(), (QStringList { "All Recordings", "Work", "Home" }));
}

TEST_F(KeyboardMoveTest, ScrollingAnEditAwayNeverRenamesAnotherFolder)
{
    ASSERT_TRUE(cell(5)->textField()->becomeFirstResponder());
    QTest::keyClick(cell(5)->textField(), Qt::Key_End);
    QTest::keyClicks(cell(5)->textField(), "b");
    // Scrolling to the top takes the edited row 5 out of sight while its edit is under way.
    table()->scrollToRowAtIndexPath(ui::IndexPath::forRow(0), ui::TableView::ScrollPosition::Top, false);
    // The rows coming into sight must show their own names, not the unfinished "Folder 5b" from a
    // reused cell.
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(cell(row)->textField()->text(), QString("Folder %1").arg(row));
    screen->done();
    // Only the fifth folder changed. Had the edit ended on another row's cell, a different name
    // would carry the text.
    EXPECT_EQ(storedNames(),
        (QStringList { "Folder 1", "Folder 2", "Folder 3", "Folder 4", "Folder 5b", "Folder 6" }));
    EXPECT_TRUE(ui::AlertView::visible().isEmpty());
}

TEST_F(KeyboardMoveTest, DoneEndsTheOneEditWithoutHandingTheKeyboardDownTheRows)
{
    QStringList edits;
    NotificationCenter& center = NotificationCenter::defaultCenter();
    for (const char* name :
        { "UITextFieldTextDidBeginEditingNotification", "UITextFieldTextDidEndEditingNotification" }) {
        // The handler writes to a local list by reference, so it has to be removed before the test
        // returns. The text is taken when the notice comes, which shows whose edit began or ended.
        center.addObserver(this, name, [&edits, name](const Notification& n) {
            const auto* field = static_cast<const ui::TextField*>(n.object);
            edits.append(
                QString("%1 %2").arg(QString(name).contains("Begin") ? "begin" : "end", field->text()));
        });
    }
    // As on a desktop, where the window has the keyboard focus.
    window->activateWindow();
    // Without an active window the fields get no real keyboard focus, and it could not pass from
    // one to the next.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Each time the list shows again it reloads, and the rows take their cells in the order the
    // fields were made: the next field along is the next row's.
    table()->reloadData();
    ui::TouchSimulator::tap(cell(2)->textField());
    // The right button is Done here, as the tests of this fixture begin in edit mode.
    ui::TouchSimulator::tap(navigation->navigationBar()->rightButton());
    center.removeObserver(this);
    // One begin and one end. If the focus had gone on to the next row as the fields were disabled,
    // "begin Folder 3" would follow.
    EXPECT_EQ(edits, (QStringList { "begin Folder 2", "end Folder 2" }));
    EXPECT_EQ(ui::TextField::firstResponder(), nullptr);
}

TEST_F(KeyboardMoveTest, ATouchOnTheTableEndsTheRename)
{
    ASSERT_TRUE(cell(1)->textField()->becomeFirstResponder());
    QTest::keyClick(cell(1)->textField(), Qt::Key_End);
    QTest::keyClicks(cell(1)->textField(), " new");
    screen->viewTouched();
    EXPECT_FALSE(cell(1)->textField()->isFirstResponder());
    // The screen must also forget the field, so that nothing done later takes the edit to be still
    // open.
    EXPECT_EQ(screen->currentlyActiveTextField(), nullptr);
    // Row 1 is the first stored folder, and the touch alone has stored its new name.
    EXPECT_EQ(storedNames().constFirst(), "Folder 1 new");
}

} // namespace
