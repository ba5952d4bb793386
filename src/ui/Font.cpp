/*
 * Builds the interface's fonts from one family, with sizes set in pixels; the bold font is the
 * normal one with its weight changed.
 */
#include "ui/Font.h"

#include <QFontDatabase>
#include <QGuiApplication>

#include <cmath>

namespace ui {

QString Font::systemFamily()
{
    // A condensed face keeps the phone's line lengths: texts written for a 320-point screen fit.
    static const QString family = [] {
        // The search runs on the first call and its result is kept, so fonts installed later are
        // not noticed. Candidates are tried in order, then the application's own font.
        const QStringList families = QFontDatabase::families();
        for (const char* candidate : { "DejaVu Sans Condensed", "Liberation Sans Narrow", "DejaVu Sans" }) {
            if (families.contains(QLatin1String(candidate)))
                return QString::fromLatin1(candidate);
        }
        return QGuiApplication::font().family();
    }();
    return family;
}

QFont Font::systemFontOfSize(double size)
{
    QFont font(systemFamily());
    // Qt needs a pixel size above zero: 14.5 rounds to 15, while 0.3 rounds to 0 and is raised to
    // 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    font.setWeight(QFont::Normal);
    return font;
}

QFont Font::boldSystemFontOfSize(double size)
{
    QFont font = systemFontOfSize(size);
    font.setWeight(QFont::Bold);
    return font;
}

} // namespace ui
