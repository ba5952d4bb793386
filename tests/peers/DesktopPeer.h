#pragma once

#include "DnsSdBrowser.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class QTcpSocket;

// The desktop application's part of a sync, as a test peer: it finds the device's control
// service by DNS-SD, connects to it over a real socket and speaks the control protocol. Waits run
// the event loop, so the device may live in the same process.
class DesktopPeer {
public:
    static constexpr const char* kControlType = "_ktwsync._tcp";

    DesktopPeer();
    ~DesktopPeer();

    // The control service whose TXT "device_id" is `deviceId`.
    static std::optional<ResolvedService> discover(const QString& deviceId, int timeoutMs = 20000);
    // Whether a resolved service is that device's control service, at an address it can be reached at.
    static bool isControlServiceOf(const ResolvedService& service, const QString& deviceId);

    // Connects from `localAddress` when one is given (another loopback address, say).
    bool connectTo(const QString& address, quint16 port, const QString& localAddress = QString());
    bool connectTo(const ResolvedService& service);
    bool isConnected() const;
    // Waits for the device to close the connection.
    bool waitForDisconnected(int timeoutMs = 10000);
    void disconnectFromDevice();

    // The address connected to last, where the device's HTTP server is too.
    QString deviceAddress() const { return m_deviceAddress; }
    // The identifier the device's answers carry (what discovery found in the TXT record).
    void setDeviceId(const QString& deviceId) { m_deviceId = deviceId; }

    // Sends `request` in one write and waits for one whole answer: one of the fixed answers, one
    // carrying the device identifier, or a HEAD listing of `listingRows` lines. Returns what came
    // (maybe nothing) once the answer is whole or the wait is over.
    QByteArray command(const QByteArray& request, int listingRows = 0, int timeoutMs = 10000);
    // Writes the bytes as they are and waits until the socket has sent them.
    void sendRaw(const QByteArray& bytes);
    // Bytes received and not yet taken by command().
    QByteArray takeReceived();

    QByteArray auth(const QString& passcode, const QString& uuid, const QString& name);
    QByteArray head(const QString& passcode, const QString& uuid, int listingRows);
    QByteArray requ(const QString& passcode, const QString& uuid);

private:
    bool isWhole(const QByteArray& answer, int listingRows) const;

    std::unique_ptr<QTcpSocket> m_socket;
    QString m_deviceAddress;
    QString m_deviceId;
    QByteArray m_received;
};
