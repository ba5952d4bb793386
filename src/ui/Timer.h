#pragma once

#include <functional>
#include <memory>

class QTimer;

namespace ui {

// A one-shot timer that a screen keeps as a member: start() schedules the callback (replacing
// anything still pending), invalidate() cancels it, isValid() tells whether one is pending. The
// callback may start the timer again to schedule the next run; destroying the timer cancels it.
class Timer {
public:
    Timer();
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void start(double seconds, std::function<void()> callback);
    void invalidate();
    bool isValid() const;

private:
    std::unique_ptr<QTimer> m_timer;
    std::function<void()> m_callback;
    bool m_firing = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace ui
