/*
 * Draws three grey lines and forwards the mouse press, moves and release to one handler, keeping
 * no drag state of its own.
 */
#include "ui/CellReorderGrip.h"

#include <QMouseEvent>
#include <QPainter>

namespace ui {

CellReorderGrip::CellReorderGrip(Handler handler, QWidget* parent)
    : QWidget(parent)
    , m_handler(std::move(handler))
{
}

void CellReorderGrip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(QPen(QColor(150, 150, 150), 2));
    const int cx = width() / 2;
    const int cy = height() / 2;
    for (int dy : { -5, 0, 5 })
        p.drawLine(cx - 8, cy + dy, cx + 8, cy + dy);
}

void CellReorderGrip::mousePressEvent(QMouseEvent* e)
{
    // The handler must not be empty, as calling an empty std::function throws.
    m_handler(0, e->globalPosition().toPoint());
}

void CellReorderGrip::mouseMoveEvent(QMouseEvent* e)
{
    // Global positions stay comparable even if the grip itself moves during the drag.
    m_handler(1, e->globalPosition().toPoint());
}

void CellReorderGrip::mouseReleaseEvent(QMouseEvent* e)
{
    m_handler(2, e->globalPosition().toPoint());
}

} // namespace ui
