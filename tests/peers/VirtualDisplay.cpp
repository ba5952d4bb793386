/*
 * Runs a private Xvfb server and drives it through short xdotool processes. start() learns which
 * display number the server took and keeps it in m_name, which later xdotool calls pass on as
 * DISPLAY, so it has to succeed before windows are looked up or clicked. A click first turns the
 * title into a window id.
 */
#include "VirtualDisplay.h"

#include <QStandardPaths>
#include <QTest>

namespace {

// A timeout, a failed start and a non-zero exit all give an empty string, which callers read as
// "nothing found".
QString xdotool(const QString& display, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

} // namespace

VirtualDisplay::~VirtualDisplay()
{
    // Waits after asking the server to end, because destroying a QProcess that still runs kills
    // it.
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        m_server.waitForFinished(5000);
    }
}

bool VirtualDisplay::available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
}

bool VirtualDisplay::start()
{
    // Xvfb picks a free display number and writes it to the descriptor given.
    m_server.start(QStringLiteral("Xvfb"),
        { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
            QStringLiteral("640x520x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp") });
    if (!m_server.waitForStarted(10000))
        return false;
    QByteArray number;
    // The number may arrive in pieces, so output is gathered up to the newline: "12\n" becomes
    // ":12".
    if (!QTest::qWaitFor([&] { return (number += m_server.readAllStandardOutput()).endsWith('\n'); }, 10000))
        return false;
    m_name = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    return true;
}

QString VirtualDisplay::window(const QString& title) const
{
    // xdotool takes the name as a regular expression; the anchors demand the whole title. Of
    // several ids the first is used.
    return xdotool(m_name,
        { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
            QStringLiteral("^") + title + QStringLiteral("$") })
        .section(QLatin1Char('\n'), 0, 0);
}

bool VirtualDisplay::click(const QString& title, int x, int y) const
{
    const QString id = window(title);
    if (id.isEmpty())
        return false;
    xdotool(m_name,
        { QStringLiteral("mousemove"), QStringLiteral("--window"), id, QString::number(x), QString::number(y),
            QStringLiteral("click"), QStringLiteral("1") });
    return true;
}
