#pragma once

#include "platform/PlatformError.h"

#include <memory>

class SocketStreamPair;
class Stream;

// The status codes of a stream, numbered as the log lines print them.
enum class StreamStatus {
    NotOpen = 0,
    Opening = 1,
    Open = 2,
    Reading = 3,
    Writing = 4,
    AtEnd = 5,
    Closed = 6,
    Error = 7,
};

enum class StreamEvent {
    OpenCompleted = 1,
    HasBytesAvailable = 2,
    HasSpaceAvailable = 4,
    ErrorOccurred = 8,
    EndEncountered = 16,
};

class StreamDelegate {
public:
    virtual ~StreamDelegate() = default;
    virtual void handleEvent(Stream* stream, StreamEvent event) = 0;
};

// One direction of a connected socket. Events come from the event loop, never from inside a call
// on the stream, and only between open() and close(); a delegate may release the stream (or both
// of its pair) from its handler. The socket closes when both streams of its pair are gone.
class Stream {
public:
    virtual ~Stream();
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    void setDelegate(StreamDelegate* delegate) { m_delegate = delegate; } // not owned
    StreamDelegate* delegate() const { return m_delegate; }

    void open();
    void close();
    StreamStatus streamStatus() const;
    // The socket's failure once the status is Error; a null error otherwise.
    PlatformError streamError() const;

protected:
    explicit Stream(std::shared_ptr<SocketStreamPair> socket);

    std::shared_ptr<SocketStreamPair> m_socket;

    // Between open() and close().
    bool delivers() const { return m_opened && !m_closed; }

private:
    friend class SocketStreamPair;

    StreamDelegate* m_delegate = nullptr;
    bool m_opened = false;
    bool m_closed = false;
};
