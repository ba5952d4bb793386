/*
 * Turns each HTTP request into a response: the URL is parsed into a SyncRequestTarget, whose
 * endpoint selects the method that answers. The two sync endpoints first compare the peer with the
 * computer now syncing. Both endpoints that send audio find it through requestedAudio(); one then
 * streams a work file made of metadata and audio, the other the audio file itself, whole or in
 * part. The handler changes no state of its own while answering; the sync state, the store and the
 * optional pages belong to others.
 */
#include "sync/SyncRequestHandler.h"

#include "platform/Device.h"
#include "platform/HttpByteRange.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "storage/PLRecordingsDataModel.h"
#include "storage/TextNumbers.h"
#include "sync/SyncBrowserPages.h"
#include "sync/SyncMediaRecord.h"
#include "sync/SyncRequestTarget.h"
#include "sync/SyncState.h"

#include <QStorageInfo>
#include <QStringList>

#include <optional>
#include <sys/stat.h>

namespace {

const QByteArray kMediaContentType = "multipart/form-data, boundary=0194784892923abc";

// The media endpoints' refusal: no header fields and no body.
HttpResponse notFound()
{
    return HttpResponse(404, "HTTP/1.1");
}

// The static-file answer for a file that is not there.
HttpResponse notFoundPage()
{
    HttpResponse response(404, "HTTP/1.1");
    // The byte count of the body below, written out by hand, so the two must change together.
    response.setHeader("Content-Length", "9");
    response.setBody("Not Found");
    return response;
}

// The recording that "device_recid" names, with its audio file open.
struct RequestedAudio {
    QString recid;
    PLRecording recording;
    QString path;
    // Holding the file by unique_ptr lets downloadMedia() move it into the response, which then
    // keeps it open after this struct is gone.
    std::unique_ptr<QFile> file;
};

// Nothing when the parameter is absent or empty, no recording has that id, or its audio file is
// missing (which is logged).
std::optional<RequestedAudio> requestedAudio(
    const SyncRequestTarget& target, const PLRecordingsDataModel& store)
{
    RequestedAudio audio;
    audio.recid = target.parameters().value(QStringLiteral("device_recid"));
    if (audio.recid.isEmpty())
        return std::nullopt;
    audio.recording = store.recordingForRecid(audio.recid);
    if (audio.recording.isNull())
        return std::nullopt;
    // The path is built from the found record's id, converted to an integer, so the query's text
    // does not itself become part of the file name.
    audio.path = Paths::recordingPath(TextNumbers::integerValue(audio.recording.recid()));
    audio.file = std::make_unique<QFile>(audio.path);
    // The file is opened here rather than by the callers, so a result that holds a value also
    // holds a readable file.
    if (!audio.file->open(QIODevice::ReadOnly)) {
        Log::write("Failed to retrieve recording %@", audio.path);
        return std::nullopt;
    }
    return audio;
}

// The fields as one line of the log, each quoted.
QString describeFields(const QStringList& fields)
{
    QStringList quoted;
    for (QString field : fields) {
        // Backslashes have to be doubled before quotes are escaped; in the other order the
        // backslash added before a quote would be doubled too. The field a"b is logged as "a\"b".
        field.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
            .replace(QLatin1Char('"'), QLatin1String("\\\""));
        quoted.append(QLatin1Char('"') + field + QLatin1Char('"'));
    }
    return QLatin1Char('(') + quoted.join(QLatin1String(", ")) + QLatin1Char(')');
}

} // namespace

SyncRequestHandler::SyncRequestHandler(const SyncState& syncState, PLRecordingsDataModel& store)
    : m_syncState(syncState)
    , m_store(store)
{
}

HttpResponse SyncRequestHandler::handleRequest(const HttpRequest& request)
{
    const SyncRequestTarget target(request.url);
    switch (target.endpoint()) {
    case SyncRequestTarget::Endpoint::GetMedia:
        return getMedia(request, target);
    case SyncRequestTarget::Endpoint::SetMedia:
        return setMedia(request);
    case SyncRequestTarget::Endpoint::DownloadMedia:
        return downloadMedia(request, target);
    case SyncRequestTarget::Endpoint::Folders:
    case SyncRequestTarget::Endpoint::Folder:
    case SyncRequestTarget::Endpoint::StaticFile:
        return page(target);
    }
    // Every case above returns, so this is reached only if an endpoint is added without a case of
    // its own.
    return notFound();
}

bool SyncRequestHandler::fromSyncingComputer(const HttpRequest& request) const
{
    // Both tests are needed: without a sync the syncing address is a null text, which QString
    // treats as equal to an empty peer address.
    return m_syncState.isSyncing() && request.peerAddress == m_syncState.syncingAddress();
}

HttpResponse SyncRequestHandler::getMedia(const HttpRequest& request, const SyncRequestTarget& target)
{
    if (!fromSyncingComputer(request))
        return notFound();
    const std::optional<RequestedAudio> audio = requestedAudio(target, m_store);
    if (!audio)
        return notFound();

    // The name is the same for each request, so a new answer replaces the last work file.
    // writeWorkFile() does that by renaming, so a response still streaming keeps reading the old
    // contents through its own open descriptor.
    const QString workPath = Paths::documents() + QStringLiteral("/sync.tmp");
    qint64 total = 0;
    QString error;
    std::unique_ptr<QFile> work = SyncMediaRecord::writeWorkFile(workPath,
        SyncMediaRecord::head(audio->recording, Device::uniqueIdentifier()), *audio->file, &total, &error);
    if (!work) {
        // Sending what was written would hand the computer a cut-off recording as if whole.
        Log::write("Can't write the work file %@: %@", workPath, error);
        return notFound();
    }
    // The total covers the head in UTF-8 bytes plus the audio: a head of 120 bytes and audio of
    // 5000 give 5120. Counting the head's characters instead would come out short for a title with
    // non-ASCII letters.
    const QByteArray length = QByteArray::number(total);
    Log::write("File manager size: %@", QString::number(QStorageInfo(Paths::documents()).bytesTotal()));
    Log::write("File_size size: %f", double(total));
    Log::write("Post length = %@", QString::fromLatin1(length));

    HttpResponse response(200, "HTTP/1.0");
    response.setHeader("Content-Length", length);
    response.setHeader("Content-Type", kMediaContentType);
    response.setBodyFile(std::move(work));
    return response;
}

