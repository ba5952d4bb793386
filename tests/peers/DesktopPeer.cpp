/*
 * Plays the client side of the control protocol over one TCP socket at a time. Incoming bytes
 * gather in m_received through the readyRead handler, and command sends a request, then polls
 * isWhole until those bytes form an answer. Some answers carry the device identifier, so
 * m_deviceId must be set, by connecting to a discovered service or by setDeviceId, before they can
 * be recognised.
 */
#include "DesktopPeer.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTest>

// Defined here and not in the header because unique_ptr needs the complete QTcpSocket type to
// delete it.
DesktopPeer::DesktopPeer() = default;
DesktopPeer::~DesktopPeer() = default;

std::optional<ResolvedService> DesktopPeer::discover(const QString& deviceId, int timeoutMs)
{
    return DnsSdBrowser::find(
        QString::fromLatin1(kControlType),
        [&](const ResolvedService& service) { return isControlServiceOf(service, deviceId); }, timeoutMs);
}

bool DesktopPeer::isControlServiceOf(const ResolvedService& service, const QString& deviceId)
{
    // The control listener is IPv4 only, and a service announced over IPv4 may still resolve to
    // its host's IPv6 address: the next browse usually gives the IPv4 one.
    return service.protocol == "IPv4"
        && QHostAddress(service.address).protocol() == QAbstractSocket::IPv4Protocol
        && service.txt.value("device_id") == deviceId;
}

bool DesktopPeer::connectTo(const QString& address, quint16 port, const QString& localAddress)
{
    // Each connection gets a new socket; the old one is destroyed, and its unread bytes are
    // dropped so that they can't mix with the new answers.
    m_socket = std::make_unique<QTcpSocket>();
    m_received.clear();
    m_deviceAddress = address;
    if (!localAddress.isEmpty() && !m_socket->bind(QHostAddress(localAddress)))
        return false;
    // With the socket as context, the handler goes when the socket does.
    QObject::connect(m_socket.get(), &QTcpSocket::readyRead, m_socket.get(),
        [this] { m_received += m_socket->readAll(); });
    m_socket->connectToHost(QHostAddress(address), port);
    return QTest::qWaitFor([this] { return m_socket->state() == QAbstractSocket::ConnectedState; }, 10000);
}

bool DesktopPeer::connectTo(const ResolvedService& service)
{
    // Set before connecting, as isWhole compares answers with it. The overload taking an address
    // leaves it unchanged.
    m_deviceId = service.txt.value("device_id");
    return connectTo(service.address, service.port);
}

bool DesktopPeer::isConnected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

bool DesktopPeer::waitForDisconnected(int timeoutMs)
{
    return QTest::qWaitFor([this] { return !isConnected(); }, timeoutMs);
}

void DesktopPeer::disconnectFromDevice()
{
    if (m_socket)
        m_socket->disconnectFromHost();
    (void)waitForDisconnected();
}

void DesktopPeer::sendRaw(const QByteArray& bytes)
{
    if (!isConnected())
        return;
    m_socket->write(bytes);
    (void)QTest::qWaitFor([this] { return m_socket->bytesToWrite() == 0 || !isConnected(); }, 10000);
}

QByteArray DesktopPeer::takeReceived()
{
    return std::exchange(m_received, QByteArray());
}

QByteArray DesktopPeer::command(const QByteArray& request, int listingRows, int timeoutMs)
{
    // Bytes already in m_received count as the start of this answer, so a test that used sendRaw
    // takes them first. A closed connection ends the wait early.
    sendRaw(request);
    (void)QTest::qWaitFor([&] { return isWhole(m_received, listingRows) || !isConnected(); }, timeoutMs);
    return takeReceived();
}

bool DesktopPeer::isWhole(const QByteArray& answer, int listingRows) const
{
    // The answers have no terminator: they are whole when they have the form of one.
    const QByteArray id = m_deviceId.toUtf8();
    // The comparison is exact, so part of an answer doesn't match, and an answer with another
    // identifier makes command wait until its timeout.
    for (const QByteArray& fixed : { QByteArray("NOK:AUTH:speakerbox:"), QByteArray("AOK:REQU:speakerbox:"),
             QByteArray("NOK:REQU:speakerbox:"), "AOK:AUTH:speakerbox:" + id,
             "NOK:HEAD:speakerbox:" + id + ":Invalid Passcode" }) {
        if (answer == fixed)
            return true;
    }
    const QByteArray listing("AOK:HEAD:speakerbox:");
    if (!answer.startsWith(listing))
        return false;
    // With 2 rows, "a\nb" after the prefix has one line end and is still partial, while "a\nb\n"
    // is whole. Extra rows are accepted too, so the caller sees them.
    return listingRows == 0 ? answer.size() == listing.size()
                            : answer.count('\n') >= listingRows && answer.endsWith('\n');
}

QByteArray DesktopPeer::auth(const QString& passcode, const QString& uuid, const QString& name)
{
    // The arg call with several values fills all places in one pass, so a "%2" inside the passcode
    // stays as it is.
    return command(QStringLiteral("AUTH:%1:%2:%3").arg(passcode, uuid, name).toUtf8());
}

QByteArray DesktopPeer::head(const QString& passcode, const QString& uuid, int listingRows)
{
    return command(QStringLiteral("HEAD:%1:%2").arg(passcode, uuid).toUtf8(), listingRows);
}

QByteArray DesktopPeer::requ(const QString& passcode, const QString& uuid)
{
    return command(QStringLiteral("REQU:%1:%2").arg(passcode, uuid).toUtf8());
}
