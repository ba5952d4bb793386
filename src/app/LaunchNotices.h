#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class UserDefaults;

// One of the one-time alerts of a launch. buttons[0] is the cancel button.
struct LaunchAlert
{
    enum class Kind { Welcome, Upgrade, Review };
    Kind kind;
    QString title;
    QString message;
    QStringList buttons;
};

// The launch notices kept in the defaults: "first_run" and "first_run_103" go from absent (or "")
// to "NO", so a new install sees the welcome and only an older install the upgrade notice;
// "launch_count_200" counts "1", "2", "3" and the review prompt comes with the "3".
class LaunchNotices
{
public:
    // The button of the review prompt that opens the review page; the other buttons do nothing.
    static constexpr int kReviewButtonIndex = 1;

    // Advances the state for this launch, synchronizing after each change, and returns the
    // alerts to show, in order (none, one or two).
    static QList<LaunchAlert> advance(UserDefaults& defaults);
};
