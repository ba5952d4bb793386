/*
 * Draws one column of rows and turns mouse input into a selected row. m_offset is the fractional
 * row at the middle, while m_selected is the whole row the wheel rests on or is turning to. Drags
 * move the offset; settleOn() then turns to a whole row and calls m_settled if the selection
 * changed, which a plain selectRow() does not do.
 */
#include "ui/PickerWheel.h"

#include "ui/Animation.h"
#include "ui/Font.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace ui {

namespace {
constexpr int kDragThreshold = 6;
} // namespace

PickerWheel::PickerWheel(Titles titles, Settled settled, QWidget* parent)
    : QWidget(parent)
    , m_titles(std::move(titles))
    , m_settled(std::move(settled))
{
    setFont(Font::boldSystemFontOfSize(20));
}

// An empty wheel gives row 0, as std::clamp needs an upper bound no lower than the lower one.
int PickerWheel::clampRow(int row) const
{
    return std::clamp(row, 0, std::max(0, m_rows - 1));
}

void PickerWheel::setRowCount(int rows)
{
    m_rows = std::max(0, rows);
    m_selected = clampRow(m_selected);
    // A turn still running would carry the offset on to a row chosen under the old count.
    Animation::cancel(this);
    setOffset(m_selected);
}

void PickerWheel::setRowHeight(int height)
{
    m_rowHeight = std::max(1, height);
    update();
}

void PickerWheel::selectRow(int row, bool animated)
{
    // The selection changes at once, before the animation has turned the wheel.
    m_selected = clampRow(row);
    Animation::animate(this, "offset", double(m_selected), animated ? 0.25 : 0.0);
}

void PickerWheel::setOffset(double offset)
{
    m_offset = offset;
    update();
}

// With a height of 198, 40 pixel rows and offset 2, row 2 starts at 99 - 20 = 79 and row 3 at 119.
QRect PickerWheel::rectForRow(int row) const
{
    const double centre = height() / 2.0;
    const int top
        = static_cast<int>(std::lround(centre + (row - m_offset) * m_rowHeight - m_rowHeight / 2.0));
    return QRect(0, top, width(), m_rowHeight);
}

void PickerWheel::settleOn(int row)
{
    const int previous = m_selected;
    selectRow(row, true);
    // Compared after clamping, so a drag past the last row does not report it again.
    if (m_selected != previous && m_settled)
        m_settled(m_selected);
}

void PickerWheel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_rows == 0) {
        event->ignore();
        return;
    }
    Animation::cancel(this);
    m_pressed = true;
    m_dragging = false;
    m_pressY = static_cast<int>(event->position().y());
    m_pressOffset = m_offset;
}

void PickerWheel::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed)
        return;
    const int dy = static_cast<int>(event->position().y()) - m_pressY;
    // Movement under 6 pixels still counts as a tap; once dragging, smaller distances are followed
    // too.
    if (!m_dragging && std::abs(dy) < kDragThreshold)
        return;
    m_dragging = true;
    // Dragging down shows earlier rows: 80 pixels at row height 40 takes offset 5 to 3. The wheel
    // can be pulled half a row past either end, and release clamps it back.
    setOffset(std::clamp(m_pressOffset - double(dy) / m_rowHeight, -0.5, m_rows - 0.5));
}

void PickerWheel::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressed)
        return;
    m_pressed = false;
    if (m_dragging) {
        settleOn(clampRow(static_cast<int>(std::lround(m_offset))));
        return;
    }
    // A tap: the row under the finger turns to the middle.
    const double fromCentre = (event->position().y() - height() / 2.0) / m_rowHeight;
    // At offset 2, a tap 50 pixels below the middle of 40 pixel rows gives 2 + 1.25, which rounds
    // to row 3.
    settleOn(clampRow(static_cast<int>(std::lround(m_offset + fromCentre))));
}

void PickerWheel::wheelEvent(QWheelEvent* event)
{
    // Qt reports 120 per notch of a common wheel; a positive turn moves to earlier rows.
    turnBy(-event->angleDelta().y() / 120);
    event->accept();
}

void PickerWheel::turnBy(int rows)
{
    if (rows != 0 && m_rows > 0)
        settleOn(clampRow(m_selected + rows));
}

void PickerWheel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::white);
    p.setFont(font());
    const QFontMetrics fm(font());
    // Limits drawing to the rows in sight plus a spare on each side. At height 198, row height 40
    // and offset 10 that is rows 6 to 14; with no rows, last is -1 and the loop is skipped.
    const int first = std::max(0, static_cast<int>(std::floor(m_offset - height() / 2.0 / m_rowHeight)) - 1);
    const int last
        = std::min(m_rows - 1, static_cast<int>(std::ceil(m_offset + height() / 2.0 / m_rowHeight)) + 1);
    for (int row = first; row <= last; ++row) {
        const QRect box = rectForRow(row).adjusted(10, 0, -6, 0);
        p.setPen(QColor(20, 20, 20));
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
            fm.elidedText(titleForRow(row), Qt::ElideRight, box.width()));
    }
    // The drum's curve: rows fade towards the top and the bottom edges.
    QLinearGradient shade(0, 0, 0, height());
    shade.setColorAt(0, QColor(60, 60, 70, 150));
    shade.setColorAt(0.25, QColor(60, 60, 70, 0));
    shade.setColorAt(0.75, QColor(60, 60, 70, 0));
    shade.setColorAt(1, QColor(60, 60, 70, 150));
    p.fillRect(rect(), shade);
    p.setPen(QColor(80, 80, 90));
    p.drawLine(0, 0, 0, height());
    p.drawLine(width() - 1, 0, width() - 1, height());
}

} // namespace ui
