/*
 * Fills a recordings table with random but repeatable rows and builds the folder records that go
 * with them. The title maker and the row loop draw from one generator with a fixed seed, so
 * adding, dropping or moving a single draw changes everything after it. createInHome() applies the
 * schema on one connection, closes it, then lets generate() open its own for the inserts. titles()
 * shares only the title maker and touches no database.
 */
#include "GeneratedLibrary.h"

#include "platform/Paths.h"
#include "storage/RecordingsSchema.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>

#include <sqlite3.h>

#include <random>

namespace GeneratedLibrary {

namespace {

// The table sizes are repeated as literals in the pick() calls (10, 5, 10 and 12 for the words, 5
// for the cities, 20 for the plain folders), so a change of length needs its calls changed too.
const char* kActions[] = { "Meeting", "Call", "Chat", "Interview", "Lecture", "Notes", "Idea", "Reminder",
    "Voice memo", "Seminar" };
const char* kLinks[] = { "with", "about", "for", "from", "on" };
const char* kSubjects[]
    = { "John", "Anna", "Mom", "the team", "Dr. Müller", "Zoë", "the client", "Kenji", "Grandpa", "Sam" };
// Some entries hold characters that SQL treats specially: % and _ are LIKE wildcards, and an
// apostrophe ends a literal.
const char* kTopics[] = { "budget", "project plan", "groceries", "lecture 12", "song idea", "trip to Paris",
    "kids' school", "🎵 melody", "quarterly review", "garden", "50% discount", "new_app" };

struct City {
    double latitude;
    double longitude;
};
const City kCities[] = { { 52.520008, 13.404954 }, { 48.856613, 2.352222 }, { 40.712776, -74.005974 },
    { 35.676192, 139.650311 }, { -33.868820, 151.209296 } };

// Draws from 0 to n - 1, both included, so n must be at least 1.
int pick(std::mt19937& random, int n)
{
    return std::uniform_int_distribution<int>(0, n - 1)(random);
}

// A default date title, or one a user typed.
QString makeTitle(std::mt19937& random, double created)
{
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    // About 35 titles in 100 are dates, written in the machine's time zone: 1.7e9 gives "Tue Nov
    // 14 10:13 PM" under UTC.
    if (pick(random, 100) < 35)
        return english.toString(QDateTime::fromSecsSinceEpoch(qint64(created)), "ddd MMM d h:mm AP");
    QString title
        = QStringLiteral("%1 %2 %3")
              .arg(kActions[pick(random, 10)], kLinks[pick(random, 5)], kSubjects[pick(random, 10)]);
    if (pick(random, 2))
        title += QStringLiteral(" %1 %2").arg(kLinks[pick(random, 5)], kTopics[pick(random, 12)]);
    if (!pick(random, 4))
        title += QStringLiteral(" %1").arg(pick(random, 200));
    return title;
}

} // namespace

QStringList titles(int count)
{
    // The seed is that of generate(), but fewer draws are made per title, so the two series
    // differ.
    std::mt19937 random(7);
    QStringList result;
    result.reserve(count);
    for (int i = 0; i < count; ++i)
        result.append(
            makeTitle(random, 1.7e9 - std::uniform_real_distribution<double>(0, 3 * 365 * 86400.0)(random)));
    return result;
}

void generate(const QString& path, int count)
{
    std::mt19937 random(7);
    const auto pick = [&](int n) { return GeneratedLibrary::pick(random, n); };
    const auto uniform
        = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    // One transaction spans all the inserts; without it SQLite would commit after each row.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db,
        "INSERT INTO recordings (title, longitude, latitude, folder_id, timestamp, audio_length, "
        "createdTimestamp) VALUES (?, ?, ?, ?, ?, ?, ?)",
        -1, &s, nullptr);
    // A fixed end date keeps the rows independent of the day of the run.
    const double now = 1.7e9;
    for (int i = 0; i < count; ++i) {
        const double created = now - uniform(0, 3 * 365 * 86400.0);
        const double stamp = pick(5) ? created : created + uniform(0, 30 * 86400.0); // some were renamed
        const QString title = makeTitle(random, created);
        const QString folder = pick(10) < 6 ? kPlainFolders[pick(20)] : QString();
        // Both stay at -1 when pick(5) gives 0, about one row in five, which marks a recording
        // without a location.
        double latitude = -1.0;
        double longitude = -1.0;
        if (pick(5)) {
            const City& c = kCities[pick(5)];
            latitude = c.latitude + uniform(-0.3, 0.3);
            longitude = c.longitude + uniform(-0.3, 0.3);
        }
        const QByteArray t = title.toUtf8();
        const QByteArray f = folder.toUtf8();
        sqlite3_bind_text(s, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(s, 2, longitude);
        sqlite3_bind_double(s, 3, latitude);
        sqlite3_bind_text(s, 4, f.constData(), int(f.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(s, 5, stamp);
        sqlite3_bind_double(s, 6, uniform(5, 900));
        sqlite3_bind_double(s, 7, created);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    // The statement has to go before the connection, as sqlite3_close() refuses to close while one
    // is still open.
    sqlite3_finalize(s);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

FolderRecord keywordFolder()
{
    return makeFolderRecord({ { "name", "Teaching" }, { "type", "Smart Keyword" },
        { "smartfilter", QStringList { "lecture", "seminar", "interview" } } });
}

FolderRecord locationFolder()
{
    // The coordinates go in as text with six decimals, longitude before latitude.
    return makeFolderRecord({ { "name", "Around Berlin" }, { "type", "Smart Location" },
        { "smartfilter",
            QStringList { "5", "0", QString::asprintf("%f", kBerlin.longitude()),
                QString::asprintf("%f", kBerlin.latitude()) } } });
}

FolderList folders()
{
    FolderList list;
    for (const QString& name : kPlainFolders)
        list.append(makeFolderRecord({ { "name", name }, { "type", "Standard" } }));
    list.append(keywordFolder());
    list.append(locationFolder());
    return list;
}

void createInHome(int count)
{
    // sqlite3_open() creates a missing file but not a missing directory.
    QDir().mkpath(Paths::recordingsDirectory());
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(Paths::databasePath()).constData(), &db);
    for (const char* statement : RecordingsSchema::kStatements)
        sqlite3_exec(db, statement, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    generate(Paths::databasePath(), count);
}

} // namespace GeneratedLibrary
