#pragma once

#include <QString>

class UserDefaults;

// Which folder and recording were open, as the user defaults keep them for the next launch to
// restore ("currentFolder", "recordingRecid"). A null string is "none".
struct NavigationState {
    QString currentFolder;
    QString recordingRecid;

    static NavigationState load(const UserDefaults& defaults);
    // Writes both keys; a null value removes its key. The caller synchronizes.
    void store(UserDefaults& defaults) const;
};
