#include "Eventually.h"
#include "audio/PLShakeManager.h"
#include "platform/Accelerometer.h"
#include "platform/NotificationCenter.h"

#include <QAccelerometer>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Feeds x-axis readings (in g) through the shared accelerometer; returns the 1-based numbers of
// the samples at which "Shaken" was posted.
std::vector<int> shakenAt(const std::vector<double>& xs)
{
    std::vector<int> posted;
    int sample = 0;
    int token;
    NotificationCenter::defaultCenter().addObserver(&token, "Shaken", [&](const Notification&) { posted.push_back(sample); });
    for (double x : xs) {
        ++sample;
        Accelerometer::sharedAccelerometer().deliver({x, 0, 0});
    }
    NotificationCenter::defaultCenter().removeObserver(&token);
    return posted;
}

// Steps between two levels: each step is one strong sample for the filter, followed by quiet
// samples while its response dies away. stepAt lists the 1-based samples at which to step.
std::vector<double> steps(double size, const std::vector<int>& stepAt, int length)
{
    std::vector<double> xs(size_t(length), 0.0);
    double level = 0;
    size_t next = 0;
    for (int i = 1; i <= length; ++i) {
        if (next < stepAt.size() && stepAt[next] == i) {
            level = level == 0 ? size : 0;
            ++next;
        }
        xs[size_t(i - 1)] = level;
    }
    return xs;
}

} // namespace

TEST(PLShakeManager, LaunchSettingsPostOnEveryThirdStrongSample)
{
    const struct {
        const char* name;
        std::vector<double> xs;
        std::vector<int> posted;
    } cases[] = {
        {"lying still under gravity", std::vector<double>(100, 1.0), {}},
        {"shaken without pause", {2, -2, 2, -2, 2, -2, 2, -2, 2, -2}, {3, 6, 9}},
        {"two jolts are not a shake", steps(2, {1, 5}, 60), {}},
        {"third jolt on the last sample of the window", steps(2, {1, 2, 51}, 60), {51}},
        // The window closed at sample 51 with the count back at 0, so 52 opens a new one.
        {"third jolt after the window closed", steps(2, {1, 2, 52, 54, 56}, 60), {56}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PLShakeManager shake(10.0f, 3);
        EXPECT_EQ(shakenAt(c.xs), c.posted);
    }
}

TEST(PLShakeManager, SensitivityLevelSetsTheStrengthOfAStrongSample)
{
    // A step of s g gives a filtered length of alpha x s = 0.1 s; strong is length^2 >= threshold / 4.
    const struct {
        int level;
        double threshold;
    } cases[] = {{0, 1.0}, {1, 0.1}, {2, 0.08}, {3, 0.07}, {4, 0.01}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        const double step = std::sqrt(c.threshold * 0.25) / 0.1;
        for (const double factor : {1.02, 0.98}) {
            PLShakeManager shake(10.0f, c.level);
            EXPECT_EQ(shakenAt(steps(step * factor, {1, 6, 11}, 15)), factor > 1 ? std::vector<int>{11} : std::vector<int>{});
        }
    }

    PLShakeManager anyOther(10.0f, 7);
    EXPECT_EQ(shakenAt(std::vector<double>(9, 0.0)), (std::vector<int>{3, 6, 9})) << "every sample is strong";
}

TEST(PLShakeManager, ListensToTheSharedAccelerometerWhileItLives)
{
    Accelerometer& accelerometer = Accelerometer::sharedAccelerometer();
    {
        PLShakeManager shake(10.0f, 3);
        EXPECT_EQ(accelerometer.delegate(), &shake);
        EXPECT_DOUBLE_EQ(accelerometer.updateInterval(), 0.1);
    }
    EXPECT_EQ(accelerometer.delegate(), nullptr);
}

TEST(Accelerometer, TheDummyBackendIsNoSensor)
{
    struct Counter : AccelerometerDelegate
    {
        int samples = 0;
        void didAccelerate(Accelerometer*, const Acceleration&) override { ++samples; }
    } counter;
    Accelerometer& accelerometer = Accelerometer::sharedAccelerometer();
    if (accelerometer.hasSensor())
        GTEST_SKIP() << "this machine has a real accelerometer";
    accelerometer.setDelegate(&counter);

    // The dummy itself delivers readings meanwhile; none of them may reach the delegate.
    QAccelerometer dummy;
    dummy.setIdentifier("dummy.accelerometer");
    int dummyReadings = 0;
    QObject::connect(&dummy, &QAccelerometer::readingChanged, [&] { ++dummyReadings; });
    if (!dummy.start())
        GTEST_SKIP() << "no dummy accelerometer backend installed";
    ASSERT_EVENTUALLY(dummyReadings >= 3, 5000);
    accelerometer.setDelegate(nullptr);
    EXPECT_EQ(counter.samples, 0);
}
