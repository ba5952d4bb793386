/*
 * Builds the browser's pages, taking the folder list and recordings from the context at each call
 * and static files from m_files. Answers, including the 404, go through page(), which keeps
 * Content-Length equal to the body's size.
 */
#include "sync/SyncWebPages.h"

#include "storage/PLRecordingsDataModel.h"
#include "sync/FolderContentsFragment.h"
#include "sync/FolderListFragment.h"
#include "sync/PercentDecoding.h"
#include "sync/SyncPagesContext.h"

namespace {

HttpResponse page(int status, const QByteArray& body)
{
    HttpResponse response(status, "HTTP/1.1");
    response.setHeader("Content-Length", QByteArray::number(body.size()));
    response.setBody(body);
    return response;
}

HttpResponse notFound()
{
    return page(404, "Not Found");
}

} // namespace

SyncWebPages::SyncWebPages(SyncPagesContext& context, WebStaticFiles files)
    : m_context(context)
    , m_files(std::move(files))
{
}

HttpResponse SyncWebPages::folders()
{
    return page(200, FolderListFragment::build(m_context.folderData()));
}

HttpResponse SyncWebPages::folder(const QMap<QString, QString>& parameters)
{
    // Looked up with constFind() to tell a missing parameter, answered 404, from an empty one,
    // which goes on to be decoded.
    const auto raw = parameters.constFind(QStringLiteral("folder_id"));
    if (raw == parameters.constEnd())
        return notFound();
    // Decoding comes after the query was split, so an escaped separator stays inside the name:
    // "A%26B" arrives whole and becomes "A&B".
    const std::optional<QString> name = percentDecodedUtf8(*raw);
    if (!name)
        return notFound();
    return page(
        200, FolderContentsFragment::build(m_context.recordingsDataModel().recordingsForFolder(*name)));
}

HttpResponse SyncWebPages::staticFile(const QString& path)
{
    const std::optional<QByteArray> bytes = m_files.read(path);
    return bytes ? page(200, *bytes) : notFound();
}
