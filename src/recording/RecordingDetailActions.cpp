/*
 * Decides once, at construction, whether the sheet offers a move, and derives the titles, the
 * cancel index and the meaning of a pressed index from that one flag, so the three agree while the
 * object lives. The e-mail length check uses no state.
 */
#include "recording/RecordingDetailActions.h"

#include "storage/PLFolderList.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kLongestEmailedSeconds = 300;
} // namespace

const QString RecordingDetailActions::kTitle = QStringLiteral("What would you like to do?");
const QString RecordingDetailActions::kEmailTooLongMessage
    = QStringLiteral("Reocrding cannot be emailed as it is longer than 5 minutes.  Please use the 'Ferry' "
                     "application to transfer this recording off of your phone.");

// A null folder entry is skipped, and an empty list gives no move button.
RecordingDetailActions::RecordingDetailActions(const FolderList& folders)
    : m_offersMove(std::any_of(folders.begin(), folders.end(),
        [](const FolderRecord& folder) { return folder && !PLFolderList::isSmart(*folder); }))
{
}

QStringList RecordingDetailActions::buttonTitles() const
{
    QStringList titles;
    if (m_offersMove)
        titles.append(QStringLiteral("Move To Folder"));
    titles << QStringLiteral("Email Recording") << QStringLiteral("Cancel");
    return titles;
}

int RecordingDetailActions::cancelButtonIndex() const
{
    return m_offersMove ? 2 : 1;
}

RecordingDetailActions::Action RecordingDetailActions::actionForButton(int buttonIndex) const
{
    // With a move button, 0 moves, 1 e-mails and 2 cancels; without it, 0 e-mails and 1 cancels.
    // Cancel and an index outside the sheet, such as -1, give None.
    if (buttonIndex == 0)
        return m_offersMove ? Action::MoveToFolder : Action::EmailRecording;
    if (buttonIndex == 1 && m_offersMove)
        return Action::EmailRecording;
    return Action::None;
}

bool RecordingDetailActions::canEmail(double audioLength)
{
    // Not a number is no length known to be short enough.
    return std::trunc(audioLength) <= kLongestEmailedSeconds;
}
