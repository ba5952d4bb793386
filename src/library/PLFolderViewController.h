/*
 * Declares a screen that is at once its table's data source and delegate, the receiver of its
 * delete sheet's answer and the controller its cells call during a rename. The folder list reached
 * through the context is the model: rows are read from it on demand and edits go straight back, so
 * no copy is held here. The index paths carry a tap or a pending delete from one callback to a
 * later one, while the active field and cell serve the keyboard shift.
 */
#pragma once

#include "library/KeyboardViewMove.h"
#include "library/PLFolderTableViewCellController.h"
#include "library/TouchDelegate.h"
#include "library/TouchTableView.h"
#include "storage/FolderRecord.h"
#include "ui/ActionSheetDelegate.h"
#include "ui/IndexPath.h"
#include "ui/TableViewDataSource.h"
#include "ui/TableViewDelegate.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"

#include <QPointer>

class PLLibraryContext;

namespace ui {
class BarButtonItem;
class TableViewCell;
} // namespace ui

// The home screen: "All Recordings" and the user's folders. It opens a folder, starts a new
// recording (also on a shake), creates folders, and in edit mode renames, reorders and deletes
// them. Row 0 is "All Recordings" and stays put; row r shows folder r - 1.
class PLFolderViewController : public ui::ViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public ui::ActionSheetDelegate,
                               public TouchDelegate,
                               public PLFolderTableViewCellController {
    Q_OBJECT
public:
    explicit PLFolderViewController(PLLibraryContext& context, QObject* parent = nullptr);
    ~PLFolderViewController() override;

    void edit();
    void done();
    void addFolder();
    void compose();
    void shake();
    void sync();

    ui::BarButtonItem* editButton() const { return m_editButton; }
    ui::BarButtonItem* doneButton() const { return m_doneButton; }
    // Invalid unless a delete question is waiting for its answer.
    ui::IndexPath currentDeletePath() const { return m_currentDeletePath; }
    ui::IndexPath selectedIndexPath() const { return m_selectedIndexPath; }
    ui::TextField* currentlyActiveTextField() const { return m_currentlyActiveTextField; }
    bool isMovedUp() const { return m_keyboardMove.isMovedUp(); }

    // PLFolderTableViewCellController
    void setCurrentlyActiveTextField(ui::TextField* field) override { m_currentlyActiveTextField = field; }
    void setCurrentlyActiveTableViewCell(ui::TableViewCell* cell) override;
    ui::TableView* folderTable() override;
    void setViewMovedUp(bool movedUp) override;
    void setViewMovedDown() override;
    PLFolderList* folderList() override;
    PLRecordingsDataModel* recordingsDataModel() override;

    // TableViewDataSource
    int numberOfRowsInSection(ui::TableView*, int section) override;
    ui::TableViewCell* cellForRowAtIndexPath(
        ui::TableView* tableView, const ui::IndexPath& indexPath) override;
    bool canEditRowAtIndexPath(ui::TableView*, const ui::IndexPath& indexPath) override
    {
        // Row 0 has no entry in the folder list; editing it would give the index -1.
        return indexPath.row > 0;
    }
    bool canMoveRowAtIndexPath(ui::TableView*, const ui::IndexPath& indexPath) override
    {
        return indexPath.row > 0;
    }
    void commitEditingStyle(
        ui::TableView*, ui::TableViewCell::EditingStyle style, const ui::IndexPath& indexPath) override;
    void moveRowAtIndexPath(ui::TableView*, const ui::IndexPath& from, const ui::IndexPath& to) override;
    // TableViewDelegate
    void didSelectRowAtIndexPath(ui::TableView*, const ui::IndexPath& indexPath) override;
    ui::TableViewCell::EditingStyle editingStyleForRowAtIndexPath(
        ui::TableView*, const ui::IndexPath& indexPath) override;
    // Called during a drag, before moveRowAtIndexPath(), to correct where the row may land.
    ui::IndexPath targetIndexPathForMoveFromRowAtIndexPath(
        ui::TableView*, const ui::IndexPath& from, const ui::IndexPath& proposed) override;
    // ActionSheetDelegate: the delete question of a plain folder.
    void clickedButtonAtIndex(ui::ActionSheet* actionSheet, int buttonIndex) override;
    // TouchDelegate
    void viewTouched() override;

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void presentInNavigation(ui::ViewController* screen);
    FolderRecord recordForRow(int row) const;

    // Held by reference, so the context has to outlive this screen.
    PLLibraryContext& m_context;
    QPointer<TouchTableView> m_folderTable; // owned by the view
    // Both buttons are made once in the constructor; edit() and done() swap which of them is the
    // right bar item.
    ui::BarButtonItem* m_editButton;
    ui::BarButtonItem* m_doneButton;
    // Set when the delete sheet goes up and cleared when its answer arrives.
    ui::IndexPath m_currentDeletePath;
    // Cells set this during a rename. A QPointer turns null when its widget is destroyed, so
    // done() and viewTouched() can test it after the cell has gone.
    QPointer<ui::TextField> m_currentlyActiveTextField;
    QPointer<ui::TableViewCell> m_currentlyActiveTableViewCell;
    // The row whose contents screen was pushed, kept until this screen appears again.
    ui::IndexPath m_selectedIndexPath;
    // Must stay below the table, cell and field pointers: members are initialised in declaration
    // order, and its constructor is passed all three.
    KeyboardViewMove m_keyboardMove;
};
