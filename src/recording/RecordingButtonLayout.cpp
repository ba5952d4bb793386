/*
 * Looks up, for each recording layout, a fixed set of enabled and shown states for the five
 * buttons; it keeps no state and touches no widget.
 */
#include "recording/RecordingButtonLayout.h"

namespace {
constexpr RecordingButtonState shownEnabled{true, true};
constexpr RecordingButtonState shownDisabled{false, true};
constexpr RecordingButtonState hiddenDisabled{false, false};
// No visibility is given here, so the button keeps whatever the layout before left.
constexpr RecordingButtonState enabledOnly{true, std::nullopt};
constexpr RecordingButtonState disabledOnly{false, std::nullopt};
} // namespace

RecordingButtonLayout RecordingButtonLayout::forLayout(RecordingLayout layout)
{
    // Each list follows the struct's field order (record, recordPause, stop, play, playPause);
    // reordering those fields would give states to the wrong buttons.
    switch (layout) {
    case RecordingLayout::Recording:
        return {hiddenDisabled, shownEnabled, shownEnabled, shownDisabled, disabledOnly};
    case RecordingLayout::RecordingPaused:
        return {shownEnabled, hiddenDisabled, enabledOnly, shownEnabled, disabledOnly};
    case RecordingLayout::Playing:
        return {shownDisabled, hiddenDisabled, shownEnabled, shownDisabled, shownEnabled};
    case RecordingLayout::Stopped:
        return {shownEnabled, hiddenDisabled, shownDisabled, shownEnabled, hiddenDisabled};
    case RecordingLayout::PlaybackPaused:
        return {shownEnabled, hiddenDisabled, shownEnabled, shownEnabled, hiddenDisabled};
    }
    return {};
}
