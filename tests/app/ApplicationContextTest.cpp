/*
 * Checks that the application context hands out the delegate's own objects and values, and that
 * its factories make screens of the right class holding the record they were given. The shared
 * objects are created before the context is used. One context is then read through four narrower
 * interfaces, so that a value set through one can be looked for through another or on the
 * delegate.
 */
#include "app/ApplicationContext.h"
#include "app/ParleyAppDelegate.h"
#include "library/PLFolderContentsViewController.h"
#include "library/PLFolderViewController.h"
#include "library/PLMoveFolderViewController.h"
#include "platform/UserDefaults.h"
#include "platform/VCardAddressBook.h"
#include "recording/PLNewRecordingViewController.h"
#include "recording/PLRecordingDetailViewController.h"
#include "sharing/BackendModel.h"
#include "sharing/PLEmailViewController.h"
#include "storage/PLFolderList.h"
#include "sync/KTWSyncNavigationController.h"
#include "sync/PLSyncViewController.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(ApplicationContextTest, ReachesTheDelegatesObjectsAndMakesTheScreens)
{
    // Declared first and so destroyed last, after the delegate and the screens.
    TempHome home;
    ParleyAppDelegate delegate;
    delegate.createSharedObjects();
    ApplicationContext& context = delegate.context();
    // Four views of one object, not four contexts, which is why state set through one must show in
    // the others.
    PLLibraryContext& library = context;
    PLRecordingContext& recording = context;
    PLSyncContext& sync = context;
    PLSharingContext& sharing = context;

    // Compares addresses: an equal copy would fail.
    EXPECT_EQ(&library.folderList(), delegate.folderList());
    EXPECT_EQ(&recording.folderList(), delegate.folderList());
    EXPECT_EQ(&library.recordingsDataModel(), delegate.recordingsDataModel());
    EXPECT_EQ(&sync.recordingsDataModel(), delegate.recordingsDataModel());
    EXPECT_EQ(&sync.folderList(), delegate.folderList());
    EXPECT_EQ(&recording.mediaPlayer(), delegate.mediaPlayer());
    // Written through the library interface, then read through the recording one and from the
    // delegate.
    library.setCurrentFolder("Work");
    EXPECT_EQ(recording.currentFolder(), "Work");
    EXPECT_EQ(delegate.currentFolder(), "Work");
    recording.setRecordingRecid("12");
    EXPECT_EQ(delegate.recordingRecid(), "12");
    library.setRecordingRecid(QString());
    // Asks for null, not just empty, so clearing the id must keep that difference.
    EXPECT_TRUE(delegate.recordingRecid().isNull());
    library.setAllRecordsSearchString("meeting");
    EXPECT_EQ(delegate.allRecordsSearchString(), "meeting");
    EXPECT_EQ(library.allRecordsSearchString(), "meeting");
    // The other direction: set on the delegate, read through the context.
    delegate.setLocationServicesEnabled(true);
    EXPECT_TRUE(recording.locationServicesEnabled());
    EXPECT_FALSE(recording.currentLocation().isValid()); // location is off in this test's settings
    EXPECT_EQ(&sharing.userDefaults(), &UserDefaults::standardUserDefaults());
    EXPECT_TRUE(sharing.makeBackendModel());
    // Set before the address book is asked for, since the path expected below comes from this
    // variable. It is unset afterwards so that later tests in the same process do not see it.
    qputenv("MURMUR_CONTACTS", "/nowhere/contacts.vcf");
    auto* book = dynamic_cast<const VCardAddressBook*>(sharing.addressBook().get());
    ASSERT_TRUE(book);
    EXPECT_EQ(book->path(), "/nowhere/contacts.vcf");
    qunsetenv("MURMUR_CONTACTS");

    // Each screen made goes into a unique_ptr, so it is destroyed when the test ends.
    std::unique_ptr<ui::ViewController> folders(context.makeFolderListScreen());
    // The cast gives null for a screen of another class, so this checks which class was made.
    EXPECT_TRUE(qobject_cast<PLFolderViewController*>(folders.get()));
    std::unique_ptr<ui::ViewController> newRecording(library.makeNewRecordingScreen(true));
    EXPECT_TRUE(qobject_cast<PLNewRecordingViewController*>(newRecording.get()));
    const FolderRecord work = makeFolderRecord({ { "name", "Work" }, { "type", "Standard" } });
    std::unique_ptr<ui::ViewController> contents(library.makeFolderContentsScreen(work));
    auto* contentsScreen = qobject_cast<PLFolderContentsViewController*>(contents.get());
    // Ends the test on a null pointer, which the next line would dereference; the casts above are
    // not used further and need only an expectation.
    ASSERT_TRUE(contentsScreen);
    EXPECT_EQ(contentsScreen->folderDetails(), work);
    const PLRecording memo({ { "recid", "3" }, { "title", "Memo" } });
    std::unique_ptr<ui::ViewController> move(recording.makeMoveFolderScreen(memo));
    auto* moveScreen = qobject_cast<PLMoveFolderViewController*>(move.get());
    ASSERT_TRUE(moveScreen);
    // Asks whether the screen's recording shares its record with memo, not whether the fields
    // match.
    EXPECT_TRUE(moveScreen->recording().sharesRecordWith(memo));
    std::unique_ptr<ui::ViewController> syncScreen(library.makeSyncScreen());
    auto* coordinator = qobject_cast<KTWSyncNavigationController*>(syncScreen.get());
    ASSERT_TRUE(coordinator);
    // The sync screen comes inside a navigation controller, so the class is checked on both
    // levels.
    EXPECT_TRUE(qobject_cast<PLSyncViewController*>(coordinator->topViewController()));
    std::unique_ptr<ui::ViewController> detail(library.makeRecordingDetailScreen(memo));
    auto* detailScreen = qobject_cast<PLRecordingDetailViewController*>(detail.get());
    ASSERT_TRUE(detailScreen);
    EXPECT_TRUE(detailScreen->recording().sharesRecordWith(memo));
    std::unique_ptr<ui::ViewController> email(recording.makeEmailScreen(memo));
    auto* emailScreen = qobject_cast<PLEmailViewController*>(email.get());
    ASSERT_TRUE(emailScreen);
    // The title given to memo above must arrive in the email screen.
    EXPECT_EQ(emailScreen->recordingTitle(), "Memo");
}

} // namespace
