/*
 * Sets up a temporary library and a running HTTP service for the browser page tests. SetUp fills
 * the folder list and the database, then builds the store, the pages and the service in that
 * order, each from the ones before it. Requests reach the pages through the service's handler, and
 * the pages read folders and recordings through TestSyncScreen. Tests change the shared screen,
 * store and library to alter what is served, and compare downloads with the bytes kept in audio.
 */
#pragma once

#include "LogCapture.h"
#include "SyncHttpTestFiles.h"
#include "TempHome.h"
#include "TestLibrary.h"
#include "platform/Paths.h"
#include "storage/PLRecordingsDataModel.h"
#include "sync/SyncHttpService.h"
#include "sync/SyncPagesContext.h"
#include "sync/SyncState.h"
#include "sync/SyncWebPages.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

// Plays the sync screen for the browser pages: the store, the folder list, and no sync under way.
class TestSyncScreen : public SyncState, public SyncPagesContext {
public:
    bool isSyncing() const override { return false; }
    QString syncingAddress() const override { return {}; }
    // Dereferences store, so SetUp has to set it before a request can arrive.
    PLRecordingsDataModel& recordingsDataModel() override { return *store; }
    const FolderList& folderData() const override { return folders; }

    // Not owned; it points to the store held by the fixture.
    PLRecordingsDataModel* store = nullptr;
    FolderList folders;
};

// A library of one folder of each kind, folders whose names need escaping, recordings with audio
// (one whose title carries markup and script), and the sync HTTP service with the browser pages
// on a port the system picks.
class WebPagesTest : public ::testing::Test {
protected:
    // Script that a name or a title would run if it were not escaped: it leaves a trace.
    static QString smuggle(const char* what)
    {
        // Uses single quotes only, so that it fits unchanged inside the double-quoted onerror
        // attribute of the title.
        return QStringLiteral("(window.smuggled=window.smuggled||[]).push('%1')").arg(QLatin1String(what));
    }

    void SetUp() override
    {
        // Has to be set before the service starts; 0 lets the system choose a free port, which
        // port() then reports.
        qputenv("MURMUR_HTTP_PORT", "0");
        const double now = double(QDateTime::currentSecsSinceEpoch());
        markupTitle = QStringLiteral("<img src=x onerror=\"%1\"><b>bold</b> & <script>%2</script>")
                          .arg(smuggle("title"), smuggle("script"));
        // Aimed at a link of the form displayFolder('NAME'). Unescaped it would read
        // displayFolder('x');SCRIPT;(''), where the first part closes the call, the script runs,
        // and the end takes up the quote and bracket left over, so the whole is still valid
        // script.
        scriptFolder = QStringLiteral("x');%1;('").arg(smuggle("name"));
        // The tests expect the folders on the page in this order, and one of them relies on Work
        // being first and Office last.
        screen.folders = {
            folder(QStringLiteral("Work"), QStringLiteral("Standard")),
            folder(kCafe, QStringLiteral("Standard")),
            folder(scriptFolder, QStringLiteral("Standard")),
            folder(kOddFolder, QStringLiteral("Standard")),
            folder(QStringLiteral("Empty"), QStringLiteral("Standard")),
            makeFolderRecord({ { QStringLiteral("name"), QStringLiteral("Calls") },
                { QStringLiteral("type"), QStringLiteral("Smart Keyword") },
                { QStringLiteral("smartfilter"), QStringList { QStringLiteral("call") } } }),
            makeFolderRecord({ { QStringLiteral("name"), QStringLiteral("Office") },
                { QStringLiteral("type"), QStringLiteral("Smart Location") },
                { QStringLiteral("smartfilter"),
                    QStringList {
                        QStringLiteral("100"), QStringLiteral("2.25"), QStringLiteral("48.5") } } }),
        };
        // Each recording has its own age, which makes newest first an unambiguous order. This one
        // is large so that a transfer can be cut in the middle.
        meeting = add({ .title = QStringLiteral("Meeting call"),
                          .folder = QStringLiteral("Work"),
                          .timestamp = now - 60,
                          .audioLength = 247.8 },
            3'000'000);
        markup = add({ .title = markupTitle,
                         .folder = QStringLiteral("Work"),
                         .timestamp = now - 120,
                         .audioLength = 12 },
            1000);
        cafe = add({ .title = QStringLiteral("Crème brûlée ☕"),
                       .folder = kCafe,
                       .timestamp = now - 3 * 86400,
                       .audioLength = 3601 },
            777);
        odd = add({ .title = QStringLiteral("Odd one"), .folder = kOddFolder, .timestamp = now - 180 }, 10);
        scripted
            = add({ .title = QStringLiteral("Named"), .folder = scriptFolder, .timestamp = now - 240 }, 10);
        // A null folder name: the recording belongs to none of the folders above.
        loose = add({ .title = QStringLiteral("Loose"), .folder = QString(), .timestamp = now - 300 }, 10);

        store = std::make_unique<PLRecordingsDataModel>();
        // Copies the list at each call, so a change a test makes to screen.folders later on is
        // seen by the store.
        store->setFolderSource([this] { return screen.folders; });
        screen.store = store.get();
        pages = std::make_unique<SyncWebPages>(screen);
        service = std::make_unique<SyncHttpService>(screen, *store);
        // The handler is given a plain pointer, so pages has to stay alive while the service
        // answers.
        service->handler().setBrowserPages(pages.get());
        ASSERT_TRUE(service->start());
    }

    // The variable belongs to the whole process and would otherwise carry over into later tests.
    void TearDown() override { qunsetenv("MURMUR_HTTP_PORT"); }

    static FolderRecord folder(const QString& name, const QString& type)
    {
        return makeFolderRecord({ { QStringLiteral("name"), name }, { QStringLiteral("type"), type } });
    }

    // Inserts the row and gives it an audio file of `size` bytes of its own.
    qint64 add(const TestLibrary::Row& row, qsizetype size)
    {
        const qint64 recid = library.insert(row);
        // The id goes into the pattern, so files of equal size can still be told apart; the copy
        // in audio is what downloads are compared with.
        audio[recid] = SyncHttpTestFiles::pattern(size, quint32(recid));
        SyncHttpTestFiles::writeAudio(recid, audio[recid]);
        return recid;
    }

    static QByteArray readFile(const QString& path) { return SyncHttpTestFiles::readFile(path); }

    quint16 port() const { return service->port(); }
    QString url(const QString& pathAndQuery) const
    {
        return SyncHttpTestFiles::localUrl(port(), pathAndQuery);
    }
    static QString id(qint64 recid) { return QString::number(recid); }

    // Holds an apostrophe and letters outside ASCII, so it needs script, HTML and percent
    // escaping; kOddFolder adds a double quote, an ampersand, a tag and a percent sign.
    inline static const QString kCafe = QStringLiteral("Zoë's Café");
    inline static const QString kOddFolder = QStringLiteral("Quote \" & <tag> 100%");

    // Members are destroyed from the last to the first: the service goes before the pages, screen
    // and store it works with, and the temporary home goes last. Keep this order when adding
    // members.
    TempHome home;
    LogCapture log;
    TestLibrary library;
    QString markupTitle;
    QString scriptFolder;
    qint64 meeting = 0, markup = 0, cafe = 0, odd = 0, scripted = 0, loose = 0;
    QMap<qint64, QByteArray> audio;
    std::unique_ptr<PLRecordingsDataModel> store;
    TestSyncScreen screen;
    std::unique_ptr<SyncWebPages> pages;
    std::unique_ptr<SyncHttpService> service;
};
