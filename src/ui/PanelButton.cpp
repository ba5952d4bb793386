/*
 * Draws a rounded gradient button whose colours follow from the look given at construction. Text,
 * clicks and the pressed state come from QAbstractButton; paintEvent() picks the look's colours,
 * replaces them while pressed, then paints fill, edge, focus ring and text in that order.
 */
#include "ui/PanelButton.h"

#include "ui/Font.h"

#include <QPainter>
#include <QPainterPath>

namespace ui {

PanelButton::PanelButton(const QString& title, Look look, QWidget* parent)
    : QAbstractButton(parent)
    , m_look(look)
{
    setText(title);
    // Neither clicks nor Tab give it the focus, so the ring shows only after code calls
    // setFocus().
    setFocusPolicy(Qt::NoFocus);
    const bool sheet
        = look == Look::SheetDefault || look == Look::SheetDestructive || look == Look::SheetCancel;
    setFont(Font::boldSystemFontOfSize(sheet ? 19 : 17));
}

void PanelButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath path;
    path.addRoundedRect(box, 8, 8);
    QColor top, bottom, ink = Qt::white, edge(0, 0, 0, 140);
    switch (m_look) {
    case Look::AlertDefault:
        top = QColor(255, 255, 255, 110);
        bottom = QColor(255, 255, 255, 40);
        edge = QColor(20, 30, 60, 170);
        break;
    case Look::AlertCancel:
        top = QColor(30, 40, 70, 150);
        bottom = QColor(10, 20, 50, 150);
        edge = QColor(20, 30, 60, 200);
        break;
    case Look::SheetDefault:
        top = QColor(252, 252, 252);
        bottom = QColor(214, 214, 218);
        ink = QColor(20, 20, 20);
        break;
    case Look::SheetDestructive:
        top = QColor(234, 90, 86);
        bottom = QColor(190, 20, 20);
        break;
    case Look::SheetCancel:
        top = QColor(110, 114, 122);
        bottom = QColor(52, 56, 64);
        break;
    }
    // Comes after the switch to override every look; the white ink also replaces the dark text of
    // SheetDefault.
    if (isDown()) {
        top = QColor(60, 120, 230);
        bottom = QColor(20, 70, 200);
        ink = Qt::white;
    }
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillPath(path, g);
    p.setPen(QPen(edge, 1));
    p.drawPath(path);
    if (hasFocus()) {
        // The button Enter presses.
        QPainterPath ring;
        // The 3 pixel pen reaches 1.5 to each side of its path, so with this inset the ring's
        // outer rim meets the box.
        ring.addRoundedRect(box.adjusted(1.5, 1.5, -1.5, -1.5), 7, 7);
        p.setPen(QPen(QColor(120, 190, 255), 3));
        p.drawPath(ring);
    }
    p.setFont(font());
    // White text gets a dark copy one pixel higher, which makes it look engraved.
    if (ink == Qt::white) {
        p.setPen(QColor(0, 0, 0, 120));
        p.drawText(rect().translated(0, -1), Qt::AlignCenter, text());
    }
    p.setPen(ink);
    p.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace ui
