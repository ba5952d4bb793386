/*
 * Carries a control connection from acceptance to release: the server hands over a pair of
 * streams, their events arrive in handleEvent(), incoming bytes go to m_commands, and its replies
 * come back through send(). What the output stream does not take of a reply at once waits in
 * m_pending and goes out on later events. While either stream is held, further connections are
 * turned away. A closed or failed stream and the idle timer both lead to releaseConnection(),
 * which frees the place for another computer.
 */
#include "sync/SyncControlProtocol.h"

#include "platform/Device.h"
#include "platform/InputStream.h"
#include "platform/Log.h"
#include "platform/OutputStream.h"
#include "sync/SyncControlScreen.h"

namespace {

void logStream(const Stream* stream, const char* statusFormat, const char* errorFormat)
{
    // A missing stream is logged as status 0, with no error.
    Log::write(statusFormat, stream ? int(stream->streamStatus()) : 0);
    const PlatformError error = stream ? stream->streamError() : PlatformError();
    if (!error.isNull())
        Log::write(errorFormat, error.description(), error.failureReason);
}

} // namespace

SyncControlProtocol::SyncControlProtocol(SyncControlScreen& screen, PLRecordingsDataModel& store)
    : m_screen(screen)
    , m_commands(screen, store, [this](const QByteArray& reply) { send(reply); })
{
    // The limit runs once per connection, counted from its acceptance; reading a request does not
    // start it again.
    m_idle.setSingleShot(true);
    QObject::connect(&m_idle, &QTimer::timeout, [this] { closeIdleConnection(); });
}

SyncControlProtocol::~SyncControlProtocol()
{
    dropStreams();
    m_server.disableBonjour();
    m_server.stop();
    m_server.setDelegate(nullptr);
}

void SyncControlProtocol::start()
{
    // Set before the server starts, so that no connection or publication result comes without a
    // receiver.
    m_server.setDelegate(this);
    PlatformError error;
    if (!m_server.start(&error)) {
        Log::write("Failed creating server: %@", error.description());
        m_screen.showAlert(QStringLiteral("Failed creating server"));
    }
    if (!m_server.enableBonjour(QStringLiteral("local."), QStringLiteral("_ktwsync._tcp."),
            stringWithFormat("%@::speakerbox", Device::name())))
        m_screen.showAlert(QStringLiteral("Failed advertising server"));
}

void SyncControlProtocol::didAcceptConnectionForServer(TCPControlServer* server, const QString& address,
    const std::shared_ptr<InputStream>& inputStream, const std::shared_ptr<OutputStream>& outputStream)
{
    // One computer at a time: streams not kept here close the new connection.
    if (m_inStream || m_outStream)
        return;
    if (server != &m_server)
        return;
    m_remoteAddr = address;
    m_inStream = inputStream;
    m_outStream = outputStream;
    logStream(m_inStream.get(), "Input Stream Status %d", "Input Stream error %@ %@");
    logStream(m_outStream.get(), "Stream Status %d", "Stream error %@ %@");
    openStreams();
    m_idle.start(m_idleTimeoutMs);
}

void SyncControlProtocol::serverDidEnableBonjour(TCPControlServer* /*server*/, const QString& /*name*/)
{
    Log::write("%s", __func__);
}

void SyncControlProtocol::didNotEnableBonjour(TCPControlServer* /*server*/, const QVariantMap& /*errorDict*/)
{
    Log::write("%s", __func__);
}

void SyncControlProtocol::openStreams()
{
    // The delegates are set before open(), so that the events of opening are not missed.
    m_inStream->setDelegate(this);
    m_outStream->setDelegate(this);
    m_inStream->open();
    m_outStream->open();
    logStream(m_inStream.get(), "Input Stream Status %d", "Input Stream error %@ %@");
    logStream(m_outStream.get(), "Output Stream Status %d", "Output Stream error %@ %@");
}

