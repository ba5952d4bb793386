#include "library/KTWTextTableCell.h"
#include "library/PLFolderPicker.h"
#include "library/PLFolderPickerDelegate.h"
#include "library/PLFolderTableViewCell.h"
#include "library/PLFolderTableViewCellController.h"
#include "library/PLRecordingTableViewCell.h"
#include "library/PLRecordingTableViewCellController.h"
#include "library/TouchDelegate.h"
#include "library/TouchTableView.h"
#include "library/TouchView.h"

#include "platform/UserDefaults.h"
#include "storage/DateRelative.h"
#include "storage/NumberRelative.h"
#include "storage/PLFolderList.h"
#include "storage/PLRecordingsDataModel.h"
#include "ui/AlertView.h"
#include "ui/Animation.h"
#include "ui/BarButton.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/PickerView.h"
#include "ui/PickerViewDataSource.h"
#include "ui/TableViewDataSource.h"
#include "ui/TableViewDelegate.h"
#include "ui/TextField.h"
#include "ui/Toolbar.h"
#include "ui/TouchSimulator.h"
#include "ui/Window.h"

#include "LogCapture.h"
#include "TempHome.h"
#include "TestLibrary.h"

#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace ui;

namespace {

// Counts calls instead of keeping a flag, so a test can tell one report per touch from repeated
// ones.
struct Touches : TouchDelegate {
    int count = 0;
    void viewTouched() override { ++count; }
};

// Plays the folder list screen: row 0 is "All Recordings", then the folders, in a touch table.
class FolderScreen : public PLFolderTableViewCellController,
                     public TableViewDataSource,
                     public TableViewDelegate {
public:
    // The table takes the address of touches, so touches is declared before it. The window is
    // already visible when a screen is built, so the table needs its own show().
    FolderScreen(Window* window, PLFolderList& folders, PLRecordingsDataModel& store)
        : m_folders(folders)
        , m_store(store)
        , table(new TouchTableView(QRect(0, 20, 320, 460), TableView::Style::Plain, &touches, window))
    {
        table->setRowHeight(50);
        table->setDataSource(this);
        table->setDelegate(this);
        table->show();
    }

    // One more than the stored folders, for the "All Recordings" row: two folders give three rows.
    int numberOfRowsInSection(TableView*, int) override { return m_folders.count() + 1; }
    // A new cell gets this screen as its controller, which is how its edits reach the log. Content
    // is set on new and reused cells alike; otherwise a reused cell would still show its former
    // row.
    TableViewCell* cellForRowAtIndexPath(TableView* t, const IndexPath& path) override
    {
        auto* cell = static_cast<PLFolderTableViewCell*>(t->dequeueReusableCellWithIdentifier("FolderCell"));
        if (!cell)
            cell = new PLFolderTableViewCell(QRect(0, 0, 320, 50), "FolderCell", this);
        // The record for row 0 is built here because it is not in the folder list. The other rows
        // are shifted by one: row 5 shows folderData()[4].
        cell->setContent(path.row == 0
                ? makeFolderRecord({ { "name", kAllRecordings }, { "type", "Standard" } })
                : m_folders.folderData()[path.row - 1]);
        return cell;
    }

    // Logs the text at the moment of the call, so the entry shows the name as it was before any
    // typing.
    void setCurrentlyActiveTextField(TextField* field) override
    {
        log.append("active field " + field->text());
    }
    // The row is looked up from the cell through the table, so the entry also shows that the right
    // cell was passed.
    void setCurrentlyActiveTableViewCell(TableViewCell* c) override
    {
        log.append(QString("active row %1").arg(table->indexPathForCell(c).row));
    }
    TableView* folderTable() override { return table; }
    // A call with false leaves an entry of its own, so a log without either entry proves that no
    // call was made.
    void setViewMovedUp(bool up) override { log.append(up ? "moved up" : "moved up NO"); }
    void setViewMovedDown() override { log.append("moved down"); }
    // Hands out the test's own list, as recordingsDataModel() does the store, so what a cell
    // changes through its controller can be checked on the test's objects.
    PLFolderList* folderList() override { return &m_folders; }
    PLRecordingsDataModel* recordingsDataModel() override { return &m_store; }

    // Asks the table, not the data source method above, so it gives the cell in use for that row.
    // The cast holds because this data source makes no other kind of cell. The row must exist, as
    // callers use the result unchecked.
    PLFolderTableViewCell* cell(int row) const
    {
        return static_cast<PLFolderTableViewCell*>(table->cellForRowAtIndexPath(IndexPath::forRow(row)));
    }

    QStringList log;
    Touches touches;

private:
    PLFolderList& m_folders;
    PLRecordingsDataModel& m_store;

public:
    TouchTableView* table;
};

// Base for the tests that need a window; the temporary home keeps their defaults and files apart
// from the user's.
class LibraryCells : public ::testing::Test {
protected:
    LibraryCells()
    {
        // Animated changes then have their end state as soon as the call returns, so tests can
        // check without waiting. It is a global setting that one test switches off, so it is set
        // again for each test.
        Animation::setInstant(true);
        window->makeKeyAndVisible();
    }

