// The sync screens as a person meets them, with a desktop peer on the real control socket: the
// computers list, pairing with the passcode on screen, the sync that locks the screen, forgetting
// a computer, and what closing the screen takes with it.
#include "sync/KTWSyncAddLibraryController.h"
#include "sync/KTWSyncNavigationController.h"
#include "sync/PLSyncContext.h"
#include "sync/PLSyncViewController.h"
#include "sync/SyncControlProtocol.h"
#include "sync/SyncLibraries.h"

#include "platform/Device.h"
#include "platform/NetService.h"
#include "platform/UserDefaults.h"
#include "storage/PLFolderList.h"
#include "storage/PLRecordingsDataModel.h"
#include "ui/ActivityIndicator.h"
#include "ui/AlertView.h"
#include "ui/Animation.h"
#include "ui/BarButton.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/TableView.h"
#include "ui/TouchSimulator.h"
#include "ui/Window.h"

#include "DescriptorsUsedUp.h"
#include "DesktopPeer.h"
#include "LogCapture.h"
#include "TempHome.h"
#include "TestLibrary.h"
#include "TestSyncContext.h"

#include <QAbstractButton>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A computer in the form in which SyncLibraries loads and stores it. The passcode is text, so
// "0042" and "7" both stay as written.
QVariantMap computer(const QString& uuid, const QString& name, const QString& passcode)
{
    return { { "UUID", uuid }, { "libraryName", name }, { "passcode", passcode } };
}

// The folder list's part: a screen in a phone window that presents the sync screen modally.
class SyncScreens : public ::testing::Test {
protected:
    // With instant animations a tap has its result at once, and the tests can check the screen in
    // the next line.
    SyncScreens()
    {
        ui::Animation::setInstant(true);
        window.setRootViewController(presenter);
        window.makeKeyAndVisible();
    }
    // Alerts still showing would be found by the next test through the static visible(). Objects
    // waiting for deleteLater() are deleted here, while the library and the context, which are
    // members, still exist.
    ~SyncScreens() override
    {
        for (ui::AlertView* alert : ui::AlertView::visible())
            alert->tapButtonAtIndex(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A test that needs rows or known computers stores them before this call, because the store
    // and the screens are built here.
    void open()
    {
        context.folders = std::make_unique<PLFolderList>();
        context.store = std::make_unique<PLRecordingsDataModel>();
        list = new PLSyncViewController;
        sync = new KTWSyncNavigationController(list, context);
        presenter->presentModalViewController(sync, true);
        deviceId = Device::uniqueIdentifier().toUtf8();
        peer.setDeviceId(deviceId);
    }
    // A failed ASSERT leaves just this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop as well.
    void connectPeer(DesktopPeer& desktop)
    {
        desktop.setDeviceId(deviceId);
        ASSERT_TRUE(desktop.connectTo("127.0.0.1", sync->protocol().server().port()));
    }

    // Includes the "Add Computer..." row, so an empty list still gives one text.
    QStringList rowTexts()
    {
        QStringList texts;
        ui::TableView* table = list->associatedComputers();
        for (int row = 0; row < table->numberOfRowsInSection(0); ++row)
            texts.append(table->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0))->textLabel()->text());
        return texts;
    }
    // The rows whose spinner spins.
    QList<int> spinningRows()
    {
        QList<int> rows;
        ui::TableView* table = list->associatedComputers();
        for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
            // The cast gives null for a row without an accessory view or with one of another kind,
            // and such a row counts as not spinning.
            auto* spinner = qobject_cast<ui::ActivityIndicator*>(
                table->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0))->accessoryView());
            if (spinner && spinner->isAnimating())
                rows.append(row);
        }
        return rows;
    }
    void tapRow(int row)
    {
        ui::TouchSimulator::tap(
            list->associatedComputers()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
    }
    // The row for adding comes right after the computers, so its index is their number: with two
    // computers, row 2. Gives null when the tap opened no pairing screen, which callers must
    // check.
    KTWSyncAddLibraryController* addComputer()
    {
        tapRow(list->associatedComputersData().size());
        return qobject_cast<KTWSyncAddLibraryController*>(sync->topViewController());
    }
    // Reads the four labels as a person would; a passcode that no longer counts reads "----".
    static QString shownPasscode(KTWSyncAddLibraryController* pairing)
    {
        QString digits;
        for (int i = 0; i < 4; ++i)
            digits += pairing->passcodeDigitLabel(i)->text();
        return digits;
    }
    void tapBar(ui::BarButton* button) { ui::TouchSimulator::tap(button); }

    TempHome home;
    LogCapture log;
    TestLibrary library;
    TestSyncContext context;
    ui::Window window;
    ui::ViewController* presenter = new ui::ViewController;
    PLSyncViewController* list = nullptr;
    // Turns null when the controller is deleted, which is how a test can tell that the closed
    // screen is really gone.
    QPointer<KTWSyncNavigationController> sync;
    DesktopPeer peer;
    QByteArray deviceId;
};

