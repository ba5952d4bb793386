/*
 * Runs a table of folders whose first row is a fixed entry for all recordings, framed by a
 * navigation bar and a toolbar. Table callbacks translate between rows and positions in the shared
 * folder list, and a deletion goes to that list before its row is removed. Deleting can take two
 * steps: the list deletes at once or asks a question, whose answer an action sheet brings back
 * later. Renaming happens in the cells, which report their active field here so that leaving edit
 * mode or touching the table can end it.
 */
#include "library/PLFolderViewController.h"

#include "audio/PLShakeManager.h"
#include "library/PLFolderTableViewCell.h"
#include "library/PLLibraryContext.h"
#include "library/PLNewFolderViewController.h"
#include "library/TouchTableView.h"
#include "platform/NotificationCenter.h"
#include "storage/PLFolderList.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Autoresizing.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/TextField.h"
#include "ui/Theme.h"
#include "ui/Toolbar.h"

namespace {

const QString kFolderCell = QStringLiteral("FolderCell");

using ui::Theme::kViewHeight;
using ui::Theme::kViewWidth;

} // namespace

PLFolderViewController::PLFolderViewController(PLLibraryContext& context, QObject* parent)
    : ui::ViewController(parent)
    , m_context(context)
    , m_editButton(new ui::BarButtonItem(
          ui::BarButtonItem::SystemItem::Edit, [this] { edit(); }, this))
    , m_doneButton(new ui::BarButtonItem(
          ui::BarButtonItem::SystemItem::Done, [this] { done(); }, this))
    , m_keyboardMove(*this, m_folderTable, m_currentlyActiveTableViewCell, m_currentlyActiveTextField)
{
    setTitle(QStringLiteral("Murmur"));
    auto* syncButton = ui::BarButtonItem::withImage(
        QStringLiteral("sync.png"), ui::BarButtonItem::Style::Plain, [this] { sync(); }, this);
    syncButton->setAccessibilityLabel(QStringLiteral("Sync"));
    navigationItem()->setLeftBarButtonItem(syncButton);
    navigationItem()->setRightBarButtonItem(m_editButton);
    navigationItem()->setBackBarButtonItem(
        new ui::BarButtonItem(QStringLiteral("Folders"), ui::BarButtonItem::Style::Bordered, {}, this));
}

