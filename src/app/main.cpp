#include "app/ParleyAppDelegate.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/TerminationSignals.h"
#include "ui/Window.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLockFile>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Murmur"));
    // The desktop matches the window to the installed desktop entry and icon by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(MURMUR_APP_ID));
    QGuiApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(MURMUR_APP_ID)));
    ui::Window::setZoomable(true);
    Paths::configure(QCoreApplication::arguments());

    // One run per home folder: a second would take the first's recording in progress for an
    // interrupted one and file it, and each would write over the other's defaults. A lock left by
    // a run that was killed names a process that is gone, and is taken over; a home folder that
    // cannot hold the lock (read-only) is used without it, as before.
    QDir().mkpath(Paths::libraryDirectory());
    QLockFile running(Paths::libraryDirectory() + QStringLiteral("/murmur.lock"));
    running.setStaleLockTime(0); // however long the first has run
    if (!running.tryLock() && running.error() == QLockFile::LockFailedError) {
        Log::write("Murmur is already running with the home folder %@", Paths::home());
        return 1;
    }

    ParleyAppDelegate delegate;

    // Closing the window, SIGTERM, SIGINT and SIGHUP all end the run through the same exit sequence.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &app, &QCoreApplication::quit);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &ParleyAppDelegate::applicationWillTerminate);

    delegate.applicationDidFinishLaunching();
    return app.exec();
}
