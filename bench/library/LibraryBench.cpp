// The store at 100,000 recordings, against the sqlite3 command running the same SELECT (output
// thrown away) for the reads, and against the bare statement for the changes.
#include "GeneratedLibrary.h"

#include "platform/Paths.h"
#include "storage/FolderSelection.h"
#include "storage/PLRecordingsDataModel.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QThread>

#include <sqlite3.h>

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>

// POSIX leaves this declaration to the program; it hands our environment on to the spawned
// command.
extern char** environ;

namespace {

constexpr int kRecordings = 100000;
const char* kColumns = "recid, title, longitude, latitude, timestamp, folder_id, audio_length";

double seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Takes a copy, so sorting leaves the caller's samples in order. The list must not be empty. With
// an odd count this is the true middle (7 samples give v[3]); with an even one it is the upper of
// the two.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Resident memory of the whole process, from the kernel's own figure in kB: "VmRSS:  204800 kB"
// loses its label and padding, and 204800 / 1024 gives 200. Without such a line the result is 0.
double residentMegabytes()
{
    QFile status("/proc/self/status");
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// The sqlite3 command with its output going to /dev/null; the time includes starting it, as
// anyone running it would see.
double sqliteCommand(const QString& sql)
{
    // Both byte arrays must outlive the spawn, because argv only points into them.
    const QByteArray db = QFile::encodeName(Paths::databasePath());
    const QByteArray text = sql.toUtf8();
    char* argv[] = { const_cast<char*>("sqlite3"), const_cast<char*>("-batch"),
        const_cast<char*>(db.constData()), const_cast<char*>(text.constData()), nullptr };
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Applies to descriptor 1 of the child alone, so our own output still reaches the terminal.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const double start = seconds();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "sqlite3", &actions, nullptr, argv, environ) != 0) {
        std::fprintf(stderr, "cannot run sqlite3\n");
        std::exit(2);
    }
    int status = 0;
    // Waiting for the exit puts the whole query and its formatted output inside the measured time,
    // and leaves no zombie process behind.
    waitpid(pid, &status, 0);
    const double elapsed = seconds() - start;
    posix_spawn_file_actions_destroy(&actions);
    return elapsed;
}

// The statement as the store prepares it, with its parameters written in as literals.
QString withLiterals(const RecordingSelection& s)
{
    // Each turn fills the first question mark left, so the parameters must be in the order of
    // their placeholders and must not contain a question mark themselves. Quotes are doubled: "a =
    // ? AND b = ?" with x and it's becomes "a = 'x' AND b = 'it''s'".
    QString sql = s.sql;
    for (QString p : s.parameters) {
        const qsizetype at = sql.indexOf(QLatin1Char('?'));
        sql.replace(
            at, 1, QLatin1Char('\'') + p.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\''));
    }
    return sql;
}

// Stands in for a folder screen: it tells the store which folder it shows and receives the
// recordings. The delivery count lets select() tell whether an answer has come, and the last
// answer stays in contents for the row counts.
class BenchScreen : public QObject, public PLFolderContentsRequester {
public:
    explicit BenchScreen(FolderRecord folder)
        : m_folder(std::move(folder))
    {
    }
    FolderRecord folderDetails() const override { return m_folder; }
    void setFolderContents(const QList<PLRecording>& recordings) override
    {
        contents = recordings;
        ++delivered;
        m_loop.quit();
    }
    QObject* requesterObject() override { return this; }

    // From the question until the answer has been handed over, as the screen sees it.
    double select(PLRecordingsDataModel& store, const QVariantMap& criteria)
    {
        // The answer may arrive inside the call or later through the event loop. Quitting a loop
        // that isn't running has no effect, so entering it after an immediate answer would wait
        // for a delivery that has already happened; comparing the counts avoids that.
        const int before = delivered;
        const double start = seconds();
        store.recordingsForSender(this, criteria);
        if (delivered == before)
            m_loop.exec();
        return seconds() - start;
    }

    QList<PLRecording> contents;
    int delivered = 0;

private:
    FolderRecord m_folder;
    QEventLoop m_loop;
};

struct Result {
    QString name;
    double ours;
    double anchor;
    qsizetype rows = -1; // recordings selected, for the reads
    double ratio() const { return ours / anchor; }
};

void print(const Result& r, const char* anchorName)
{
    // The changes keep rows at -1, and their column is left blank.
    const QString rows = r.rows < 0 ? QString() : QStringLiteral("%1 rows").arg(r.rows);
    std::printf("%-28s %-11s %9.3f ms   %s %9.3f ms   ratio %.2f\n", qPrintable(r.name), qPrintable(rows),
        r.ours * 1000, anchorName, r.anchor * 1000, r.ratio());
    std::fflush(stdout);
}

