/*
 * Passes mouse presses and moves to the touch delegate before QWidget's own handling. Without
 * mouse tracking, Qt sends moves only while a button is down, so these are drags.
 */
#include "library/TouchView.h"

#include "library/TouchDelegate.h"

#include <QMouseEvent>

TouchView::TouchView(const QRect& frame, TouchDelegate* delegate, QWidget* parent)
    : QWidget(parent)
    , m_touchDelegate(delegate)
{
    setGeometry(frame);
}

void TouchView::mousePressEvent(QMouseEvent* event)
{
    if (m_touchDelegate)
        m_touchDelegate->viewTouched();
    QWidget::mousePressEvent(event);
}

void TouchView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_touchDelegate)
        m_touchDelegate->viewTouched();
    QWidget::mouseMoveEvent(event);
}
