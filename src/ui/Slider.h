#pragma once

#include "ui/Control.h"

namespace ui {

// A horizontal slider between a minimum and a maximum (0 and 1 unless set). A touch on it moves
// the thumb to the finger and reports ValueChanged while it drags; value() is the new value at
// once even while an animated change is still drawing.
class Slider : public Control {
    Q_OBJECT
    Q_PROPERTY(double displayValue READ displayValue WRITE setDisplayValue)
public:
    explicit Slider(QWidget* parent = nullptr);

    float value() const { return m_value; }
    void setValue(float value, bool animated = false);
    float minimumValue() const { return m_minimum; }
    float maximumValue() const { return m_maximum; }
    void setMinimumValue(float minimum);
    void setMaximumValue(float maximum);

    // What a finger does that presses the thumb, drags it to `value` and lets go: TouchDown, the
    // new value with ValueChanged, TouchUpInside. An action that disables the slider drops the
    // touch there, as it drops a finger's.
    void slide(float value);

    // Where a touch at this x would put the value.
    float valueAt(int x) const;
    // The thumb's centre for a value, in the slider's coordinates.
    QPoint thumbCenterFor(float value) const;

    double displayValue() const { return m_display; }
    void setDisplayValue(double value);

protected:
    void beginTracking(const QPoint& position) override;
    void continueTracking(const QPoint& position) override;
    void paintEvent(QPaintEvent* event) override;

private:
    float clamp(float value) const;
    void trackTo(const QPoint& position);

    float m_value = 0;
    float m_minimum = 0;
    float m_maximum = 1;
    double m_display = 0;
};

} // namespace ui