// Follows one pairing from start to end: refused without a pairing screen, refused with a replaced
// passcode, accepted with the one now shown, then stored.
TEST_F(SyncScreens, PairingWithThePasscodeOnScreenAddsTheComputer)
{
    open();
    EXPECT_EQ(list->title(), "Sync Recordings");
    EXPECT_EQ(rowTexts(), QStringList { "Add Computer..." });
    list->edit(); // nothing to edit
    EXPECT_FALSE(list->associatedComputers()->isEditing());
    EXPECT_TRUE(list->explanationLabel()->text().contains(MURMUR_WEBSITE));

    ASSERT_NO_FATAL_FAILURE(connectPeer(peer));
    // Before any pairing screen, no passcode pairs.
    EXPECT_EQ(peer.auth("0000", "u1", "Desk"), "NOK:AUTH:speakerbox:");

    KTWSyncAddLibraryController* first = addComputer();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->title(), "Add Computer");
    EXPECT_EQ(sync->navigationBar()->backButton()->text(), "Sync");
    const QString firstCode = shownPasscode(first);
    ASSERT_EQ(firstCode, first->passcodeString());
    // The number is padded to four digits, so 42 shows as "0042".
    EXPECT_EQ(firstCode, QStringLiteral("%1").arg(sync->passcode(), 4, 10, QChar('0')));
    // Zero would show as "0000", the passcode that was refused before a pairing screen was open.
    EXPECT_NE(sync->passcode(), 0);

    // A second visit replaces the first passcode.
    tapBar(sync->navigationBar()->backButton());
    ASSERT_EQ(sync->topViewController(), list);
    KTWSyncAddLibraryController* second = addComputer();
    ASSERT_TRUE(second);
    const QString code = shownPasscode(second);
    // Two visits may happen to bring the same passcode; then the first one is valid again and
    // there is nothing to refuse.
    if (code != firstCode) {
        EXPECT_EQ(peer.auth(firstCode, "u1", "Desk"), "NOK:AUTH:speakerbox:");
    }

    // The name is cut at its colon, the character that also separates the fields of a message, so
    // "Office:Mac" is listed and stored as "Office".
    EXPECT_EQ(peer.auth(code, "u1", "Office:Mac"), "AOK:AUTH:speakerbox:" + deviceId);
    // The wait runs the event loop, in which the pairing screen gives way to the list.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sync->topViewController() == list; }));
    EXPECT_EQ(rowTexts(), (QStringList { "Office", "Add Computer..." }));
    UserDefaults::resetStandardUserDefaults();
    EXPECT_EQ(SyncLibraries::load(), (QVariantList { computer("u1", "Office", code) }));
}

TEST_F(SyncScreens, FiveWrongPasscodesAreToldOnThePairingScreen)
{
    open();
    ASSERT_NO_FATAL_FAILURE(connectPeer(peer));
    KTWSyncAddLibraryController* pairing = addComputer();
    ASSERT_TRUE(pairing);
    const QString code = shownPasscode(pairing);
    // Picks a code that is sure to be wrong: "0001", or "0002" should the real one be "0001".
    const QString wrong = code == "0001" ? "0002" : "0001";
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(peer.auth(wrong, "u1", "Desk"), "NOK:AUTH:speakerbox:");
    // The fifth failure voids the passcode: the digits turn to dashes, and the correct code is
    // refused below too.
    EXPECT_EQ(shownPasscode(pairing), "----");
    EXPECT_TRUE(
        pairing->instructionsLabel()->text().startsWith("This passcode was entered wrongly too many times"));
    EXPECT_EQ(peer.auth(code, "u1", "Desk"), "NOK:AUTH:speakerbox:");

    // A new pairing screen offers a passcode that pairs, also once the list is back on top.
    tapBar(sync->navigationBar()->backButton());
    pairing = addComputer();
    ASSERT_TRUE(pairing);
    const QString fresh = pairing->passcodeString();
    tapBar(sync->navigationBar()->backButton());
    // Going back does not void the passcode, so a computer may still pair with it while the list
    // is on top.
    EXPECT_EQ(peer.auth(fresh, "u1", "Desk"), "AOK:AUTH:speakerbox:" + deviceId);
    EXPECT_EQ(rowTexts(), (QStringList { "Desk", "Add Computer..." }));
}

