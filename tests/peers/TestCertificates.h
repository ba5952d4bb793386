#pragma once

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QString>
#include <QTemporaryDir>

// Keys and certificates made with the openssl command for the TLS tests: a test authority, a
// server certificate it signed for 127.0.0.1, one it signed for another name, and a self-signed
// one for 127.0.0.1.
class TestCertificates
{
public:
    TestCertificates();

    // False (with the reason in error()) when openssl is missing or failed.
    bool isValid() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    QSslCertificate authority() const { return m_authority; }

    // While it lives, every TLS client of this process trusts the test authority.
    class TrustedAuthority
    {
    public:
        explicit TrustedAuthority(const TestCertificates& certificates);
        ~TrustedAuthority();

    private:
        QSslConfiguration m_original;
    };

    QSslConfiguration signedForLoopback() const { return server(m_signedForLoopback); }
    QSslConfiguration signedForOtherName() const { return server(m_signedForOtherName); }
    QSslConfiguration selfSigned() const { return server(m_selfSigned); }

private:
    struct Pair
    {
        QSslCertificate certificate;
        QSslKey key;
    };
    bool openssl(const QStringList& arguments);
    Pair load(const QString& name);
    QSslConfiguration server(const Pair& pair) const;

    QTemporaryDir m_dir;
    QString m_error;
    QSslCertificate m_authority;
    Pair m_signedForLoopback;
    Pair m_signedForOtherName;
    Pair m_selfSigned;
};
