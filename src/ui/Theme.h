#pragma once

#include <QColor>

// The look that the application's screens share.
namespace ui::Theme {

// A screen's view: the 320-point-wide application frame under the status bar and a navigation bar.
inline constexpr int kViewWidth = 320;
inline constexpr int kViewHeight = 416;

// The tint of every navigation bar and toolbar of the application's screens.
inline const QColor kBarTint(57, 64, 70);

// The blue of values and dates in the library's rows.
inline const QColor kValueTextColor = QColor::fromRgbF(0.196f, 0.310f, 0.522f);

} // namespace ui::Theme