HttpResponse SyncRequestHandler::setMedia(const HttpRequest& request)
{
    if (!fromSyncingComputer(request))
        return notFound();
    const QStringList fields
        = QString::fromUtf8(request.body).split(QChar(SyncMediaRecord::kRecordSeparator));
    Log::write("%@", describeFields(fields));

    // Stays empty when the block below is skipped, that is for an empty recid, a recid of "0" or
    // too few fields. The computer then gets status 200 with a Content-Length of 0.
    QByteArray answer;
    // split() returns at least one field, even for an empty body, so index 0 is always in range.
    const QString& recid = fields.at(0);
    // Fewer than nine fields cannot name a token to echo; the answer is the one for no update.
    if (!recid.isEmpty() && recid != QLatin1String("0") && fields.size() >= 9) {
        // Field 0 is the recording's id, field 1 its new title and field 8 the token to echo.
        // Fields 5 and 6 go to the store as numbers; fields 2, 3, 4 and 7 are only logged.
        const bool updated = m_store.renameRecordingTo(fields.at(1), TextNumbers::numberValue(fields.at(6)),
            TextNumbers::numberValue(recid), TextNumbers::numberValue(fields.at(5)));
        // The outcome is told by the body alone, since the status is 200 either way: with the
        // token "7" the answer is "OK:7" or "NOK:7".
        answer = (updated ? QStringLiteral("OK:") : QStringLiteral("NOK:")).toUtf8() + fields.at(8).toUtf8();
    }
    HttpResponse response(200, "HTTP/1.0");
    response.setHeader("Content-Length", QByteArray::number(answer.size()));
    response.setHeader("Content-Type", kMediaContentType);
    response.setBody(answer);
    return response;
}

HttpResponse SyncRequestHandler::downloadMedia(const HttpRequest& request, const SyncRequestTarget& target)
{
    // Not const, unlike in getMedia(), because the open file is moved out into the response.
    std::optional<RequestedAudio> audio = requestedAudio(target, m_store);
    if (!audio)
        return notFound();
    // Zeroed so that a failing lstat() leaves a mode that is not a regular file; the size below is
    // then taken from the open file.
    struct stat link { };
    ::lstat(QFile::encodeName(audio->path).constData(), &link);
    Log::write("File manager size: %@", QString::number(qint64(link.st_size)));

    // The length of what is sent: the attributes of a symbolic link would give the link's own
    // size and cut the download short.
    const qint64 size = S_ISREG(link.st_mode) ? qint64(link.st_size) : audio->file->size();
    const QByteArray attachment = "attachment; filename=" + audio->recid.toUtf8() + ".aifc";

    // A browser or curl resuming a cut download asks for the rest with a Range header.
    const HttpByteRange range = HttpByteRange::parse(request.header("Range"), size);
    if (range.kind == HttpByteRange::Kind::Unsatisfiable) {
        HttpResponse response(416, "HTTP/1.1");
        response.setHeader("Content-Length", "0");
        response.setHeader("Content-Range", "bytes */" + QByteArray::number(size));
        return response;
    }
    // The seek puts the file at the range's first byte before the response takes it over. Both
    // ends of Content-Range are inclusive: the last 800 bytes of a 1000-byte file are "bytes
    // 200-999/1000". If the seek fails, control falls through to the whole-file answer below, as
    // it does when no partial range was asked for.
    if (range.kind == HttpByteRange::Kind::Partial && audio->file->seek(range.first)) {
        HttpResponse response(206, "HTTP/1.1");
        response.setHeader("Content-Length", QByteArray::number(range.length()));
        response.setHeader("Content-Range",
            "bytes " + QByteArray::number(range.first) + "-" + QByteArray::number(range.last) + "/"
                + QByteArray::number(size));
        response.setHeader("Content-Disposition", attachment);
        response.setHeader("Accept-Ranges", "bytes");
        response.setBodyFile(std::move(audio->file));
        return response;
    }
    HttpResponse response(200, "HTTP/1.0");
    response.setHeader("Content-Length", QByteArray::number(size));
    response.setHeader("Content-Disposition", attachment);
    response.setHeader("Accept-Ranges", "bytes");
    response.setBodyFile(std::move(audio->file));
    return response;
}

HttpResponse SyncRequestHandler::page(const SyncRequestTarget& target)
{
    if (!m_pages)
        return notFoundPage();
    switch (target.endpoint()) {
    case SyncRequestTarget::Endpoint::Folders:
        return m_pages->folders();
    case SyncRequestTarget::Endpoint::Folder:
        return m_pages->folder(target.parameters());
    default:
        // handleRequest() passes only three endpoints to this method, so the default stands for
        // StaticFile.
        return m_pages->staticFile(target.path());
    }
}
