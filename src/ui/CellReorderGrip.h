#pragma once

#include <QWidget>

#include <functional>

namespace ui {

// The grip at the right of a movable row in edit mode; a drag on it moves the row. The handler
// hears the press (phase 0), each move (1) and the release (2), in global coordinates.
class CellReorderGrip : public QWidget {
    Q_OBJECT
public:
    using Handler = std::function<void(int phase, const QPoint& globalPos)>;
    CellReorderGrip(Handler handler, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Handler m_handler;
};

} // namespace ui
