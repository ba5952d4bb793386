#pragma once

#include "sync/SyncState.h"

#include <QByteArray>
#include <QString>

#include <functional>

class ControlRequest;
class PLRecordingsDataModel;
class SyncControlScreen;

// The commands of the control protocol: AUTH pairs a computer with the passcode on offer, HEAD
// lists the recordings and begins a sync, REQU ends it. Every other request gets no answer.
class ControlCommands : public SyncState {
public:
    // Wrong AUTH passcodes allowed while one passcode is on offer; the last withdraws it.
    static constexpr int kMaxWrongPasscodes = 5;

    using Send = std::function<void(const QByteArray& reply)>;
    ControlCommands(SyncControlScreen& screen, PLRecordingsDataModel& store, Send send);

    // The bytes of one read, from the computer at `remoteAddr`.
    void handleRequest(const QByteArray& bytes, const QString& remoteAddr);

    // 0 while none is on offer.
    int passcode() const { return m_passcode; }
    void setPasscode(int passcode);

    bool isSyncing() const override { return !m_syncingAddress.isNull(); }
    QString syncingAddress() const override { return m_syncingAddress; }
    // The control connection of the sync has gone.
    void endSync();

private:
    void auth(const ControlRequest& request);
    void head(const ControlRequest& request, const QString& remoteAddr);
    void requ(const ControlRequest& request);

    SyncControlScreen& m_screen;
    PLRecordingsDataModel& m_store;
    Send m_send;
    int m_passcode = 0;
    int m_wrongPasscodes = 0;
    QString m_syncingAddress;
};
