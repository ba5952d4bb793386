#pragma once

#include "ui/TableViewCell.h"

#include "sharing/ContactEntry.h"
#include <QColor>

namespace ui {
class Label;
}

// A row of the contact chooser: a contact entry's name in bold above its e-mail address, on a
// clear background, with no selection highlight.
class UIContactsCellNewMessage : public ui::TableViewCell {
    Q_OBJECT
public:
    UIContactsCellNewMessage(const ContactEntry& person, const QString& reuseIdentifier,
        QWidget* parent = nullptr); // initWithPerson:reuseidentifier:

    ContactEntry person() const { return m_person; }
    void setPerson(const ContactEntry& person);
    ui::Label* nameLabel() const { return m_nameLabel; }
    ui::Label* emailLabel() const { return m_emailLabel; }
    // The line under the row.
    void setSeparatorColor(const QColor& color);

protected:
    void layoutSubviews(bool animated = false) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ui::Label* m_nameLabel;
    ui::Label* m_emailLabel;
    ContactEntry m_person;
    QColor m_separator;
};