    // Declared before the window, so it exists first and goes last: the window and its views are
    // destroyed while the home is still there.
    TempHome home;
    std::unique_ptr<Window> window = std::make_unique<Window>();
};

// The same map serves as an entry of the stored list and as input to makeFolderRecord().
QVariantMap folder(const QString& name, const QString& type)
{
    return { { "name", name }, { "type", type } };
}

// Call this before constructing the PLFolderList that is to show these folders. Order is kept: the
// first one stored is folderData()[0] and row 1 of the screen.
void storeFolders(const QVariantList& folders)
{
    UserDefaults::standardUserDefaults().setObject(folders, "folders");
    UserDefaults::standardUserDefaults().synchronize();
}

} // namespace

TEST(PLFolderTableViewCell, OnlyTheExactTypesHaveTheirOwnIcon)
{
    // The match is exact: a different case, a trailing space or an empty type falls through to the
    // same icon as "Smart Keyword".
    const struct {
        const char* type;
        const char* image;
    } cases[] = {
        { "Standard", "blue_folder32.png" },
        { "Smart Location", "purple_geo_folder.png" },
        { "Smart Keyword", "purple_text_folder.png" },
        { "standard", "purple_text_folder.png" },
        { "Standard ", "purple_text_folder.png" },
        { "Smart location", "purple_text_folder.png" },
        { "", "purple_text_folder.png" },
    };
    // This test does not use the fixture, so it needs a temporary home of its own, made before the
    // cell.
    TempHome home;
    // One cell takes each record in turn, so an icon left over from the previous case would fail
    // the next. Showing content works without a controller.
    PLFolderTableViewCell cell(QRect(0, 0, 320, 50), "FolderCell", nullptr);
    for (const auto& c : cases) {
        cell.setContent(makeFolderRecord(folder("Work", c.type)));
        EXPECT_EQ(cell.imageView()->imageName(), c.image) << c.type;
        // The name alone would also match for a picture that cannot be loaded.
        EXPECT_FALSE(cell.imageView()->image().isNull()) << c.type;
    }
    EXPECT_EQ(cell.textField()->text(), "Work");
    EXPECT_EQ(cell.textField()->x(), 50);
}

