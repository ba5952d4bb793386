// The launched application on a disk that fills up: the home folder is a small tmpfs of its own,
// filled by the test. Recording, saving, renaming and a new folder meet the real ENOSPC of the
// audio file, of SQLite and of the defaults file; they say so, lose nothing stored before, and go
// on once there is room again.

#include "storage/PLFolderList.h"
#include "storage/PLRecordingsDataModel.h"

#include "CodecTestSupport.h"
#include "EndToEndFixture.h"
#include "LogCapture.h"
#include "SmallDisk.h"

#include "codec/AiffcFile.h"

#include <QDir>
#include <QFile>

namespace {

const QString kWriteError = QStringLiteral("Input Callback: AudioFileWritePackets: Error: -34");
const QString kSaveError
    = QStringLiteral("An error occured saving the recording. Make sure no special characters are in the title.");
constexpr qint64 kDataStart = 78;

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString alertText()
{
    const QList<ui::AlertView*> open = ui::AlertView::visible();
    if (open.isEmpty())
        return QStringLiteral("none");
    return open.last()->title() + " | " + open.last()->message() + " | " + open.last()->buttonTitles().join(',');
}

class FullDiskTest : public EndToEndTest {
protected:
    FullDiskTest()
        : disk(home.path(), 4 * 1024 * 1024)
    {
        UserDefaults::resetStandardUserDefaults(); // from the empty disk
    }
    ~FullDiskTest() override
    {
        for (ui::AlertView* alert : ui::AlertView::visible())
            alert->tapButtonAtIndex(0);
        delegate.reset(); // nothing of the run left open on the disk
        UserDefaults::resetStandardUserDefaults();
    }

    void SetUp() override
    {
        if (!disk.mounted())
            GTEST_SKIP() << "a tmpfs cannot be mounted here (" << disk.error().toStdString()
                         << "): the full-disk tests need root";
        delegate->applicationDidFinishLaunching();
        answer(0); // the welcome
        ASSERT_TRUE(waitFor([&] { return delegate->locationManager()->location().isValid(); }));
    }

    PLNewRecordingViewController* startRecording()
    {
        folderList()->compose();
        auto* screen = modalScreen<PLNewRecordingViewController>();
        if (screen)
            ui::TouchSimulator::tap(screen->recordButton());
        return screen;
    }

    // Waits for the recording under way to fill the disk, and for a few buffers more.
    void recordUntilFull()
    {
        ASSERT_TRUE(waitFor([&] { return log.count(kWriteError) >= 3; })) << log.lines().join('\n').toStdString();
    }

