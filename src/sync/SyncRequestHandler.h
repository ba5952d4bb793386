#pragma once

#include "platform/HttpRequest.h"
#include "platform/HttpResponse.h"

class PLRecordingsDataModel;
class SyncBrowserPages;
class SyncRequestTarget;
class SyncState;

// Answers every request of the sync screen's HTTP server. The desktop application fetches a
// recording with its metadata from "/get_media" and sends title changes to "/set_media", both
// only during a sync and only from the syncing computer; any browser downloads a recording's
// audio from "/download_media", whole or, to resume a cut download, one range of its bytes. The
// browser pages ("/folders", "/folder", the static files) are
// passed on to the pages when there are any, else answered 404 "Not Found".
class SyncRequestHandler {
public:
    // The sync state is the control protocol's; both must outlive the handler.
    SyncRequestHandler(const SyncState& syncState, PLRecordingsDataModel& store);

    // Not owned; null for none.
    void setBrowserPages(SyncBrowserPages* pages) { m_pages = pages; }

    HttpResponse handleRequest(const HttpRequest& request);

private:
    HttpResponse getMedia(const HttpRequest& request, const SyncRequestTarget& target);
    HttpResponse setMedia(const HttpRequest& request);
    HttpResponse downloadMedia(const HttpRequest& request, const SyncRequestTarget& target);
    HttpResponse page(const SyncRequestTarget& target);
    bool fromSyncingComputer(const HttpRequest& request) const;

    const SyncState& m_syncState;
    PLRecordingsDataModel& m_store;
    SyncBrowserPages* m_pages = nullptr;
};
