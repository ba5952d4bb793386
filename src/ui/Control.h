#pragma once

#include <QFlags>
#include <QWidget>

#include <functional>
#include <vector>

namespace ui {

// A view that reports touches as control events to the actions added for them (target/action):
// a press inside, a release inside or outside (the inside area reaches some way beyond the frame,
// so a finger that slips off a little still counts), drags, and value changes of the subclasses.
class Control : public QWidget {
    Q_OBJECT
public:
    enum Event {
        TouchDown = 1 << 0,
        TouchDragInside = 1 << 1,
        TouchDragOutside = 1 << 2,
        TouchUpInside = 1 << 3,
        TouchUpOutside = 1 << 4,
        ValueChanged = 1 << 5,
    };
    Q_DECLARE_FLAGS(Events, Event)

    enum State { Normal = 0, Highlighted = 1 << 0, Disabled = 1 << 1, Selected = 1 << 2 };

    explicit Control(QWidget* parent = nullptr);

    void addTarget(std::function<void()> action, Events events);
    void removeAllTargets();
    // Runs the actions added for these events, as a touch would.
    void sendActionsForControlEvents(Events events);

    bool isHighlighted() const { return m_highlighted; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    bool isTracking() const { return m_tracking; }
    // Normal, or the mix of Highlighted, Disabled and Selected that applies now.
    int state() const;

    static constexpr int kTouchSlop = 70;

protected:
    void setHighlighted(bool highlighted);
    virtual void beginTracking(const QPoint& position);
    virtual void continueTracking(const QPoint& position);
    virtual void endTracking(const QPoint& position);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool inside(const QPoint& position) const;

    struct Target {
        std::function<void()> action;
        Events events;
    };
    std::vector<Target> m_targets;
    bool m_highlighted = false;
    bool m_selected = false;
    bool m_tracking = false;
    bool m_inside = false;
};

} // namespace ui

Q_DECLARE_OPERATORS_FOR_FLAGS(ui::Control::Events)
