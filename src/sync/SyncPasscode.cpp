/*
 * Draws a pairing passcode and turns it into text.
 */
#include "sync/SyncPasscode.h"

#include "platform/StringFormat.h"

#include <QRandomGenerator>

int SyncPasscode::generatePasscode()
{
    // The upper bound is exclusive: 9999 can be drawn, 10000 and 0 cannot.
    return int(QRandomGenerator::system()->bounded(1, 10000));
}

QString SyncPasscode::format(int passcode)
{
    return stringWithFormat("%04d", passcode);
}
