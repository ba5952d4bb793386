#pragma once

#include "ui/Delegate.h"

namespace ui {

class TextField;

// What a text field asks and tells while it is edited. Each default answers YES or does nothing.
class TextFieldDelegate : public Delegate {
public:
    virtual bool textFieldShouldBeginEditing(TextField*) { return true; }
    virtual void textFieldDidBeginEditing(TextField*) { }
    virtual bool textFieldShouldEndEditing(TextField*) { return true; }
    virtual void textFieldDidEndEditing(TextField*) { }
    // The return key; the field itself does nothing more (a delegate that wants the keyboard gone
    // calls resignFirstResponder).
    virtual bool textFieldShouldReturn(TextField*) { return true; }

protected:
    ~TextFieldDelegate() = default;
};

} // namespace ui
