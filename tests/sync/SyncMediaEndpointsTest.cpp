// The media endpoints over real sockets: raw clients for the exact bytes, curl as the browser, the
// sqlite3 command for what "/set_media" stores.
#include "HttpTestClient.h"
#include "SyncMediaTestFixture.h"

#include <QDir>
#include <QHostAddress>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The byte between two fields, both in a media record and in the body of "/set_media". As a
// literal of its own it can stand before text that begins with a hex digit, which the escape would
// otherwise take in.
const QByteArray kRS = "\x1e";
// Compared byte for byte, comma before the boundary included. The line end is part of the
// constant, so mediaAnswer() adds just the blank line that closes the headers.
const QByteArray kMediaType = "Content-Type: multipart/form-data, boundary=0194784892923abc\r\n";

// The whole expected answer of "/get_media" and "/set_media", so a changed header or header order
// fails the comparison. "OK:t1" gives a Content-Length of 5, and an empty body still gives a 200
// with a length of 0.
QByteArray mediaAnswer(const QByteArray& body)
{
    return "HTTP/1.0 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" + kMediaType
        + "\r\n" + body;
}

// The target goes out as it is, with no percent-encoding and no Host header, which lets the tests
// send targets that a browser would tidy up first.
QByteArray get(const QString& pathAndQuery)
{
    return "GET " + pathAndQuery.toUtf8() + " HTTP/1.1\r\n\r\n";
}

// The length counts bytes, not characters: an "é" in a title adds 2.
QByteArray post(const QString& path, const QByteArray& body)
{
    return "POST " + path.toUtf8() + " HTTP/1.1\r\nContent-Length: " + QByteArray::number(body.size())
        + "\r\n\r\n" + body;
}

// The expected record is put together by hand from the values the fixture stored, then compared
// with both the answer and the file that remains on disk afterwards.
TEST_F(SyncMediaTest, GetMediaAnswersTheMediaRecordAndLeavesItInTheWorkFile)
{
    const QByteArray device = Device::uniqueIdentifier().toUtf8();
    struct Case {
        qint64 recid;
        QByteArray head;
        QByteArray audio;
    };
    // The longitude (2.25) comes before the latitude (48.5), and the creation time before the
    // recording's own time. Times and length carry six decimals. The byte 0x1c closes the head,
    // and the audio follows it directly.
    const QList<Case> cases {
        { walk,
            "REC" + kRS + "speakerbox" + kRS + device + kRS + QByteArray::number(walk) + kRS
                + "Walk 'n' talk \xe2\x98\x95" + kRS + "2.25" + kRS + "48.5" + kRS + "Work" + kRS
                + "1600000000.500000" + kRS + "1700000000.250000" + kRS + "12.500000" + kRS + "\x1c",
            walkAudio },
        // No folder gives two separators in a row; no creation time gives zero.
        { note,
            "REC" + kRS + "speakerbox" + kRS + device + kRS + QByteArray::number(note) + kRS + "Note" + kRS
                + "-1.0" + kRS + "-1.0" + kRS + kRS + "0.000000" + kRS + "1700000100.000000" + kRS
                + "1.500000" + kRS + "\x1c",
            noteAudio },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recid);
        // Cleared for each case, so that the count of "File manager size: " lines below belongs to
        // one request.
        log.clear();
        const QByteArray received = HttpTestClient::exchange(
            port(), get(QStringLiteral("/get_media?device_recid=%1").arg(c.recid)));
        const QByteArray record = c.head + c.audio;
        // A plain comparison inside EXPECT_TRUE keeps a failure from printing hundreds of
        // thousands of audio bytes; the first 400 bytes are enough to show the head.
        EXPECT_TRUE(received == mediaAnswer(record)) << received.left(400).toStdString();
        EXPECT_TRUE(readFile(Paths::documents() + "/sync.tmp") == record);
        const QString total = QString::number(record.size());
        EXPECT_TRUE(log.contains("File_size size: " + total + ".000000"));
        EXPECT_TRUE(log.contains("Post length = " + total));
        EXPECT_EQ(log.lines().filter(QStringLiteral("File manager size: ")).size(), 1);
    }
}

