#pragma once

#include "storage/FolderRecord.h"

#include <QString>
#include <QStringList>

// The recording screen's "What would you like to do?" sheet: moving is offered only while the
// folder list holds a plain folder to move to, so the buttons, and what each index means, follow
// the folder list at the moment they are read. Also the length above which a recording is not
// e-mailed.
class RecordingDetailActions {
public:
    enum class Action { MoveToFolder, EmailRecording, None };

    static const QString kTitle;
    static const QString kEmailTooLongMessage;

    explicit RecordingDetailActions(const FolderList& folders);

    bool offersMove() const { return m_offersMove; }
    // In index order; the cancel button comes last.
    QStringList buttonTitles() const;
    int cancelButtonIndex() const;
    Action actionForButton(int buttonIndex) const;

    // Up to 300 whole seconds: 300.9 seconds can go, 301 cannot.
    static bool canEmail(double audioLength);

private:
    bool m_offersMove;
};
