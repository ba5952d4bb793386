/*
 * Runs a table view against a small data source that is also its delegate, and checks the cells,
 * selection, editing, swiping, dragging and updates. The strings in the data source are the truth:
 * a change is made there first and the table is told afterwards, because the table compares its
 * row counts with the data source. The delegate's log shows which calls the table made and in what
 * order. The geometry checks rest on a table 440 points high with rows of 44 points, so ten rows
 * fill it exactly.
 */
#include "ui/TableView.h"
#include "ui/Label.h"
#include "ui/TableViewDataSource.h"
#include "ui/TableViewDelegate.h"
#include "ui/TextField.h"
#include "ui/TouchSimulator.h"

#include "LogCapture.h"
#include "UiTest.h"

#include <QAbstractButton>
#include <QTest>

using namespace ui;

namespace {

// Rows are the strings of each section; every call the table makes is written to the log.
class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    // Starts with one empty section, so a row can be looked up in section 0 before a test loads
    // anything.
    QList<QStringList> sections { {} };
    QStringList log;
    // Counts cells that were built, not cells that were reused, so a low number after scrolling
    // proves reuse.
    int cellsMade = 0;
    bool reorder = true;
    // Rows with the None editing style.
    QList<IndexPath> fixedRows;

    int numberOfSectionsInTableView(TableView*) override { return static_cast<int>(sections.size()); }
    int numberOfRowsInSection(TableView*, int section) override
    {
        // value() gives an empty list for a section out of range, so such a section has no rows.
        return static_cast<int>(sections.value(section).size());
    }
    TableViewCell* cellForRowAtIndexPath(TableView* table, const IndexPath& path) override
    {
        // Gives null when no cell is free for reuse, and a new one is built then.
        TableViewCell* cell = table->dequeueReusableCellWithIdentifier("Row");
        if (!cell) {
            cell = new TableViewCell(TableViewCell::Style::Default, "Row");
            ++cellsMade;
        }
        // Set for new and reused cells alike, since a reused cell still carries the text of its
        // former row.
        cell->textLabel()->setText(sections[path.section][path.row]);
        cell->setShowsReorderControl(reorder);
        return cell;
    }
    // Fixed rows get no editing control and cannot be swiped to delete.
    TableViewCell::EditingStyle editingStyleForRowAtIndexPath(TableView*, const IndexPath& path) override
    {
        return fixedRows.contains(path) ? TableViewCell::EditingStyle::None
                                        : TableViewCell::EditingStyle::Delete;
    }
    bool canMoveRowAtIndexPath(TableView*, const IndexPath& path) override
    {
        return !fixedRows.contains(path);
    }
    void commitEditingStyle(TableView* table, TableViewCell::EditingStyle, const IndexPath& path) override
    {
        log.append(QString("commit delete %1").arg(path.row));
        // The string must go before the table is told. The table asks for the new row count, and a
        // count that does not fit the announced change makes it reload.
        sections[path.section].removeAt(path.row);
        table->deleteRowsAtIndexPaths({ path }, TableView::RowAnimation::Fade);
    }
    void moveRowAtIndexPath(TableView*, const IndexPath& from, const IndexPath& to) override
    {
        log.append(QString("move %1 to %2").arg(from.row).arg(to.row));
        // The row is taken out before it is put back, so the target index counts the rows without
        // it. Moving 3 to 1 in 0 1 2 3 4 first leaves 0 1 2 4 and then gives 0 3 1 2 4.
        sections[to.section].insert(to.row, sections[from.section].takeAt(from.row));
    }
    // Redirects a drop on row 0 to row 1 and accepts other targets as proposed.
    IndexPath targetIndexPathForMoveFromRowAtIndexPath(
        TableView*, const IndexPath&, const IndexPath& proposed) override
    {
        // Nothing lands above row 0.
        return proposed.row == 0 ? IndexPath::forRow(1, proposed.section) : proposed;
    }
    void didSelectRowAtIndexPath(TableView*, const IndexPath& path) override
    {
        log.append(QString("select %1").arg(path.row));
    }
    void willBeginEditingRowAtIndexPath(TableView*, const IndexPath& path) override
    {
        log.append(QString("swipe begins %1").arg(path.row));
    }
    void didEndEditingRowAtIndexPath(TableView*, const IndexPath& path) override
    {
        log.append(QString("swipe ends %1").arg(path.row));
    }
};