TEST_F(LibraryCells, FolderNamesAreEditableInEditModeExceptAllRecordings)
{
    storeFolders({ folder("Work", "Standard"), folder("Near", "Smart Location") });
    TestLibrary library;
    PLFolderList folders;
    PLRecordingsDataModel store;
    FolderScreen screen(window.get(), folders, store);

    // Three rows: "All Recordings" and the two stored folders. Outside edit mode no name can be
    // typed in.
    for (int row = 0; row < 3; ++row)
        EXPECT_FALSE(screen.cell(row)->textField()->isEnabled()) << row;
    screen.table->setEditing(true, false);
    EXPECT_FALSE(screen.cell(0)->textField()->isEnabled());
    EXPECT_TRUE(screen.cell(1)->textField()->isEnabled());
    // A smart folder's name can be edited just like a standard one's; the type plays no part.
    EXPECT_TRUE(screen.cell(2)->textField()->isEnabled());
    screen.table->setEditing(false, false);
    EXPECT_FALSE(screen.cell(1)->textField()->isEnabled());

    // A selected row shows its name in white.
    TouchSimulator::tap(screen.cell(1));
    EXPECT_EQ(screen.cell(1)->textField()->textColor(), QColor(Qt::white));
    screen.table->deselectRowAtIndexPath(IndexPath::forRow(1), false);
    EXPECT_EQ(screen.cell(1)->textField()->textColor(), QColor(Qt::black));
    // The single tap is reported once; deselecting the row from code is not a touch.
    EXPECT_EQ(screen.touches.count, 1);
}

TEST_F(LibraryCells, NewContentDecidesTheNamesEditabilityAgain)
{
    storeFolders({ folder("Work", "Standard") });
    TestLibrary library;
    PLFolderList folders;
    PLRecordingsDataModel store;
    FolderScreen screen(window.get(), folders, store);
    // Both cells are fetched once and kept, because the test swaps the records between them while
    // the table's rows stay as they are.
    PLFolderTableViewCell* first = screen.cell(0);
    PLFolderTableViewCell* second = screen.cell(1);

    // As a reused cell gets another row's record in edit mode.
    screen.table->setEditing(true, false);
    // This cell showed "All Recordings" and was locked when edit mode began. The new record has to
    // unlock it without another setEditing() call.
    first->setContent(folders.folderData()[0]);
    EXPECT_TRUE(first->textField()->isEnabled());
    second->setContent(makeFolderRecord(folder(kAllRecordings, "Standard")));
    EXPECT_FALSE(second->textField()->isEnabled());

    screen.table->setEditing(false, false);
    // A renamable folder is not enough: the field stays locked unless the table is in edit mode
    // too.
    first->setContent(folders.folderData()[0]);
    EXPECT_FALSE(first->textField()->isEnabled());
}

TEST_F(LibraryCells, AFolderRenamedInPlaceRefilesItsRecordings)
{
    // Five folders put "Old" on row 5, which is folderData()[4].
    storeFolders({ folder("Work", "Standard"), folder("Home", "Standard"), folder("A", "Standard"),
        folder("B", "Standard"), folder("Old", "Standard") });
    TestLibrary library;
    // Files a recording titled "Memo" under "Old" before the store is constructed, so there is
    // something to move when the folder is renamed.
    library.insert({ "Memo", "Old" });
    PLFolderList folders;
    PLRecordingsDataModel store;
    FolderScreen screen(window.get(), folders, store);
    screen.table->setEditing(true, false);

    // Editing on row 5 asks the screen to move its view up; on row 1 it does not.
    TextField* field = screen.cell(5)->textField();
    TouchSimulator::tap(field);
    // The order matters: the field, then its row, then the move. The test stops here if editing
    // did not begin, as the typing below depends on it.
    ASSERT_EQ(screen.log, QStringList({ "active field Old", "active row 5", "moved up" }));
    // The cell keeps the name from before the edit while the field is being typed in.
    EXPECT_EQ(screen.cell(5)->previousName(), "Old");
    // Without this the typed text would be added to "Old" instead of replacing it.
    field->selectAll();
    QTest::keyClicks(field, "Archive");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(screen.log.last(), "moved down");
    EXPECT_FALSE(field->isFirstResponder());

    // The new name must arrive in four places: the list in use, a list freshly read from the
    // defaults, the database row and the store's loaded recordings. The folder_id column holds the
    // folder's name, so a rename has to change the recordings as well.
    EXPECT_EQ(folders.folderData()[4]->value("name").toString(), "Archive");
    EXPECT_EQ(PLFolderList().folderData()[4]->value("name").toString(), "Archive");
    EXPECT_EQ(TestLibrary::sqlite3("SELECT folder_id FROM recordings"), "Archive");
    EXPECT_EQ(store.recordingList().first().folderName(), "Archive");
    EXPECT_TRUE(AlertView::visible().isEmpty());

    screen.log.clear();
    TouchSimulator::tap(screen.cell(1)->textField());
    // Comparing the whole log shows that setViewMovedUp() was not called for row 1, not even with
    // false.
    EXPECT_EQ(screen.log, QStringList({ "active field Work", "active row 1" }));
}

