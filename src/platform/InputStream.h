#pragma once

#include "platform/Stream.h"

#include <QtGlobal>

// The reading side of a connection. HasBytesAvailable comes again after a handler that read as
// long as bytes are left, so a reader may take them in pieces, and otherwise when more arrive;
// EndEncountered follows the last byte.
class InputStream : public Stream {
public:
    // Up to maxLength bytes of what has arrived; 0 at the end, -1 when the stream is not open.
    qint64 read(char* buffer, qint64 maxLength);
    bool hasBytesAvailable() const;

private:
    friend class SocketStreamPair;
    using Stream::Stream;
};
