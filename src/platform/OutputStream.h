#pragma once

#include "platform/Stream.h"

#include <QtGlobal>

// The writing side of a connection. Like a socket's send buffer it holds a bounded amount: write()
// takes what fits and says how much, and HasSpaceAvailable follows once a write took less than it
// was given and the buffer has drained.
class OutputStream : public Stream {
public:
    static constexpr qint64 kCapacity = 256 * 1024;

    // The number of bytes taken (0 when the buffer is full), or -1 when the stream cannot write.
    qint64 write(const char* buffer, qint64 length);
    bool hasSpaceAvailable() const;

private:
    friend class SocketStreamPair;
    using Stream::Stream;
};
