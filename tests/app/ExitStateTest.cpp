/*
 * Covers what a run leaves in the user defaults when it exits: the open folder and recording, and
 * a launch/close pair appended to launchCloseArray. The second test follows that log over four
 * launches, where a local peer's answer to the upload decides whether it is kept or cleared.
 */
#include "app/ExitState.h"

#include "app/LaunchNotices.h"
#include "platform/UserDefaults.h"
#include "sharing/UsageStatsUploader.h"

#include "ServicePeer.h"
#include "TempHome.h"

#include <QSignalSpy>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {
// Asked for anew at each use, because the tests reset the standard defaults between steps.
UserDefaults& defaults()
{
    return UserDefaults::standardUserDefaults();
}
} // namespace

TEST(ExitState, StoresOrRemovesTheOpenScreensAndAppendsTheRun)
{
    TempHome home;
    const QDateTime launched = QDateTime::fromSecsSinceEpoch(1700000000, QTimeZone::utc());
    const QDateTime closed = QDateTime::fromSecsSinceEpoch(1700000600, QTimeZone::utc());
    // The launch half of the entry comes from this stored value; the close half is the time passed
    // to save.
    defaults().setObject(launched, "lastLaunchTime");

    ExitState::save(defaults(), "Work", "12", closed);
    // Drops the values held in memory, so that the checks below see what reached the file.
    UserDefaults::resetStandardUserDefaults();
    EXPECT_EQ(defaults().stringForKey("currentFolder"), "Work");
    EXPECT_EQ(defaults().stringForKey("recordingRecid"), "12");
    EXPECT_EQ(defaults().arrayForKey("launchCloseArray"),
              (QVariantList{QVariantMap{{"launch", launched}, {"close", closed}}}));

    // Null strings stand for no open screen: both keys are removed, not stored empty, while the
    // log still gets its second entry.
    ExitState::save(defaults(), QString(), QString(), closed.addSecs(60));
    UserDefaults::resetStandardUserDefaults();
    EXPECT_FALSE(defaults().objectForKey("currentFolder").isValid());
    EXPECT_FALSE(defaults().objectForKey("recordingRecid").isValid());
    EXPECT_EQ(defaults().arrayForKey("launchCloseArray").size(), 2);
}

// Launch and exit as the application delegate runs them, with the defaults read afresh from the
// file each time: the log grows while the service refuses it and goes once it says "OK".
TEST(ExitState, LaunchesAgainstAServiceThatRefusesAndThenAcceptsTheLog)
{
    TempHome home;
    ServicePeer peer;
    ASSERT_TRUE(peer.listen());
    auto launchAndExit = [&](const PeerAnswer& answer) {
        peer.setAnswer(answer);
        UserDefaults::resetStandardUserDefaults();
        UsageStatsUploader uploader(peer.url());
        QSignalSpy finished(&uploader, &UsageStatsUploader::finished);
        uploader.start();
        LaunchNotices::advance(defaults());
        // The upload must be over before the exit appends its entry, or an "OK" could clear that
        // entry too. A failed ASSERT leaves only this lambda, not the test.
        ASSERT_TRUE(finished.wait(30000));
        ExitState::save(defaults(), QString(), QString());
    };
    for (int i = 0; i < 3; ++i)
        launchAndExit(PeerAnswer::text("NO"));
    UserDefaults::resetStandardUserDefaults();
    EXPECT_EQ(defaults().stringForKey("first_run"), "NO");
    EXPECT_EQ(defaults().stringForKey("first_run_103"), "NO");
    EXPECT_EQ(defaults().stringForKey("launch_count_200"), "3");
    EXPECT_EQ(defaults().objectForKey("lastLaunchTime").typeId(), QMetaType::QDateTime);
    EXPECT_EQ(defaults().arrayForKey("launchCloseArray").size(), 3);
    // Launch 2 sends one entry and launch 3 sends two, since each refusal leaves the log in place.
    EXPECT_EQ(peer.requests().size(), 2) << "the first launch has no log to send";

    launchAndExit(PeerAnswer::text("OK"));
    ASSERT_EQ(peer.requests().size(), 3);
    // Three runs have been logged by the fourth launch, and the body has three commas for them.
    EXPECT_EQ(QString::fromUtf8(peer.requests().last().body).count(','), 3);
    UserDefaults::resetStandardUserDefaults();
    // The fourth run's own entry, appended at its exit after the upload, waits for the next launch.
    EXPECT_EQ(defaults().arrayForKey("launchCloseArray").size(), 1);
}
