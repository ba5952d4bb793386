#pragma once

#include "platform/UserDefaults.h"
#include "platform/VCardAddressBook.h"
#include "sharing/BackendModel.h"
#include "sharing/PLEmailViewController.h"
#include "sharing/PLSharingContext.h"
#include "storage/PLRecordingsDataModel.h"
#include "ui/AlertView.h"
#include "ui/Animation.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include "ContactsFixture.h"
#include "ServicePeer.h"
#include "TempHome.h"
#include "TestLibrary.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

// What the e-mail screen gets from the application in a test: clients of the test service, the
// test's defaults, and an address book the test chooses (the awkward fixture unless told).
class TestSharingContext : public PLSharingContext {
public:
    std::unique_ptr<BackendModel> makeBackendModel() override
    {
        return std::make_unique<BackendModel>(endpoint);
    }
    UserDefaults& userDefaults() override { return UserDefaults::standardUserDefaults(); }
    std::shared_ptr<const AddressBook> addressBook() override { return book; }

    QUrl endpoint;
    std::shared_ptr<const AddressBook> book = std::make_shared<VCardAddressBook>(awkwardContactsPath());
};

// A shown phone window, the test service, and a stored recording with its audio; present()
// opens the e-mail screen for it over a plain root screen, as the detail screen does.
class EmailScreenTest : public ::testing::Test {
protected:
    static inline const QByteArray kAudio = QByteArray("FORM\0\0\0\x10"
                                                       "AIFCima4\r\n--0194784892923abc\r\n\xff",
        30);

    EmailScreenTest()
    {
        ui::Animation::setInstant(true);
        EXPECT_TRUE(peer.listen());
        context.endpoint = peer.url();
        TestLibrary::Row row;
        row.title = QStringLiteral("Caf\u00e9 notes");
        const qint64 recid = library.insert(row);
        QFile audio(TestLibrary::audioPath(recid));
        EXPECT_TRUE(audio.open(QIODevice::WriteOnly));
        audio.write(kAudio);
        audio.close();
        recording = PLRecordingsDataModel().recordingForRecid(QString::number(recid));
        window = std::make_unique<ui::Window>();
        root = new ui::ViewController(window.get());
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }
    ~EmailScreenTest() override
    {
        for (ui::AlertView* alert : ui::AlertView::visible())
            alert->tapButtonAtIndex(0);
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    PLEmailViewController* present()
    {
        screen = new PLEmailViewController(recording, context);
        root->presentModalViewController(new ui::NavigationController(screen), true);
        return screen;
    }
    bool isOpen() const { return root->modalViewController() != nullptr; }
    static QStringList alertMessages()
    {
        QStringList messages;
        for (ui::AlertView* alert : ui::AlertView::visible())
            messages.append(alert->message());
        return messages;
    }

    TempHome home;
    TestLibrary library;
    ServicePeer peer;
    TestSharingContext context;
    PLRecording recording;
    std::unique_ptr<ui::Window> window;
    ui::ViewController* root = nullptr;
    PLEmailViewController* screen = nullptr;
};
