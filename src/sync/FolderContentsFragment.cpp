/*
 * Builds the HTML list of one folder's recordings as UTF-8. The short build fills in the current
 * time, system zone and default locale, and the long one does the work from its arguments, so a
 * caller can fix all three. An empty list still gives a valid, empty list element.
 */
#include "sync/FolderContentsFragment.h"

#include "storage/DateRelative.h"
#include "storage/NumberRelative.h"
#include "sync/WebEscape.h"

QByteArray FolderContentsFragment::build(const QList<PLRecording>& recordings)
{
    return build(recordings, QDateTime::currentDateTime(), QTimeZone::systemTimeZone(), QLocale());
}

QByteArray FolderContentsFragment::build(
    const QList<PLRecording>& recordings, const QDateTime& now, const QTimeZone& zone, const QLocale& locale)
{
    QString html = QStringLiteral("<ul class=\"tableview\">");
    for (const PLRecording& recording : recordings) {
        // Values taken from the recording are escaped before they join the markup, so a title such
        // as "A<B" shows as text instead of opening a tag.
        html += QLatin1String("<li class=\"tablecell\"><a href=\"download_media?device_recid=")
            + htmlEscaped(recording.recid())
            + QLatin1String("\"><div class=\"foldercell\"><div class=\"recordingname\">")
            + htmlEscaped(recording.title()) + QLatin1String("</div><div class=\"recordingdate\">")
            + htmlEscaped(relativeDate(recording.timestamp(), now, zone, locale))
            + QLatin1String("</div><div class=\"recordinglength\">")
            + htmlEscaped(relativeSeconds(recording.audioLength())) + QLatin1String("</div></div></a></li>");
    }
    html += QLatin1String("</ul>");
    return html.toUtf8();
}
