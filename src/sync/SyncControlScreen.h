#pragma once

#include <QString>

// The message under every alert of the sync screen.
inline constexpr const char* kSyncAlertMessage = "Check your networking configuration.";

// What the control protocol asks of the sync screen that owns it.
class SyncControlScreen {
public:
    virtual ~SyncControlScreen() = default;

    // A computer has paired: back to the computers list, animated.
    virtual void popToRootViewController() = 0;
    // NO while a sync is under way, so that Cancel, Edit, Done and Back do nothing.
    virtual void setNavigationBarUserInteractionEnabled(bool enabled) = 0;
    // The computer being synced, or a null text for none: its row shows the spinner.
    virtual void setSyncingUUID(const QString& uuid) = 0;
    // An alert with this title, the message kSyncAlertMessage and one "OK" button that does nothing.
    virtual void showAlert(const QString& title) = 0;
    // Too many wrong passcodes: the one on offer no longer pairs, until a pairing screen makes a
    // new one; the pairing screen says so.
    virtual void passcodeWithdrawn() = 0;
};