TEST_F(SyncMediaTest, TheMediaRecordCarriesTheStoredTimesWhichASetMediaThenMatches)
{
    // Times with more than milliseconds, as a phone's database or an earlier "/set_media" holds them.
    library.exec(QStringLiteral("UPDATE recordings SET createdTimestamp = 1600000000.123456, "
                                "timestamp = 1700000000.654321 WHERE recid = %1")
                     .arg(walk));
    // The SQL above went past the store, which SetUp() had already built, so this call has to come
    // before the request that expects the new times.
    store->generatingRecordings();
    const QByteArray received
        = HttpTestClient::exchange(port(), get(QStringLiteral("/get_media?device_recid=%1").arg(walk)));
    // Cutting at the first 0x1c keeps the audio out of the split, as its random bytes may hold
    // 0x1e too. The head has 11 fields and ends with a separator, so the split gives 12 parts, the
    // last one empty; 8 is the creation time and 9 the recording's time.
    const QList<QByteArray> head = received.left(received.indexOf('\x1c')).split('\x1e');
    ASSERT_EQ(head.size(), 12) << received.left(400).toStdString();
    EXPECT_EQ(head[8], "1600000000.123456");
    EXPECT_EQ(head[9], "1700000000.654321");

    // The computer sends the creation time back as it received it.
    const QByteArray change = id(walk).toUtf8() + kRS + "Renamed" + kRS + kRS + kRS + kRS + head[8] + kRS
        + "1800000000" + kRS + kRS + "t1";
    // The body has nine fields: id, title, three empty ones, creation time, new time, an empty one
    // and the tag "t1", which comes back after "OK:".
    EXPECT_EQ(HttpTestClient::exchange(port(), post("/set_media", change)), mediaAnswer("OK:t1"));
    // The answer alone proves nothing here, because "OK:" is also sent when no row matches. The
    // new title shows that the creation time matched down to its last decimal.
    EXPECT_EQ(TestLibrary::sqlite3("SELECT title FROM recordings WHERE recid = " + id(walk)), "Renamed");
}

TEST_F(SyncMediaTest, MediaRequestsThatNameNoRecordingWithAudioAreNotFound)
{
    // The row of the note stays in the library, so a request for it gets as far as the missing
    // file, while the other cases stop at the id.
    QFile::remove(Paths::recordingPath(note));
    // The second text is the path the log must name, or empty where nothing may be logged. A
    // leading zero makes an id that fits no recording, although its number is that of the walk,
    // and "recid" is not accepted in place of "device_recid".
    const QList<std::pair<QString, QString>> cases {
        { QStringLiteral("/get_media?device_recid=0%1").arg(walk), {} },
        { QStringLiteral("/get_media?device_recid="), {} },
        { QStringLiteral("/get_media"), {} },
        { QStringLiteral("/get_media?device_recid=999"), {} },
        { QStringLiteral("/get_media?device_recid=%1").arg(note), Paths::recordingPath(note) },
        { QStringLiteral("/download_media?device_recid=0%1").arg(walk), {} },
        { QStringLiteral("/download_media?recid=%1").arg(walk), {} },
        { QStringLiteral("/download_media?device_recid=999"), {} },
        { QStringLiteral("/download_media?device_recid=%1").arg(note), Paths::recordingPath(note) },
    };
    for (const auto& [target, missingFile] : cases) {
        SCOPED_TRACE(target.toStdString());
        log.clear();
        EXPECT_EQ(HttpTestClient::exchange(port(), get(target)), kNotFound);
        const QStringList expectedLog = missingFile.isEmpty()
            ? QStringList {}
            : QStringList { "Failed to retrieve recording " + missingFile };
        // Compares the whole log, so an unexpected line fails the cases without a missing file as
        // well.
        EXPECT_EQ(log.lines(), expectedLog);
    }
    EXPECT_FALSE(QFile::exists(Paths::documents() + "/sync.tmp"));
}

