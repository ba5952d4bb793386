#pragma once

#include "library/PLLibraryContext.h"
#include "platform/UserDefaults.h"
#include "storage/PLFolderList.h"
#include "storage/PLRecordingsDataModel.h"
#include "ui/AlertView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

#include "TempHome.h"
#include "TestLibrary.h"
#include "ui/Animation.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGeoCoordinate>
#include <QTest>

#include <memory>
#include <optional>

// The application's shared objects for one screen test: the folder list stored in the test's
// defaults, a recordings database with its store, a position that the test sets, and screen
// factories that note what the screens ask for.
class TestContext : public PLLibraryContext {
public:
    PLFolderList& folderList() override { return *folders; }
    PLRecordingsDataModel& recordingsDataModel() override { return *store; }
    QGeoCoordinate currentLocation() const override { return location; }
    void setCurrentFolder(const QString& name) override { currentFolder = name; }
    void setRecordingRecid(const QString& recid) override { recordingRecid = recid; }
    QString allRecordsSearchString() const override { return allRecordsText; }
    void setAllRecordsSearchString(const QString& text) override { allRecordsText = text; }

    ui::ViewController* makeNewRecordingScreen(bool record) override
    {
        if (!hasScreenFactories)
            return nullptr;
        recordFlags.append(record);
        return new ui::ViewController;
    }
    ui::ViewController* makeFolderContentsScreen(const FolderRecord& folder) override
    {
        if (!hasScreenFactories)
            return nullptr;
        openedFolders.append(folder);
        return new ui::ViewController;
    }
    ui::ViewController* makeRecordingDetailScreen(const PLRecording& recording) override
    {
        if (!hasScreenFactories)
            return nullptr;
        openedRecordings.append(recording);
        return new ui::ViewController;
    }

    ui::ViewController* makeSyncScreen() override
    {
        if (!hasScreenFactories)
            return nullptr;
        ++syncScreens;
        return new ui::NavigationController(new ui::ViewController);
    }

    // Loads the folder list from the defaults, as a launch does.
    void load()
    {
        folders = std::make_unique<PLFolderList>();
        store = std::make_unique<PLRecordingsDataModel>();
    }

    std::unique_ptr<PLFolderList> folders;
    std::unique_ptr<PLRecordingsDataModel> store;
    QGeoCoordinate location;
    std::optional<QString> currentFolder;
    std::optional<QString> recordingRecid;
    QString allRecordsText;
    bool hasScreenFactories = true;
    QList<bool> recordFlags;
    QList<FolderRecord> openedFolders;
    QList<PLRecording> openedRecordings;
    int syncScreens = 0;
};

inline QVariantMap folder(const QString& name, const QString& type = QStringLiteral("Standard"))
{
    return { { "name", name }, { "type", type } };
}

// A shown phone window with instant animations, a fresh home folder and its recordings database.
class LibraryScreenTest : public ::testing::Test {
protected:
    LibraryScreenTest()
    {
        ui::Animation::setInstant(true);
        window = std::make_unique<ui::Window>();
        window->makeKeyAndVisible();
    }
    ~LibraryScreenTest() override
    {
        dismissAlerts();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void storeFolders(const QVariantList& records)
    {
        UserDefaults::standardUserDefaults().setObject(records, "folders");
        UserDefaults::standardUserDefaults().synchronize();
    }
    // The records stored under "folders", read back as the next launch reads them.
    static QVariantList storedFolders()
    {
        return UserDefaults::standardUserDefaults().arrayForKey("folders");
    }
    static QStringList storedNames()
    {
        QStringList names;
        for (const QVariant& record : storedFolders())
            names.append(record.toMap().value("name").toString());
        return names;
    }
    // The messages of the alerts showing now.
    static QStringList alertMessages()
    {
        QStringList messages;
        for (ui::AlertView* alert : ui::AlertView::visible())
            messages.append(alert->message());
        return messages;
    }
    static void dismissAlerts()
    {
        for (ui::AlertView* alert : ui::AlertView::visible())
            alert->tapButtonAtIndex(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TempHome home;
    TestLibrary library;
    TestContext context;
    std::unique_ptr<ui::Window> window;
};
