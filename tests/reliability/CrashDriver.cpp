// The application, launched as main.cpp launches it, then driven without end through the changes
// a person and a syncing computer make: recordings made on the new-recording screen and saved
// into folders (some left recording), renamed, moved and deleted through the store, folders made,
// renamed and deleted with their contents, and titles sent by "/set_media" over a real socket to
// the sync HTTP service. crash_harness kills it at a random moment. Each step is announced on
// standard output before it starts, as "kind: detail" ("ready:" once the launch is done), so that
// the harness can aim a kill at a kind of step and tell what a kill interrupted.

#include "app/ParleyAppDelegate.h"
#include "library/PLFolderPicker.h"
#include "library/PLFolderViewController.h"
#include "platform/Paths.h"
#include "recording/PLNewRecordingViewController.h"
#include "storage/PLFolderList.h"
#include "storage/PLRecordingsDataModel.h"
#include "sync/RecordingListing.h"
#include "sync/SyncHttpService.h"
#include "sync/SyncState.h"
#include "ui/AlertView.h"
#include "ui/Animation.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/PickerView.h"
#include "ui/TextField.h"
#include "ui/TouchSimulator.h"

#include "HttpTestClient.h"

#include <QApplication>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QTest>

#include <unistd.h>

namespace {

// A computer syncing from loopback, so that "/set_media" is answered.
class LoopbackSync : public SyncState {
public:
    bool isSyncing() const override { return true; }
    QString syncingAddress() const override { return QStringLiteral("127.0.0.1"); }
};

// Straight to the pipe: a kill must not swallow a line still in a buffer.
void announce(const QString& line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, bytes.constData(), size_t(bytes.size()));
}

void dismissAlerts()
{
    // Button 0 is the cancel button where an alert has one: the launch notices and the save errors.
    for (ui::AlertView* alert : ui::AlertView::visible())
        alert->tapButtonAtIndex(0);
}

class Driver {
public:
    // Every other step is of the kind `favoured` names (as announced), when it names one.
    Driver(ParleyAppDelegate& app, quint32 seed, const QString& favoured)
        : m_app(app)
        , m_random(seed)
        , m_seed(seed)
        , m_favoured(favoured)
    {
    }

    bool startSync()
    {
        m_sync = std::make_unique<SyncHttpService>(m_loopback, store());
        return m_sync->start();
    }

    // Lets the event loop run a little between steps, as a person's pace would.
    void pause() { QTest::qWait(int(m_random.bounded(30))); }

    void step()
    {
        dismissAlerts();
        const int recordings = store().count();
        const int roll = int(m_random.bounded(100));
        if (!m_favoured.isEmpty() && roll % 2 == 0 && recordings >= 3 && plainFolders().size() >= 2) {
            const auto favoured = m_steps.constFind(m_favoured);
            if (favoured != m_steps.cend()) {
                (this->*favoured.value())();
                return;
            }
        }
        // Every kind comes often; deletions come more often as the library grows, so it stays small
        // enough to be checked whole after every kill.
        if (plainFolders().size() < 2 || roll < 5)
            makeFolder();
        else if (roll < 40 || recordings < 3)
            record(roll < 12);
        else if (roll < 52)
            renameRecording();
        else if (roll < 64)
            moveRecording();
        else if (roll < 70 || (recordings > 14 && roll < 80))
            deleteRecording();
        else if (roll < 78)
            renameFolder();
        else if (roll < 84 || recordings > 20)
            deleteFolderWithContents();
        else
            setMedia();
    }

private:
    PLRecordingsDataModel& store() const { return *m_app.recordingsDataModel(); }
    PLFolderList& folders() const { return *m_app.folderList(); }
    PLFolderViewController* folderList() const
    {
        return qobject_cast<PLFolderViewController*>(
            m_app.navigationController()->viewControllers().value(0));
    }
    QList<int> plainFolders() const
    {
        QList<int> positions;
        for (int i = 0; i < folders().count(); ++i) {
            if (PLFolderList::isPlain(*folders().folderData().at(i)))
                positions.append(i);
        }
        return positions;
    }
    QString name(const char* kind)
    {
        return QStringLiteral("%1 %2-%3").arg(QLatin1String(kind)).arg(m_seed).arg(++m_names);
    }
    PLRecording anyRecording()
    {
        const QList<PLRecording> all = store().recordingList();
        return all.isEmpty() ? PLRecording() : all.at(int(m_random.bounded(int(all.size()))));
    }

    void recordAndSave() { record(false); }

    void makeFolder()
    {
        const QString folder = name("Folder");
        announce("create folder: " + folder);
        folders().create(folder, kFolderTypeStandard, {}, {}, {});
    }

