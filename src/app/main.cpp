#include "app/ParleyAppDelegate.h"
#include "platform/Paths.h"
#include "platform/TerminationSignals.h"
#include "ui/Window.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Murmur"));
    // The desktop matches the window to the installed desktop entry and icon by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(MURMUR_APP_ID));
    QGuiApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(MURMUR_APP_ID)));
    ui::Window::setZoomable(true);
    Paths::configure(QCoreApplication::arguments());

    ParleyAppDelegate delegate;

    // Closing the window, SIGTERM, SIGINT and SIGHUP all end the run through the same exit sequence.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &app, &QCoreApplication::quit);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &ParleyAppDelegate::applicationWillTerminate);

    delegate.applicationDidFinishLaunching();
    return app.exec();
}
