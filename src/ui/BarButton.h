#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPointer>

namespace ui {

class BarButtonItem;

// The button a navigation bar or a toolbar shows for one bar button item: a rounded box in the
// bar's tint (blue for Done), an arrow-shaped back button, or a bare glyph on a toolbar. Follows
// the item's changes and triggers it when tapped.
class BarButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Shape { Box, Back, Bare };

    BarButton(BarButtonItem* item, Shape shape, QWidget* parent);

    BarButtonItem* item() const { return m_item; }
    void setTint(const QColor& tint);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    QPointer<BarButtonItem> m_item;
    Shape m_shape;
    QColor m_tint;
};

} // namespace ui
