// A person's first session, through the real screens of a launched application: folders of the
// three kinds made, reordered and renamed; recordings made with a pause, played back with the
// scrubber and saved; then a quit in the middle of a recording. What it leaves is read back with
// the sqlite3 command and ffprobe. Then a sync with a desktop computer, found by DNS-SD and spoken
// to over real sockets and HTTP, with what it changes read back with sqlite3.

#include "library/PLFolderTableViewCell.h"
#include "platform/LocationManager.h"
#include "platform/Device.h"
#include "storage/PLRecordingsDataModel.h"
#include "sync/KTWSyncAddLibraryController.h"
#include "sync/KTWSyncNavigationController.h"
#include "sync/PLSyncViewController.h"
#include "sync/SyncHttpService.h"
#include "ui/ActivityIndicator.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/Slider.h"
#include "ui/TableView.h"

#include "DesktopPeer.h"
#include "EndToEndFixture.h"
#include "HttpTestClient.h"

#include <QFile>
#include <QTemporaryDir>

TEST_F(EndToEndTest, FoldersRecordingsAndAQuitInTheMiddleOfARecording)
{
    delegate->applicationDidFinishLaunching();
    ASSERT_TRUE(folderList());
    ASSERT_EQ(ui::AlertView::visible().size(), 1);
    EXPECT_EQ(ui::AlertView::visible().first()->title(), "Welcome to Murmur!");
    answer(0);
    ASSERT_TRUE(waitFor([&] { return delegate->locationManager()->location().isValid(); }));

    // Folders of each kind, then the last one moved to the top and the plain one renamed.
    createFolder("Work", "Standard");
    createFolder("Calls", "Smart Keyword", "call meeting");
    createFolder("Near the office", "Smart Location");
    PLFolderViewController* list = folderList();
    list->edit();
    // Dropped onto "All Recordings", it lands in the first folder row.
    EXPECT_EQ(list->folderTable()->dropRow(ui::IndexPath::forRow(3, 0), ui::IndexPath::forRow(0, 0)).row, 1);
    auto* workCell = qobject_cast<PLFolderTableViewCell*>(
        list->folderTable()->cellForRowAtIndexPath(ui::IndexPath::forRow(2, 0)));
    ASSERT_TRUE(workCell);
    ASSERT_EQ(workCell->textField()->text(), "Work");
    ASSERT_TRUE(workCell->textField()->becomeFirstResponder());
    workCell->textField()->setText("Work 'n' play");
    workCell->textField()->resignFirstResponder();
    list->done();
    const QVariantList stored = UserDefaults::standardUserDefaults().arrayForKey("folders");
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored[0].toMap().value("name").toString(), "Near the office");
    EXPECT_EQ(stored[0].toMap().value("smartfilter").toList().mid(0, 2), (QVariantList{"2", "40"}));
    EXPECT_EQ(stored[1].toMap().value("name").toString(), "Work 'n' play");
    EXPECT_EQ(stored[2].toMap().value("smartfilter").toList(), (QVariantList{"call", "meeting"}));

    // A recording with a pause and a resume, played back from the middle, saved with a title
    // into the plain folder.
    list->compose();
    auto* screen = modalScreen<PLNewRecordingViewController>();
    ASSERT_TRUE(screen);
    ui::TouchSimulator::tap(screen->recordButton());
    recordFor(4000);
    ui::TouchSimulator::tap(screen->recordPauseButton());
    EXPECT_EQ(CurrentState.load(), kEngineRecordingPaused);
    QTest::qWait(300); // a pause the clock must leave out
    ui::TouchSimulator::tap(screen->recordButton());
    answer(1); // "Overwrite" resumes the paused recording
    EXPECT_EQ(CurrentState.load(), kEngineRecording);
    recordFor(4000);
    ui::TouchSimulator::tap(screen->stopButton());
    EXPECT_EQ(CurrentState.load(), kEngineIdle);

    ui::TouchSimulator::tap(screen->playButton());
    EXPECT_EQ(CurrentState.load(), kEnginePlaying);
    screen->scrubberTouchDown();
    screen->scrubber()->setValue(0.5f);
    screen->scrubberTouchUp();
    EXPECT_EQ(CurrentState.load(), kEnginePlaying);
    ASSERT_TRUE(waitFor([] { return CurrentState.load() == kEngineIdle; }));
    EXPECT_FALSE(screen->scrubber()->isEnabled()); // the end of the playback came through

    screen->textField()->setText("Team meeting 🎙");
    screen->done();
    ASSERT_TRUE(screen->isPickerShown());
    const int workRow = static_cast<int>(screen->pickerFolders().indexOf("Work 'n' play")) + 1;
    ASSERT_GT(workRow, 0);
    screen->folderPicker()->pickerView()->selectRow(workRow, 0, false);
    screen->folderPicker()->doneButton()->trigger();
    ASSERT_EQ(list->modalViewController(), nullptr);

    // A second one without a title, into no folder.
    list->compose();
    screen = modalScreen<PLNewRecordingViewController>();
    ui::TouchSimulator::tap(screen->recordButton());
    recordFor(4000);
    screen->done();
    screen->folderPicker()->pickerView()->selectRow(0, 0, false);
    screen->folderPicker()->doneButton()->trigger();
    ASSERT_EQ(list->modalViewController(), nullptr);

    EXPECT_EQ(sqlite3("SELECT recid, title, quote(folder_id), latitude > 0 FROM recordings ORDER BY recid"),
              QStringLiteral("1|Team meeting 🎙|'Work ''n'' play'|1\n2|%1|''|1")
                  .arg(delegate->recordingsDataModel()->recordingForRecid("2").title()));
    EXPECT_EQ(delegate->recordingsDataModel()->count(), 2);
    EXPECT_EQ(run("ffprobe", {"-v", "error", "-show_entries", "stream=codec_name,channels,sample_rate",
                              "-of", "csv=p=0", Paths::recordingPath(1)}),
              "adpcm_ima_qt,44100,1");
    const double seconds = run("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0",
                                           Paths::recordingPath(1)}).toDouble();
    EXPECT_NEAR(seconds, sqlite3("SELECT audio_length FROM recordings WHERE recid = 1").toDouble(), 0.01);

    // Quitting in the middle of a recording stores it, in no folder, with its audio.
    list->compose();
    screen = modalScreen<PLNewRecordingViewController>();
    screen->textField()->setText("Interrupted");
    ui::TouchSimulator::tap(screen->recordButton());
    recordFor(4000);
    delegate->applicationWillTerminate();
    EXPECT_EQ(CurrentState.load(), kEngineIdle);
    EXPECT_EQ(sqlite3("SELECT title, quote(folder_id) FROM recordings WHERE recid = 3"), "Interrupted|''");
    EXPECT_EQ(run("ffprobe", {"-v", "error", "-show_entries", "stream=codec_name", "-of", "csv=p=0",
                              Paths::recordingPath(3)}),
              "adpcm_ima_qt");
    EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey("recordingRecid"), "3");
}

