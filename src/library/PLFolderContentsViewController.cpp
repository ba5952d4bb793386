/*
 * Shows one folder's recordings and keeps the list, the table and the store in step. Search text
 * goes to the store through reloadMyTableUsingString(), and the answer comes back through
 * setFolderContents(), which replaces m_folderContents and reloads the table. The table's
 * callbacks look recordings up in that list by row, so a change in its length has to be followed
 * by a matching table update. Notices are observed from viewWillAppear() to viewWillDisappear(),
 * and leaving the screen ends open edits before the search text is stored.
 */
#include "library/PLFolderContentsViewController.h"

#include "audio/PLShakeManager.h"
#include "library/FolderSearchText.h"
#include "library/PLLibraryContext.h"
#include "library/PLRecordingTableViewCell.h"
#include "platform/NotificationCenter.h"
#include "platform/StringFormat.h"
#include "storage/PLFolderList.h"
#include "ui/Application.h"
#include "ui/Autoresizing.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/SearchBar.h"
#include "ui/Theme.h"
#include "ui/Toolbar.h"

#include <QThreadPool>

#include <algorithm>
#include <utility>

namespace {

const QString kRecordingCell = QStringLiteral("RecordingCell");
const QString kSearchParam = QStringLiteral("search_param");

using ui::Theme::kViewHeight;
using ui::Theme::kViewWidth;
constexpr int kSearchBarHeight = 40;
// Only lists longer than this are released on a thread; one of exactly 10,000 is still freed in
// setFolderContents().
constexpr qsizetype kReleasedOnAThread = 10000;

} // namespace

// m_keyboardMove is given references to the three pointer members, not copies, so it sees each
// later change of table, cell and field. It is declared last in the class and therefore destroyed
// before the members it refers to.
PLFolderContentsViewController::PLFolderContentsViewController(PLLibraryContext& context, QObject* parent)
    : ui::ViewController(parent)
    , m_context(context)
    , m_editButton(new ui::BarButtonItem(
          ui::BarButtonItem::SystemItem::Edit, [this] { edit(); }, this))
    , m_doneButton(new ui::BarButtonItem(
          ui::BarButtonItem::SystemItem::Done, [this] { done(); }, this))
    , m_keyboardMove(*this, m_folderTable, m_currentlyActiveTableViewCell, m_currentlyActiveTextField)
{
    setTitle(QStringLiteral("Murmur"));
    navigationItem()->setRightBarButtonItem(m_editButton);
}