// Ours and the anchor take turns, so that both meet the same state of the machine.
Result compare(const QString& name, int rounds, const std::function<double()>& ours,
    const std::function<double()>& anchor)
{
    // Each side runs rounds + 1 times, as the warm-up call is made but not recorded. Callers whose
    // work uses up rows must allow for it.
    std::vector<double> a, b;
    ours(); // warm caches and the page cache for both
    anchor();
    for (int i = 0; i < rounds; ++i) {
        a.push_back(ours());
        b.push_back(anchor());
    }
    return { name, median(a), median(b) };
}

// The change as a bare statement on a connection of its own.
double bareStatement(sqlite3* db, const QString& sql, const std::function<void(sqlite3_stmt*)>& bind)
{
    // The time covers preparing, binding, running and finalizing. With no transaction open, the
    // step also includes the commit.
    const double start = seconds();
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare16_v2(db, sql.utf16(), -1, &s, nullptr);
    bind(s);
    sqlite3_step(s);
    sqlite3_finalize(s);
    return seconds() - start;
}

void bindText(sqlite3_stmt* s, int i, const QString& text)
{
    // The length is in bytes, two for each UTF-16 unit, so "Travel" passes 12. SQLite must take
    // its own copy, because callers pass temporaries that are gone before the statement is
    // stepped.
    sqlite3_bind_text16(s, i, text.constData(), int(text.size() * 2), SQLITE_TRANSIENT);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The home is switched to a temporary directory before anything asks for a path, so the run
    // works on its own library; the directory is removed when main() returns.
    QTemporaryDir home;
    Paths::setHome(home.path());
    GeneratedLibrary::createInHome(kRecordings);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    std::printf("library: %d recordings, %lld plain folders, %d cores\n", kRecordings,
        static_cast<long long>(GeneratedLibrary::kPlainFolders.size()), QThread::idealThreadCount());

    // Gives heap memory freed while generating back to the system. Otherwise the store could reuse
    // those pages and its growth would look too small.
    malloc_trim(0);
    const double before = residentMegabytes();
    PLRecordingsDataModel store;
    const double after = residentMegabytes();
    // The store gets its folder list from this function, so it is set before the first folder is
    // selected.
    store.setFolderSource(GeneratedLibrary::folders);

    std::vector<Result> reads;
    const QString fullLoad = "SELECT recid, title, longitude, latitude, timestamp, folder_id, audio_length, "
                             "createdTimestamp FROM recordings ORDER BY timestamp ASC";
    // The reads all come before the changes, so their row counts describe the library as it was
    // generated.
    reads.push_back(compare(
        "full load", 7,
        [&] {
            const double start = seconds();
            store.generatingRecordings();
            return seconds() - start;
        },
        [&] { return sqliteCommand(fullLoad); }));
    reads.back().rows = store.count();

    BenchScreen work(makeFolderRecord({ { "name", "Work" }, { "type", "Standard" } }));
    const QString workSql = QStringLiteral(
        "SELECT %1 FROM recordings WHERE folder_id = 'Work' ORDER BY timestamp DESC, recid DESC")
                                .arg(kColumns);
    reads.push_back(compare(
        "plain folder (in memory)", 9, [&] { return work.select(store, {}); },
        [&] { return sqliteCommand(workSql); }));
    reads.back().rows = work.contents.size();

    BenchScreen all(makeFolderRecord({ { "name", "All Recordings" }, { "type", "Standard" } }));
    // One common word, then three words together.
    for (const QStringList& words : { QStringList { "meeting" }, QStringList { "call", "john", "budget" } }) {
        const QVariantMap criteria { { "title", words } };
        // The SQL is built once, outside the timed calls, so the command is charged only for
        // running it.
        const QString sql = withLiterals(FolderSelection::plain("All Recordings", criteria));
        reads.push_back(compare(
            QStringLiteral("search '%1'").arg(words.join(' ')), 9,
            [&] { return all.select(store, criteria); }, [&] { return sqliteCommand(sql); }));
        reads.back().rows = all.contents.size();
    }

    BenchScreen teaching(GeneratedLibrary::keywordFolder());
    const QString keywordSql = withLiterals(
        FolderSelection::keyword(GeneratedLibrary::keywordFolder()->value("smartfilter").toStringList(), {}));
    reads.push_back(compare(
        "keyword folder", 9, [&] { return teaching.select(store, {}); },
        [&] { return sqliteCommand(keywordSql); }));
    reads.back().rows = teaching.contents.size();

    BenchScreen berlin(GeneratedLibrary::locationFolder());
    // This selection also takes the store's recording list, so it is built after the full load
    // above.
    const QString locationSql = withLiterals(
        FolderSelection::location(GeneratedLibrary::locationFolder()->value("smartfilter").toStringList(), {},
            store.recordingList(), true));
    reads.push_back(compare(
        "location folder", 9, [&] { return berlin.select(store, {}); },
        [&] { return sqliteCommand(locationSql); }));
    reads.back().rows = berlin.contents.size();

    for (const Result& r : reads)
        print(r, "sqlite3");

    // Changes: each round takes rows of its own, for ours and for the bare statement alike.
    sqlite3* bare = nullptr;
    // A second connection to the same database file, used only by the anchors, so that the store's
    // own handling stays out of their times.
    sqlite3_open(QFile::encodeName(Paths::databasePath()).constData(), &bare);
    std::mt19937 random(11);
    // A copy is shuffled, which leaves the store's order alone; the fixed seed repeats the choice
    // from run to run.
    QList<PLRecording> rows = store.recordingList();
    std::shuffle(rows.begin(), rows.end(), random);
    qsizetype next = 0;
    // The index only moves forward and is shared by all three comparisons, so no row is changed
    // twice, nor touched after its deletion. Three kinds, two sides and 26 calls each use 156
    // rows.
    const auto take = [&] { return rows[next++]; };
    std::vector<Result> changes;
    changes.push_back(compare(
        "rename", 25,
        [&] {
            // The row is taken before the clock starts, so copying it isn't counted.
            const PLRecording r = take();
            const double start = seconds();
            store.renameRecordingTo("Renamed in the benchmark", r.recid());
            return seconds() - start;
        },
        [&] {
            const double recid = take().recid().toDouble();
            // Seconds with a fraction, as in the timestamp column: 1700000000123 ms becomes
            // 1700000000.123.
            const double now = QDateTime::currentMSecsSinceEpoch() / 1000.0;
            return bareStatement(
                bare, "UPDATE recordings SET title = ?, timestamp = ? WHERE recid = ?", [&](sqlite3_stmt* s) {
                    bindText(s, 1, "Renamed by the bare statement");
                    sqlite3_bind_double(s, 2, now);
                    sqlite3_bind_double(s, 3, recid);
                });
        }));
    changes.push_back(compare(
        "move", 25,
        [&] {
            const PLRecording r = take();
            const double start = seconds();
            store.moveRecording(r, "Travel");
            return seconds() - start;
        },
        [&] {
            const double recid = take().recid().toDouble();
            return bareStatement(
                bare, "UPDATE recordings SET folder_id = ? WHERE recid = ?", [&](sqlite3_stmt* s) {
                    bindText(s, 1, "Travel");
                    sqlite3_bind_double(s, 2, recid);
                });
        }));
    changes.push_back(compare(
        "delete", 25,
        [&] {
            const PLRecording r = take();
            const double start = seconds();
            store.removeRecording(r);
            return seconds() - start;
        },
        [&] {
            // The id is bound as a double; SQLite compares integers and reals by value, so it
            // still finds its row.
            const double recid = take().recid().toDouble();
            return bareStatement(bare, "DELETE FROM recordings WHERE recid = ?",
                [&](sqlite3_stmt* s) { sqlite3_bind_double(s, 1, recid); });
        }));
    sqlite3_close(bare);
    for (const Result& r : changes)
        print(r, "bare statement");

    // The list must not be empty, since the iterator found is dereferenced at once.
    const auto worst = [](const std::vector<Result>& results) {
        return std::max_element(results.begin(), results.end(), [](auto& a, auto& b) {
            return a.ratio() < b.ratio();
        })->ratio();
    };
    std::printf("library changes: worst ratio %.2f (goal 3)\n", worst(changes));
    // Both figures date from just after the store was constructed, before any read or change; the
    // first is the growth during construction, the second the whole process.
    std::printf(
        "memory: the store holds %.1f MB resident for %d recordings, the process %.1f MB (goal 80 MB)\n",
        after - before, kRecordings, after);
    std::printf("library: worst ratio %.2f (goal 1.5)\n", worst(reads));
    // The goals are only printed: a ratio above its goal doesn't change the exit status, so a
    // script has to read the lines.
    return 0;
}