QStringList numbered(int count)
{
    QStringList rows;
    for (int i = 0; i < count; ++i)
        rows.append(QString("Row %1").arg(i));
    return rows;
}

class Table : public UiTest {
protected:
    Table()
    {
        // The window is the parent and so the owner of the table; the fixture just keeps a
        // pointer.
        table = new TableView(TableView::Style::Plain, window.get());
        table->setGeometry(0, 20, 320, 440);
        table->show();
    }
    // The strings are put in place before the table gets its data source. Tests that need fixed
    // rows from the start set them before calling this.
    void load(const QStringList& rows)
    {
        data.sections = { rows };
        table->setDataSource(&data);
        table->setDelegate(&data);
    }
    QStringList shownTexts() const
    {
        QStringList texts;
        for (const IndexPath& p : table->indexPathsForVisibleRows())
            texts.append(table->cellForRowAtIndexPath(p)->textLabel()->text());
        return texts;
    }
    // Null when the row has no cell, as for a row scrolled out of sight.
    TableViewCell* cell(int row) const { return table->cellForRowAtIndexPath(IndexPath::forRow(row)); }

    Rows data;
    TableView* table;
};

} // namespace

TEST_F(Table, OnlyRowsInSightHaveCellsAndScrolledOutCellsAreReused)
{
    load(numbered(100));
    // 440 points of 44-point rows.
    EXPECT_EQ(table->visibleCells().size(), 10);
    // As many cells as rows in sight: 440 / 44 = 10.
    EXPECT_EQ(data.cellsMade, 10);
    EXPECT_EQ(cell(50), nullptr);
    EXPECT_EQ(table->indexPathForCell(cell(3)), IndexPath::forRow(3));
    EXPECT_EQ(table->contentHeight(), 4400);

    // Row 50 spans 2200 to 2244, so centring it puts the offset at 2222 - 220 = 2002. The sight
    // then cuts through rows 45 and 55, which makes 11 rows, and the limit of 12 cells below
    // leaves one to spare.
    table->scrollToRowAtIndexPath(IndexPath::forRow(50), TableView::ScrollPosition::Middle, false);
    ASSERT_NE(cell(50), nullptr);
    EXPECT_EQ(cell(0), nullptr);
    EXPECT_EQ(cell(50)->textLabel()->text(), "Row 50");
    EXPECT_LE(data.cellsMade, 12);
    EXPECT_EQ(table->indexPathForRowAtPoint(table->viewport()->rect().center()), IndexPath::forRow(50));
}

