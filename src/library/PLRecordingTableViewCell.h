#pragma once

#include "library/InlineRenameCell.h"
#include "storage/PLRecording.h"

class PLRecordingTableViewCellController;

namespace ui {
class Label;
} // namespace ui

// One row of a folder's contents: the title in a field that becomes editable in edit mode, and at
// the right the relative date above the length, which give way to the title while editing and
// narrow to nothing while a delete button shows.
class PLRecordingTableViewCell : public InlineRenameCell {
    Q_OBJECT
public:
    PLRecordingTableViewCell(const QRect& frame, const QString& reuseIdentifier,
        PLRecordingTableViewCellController* controller,
        QWidget* parent = nullptr); // initWithFrame:reuseIdentifier:andController2:

    PLRecording content() const { return m_content; }
    void setContent(const PLRecording& content);
    ui::Label* dateField() const { return m_dateField; }
    ui::Label* playtimeField() const { return m_playtimeField; }

    void setEditing(bool editing, bool animated) override;
    // Over 0.3 seconds the date and length narrow to nothing (a delete button is about to show)
    // or widen back to 100 points.
    void prepareCellForDeleteButton(bool showing);
    void prepareForReuse() override;

protected:
    // Hands the new title to the screen.
    void renameEnded(ui::TextField* field) override;

private:
    PLRecording m_content;
    ui::Label* m_dateField;
    ui::Label* m_playtimeField;
    PLRecordingTableViewCellController* m_controller;
};
