#pragma once

namespace ui {

// Told of every touch on a touch-reporting view; it then takes the keyboard away from whatever
// field has it.
class TouchDelegate {
public:
    virtual void viewTouched() = 0;

protected:
    ~TouchDelegate() = default;
};

} // namespace ui
