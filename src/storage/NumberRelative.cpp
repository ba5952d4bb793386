#include "storage/NumberRelative.h"

#include "platform/StringFormat.h"

#include <cmath>

QString relativeSeconds(double seconds)
{
    // Lengths come from the database, so a huge or non-finite value must not overflow the cast.
    const double whole = std::trunc(seconds);
    const long long n = std::isfinite(whole) && std::fabs(whole) < 9.0e18 ? static_cast<long long>(whole) : 0;
    if (n > 3600) {
        const long long h = n / 3600;
        const long long r = n - 3600 * h;
        const long long m = r / 60;
        return stringWithFormat("%dh %d%@ %ds", h, m, QStringLiteral("m"), r - 60 * m);
    }
    if (n > 60) {
        const long long m = n / 60;
        return stringWithFormat("%d%@ %ds", m, QStringLiteral("m"), n - 60 * m);
    }
    return stringWithFormat("%.1fs", static_cast<float>(seconds));
}
