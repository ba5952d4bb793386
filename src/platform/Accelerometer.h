#pragma once

#include <QObject>
#include <QPointer>

class Accelerometer;
class QAccelerometer;

// One sample, in g (1 g = 9.80665 m/s^2).
struct Acceleration
{
    double x = 0;
    double y = 0;
    double z = 0;
};

class AccelerometerDelegate
{
public:
    virtual ~AccelerometerDelegate() = default;
    virtual void didAccelerate(Accelerometer* accelerometer, const Acceleration& acceleration) = 0;
};

// The device's accelerometer through Qt Sensors, delivering to one delegate on the main thread.
// Qt's dummy backend, a constant reading, is no sensor: without a real one nothing is delivered.
class Accelerometer
{
public:
    static constexpr double kStandardGravity = 9.80665;

    static Accelerometer& sharedAccelerometer();

    // Seconds between samples.
    void setUpdateInterval(double seconds);
    double updateInterval() const { return m_updateInterval; }
    // Not owned. Samples flow while there is a delegate.
    void setDelegate(AccelerometerDelegate* delegate);
    AccelerometerDelegate* delegate() const { return m_delegate; }
    bool hasSensor() const;

    // Hands a sample to the delegate as the sensor does; for other sources of samples in g.
    void deliver(const Acceleration& acceleration);

private:
    Accelerometer() = default;
    void startSensor();
    void stopSensor();

    double m_updateInterval = 0.1;
    AccelerometerDelegate* m_delegate = nullptr;
    QPointer<QAccelerometer> m_sensor;
};
