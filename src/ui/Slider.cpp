/*
 * Keeps two numbers apart: m_value, the clamped value callers read, and m_display, the one drawn,
 * which an animation moves through the displayValue property. A touch goes through trackTo(),
 * which turns x into a value, stores it and sends ValueChanged. setValue() itself sends no action,
 * so changes made by the program stay quiet.
 */
#include "ui/Slider.h"

#include "ui/Animation.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>

namespace ui {

namespace {
constexpr int kThumb = 23;
constexpr int kTrack = 9;
} // namespace

Slider::Slider(QWidget* parent)
    : Control(parent)
{
    resize(280, kThumb);
}

float Slider::clamp(float value) const
{
    // std::clamp needs its lower bound no greater than its upper one. Raising the minimum to 5
    // while the maximum is still 1 makes both bounds 5, so the range may be set in either order.
    return std::clamp(value, m_minimum, std::max(m_minimum, m_maximum));
}

void Slider::setValue(float value, bool animated)
{
    m_value = clamp(value);
    Animation::animate(this, "displayValue", double(m_value), animated ? 0.1 : 0.0);
}

void Slider::slide(float value)
{
    // An action may delete or disable the slider, so both are checked after the first two sends
    // before a member is used again.
    QPointer<Slider> self(this);
    sendActionsForControlEvents(TouchDown);
    if (!self || !isEnabled())
        return;
    setValue(value);
    sendActionsForControlEvents(ValueChanged);
    if (!self || !isEnabled())
        return;
    sendActionsForControlEvents(TouchUpInside);
}

void Slider::setMinimumValue(float minimum)
{
    m_minimum = minimum;
    // Setting the value again pulls it into the new range: 0.2 becomes 0.5 when the minimum rises
    // to 0.5.
    setValue(m_value);
}

void Slider::setMaximumValue(float maximum)
{
    m_maximum = maximum;
    setValue(m_value);
}

void Slider::setDisplayValue(double value)
{
    m_display = value;
    update();
}

float Slider::valueAt(int x) const
{
    // The thumb's centre travels the width less one thumb, starting at x 11. At width 280 that is
    // 257 pixels, so x 11 gives the minimum and x 268 the maximum. The floor of 1 prevents a
    // division by zero in a narrow slider.
    const int usable = std::max(1, width() - kThumb);
    const double fraction = std::clamp(double(x - kThumb / 2) / usable, 0.0, 1.0);
    return clamp(float(m_minimum + fraction * (m_maximum - m_minimum)));
}

QPoint Slider::thumbCenterFor(float value) const
{
    const double span = m_maximum - m_minimum;
    // An empty or reversed range puts the thumb at the left end and avoids dividing by zero.
    const double fraction = span > 0 ? (clamp(value) - m_minimum) / span : 0.0;
    return { kThumb / 2 + int(std::lround(fraction * (width() - kThumb))), height() / 2 };
}

void Slider::trackTo(const QPoint& position)
{
    const float v = valueAt(position.x());
    // A drag that leaves the value as it was, such as one past the end of the track, sends
    // nothing.
    if (v == m_value)
        return;
    setValue(v);
    sendActionsForControlEvents(ValueChanged);
}

void Slider::beginTracking(const QPoint& position)
{
    trackTo(position);
}

void Slider::continueTracking(const QPoint& position)
{
    trackTo(position);
}

void Slider::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.55);
    const QPoint thumb = thumbCenterFor(float(m_display));
    const QRectF track(kThumb / 2.0 - 4, height() / 2.0 - kTrack / 2.0, width() - kThumb + 8, kTrack);
    QPainterPath trackPath;
    trackPath.addRoundedRect(track, kTrack / 2.0, kTrack / 2.0);

    QLinearGradient empty(0, track.top(), 0, track.bottom());
    empty.setColorAt(0, QColor(175, 175, 175));
    empty.setColorAt(1, QColor(240, 240, 240));
    p.fillPath(trackPath, empty);

    p.save();
    // The same rounded path is filled again but cut off at the thumb's centre; the knob, drawn
    // last, hides the straight edge.
    p.setClipRect(QRectF(0, 0, thumb.x(), height()));
    QLinearGradient full(0, track.top(), 0, track.bottom());
    full.setColorAt(0, QColor(36, 96, 196));
    full.setColorAt(1, QColor(104, 162, 240));
    p.fillPath(trackPath, full);
    p.restore();
    p.setPen(QPen(QColor(90, 90, 90, 160), 1));
    p.drawPath(trackPath);

    QRectF knob(0, 0, kThumb - 1, kThumb - 1);
    knob.moveCenter(thumb);
    QRadialGradient shine(knob.center() - QPointF(3, 4), kThumb);
    shine.setColorAt(0, Qt::white);
    shine.setColorAt(0.6, QColor(220, 220, 220));
    shine.setColorAt(1, QColor(160, 160, 160));
    p.setBrush(shine);
    p.setPen(QPen(isHighlighted() ? QColor(60, 60, 60) : QColor(120, 120, 120), 1));
    p.drawEllipse(knob);
}

} // namespace ui
