/*
 * Applies a button's state: whether it responds changes at once, while its opacity fades or jumps.
 */
#include "recording/RecordingButtonFade.h"

#include "ui/Button.h"
#include "ui/ViewAlpha.h"

namespace {
constexpr double kFadeSeconds = 0.25;
} // namespace

void RecordingButtonFade::apply(ui::Button* button, const RecordingButtonState& state, bool animated)
{
    button->setEnabled(state.enabled);
    // No value here means the opacity stays as it is.
    if (!state.shown)
        return;
    const double alpha = *state.shown ? 1.0 : 0.0;
    if (animated)
        ui::ViewAlpha::animate(button, alpha, kFadeSeconds);
    else
        ui::ViewAlpha::set(button, alpha);
}
