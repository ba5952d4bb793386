// The library's screens in each of their states.
#include "Screenshots.h"

#include "app/LibrarySetup.h"
#include "library/KTWTextTableCell.h"
#include "library/PLFolderContentsViewController.h"
#include "library/PLFolderPicker.h"
#include "library/PLFolderViewController.h"
#include "library/PLLibraryContext.h"
#include "library/PLMoveFolderViewController.h"
#include "library/PLNewFolderViewController.h"
#include "library/PLRecordingTableViewCell.h"
#include "platform/UserDefaults.h"
#include "recording/RecordingRowWriter.h"
#include "storage/PLFolderList.h"
#include "storage/PLRecordingsDataModel.h"
#include "ui/NavigationController.h"
#include "ui/PickerView.h"
#include "ui/SearchBar.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/TouchSimulator.h"
#include "ui/Window.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocale>

#include <memory>

namespace {

// Recordings of the last weeks, some filed in "Work", stored as the new-recording screen stores them.
void storeRecordings()
{
    // Ages are minutes back from the time of the run: 60 * 26 is 26 hours and 60 * 24 * 41 is 41
    // days. The rows are listed newest first.
    const QDateTime now = QDateTime::currentDateTime();
    const struct {
        const char* title;
        const char* folder;
        int minutesAgo;
        double length;
    } rows[] = { { "Team meeting", "Work", 30, 1834.2 }, { "Idea for the garden", "", 200, 42.5 },
        { "Call with Dr. Müller", "Work", 60 * 26, 947 }, { "Lecture: acoustics", "", 60 * 24 * 3, 3725 },
        { "Budget review", "Work", 60 * 24 * 8, 615.4 }, { "Shopping list", "", 60 * 24 * 12, 12.8 },
        { "Interview with Ana", "Work", 60 * 24 * 20, 2290 }, { "Song idea", "", 60 * 24 * 41, 8.1 } };
    // Oldest first, so that the ids grow with the dates.
    for (int i = int(std::size(rows)) - 1; i >= 0; --i) {
        // The first row stored is the last of the array, "Song idea", and "Team meeting" comes
        // last. An empty folder name leaves a recording unfiled.
        RecordingRowWriter::Row row;
        row.title = QString::fromUtf8(rows[i].title);
        row.folder = QString::fromUtf8(rows[i].folder);
        // Minutes become seconds, negative to go back in time: 30 minutes are -1800 seconds.
        row.date = now.addSecs(-60 * rows[i].minutesAgo);
        row.audioLength = rows[i].length;
        RecordingRowWriter::insert(row, "%d %s");
    }
}

// The shared objects of a run, in the shot's home folder. The screens it is given go first.
class ShotContext : public QObject, public PLLibraryContext {
public:
    // The order matters. The directories and the database have to exist before rows are inserted,
    // and the rows and the folder setting have to be in place before the folder list and the data
    // model are created, so that both start from this shot's data.
    ShotContext(const QVariantList& folders, QObject* owner, bool withRecordings = false)
        : QObject(owner)
    {
        LibrarySetup::createFileDirectoryPaths();
        LibrarySetup::createDBInstanceForFirstRun();
        if (withRecordings)
            storeRecordings();
        UserDefaults::standardUserDefaults().setObject(folders, QStringLiteral("folders"));
        m_folders = std::make_unique<PLFolderList>();
        m_store = std::make_unique<PLRecordingsDataModel>();
    }
    // Deletes the screens while m_folders and m_store still exist. The QObject destructor would
    // delete the children as well, but only after the members are gone, and the screens hold a
    // reference to this context.
    ~ShotContext() override { qDeleteAll(children()); }

    PLFolderList& folderList() override { return *m_folders; }
    PLRecordingsDataModel& recordingsDataModel() override { return *m_store; }
    QGeoCoordinate currentLocation() const override { return location; }
    // The current folder and recording are not kept, as no shot reads them back. The search text
    // below is kept, so a screen finds again what it has set.
    void setCurrentFolder(const QString&) override { }
    void setRecordingRecid(const QString&) override { }
    QString allRecordsSearchString() const override { return m_allRecordsText; }
    void setAllRecordsSearchString(const QString& text) override { m_allRecordsText = text; }
    // The factories give null, so a shot builds for itself any screen it needs beyond the first,
    // as showContents and moveFolder do.
    ui::ViewController* makeNewRecordingScreen(bool) override { return nullptr; }
    ui::ViewController* makeFolderContentsScreen(const FolderRecord&) override { return nullptr; }
    ui::ViewController* makeRecordingDetailScreen(const PLRecording&) override { return nullptr; }
    ui::ViewController* makeSyncScreen() override { return nullptr; }