// Runs two syncs, one ended by its REQU message and one by a lost connection, and checks that both
// unlock the screen.
TEST_F(SyncScreens, DuringASyncTheSpinnerTurnsAndTheScreenCannotBeLeft)
{
    library.insert({ "first", "", 1000 });
    SyncLibraries::store({ computer("u1", "Desk", "0042"), computer("u2", "Laptop", "7") });
    open();
    ASSERT_EQ(rowTexts(), (QStringList { "Desk", "Laptop", "Add Computer..." }));
    ASSERT_NO_FATAL_FAILURE(connectPeer(peer));

    // HEAD opens the sync for the computer with that UUID and passcode. The screen stays locked
    // from here until REQU.
    ASSERT_TRUE(peer.head("7", "u2", 1).startsWith("AOK:HEAD:speakerbox:"));
    EXPECT_EQ(list->syncingUUID(), "u2");
    // "u2" was stored second, so its row is 1.
    EXPECT_EQ(spinningRows(), QList<int> { 1 });
    // Cancel, Edit and the pairing row's back button take no touches.
    tapBar(sync->navigationBar()->leftButton());
    tapBar(sync->navigationBar()->rightButton());
    // Both taps above must have had no effect: the sync screen is still presented and the table is
    // not in edit mode.
    EXPECT_EQ(presenter->modalViewController(), sync.data());
    EXPECT_FALSE(list->associatedComputers()->isEditing());

    EXPECT_EQ(peer.requ("7", "u2"), "AOK:REQU:speakerbox:");
    EXPECT_TRUE(spinningRows().isEmpty());

    // A computer that goes between HEAD and REQU ends its sync with its connection.
    ASSERT_TRUE(peer.head("0042", "u1", 1).startsWith("AOK:HEAD:speakerbox:"));
    EXPECT_EQ(spinningRows(), QList<int> { 0 });
    peer.disconnectFromDevice();
    // The lost connection is noticed in the event loop, so the spinner stops some time after the
    // call, not within it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return spinningRows().isEmpty(); }));

    // The same button that was dead during the sync now closes the screen.
    tapBar(sync->navigationBar()->leftButton());
    EXPECT_EQ(presenter->modalViewController(), nullptr);
}

TEST_F(SyncScreens, AComputerDeletedInEditModeIsForgotten)
{
    SyncLibraries::store(
        { computer("u1", "Desk", "1"), computer("u2", "Laptop", "2"), computer("u3", "Studio", "3") });
    open();
    tapBar(sync->navigationBar()->rightButton());
    ui::TableView* table = list->associatedComputers();
    ASSERT_TRUE(table->isEditing());
    EXPECT_EQ(sync->navigationBar()->rightButton()->text(), "Done");
    // Row 3 is "Add Computer...", which cannot be deleted and so has no control.
    EXPECT_EQ(table->cellForRowAtIndexPath(ui::IndexPath::forRow(3, 0))->editingControl(), nullptr);

    ui::TableViewCell* laptop = table->cellForRowAtIndexPath(ui::IndexPath::forRow(1, 0));
    ASSERT_TRUE(laptop->editingControl());
    // Deleting takes two taps: this one brings up the confirmation button, and the tap on that
    // button removes the computer.
    ui::TouchSimulator::tap(laptop->editingControl());
    ASSERT_TRUE(laptop->deleteConfirmationButton());
    ui::TouchSimulator::tap(laptop->deleteConfirmationButton());
    EXPECT_EQ(rowTexts(), (QStringList { "Desk", "Studio", "Add Computer..." }));
    UserDefaults::resetStandardUserDefaults();
    EXPECT_EQ(
        SyncLibraries::load(), (QVariantList { computer("u1", "Desk", "1"), computer("u3", "Studio", "3") }));

    // The forgotten computer has to pair again before it may sync.
    ASSERT_NO_FATAL_FAILURE(connectPeer(peer));
    // UUID and passcode are those stored at the start, so the refusal comes from the deletion and
    // not from a wrong code.
    EXPECT_EQ(peer.head("2", "u2", 0), "NOK:HEAD:speakerbox:" + deviceId + ":Invalid Passcode");

    tapBar(sync->navigationBar()->rightButton());
    EXPECT_FALSE(table->isEditing());
    EXPECT_EQ(sync->navigationBar()->rightButton()->text(), "Edit");
}

