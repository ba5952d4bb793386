#pragma once

#include "ui/TableView.h"
#include "ui/TableViewDataSource.h"
#include "ui/TableViewDelegate.h"

#include "sharing/ContactEntry.h"
#include <QList>

#include <memory>

class AddressBook;
class ContactSearchRunner;
class ZKChooseContactTableController;

// The list of address-book entries laid over the e-mail form under its To: row. A search whose
// text is still the address being typed ends by showing the chooser with its entries, or hiding
// it when there are none; an older search's result changes nothing. Tapping a row hands that
// address back to the controller. Searches still running when the chooser goes, with the screen,
// hand over to nobody.
class ZKChooseContactTable : public ui::TableView,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 49;

    // Searches for "" at once, which matches nothing, so the chooser starts hidden.
    ZKChooseContactTable(const QRect& frame, ZKChooseContactTableController* controller,
        std::shared_ptr<const AddressBook> addressBook,
        QWidget* parent = nullptr); // initWithFrame:controller:
    ~ZKChooseContactTable() override;

    // A search for the typed text on a new thread, which hands its outcome to the main thread
    // and waits for it there. Main thread only.
    void refreshContactListWithUsername(const QString& typed);
    // The same search on the calling thread, with its outcome.
    void updateContactListFromDb(const QString& typed);
    void reloadMyTableWithList(const QList<ContactEntry>& list);

    QList<ContactEntry> contactsList() const { return m_contactsList; }
    void setContactsList(const QList<ContactEntry>& list) { m_contactsList = list; }
    QColor separatorColor() const { return m_separatorColor; }

    // The table's own, beside the data source's of the same names.
    using ui::TableView::cellForRowAtIndexPath;
    using ui::TableView::numberOfRowsInSection;

    // TableViewDataSource
    int numberOfRowsInSection(ui::TableView*, int section) override;
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView*, const ui::IndexPath& indexPath) override;
    bool canEditRowAtIndexPath(ui::TableView*, const ui::IndexPath&) override { return false; }
    bool canMoveRowAtIndexPath(ui::TableView*, const ui::IndexPath&) override { return false; }
    // TableViewDelegate
    void didSelectRowAtIndexPath(ui::TableView*, const ui::IndexPath& indexPath) override;

private:
    void searchEnded(const QString& typed, const QList<ContactEntry>& entries);

    ZKChooseContactTableController* m_controller;
    QList<ContactEntry> m_contactsList;
    QColor m_separatorColor;
    std::unique_ptr<ContactSearchRunner> m_searches;
};
