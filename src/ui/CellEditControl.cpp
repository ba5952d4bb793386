/*
 * Draws a round edit button whose colour and sign follow two settings, the editing style and the
 * confirming flag. Both setters store the value and schedule a repaint, and paintEvent() derives
 * everything from them.
 */
#include "ui/CellEditControl.h"

#include <QPainter>

namespace ui {

CellEditControl::CellEditControl(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    // Matches the initial m_style, Delete; setEditingStyle() keeps the name in step afterwards.
    setAccessibleName(QStringLiteral("Delete"));
}

void CellEditControl::setEditingStyle(TableViewCell::EditingStyle style)
{
    m_style = style;
    setAccessibleName(
        style == TableViewCell::EditingStyle::Insert ? QStringLiteral("Insert") : QStringLiteral("Delete"));
    update();
}

void CellEditControl::setConfirming(bool confirming)
{
    m_confirming = confirming;
    update();
}

void CellEditControl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QRectF circle(0, 0, 22, 22);
    circle.moveCenter(QRectF(rect()).center());
    const bool insert = m_style == TableViewCell::EditingStyle::Insert;
    QLinearGradient g(circle.topLeft(), circle.bottomLeft());
    g.setColorAt(0, insert ? QColor(110, 200, 90) : QColor(240, 100, 90));
    g.setColorAt(1, insert ? QColor(40, 150, 30) : QColor(200, 20, 20));
    // Half of the two-pixel rim lies outside the 22-pixel circle, so the drawing takes up 24
    // pixels.
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(g);
    p.drawEllipse(circle);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    const QPointF c = circle.center();
    // Both bars share the circle's centre: with it at (12, 12), this one spans 6 to 18 across and
    // 10.5 to 13.5 down.
    const QRectF bar(c.x() - 6, c.y() - 1.5, 12, 3);
    const QRectF upright(c.x() - 1.5, c.y() - 6, 3, 12);
    if (insert) {
        p.drawRect(bar);
        p.drawRect(upright);
    } else {
        // Confirming changes the delete sign alone; an insert control keeps its plus.
        p.drawRect(m_confirming ? upright : bar);
    }
}

} // namespace ui
