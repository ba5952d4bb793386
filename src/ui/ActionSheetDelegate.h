#pragma once

namespace ui {

class ActionSheet;

// Told which button of an action sheet was tapped (by index), then that the sheet has gone.
class ActionSheetDelegate {
public:
    virtual void clickedButtonAtIndex(ActionSheet* actionSheet, int buttonIndex) = 0;
    virtual void didDismissWithButtonIndex(ActionSheet*, int) { }

protected:
    // A delegate that goes away is forgotten by the sheets still open for it.
    ~ActionSheetDelegate();
};

} // namespace ui
