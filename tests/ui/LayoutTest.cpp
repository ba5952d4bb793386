#include "ui/Autoresizing.h"
#include "ui/RowMapping.h"

#include "QtPrinters.h"

#include <QWidget>

#include <gtest/gtest.h>

using ui::Autoresizing;
using ui::RowMapping;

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

    EXPECT_EQ(RowMapping::forMove(4, 3, 1), (QList<int> { 0, 2, 3, 1 }));
    EXPECT_EQ(RowMapping::forMove(4, 0, 2), (QList<int> { 2, 0, 1, 3 }));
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
    EXPECT_EQ(table->width(), 320);
    parent.show();
    EXPECT_EQ(table->geometry(), QRect(0, 40, 300, 332));
    parent.resize(320, 416);

    // The keyboard shift of the library screens: 172 points off the bottom.
    parent.resize(320, 416 - 172);
    EXPECT_EQ(table->geometry(), QRect(0, 40, 320, 332 - 172));
    EXPECT_EQ(toolbar->geometry(), QRect(0, 372 - 172, 320, 44));
    parent.resize(420, 416);
    EXPECT_EQ(table->geometry(), QRect(0, 40, 420, 332));
    EXPECT_EQ(centred->geometry(), QRect(150, 0, 120, 20));
    EXPECT_EQ(fixed->geometry(), QRect(5, 5, 10, 10));

    // A view moved into another container keeps following.
    QWidget other;
    other.resize(100, 100);
    other.show();
    table->setParent(&other);
    table->setGeometry(0, 0, 100, 100);
    other.resize(100, 50);
    EXPECT_EQ(table->geometry(), QRect(0, 0, 100, 50));
}
