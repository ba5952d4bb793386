// The browser pages over real sockets: raw clients for the exact bytes and the traversal attempts,
// curl for a download that a cut transfer left unfinished.
#include "HttpTestClient.h"
#include "WebPagesTestFixture.h"
#include "sync/FolderContentsFragment.h"
#include "sync/FolderListFragment.h"
#include "sync/PercentDecoding.h"

#include <QDir>
#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

// Q_INIT_RESOURCE declares a function at global scope and so cannot be used inside a namespace;
// this wrapper stands outside the anonymous one for that reason.
static void initArtwork()
{
    Q_INIT_RESOURCE(murmur_images);
}

namespace {

// The whole answer, byte for byte; "Not Found" is the 9 bytes that Content-Length announces.
const QByteArray kNotFoundPage = "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nNot Found";

QByteArray get(const QByteArray& target)
{
    return "GET " + target + " HTTP/1.1\r\n\r\n";
}

// Builds the entire expected answer. Since the tests compare for equality, one more header in the
// server's answer would fail them.
QByteArray page(const QByteArray& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// The ids of the download links of a folder fragment, in order.
QStringList linkedIds(const QByteArray& answer)
{
    // Matches only the exact link form with a decimal id, so a link written in another way is
    // missing from the result and the comparison fails.
    static const QRegularExpression link(QStringLiteral("href=\"download_media\\?device_recid=(\\d+)\""));
    QStringList ids;
    for (const QRegularExpressionMatch& m : link.globalMatch(QString::fromUtf8(answer)))
        ids.append(m.captured(1));
    return ids;
}

TEST_F(WebPagesTest, TheFolderListAndAFolderAreTheFragmentsWithContentLengthAlone)
{
    EXPECT_EQ(
        HttpTestClient::exchange(port(), get("/folders")), page(FolderListFragment::build(screen.folders)));
    // The endpoint answers in upper case too, unlike the static files, whose letter case counts.
    const QByteArray list = HttpTestClient::exchange(port(), get("/FOLDERS"));
    // The same name is escaped in two ways: a backslash before the apostrophe inside the script
    // string, and &#39; in the visible text.
    EXPECT_TRUE(list.contains("javascript:displayFolder('Zo\xc3\xab\\'s Caf\xc3\xa9')"))
        << list.toStdString();
    EXPECT_TRUE(list.contains("<div class=\"foldername\">Zo\xc3\xab&#39;s Caf\xc3\xa9</div>"));

    struct Case {
        QByteArray folderId;
        QList<qint64> recordings;
    };
    // The two café rows differ in the case of the hex digits and in a plain or encoded apostrophe,
    // yet name one folder. The quote row decodes to kOddFolder, its final %25 to a percent sign.
    // Calls filters on "call", which only the title "Meeting call" contains.
    const QList<Case> cases {
        { "All%20Recordings", { meeting, markup, odd, scripted, loose, cafe } },
        { "Work", { meeting, markup } },
        { "Zo%C3%AB's%20Caf%C3%A9", { cafe } },
        { "Zo%c3%ab%27s%20Caf%c3%a9", { cafe } },
        { "Quote%20%22%20%26%20%3Ctag%3E%20100%25", { odd } },
        { "Calls", { meeting } },
        { "Empty", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folderId.toStdString());
        const QByteArray answer = HttpTestClient::exchange(port(), get("/folder?folder_id=" + c.folderId));
        // The result is dereferenced unchecked, so each id in the table has to be valid
        // percent-encoded UTF-8.
        const QString name = *percentDecodedUtf8(QString::fromUtf8(c.folderId));
        EXPECT_EQ(answer, page(FolderContentsFragment::build(store->recordingsForFolder(name))));
        QStringList expected;
        for (qint64 recid : c.recordings)
            expected.append(id(recid));
        // The answer above is compared with a fragment built from the same store; the ids written
        // out by hand also catch a wrong selection or order that both sides would share.
        EXPECT_EQ(linkedIds(answer), expected);
    }
    EXPECT_EQ(HttpTestClient::exchange(port(), get("/folder?folder_id=Empty")),
        page("<ul class=\"tableview\"></ul>"));
}

TEST_F(WebPagesTest, AFolderRequestThatNamesNoFolderIsNotFound)
{
    // In turn: no query, an empty query, another parameter, an escape that is not hexadecimal, and
    // a UTF-8 sequence cut short, as C3 must be followed by a second byte.
    for (const QByteArray target :
        { "/folder", "/folder?", "/folder?name=Work", "/folder?folder_id=%zz", "/folder?folder_id=Caf%C3" }) {
        SCOPED_TRACE(target.toStdString());
        EXPECT_EQ(HttpTestClient::exchange(port(), get(target)), kNotFoundPage);
    }
}

TEST_F(WebPagesTest, EveryAnswerShowsTheFoldersAndRecordingsOfTheMomentOfTheRequest)
{
    // The name is changed in both places, the store's recordings and the screen's folder record,
    // because the list page reads the latter.
    store->changeFolderName(QStringLiteral("Work"), QStringLiteral("Job"));
    (*screen.folders.first())[QStringLiteral("name")] = QStringLiteral("Job");
    // Office is the last folder of the fixture, so the list must no longer show it.
    screen.folders.removeLast();
    // Stamped with the present second, it is newer than meeting, which is 60 seconds older than
    // the set-up, and so must come first.
    const qint64 fresh = library.insert({ .title = QStringLiteral("Fresh"),
        .folder = QStringLiteral("Job"),
        .timestamp = double(QDateTime::currentSecsSinceEpoch()) });
    // The row went in through the library and not through the store, so the store has to generate
    // its recordings again before the request.
    store->generatingRecordings();

    const QByteArray list = HttpTestClient::exchange(port(), get("/folders"));
    // The angle brackets make this match the whole text of an element and not a part of a longer
    // name or of a link.
    EXPECT_TRUE(list.contains(">Job<"));
    EXPECT_FALSE(list.contains(">Work<"));
    EXPECT_FALSE(list.contains("Office"));
    EXPECT_EQ(linkedIds(HttpTestClient::exchange(port(), get("/folder?folder_id=Job"))),
        QStringList({ id(fresh), id(meeting), id(markup) }));
}

TEST_F(WebPagesTest, TheStaticFilesAreServedByPathInTheirOwnLetterCase)
{
    const QByteArray index = readFile(
        qEnvironmentVariable("MURMUR_SOURCE_DIR") + QStringLiteral("/resources/WebData/index.html"));
    EXPECT_EQ(HttpTestClient::exchange(port(), get("/")), page(index));
    EXPECT_EQ(HttpTestClient::exchange(port(), get("/index.html")), page(index));
    // The query is not part of the file's path.
    EXPECT_EQ(HttpTestClient::exchange(port(), get("/?reload=1")), page(index));
    // The PNG signature must follow the blank line directly, which shows that the binary body
    // starts where the head ends.
    EXPECT_TRUE(HttpTestClient::exchange(port(), get("/icons/geofolder.png")).contains("\r\n\r\n\x89PNG"));
    EXPECT_EQ(HttpTestClient::exchange(port(), get("/INDEX.HTML")), kNotFoundPage);
    EXPECT_EQ(HttpTestClient::exchange(port(), get("/nothing.js")), kNotFoundPage);
}

TEST_F(WebPagesTest, NoRequestReadsAFileOutsideTheBrowserPages)
{
    // Pages kept on disk, with a secret beside them; and, compiled in, the artwork beside WebData.
    initArtwork();
    // Without this the 404 answers for the artwork could simply mean that it was not compiled in.
    ASSERT_TRUE(QFile::exists(QStringLiteral(":/images/needle.svg")));
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("WebData")));
    QFile secret(dir.filePath(QStringLiteral("secret.txt")));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("the secret");
    secret.close();
    QFile index(dir.filePath(QStringLiteral("WebData/index.html")));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("index");
    index.close();

