// The shared cells and small views of the library screens.
#include "Screenshots.h"

#include "library/KTWTextTableCell.h"
#include "library/PLFolderPicker.h"
#include "library/PLFolderPickerDelegate.h"
#include "library/PLFolderTableViewCell.h"
#include "library/PLFolderTableViewCellController.h"
#include "library/PLRecordingTableViewCell.h"
#include "library/PLRecordingTableViewCellController.h"
#include "library/TouchTableView.h"
#include "library/TouchView.h"
#include "ui/BarButtonItem.h"
#include "ui/ImageView.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/PickerView.h"
#include "ui/PickerViewDataSource.h"
#include "ui/TableViewDataSource.h"
#include "ui/TableViewDelegate.h"
#include "ui/TextField.h"
#include "ui/TouchSimulator.h"
#include "ui/Window.h"

using namespace ui;

namespace {

// The tint of the navigation bars in these shots; showCells and both picker shots set it.
const QColor kTint(57, 64, 70);

// A list of folder cells or recording cells, as the folder list and folder contents show them.
class CellList : public ViewController,
                 public TableViewDataSource,
                 public TableViewDelegate,
                 public PLFolderTableViewCellController,
                 public PLRecordingTableViewCellController {
public:
    // Chooses which of two lists the table shows. The recordings below are built in either mode
    // and m_folders has its own initializer, so m_recordings alone decides what the row count and
    // the cells are taken from.
    explicit CellList(bool recordings)
        : m_recordings(recordings)
    {
        setTitle(recordings ? "Work" : "Murmur");
        // Dates count back from the moment of the run, so "Team meeting" is from today and
        // "Interview with Ana" from 20 days ago on whatever day the shots are taken.
        const QDateTime now = QDateTime::currentDateTime();
        const struct {
            const char* title;
            int daysAgo;
            double length;
        } rows[] = { { "Team meeting", 0, 1834.2 }, { "Idea for the garden", 1, 42.5 },
            { "Lecture: acoustics", 3, 3725 }, { "Shopping list", 8, 12.8 },
            { "Interview with Ana", 20, 947 } };
        int recid = 12;
        // The ids count down from 12, so the five rows get 12, 11, 10, 9 and 8 and the newest
        // recording has the highest id.
        for (const auto& r : rows) {
            m_recordingRows.append(PLRecording({ { "recid", QString::number(recid--) }, { "title", r.title },
                { "timestamp", now.addDays(-r.daysAgo) }, { "audio_length", r.length },
                { "folderName", "Work" } }));
        }
    }
    // Null until loadView has run. It is public because the shots reach the rows through it, which
    // they may do only after showCells has returned.
    TouchTableView* table = nullptr;

    int numberOfRowsInSection(TableView*, int) override
    {
        return m_recordings ? static_cast<int>(m_recordingRows.size()) : static_cast<int>(m_folders.size());
    }
    TableViewCell* cellForRowAtIndexPath(TableView* t, const IndexPath& path) override
    {
        if (m_recordings) {
            // The plain cast holds because "RecordingCell" is the identifier of recording cells
            // only; folder cells are queued under "FolderCell". A new kind of cell needs an
            // identifier of its own.
            auto* cell = static_cast<PLRecordingTableViewCell*>(
                t->dequeueReusableCellWithIdentifier("RecordingCell"));
            if (!cell)
                cell = new PLRecordingTableViewCell(QRect(0, 0, 320, 44), "RecordingCell",
                    static_cast<PLRecordingTableViewCellController*>(this));
            // Set outside the branch above, so that a reused cell gives up the content of its
            // former row.
            cell->setContent(m_recordingRows[path.row]);
            cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
            return cell;
        }
        auto* cell = static_cast<PLFolderTableViewCell*>(t->dequeueReusableCellWithIdentifier("FolderCell"));
        if (!cell)
            cell = new PLFolderTableViewCell(
                QRect(0, 0, 320, 50), "FolderCell", static_cast<PLFolderTableViewCellController*>(this));
        cell->setContent(m_folders[path.row]);
        cell->setShowsReorderControl(true);
        cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
        return cell;
    }
    // Row 0 of the folders is the kAllRecordings entry, which gets no delete control. In
    // recordings mode row 0 is an ordinary recording and can be deleted like the rest.
    TableViewCell::EditingStyle editingStyleForRowAtIndexPath(TableView*, const IndexPath& path) override
    {
        return !m_recordings && path.row == 0 ? TableViewCell::EditingStyle::None
                                              : TableViewCell::EditingStyle::Delete;
    }
    // Keeps the first row in its place. The mode is not looked at, so this holds for recordings
    // too.
    bool canMoveRowAtIndexPath(TableView*, const IndexPath& path) override { return path.row != 0; }
    // Readies a recording cell for the delete button. The dynamic cast gives null for a folder
    // cell or a row without a cell, and then nothing happens.
    void willBeginEditingRowAtIndexPath(TableView* t, const IndexPath& path) override
    {
        if (auto* cell = dynamic_cast<PLRecordingTableViewCell*>(t->cellForRowAtIndexPath(path)))
            cell->prepareCellForDeleteButton(true);
    }

    // The cells' controller calls have no library behind them here: edits and view moves are
    // dropped, and folderList and recordingsDataModel give null. Only folderTable answers with a
    // real object, so a shot must not lead a cell into work that needs the others.
    void setCurrentlyActiveTextField(TextField*) override { }
    void setCurrentlyActiveTableViewCell(TableViewCell*) override { }
    TableView* folderTable() override { return table; }
    void setViewMovedUp(bool) override { }
    void setViewMovedDown() override { }
    PLFolderList* folderList() override { return nullptr; }
    PLRecordingsDataModel* recordingsDataModel() override { return nullptr; }
    void updateRecordingTitle(const QString&, const QString&, int) override { }

protected:
    void loadView() override
    {
        auto* v = new QWidget;
        v->resize(320, 416);
        table = new TouchTableView(QRect(0, 0, 320, 416), TableView::Style::Plain, nullptr, v);
        // Matches the 50-point height the folder cells are made with. Recording cells are made 44
        // high and leave the table's own row height as it is.
        if (!m_recordings)
            table->setRowHeight(50);
        table->setDataSource(this);
        table->setDelegate(this);
        setView(v);
    }

private:
    bool m_recordings;
    // The kAllRecordings entry has to stay first, since the editing style and the move check know
    // it only by row 0. The others cover the three folder types: standard, location and keyword.
    FolderList m_folders { makeFolderRecord({ { "name", kAllRecordings }, { "type", "Standard" } }),
        makeFolderRecord({ { "name", "Work" }, { "type", "Standard" } }),
        makeFolderRecord({ { "name", "Near the office" }, { "type", "Smart Location" } }),
        makeFolderRecord({ { "name", "Interviews" }, { "type", "Smart Keyword" } }),
        makeFolderRecord({ { "name", "Lectures" }, { "type", "Standard" } }) };
    QList<PLRecording> m_recordingRows;
};

// Puts the list at the root of a navigation stack and shows the window before returning. The shots
// use screen->table straight away, so the view has to be loaded by then.
CellList* showCells(screenshots::Shot& shot, bool recordings)
{
    auto* screen = new CellList(recordings);
    auto* nav = new NavigationController(screen, shot.owner);
    nav->navigationBar()->setTintColor(kTint);
    // The button is given an empty action and is there for its look; enterEditMode is what changes
    // the mode.
    screen->navigationItem()->setRightBarButtonItem(
        new BarButtonItem(BarButtonItem::SystemItem::Edit, {}, screen));
    shot.window->setRootViewController(nav);
    shot.window->makeKeyAndVisible();
    return screen;
}

// Swaps the Edit button for Done by hand, because no real screen does it here, and turns editing
// on without animation so that the picture shows the finished state.
void enterEditMode(CellList* screen)
{
    screen->navigationItem()->setRightBarButtonItem(
        new BarButtonItem(BarButtonItem::SystemItem::Done, {}, screen));
    screen->table->setEditing(true, false);
}

} // namespace

