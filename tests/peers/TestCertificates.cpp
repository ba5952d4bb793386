/*
 * Runs openssl in a temporary directory to make EC keys and certificates, then loads them into Qt
 * objects. The constructor does all of this in a fixed order, as the authority's files must exist
 * before anything can be signed with them. server turns a loaded pair into a TLS configuration,
 * and TrustedAuthority changes the process-wide default configuration for as long as it lives.
 */
#include "TestCertificates.h"

#include <QFile>
#include <QProcess>

namespace {
// "-nodes" leaves the keys unencrypted, so load can read them without a passphrase. The key type
// must agree with the QSsl::Ec given there.
const QStringList kNewKey = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
}

TestCertificates::TestCertificates()
{
    const QString d = m_dir.path() + '/';
    // Makes a key and a request, then has the authority sign it. The extensions come from a
    // separate file because "x509 -req" doesn't take them from the request by default, so
    // writeExtensions has to run first for the same name.
    auto signedBy = [&](const QString& name) {
        return openssl(QStringList{"req", "-new"} + kNewKey
                       + QStringList{"-keyout", d + name + ".key", "-out", d + name + ".csr",
                                     "-subj", "/CN=" + name})
            && openssl({"x509", "-req", "-in", d + name + ".csr", "-CA", d + "ca.crt", "-CAkey", d + "ca.key",
                        "-CAcreateserial", "-days", "2", "-out", d + name + ".crt", "-extfile",
                        d + name + ".ext"});
    };
    auto writeExtensions = [&](const QString& name, const QString& altName) {
        // The file is closed when the lambda returns, so its content is on disk before openssl
        // reads it.
        QFile f(d + name + ".ext");
        return f.open(QIODevice::WriteOnly)
            && f.write(("subjectAltName=" + altName + "\nbasicConstraints=CA:FALSE\n").toUtf8()) > 0;
    };

    // && stops at the first step that fails, so no later one runs without its input files.
    // "loopback" passes both checks of a client that trusts the authority, "other" fails only on
    // the name, and "self" has the right name but no authority behind it.
    const bool made
        = openssl(QStringList{"req", "-x509"} + kNewKey
                  + QStringList{"-keyout", d + "ca.key", "-out", d + "ca.crt", "-days", "2", "-subj",
                                "/CN=Murmur Test Authority", "-addext", "basicConstraints=critical,CA:TRUE",
                                "-addext", "keyUsage=critical,keyCertSign,cRLSign"})
        && writeExtensions("loopback", "IP:127.0.0.1") && signedBy("loopback")
        && writeExtensions("other", "DNS:service.invalid") && signedBy("other")
        && openssl(QStringList{"req", "-x509"} + kNewKey
                   + QStringList{"-keyout", d + "self.key", "-out", d + "self.crt", "-days", "2", "-subj",
                                 "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    if (!made)
        return;
    const QList<QSslCertificate> authority = QSslCertificate::fromPath(d + "ca.crt");
    m_authority = authority.value(0);
    m_signedForLoopback = load("loopback");
    m_signedForOtherName = load("other");
    m_selfSigned = load("self");
    if (m_authority.isNull() || m_signedForLoopback.key.isNull() || m_signedForOtherName.key.isNull()
        || m_selfSigned.key.isNull())
        m_error = QStringLiteral("the certificates made by openssl could not be loaded");
}

bool TestCertificates::openssl(const QStringList& arguments)
{
    QProcess process;
    // openssl explains failures on standard error; merging the channels brings that text into
    // m_error.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    // Blocks without running the event loop. A program that can't start, a timeout, a crash and a
    // non-zero exit code all count as failure.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        m_error = QStringLiteral("openssl %1 failed: %2 %3")
                      .arg(arguments.join(' '), process.errorString(),
                           QString::fromLocal8Bit(process.readAll()));
        return false;
    }
    return true;
}

// A file that is missing or can't be parsed gives a null certificate or key.
TestCertificates::Pair TestCertificates::load(const QString& name)
{
    Pair pair;
    pair.certificate = QSslCertificate::fromPath(m_dir.path() + '/' + name + ".crt").value(0);
    QFile keyFile(m_dir.path() + '/' + name + ".key");
    if (keyFile.open(QIODevice::ReadOnly))
        pair.key = QSslKey(keyFile.readAll(), QSsl::Ec);
    return pair;
}

QSslConfiguration TestCertificates::server(const Pair& pair) const
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(pair.certificate);
    configuration.setPrivateKey(pair.key);
    // The server doesn't ask clients for a certificate of their own.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
}

// The original is saved before the change, so the destructor can put it back. Sockets created
// earlier keep their configuration; create clients after this object.
TestCertificates::TrustedAuthority::TrustedAuthority(const TestCertificates& certificates)
    : m_original(QSslConfiguration::defaultConfiguration())
{
    QSslConfiguration trusting = m_original;
    trusting.addCaCertificate(certificates.authority());
    QSslConfiguration::setDefaultConfiguration(trusting);
}

TestCertificates::TrustedAuthority::~TrustedAuthority()
{
    // Restores the whole saved configuration, so other changes made to the default meanwhile are
    // lost, and nested objects must end in reverse order.
    QSslConfiguration::setDefaultConfiguration(m_original);
}
