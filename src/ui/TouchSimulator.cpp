#include "ui/TouchSimulator.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace ui {

namespace {

void send(QWidget* target, QEvent::Type type, const QPoint& global, Qt::MouseButtons buttons)
{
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
    return hit ? hit : top;
}

void TouchSimulator::tap(QWidget* widget)
{
    tap(widget, widget->rect().center());
}

void TouchSimulator::tap(QWidget* widget, const QPoint& position)
{
    QPointer<QWidget> target = hitTest(widget, position);
    const QPoint global = widget->mapToGlobal(position);
    send(target, QEvent::MouseButtonPress, global, Qt::LeftButton);
    send(target, QEvent::MouseButtonRelease, global, Qt::NoButton);
}

void TouchSimulator::drag(QWidget* widget, const QPoint& from, const QPoint& to, int steps)
{
    QPointer<QWidget> target = hitTest(widget, from);
    const QPoint start = widget->mapToGlobal(from);
    const QPoint end = widget->mapToGlobal(to);
    send(target, QEvent::MouseButtonPress, start, Qt::LeftButton);
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i)
        send(target, QEvent::MouseMove, start + (end - start) * i / steps, Qt::LeftButton);
    send(target, QEvent::MouseButtonRelease, end, Qt::NoButton);
}

} // namespace ui
