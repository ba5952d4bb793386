#include "ui/Timer.h"

#include <QTimer>

#include <cmath>

namespace ui {

Timer::Timer() = default;

Timer::~Timer()
{
    *m_alive = false;
    // Destroyed by its own callback: the QTimer is still emitting, so it goes later.
    if (m_firing && m_timer) {
        m_timer->disconnect();
        m_timer.release()->deleteLater();
    }
}

void Timer::start(double seconds, std::function<void()> callback)
{
    if (!m_timer) {
        m_timer = std::make_unique<QTimer>();
        m_timer->setSingleShot(true);
        m_timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(m_timer.get(), &QTimer::timeout, [this] {
            // Taken out first: the callback may start the next run or destroy the owner.
            auto callback = std::move(m_callback);
            m_callback = nullptr;
            if (!callback)
                return;
            m_firing = true;
            auto alive = m_alive;
            callback();
            if (*alive)
                m_firing = false;
        });
    }
    m_callback = std::move(callback);
    m_timer->start(std::max(0, static_cast<int>(std::lround(seconds * 1000))));
}

void Timer::invalidate()
{
    if (m_timer)
        m_timer->stop();
    m_callback = nullptr;
}

bool Timer::isValid() const
{
    return m_timer && m_timer->isActive();
}

} // namespace ui
