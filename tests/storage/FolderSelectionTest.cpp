/*
 * Checks which recordings a folder and its search words select, in what order, and whether the
 * answer comes at once or later. TestLibrary fills the database, then a PLRecordingsDataModel is
 * built on it, and a TestScreen asks for a folder and collects the lists delivered to it. A plain
 * folder without effective words is answered from memory before the call returns, while word
 * searches are read in the background and arrive through the event loop. The sync server instead
 * asks by folder name and gets the list as a return value.
 */
#include "storage/FolderSelection.h"
#include "storage/PLRecordingsDataModel.h"

#include "platform/Paths.h"

#include "LogCapture.h"
#include "QtPrinters.h"
#include "TempHome.h"
#include "TestLibrary.h"
#include "TestScreen.h"

#include <QDir>
#include <QFile>
#include <QGeoCoordinate>
#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Titles chosen for the word tests, newest first.
const QList<TestLibrary::Row> kSearchLibrary = {
    { "Meeting notes", "Work", 12 },
    { "MEET the team", "Work", 11 },
    { "john work plan", "Home", 10 },
    { "call john", "", 9 },
    { "john lunch", "Home", 8 },
    { "Ünïcode 🎙 memo", "", 7 },
    { "50% done", "Work", 6 },
    { "it's O'Brien \"quoted\"", "", 5 },
    { "a_b", "", 4 },
    { "axb", "", 3 },
};

// Serves as an expected result only while the table stays sorted by falling timestamp, because the
// store delivers the newest first.
QStringList allTitles()
{
    QStringList out;
    for (const TestLibrary::Row& row : kSearchLibrary)
        out.append(row.title);
    return out;
}

class FolderSelectionTest : public ::testing::Test {
protected:
    // Runs before the test body, so the rows are in place when a test constructs its store.
    void SetUp() override { library.insertMany(kSearchLibrary); }

    // Members are built from the top down and destroyed in reverse, so home outlives the library
    // placed in it. The tests without this fixture declare the two in the same order.
    TempHome home;
    TestLibrary library;
};

// Recordings placed at known distances from a centre, along the surface, as the location
// service measures them.
const QGeoCoordinate kCentre(52.520008, 13.404954);

TestLibrary::Row at(
    const QString& title, double metres, double timestamp, const QGeoCoordinate& from = kCentre)
{
    // The bearing of 45 degrees changes latitude and longitude together, so a selection that
    // looked at one of them alone would not pass.
    const QGeoCoordinate p = from.atDistanceAndAzimuth(metres, 45);
    return { title, "", timestamp, p.latitude(), p.longitude() };
}

QVariantMap locationFolder(const QStringList& smartfilter)
{
    return { { "name", "Near" }, { "type", "Smart Location" }, { "smartfilter", smartfilter } };
}

// Puts longitude before latitude, the order the filter expects and the reverse of QGeoCoordinate's
// constructor. Six decimals resolve about 0.1 m, far finer than the gaps between the distances
// tested.
QStringList around(const QStringList& counts, const QGeoCoordinate& centre = kCentre)
{
    return counts
        + QStringList { QString::asprintf("%f", centre.longitude()),
              QString::asprintf("%f", centre.latitude()) };
}

// Sets the default locale for one scope, since the radius of a location folder is read in its
// units. The destructor goes back to the C locale, not to the one before, so scopes may follow one
// another but must not be nested.
struct DefaultLocale {
    explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(QLocale::c()); }
};

} // namespace