TEST_F(Table, ACellBeingEditedKeepsItsRowUntilTheEditEnds)
{
    load(numbered(100));
    TableViewCell* edited = cell(2);
    // A field inside the cell's content view that has the keyboard is what marks the cell as being
    // edited.
    auto* field = new TextField(edited->contentView());
    ASSERT_TRUE(field->becomeFirstResponder());

    // Out of sight, it is handed to no other row, and it is there when its row comes back.
    table->scrollToRowAtIndexPath(IndexPath::forRow(50), TableView::ScrollPosition::Middle, false);
    EXPECT_EQ(table->indexPathForCell(edited), IndexPath::forRow(2));
    EXPECT_EQ(edited->textLabel()->text(), "Row 2");
    table->scrollToRowAtIndexPath(IndexPath::forRow(2), TableView::ScrollPosition::Top, false);
    EXPECT_EQ(cell(2), edited);
    EXPECT_TRUE(field->isFirstResponder());

    // Once the edit ends out of sight, the cell is free for other rows.
    table->scrollToRowAtIndexPath(IndexPath::forRow(50), TableView::ScrollPosition::Middle, false);
    ASSERT_TRUE(field->resignFirstResponder());
    // An invalid path means that the cell no longer belongs to a row.
    EXPECT_FALSE(table->indexPathForCell(edited).isValid());
    EXPECT_FALSE(edited->isVisible());
    EXPECT_EQ(table->dequeueReusableCellWithIdentifier("Row"), edited);

    // A cell that leaves the table, by a reload or with its deleted row, ends the edit of its
    // field, and the keyboard goes to no other field.
    window->activateWindow();
    // Qt gives the keyboard focus to a widget in the active window, so the window must be active
    // for the check that no other field receives it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    for (const bool reload : { true, false }) {
        auto* leaving = new TextField(cell(51)->contentView());
        // A second field in the next row is the place where the focus could wrongly go when the
        // first one leaves.
        new TextField(cell(52)->contentView());
        ASSERT_TRUE(leaving->becomeFirstResponder());
        if (reload) {
            table->reloadData();
        } else {
            data.sections[0].removeAt(51);
            table->deleteRowsAtIndexPaths({ IndexPath::forRow(51) }, TableView::RowAnimation::None);
        }
        // The streamed value tells in a failure message whether the reload or the deletion went
        // wrong.
        EXPECT_EQ(TextField::firstResponder(), nullptr) << reload;
        // The field's parent is the content view, and that view's parent is the cell.
        EXPECT_FALSE(table->visibleCells().contains(
            static_cast<TableViewCell*>(leaving->parentWidget()->parentWidget())));
        // After the reload, row 51 is "Row 51" again; after the deletion the next row has moved up
        // and it is "Row 52".
        EXPECT_EQ(cell(51)->textLabel()->text(), data.sections[0][51]);
    }
}

// A selection marks both the cell and its label, and lasts until it is taken back. In edit mode a
// tap selects nothing until the table is told to allow it.
TEST_F(Table, ATapSelectsTheRowButNotInEditModeUnlessAllowed)
{
    load(numbered(3));
    TouchSimulator::tap(cell(1));
    EXPECT_EQ(data.log, QStringList({ "select 1" }));
    EXPECT_TRUE(cell(1)->isSelected());
    EXPECT_TRUE(cell(1)->textLabel()->isHighlighted());
    table->deselectRowAtIndexPath(IndexPath::forRow(1), false);
    EXPECT_FALSE(cell(1)->isSelected());
    EXPECT_FALSE(table->indexPathForSelectedRow().isValid());

    table->setEditing(true, false);
    TouchSimulator::tap(cell(2));
    // Still the one entry from the first tap, so the tap in edit mode was not reported.
    ASSERT_EQ(data.log.size(), 1);
    table->setAllowsSelectionDuringEditing(true);
    TouchSimulator::tap(cell(2));
    EXPECT_EQ(data.log.last(), "select 2");
}

TEST_F(Table, EditModeShowsControlsByRowAndDeletesThroughTheDeleteButton)
{
    // Row 0 can be neither deleted nor moved, so it must show neither control while the other rows
    // show both.
    data.fixedRows = { IndexPath::forRow(0) };
    load(numbered(4));
    table->setEditing(true, true);
    for (TableViewCell* c : table->visibleCells())
        EXPECT_TRUE(c->isEditing());
    EXPECT_EQ(cell(0)->editingControl(), nullptr);
    EXPECT_EQ(cell(0)->reorderControl(), nullptr);
    ASSERT_NE(cell(2)->editingControl(), nullptr);
    EXPECT_NE(cell(2)->reorderControl(), nullptr);
    // Room is made for the controls on both sides.
    EXPECT_GT(cell(2)->contentView()->x(), 0);
    EXPECT_LT(cell(2)->contentView()->geometry().right(), cell(2)->width() - 30);

    // The editing control does not delete. It brings up the confirmation button, which takes the
    // place of the grip, and the tap on that button commits.
    TouchSimulator::tap(cell(2)->editingControl());
    ASSERT_NE(cell(2)->deleteConfirmationButton(), nullptr);
    EXPECT_EQ(cell(2)->reorderControl(), nullptr);
    TouchSimulator::tap(cell(2)->deleteConfirmationButton());
    EXPECT_EQ(data.log, QStringList({ "commit delete 2" }));
    EXPECT_EQ(shownTexts(), QStringList({ "Row 0", "Row 1", "Row 3" }));
    // "Row 3" has moved up into place 2, whose top is 2 * 44 = 88.
    EXPECT_EQ(cell(2)->geometry().top(), 88);

    // Leaving edit mode takes the controls away.
    table->setEditing(false, false);
    EXPECT_FALSE(cell(1)->isEditing());
    EXPECT_EQ(cell(1)->editingControl(), nullptr);
    EXPECT_EQ(cell(1)->contentView()->x(), 0);
}

