/*
 * Feeds blocks of samples to the engine through a hand-driven microphone and checks where the
 * level needle comes to rest. Each block is fed before updateVUMeter, and the position is polled
 * because the needle's move need not be over when the call returns.
 */
#include "AudioTestDevices.h"
#include "EngineTestSupport.h"
#include "Eventually.h"

#include "audio/PLLevelNeedle.h"
#include "audio/PLMediaHome.h"

#include <QTest>
#include <QWidget>

using audiotest::ManualInputDevice;
using enginetest::EngineTest;

namespace {

constexpr size_t kBufferFrames = 68 * 64;

double centreOf(const QWidget* needle)
{
    return needle->geometry().x() + needle->geometry().width() / 2.0;
}

} // namespace

TEST_F(EngineTest, TheNeedleFollowsTwiceTheAveragePowerAndIgnoresThePeak)
{
    ManualInputDevice microphone;
    PLMediaHome engine;
    QWidget screen;
    auto* picture = new QWidget(&screen);
    picture->resize(20, 100);
    PLLevelNeedle needle(picture, &engine);
    QWidget* view = needle.VUNeedleView();
    EXPECT_EQ(view->geometry(), QRect(50, 279, 20, 100));

    engine.startRecording(recordingPath());
    engine.enableLevelMetering(true);
    std::vector<int16_t> spike(kBufferFrames, 0);
    spike[0] = 32767;
    // The centre is 60 plus 200 times twice the average power, stopped at 260. A constant 4096 is
    // 4096 / 32768 = 0.125, giving 60 + 200 * 0.25 = 110; the lone spike averages about 0.015,
    // giving 66.
    const struct {
        const char* name;
        std::vector<int16_t> heard;
        double centre;
    } cases[] = {
        {"average 0.125", std::vector<int16_t>(kBufferFrames, 4096), 110},
        {"average 0.25", std::vector<int16_t>(kBufferFrames, 8192), 160},
        {"average 0.6 stops at the end", std::vector<int16_t>(kBufferFrames, 19661), 260},
        {"a full-scale peak in silence", spike, 66}, // average 1 / sqrt(4352)
        {"silence", std::vector<int16_t>(kBufferFrames, 0), 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(microphone.feed(c.heard));
        needle.updateVUMeter(true);
        ASSERT_EVENTUALLY_EQ(centreOf(view), c.centre, 5000);
        EXPECT_EQ(view->geometry().top(), 279);
        EXPECT_EQ(view->geometry().size(), QSize(20, 100));
    }
    // The last case left the needle at 60, so it is moved away first; otherwise the return to the
    // start would prove nothing.
    ASSERT_TRUE(microphone.feed(std::vector<int16_t>(kBufferFrames, 8192)));
    needle.updateVUMeter(true);
    ASSERT_EVENTUALLY_EQ(centreOf(view), 160.0, 5000);
    needle.animateVUMeterToStart();
    ASSERT_EVENTUALLY_EQ(centreOf(view), 60.0, 5000);
    engine.stopRecording();
}
