#pragma once

#include "ui/Delegate.h"

namespace ui {

class AlertView;

// Told which button of an alert was tapped (by index), then that the alert has gone.
class AlertViewDelegate : public Delegate {
public:
    virtual void clickedButtonAtIndex(AlertView* alertView, int buttonIndex) = 0;
    virtual void didDismissWithButtonIndex(AlertView*, int) { }

protected:
    ~AlertViewDelegate() = default;
};

} // namespace ui
