#include "app/ParleyAppDelegate.h"
#include "platform/Paths.h"
#include "platform/TerminationSignals.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Murmur"));
    Paths::configure(QCoreApplication::arguments());

    ParleyAppDelegate delegate;

    // Closing the window, SIGTERM and SIGINT all end the run through the same exit sequence.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &app, &QCoreApplication::quit);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &ParleyAppDelegate::applicationWillTerminate);

    delegate.applicationDidFinishLaunching();
    return app.exec();
}
