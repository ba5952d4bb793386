#pragma once

#include "platform/Accelerometer.h"

#include <QString>

#include <cstdint>

inline const QString kShakenNotification = QStringLiteral("Shaken");

// Watches the accelerometer and posts "Shaken" when the device is shaken: a high-pass filter
// removes gravity and slow movement, and a few strong samples within a window of time trigger.
class PLShakeManager : public AccelerometerDelegate
{
public:
    // frequency: samples per second; sensitivity: level 0 (least sensitive) to 4.
    PLShakeManager(float frequency, int32_t sensitivity);
    ~PLShakeManager() override;
    PLShakeManager(const PLShakeManager&) = delete;
    PLShakeManager& operator=(const PLShakeManager&) = delete;

    void didAccelerate(Accelerometer* accelerometer, const Acceleration& acceleration) override;

private:
    float alpha = 0;
    float _sensitivity = 0;
    int32_t count = 0;
    int32_t COUNTS_TO_TRIGGER = 0;
    bool active = false;
    int32_t ticks = 0;
    int32_t TICKS_TO_TIMEOUT = 0;
    double _x[3] = {};
    double _y[3] = {};
};
