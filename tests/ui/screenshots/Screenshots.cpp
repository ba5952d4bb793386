/*
 * Keeps the list of registered shots and renders them one at a time. Static initialisers in the
 * shot files fill the list through add(). render() sets up a new home folder and window, runs the
 * entry's factory, and lets `look` see the window before everything is torn down.
 */
#include "Screenshots.h"

#include "ui/Animation.h"
#include "ui/StatusBar.h"
#include "ui/Window.h"

#include "platform/Paths.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace screenshots {

namespace {

std::vector<Entry>& registry()
{
    // Built on first use, so add() works from static initialisers in other files, whatever order
    // they run in.
    static std::vector<Entry> list;
    return list;
}

void settle()
{
    // Deferred deletions and layout requests of what the shot did.
    for (int i = 0; i < 3; ++i) {
        // processEvents() alone can leave deleteLater() objects waiting, so their deletion is
        // asked for by name.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

} // namespace

bool add(const QString& name, Factory factory)
{
    registry().push_back({ name, std::move(factory) });
    return true;
}

const std::vector<Entry>& entries()
{
    return registry();
}

void render(const Entry& entry, const std::function<void(ui::Window* window)>& look)
{
    ui::Animation::setInstant(true);
    QTemporaryDir home;
    Paths::setHome(home.path());
    UserDefaults::resetStandardUserDefaults();
    {
        auto owner = std::make_unique<QObject>();
        auto window = std::make_unique<ui::Window>();
        window->statusBar()->setTimeText(QStringLiteral("10:30 AM"));
        window->makeKeyAndVisible();
        Shot shot { window.get(), owner.get(), home.path() };
        entry.factory(shot);
        settle();
        look(window.get());
        // Both go before `home` leaves scope, so teardown still has its folder.
        owner.reset();
        window.reset();
        settle();
    }
    UserDefaults::resetStandardUserDefaults();
}

} // namespace screenshots
