#pragma once

#include <QGeoPositionInfo>
#include <QGeoPositionInfoSource>
#include <QObject>

class LocationManager;

// Told of new positions and of failures. Callbacks arrive on the main thread.
class LocationManagerDelegate
{
public:
    virtual ~LocationManagerDelegate() = default;
    // A position at least the distance filter away from the one last reported (oldLocation,
    // invalid for the first report).
    virtual void didUpdateToLocation(const QGeoPositionInfo& newLocation, const QGeoPositionInfo& oldLocation) = 0;
    // kLocationErrorDenied when the user or the system refuses access, kLocationErrorLocationUnknown
    // for anything else.
    virtual void didFailWithError(int code) = 0;
};

inline constexpr int kLocationErrorLocationUnknown = 0;
inline constexpr int kLocationErrorDenied = 1;
inline constexpr double kLocationAccuracyBest = -1.0;
inline constexpr double kDistanceFilterNone = -1.0;

// The one source of the device's position. Where the position comes from is chosen once, when the
// manager is made, from the environment:
//   MURMUR_LOCATION=off   location services are switched off: no source at all;
//   MURMUR_NMEA=PATH      a regular file is an NMEA log replayed at the pace of its time stamps,
//                         a character device a GPS receiver read live;
//   otherwise             the system's default source (GeoClue2 on the desktop).
class LocationManager : public QObject
{
    Q_OBJECT
public:
    explicit LocationManager(QObject* parent = nullptr);
    // Uses the given source (and takes it over); nullptr means location services are off.
    explicit LocationManager(QGeoPositionInfoSource* source, QObject* parent = nullptr);
    ~LocationManager() override;

    // The device-wide switch: whether a position source exists.
    bool locationServicesEnabled() const;

    void setDelegate(LocationManagerDelegate* delegate); // not owned
    LocationManagerDelegate* delegate() const;

    // Metres the position must move before the delegate hears of it; kDistanceFilterNone for every update.
    void setDistanceFilter(double metres);
    double distanceFilter() const;
    // Metres; kLocationAccuracyBest asks for every positioning method, 1000 or more for the
    // methods that need no satellite.
    void setDesiredAccuracy(double metres);
    double desiredAccuracy() const;

    void startUpdatingLocation();
    void stopUpdatingLocation();
    // Between a start and a stop, with a source.
    bool isUpdatingLocation() const { return m_updating; }

    // The last position received, whatever the distance filter; invalid when there is none yet.
    QGeoPositionInfo location() const;

private:
    void positionUpdated(const QGeoPositionInfo& update);
    void errorOccurred(QGeoPositionInfoSource::Error error);

    QGeoPositionInfoSource* m_source = nullptr;
    LocationManagerDelegate* m_delegate = nullptr;
    double m_distanceFilter = kDistanceFilterNone;
    double m_desiredAccuracy = kLocationAccuracyBest;
    QGeoPositionInfo m_location;
    QGeoPositionInfo m_reported;
    bool m_updating = false;
};
