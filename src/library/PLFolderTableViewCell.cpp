/*
 * Shows a folder's icon and name, and carries a rename made in the row through to the folder list.
 * Both setContent() and setEditing() pass through updateNameEditability(), so the field's state
 * follows the record as well as the edit mode. renameBegan() keeps the old name, which
 * renameEnded() uses both to tell the list which folder is meant and to restore the field when the
 * rename is refused.
 */
#include "library/PLFolderTableViewCell.h"

#include "library/FolderNameField.h"
#include "library/PLFolderTableViewCellController.h"
#include "storage/PLFolderList.h"
#include "ui/AlertView.h"
#include "ui/ImageView.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

using namespace ui;

PLFolderTableViewCell::PLFolderTableViewCell(const QRect& frame, const QString& reuseIdentifier,
    PLFolderTableViewCellController* controller, QWidget* parent)
    : InlineRenameCell(frame, reuseIdentifier, controller, parent)
    , m_controller(controller)
{
    placeFolderNameField(textField(), contentView()->size());
    textField()->setAccessibleName(QStringLiteral("Folder Name"));
}

QString PLFolderTableViewCell::imageNameForType(const QString& type)
{
    switch (PLFolderList::kindOfType(type)) {
    case PLFolderList::Kind::Plain:
        return QStringLiteral("blue_folder32.png");
    case PLFolderList::Kind::Location:
        return QStringLiteral("purple_geo_folder.png");
    case PLFolderList::Kind::Keyword:
        break;
    }
    return QStringLiteral("purple_text_folder.png");
}

void PLFolderTableViewCell::setContent(const FolderRecord& content)
{
    m_content = content;
    // Without a record an empty map stands in, so that a reused cell does not keep the name of its
    // last row.
    const QVariantMap record = content ? *content : QVariantMap();
    textField()->setText(record.value(QStringLiteral("name")).toString());
    imageView()->setImage(imageNameForType(record.value(QStringLiteral("type")).toString()));
    // A reused cell still has the editability of the row it showed before. A new cell has no
    // table yet; the table puts it in its edit mode when it shows.
    const TableView* table = tableView();
    updateNameEditability(table ? table->isEditing() : isEditing());
    layoutSubviews();
}

void PLFolderTableViewCell::setEditing(bool editing, bool animated)
{
    // The new state is passed on as an argument because the base class is told of it only on the
    // next line.
    updateNameEditability(editing);
    TableViewCell::setEditing(editing, animated);
}

void PLFolderTableViewCell::updateNameEditability(bool editing)
{
    const bool allRecordings
        = m_content && m_content->value(QStringLiteral("name")).toString() == kAllRecordings;
    textField()->setEnabled(editing && !allRecordings);
}

void PLFolderTableViewCell::renameBegan(TextField* field)
{
    // Has to be read before any typing, as the field is the only place the old name is taken from.
    m_previousName = field->text();
    // A row() of 3 leaves the view where it is; 4 is the first to ask for the move.
    if (m_controller && row() > 3)
        m_controller->setViewMovedUp(true);
}

void PLFolderTableViewCell::renameEnded(TextField* field)
{
    PLFolderList* folders = m_controller ? m_controller->folderList() : nullptr;
    PLRecordingsDataModel* store = m_controller ? m_controller->recordingsDataModel() : nullptr;
    // With no list or store to apply the rename to, the typed name is dropped.
    if (!folders || !store) {
        field->setText(m_previousName);
        return;
    }
    const PLFolderListOutcome outcome = folders->rename(m_previousName, field->text(), *store);
    if (outcome.ok)
        return;
    // A refused name never stays in the row, even when the outcome brings no alert to explain it.
    field->setText(m_previousName);
    if (outcome.hasAlert())
        (new AlertView(outcome.alertTitle, outcome.alertMessage, this, outcome.alertButton))->show();
}
