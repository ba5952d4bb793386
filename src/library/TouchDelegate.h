#pragma once

#include "ui/Delegate.h"

// Told of every touch on a touch-reporting view (TouchView, TouchTableView); it then takes the
// keyboard away from whatever field has it.
class TouchDelegate : public ui::Delegate {
public:
    virtual void viewTouched() = 0;

protected:
    ~TouchDelegate() = default;
};
