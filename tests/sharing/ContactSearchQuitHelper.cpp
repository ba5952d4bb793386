// Quits an application while its contact searches are still in flight, as a user closing the
// window during a search does. "scanning": every search is still reading the address book;
// "handing-over": every search waits for the main thread to take its result; "stuck": every
// search is in a read that does not return. Exits 0 when no search delivered and all of them
// ended (the stuck ones are still reading); 1 to 3 name what went wrong.
#include "sharing/ContactSearchRunner.h"

#include "GatedAddressBook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kSearches = 4;
// Never destroyed: stuck searches still wait on it as the process exits.
GatedAddressBook* g_book = nullptr;

bool waitUntil(const std::function<bool()>& condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > 10000)
            return false;
        QThread::yieldCurrentThread();
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const char* mode = argc > 1 ? argv[1] : "";
    const bool stuck = std::strcmp(mode, "stuck") == 0;
    const bool scanning = stuck || std::strcmp(mode, "scanning") == 0;
    int delivered = 0;
    {
        QCoreApplication app(argc, argv);
        g_book = new GatedAddressBook(QList<AddressBookPerson> { { "Ann", { "ann@a.example" } } }, !scanning);
        ContactSearchRunner runner(std::shared_ptr<GatedAddressBook>(g_book, [](GatedAddressBook*) {}),
            [&](const QString&, const QList<ContactEntry>&) { ++delivered; });
        for (int i = 0; i < kSearches; ++i)
            runner.start(QStringLiteral("ann"));
        // The main thread handles no event from here on.
        if (scanning) {
            if (!waitUntil([] { return g_book->waiting() == kSearches; }))
                return 1;
            // Runs as the application goes, before the searcher's own wait at quit.
            if (!stuck)
                qAddPostRoutine([] { g_book->setOpen(true); });
        } else if (!waitUntil([] { return ContactSearchRunner::inFlight().handingOver == kSearches; })) {
            return 1;
        }
        const ContactSearchRunner::InFlight atQuit = ContactSearchRunner::inFlight();
        std::printf("in flight at quit: %d\n", atQuit.scanning + atQuit.handingOver);
        std::fflush(stdout);
    }
    if (delivered != 0)
        return 2;
    if (!waitUntil([stuck] {
            const ContactSearchRunner::InFlight now = ContactSearchRunner::inFlight();
            return now.scanning == (stuck ? kSearches : 0) && now.handingOver == 0;
        }))
        return 3;
    return 0;
}
