#pragma once

#include "sync/SyncControlScreen.h"
#include "sync/SyncPagesContext.h"
#include "ui/NavigationController.h"

#include <QPointer>

#include <memory>

class NetService;
class PLSyncContext;
class PLSyncViewController;
class SyncControlProtocol;
class SyncHttpService;
class SyncWebPages;

// The sync screen: a navigation stack with the computers list at its root, shown modally. While
// it exists it owns the control listener with its publication, the control connection, and the
// HTTP server with its own publication and the browser pages; closing the screen destroys them
// all. During a sync its navigation bar takes no touches, so the screen cannot be left until the
// sync ends.
class KTWSyncNavigationController : public ui::NavigationController,
                                    public SyncControlScreen,
                                    private SyncPagesContext {
    Q_OBJECT
public:
    // Starts the listener and publishes it, then starts the HTTP server and publishes that; a
    // failure of either is alerted or logged and the rest goes on.
    KTWSyncNavigationController(
        PLSyncViewController* root, PLSyncContext& context, QObject* parent = nullptr);
    ~KTWSyncNavigationController() override;

    // The pairing passcode on offer (1 to 9999), 0 while none is.
    int passcode() const;
    void setPasscode(int passcode);

    const SyncControlProtocol& protocol() const { return *m_protocol; }
    // The port the HTTP server really listens on, 0 when it does not.
    quint16 httpPort() const;
    // The HTTP server's DNS-SD publication; null when the server did not start.
    const NetService* httpPublication() const { return m_httpPublication.get(); }

    // SyncControlScreen
    void popToRootViewController() override;
    void setNavigationBarUserInteractionEnabled(bool enabled) override;
    void setSyncingUUID(const QString& uuid) override;
    void showAlert(const QString& title) override;
    void passcodeWithdrawn() override;

private:
    // SyncPagesContext
    const FolderList& folderData() const override;
    PLRecordingsDataModel& recordingsDataModel() override;

    void startHttpServer();

    PLSyncContext& m_context;
    QPointer<PLSyncViewController> m_root;
    std::unique_ptr<SyncControlProtocol> m_protocol;
    std::unique_ptr<SyncWebPages> m_pages;
    std::unique_ptr<SyncHttpService> m_http;
    std::unique_ptr<NetService> m_httpPublication;
};