// The label depends on whether the machine running the test has a network address, so both texts
// are accepted. The port and its publication are checked either way.
TEST_F(SyncScreens, TheBrowserAddressShowsThePortInUse)
{
    open();
    const quint16 port = sync->httpPort();
    ASSERT_NE(port, 0);
    const QString text = list->addressLabel()->text();
    if (text.startsWith("No Address")) {
        EXPECT_EQ(text, "No Address Available.\nPlease connect to a WiFi network.");
    } else {
        EXPECT_TRUE(text.startsWith("http://") && text.endsWith(QStringLiteral(":%1/").arg(port)))
            << text.toStdString();
    }
    ASSERT_TRUE(sync->httpPublication());
    EXPECT_EQ(sync->httpPublication()->port(), port);
}

TEST_F(SyncScreens, ClosingTheScreenClosesEveryConnectionAndBothListeners)
{
    SyncLibraries::store({ computer("u1", "Desk", "1") });
    open();
    // Both ports are read now, because the controller that knows them is deleted before they are
    // tried again.
    const quint16 controlPort = sync->protocol().server().port();
    const quint16 httpPort = sync->httpPort();
    ASSERT_NO_FATAL_FAILURE(connectPeer(peer));
    QTcpSocket browser;
    browser.connectToHost("127.0.0.1", httpPort);
    ASSERT_TRUE(browser.waitForConnected(5000));
    // A request that is still coming when the screen closes.
    browser.write("GET /download_media?device_recid=1 HTTP/1.1\r\n");
    // Waits until the bytes have left the socket's buffer. The blank line that ends a request was
    // not sent, so the server is left with an unfinished one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser.bytesToWrite() == 0; }));

    list->cancel();
    // Deletion happens in the event loop after cancel(), and the pointer turning null marks it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sync.isNull(); }));
    EXPECT_TRUE(peer.waitForDisconnected());
    EXPECT_TRUE(QTest::qWaitFor([&] { return browser.state() == QAbstractSocket::UnconnectedState; }));
    // A new connection must fail on both ports, which shows that the listeners are closed and not
    // just the connections they had accepted.
    for (quint16 port : { controlPort, httpPort }) {
        QTcpSocket late;
        late.connectToHost("127.0.0.1", port);
        EXPECT_FALSE(late.waitForConnected(2000)) << port;
    }
}

TEST_F(SyncScreens, ServersThatCannotStartAreAlertedAndTheListStillShows)
{
    {
        // The shortage lasts just for open(), since it ends with this block. The checks that
        // follow may need descriptors of their own.
        DescriptorsUsedUp exhausted;
        open();
    }
    QStringList titles;
    for (ui::AlertView* alert : ui::AlertView::visible()) {
        titles.append(alert->title());
        EXPECT_EQ(alert->message(), "Check your networking configuration.");
        EXPECT_EQ(alert->buttonTitles(), QStringList { "OK" });
    }
    // Both alerts are there at once, in the order in which they were raised; the destructor
    // dismisses them.
    EXPECT_EQ(titles, (QStringList { "Failed creating server", "Failed advertising server" }));
    EXPECT_EQ(log.lines().filter(QRegularExpression("^Error starting server: .+")).size(), 1)
        << log.lines().join('\n').toStdString();
    // Without a server the port reads 0 and nothing is published, so the label falls back to the
    // text for a missing address.
    EXPECT_EQ(sync->httpPort(), 0);
    EXPECT_EQ(sync->httpPublication(), nullptr);
    EXPECT_EQ(list->addressLabel()->text(), "No Address Available.\nPlease connect to a WiFi network.");
    EXPECT_EQ(rowTexts(), QStringList { "Add Computer..." });
}

} // namespace