    // A fixed, valid position. It is public so that showFolderList can replace it with an invalid
    // one before any screen asks for it.
    QGeoCoordinate location { 52.520008, 13.404954 };

private:
    std::unique_ptr<PLFolderList> m_folders;
    std::unique_ptr<PLRecordingsDataModel> m_store;
    QString m_allRecordsText;
};

// A region for one shot; the one before comes back with the shot's owner.
class DefaultLocale : public QObject {
public:
    DefaultLocale(const QLocale& locale, QObject* owner)
        : QObject(owner)
    {
        QLocale::setDefault(locale);
    }
    // Runs when the shot's owner deletes its children, so the region lasts as long as the shot and
    // does not reach the next one.
    ~DefaultLocale() override { QLocale::setDefault(m_saved); }

private:
    // Has no initializer on purpose: a default-made QLocale takes the default of that moment, and
    // members are made before the constructor's body sets the new one. So this holds the earlier
    // region.
    const QLocale m_saved;
};

QVariantMap folder(const char* name, const char* type = "Standard")
{
    return { { "name", name }, { "type", type } };
}

// "Work" is the folder that storeRecordings files into, that showContents opens by default and
// that the "already exists" refusal collides with. Renaming it here means changing those too.
const QVariantList kFolders { folder("Work"), folder("Lectures"), folder("Near home", "Smart Location"),
    folder("Interviews", "Smart Keyword"), folder("Ideas") };

// Shows the folder list as the root screen. With located false the position becomes an invalid
// coordinate before the screen is created, so the screen never sees the fixed one.
PLFolderViewController* showFolderList(
    screenshots::Shot& shot, const QVariantList& folders = kFolders, bool located = true)
{
    auto* context = new ShotContext(folders, shot.owner);
    if (!located)
        context->location = QGeoCoordinate();
    auto* screen = new PLFolderViewController(*context);
    // The navigation controller is a child of the context, not of the shot's owner, so that the
    // context's destructor removes the screens before the objects they use.
    shot.window->setRootViewController(new ui::NavigationController(screen, context));
    shot.window->makeKeyAndVisible();
    return screen;
}

// Opens the screen through the list's own addFolder. The casts rely on that presenting, at once, a
// navigation controller with the new-folder screen on top.
PLNewFolderViewController* showNewFolder(screenshots::Shot& shot, bool located = true)
{
    PLFolderViewController* list = showFolderList(shot, kFolders, located);
    list->addFolder();
    auto* navigation = static_cast<ui::NavigationController*>(list->modalViewController());
    return static_cast<PLNewFolderViewController*>(navigation->topViewController());
}

// Selecting a row from code moves the wheel only, so the screen is told by a direct call, as it
// would be after a turn by hand. The row is one of the constants below.
void chooseType(PLNewFolderViewController* screen, int row)
{
    ui::PickerView* picker = screen->folderPicker()->pickerView();
    picker->selectRow(row, 0, false);
    screen->didSelectRow(picker, row, 0);
}

// Sets wheel 0 and then wheel 1, telling the screen after each. The values are row numbers, not
// distances, so what they stand for depends on the rows the screen offers.
void chooseRadius(PLNewFolderViewController* screen, int large, int small)
{
    ui::PickerView* picker = screen->radiusPicker()->pickerView();
    picker->selectRow(large, 0, false);
    screen->didSelectRow(picker, large, 0);
    picker->selectRow(small, 1, false);
    screen->didSelectRow(picker, small, 1);
}

// Calls the screen's selection handler directly, without a simulated touch. Section comes first
// here, while IndexPath::forRow wants the row first: tapRow(screen, 1, 0) becomes forRow(0, 1).
void tapRow(PLNewFolderViewController* screen, int section, int row)
{
    screen->didSelectRowAtIndexPath(screen->settingsTable(), ui::IndexPath::forRow(row, section));
}

// Row numbers for chooseType, also used as Refusal::type. They have to follow the order of the
// rows in the screen's type picker.
constexpr int kStandard = 0;
constexpr int kLocation = 1;
constexpr int kKeyword = 2;

} // namespace

MURMUR_SCREENSHOT(folderList, "folder-list")
{
    showFolderList(shot);
}

MURMUR_SCREENSHOT(folderListEdit, "folder-list-edit")
{
    showFolderList(shot)->edit();
}

