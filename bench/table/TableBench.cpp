// ui::TableView against Qt's QListView over a list model with uniform row heights, both offscreen
// in a window of their own with the same 100,000 recording titles, rows of the same height and
// font: a reload with its first painted frame, and scrolling through 200 pages, painting each.
#include "BenchTimes.h"
#include "GeneratedLibrary.h"

#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewDataSource.h"
#include "ui/TableViewDelegate.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QListView>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using BenchTimes::median;
using BenchTimes::milliseconds;

constexpr int kRows = 100000;
// The last step scrolls to 200 * 416 = 83,200, far short of the 100,000 * 44 = 4,400,000 of
// content, so no step is clamped at the end and each one brings new rows into view.
constexpr int kPages = 200;
constexpr int kRowHeight = 44;
const QSize kViewport(320, 416);
const QString kCell = QStringLiteral("Title");

// As a screen does it: data source and delegate in one, cells dequeued and given their text.
class Titles : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    explicit Titles(const QStringList& titles)
        : m_titles(titles)
    {
    }
    int numberOfRowsInSection(ui::TableView*, int) override { return static_cast<int>(m_titles.size()); }
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView* table, const ui::IndexPath& path) override
    {
        // Null means that no cell is free for reuse. A cell is allocated just in that case, so the
        // scroll timing mostly measures the reuse of cells.
        ui::TableViewCell* cell = table->dequeueReusableCellWithIdentifier(kCell);
        if (!cell)
            cell = new ui::TableViewCell(ui::TableViewCell::Style::Default, kCell);
        cell->textLabel()->setText(m_titles[path.row]);
        return cell;
    }

private:
    // A reference, not a copy: the list passed in must outlive this object and keep its size while
    // the table is in use.
    const QStringList& m_titles;
};

class TitleModel : public QAbstractListModel {
public:
    explicit TitleModel(const QStringList& titles)
        : m_titles(titles)
    {
    }
    int rowCount(const QModelIndex& parent) const override
    {
        // A valid parent is a row of the list, and rows have no children. The 100,000 titles hang
        // off the invalid root index.
        return parent.isValid() ? 0 : static_cast<int>(m_titles.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole)
            return m_titles[index.row()];
        // The same height as the table's rows, so that one pixel offset shows the same row on both
        // sides.
        if (role == Qt::SizeHintRole)
            return QSize(kViewport.width(), kRowHeight);
        return {};
    }
    // Nothing changes between the two calls. The pair just sends the reset signals, which make the
    // view drop what it knows of the rows, as a real reload would.
    void reload()
    {
        beginResetModel();
        endResetModel();
    }

private:
    const QStringList& m_titles;
};

// One view behind a common set of calls, so that measure() drives both views through identical
// steps. The callbacks refer to locals of main() and the window is not owned, so a Side must not
// outlive them.
struct Side {
    std::function<void()> reload;
    std::function<void(int)> scrollTo;
    // The row at the top of the viewport, used after the timing to check that both views travelled
    // the same distance.
    std::function<int()> topRow;
    QWidget* window;
};

struct Times {
    std::vector<double> reload;
    std::vector<double> scroll;
};

// A frame as the event loop makes it: the events that the change posted, then the paint.
void frame(const Side& side)
{
    QCoreApplication::sendPostedEvents();
    // repaint() paints before it returns, so the cost falls inside the timed block. update() would
    // merely post a request, and several could merge into one paint.
    side.window->repaint();
}

// Adds one reload time and one scroll time to `times`. The return to the top and its frame stay
// outside the timing, so each reload starts from offset 0 wherever the previous round ended.
void measure(const Side& side, Times& times)
{
    side.scrollTo(0);
    frame(side);
    times.reload.push_back(milliseconds([&] {
        side.reload();
        frame(side);
    }));
    times.scroll.push_back(milliseconds([&] {
        // Page 0 was painted by the reload, so the steps start at 416. They end at 83,200, where
        // the point (1, 1) lies in row 83,201 / 44 = 1890.
        for (int page = 1; page <= kPages; ++page) {
            side.scrollTo(page * kViewport.height());
            frame(side);
        }
    }));
}

