/*
 * Runs avahi-browse as a child process and turns its semicolon-separated output into
 * ResolvedService values. browse does one run, and parseLine skips the lines that aren't resolved
 * services and decodes the name and TXT fields of the others. find and waitUntilGone repeat whole
 * runs until their condition holds or the deadline has passed.
 */
#include "DnsSdBrowser.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QSignalSpy>

namespace {

// avahi-browse writes names with "\." and "\\" for those characters and "\DDD" (decimal) for
// every other byte that is not a letter, digit, "-" or "_".
QString unescapeLabel(const QString& text)
{
    const QByteArray in = text.toUtf8();
    QByteArray out;
    // Works on bytes, since one character may be several escapes: "\195\169" becomes the two UTF-8
    // bytes of "é", and "\032" becomes a space. A backslash at the very end is kept.
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] != '\\' || i + 1 >= in.size()) {
            // The cast to uchar is needed because isdigit is undefined for negative char values.
            out += in[i];
        } else if (i + 3 < in.size() && std::isdigit(uchar(in[i + 1])) && std::isdigit(uchar(in[i + 2]))
            && std::isdigit(uchar(in[i + 3]))) {
            out += char(in.mid(i + 1, 3).toInt());
            i += 3;
        } else {
            out += in[++i];
        }
    }
    return QString::fromUtf8(out);
}

// The TXT strings: "key=value" in double quotes, separated by spaces.
QMap<QString, QString> parseTxt(const QString& text)
{
    QMap<QString, QString> txt;
    qsizetype i = 0;
    while ((i = text.indexOf(QLatin1Char('"'), i)) >= 0) {
        QString entry;
        for (++i; i < text.size() && text[i] != '"'; ++i) {
            if (text[i] == '\\' && i + 1 < text.size())
                ++i;
            entry += text[i];
        }
        // Steps over the closing quote, which the next search would otherwise take for an opening
        // one.
        ++i;
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        // Without "=", left(-1) returns the whole entry, so it becomes a key with a null value. A
        // repeated key keeps its last value.
        txt.insert(entry.left(equals), equals < 0 ? QString() : entry.mid(equals + 1));
    }
    return txt;
}

} // namespace

std::optional<ResolvedService> DnsSdBrowser::parseLine(const QString& line)
{
    // =;interface;protocol;name;type;domain;host;address;port;txt
    const QStringList fields = line.split(QLatin1Char(';'));
    // Announcements without an address have fewer fields, and the checks on count and "=" come
    // before any field is indexed.
    if (fields.size() < 10 || fields[0] != "=")
        return std::nullopt;
    ResolvedService service;
    service.interfaceName = fields[1];
    service.protocol = fields[2];
    service.name = unescapeLabel(fields[3]);
    service.type = fields[4];
    service.domain = fields[5];
    service.host = fields[6];
    service.address = fields[7];
    service.port = quint16(fields[8].toUInt());
    // The TXT strings may hold ";" themselves.
    service.txt = parseTxt(fields.mid(9).join(QLatin1Char(';')));
    return service;
}

QList<ResolvedService> DnsSdBrowser::browse(const QString& type)
{
    QProcess process;
    // Its wait runs the event loop. If the program can't be started, finished is never emitted and
    // the full 15 seconds pass before the empty result.
    QSignalSpy finished(&process, &QProcess::finished);
    process.start(QStringLiteral("avahi-browse"), { QStringLiteral("-rpt"), type });
    if (!finished.wait(15000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    QList<ResolvedService> services;
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (const std::optional<ResolvedService> service = parseLine(line))
            services.append(*service);
    }
    return services;
}

std::optional<ResolvedService> DnsSdBrowser::find(
    const QString& type, const std::function<bool(const ResolvedService&)>& match, int timeoutMs)
{
    // The deadline is checked between runs, so there is at least one browse even with a timeout of
    // 0, and the last may end after it.
    const QDeadlineTimer deadline(timeoutMs);
    do {
        for (const ResolvedService& service : browse(type)) {
            if (match(service))
                return service;
        }
    } while (!deadline.hasExpired());
    return std::nullopt;
}

bool DnsSdBrowser::waitUntilGone(
    const QString& type, const std::function<bool(const ResolvedService&)>& match, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    do {
        const QList<ResolvedService> services = browse(type);
        if (std::none_of(services.begin(), services.end(), match))
            return true;
    } while (!deadline.hasExpired());
    return false;
}
