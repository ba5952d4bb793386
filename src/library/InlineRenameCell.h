#pragma once

#include "ui/TableViewCell.h"
#include "ui/TextFieldDelegate.h"

class InlineRenameController;

// The inline rename that the folder and the recording rows follow: the screen's edit mode enables
// the cell's name field; the start of an edit is reported to the controller, which keeps the field
// in view; Return gives up the keyboard and moves the view back down; the end of the edit applies
// the new name (renameEnded). The name is white while the row is selected.
class InlineRenameCell : public ui::TableViewCell, public ui::TextFieldDelegate {
    Q_OBJECT
public:
    ui::TextField* textField() const { return m_textField; }

    void setSelected(bool selected, bool animated) override;

    void textFieldDidBeginEditing(ui::TextField* field) override;
    bool textFieldShouldReturn(ui::TextField* field) override;
    void textFieldDidEndEditing(ui::TextField* field) override;

protected:
    // The cell takes the frame's size at once (even while no table shows it); its name field is
    // disabled until edit mode and left-aligned, vertically centred; the subclass places it.
    InlineRenameCell(const QRect& frame, const QString& reuseIdentifier, InlineRenameController* controller,
        QWidget* parent);

    // The cell's row in the controller's table; -1 while it is in none.
    int row() const;
    // What the start and the end of an edit do beyond telling the controller.
    virtual void renameBegan(ui::TextField*) { }
    virtual void renameEnded(ui::TextField* field) = 0;

private:
    ui::TextField* m_textField;
    InlineRenameController* m_controller;
};