PLFolderViewController::~PLFolderViewController()
{
    // Covers a screen destroyed while still on display: the shake handler captures this and must
    // not outlive it.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void PLFolderViewController::loadView()
{
    auto* view = new QWidget;
    view->resize(kViewWidth, kViewHeight);

    // The table gets the height the toolbar leaves; the masks then let the table stretch while the
    // toolbar keeps its height at the bottom edge.
    const int tableHeight = kViewHeight - ui::Toolbar::kHeight;
    m_folderTable
        = new TouchTableView(QRect(0, 0, kViewWidth, tableHeight), ui::TableView::Style::Plain, this, view);
    ui::Autoresizing::setMask(
        m_folderTable, ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    m_folderTable->setRowHeight(50);
    m_folderTable->setDataSource(this);
    m_folderTable->setDelegate(this);

    auto* toolbar = new ui::Toolbar(view);
    toolbar->setGeometry(0, tableHeight, kViewWidth, ui::Toolbar::kHeight);
    toolbar->setTintColor(ui::Theme::kBarTint);
    ui::Autoresizing::setMask(toolbar, ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleTopMargin);
    auto* addFolderButton = ui::BarButtonItem::withImage(
        QStringLiteral("add-folder.png"), ui::BarButtonItem::Style::Plain, [this] { addFolder(); }, this);
    addFolderButton->setAccessibilityLabel(QStringLiteral("New Folder"));
    auto* composeButton = new ui::BarButtonItem(
        ui::BarButtonItem::SystemItem::Compose, [this] { compose(); }, this);
    composeButton->setAccessibilityLabel(QStringLiteral("New Recording"));
    toolbar->setItems({
        addFolderButton,
        new ui::BarButtonItem(ui::BarButtonItem::SystemItem::FlexibleSpace, {}, this),
        composeButton,
    });
    keyCommands().add(Qt::CTRL | Qt::Key_N, { composeButton });
    keyCommands().setList(m_folderTable);
    setView(view);
}

void PLFolderViewController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    if (ui::NavigationController* navigation = navigationController())
        navigation->navigationBar()->setTintColor(ui::Theme::kBarTint);
    // The row tapped earlier stays highlighted while its contents screen is on top, and is cleared
    // here on the way back.
    if (m_selectedIndexPath.isValid()) {
        m_folderTable->deselectRowAtIndexPath(m_selectedIndexPath, false);
        m_selectedIndexPath = {};
    }
    // Registered on appearing and removed on disappearing, so a shake starts a recording only
    // while this screen is the one showing.
    NotificationCenter::defaultCenter().addObserver(
        this, kShakenNotification, [this](const Notification&) { shake(); });
    m_keyboardMove.startObserving();
}

void PLFolderViewController::viewDidAppear(bool animated)
{
    ui::ViewController::viewDidAppear(animated);
    // Folders may have been added or changed by a screen shown over this one, so the rows are read
    // afresh.
    m_folderTable->reloadData();
    m_context.setCurrentFolder(QString());
}

void PLFolderViewController::viewWillDisappear(bool animated)
{
    NotificationCenter::defaultCenter().removeObserver(this);
    m_keyboardMove.stopObserving();
    ui::ViewController::viewWillDisappear(animated);
}

ui::TableView* PLFolderViewController::folderTable()
{
    // Asking for the view first makes sure loadView() has created the table, so callers may use
    // this before the screen is shown.
    view();
    return m_folderTable;
}

void PLFolderViewController::setCurrentlyActiveTableViewCell(ui::TableViewCell* cell)
{
    m_currentlyActiveTableViewCell = cell;
}

PLFolderList* PLFolderViewController::folderList()
{
    return &m_context.folderList();
}

PLRecordingsDataModel* PLFolderViewController::recordingsDataModel()
{
    return &m_context.recordingsDataModel();
}

FolderRecord PLFolderViewController::recordForRow(int row) const
{
    if (row == 0)
        return makeAllRecordingsRecord();
    // Row 0 is not in the list, hence the shift: row 3 reads entry 2. value() gives a
    // default-constructed record for an index past the end, where at() would assert.
    return m_context.folderList().folderData().value(row - 1);
}

int PLFolderViewController::numberOfRowsInSection(ui::TableView*, int)
{
    // The extra row is "All Recordings", so the table has one row even with no folders.
    return m_context.folderList().count() + 1;
}

ui::TableViewCell* PLFolderViewController::cellForRowAtIndexPath(
    ui::TableView* tableView, const ui::IndexPath& indexPath)
{
    ui::TableViewCell* reused = tableView->dequeueReusableCellWithIdentifier(kFolderCell);
    auto* cell = qobject_cast<PLFolderTableViewCell*>(reused);
    if (!cell) {
        // Another kind of cell under our identifier is of no use here.
        if (reused)
            reused->deleteLater();
        cell = new PLFolderTableViewCell(QRect(0, 0, kViewWidth, 50), kFolderCell, this);
    }
    cell->setShowsReorderControl(true);
    cell->setAccessoryType(ui::TableViewCell::AccessoryType::DisclosureIndicator);
    // Set on each call, because a reused cell still holds the folder it showed before.
    cell->setContent(recordForRow(indexPath.row));
    return cell;
}

ui::TableViewCell::EditingStyle PLFolderViewController::editingStyleForRowAtIndexPath(
    ui::TableView*, const ui::IndexPath& indexPath)
{
    return indexPath.row == 0 ? ui::TableViewCell::EditingStyle::None
                              : ui::TableViewCell::EditingStyle::Delete;
}

ui::IndexPath PLFolderViewController::targetIndexPathForMoveFromRowAtIndexPath(
    ui::TableView*, const ui::IndexPath&, const ui::IndexPath& proposed)
{
    // Keeps a dragged folder below "All Recordings". A drop proposed at row 0 lands on row 1,
    // which moveRowAtIndexPath() turns into entry 0 of the list.
    return proposed.row == 0 ? ui::IndexPath::forRow(1, proposed.section) : proposed;
}

void PLFolderViewController::moveRowAtIndexPath(
    ui::TableView*, const ui::IndexPath& from, const ui::IndexPath& to)
{
    // Both ends shift by one: dragging row 3 to row 1 calls reorder(2, 0). Neither end can be row
    // 0, since that row cannot be dragged and the target is corrected above.
    m_context.folderList().reorder(from.row - 1, to.row - 1);
}

void PLFolderViewController::didSelectRowAtIndexPath(ui::TableView* tableView, const ui::IndexPath& indexPath)
{
    ui::ViewController* contents = m_context.makeFolderContentsScreen(recordForRow(indexPath.row));
    // Without a contents screen or a navigation controller nothing is pushed, so the highlight is
    // dropped at once and a screen already made is freed here. Deleting null does nothing.
    if (!contents || !navigationController()) {
        delete contents;
        tableView->deselectRowAtIndexPath(indexPath, false);
        return;
    }
    // Remembered so that viewWillAppear() can clear the highlight on return.
    m_selectedIndexPath = indexPath;
    navigationController()->pushViewController(contents, true);
}

void PLFolderViewController::commitEditingStyle(
    ui::TableView* tableView, ui::TableViewCell::EditingStyle style, const ui::IndexPath& indexPath)
{
    if (style != ui::TableViewCell::EditingStyle::Delete || indexPath.row == 0)
        return;
    PLFolderList& folders = m_context.folderList();
    // The list decides whether a folder goes at once or needs a question first. The row is removed
    // only once the folder has left the list, because the table's row count is computed from it.
    switch (folders.deleteFolder(indexPath.row - 1)) {
    case PLFolderList::DeleteResult::Deleted:
        tableView->deleteRowsAtIndexPaths({ indexPath }, ui::TableView::RowAnimation::Fade);
        break;
    case PLFolderList::DeleteResult::NeedsAnswer: {
        // The row stays in place until the sheet is answered, and the path is kept for
        // clickedButtonAtIndex().
        m_currentDeletePath = indexPath;
        const PLFolderDeleteQuestion question = PLFolderList::deleteQuestion();
        auto* sheet = new ui::ActionSheet(question.title, this, QString(), QString());
        // Buttons are added in the question's own order, because the index of the tapped one is
        // later compared with PLFolderList::Cancel and passed to answerDelete().
        for (const QString& button : question.buttons)
            sheet->addButtonWithTitle(button);
        sheet->setDestructiveButtonIndex(question.destructiveButtonIndex);
        sheet->setCancelButtonIndex(question.cancelButtonIndex);
        sheet->showInView(view());
        break;
    }
    case PLFolderList::DeleteResult::NoFolder:
        return;
    }
    if (folders.count() == 1)
        done();
}

void PLFolderViewController::clickedButtonAtIndex(ui::ActionSheet*, int buttonIndex)
{
    // The pending path is taken and cleared before anything else, so each answer applies to one
    // question only.
    const ui::IndexPath path = m_currentDeletePath;
    m_currentDeletePath = {};
    // Cancelling the question also ends edit mode.
    if (buttonIndex == PLFolderList::Cancel) {
        done();
        return;
    }
    // answerDelete() is given the recordings store along with the answer, and the row goes only
    // when it returns true. For row 2 it receives entry 1.
    if (path.isValid()
        && m_context.folderList().answerDelete(path.row - 1, buttonIndex, m_context.recordingsDataModel()))
        m_folderTable->deleteRowsAtIndexPaths({ path }, ui::TableView::RowAnimation::Fade);
}

void PLFolderViewController::edit()
{
    // With no folders there is nothing to edit but the fixed row, so the alert replaces edit mode
    // and the Edit button stays.
    if (m_context.folderList().count() == 0) {
        (new ui::AlertView(
             QString(), QStringLiteral("No editable folders available"), nullptr, QStringLiteral("OK")))
            ->show();
        return;
    }
    folderTable()->setEditing(true, true);
    navigationItem()->setRightBarButtonItem(m_doneButton);
}

void PLFolderViewController::done()
{
    // Also ends a rename in progress and undoes the keyboard shift, so the table comes back to
    // rest whichever way editing began.
    folderTable()->setEditing(false, true);
    navigationItem()->setRightBarButtonItem(m_editButton);
    // Giving up the keyboard ends the edit, and with it the rename.
    if (m_currentlyActiveTextField)
        m_currentlyActiveTextField->resignFirstResponder();
    m_currentlyActiveTextField = nullptr;
    setViewMovedDown();
}

void PLFolderViewController::viewTouched()
{
    // A touch outside the field ends the rename but, unlike done(), leaves edit mode on.
    if (m_currentlyActiveTextField)
        m_currentlyActiveTextField->resignFirstResponder();
    m_currentlyActiveTextField = nullptr;
}

void PLFolderViewController::addFolder()
{
    presentInNavigation(new PLNewFolderViewController(m_context));
}

void PLFolderViewController::compose()
{
    presentInNavigation(m_context.makeNewRecordingScreen(false));
}

void PLFolderViewController::shake()
{
    // The argument is the only difference from compose(): true asks the context for a screen that
    // records.
    presentInNavigation(m_context.makeNewRecordingScreen(true));
}

void PLFolderViewController::sync()
{
    // Presented as it is, since the sync screen already is a navigation stack and wrapping it
    // would nest one inside another.
    if (ui::ViewController* screen = m_context.makeSyncScreen())
        presentModalViewController(screen, true);
}

void PLFolderViewController::presentInNavigation(ui::ViewController* screen)
{
    // The context may return null for a screen it does not have; the command then does nothing.
    if (screen)
        presentModalViewController(new ui::NavigationController(screen), true);
}

void PLFolderViewController::setViewMovedUp(bool movedUp)
{
    if (movedUp)
        m_keyboardMove.moveUp();
    else
        m_keyboardMove.moveDown();
}

void PLFolderViewController::setViewMovedDown()
{
    m_keyboardMove.moveDown();
}
