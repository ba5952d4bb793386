#include "platform/SocketStreamPair.h"

#include "platform/InputStream.h"
#include "platform/OutputStream.h"

#include <QCoreApplication>
#include <QTcpSocket>

#include <algorithm>

namespace {
// Qt would otherwise buffer whatever a peer sends, however much.
constexpr qint64 kReadBufferSize = 64 * 1024;
} // namespace

std::pair<std::shared_ptr<InputStream>, std::shared_ptr<OutputStream>> SocketStreamPair::createPairWithSocket(
    QTcpSocket* socket)
{
    const std::shared_ptr<SocketStreamPair> pair(new SocketStreamPair(socket));
    std::shared_ptr<InputStream> input(new InputStream(pair));
    std::shared_ptr<OutputStream> output(new OutputStream(pair));
    pair->m_input = input;
    pair->m_output = output;
    return { std::move(input), std::move(output) };
}

SocketStreamPair::SocketStreamPair(QTcpSocket* socket)
    : m_socket(socket)
{
    socket->setParent(nullptr);
    socket->setReadBufferSize(kReadBufferSize);
    m_remoteClosed = socket->state() != QAbstractSocket::ConnectedState;
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this] { updateInput(); });
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [this] { updateOutput(); });
    QObject::connect(socket, &QTcpSocket::disconnected, socket, [this] {
        m_remoteClosed = true;
        updateInput();
        updateOutput();
    });
    QObject::connect(socket, &QTcpSocket::errorOccurred, socket,
        [this](QAbstractSocket::SocketError error) { socketFailed(error); });
}

SocketStreamPair::~SocketStreamPair()
{
    QObject::disconnect(m_socket, nullptr, nullptr, nullptr);
    m_socket->abort();
    // The last stream may go from inside one of the socket's own signals.
    m_socket->deleteLater();
}

void SocketStreamPair::opened(Stream* stream)
{
    const std::shared_ptr<OutputStream> output = m_output.lock();
    if (stream == output.get()) {
        m_spaceWanted = true;
        post(output, StreamEvent::OpenCompleted);
    } else {
        post(m_input.lock(), StreamEvent::OpenCompleted);
    }
    // Queued behind OpenCompleted, so that event always comes first.
    updateInput();
    updateOutput();
}

StreamStatus SocketStreamPair::openStatus(const Stream* stream) const
{
    if (!m_error.isNull())
        return StreamStatus::Error;
    if (!m_remoteClosed)
        return StreamStatus::Open;
    const bool input = stream == m_input.lock().get();
    return !input || bytesAvailable() == 0 ? StreamStatus::AtEnd : StreamStatus::Open;
}

qint64 SocketStreamPair::bytesAvailable() const
{
    return m_socket->bytesAvailable();
}

qint64 SocketStreamPair::read(char* buffer, qint64 maxLength)
{
    if (maxLength <= 0 || bytesAvailable() == 0)
        return m_error.isNull() ? 0 : -1;
    const qint64 n = m_socket->read(buffer, maxLength);
    m_readSinceEvent = m_readSinceEvent || n > 0;
    return n;
}

bool SocketStreamPair::hasSpace() const
{
    return m_error.isNull() && !m_remoteClosed && m_socket->state() == QAbstractSocket::ConnectedState
        && m_socket->bytesToWrite() < OutputStream::kCapacity;
}

qint64 SocketStreamPair::write(const char* buffer, qint64 length)
{
    if (!m_error.isNull() || m_remoteClosed || m_socket->state() != QAbstractSocket::ConnectedState)
        return -1;
    const qint64 room = std::max<qint64>(0, OutputStream::kCapacity - m_socket->bytesToWrite());
    const qint64 taken = std::min(length, room);
    if (taken < length)
        m_spaceWanted = true;
    return taken > 0 ? m_socket->write(buffer, taken) : 0;
}

void SocketStreamPair::updateInput()
{
    const std::shared_ptr<InputStream> input = m_input.lock();
    if (!input || !input->delivers())
        return;
    if (bytesAvailable() > 0) {
        if (!m_bytesPosted) {
            m_bytesPosted = true;
            post(input, StreamEvent::HasBytesAvailable);
        }
    } else if (m_remoteClosed && !m_inputEndPosted) {
        m_inputEndPosted = true;
        post(input, StreamEvent::EndEncountered);
    }
}

void SocketStreamPair::updateOutput()
{
    const std::shared_ptr<OutputStream> output = m_output.lock();
    if (!output || !output->delivers())
        return;
    if (m_remoteClosed) {
        // After the input's end, so that a request that came with the close is read first.
        const std::shared_ptr<InputStream> input = m_input.lock();
        const bool inputDone = !input || !input->delivers() || m_inputEndPosted;
        if (inputDone && !m_outputEndPosted) {
            m_outputEndPosted = true;
            post(output, StreamEvent::EndEncountered);
        }
        return;
    }
    if (m_spaceWanted && hasSpace() && !m_spacePosted) {
        m_spaceWanted = false;
        m_spacePosted = true;
        post(output, StreamEvent::HasSpaceAvailable);
    }
}

void SocketStreamPair::socketFailed(QAbstractSocket::SocketError error)
{
    // A peer's close is the end of the stream, which disconnected() reports.
    if (error == QAbstractSocket::RemoteHostClosedError || !m_error.isNull())
        return;
    m_error = { QStringLiteral("SocketErrorDomain"), int(error), m_socket->errorString() };
    for (const std::shared_ptr<Stream>& stream :
        { std::shared_ptr<Stream>(m_input.lock()), std::shared_ptr<Stream>(m_output.lock()) }) {
        if (stream && stream->delivers())
            post(stream, StreamEvent::ErrorOccurred);
    }
}

void SocketStreamPair::post(const std::shared_ptr<Stream>& stream, StreamEvent event)
{
    // The application object, not the stream or the socket, carries the call: either may be gone
    // by the time it runs, and a handler may release both.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak = std::weak_ptr<Stream>(stream), event] {
            if (const std::shared_ptr<Stream> target = weak.lock())
                target->m_socket->deliver(target, event);
        },
        Qt::QueuedConnection);
}

void SocketStreamPair::deliver(const std::shared_ptr<Stream>& stream, StreamEvent event)
{
    if (event == StreamEvent::HasBytesAvailable)
        m_bytesPosted = false;
    if (event == StreamEvent::HasSpaceAvailable)
        m_spacePosted = false;
    if (!stream->delivers())
        return;
    // Bytes read in another event's handler leave nothing for this one.
    if (event == StreamEvent::HasBytesAvailable && bytesAvailable() == 0) {
        updateInput();
        return;
    }
    m_readSinceEvent = false;
    if (StreamDelegate* delegate = stream->delegate())
        delegate->handleEvent(stream.get(), event);
    // `stream` keeps the pair alive here even when the handler released both streams. Bytes the
    // handler left are reported again; bytes it did not touch wait for more to arrive, as a
    // readable socket would.
    if (event == StreamEvent::HasBytesAvailable && m_readSinceEvent) {
        updateInput();
        updateOutput();
    }
}