// "/get_media" and "/set_media" depend on the client's address being the syncing one;
// "/download_media" does not.
TEST_F(SyncMediaTest, OnlyTheSyncingComputerMayFetchOrChangeDuringASync)
{
    // Id and creation time are those of the stored row, so this change would rename the walk if it
    // were let through. That gives the title check at the end its meaning.
    const QByteArray change = id(walk).toUtf8() + kRS + "Changed" + kRS + kRS + kRS + kRS + "1600000000.5"
        + kRS + "1800000000" + kRS + kRS + "t1";
    struct Case {
        const char* name;
        QString syncing;
        QString from;
    };
    for (const Case& c : { Case { "no sync under way", QString(), QStringLiteral("127.0.0.1") },
             Case { "another address than the syncing one", QStringLiteral("127.0.0.1"),
                 QStringLiteral("127.0.0.2") },
             Case { "the syncing address is another", QStringLiteral("127.0.0.2"),
                 QStringLiteral("127.0.0.1") } }) {
        SCOPED_TRACE(c.name);
        // The running service asks the state again for later requests, so a change here takes
        // effect without a restart.
        sync.address = c.syncing;
        EXPECT_EQ(
            HttpTestClient::exchange(port(), get("/get_media?device_recid=" + id(walk)), c.from), kNotFound);
        EXPECT_EQ(HttpTestClient::exchange(port(), post("/set_media", change), c.from), kNotFound);
        // The audio is thrown away and curl prints just the status code, which makes the output
        // comparable with "200".
        const auto download = HttpTestClient::curl({ "-s", "-o", "/dev/null", "-w", "%{http_code}",
            "--interface", c.from, url("/download_media?device_recid=" + id(walk)) });
        EXPECT_EQ(download.out, "200") << "any client may download";
    }
    sync.address = QStringLiteral("127.0.0.1");
    const auto curl = HttpTestClient::curl({ "-s", "-w", "%{http_code}", "--interface", "127.0.0.2",
        url("/get_media?device_recid=" + id(walk)) });
    EXPECT_EQ(curl.out, "404");
    EXPECT_EQ(TestLibrary::sqlite3("SELECT title FROM recordings WHERE recid = " + id(walk)),
        "Walk 'n' talk \u2615");
    EXPECT_FALSE(QFile::exists(Paths::documents() + "/sync.tmp"));
}

// The cases run against one row in order, and the one that changes it comes last, so that the
// earlier ones can expect the original values.
TEST_F(SyncMediaTest, SetMediaChangesTheTitleAndTimeOfTheRowWithThatIdAndCreationTime)
{
    // Keeps the first `fields` of nine parts; 8 drops the tag "t9" and leaves a body that is too
    // short.
    const auto body = [&](const QByteArray& recid, const QByteArray& created, int fields = 9) {
        QList<QByteArray> parts { recid, "Renamed \xc3\xa9", "x", "y", "z", created, "1800000000.5", "w",
            "t9" };
        return parts.mid(0, fields).join(kRS);
    };
    const QByteArray w = id(walk).toUtf8();
    // The sqlite3 command puts "|" between two columns.
    const QString unchanged = "Walk 'n' talk \u2615|1700000000.25";
    struct Case {
        const char* name;
        QByteArray body;
        QByteArray answer;
        QString row;
    };
    // Two kinds of "nothing changed" are told apart: a body without a usable id or with too few
    // fields gets an empty answer, while a well-formed one whose creation time fits no row
    // (1600000001 against 1600000000.5) still gets "OK:t9".
    const QList<Case> cases {
        { "no update for id 0", body("0", "1600000000.5"), "", unchanged },
        { "no update for no id", body("", "1600000000.5"), "", unchanged },
        { "fewer than nine fields", body(w, "1600000000.5", 8), "", unchanged },
        { "an empty body", "", "", unchanged },
        { "another creation time changes nothing", body(w, "1600000001"), "OK:t9", unchanged },
        { "the row's id and creation time", body(w, "1600000000.5"), "OK:t9", "Renamed \u00e9|1800000000.5" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HttpTestClient::exchange(port(), post("/set_media", c.body)), mediaAnswer(c.answer));
        EXPECT_EQ(
            TestLibrary::sqlite3("SELECT title, timestamp FROM recordings WHERE recid = " + id(walk)), c.row);
    }
    // The rows above were read from the database by another process; this asks the store itself,
    // which must show the new title too.
    EXPECT_EQ(store->recordingForRecid(id(walk)).title(), QStringLiteral("Renamed \u00e9"));
    EXPECT_TRUE(log.contains("(\"" + id(walk)
        + "\", \"Renamed \u00e9\", \"x\", \"y\", \"z\", \"1600000000.5\", "
          "\"1800000000.5\", \"w\", \"t9\")"));
}

