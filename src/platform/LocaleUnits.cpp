/*
 * Only ImperialUSSystem counts as not metric, so ImperialUKSystem passes as metric.
 */
#include "platform/LocaleUnits.h"

#include <QLocale>

bool LocaleUnits::usesMetricSystem()
{
    return QLocale().measurementSystem() != QLocale::ImperialUSSystem;
}
