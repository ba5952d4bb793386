/*
 * Drives a LocationManager from a recorded NMEA log, from a pseudo-terminal standing in for a GPS
 * device, and from a source that does nothing but fail. The source is chosen by environment
 * variables, which each test sets through scoped objects before it builds the manager, or is
 * passed in directly. Fixes and errors then arrive at a recording delegate while the test runs the
 * event loop, and the test compares them with positions computed from the same minutes as the log.
 */
#include "platform/LocationManager.h"

#include "LogCapture.h"

#include <QDir>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <optional>
#include <vector>

namespace {

// Sets (or clears, with nullptr) an environment variable for the life of the object.
class ScopedEnv
{
public:
    // The old value is read before the body overwrites it. The name is kept as a bare pointer, so
    // it must outlive the object; the tests pass string literals.
    ScopedEnv(const char* name, const char* value) : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
    {
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~ScopedEnv()
    {
        // A variable that was set but empty gives the same m_old as one that was unset; m_had
        // tells them apart, so an unset variable is removed again and not left behind empty.
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    QByteArray m_old;
    bool m_had;
};

struct RecordingDelegate : LocationManagerDelegate
{
    // Keeps both fixes of a call, so a test can check which earlier fix the manager measured from
    // as well as the new one.
    struct Update { QGeoPositionInfo now, before; };
    std::vector<Update> updates;
    std::vector<int> errors;
    void didUpdateToLocation(const QGeoPositionInfo& n, const QGeoPositionInfo& o) override { updates.push_back({n, o}); }
    void didFailWithError(int code) override { errors.push_back(code); }
};

// Gives no positions and ignores start and stop; a test calls fail() to emit errors at the moment
// it chooses.
class FailingSource : public QGeoPositionInfoSource
{
public:
    FailingSource() : QGeoPositionInfoSource(nullptr) {}
    void fail(Error e)
    {
        // Stored before the signal goes out, so a slot that asks error() sees the same value as
        // its argument.
        m_error = e;
        Q_EMIT errorOccurred(e);
    }
    QGeoPositionInfo lastKnownPosition(bool = false) const override { return {}; }
    PositioningMethods supportedPositioningMethods() const override { return AllPositioningMethods; }
    int minimumUpdateInterval() const override { return 0; }
    Error error() const override { return m_error; }
    void startUpdates() override {}
    void stopUpdates() override {}
    void requestUpdate(int = 0) override {}

private:
    Error m_error = NoError;
};

QString fixture(const char* name)
{
    return qEnvironmentVariable("MURMUR_SOURCE_DIR") + "/tests/platform/data/" + name;
}

// The fixes of data/track.nmea lie 0, 50, 200 and 210 m north of 48 deg 7' N, 11 deg 31' E; the
// log carries the minutes to four places.
double trackLatitude(int metresNorth)
{
    // One minute of latitude is about 1852 m, so 50 m is 50 / 1852 = 0.027 minutes, 200 m is 0.108
    // and 210 m is 0.1134. Any argument other than 0, 50 or 200 yields the 210 m position.
    const double minutes = metresNorth == 0 ? 7.0 : metresNorth == 50 ? 7.027 : metresNorth == 200 ? 7.108 : 7.1134;
    return 48.0 + minutes / 60.0;
}
constexpr double kTrackLongitude = 11.0 + 31.0 / 60.0;

// Builds one complete RMC sentence. The time is hhmmss.ss and the latitude is degrees and minutes
// run together, so "4807.1080" means 48 degrees 7.108 minutes; longitude and date are fixed.
QByteArray rmcSentence(const char* time, const char* latitude)
{
    const QByteArray body = QByteArray("GPRMC,") + time + ",A," + latitude + ",N,01131.0000,E,0.0,0.0,070323,,,A";
    // The checksum is the XOR of the characters between "$" and "*", both excluded, written as two
    // upper-case hex digits. The padding matters for values below 16, where 5 must appear as "05".
    unsigned char checksum = 0;
    for (char c : body)
        checksum ^= static_cast<unsigned char>(c);
    return "$" + body + "*" + QByteArray::number(checksum, 16).rightJustified(2, '0').toUpper() + "\r\n";
}

} // namespace

TEST(LocationManager, ReplaysAnNmeaLogThroughTheDistanceFilter)
{
    // Cleared so that a setting in the caller's environment can't switch the service off and fail
    // the test.
    ScopedEnv off("MURMUR_LOCATION", nullptr);
    ScopedEnv nmea("MURMUR_NMEA", fixture("track.nmea").toUtf8().constData());
    LocationManager manager;
    ASSERT_TRUE(manager.locationServicesEnabled());
    EXPECT_FALSE(manager.location().isValid());

    RecordingDelegate delegate;
    manager.setDelegate(&delegate);
    manager.setDistanceFilter(100.0);
    manager.setDesiredAccuracy(kLocationAccuracyBest);
    manager.startUpdatingLocation();
    // Waits on the manager's own location, because the last fix is filtered out and never reaches
    // the delegate. location() follows each fix, reported or not.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return std::abs(manager.location().coordinate().latitude() - trackLatitude(210)) < 1e-7;
    }, 10000));
    manager.stopUpdatingLocation();

    // 50 m and 210 m are within 100 m of the fix reported before them.
    ASSERT_EQ(delegate.updates.size(), 2u);
    // The tolerance of 1e-7 degrees is about a centimetre. The last decimal of the log's minutes
    // is worth about 1.7e-6 degrees, so even a slip of one there would be noticed.
    EXPECT_NEAR(delegate.updates[0].now.coordinate().latitude(), trackLatitude(0), 1e-7);
    EXPECT_NEAR(delegate.updates[0].now.coordinate().longitude(), kTrackLongitude, 1e-7);
    EXPECT_EQ(delegate.updates[0].now.timestamp(), QDateTime(QDate(2023, 3, 7), QTime(12, 0), QTimeZone::utc()));
    EXPECT_FALSE(delegate.updates[0].before.isValid());
    EXPECT_NEAR(delegate.updates[1].now.coordinate().latitude(), trackLatitude(200), 1e-7);
    // The earlier fix is the last one reported, at 0 m, and not the 50 m fix that was received in
    // between but held back.
    EXPECT_NEAR(delegate.updates[1].before.coordinate().latitude(), trackLatitude(0), 1e-7);
    EXPECT_TRUE(delegate.errors.empty());
}

