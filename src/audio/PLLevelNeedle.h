#pragma once

#include <QPropertyAnimation>
#include <QWidget>

class PLMediaHome;

// The level needle that the recording and the detail screen show: a picture whose horizontal
// centre follows the average power of what is being recorded or played.
class PLLevelNeedle
{
public:
    static constexpr float kStartX = 60.0f;
    static constexpr int kTop = 279;

    // Moves `needleView`, the needle's picture on the screen, to start centred at kStartX with its
    // top at kTop, keeping its size.
    PLLevelNeedle(QWidget* needleView, PLMediaHome* engine);

    QWidget* VUNeedleView() const { return m_needle; }
    float* audioLevels() { return m_audioLevels; }
    float* peakLevels() { return m_peakLevels; }

    void updateVUMeter(bool recording);
    static float getNeedleXPositionForPercentage(float percentage);
    // Glides the needle's centre to x in 0.1 second, keeping its height and size.
    void animateVUMeterToPosition(float x);
    void animateVUMeterToStart();

private:
    QRect frameCentredAt(float x) const;

    PLMediaHome* const m_engine;
    QWidget* m_needle;
    QPropertyAnimation* m_animation;
    float m_audioLevels[4] = {};
    float m_peakLevels[4] = {};
};
