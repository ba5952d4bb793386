#pragma once

#include "platform/HttpServer.h"
#include "sync/SyncRequestHandler.h"

class PLRecordingsDataModel;
class SyncState;

// The sync screen's HTTP server together with the media endpoints' handler. Whoever starts it
// publishes kServiceType under kServiceName with port(), which is 8080 (MURMUR_HTTP_PORT) unless
// that port was taken and the system picked another. Stopping closes every open connection, so
// that no request reaches a sync screen that is gone.
class SyncHttpService {
public:
    static constexpr const char* kServiceType = "_http._tcp.";
    // The same on every machine: the web-access service, not the device.
    static constexpr const char* kServiceName = "Murmur Web Access";

    SyncHttpService(const SyncState& syncState, PLRecordingsDataModel& store);

    // Logs "Error starting server: %@" when the configured port could not be used and "Starting
    // server on port %d" with the port in use when the server listens; returns whether it does.
    bool start();
    void stop() { m_server.stop(); }
    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.port(); }

    SyncRequestHandler& handler() { return m_handler; }

private:
    SyncRequestHandler m_handler;
    HttpServer m_server;
};
