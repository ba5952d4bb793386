#pragma once

namespace ui {
class TableView;
class TableViewCell;
class TextField;
} // namespace ui

// What a row renamed in place (InlineRenameCell) requires of the screen that made it: to be told
// which field and cell are being edited, so that it can keep them in view, the table the row is
// in, and the view moved back down when Return ends the edit.
class InlineRenameController {
public:
    virtual void setCurrentlyActiveTextField(ui::TextField* field) = 0;
    virtual void setCurrentlyActiveTableViewCell(ui::TableViewCell* cell) = 0;
    virtual ui::TableView* folderTable() = 0;
    virtual void setViewMovedDown() = 0;

protected:
    ~InlineRenameController() = default;
};
