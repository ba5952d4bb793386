/*
 * Checks that a DelegateLibraryContext hands out the delegate's own folder list and recordings
 * model, sets the current folder on the delegate, and makes screens through the factories
 * registered in ParleyAppDelegate::screens().
 */
#include "app/DelegateLibraryContext.h"
#include "app/ParleyAppDelegate.h"
#include "storage/PLFolderList.h"
#include "ui/ViewController.h"

#include "TempHome.h"

#include <gtest/gtest.h>

namespace {

TEST(DelegateLibraryContextTest, ReachesTheDelegatesObjectsAndFactories)
{
    TempHome home;
    ParleyAppDelegate delegate;
    delegate.createSharedObjects();
    DelegateLibraryContext library(delegate);

    EXPECT_EQ(&library.folderList(), delegate.folderList());
    EXPECT_EQ(&library.recordingsDataModel(), delegate.recordingsDataModel());
    library.setCurrentFolder("Work");
    EXPECT_EQ(delegate.currentFolder(), "Work");

    // Screens of other areas that are not registered are simply not opened.
    EXPECT_EQ(library.makeNewRecordingScreen(true), nullptr);
    EXPECT_EQ(library.makeFolderContentsScreen(makeFolderRecord({})), nullptr);

    QList<bool> recordFlags;
    FolderRecord opened;
    ParleyAppDelegate::screens().newRecording = [&](bool record) {
        recordFlags.append(record);
        return new ui::ViewController;
    };
    ParleyAppDelegate::screens().folderContents = [&](const FolderRecord& folder) {
        opened = folder;
        return new ui::ViewController;
    };
    const FolderRecord work = makeFolderRecord({ { "name", "Work" }, { "type", "Standard" } });
    delete library.makeNewRecordingScreen(true);
    delete library.makeFolderContentsScreen(work);
    // The table belongs to the class, not to this delegate, and the lambdas in it refer to locals
    // of this test, so it is emptied before those go out of scope.
    ParleyAppDelegate::screens() = {};
    // One entry, not two: the first call with true came before a factory was registered.
    EXPECT_EQ(recordFlags, QList<bool> { true });
    EXPECT_EQ(opened, work);
}

} // namespace
