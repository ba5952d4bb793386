/*
 * Fills in the delegate's shared table of screen factories, which has to happen before a screen is
 * requested through it.
 */
#include "app/ApplicationScreens.h"

#include "app/ParleyAppDelegate.h"
#include "library/PLFolderViewController.h"
#include "recording/PLNewRecordingViewController.h"

void registerApplicationScreens(PLLibraryContext& library)
{
    ParleyAppDelegate::ScreenFactories& screens = ParleyAppDelegate::screens();
    // Captured by reference, so `library` must outlive the registered factory.
    screens.folderList = [&library] { return new PLFolderViewController(library); };
    screens.newRecording = [](bool record) { return new PLNewRecordingViewController(record); };
}
