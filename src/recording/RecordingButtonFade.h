#pragma once

#include "recording/RecordingButtonLayout.h"

namespace ui {
class Button;
}

namespace RecordingButtonFade {

// Gives a button of the recording screens its state in a layout: enabled or not, and faded in or
// out over the layouts' 0.25 second (at once when not animated).
void apply(ui::Button* button, const RecordingButtonState& state, bool animated);

} // namespace RecordingButtonFade
