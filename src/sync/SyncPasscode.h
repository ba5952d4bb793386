#pragma once

#include <QString>

// The pairing passcode: 1 to 9999, shown as four digits.
class SyncPasscode {
public:
    // From the system's cryptographic generator: a passcode drawn from a generator seeded with the
    // clock could be worked out by anyone who knows the time.
    static int generatePasscode();
    // "%04d": 42 is "0042".
    static QString format(int passcode);
};