TEST_F(LibraryCells, ARefusedFolderNameGoesBackWithTheRulesAlert)
{
    storeFolders({ folder("Work", "Standard"), folder("Home", "Standard") });
    TestLibrary library;
    PLFolderList folders;
    PLRecordingsDataModel store;
    FolderScreen screen(window.get(), folders, store);
    screen.table->setEditing(true, false);
    // The reserved name and an empty one are put back silently; only the name of another folder
    // brings up the alert.
    const struct {
        const char* typed;
        bool alert;
    } cases[] = {
        { "All Recordings", false },
        { "", false },
        { "Home", true },
    };
    for (const auto& c : cases) {
        TextField* field = screen.cell(1)->textField();
        // The cases share one cell, so each starts from the "Work" that the one before restored.
        // Editing must really begin, or resigning below would have no edit to end.
        ASSERT_TRUE(field->becomeFirstResponder());
        field->setText(c.typed);
        // Losing the focus ends the edit and runs the name check, without the Return key.
        field->resignFirstResponder();
        EXPECT_EQ(field->text(), "Work") << c.typed;
        EXPECT_EQ(folders.folderData()[0]->value("name").toString(), "Work") << c.typed;
        // Stops the test on a wrong number of alerts, so first() below is not called on an empty
        // list.
        ASSERT_EQ(AlertView::visible().size(), c.alert ? 1 : 0) << c.typed;
        if (c.alert) {
            AlertView* alert = AlertView::visible().first();
            EXPECT_EQ(alert->title(), "Folder exists!");
            EXPECT_EQ(alert->message(), "Folder name already exists. Name may not be changed.");
            EXPECT_EQ(alert->buttonTitles(), QStringList({ "Cancel" }));
            // The cell itself is the alert's delegate, so it hears of the tap on Cancel; the old
            // name must survive that too.
            EXPECT_EQ(alert->delegate(), screen.cell(1));
            alert->tapButtonAtIndex(0);
            EXPECT_EQ(field->text(), "Work");
        }
    }
}

namespace {

// The counterpart of FolderScreen for recording rows. It logs no row number for the active cell,
// since updateRecordingTitle() passes the row itself.
class ContentsScreen : public PLRecordingTableViewCellController {
public:
    explicit ContentsScreen(Window* window)
        : table(new TouchTableView(QRect(0, 20, 320, 460), TableView::Style::Plain, nullptr, window))
    {
    }
    void setCurrentlyActiveTextField(TextField* f) override { log.append("active field " + f->text()); }
    void setCurrentlyActiveTableViewCell(TableViewCell*) override { log.append("active cell"); }
    TableView* folderTable() override { return table; }
    void setViewMovedDown() override { log.append("moved down"); }
    void updateRecordingTitle(const QString& title, const QString& recid, int row) override
    {
        log.append(QString("update %1 %2 %3").arg(title, recid).arg(row));
    }
    QStringList log;
    TouchTableView* table;
};

// Two recording rows from cells made once.
struct TwoRows : TableViewDataSource {
    // Filled by the test before the table asks. A row gives the same cell each time, so a pointer
    // the test keeps stays that row's cell.
    QList<PLRecordingTableViewCell*> cells;
    int numberOfRowsInSection(TableView*, int) override { return static_cast<int>(cells.size()); }
    TableViewCell* cellForRowAtIndexPath(TableView*, const IndexPath& p) override { return cells[p.row]; }
};

// The timestamp is the time of the call, so an expected date text has to come from the record's
// own timestamp() and not from a new clock reading.
PLRecording recording(const QString& recid, const QString& title, double length)
{
    return PLRecording({ { "recid", recid }, { "title", title },
        { "timestamp", QDateTime::currentDateTime() }, { "audio_length", length }, { "folderName", "" } });
}

} // namespace