// Taps row 3, "Interviews". CellList has no handler for a selected row, so the tap opens no other
// screen and the list stays in view.
MURMUR_SCREENSHOT(folderCells, "cells-folder")
{
    CellList* screen = showCells(shot, false);
    TouchSimulator::tap(screen->table->cellForRowAtIndexPath(IndexPath::forRow(3)));
}

// Edit mode comes first and the cell is looked up after it, so the field that gets the focus
// belongs to the cell shown while editing. Row 4 is "Lectures", a standard folder.
MURMUR_SCREENSHOT(folderCellsEditing, "cells-folder-editing")
{
    CellList* screen = showCells(shot, false);
    enterEditMode(screen);
    auto* cell
        = static_cast<PLFolderTableViewCell*>(screen->table->cellForRowAtIndexPath(IndexPath::forRow(4)));
    cell->textField()->becomeFirstResponder();
}

MURMUR_SCREENSHOT(recordingCells, "cells-recording")
{
    CellList* screen = showCells(shot, true);
    TouchSimulator::tap(screen->table->cellForRowAtIndexPath(IndexPath::forRow(1)));
}

MURMUR_SCREENSHOT(recordingCellsEditing, "cells-recording-editing")
{
    enterEditMode(showCells(shot, true));
}

// Drags 130 points to the left, from x 250 to 120, at y 22, the middle of a 44-high cell. The row
// is "Lecture: acoustics", and its editing style is Delete, as for every recording.
MURMUR_SCREENSHOT(recordingCellsSwipe, "cells-recording-swipe")
{
    CellList* screen = showCells(shot, true);
    TouchSimulator::drag(
        screen->table->cellForRowAtIndexPath(IndexPath::forRow(2)), QPoint(250, 22), QPoint(120, 22));
}