TEST_F(Table, ASwipeShowsTheDeleteButtonAndAnyOtherTouchTakesItAway)
{
    load(numbered(3));
    TableViewCell* row1 = cell(1);
    // 100 points to the left with 2 points of vertical drift, which still counts as a swipe.
    TouchSimulator::drag(row1, QPoint(250, 22), QPoint(150, 24));
    EXPECT_EQ(data.log, QStringList({ "swipe begins 1" }));
    EXPECT_EQ(table->swipedRow(), IndexPath::forRow(1));
    ASSERT_NE(row1->deleteConfirmationButton(), nullptr);
    // A swipe opens the delete button for one row without putting the cell or the table into edit
    // mode.
    EXPECT_FALSE(row1->isEditing());
    EXPECT_FALSE(table->isEditing());

    // The touch that ends the swipe selects nothing.
    TouchSimulator::tap(cell(0));
    EXPECT_EQ(data.log, QStringList({ "swipe begins 1", "swipe ends 1" }));
    EXPECT_EQ(row1->deleteConfirmationButton(), nullptr);

    TouchSimulator::drag(cell(2), QPoint(250, 22), QPoint(150, 22));
    TouchSimulator::tap(cell(2)->deleteConfirmationButton());
    // The first two entries belong to the earlier swipe. The deletion is committed before the
    // delegate hears that the swipe has ended.
    EXPECT_EQ(data.log.mid(2), QStringList({ "swipe begins 2", "commit delete 2", "swipe ends 2" }));
    EXPECT_EQ(shownTexts(), QStringList({ "Row 0", "Row 1" }));

    // Rows that cannot be deleted, and rows in edit mode, do not swipe.
    data.fixedRows = { IndexPath::forRow(0) };
    table->reloadData();
    TouchSimulator::drag(cell(0), QPoint(250, 22), QPoint(150, 22));
    table->setEditing(true, false);
    TouchSimulator::drag(cell(1), QPoint(250, 22), QPoint(150, 22));
    // Two entries from the first swipe and three from the second; the last two drags must add
    // none.
    EXPECT_EQ(data.log.size(), 5);
    EXPECT_FALSE(table->swipedRow().isValid());
}

TEST_F(Table, AVerticalDragScrollsInsteadOfSelecting)
{
    load(numbered(40));
    TouchSimulator::drag(cell(5), QPoint(160, 200), QPoint(160, 20), 10);
    // The finger moves up by 200 - 20 = 180 points and the content follows it one to one. Forty
    // rows are 1760 points high, so the largest offset is 1760 - 440 = 1320 and the drag is not
    // cut short.
    EXPECT_EQ(table->contentOffset(), 180);
    EXPECT_TRUE(data.log.isEmpty());
}

TEST_F(Table, DraggingTheGripMovesARowWhereTheDelegateSays)
{
    data.fixedRows = { IndexPath::forRow(0) };
    load(numbered(5));
    table->setEditing(true, false);
    QWidget* grip = cell(3)->reorderControl();
    ASSERT_NE(grip, nullptr);
    // Up above row 0: the delegate sends it to row 1.
    TouchSimulator::drag(grip, grip->rect().center(), grip->rect().center() - QPoint(0, 3 * 44 + 10), 12);
    EXPECT_EQ(data.log, QStringList({ "move 3 to 1" }));
    EXPECT_EQ(shownTexts(), QStringList({ "Row 0", "Row 3", "Row 1", "Row 2", "Row 4" }));
    EXPECT_EQ(cell(1)->geometry().top(), 44);

    // A drop where it started moves nothing.
    data.log.clear();
    // dropRow returns the path where the row ends up, which is its own path when nothing moves.
    EXPECT_EQ(table->dropRow(IndexPath::forRow(2), IndexPath::forRow(2)), IndexPath::forRow(2));
    EXPECT_TRUE(data.log.isEmpty());
    EXPECT_EQ(table->dropRow(IndexPath::forRow(4), IndexPath::forRow(0)), IndexPath::forRow(1));
    // The list was 0 3 1 2 4. Row 4 is taken from the end and, because of the delegate, put in at
    // 1 instead of 0.
    EXPECT_EQ(data.sections[0], QStringList({ "Row 0", "Row 4", "Row 3", "Row 1", "Row 2" }));
}

