#pragma once

// What the install and package tests share: running the tools they check with, and the installed
// program started as a user's desktop would start it.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

namespace installtest {

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
    bool ok() const { return exitCode == 0; }
    // Both outputs, for a failure message.
    std::string text() const { return (out + err).toStdString(); }
};

Run run(const QString& program, const QStringList& arguments, int timeoutMs = 120000);

// The build folder under test.
QString buildDir();

// The Debian packages whose files end in "/<fileName>" (a library or plugin file name).
QStringList packagesOwning(const QString& fileName);

// The libraries a program names to the dynamic loader (DT_NEEDED).
QStringList neededLibraries(const QString& binary);

// An installed copy of the program, started headless with a home folder of its own, a tone for the
// microphone and a silent speaker, and the system's location source (which reports access denied
// where no location service runs).
class InstalledProgram {
public:
    explicit InstalledProgram(QString binary);
    ~InstalledProgram();

    // Starts it and waits until its launch sequence has run (the defaults record the launch).
    bool start();
    // The file names of the Qt plugins it has loaded.
    QStringList loadedPlugins() const;
    // SIGTERM, as when the session ends; true when it ran its exit sequence and ended normally.
    bool terminate();

    QString errors() const { return m_errors; }
    QVariantMap defaults() const;

private:
    QString m_binary;
    QTemporaryDir m_home;
    QProcess m_process;
    QString m_errors;
};

} // namespace installtest
