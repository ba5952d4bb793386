/*
 * Checks that the settings store keeps its values, their types and its file intact. A test works
 * in a TempHome, changes the shared store and calls synchronize to write the file, then drops the
 * store with resetStandardUserDefaults so that the next standardUserDefaults reads the file back.
 * The store is asked for again after each reset rather than used through an old reference.
 */
#include "platform/Paths.h"
#include "platform/UserDefaults.h"

#include "LogCapture.h"
#include "TempHome.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QTimeZone>

#include <gtest/gtest.h>

TEST(UserDefaults, ValuesSurviveAReloadFromTheFile)
{
    TempHome home;
    const QDateTime when = QDateTime::fromSecsSinceEpoch(1700000000, QTimeZone::utc());
    {
        UserDefaults& d = UserDefaults::standardUserDefaults();
        d.setObject(QStringLiteral("NO"), "first_run");
        d.setObject(when.addMSecs(750), "lastLaunchTime");
        d.setObject(QVariantList{QVariantMap{{"name", "Wörk 'n' \"play\" %_ 🎙"}, {"type", "Standard"}}}, "folders");
        // The length is given because the first byte is zero, which would end a plain C string.
        d.setObject(QByteArray("\x00\x01", 2), "blob");
        d.setObject(2.5, "real");
        d.setObject(true, "flag");
        ASSERT_TRUE(d.synchronize());
    }
    UserDefaults::resetStandardUserDefaults();
    UserDefaults& d = UserDefaults::standardUserDefaults();
    EXPECT_EQ(d.stringForKey("first_run"), "NO");
    EXPECT_EQ(d.objectForKey("lastLaunchTime").toDateTime(), when) << "XML dates keep whole seconds";
    const QVariantList folders = d.arrayForKey("folders");
    ASSERT_EQ(folders.size(), 1);
    EXPECT_EQ(folders[0].toMap().value("name").toString(), "Wörk 'n' \"play\" %_ 🎙");
    EXPECT_EQ(d.objectForKey("blob").toByteArray(), QByteArray("\x00\x01", 2));
    EXPECT_DOUBLE_EQ(d.objectForKey("real").toDouble(), 2.5);
    EXPECT_TRUE(d.objectForKey("flag").toBool());
    EXPECT_FALSE(d.objectForKey("absent").isValid());
    // Asking for a number as a string gives an empty one, not "2.5".
    EXPECT_EQ(d.stringForKey("real"), "");

    // Setting an invalid QVariant removes the key, and the removal must reach the file as well.
    d.setObject(QVariant(), "first_run");
    d.synchronize();
    UserDefaults::resetStandardUserDefaults();
    EXPECT_FALSE(UserDefaults::standardUserDefaults().objectForKey("first_run").isValid());
}

// The file's dates are 32-bit seconds from 2001: one beyond them is kept as the nearest the file
// can hold, never wrapped round to the other end of the range.
TEST(UserDefaults, ADateBeyondTheFilesRangeComesBackAsItsNearestEnd)
{
    TempHome home;
    const auto utc = [](const char* text) { return QDateTime::fromString(text, Qt::ISODate).toUTC(); };
    // The ends are 2147483647 seconds after the start of 2001 and 2147483648 before it. The last
    // case is the upper end itself, which must come back unchanged.
    const struct {
        const char* stored;
        const char* read;
    } cases[] = {
        { "2100-01-01T00:00:00Z", "2069-01-19T03:14:07Z" },
        { "1900-06-01T12:00:00Z", "1932-12-13T20:45:52Z" },
        { "2069-01-19T03:14:07Z", "2069-01-19T03:14:07Z" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        UserDefaults::standardUserDefaults().setObject(utc(c.stored), "when");
        ASSERT_TRUE(UserDefaults::standardUserDefaults().synchronize());
        UserDefaults::resetStandardUserDefaults();
        EXPECT_EQ(UserDefaults::standardUserDefaults().objectForKey("when").toDateTime(), utc(c.read));
    }
}

TEST(UserDefaults, AnUnreadableFileIsKeptAsideAndTheStoreStartsEmpty)
{
    TempHome home;
    QDir().mkpath(QFileInfo(Paths::defaultsPath()).path());
    // The first isn't XML; the second is well-formed, but its root is an array where the store
    // needs a dictionary.
    for (const QByteArray& garbage : {QByteArray("not a plist at all"),
                                      QByteArray("<?xml version=\"1.0\"?><plist><array/></plist>")}) {
        {
            QFile f(Paths::defaultsPath());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(garbage);
        }
        LogCapture log;
        // The reset makes the next call read the file just written. The log is captured first
        // because the complaint comes from that read.
        UserDefaults::resetStandardUserDefaults();
        UserDefaults& d = UserDefaults::standardUserDefaults();
        EXPECT_TRUE(d.dictionaryRepresentation().isEmpty());
        EXPECT_EQ(log.lines().size(), 1);
        EXPECT_FALSE(QFile::exists(Paths::defaultsPath()));
        const QStringList aside = QDir(QFileInfo(Paths::defaultsPath()).path())
                                      .entryList({"defaults.plist.unreadable-*"}, QDir::Files);
        ASSERT_FALSE(aside.isEmpty());
        // On the second round two kept files match. entryList sorts by name, so the last is the
        // newest only if the suffixes sort in time order.
        QFile kept(QFileInfo(Paths::defaultsPath()).path() + "/" + aside.last());
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), garbage);
        QThread::msleep(2); // distinct names for the two kept files
    }
}

TEST(UserDefaults, ConcurrentWritersAndSynchronizeKeepTheFileWhole)
{
    TempHome home;
    UserDefaults& d = UserDefaults::standardUserDefaults();
    // Both threads run this over one store, each with its own key, so neither may lose the other's
    // value while writing the file. The last value each writes is 199.
    auto writer = [&d](const QString& key) {
        for (int i = 0; i < 200; ++i) {
            d.setObject(QString::number(i), key);
            d.synchronize();
        }
    };
    QThread* other = QThread::create(writer, QStringLiteral("background"));
    other->start();
    writer(QStringLiteral("main"));
    // A running QThread must not be deleted, so it is waited for first.
    other->wait();
    delete other;
    d.synchronize();
    UserDefaults::resetStandardUserDefaults();
    UserDefaults& reloaded = UserDefaults::standardUserDefaults();
    EXPECT_EQ(reloaded.stringForKey("main"), "199");
    EXPECT_EQ(reloaded.stringForKey("background"), "199");
}

TEST(UserDefaults, TheFileIsReadableByItsOwnerOnly)
{
    TempHome home;
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const auto others
        = QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    UserDefaults& d = UserDefaults::standardUserDefaults();
    d.setObject(QStringLiteral("NO"), "first_run");
    ASSERT_TRUE(d.synchronize());
    // Masked, since permissions also reports what the current user may do, in separate bits.
    EXPECT_EQ(QFile::permissions(Paths::defaultsPath()) & (ownerOnly | others), ownerOnly);

    // A file that an earlier version left readable by everyone is narrowed at the next write.
    ASSERT_TRUE(QFile::setPermissions(
        Paths::defaultsPath(), ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    // Nothing was set since the last write, yet synchronize must still narrow the file.
    ASSERT_TRUE(d.synchronize());
    EXPECT_EQ(QFile::permissions(Paths::defaultsPath()) & (ownerOnly | others), ownerOnly);
}
