#pragma once

#include "platform/HttpLimits.h"
#include "platform/HttpRequestParser.h"
#include "platform/HttpResponse.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <memory>
#include <sys/types.h>

class QSocketNotifier;
class QTimer;

// One accepted connection of the HTTP server, on a non-blocking socket watched from the main
// event loop. Requests are taken one at a time: the next one is read only when the answer to the
// one before has been handed to the kernel, so pipelined requests are answered in order and a
// client that stops reading stops being read. File bodies go with sendfile(2) straight from the
// page cache, a bounded amount per turn of the event loop so that one big download does not hold
// up the other connections.
class HttpConnection : public QObject {
    Q_OBJECT
public:
    // Takes ownership of the descriptor. The handler must outlive the connection.
    HttpConnection(int descriptor, const HttpRequestHandler& handler, const HttpLimits& limits,
        QObject* parent = nullptr);
    ~HttpConnection() override;

    QString peerAddress() const { return m_peerAddress; }
    bool isOpen() const { return m_fd >= 0; }
    // Closes the socket at once; no further request reaches the handler.
    void close();

Q_SIGNALS:
    void closed();

private:
    void onReadable();
    void onWritable();
    void onTimer();
    void pump();
    bool takeNextRequest();
    void respond(const HttpRequest& request, bool keepAlive);
    void respondWithError(int statusCode);
    void send(QByteArray bytes, std::unique_ptr<QFile> file = {}, qint64 fileLength = -1);
    bool flush();
    bool sendFromFile(qint64* budget);
    void waitUntilWritable();
    void lingerAndClose();
    void touch() { m_lastActivity.restart(); }

    int m_fd;
    const HttpRequestHandler& m_handler;
    HttpLimits m_limits;
    QString m_peerAddress;
    QSocketNotifier* m_readNotifier;
    QSocketNotifier* m_writeNotifier;
    QTimer* m_timer;
    QElapsedTimer m_lastActivity;

    HttpRequestParser m_parser;
    QByteArray m_inbox;
    qsizetype m_inboxOffset = 0;
    bool m_peerClosed = false;

    bool m_sending = false;
    QByteArray m_out;
    qsizetype m_outOffset = 0;
    std::unique_ptr<QFile> m_file;
    off_t m_fileOffset = 0;
    qint64 m_fileRemaining = -1; // -1: to the end of the file
    bool m_useSendfile = true;
    bool m_closeWhenSent = false;
    bool m_lingering = false;
};
