/*
 * Joins the HTTP server to the request handler: each request passes through the constructor's
 * lambda to m_handler, whose response is returned.
 */
#include "sync/SyncHttpService.h"

#include "platform/Log.h"

SyncHttpService::SyncHttpService(const SyncState& syncState, PLRecordingsDataModel& store)
    : m_handler(syncState, store)
    , m_server([this](const HttpRequest& request) { return m_handler.handleRequest(request); })
{
}

bool SyncHttpService::start()
{
    const bool listening = m_server.start(HttpServer::configuredPort());
    // Checked apart from listening, because a failed configured port can leave an error while the
    // server listens on another port.
    if (!m_server.errorString().isEmpty())
        Log::write("Error starting server: %@", m_server.errorString());
    if (listening)
        Log::write("Starting server on port %d", int(m_server.port()));
    return listening;
}
