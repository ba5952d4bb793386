#pragma once

#include "ui/TableViewCell.h"
#include "ui/TextFieldDelegate.h"

namespace ui {
class TextField;
}

// A form row: the cell's own label is the title and a text field beside it holds the value. The
// field's delegate is the one given at creation, or the cell itself.
class KTWTextTableCell : public ui::TableViewCell, public ui::TextFieldDelegate {
    Q_OBJECT
public:
    KTWTextTableCell(const QRect& frame, ui::TextFieldDelegate* delegate,
        QWidget* parent = nullptr); // initWithFrame:andDelegate:

    void setTitle(const QString& title);
    void setValue(const QString& value);
    QString value() const;
    ui::TextField* textField() const { return m_textField; }

    bool textFieldShouldReturn(ui::TextField* field) override;
    bool textFieldShouldBeginEditing(ui::TextField*) override { return true; }
    void textFieldDidEndEditing(ui::TextField* field) override;

protected:
    void layoutSubviews(bool animated = false) override;

private:
    ui::TextField* m_textField = nullptr; // _textField
};
