#include "audio/PLClockView.h"

#include "platform/StringFormat.h"

#include <algorithm>

namespace {
// Far beyond any recording; keeps the conversion to int defined.
constexpr float kLongestShown = 1e9f;
} // namespace

PLClockView::PLClockView(const QRect& frame, QWidget* parent)
    : QWidget(parent)
    , m_timeLabel(new QLabel(this))
{
    setGeometry(frame);
    setAutoFillBackground(false);
    m_timeLabel->setGeometry(5, 3, frame.width() - 10, frame.height() - 3);
    QFont font = m_timeLabel->font();
    font.setPixelSize(30);
    m_timeLabel->setFont(font);
    QPalette palette = m_timeLabel->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgbF(0.8f, 0.8f, 0.8f));
    m_timeLabel->setPalette(palette);
    m_timeLabel->setAlignment(Qt::AlignCenter);
    resetClock();
}

void PLClockView::updateWithSeconds(float seconds)
{
    // A reading that is no time at all (negative, not a number) shows as zero.
    const float s = seconds >= 0 ? std::min(seconds, kLongestShown) : 0.0f;
    const int minutes = int(s) / 60;
    const int secs = int(s - float(minutes * 60));
    m_timeLabel->setText(stringWithFormat("%02d:%02d", minutes, secs));
}

void PLClockView::resetClock()
{
    m_timeLabel->setText(QStringLiteral("00:00"));
}