TEST_F(SyncMediaTest, SetMediaAnswersNokWhenTheStoreCannotChangeTheRow)
{
    // With its table renamed, the statement fails as such, which differs from a statement that
    // merely matches no row and is answered with "OK:". The tag still comes back after "NOK:".
    library.exec(QStringLiteral("ALTER TABLE recordings RENAME TO gone"));
    const QByteArray body
        = id(walk).toUtf8() + kRS + "T" + kRS + kRS + kRS + kRS + "1" + kRS + "2" + kRS + kRS + "t9";
    EXPECT_EQ(HttpTestClient::exchange(port(), post("/SET_MEDIA", body)), mediaAnswer("NOK:t9"));
}

TEST_F(SyncMediaTest, DownloadMediaSendsTheAudioFileAsAnAttachmentNamedAfterTheId)
{
    QTemporaryDir downloads;
    // With "-D -" the headers go to standard output, and "-O -J" saves the body under the name the
    // server gives, so `out` holds the bare headers. "-f" turns an HTTP error into a failing exit
    // code.
    const auto run = HttpTestClient::curl({ "-sf", "-D", "-", "-O", "-J", "--output-dir", downloads.path(),
        url("/download_media?device_recid=" + id(note)) });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out,
        "HTTP/1.0 200 OK\r\nContent-Length: " + QByteArray::number(noteAudio.size())
            + "\r\nContent-Disposition: attachment; filename=" + id(note).toUtf8()
            + ".aifc\r\nAccept-Ranges: bytes\r\n\r\n");
    EXPECT_TRUE(readFile(downloads.filePath(id(note) + ".aifc")) == noteAudio);
    EXPECT_TRUE(log.contains("File manager size: " + QString::number(noteAudio.size())));
}

TEST_F(SyncMediaTest, AnAudioFileThatIsASymbolicLinkToAnotherFileSystemIsSentWhole)
{
    // A link's own attributes would give the length of its text; a file on another file system
    // is copied through this process rather than by the kernel.
    QTemporaryDir elsewhere(QFileInfo::exists("/dev/shm") ? "/dev/shm/murmur-XXXXXX" : QString());
    const QString target = elsewhere.filePath("note.caf");
    ASSERT_TRUE(QFile::copy(Paths::recordingPath(note), target));
    ASSERT_TRUE(QFile::remove(Paths::recordingPath(note)));
    // The recording has to be gone before this step, since a link cannot be made over a name that
    // exists.
    ASSERT_TRUE(QFile::link(target, Paths::recordingPath(note)));

    const QByteArray download
        = HttpTestClient::exchange(port(), get("/download_media?device_recid=" + id(note)));
    EXPECT_TRUE(download.endsWith(noteAudio));
    // The length must be the 345678 bytes of the target, not the few dozen of the path stored in
    // the link.
    EXPECT_TRUE(download.startsWith(
        "HTTP/1.0 200 OK\r\nContent-Length: " + QByteArray::number(noteAudio.size()) + "\r\n"));
    const QByteArray record = HttpTestClient::exchange(port(), get("/get_media?device_recid=" + id(note)));
    EXPECT_TRUE(record.endsWith(noteAudio));
    EXPECT_TRUE(readFile(Paths::documents() + "/sync.tmp").endsWith(noteAudio));
}

