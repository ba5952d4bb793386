/*
 * Base of rows renamed in place: it receives its own text field's delegate calls, passes the start
 * of an edit and Return to the controller, and leaves applying the name to the subclass through
 * renameEnded().
 */
#include "library/InlineRenameCell.h"

#include "library/InlineRenameController.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

InlineRenameCell::InlineRenameCell(
    const QRect& frame, const QString& reuseIdentifier, InlineRenameController* controller, QWidget* parent)
    : TableViewCell(Style::Default, reuseIdentifier, parent)
    , m_textField(new ui::TextField(contentView()))
    , m_controller(controller)
{
    if (!frame.isEmpty())
        resize(frame.size());
    // During construction this cannot reach a subclass's override, so a subclass has to place the
    // field itself.
    layoutSubviews();
    m_textField->setEnabled(false);
    m_textField->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_textField->setDelegate(this);
}

int InlineRenameCell::row() const
{
    // The controller may be null, here and in the delegate methods.
    ui::TableView* table = m_controller ? m_controller->folderTable() : nullptr;
    return table ? table->indexPathForCell(this).row : -1;
}

void InlineRenameCell::setSelected(bool selected, bool animated)
{
    m_textField->setTextColor(selected ? Qt::white : Qt::black);
    TableViewCell::setSelected(selected, animated);
}

void InlineRenameCell::textFieldDidBeginEditing(ui::TextField* field)
{
    if (m_controller) {
        m_controller->setCurrentlyActiveTextField(field);
        // The controller learns of the field and cell before renameBegan() runs, so the subclass
        // hook can count on both being set.
        m_controller->setCurrentlyActiveTableViewCell(this);
    }
    renameBegan(field);
}

bool InlineRenameCell::textFieldShouldReturn(ui::TextField* field)
{
    field->resignFirstResponder();
    if (m_controller)
        m_controller->setViewMovedDown();
    return true;
}

void InlineRenameCell::textFieldDidEndEditing(ui::TextField* field)
{
    renameEnded(field);
}
