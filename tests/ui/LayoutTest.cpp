/*
 * Checks the arithmetic behind lists and resizing: where rows go when some are deleted, inserted
 * or moved, which row lies at a given height, and how child views follow their parent's size. The
 * first two tests work on plain numbers and index paths without a window; the last uses real
 * widgets, since following depends on Qt's resize events.
 */
#include "ui/Autoresizing.h"
#include "ui/RowMapping.h"
#include "ui/TableLayout.h"

#include "QtPrinters.h"

#include <QWidget>

#include <gtest/gtest.h>

using ui::Autoresizing;
using ui::IndexPath;
using ui::RowMapping;
using ui::TableLayout;

TEST(RowMapping, MapsSurvivingRowsAndRefusesCountsThatDoNotAddUp)
{
    struct Case {
        const char* name;
        int oldCount;
        QList<int> deleted;
        QList<int> inserted;
        int newCount;
        std::optional<QList<int>> expected;
    };
    // The expected list gives each old row its new index, or -1 if it was deleted. In "delete and
    // insert", old rows 1 and 2 become 0 and 1, and the inserted row takes 2 in the new numbering.
    // "Count too high" fails because 3 - 1 is 2, not 3. The last three refusals do have matching
    // counts, so there the repeated or out of range index alone is the reason.
    const Case cases[] = {
        { "nothing", 3, {}, {}, 3, QList<int> { 0, 1, 2 } },
        { "delete middle", 4, { 1 }, {}, 3, QList<int> { 0, -1, 1, 2 } },
        { "delete first and last", 4, { 3, 0 }, {}, 2, QList<int> { -1, 0, 1, -1 } },
        { "insert at top", 2, {}, { 0 }, 3, QList<int> { 1, 2 } },
        { "delete and insert", 3, { 0 }, { 2 }, 3, QList<int> { -1, 0, 1 } },
        { "delete the only row", 1, { 0 }, {}, 0, QList<int> { -1 } },
        { "count too high", 3, { 1 }, {}, 3, std::nullopt },
        { "deleted twice", 3, { 1, 1 }, {}, 1, std::nullopt },
        { "deleted out of range", 3, { 3 }, {}, 2, std::nullopt },
        { "inserted out of range", 1, {}, { 2 }, 2, std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(RowMapping::map(c.oldCount, c.deleted, c.inserted, c.newCount), c.expected) << c.name;

    // Lists where each of four rows ends up. Moving 3 to 1 pushes rows 1 and 2 down by one; moving
    // 0 to 2 pulls rows 1 and 2 up by one.
    const auto afterMove = [](int from, int to) {
        QList<int> rows;
        for (int i = 0; i < 4; ++i)
            rows.append(RowMapping::afterMove(i, from, to));
        return rows;
    };
    EXPECT_EQ(afterMove(3, 1), (QList<int> { 0, 2, 3, 1 }));
    EXPECT_EQ(afterMove(0, 2), (QList<int> { 2, 0, 1, 3 }));
}

TEST(TableLayout, FindsRowsInUniformAndMixedSectionsWithoutWalkingThem)
{
    // Section 0: header 10, 100,000 rows of 44, footer 10 (10 .. 4400010, then 4400020).
    // Section 1: header 22, rows of 30, 50, 30 (4400042 .. 4400152), no footer.
    TableLayout layout;
    layout.addSection(
        10, 100000, [](int) { return 44; }, 10);
    layout.addSection(
        22, 3, [](int r) { return r == 1 ? 50 : 30; }, 0);
    ASSERT_EQ(layout.contentHeight(), 4400152);
    EXPECT_EQ(layout.rowTop(IndexPath::forRow(99999, 0)), 10 + 99999 * 44);
    EXPECT_EQ(layout.rowTop(IndexPath::forRow(2, 1)), 4400122);
    EXPECT_EQ(layout.rowHeight(IndexPath::forRow(1, 1)), 50);
    EXPECT_EQ(layout.footerTop(0), 4400010);

    // A row owns its top edge but not its bottom one: row 0 starts at 10 and is 44 high, so 53 is
    // still in it and 54 belongs to row 1. Headers, footers and heights outside the content give
    // an invalid path.
    const struct {
        int y;
        IndexPath row;
    } points[] = {
        { -1, {} },
        { 5, {} }, // a header
        { 10, IndexPath::forRow(0, 0) },
        { 53, IndexPath::forRow(0, 0) },
        { 54, IndexPath::forRow(1, 0) },
        { 4400009, IndexPath::forRow(99999, 0) },
        { 4400015, {} }, // a footer
        { 4400071, IndexPath::forRow(0, 1) },
        { 4400072, IndexPath::forRow(1, 1) },
        { 4400151, IndexPath::forRow(2, 1) },
        { 4400152, {} },
    };
    for (const auto& p : points)
        EXPECT_EQ(layout.rowAt(p.y), p.row) << p.y;

    // Rows only partly inside the range count too: row 0 ends at 54 and row 3 starts at 142. The
    // next range also crosses a footer and a header, which add nothing.
    EXPECT_EQ(layout.rowsBetween(50, 150),
        (QList<IndexPath> { IndexPath::forRow(0, 0), IndexPath::forRow(1, 0), IndexPath::forRow(2, 0),
            IndexPath::forRow(3, 0) }));
    EXPECT_EQ(layout.rowsBetween(4400000, 4400080),
        (QList<IndexPath> { IndexPath::forRow(99999, 0), IndexPath::forRow(0, 1), IndexPath::forRow(1, 1) }));
    EXPECT_TRUE(layout.rowsBetween(4400152, 4400500).isEmpty());

    // A drop lands past every other row whose middle lies above it; below the end, last.
    const struct {
        int y;
        IndexPath from;
        IndexPath place;
    } drops[] = {
        { 0, IndexPath::forRow(5, 0), IndexPath::forRow(0, 0) },
        { 33, IndexPath::forRow(5, 0), IndexPath::forRow(1, 0) },
        { 33, IndexPath::forRow(0, 0), IndexPath::forRow(0, 0) },
        { 4400100, IndexPath::forRow(5, 0), IndexPath::forRow(2, 1) },
        { 4400100, IndexPath::forRow(0, 1), IndexPath::forRow(1, 1) },
        { 9999999, IndexPath::forRow(0, 1), IndexPath::forRow(2, 1) },
    };
    // Row 0 has its middle at 32, so a drop at 33 lands after it, unless row 0 is the one being
    // dragged. In section 1 the middles are 4400057, 4400097 and 4400137: at 4400100 a row from
    // elsewhere passes two and gets place 2, while that section's own row 0 passes only one and
    // gets 1.
    for (const auto& d : drops)
        EXPECT_EQ(layout.dropPlaceAt(d.y, d.from), d.place) << d.y;
}

TEST(Autoresizing, ChildrenFollowTheirParentByTheirMasks)
{
    QWidget parent;
    parent.resize(320, 416);
    auto* table = new QWidget(&parent);
    table->setGeometry(0, 40, 320, 332);
    auto* toolbar = new QWidget(&parent);
    toolbar->setGeometry(0, 372, 320, 44);
    auto* centred = new QWidget(&parent);
    centred->setGeometry(100, 0, 120, 20);
    auto* fixed = new QWidget(&parent);
    fixed->setGeometry(5, 5, 10, 10);
    Autoresizing::setMask(table, Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    Autoresizing::setMask(toolbar, Autoresizing::FlexibleWidth | Autoresizing::FlexibleTopMargin);
    Autoresizing::setMask(centred, Autoresizing::FlexibleLeftMargin | Autoresizing::FlexibleRightMargin);
    // Resized while hidden, the children follow when the parent shows.
    parent.resize(300, 416);
    // Qt holds back the resize event of a hidden widget until it is shown, so the table still has
    // its old width here.
    EXPECT_EQ(table->width(), 320);
    parent.show();
    EXPECT_EQ(table->geometry(), QRect(0, 40, 300, 332));
    parent.resize(320, 416);

    // The keyboard shift of the library screens: 172 points off the bottom.
    parent.resize(320, 416 - 172);
    // The table gives up the 172 points in height and keeps its top, while the toolbar keeps its
    // height and moves up from 372 to 200.
    EXPECT_EQ(table->geometry(), QRect(0, 40, 320, 332 - 172));
    EXPECT_EQ(toolbar->geometry(), QRect(0, 372 - 172, 320, 44));
    parent.resize(420, 416);
    EXPECT_EQ(table->geometry(), QRect(0, 40, 420, 332));
    // Both side margins are flexible, so they share the 100 extra points equally: the left one
    // grows from 100 to 150 and the width stays 120.
    EXPECT_EQ(centred->geometry(), QRect(150, 0, 120, 20));
    EXPECT_EQ(fixed->geometry(), QRect(5, 5, 10, 10));

    // A view moved into another container keeps following.
    QWidget other;
    other.resize(100, 100);
    other.show();
    // Qt hides a widget when it gets a new parent, and the table is not shown again, so following
    // does not depend on the child being visible. The geometry set next is what the following
    // resize starts from.
    table->setParent(&other);
    table->setGeometry(0, 0, 100, 100);
    other.resize(100, 50);
    EXPECT_EQ(table->geometry(), QRect(0, 0, 100, 50));
}
