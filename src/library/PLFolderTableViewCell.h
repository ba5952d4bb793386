#pragma once

#include "storage/FolderRecord.h"
#include "ui/AlertViewDelegate.h"
#include "ui/TableViewCell.h"
#include "ui/TextFieldDelegate.h"

#include <QString>

class PLFolderTableViewCellController;

namespace ui {
class TextField;
}

// One row of the folder list: an icon by the folder's type and the folder's name in a field that
// becomes editable in edit mode (never for "All Recordings"), so the folder can be renamed in
// place. The end of an edit applies the folder list's rename rule.
class PLFolderTableViewCell : public ui::TableViewCell,
                              public ui::TextFieldDelegate,
                              public ui::AlertViewDelegate {
    Q_OBJECT
public:
    PLFolderTableViewCell(const QRect& frame, const QString& reuseIdentifier,
        PLFolderTableViewCellController* controller,
        QWidget* parent = nullptr); // initWithFrame:reuseIdentifier:andController:

    FolderRecord content() const { return m_content; }
    void setContent(const FolderRecord& content);
    ui::TextField* textField() const { return m_textField; }
    QString previousName() const { return m_previousName; }
    void setPreviousName(const QString& name) { m_previousName = name; }

    void setEditing(bool editing, bool animated) override;
    void setSelected(bool selected, bool animated) override;

    void textFieldDidBeginEditing(ui::TextField* field) override;
    bool textFieldShouldReturn(ui::TextField* field) override;
    void textFieldDidEndEditing(ui::TextField* field) override;
    // The answer to the "Folder exists!" alert changes nothing.
    void clickedButtonAtIndex(ui::AlertView*, int) override { }

    // The icon for a folder type: only the exact types "Standard" and "Smart Location" have their own.
    static QString imageNameForType(const QString& type);

private:
    void updateNameEditability(bool editing);

    FolderRecord m_content;
    ui::TextField* m_textField;
    QString m_previousName;
    PLFolderTableViewCellController* m_controller;
};
