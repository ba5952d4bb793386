#pragma once

#include "ui/TableViewCell.h"
#include "ui/TextFieldDelegate.h"

class KTWEmailTextTableCellController;

namespace ui {
class TextField;
}

// A row of the e-mail form: a grey title at the left and a text field beside it. The field's
// delegate is the controller given at creation, or the cell itself; the controller is told of
// every change typed into the field.
class KTWEmailTextTableCell : public ui::TableViewCell, public ui::TextFieldDelegate {
    Q_OBJECT
public:
    KTWEmailTextTableCell(const QRect& frame, KTWEmailTextTableCellController* delegate,
        QWidget* parent = nullptr); // initWithFrame:andDelegate:
    ~KTWEmailTextTableCell() override;

    void setTitle(const QString& title);
    void setValue(const QString& value);
    QString value() const;
    ui::TextField* textField() const { return m_textField; }
    KTWEmailTextTableCellController* controller() const { return m_controller; }

    bool textFieldShouldReturn(ui::TextField* field) override;
    bool textFieldShouldBeginEditing(ui::TextField*) override { return true; }
    void textFieldDidEndEditing(ui::TextField* field) override;

protected:
    void layoutSubviews(bool animated = false) override;

private:
    void textChanged(const void* object);

    ui::TextField* m_textField; // _textField
    KTWEmailTextTableCellController* m_controller;
};
