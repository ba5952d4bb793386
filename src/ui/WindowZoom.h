#pragma once

#include <QSize>

class UserDefaults;

namespace ui {

// How large the phone screen shows on a desktop: each of its 320 x 480 points takes `zoom` points
// of the window (the display then gives each point its own device pixels), from 50% to 400%. The
// keys step through the usual zooms; a window resized by hand takes the largest zoom, in whole
// percent, that fits it. The zoom is kept in the user defaults under "windowZoom".
class WindowZoom {
public:
    static constexpr double kSmallest = 0.5;
    static constexpr double kLargest = 4.0;
    static constexpr double kNormal = 1.0;

    // The next of the usual zooms (..., 90%, 100%, 110%, 125%, ...) above or below `zoom`; the
    // bound itself when there is none.
    static double larger(double zoom);
    static double smaller(double zoom);
    static double fitting(const QSize& window);
    static QSize windowSize(double zoom);
    static double clamped(double zoom);

    // The stored zoom, or 100% when there is none or it is not a number.
    static double load(const UserDefaults& defaults);
    // Keeps the zoom; `write` also writes the defaults file at once.
    static void store(UserDefaults& defaults, double zoom, bool write);
};

} // namespace ui
