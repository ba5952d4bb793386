/*
 * Ties the sync services to the screen. The constructor builds the control protocol, the browser
 * pages and the HTTP server, then starts the listeners and tells the root list which port browsers
 * can use. Control commands come back through the SyncControlScreen overrides, which change the
 * navigation stack, the bar or the root list, while the pages get their folders and recordings
 * through the SyncPagesContext overrides.
 */
#include "sync/KTWSyncNavigationController.h"

#include "platform/NetService.h"
#include "storage/PLFolderList.h"
#include "sync/KTWSyncAddLibraryController.h"
#include "sync/PLSyncContext.h"
#include "sync/PLSyncViewController.h"
#include "sync/SyncControlProtocol.h"
#include "sync/SyncHttpService.h"
#include "sync/SyncWebPages.h"
#include "ui/AlertView.h"
#include "ui/NavigationBar.h"
#include "ui/UserInteraction.h"

// The HTTP service takes the protocol's sync state, so the protocol has to be built before it; the
// member order in the class ensures that.
KTWSyncNavigationController::KTWSyncNavigationController(
    PLSyncViewController* root, PLSyncContext& context, QObject* parent)
    : ui::NavigationController(root, parent)
    , m_context(context)
    , m_root(root)
    , m_protocol(std::make_unique<SyncControlProtocol>(*this, context.recordingsDataModel()))
    , m_pages(std::make_unique<SyncWebPages>(static_cast<SyncPagesContext&>(*this)))
    , m_http(std::make_unique<SyncHttpService>(m_protocol->syncState(), context.recordingsDataModel()))
{
    // Set before the server starts, so the first request already finds the pages. The handler gets
    // a plain pointer, and this object keeps ownership.
    m_http->handler().setBrowserPages(m_pages.get());
    m_protocol->start();
    startHttpServer();
    if (m_root)
        m_root->setBrowserPort(httpPort());
}

KTWSyncNavigationController::~KTWSyncNavigationController()
{
    // The control streams, the publication and the listener go first, then the HTTP server with
    // its publication and every connection still open on it.
    m_protocol.reset();
    m_httpPublication.reset();
    // The pages are not reset here: they go with the remaining members, after the server that
    // points to them.
    m_http.reset();
}

void KTWSyncNavigationController::startHttpServer()
{
    // On failure the publication stays null and httpPort() gives 0, while the control protocol
    // keeps running.
    if (!m_http->start())
        return;
    // Published after the start because the port is taken from the running server.
    m_httpPublication
        = std::make_unique<NetService>(QString(), QString::fromLatin1(SyncHttpService::kServiceType),
            QString::fromLatin1(SyncHttpService::kServiceName), m_http->port());
    m_httpPublication->publish();
}

int KTWSyncNavigationController::passcode() const
{
    return m_protocol->passcode();
}

void KTWSyncNavigationController::setPasscode(int passcode)
{
    m_protocol->setPasscode(passcode);
}

quint16 KTWSyncNavigationController::httpPort() const
{
    return m_http && m_http->isListening() ? m_http->port() : 0;
}

void KTWSyncNavigationController::popToRootViewController()
{
    ui::NavigationController::popToRootViewController(true);
    // A computer paired while the list was already on top shows too, not only after a pop.
    if (m_root && topViewController() == m_root)
        m_root->reloadComputers();
}

void KTWSyncNavigationController::setNavigationBarUserInteractionEnabled(bool enabled)
{
    ui::UserInteraction::setEnabled(navigationBar(), enabled);
}

// HEAD passes the computer's identifier when a sync begins; REQU and a lost control connection
// pass a null string to clear it.
void KTWSyncNavigationController::setSyncingUUID(const QString& uuid)
{
    if (m_root)
        m_root->setSyncingUUID(uuid);
}

void KTWSyncNavigationController::showAlert(const QString& title)
{
    (new ui::AlertView(title, QString::fromLatin1(kSyncAlertMessage), nullptr, QStringLiteral("OK")))->show();
}

const FolderList& KTWSyncNavigationController::folderData() const
{
    return m_context.folderList().folderData();
}

PLRecordingsDataModel& KTWSyncNavigationController::recordingsDataModel()
{
    return m_context.recordingsDataModel();
}

// ControlCommands has already set its passcode to 0 when it calls this, so only the display is
// left to update. If the pairing screen is not on top, the cast gives null and nothing is shown.
void KTWSyncNavigationController::passcodeWithdrawn()
{
    if (auto* pairing = qobject_cast<KTWSyncAddLibraryController*>(topViewController()))
        pairing->showPasscodeWithdrawn();
}
