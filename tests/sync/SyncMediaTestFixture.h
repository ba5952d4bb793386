/*
 * Sets up a real HTTP service over a small known library, so that tests can talk to it through
 * sockets and compare exact bytes. SetUp() writes the rows and audio files first, then builds the
 * store, then starts the service on it. The service keeps asking the sync state for the permitted
 * address, so a test changes access by assigning a new text to it. Tests reach the results through
 * the port, the store, the log and the files on disk.
 */
#pragma once

#include "LogCapture.h"
#include "SyncHttpTestFiles.h"
#include "TempHome.h"
#include "TestLibrary.h"
#include "platform/Device.h"
#include "platform/Paths.h"
#include "storage/PLRecordingsDataModel.h"
#include "sync/SyncHttpService.h"
#include "sync/SyncState.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>

// Plays the control protocol: a sync from the address the test sets, or none for a null text.
class TestSyncState : public SyncState {
public:
    // Null, not merely empty, means no sync: QString() ends it, while "" would count as a sync
    // from an empty address.
    bool isSyncing() const override { return !address.isNull(); }
    QString syncingAddress() const override { return address; }

    QString address;
};

// A library of two recordings with audio, and the sync HTTP service on a port the system picks,
// during a sync from 127.0.0.1.
class SyncMediaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("MURMUR_HTTP_PORT", "0");
        walk = library.insert({ .title = QStringLiteral("Walk 'n' talk \u2615"),
            .folder = QStringLiteral("Work"),
            .timestamp = 1700000000.25,
            .latitude = 48.5,
            .longitude = 2.25,
            .audioLength = 12.5 });
        note = library.insert(
            { .title = QStringLiteral("Note"), .folder = QString(), .timestamp = 1700000100 });
        // The creation times are set by SQL after the insert: one with a fraction, and one NULL,
        // which the media record gives as zero.
        library.exec(QStringLiteral("UPDATE recordings SET createdTimestamp = 1600000000.5 WHERE recid = %1")
                         .arg(walk));
        library.exec(
            QStringLiteral("UPDATE recordings SET createdTimestamp = NULL WHERE recid = %1").arg(note));
        walkAudio = pattern(1000);
        noteAudio = pattern(345678);
        writeAudio(walk, walkAudio);
        writeAudio(note, noteAudio);

        store = std::make_unique<PLRecordingsDataModel>();
        sync.address = QStringLiteral("127.0.0.1");
        service = std::make_unique<SyncHttpService>(sync, *store);
        ASSERT_TRUE(service->start());
    }

    void TearDown() override { qunsetenv("MURMUR_HTTP_PORT"); }

    // The size serves as the seed, so the two recordings differ in content as well as in length,
    // and a mix-up of files shows.
    static QByteArray pattern(qsizetype size) { return SyncHttpTestFiles::pattern(size, quint32(size)); }
    static void writeAudio(qint64 recid, const QByteArray& bytes)
    {
        SyncHttpTestFiles::writeAudio(recid, bytes);
    }
    static QByteArray readFile(const QString& path) { return SyncHttpTestFiles::readFile(path); }

    quint16 port() const { return service->port(); }
    QString url(const QString& pathAndQuery) const
    {
        return SyncHttpTestFiles::localUrl(port(), pathAndQuery);
    }
    static QString id(qint64 recid) { return QString::number(recid); }

    TempHome home;
    LogCapture log;
    TestLibrary library;
    qint64 walk = 0;
    qint64 note = 0;
    QByteArray walkAudio;
    QByteArray noteAudio;
    std::unique_ptr<PLRecordingsDataModel> store;
    TestSyncState sync;
    // Declared last and so destroyed first, while the store and the sync state it was given still
    // exist.
    std::unique_ptr<SyncHttpService> service;
};

// This one has neither body nor length; the next one, for paths outside the media endpoints, has
// both.
inline const QByteArray kNotFound = "HTTP/1.1 404 Not Found\r\n\r\n";
inline const QByteArray kNotFoundPage = "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nNot Found";
