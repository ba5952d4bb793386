/*
 * Tells the touch delegate first and calls the base table second, so the delegate's response comes
 * before the table acts on the touch. Without a delegate, touches go straight to the table.
 */
#include "library/TouchTableView.h"

#include "library/TouchDelegate.h"

TouchTableView::TouchTableView(const QRect& frame, Style style, TouchDelegate* delegate, QWidget* parent)
    : ui::TableView(style, parent)
    , m_touchDelegate(delegate)
{
    setGeometry(frame);
}

void TouchTableView::touchesBegan(const QPoint& position)
{
    if (m_touchDelegate)
        m_touchDelegate->viewTouched();
    ui::TableView::touchesBegan(position);
}

void TouchTableView::touchesMoved(const QPoint& position)
{
    if (m_touchDelegate)
        m_touchDelegate->viewTouched();
    ui::TableView::touchesMoved(position);
}
