#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

class QSocketNotifier;

// A GPS that speaks NMEA on a character device (a serial port, a Bluetooth or USB tty), read as the
// data arrives. Only complete lines are handed out, so a sentence split across two reads still
// parses as one.
class NmeaSerialDevice : public QIODevice
{
    Q_OBJECT
public:
    explicit NmeaSerialDevice(const QString& path, QObject* parent = nullptr);
    ~NmeaSerialDevice() override;

    // Read-only; a terminal is switched to raw mode (no echo back to the receiver), its speed kept.
    bool open(OpenMode mode) override;
    void close() override;
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    bool canReadLine() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    void readFromDescriptor();

    QString m_path;
    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
    QByteArray m_lines;   // complete lines not yet read
    QByteArray m_partial; // the line still arriving
};
