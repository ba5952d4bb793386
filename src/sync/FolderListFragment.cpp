/*
 * Builds the HTML list of folders as UTF-8, starting with a fixed "All Recordings" entry that is
 * there even when the folder list is empty. Each further entry takes its name and type from the
 * folder's record.
 */
#include "sync/FolderListFragment.h"

#include "sync/WebEscape.h"

namespace {

QLatin1String iconFor(const QString& type)
{
    if (type == QLatin1String("Standard"))
        return QLatin1String("<div class=\"standardfolder\"></div>");
    if (type == QLatin1String("Smart Location"))
        return QLatin1String("<div class=\"geofolder\"></div>");
    // Any other type, including a missing one, gets the text icon.
    return QLatin1String("<div class=\"textfolder\"></div>");
}

} // namespace

QByteArray FolderListFragment::build(const FolderList& folders)
{
    QString html = QStringLiteral(
        "<ul class=\"tableview\"><li class=\"tablecell\"><a href=\"javascript:displayFolder('All "
        "Recordings')\">"
        "<div class=\"foldercell\"><div class=\"standardfolder\"></div><div class=\"foldername\">All "
        "Recordings</div></div></a></li>");
    for (const FolderRecord& folder : folders) {
        const QString name = folder->value(QStringLiteral("name")).toString();
        // The name is used in two places that need different escaping: here it sits inside a
        // quoted script argument within an attribute, further down it is plain element text.
        html += QLatin1String("<li class=\"tablecell\"><a href=\"javascript:displayFolder('")
            + scriptArgumentEscaped(name) + QLatin1String("')\"><div class=\"foldercell\">")
            + iconFor(folder->value(QStringLiteral("type")).toString())
            + QLatin1String("<div class=\"foldername\">") + htmlEscaped(name)
            + QLatin1String("</div></div></a></li>");
    }
    html += QLatin1String("</ul>");
    return html.toUtf8();
}