namespace {

// A form with fixed texts in the look of the new-folder screen. It keeps no state: the rows are
// worked out from their index path, and the picker laid over it by textCells is not connected to
// it.
class Form : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    int numberOfSectionsInTableView(TableView*) override { return 2; }
    int numberOfRowsInSection(TableView*, int section) override { return section == 0 ? 2 : 1; }
    TableViewCell* cellForRowAtIndexPath(TableView*, const IndexPath& path) override
    {
        // Made anew for each request, without an identifier, so no cell has to be cleared of
        // another row's title or placeholder.
        auto* cell = new KTWTextTableCell(QRect(0, 0, 300, 50), nullptr);
        static const char* titles[] = { "Folder Name", "Folder Type", "Keyword List" };
        static const char* values[] = { "Interviews", "Smart Keyword", "" };
        // Turns section and row into one index for both arrays: section 0 gives 0 and 1, and the
        // single row of section 1 gives 2, the keyword list.
        const int i = path.section == 0 ? path.row : 2;
        cell->setTitle(titles[i]);
        cell->setValue(values[i]);
        if (i == 2)
            cell->textField()->setPlaceholderText("Space-seperated list");
        return cell;
    }
    // loadView puts the table in edit mode, so this and the method below keep delete controls and
    // the editing indent out of the form.
    TableViewCell::EditingStyle editingStyleForRowAtIndexPath(TableView*, const IndexPath&) override
    {
        return TableViewCell::EditingStyle::None;
    }
    bool shouldIndentWhileEditingRowAtIndexPath(TableView*, const IndexPath&) override { return false; }

protected:
    void loadView() override
    {
        auto* v = new QWidget;
        v->resize(320, 416);
        // Created before the table, so it lies beneath it; the table's transparent background lets
        // it show through.
        auto* background = new ImageView("library_background.png", v);
        background->setGeometry(0, 0, 320, 416);
        auto* table = new TableView(TableView::Style::Grouped, v);
        table->setGeometry(0, 0, 320, 416);
        table->setBackgroundColor(Qt::transparent);
        table->setRowHeight(50);
        table->setDataSource(this);
        table->setDelegate(this);
        table->setEditing(true, false);
        setView(v);
    }
};