    // Records until the temporary file has grown by a random amount, then saves into a random
    // folder; a long one is left recording, for the kill to find it so.
    void record(bool long_)
    {
        folderList()->compose();
        auto* navigation = qobject_cast<ui::NavigationController*>(folderList()->modalViewController());
        auto* screen = navigation
            ? qobject_cast<PLNewRecordingViewController*>(navigation->topViewController())
            : nullptr;
        if (!screen) {
            announce("no new-recording screen:");
            return;
        }
        announce("record:");
        ui::TouchSimulator::tap(screen->recordButton());
        const QString temporary = Paths::temporaryRecordingPath();
        const qint64 target = long_ ? 10'000'000 : 1000 + qint64(m_random.bounded(20000));
        // The long one ends by the time limit, unless the kill comes first.
        [[maybe_unused]] const bool grown
            = QTest::qWaitFor([&] { return QFileInfo(temporary).size() > target; }, long_ ? 5000 : 4000);
        const QString title = name("Take");
        screen->textField()->setText(title);
        announce("save: " + title);
        screen->done();
        if (screen->isPickerShown()) {
            ui::PickerView* picker = screen->folderPicker()->pickerView();
            const int rows = screen->pickerFolders().size();
            picker->selectRow(int(m_random.bounded(rows + 1)), 0, false); // row 0 is no folder
            screen->folderPicker()->doneButton()->trigger();
        }
        announce("saved: " + title);
        dismissAlerts();
    }

    void renameRecording()
    {
        const PLRecording recording = anyRecording();
        if (recording.isNull())
            return;
        announce("rename recording: " + recording.recid());
        store().renameRecordingTo(name("Renamed"), recording.recid());
    }

    void moveRecording()
    {
        const PLRecording recording = anyRecording();
        const QList<int> plain = plainFolders();
        if (recording.isNull())
            return;
        const int pick = int(m_random.bounded(int(plain.size()) + 1));
        const QString folder = pick == plain.size()
            ? QString()
            : folders().folderData().at(plain.at(pick))->value("name").toString();
        announce("move recording: " + recording.recid());
        store().moveRecording(recording, folder);
    }

    void deleteRecording()
    {
        const PLRecording recording = anyRecording();
        if (recording.isNull())
            return;
        announce("delete recording: " + recording.recid());
        store().removeRecording(recording);
    }

    void renameFolder()
    {
        const QList<int> plain = plainFolders();
        if (plain.isEmpty())
            return;
        const QString old = folders()
                                .folderData()
                                .at(plain.at(int(m_random.bounded(int(plain.size())))))
                                ->value("name")
                                .toString();
        announce("rename folder: " + old);
        folders().rename(old, name("Folder"), store());
    }

    void deleteFolderWithContents()
    {
        const QList<int> plain = plainFolders();
        if (plain.isEmpty())
            return;
        const int position = plain.at(int(m_random.bounded(int(plain.size()))));
        announce("delete folder: " + folders().folderData().at(position)->value("name").toString());
        folders().answerDelete(position, PLFolderList::FolderAndContents, store());
    }

    // The body a computer sends: recid, title, four fields it leaves empty, the creation time it
    // was given, its own modification time, an empty field and the token to echo.
    void setMedia()
    {
        const PLRecording recording = anyRecording();
        if (recording.isNull() || !m_sync)
            return;
        const RecordingListing::Times times = RecordingListing::storedTimes(recording);
        const QByteArray rs("\x1e");
        const QByteArray body = recording.recid().toUtf8() + rs + name("Synced").toUtf8() + rs + rs + rs + rs
            + QByteArray::number(times.createdTimestamp, 'f', 6) + rs
            + QByteArray::number(QDateTime::currentMSecsSinceEpoch() / 1000.0, 'f', 6) + rs + rs + "t";
        const QByteArray request = "POST /set_media HTTP/1.0\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        announce("set_media: " + recording.recid());
        const QByteArray answer = HttpTestClient::exchange(m_sync->port(), request);
        announce(answer.endsWith("\nOK:t") ? "set_media answered: OK" : "set_media answered: not OK");
    }

    ParleyAppDelegate& m_app;
    QRandomGenerator m_random;
    quint32 m_seed;
    QString m_favoured;
    const QHash<QString, void (Driver::*)()> m_steps {
        { QStringLiteral("record"), &Driver::recordAndSave },
        { QStringLiteral("save"), &Driver::recordAndSave },
        { QStringLiteral("rename recording"), &Driver::renameRecording },
        { QStringLiteral("move recording"), &Driver::moveRecording },
        { QStringLiteral("delete recording"), &Driver::deleteRecording },
        { QStringLiteral("create folder"), &Driver::makeFolder },
        { QStringLiteral("rename folder"), &Driver::renameFolder },
        { QStringLiteral("delete folder"), &Driver::deleteFolderWithContents },
        { QStringLiteral("set_media"), &Driver::setMedia },
    };
    int m_names = 0;
    LoopbackSync m_loopback;
    std::unique_ptr<SyncHttpService> m_sync;
};

} // namespace

// crash_driver --home DIR --seed N [--favour KIND]
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Murmur"));
    Paths::configure(QCoreApplication::arguments());
    const QStringList arguments = QCoreApplication::arguments();
    const int seedAt = int(arguments.indexOf(QStringLiteral("--seed")));
    const quint32 seed = seedAt > 0 ? arguments.value(seedAt + 1).toUInt() : 1;
    ui::Animation::setInstant(true);

    ParleyAppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    dismissAlerts();
    // The launch may reopen the folder and recording screens of an earlier run; the steps start
    // from the folder list.
    delegate.navigationController()->popToRootViewController(false);

    const int favouredAt = int(arguments.indexOf(QStringLiteral("--favour")));
    Driver driver(delegate, seed, favouredAt > 0 ? arguments.value(favouredAt + 1) : QString());
    if (!driver.startSync())
        announce("no sync HTTP service:");
    announce(QStringLiteral("ready:"));
    for (;;) {
        driver.step();
        driver.pause();
    }
}
