#include "sync/ControlCommands.h"

#include "platform/Device.h"
#include "platform/Log.h"
#include "storage/PLRecordingsDataModel.h"
#include "sync/ControlRequest.h"
#include "sync/RecordingListing.h"
#include "sync/SyncControlScreen.h"
#include "sync/SyncLibraries.h"

ControlCommands::ControlCommands(SyncControlScreen& screen, PLRecordingsDataModel& store, Send send)
    : m_screen(screen)
    , m_store(store)
    , m_send(std::move(send))
{
}

void ControlCommands::setPasscode(int passcode)
{
    m_passcode = passcode;
    m_wrongPasscodes = 0;
}

void ControlCommands::handleRequest(const QByteArray& bytes, const QString& remoteAddr)
{
    // No length prefix and no terminator: whatever one read gave is one request.
    const std::optional<ControlRequest> request = ControlRequest::decode(bytes);
    if (!request)
        return;
    Log::write("Req: %@", request->loggedText());
    const QString command = request->command();
    if (command == "AUTH")
        auth(*request);
    else if (command == "HEAD")
        head(*request, remoteAddr);
    else if (command == "REQU")
        requ(*request);
}

void ControlCommands::auth(const ControlRequest& request)
{
    // "AUTH:" passcode ":" computer identifier ":" computer name; a name cannot hold a ":".
    const QString passcode = request.field(1);
    const QString uuid = request.field(2);
    const QString name = request.field(3);
    Log::write("Passcode = %@", request.loggedField(1));
    // Field 3 is a passcode too when a shorter AUTH ran into another one.
    Log::write("Library ID = %@", request.loggedField(3));
    // "0042" and "42" both match 42.
    const bool valid = request.fieldCount() >= 4 && m_passcode != 0
        && ControlRequest::leadingInteger(passcode) == m_passcode;
    if (!valid) {
        m_send("NOK:AUTH:speakerbox:");
        // Four digits fall to guessing quickly unless the guesses are few.
        if (m_passcode != 0 && ++m_wrongPasscodes >= kMaxWrongPasscodes) {
            m_passcode = 0;
            m_screen.passcodeWithdrawn();
        }
        return;
    }
    Log::write("Passcode valid!");
    // The text as sent, which HEAD and REQU must repeat exactly.
    SyncLibraries::pair(uuid, name, passcode);
    m_send("AOK:AUTH:speakerbox:" + Device::uniqueIdentifier().toUtf8());
    m_screen.popToRootViewController();
}

void ControlCommands::head(const ControlRequest& request, const QString& remoteAddr)
{
    // "HEAD:" passcode ":" computer identifier
    const QString uuid = request.field(2);
    if (request.fieldCount() < 3 || !SyncLibraries::accepts(uuid, request.field(1))) {
        m_send("NOK:HEAD:speakerbox:" + Device::uniqueIdentifier().toUtf8() + ":Invalid Passcode");
        return;
    }
    Log::write("Passcode valid!");
    m_syncingAddress = remoteAddr;
    m_screen.setNavigationBarUserInteractionEnabled(false);
    m_screen.setSyncingUUID(uuid);
    m_send("AOK:HEAD:speakerbox:" + RecordingListing::format(m_store.recordingList()));
}

void ControlCommands::requ(const ControlRequest& request)
{
    // "REQU:" passcode ":" computer identifier
    if (request.fieldCount() < 3 || !SyncLibraries::accepts(request.field(2), request.field(1))) {
        m_send("NOK:REQU:speakerbox:");
        return;
    }
    Log::write("Passcode valid!");
    m_screen.setSyncingUUID(QString());
    m_syncingAddress = QString();
    m_screen.setNavigationBarUserInteractionEnabled(true);
    m_send("AOK:REQU:speakerbox:");
}

void ControlCommands::endSync()
{
    if (!isSyncing())
        return;
    m_syncingAddress = QString();
    m_screen.setSyncingUUID(QString());
    m_screen.setNavigationBarUserInteractionEnabled(true);
}
