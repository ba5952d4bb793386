/*
 * Checks which alerts LaunchNotices::advance returns and what it leaves in the defaults. The first
 * two tests go through launch(), which resets the shared defaults before each call, so they also
 * prove that state survives from one launch to the next. The last test calls advance directly on
 * one defaults object to compare titles, messages and buttons.
 */
#include "app/LaunchNotices.h"

#include "platform/BuildSettings.h"
#include "platform/UserDefaults.h"

#include "TempHome.h"

#include <gtest/gtest.h>

namespace {

using Kind = LaunchAlert::Kind;

// One launch: the defaults as the file holds them, so only what was synchronized counts.
QList<Kind> launch()
{
    UserDefaults::resetStandardUserDefaults();
    QList<Kind> kinds;
    for (const LaunchAlert& alert : LaunchNotices::advance(UserDefaults::standardUserDefaults()))
        kinds.append(alert.kind);
    return kinds;
}

// Reads the shared defaults without another reset, so it shows what the preceding launch() left
// there.
QString value(const char* key)
{
    return UserDefaults::standardUserDefaults().stringForKey(key);
}

} // namespace

TEST(LaunchNotices, AFreshInstallIsWelcomedThenAskedForAReviewAtTheThirdLaunchOnly)
{
    TempHome home;
    const QList<QList<Kind>> expected = {{Kind::Welcome}, {}, {Kind::Review}, {}, {}};
    // The counter stops at 3: launches four and five leave it alone, which is why the review
    // prompt does not return.
    const QStringList counts = {"1", "2", "3", "3", "3"};
    for (qsizetype i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(launch(), expected[i]);
        EXPECT_EQ(value("first_run"), "NO");
        EXPECT_EQ(value("first_run_103"), "NO");
        EXPECT_EQ(value("launch_count_200"), counts[i]);
    }
}

TEST(LaunchNotices, OlderInstallsAndOddValues)
{
    struct Case
    {
        const char* name;
        QVariantMap before;
        QList<Kind> first, second;
        // The counter after both launches, not the first: starting from "2", the first launch
        // makes it "3" and prompts, and the second keeps "3".
        const char* count;
    };
    const Case cases[] = {
        {"installed before the upgrade notice", {{"first_run", "NO"}}, {Kind::Upgrade}, {}, "2"},
        {"upgrade notice and review prompt on one launch",
         {{"first_run", "NO"}, {"launch_count_200", "2"}}, {Kind::Upgrade, Kind::Review}, {}, "3"},
        {"empty strings count as absent",
         {{"first_run", ""}, {"first_run_103", ""}, {"launch_count_200", ""}}, {Kind::Welcome}, {}, "2"},
        {"a counter past the prompt stays",
         {{"first_run", "NO"}, {"first_run_103", "NO"}, {"launch_count_200", "7"}}, {}, {}, "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        for (auto it = c.before.cbegin(); it != c.before.cend(); ++it)
            UserDefaults::standardUserDefaults().setObject(it.value(), it.key());
        // launch() begins with a reset, so values not yet written to the file would be lost before
        // advance sees them.
        UserDefaults::standardUserDefaults().synchronize();
        EXPECT_EQ(launch(), c.first);
        EXPECT_EQ(launch(), c.second);
        EXPECT_EQ(value("first_run_103"), "NO");
        EXPECT_EQ(value("launch_count_200"), c.count);
    }
}

TEST(LaunchNotices, AlertTextsAndButtons)
{
    TempHome home;
    UserDefaults& d = UserDefaults::standardUserDefaults();
    const QString site = BuildSettings::website();
    // With an empty address the message comparisons below would still match and prove nothing
    // about it.
    ASSERT_FALSE(site.isEmpty());

    const QList<LaunchAlert> welcome = LaunchNotices::advance(d);
    ASSERT_EQ(welcome.size(), 1);
    EXPECT_EQ(welcome[0].title, "Welcome to Murmur!");
    EXPECT_EQ(welcome[0].message,
              "To start a quick recording, simply shake your phone.  Sync your recordings over WIFI using "
              "the downloadable 'Ferry' application from "
                  + site);
    EXPECT_EQ(welcome[0].buttons, QStringList{"OK"});

    // With first_run still "NO", removing this key brings the upgrade notice back, and a count of
    // "2" makes the next call the third launch. One call then returns both alerts, upgrade first.
    // No synchronize is needed, as the same object is passed on.
    d.removeObjectForKey("first_run_103");
    d.setObject(QStringLiteral("2"), "launch_count_200");
    const QList<LaunchAlert> later = LaunchNotices::advance(d);
    ASSERT_EQ(later.size(), 2);
    EXPECT_EQ(later[0].title, "Welcome to Murmur!");
    EXPECT_EQ(later[0].message,
              "In order to continue syncing with this version of Murmur, please download the latest version "
              "of our 'Ferry' application from "
                  + site);
    EXPECT_EQ(later[0].buttons, QStringList{"OK"});
    EXPECT_EQ(later[1].title, "Thank You For Purchasing Murmur!");
    EXPECT_EQ(later[1].message,
              "We'd appreciate it if you could take a little time to review Murmur on the App Store. Please "
              "Note: This message will not appear again while using this version of Murmur.");
    EXPECT_EQ(later[1].buttons, (QStringList{"Later", "Review Now!"}));
    // Ties the index constant to the order of the titles: it must be 1 here. An index out of range
    // gives an empty string and a failed check, not a crash.
    EXPECT_EQ(later[1].buttons.value(LaunchNotices::kReviewButtonIndex), "Review Now!");
}
