#pragma once

#include "ui/TextFieldDelegate.h"

#include <QString>

// What an e-mail text cell requires of the delegate it is made with: that delegate is also its
// field's delegate, and is told of every change typed into the field.
class KTWEmailTextTableCellController : public ui::TextFieldDelegate {
public:
    virtual void textChangedOnToField(const QString& text) = 0;

protected:
    ~KTWEmailTextTableCellController() = default;
};
