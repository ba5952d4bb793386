#pragma once

#include <QLabel>
#include <QWidget>

// Minutes and seconds of a recording or playback, as the screens hand them over; it keeps no time
// of its own.
class PLClockView : public QWidget
{
public:
    explicit PLClockView(const QRect& frame, QWidget* parent = nullptr);

    void updateWithSeconds(float seconds);
    void resetClock();

    QLabel* timeLabel() const { return m_timeLabel; }

private:
    QLabel* m_timeLabel;
};
