/*
 * Paints a table's background and forwards mouse events to the table as touches, in this widget's
 * own coordinates. It keeps no touch state itself.
 */
#include "ui/TableContent.h"

#include "ui/TableView.h"

#include <QMouseEvent>
#include <QPainter>

namespace ui {

namespace {
const QColor kStripe(203, 210, 218);
constexpr int kStripeSpacing = 7;
} // namespace

TableContent::TableContent(TableView* table)
    : m_table(table)
{
    // Qt then does not erase the area before painting, so with a transparent background and no
    // stripes what lies behind shows through.
    setAttribute(Qt::WA_NoSystemBackground);
}

void TableContent::setBackgroundColor(const QColor& color)
{
    m_background = color;
    update();
}

void TableContent::setStriped(bool striped)
{
    m_striped = striped;
    update();
}

void TableContent::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        // Ignoring the event lets Qt offer it to the parent widget.
        e->ignore();
        return;
    }
    m_table->touchesBegan(e->position().toPoint());
}

void TableContent::mouseMoveEvent(QMouseEvent* e)
{
    m_table->touchesMoved(e->position().toPoint());
}

void TableContent::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        m_table->touchesEnded(e->position().toPoint());
}

void TableContent::paintEvent(QPaintEvent* e)
{
    if (m_background.alpha() == 0 && !m_striped)
        return;
    QPainter p(this);
    const QRect area = e->rect();
    p.fillRect(area, m_background);
    if (!m_striped)
        return;
    p.setPen(kStripe);
    // Starts at a multiple of 7 so that partial repaints line up with stripes already drawn: an
    // area starting at 40 begins at 35.
    for (int x = area.left() - area.left() % kStripeSpacing; x <= area.right(); x += kStripeSpacing)
        p.drawLine(x, area.top(), x, area.bottom());
}

} // namespace ui
