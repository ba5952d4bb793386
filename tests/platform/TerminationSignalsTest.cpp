/*
 * Sends real signals to the test process and checks that TerminationSignals reports them through
 * the event loop, then puts the default handlers back when destroyed. Handlers belong to the whole
 * process, so the tests rely on starting from SIG_DFL and must leave it behind.
 */
#include "platform/TerminationSignals.h"

#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {
void (*currentHandler(int signalNumber))(int)
{
    // With no new action given, sigaction only reports the current one.
    struct sigaction action = {};
    ::sigaction(signalNumber, nullptr, &action);
    return action.sa_handler;
}
} // namespace

TEST(TerminationSignals, TermIntAndHupArriveInTheEventLoopAndTheOldHandlersComeBack)
{
    // SIGHUP: the terminal the application was started from was closed.
    const int signalNumbers[] = { SIGTERM, SIGINT, SIGHUP };
    for (int signalNumber : signalNumbers)
        ASSERT_EQ(currentHandler(signalNumber), SIG_DFL) << signalNumber;
    {
        TerminationSignals signals;
        ASSERT_TRUE(signals.isActive());
        QSignalSpy spy(&signals, &TerminationSignals::terminationRequested);
        // SIGTERM comes round again to show that one delivery doesn't use the watcher up.
        for (int signalNumber : { SIGTERM, SIGINT, SIGHUP, SIGTERM }) {
            SCOPED_TRACE(signalNumber);
            const qsizetype before = spy.size();
            ASSERT_EQ(::kill(::getpid(), signalNumber), 0); // this process survives it
            ASSERT_TRUE(spy.wait(10000));
            ASSERT_EQ(spy.size(), before + 1);
            EXPECT_EQ(spy.last().at(0).toInt(), signalNumber);
        }
    }
    for (int signalNumber : signalNumbers)
        EXPECT_EQ(currentHandler(signalNumber), SIG_DFL) << signalNumber;
}

TEST(TerminationSignals, AReceiverMayDeleteTheWatcherFromItsSlot)
{
    auto* signals = new TerminationSignals;
    int calls = 0;
    QObject::connect(signals, &TerminationSignals::terminationRequested, [&] {
        ++calls;
        delete signals;
        signals = nullptr;
    });
    // Two signals before the event loop runs: the second must not reach a deleted object.
    ::kill(::getpid(), SIGTERM);
    ::kill(::getpid(), SIGINT);
    ASSERT_TRUE(QTest::qWaitFor([&] { return signals == nullptr; }, 10000));
    // SIGINT was sent before the watcher went; this wait gives the loop time to run a late
    // delivery, which would raise the count to 2.
    QTest::qWait(50);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(currentHandler(SIGTERM), SIG_DFL);
}
