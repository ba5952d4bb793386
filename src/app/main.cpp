#include "app/DelegateLibraryContext.h"
#include "app/ParleyAppDelegate.h"
#include "ui/NavigationController.h" // completes the delegate's QPointer member
#include "library/PLFolderViewController.h"
#include "platform/Paths.h"
#include "platform/TerminationSignals.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Murmur"));
    Paths::configure(app.arguments());

    ParleyAppDelegate delegate;
    DelegateLibraryContext library(delegate);
    ParleyAppDelegate::screens().folderList = [&library] { return new PLFolderViewController(library); };

    // Ended by the session or by Ctrl-C, the run still saves its state on the way out.
    TerminationSignals signals;
    QObject::connect(&signals, &TerminationSignals::terminationRequested, &app, &QCoreApplication::quit);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &ParleyAppDelegate::applicationWillTerminate);

    delegate.applicationDidFinishLaunching();
    return app.exec();
}
