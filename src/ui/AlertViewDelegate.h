#pragma once

namespace ui {

class AlertView;

// Told which button of an alert was tapped (by index), then that the alert has gone.
class AlertViewDelegate {
public:
    virtual void clickedButtonAtIndex(AlertView* alertView, int buttonIndex) = 0;
    virtual void didDismissWithButtonIndex(AlertView*, int) { }

protected:
    // A delegate that goes away is forgotten by the alerts still open for it.
    ~AlertViewDelegate();
};

} // namespace ui