    LogCapture log;
    SmallDisk disk;
};

TEST_F(FullDiskTest, RecordingSavingRenamingAndFoldersOnAFullDiskLoseNothingAndGoOnWithRoom)
{
    createFolder("Work", "Standard");
    saveRecording("Before", 3 * 23400);
    const QString rows = sqlite3("SELECT recid, title, folder_id, audio_length FROM recordings");
    const QByteArray beforeAudio = contents(Paths::recordingPath(1));
    const QByteArray defaults = contents(Paths::defaultsPath());
    ASSERT_FALSE(defaults.isEmpty());

    // About two seconds of room: the recording fills it, and each buffer after that fails.
    ASSERT_TRUE(disk.fillLeaving(48 * 1024));
    auto* screen = startRecording();
    ASSERT_TRUE(screen);
    recordUntilFull();
    ASSERT_EQ(ui::AlertView::visible().size(), 1);
    EXPECT_EQ(alertText(), "Error | An error occured during recording -34 | OK");
    answer(0);
    const int failures = log.count(kWriteError);
    ASSERT_TRUE(waitFor([&] { return log.count(kWriteError) > failures + 3; }));
    EXPECT_TRUE(ui::AlertView::visible().isEmpty()) << "the alert comes once: " << alertText().toStdString();
    ui::TouchSimulator::tap(screen->stopButton());

    // Every packet written before the disk filled is there, in order, under a finished header: the
    // tone of the first recording from its start.
    const QByteArray recorded = contents(Paths::temporaryRecordingPath());
    const qint64 packets = (recorded.size() - kDataStart) / 34;
    ASSERT_GT(packets, 100);
    EXPECT_EQ(recorded.size(), kDataStart + packets * 34);
    EXPECT_EQ(AiffcFile::open(Paths::temporaryRecordingPath())->packetCount(), uint64_t(packets));
    const std::vector<int16_t> heard = codectest::readFile(Paths::temporaryRecordingPath());
    std::vector<int16_t> tone = codectest::readFile(Paths::recordingPath(1));
    ASSERT_LT(heard.size(), tone.size());
    tone.resize(heard.size());
    EXPECT_GT(codectest::snr(tone, heard), 20.0) << "a packet left out would shift the tone";
    EXPECT_EQ(run("ffprobe", { "-v", "error", "-show_entries", "stream=codec_name,duration_ts", "-of", "csv=p=0",
                                 Paths::temporaryRecordingPath() }),
        QStringLiteral("adpcm_ima_qt,%1").arg(packets * 64));

    // Saving, renaming and a new folder on the full disk fail, say so, and change nothing stored.
    // (The disk is filled again before each: what failed may have given back some room.)
    ASSERT_TRUE(disk.fillLeaving(0));
    log.clear();
    screen->textField()->setText("Full");
    screen->done();
    ASSERT_TRUE(screen->isPickerShown());
    screen->folderPicker()->pickerView()->selectRow(1, 0, false);
    screen->folderPicker()->doneButton()->trigger();
    EXPECT_EQ(alertText(), " | " + kSaveError + " | OK");
    answer(0);
    EXPECT_TRUE(log.contains("Couldn't insert the recording: 13 database or disk is full"))
        << log.lines().join('\n').toStdString();
    const QString unwritten
        = "Can't write the user defaults at " + Paths::defaultsPath() + ": No space left on device";
    EXPECT_TRUE(log.contains(unwritten)) << "the audio waits for its row, if only until the application ends";
    ASSERT_TRUE(modalScreen<PLNewRecordingViewController>());

    PLRecordingsDataModel* store = delegate->recordingsDataModel();
    ASSERT_TRUE(disk.fillLeaving(0));
    store->renameRecordingTo("Renamed", "1");
    EXPECT_TRUE(log.contains("Error on sqlStep in renameRecordingTo")) << log.lines().join('\n').toStdString();
    EXPECT_EQ(store->recordingForRecid("1").title(), "Before");

    ASSERT_TRUE(disk.fillLeaving(0));
    log.clear();
    PLFolderList* folders = delegate->folderList();
    EXPECT_TRUE(folders->create("Home", "Standard", {}, {}, {}).ok);
    EXPECT_EQ(log.lines(), QStringList { unwritten });

    EXPECT_EQ(sqlite3("SELECT recid, title, folder_id, audio_length FROM recordings"), rows);
    EXPECT_EQ(contents(Paths::recordingPath(1)), beforeAudio);
    EXPECT_EQ(contents(Paths::defaultsPath()), defaults);
    EXPECT_EQ(QDir(QFileInfo(Paths::defaultsPath()).path()).entryList(QDir::Files), QStringList { "defaults.plist" })
        << "no half-written file left beside it";

    // With room again, the same Save stores and files the recording, and the rest works too.
    disk.free();
    screen->done();
    ASSERT_TRUE(screen->isPickerShown());
    screen->folderPicker()->pickerView()->selectRow(1, 0, false);
    screen->folderPicker()->doneButton()->trigger();
    ASSERT_FALSE(modalScreen<PLNewRecordingViewController>()) << alertText().toStdString();
    EXPECT_EQ(sqlite3("SELECT recid, title, folder_id FROM recordings WHERE recid = 2"), "2|Full|Work");
    EXPECT_EQ(contents(Paths::recordingPath(2)), recorded);
    store->renameRecordingTo("Renamed", "1");
    EXPECT_TRUE(folders->rename("Work", "Office", *store).ok);
    EXPECT_EQ(sqlite3("SELECT recid, title, folder_id FROM recordings ORDER BY recid"), "1|Renamed|\n2|Full|Office");

    relaunch();
    QStringList names;
    for (const FolderRecord& folder : delegate->folderList()->folderData())
        names << folder->value("name").toString();
    EXPECT_EQ(names, (QStringList { "Office", "Home" }));
    EXPECT_EQ(delegate->recordingsDataModel()->count(), 2);
}

TEST_F(FullDiskTest, ARecordingOnAFullDiskCanBeCancelledOrSavedAndTheNextOneRecords)
{
    const struct {
        qint64 room;
        bool save;
    } cases[] = {
        { 48 * 1024, false }, // Cancel, then Delete
        { 0, true }, // not even the file's header fits: there is nothing to save
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.room);
        log.clear();
        ASSERT_TRUE(disk.fillLeaving(c.room));
        auto* screen = startRecording();
        ASSERT_TRUE(screen);
        recordUntilFull();
        EXPECT_EQ(alertText(), "Error | An error occured during recording -34 | OK");
        answer(0);
        if (c.save) {
            screen->done();
            EXPECT_EQ(alertText(), " | No recording to save. | OK");
            answer(0);
        } else {
            screen->cancelButton()->trigger();
            answer(1);
        }
        EXPECT_FALSE(modalScreen<PLNewRecordingViewController>());
        EXPECT_FALSE(QFile::exists(Paths::temporaryRecordingPath()));
        EXPECT_EQ(sqlite3("SELECT count(*) FROM recordings"), "0");
        disk.free();
    }
    saveRecording("After");
    EXPECT_EQ(sqlite3("SELECT title FROM recordings"), "After");
}

} // namespace
