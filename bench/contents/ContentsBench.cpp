// The folder contents screen at 100,000 recordings, offscreen, as a user meets it: "All Recordings"
// opened until its first frame is painted, 200 pages scrolled with each painted, and a word typed
// into the search bar letter by letter at a typist's pace until the answer to its last letter is
// painted. Anchors from the same run: Qt's QListView over the same recordings (uniform rows, each
// drawn with the screen's texts) for opening and scrolling, and the bare statement of the whole
// word, its rows read into records, for the search. While typing, a timer of 1 ms measures the
// longest time the main thread was kept from its events (a stall the user would see).
#include "BenchTimes.h"
#include "GeneratedLibrary.h"

#include "library/PLFolderContentsViewController.h"
#include "library/PLLibraryContext.h"
#include "platform/Paths.h"
#include "storage/DateRelative.h"
#include "storage/NumberRelative.h"
#include "storage/PLFolderList.h"
#include "storage/PLRecordingsDataModel.h"
#include "ui/Font.h"
#include "ui/NavigationController.h"
#include "ui/SearchBar.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/Window.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QListView>
#include <QLocale>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using BenchTimes::median;
using BenchTimes::milliseconds;

constexpr int kRecordings = 100000;
constexpr int kPages = 200;
const QString kWord = QStringLiteral("meeting");

double worstOf(const std::vector<double>& v)
{
    return *std::max_element(v.begin(), v.end());
}

class BenchContext : public PLLibraryContext {
public:
    PLFolderList& folderList() override { return folders; }
    PLRecordingsDataModel& recordingsDataModel() override { return store; }
    QGeoCoordinate currentLocation() const override { return {}; }
    void setCurrentFolder(const QString&) override { }
    void setRecordingRecid(const QString&) override { }
    QString allRecordsSearchString() const override { return {}; }
    void setAllRecordsSearchString(const QString&) override { }
    ui::ViewController* makeNewRecordingScreen(bool) override { return nullptr; }
    ui::ViewController* makeFolderContentsScreen(const FolderRecord&) override { return nullptr; }
    ui::ViewController* makeRecordingDetailScreen(const PLRecording&) override { return nullptr; }
    ui::ViewController* makeSyncScreen() override { return nullptr; }

    PLFolderList folders;
    PLRecordingsDataModel store;
};

// The anchor: Qt's model and view showing the same rows, each drawn as the screen draws it (the
// title, the date over the length at the right, a chevron). Like the screen's cells, a row makes
// its date and length texts when it first comes into sight.
class RecordingModel : public QAbstractListModel {
public:
    explicit RecordingModel(const QList<PLRecording>& recordings)
        : m_recordings(recordings)
    {
    }
    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_recordings.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const PLRecording& r = m_recordings[index.row()];
        switch (role) {
        case Qt::DisplayRole:
            return r.title();
        case Qt::SizeHintRole:
            return QSize(320, 44);
        case kTextsRole: {
            auto it = m_texts.find(index.row());
            if (it == m_texts.end())
                it = m_texts.insert(
                    index.row(), { relativeDate(r.timestamp()), relativeSeconds(r.audioLength()) });
            return QStringList { it->first, it->second };
        }
        }
        return {};
    }
    void reload()
    {
        beginResetModel();
        m_texts.clear();
        endResetModel();
    }
    static constexpr int kTextsRole = Qt::UserRole;

private:
    const QList<PLRecording>& m_recordings;
    mutable QHash<int, std::pair<QString, QString>> m_texts;
};

class RecordingRowDelegate : public QStyledItemDelegate {
public:
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect r = option.rect;
        const QStringList texts = index.data(RecordingModel::kTextsRole).toStringList();
        p->setPen(QColor(224, 224, 224));
        p->drawLine(r.bottomLeft(), r.bottomRight());
        p->setFont(m_title);
        p->setPen(Qt::black);
        const QString title = QFontMetrics(m_title).elidedText(index.data().toString(), Qt::ElideRight, 175);
        p->drawText(QRect(r.left() + 10, r.top(), 175, r.height()), Qt::AlignLeft | Qt::AlignVCenter, title);
        const int labels = r.right() - 125;
        p->setFont(m_date);
        p->setPen(QColor::fromRgbF(0.196f, 0.310f, 0.522f));
        p->drawText(
            QRect(labels, r.center().y() - 17, 100, 17), Qt::AlignRight | Qt::AlignVCenter, texts.value(0));
        p->setFont(m_length);
        p->setPen(Qt::gray);
        p->drawText(
            QRect(labels, r.center().y() + 1, 100, 14), Qt::AlignRight | Qt::AlignVCenter, texts.value(1));
        p->setPen(QPen(Qt::gray, 2));
        const QPoint c(r.right() - 12, r.center().y());
        p->drawPolyline(QPolygon({ c + QPoint(-4, -5), c, c + QPoint(-4, 5) }));
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return QSize(320, 44); }

