/*
 * Draws a blue disc with a white rim and chevron at a fixed size in the middle of the widget, so a
 * larger widget just gives a larger area to click.
 */
#include "ui/CellDetailButton.h"

#include <QPainter>

namespace ui {

CellDetailButton::CellDetailButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    // The button has no text, so a screen reader needs this name.
    setAccessibleName(QStringLiteral("More Info"));
}

void CellDetailButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QRectF circle(0, 0, 24, 24);
    circle.moveCenter(QRectF(rect()).center());
    QLinearGradient g(circle.topLeft(), circle.bottomLeft());
    g.setColorAt(0, QColor(90, 150, 240));
    g.setColorAt(1, QColor(20, 90, 210));
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(g);
    p.drawEllipse(circle);
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF c = circle.center();
    // With the centre at (12, 12) the stroke runs (9, 6), (15, 12), (9, 18), pointing right.
    p.drawPolyline(QPolygonF({ c + QPointF(-3, -6), c + QPointF(3, 0), c + QPointF(-3, 6) }));
}

} // namespace ui
