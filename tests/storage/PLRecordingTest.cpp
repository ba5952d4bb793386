/*
 * Checks the record type that carries one recording between its dictionary form and typed
 * accessors. A record is built from a QVariantMap, read through its getters, and turned back into
 * a map by data(). Copies are handles on one shared record, so a setter used on one copy shows
 * through the other.
 */
#include "storage/PLRecording.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

QVariantMap newRecordingDictionary()
{
    // As the new-recording screen builds it: coordinates as "%f" text, one date for both times.
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1700000000123);
    return { { "recid", "12" }, { "title", "Call 'Ann' 🎙" }, { "longitude", "13.405000" },
        { "latitude", "52.520000" }, { "timestamp", when }, { "folderName", "Work" },
        { "audio_length", 61.5 }, { "createdTimestamp", when } };
}

} // namespace

TEST(PLRecording, GivesBackTheDictionaryItWasMadeFrom)
{
    const QVariantMap dictionary = newRecordingDictionary();
    const PLRecording r(dictionary);
    EXPECT_EQ(r.data(), dictionary);
    EXPECT_EQ(r.recid(), "12");
    EXPECT_EQ(r.title(), "Call 'Ann' 🎙");
    EXPECT_EQ(r.longitude(), "13.405000");
    EXPECT_EQ(r.latitude(), "52.520000");
    EXPECT_EQ(r.timestamp(), dictionary["timestamp"].toDateTime());
    EXPECT_EQ(r.createdTimestamp(), dictionary["createdTimestamp"].toDateTime());
    EXPECT_EQ(r.folderName(), "Work");
    EXPECT_DOUBLE_EQ(r.audioLength(), 61.5);

    const QVariantMap data = r.data();
    // Equal numeric variants can differ in type, so the map comparison above does not settle the
    // types; they are checked one by one.
    for (const char* key : { "recid", "title", "longitude", "latitude", "folderName" })
        EXPECT_EQ(data[key].typeId(), QMetaType::QString) << key;
    EXPECT_EQ(data["timestamp"].typeId(), QMetaType::QDateTime);
    EXPECT_EQ(data["createdTimestamp"].typeId(), QMetaType::QDateTime);
    EXPECT_EQ(data["audio_length"].typeId(), QMetaType::Double);
}

TEST(PLRecording, CopiesShareOneRecordAndItsDictionary)
{
    const PLRecording a(newRecordingDictionary());
    PLRecording b = a;
    b.setTitle("Renamed");
    b.setFolderName("Home");
    EXPECT_TRUE(a.sharesRecordWith(b));
    EXPECT_EQ(a.title(), "Renamed");
    EXPECT_EQ(a.folderName(), "Home");
    QVariantMap changed = newRecordingDictionary();
    changed["title"] = "Renamed";
    changed["folderName"] = "Home";
    EXPECT_EQ(a.data(), changed);
    // Sharing is about identity: a record built from a dictionary of its own is a separate one.
    EXPECT_FALSE(a.sharesRecordWith(PLRecording(newRecordingDictionary())));
}

TEST(PLRecording, KeepsOnlyTheKeysItWasGiven)
{
    struct Case {
        const char* name;
        QVariantMap dictionary;
        QString recid;
    };
    const Case cases[] = {
        { "title only", { { "title", "Only a title" } }, "" },
        { "id with a leading zero stays text", { { "recid", "07" } }, "07" },
        { "id given as a number", { { "recid", 12 } }, "12" },
        { "coordinates that are not numbers", { { "latitude", "north" }, { "longitude", "" } }, "" },
        { "nothing", {}, "" },
    };
    for (const Case& c : cases) {
        const PLRecording r(c.dictionary);
        // The expected map is the given one with recid turned into text, so the number 12 becomes
        // "12" while "07" keeps its zero. The contains() test matters, because operator[] would
        // add a recid key to maps that had none, and data() is not to invent missing keys.
        QVariantMap expected = c.dictionary;
        if (expected.contains("recid"))
            expected["recid"] = c.recid;
        EXPECT_EQ(r.data(), expected) << c.name;
        EXPECT_EQ(r.recid(), c.recid) << c.name;
        EXPECT_FALSE(r.timestamp().isValid()) << c.name;
        EXPECT_FALSE(r.createdTimestamp().isValid()) << c.name;
    }
    const PLRecording none;
    EXPECT_TRUE(none.isNull());
    EXPECT_TRUE(none.data().isEmpty());
    // Two null records do not count as sharing one.
    EXPECT_FALSE(none.sharesRecordWith(PLRecording()));
}
