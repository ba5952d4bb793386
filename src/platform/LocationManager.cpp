/*
 * Narrows the fixes of a Qt position source down to those that moved far enough to tell one
 * delegate. The source is chosen from the environment or handed in, and may be null, which makes
 * starting and stopping do nothing and reports location services as off. m_location holds the
 * latest valid fix, m_reported the last one that passed the distance filter.
 */
#include "platform/LocationManager.h"

#include "platform/Log.h"
#include "platform/NmeaSerialDevice.h"

#include <QFile>
#include <QNmeaPositionInfoSource>

#include <sys/stat.h>

namespace {

QGeoPositionInfoSource* nmeaSource(const QString& path)
{
    struct stat info {};
    // stat() follows symbolic links, so a link to a log or a device is accepted too, while a
    // directory or a pipe is not.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !(S_ISREG(info.st_mode) || S_ISCHR(info.st_mode))) {
        Log::write("Location: MURMUR_NMEA=%@ is neither an NMEA log nor a GPS device", path);
        return nullptr;
    }
    const bool live = S_ISCHR(info.st_mode);
    QIODevice* device = live ? static_cast<QIODevice*>(new NmeaSerialDevice(path)) : new QFile(path);
    if (!device->open(QIODevice::ReadOnly)) {
        Log::write("Location: can not open %@: %@", path, device->errorString());
        delete device;
        return nullptr;
    }
    // A character device sends fixes as they happen; a regular file is a log, replayed at the pace
    // of its own timestamps.
    auto* source = new QNmeaPositionInfoSource(
        live ? QNmeaPositionInfoSource::RealTimeMode : QNmeaPositionInfoSource::SimulationMode);
    // The source doesn't own its device, so parenting makes the two go together.
    device->setParent(source);
    source->setDevice(device);
    return source;
}

QGeoPositionInfoSource* sourceFromEnvironment()
{
    // "off" wins over MURMUR_NMEA, and an NMEA path that can't be used gives no source instead of
    // the default one.
    if (qEnvironmentVariable("MURMUR_LOCATION").compare(QLatin1String("off"), Qt::CaseInsensitive) == 0)
        return nullptr;
    const QString nmea = qEnvironmentVariable("MURMUR_NMEA");
    if (!nmea.isEmpty())
        return nmeaSource(nmea);
    return QGeoPositionInfoSource::createDefaultSource(nullptr);
}

} // namespace

LocationManager::LocationManager(QObject* parent)
    : LocationManager(sourceFromEnvironment(), parent)
{
}

LocationManager::LocationManager(QGeoPositionInfoSource* source, QObject* parent)
    : QObject(parent), m_source(source)
{
    if (!m_source)
        return;
    m_source->setParent(this);
    connect(m_source, &QGeoPositionInfoSource::positionUpdated, this, &LocationManager::positionUpdated);
    connect(m_source, &QGeoPositionInfoSource::errorOccurred, this, &LocationManager::errorOccurred);
}

LocationManager::~LocationManager() = default;

bool LocationManager::locationServicesEnabled() const
{
    return m_source != nullptr;
}

void LocationManager::setDelegate(LocationManagerDelegate* delegate)
{
    m_delegate = delegate;
}

LocationManagerDelegate* LocationManager::delegate() const
{
    return m_delegate;
}

void LocationManager::setDistanceFilter(double metres)
{
    m_distanceFilter = metres;
}

double LocationManager::distanceFilter() const
{
    return m_distanceFilter;
}

void LocationManager::setDesiredAccuracy(double metres)
{
    m_desiredAccuracy = metres;
    // From 1000 m upwards satellites are left out; 999 still allows every method.
    if (m_source)
        m_source->setPreferredPositioningMethods(metres >= 1000.0
                                                     ? QGeoPositionInfoSource::NonSatellitePositioningMethods
                                                     : QGeoPositionInfoSource::AllPositioningMethods);
}

double LocationManager::desiredAccuracy() const
{
    return m_desiredAccuracy;
}

void LocationManager::startUpdatingLocation()
{
    if (!m_source)
        return;
    m_source->startUpdates();
    m_updating = true;
}

void LocationManager::stopUpdatingLocation()
{
    if (!m_source)
        return;
    m_source->stopUpdates();
    m_updating = false;
}

QGeoPositionInfo LocationManager::location() const
{
    return m_location;
}

void LocationManager::positionUpdated(const QGeoPositionInfo& update)
{
    if (!update.isValid() || !update.coordinate().isValid())
        return;
    m_location = update;
    // The distance runs from the last reported fix, not the latest, so small steps add up: with a
    // filter of 100 m, fixes at 0, 60 and 120 m along a line report 0 and 120. Without an earlier
    // report there is nothing to measure from, and the fix passes.
    if (m_reported.isValid() && m_reported.coordinate().distanceTo(update.coordinate()) < m_distanceFilter)
        return;
    const QGeoPositionInfo previous = m_reported;
    m_reported = update;
    if (m_delegate)
        m_delegate->didUpdateToLocation(update, previous);
}

void LocationManager::errorOccurred(QGeoPositionInfoSource::Error error)
{
    if (error == QGeoPositionInfoSource::NoError || !m_delegate)
        return;
    // Errors other than AccessError, a closed source among them, all become
    // kLocationErrorLocationUnknown.
    m_delegate->didFailWithError(error == QGeoPositionInfoSource::AccessError ? kLocationErrorDenied
                                                                               : kLocationErrorLocationUnknown);
}
