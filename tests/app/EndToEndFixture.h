#pragma once

// The launched application driven through its real screens in a fresh home folder: a tone as the
// microphone, a silent speaker, a replayed position, and a web service that does not answer.
// What the screens leave is read back with the sqlite3 command and the files on disk.

#include "app/ParleyAppDelegate.h"
#include "audio/PLMediaHome.h"
#include "library/KTWTextTableCell.h"
#include "library/PLFolderPicker.h"
#include "library/PLFolderViewController.h"
#include "library/PLNewFolderViewController.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"
#include "recording/PLNewRecordingViewController.h"
#include "ui/AlertView.h"
#include "ui/Animation.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/PickerView.h"
#include "ui/TextField.h"
#include "ui/TouchSimulator.h"

#include "TempHome.h"

#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

inline bool waitFor(const std::function<bool()>& condition, int ms = 15000)
{
    return QTest::qWaitFor(condition, ms);
}

inline QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000))
        return QStringLiteral("(%1 did not finish)").arg(program);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

inline QString sqlite3(const QString& sql)
{
    return run(QStringLiteral("sqlite3"), { Paths::databasePath(), sql });
}

inline qint64 temporarySize()
{
    return QFileInfo(Paths::temporaryRecordingPath()).size();
}

class EndToEndTest : public ::testing::Test {
protected:
    EndToEndTest()
    {
        ui::Animation::setInstant(true);
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        qputenv("MURMUR_AUDIO_INPUT", "tone:440");
        qputenv("MURMUR_AUDIO_OUTPUT", "null");
        qputenv("MURMUR_NMEA", MURMUR_TRACK_NMEA);
        qputenv("MURMUR_SERVICE_URL", "http://127.0.0.1:9"); // nothing answers there
    }
    ~EndToEndTest() override
    {
        for (ui::AlertView* alert : ui::AlertView::visible())
            alert->tapButtonAtIndex(0);
        delegate.reset();
        QLocale::setDefault(QLocale::c());
    }

    // The next start of the program on the same home folder: this run ends, and the new one reads
    // what it left on disk.
    void relaunch()
    {
        delegate.reset();
        UserDefaults::resetStandardUserDefaults();
        delegate = std::make_unique<ParleyAppDelegate>();
        delegate->applicationDidFinishLaunching();
    }

    PLFolderViewController* folderList() const
    {
        return qobject_cast<PLFolderViewController*>(
            delegate->navigationController()->viewControllers().value(0));
    }
    template <typename Screen> Screen* modalScreen() const
    {
        auto* navigation = qobject_cast<ui::NavigationController*>(folderList()->modalViewController());
        return navigation ? qobject_cast<Screen*>(navigation->topViewController()) : nullptr;
    }
    static void answer(int index)
    {
        ASSERT_FALSE(ui::AlertView::visible().isEmpty());
        ui::AlertView::visible().last()->tapButtonAtIndex(index);
    }

    void createFolder(const QString& name, const QString& type, const QString& keywords = {})
    {
        folderList()->addFolder();
        auto* screen = modalScreen<PLNewFolderViewController>();
        ASSERT_TRUE(screen);
        screen->nameCell()->textField()->setText(name);
        const int typeRow = QStringList { "Standard", "Smart Location", "Smart Keyword" }.indexOf(type);
        screen->folderPicker()->pickerView()->selectRow(typeRow, 0, false);
        screen->didSelectRow(screen->folderPicker()->pickerView(), typeRow, 0);
        if (!keywords.isEmpty()) {
            ASSERT_TRUE(screen->radiusCell()->textField()->becomeFirstResponder());
            screen->radiusCell()->textField()->setText(keywords);
        }
        if (type == "Smart Location") {
            // 2 km and 40 m on the radius picker.
            ui::PickerView* radius = screen->radiusPicker()->pickerView();
            radius->selectRow(2, 0, false);
            screen->didSelectRow(radius, 2, 0);
            radius->selectRow(2, 1, false);
            screen->didSelectRow(radius, 2, 1);
        }
        screen->save();
        ASSERT_EQ(folderList()->modalViewController(), nullptr) << (ui::AlertView::visible().isEmpty()
                ? ""
                : ui::AlertView::visible().last()->message().toStdString());
    }

    // A recording of a tone with at least that much audio, saved with a title into no folder
    // (the picker asks only when there are folders).
    void saveRecording(const QString& title, qint64 bytes = 4000)
    {
        folderList()->compose();
        auto* screen = modalScreen<PLNewRecordingViewController>();
        ASSERT_TRUE(screen);
        ui::TouchSimulator::tap(screen->recordButton());
        recordFor(bytes);
        screen->textField()->setText(title);
        screen->done();
        if (screen->isPickerShown()) {
            screen->folderPicker()->pickerView()->selectRow(0, 0, false);
            screen->folderPicker()->doneButton()->trigger();
        }
        ASSERT_EQ(folderList()->modalViewController(), nullptr);
        ASSERT_TRUE(ui::AlertView::visible().isEmpty())
            << ui::AlertView::visible().first()->message().toStdString();
    }

    // Lets the recording under way grow by that much audio.
    static void recordFor(qint64 bytes)
    {
        const qint64 before = temporarySize();
        ASSERT_TRUE(waitFor([&] { return temporarySize() > before + bytes; }));
    }

    TempHome home;
    std::unique_ptr<ParleyAppDelegate> delegate = std::make_unique<ParleyAppDelegate>();
};
