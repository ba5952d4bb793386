#pragma once

#include <QColor>
#include <QWidget>

namespace ui {

class TableView;

// The scrolled widget that holds a table's cells and paints its background. Touches that the
// rows' own views do not take bubble up to it and go on to the table.
class TableContent : public QWidget {
    Q_OBJECT
public:
    explicit TableContent(TableView* table);

    void setBackgroundColor(const QColor& color);
    QColor backgroundColor() const { return m_background; }
    // Fine vertical stripes over the background colour, as behind grouped tables.
    void setStriped(bool striped);
    bool isStriped() const { return m_striped; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    TableView* m_table;
    QColor m_background;
    bool m_striped = false;
};

} // namespace ui