TEST_F(LibraryCells, ARecordingRowShowsTitleDateAndLengthAndReportsTitleEdits)
{
    ContentsScreen screen(window.get());
    TwoRows rows;
    // Goes into row 1, after "Shopping", so its recid "7" and its row number cannot be mistaken
    // for each other in the log.
    const PLRecording first = recording("7", "Lecture notes", 125.5);
    for (int i = 0; i < 2; ++i) {
        auto* cell = new PLRecordingTableViewCell(QRect(0, 0, 320, 44), "RecordingCell", &screen);
        cell->setContent(i == 0 ? recording("3", "Shopping", 4.25) : first);
        cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
        rows.cells.append(cell);
    }
    screen.table->setDataSource(&rows);
    screen.table->show();
    PLRecordingTableViewCell* cell = rows.cells[1];
    EXPECT_EQ(cell->textField()->text(), "Lecture notes");
    EXPECT_EQ(cell->dateField()->text(), relativeDate(first.timestamp()));
    EXPECT_EQ(cell->playtimeField()->text(), relativeSeconds(125.5));
    EXPECT_EQ(cell->textField()->width(), 175);
    EXPECT_EQ(cell->dateField()->width(), 100);
    EXPECT_GT(cell->dateField()->x(), cell->textField()->geometry().right());
    EXPECT_LT(cell->dateField()->y(), cell->playtimeField()->y());
    EXPECT_FALSE(cell->textField()->isEnabled());

    // In edit mode only the title shows, and it can be typed in.
    screen.table->setEditing(true, false);
    EXPECT_TRUE(cell->textField()->isEnabled());
    EXPECT_FALSE(cell->dateField()->isVisible());
    EXPECT_FALSE(cell->playtimeField()->isVisible());
    TouchSimulator::tap(cell->textField());
    EXPECT_EQ(screen.log, QStringList({ "active field Lecture notes", "active cell" }));
    cell->textField()->setText("Lecture 2");
    QTest::keyClick(cell->textField(), Qt::Key_Return);
    // Skips the two entries checked above. The first one left reads as title "Lecture 2", recid
    // "7", row 1: the new title is reported before the view moves back down.
    EXPECT_EQ(screen.log.mid(2), QStringList({ "update Lecture 2 7 1", "moved down" }));
    screen.table->setEditing(false, false);
    EXPECT_TRUE(cell->dateField()->isVisible());
    EXPECT_TRUE(cell->playtimeField()->isVisible());

    // Selected, the title turns white and the labels take their highlighted colour.
    cell->setSelected(true, false);
    EXPECT_EQ(cell->textField()->textColor(), QColor(Qt::white));
    EXPECT_EQ(cell->dateField()->currentTextColor(), QColor(Qt::white));
    cell->setSelected(false, false);
    EXPECT_EQ(cell->textField()->textColor(), QColor(Qt::black));
    EXPECT_EQ(cell->dateField()->currentTextColor(), QColor::fromRgbF(0.196f, 0.310f, 0.522f));
}

