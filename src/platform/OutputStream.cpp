/*
 * Passes writes and space queries on to the socket, but only while delivers() holds.
 */
#include "platform/OutputStream.h"

#include "platform/SocketStreamPair.h"

qint64 OutputStream::write(const char* buffer, qint64 length)
{
    if (!delivers())
        return -1;
    return m_socket->write(buffer, length);
}

bool OutputStream::hasSpaceAvailable() const
{
    return delivers() && m_socket->hasSpace();
}
