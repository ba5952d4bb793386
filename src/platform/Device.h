#pragma once

#include <QString>

// The device's identity as peers and the web service see it.
class Device
{
public:
    // 40 lower-case hex digits, made once at random and kept in <home>/Library/device-id, so it is
    // stable across launches and reveals nothing about the machine.
    static QString uniqueIdentifier();
    // The user-visible device name: the host name.
    static QString name();
};
