#pragma once

#include "library/PLFolderPicker.h"
#include "ui/PickerViewDataSource.h"
#include "ui/TableView.h"
#include "ui/TableViewDataSource.h"
#include "ui/TableViewDelegate.h"
#include "ui/TextFieldDelegate.h"
#include "ui/ViewController.h"

#include <QPointer>
#include <QString>

class KTWTextTableCell;
class PLLibraryContext;

namespace ui {
class TextField;
}

// The new-folder screen, shown modally in its own navigation stack: a name, a type from the type
// picker and, for a smart folder, a radius from the radius picker or a keyword list. Save creates
// the folder under the folder list's rules and closes the screen; a refused folder shows why and
// keeps everything typed.
class PLNewFolderViewController : public ui::ViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public ui::TextFieldDelegate,
                                  public ui::PickerViewDataSource,
                                  public ui::PickerViewDelegate {
    Q_OBJECT
public:
    explicit PLNewFolderViewController(PLLibraryContext& context, QObject* parent = nullptr);

    void save();
    void cancel();

    QString folderType() const { return m_type; }
    QString radStr() const { return m_radStr; }
    QString tagStr() const { return m_tagStr; }

    KTWTextTableCell* nameCell() const { return m_nameCell; }
    KTWTextTableCell* folderTypeCell() const { return m_folderTypeCell; }
    KTWTextTableCell* radiusCell() const { return m_radiusCell; }
    ui::TableView* settingsTable() const { return m_settingsTable; }
    PLFolderPicker* folderPicker() const { return m_folderPicker; }
    PLFolderPicker* radiusPicker() const { return m_radiusPicker; }
    // Whether a picker is slid up into sight.
    bool isPickerShown(const PLFolderPicker* picker) const;

    // TableViewDataSource
    int numberOfSectionsInTableView(ui::TableView*) override;
    int numberOfRowsInSection(ui::TableView*, int section) override;
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView*, const ui::IndexPath& indexPath) override;
    bool canEditRowAtIndexPath(ui::TableView*, const ui::IndexPath&) override { return false; }
    bool canMoveRowAtIndexPath(ui::TableView*, const ui::IndexPath&) override { return false; }
    // TableViewDelegate
    void didSelectRowAtIndexPath(ui::TableView*, const ui::IndexPath& indexPath) override;
    ui::TableViewCell::EditingStyle editingStyleForRowAtIndexPath(
        ui::TableView*, const ui::IndexPath&) override;
    bool shouldIndentWhileEditingRowAtIndexPath(ui::TableView*, const ui::IndexPath&) override
    {
        return false;
    }
    // TextFieldDelegate
    void textFieldDidBeginEditing(ui::TextField* textField) override;
    void textFieldDidEndEditing(ui::TextField* textField) override;
    bool textFieldShouldReturn(ui::TextField* textField) override;
    // PickerViewDataSource / PickerViewDelegate
    int numberOfComponentsInPickerView(ui::PickerView* pickerView) override;
    int numberOfRowsInComponent(ui::PickerView* pickerView, int component) override;
    QString titleForRow(ui::PickerView* pickerView, int row, int component) override;
    double widthForComponent(ui::PickerView* pickerView, int component) override;
    void didSelectRow(ui::PickerView* pickerView, int row, int component) override;

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;

private:
    bool isSmart() const;
    void chooseType(const QString& type);
    // Each field gives up the keyboard first; the radius picker opens at the radius shown.
    void showPicker(PLFolderPicker* picker, bool shown);
    void slidePicker(PLFolderPicker* picker, bool shown);
    void endEditing();
    ui::TextField* thirdField() const;

    PLLibraryContext& m_context;
    KTWTextTableCell* m_nameCell = nullptr;
    KTWTextTableCell* m_folderTypeCell = nullptr;
    KTWTextTableCell* m_radiusCell = nullptr;
    // The view owns these; it may go before the screen.
    QPointer<ui::TableView> m_settingsTable;
    QPointer<PLFolderPicker> m_folderPicker;
    QPointer<PLFolderPicker> m_radiusPicker;
    QString m_type;
    QString m_radStr;
    QString m_tagStr;
};
