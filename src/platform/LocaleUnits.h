#pragma once

// The current locale's measurement system, read each time (the user may change it while the
// application runs). Metric everywhere except where the locale uses US customary units: a
// British locale is metric, as its distances in kilometres and metres are what a phone there
// shows.
namespace LocaleUnits {
bool usesMetricSystem();
} // namespace LocaleUnits
