/*
 * Sizes and draws a button from a BarButtonItem. A tap triggers the item, and the item's changed
 * signal leads to refresh(), which copies its text and state and resizes the button. The item is
 * held by a guarded pointer and may be destroyed first, so sizing, painting and tapping each check
 * for it.
 */
#include "ui/BarButton.h"

#include "ui/BarButtonItem.h"
#include "ui/Font.h"
#include "ui/Image.h"

#include <QPainter>
#include <QPainterPath>

namespace ui {

namespace {
constexpr int kHeight = 30;
constexpr int kArrow = 12;
} // namespace

BarButton::BarButton(BarButtonItem* item, Shape shape, QWidget* parent)
    : QAbstractButton(parent)
    , m_item(item)
    , m_shape(shape)
    , m_tint(QColor(110, 132, 162))
{
    // A tap must not take keyboard focus from the field being edited.
    setFocusPolicy(Qt::NoFocus);
    // Set before refresh(), since sizeHint() measures the title in this font.
    setFont(Font::boldSystemFontOfSize(12));
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_item)
            m_item->trigger();
    });
    connect(item, &BarButtonItem::changed, this, &BarButton::refresh);
    refresh();
}

void BarButton::setTint(const QColor& tint)
{
    m_tint = tint;
    update();
}

void BarButton::refresh()
{
    if (!m_item)
        return;
    setText(m_item->title());
    setAccessibleName(m_item->accessibilityLabel());
    setEnabled(m_item->isEnabled());
    resize(sizeHint());
    update();
}

// A picture takes precedence over text. A title 40 wide gives 60 for Box, 68 for Back, whose arrow
// needs 8 more, and 56 for Bare.
QSize BarButton::sizeHint() const
{
    if (!m_item)
        return { 0, 0 };
    int content = 0;
    const QPixmap pixmap = Image::named(m_item->imageName());
    if (!pixmap.isNull())
        content = pixmap.deviceIndependentSize().toSize().width();
    else
        content = QFontMetrics(font()).horizontalAdvance(text());
    int width = content + (m_shape == Shape::Bare ? 16 : 20);
    if (m_shape == Shape::Back)
        width += kArrow - 4;
    // A positive item width replaces the measured one, but the minimum still applies: 20 on a Box
    // button becomes 40.
    if (m_item->width() > 0)
        width = static_cast<int>(m_item->width());
    return { std::max(width, m_shape == Shape::Bare ? 28 : 40), m_shape == Shape::Bare ? 44 : kHeight };
}

void BarButton::paintEvent(QPaintEvent*)
{
    if (!m_item)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!isEnabled())
        p.setOpacity(0.45);
    const bool pressed = isDown();
    // Half a pixel in, so the 1-wide outline covers whole pixels instead of blurring over two.
    QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);

    if (m_shape != Shape::Bare) {
        QPainterPath path;
        if (m_shape == Shape::Back) {
            const double r = 5;
            path.moveTo(box.left(), box.center().y());
            path.lineTo(box.left() + kArrow, box.top());
            path.lineTo(box.right() - r, box.top());
            path.quadTo(box.right(), box.top(), box.right(), box.top() + r);
            path.lineTo(box.right(), box.bottom() - r);
            path.quadTo(box.right(), box.bottom(), box.right() - r, box.bottom());
            path.lineTo(box.left() + kArrow, box.bottom());
            path.closeSubpath();
        } else {
            path.addRoundedRect(box, 5, 5);
        }
        QColor base
            = m_item->style() == BarButtonItem::Style::Done ? QColor(38, 100, 210) : m_tint.darker(118);
        if (pressed)
            base = base.darker(135);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, base.lighter(135));
        g.setColorAt(0.5, base);
        // Almost on top of the previous stop, which makes a sharp step halfway down instead of a
        // smooth blend.
        g.setColorAt(0.51, base.darker(108));
        g.setColorAt(1, base.darker(104));
        p.fillPath(path, g);
        p.setPen(QPen(QColor(0, 0, 0, 120), 1));
        p.drawPath(path);
    }

    QRect content = rect();
    // Leaves out the arrow so the content is centred on the body of the button.
    if (m_shape == Shape::Back)
        content.setLeft(kArrow - 2);
    const QPixmap pixmap = Image::named(m_item->imageName(), Image::scaleOf(p));
    if (!pixmap.isNull()) {
        // Sized from the picture fetched without a scale, so a denser screen changes the detail
        // and not the target size; it is also limited to the space available.
        QRect target(QPoint(), Image::named(m_item->imageName()).size().boundedTo(content.size()));
        target.moveCenter(content.center());
        // A bare button has no box to darken, so a press fades the glyph, on top of the fading for
        // a disabled button.
        if (pressed && m_shape == Shape::Bare)
            p.setOpacity(p.opacity() * 0.6);
        p.drawPixmap(target, pixmap);
        return;
    }
    p.setFont(font());
    // A dark copy one pixel higher makes the white text look engraved.
    p.setPen(QColor(0, 0, 0, 110));
    p.drawText(content.translated(0, -1), Qt::AlignCenter, text());
    p.setPen(Qt::white);
    p.drawText(content, Qt::AlignCenter, text());
}

} // namespace ui