TEST_F(Table, ARowDroppedBelowTheLastTakesTheLastPlace)
{
    load(numbered(5));
    table->setEditing(true, false);
    QWidget* grip = cell(1)->reorderControl();
    const QPoint start = grip->rect().center();
    {
        // Into the empty space under the rows (the grip's centre is at 66 of the table's 440).
        TouchSimulator::Touch touch(grip, start);
        // The finger goes from 66 to 400, while the five rows end at 5 * 44 = 220.
        touch.moveTo(start + QPoint(0, 400 - 66), 12);
        // While it is held there, the last row has made room instead of lying under it.
        EXPECT_EQ(cell(4)->geometry().top(), 3 * 44);
    }
    // Checked after the block, because the touch ends with it and the row is dropped then. Once
    // the row is taken out four rows are left, so index 4 is the end of the list.
    EXPECT_EQ(data.log, QStringList({ "move 1 to 4" }));
    EXPECT_EQ(shownTexts(), QStringList({ "Row 0", "Row 2", "Row 3", "Row 4", "Row 1" }));
}

TEST_F(Table, ARowHeldNearAnEdgeScrollsTheList)
{
    load(numbered(60));
    table->setEditing(true, false);
    QWidget* grip = cell(2)->reorderControl();
    const QPoint start = grip->rect().center();
    // The grip's place in the viewport, 2 * 44 + 22 = 110 for row 2. The moves below are measured
    // from it, so they can aim at points 5 away from an edge.
    const int startInSight = grip->mapTo(table->viewport(), start).y();
    {
        TouchSimulator::Touch touch(grip, start);
        // Near the bottom edge of the sight: the list scrolls on while the finger rests there.
        touch.moveTo(start + QPoint(0, table->viewport()->height() - 5 - startInSight), 8);
        // The finger rests here, so the scrolling has to come from the event loop. 16 * 44 = 704
        // points takes row 2 far out of sight while it is still held.
        ASSERT_TRUE(QTest::qWaitFor([&] { return table->contentOffset() >= 16 * 44; }));
        // And back near the top edge, it scrolls back up.
        touch.moveTo(start + QPoint(0, 5 - startInSight), 8);
        const int lowest = table->contentOffset();
        // Scrolling back by more than two rows shows that the direction has turned.
        ASSERT_TRUE(QTest::qWaitFor([&] { return table->contentOffset() < lowest - 2 * 44; }));
    }
    // The row lands where the finger let go, among the rows that scrolled into sight.
    ASSERT_EQ(data.log.size(), 1);
    // The entry reads "move 2 to N", and the last word is the row where it landed. N depends on
    // timing, so the test reads it instead of expecting a fixed number.
    const int row = data.log.first().split(' ').last().toInt();
    EXPECT_GT(row, 10);
    EXPECT_EQ(data.sections[0][row], "Row 2");
    // The table gives the rectangle in content coordinates; subtracting the offset turns it into a
    // place in the viewport.
    const QRect place
        = table->rectForRowAtIndexPath(IndexPath::forRow(row)).translated(0, -table->contentOffset());
    // The finger let go 5 points below the top edge. Half a row of tolerance, 22 points, allows a
    // top of at most 27 and a bottom of at least -17.
    EXPECT_LE(place.top(), 5 + 22);
    EXPECT_GE(place.bottom(), 5 - 22);
}