// Calls commitEditingStyle in place of a tap on the row's delete button, so no touch has to be
// simulated. It is the request to delete that brings up the sheet; nothing here answers it.
MURMUR_SCREENSHOT(folderListDeleteSheet, "folder-list-delete-sheet")
{
    PLFolderViewController* screen = showFolderList(shot);
    screen->edit();
    screen->commitEditingStyle(
        screen->folderTable(), ui::TableViewCell::EditingStyle::Delete, ui::IndexPath::forRow(1));
}

// The braces pass an empty list, not the default kFolders. The alert comes from asking to edit
// when there are no folders.
MURMUR_SCREENSHOT(folderListNoFolders, "folder-list-alert-no-folders")
{
    showFolderList(shot, {})->edit();
}

MURMUR_SCREENSHOT(newFolderStandard, "new-folder-standard")
{
    showNewFolder(shot)->nameCell()->setValue("Lectures");
}

// The tap opens the picker on the type row, and the choice is made while it is open, so the
// picture has both the picker and the changed form.
MURMUR_SCREENSHOT(newFolderTypePicker, "new-folder-type-picker")
{
    PLNewFolderViewController* screen = showNewFolder(shot);
    tapRow(screen, 0, 1);
    chooseType(screen, kLocation);
}

MURMUR_SCREENSHOT(newFolderLocation, "new-folder-location")
{
    PLNewFolderViewController* screen = showNewFolder(shot);
    screen->nameCell()->setValue("Office");
    chooseType(screen, kLocation);
    chooseRadius(screen, 2, 2);
}

// Sets no region of its own, so the run's default one has to be metric for the picture to match
// its name.
MURMUR_SCREENSHOT(newFolderRadiusPicker, "new-folder-radius-picker-metric")
{
    PLNewFolderViewController* screen = showNewFolder(shot);
    chooseType(screen, kLocation);
    tapRow(screen, 1, 0);
    chooseRadius(screen, 2, 2);
}

MURMUR_SCREENSHOT(newFolderRadiusPickerImperial, "new-folder-radius-picker-imperial")
{
    // Has to come before the screen is created, so that the region is already in force when the
    // screen reads it. The shot's owner deletes the object, which brings the old region back.
    new DefaultLocale(QLocale(QLocale::English, QLocale::UnitedStates), shot.owner);
    PLNewFolderViewController* screen = showNewFolder(shot);
    chooseType(screen, kLocation);
    tapRow(screen, 1, 0);
    chooseRadius(screen, 3, 2);
}

MURMUR_SCREENSHOT(newFolderKeyword, "new-folder-keyword")
{
    PLNewFolderViewController* screen = showNewFolder(shot);
    screen->nameCell()->setValue("News");
    chooseType(screen, kKeyword);
    // The radius cell also serves as the keyword cell once the keyword type is chosen, so the type
    // has to be set before the text.
    screen->radiusCell()->setValue("news sport");
}

namespace {

// Each refusal of Save, with what was typed to cause it.
struct Refusal {
    const char* shot;
    const char* name;
    // One of kStandard, kLocation and kKeyword.
    int type;
    // Typed in only when the type is kKeyword; ignored for the other types.
    const char* keywords;
    // False takes the position away, so that a location folder has nothing to be centred on.
    bool located;
};

// The values test how names and keywords are compared: "work" differs from the stored "Work" only
// in case, and the keyword text of two spaces holds no word.
const Refusal kRefusals[] = {
    { "new-folder-alert-empty-name", "", kStandard, "", true },
    { "new-folder-alert-exists", "work", kStandard, "", true },
    { "new-folder-alert-reserved", "All recordings", kStandard, "", true },
    { "new-folder-alert-no-location", "Office", kLocation, "", false },
    { "new-folder-alert-no-keyword", "News", kKeyword, "  ", true },
};

// Runs while the program's static objects are set up, which registers one shot for each entry; the
// bool exists only to make that happen. The lambda copies the entry, so it does not depend on the
// loop variable when it runs later.
const bool kRefusalsRegistered = [] {
    for (const Refusal& refusal : kRefusals) {
        screenshots::add(QString::fromUtf8(refusal.shot), [refusal](screenshots::Shot& shot) {
            PLNewFolderViewController* screen = showNewFolder(shot, refusal.located);
            screen->nameCell()->setValue(refusal.name);
            // The form is left as it opens for a standard folder. Otherwise the type is chosen
            // first, because the keyword text goes into a cell whose meaning depends on it.
            if (refusal.type != kStandard)
                chooseType(screen, refusal.type);
            if (refusal.type == kKeyword)
                screen->radiusCell()->setValue(refusal.keywords);
            screen->save();
        });
    }
    return true;
}();

} // namespace