void SyncControlProtocol::handleEvent(Stream* stream, StreamEvent event)
{
    switch (event) {
    case StreamEvent::OpenCompleted:
        if (stream == m_inStream.get()) {
            Log::write("Control Input Stream Connected");
            m_inReady = true;
        } else if (stream == m_outStream.get()) {
            Log::write("Control Output Stream Connected");
            m_outReady = true;
        }
        break;
    case StreamEvent::HasBytesAvailable:
        readRequest(stream);
        break;
    case StreamEvent::HasSpaceAvailable:
        writePending();
        break;
    case StreamEvent::EndEncountered:
    case StreamEvent::ErrorOccurred:
        // A failed connection is as gone as a closed one; the next computer may connect.
        Log::write("Control Stream Closed");
        releaseConnection();
        break;
    }
}

void SyncControlProtocol::readRequest(Stream* stream)
{
    Log::write("Control Stream Has Bytes");
    if (stream != m_inStream.get())
        return;
    char buffer[kMaxRequestLength];
    const qint64 length = m_inStream->read(buffer, kMaxRequestLength);
    const StreamStatus status = m_inStream->streamStatus();
    Log::write("Stream status %d, length %d", int(status), length);
    // Reading nothing at the stream's end is a normal close and needs no alert; in any other state
    // it is reported as a failure.
    if (length <= 0) {
        if (status != StreamStatus::AtEnd)
            m_screen.showAlert(QStringLiteral("Failed reading data from peer"));
        return;
    }
    m_commands.handleRequest(QByteArray(buffer, length), m_remoteAddr);
}

void SyncControlProtocol::send(const QByteArray& reply)
{
    logStream(m_outStream.get(), "Stream Status %d", "Stream error %@ %@");
    if (!m_outStream)
        return;
    // A command that succeeded lifts the idle limit for the rest of this connection, since the
    // timer is started only when a connection is accepted.
    if (reply.startsWith("AOK:"))
        m_idle.stop();
    // The rest of an earlier reply goes first.
    if (m_pendingOffset < m_pending.size()) {
        m_pending += reply;
        return;
    }
    if (!m_outStream->hasSpaceAvailable()) {
        Log::write("No Space");
        return;
    }
    m_pending = reply;
    m_pendingOffset = 0;
    writePending();
}

// Sends from m_pendingOffset on and advances it by what was taken: of 3000000 bytes, a write of
// 65536 leaves the offset at 65536, where the next space-available event goes on. With nothing
// waiting it returns at once.
void SyncControlProtocol::writePending()
{
    if (!m_outStream || m_pendingOffset >= m_pending.size())
        return;
    // A listing of many recordings is megabytes, more than the stream takes at once; the rest
    // follows on its space-available events.
    const qint64 written
        = m_outStream->write(m_pending.constData() + m_pendingOffset, m_pending.size() - m_pendingOffset);
    // After a failed write the rest is given up, so that a later reply is not appended to the
    // remains of this one.
    if (written < 0) {
        m_pending.clear();
        m_pendingOffset = 0;
        m_screen.showAlert(QStringLiteral("Failed sending data to peer"));
        return;
    }
    m_pendingOffset += written;
    if (m_pendingOffset >= m_pending.size()) {
        // Emptied when all is written, so that send() finds nothing waiting and starts the next
        // reply at 0.
        m_pending.clear();
        m_pendingOffset = 0;
    }
}

void SyncControlProtocol::dropStreams()
{
    for (Stream* stream :
        { static_cast<Stream*>(m_inStream.get()), static_cast<Stream*>(m_outStream.get()) }) {
        if (stream) {
            // Detached before closing, so that an event raised by the close cannot come back
            // through handleEvent() into releaseConnection().
            stream->setDelegate(nullptr);
            stream->close();
        }
    }
    m_inStream.reset();
    m_outStream.reset();
    m_inReady = false;
    m_outReady = false;
    m_pending.clear();
    m_pendingOffset = 0;
    m_idle.stop();
}

void SyncControlProtocol::closeIdleConnection()
{
    Log::write("Closing the idle control connection from %@", m_remoteAddr);
    releaseConnection();
}

void SyncControlProtocol::releaseConnection()
{
    // The streams go first, so that nothing endSync() does can still write to the computer that
    // left: send() returns when there is no output stream.
    dropStreams();
    // A computer that went between HEAD and REQU would otherwise leave the screen locked.
    m_commands.endSync();
}
