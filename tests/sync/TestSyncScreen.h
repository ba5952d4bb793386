#pragma once

#include "sync/SyncControlScreen.h"

#include <QStringList>

// The sync screen as the control protocol sees it, keeping what it was asked to show.
class TestSyncScreen : public SyncControlScreen {
public:
    void popToRootViewController() override { ++pops; }
    void setNavigationBarUserInteractionEnabled(bool enabled) override { barEnabled = enabled; }
    void setSyncingUUID(const QString& uuid) override { syncingUUID = uuid; }
    void showAlert(const QString& title) override { alerts.append(title); }
    void passcodeWithdrawn() override { ++withdrawn; }

    int pops = 0;
    bool barEnabled = true;
    QString syncingUUID;
    QStringList alerts;
    int withdrawn = 0;
};