TEST_F(SyncMediaTest, AWorkFileThatCannotBeWrittenGivesNotFoundRatherThanACutRecord)
{
    // A directory takes the name of the work file, so no file can be put there. The audio of the
    // walk is intact, which leaves the work file as the reason for the 404.
    ASSERT_TRUE(QDir().mkpath(Paths::documents() + "/sync.tmp"));
    EXPECT_EQ(HttpTestClient::exchange(port(), get("/get_media?device_recid=" + id(walk))), kNotFound);
    EXPECT_EQ(
        log.lines().filter("Can't write the work file " + Paths::documents() + "/sync.tmp: ").size(), 1);
    // The pattern wants a further dot after "sync.tmp", so the directory made above does not
    // match, but a temporary file beside it would.
    EXPECT_EQ(QDir(Paths::documents()).entryList({ "sync.tmp.*" }), QStringList()) << "nothing is left aside";
}

TEST_F(SyncMediaTest, ThePathNamesTheEndpointInAnyCaseWhateverTheMethod)
{
    const QByteArray attachment
        = "Content-Disposition: attachment; filename=" + id(walk).toUtf8() + ".aifc\r\n";
    struct Case {
        QByteArray request;
        QByteArray startsWith;
        QByteArray contains;
    };
    // Of two "device_recid" parameters the later one counts, so 999 gives way to the walk. A
    // second "?" ends the query, so the 999 behind it is ignored. A slash after the name makes it
    // another path, and the page paths get the 404 with a body because no browser pages are set.
    const QList<Case> cases {
        { "PUT /GET_Media?device_recid=" + id(walk).toUtf8() + " HTTP/1.1\r\n\r\n", "HTTP/1.0 200 OK\r\n",
            kMediaType },
        { "DELETE /download_media?device_recid=999&device_recid=" + id(walk).toUtf8() + " HTTP/1.1\r\n\r\n",
            "HTTP/1.0 200 OK\r\n", attachment },
        { "GET /download_media?device_recid=" + id(walk).toUtf8() + "?device_recid=999 HTTP/1.1\r\n\r\n",
            "HTTP/1.0 200 OK\r\n", attachment },
        { "GET /download_media/?device_recid=" + id(walk).toUtf8() + " HTTP/1.1\r\n\r\n", kNotFoundPage, {} },
        { "GET /folders HTTP/1.1\r\n\r\n", kNotFoundPage, {} },
        { "GET /folder?folder_id=All%20Recordings HTTP/1.1\r\n\r\n", kNotFoundPage, {} },
        { "GET / HTTP/1.1\r\n\r\n", kNotFoundPage, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.toStdString());
        const QByteArray received = HttpTestClient::exchange(port(), c.request);
        EXPECT_TRUE(received.startsWith(c.startsWith)) << received.left(200).toStdString();
        // An empty text is contained in everything, so the cases with {} rest on the start alone.
        EXPECT_TRUE(received.contains(c.contains));
    }
}

// Does without the fixture, whose SetUp() would start a service on a port the system picks.
TEST(SyncHttpServiceStart, LogsThePortInUseAndWhyTheConfiguredOneWasNot)
{
    TempHome home;
    LogCapture log;
    TestSyncState sync;
    TestLibrary library;
    PLRecordingsDataModel store;
    QTcpServer occupant;
    // Listening without a port number lets the system choose a free one, which is then known to be
    // taken when the service tries it.
    ASSERT_TRUE(occupant.listen(QHostAddress::AnyIPv4));
    qputenv("MURMUR_HTTP_PORT", QByteArray::number(occupant.serverPort()));
    SyncHttpService service(sync, store);
    EXPECT_TRUE(service.start());
    // The environment belongs to the whole process, so the taken port must not stay set for the
    // tests that follow. It is removed after start(), once the service has had its chance to read
    // it.
    qunsetenv("MURMUR_HTTP_PORT");
    EXPECT_NE(service.port(), occupant.serverPort());
    const QStringList expected {
        QStringLiteral("Error starting server: Can't listen on port %1: Address already in use")
            .arg(occupant.serverPort()),
        QStringLiteral("Starting server on port %1").arg(service.port()),
    };
    // The failed attempt comes first, then the port actually used; the service starts in spite of
    // the first line.
    EXPECT_EQ(log.lines(), expected);
    service.stop();
    EXPECT_FALSE(service.isListening());
}

} // namespace
