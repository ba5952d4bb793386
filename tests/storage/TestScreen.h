#pragma once

#include "platform/MainThread.h"
#include "storage/PLRecordingsDataModel.h"

#include <QObject>
#include <QTest>

#include <gtest/gtest.h>

// Plays the folder contents screen: shows one folder record and collects what the store delivers.
class TestScreen : public QObject, public PLFolderContentsRequester {
public:
    explicit TestScreen(const QVariantMap& folder)
        : m_folder(makeFolderRecord(folder))
    {
    }

    FolderRecord folderDetails() const override { return m_folder; }
    void setFolderContents(const QList<PLRecording>& recordings) override
    {
        EXPECT_TRUE(isMainThread());
        deliveries.append(recordings);
    }
    QObject* requesterObject() override { return this; }

    // Waits until the store has delivered `count` results in all.
    bool waitForDeliveries(qsizetype count)
    {
        return QTest::qWaitFor([&] { return deliveries.size() >= count; }, 20000)
            && deliveries.size() == count;
    }

    // Asks the store and waits for its answer.
    QList<PLRecording> select(PLRecordingsDataModel& store, const QVariantMap& criteria = {})
    {
        const qsizetype before = deliveries.size();
        store.recordingsForSender(this, criteria);
        EXPECT_TRUE(waitForDeliveries(before + 1));
        return deliveries.isEmpty() ? QList<PLRecording>() : deliveries.constLast();
    }

    QList<QList<PLRecording>> deliveries;

private:
    FolderRecord m_folder;
};

inline QVariantMap plainFolder(const QString& name)
{
    return { { "name", name }, { "type", "Standard" } };
}

inline QVariantMap words(const QStringList& list)
{
    return { { "title", list } };
}