TEST_F(FolderSelectionTest, APlainFolderWithoutWordsAnswersAtOnceFromMemory)
{
    PLRecordingsDataModel store;
    struct Case {
        const char* name;
        QStringList titles;
    };
    // Folder names must match exactly, so "work" finds nothing, unlike search words, which ignore
    // ASCII case. An empty name means all recordings.
    const Case cases[] = {
        { "Work", { "Meeting notes", "MEET the team", "50% done" } },
        { "All Recordings", allTitles() },
        { "", allTitles() },
        { "work", {} },
    };
    for (const Case& c : cases) {
        TestScreen screen(plainFolder(c.name));
        // Two empty words count as no words; otherwise this call would take the background path
        // and nothing would have been delivered yet.
        store.recordingsForSender(&screen, words({ "", "" }));
        ASSERT_EQ(screen.deliveries.size(), 1) << c.name; // before the call returned
        EXPECT_EQ(titles(screen.deliveries[0]), c.titles) << c.name;
        // The delivered recordings must share their record with the store's own and not be copies
        // of it.
        for (const PLRecording& r : screen.deliveries[0])
            EXPECT_TRUE(r.sharesRecordWith(store.recordingForRecid(r.recid()))) << c.name;
    }
}

TEST_F(FolderSelectionTest, SearchWordsAreReadInTheBackgroundAsLikePatterns)
{
    PLRecordingsDataModel store;
    struct Case {
        const char* name;
        QString folder;
        QStringList words;
        QStringList titles;
    };
    // Words go into the pattern unescaped, so a percent sign or underscore acts as a wildcard: in
    // "50%d" the sign covers the percent sign and the blank of "50% done". SQLite's LIKE folds
    // case for ASCII letters only, which is why the lower-case "ünïcode" finds nothing.
    const Case cases[] = {
        { "any ASCII case", "All Recordings", { "meet" }, { "Meeting notes", "MEET the team" } },
        { "in a plain folder", "Home", { "john" }, { "john work plan", "john lunch" } },
        { "every word must match", "All Recordings", { "JOHN", "work" }, { "john work plan" } },
        { "empty words are ignored", "All Recordings", { "", "lunch", "" }, { "john lunch" } },
        { "apostrophe", "All Recordings", { "O'Brien" }, { "it's O'Brien \"quoted\"" } },
        { "quotes", "All Recordings", { "\"quoted\"" }, { "it's O'Brien \"quoted\"" } },
        { "underscore is a wildcard", "All Recordings", { "a_b" }, { "a_b", "axb" } },
        { "percent is a wildcard", "All Recordings", { "%" }, allTitles() },
        { "percent in a word", "Work", { "50%d" }, { "50% done" } },
        { "non-ASCII letters as written", "All Recordings", { "Ünïcode" }, { "Ünïcode 🎙 memo" } },
        { "non-ASCII letters keep their case", "All Recordings", { "ünïcode" }, {} },
        { "emoji", "All Recordings", { "🎙" }, { "Ünïcode 🎙 memo" } },
        { "statement text in a word", "All Recordings", { "'; DROP TABLE recordings; --" }, {} },
    };
    for (const Case& c : cases) {
        TestScreen screen(plainFolder(c.folder));
        store.recordingsForSender(&screen, words(c.words));
        EXPECT_TRUE(screen.deliveries.isEmpty()) << c.name; // the read runs on its own thread
        ASSERT_TRUE(screen.waitForDeliveries(1)) << c.name;
        EXPECT_EQ(titles(screen.deliveries[0]), c.titles) << c.name;
        // Tells the two paths apart: a recording that comes from a search must not carry this
        // field.
        for (const PLRecording& r : screen.deliveries[0])
            EXPECT_FALSE(r.data().contains("createdTimestamp")) << c.name;
    }
    // The table must still hold all its rows after the word containing statement text, which shows
    // that words are handled as data and not run.
    EXPECT_EQ(
        TestLibrary::sqlite3("SELECT count(*) FROM recordings"), QString::number(kSearchLibrary.size()));
}

TEST_F(FolderSelectionTest, OnlyRealColumnsAreSearched)
{
    PLRecordingsDataModel store;
    // Criteria map a column to its words, so another column than the title can be searched, again
    // by part of the text and in any ASCII case: "hom" finds the folder Home.
    TestScreen all(plainFolder("All Recordings"));
    EXPECT_EQ(titles(all.select(store, { { "folder_id", QStringList { "hom" } } })),
        (QStringList { "john work plan", "john lunch" }));

    // A key that names no column adds no test, so the folder is filtered in memory.
    TestScreen work(plainFolder("Work"));
    // Neither key equals a column name, the second differing just in its capital letter. With both
    // ignored no condition is left, and the list has to be there as soon as the call returns.
    store.recordingsForSender(
        &work, { { "title) OR (1=1", QStringList { "x" } }, { "Title", QStringList { "x" } } });
    ASSERT_EQ(work.deliveries.size(), 1);
    EXPECT_EQ(titles(work.deliveries[0]), (QStringList { "Meeting notes", "MEET the team", "50% done" }));
}

