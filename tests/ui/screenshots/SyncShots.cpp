// The sync screens in each of their states: the computers list (empty, with computers, syncing,
// editing, without an address), the pairing screen, and the sync screen's alerts.
#include "Screenshots.h"

#include "app/LibrarySetup.h"
#include "storage/PLFolderList.h"
#include "storage/PLRecordingsDataModel.h"
#include "sync/KTWSyncAddLibraryController.h"
#include "sync/KTWSyncNavigationController.h"
#include "sync/PLSyncContext.h"
#include "sync/PLSyncViewController.h"
#include "sync/SyncLibraries.h"
#include "ui/TableView.h"
#include "ui/TouchSimulator.h"
#include "ui/Window.h"

#include <QAbstractButton>

#include <memory>

namespace {

// Gives the sync screens a folder list and a recordings model of their own, made in the shot's
// home folder. It is a child of shot.owner, so render() deletes it, with everything parented to
// it, when it resets the owner.
class SyncShotContext : public QObject, public PLSyncContext {
public:
    explicit SyncShotContext(QObject* owner)
        : QObject(owner)
    {
        LibrarySetup::createFileDirectoryPaths();
        LibrarySetup::createDBInstanceForFirstRun();
        m_folders = std::make_unique<PLFolderList>();
        m_store = std::make_unique<PLRecordingsDataModel>();
    }
    // The screens it was given go first.
    ~SyncShotContext() override { qDeleteAll(children()); }

    PLFolderList& folderList() override { return *m_folders; }
    PLRecordingsDataModel& recordingsDataModel() override { return *m_store; }

private:
    // ~QObject would delete the children only after these members are gone, so the destructor
    // deletes the children itself while both stores still exist.
    std::unique_ptr<PLFolderList> m_folders;
    std::unique_ptr<PLRecordingsDataModel> m_store;
};

QVariantMap computer(const char* uuid, const char* name)
{
    return { { "UUID", uuid }, { "libraryName", name }, { "passcode", "1234" } };
}

// Other shots count on this order and size: "u2" is the one shown syncing, row 1 is the one tapped
// for deletion, and showPairing() selects the row after the last.
const QVariantList kComputers { computer("u1", "Studio iMac"), computer("u2", "Anna's MacBook"),
    computer("u3", "Office") };

struct SyncScreen {
    KTWSyncNavigationController* sync;
    PLSyncViewController* list;
};

// The sync screen presented over a plain screen, as the folder list presents it. `withAddress`
// false shows the screen of a device without a network address.
SyncScreen showSync(
    screenshots::Shot& shot, const QVariantList& computers = kComputers, bool withAddress = true)
{
    // The list controller is never handed the computers, so they are stored before it is made.
    SyncLibraries::store(computers);
    auto* context = new SyncShotContext(shot.owner);
    // A child of the context, so it is deleted while the stores are still alive.
    auto* presenter = new ui::ViewController(context);
    shot.window->setRootViewController(presenter);
    shot.window->makeKeyAndVisible();
    auto* list = new PLSyncViewController;
    auto* sync = new KTWSyncNavigationController(list, *context);
    // Done before presenting, so the screen comes up without an address from the start.
    if (!withAddress)
        list->setBrowserPort(0);
    presenter->presentModalViewController(sync, false);
    return { sync, list };
}

// Opens the pairing screen by selecting the row just past the computers: with three stored, that
// is row 3 of section 0. The screen that is then on top of the sync navigation is returned, or
// null if it is of another class.
KTWSyncAddLibraryController* showPairing(screenshots::Shot& shot)
{
    SyncScreen screen = showSync(shot);
    ui::TableView* table = screen.list->associatedComputers();
    screen.list->didSelectRowAtIndexPath(table, ui::IndexPath::forRow(int(kComputers.size()), 0));
    return qobject_cast<KTWSyncAddLibraryController*>(screen.sync->topViewController());
}

} // namespace

// SyncAddressCodeTest looks up this name and "sync-computers", and expects to find exactly these
// two.
MURMUR_SCREENSHOT(syncComputersEmpty, "sync-computers-empty")
{
    showSync(shot, {});
}

MURMUR_SCREENSHOT(syncComputers, "sync-computers")
{
    showSync(shot);
}

MURMUR_SCREENSHOT(syncComputersSyncing, "sync-computers-syncing")
{
    SyncScreen screen = showSync(shot);
    screen.sync->setNavigationBarUserInteractionEnabled(false);
    // Only the look of a running sync is set here; the UUID has to be one from kComputers for a
    // row to match it.
    screen.sync->setSyncingUUID("u2");
}

MURMUR_SCREENSHOT(syncComputersEdit, "sync-computers-edit")
{
    showSync(shot).list->edit();
}

MURMUR_SCREENSHOT(syncComputersDelete, "sync-computers-delete")
{
    SyncScreen screen = showSync(shot);
    screen.list->edit();
    ui::TableViewCell* cell
        = screen.list->associatedComputers()->cellForRowAtIndexPath(ui::IndexPath::forRow(1, 0));
    ui::TouchSimulator::tap(cell->editingControl());
}

MURMUR_SCREENSHOT(syncComputersNoAddress, "sync-computers-no-address")
{
    showSync(shot, kComputers, false);
}

MURMUR_SCREENSHOT(syncAddComputer, "sync-add-computer")
{
    showPairing(shot);
}

MURMUR_SCREENSHOT(syncPasscodeWithdrawn, "sync-add-computer-withdrawn")
{
    showPairing(shot)->showPasscodeWithdrawn();
}

namespace {

const struct {
    const char* shot;
    const char* title;
} kAlerts[] = {
    { "sync-alert-failed-creating-server", "Failed creating server" },
    { "sync-alert-failed-advertising-server", "Failed advertising server" },
    { "sync-alert-failed-reading", "Failed reading data from peer" },
    { "sync-alert-failed-sending", "Failed sending data to peer" },
};

// Registers one shot for each row of kAlerts, since MURMUR_SCREENSHOT needs a literal name and a
// function for each. The title is captured by value because the factory runs long after this loop
// has ended.
[[maybe_unused]] const bool kAlertsRegistered = [] {
    for (const auto& alert : kAlerts) {
        const QString title = QString::fromLatin1(alert.title);
        screenshots::add(QString::fromLatin1(alert.shot),
            [title](screenshots::Shot& shot) { showSync(shot).sync->showAlert(title); });
    }
    return true;
}();

} // namespace
