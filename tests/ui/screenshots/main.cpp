// Renders every registered screen to a PNG file: murmur_screenshots OUTPUT_DIR [NAME ...]
#include "Screenshots.h"

#include "ui/Window.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>

#include <algorithm>
#include <cstdio>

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

    auto entries = screenshots::entries();
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    int written = 0;
    int failed = 0;
    for (const auto& entry : entries) {
        if (!only.isEmpty() && !only.contains(entry.name))
            continue;
        const QString file = QDir(outDir).filePath(entry.name + QStringLiteral(".png"));
        screenshots::render(entry, [&](ui::Window* window) {
            if (window->grab().save(file)) {
                ++written;
            } else {
                std::fprintf(stderr, "screenshots: could not write %s\n", qPrintable(file));
                ++failed;
            }
        });
    }
    std::printf("screenshots: wrote %d pictures to %s\n", written, qPrintable(QDir(outDir).absolutePath()));
    return failed == 0 ? 0 : 1;
}