PLFolderContentsViewController::~PLFolderContentsViewController()
{
    // The observers capture this, so none may outlive the screen, even if it is destroyed while
    // showing. m_keyboardMove is registered under its own address and removes itself.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void PLFolderContentsViewController::setFolderDetails(const FolderRecord& folder)
{
    m_folderDetails = folder;
    // Before loadView() there is no search bar; loadView() then sets the same placeholder from the
    // record kept here.
    if (m_searchBar)
        m_searchBar->setPlaceholder(stringWithFormat("Search %@ Folder", folderName()));
}

QString PLFolderContentsViewController::folderName() const
{
    return m_folderDetails ? m_folderDetails->value(QStringLiteral("name")).toString() : QString();
}

bool PLFolderContentsViewController::isAllRecordings() const
{
    return folderName() == kAllRecordings;
}

void PLFolderContentsViewController::loadView()
{
    auto* view = new QWidget;
    view->resize(kViewWidth, kViewHeight);

    m_searchBar = new ui::SearchBar(view);
    m_searchBar->setGeometry(0, 0, kViewWidth, kSearchBarHeight);
    m_searchBar->setTintColor(ui::Theme::kBarTint);
    m_searchBar->setAutocorrection(false);
    m_searchBar->setPlaceholder(stringWithFormat("Search %@ Folder", folderName()));
    m_searchBar->setDelegate(this);
    ui::Autoresizing::setMask(m_searchBar, ui::Autoresizing::FlexibleWidth);

    // The table gets what the two bars leave: with a view 416 high and a toolbar of 44, that is
    // 416 - 40 - 44 = 332. The masks matter to KeyboardViewMove as well: when it shortens the
    // view, the table gives up the height and the toolbar rises with the bottom edge.
    const int tableHeight = kViewHeight - kSearchBarHeight - ui::Toolbar::kHeight;
    m_folderTable = new TouchTableView(
        QRect(0, kSearchBarHeight, kViewWidth, tableHeight), ui::TableView::Style::Plain, this, view);
    ui::Autoresizing::setMask(
        m_folderTable, ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    m_folderTable->setDataSource(this);
    m_folderTable->setDelegate(this);

    m_toolbar = new ui::Toolbar(view);
    m_toolbar->setGeometry(0, kViewHeight - ui::Toolbar::kHeight, kViewWidth, ui::Toolbar::kHeight);
    m_toolbar->setTintColor(ui::Theme::kBarTint);
    ui::Autoresizing::setMask(
        m_toolbar, ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleTopMargin);
    auto* composeButton = new ui::BarButtonItem(
        ui::BarButtonItem::SystemItem::Add, [this] { compose(); }, this);
    composeButton->setAccessibilityLabel(QStringLiteral("New Recording"));
    m_toolbar->setItems({
        new ui::BarButtonItem(ui::BarButtonItem::SystemItem::FlexibleSpace, {}, this),
        composeButton,
    });
    keyCommands().add(Qt::CTRL | Qt::Key_N, { composeButton });
    keyCommands().add(Qt::CTRL | Qt::Key_F, { m_searchBar->textField() });
    keyCommands().setList(m_folderTable);
    setView(view);
}

void PLFolderContentsViewController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    if (ui::NavigationController* navigation = navigationController())
        navigation->navigationBar()->setTintColor(ui::Theme::kBarTint);
    // The table and search bar used below are created in loadView(), so the view is asked for
    // first.
    view();
    // The row opened by didSelectRowAtIndexPath() stays selected while its screen is on top, and
    // is cleared on the way back.
    if (m_selectedIndexPath.isValid()) {
        m_folderTable->deselectRowAtIndexPath(m_selectedIndexPath, false);
        m_selectedIndexPath = {};
    }
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, kShakenNotification, [this](const Notification&) { shake(); });
    // A quit while the folder shows keeps its search text, and a title being edited, as leaving
    // it would.
    center.addObserver(this, ui::kApplicationWillTerminateNotification, [this](const Notification&) {
        endEdits();
        storeSearchText();
    });
    m_keyboardMove.startObserving();

    const QString text = storedSearchText();
    m_searchBar->setText(text);
    // The search bar takes the keyboard only when there is a kept search to go on with.
    if (!text.isEmpty())
        m_searchBar->becomeFirstResponder();
    reloadMyTableUsingString(text);
    m_context.setCurrentFolder(folderName());
    m_context.setRecordingRecid(QString());
}

void PLFolderContentsViewController::viewWillDisappear(bool animated)
{
    NotificationCenter::defaultCenter().removeObserver(this);
    // Needed besides the call above, which removes only what was registered under this screen's
    // address.
    m_keyboardMove.stopObserving();
    // The keyboard goes with the screen; a title being edited is stored.
    endEdits();
    ui::ViewController::viewWillDisappear(animated);
}

void PLFolderContentsViewController::viewDidDisappear(bool animated)
{
    ui::ViewController::viewDidDisappear(animated);
    storeSearchText();
}

QString PLFolderContentsViewController::storedSearchText() const
{
    // The two kinds of folder keep their text in different places, and storeSearchText() has to
    // make the same choice. A missing record or key reads as empty text.
    if (isAllRecordings())
        return m_context.allRecordsSearchString();
    return m_folderDetails ? m_folderDetails->value(kSearchParam).toString() : QString();
}

void PLFolderContentsViewController::storeSearchText()
{
    const QString text = m_searchBar ? m_searchBar->text() : QString();
    if (isAllRecordings()) {
        m_context.setAllRecordsSearchString(text);
        return;
    }
    // Unchanged text causes no write. A folder that was never searched has no such key, which
    // reads as empty and equals an empty search bar, so merely visiting it leaves its record as it
    // was.
    if (!m_folderDetails || m_folderDetails->value(kSearchParam).toString() == text)
        return;
    // The record is the folder list's own: written now, the text is there at the next launch too.
    m_folderDetails->insert(kSearchParam, text);
    m_context.folderList().write();
}

