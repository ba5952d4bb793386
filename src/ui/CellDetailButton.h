#pragma once

#include <QAbstractButton>

namespace ui {

// The blue round button with a chevron, a row's detail disclosure accessory.
class CellDetailButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CellDetailButton(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace ui
