// Renders every registered screen to PNG files, at one and at two device pixels per point (as a
// dense display or a window zoomed to 200% shows it): murmur_screenshots OUTPUT_DIR [NAME ...]
// writes OUTPUT_DIR/<name>.png and OUTPUT_DIR/<name>@2x.png.
#include "Screenshots.h"

#include "ui/Window.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QImage>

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
        const QString twice = QDir(outDir).filePath(entry.name + QStringLiteral("@2x.png"));
        auto save = [&](const QImage& picture, const QString& path) {
            if (picture.save(path)) {
                ++written;
            } else {
                std::fprintf(stderr, "screenshots: could not write %s\n", qPrintable(path));
                ++failed;
            }
        };
        screenshots::render(entry, [&](ui::Window* window) {
            save(window->grab().toImage(), file);
            QImage dense(window->size() * 2, QImage::Format_ARGB32_Premultiplied);
            dense.setDevicePixelRatio(2);
            dense.fill(Qt::black);
            window->render(&dense);
            save(dense, twice);
        });
    }
    std::printf("screenshots: wrote %d pictures to %s\n", written, qPrintable(QDir(outDir).absolutePath()));
    return failed == 0 ? 0 : 1;
}
