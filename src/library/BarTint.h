#pragma once

#include <QColor>

// The tint of every navigation bar and toolbar of the application's screens.
inline const QColor kBarTint(57, 64, 70);
