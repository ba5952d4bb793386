#include "library/PLFolderTableViewCell.h"

#include "library/PLFolderTableViewCellController.h"
#include "storage/PLFolderList.h"
#include "ui/AlertView.h"
#include "ui/Autoresizing.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

using namespace ui;

namespace {
constexpr int kNameLeft = 50;
} // namespace

PLFolderTableViewCell::PLFolderTableViewCell(const QRect& frame, const QString& reuseIdentifier,
    PLFolderTableViewCellController* controller, QWidget* parent)
    : TableViewCell(Style::Default, reuseIdentifier, parent)
    , m_textField(new TextField(contentView()))
    , m_controller(controller)
{
    if (!frame.isEmpty())
        resize(frame.size());
    // The content view takes the frame's size now, even while the cell is not on screen.
    layoutSubviews();
    const QSize content = contentView()->size();
    m_textField->setGeometry(kNameLeft, 0, std::max(0, content.width() - kNameLeft - 10), content.height());
    m_textField->setBackgroundColor(Qt::white);
    m_textField->setFont(Font::systemFontOfSize(20));
    m_textField->setEnabled(false);
    m_textField->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Autoresizing::setMask(m_textField, Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    m_textField->setDelegate(this);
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
    const QVariantMap record = content ? *content : QVariantMap();
    m_textField->setText(record.value(QStringLiteral("name")).toString());
    imageView()->setImage(imageNameForType(record.value(QStringLiteral("type")).toString()));
    // A reused cell still has the editability of the row it showed before. A new cell has no
    // table yet; the table puts it in its edit mode when it shows.
    const TableView* table = tableView();
    updateNameEditability(table ? table->isEditing() : isEditing());
    layoutSubviews();
}

void PLFolderTableViewCell::setEditing(bool editing, bool animated)
{
    updateNameEditability(editing);
    TableViewCell::setEditing(editing, animated);
}

void PLFolderTableViewCell::updateNameEditability(bool editing)
{
    const bool allRecordings
        = m_content && m_content->value(QStringLiteral("name")).toString() == kAllRecordings;
    m_textField->setEnabled(editing && !allRecordings);
}

void PLFolderTableViewCell::setSelected(bool selected, bool animated)
{
    m_textField->setTextColor(selected ? Qt::white : Qt::black);
    TableViewCell::setSelected(selected, animated);
}

void PLFolderTableViewCell::textFieldDidBeginEditing(TextField* field)
{
    m_previousName = field->text();
    if (!m_controller)
        return;
    m_controller->setCurrentlyActiveTextField(field);
    m_controller->setCurrentlyActiveTableViewCell(this);
    TableView* table = m_controller->folderTable();
    if (table && table->indexPathForCell(this).row > 3)
        m_controller->setViewMovedUp(true);
}

bool PLFolderTableViewCell::textFieldShouldReturn(TextField* field)
{
    field->resignFirstResponder();
    if (m_controller)
        m_controller->setViewMovedDown();
    return true;
}

void PLFolderTableViewCell::textFieldDidEndEditing(TextField* field)
{
    PLFolderList* folders = m_controller ? m_controller->folderList() : nullptr;
    PLRecordingsDataModel* store = m_controller ? m_controller->recordingsDataModel() : nullptr;
    if (!folders || !store) {
        field->setText(m_previousName);
        return;
    }
    const PLFolderListOutcome outcome = folders->rename(m_previousName, field->text(), *store);
    if (outcome.ok)
        return;
    field->setText(m_previousName);
    if (outcome.hasAlert())
        (new AlertView(outcome.alertTitle, outcome.alertMessage, this, outcome.alertButton))->show();
}
