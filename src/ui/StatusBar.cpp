/*
 * Paints a phone-style status strip with plain drawing calls, in one ink colour chosen to stand
 * out from the style's background. Setters only store a value and ask for a repaint. The clock is
 * read while painting, so a timer that requests repaints is enough to keep it current.
 */
#include "ui/StatusBar.h"

#include "ui/Font.h"

#include <QLocale>
#include <QPainter>
#include <QTime>
#include <QTimer>

namespace ui {

StatusBar::StatusBar(QWidget* parent)
    : QWidget(parent)
{
    resize(320, kHeight);
    auto* clock = new QTimer(this);
    // The displayed minute can lag behind the real one by about this interval, fifteen seconds.
    clock->setInterval(15000);
    connect(clock, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    clock->start();
}

void StatusBar::setStyle(Style style)
{
    m_style = style;
    update();
}

void StatusBar::setTimeText(const QString& text)
{
    m_fixedTime = text;
    update();
}

void StatusBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = m_style != Style::Default;
    if (dark) {
        p.fillRect(rect(), QColor(0, 0, 0, m_style == Style::BlackTranslucent ? 160 : 255));
    } else {
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(232, 232, 232));
        g.setColorAt(1, QColor(170, 170, 170));
        p.fillRect(rect(), g);
    }
    const QColor ink = dark ? QColor(235, 235, 235) : QColor(20, 20, 20);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    for (int i = 0; i < 5; ++i) {
        // The bars are 3, 5, 7, 9 and 11 high and all stand on y 15; a step of 4 with a width of 3
        // leaves one pixel between them.
        const int h = 3 + i * 2;
        p.drawRect(QRectF(6 + i * 4, 15 - h, 3, h));
    }

    // An empty fixed text means the live clock. The English locale keeps the AM/PM wording
    // independent of the system's language.
    const QString time = m_fixedTime.isEmpty()
        ? QLocale(QLocale::English).toString(QTime::currentTime(), QStringLiteral("h:mm AP"))
        : m_fixedTime;
    p.setPen(ink);
    p.setFont(Font::boldSystemFontOfSize(14));
    p.drawText(rect(), Qt::AlignCenter, time);

    const QRectF battery(width() - 34, 5, 24, 10);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ink, 1));
    p.drawRoundedRect(battery, 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawRect(QRectF(battery.right() + 1, 8, 2, 4));
    // The charge is a constant picture: the insets leave a block 16 by 6 inside the 24 by 10
    // outline.
    p.drawRect(battery.adjusted(2, 2, -6, -2));
}

} // namespace ui