TEST_F(LibraryCells, TheDateAndLengthNarrowForADeleteButtonAndComeBack)
{
    // With instant animation the width would already be 0 at the first check below, which expects
    // the full 100 just after the call.
    Animation::setInstant(false);
    PLRecordingTableViewCell cell(QRect(0, 0, 320, 44), "RecordingCell", nullptr);
    cell.setContent(recording("1", "Memo", 3));
    cell.prepareCellForDeleteButton(true);
    EXPECT_EQ(cell.dateField()->width(), 100);
    // Runs the event loop until both labels have closed, which lets the animation advance; it
    // fails if they never do.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return cell.dateField()->width() == 0 && cell.playtimeField()->width() == 0; }));
    cell.prepareCellForDeleteButton(false);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return cell.dateField()->width() == 100 && cell.playtimeField()->width() == 100; }));
}

TEST_F(LibraryCells, ATextCellsFieldHasTheGivenDelegateOrTheCell)
{
    struct Form : TextFieldDelegate {
    } form;
    // This cell is only asked for its delegate, so it needs no window. The other has to take the
    // keyboard focus, so it is placed in the window and shown.
    KTWTextTableCell withDelegate(QRect(0, 0, 300, 50), &form);
    KTWTextTableCell alone(QRect(0, 0, 300, 50), nullptr, window.get());
    alone.setGeometry(10, 100, 300, 50);
    alone.show();
    EXPECT_EQ(withDelegate.textField()->delegate(), &form);
    EXPECT_EQ(alone.textField()->delegate(), &alone);
    // For this cell the field is at x = 150 - 15 = 135 and y = 19 / 2 = 9, rounded down. It ends
    // at 135 + 150 = 285, 15 short of the right edge.
    EXPECT_EQ(alone.textField()->geometry(), QRect(300 / 2 - 15, (50 - 31) / 2, 150, 31));

    alone.setTitle("Folder Name");
    alone.setValue("Work");
    EXPECT_EQ(alone.textLabel()->text(), "Folder Name");
    EXPECT_EQ(alone.value(), "Work");
    // Started just before editing, so the single "End" expected below comes from this edit, with
    // the cell acting as its field's delegate.
    LogCapture logs;
    ASSERT_TRUE(alone.textField()->becomeFirstResponder());
    QTest::keyClick(alone.textField(), Qt::Key_Return);
    EXPECT_FALSE(alone.textField()->isFirstResponder());
    EXPECT_EQ(logs.lines(), QStringList({ "End" }));
}

namespace {

// Plays the picker's delegate and the data source and delegate of the picker view inside it.
// Keeping the senders shows both how often Done was reported and by which item; rows can be
// changed to test reloading.
struct PickerOwner : PLFolderPickerDelegate, PickerViewDataSource, PickerViewDelegate {
    QList<BarButtonItem*> doneSenders;
    int rows = 3;
    void pickerDone(BarButtonItem* sender) override { doneSenders.append(sender); }
    int numberOfComponentsInPickerView(PickerView*) override { return 1; }
    int numberOfRowsInComponent(PickerView*, int) override { return rows; }
};

} // namespace

