#pragma once

#include <optional>

// The five buttons of the new-recording screen in their three places (record and record-pause on
// the left, stop in the middle, play and play-pause on the right) and which of them each layout
// enables and shows.
enum class RecordingLayout {
    Recording,      // prepareUIForRecord, recordingFadeButtonsAndInsertStop
    RecordingPaused, // recordingFadeStopAndInsertButtons
    Playing,        // fadeButtonsAndInsertStop
    Stopped,        // fadeStopAndInsertButtons
    PlaybackPaused, // fadePauseAndInsertButtons
};

struct RecordingButtonState
{
    bool enabled = false;
    // Unset: the layout leaves the button as visible or as hidden as it was.
    std::optional<bool> shown;

    bool operator==(const RecordingButtonState&) const = default;
};

struct RecordingButtonLayout
{
    RecordingButtonState record;
    RecordingButtonState recordPause;
    RecordingButtonState stop;
    RecordingButtonState play;
    RecordingButtonState playPause;

    static RecordingButtonLayout forLayout(RecordingLayout layout);
};