// Cells that stay must answer to their new row numbers after rows or sections are inserted or
// removed.
TEST_F(Table, RowAndSectionUpdatesRenumberTheCellsAndBadCountsReload)
{
    load({ "a", "b", "c" });
    data.sections[0].insert(0, "new");
    table->insertRowsAtIndexPaths({ IndexPath::forRow(0) }, TableView::RowAnimation::Fade);
    EXPECT_EQ(shownTexts(), QStringList({ "new", "a", "b", "c" }));
    // "c" was row 2 and is now row 3, one row height further down.
    EXPECT_EQ(cell(3)->geometry().top(), 3 * 44);

    data.sections.append(QStringList({ "x", "y" }));
    table->insertSections({ 1 }, TableView::RowAnimation::Fade);
    EXPECT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(table->numberOfRowsInSection(1), 2);
    EXPECT_EQ(table->cellForRowAtIndexPath(IndexPath::forRow(1, 1))->textLabel()->text(), "y");
    data.sections.removeAt(1);
    table->deleteSections({ 1 }, TableView::RowAnimation::Fade);
    EXPECT_EQ(table->numberOfSections(), 1);
    // The four rows of section 0 are left; the cells of the removed section must not be counted.
    EXPECT_EQ(table->visibleCells().size(), 4);

    // A data source that changed more than it says gets a reload, never rows out of step.
    LogCapture logs;
    data.sections[0] = QStringList({ "only" });
    // The table had four rows and is told of one deletion, so three should be left, but the data
    // source now has one. The table reloads and writes one line to the log.
    table->deleteRowsAtIndexPaths({ IndexPath::forRow(0) }, TableView::RowAnimation::Fade);
    EXPECT_EQ(shownTexts(), QStringList({ "only" }));
    EXPECT_EQ(logs.lines().size(), 1);
}

TEST_F(Table, TheFadeOfADeletedRowEndsOnTheEventLoop)
{
    // With instant animations off, the fade and the closing of the gap take time and can be
    // observed.
    Animation::setInstant(false);
    load({ "a", "b" });
    TableViewCell* gone = cell(0);
    data.sections[0].removeFirst();
    table->deleteRowsAtIndexPaths({ IndexPath::forRow(0) }, TableView::RowAnimation::Fade);
    // During the fade the cell is still drawn, although the table no longer counts it among its
    // rows.
    EXPECT_TRUE(gone->isVisible());
    EXPECT_EQ(shownTexts(), QStringList({ "b" }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !gone->isVisible(); }));
    // "b" slides from 44 up to 0 to close the gap.
    EXPECT_TRUE(QTest::qWaitFor([&] { return cell(0)->y() == 0; }));
    // The faded cell is reused.
    data.sections[0].append("c");
    table->insertRowsAtIndexPaths({ IndexPath::forRow(1) }, TableView::RowAnimation::None);
    // The same cell object as the deleted row's, so the end of the fade has made it free for
    // reuse.
    EXPECT_EQ(cell(1), gone);
}

TEST_F(Table, TheGroupedStripesAreASettingOfTheirOwn)
{
    auto* grouped = new TableView(TableView::Style::Grouped, window.get());
    grouped->setGeometry(0, 20, 320, 440);
    grouped->show();
    // Compares two pixels of one line, 4 apart: they differ when stripes are drawn and match on a
    // plain colour. This table has no data source, so no row covers the background there.
    const auto stripeShows = [&] {
        const QImage image = grouped->grab().toImage();
        return image.pixelColor(7, 400) != image.pixelColor(3, 400);
    };
    EXPECT_TRUE(grouped->hasStripedBackground());
    EXPECT_TRUE(stripeShows());

    // A colour of its own replaces the stripes, even the grouped colour itself.
    const QColor groupedColour = grouped->backgroundColor();
    // Setting a colour turns the stripes off because it was set, not because its value differs.
    grouped->setBackgroundColor(groupedColour);
    EXPECT_FALSE(stripeShows());
    grouped->setStripedBackground(true);
    EXPECT_TRUE(stripeShows());
    // A plain table has no stripes unless asked for them.
    EXPECT_FALSE(table->hasStripedBackground());
}
