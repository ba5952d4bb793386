#pragma once

#include "ui/BarButton.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace ui {

class BarButtonItem;
class Label;

// The 44-point bar at the top of a navigation stack: the top screen's title, its left button (or
// the back button to the screen below) and its right button, drawn in the bar's tint.
class NavigationBar : public QWidget {
    Q_OBJECT
public:
    struct Content {
        QString title;
        BarButtonItem* left = nullptr;
        BarButtonItem* right = nullptr;
        // Shown when there is no left item and showsBack is set.
        QString backTitle;
        bool showsBack = false;
    };

    explicit NavigationBar(QWidget* parent = nullptr);

    void setContent(const Content& content);
    void setBackAction(std::function<void()> action);
    void setTintColor(const QColor& tint);
    QColor tintColor() const { return m_tint; }

    QString title() const;
    BarButton* leftButton() const { return m_leftButton; }
    BarButton* rightButton() const { return m_rightButton; }
    // The back button while one shows, else null.
    BarButton* backButton() const;

    static constexpr int kHeight = 44;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutContent();

    Label* m_title;
    BarButtonItem* m_backItem;
    QPointer<BarButton> m_leftButton;
    QPointer<BarButton> m_rightButton;
    bool m_leftIsBack = false;
    QColor m_tint;
    std::function<void()> m_backAction;
};

} // namespace ui
