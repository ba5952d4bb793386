#pragma once

#include "ui/BarButtonItem.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace ui {

class BarButton;

// A 44-point bar of bar button items laid out from left to right; flexible spaces share the room
// left over, so a flexible space before an item pushes it to the right edge.
class Toolbar : public QWidget {
    Q_OBJECT
public:
    explicit Toolbar(QWidget* parent = nullptr);

    void setItems(const QList<BarButtonItem*>& items);
    QList<BarButtonItem*> items() const;
    void setTintColor(const QColor& tint);
    QColor tintColor() const { return m_tint; }
    // The button showing an item, or null.
    BarButton* buttonFor(const BarButtonItem* item) const;

    static constexpr int kHeight = 44;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutItems();

    QList<QPointer<BarButtonItem>> m_items;
    QList<BarButton*> m_buttons;
    QColor m_tint;
};

} // namespace ui
