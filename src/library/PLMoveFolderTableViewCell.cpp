/*
 * Builds a row that shows a folder's name in a disabled text field, positioned by a shared helper,
 * beside a fixed icon.
 */
#include "library/PLMoveFolderTableViewCell.h"

#include "library/FolderNameField.h"
#include "ui/ImageView.h"
#include "ui/TextField.h"

PLMoveFolderTableViewCell::PLMoveFolderTableViewCell(
    const QRect& frame, const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(Style::Default, reuseIdentifier, parent)
    , m_textField(new ui::TextField(contentView()))
{
    if (!frame.isEmpty())
        resize(frame.size());
    // Must come before the field is placed, since the next line reads the content view's size.
    layoutSubviews();
    placeFolderNameField(m_textField, contentView()->size());
    m_textField->setEnabled(false);
    m_textField->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_textField->setAccessibleName(QStringLiteral("Folder"));
}

void PLMoveFolderTableViewCell::setTitle(const QString& title)
{
    m_title = title;
    m_textField->setText(title);
    imageView()->setImage(QStringLiteral("blue_folder32.png"));
    layoutSubviews();
}
