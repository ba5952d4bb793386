// The HEAD listing of 100,000 recordings, from the moment the peer writes its request to the last
// byte it reads, against formatting the same rows in a bare loop. The peer is a blocking socket on
// a thread of its own, as a desktop application would be a process of its own.
#include "GeneratedLibrary.h"

#include "platform/Log.h"
#include "platform/Paths.h"
#include "storage/PLRecordingRecord.h"
#include "storage/PLRecordingsDataModel.h"
#include "sync/RecordingListing.h"
#include "sync/SyncControlProtocol.h"
#include "sync/SyncControlScreen.h"
#include "sync/SyncLibraries.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <charconv>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

constexpr int kRecordings = 100000;
constexpr int kRuns = 7;

double seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

class QuietScreen : public SyncControlScreen
{
public:
    void popToRootViewController() override { }
    void setNavigationBarUserInteractionEnabled(bool) override { }
    void setSyncingUUID(const QString&) override { }
    void showAlert(const QString& title) override { fprintf(stderr, "alert: %s\n", qPrintable(title)); }
    void passcodeWithdrawn() override { }
};

// One HEAD over a connected socket: the time from the write to the last line of the listing, and
// the bytes read.
double timedHead(int fd, int rows, qsizetype* bytes)
{
    static const char request[] = "HEAD:42:bench";
    std::vector<char> buffer(1 << 20);
    long lines = 0;
    *bytes = 0;
    const double start = seconds();
    if (::send(fd, request, sizeof request - 1, 0) != ssize_t(sizeof request - 1))
        return -1;
    while (lines < rows) {
        const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (n <= 0)
            return -1;
        lines += std::count(buffer.data(), buffer.data() + n, '\n');
        *bytes += n;
    }
    return seconds() - start;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    Paths::setHome(home.path());
    GeneratedLibrary::createInHome(kRecordings);
    Log::setSink([](const QString&) { });

    PLRecordingsDataModel store;
    QuietScreen screen;
    SyncControlProtocol protocol(screen, store);
    protocol.start();
    SyncLibraries::pair("bench", "Bench", "42");

    // The anchor: the same rows, taken out of the store beforehand, formatted in a bare loop.
    struct Row {
        QByteArray recid;
        double timestamp;
        double created;
    };
    std::vector<Row> rows;
    for (const PLRecording& recording : store.recordingList()) {
        const auto* r = PLRecordingAccess::record(recording);
        rows.push_back({ recording.recid().toLatin1(), r->timestamp, r->createdTimestamp });
    }
    std::vector<double> bare;
    qsizetype bareSize = 0;
    for (int run = 0; run < kRuns; ++run) {
        const double start = seconds();
        QByteArray listing("AOK:HEAD:speakerbox:");
        listing.reserve(qsizetype(rows.size()) * 48);
        for (const Row& row : rows)
            RecordingListing::appendLine(listing, row.recid, row.timestamp, row.created);
        bare.push_back(seconds() - start);
        bareSize = listing.size();
    }

    // The exchange: the protocol runs in this thread's event loop, the peer in its own.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(protocol.server().port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        perror("connect");
        return 1;
    }
    std::vector<double> exchange;
    qsizetype exchangeSize = 0;
    QEventLoop loop;
    std::atomic<bool> failed = false;
    std::thread peer([&] {
        for (int run = 0; run < kRuns && !failed; ++run) {
            const double t = timedHead(fd, kRecordings, &exchangeSize);
            failed = t < 0;
            exchange.push_back(t);
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    peer.join();
    ::close(fd);
    if (failed || exchangeSize != bareSize) {
        fprintf(stderr, "the exchange failed (%lld bytes read, %lld expected)\n", (long long)exchangeSize,
            (long long)bareSize);
        return 1;
    }

    const double ours = median(exchange);
    const double anchor = median(bare);
    printf("HEAD listing of %d recordings (%.1f MB): request to last byte %.1f ms, bare formatting %.1f ms\n",
        kRecordings, double(bareSize) / 1e6, ours * 1000, anchor * 1000);
    printf("sync HEAD: ratio %.2f (goal 2)\n", ours / anchor);
    return 0;
}