void PLFolderContentsViewController::reloadMyTableUsingString(const QString& text)
{
    // Neither the list nor the table changes here; both wait for setFolderContents(), so the old
    // rows stay until the answer comes.
    m_context.recordingsDataModel().recordingsForSender(this, FolderSearchText::criteria(text));
}

void PLFolderContentsViewController::setFolderContents(const QList<PLRecording>& recordings)
{
    setTitle(folderName());
    // A reload takes a delete button away without a word; its row's labels and Edit come back.
    if (m_folderTable && m_folderTable->swipedRow().isValid())
        didEndEditingRowAtIndexPath(m_folderTable, m_folderTable->swipedRow());
    // The new list has to be in place before reloadData(), as the table asks this object for its
    // row count and cells. The exchange keeps the old list alive in previous, so that it can be
    // released separately below.
    QList<PLRecording> previous = std::exchange(m_folderContents, recordings);
    if (m_folderTable)
        m_folderTable->reloadData();
    // Letting go of a long answer frees each record that only it holds: at 100,000 recordings a
    // stall of tens of milliseconds between two letters typed, so a thread of the pool does it.
    if (previous.size() > kReleasedOnAThread)
        QThreadPool::globalInstance()->start([previous = std::move(previous)]() mutable { previous = {}; });
}

ui::TableView* PLFolderContentsViewController::folderTable()
{
    // Loads the view if need be, so that edit() and done() have a table to work on.
    view();
    return m_folderTable;
}

void PLFolderContentsViewController::setCurrentlyActiveTableViewCell(ui::TableViewCell* cell)
{
    m_currentlyActiveTableViewCell = cell;
}

ui::TableViewCell* PLFolderContentsViewController::cellForRowAtIndexPath(
    ui::TableView* tableView, const ui::IndexPath& indexPath)
{
    auto* cell = qobject_cast<PLRecordingTableViewCell*>(
        tableView->dequeueReusableCellWithIdentifier(kRecordingCell));
    // Reached when no cell waits for reuse, and also when the waiting one is of another class,
    // since the cast then gives null.
    if (!cell)
        cell = new PLRecordingTableViewCell(QRect(0, 0, kViewWidth, 44), kRecordingCell, this);
    cell->setAccessoryType(ui::TableViewCell::AccessoryType::DisclosureIndicator);
    // value() gives a default recording for a row outside the list, where at() would be an error.
    cell->setContent(m_folderContents.value(indexPath.row));
    return cell;
}

void PLFolderContentsViewController::commitEditingStyle(
    ui::TableView* tableView, ui::TableViewCell::EditingStyle style, const ui::IndexPath& indexPath)
{
    if (style != ui::TableViewCell::EditingStyle::Delete || indexPath.row < 0
        || indexPath.row >= m_folderContents.size())
        return;
    // The order matters: the store needs the recording while it is still in the list, and the list
    // has to be one shorter before the table is told, because numberOfRowsInSection() reports its
    // size.
    m_context.recordingsDataModel().removeRecording(m_folderContents.at(indexPath.row));
    m_folderContents.removeAt(indexPath.row);
    tableView->deleteRowsAtIndexPaths({ indexPath }, ui::TableView::RowAnimation::Fade);
}

void PLFolderContentsViewController::didSelectRowAtIndexPath(
    ui::TableView* tableView, const ui::IndexPath& indexPath)
{
    ui::ViewController* detail = indexPath.row >= 0 && indexPath.row < m_folderContents.size()
        ? m_context.makeRecordingDetailScreen(m_folderContents.at(indexPath.row))
        : nullptr;
    if (!detail || !navigationController()) {
        // A screen that cannot be pushed has nobody to take it over, so it is deleted here;
        // deleting null does nothing. The row is deselected at once, since no return to this
        // screen will do it.
        delete detail;
        tableView->deselectRowAtIndexPath(indexPath, false);
        return;
    }
    m_selectedIndexPath = indexPath;
    navigationController()->pushViewController(detail, true);
}

