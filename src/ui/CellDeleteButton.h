#pragma once

#include <QAbstractButton>

namespace ui {

// The red "Delete" button that a swipe or the edit control shows at the right of a row.
class CellDeleteButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CellDeleteButton(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace ui
