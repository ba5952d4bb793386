/*
 * Turns mouse events into control events and runs the actions registered for them. A left press
 * starts tracking and highlights the control, moves update the highlight and send drag events, and
 * the release ends with an inside or outside event. Subclasses join in through the three tracking
 * hooks. Actions and hooks may destroy the control, so the handlers check a QPointer before going
 * on.
 */
#include "ui/Control.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPointer>

namespace ui {

Control::Control(QWidget* parent)
    : QWidget(parent)
{
}

void Control::addTarget(std::function<void()> action, Events events)
{
    m_targets.push_back({ std::move(action), events });
}

void Control::removeAllTargets()
{
    m_targets.clear();
}

void Control::sendActionsForControlEvents(Events events)
{
    // An action may close the screen that holds this control, or add actions: run a copy, and
    // stop when the control is gone.
    const auto targets = m_targets;
    QPointer<Control> self(this);
    for (const auto& t : targets) {
        if (!self)
            return;
        // One shared bit is enough, and an action added for several events runs once per call.
        // Since the copy is walked, an action removed during the loop still runs, and one added
        // waits for the next call.
        if (t.events & events)
            t.action();
    }
}

void Control::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

// The flags add up: disabled and selected together give 2 | 4 = 6.
int Control::state() const
{
    int s = Normal;
    if (m_highlighted)
        s |= Highlighted;
    if (!isEnabled())
        s |= Disabled;
    if (m_selected)
        s |= Selected;
    return s;
}

void Control::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    update();
}

void Control::beginTracking(const QPoint&) { }

void Control::continueTracking(const QPoint&) { }

void Control::endTracking(const QPoint&) { }

bool Control::inside(const QPoint& position) const
{
    // For a 100 x 37 control the accepted area runs from -70 to 169 across and from -70 to 106
    // down.
    return rect().adjusted(-kTouchSlop, -kTouchSlop, kTouchSlop, kTouchSlop).contains(position);
}

void Control::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        event->ignore();
        return;
    }
    event->accept();
    m_tracking = true;
    m_inside = true;
    setHighlighted(true);
    QPointer<Control> self(this);
    sendActionsForControlEvents(TouchDown);
    // A TouchDown action may have disabled the control, and changeEvent() then cleared m_tracking,
    // so the hook is not called for a touch already dropped.
    if (self && m_tracking)
        beginTracking(event->position().toPoint());
}

// Qt reports the second press of a quick pair as a double click; treating it as a press gives two
// quick taps two full sequences.
void Control::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePressEvent(event);
}

void Control::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_tracking) {
        event->ignore();
        return;
    }
    const QPoint pos = event->position().toPoint();
    m_inside = inside(pos);
    setHighlighted(m_inside);
    QPointer<Control> self(this);
    continueTracking(pos);
    if (self)
        sendActionsForControlEvents(m_inside ? TouchDragInside : TouchDragOutside);
}

void Control::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_tracking || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPoint pos = event->position().toPoint();
    // Cleared before the hook and the actions, so isTracking() is already false when they run.
    m_tracking = false;
    m_inside = inside(pos);
    setHighlighted(false);
    QPointer<Control> self(this);
    endTracking(pos);
    if (self)
        sendActionsForControlEvents(m_inside ? TouchUpInside : TouchUpOutside);
}

void Control::changeEvent(QEvent* event)
{
    // A control disabled in the middle of a touch (the recording screen's slider) drops the touch.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        // The dropped touch sends no TouchUp event: the release that follows finds m_tracking
        // false and is ignored.
        m_tracking = false;
        setHighlighted(false);
    }
    if (event->type() == QEvent::EnabledChange)
        update();
    QWidget::changeEvent(event);
}

} // namespace ui
