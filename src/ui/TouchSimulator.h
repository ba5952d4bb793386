#pragma once

#include <QPoint>

class QWidget;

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
};

} // namespace ui