// Prints the medians of one of the two measurements, chosen by `reload`, and raises `worst` if
// this ratio is higher. With 3 ms for ours and 2 ms for theirs the ratio is 1.50, so above 1 means
// slower than QListView.
void report(const char* what, const Times& ours, const Times& theirs, bool reload, double& worst)
{
    const double a = median(reload ? ours.reload : ours.scroll);
    const double b = median(reload ? theirs.reload : theirs.scroll);
    const double ratio = a / b;
    worst = std::max(worst, ratio);
    std::printf("%s: ui::TableView %.2f ms, QListView %.2f ms, ratio %.2f (goal 1.5)\n", what, a, b, ratio);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Without an argument 15 rounds run. Text that is no number gives 0 from atoi() and is raised
    // to 1, so the medians have at least one value.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const QStringList titles = GeneratedLibrary::titles(kRows);
    const QFont font = ui::Font::boldSystemFontOfSize(20);

    QWidget ourWindow;
    ourWindow.resize(kViewport);
    auto* table = new ui::TableView(ui::TableView::Style::Plain, &ourWindow);
    table->setGeometry(QRect(QPoint(), kViewport));
    table->setRowHeight(kRowHeight);
    Titles source(titles);
    table->setDataSource(&source);
    table->setDelegate(&source);
    ourWindow.show();

    QWidget theirWindow;
    theirWindow.resize(kViewport);
    auto* list = new QListView(&theirWindow);
    list->setGeometry(QRect(QPoint(), kViewport));
    list->setFrameShape(QFrame::NoFrame);
    list->setUniformItemSizes(true);
    // Makes the scroll bar's value a pixel offset, like setContentOffset(). Scrolling per item,
    // the value 416 would mean row 416 instead of the second page.
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A hidden scroll bar still keeps its range and value, so scrollTo can drive the view through
    // it while the rows get the full width.
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setFont(font);
    TitleModel model(titles);
    list->setModel(&model);
    theirWindow.show();
    // Handles the pending show and layout events of both windows now, so that they don't fall into
    // the first measurement.
    QCoreApplication::processEvents();

    const Side ours { [&] { table->reloadData(); }, [&](int y) { table->setContentOffset(y); },
        [&] { return table->indexPathForRowAtPoint(QPoint(1, 1)).row; }, &ourWindow };
    const Side theirs { [&] {
                           model.reload();
                           // What the view does before it paints a reset model.
                           list->doItemsLayout();
                       },
        [&](int y) { list->verticalScrollBar()->setValue(y); },
        [&] { return list->indexAt(QPoint(1, 1)).row(); }, &theirWindow };

    Times ourTimes, theirTimes;
    // One round of each view is thrown away, to keep first-use costs such as filling the font
    // caches out of the medians.
    Times warmUp;
    measure(ours, warmUp);
    measure(theirs, warmUp);
    for (int i = 0; i < rounds; ++i) {
        // The two views take turns within a round, so a slow change in the machine's speed affects
        // both about equally.
        measure(ours, ourTimes);
        measure(theirs, theirTimes);
    }
    // Each measure() leaves its view on the last page. Different top rows would mean that the two
    // sides did different work and that their ratio is worthless.
    if (ours.topRow() != theirs.topRow()) {
        std::fprintf(
            stderr, "the views ended on different rows: %d and %d\n", ours.topRow(), theirs.topRow());
        return 1;
    }

    std::printf("%d recording titles, a %d x %d viewport, rows %d points high, median of %d rounds\n", kRows,
        kViewport.width(), kViewport.height(), kRowHeight, rounds);
    double worst = 0;
    report("reload and first frame", ourTimes, theirTimes, true, worst);
    report("200 pages scrolled, each painted", ourTimes, theirTimes, false, worst);
    std::printf("table: worst ratio %.2f (goal 1.5)\n", worst);
    return 0;
}
