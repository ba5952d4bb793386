/*
 * Runs a Qt accelerometer only while a delegate is set and passes its readings on in g.
 * setDelegate creates or deletes the sensor, and the update interval is kept apart from it, so it
 * can be set before or during sampling. Each reading goes through deliver, the same way in that
 * other sources use.
 */
#include "platform/Accelerometer.h"

#include <QAccelerometer>
#include <QCoreApplication>

#include <cmath>

namespace {

QByteArray realSensorIdentifier()
{
    for (const QByteArray& identifier : QSensor::sensorsForType(QAccelerometer::sensorType)) {
        if (!identifier.startsWith("dummy."))
            return identifier;
    }
    return {};
}

} // namespace

Accelerometer& Accelerometer::sharedAccelerometer()
{
    static Accelerometer accelerometer;
    return accelerometer;
}

bool Accelerometer::hasSensor() const
{
    return !realSensorIdentifier().isEmpty();
}

void Accelerometer::setUpdateInterval(double seconds)
{
    // Written as a negation so that NaN is refused along with zero and negative values.
    if (!(seconds > 0))
        return;
    m_updateInterval = seconds;
    // Qt takes a rate in whole hertz: 0.1 s gives 10, and 5 s would round to 0 but is raised to 1.
    if (m_sensor)
        m_sensor->setDataRate(std::max(1, int(std::lround(1.0 / seconds))));
}

void Accelerometer::setDelegate(AccelerometerDelegate* delegate)
{
    m_delegate = delegate;
    if (delegate)
        startSensor();
    else
        stopSensor();
}

void Accelerometer::startSensor()
{
    // Replacing one delegate with another keeps the running sensor.
    if (m_sensor)
        return;
    const QByteArray identifier = realSensorIdentifier();
    if (identifier.isEmpty())
        return;
    // A child of the application, so that it does not outlive the sensor plugins.
    m_sensor = new QAccelerometer(QCoreApplication::instance());
    m_sensor->setIdentifier(identifier);
    m_sensor->setDataRate(std::max(1, int(std::lround(1.0 / m_updateInterval))));
    QObject::connect(m_sensor, &QAccelerometer::readingChanged, m_sensor, [this] {
        const QAccelerometerReading* reading = m_sensor->reading();
        deliver({reading->x() / kStandardGravity, reading->y() / kStandardGravity, reading->z() / kStandardGravity});
    });
    m_sensor->start();
}

void Accelerometer::stopSensor()
{
    if (m_sensor) {
        m_sensor->stop();
        // The QPointer becomes null by itself here, which lets a later startSensor create a new
        // sensor.
        delete m_sensor;
    }
}

void Accelerometer::deliver(const Acceleration& acceleration)
{
    if (m_delegate)
        m_delegate->didAccelerate(this, acceleration);
}
