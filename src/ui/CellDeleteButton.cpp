/*
 * Draws a red rounded button with its text centred, in darker reds while it is held down; clicks
 * are left to QAbstractButton.
 */
#include "ui/CellDeleteButton.h"

#include "ui/Font.h"

#include <QPainter>
#include <QPainterPath>

namespace ui {

CellDeleteButton::CellDeleteButton(QWidget* parent)
    : QAbstractButton(parent)
{
    // A click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setText(QStringLiteral("Delete"));
    setFont(Font::boldSystemFontOfSize(14));
}

void CellDeleteButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset puts the one-pixel border on pixel centres, so its outer edge is not
    // cut off by the widget.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, isDown() ? QColor(170, 30, 30) : QColor(232, 96, 92));
    g.setColorAt(1, isDown() ? QColor(120, 10, 10) : QColor(196, 22, 22));
    p.fillPath(path, g);
    p.setPen(QColor(120, 10, 10));
    p.drawPath(path);
    p.setFont(font());
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace ui
