#pragma once

#include "ui/Delegate.h"

namespace ui {
class BarButtonItem;
}

// The target of a folder picker's Done button.
class PLFolderPickerDelegate : public ui::Delegate {
public:
    // The Done button was tapped; sender is that button.
    virtual void pickerDone(ui::BarButtonItem* sender) = 0;

protected:
    ~PLFolderPickerDelegate() = default;
};
