/*
 * Plays a finger by sending left-button mouse events straight to a widget. The target is picked
 * once, at the press, and held weakly, so moves and the release follow it wherever the point goes.
 * Points are turned into global ones at the press and mapped back into the target for each event.
 */
#include "ui/TouchSimulator.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace ui {

namespace {

void send(QWidget* target, QEvent::Type type, const QPoint& global, Qt::MouseButtons buttons)
{
    // A handler may have destroyed the target since the press; the rest of the touch is then
    // dropped.
    if (!target)
        return;
    const QPointF local = target->mapFromGlobal(QPointF(global));
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, local, QPointF(global), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

QWidget* TouchSimulator::hitTest(QWidget* widget, const QPoint& position)
{
    QWidget* top = widget->window();
    const QPoint inTop = widget->mapTo(top, position);
    QWidget* hit = top->childAt(inTop);
    // childAt() finds nothing where the window has no child, so the window itself takes the touch.
    return hit ? hit : top;
}

void TouchSimulator::tap(QWidget* widget)
{
    tap(widget, widget->rect().center());
}

void TouchSimulator::tap(QWidget* widget, const QPoint& position)
{
    QPointer<QWidget> target = hitTest(widget, position);
    // Worked out before the press, whose handler may move or delete the widget.
    const QPoint global = widget->mapToGlobal(position);
    send(target, QEvent::MouseButtonPress, global, Qt::LeftButton);
    send(target, QEvent::MouseButtonRelease, global, Qt::NoButton);
}

void TouchSimulator::drag(QWidget* widget, const QPoint& from, const QPoint& to, int steps)
{
    Touch touch(widget, from);
    touch.moveTo(to, steps);
}

TouchSimulator::Touch::Touch(QWidget* widget, const QPoint& position)
    : m_target(hitTest(widget, position))
    , m_origin(widget->mapToGlobal(QPoint()))
    , m_position(position)
{
    send(m_target, QEvent::MouseButtonPress, m_origin + position, Qt::LeftButton);
}

TouchSimulator::Touch::~Touch()
{
    release();
}

void TouchSimulator::Touch::moveTo(const QPoint& position, int steps)
{
    if (!m_down)
        return;
    const QPoint start = m_position;
    steps = std::max(1, steps);
    // Each step is measured from the start, so the last one lands exactly on the position: 0 to 60
    // in 6 steps gives 10, 20, up to 60.
    for (int i = 1; i <= steps; ++i)
        send(m_target, QEvent::MouseMove, m_origin + start + (position - start) * i / steps, Qt::LeftButton);
    m_position = position;
}

void TouchSimulator::Touch::release()
{
    if (!m_down)
        return;
    m_down = false;
    send(m_target, QEvent::MouseButtonRelease, m_origin + m_position, Qt::NoButton);
}

} // namespace ui
