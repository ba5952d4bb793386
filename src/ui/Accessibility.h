#pragma once

namespace ui {

// The toolkit's views as a screen reader (Orca, through Qt's accessibility interface) reads them.
// The painted controls get interfaces of their own: buttons (the bars', rows' and panels' too) and
// sliders with their names, states and actions, a faded-out button as invisible; a picker's
// columns as spin boxes showing the row in the middle; a label as its text; a table as a list of
// the rows in sight, each named by the texts it shows; an alert or a sheet as an alert, announced
// as it opens. An action presses a control only as a tap could (ButtonPress). A zoomed phone
// window is the content of the desktop window that shows it, so the reader finds the screens there.
class Accessibility {
public:
    // Once per application; the first phone window does it.
    static void install();
};

} // namespace ui
