#pragma once

class PLLibraryContext;

// Tells the application delegate how to make the screens it and the screens of other folders
// open: the folder list at the root, the new-recording screen for compose and shake.
void registerApplicationScreens(PLLibraryContext& library);