    // An absolute path starting with a slash, so "/.." in front of it climbs out of the root and
    // then names the secret in full.
    const QByteArray escapes = QDir(dir.path()).absolutePath().toUtf8();
    // Covers plain and encoded dots and slashes, a backslash, absolute paths and a very long name.
    // "/a/../../secret.txt" goes down one level and up two, ending beside the root; the hundred
    // "../" go above any temporary folder.
    const QList<QByteArray> targets {
        "/../secret.txt",
        "/%2e%2e/secret.txt",
        "/%2E%2E/%2e%2e/etc/passwd",
        "/..%2fsecret.txt",
        "/..\\secret.txt",
        "/a/../../secret.txt",
        "/../images/needle.svg",
        "/%2e%2e/images/needle.svg",
        "//etc/passwd",
        "/etc/passwd",
        "/.." + escapes + "/secret.txt",
        "/" + QByteArray("../").repeated(100) + "etc/passwd",
        "/" + QByteArray(8000, 'a'),
    };
    // The compiled-in pages and those on disk go through the same requests, as the two kinds of
    // path are looked up in different file systems.
    SyncWebPages onDisk(screen, WebStaticFiles(dir.filePath(QStringLiteral("WebData"))));
    for (SyncWebPages* pagesUnderTest : { pages.get(), &onDisk }) {
        service->handler().setBrowserPages(pagesUnderTest);
        // Shows that this set of pages does answer, so that the 404s below come from the targets
        // themselves.
        EXPECT_EQ(HttpTestClient::exchange(port(), get("/")).startsWith("HTTP/1.1 200 OK\r\n"), true);
        for (const QByteArray& target : targets) {
            // Shortened so that the 8000-byte name does not fill a failure message.
            SCOPED_TRACE(target.left(100).toStdString());
            EXPECT_EQ(HttpTestClient::exchange(port(), get(target)), kNotFoundPage);
        }
    }
}