TEST_F(FolderSelectionTest, AKeywordFolderSelectsTitlesWithAnyKeyword)
{
    PLRecordingsDataModel store;
    struct Case {
        const char* name;
        QVariantMap folder;
        QStringList words;
        QStringList titles;
    };
    // The empty keyword has to be skipped, because as a pattern it would match every title.
    const QVariantMap keywords { { "name", "Calls" }, { "type", "Smart Keyword" },
        { "smartfilter", QStringList { "work", "", "call" } } };
    // Keywords widen and words narrow: a title needs one of the keywords but all of the words.
    // Only titles count, so "Meeting notes" is not selected by "work" although it lies in the
    // folder Work. With nothing but empty keywords the folder holds everything.
    const Case cases[] = {
        { "keywords alone", keywords, {}, { "john work plan", "call john" } },
        { "keywords and a word", keywords, { "john" }, { "john work plan", "call john" } },
        { "a word narrows", keywords, { "plan" }, { "john work plan" } },
        { "no keywords, no words",
            { { "name", "Empty" }, { "type", "Smart Keyword" }, { "smartfilter", QStringList { "", "" } } },
            {}, allTitles() },
        { "an unknown type takes this path",
            { { "name", "Odd" }, { "type", "Odd" }, { "smartfilter", QStringList { "team" } } }, {},
            { "MEET the team" } },
    };
    for (const Case& c : cases) {
        TestScreen screen(c.folder);
        EXPECT_EQ(titles(screen.select(store, words(c.words))), c.titles) << c.name;
    }
}

