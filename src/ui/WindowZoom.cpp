/*
 * Works out zoom steps, fits and window sizes, and reads and writes the stored zoom. It holds no
 * state of its own: the caller keeps the current zoom and passes it in.
 */
#include "ui/WindowZoom.h"

#include "platform/UserDefaults.h"
#include "ui/Window.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ui {

namespace {

const QString kKey = QStringLiteral("windowZoom");
// Must stay in ascending order, since larger() and smaller() take the first match from either end.
constexpr std::array kSteps { 0.5, 0.67, 0.75, 0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0, 4.0 };
// Zooms that differ by less than this are the same zoom (a stored 1.1 read back as 1.1000000001).
constexpr double kSame = 0.001;

} // namespace

double WindowZoom::larger(double zoom)
{
    for (double step : kSteps) {
        if (step > zoom + kSame)
            return step;
    }
    return kLargest;
}

double WindowZoom::smaller(double zoom)
{
    // Searches from the top down, so 1.2 gives 1.1.
    for (auto it = kSteps.rbegin(); it != kSteps.rend(); ++it) {
        if (*it < zoom - kSame)
            return *it;
    }
    return kSmallest;
}

double WindowZoom::fitting(const QSize& window)
{
    const QSize screen = Window::kScreen.size();
    const double fit
        = std::min(double(window.width()) / screen.width(), double(window.height()) / screen.height());
    // Rounds down to whole percent. A 368 x 552 window fits 1.15, but 1.15 times 100 comes out
    // just under 115 in floating point; the small addition keeps it from becoming 1.14.
    return clamped(std::floor(fit * 100.0 + kSame) / 100.0);
}

QSize WindowZoom::windowSize(double zoom)
{
    const QSize screen = Window::kScreen.size();
    return { int(std::lround(screen.width() * zoom)), int(std::lround(screen.height() * zoom)) };
}

double WindowZoom::clamped(double zoom)
{
    // std::clamp would let NaN through, and infinity goes to 100% too, not to the upper bound.
    if (!std::isfinite(zoom))
        return kNormal;
    return std::clamp(zoom, kSmallest, kLargest);
}

double WindowZoom::load(const UserDefaults& defaults)
{
    bool number = false;
    const double zoom = defaults.objectForKey(kKey).toDouble(&number);
    // A stored number out of range is brought to the nearest bound, so 9 loads as 4.
    return number ? clamped(zoom) : kNormal;
}

void WindowZoom::store(UserDefaults& defaults, double zoom, bool write)
{
    defaults.setObject(zoom, kKey);
    if (write)
        defaults.synchronize();
}

} // namespace ui
