/*
 * Checks how a request's URL is split into path, query, endpoint and parameters, first on the
 * parsing class alone and then through a running service. The table tests pass texts straight to
 * the parser and compare its parts. The last test hands a set of fake pages to the service's
 * handler, which shows where a parsed target ends up: page paths reach the fake, media paths do
 * not.
 */
#include "sync/SyncRequestTarget.h"
#include "SyncMediaTestFixture.h"
#include "sync/SyncBrowserPages.h"

#include "HttpTestClient.h"

#include <gtest/gtest.h>

namespace {

using Endpoint = SyncRequestTarget::Endpoint;

TEST(SyncRequestTarget, TakesTheUrlApartAtItsFirstTwoQuestionMarks)
{
    struct Case {
        QByteArray url;
        QString path;
        QString query;
        Endpoint endpoint;
    };
    // The endpoint is found whatever the case, but the path keeps its spelling. Text after a
    // second "?" is dropped, so "?a=1?b=2?c=3" leaves "a=1". A full URL is not taken apart and
    // counts as a static file.
    const QList<Case> cases {
        { "/get_media?device_recid=7", "/get_media", "device_recid=7", Endpoint::GetMedia },
        { "/Set_Media", "/Set_Media", QString(), Endpoint::SetMedia },
        { "/DOWNLOAD_MEDIA?a=1?b=2?c=3", "/DOWNLOAD_MEDIA", "a=1", Endpoint::DownloadMedia },
        { "/folders?", "/folders", "", Endpoint::Folders },
        { "/folder?folder_id=Today%27s", "/folder", "folder_id=Today%27s", Endpoint::Folder },
        { "/folder/", "/folder/", QString(), Endpoint::StaticFile },
        { "/get_media.html", "/get_media.html", QString(), Endpoint::StaticFile },
        { "http://host:8080/get_media", "http://host:8080/get_media", QString(), Endpoint::StaticFile },
        { "/", "/", QString(), Endpoint::StaticFile },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        const SyncRequestTarget target(c.url);
        EXPECT_EQ(target.path(), c.path);
        EXPECT_EQ(target.query(), c.query);
        // QString treats null and empty as equal, so this check is what separates "/folders?"
        // (empty query) from "/folder/" (none).
        EXPECT_EQ(target.query().isNull(), c.query.isNull());
        EXPECT_EQ(target.endpoint(), c.endpoint);
    }
}

TEST(SyncRequestTarget, ParametersAreTheTextsAroundTheFirstTwoEqualSigns)
{
    using Map = QMap<QString, QString>;
    struct Case {
        QString query;
        Map parameters;
    };
    // A later value replaces an earlier one of the same name. "a=1=2" gives "1", a part without
    // "=" such as "b" is dropped, and an empty name is kept as a key. "%20+" stays as it is, since
    // nothing is decoded.
    const QList<Case> cases {
        { QString(), {} },
        { "device_recid=12&device_recid=13", { { "device_recid", "13" } } },
        { "a=1=2&b", { { "a", "1" } } },
        { "a=&=x&&c=%20+", { { "a", "" }, { "", "x" }, { "c", "%20+" } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        EXPECT_EQ(SyncRequestTarget::parseURLParameters(c.query), c.parameters);
    }
}

// Stands in for the browser pages of a later build.
class TestPages : public SyncBrowserPages {
public:
    HttpResponse folders() override { return answer("folders"); }
    HttpResponse folder(const QMap<QString, QString>& parameters) override
    {
        return answer("folder " + parameters.value("folder_id").toUtf8());
    }
    HttpResponse staticFile(const QString& path) override { return answer("file " + path.toUtf8()); }

    // Echoes which page was asked for and with what, so the test can read the routing from the
    // body.
    static HttpResponse answer(const QByteArray& text)
    {
        HttpResponse response(200, "HTTP/1.1");
        response.setHeader("Content-Length", QByteArray::number(text.size()));
        response.setBody(text);
        return response;
    }
};

TEST_F(SyncMediaTest, ThePagesPathsGoToTheBrowserPagesWhenThereAreAny)
{
    TestPages pages;
    service->handler().setBrowserPages(&pages);
    // Four requests go out in one write on one connection, and the answers must come back in the
    // same order. The last one is a media path and gets the bare 404 instead of a page.
    const QByteArray received = HttpTestClient::exchange(port(),
        "GET /FOLDERS HTTP/1.1\r\n\r\nGET /folder?folder_id=Caf%C3%A9 HTTP/1.1\r\n\r\n"
        "GET /Index.HTML?x HTTP/1.1\r\n\r\nGET /download_media?device_recid=999 HTTP/1.1\r\n\r\n");
    // The length of 16 is "folder " (7) plus "Caf%C3%A9" (9), which shows that the id arrives
    // still encoded.
    EXPECT_EQ(received,
        "HTTP/1.1 200 OK\r\nContent-Length: 7\r\n\r\nfolders"
        "HTTP/1.1 200 OK\r\nContent-Length: 16\r\n\r\nfolder Caf%C3%A9"
        "HTTP/1.1 200 OK\r\nContent-Length: 16\r\n\r\nfile /Index.HTML"
            + kNotFound);
}

} // namespace
