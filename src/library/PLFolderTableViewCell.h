#pragma once

#include "library/InlineRenameCell.h"
#include "storage/FolderRecord.h"
#include "ui/AlertViewDelegate.h"

#include <QString>

class PLFolderTableViewCellController;

// One row of the folder list: an icon by the folder's type and the folder's name in a field that
// becomes editable in edit mode (never for "All Recordings"), so the folder can be renamed in
// place. The end of an edit applies the folder list's rename rule.
class PLFolderTableViewCell : public InlineRenameCell, public ui::AlertViewDelegate {
    Q_OBJECT
public:
    PLFolderTableViewCell(const QRect& frame, const QString& reuseIdentifier,
        PLFolderTableViewCellController* controller,
        QWidget* parent = nullptr); // initWithFrame:reuseIdentifier:andController:

    FolderRecord content() const { return m_content; }
    void setContent(const FolderRecord& content);
    QString previousName() const { return m_previousName; }
    void setPreviousName(const QString& name) { m_previousName = name; }

    void setEditing(bool editing, bool animated) override;
    // The answer to the "Folder exists!" alert changes nothing.
    void clickedButtonAtIndex(ui::AlertView*, int) override { }

    // The icon for a folder type: only the exact types "Standard" and "Smart Location" have their own.
    static QString imageNameForType(const QString& type);

protected:
    // Keeps the name the edit began with; a rename beginning below row 3 asks the screen to move up.
    void renameBegan(ui::TextField* field) override;
    void renameEnded(ui::TextField* field) override;

private:
    void updateNameEditability(bool editing);

    FolderRecord m_content;
    QString m_previousName;
    PLFolderTableViewCellController* m_controller;
};
