/*
 * Checks that the choice of metric units follows the territory of the default QLocale and not its
 * language, with the C locale counting as metric.
 */
#include "platform/LocaleUnits.h"

#include <QLocale>

#include <gtest/gtest.h>

TEST(LocaleUnits, MetricExceptWithUsCustomaryUnits)
{
    struct Case {
        QLocale locale;
        bool metric;
    };
    const Case cases[] = {
        { QLocale(QLocale::English, QLocale::UnitedStates), false },
        { QLocale(QLocale::Spanish, QLocale::UnitedStates), false },
        { QLocale(QLocale::English, QLocale::UnitedKingdom), true },
        { QLocale(QLocale::German, QLocale::Germany), true },
        { QLocale::c(), true },
    };
    // A default-built QLocale is a copy of the current default, so this must be taken before the
    // loop changes it.
    const QLocale saved;
    for (const Case& c : cases) {
        QLocale::setDefault(c.locale);
        EXPECT_EQ(LocaleUnits::usesMetricSystem(), c.metric) << c.locale.name().toStdString();
    }
    QLocale::setDefault(saved);
}