// The test writes to the master side of a pseudo-terminal while the manager reads the other side
// as if it were a serial GPS receiver.
TEST(LocationManager, ReadsAGpsDeviceLiveAndJoinsSplitSentences)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    // ptsname returns a static buffer, so the path is copied here before another call can
    // overwrite it.
    const QByteArray device = ptsname(master);
    // A second descriptor on the terminal, used only to ask how much input is waiting. It never
    // reads, which would take bytes from the manager; O_NOCTTY keeps the terminal from becoming
    // the test's controlling terminal.
    const int watcher = ::open(device.constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(watcher, 0);
    auto unreadBytes = [watcher] {
        int n = 0;
        ioctl(watcher, FIONREAD, &n);
        return n;
    };

    ScopedEnv off("MURMUR_LOCATION", nullptr);
    ScopedEnv nmea("MURMUR_NMEA", device.constData());
    LocationManager manager;
    ASSERT_TRUE(manager.locationServicesEnabled());
    RecordingDelegate delegate;
    manager.setDelegate(&delegate);
    manager.startUpdatingLocation();

    const QByteArray first = rmcSentence("120000.00", "4807.0000");
    const QByteArray second = rmcSentence("120001.00", "4807.1080");
    // The first 30 bytes end just after "4807.0000,N", so neither piece is a valid sentence alone
    // and a fix can only come from joining them.
    ASSERT_EQ(write(master, first.constData(), 30), 30);
    // The manager must have taken the first half before the rest arrives.
    ASSERT_TRUE(QTest::qWaitFor([&] { return unreadBytes() == 0; }, 5000));
    const QByteArray rest = first.mid(30) + second;
    ASSERT_EQ(write(master, rest.constData(), rest.size()), rest.size());
    // No distance filter is set in this test, so both fixes are expected as updates, although the
    // next check needs only the first.
    EXPECT_TRUE(QTest::qWaitFor([&] { return delegate.updates.size() >= 2; }, 5000));
    ASSERT_GE(delegate.updates.size(), 1u);
    EXPECT_NEAR(delegate.updates[0].now.coordinate().latitude(), trackLatitude(0), 1e-7);
    EXPECT_NEAR(manager.location().coordinate().latitude(), trackLatitude(200), 1e-7);

    ::close(master);
    ::close(watcher);
    QCoreApplication::processEvents(); // the hang-up is taken without harm
    manager.stopUpdatingLocation();
}

TEST(LocationManager, SettingsChooseTheSource)
{
    const QString log = fixture("track.nmea");
    // `enabled` is whether the manager should have a usable source, and `logs` whether building it
    // should write a message. Being switched off is a choice and stays silent; a log that can't be
    // used is reported.
    struct Case { const char* what; const char* location; QString nmea; bool enabled; bool logs; };
    const Case cases[] = {
        {"the system's source", nullptr, QString(), true, false},
        {"switched off", "off", QString(), false, false},
        {"switched off wins over a log", "OFF", log, false, false},
        {"a log", nullptr, log, true, false},
        {"a missing file", nullptr, log + ".missing", false, true},
        {"a folder", nullptr, QDir::tempPath(), false, true},
    };
    for (const Case& c : cases) {
        ScopedEnv location("MURMUR_LOCATION", c.location);
        const QByteArray nmeaValue = c.nmea.toUtf8();
        // An empty string in the table means the variable is removed, not set to an empty value.
        ScopedEnv nmea("MURMUR_NMEA", c.nmea.isEmpty() ? nullptr : nmeaValue.constData());
        // Must exist before the manager, since the messages being checked are written while the
        // manager is built.
        LogCapture lines;
        LocationManager manager;
        EXPECT_EQ(manager.locationServicesEnabled(), c.enabled) << c.what;
        EXPECT_EQ(!lines.lines().isEmpty(), c.logs) << c.what;
        // Starting and stopping without a source must be harmless and leave no position.
        if (!c.enabled) {
            manager.startUpdatingLocation();
            manager.stopUpdatingLocation();
            EXPECT_FALSE(manager.location().isValid()) << c.what;
        }
    }
}

TEST(LocationManager, SourceErrorsReachTheDelegateAsCodes)
{
    auto* source = new FailingSource;
    LocationManager manager(source);
    RecordingDelegate delegate;
    manager.setDelegate(&delegate);
    source->fail(QGeoPositionInfoSource::AccessError);
    source->fail(QGeoPositionInfoSource::ClosedError);
    source->fail(QGeoPositionInfoSource::UpdateTimeoutError);
    source->fail(QGeoPositionInfoSource::UnknownSourceError);
    source->fail(QGeoPositionInfoSource::NoError);
    // Five errors give four codes: only AccessError counts as denied, the next three become
    // "location unknown", and NoError is not passed on. The event loop never runs here, so
    // delivery has to happen inside the emit.
    EXPECT_EQ(delegate.errors, (std::vector<int>{kLocationErrorDenied, kLocationErrorLocationUnknown,
                                                 kLocationErrorLocationUnknown, kLocationErrorLocationUnknown}));
}
