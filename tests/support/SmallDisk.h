#pragma once

#include <QString>

// A small filesystem of its own (a tmpfs) mounted over a folder for one test, which the test can
// fill to see what a full disk does. Mounting needs root; mounted() says whether it worked, and
// why not. Unmounted (lazily, so that nothing left open holds it) when the object goes.
class SmallDisk
{
public:
    SmallDisk(const QString& folder, qint64 bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    QString error() const { return m_error; }

    // Takes all but about that many bytes of the free room with a file of its own; false when it
    // cannot.
    bool fillLeaving(qint64 bytes);
    // Gives that room back.
    void free();
    qint64 available() const;

private:
    QString m_folder;
    QString m_filler;
    bool m_mounted = false;
    QString m_error;
};
