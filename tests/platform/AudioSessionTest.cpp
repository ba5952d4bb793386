/*
 * Drives the shared audio session through interruptions and checks what its listener hears. The
 * fixture registers a listener that logs states and threads, and the tests let the main thread
 * handle events before they look at the log. Because the session is shared by the whole process,
 * its state carries over from one case to the next and has to be put back.
 */
#include "platform/AudioSession.h"
#include "Eventually.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace {

struct Heard
{
    // Written and read on the main thread, where the session is expected to call, hence no lock.
    std::vector<uint32_t> states;
    std::vector<QThread*> threads;

    static void listener(void* clientData, uint32_t state)
    {
        auto* heard = static_cast<Heard*>(clientData);
        heard->states.push_back(state);
        heard->threads.push_back(QThread::currentThread());
    }
};

// Each test gets the shared session with its own listener, and leaves it quiet.
class AudioSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        session.initialize(&Heard::listener, &heard);
        session.setActive(true);
    }
    // The session outlives the fixture, so the listener has to go before the log it points to is
    // destroyed.
    void TearDown() override { session.initialize(nullptr, nullptr); }

    AudioSession& session = AudioSession::shared();
    Heard heard;
};

} // namespace

TEST_F(AudioSessionTest, TellsEachInterruptionOnceOnTheMainThread)
{
    const struct {
        const char* name;
        const char* steps; // b: begin, e: end, d: deactivate, r: restate
        std::vector<uint32_t> heard;
    } cases[] = {
        { "begin then end", "be", { AudioSession::kBeginInterruption, AudioSession::kEndInterruption } },
        { "repeats count once", "bbee",
            { AudioSession::kBeginInterruption, AudioSession::kEndInterruption } },
        { "an end without a begin", "e", {} },
        { "deactivation ends it silently", "bde", { AudioSession::kBeginInterruption } },
        { "restated while it lasts", "brre",
            { AudioSession::kBeginInterruption, AudioSession::kBeginInterruption,
                AudioSession::kBeginInterruption, AudioSession::kEndInterruption } },
        { "restated when there is none", "ber",
            { AudioSession::kBeginInterruption, AudioSession::kEndInterruption } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        heard = {};
        // Undoes a deactivation left by the case before.
        session.setActive(true);
        for (const char* step = c.steps; *step; ++step) {
            if (*step == 'b')
                session.beginInterruption();
            else if (*step == 'e')
                session.endInterruption();
            else if (*step == 'r')
                session.restateInterruption();
            else
                session.setActive(false);
            // Events are handled after each step, so a call that was posted is logged before the
            // next step changes the state.
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(heard.states, c.heard);
        // In "bde" the deactivation already ended the interruption, so the later end counts as one
        // without a begin and is not heard.
        EXPECT_FALSE(session.isInterrupted());
        // Should the check above fail, this still ends the interruption, so the next case does not
        // inherit it.
        session.endInterruption();
        QCoreApplication::processEvents();
    }
}

TEST_F(AudioSessionTest, AnInterruptionFromAnotherThreadReachesTheListenerOnTheMainThread)
{
    std::unique_ptr<QThread> thread(QThread::create([this] { session.beginInterruption(); }));
    thread->start();
    // The main thread must keep handling events for the call to arrive, so the log is awaited
    // before the thread is joined.
    ASSERT_EVENTUALLY_EQ(heard.states.size(), size_t(1), 5000);
    // A QThread must not be destroyed while it runs.
    thread->wait();
    EXPECT_EQ(heard.states.front(), AudioSession::kBeginInterruption);
    EXPECT_EQ(heard.threads.front(), QCoreApplication::instance()->thread());
    EXPECT_TRUE(session.isInterrupted());
}
