#pragma once

#include "library/KeyboardViewMove.h"
#include "library/PLRecordingTableViewCellController.h"
#include "library/TouchDelegate.h"
#include "library/TouchTableView.h"
#include "storage/FolderRecord.h"
#include "storage/PLRecordingsDataModel.h"
#include "ui/IndexPath.h"
#include "ui/SearchBarDelegate.h"
#include "ui/TableViewDataSource.h"
#include "ui/TableViewDelegate.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"

#include <QPointer>

class PLLibraryContext;

namespace ui {
class BarButtonItem;
class SearchBar;
class TableViewCell;
class Toolbar;
} // namespace ui

// The recordings of one folder (a plain, keyword or location folder, or "All Recordings"), newest
// first, narrowed by the words typed in the search bar. It opens a recording's screen, starts a new
// recording (also on a shake), deletes recordings (in edit mode or by a swipe) and, in edit mode,
// renames them in place. It holds no recordings of its own: the store selects them for its folder
// and search words and hands them over, at once or after a read in the background. The search
// text is kept between visits: in the folder's record, or for "All Recordings" for the run.
class PLFolderContentsViewController : public ui::ViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate,
                                       public ui::SearchBarDelegate,
                                       public TouchDelegate,
                                       public PLRecordingTableViewCellController,
                                       public PLFolderContentsRequester {
    Q_OBJECT
public:
    explicit PLFolderContentsViewController(PLLibraryContext& context, QObject* parent = nullptr);
    ~PLFolderContentsViewController() override;

    // Set before the screen first shows: the folder list's own record, or a new "All Recordings"
    // record.
    void setFolderDetails(const FolderRecord& folder);
    QList<PLRecording> folderContents() const { return m_folderContents; }

    void edit();
    void done();
    void compose();
    void shake();
    // Asks the store for the folder's recordings with the words of the text.
    void reloadMyTableUsingString(const QString& text);

    ui::SearchBar* searchBar() const { return m_searchBar; }
    ui::Toolbar* toolbar() const { return m_toolbar; }
    ui::BarButtonItem* editButton() const { return m_editButton; }
    ui::BarButtonItem* doneButton() const { return m_doneButton; }
    ui::IndexPath selectedIndexPath() const { return m_selectedIndexPath; }
    ui::TextField* currentlyActiveTextField() const { return m_currentlyActiveTextField; }
    bool isMovedUp() const { return m_keyboardMove.isMovedUp(); }

    // PLFolderContentsRequester
    FolderRecord folderDetails() const override { return m_folderDetails; }
    void setFolderContents(const QList<PLRecording>& recordings) override;
    QObject* requesterObject() override { return this; }

    // PLRecordingTableViewCellController
    void setCurrentlyActiveTextField(ui::TextField* field) override { m_currentlyActiveTextField = field; }
    void setCurrentlyActiveTableViewCell(ui::TableViewCell* cell) override;
    ui::TableView* folderTable() override;
    void setViewMovedDown() override;
    void updateRecordingTitle(const QString& title, const QString& recid, int modelIndex) override;

    // TableViewDataSource
    int numberOfRowsInSection(ui::TableView*, int) override
    {
        return static_cast<int>(m_folderContents.size());
    }
    ui::TableViewCell* cellForRowAtIndexPath(
        ui::TableView* tableView, const ui::IndexPath& indexPath) override;
    bool canMoveRowAtIndexPath(ui::TableView*, const ui::IndexPath&) override { return false; }
    void commitEditingStyle(ui::TableView* tableView, ui::TableViewCell::EditingStyle style,
        const ui::IndexPath& indexPath) override;
    // TableViewDelegate
    void didSelectRowAtIndexPath(ui::TableView* tableView, const ui::IndexPath& indexPath) override;
    // A swipe shows a row's delete button: its date and length make room, and Edit waits.
    void willBeginEditingRowAtIndexPath(ui::TableView*, const ui::IndexPath& indexPath) override;
    void didEndEditingRowAtIndexPath(ui::TableView*, const ui::IndexPath& indexPath) override;
    // SearchBarDelegate
    void textDidChange(ui::SearchBar*, const QString& text) override { reloadMyTableUsingString(text); }
    // TouchDelegate
    void viewTouched() override;

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    bool isAllRecordings() const;
    QString folderName() const;
    QString storedSearchText() const;
    void storeSearchText();
    void prepareSwipedCell(const ui::IndexPath& indexPath, bool showing);
    void presentNewRecording(bool record);
    void endEdits();

    PLLibraryContext& m_context;
    FolderRecord m_folderDetails;
    QPointer<TouchTableView> m_folderTable; // owned by the view
    QList<PLRecording> m_folderContents;
    ui::SearchBar* m_searchBar = nullptr;
    ui::Toolbar* m_toolbar = nullptr;
    ui::BarButtonItem* m_editButton;
    ui::BarButtonItem* m_doneButton;
    ui::IndexPath m_selectedIndexPath;
    QPointer<ui::TextField> m_currentlyActiveTextField;
    QPointer<ui::TableViewCell> m_currentlyActiveTableViewCell;
    KeyboardViewMove m_keyboardMove;
};