namespace {

constexpr char RS = '\x1e';
constexpr char FS = '\x1c';

// curl runs while the event loop goes on, so that the server in this process answers it.
QString curl(const QStringList& arguments)
{
    return QString::fromUtf8(HttpTestClient::curl(QStringList { "-s" } + arguments).out);
}

// The status code of curl's request; the body goes to `saveTo`.
QString curlStatus(const QStringList& arguments, const QString& saveTo = QStringLiteral("/dev/null"))
{
    return curl(QStringList { "-o", saveTo, "-w", "%{http_code}" } + arguments);
}

bool spinnerTurns(PLSyncViewController* computers, int row)
{
    ui::TableViewCell* cell
        = computers->associatedComputers()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0));
    auto* spinner = cell ? qobject_cast<ui::ActivityIndicator*>(cell->accessoryView()) : nullptr;
    return spinner && spinner->isAnimating();
}

} // namespace

TEST_F(EndToEndTest, ADesktopComputerPairsAndSyncsOverDnsSdSocketsAndHttp)
{
    if (qEnvironmentVariable("MURMUR_SERVICES") != "1")
        GTEST_SKIP() << "needs the D-Bus and Avahi daemons of scripts/with-services";
    delegate->applicationDidFinishLaunching();
    answer(0);
    ASSERT_TRUE(waitFor([&] { return delegate->locationManager()->location().isValid(); }));
    saveRecording("Standup notes");
    saveRecording("Call with Anna");

    // The sync button opens the sync screen; "Add Computer..." shows the passcode to type.
    ui::TouchSimulator::tap(delegate->navigationController()->navigationBar()->leftButton());
    auto* sync = qobject_cast<KTWSyncNavigationController*>(folderList()->modalViewController());
    ASSERT_TRUE(sync);
    auto* computers = qobject_cast<PLSyncViewController*>(sync->topViewController());
    ASSERT_TRUE(computers);
    ui::TouchSimulator::tap(
        computers->associatedComputers()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
    auto* pairing = qobject_cast<KTWSyncAddLibraryController*>(sync->topViewController());
    ASSERT_TRUE(pairing);
    QString passcode;
    for (int i = 0; i < 4; ++i)
        passcode += pairing->passcodeDigitLabel(i)->text();

    // The computer finds the device by DNS-SD and pairs with what the screen shows.
    const QByteArray deviceId = Device::uniqueIdentifier().toUtf8();
    const auto control = DesktopPeer::discover(deviceId);
    ASSERT_TRUE(control);
    DesktopPeer desktop;
    ASSERT_TRUE(desktop.connectTo(*control));
    EXPECT_EQ(desktop.auth(passcode, "mac-1", "Studio"), "AOK:AUTH:speakerbox:" + deviceId);
    ASSERT_TRUE(waitFor([&] { return sync->topViewController() == computers; }));
    EXPECT_EQ(computers->associatedComputers()
                  ->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0))
                  ->textLabel()
                  ->text(),
        "Studio");

    // A second computer meanwhile is turned away.
    DesktopPeer other;
    ASSERT_TRUE(other.connectTo(*control));
    EXPECT_TRUE(other.waitForDisconnected());
    EXPECT_EQ(other.takeReceived(), "");

    // HEAD lists both recordings, newest first, and the screen shows the sync and cannot be left.
    const QByteArray listing = desktop.head(passcode, "mac-1", 2);
    ASSERT_TRUE(listing.startsWith("AOK:HEAD:speakerbox:")) << listing.toStdString();
    QStringList recids;
    for (const QByteArray& line : listing.mid(20).split('\n')) {
        if (!line.isEmpty())
            recids.append(QString::fromUtf8(line.split(',').value(0)));
    }
    EXPECT_EQ(recids, (QStringList { "2", "1" }));
    EXPECT_TRUE(spinnerTurns(computers, 0));
    ui::TouchSimulator::tap(sync->navigationBar()->leftButton());
    EXPECT_EQ(folderList()->modalViewController(), sync);

    // The HTTP server, as `avahi-browse -rpt _http._tcp` resolves it.
    const auto http = DnsSdBrowser::find("_http._tcp", [&](const ResolvedService& service) {
        return service.protocol == "IPv4" && service.port == sync->httpPort()
            && service.name.startsWith(SyncHttpService::kServiceName);
    });
    ASSERT_TRUE(http);
    const QString base = QStringLiteral("http://%1:%2").arg(desktop.deviceAddress()).arg(http->port);

    // Every recording with its metadata, the audio as the file holds it.
    QTemporaryDir downloads;
    QMap<QString, QList<QByteArray>> records;
    for (const QString& recid : recids) {
        SCOPED_TRACE(recid.toStdString());
        const QString saved = downloads.filePath(recid);
        ASSERT_EQ(curlStatus({ base + "/get_media?device_recid=" + recid }, saved), "200");
        QFile file(saved);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray body = file.readAll();
        const qsizetype end = body.indexOf(FS);
        ASSERT_GT(end, 0);
        const QList<QByteArray> fields = body.left(end).split(RS);
        ASSERT_EQ(fields.size(), 12);
        EXPECT_EQ(fields.mid(0, 4), (QList<QByteArray> { "REC", "speakerbox", deviceId, recid.toUtf8() }));
        EXPECT_EQ(
            QString::fromUtf8(fields[4]), sqlite3("SELECT title FROM recordings WHERE recid = " + recid));
        EXPECT_EQ(fields[11], "");
        QFile audio(Paths::recordingPath(recid.toInt()));
        ASSERT_TRUE(audio.open(QIODevice::ReadOnly));
        EXPECT_TRUE(body.mid(end + 1) == audio.readAll()) << "the audio differs from the file";
        records.insert(recid, fields);
    }

    // A title change from the computer lands in the database.
    const QList<QByteArray>& first = records.value("1");
    ASSERT_EQ(first.size(), 12);
    const QByteArray update = QList<QByteArray> { "1", "Standup notes (edited)", first[5], first[6], first[7],
        first[8], "1900000000.000000", first[10], "token-7" }
                                  .join(RS);
    const QString updateFile = downloads.filePath("update");
    QFile out(updateFile);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(update);
    out.close();
    EXPECT_EQ(curl({ "--data-binary", "@" + updateFile, base + "/set_media" }), "OK:token-7");
    EXPECT_EQ(sqlite3("SELECT title, timestamp FROM recordings WHERE recid = 1"),
        "Standup notes (edited)|1900000000.0");

    // Another address gets nothing of the desktop application's endpoints.
    const QString loopback = QStringLiteral("http://127.0.0.1:%1").arg(http->port);
    EXPECT_EQ(curlStatus({ "--interface", "127.0.0.2", loopback + "/get_media?device_recid=1" }), "404");
    EXPECT_EQ(curlStatus(
                  { "--interface", "127.0.0.2", "--data-binary", "@" + updateFile, loopback + "/set_media" }),
        "404");

    // REQU ends the sync; then the screen closes and takes its publications with it.
    EXPECT_EQ(desktop.requ(passcode, "mac-1"), "AOK:REQU:speakerbox:");
    EXPECT_FALSE(spinnerTurns(computers, 0));
    ui::TouchSimulator::tap(sync->navigationBar()->leftButton());
    EXPECT_EQ(folderList()->modalViewController(), nullptr);
    EXPECT_TRUE(desktop.waitForDisconnected());
    EXPECT_TRUE(DnsSdBrowser::waitUntilGone("_http._tcp", [&](const ResolvedService& service) {
        return service.name == http->name && service.port == http->port;
    }));
}