void PLFolderContentsViewController::willBeginEditingRowAtIndexPath(
    ui::TableView*, const ui::IndexPath& indexPath)
{
    prepareSwipedCell(indexPath, true);
    m_editButton->setEnabled(false);
}

void PLFolderContentsViewController::didEndEditingRowAtIndexPath(
    ui::TableView*, const ui::IndexPath& indexPath)
{
    prepareSwipedCell(indexPath, false);
    m_editButton->setEnabled(true);
}

void PLFolderContentsViewController::prepareSwipedCell(const ui::IndexPath& indexPath, bool showing)
{
    // A row without a cell at the moment gives null, and there is nothing to prepare.
    if (auto* cell = qobject_cast<PLRecordingTableViewCell*>(m_folderTable->cellForRowAtIndexPath(indexPath)))
        cell->prepareCellForDeleteButton(showing);
}

void PLFolderContentsViewController::updateRecordingTitle(
    const QString& title, const QString& recid, int modelIndex)
{
    // The store is told first and by recid, so the rename holds even if the recording is no longer
    // in this list.
    m_context.recordingsDataModel().renameRecordingTo(title, recid);
    // The index dates from the edit and counts only if the same recording is still there. If the
    // edit was at index 2 and a new list has put that recording at 5, the recid at 2 differs and
    // the search below finds 5.
    if (modelIndex >= 0 && modelIndex < m_folderContents.size()
        && m_folderContents.at(modelIndex).recid() == recid) {
        m_folderContents[modelIndex].setTitle(title);
        return;
    }
    // The row showed another recording by the time the edit ended (a new list came, read before
    // the rename): the renamed one takes the title wherever it is now, and its row shows it.
    const auto it = std::find_if(m_folderContents.begin(), m_folderContents.end(),
        [&](const PLRecording& recording) { return recording.recid() == recid; });
    if (it == m_folderContents.end())
        return;
    it->setTitle(title);
    const auto row = ui::IndexPath::forRow(static_cast<int>(it - m_folderContents.begin()));
    // Only a row that has a cell needs refreshing; another gets the new title from the list when
    // cellForRowAtIndexPath() fills it.
    if (auto* cell = m_folderTable
            ? qobject_cast<PLRecordingTableViewCell*>(m_folderTable->cellForRowAtIndexPath(row))
            : nullptr)
        cell->setContent(*it);
}

void PLFolderContentsViewController::edit()
{
    folderTable()->setEditing(true, true);
    navigationItem()->setRightBarButtonItem(m_doneButton);
}

void PLFolderContentsViewController::done()
{
    folderTable()->setEditing(false, true);
    navigationItem()->setRightBarButtonItem(m_editButton);
    // Giving up the keyboard ends a title edit, and with it the rename.
    endEdits();
    // Covers an edit whose end did not move the view back. If it did, moveDown() finds nothing
    // shrunk and leaves the height alone.
    setViewMovedDown();
}

void PLFolderContentsViewController::viewTouched()
{
    endEdits();
}

void PLFolderContentsViewController::endEdits()
{
    if (m_searchBar)
        m_searchBar->resignFirstResponder();
    if (m_currentlyActiveTextField)
        m_currentlyActiveTextField->resignFirstResponder();
    // Cleared only after the field has given up the keyboard: KeyboardViewMove compares the notice
    // of the edit's end with this very pointer, and would not recognise the field if it were
    // already null.
    m_currentlyActiveTextField = nullptr;
}

void PLFolderContentsViewController::setViewMovedDown()
{
    m_keyboardMove.moveDown();
}

void PLFolderContentsViewController::compose()
{
    presentNewRecording(false);
}

void PLFolderContentsViewController::shake()
{
    presentNewRecording(true);
}

void PLFolderContentsViewController::presentNewRecording(bool record)
{
    // The context may return no screen, and then nothing is presented. The Add button passes false
    // and a shake passes true.
    if (ui::ViewController* screen = m_context.makeNewRecordingScreen(record))
        presentModalViewController(new ui::NavigationController(screen), true);
}
