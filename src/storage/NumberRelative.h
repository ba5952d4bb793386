#pragma once

#include <QString>

// The length of a recording: "1h 2m 5s", "4m 7s" or "42.5s".
QString relativeSeconds(double seconds);