TEST_F(LibraryCells, ThePickersDoneButtonCallsTheDelegateGivenAtCreation)
{
    PickerOwner owner;
    // The height of 260 is the 44 of the toolbar plus the 216 of the picker view below it.
    PLFolderPicker picker(QRect(0, 20 + 200, 320, 260), true, &owner, window.get());
    picker.show();
    picker.pickerView()->setDataSource(&owner);
    picker.pickerView()->setDelegate(&owner);
    ASSERT_NE(picker.toolbar(), nullptr);
    EXPECT_EQ(picker.toolbar()->geometry(), QRect(0, 0, 320, 44));
    EXPECT_EQ(picker.toolbar()->tintColor(), QColor(57, 64, 70));
    EXPECT_EQ(picker.caption()->text(), "Please choose a folder");
    // The caption is centred in the room that the Done button leaves, clear of the button.
    const QRect done = picker.toolbar()->buttonFor(picker.doneButton())->geometry();
    const QRect caption = picker.caption()->geometry();
    // The free room runs from 0 to the button's left edge, so its middle is half of that: a button
    // starting at 260 would put the caption's centre at 130. One pixel is allowed for rounding.
    EXPECT_NEAR(caption.center().x(), done.left() / 2, 1);
    EXPECT_LT(caption.right(), done.left());
    EXPECT_EQ(caption.top(), 0);
    EXPECT_EQ(caption.height(), 44);
    EXPECT_EQ(picker.pickerView()->geometry(), QRect(0, 44, 320, 216));
    EXPECT_TRUE(picker.pickerView()->showsSelectionIndicator());

    // The caption lies over the toolbar; a tap on Done still reaches the button.
    TouchSimulator::tap(picker.toolbar()->buttonFor(picker.doneButton()));
    EXPECT_EQ(owner.doneSenders, QList<BarButtonItem*>({ picker.doneButton() }));

    // The picker view keeps the row count it last read, so the change from 3 to 5 shows only after
    // reloadMyView().
    owner.rows = 5;
    EXPECT_EQ(picker.pickerView()->numberOfRowsInComponent(0), 3);
    picker.reloadMyView();
    EXPECT_EQ(picker.pickerView()->numberOfRowsInComponent(0), 5);

    // Without a toolbar the picker view starts at the top and fills the frame, and toolbar()
    // returns null.
    PLFolderPicker bare(QRect(0, 200, 320, 216), false, nullptr);
    EXPECT_EQ(bare.toolbar(), nullptr);
    EXPECT_EQ(bare.pickerView()->geometry(), QRect(0, 0, 320, 216));
    EXPECT_TRUE(bare.pickerView()->showsSelectionIndicator());
}

TEST_F(LibraryCells, TouchViewsTellTheirDelegateAndStillPassTheTouchOn)
{
    // What lies under the touch view sees the touch too.
    struct Backdrop : QWidget {
        using QWidget::QWidget;
        // Qt passes a mouse press on to the parent widget when the child ignores it, and that is
        // how a press gets here.
        int presses = 0;
        void mousePressEvent(QMouseEvent*) override { ++presses; }
    };
    auto* backdrop = new Backdrop(window.get());
    backdrop->setGeometry(0, 20, 320, 460);
    backdrop->show();
    Touches touches;
    // Covers the backdrop completely, so a press can reach the backdrop only through this view.
    auto* view = new TouchView(QRect(0, 0, 320, 460), &touches, backdrop);
    view->show();
    TouchSimulator::tap(view, QPoint(100, 100));
    EXPECT_EQ(touches.count, 1);
    EXPECT_EQ(backdrop->presses, 1);
    TouchSimulator::drag(view, QPoint(100, 100), QPoint(100, 140), 4);
    // The count runs on from the tap: 1 before and 6 now, so the drag made 5 calls. A drag is thus
    // reported as it moves, not just once.
    EXPECT_EQ(touches.count, 6);

    // A touch table view still selects the row it reports.
    struct Rows : TableViewDataSource, TableViewDelegate {
        // No row has this number, so a selection that never happens cannot pass for row 0.
        int selected = -1;
        int numberOfRowsInSection(TableView*, int) override { return 3; }
        TableViewCell* cellForRowAtIndexPath(TableView*, const IndexPath&) override
        {
            return new TableViewCell;
        }
        void didSelectRowAtIndexPath(TableView*, const IndexPath& p) override { selected = p.row; }
    } rows;
    // A fresh counter, as the one above already stands at 6.
    Touches tableTouches;
    TouchTableView table(QRect(0, 20, 320, 460), TableView::Style::Plain, &tableTouches, window.get());
    table.setDataSource(&rows);
    table.setDelegate(&rows);
    table.show();
    // One tap has to do both: tell the touch delegate once and select row 2 through the table's
    // delegate.
    TouchSimulator::tap(table.cellForRowAtIndexPath(IndexPath::forRow(2)));
    EXPECT_EQ(tableTouches.count, 1);
    EXPECT_EQ(rows.selected, 2);
}
