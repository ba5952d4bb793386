/*
 * Tracks whether one direction was opened and closed, and leaves the rest to the shared pair.
 * Neither flag is ever cleared, so a stream opens once.
 */
#include "platform/Stream.h"

#include "platform/SocketStreamPair.h"

Stream::Stream(std::shared_ptr<SocketStreamPair> socket)
    : m_socket(std::move(socket))
{
}

Stream::~Stream() = default;

void Stream::open()
{
    if (m_opened || m_closed)
        return;
    // Set first, because the pair posts readiness events only to a stream that delivers().
    m_opened = true;
    m_socket->opened(this);
}

void Stream::close()
{
    m_closed = true;
}

StreamStatus Stream::streamStatus() const
{
    if (m_closed)
        return StreamStatus::Closed;
    if (!m_opened)
        return StreamStatus::NotOpen;
    return m_socket->openStatus(this);
}

PlatformError Stream::streamError() const
{
    return streamStatus() == StreamStatus::Error ? m_socket->m_error : PlatformError();
}
