#pragma once

#include "platform/PlatformError.h"

#include <QAbstractSocket>
#include <QtGlobal>

#include <memory>
#include <utility>

class InputStream;
class OutputStream;
class QTcpSocket;
class Stream;
enum class StreamEvent;
enum class StreamStatus;

// The connected socket behind an input and an output stream. It turns the socket's signals into
// the streams' events and closes the socket when the last of the two streams goes.
class SocketStreamPair {
public:
    // Takes over a connected socket, which then belongs to no parent.
    static std::pair<std::shared_ptr<InputStream>, std::shared_ptr<OutputStream>> createPairWithSocket(
        QTcpSocket* socket);
    ~SocketStreamPair();
    SocketStreamPair(const SocketStreamPair&) = delete;
    SocketStreamPair& operator=(const SocketStreamPair&) = delete;

private:
    friend class Stream;
    friend class InputStream;
    friend class OutputStream;

    explicit SocketStreamPair(QTcpSocket* socket);

    void opened(Stream* stream);
    StreamStatus openStatus(const Stream* stream) const;
    qint64 read(char* buffer, qint64 maxLength);
    qint64 write(const char* buffer, qint64 length);
    qint64 bytesAvailable() const;
    bool hasSpace() const;

    void updateInput();
    void updateOutput();
    void socketFailed(QAbstractSocket::SocketError error);
    static void post(const std::shared_ptr<Stream>& stream, StreamEvent event);
    void deliver(const std::shared_ptr<Stream>& stream, StreamEvent event);

    QTcpSocket* m_socket;
    std::weak_ptr<InputStream> m_input;
    std::weak_ptr<OutputStream> m_output;
    PlatformError m_error;
    bool m_remoteClosed = false;
    bool m_spaceWanted = false;
    bool m_bytesPosted = false;
    bool m_readSinceEvent = false;
    bool m_spacePosted = false;
    bool m_inputEndPosted = false;
    bool m_outputEndPosted = false;
};
