// One search per keystroke of a ten-letter address in a generated address book of 10,000 cards,
// through the e-mail screen's To: field as a user types it: the time from the keystroke until
// the search's result has been handed over on the main thread, against `grep -ci` of the same
// text over the same file (the process started and waited for). Then the main thread while the
// address is typed fast enough for the searches to overlap.
#include "GeneratedAddressBook.h"

#include "platform/Paths.h"
#include "platform/UserDefaults.h"
#include "platform/VCardAddressBook.h"
#include "sharing/BackendModel.h"
#include "sharing/ContactSearchRunner.h"
#include "sharing/KTWEmailTextTableCell.h"
#include "sharing/PLEmailViewController.h"
#include "sharing/PLSharingContext.h"
#include "sharing/ZKChooseContactTable.h"
#include "storage/PLRecording.h"
#include "ui/Animation.h"
#include "ui/NavigationController.h"
#include "ui/TextField.h"
#include "ui/Window.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

extern char** environ;

namespace {

constexpr int kCards = 10000;
const QString kTyped = QStringLiteral("maximilian");

double seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// grep with its output going to /dev/null; the time includes starting it, as anyone running it
// would see.
double grepCount(const QString& text, const QString& path)
{
    const QByteArray pattern = text.toUtf8();
    const QByteArray file = QFile::encodeName(path);
    char* argv[] = { const_cast<char*>("grep"), const_cast<char*>("-ci"),
        const_cast<char*>(pattern.constData()), const_cast<char*>(file.constData()), nullptr };
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const double start = seconds();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "grep", &actions, nullptr, argv, environ) != 0) {
        std::fprintf(stderr, "cannot run grep\n");
        std::exit(2);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double elapsed = seconds() - start;
    posix_spawn_file_actions_destroy(&actions);
    return elapsed;
}

class BenchContext : public PLSharingContext {
public:
    explicit BenchContext(const QString& path)
        : m_book(std::make_shared<VCardAddressBook>(path))
    {
    }
    std::unique_ptr<BackendModel> makeBackendModel() override { return std::make_unique<BackendModel>(); }
    UserDefaults& userDefaults() override { return UserDefaults::standardUserDefaults(); }
    std::shared_ptr<const AddressBook> addressBook() override { return m_book; }

private:
    std::shared_ptr<const AddressBook> m_book;
};

// Times every call handed to the main thread on a receiver of its own (the searches' hand-overs)
// by running it here.
class HandOverClock : public QObject {
public:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() != QEvent::MetaCall || receiver->isWidgetType() || receiver->parent()
            || receiver->metaObject() != &QObject::staticMetaObject)
            return false;
        const double start = seconds();
        receiver->event(event);
        lastEnd = seconds();
        last = lastEnd - start;
        longest = std::max(longest, last);
        ++count;
        return true;
    }

    int count = 0;
    double lastEnd = 0;
    double last = 0;
    double longest = 0;
};

void waitForSearches()
{
    for (;;) {
        const ContactSearchRunner::InFlight now = ContactSearchRunner::inFlight();
        if (now.scanning == 0 && now.handingOver == 0)
            return;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds
        = qEnvironmentVariableIntValue("BENCH_RUNS") > 0 ? qEnvironmentVariableIntValue("BENCH_RUNS") : 9;
    QTemporaryDir home;
    Paths::setHome(home.path());
    UserDefaults::resetStandardUserDefaults();
    const QString path = home.filePath(QStringLiteral("contacts.vcf"));
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(GeneratedAddressBook::generate(kCards));
    }
    std::printf("contacts: %d cards, %.1f MB, the address \"%s\" typed into To:, median of %d\n", kCards,
        double(QFile(path).size()) / 1e6, qPrintable(kTyped), rounds);

    ui::Animation::setInstant(true);
    ui::Window window;
    auto* root = new ui::ViewController(&window);
    window.setRootViewController(root);
    window.makeKeyAndVisible();
    BenchContext context(path);
    auto* screen = new PLEmailViewController(
        PLRecording(QVariantMap { { "recid", "1" }, { "title", "Bench" } }), context);
    root->presentModalViewController(new ui::NavigationController(screen), false);
    ui::TextField* to = screen->addressCell()->textField();
    HandOverClock clock;
    app.installEventFilter(&clock);

    std::vector<double> handOvers;
    // The keystroke that makes text from the text before it, until its search has been handed over.
    const auto keystroke = [&](const QString& text) {
        to->setText(text.chopped(1));
        const int before = clock.count;
        const double start = seconds();
        QTest::keyClick(to, text.back().toLatin1());
        while (clock.count == before)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double took = clock.lastEnd - start;
        handOvers.push_back(clock.last);
        waitForSearches();
        return took;
    };

    double worst = 0;
    std::printf("%-11s %-8s %10s %14s %8s %14s\n", "typed", "rows", "search ms", "grep -ci ms", "ratio",
        "hand-over ms");
    for (int n = 1; n <= kTyped.size(); ++n) {
        const QString text = kTyped.left(n);
        std::vector<double> ours, grep;
        keystroke(text);
        handOvers.clear();
        grepCount(text, path);
        for (int i = 0; i < rounds; ++i) {
            ours.push_back(keystroke(text));
            grep.push_back(grepCount(text, path));
        }
        const double ratio = median(ours) / median(grep);
        worst = std::max(worst, ratio);
        std::printf("%-11s %-8lld %10.2f %14.2f %8.2f %14.2f\n", qPrintable(text),
            static_cast<long long>(screen->chooseContactTable()->contactsList().size()), median(ours) * 1000,
            median(grep) * 1000, ratio, median(handOvers) * 1000);
        std::fflush(stdout);
    }

    // A fast typist: a key every 5 ms, so that the searches overlap. The main thread's longest
    // pause is seen from a timer ticking every millisecond, first with nothing typed.
    to->setText(QString());
    clock.longest = 0;
    double lastTick = 0;
    double longestPause = 0;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const double now = seconds();
        longestPause = std::max(longestPause, now - lastTick);
        lastTick = now;
    });
    const auto runFor = [](double duration) {
        const double due = seconds() + duration;
        while (seconds() < due)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    };
    lastTick = seconds();
    ticks.start(1);
    runFor(0.05);
    const double idlePause = longestPause;
    longestPause = 0;
    double longestKeystroke = 0;
    for (const QChar c : kTyped) {
        runFor(0.005);
        const double start = seconds();
        QTest::keyClick(to, c.toLatin1());
        longestKeystroke = std::max(longestKeystroke, seconds() - start);
    }
    waitForSearches();
    runFor(0.01);
    ticks.stop();
    std::printf(
        "main thread, ticking every 1 ms: longest pause %.2f ms with nothing typed, %.2f ms while a key "
        "is typed every 5 ms; there the longest hand-over took %.2f ms, the longest keystroke %.2f ms\n",
        idlePause * 1000, longestPause * 1000, clock.longest * 1000, longestKeystroke * 1000);
    std::printf("contacts: worst ratio %.2f (goal 2)\n", worst);
    return 0;
}
