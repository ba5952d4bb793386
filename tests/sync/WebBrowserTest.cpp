// The browser pages in headless Chromium (tests/web/browse.mjs, driven through playwright-core):
// the page at "/", the folder list, each folder's recordings, a download, and what a title or a
// name carrying markup or script does there. Screenshots at phone and desktop widths, in light and
// dark colour schemes, go to the build's screenshots folder.
#include "WebPagesTestFixture.h"
#include "storage/DateRelative.h"
#include "storage/NumberRelative.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// An empty failure means that node ended normally with exit code 0; otherwise report is empty and
// failure says why.
struct Browse {
    QJsonObject report;
    QString failure;
};

// Hands the configuration to the script as a JSON file, whose path is its only argument, and reads
// the report back from standard output.
Browse browse(const QJsonObject& config)
{
    QTemporaryDir dir;
    const QString configPath = dir.filePath(QStringLiteral("config.json"));
    QFile file(configPath);
    if (!file.open(QIODevice::WriteOnly))
        return { {}, QStringLiteral("cannot write the configuration") };
    file.write(QJsonDocument(config).toJson());
    // Closing flushes the JSON to disk before node opens it.
    file.close();

    QProcess node;
    node.start(QStringLiteral("node"),
        { qEnvironmentVariable("MURMUR_SOURCE_DIR") + QStringLiteral("/tests/web/browse.mjs"), configPath });
    // The server answers in this thread's event loop, so the wait must keep running it.
    if (!QTest::qWaitFor([&] { return node.state() == QProcess::NotRunning; }, 180000)) {
        // After 180000 ms, three minutes, the process is killed and waited for, so that it is gone
        // before its QProcess and the temporary folder are destroyed.
        node.kill();
        node.waitForFinished();
        return { {}, QStringLiteral("the browser did not finish in time") };
    }
    const QByteArray out = node.readAllStandardOutput();
    if (node.exitStatus() != QProcess::NormalExit || node.exitCode() != 0)
        return { {}, QStringLiteral("node failed: ") + QString::fromUtf8(node.readAllStandardError()) };
    // Output that is not a JSON object gives an empty report without a failure text; the caller's
    // comparison of the folder list then fails.
    return { QJsonDocument::fromJson(out).object(), {} };
}

// Turns a JSON array into a list that gtest can compare and print; a value that is not an array
// gives an empty list.
QStringList strings(const QJsonValue& array)
{
    QStringList list;
    for (const QJsonValue& value : array.toArray())
        list.append(value.toString());
    return list;
}

