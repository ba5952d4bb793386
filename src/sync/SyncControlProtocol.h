#pragma once

#include "platform/HttpLimits.h"
#include "platform/Stream.h"
#include "sync/ControlCommands.h"
#include "sync/TCPControlServer.h"
#include "sync/TCPControlServerDelegate.h"

#include <QByteArray>
#include <QString>
#include <QTimer>

#include <memory>

class InputStream;
class OutputStream;
class PLRecordingsDataModel;
class SyncControlScreen;

// The control side of the sync screen: the listener and its publication, one control connection
// at a time, and the protocol on it. The sync screen owns it for as long as it is open and is
// told, through SyncControlScreen, what to show. Main thread only.
//
// Since one connection keeps every other computer out, one on which no command has succeeded is
// closed at the idle limit, whatever it sends meanwhile. A computer that knows a passcode (any
// command succeeded) keeps its connection for as long as it likes: the desktop application pairs
// once and may stay silent for minutes until its next sync.
class SyncControlProtocol : private TCPControlServerDelegate, private StreamDelegate {
public:
    // At most this much is read for one request.
    static constexpr qint64 kMaxRequestLength = 10000;

    SyncControlProtocol(SyncControlScreen& screen, PLRecordingsDataModel& store);
    // Drops the connection, withdraws the publication and closes the listener; the screen hears
    // nothing more.
    ~SyncControlProtocol() override;
    SyncControlProtocol(const SyncControlProtocol&) = delete;
    SyncControlProtocol& operator=(const SyncControlProtocol&) = delete;

    // Starts the listener and publishes it as "<device name>::speakerbox"; a failure of either
    // is alerted and the rest goes on.
    void start();

    // The HTTP server's idle limit, unless a test sets another.
    void setIdleTimeout(int ms) { m_idleTimeoutMs = ms; }

    int passcode() const { return m_commands.passcode(); }
    // The pairing screen's passcode, valid for any number of AUTH until the screen closes.
    void setPasscode(int passcode) { m_commands.setPasscode(passcode); }
    const SyncState& syncState() const { return m_commands; }
    const TCPControlServer& server() const { return m_server; }

private:
    void didAcceptConnectionForServer(TCPControlServer* server, const QString& address,
        const std::shared_ptr<InputStream>& inputStream,
        const std::shared_ptr<OutputStream>& outputStream) override;
    void serverDidEnableBonjour(TCPControlServer* server, const QString& name) override;
    void didNotEnableBonjour(TCPControlServer* server, const QVariantMap& errorDict) override;
    void handleEvent(Stream* stream, StreamEvent event) override;

    void openStreams();
    void readRequest(Stream* stream);
    void send(const QByteArray& reply);
    void writePending();
    // Closes the connection: the streams go, and with them the socket.
    void dropStreams();
    void releaseConnection();
    void closeIdleConnection();

    SyncControlScreen& m_screen;
    ControlCommands m_commands;
    TCPControlServer m_server;
    std::shared_ptr<InputStream> m_inStream;
    std::shared_ptr<OutputStream> m_outStream;
    bool m_inReady = false;
    bool m_outReady = false;
    QString m_remoteAddr;
    // What the output stream has not taken yet of the replies sent.
    QByteArray m_pending;
    qsizetype m_pendingOffset = 0;
    int m_idleTimeoutMs = HttpLimits {}.idleTimeoutMs;
    QTimer m_idle;
};
