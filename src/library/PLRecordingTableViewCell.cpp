/*
 * Lays out a recording's row and changes it for edit mode, for a delete button and for reuse.
 * setContent keeps a copy of the recording beside the texts it fills in, and renameEnded later
 * takes the recording's id from that copy. The two right-hand labels are hidden while editing but
 * narrowed for a delete button, so visibility and width change independently. Their full width is
 * one constant, shared by the layout, the animation and the reset for reuse.
 */
#include "library/PLRecordingTableViewCell.h"

#include "library/PLRecordingTableViewCellController.h"
#include "storage/DateRelative.h"
#include "storage/NumberRelative.h"
#include "ui/Animation.h"
#include "ui/Autoresizing.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/Theme.h"

using namespace ui;

namespace {
constexpr int kTitleWidth = 175;
constexpr int kTitleHeight = 30;
constexpr int kLabelWidth = 100;
constexpr int kRightMargin = 5;
} // namespace

PLRecordingTableViewCell::PLRecordingTableViewCell(const QRect& frame, const QString& reuseIdentifier,
    PLRecordingTableViewCellController* controller, QWidget* parent)
    : InlineRenameCell(frame, reuseIdentifier, controller, parent)
    , m_dateField(new Label(contentView()))
    , m_playtimeField(new Label(contentView()))
    , m_controller(controller)
{
    TextField* field = textField();
    const QSize content = contentView()->size();
    // Centred vertically: in a content view 44 high the field starts at (44 - 30) / 2 = 7.
    field->setGeometry(10, (content.height() - kTitleHeight) / 2, kTitleWidth, kTitleHeight);
    field->setFont(Font::boldSystemFontOfSize(18));
    field->setAccessibleName(QStringLiteral("Title"));
    Autoresizing::setMask(field, Autoresizing::FlexibleTopMargin | Autoresizing::FlexibleBottomMargin);

    // For a content width of 320 the labels start at 320 - 100 - 5 = 215, clear of the title,
    // which ends at 10 + 175 = 185.
    const int labelsLeft = content.width() - kLabelWidth - kRightMargin;
    const int middle = content.height() / 2;
    // The date ends at the middle line and the length starts one point below it.
    m_dateField->setGeometry(labelsLeft, middle - 17, kLabelWidth, 17);
    m_dateField->setFont(Font::boldSystemFontOfSize(12));
    m_dateField->setTextColor(Theme::kValueTextColor);
    m_playtimeField->setGeometry(labelsLeft, middle + 1, kLabelWidth, 14);
    m_playtimeField->setFont(Font::boldSystemFontOfSize(10));
    m_playtimeField->setTextColor(Qt::gray);
    for (Label* label : { m_dateField, m_playtimeField }) {
        label->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setHighlightedTextColor(Qt::white);
        // The flexible left margin keeps the labels at the right edge when the content view
        // changes width.
        Autoresizing::setMask(label,
            Autoresizing::FlexibleLeftMargin | Autoresizing::FlexibleTopMargin
                | Autoresizing::FlexibleBottomMargin);
    }
}

void PLRecordingTableViewCell::setContent(const PLRecording& content)
{
    m_content = content;
    textField()->setText(content.title());
    m_dateField->setText(relativeDate(content.timestamp()));
    m_playtimeField->setText(relativeSeconds(content.audioLength()));
}

void PLRecordingTableViewCell::setEditing(bool editing, bool animated)
{
    // A disabled field takes no keyboard or mouse input, so the title can be changed only in edit
    // mode.
    textField()->setEnabled(editing);
    m_dateField->setVisible(!editing);
    m_playtimeField->setVisible(!editing);
    TableViewCell::setEditing(editing, animated);
}

void PLRecordingTableViewCell::prepareCellForDeleteButton(bool showing)
{
    for (Label* label : { m_dateField, m_playtimeField }) {
        QRect frame = label->geometry();
        // Widening goes to the constant, not to a remembered width, so a change of mind halfway
        // through an animation still ends at the full width. The left edge stays where it is.
        frame.setWidth(showing ? 0 : kLabelWidth);
        Animation::setFrame(label, frame, 0.3);
    }
}

void PLRecordingTableViewCell::prepareForReuse()
{
    // A cell that left its row while a delete button showed (the row deleted, the list reloaded)
    // would show the next recording without its date and length.
    for (Label* label : { m_dateField, m_playtimeField }) {
        // Cancelled before the resize, so that a running animation cannot set another width
        // afterwards.
        Animation::cancel(label);
        label->resize(kLabelWidth, label->height());
    }
    InlineRenameCell::prepareForReuse();
}

void PLRecordingTableViewCell::renameEnded(TextField* field)
{
    // The row is asked for when the edit ends, while the id comes from the content last set.
    if (m_controller)
        m_controller->updateRecordingTitle(field->text(), m_content.recid(), row());
}
