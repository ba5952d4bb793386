/*
 * Draws a ring of spokes whose bright spot moves on at each timer tick. The timer is also the
 * record of whether the indicator runs; painting depends only on the current step, so stopping
 * freezes the picture and starting resumes from there.
 */
#include "ui/ActivityIndicator.h"

#include <QPainter>

namespace ui {

namespace {
constexpr int kSpokes = 12;
} // namespace

ActivityIndicator::ActivityIndicator(Style style, QWidget* parent)
    : QWidget(parent)
    , m_style(style)
{
    const int size = style == Style::WhiteLarge ? 37 : 20;
    resize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer.setInterval(80);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Wraps after twelve ticks of 80 ms, so a full turn takes about a second.
        m_step = (m_step + 1) % kSpokes;
        update();
    });
    hide();
}

void ActivityIndicator::startAnimating()
{
    m_timer.start();
    show();
}

void ActivityIndicator::stopAnimating()
{
    m_timer.stop();
    if (m_hidesWhenStopped)
        hide();
}

void ActivityIndicator::setHidesWhenStopped(bool hides)
{
    m_hidesWhenStopped = hides;
    // Applies at once: a stopped indicator appears or disappears, while a running one stays shown.
    setVisible(!hides || isAnimating());
}

void ActivityIndicator::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor base = m_style == Style::Gray ? QColor(120, 120, 120) : QColor(Qt::white);
    const double r = std::min(width(), height()) / 2.0;
    p.translate(width() / 2.0, height() / 2.0);
    QPen pen(base, std::max(2.0, r / 4.5), Qt::SolidLine, Qt::RoundCap);
    for (int i = 0; i < kSpokes; ++i) {
        // The spoke at the current step is brightest; the ones behind it fade.
        const int age = (m_step - i + kSpokes) % kSpokes;
        QColor c = base;
        // Age 3 gives 0.75; age 10 would give 0.17 and is raised to 0.2, so old spokes stay
        // visible.
        c.setAlphaF(std::max(0.2, 1.0 - age / double(kSpokes)));
        pen.setColor(c);
        p.setPen(pen);
        p.save();
        p.rotate(i * 360.0 / kSpokes);
        p.drawLine(QPointF(0, -r * 0.45), QPointF(0, -r * 0.9));
        p.restore();
    }
}

} // namespace ui
