/*
 * Passes reads to the socket only while delivers() holds; otherwise nothing is available and a
 * read gives -1.
 */
#include "platform/InputStream.h"

#include "platform/SocketStreamPair.h"

qint64 InputStream::read(char* buffer, qint64 maxLength)
{
    if (!delivers())
        return -1;
    return m_socket->read(buffer, maxLength);
}

bool InputStream::hasBytesAvailable() const
{
    return delivers() && m_socket->bytesAvailable() > 0;
}
