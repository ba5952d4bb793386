#pragma once

#include "ui/Delegate.h"

#include <QString>

namespace ui {

class PickerView;

// How many columns (components) a picker has and how many rows each.
class PickerViewDataSource : public Delegate {
public:
    virtual int numberOfComponentsInPickerView(PickerView* pickerView) = 0;
    virtual int numberOfRowsInComponent(PickerView* pickerView, int component) = 0;

protected:
    ~PickerViewDataSource() = default;
};

// What a picker shows and tells: row titles, column widths and row heights (0: the picker's own),
// and the row the user settled on.
class PickerViewDelegate : public Delegate {
public:
    virtual QString titleForRow(PickerView*, int, int) { return QString(); }
    virtual double widthForComponent(PickerView*, int) { return 0; }
    virtual double rowHeightForComponent(PickerView*, int) { return 0; }
    virtual void didSelectRow(PickerView*, int, int) { }

protected:
    ~PickerViewDelegate() = default;
};

} // namespace ui
