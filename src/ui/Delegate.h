#pragma once

#include <memory>

namespace ui {

// The base of every delegate and data source that the toolkit's views call back. A view keeps
// its delegate in a DelegatePointer, which reads null once the delegate has been destroyed, so a
// destroyed delegate is never called, whichever of the two goes first. A delegate counts as
// destroyed once its interface's destructor has run: a screen's own destructor body still runs
// before that, and should not leave anything there that calls it back.
class Delegate {
protected:
    Delegate()
        : m_alive(std::make_shared<char>())
    {
    }
    // A copy is another delegate, with a lifetime of its own.
    Delegate(const Delegate&)
        : Delegate()
    {
    }
    Delegate& operator=(const Delegate&) { return *this; }
    ~Delegate() = default;

private:
    template <class T> friend class DelegatePointer;
    std::shared_ptr<char> m_alive;
};

// An unowned reference to a delegate that knows when the delegate is gone.
template <class T> class DelegatePointer {
public:
    DelegatePointer() = default;
    DelegatePointer(T* delegate)
        : m_delegate(delegate)
    {
        if (delegate)
            m_alive = static_cast<const Delegate*>(delegate)->m_alive;
    }

    T* get() const { return m_alive.expired() ? nullptr : m_delegate; }
    operator T*() const { return get(); }
    T* operator->() const { return get(); }

private:
    T* m_delegate = nullptr;
    std::weak_ptr<char> m_alive;
};

} // namespace ui
