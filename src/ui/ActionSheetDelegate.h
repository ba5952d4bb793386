#pragma once

#include "ui/Delegate.h"

namespace ui {

class ActionSheet;

// Told which button of an action sheet was tapped (by index), then that the sheet has gone.
class ActionSheetDelegate : public Delegate {
public:
    virtual void clickedButtonAtIndex(ActionSheet* actionSheet, int buttonIndex) = 0;
    virtual void didDismissWithButtonIndex(ActionSheet*, int) { }

protected:
    ~ActionSheetDelegate() = default;
};

} // namespace ui
