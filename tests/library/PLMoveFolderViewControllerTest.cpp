/*
 * Drives the move-to-folder screen with simulated taps and checks both what it shows and what
 * reaches the database. Tests start with present(), which stores the folders, loads the context,
 * looks up one recording and opens the screen modally over a presenter. The outcome is read back
 * with storedFolder() and from the presenter, whose modal controller is null once the screen has
 * closed.
 */
#include "library/PLMoveFolderViewController.h"
#include "library/PLMoveFolderTableViewCell.h"
#include "ui/BarButtonItem.h"
#include "ui/ImageView.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationItem.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/TouchSimulator.h"

#include "LibraryScreenTest.h"

namespace {

class MoveFolderTest : public LibraryScreenTest {
protected:
    // The move screen presented in a stack of its own over another screen, as the recording's
    // screen presents it.
    void present(const QVariantList& folders)
    {
        storeFolders(folders);
        context.load();
        recording = context.store->recordingForRecid(QString::number(recid));
        presenter = new ui::ViewController;
        window->setRootViewController(new ui::NavigationController(presenter, window.get()));
        window->makeKeyAndVisible();
        screen = new PLMoveFolderViewController(context, recording);
        navigation = new ui::NavigationController(screen);
        presenter->presentModalViewController(navigation, false);
    }
    PLMoveFolderTableViewCell* cell(int row)
    {
        return static_cast<PLMoveFolderTableViewCell*>(
            screen->myTable()->cellForRowAtIndexPath(ui::IndexPath::forRow(row)));
    }
    QStringList rowNames()
    {
        QStringList names;
        for (int row = 0; row < screen->myTable()->numberOfRowsInSection(0); ++row)
            names.append(cell(row)->textField()->text());
        return names;
    }
    QString storedFolder() const
    {
        // quote() keeps an empty string apart from NULL: the first comes back as '' and the second
        // as NULL, so a cleared folder can be checked exactly.
        return TestLibrary::sqlite3(
            QString("SELECT quote(folder_id) FROM recordings WHERE recid = %1").arg(recid));
    }

    // Inserted while the fixture is constructed, so the row exists before present() loads the
    // context. It starts in "Work", which the cancel test relies on.
    qint64 recid = library.insert({ "Standup meeting", "Work" });
    PLRecording recording;
    ui::ViewController* presenter = nullptr;
    ui::NavigationController* navigation = nullptr;
    PLMoveFolderViewController* screen = nullptr;
};

TEST_F(MoveFolderTest, OffersAllRecordingsAndThePlainFoldersOnly)
{
    present({ folder("Work"), folder("Near", "Smart Location"), folder("Calls", "Smart Keyword"),
        folder("Home"), folder("Old", "Standard (2009)") });
    // The two smart folders are dropped and the rest keep their order. pickerFolders() has no
    // entry for "All Recordings", so table row n stands for entry n - 1: row 2 is "Home".
    EXPECT_EQ(rowNames(), (QStringList { "All Recordings", "Work", "Home", "Old" }));
    EXPECT_EQ(screen->pickerFolders(), (QStringList { "Work", "Home", "Old" }));
    EXPECT_EQ(navigation->navigationBar()->title(), "Move To Folder");
    EXPECT_EQ(screen->navigationItem()->leftBarButtonItem()->title(), "Cancel");
    EXPECT_EQ(screen->titleLabel()->text(), "Standup meeting");
    EXPECT_EQ(screen->myTable()->y(), 50);
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(cell(row)->reuseIdentifier(), "MoveFolderCell");
        EXPECT_EQ(cell(row)->imageView()->imageName(), "blue_folder32.png") << row;
        EXPECT_FALSE(cell(row)->textField()->isEnabled()) << row;
    }
}

TEST_F(MoveFolderTest, WithoutPlainFoldersOnlyAllRecordingsIsOffered)
{
    present({ folder("Calls", "Smart Keyword") });
    EXPECT_EQ(rowNames(), QStringList { "All Recordings" });
}

TEST_F(MoveFolderTest, TheFirstTapMovesTheRecordingAndCloses)
{
    struct Case {
        int row;
        QString stored;
    };
    // Row 0 ("All Recordings") takes it out of every folder; the folder it is in is offered too.
    for (const Case& c :
        { Case { 2, "'Home'" }, Case { 0, "''" }, Case { 1, "'Work'" }, Case { 1, "'Work'" } }) {
        SCOPED_TRACE(c.row);
        // The screen is new in each pass but the recording keeps its folder from the pass before:
        // Home, none, Work. The last case therefore taps the folder the recording is already in,
        // which must still close the screen.
        present({ folder("Work"), folder("Home") });
        ui::TouchSimulator::tap(cell(c.row));
        EXPECT_EQ(storedFolder(), c.stored);
        // Strips the quotes that quote() added, so "'Home'" becomes Home and "''" becomes an empty
        // name.
        EXPECT_EQ(context.store->recordingForRecid(QString::number(recid)).folderName(),
            c.stored.mid(1).chopped(1));
        EXPECT_EQ(presenter->modalViewController(), nullptr);
    }
}

TEST_F(MoveFolderTest, CancelLeavesTheRecordingWhereItWas)
{
    present({ folder("Work"), folder("Home") });
    ui::TouchSimulator::tap(navigation->navigationBar()->leftButton());
    EXPECT_EQ(presenter->modalViewController(), nullptr);
    EXPECT_EQ(storedFolder(), "'Work'");
}

} // namespace
