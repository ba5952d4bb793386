/*
 * Decides from a few strings in the defaults which one-time alerts this launch shows, and moves
 * those strings on in the same pass. The install notices and the launch count are independent, so
 * one launch can yield an alert from each. The state advances before the alerts are shown, so an
 * alert that is never seen does not come back.
 */
#include "app/LaunchNotices.h"

#include "platform/BuildSettings.h"
#include "platform/UserDefaults.h"

namespace {

const QString kFirstRun = QStringLiteral("first_run");
const QString kFirstRun103 = QStringLiteral("first_run_103");
const QString kLaunchCount = QStringLiteral("launch_count_200");
const QString kNo = QStringLiteral("NO");
const QString kWelcomeTitle = QStringLiteral("Welcome to Murmur!");
const QString kWelcomeMessage = QStringLiteral(
    "To start a quick recording, simply shake your phone.  Sync your recordings over WIFI using the "
    "downloadable 'Ferry' application from ");
const QString kUpgradeMessage = QStringLiteral(
    "In order to continue syncing with this version of Murmur, please download the latest version of our "
    "'Ferry' application from ");
const QString kReviewTitle = QStringLiteral("Thank You For Purchasing Murmur!");
const QString kReviewMessage = QStringLiteral(
    "We'd appreciate it if you could take a little time to review Murmur on the App Store. Please Note: This "
    "message will not appear again while using this version of Murmur.");

void store(UserDefaults& defaults, const QString& key, const QString& value)
{
    defaults.setObject(value, key);
    defaults.synchronize();
}

} // namespace

QList<LaunchAlert> LaunchNotices::advance(UserDefaults& defaults)
{
    QList<LaunchAlert> alerts;
    // A missing key and an empty string both count as a first run.
    if (defaults.stringForKey(kFirstRun).isEmpty()) {
        defaults.setObject(kNo, kFirstRun);
        // Marking the second key as well keeps the upgrade notice from following on the next
        // launch. The synchronize in store() covers both keys.
        store(defaults, kFirstRun103, kNo);
        alerts.append({LaunchAlert::Kind::Welcome, kWelcomeTitle, kWelcomeMessage + BuildSettings::website(),
                       {QStringLiteral("OK")}});
    } else if (defaults.stringForKey(kFirstRun103).isEmpty()) {
        store(defaults, kFirstRun103, kNo);
        alerts.append({LaunchAlert::Kind::Upgrade, kWelcomeTitle, kUpgradeMessage + BuildSettings::website(),
                       {QStringLiteral("OK")}});
    }

    const QString count = defaults.stringForKey(kLaunchCount);
    // The first launch stores "1", the second "2", and the third stores "3" and adds the prompt.
    // From then on "3" matches no branch, so the count stays put and the prompt doesn't return.
    if (count.isEmpty()) {
        store(defaults, kLaunchCount, QStringLiteral("1"));
    } else if (count == QLatin1String("1")) {
        store(defaults, kLaunchCount, QStringLiteral("2"));
    } else if (count == QLatin1String("2")) {
        store(defaults, kLaunchCount, QStringLiteral("3"));
        // The order matters: "Review Now!" must stay at kReviewButtonIndex, which is 1.
        alerts.append({LaunchAlert::Kind::Review, kReviewTitle, kReviewMessage,
                       {QStringLiteral("Later"), QStringLiteral("Review Now!")}});
    }
    return alerts;
}
