/*
 * Refiles one recording through a table of destinations. Each appearance rebuilds a list of plain
 * folder names from the shared folder list, and the table shows that snapshot below an extra first
 * row that stands for no folder. A tap maps the row back to a name by the same offset, passes it
 * with the recording to the recordings store and dismisses the screen. Cancelling dismisses
 * without touching the store.
 */
#include "library/PLMoveFolderViewController.h"

#include "library/PLLibraryContext.h"
#include "library/PLMoveFolderTableViewCell.h"
#include "platform/Log.h"
#include "platform/StringFormat.h"
#include "storage/PLFolderList.h"
#include "storage/PLRecordingsDataModel.h"
#include "ui/BarButtonItem.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/TableView.h"
#include "ui/Theme.h"

namespace {

const QString kMoveFolderCell = QStringLiteral("MoveFolderCell");

using ui::Theme::kViewHeight;
using ui::Theme::kViewWidth;
// Leaves room for the title band: the label in it ends at 10 + 30 = 40.
constexpr int kTableTop = 50;

} // namespace

PLMoveFolderViewController::PLMoveFolderViewController(
    PLLibraryContext& context, const PLRecording& recording, QObject* parent)
    : ui::ViewController(parent)
    , m_context(context)
    , m_recording(recording)
{
    setTitle(QStringLiteral("Move To Folder"));
    navigationItem()->setLeftBarButtonItem(new ui::BarButtonItem(
        QStringLiteral("Cancel"), ui::BarButtonItem::Style::Plain, [this] { cancel(); }, this));
}

void PLMoveFolderViewController::loadView()
{
    auto* view = new QWidget;
    view->resize(kViewWidth, kViewHeight);

    m_myTable = new ui::TableView(ui::TableView::Style::Plain, view);
    m_myTable->setGeometry(0, kTableTop, kViewWidth, kViewHeight - kTableTop);
    m_myTable->setDataSource(this);
    m_myTable->setDelegate(this);
    keyCommands().setList(m_myTable);

    auto* band = new ui::ImageView(QStringLiteral("GradientBG.png"), view);
    band->move(0, 0);
    // The title is passed as an argument, not as the format, so a percent sign in it is shown as
    // typed.
    m_titleLabel = new ui::Label(stringWithFormat("%@", m_recording.title()), band);
    m_titleLabel->setGeometry(20, 10, 280, 30);
    m_titleLabel->setTextColor(QColor::fromRgbF(0.8f, 0.8f, 0.8f));
    m_titleLabel->setFont(ui::Font::boldSystemFontOfSize(20));
    // Keeps the band in front wherever it and the table overlap.
    band->raise();
    setView(view);
}

ui::TableView* PLMoveFolderViewController::myTable()
{
    view();
    return m_myTable;
}

void PLMoveFolderViewController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    if (ui::NavigationController* navigation = navigationController())
        navigation->navigationBar()->setTintColor(ui::Theme::kBarTint);
    m_pickerFolders.clear();
    for (const FolderRecord& folder : m_context.folderList().folderData()) {
        // An entry in the list can be empty, so it is tested before being dereferenced.
        if (folder && PLFolderList::isPlain(*folder))
            m_pickerFolders.append(folder->value(QStringLiteral("name")).toString());
    }
    // The row count comes from the names just gathered, so the table has to be reloaded after
    // them.
    myTable()->reloadData();
}

ui::TableViewCell* PLMoveFolderViewController::cellForRowAtIndexPath(
    ui::TableView* tableView, const ui::IndexPath& indexPath)
{
    auto* cell = qobject_cast<PLMoveFolderTableViewCell*>(
        tableView->dequeueReusableCellWithIdentifier(kMoveFolderCell));
    if (!cell)
        cell = new PLMoveFolderTableViewCell(QRect(0, 0, kViewWidth, 44), kMoveFolderCell);
    // Row 3 shows name 2; a row past the end would get an empty title.
    cell->setTitle(indexPath.row == 0 ? kAllRecordings : m_pickerFolders.value(indexPath.row - 1));
    return cell;
}

void PLMoveFolderViewController::didSelectRowAtIndexPath(ui::TableView*, const ui::IndexPath& indexPath)
{
    // A row equal to the number of names is still valid because of the extra first row: with two
    // folders, rows 0 to 2 are accepted and row 2 reads name 1.
    if (indexPath.row < 0 || indexPath.row > m_pickerFolders.size())
        return;
    // "All Recordings" files the recording in no folder.
    const QString folder = indexPath.row == 0 ? QString() : m_pickerFolders.at(indexPath.row - 1);
    m_context.recordingsDataModel().moveRecording(m_recording, folder);
    dismissModalViewController(true);
}

void PLMoveFolderViewController::cancel()
{
    dismissModalViewController(true);
}

void PLMoveFolderViewController::didReceiveMemoryWarning()
{
    ui::ViewController::didReceiveMemoryWarning();
    Log::write("Received memory warning...");
}
