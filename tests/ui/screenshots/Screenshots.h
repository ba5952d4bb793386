#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

namespace ui {
class Window;
}

// Screens rendered to PNG files for review (`make screenshots`). Each file in this folder
// registers its shots with MURMUR_SCREENSHOT; the program renders every shot in a fresh phone
// window with instant animations and a fresh home folder, then saves the window as <name>.png.
//
//   MURMUR_SCREENSHOT(folderListEditing, "folder-list-edit")
//   {
//       auto* screen = new PLFolderViewController(...);
//       auto* nav = new ui::NavigationController(screen, shot.owner);
//       shot.window->setRootViewController(nav);
//       shot.window->makeKeyAndVisible();
//       screen->edit();
//   }
namespace screenshots {

struct Shot {
    ui::Window* window = nullptr;
    // Parent for whatever the shot makes; destroyed after the picture is taken.
    QObject* owner = nullptr;
    // The home folder of this shot (Paths and the user defaults point into it).
    QString home;
};

using Factory = std::function<void(Shot& shot)>;

// Returns true, so that a registration can initialise a static.
bool add(const QString& name, Factory factory);

struct Entry {
    QString name;
    Factory factory;
};
const std::vector<Entry>& entries();

// Makes the shot in a fresh phone window with instant animations and a fresh home folder, and hands
// the settled window to `look` before everything the shot made is gone again.
void render(const Entry& entry, const std::function<void(ui::Window* window)>& look);

} // namespace screenshots

#define MURMUR_SCREENSHOT(function, name)                                                                    \
    static void function(screenshots::Shot& shot);                                                           \
    [[maybe_unused]] static const bool function##Registered                                                  \
        = screenshots::add(QStringLiteral(name), function);                                                  \
    static void function(screenshots::Shot& shot)