private:
    QFont m_title = ui::Font::boldSystemFontOfSize(18);
    QFont m_date = ui::Font::boldSystemFontOfSize(12);
    QFont m_length = ui::Font::boldSystemFontOfSize(10);
};

// The whole word's answer as the bare statement gives it: the ids, newest first.
struct Answer {
    std::vector<qint64> ids;
    double ms = 0;
};

Answer bareSearch(const QString& word)
{
    Answer answer;
    answer.ms = milliseconds([&] {
        struct Row {
            qint64 recid;
            QString title, longitude, latitude, folder;
            double timestamp, length;
        };
        std::vector<Row> rows;
        sqlite3* db = nullptr;
        sqlite3_open_v2(
            QFile::encodeName(Paths::databasePath()).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db,
            "SELECT recid, title, longitude, latitude, timestamp, folder_id, audio_length FROM recordings "
            "WHERE title LIKE ? ORDER BY timestamp DESC, recid DESC",
            -1, &s, nullptr);
        const QByteArray pattern = ('%' + word + '%').toUtf8();
        sqlite3_bind_text(s, 1, pattern.constData(), int(pattern.size()), SQLITE_TRANSIENT);
        auto text = [&](int column) {
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, column)));
        };
        while (sqlite3_step(s) == SQLITE_ROW)
            rows.push_back({ sqlite3_column_int64(s, 0), text(1), text(2), text(3), text(5),
                sqlite3_column_double(s, 4), sqlite3_column_double(s, 6) });
        sqlite3_finalize(s);
        sqlite3_close(db);
        for (const Row& r : rows)
            answer.ids.push_back(r.recid);
    });
    return answer;
}

// The screen, counting the lists it is handed and timing how long each takes to take in.
class CountingScreen : public PLFolderContentsViewController {
public:
    using PLFolderContentsViewController::PLFolderContentsViewController;
    void setFolderContents(const QList<PLRecording>& recordings) override
    {
        ++deliveries;
        longestDelivery = std::max(longestDelivery,
            milliseconds([&] { PLFolderContentsViewController::setFolderContents(recordings); }));
    }
    int deliveries = 0;
    double longestDelivery = 0;
};

bool shows(const PLFolderContentsViewController* screen, const Answer& answer)
{
    const QList<PLRecording> shown = screen->folderContents();
    if (shown.size() != qsizetype(answer.ids.size()))
        return false;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (shown[i].recid().toLongLong() != answer.ids[size_t(i)])
            return false;
    }
    return true;
}

struct Typing {
    double lastKeyToAnswer = 0; // ms from the last letter to its answer painted
    double longestKey = 0; // ms the longest key press took to handle
    double longestStall = 0; // ms the main thread was kept longest from its events
    double longestDelivery = 0; // ms the longest list took the screen to take in
    int deliveries = 0; // lists the screen was handed while typing
};

// A word typed letter by letter, one every typeMs, into the screen's search bar, until the answer
// to the last letter (each letter asks the store once) is painted.
Typing typeWord(CountingScreen* screen, ui::Window& window, const Answer& answer, int typeMs)
{
    Typing t;
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    int typed = 0;
    qint64 lastKey = -1;
    qint64 lastTick = 0;
    const int before = screen->deliveries;
    screen->longestDelivery = 0;

    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(1);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        t.longestStall = std::max(t.longestStall, (now - lastTick) / 1e6);
        lastTick = now;
        if (lastKey >= 0 && screen->deliveries - before == kWord.size()) {
            window.repaint();
            t.lastKeyToAnswer = (clock.nsecsElapsed() - lastKey) / 1e6;
            loop.quit();
        }
    });
    QTimer typist;
    typist.setTimerType(Qt::PreciseTimer);
    typist.setInterval(typeMs);
    QObject::connect(&typist, &QTimer::timeout, [&] {
        ui::TextField* field = screen->searchBar()->textField();
        t.longestKey
            = std::max(t.longestKey, milliseconds([&] { QTest::keyClick(field, kWord[typed].toLatin1()); }));
        if (++typed == kWord.size()) {
            typist.stop();
            lastKey = clock.nsecsElapsed();
        }
    });
    QTimer::singleShot(30000, &loop, [&] {
        std::fprintf(stderr, "the last letter's answer did not come within 30 s\n");
        loop.quit();
    });
    lastTick = clock.nsecsElapsed();
    heartbeat.start();
    typist.start();
    loop.exec();
    t.deliveries = screen->deliveries - before;
    t.longestDelivery = screen->longestDelivery;
    if (!shows(screen, answer))
        std::fprintf(stderr, "the screen does not show the word's answer\n");
    return t;
}

