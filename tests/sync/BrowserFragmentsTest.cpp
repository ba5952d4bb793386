// The two fragments of the browser pages, byte for byte, and the escaping that keeps a name or a
// title from turning into markup or script.
#include "sync/FolderContentsFragment.h"
#include "sync/FolderListFragment.h"
#include "sync/PercentDecoding.h"
#include "sync/WebEscape.h"

#include <gtest/gtest.h>

namespace {

// The start of every folder list, since the All Recordings entry comes even when there are no
// folders.
const std::string kOpening
    = "<ul class=\"tableview\"><li class=\"tablecell\"><a "
      "href=\"javascript:displayFolder('All Recordings')\"><div class=\"foldercell\"><div "
      "class=\"standardfolder\"></div><div class=\"foldername\">All "
      "Recordings</div></div></a></li>";

// One folder's item as the fragment writes it, from the argument and the visible name as they
// must appear in the bytes.
std::string folderItem(const std::string& argument, const std::string& icon, const std::string& visible)
{
    // The name stands in two places with different rules: inside a quoted script string within an
    // attribute, and as element text. That is why callers pass two spellings of it.
    return "<li class=\"tablecell\"><a href=\"javascript:displayFolder('" + argument
        + "')\"><div class=\"foldercell\"><div class=\"" + icon + "\"></div><div class=\"foldername\">"
        + visible + "</div></div></a></li>";
}

FolderRecord folder(const QString& name, const QString& type)
{
    return makeFolderRecord({ { QStringLiteral("name"), name }, { QStringLiteral("type"), type } });
}

std::string folders(const FolderList& list)
{
    return FolderListFragment::build(list).toStdString();
}

TEST(FolderListFragment, AllRecordingsFirstThenEachFolderWithTheIconOfItsKind)
{
    // An empty list still yields the fixed entry and a closed list.
    EXPECT_EQ(folders({}), kOpening + "</ul>");

    // Two of the types have icons of their own: Standard gives standardfolder and Smart Location
    // gives geofolder. Smart Keyword gives textfolder, and so does a type that is not known.
    const FolderList list {
        folder(QStringLiteral("Work"), QStringLiteral("Standard")),
        makeFolderRecord({ { QStringLiteral("name"), QStringLiteral("Calls") },
            { QStringLiteral("type"), QStringLiteral("Smart Keyword") },
            { QStringLiteral("smartfilter"), QStringList { QStringLiteral("call") } } }),
        folder(QStringLiteral("Office"), QStringLiteral("Smart Location")),
        folder(QStringLiteral("Odd"), QStringLiteral("Something else")),
        folder(QStringLiteral("Today's notes"), QStringLiteral("Standard")),
        folder(QStringLiteral("Zoë’s café ☕"), QStringLiteral("Standard")),
    };
    // The apostrophe shows both rules at once: \' in the script argument, &#39; in the visible
    // text. Letters outside ASCII are expected as their plain UTF-8 bytes in both places.
    EXPECT_EQ(folders(list),
        kOpening + folderItem("Work", "standardfolder", "Work") + folderItem("Calls", "textfolder", "Calls")
            + folderItem("Office", "geofolder", "Office") + folderItem("Odd", "textfolder", "Odd")
            + folderItem("Today\\'s notes", "standardfolder", "Today&#39;s notes")
            + folderItem("Zo\xc3\xab\xe2\x80\x99s caf\xc3\xa9 \xe2\x98\x95", "standardfolder",
                "Zo\xc3\xab\xe2\x80\x99s caf\xc3\xa9 \xe2\x98\x95")
            + "</ul>");
}

TEST(FolderListFragment, NamesThatCarryMarkupOrScriptStayText)
{
    struct Case {
        QString name;
        std::string argument;
        std::string visible;
    };
    // The argument is escaped for script first and for HTML second, the reverse of how a browser
    // undoes it: a"b becomes a\&quot;b, which the attribute turns back into a\"b and the script
    // string into a"b. In the percent case the C++ literal spells the digits 2 and 7 as \x32 and
    // \x37, so the expected bytes are \x2527; a script \x escape takes exactly two digits, which
    // leaves 27 as text.
    const Case cases[] {
        { QStringLiteral("<img src=x onerror=alert(1)>"), "&lt;img src=x onerror=alert(1)&gt;",
            "&lt;img src=x onerror=alert(1)&gt;" },
        { QStringLiteral("x');alert(1);//"), "x\\');alert(1);//", "x&#39;);alert(1);//" },
        // A javascript: address is percent-decoded before it runs: %27 would close the string.
        { QStringLiteral("x%27);alert(1);//"), "x\\x25\x32\x37);alert(1);//", "x%27);alert(1);//" },
        { QStringLiteral("a\"b"), "a\\&quot;b", "a&quot;b" },
        { QStringLiteral("back\\slash"), "back\\\\slash", "back\\slash" },
        { QStringLiteral("A & B"), "A &amp; B", "A &amp; B" },
        { QStringLiteral("two\nlines\r\ttab"), "two\\nlines\\r\\x09tab", "two\nlines\r\ttab" },
        { QStringLiteral("</script>"), "&lt;\\/script&gt;", "&lt;/script&gt;" },
        { QStringLiteral("sep\u2028ara\u2029te"), "sep\\u2028ara\\u2029te",
            "sep\xe2\x80\xa8"
            "ara\xe2\x80\xa9te" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(folders({ folder(c.name, QStringLiteral("Standard")) }),
            kOpening + folderItem(c.argument, "standardfolder", c.visible) + "</ul>");
    }
}

// The recid goes in as text and has to come out again as the device_recid of the link.
PLRecording recording(int recid, const QString& title, const QDateTime& timestamp, double length)
{
    return PLRecording({ { QStringLiteral("recid"), QString::number(recid) },
        { QStringLiteral("title"), title }, { QStringLiteral("longitude"), QStringLiteral("-1.0") },
        { QStringLiteral("latitude"), QStringLiteral("-1.0") }, { QStringLiteral("timestamp"), timestamp },
        { QStringLiteral("folderName"), QString() }, { QStringLiteral("audio_length"), length } });
}

// Takes title, date and length already escaped and formatted, so each expectation spells out the
// result instead of computing it the way the tested code does.
std::string recordingItem(
    const std::string& recid, const std::string& title, const std::string& date, const std::string& length)
{
    return "<li class=\"tablecell\"><a href=\"download_media?device_recid=" + recid
        + "\"><div class=\"foldercell\"><div class=\"recordingname\">" + title
        + "</div><div class=\"recordingdate\">" + date + "</div><div class=\"recordinglength\">" + length
        + "</div></div></a></li>";
}

TEST(FolderContentsFragment, EachRecordingLinksToItsDownloadWithTitleDateAndLength)
{
    // Zone, language and current time are fixed, so the words for the dates do not depend on the
    // machine or the day of the run.
    const QTimeZone zone = QTimeZone::utc();
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QDateTime now(QDate(2023, 3, 9), QTime(15, 0), zone);
    const auto build = [&](const QList<PLRecording>& recordings) {
        return FolderContentsFragment::build(recordings, now, zone, english).toStdString();
    };

    EXPECT_EQ(build({}), "<ul class=\"tableview\"></ul>");
    // Counted from 9 March 15:00, 600 seconds earlier is still Today, one day earlier is Yesterday
    // and two days earlier is a date. From a minute up the fraction is dropped, so 247.8 gives 4m
    // 7s; below a minute it stays, as in 42.5s. A missing title leaves its element empty.
    EXPECT_EQ(build({ recording(12, QStringLiteral("Meeting ☕"), now.addSecs(-600), 247.8),
                  recording(7, QStringLiteral("Walk"), now.addDays(-1), 61),
                  recording(3, QString(), now.addDays(-2), 42.5) }),
        "<ul class=\"tableview\">" + recordingItem("12", "Meeting \xe2\x98\x95", "Today", "4m 7s")
            + recordingItem("7", "Walk", "Yesterday", "1m 1s") + recordingItem("3", "", "7 Mar", "42.5s")
            + "</ul>");
    // The title is element text only, so it gets the HTML escaping alone. A length of 3601 seconds
    // keeps its zero minutes: 1h 0m 1s.
    EXPECT_EQ(build({ recording(5, QStringLiteral("<img src=x onerror=\"alert('t')\"> & co"), now, 3601) }),
        "<ul class=\"tableview\">"
            + recordingItem(
                "5", "&lt;img src=x onerror=&quot;alert(&#39;t&#39;)&quot;&gt; &amp; co", "Today", "1h 0m 1s")
            + "</ul>");
}

TEST(PercentDecoding, EveryEscapeDecodedAsUtf8AndPlusKept)
{
    struct Case {
        QString in;
        std::optional<QString> out;
    };
    // A raw plus stays a plus and %2B decodes to one, so a+b%2Bc gives a+b+c. Several escapes can
    // make one character, as %C3%AB does for ë, and a leading byte order mark is kept. Nothing is
    // returned for an escape without two hex digits (100%, %4, %zz) or for bytes that are not
    // valid UTF-8: %C3 is cut short, FF and FE never occur, and C0 AF is an overlong slash. Empty
    // input is valid and gives an empty text.
    const Case cases[] {
        { QStringLiteral("All%20Recordings"), QStringLiteral("All Recordings") },
        { QStringLiteral("a+b%2Bc"), QStringLiteral("a+b+c") },
        { QStringLiteral("Today's%20notes"), QStringLiteral("Today's notes") },
        { QStringLiteral("Zo%C3%AB%E2%98%95"), QStringLiteral("Zoë☕") },
        { QStringLiteral("%2e%2E%2F%26%3D%3F%25"), QStringLiteral("../&=?%") },
        { QStringLiteral("%EF%BB%BFbom"), QStringLiteral("\uFEFFbom") },
        { QStringLiteral("raw é"), QStringLiteral("raw é") },
        { QString(), QString() },
        { QStringLiteral("100%"), std::nullopt },
        { QStringLiteral("%4"), std::nullopt },
        { QStringLiteral("%zz"), std::nullopt },
        { QStringLiteral("%C3"), std::nullopt },
        { QStringLiteral("%FF%FE"), std::nullopt },
        { QStringLiteral("%C0%AF"), std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        const std::optional<QString> out = percentDecodedUtf8(c.in);
        // Fatal, so that c.out is not dereferenced below when it is empty.
        ASSERT_EQ(out.has_value(), c.out.has_value());
        if (out) {
            EXPECT_EQ(out->toStdString(), c.out->toStdString());
        }
    }
}

TEST(WebEscape, TextsWithoutSpecialCharactersComeBackUnchanged)
{
    // The null string is among the texts: it must pass through both functions and still compare
    // equal.
    for (const QString& text :
        { QStringLiteral("Work 2024"), QStringLiteral("Zoë café ☕ ümlaut"), QString() }) {
        EXPECT_EQ(htmlEscaped(text), text);
        EXPECT_EQ(scriptArgumentEscaped(text), text);
    }
}

} // namespace
