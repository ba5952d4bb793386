#pragma once

#include <QPoint>
#include <QPointer>

#include <QWidget>

namespace ui {

// Drives widgets the way a finger does, for tests and the screenshots: each touch goes to the
// deepest view under the point in the widget's window (so an alert lying over the screen takes
// it), and the press, moves and release all go to the view that got the press.
class TouchSimulator {
public:
    // A tap at a point of widget (its centre by default).
    static void tap(QWidget* widget);
    static void tap(QWidget* widget, const QPoint& position);
    // A press at from, moves in steps to to, and a release there (points of widget).
    static void drag(QWidget* widget, const QPoint& from, const QPoint& to, int steps = 6);
    // The view that a touch at a point of widget lands on.
    static QWidget* hitTest(QWidget* widget, const QPoint& position);

    // A finger that stays down between calls, for what happens while it rests: pressed at a point
    // of widget, moved to other points (of widget where it was at the press, as the finger does
    // not follow a view that moves), then lifted, at the latest when the touch goes.
    class Touch {
    public:
        Touch(QWidget* widget, const QPoint& position);
        ~Touch();
        Touch(const Touch&) = delete;
        Touch& operator=(const Touch&) = delete;

        void moveTo(const QPoint& position, int steps = 1);
        void release();

    private:
        QPointer<QWidget> m_target;
        QPoint m_origin;
        QPoint m_position;
        bool m_down = true;
    };
};

} // namespace ui