// Serves one picker as data source, delegate and toolbar delegate. pickerDone does nothing, so the
// picker would stay open.
struct FolderNames : PickerViewDataSource, PickerViewDelegate, PLFolderPickerDelegate {
    int numberOfComponentsInPickerView(PickerView*) override { return 1; }
    // Has to equal the number of names below, because titleForRow uses the row as an index without
    // checking it.
    int numberOfRowsInComponent(PickerView*, int) override { return 4; }
    QString titleForRow(PickerView*, int row, int) override
    {
        static const char* names[] = { "All Recordings", "Work", "Lectures", "Ideas" };
        return names[row];
    }
    double widthForComponent(PickerView*, int) override { return 300; }
    void pickerDone(BarButtonItem*) override { }
};

// The folder types as picker rows. The count of 3 and the array must change together, and
// textCells relies on row 2 being "Smart Keyword".
struct FolderTypes : PickerViewDataSource, PickerViewDelegate {
    int numberOfComponentsInPickerView(PickerView*) override { return 1; }
    int numberOfRowsInComponent(PickerView*, int) override { return 3; }
    QString titleForRow(PickerView*, int row, int) override
    {
        static const char* types[] = { "Standard", "Smart Location", "Smart Keyword" };
        return types[row];
    }
    double widthForComponent(PickerView*, int) override { return 200; }
};

} // namespace

MURMUR_SCREENSHOT(textCells, "cells-text-form-picker")
{
    auto* form = new Form;
    form->setTitle("New Folder");
    form->navigationItem()->setLeftBarButtonItem(
        new BarButtonItem("Cancel", BarButtonItem::Style::Bordered, {}, form));
    form->navigationItem()->setRightBarButtonItem(
        new BarButtonItem("Save", BarButtonItem::Style::Bordered, {}, form));
    auto* nav = new NavigationController(form, shot.owner);
    nav->navigationBar()->setTintColor(kTint);
    shot.window->setRootViewController(nav);
    shot.window->makeKeyAndVisible();
    // Static because the picker is given a bare pointer and is still on screen after this function
    // has returned, when the picture is taken.
    static FolderTypes types;
    // Starts at 200 and is 216 high, so it ends at 416, the bottom edge of the form's view, and
    // covers the lower part of the form.
    auto* picker = new PLFolderPicker(QRect(0, 200, 320, 216), false, nullptr, form->view());
    picker->pickerView()->setAccessibleName("Folder Type");
    picker->pickerView()->setDataSource(&types);
    picker->pickerView()->setDelegate(&types);
    // Row 2 is "Smart Keyword", the same value the form shows for its folder type. Nothing links
    // the two, so they have to be kept equal by hand.
    picker->pickerView()->selectRow(2, 0, false);
    picker->show();
}

MURMUR_SCREENSHOT(folderPicker, "cells-folder-picker-toolbar")
{
    // Static for the same reason as the types in textCells: the picker keeps using it after the
    // return.
    static FolderNames names;
    auto* screen = new ViewController(shot.owner);
    screen->setTitle("New Recording");
    auto* nav = new NavigationController(screen, shot.owner);
    nav->navigationBar()->setTintColor(kTint);
    // Added to the view before the picker, so that the picker lies on top of it.
    auto* background = new TouchView(QRect(0, 0, 320, 416), nullptr, screen->view());
    auto* image = new ImageView("Brushed-Background.png", background);
    image->move(0, 0);
    // The top is 416 - 260 = 156, which puts the lower edge at the bottom of the 416-high view.
    auto* picker = new PLFolderPicker(QRect(0, 416 - 260, 320, 260), true, &names, screen->view());
    picker->pickerView()->setDataSource(&names);
    picker->pickerView()->setDelegate(&names);
    // The picker was built before it had a data source, so it is reloaded once the source is set,
    // and only then is row 1, "Work", selected.
    picker->reloadMyView();
    picker->pickerView()->selectRow(1, 0, false);
    shot.window->setRootViewController(nav);
    shot.window->makeKeyAndVisible();
}
