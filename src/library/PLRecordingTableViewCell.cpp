#include "library/PLRecordingTableViewCell.h"

#include "library/PLRecordingTableViewCellController.h"
#include "storage/DateRelative.h"
#include "storage/NumberRelative.h"
#include "ui/Animation.h"
#include "ui/Autoresizing.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

using namespace ui;

namespace {
constexpr int kTitleWidth = 175;
constexpr int kTitleHeight = 30;
constexpr int kLabelWidth = 100;
constexpr int kRightMargin = 5;
const QColor kDateColor = QColor::fromRgbF(0.196f, 0.310f, 0.522f);
} // namespace

PLRecordingTableViewCell::PLRecordingTableViewCell(const QRect& frame, const QString& reuseIdentifier,
    PLRecordingTableViewCellController* controller, QWidget* parent)
    : TableViewCell(Style::Default, reuseIdentifier, parent)
    , m_textField(new TextField(contentView()))
    , m_dateField(new Label(contentView()))
    , m_playtimeField(new Label(contentView()))
    , m_controller(controller)
{
    if (!frame.isEmpty())
        resize(frame.size());
    // The content view takes the frame's size now, even while the cell is not on screen.
    layoutSubviews();
    const QSize content = contentView()->size();
    m_textField->setGeometry(10, (content.height() - kTitleHeight) / 2, kTitleWidth, kTitleHeight);
    m_textField->setFont(Font::boldSystemFontOfSize(18));
    m_textField->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_textField->setEnabled(false);
    m_textField->setDelegate(this);
    Autoresizing::setMask(m_textField, Autoresizing::FlexibleTopMargin | Autoresizing::FlexibleBottomMargin);

    const int labelsLeft = content.width() - kLabelWidth - kRightMargin;
    const int middle = content.height() / 2;
    m_dateField->setGeometry(labelsLeft, middle - 17, kLabelWidth, 17);
    m_dateField->setFont(Font::boldSystemFontOfSize(12));
    m_dateField->setTextColor(kDateColor);
    m_playtimeField->setGeometry(labelsLeft, middle + 1, kLabelWidth, 14);
    m_playtimeField->setFont(Font::boldSystemFontOfSize(10));
    m_playtimeField->setTextColor(Qt::gray);
    for (Label* label : { m_dateField, m_playtimeField }) {
        label->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setHighlightedTextColor(Qt::white);
        Autoresizing::setMask(label,
            Autoresizing::FlexibleLeftMargin | Autoresizing::FlexibleTopMargin
                | Autoresizing::FlexibleBottomMargin);
    }
}

void PLRecordingTableViewCell::setContent(const PLRecording& content)
{
    m_content = content;
    m_textField->setText(content.title());
    m_dateField->setText(relativeDate(content.timestamp()));
    m_playtimeField->setText(relativeSeconds(content.audioLength()));
}

void PLRecordingTableViewCell::setEditing(bool editing, bool animated)
{
    m_textField->setEnabled(editing);
    m_dateField->setVisible(!editing);
    m_playtimeField->setVisible(!editing);
    TableViewCell::setEditing(editing, animated);
}

void PLRecordingTableViewCell::setSelected(bool selected, bool animated)
{
    m_textField->setTextColor(selected ? Qt::white : Qt::black);
    TableViewCell::setSelected(selected, animated);
}

void PLRecordingTableViewCell::prepareCellForDeleteButton(bool showing)
{
    for (Label* label : { m_dateField, m_playtimeField }) {
        QRect frame = label->geometry();
        frame.setWidth(showing ? 0 : kLabelWidth);
        Animation::setFrame(label, frame, 0.3);
    }
}

void PLRecordingTableViewCell::textFieldDidBeginEditing(TextField* field)
{
    if (!m_controller)
        return;
    m_controller->setCurrentlyActiveTextField(field);
    m_controller->setCurrentlyActiveTableViewCell(this);
}

bool PLRecordingTableViewCell::textFieldShouldReturn(TextField* field)
{
    field->resignFirstResponder();
    if (m_controller)
        m_controller->setViewMovedDown();
    return true;
}

void PLRecordingTableViewCell::textFieldDidEndEditing(TextField* field)
{
    if (!m_controller)
        return;
    TableView* table = m_controller->folderTable();
    const int row = table ? table->indexPathForCell(this).row : -1;
    m_controller->updateRecordingTitle(field->text(), m_content.recid(), row);
}