TEST_F(WebPagesTest, ThePagesWorkInChromium)
{
    const QString harness = qEnvironmentVariable("MURMUR_WEB_HARNESS");
    ASSERT_TRUE(QFileInfo::exists(harness + QStringLiteral("/node_modules/playwright-core")))
        << "no playwright-core in " << harness.toStdString() << " (scripts/install-deps installs it)";
    const QString screenshots = qEnvironmentVariable("MURMUR_SCREENSHOT_DIR");
    ASSERT_TRUE(QDir().mkpath(screenshots));
    // Pictures of an earlier run are removed first, so the check at the end can only pass on files
    // made by this one.
    for (const QString& old : QDir(screenshots).entryList({ QStringLiteral("web-*.png") }))
        QFile::remove(screenshots + QLatin1Char('/') + old);
    // Must live until the end of the test, because the downloaded file is read back from it after
    // the browser has finished.
    QTemporaryDir downloads;

    // The folders the browser opens one by one. Calls and Office are checked only as cells of the
    // folder list.
    const QStringList opened { QStringLiteral("Work"), kCafe, scriptFolder, kOddFolder,
        QStringLiteral("Empty"), QStringLiteral("All Recordings") };
    const Browse run = browse({
        { QStringLiteral("harness"), harness },
        { QStringLiteral("base"), url(QString()) },
        { QStringLiteral("screenshots"), screenshots },
        { QStringLiteral("downloads"), downloads.path() },
        { QStringLiteral("folders"), QJsonArray::fromStringList(opened) },
        { QStringLiteral("download"),
            QJsonObject { { QStringLiteral("folder"), QStringLiteral("Work") },
                { QStringLiteral("title"), QStringLiteral("Meeting call") } } },
    });
    ASSERT_TRUE(run.failure.isEmpty()) << run.failure.toStdString();
    const QJsonObject& report = run.report;

    // The folder list: "All Recordings" first, then every folder in order with its icon.
    QStringList shown;
    // Each cell becomes "name|icon", so one list comparison covers names, icons and order
    // together.
    for (const QJsonValue& cell : report[QStringLiteral("folderList")].toArray())
        shown.append(cell[QStringLiteral("name")].toString() + QLatin1Char('|')
            + cell[QStringLiteral("icon")].toString());
    // Eight cells: the fixture's seven folders after "All Recordings". The Smart Keyword folder
    // has the text icon and the Smart Location folder the geo icon.
    EXPECT_EQ(shown,
        QStringList({ "All Recordings|standardfolder", "Work|standardfolder", kCafe + "|standardfolder",
            scriptFolder + "|standardfolder", kOddFolder + "|standardfolder", "Empty|standardfolder",
            "Calls|textfolder", "Office|geofolder" }));

    // Each folder opened by its link shows its recordings, newest first, each linked to its download.
    const auto rows = [&](const QList<qint64>& recids) {
        // Builds the expected lines from the stored records as "title|date|length|href", the same
        // shape the report's rows are given below.
        QStringList lines;
        for (qint64 recid : recids) {
            const PLRecording r = store->recordingForRecid(id(recid));
            lines.append(QStringList { r.title(), relativeDate(r.timestamp()),
                relativeSeconds(r.audioLength()), "download_media?device_recid=" + id(recid) }
                             .join(QLatin1Char('|')));
        }
        return lines;
    };
    // The order follows the fixture's timestamps: meeting is 60 seconds old, markup 120, odd 180,
    // scripted 240, loose 300 and cafe three days. The loose recording has no folder, so it
    // appears under "All Recordings" alone.
    const QMap<QString, QList<qint64>> expected {
        { QStringLiteral("Work"), { meeting, markup } },
        { kCafe, { cafe } },
        { scriptFolder, { scripted } },
        { kOddFolder, { odd } },
        { QStringLiteral("Empty"), {} },
        { QStringLiteral("All Recordings"), { meeting, markup, odd, scripted, loose, cafe } },
    };
    for (const QString& name : opened) {
        SCOPED_TRACE(name.toStdString());
        const QJsonObject view = report[QStringLiteral("folders")][name].toObject();
        QStringList lines;
        for (const QJsonValue& row : view[QStringLiteral("recordings")].toArray())
            lines.append(
                QStringList { row[QStringLiteral("name")].toString(), row[QStringLiteral("date")].toString(),
                    row[QStringLiteral("length")].toString(), row[QStringLiteral("href")].toString() }
                    .join(QLatin1Char('|')));
        EXPECT_EQ(lines, rows(expected.value(name)));
        // The dash is U+2013. For scriptFolder and kOddFolder this also checks that the name
        // reaches the page title as plain text.
        EXPECT_EQ(view[QStringLiteral("title")].toString(), name + QStringLiteral(" \u2013 Murmur"));
    }
    // The inner quotation marks are part of the reported text.
    EXPECT_EQ(report[QStringLiteral("folders")][QStringLiteral("Empty")][QStringLiteral("empty")].toString(),
        QStringLiteral("\"No recordings here.\""));
    EXPECT_EQ(report[QStringLiteral("back")][QStringLiteral("title")].toString(), QStringLiteral("Folders"));
    // Going back must bring the same eight cells as the first visit, and a reload must stay on the
    // folder that was open.
    EXPECT_EQ(report[QStringLiteral("back")][QStringLiteral("folders")].toInt(), 8);
    EXPECT_EQ(report[QStringLiteral("reload")][QStringLiteral("title")].toString(), QStringLiteral("Work"));

    // A click on a recording downloads its audio file under its id.
    const QJsonObject download = report[QStringLiteral("download")].toObject();
    EXPECT_EQ(download[QStringLiteral("filename")].toString(), id(meeting) + QStringLiteral(".aifc"));
    // The key has to be there with a JSON null: a missing key is undefined, for which isNull() is
    // false.
    EXPECT_TRUE(download[QStringLiteral("failure")].isNull())
        << download[QStringLiteral("failure")].toString().toStdString();
    // Compared inside EXPECT_TRUE so that a mismatch does not print three million bytes.
    EXPECT_TRUE(readFile(download[QStringLiteral("path")].toString()) == audio[meeting]);

    // The title with markup showed as its own text above; nothing it or a name carried ran or loaded.
    EXPECT_EQ(report[QStringLiteral("smuggled")][QStringLiteral("elements")].toInt(), 0);
    // The fixture's scripts push a word onto window.smuggled when they run, so an escaping mistake
    // leaves a trace even if the page looks right.
    EXPECT_EQ(strings(report[QStringLiteral("smuggled")][QStringLiteral("ran")]), QStringList());
    EXPECT_EQ(strings(report[QStringLiteral("ran")]), QStringList());
    EXPECT_EQ(strings(report[QStringLiteral("dialogs")]), QStringList());
    EXPECT_EQ(strings(report[QStringLiteral("pageErrors")]), QStringList());
    EXPECT_EQ(strings(report[QStringLiteral("foreignRequests")]), QStringList());
    EXPECT_EQ(strings(report[QStringLiteral("failedRequests")]), QStringList());

    for (const char* shot : { "web-folders-375-light", "web-folders-375-dark", "web-folders-1280-light",
             "web-folders-1280-dark", "web-folder-375-light", "web-folder-1280-dark" }) {
        // The first four bytes of the PNG signature tell a written picture from an empty or
        // partial file. The hex escape ends at P, which is not a hex digit.
        QFile png(screenshots + QLatin1Char('/') + QLatin1String(shot) + QStringLiteral(".png"));
        EXPECT_TRUE(png.open(QIODevice::ReadOnly) && png.read(4) == "\x89PNG") << shot;
    }
}

} // namespace
