/*
 * Checks on which threads contact searches run, when their results arrive and what happens when
 * the runner or the application goes first. A gated address book holds each search inside its
 * read, which lets a test look at searches in flight before it opens the gate. Results come back
 * through the main thread's event loop, so the tests wait with qWaitFor() and do not block.
 * Quitting is tested in a helper process.
 */
#include "sharing/ContactSearchRunner.h"

#include "platform/MainThread.h"
#include "platform/VCardAddressBook.h"
#include "sharing/ContactSearch.h"

#include "ContactsFixture.h"
#include "GatedAddressBook.h"
#include "LogCapture.h"

#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// "ann" and "lee" each find both addresses of the first person, and "bo" finds one.
const QList<AddressBookPerson> kPeople { { "Ann Lee", { "ann@home.example", "ann.lee@work.example" } },
    { "Bo", { "bo@b.example" } } };

struct Delivered {
    QString typed;
    qsizetype entries;
    bool onMainThread;
    // Searches whose threads still wait in their hand-over while it is delivered.
    int handingOver;
};

// The counts are not tied to one runner, so this also waits for searches whose runner is gone.
bool allFinished()
{
    const ContactSearchRunner::InFlight now = ContactSearchRunner::inFlight();
    return now.scanning == 0 && now.handingOver == 0;
}

class ContactSearchRunnerTest : public ::testing::Test {
protected:
    ~ContactSearchRunnerTest() override
    {
        // A test that stops early may leave threads held at the gate. They are let go and waited
        // for while the members that the callback uses still exist.
        book->setOpen(true);
        EXPECT_TRUE(QTest::qWaitFor(allFinished, 10000));
    }

    std::unique_ptr<ContactSearchRunner> makeRunner()
    {
        return std::make_unique<ContactSearchRunner>(
            book, [this](const QString& typed, const QList<ContactEntry>& e) {
                delivered.append(
                    { typed, e.size(), isMainThread(), ContactSearchRunner::inFlight().handingOver });
            });
    }

    std::shared_ptr<GatedAddressBook> book = std::make_shared<GatedAddressBook>(kPeople, false);
    QList<Delivered> delivered;
};

} // namespace

TEST_F(ContactSearchRunnerTest, EachSearchScansOnItsOwnThreadAndWaitsForItsDeliveryOnTheMainThread)
{
    auto runner = makeRunner();
    for (const char* typed : { "ann", "lee", "bo" })
        runner->start(typed);
    // Three searches waiting at the same time prove that none queues behind another.
    ASSERT_TRUE(QTest::qWaitFor([this] { return book->waiting() == 3; }, 10000));
    EXPECT_EQ(book->readingThreads(), 3u);
    EXPECT_FALSE(book->readOnMainThread());
    EXPECT_TRUE(delivered.isEmpty());

    book->setOpen(true);
    ASSERT_TRUE(QTest::qWaitFor([this] { return delivered.size() == 3; }, 10000));
    // The last delivery runs before its thread has ended, so the count of three alone is not
    // enough.
    ASSERT_TRUE(QTest::qWaitFor(allFinished, 10000));
    QStringList typed;
    for (const Delivered& d : delivered) {
        typed.append(d.typed);
        EXPECT_TRUE(d.onMainThread);
        EXPECT_GE(d.handingOver, 1) << "the search's thread goes on before its delivery has run";
        EXPECT_EQ(d.entries, d.typed == "bo" ? 1 : 2);
    }
    // The threads may finish in any order.
    typed.sort();
    EXPECT_EQ(typed, (QStringList { "ann", "bo", "lee" }));
}

TEST_F(ContactSearchRunnerTest, AHandOverAfterTheRunnerIsGoneDeliversNothing)
{
    auto runner = makeRunner();
    runner->start("ann");
    ASSERT_TRUE(QTest::qWaitFor([this] { return book->waiting() == 1; }, 10000));
    // The search is still inside its read here, so its hand-over can only happen after the runner
    // has gone.
    runner.reset();
    book->setOpen(true);
    ASSERT_TRUE(QTest::qWaitFor(allFinished, 10000));
    QTest::qWait(50);
    EXPECT_TRUE(delivered.isEmpty());
}

TEST_F(ContactSearchRunnerTest, ASearchOnTheCallingThreadDeliversAtOnceAndAnEmptyTextReadsNothing)
{
    // The search runs on this thread, so a closed gate would block the test itself.
    book->setOpen(true);
    auto runner = makeRunner();
    runner->search("");
    runner->search("bo");
    ASSERT_EQ(delivered.size(), 2);
    EXPECT_EQ(delivered[0].typed, "");
    EXPECT_EQ(delivered[0].entries, 0);
    EXPECT_EQ(delivered[1].entries, 1);
    // Only "bo" reached the book; the empty text was delivered with no entries and without a read.
    EXPECT_EQ(book->reads(), 1);
}

// The chooser's searches as typing starts them, over the real vCard book on several threads at
// once (and its log line for a blank address from each): each delivers what the same search finds
// on the main thread.
TEST(ContactSearchRunnerBook, OverlappingSearchesOfAVCardBookFindWhatOneSearchAloneFinds)
{
    LogCapture log;
    const auto book = std::make_shared<VCardAddressBook>(awkwardContactsPath());
    // Keyed by the typed text, so the texts below have to differ for the size to reach their
    // number.
    QMap<QString, QList<ContactEntry>> delivered;
    ContactSearchRunner runner(book,
        [&](const QString& typed, const QList<ContactEntry>& entries) { delivered.insert(typed, entries); });
    const QStringList typing { "a", "an", "ann", "e", "ex", "exa", "@", "\u00fc" };
    for (const QString& typed : typing)
        runner.start(typed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return delivered.size() == typing.size() && allFinished(); }, 20000));
    for (const QString& typed : typing) {
        SCOPED_TRACE(typed.toStdString());
        EXPECT_EQ(delivered.value(typed), ContactSearch::search(*book, typed));
        // Keeps two empty results from passing as equal.
        EXPECT_FALSE(delivered.value(typed).isEmpty());
    }
}

// The application quits with searches in flight, in a process of its own: no deadlock, no crash,
// no delivery, and every search's thread finished or released.
TEST(ContactSearchRunnerQuit, QuittingWithSearchesInFlightEndsCleanly)
{
    for (const char* mode : { "scanning", "handing-over", "stuck" }) {
        SCOPED_TRACE(mode);
        QProcess helper;
        helper.start(QStringLiteral(CONTACT_SEARCH_QUIT_HELPER), { QString::fromLatin1(mode) });
        // Leaves room for the helper's two waits of 10 s each to fail with an exit code of their
        // own.
        ASSERT_TRUE(helper.waitForFinished(30000)) << "the helper hangs";
        EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(helper.exitCode(), 0) << helper.readAllStandardError().toStdString();
        // Shows that all four searches were still running at the quit, so exit code 0 does not
        // come from searches that had already ended.
        EXPECT_EQ(helper.readAllStandardOutput(), QByteArray("in flight at quit: 4\n"));
    }
}
