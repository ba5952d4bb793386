#pragma once

#include <QString>
#include <QVariantMap>

#include <memory>

class InputStream;
class OutputStream;
class TCPControlServer;

// What the control listener tells its delegate; each operation is optional.
class TCPControlServerDelegate {
public:
    virtual ~TCPControlServerDelegate() = default;

    // A computer connected from `address` (dotted decimal). The connection lives as long as the
    // delegate keeps either stream; one it does not keep is closed when this returns.
    virtual void didAcceptConnectionForServer(TCPControlServer* /*server*/, const QString& /*address*/,
        const std::shared_ptr<InputStream>& /*inputStream*/,
        const std::shared_ptr<OutputStream>& /*outputStream*/)
    {
    }
    // The publication is on the network under `name`.
    virtual void serverDidEnableBonjour(TCPControlServer* /*server*/, const QString& /*name*/) { }
    // The publication failed; the keys are NetService's.
    virtual void didNotEnableBonjour(TCPControlServer* /*server*/, const QVariantMap& /*errorDict*/) { }
};