// Reads the answer's head and `cut` bytes of its body, then drops the connection, as a browser
// whose network went away leaves a download.
QByteArray cutTransfer(quint16 port, const QByteArray& request, qsizetype cut)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(10000))
        return {};
    socket.write(request);
    QByteArray received;
    (void)QTest::qWaitFor(
        [&] {
            // Data may arrive in pieces, so it is gathered until the blank line and enough of the
            // body are there; the 4 is the length of "\r\n\r\n".
            received += socket.readAll();
            const qsizetype end = received.indexOf("\r\n\r\n");
            return end >= 0 && received.size() - (end + 4) >= cut;
        },
        20000);
    // Drops the connection at once, while the server may still have most of the body to send.
    socket.abort();
    const qsizetype end = received.indexOf("\r\n\r\n");
    // Returns at most `cut` bytes: fewer after a timeout, none if the head never ended. The caller
    // therefore has to check the size.
    return end < 0 ? QByteArray() : received.mid(end + 4, cut);
}

TEST_F(WebPagesTest, ACutDownloadResumesWithCurl)
{
    const QByteArray& whole = audio[meeting];
    const QByteArray target = "/download_media?device_recid=" + id(meeting).toUtf8();
    QTemporaryDir downloads;
    const QString file = downloads.filePath(id(meeting) + QStringLiteral(".aifc"));
    // A third of the 3,000,000-byte file, leaving 2,000,000 bytes for curl to fetch.
    const QByteArray kept = cutTransfer(port(), get(target), 1'000'000);
    ASSERT_EQ(kept.size(), 1'000'000);
    QFile partial(file);
    ASSERT_TRUE(partial.open(QIODevice::WriteOnly));
    partial.write(kept);
    partial.close();

    // "-C -" makes curl take the offset from the size of the partial file and append to it, "-D -"
    // prints the answer's head to standard output, and "-f" turns an HTTP error into a failing
    // exit code.
    const auto run = HttpTestClient::curl(
        { "-sS", "-f", "-C", "-", "-D", "-", "-o", file, url(QString::fromUtf8(target)) });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // With these sizes the range reads "bytes 1000000-2999999/3000000": the last position is
    // inclusive, hence one less than the size.
    EXPECT_EQ(run.out,
        "HTTP/1.1 206 Partial Content\r\nContent-Length: " + QByteArray::number(whole.size() - 1'000'000)
            + "\r\nContent-Range: bytes 1000000-" + QByteArray::number(whole.size() - 1) + "/"
            + QByteArray::number(whole.size()) + "\r\nContent-Disposition: attachment; filename="
            + id(meeting).toUtf8() + ".aifc\r\nAccept-Ranges: bytes\r\n\r\n");
    EXPECT_TRUE(readFile(file) == whole);
}

TEST_F(WebPagesTest, DownloadMediaAnswersOneRangeOrSaysWhyItCannot)
{
    const QByteArray& bytes = audio[cafe];
    const QByteArray size = QByteArray::number(bytes.size());
    const QByteArray target = "/download_media?device_recid=" + id(cafe).toUtf8();
    const QByteArray attachment
        = "Content-Disposition: attachment; filename=" + id(cafe).toUtf8() + ".aifc\r\n";
    const auto request = [&](const QByteArray& range) {
        return "GET " + target + " HTTP/1.1\r\nRange: " + range + "\r\n\r\n";
    };
    // Both ends are inclusive, so 0 to 99 is 100 bytes.
    const auto partial = [&](qint64 first, qint64 last) {
        return "HTTP/1.1 206 Partial Content\r\nContent-Length: " + QByteArray::number(last - first + 1)
            + "\r\nContent-Range: bytes " + QByteArray::number(first) + "-" + QByteArray::number(last) + "/"
            + size + "\r\n" + attachment + "Accept-Ranges: bytes\r\n\r\n"
            + bytes.mid(first, last - first + 1);
    };
    // The full answer is expected with an HTTP/1.0 status line, whereas the partial and the
    // refused ones carry HTTP/1.1.
    const QByteArray whole = "HTTP/1.0 200 OK\r\nContent-Length: " + size + "\r\n" + attachment
        + "Accept-Ranges: bytes\r\n\r\n" + bytes;
    const QByteArray unsatisfiable
        = "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Length: 0\r\nContent-Range: bytes */" + size
        + "\r\n\r\n";

    EXPECT_EQ(HttpTestClient::exchange(port(), get(target)), whole);
    EXPECT_EQ(HttpTestClient::exchange(port(), request("bytes=0-99")), partial(0, 99));
    // The file has 777 bytes: "700-" runs to byte 776, which is 77 bytes, and "-10" below means
    // the last ten, 767 to 776.
    EXPECT_EQ(HttpTestClient::exchange(port(), request("bytes=700-")), partial(700, bytes.size() - 1));
    EXPECT_EQ(
        HttpTestClient::exchange(port(), request("bytes=-10")), partial(bytes.size() - 10, bytes.size() - 1));
    // Position 777 is one past the last byte, so nothing can be sent and the answer gives only the
    // size.
    EXPECT_EQ(HttpTestClient::exchange(port(), request("bytes=" + size + "-")), unsatisfiable);
    // Several ranges, or a unit other than bytes, are answered with the whole file as if no range
    // had been asked for.
    EXPECT_EQ(HttpTestClient::exchange(port(), request("bytes=0-1,5-6")), whole);
    EXPECT_EQ(HttpTestClient::exchange(port(), request("pages=1-2")), whole);
}

} // namespace
