// The recording screen's actions sheet and e-mail limit, without a window.

#include "recording/RecordingDetailActions.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Action = RecordingDetailActions::Action;

FolderRecord folder(const QString& name, const QString& type)
{
    return makeFolderRecord({ { QStringLiteral("name"), name }, { QStringLiteral("type"), type } });
}

TEST(RecordingDetailActionsTest, TheSheetOffersMovingOnlyWithAPlainFolder)
{
    const FolderRecord keyword = folder("Calls", kFolderTypeSmartKeyword);
    const FolderRecord location = folder("Office", kFolderTypeSmartLocation);
    const FolderRecord plain = folder("Work", kFolderTypeStandard);
    struct Case {
        const char* what;
        FolderList folders;
        QStringList buttons;
        int cancel;
        QList<Action> actions; // for the indexes 0 to 3
    };
    const QStringList withMove { "Move To Folder", "Email Recording", "Cancel" };
    const QStringList withoutMove { "Email Recording", "Cancel" };
    const QList<Action> moveActions { Action::MoveToFolder, Action::EmailRecording, Action::None,
        Action::None };
    const QList<Action> emailActions { Action::EmailRecording, Action::None, Action::None, Action::None };
    // Each row holds four actions because the loop below asks for indexes 0 to 3. With the move
    // button there are three titles, so index 2 is cancel and index 3 lies past the end. Without
    // it, indexes 2 and 3 are both past the end, and email moves down to index 0. Cancel and
    // past-the-end indexes give None alike.
    const Case cases[] = {
        { "no folder", {}, withoutMove, 1, emailActions },
        { "only smart folders", { keyword, location }, withoutMove, 1, emailActions },
        { "a plain folder among smart ones", { keyword, plain, location }, withMove, 2, moveActions },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RecordingDetailActions actions(c.folders);
        EXPECT_EQ(actions.buttonTitles(), c.buttons);
        EXPECT_EQ(actions.cancelButtonIndex(), c.cancel);
        EXPECT_EQ(actions.buttonTitles().size(), c.cancel + 1) << "cancel comes last";
        for (int index = 0; index < 4; ++index)
            EXPECT_EQ(actions.actionForButton(index), c.actions[index]) << "button " << index;
        // The table starts at index 0, so the value below the range is checked apart. It has to
        // give None as well.
        EXPECT_EQ(actions.actionForButton(-1), Action::None);
    }
}

TEST(RecordingDetailActionsTest, UpTo300WholeSecondsCanBeEmailed)
{
    struct Case {
        double seconds;
        bool emailed;
    };
    // Only whole seconds count: 300.9 drops to 300 and passes, while 301 is the first whole second
    // refused. Infinity and NaN have no defined conversion to an integer in C++, so their rows pin
    // that they are refused.
    const Case cases[] = {
        { 0, true },
        { 300, true },
        { 300.9, true },
        { 301, false },
        { 3600, false },
        { std::numeric_limits<double>::infinity(), false },
        { std::nan(""), false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecordingDetailActions::canEmail(c.seconds), c.emailed) << c.seconds;
}

} // namespace
