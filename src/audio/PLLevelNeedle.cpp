/*
 * Maps the engine's average power to a horizontal position and glides the needle's picture there,
 * restarting one shared animation for each new reading.
 */
#include "audio/PLLevelNeedle.h"

#include "audio/PLMediaHome.h"

#include <cmath>

PLLevelNeedle::PLLevelNeedle(QWidget* needleView, PLMediaHome* engine)
    : m_engine(engine)
    , m_needle(needleView)
    , m_animation(new QPropertyAnimation(m_needle, "geometry", m_needle))
{
    m_needle->setGeometry(QRect(QPoint(0, kTop), m_needle->size()));
    // The top had to be set first: frameCentredAt takes y and size from the present geometry and
    // changes only x.
    m_needle->setGeometry(frameCentredAt(kStartX));
    m_animation->setDuration(100);
}

void PLLevelNeedle::updateVUMeter(bool recording)
{
    m_engine->getAudioLevels(m_audioLevels, m_peakLevels, recording);
    // Full deflection comes at half power: 0.25 doubles to 0.5 and gives x 160, while 0.5 and
    // above end at 260.
    float level = m_audioLevels[0] * 2.0f;
    if (level > 1.0f)
        level = 1.0f;
    animateVUMeterToPosition(getNeedleXPositionForPercentage(level));
}

float PLLevelNeedle::getNeedleXPositionForPercentage(float percentage)
{
    return float(double(percentage) * 200.0 + 60.0);
}

QRect PLLevelNeedle::frameCentredAt(float x) const
{
    const QRect frame = m_needle->geometry();
    return QRect(int(std::lround(x - frame.width() / 2.0)), frame.y(), frame.width(), frame.height());
}

void PLLevelNeedle::animateVUMeterToPosition(float x)
{
    m_animation->stop();
    m_animation->setStartValue(m_needle->geometry());
    m_animation->setEndValue(frameCentredAt(x));
    m_animation->start();
}

void PLLevelNeedle::animateVUMeterToStart()
{
    animateVUMeterToPosition(kStartX);
}
