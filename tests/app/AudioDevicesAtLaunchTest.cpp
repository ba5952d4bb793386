// Qt makes its list of audio devices, and its sound-server connection behind it, as objects of the
// thread that first asks for them, and keeps them there. A recording's input queue asks on a
// thread that ends with the recording, so the launch must ask first, on the main thread. This
// binary is a process of its own because the list is made once per process.

#include "app/ParleyAppDelegate.h"
#include "audio/PLMediaHome.h"
#include "platform/Paths.h"
#include "ui/AlertView.h"

#include "TempHome.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

// Qt's table of hooks for debugging tools: slot 3 is called for every QObject made, slot 4 for
// every QObject destroyed (QHooks::AddQObject, QHooks::RemoveQObject).
extern quintptr Q_CORE_EXPORT qtHookData[];

namespace {

constexpr int kHookDataSize = 1;
constexpr int kAddQObject = 3;
constexpr int kRemoveQObject = 4;

// Every living QObject, with the order in which it was made. Never destroyed: the hooks may run
// while the process ends.
QMutex& objectsMutex()
{
    static auto* mutex = new QMutex;
    return *mutex;
}
QHash<QObject*, quint64>& objects()
{
    static auto* made = new QHash<QObject*, quint64>;
    return *made;
}
void objectAdded(QObject* object)
{
    static quint64 serial = 0;
    QMutexLocker lock(&objectsMutex());
    objects().insert(object, ++serial);
}
void objectRemoved(QObject* object)
{
    QMutexLocker lock(&objectsMutex());
    objects().remove(object);
}

// Qt's PulseAudio backend makes a sound-server engine for its device list and, when a stream
// first starts, another for its streams. The device list is always asked first (a stream needs
// a device), so its engine is the first one made. Null while there is none.
QObject* deviceListEngine()
{
    QObject* first = nullptr;
    quint64 firstSerial = 0;
    QMutexLocker lock(&objectsMutex());
    for (auto it = objects().cbegin(); it != objects().cend(); ++it) {
        if (qstrcmp(it.key()->metaObject()->className(), "QPulseAudioEngine") == 0
            && (!first || it.value() < firstSerial)) {
            first = it.key();
            firstSerial = it.value();
        }
    }
    return first;
}

class WatchedObjects {
public:
    WatchedObjects()
    {
        qtHookData[kAddQObject] = reinterpret_cast<quintptr>(&objectAdded);
        qtHookData[kRemoveQObject] = reinterpret_cast<quintptr>(&objectRemoved);
    }
    ~WatchedObjects()
    {
        qtHookData[kAddQObject] = 0;
        qtHookData[kRemoveQObject] = 0;
    }
};

TEST(AudioDevicesAtLaunch, QtsDeviceListBelongsToTheMainThread)
{
    ASSERT_GT(qtHookData[kHookDataSize], quintptr(kRemoveQObject));
    TempHome home;
    qunsetenv("MURMUR_AUDIO_INPUT"); // the desktop's microphone
    qputenv("MURMUR_AUDIO_OUTPUT", "null");
    qputenv("MURMUR_LOCATION", "off");
    qputenv("MURMUR_SERVICE_URL", "http://127.0.0.1:9");
    WatchedObjects watch;
    {
        ParleyAppDelegate delegate;
        delegate.applicationDidFinishLaunching();
        // A recording: its input thread asks for the devices, and ends with it.
        delegate.mediaPlayer()->startRecording(Paths::temporaryRecordingPath());
        EXPECT_TRUE(QTest::qWaitFor([] { return deviceListEngine() != nullptr; }, 10000));
        delegate.mediaPlayer()->stopRecording();
        for (ui::AlertView* alert : ui::AlertView::visible())
            alert->tapButtonAtIndex(0);
    }
    QObject* engine = deviceListEngine();
    ASSERT_TRUE(engine) << "Qt's audio backend made no engine to look at";
    EXPECT_EQ(engine->thread(), QCoreApplication::instance()->thread());
}

} // namespace