TEST_F(FolderSelectionTest, TheSyncServerGetsItsAnswerAtOnce)
{
    PLRecordingsDataModel store;
    // The sync server passes a mere name, so the store needs this list to find the type and filter
    // that belong to it.
    store.setFolderSource([] {
        return FolderList { makeFolderRecord(plainFolder("Work")),
            makeFolderRecord({ { "name", "Calls" }, { "type", "Smart Keyword" },
                { "smartfilter", QStringList { "call" } } }),
            makeFolderRecord(locationFolder(around({ "10" }, QGeoCoordinate(0, 0)))) };
    });
    struct Case {
        const char* folder;
        QVariantMap criteria;
        QStringList titles;
    };
    // A name that is not in the list does not give an empty result: the words are then applied to
    // all recordings, and "john" finds titles inside and outside the folder Home.
    const Case cases[] = {
        { "All Recordings", {}, allTitles() },
        { "Work", {}, { "Meeting notes", "MEET the team", "50% done" } },
        { "Work", words({ "meet" }), { "Meeting notes", "MEET the team" } },
        { "Calls", {}, { "call john" } },
        { "Near", {}, {} },
        { "No folder of this name", words({ "john" }), { "john work plan", "call john", "john lunch" } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(titles(store.recordingsForFolder(c.folder, c.criteria)), c.titles) << c.folder;
}

TEST(LocationFolder, SelectsTheRecordingsInsideItsCircle)
{
    TempHome home;
    TestLibrary library;
    library.insertMany({
        at("Home base", 0, 10),
        at("Corner shop", 800, 9),
        at("", 300, 8),
        at("Home base again", 5000, 7), // outside, though its title contains one inside
        at("Far away", 50000, 6),
        { "Null Island", "", 5, 0.0, 0.0 },
        { "No place", "", 4, -1.0, -1.0 },
        { "Off the globe", "", 3, 95.0, 13.4 },
    });
    PLRecordingsDataModel store;
    // Counts in the filter are read as kilometres and metres only under a metric default locale,
    // so the test sets one instead of relying on the machine's.
    const DefaultLocale metric(QLocale(QLocale::German, QLocale::Germany));
    struct Case {
        const char* name;
        QStringList smartfilter;
        QStringList words;
        QStringList titles;
    };
    // Four entries are kilometres, metres, longitude and latitude; three leave out the kilometres;
    // other numbers of entries select nothing. Text that is not a number gives a radius of 0
    // around 0, 0, which still holds Null Island, so the border belongs to the circle. A centre at
    // latitude 95 selects nothing, not even the recording stored at that very point.
    const Case cases[] = {
        { "1 km, no words", around({ "1", "0" }), {}, { "Home base", "Corner shop", "" } },
        { "1 km and a word", around({ "1", "0" }), { "home" }, { "Home base" } },
        { "1 km and two words", around({ "1", "0" }), { "shop", "CORNER" }, { "Corner shop" } },
        { "500 m, three entries", around({ "500" }), {}, { "Home base", "" } },
        { "nothing inside", around({ "100" }, QGeoCoordinate(10, 10)), {}, {} },
        { "nothing inside, with a word", around({ "100" }, QGeoCoordinate(10, 10)), { "home" }, {} },
        { "measured from -1, -1 like any place", around({ "10" }, QGeoCoordinate(-1, -1)), {},
            { "No place" } },
        { "entries that are not numbers are 0", { "x", "y", "z" }, {}, { "Null Island" } },
        { "no distance to a point off the globe", { "10", "13.4", "95" }, {}, {} },
        { "too few entries", { "1", "13.4" }, {}, {} },
        { "too many entries", { "1", "0", "0", "13.4", "52.5" }, {}, {} },
    };
    for (const Case& c : cases) {
        TestScreen screen(locationFolder(c.smartfilter));
        EXPECT_EQ(titles(screen.select(store, words(c.words))), c.titles) << c.name;
    }
}

TEST(LocationFolder, ReadsItsRadiusInTheUnitsOfTheMoment)
{
    const QStringList entries = around({ "2", "40" });
    // Feet in one metre, so dividing by it turns feet into metres.
    const double feet = 3.2808399200439453;
    EXPECT_DOUBLE_EQ(FolderSelection::circle(entries, true).radius, 2040.0);
    // Two miles and 40 feet are 2 * 5280 + 40 = 10600 feet, or about 3230.9 m.
    EXPECT_DOUBLE_EQ(FolderSelection::circle(entries, false).radius, 10600 / feet);
    EXPECT_NEAR(FolderSelection::circle(entries, false).radius, 3230.9, 0.05);
    EXPECT_DOUBLE_EQ(FolderSelection::circle(around({ "100" }), false).radius, 100 / feet);
    // Each count is cut to a whole number, so "2.9" gives 2 km and not 2900 m, and a leading blank
    // does no harm.
    EXPECT_DOUBLE_EQ(FolderSelection::circle({ "2.9", " 7", "0", "0" }, true).radius, 2007.0);

    TempHome home;
    TestLibrary library;
    // The distances lie on either side of both radii: 2000 m is inside 2040 m, 3000 m is inside
    // 3230.9 m alone, and 3300 m is outside both.
    library.insertMany({ at("2000 m", 2000, 3), at("3000 m", 3000, 2), at("3300 m", 3300, 1) });
    PLRecordingsDataModel store;
    // One screen and one store serve all three locales, so the radius has to be worked out anew at
    // each selection; a value kept from the first would fail the second.
    TestScreen screen(locationFolder(entries));
    {
        const DefaultLocale metric(QLocale(QLocale::German, QLocale::Germany));
        EXPECT_EQ(titles(screen.select(store)), QStringList { "2000 m" });
    }
    {
        const DefaultLocale imperial(QLocale(QLocale::English, QLocale::UnitedStates));
        EXPECT_EQ(titles(screen.select(store)), (QStringList { "2000 m", "3000 m" }));
    }
    {
        // Only US customary units count the radius in miles and feet; a British locale is metric.
        const DefaultLocale british(QLocale(QLocale::English, QLocale::UnitedKingdom));
        EXPECT_EQ(titles(screen.select(store)), QStringList { "2000 m" });
    }
}

TEST_F(FolderSelectionTest, AReadThatFailsDeliversAnEmptyList)
{
    PLRecordingsDataModel store;
    TestScreen screen(plainFolder("All Recordings"));
    LogCapture logs;

    const QString moved = home.path() + "/Elsewhere";
    // The store was built while the database was still in place, so this affects the read for the
    // search and not the store's start.
    ASSERT_TRUE(QDir().rename(Paths::documents(), moved));
    EXPECT_TRUE(screen.select(store, words({ "meet" })).isEmpty());
    EXPECT_EQ(logs.lines(),
        QStringList { "recordingsForsender init: Can't open database: unable to open database file\n" });

    ASSERT_TRUE(QDir().mkpath(Paths::documents()));
    QFile garbage(Paths::databasePath());
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // SQLite does not look at the content when it opens a file, so the garbage is noticed only
    // when the statement is prepared, which gives the second message.
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();
    logs.clear();
    EXPECT_TRUE(screen.select(store, words({ "meet" })).isEmpty());
    EXPECT_EQ(logs.lines(),
        QStringList {
            "Couldn't prepare statement with code: 26 - backgroundSelectRecordingsUsingSqlAndController" });
    // Both failures still count as deliveries, so a screen is not left waiting for an answer.
    EXPECT_EQ(screen.deliveries.size(), 2);
}

TEST_F(FolderSelectionTest, ADeliveryToAScreenThatIsGoneIsDropped)
{
    PLRecordingsDataModel store;
    // Held by a plain pointer so that it can be deleted while its search is still pending.
    auto* gone = new TestScreen(plainFolder("All Recordings"));
    store.recordingsForSender(gone, words({ "john" }));
    delete gone;
    // Results arrive in the order asked, so once this one is in, the first has been dropped.
    TestScreen screen(plainFolder("All Recordings"));
    EXPECT_EQ(titles(screen.select(store, words({ "lunch" }))), QStringList { "john lunch" });
}

// A search must not reorder what the folder showed before it: rows of one timestamp come out in
// the same order whichever path selects them.
TEST(EqualTimestamps, ComeInOneOrderFromMemoryAndFromTheDatabase)
{
    TempHome home;
    TestLibrary library;
    // All three lie exactly at the centre, so the location folder below can select them as well,
    // whatever unit its radius of 100 is read in.
    library.insertMany({ at("memo one", 0, 500), at("memo two", 0, 500), at("memo older", 0, 400) });
    // The helper at() leaves the folder empty, so the rows are moved into Work here, before the
    // store is built.
    library.exec("UPDATE recordings SET folder_id = 'Work'");
    PLRecordingsDataModel store;
    const QVariantMap keyword { { "name", "Memos" }, { "type", "Smart Keyword" },
        { "smartfilter", QStringList { "memo" } } };

    TestScreen work(plainFolder("Work"));
    // Without criteria this is the path through memory, and its result is what the other paths are
    // compared with.
    store.recordingsForSender(&work, {});
    ASSERT_EQ(work.deliveries.size(), 1);
    const QStringList shown = titles(work.deliveries[0]);
    // Of two rows with the same timestamp, the one inserted later comes first. Spelling the order
    // out keeps the comparisons below from passing when all paths agree on a wrong one.
    EXPECT_EQ(shown, (QStringList { "memo two", "memo one", "memo older" }));

    struct Case {
        const char* path;
        QVariantMap folder;
        QStringList words;
    };
    const Case cases[] = {
        { "a search", plainFolder("Work"), { "memo" } },
        { "a search of all recordings", plainFolder("All Recordings"), { "memo" } },
        { "a keyword folder", keyword, {} },
        { "a location folder", locationFolder(around({ "100" })), {} },
    };
    for (const Case& c : cases) {
        TestScreen screen(c.folder);
        EXPECT_EQ(titles(screen.select(store, words(c.words))), shown) << c.path;
    }
    EXPECT_EQ(titles(store.recordingsForFolder("Work", words({ "memo" }))), shown) << "the sync server";
}
