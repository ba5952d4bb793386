#pragma once

#include <QWidget>

#include <functional>

namespace ui {

// One column of a picker: its rows turn past a middle line, a drag turns them, a tap on a row
// turns it to the middle, and the row that ends in the middle is the selection.
class PickerWheel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double offset READ offset WRITE setOffset)
public:
    using Titles = std::function<QString(int row)>;
    using Settled = std::function<void(int row)>;

    PickerWheel(Titles titles, Settled settled, QWidget* parent);

    void setRowCount(int rows);
    int rowCount() const { return m_rows; }
    void setRowHeight(int height);
    int rowHeight() const { return m_rowHeight; }
    int selectedRow() const { return m_selected; }
    // Does not tell the picker's delegate.
    void selectRow(int row, bool animated);
    // What a turn of the mouse wheel by that many rows does: the row it stops on turns to the
    // middle and, if it is another one, the delegate is told.
    void turnBy(int rows);
    QString titleForRow(int row) const { return m_titles ? m_titles(row) : QString(); }
    // Where a row is drawn now, in the wheel's coordinates.
    QRect rectForRow(int row) const;

    double offset() const { return m_offset; }
    void setOffset(double offset);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void settleOn(int row);
    int clampRow(int row) const;

    Titles m_titles;
    Settled m_settled;
    int m_rows = 0;
    int m_rowHeight = 40;
    int m_selected = 0;
    double m_offset = 0;
    double m_pressOffset = 0;
    int m_pressY = 0;
    bool m_dragging = false;
    bool m_pressed = false;
};

} // namespace ui
