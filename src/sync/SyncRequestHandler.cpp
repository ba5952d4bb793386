#include "sync/SyncRequestHandler.h"

#include "platform/Device.h"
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
    response.setHeader("Content-Length", "9");
    response.setBody("Not Found");
    return response;
}

QString audioPathFor(const PLRecording& recording)
{
    return Paths::recordingPath(TextNumbers::integerValue(recording.recid()));
}

// The fields as one line of the log, each quoted.
QString describeFields(const QStringList& fields)
{
    QStringList quoted;
    for (QString field : fields) {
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
        return downloadMedia(target);
    case SyncRequestTarget::Endpoint::Folders:
    case SyncRequestTarget::Endpoint::Folder:
    case SyncRequestTarget::Endpoint::StaticFile:
        return page(target);
    }
    return notFound();
}

bool SyncRequestHandler::fromSyncingComputer(const HttpRequest& request) const
{
    return m_syncState.isSyncing() && request.peerAddress == m_syncState.syncingAddress();
}

HttpResponse SyncRequestHandler::getMedia(const HttpRequest& request, const SyncRequestTarget& target)
{
    if (!fromSyncingComputer(request))
        return notFound();
    const QString recid = target.parameters().value(QStringLiteral("device_recid"));
    if (recid.isEmpty())
        return notFound();
    const PLRecording recording = m_store.recordingForRecid(recid);
    if (recording.isNull())
        return notFound();
    const QString audioPath = audioPathFor(recording);
    QFile audio(audioPath);
    if (!audio.open(QIODevice::ReadOnly)) {
        Log::write("Failed to retrieve recording %@", audioPath);
        return notFound();
    }

    const QString workPath = Paths::documents() + QStringLiteral("/sync.tmp");
    qint64 total = 0;
    QString error;
    std::unique_ptr<QFile> work = SyncMediaRecord::writeWorkFile(
        workPath, SyncMediaRecord::head(recording, Device::uniqueIdentifier()), audio, &total, &error);
    if (!work) {
        // Sending what was written would hand the computer a cut-off recording as if whole.
        Log::write("Can't write the work file %@: %@", workPath, error);
        return notFound();
    }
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

    QByteArray answer;
    const QString& recid = fields.at(0);
    // Fewer than nine fields cannot name a token to echo; the answer is the one for no update.
    if (!recid.isEmpty() && recid != QLatin1String("0") && fields.size() >= 9) {
        const bool updated = m_store.renameRecordingTo(fields.at(1), TextNumbers::numberValue(fields.at(6)),
            TextNumbers::numberValue(recid), TextNumbers::numberValue(fields.at(5)));
        answer = (updated ? QStringLiteral("OK:") : QStringLiteral("NOK:")).toUtf8() + fields.at(8).toUtf8();
    }
    HttpResponse response(200, "HTTP/1.0");
    response.setHeader("Content-Length", QByteArray::number(answer.size()));
    response.setHeader("Content-Type", kMediaContentType);
    response.setBody(answer);
    return response;
}

HttpResponse SyncRequestHandler::downloadMedia(const SyncRequestTarget& target)
{
    const QString recid = target.parameters().value(QStringLiteral("device_recid"));
    if (recid.isEmpty())
        return notFound();
    const PLRecording recording = m_store.recordingForRecid(recid);
    if (recording.isNull())
        return notFound();
    const QString audioPath = audioPathFor(recording);
    auto audio = std::make_unique<QFile>(audioPath);
    if (!audio->open(QIODevice::ReadOnly)) {
        Log::write("Failed to retrieve recording %@", audioPath);
        return notFound();
    }
    struct stat link { };
    ::lstat(QFile::encodeName(audioPath).constData(), &link);
    Log::write("File manager size: %@", QString::number(qint64(link.st_size)));

    // The length of what is sent: the attributes of a symbolic link would give the link's own
    // size and cut the download short.
    const qint64 size = S_ISREG(link.st_mode) ? qint64(link.st_size) : audio->size();
    HttpResponse response(200, "HTTP/1.0");
    response.setHeader("Content-Length", QByteArray::number(size));
    response.setHeader("Content-Disposition", "attachment; filename=" + recid.toUtf8() + ".aifc");
    response.setBodyFile(std::move(audio));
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
        return m_pages->staticFile(target.path());
    }
}
