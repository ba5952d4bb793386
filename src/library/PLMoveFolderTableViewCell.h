#pragma once

#include "ui/TableViewCell.h"

#include <QString>

namespace ui {
class TextField;
}

// One row of the move screen: a plain folder's icon and name (or "All Recordings"), never editable.
class PLMoveFolderTableViewCell : public ui::TableViewCell {
    Q_OBJECT
public:
    PLMoveFolderTableViewCell(const QRect& frame, const QString& reuseIdentifier,
        QWidget* parent = nullptr); // initWithFrame:reuseIdentifier:

    QString title() const { return m_title; }
    // Shows the name beside the plain folder's icon.
    void setTitle(const QString& title);
    ui::TextField* textField() const { return m_textField; }

private:
    QString m_title;
    ui::TextField* m_textField;
};