namespace {

// A folder's contents pushed over the folder list, as a tap on its row opens it.
PLFolderContentsViewController* showContents(
    screenshots::Shot& shot, const QString& name = QStringLiteral("Work"), bool withRecordings = true)
{
    auto* context = new ShotContext(kFolders, shot.owner, withRecordings);
    auto* list = new PLFolderViewController(*context);
    auto* navigation = new ui::NavigationController(list, context);
    shot.window->setRootViewController(navigation);
    shot.window->makeKeyAndVisible();
    auto* screen = new PLFolderContentsViewController(*context);
    // kAllRecordings is not among the stored folders, so its record is made here and not looked
    // up. The details are set before the push, so the screen knows its folder when it is first
    // shown.
    screen->setFolderDetails(
        name == kAllRecordings ? makeAllRecordingsRecord() : context->folderList().folderNamed(name));
    navigation->pushViewController(screen, false);
    return screen;
}

// Types into the search bar and waits for the answer read in the background.
void search(PLFolderContentsViewController* screen, const QString& text, int expectedRows)
{
    ui::TextField* field = screen->searchBar()->textField();
    // Setting the text from code does not count as typing, so the signal that starts the search is
    // sent by hand.
    field->setText(text);
    Q_EMIT field->textEdited(text);
    // The wait ends when the row count matches, or after five seconds with whatever is there,
    // without an error. The expected count has to differ from the count before the search, or the
    // loop ends before the answer is in. Running the event loop is what lets that answer arrive.
    const QDeadlineTimer deadline(5000);
    while (screen->folderContents().size() != expectedRows && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

MURMUR_SCREENSHOT(folderContents, "folder-contents")
{
    showContents(shot);
}

MURMUR_SCREENSHOT(folderContentsAll, "folder-contents-all-recordings")
{
    showContents(shot, kAllRecordings);
}

MURMUR_SCREENSHOT(folderContentsEdit, "folder-contents-edit")
{
    showContents(shot)->edit();
}

// Row 1 is "Call with Dr. Müller", the second newest recording in "Work". The field gets the focus
// first and the text afterwards, as in a rename that is not finished yet.
MURMUR_SCREENSHOT(folderContentsRename, "folder-contents-rename")
{
    PLFolderContentsViewController* screen = showContents(shot);
    screen->edit();
    auto* cell = static_cast<PLRecordingTableViewCell*>(
        screen->folderTable()->cellForRowAtIndexPath(ui::IndexPath::forRow(1)));
    cell->textField()->becomeFirstResponder();
    cell->textField()->setText("Call with Dr. Müller, 2nd");
}

// Of the eight stored titles two contain the word, "Idea for the garden" and "Song idea", so the
// wait is for the list to shrink from 8 rows to 2. A new title with "idea" in it changes that
// number.
MURMUR_SCREENSHOT(folderContentsSearch, "folder-contents-search")
{
    search(showContents(shot, kAllRecordings), "idea", 2);
}

// A drag of 100 points to the left across row 1, with the table not in edit mode.
MURMUR_SCREENSHOT(folderContentsSwipe, "folder-contents-swipe-delete")
{
    PLFolderContentsViewController* screen = showContents(shot);
    ui::TableViewCell* cell = screen->folderTable()->cellForRowAtIndexPath(ui::IndexPath::forRow(1));
    ui::TouchSimulator::drag(cell, QPoint(250, 22), QPoint(150, 22));
}

MURMUR_SCREENSHOT(folderContentsEmpty, "folder-contents-empty")
{
    showContents(shot, QStringLiteral("Lectures"), false);
}

MURMUR_SCREENSHOT(moveFolder, "move-folder")
{
    // As the recording's screen presents it, in a stack of its own.
    auto* context = new ShotContext(kFolders, shot.owner, true);
    // An empty screen to present from. It is in the window and visible before the modal one is put
    // over it.
    auto* presenter = new ui::ViewController;
    shot.window->setRootViewController(new ui::NavigationController(presenter, context));
    shot.window->makeKeyAndVisible();
    // The third of the eight stored recordings. With fewer than three, value would give an empty
    // recording and not fail.
    const PLRecording recording = context->recordingsDataModel().recordingList().value(2);
    presenter->presentModalViewController(
        new ui::NavigationController(new PLMoveFolderViewController(*context, recording)), false);
}
