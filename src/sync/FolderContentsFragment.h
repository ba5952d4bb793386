#pragma once

#include "storage/PLRecording.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QTimeZone>

// The browser pages' view of one folder ("/folder"): each recording, in the order given, as a link
// to its download with its title, relative date and length.
class FolderContentsFragment {
public:
    // Dates relative to now, in the current locale and the system's time zone.
    static QByteArray build(const QList<PLRecording>& recordings);
    static QByteArray build(const QList<PLRecording>& recordings, const QDateTime& now, const QTimeZone& zone,
        const QLocale& locale);
};
