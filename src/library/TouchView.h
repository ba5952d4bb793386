#pragma once

#include "library/TouchDelegate.h"

#include <QWidget>

// A plain view that reports each touch that begins or moves on it to its touch delegate (not
// owned), then handles the touch as any view does.
class TouchView : public QWidget {
    Q_OBJECT
public:
    TouchView(
        const QRect& frame, TouchDelegate* delegate, QWidget* parent = nullptr); // initWithFrame:andDelegate:

    TouchDelegate* touchDelegate() const { return m_touchDelegate; }
    void setTouchDelegate(TouchDelegate* delegate) { m_touchDelegate = delegate; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    ui::DelegatePointer<TouchDelegate> m_touchDelegate;
};
