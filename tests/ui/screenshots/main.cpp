// Renders every registered screen to a PNG file: murmur_screenshots OUTPUT_DIR [NAME ...]
#include "Screenshots.h"

#include "ui/Animation.h"
#include "ui/StatusBar.h"
#include "ui/Window.h"

#include "platform/Paths.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

void settle()
{
    // Deferred deletions and layout requests of what the shot did.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Murmur"));
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: murmur_screenshots OUTPUT_DIR [NAME ...]\n");
        return 2;
    }
    // Without a font every letter is drawn as a box, and the pictures would be worthless.
    if (QFontDatabase::families().isEmpty()) {
        std::fprintf(stderr, "screenshots: no fonts installed (install fonts-dejavu-core)\n");
        return 1;
    }
    const QString outDir = args[1];
    const QStringList only = args.mid(2);
    QDir().mkpath(outDir);
    ui::Animation::setInstant(true);

    auto entries = screenshots::entries();
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    int written = 0;
    int failed = 0;
    for (const auto& entry : entries) {
        if (!only.isEmpty() && !only.contains(entry.name))
            continue;
        QTemporaryDir home;
        Paths::setHome(home.path());
        UserDefaults::resetStandardUserDefaults();
        {
            auto owner = std::make_unique<QObject>();
            auto window = std::make_unique<ui::Window>();
            window->statusBar()->setTimeText(QStringLiteral("10:30 AM"));
            window->makeKeyAndVisible();
            screenshots::Shot shot { window.get(), owner.get(), home.path() };
            entry.factory(shot);
            settle();
            const QString file = QDir(outDir).filePath(entry.name + QStringLiteral(".png"));
            if (window->grab().save(file)) {
                ++written;
            } else {
                std::fprintf(stderr, "screenshots: could not write %s\n", qPrintable(file));
                ++failed;
            }
            owner.reset();
            window.reset();
            settle();
        }
        UserDefaults::resetStandardUserDefaults();
    }
    std::printf("screenshots: wrote %d pictures to %s\n", written, qPrintable(QDir(outDir).absolutePath()));
    return failed == 0 ? 0 : 1;
}