void frame(QWidget* window)
{
    QCoreApplication::sendPostedEvents();
    window->repaint();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int rounds = std::max(1, qEnvironmentVariableIntValue("BENCH_RUNS") ?: 5);
    const int typeMs = qEnvironmentVariableIntValue("TYPE_MS") ?: 150;
    QTemporaryDir home;
    Paths::setHome(home.path());
    GeneratedLibrary::createInHome(kRecordings);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));

    BenchContext context;
    ui::Window window;
    auto* navigation = new ui::NavigationController(new ui::ViewController, &window);
    window.setRootViewController(navigation);
    window.makeKeyAndVisible();
    const QSize viewport = navigation->contentFrame().size();

    const QList<PLRecording> recordings = context.store.recordingList();
    QWidget listWindow;
    listWindow.resize(viewport);
    auto* list = new QListView(&listWindow);
    list->setGeometry(QRect(QPoint(), viewport));
    list->setFrameShape(QFrame::NoFrame);
    list->setUniformItemSizes(true);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    RecordingModel model(recordings);
    RecordingRowDelegate rowDelegate;
    list->setItemDelegate(&rowDelegate);
    list->setModel(&model);
    listWindow.show();
    QCoreApplication::processEvents();

    std::vector<double> open, scroll, listOpen, listScroll, answer, bare, key, stall, delivery;
    int deliveries = 0;
    for (int round = 0; round <= rounds; ++round) {
        CountingScreen* screen = nullptr;
        const double opened = milliseconds([&] {
            screen = new CountingScreen(context);
            screen->setFolderDetails(makeAllRecordingsRecord());
            navigation->pushViewController(screen, false);
            frame(&window);
        });
        if (screen->folderContents().size() != kRecordings) {
            std::fprintf(stderr, "All Recordings shows %lld rows\n",
                static_cast<long long>(screen->folderContents().size()));
            return 1;
        }
        ui::TableView* table = screen->folderTable();
        const int page = table->viewport()->height();
        const double scrolled = milliseconds([&] {
            // A scroll repaints the list, not the bars around it.
            for (int p = 1; p <= kPages; ++p) {
                table->setContentOffset(p * page);
                frame(table);
            }
        });
        const double listOpened = milliseconds([&] {
            list->verticalScrollBar()->setValue(0);
            model.reload();
            list->doItemsLayout();
            frame(&listWindow);
        });
        const double listScrolled = milliseconds([&] {
            for (int p = 1; p <= kPages; ++p) {
                list->verticalScrollBar()->setValue(p * page);
                frame(&listWindow);
            }
        });
        table->setContentOffset(0);
        const Answer whole = bareSearch(kWord);
        const Typing typing = typeWord(screen, window, whole, typeMs);
        if (!shows(screen, whole))
            return 1;
        navigation->popViewController(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (round == 0)
            continue; // warming up
        open.push_back(opened);
        scroll.push_back(scrolled);
        listOpen.push_back(listOpened);
        listScroll.push_back(listScrolled);
        answer.push_back(typing.lastKeyToAnswer);
        bare.push_back(whole.ms);
        key.push_back(typing.longestKey);
        stall.push_back(typing.longestStall);
        delivery.push_back(typing.longestDelivery);
        deliveries = typing.deliveries;
    }

    std::printf("contents: %d recordings in \"All Recordings\", a %d x %d list, \"%s\" typed a letter every "
                "%d ms, median of %d rounds\n",
        kRecordings, viewport.width(), viewport.height() - 84, qPrintable(kWord), typeMs, rounds);
    double worst = 0;
    auto report = [&](const char* what, double ours, const char* anchorName, double anchor) {
        const double ratio = ours / anchor;
        worst = std::max(worst, ratio);
        std::printf(
            "%s: %.2f ms, %s %.2f ms, ratio %.2f (goal 1.5)\n", what, ours, anchorName, anchor, ratio);
    };
    report("open to the first frame", median(open), "QListView reset and first frame", median(listOpen));
    report("200 pages scrolled, each painted", median(scroll), "QListView", median(listScroll));
    report("last letter to the word's answer painted", median(answer), "the bare statement", median(bare));
    std::printf(
        "while typing: longest key press %.2f ms, longest list taken in %.2f ms, longest stall of the "
        "main thread %.2f ms (worst of all rounds %.2f ms), %d lists delivered in the last round\n",
        median(key), median(delivery), median(stall), worstOf(stall), deliveries);
    std::printf("contents: worst ratio %.2f (goal 1.5)\n", worst);
    return 0;
}
