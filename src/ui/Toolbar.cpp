/*
 * Turns a list of bar button items into a row of buttons on a tinted gradient bar. setItems()
 * fills two lists that run in step, index by index: weak pointers to the items, and the buttons
 * made for them, with null standing in for a space. layoutItems() reads both to place the buttons,
 * and runs again on a resize or when an item signals a change. An item destroyed in the meantime
 * reads as null and is passed over.
 */
#include "ui/Toolbar.h"

#include "ui/BarButton.h"
#include "ui/BarButtonItem.h"

#include <QPainter>

namespace ui {

namespace {
constexpr int kMargin = 6;
constexpr int kSpacing = 10;
} // namespace

Toolbar::Toolbar(QWidget* parent)
    : QWidget(parent)
    , m_tint(QColor(110, 132, 162))
{
    resize(320, kHeight);
}

void Toolbar::setItems(const QList<BarButtonItem*>& items)
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
    m_items.clear();
    for (BarButtonItem* item : items) {
        m_items.append(item);
        if (item->isSpace()) {
            // Keeps the two lists aligned: buttonFor() and layoutItems() use an item's index to
            // find its button.
            m_buttons.append(nullptr);
            continue;
        }
        const bool bare = item->style() == BarButtonItem::Style::Plain
            || (item->kind() == BarButtonItem::Kind::System && !item->imageName().isEmpty());
        auto* button = new BarButton(item, bare ? BarButton::Shape::Bare : BarButton::Shape::Box, this);
        button->setTint(m_tint);
        button->show();
        // The same item may be set again, and its earlier connection is still there; a unique
        // connection keeps one change from causing two layouts.
        connect(item, &BarButtonItem::changed, this, &Toolbar::layoutItems, Qt::UniqueConnection);
        m_buttons.append(button);
    }
    layoutItems();
}

QList<BarButtonItem*> Toolbar::items() const
{
    QList<BarButtonItem*> result;
    for (const auto& item : m_items) {
        if (item)
            result.append(item);
    }
    return result;
}

void Toolbar::setTintColor(const QColor& tint)
{
    m_tint = tint;
    for (BarButton* b : m_buttons) {
        if (b)
            b->setTint(tint);
    }
    update();
}

BarButton* Toolbar::buttonFor(const BarButtonItem* item) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items[i] == item)
            return m_buttons[i];
    }
    return nullptr;
}

void Toolbar::layoutItems()
{
    // First pass: add up the widths that are given, and count the flexible spaces that will split
    // the rest.
    int fixed = 0;
    int flexible = 0;
    for (int i = 0; i < m_items.size(); ++i) {
        BarButtonItem* item = m_items[i];
        if (!item)
            continue;
        if (item->isSpace()) {
            if (item->systemItem() == BarButtonItem::SystemItem::FlexibleSpace)
                ++flexible;
            else
                fixed += static_cast<int>(item->width());
        } else {
            fixed += m_buttons[i]->sizeHint().width();
        }
    }
    const int gaps = std::max<int>(0, static_cast<int>(m_items.size()) - 1) * kSpacing;
    // At a width of 320, buttons of 40 and 60 around one flexible space leave 320 - 12 - 100 - 20
    // = 188. The second button then starts at 254 and ends at 314, the right margin. When the
    // items are too wide the room is 0, and they run on past the edge.
    const int room = std::max(0, width() - 2 * kMargin - fixed - gaps);
    int x = kMargin;
    int flexLeft = flexible;
    int roomLeft = room;
    for (int i = 0; i < m_items.size(); ++i) {
        BarButtonItem* item = m_items[i];
        if (!item)
            continue;
        if (item->isSpace()) {
            if (item->systemItem() == BarButtonItem::SystemItem::FlexibleSpace) {
                // Dividing what is left by the spaces still to come loses no pixel to rounding:
                // 100 over three spaces gives 33, 33 and 34.
                const int share = flexLeft ? roomLeft / flexLeft : 0;
                x += share;
                roomLeft -= share;
                --flexLeft;
            } else {
                x += static_cast<int>(item->width());
            }
        } else {
            BarButton* b = m_buttons[i];
            const QSize s = b->sizeHint();
            b->setGeometry(x, (height() - s.height()) / 2, s.width(), s.height());
            x += s.width();
        }
        x += kSpacing;
    }
}

void Toolbar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutItems();
}

void Toolbar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, m_tint.lighter(130));
    g.setColorAt(0.5, m_tint.lighter(106));
    // The stops at 0.5 and 0.51 almost touch, so the shade changes abruptly halfway down instead
    // of fading.
    g.setColorAt(0.51, m_tint);
    g.setColorAt(1, m_tint.darker(110));
    p.fillRect(rect(), g);
    p.setPen(m_tint.darker(160));
    p.drawLine(0, 0, width(), 0);
}

} // namespace ui
