/*
 * Turns accelerometer samples into a shake notification. The constructor derives its limits from
 * the sample rate and registers as the shared accelerometer's delegate; didAccelerate() then
 * filters each sample and counts the strong ones. Filter values and counters carry over between
 * samples.
 */
#include "audio/PLShakeManager.h"

#include "platform/NotificationCenter.h"

PLShakeManager::PLShakeManager(float frequency, int32_t sensitivity)
{
    Accelerometer& accelerometer = Accelerometer::sharedAccelerometer();
    accelerometer.setUpdateInterval(1.0 / frequency);
    accelerometer.setDelegate(this);

    switch (sensitivity) {
    case 0: _sensitivity = 1.0f; break;
    case 1: _sensitivity = 0.1f; break;
    case 2: _sensitivity = 0.08f; break;
    case 3: _sensitivity = 0.07f; break;
    case 4: _sensitivity = 0.01f; break;
    default: break; // 0: every sample counts as strong
    }

    const float dt = 1.0f / frequency;
    alpha = float(double(dt) / (double(dt) + 0.9));
    // At 60 samples a second these are 15 and 300: the 16th strong sample posts, and the 301st
    // tick clears the count.
    COUNTS_TO_TRIGGER = int32_t(frequency * 0.25);
    TICKS_TO_TIMEOUT = int32_t(frequency * 5.0);
}

PLShakeManager::~PLShakeManager()
{
    Accelerometer& accelerometer = Accelerometer::sharedAccelerometer();
    // Another delegate may have taken over since; it is left in place.
    if (accelerometer.delegate() == this)
        accelerometer.setDelegate(nullptr);
}

void PLShakeManager::didAccelerate(Accelerometer*, const Acceleration& acceleration)
{
    const double a[3] = {acceleration.x, acceleration.y, acceleration.z};
    // Needs the previous sample, so _x is overwritten only afterwards.
    for (int k = 0; k < 3; ++k)
        _y[k] = alpha * ((_y[k] + a[k]) - _x[k]);
    for (int k = 0; k < 3; ++k)
        _x[k] = a[k];
    const double magnitude = _y[0] * _y[0] + _y[1] * _y[1] + _y[2] * _y[2];

    // The magnitude is squared: level 0 compares with 0.25, a filtered length of 0.5.
    if (magnitude >= _sensitivity * 0.25) {
        ++count;
        if (!active) {
            active = true;
            ticks = 0;
        }
    }
    if (count > COUNTS_TO_TRIGGER) {
        count = 0;
        ticks = 0;
        NotificationCenter::defaultCenter().post(kShakenNotification);
    }
    if (++ticks > TICKS_TO_TIMEOUT) {
        active = false;
        ticks = 0;
        count = 0;
    }
}
