#pragma once

// The caps an HTTP server keeps on its own resources, whatever its clients send. The request line,
// header and body caps are those of HttpRequestParser.
struct HttpLimits {
    // Further connections are answered 503 and closed as soon as they are accepted.
    int maxConnections = 64;
    // A connection on which no byte moved, in either direction, for this long is closed; so is one
    // that has waited this long for a whole request, however its bytes trickle in.
    int idleTimeoutMs = 30000;
};
