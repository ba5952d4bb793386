#include "sync/WebStaticFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

// The pages live in a static library of their own; this pulls its resource initialiser into every
// program that serves them.
static void initWebData()
{
    Q_INIT_RESOURCE(murmur_webdata);
}

namespace {

bool leavesTheFolder(const QString& path)
{
    // Decoded only for this test (the file is looked up by the path as written), and twice, so
    // that "%252e%252e" counts as well as "%2e%2e".
    QByteArray decoded = path.toUtf8();
    for (int round = 0; round < 2; ++round)
        decoded = QByteArray::fromPercentEncoding(decoded);
    if (decoded.contains('\0'))
        return true;
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    return QString::fromUtf8(decoded).split(separators).contains(QLatin1String(".."));
}

} // namespace

WebStaticFiles::WebStaticFiles(QString root)
    : m_root(std::move(root))
{
    static const bool done = (initWebData(), true);
    Q_UNUSED(done);
}

QString WebStaticFiles::resolve(const QString& path) const
{
    const QString lower = path.toLower();
    const QString name
        = lower == QLatin1String("/") || lower.isEmpty() ? QStringLiteral("/index.html") : path;
    if (leavesTheFolder(name))
        return {};
    const QString file = QDir::cleanPath(m_root + QLatin1Char('/') + name);
    if (!file.startsWith(m_root + QLatin1Char('/')))
        return {};
    return file;
}

std::optional<QByteArray> WebStaticFiles::read(const QString& path) const
{
    const QString file = resolve(path);
    if (file.isNull() || !QFileInfo(file).isFile())
        return std::nullopt;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}
