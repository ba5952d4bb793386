#pragma once

#include <QString>

struct Notification;

// What the e-mail screen decides without a window: whether a form may be sent, and whether the
// web-service client's notification tells of a sent recording.
class EmailFormChecks {
public:
    // The message of the first check that fails, in order: no recipients, no "@" in the
    // recipients, no "@" in the sender; null when the form may be sent.
    static QString problem(const QString& recipients, const QString& sender);
    // A reply for "send_recording" whose "status" has "authenticated" equal to "1".
    static bool isSent(const Notification& notification);
};
