#pragma once

#include "sync/SyncBrowserPages.h"
#include "sync/WebStaticFiles.h"

class SyncPagesContext;

// The pages for a web browser: the folder list ("/folders"), one folder's recordings ("/folder"
// with "folder_id", the name percent-encoded as UTF-8) and the files of WebData. Every answer is
// HTTP/1.1 with Content-Length as its one header field. A "/folder" without "folder_id", or whose
// escapes do not decode, is answered like a missing file.
class SyncWebPages : public SyncBrowserPages {
public:
    explicit SyncWebPages(SyncPagesContext& context, WebStaticFiles files = WebStaticFiles());

    HttpResponse folders() override;
    HttpResponse folder(const QMap<QString, QString>& parameters) override;
    HttpResponse staticFile(const QString& path) override;

private:
    SyncPagesContext& m_context;
    WebStaticFiles m_files;
};
